/*
 * Passes the hub's current policy and settings on to the four tile sources, and quota problems
 * back to the hub. The constructor hooks the status and hub listeners and then runs reconfigure,
 * which runs again on each hub notification. statusChanged serves both Google clients and shares
 * one lastProblem_ between them. Both paths end by notifying layersChanged_.
 */
#include "maps/base_map/tile_layer_coordinator.h"

namespace quillmark::maps {

TileLayerCoordinator::TileLayerCoordinator(Collaborators collaborators)
    : c_(std::move(collaborators)) {
    // Filled in before reconfigure, which hands the clock to each fetcher; statusChanged calls it
    // too.
    if (!c_.clock) c_.clock = systemNow;
    BaseMapHub* hub = c_.hub;
    for (const auto& client : {c_.satellite, c_.hybrid}) {
        client->setUsageCallback([hub](bool fromNetwork) {
            if (hub) hub->recordTileLoad(MapProvider::google, fromNetwork);
        });
    }
    GoogleTilesClient* satellite = c_.satellite.get();
    GoogleTilesClient* hybrid = c_.hybrid.get();
    satelliteListening_ =
        c_.satellite->status().listen([this, satellite] { statusChanged(*satellite); });
    hybridListening_ = c_.hybrid->status().listen([this, hybrid] { statusChanged(*hybrid); });
    if (c_.hub) hubListening_ = c_.hub->listen([this] { reconfigure(); });
    reconfigure();
}

TileLayerCoordinator::~TileLayerCoordinator() {
    // The clients outlive the coordinator: their tiles are counted by nobody from now on.
    c_.satellite->setUsageCallback({});
    c_.hybrid->setUsageCallback({});
}

void TileLayerCoordinator::reconfigure() {
    const std::optional<TileProviderPolicy> policy =
        c_.hub ? c_.hub->policy() : std::optional<TileProviderPolicy>();
    if (policy && !policy->googleKey.empty()) {
        const GoogleTilesConfig config =
            googleTilesConfigForKey(policy->googleKey, c_.googleSettings);
        c_.satellite->configure(config);
        c_.hybrid->configure(config);
    }
    const ArcgisProviderConfig arcgis = c_.hub ? c_.hub->arcgisConfig() : ArcgisProviderConfig();
    // builtFrom_ is empty on the first run, so both fetchers exist before the setters below use
    // them.
    if (!builtFrom_ || !(*builtFrom_ == arcgis)) {
        auto make = [&](const char* space, const std::string& urlTemplate) {
            ArcgisTileFetcher::Collaborators f;
            f.space = space;
            f.urlTemplate = urlTemplate;
            f.cache = c_.cache;
            f.hub = c_.hub;
            f.http = c_.http;
            f.clock = c_.clock;
            f.referer = c_.referer;
            return std::make_shared<ArcgisTileFetcher>(std::move(f));
        };
        imagery_ = make(kArcgisImagerySpace, arcgis.imageryTemplate);
        labels_ = make(kArcgisLabelsSpace, arcgis.labelsTemplate);
        builtFrom_ = arcgis;
    }
    // Token and off state are set on every run, not just after a rebuild, since they can change
    // while the layer settings stay equal. Without a policy the token is empty.
    const std::string token = policy ? policy->arcgisKey : std::string();
    imagery_->setToken(token);
    labels_->setToken(token);
    const bool off = c_.hub && c_.hub->activeProvider() == MapProvider::none;
    c_.satellite->setOffline(off);
    c_.hybrid->setOffline(off);
    imagery_->setNetworkOff(off);
    labels_->setNetworkOff(off);
    layersChanged_.notifyListeners();
}

void TileLayerCoordinator::statusChanged(GoogleTilesClient& client) {
    const GoogleTilesStatus status = client.status().value();
    // A status change that keeps the same problem, such as the second client reporting the quota
    // right after the first, reaches the listeners but is not recorded again.
    if (status.problem != lastProblem_) {
        lastProblem_ = status.problem;
        if (c_.hub && status.problem == GoogleTilesProblem::dailyQuota) {
            // The client's own end time wins; without one the next Pacific midnight is taken.
            c_.hub->recordGoogleDayQuota(status.until.value_or(nextPacificMidnight(c_.clock())));
        } else if (c_.hub && status.problem == GoogleTilesProblem::quota) {
            c_.hub->recordGoogleMinuteQuota();
        }
    }
    layersChanged_.notifyListeners();
}

}  // namespace quillmark::maps
