/*
 * Splits picking from fetching: one function pushes the archive browser and answers the choice,
 * the other turns that choice into a map file and downloads its bytes, so that the caller can act
 * between the two.
 */
#include "maps/archive/archive_map_pick.h"

#include "framework/navigator.h"
#include "maps/archive/archive_map_download.h"

namespace quillmark {

framework::Future<std::optional<ArchivePick>> pickMapFromArchive(QWidget* context) {
    framework::Navigator* navigator = context ? framework::Navigator::maybeOf(context) : nullptr;
    if (!navigator) return framework::readyFuture(std::optional<ArchivePick>());
    return navigator->pushFor<ArchivePick>(std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new MouzaArchiveBrowser(true, {}, nullptr, parent); }));
}

framework::Future<std::vector<std::uint8_t>> downloadArchivePick(const ArchivePick& pick) {
    std::optional<std::string> link;
    // An empty address becomes no address at all, not a blank one.
    if (!pick.previewUrl.empty()) link = pick.previewUrl;
    ArchiveMapFile file = withArchiveDownload(archiveMapFileFromPick(pick.token, pick.name, link));
    return file.download({});
}

}  // namespace quillmark
