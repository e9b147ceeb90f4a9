/*
 * Connects the archive screen with the actions on its maps. Toggling, removing and downloading are
 * passed on with the screen's host and services, so that their waits hold the host and not the
 * widget. Preview and opening use the screen itself: the preview's callbacks watch it weakly,
 * since the pushed page can outlast it.
 */
#include "maps/archive/archive_screen_actions.h"

#include <QPointer>
#include <algorithm>
#include <any>
#include <stdexcept>

#include "framework/navigator.h"
#include "maps/archive/archive_screen_view.h"
#include "maps/archive/map_preview_page.h"
#include "maps/archive/mouza_favorites.h"

namespace quillmark {

framework::Future<void> toggleFavoriteMapWithNotice(ArchiveScreenView& screen,
                                                    const ArchiveMapFile& map) {
    return toggleFavoriteMapWithNotice(screen.host(), screen.favorites(), map);
}

framework::Future<void> removeSavedMapWithNotice(ArchiveScreenView& screen,
                                                 const SavedMouzaMap& saved) {
    return removeSavedMapWithNotice(screen.host(), screen.savedMaps(), saved.token);
}

framework::Future<void> downloadArchiveMap(ArchiveScreenView& screen, const ArchiveMapFile& map) {
    return downloadArchiveMap(screen.host(), map, screen.saver());
}

namespace {

bool listHasToken(const std::vector<FavoriteMouzaMap>& list, const std::string& token) {
    return std::any_of(list.begin(), list.end(),
                       [&token](const FavoriteMouzaMap& entry) { return entry.token == token; });
}

}  // namespace

framework::Future<void> openArchiveMapPreview(ArchiveScreenView& screen,
                                              const ArchiveMapFile& map) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(&screen);
    if (!navigator) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::logic_error("no navigator above the archive screen")));
    }
    // A weak pointer, because the callbacks below run on later clicks, when the screen may be
    // gone; a plain reference would then dangle.
    QPointer<ArchiveScreenView> view(&screen);
    MouzaFavorites* favorites = &screen.favorites();
    // Read now and copied into the builder, so that building the page does not need the screen.
    // When false, the action stays empty and the page makes no heart button.
    const bool offerFavorite = !screen.pickingForTool();
    const PreviewThumbnails thumbnails{screen.services().thumbnailHost,
                                       screen.services().fetchThumbnail};
    // The map is captured by value: the caller's reference need not last until the route builds
    // its page or a button is pressed.
    auto builder = [view, favorites, offerFavorite, map, thumbnails](QWidget* parent) -> QWidget* {
        MapPreviewPage::FavoriteAction favoriteAction;
        if (offerFavorite) {
            favoriteAction = [view, map]() -> framework::Future<void> {
                // The screen may have gone while the preview stayed: then nobody is told.
                if (!view) return framework::readyFuture();
                return toggleFavoriteMapWithNotice(*view, map);
            };
        }
        auto downloadAction = [view, map] {
            if (view) downloadArchiveMap(*view, map);
        };
        // The page starts from the list as it is now; from then on only its own heart changes
        // what it shows.
        return new MapPreviewPage(map, listHasToken(favorites->list().value(), map.token),
                                  std::move(favoriteAction), std::move(downloadAction), parent,
                                  thumbnails);
    };
    // The route's result is dropped; the returned future tells just that the page has closed.
    return navigator->push(std::make_shared<framework::PageRoute>(builder))
        .then([](const std::any&) {});
}

framework::Future<bool> openSelectedArchiveMap(ArchiveScreenView& screen) {
    const std::optional<ArchiveEntry> entry = screen.selectedEntry();
    // Three cases answer false without an error: no valid selection, a folder (an entry without a
    // map), and services that came without an opener.
    if (!entry || !entry->map || !screen.services().openArchiveMap) {
        return framework::readyFuture(false);
    }
    // True is answered after the opener's future has completed, not when the opening starts.
    return screen.services().openArchiveMap(screen, *entry->map).then([] { return true; });
}

}  // namespace quillmark
