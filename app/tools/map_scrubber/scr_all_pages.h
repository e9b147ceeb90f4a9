#pragma once
// Chosen pages of the open PDF converted in one run with one recipe: one multi-page PDF when the
// output kind is pdf, else one ZIP holding an image file per page. Pages are planned and streamed
// one after another as a single page's conversion is; a page other than the open one is opened
// as a second source for the time of that page.

#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_source.h"
#include "tools/map_scrubber/scr_conversion.h"

namespace quillmark::mapscrubber {

// Opens the picked file on a 1-based page (the native map source unless a caller supplies one).
using ScrPageSourceOpener = std::function<framework::Future<mapfolders::MapSourcePtr>(
    const storage::PickedFile& file, int page, std::function<void()> onChange)>;

// Converts `pages` (1-based, in the order to write) of the open source's file. An empty list
// fails at once with an argument error "pages"; the run stops at the first failing page and
// delivers nothing; a ZIP encoder that yields nothing fails with a state error "ZIP".
framework::Future<ScrConversionResult> exportScrubPages(
    const std::string& fileStem, const mapfolders::MapSourcePtr& openSource,
    std::function<void()> onChange, const storage::PickedFile& pickedFile, std::vector<int> pages,
    ScrProgressCallback progress, const ScrRecipe& recipe, const std::string& appDataFolder,
    ScrPageSourceOpener opener = {}, ScrRendererFactory renderers = {});

// A ZIP archive in memory of the named entries, Deflate at `level`. Throws on a library failure.
std::vector<std::uint8_t> encodeZipArchive(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries, int level);

inline constexpr const char* kScrAllPagesTitle = "সব পৃষ্ঠা প্রস্তুত হচ্ছে";
inline constexpr const char* kScrZipDetail = "ZIP ফাইল তৈরি হচ্ছে…";

}  // namespace quillmark::mapscrubber
