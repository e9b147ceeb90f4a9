#pragma once
// The files a sheet tool takes in as a map: the media types its file chooser asks for, the
// extensions it accepts, and the refusal of any other kind.

#include <string>
#include <vector>

#include "storage/files/file_picking.h"

namespace quillmark::sheets {

// The refusal of a choice that holds a file of another kind.
inline constexpr const char* kUnsupportedSheetFileText =
    "শুধুমাত্র PDF, ছবি (JPG/PNG/WEBP) অথবা TIFF ফাইল আপলোড করা যাবে।";

// The media types the file chooser is asked for.
std::vector<std::string> sheetFileMimeTypes();

// True unless the extension (after the last ".", lower-cased; empty without one) is pdf, jpg,
// jpeg, png, webp, gif, bmp, tif or tiff.
bool isUnsupportedSheetFile(const storage::PickedFile& file);

}  // namespace quillmark::sheets
