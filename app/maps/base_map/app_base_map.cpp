/*
 * Wires the process-wide map objects together on first use. Asking for the coordinator first
 * builds the Google pair, then hands its clients, the shared tile cache and a hub adapter to the
 * new coordinator. It then connects that coordinator to the open map views, through a change
 * notification and a decorator that adds the overlay.
 */
#include "maps/base_map/app_base_map.h"

#include "maps/base_map/map_hub_overlay.h"
#include "maps/base_map/map_hub_service.h"
#include "maps/base_map/tile_cache.h"
#include "maps/view/map_surface.h"
#include "services/account/launch_external.h"
#include "services/client/app_connections_service.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"

namespace quillmark::maps {

namespace {

std::shared_ptr<HttpClient> seamHttpClient() {
    const std::shared_ptr<HttpClient>& http = appServiceSeams().http;
    // Both users below call this once, while they are being created, so a client put into the
    // seams later does not reach them.
    return http ? http : std::make_shared<UnavailableHttpClient>();
}

}  // namespace

MapHubView mapHubViewOf(MapHubService& service) {
    MapHubView view;
    view.hubAvailable = service.hubAvailable();
    view.provider = service.activeProvider().value();
    view.policy = service.policy().value();
    view.notice = service.activeNotice();
    view.configMobileAppUrl = service.config().value().mobileAppUrl;
    return view;
}

GoogleTilesPair& googleTilesPair() {
    // Allocated and not deleted here, so the clients handed to the coordinator stay valid.
    static GoogleTilesPair* pair =
        new GoogleTilesPair(appConnectionsService().value(), googleTilesSettingsFromEnvironment(),
                            seamHttpClient(), seamClock(), &tileCache());
    return *pair;
}

TileLayerCoordinator& tileLayerCoordinator() {
    // The initializer must not call tileLayerCoordinator() itself, because re-entering a static's
    // initialization is undefined; the callbacks therefore use `made`.
    static TileLayerCoordinator* coordinator = [] {
        // Static because the coordinator is given its address and outlives this initializer.
        static MapHubServiceBaseMapHub hub(mapHubService());
        GoogleTilesPair& pair = googleTilesPair();
        TileLayerCoordinator::Collaborators c;
        c.hub = &hub;
        c.satellite = pair.satellite();
        c.hybrid = pair.hybrid();
        c.googleSettings = pair.settings();
        c.cache = &tileCache();
        c.http = seamHttpClient();
        c.clock = seamClock();
        c.referer = appServiceSeams().webHost + "/";
        auto* made = new TileLayerCoordinator(std::move(c));
        // Every open map view follows the coordinator's changes of its layers.
        static framework::ListenerHandle forward =
            made->layersChanged().listen([] { baseMapChanges().notifyListeners(); });
        // And shows the imagery's attribution and the hub's notices over it.
        mapSurfaceDecorator() = [made](MapSurface& surface) {
            // The view is passed as a function, so the overlay can take a new snapshot of the
            // service whenever it calls it.
            attachMapHubOverlay(
                surface, *made, [] { return mapHubViewOf(mapHubService()); }, seamClock(),
                appServiceSeams().timers,
                [](const std::string& address) { (void)launchExternal(address); });
        };
        return made;
    }();
    return *coordinator;
}

}  // namespace quillmark::maps
