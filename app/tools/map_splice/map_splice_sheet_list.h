#pragma once
// Map Splice's sheet list: every sheet of the project, the top one first, in a bottom sheet where
// the user drags rows to change the drawing order, hides or shows a sheet, locks or unlocks it
// and jumps to it. The project's list order is the drawing order (first lowest, last on top),
// so the list shows it reversed. The bottom sheet itself is SpliceWorkspace::showSheetList.

#include <cstdint>
#include <string>

#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

inline constexpr const char* kSheetListTitle = "সিট তালিকা ও ক্রম";
inline constexpr const char* kSheetListHint =
    "উপরের সিট ক্যানভাসেও উপরে আঁকা হয়। ধরে টেনে ক্রম বদলান।";

// Takes the sheet with `id` out of the project's list and puts it back at `index`, clamped to
// 0 … the list's length after the removal. Nothing when no sheet has that id.
void moveSheet(SpliceProject& project, std::int64_t id, std::int64_t index);

// The project index of a sheet dropped at `rowPosition` of the list (0 = the top row).
std::int64_t projectIndexOfListRow(std::size_t sheetCount, std::int64_t rowPosition);

// The state line under a row's name: "আপলোড" without an image, else "রেফারেন্স" for the
// reference sheet, else "জয়েন্ট হয়েছে" or "জয়েন্ট বাকি".
std::string sheetListStateText(const SpliceSheetLayer& sheet);

}  // namespace quillmark::sheets
