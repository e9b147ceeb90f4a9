#pragma once
// The export and print dialog of the joined sheets: format, PDF quality, resolution chips with a
// recommendation, custom DPI, JPEG quality and the legend switch, with the live pixel size, paper
// size at the map's real scale and estimated file size. Controls are found by their keys
// ("sheet-export-…").

#include <QWidget>
#include <optional>

#include "framework/future.h"
#include "tools/sheet_common/sheet_export_options.h"

namespace quillmark::sheets {

// The user's choice, or none when the dialog was left with "পিছনে" or dismissed.
framework::Future<std::optional<SheetExportChoice>> showSheetExportDialog(
    QWidget* context, const SpliceProject& project, const SheetRect& region, bool legendOffered,
    bool printMode = false);

}  // namespace quillmark::sheets
