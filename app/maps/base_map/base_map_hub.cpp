/*
 * Adapts the map hub service to the narrow interface the base map works with. Reads go to the
 * service's current values on each call and reports pass straight through, so the adapter holds no
 * state besides its reference to the service, which must outlive it.
 */
#include "maps/base_map/base_map_hub.h"

#include <memory>
#include <vector>

#include "maps/base_map/map_hub_service.h"

namespace quillmark::maps {

const std::optional<TileProviderPolicy>& MapHubServiceBaseMapHub::policy() const {
    return service_.policy().value();
}

ArcgisProviderConfig MapHubServiceBaseMapHub::arcgisConfig() const {
    return service_.config().value().arcgis;
}

MapProvider MapHubServiceBaseMapHub::activeProvider() const {
    return service_.activeProvider().value();
}

framework::ListenerHandle MapHubServiceBaseMapHub::listen(std::function<void()> listener) {
    auto handles = std::make_shared<std::vector<framework::ListenerHandle>>();
    handles->push_back(service_.policy().listen(listener));
    handles->push_back(service_.config().listen(listener));
    handles->push_back(service_.activeProvider().listen(listener));
    // The returned handle owns all three registrations through the shared vector, and ending it
    // clears them together. A listener may run more than once when several of the values change in
    // turn.
    return framework::ListenerHandle([handles] { handles->clear(); });
}

void MapHubServiceBaseMapHub::recordTileLoad(MapProvider provider, bool fromNetwork) {
    service_.recordTileLoad(provider, fromNetwork);
}

void MapHubServiceBaseMapHub::recordArcgisRefused() {
    service_.recordArcgisRefused();
}

void MapHubServiceBaseMapHub::recordGoogleMinuteQuota() {
    service_.recordGoogleMinuteQuota();
}

void MapHubServiceBaseMapHub::recordGoogleDayQuota(SystemTime until) {
    service_.recordGoogleDayQuota(until);
}

void MapHubServiceBaseMapHub::ensureTileProviderLease(const std::string& tool) {
    service_.ensureLease(tool);
}

}  // namespace quillmark::maps
