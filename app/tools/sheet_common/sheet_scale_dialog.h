#pragma once
// The scale dialog of the sheet tools: asks one sheet's printed scale (inches of map per mile of
// ground, a preset or a typed value) and the DPI it was scanned or rendered at. The first-step
// form follows the loading of new sheets and must be answered (no cancel, no tap outside); the
// change form can switch to another sheet with an image and can be cancelled. The dialog only
// answers; the callers write the answer into the project.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_scale.h"

namespace quillmark::sheets {

// One ready scale of the dialog: its inches per mile, its key (the value without decimals) and
// its label (the value as inchPerMileText writes it).
struct ScalePreset {
    double value = 0;
    std::string key;
    std::string label;
};
// The ready scales in their order (16, 32, 60, 64, 80); "কাস্টম" (kCustomScaleKey) follows them.
const std::vector<ScalePreset>& scalePresets();
inline constexpr const char* kCustomScaleKey = "custom";

// "16" without an inch-per-mile; the preset whose value equals it exactly; else "custom".
std::string scaleChoiceKey(const SheetLayer& sheet);
// inchPerMileText (the export options' "<value> ইঞ্চি = ১ মাইল") and, for a positive finite value, "
// · ১ : " and 63360 ÷ value (1 decimal).
std::string scaleValueText(double value);
// The DPI note: the PDF note alone, else the source's sentence and the effective DPI.
std::string dpiSourceNote(const SheetLayer& sheet, bool firstStep);
// The badge text naming the DPI source.
std::string dpiSourceBadge(std::optional<RescDpiSource> source);

// Opens the dialog about `sheetId` among `sheets` (the project's sheets in order; the change
// form lists those with an image). None when cancelled, dismissed or the sheet is unknown.
framework::Future<std::optional<SheetScaleChoice>> showSheetScaleDialog(
    QWidget* context, std::vector<SheetLayer> sheets, std::int64_t sheetId, bool firstStep = false);

template <class Project>
framework::Future<std::optional<SheetScaleChoice>> showSheetScaleDialogFor(QWidget* context,
                                                                           const Project& project,
                                                                           std::int64_t sheetId,
                                                                           bool firstStep = false) {
    std::vector<SheetLayer> sheets(project.maps.begin(), project.maps.end());
    return showSheetScaleDialog(context, std::move(sheets), sheetId, firstStep);
}

}  // namespace quillmark::sheets
