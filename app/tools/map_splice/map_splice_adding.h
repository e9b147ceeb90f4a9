#pragma once
// Adding scanned sheets to a Map Splice project from files: which files are taken, which sheet a
// further file goes to, and the question what to do with a PDF of several pages.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "tools/sheet_common/sheet_file_kinds.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// The busy text while files are loaded into sheets.
inline constexpr const char* kSheetProcessingText = "প্রসেসিং হচ্ছে, দয়া করে অপেক্ষা করুন...";
// A sheet that a further picked file may fill: not the reference and without a file.
bool isEmptyOverlaySheet(const SpliceSheetLayer& sheet);
// A test per sheet: whether its being the reference (group base) equals `wantedBase`; the sheet
// panel lists the reference and the other sheets with it.
std::function<bool(const SpliceSheetLayer&)> isSheetOfGroup(bool wantedBase);

// Clears the matched points and fit of a matching that names an overlay sheet (a project made
// from a Rescaler project keeps one); false when there was nothing to clear.
bool resetProjectMatching(SpliceProject& project);

// The page question for a PDF of `pageCount` pages: 0 for every page its own sheet, a page number
// 1..pageCount, or none when cancelled.
framework::Future<std::optional<int>> choosePdfPages(QWidget* context, const std::string& fileName,
                                                     int pageCount);

}  // namespace quillmark::sheets
