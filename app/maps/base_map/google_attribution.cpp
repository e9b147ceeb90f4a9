/*
 * Turns a stream of camera changes into few attribution requests. Each change stores the view and
 * restarts a timer; when it fires, the view's key is compared with the last answered one and, if
 * it differs, the current client is asked. An answer counts only while the object is alive and
 * shown, and a redraw follows only when the text differs.
 */
#include "maps/base_map/google_attribution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maps/base_map/google_tiles_client.h"
#include "services/client/service_timers.h"

namespace quillmark::maps {

namespace {

std::string twoDecimals(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

}  // namespace

int attributionZoom(double cameraZoom) {
    // NaN must be caught before the cast, which would be undefined for it. Otherwise 17.8 gives
    // 17, -0.5 gives 0 and 25 gives 22.
    if (!std::isfinite(cameraZoom)) return 0;
    return static_cast<int>(std::clamp(std::floor(cameraZoom), 0.0, 22.0));
}

std::string attributionViewKey(const AttributionView& view) {
    // Views that round alike share a key, so a tiny pan asks nothing: 12.3456 and 12.3519 both
    // become "12.35".
    return std::to_string(attributionZoom(view.zoom)) + "," + twoDecimals(view.north) + "," +
           twoDecimals(view.south) + "," + twoDecimals(view.east) + "," + twoDecimals(view.west);
}

GoogleAttribution::GoogleAttribution(Collaborators collaborators) : c_(std::move(collaborators)) {
    if (!c_.timers) c_.timers = &uiTimers();
}

GoogleAttribution::~GoogleAttribution() {
    *alive_ = false;
}

void GoogleAttribution::cameraChanged(const AttributionView& view) {
    view_ = view;
    if (timer_) timer_->cancel();
    timer_ = c_.timers->once(kQuietTime, [this] { ask(); });
}

void GoogleAttribution::ask() {
    const std::string key = attributionViewKey(view_);
    if (lastKey_ == key) return;
    const std::shared_ptr<GoogleTilesClient> client = c_.client ? c_.client() : nullptr;
    if (!client) return;
    const std::weak_ptr<bool> alive = alive_;
    client->viewport(attributionZoom(view_.zoom), view_.north, view_.south, view_.east, view_.west)
        .then([this, alive, key](const std::optional<std::string>& answer) {
            // This check comes before any use of a member, because the captured pointer may dangle
            // by now.
            const auto live = alive.lock();
            if (!live || !*live || !answer) return;
            if (c_.shown && !c_.shown()) return;
            // The view counts as answered even when its text is the same as before; a missing
            // answer returned earlier and leaves the old key.
            lastKey_ = key;
            if (*answer == text_) return;
            text_ = *answer;
            if (c_.redraw) c_.redraw();
        });
}

}  // namespace quillmark::maps
