#pragma once
// Small dialogs of the sheet tools: a sheet's settings (a name from the fixed list or typed, and
// a colour), the colour choice from the sheet palette, and the caption over a dialog field.
// Nothing reaches a sheet before the caller applies the answer.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

struct SheetSettingsChoice {
    std::uint32_t colour = 0;
    std::string name;
};

// "সিট ১" … "সিট ২০" and last the entry for a typed name.
const std::vector<std::string>& sheetNameChoices();
inline constexpr const char* kTypedSheetNameEntry = "অন্যান্য (নিজে টাইপ করুন)";

// The name saved for the dialog's entry and typed text: a list entry as it is; for the typed
// entry the text without surrounding blanks, or "সিট " and the sheet id when it is blank.
std::string resolveSheetName(const std::string& entry, const std::string& typed,
                             std::int64_t sheetId);

// The sheet's name and colour become the choice's.
void applySheetSettings(SheetLayer& sheet, const SheetSettingsChoice& choice);

// "<name> সেটিংস": the map type list, the typed name while the last entry is chosen, the colour
// swatches; "সেভ করুন" answers, "বাতিল" or a tap outside none.
framework::Future<std::optional<SheetSettingsChoice>> showSheetSettingsDialog(
    QWidget* context, const SheetLayer& sheet);

// "রং": the palette with the initial colour; a tap on a swatch answers it at once.
framework::Future<std::optional<std::uint32_t>> showColourChoiceDialog(QWidget* context,
                                                                       std::uint32_t initial);

// The small grey caption above a field of the sheet-tool dialogs.
QWidget* dialogCaption(const QString& text);

}  // namespace quillmark::sheets
