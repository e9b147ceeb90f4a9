#pragma once
// The export and print dialog of the joined sheets: format, PDF quality, resolution chips with a
// recommendation, custom DPI, JPEG quality and the legend switch, with the live pixel size, paper
// size at the map's real scale and estimated file size. Controls are found by their keys
// ("sheet-export-…").

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_export_options.h"

namespace quillmark::sheets {

// The user's choice, or none when the dialog was left with "পিছনে" or dismissed.
// Once a dialog that rebuilds itself on every choice is first shown, reserves for it the height of
// the tallest of its variants (each built by `buildVariants` as the dialog's frame for one choice
// and laid out at the dialog's width), so that no later choice moves its buttons under the
// pointer. Tried again on the next turns while the holder is not shown yet.
void reserveTallestVariant(QWidget* holder, std::function<std::vector<QWidget*>()> buildVariants,
                           int tries = 20);

framework::Future<std::optional<SheetExportChoice>> showSheetExportDialog(
    QWidget* context, const SpliceProject& project, const SheetRect& region, bool legendOffered,
    bool printMode = false);

}  // namespace quillmark::sheets
