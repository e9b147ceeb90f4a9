#pragma once
// Map Splice's "প্রিন্ট / সেভ" command. The user first chooses what to make: the whole joined map
// saved as a file, the whole map printed at its real size, a part of it saved, or a part of it
// sent to Print Desk. The whole-map choices continue in the export dialog (format, resolution,
// legend) and the export job; the part choices hand over to the canvas, where the user drags the
// part and confirms it (SpliceWorkspace::startPartSelection). The command itself is
// SpliceWorkspace::startMapExport.

#include <vector>

#include "shell/enums/sheet_tool_enums.h"

namespace quillmark::sheets {

// The file name offered for a whole-map export.
inline constexpr const char* kMapSpliceExportName = "Quillmark_Map_Splice_V2";
// Shown when there is nothing to export yet.
inline constexpr const char* kUploadMapFirstText = "দয়া করে আগে ম্যাপ আপলোড করুন।";

// The choices Map Splice offers, in the order the choice dialog shows them.
std::vector<SplExportFlow> mapSpliceExportFlows();

// Whether a choice continues in a part selection on the canvas.
bool isPartExportFlow(SplExportFlow flow);

}  // namespace quillmark::sheets
