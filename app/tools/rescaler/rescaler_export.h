#pragma once
// The Rescaler's save-image action: the choice between the whole image and a selected part, the
// export options, and the export itself, run by the sheet tools' shared export job over the
// Rescaler's maps in their drawing order (base maps under the comparable ones).

#include <QWidget>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/enums/sheet_tool_enums.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

inline constexpr const char* kRescalerExportName = "Quillmark_Rescaler_Map";

// The Rescaler's project as the shared export job reads it: its maps base first, then the
// comparable maps, with its annotations, legend and background.
SpliceProject rescalerExportProject(const SheetProject& project);

// The legend goes into an export once it is shown and confirmed.
bool legendReadyForExport(const SymbolLegend& legend);

// "প্রিন্ট / সেভ": the whole image or a part to save; "বাতিল" or a tap outside answers none.
framework::Future<std::optional<RescExportFlow>> showExportChoiceDialog(QWidget* context);

}  // namespace quillmark::sheets
