/*
 * Supplies the media types for choosing a sheet file and refuses a picked file whose extension is
 * not on a fixed list.
 */
#include "tools/sheet_common/sheet_file_kinds.h"

#include <algorithm>
#include <iterator>

namespace quillmark::sheets {

std::vector<std::string> sheetFileMimeTypes() {
    return {"application/pdf", "image/*", "image/tiff"};
}

bool isUnsupportedSheetFile(const storage::PickedFile& file) {
    static const char* const kAccepted[] = {"pdf", "jpg", "jpeg", "png", "webp",
                                            "gif", "bmp", "tif",  "tiff"};
    const std::string extension = storage::fileExtensionOf(file);
    // Entries are compared whole, so they must be lower case without a dot; an empty extension
    // matches none.
    return std::none_of(std::begin(kAccepted), std::end(kAccepted),
                        [&](const char* accepted) { return extension == accepted; });
}

}  // namespace quillmark::sheets
