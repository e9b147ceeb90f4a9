/*
 * Guesses a resolution for scanned sheets and fills unset map loading callbacks with the app's
 * own.
 */
#include "measuring/map_loading.h"

#include <algorithm>
#include <cmath>

#include "maps/archive/archive_map_pick.h"
#include "maps/sources/map_source.h"

namespace quillmark::measuring {

int estimateSheetDpi(double longerSidePx) {
    // 9000 px gives 300 and so 300 dpi, 3000 px gives 100, and 1500 px gives 50, raised to 72. A
    // side that is not finite also ends at 72.
    const double value = std::isfinite(longerSidePx) ? longerSidePx / 30.0 : 0.0;
    if (value >= 500) return 600;
    if (value >= 350) return 400;
    if (value >= 200) return 300;
    return std::max(72, static_cast<int>(std::lround(value)));
}

MapLoadingOptions resolvedMapLoadingOptions(MapLoadingOptions options) {
    if (!options.pickFile) options.pickFile = storage::pickSingleFile;
    if (!options.openMapSource) {
        options.openMapSource = [](const storage::PickedFile& file, int page,
                                   std::function<void()> changed) {
            return mapsources::openMapFolderSource(file, std::max(1, page), std::move(changed));
        };
    }
    if (!options.pickCloudMap) {
        options.pickCloudMap = [](QWidget* context) {
            return pickMapFromArchive(context).then([](const std::optional<ArchivePick>& pick) {
                std::optional<CloudMapPick> chosen;
                if (pick) {
                    // The pick is copied into the closure, as the download starts only when the
                    // caller runs it, after `pick` is gone.
                    chosen =
                        CloudMapPick{pick->name, [p = *pick] { return downloadArchivePick(p); }};
                }
                return chosen;
            });
        };
    }
    return options;
}

}  // namespace quillmark::measuring
