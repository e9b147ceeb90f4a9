#pragma once
// The state of one Google map tiles client as its listeners see it: ready, or the kind of the last
// failure and, when the client backs off, the time until which it sends no requests.

#include <chrono>
#include <optional>
#include <string>

#include "shell/enums/enum_names.h"
#include "shell/enums/map_enums.h"

namespace quillmark::maps {

struct GoogleTilesStatus {
    using Clock = std::chrono::system_clock;

    std::optional<GoogleTilesProblem> problem;
    std::optional<Clock::time_point> until;

    static GoogleTilesStatus ready() { return {}; }
    static GoogleTilesStatus failing(GoogleTilesProblem problem,
                                     std::optional<Clock::time_point> until = std::nullopt) {
        return {problem, until};
    }

    bool isReady() const { return !problem.has_value(); }

    // "GoogleTilesStatus(quota)", "GoogleTilesStatus(ready)", for logs.
    std::string text() const {
        return "GoogleTilesStatus(" + (problem ? std::string(enumName(*problem)) : "ready") + ")";
    }

    // The same problem (or both ready) and the same until (or both without one).
    bool operator==(const GoogleTilesStatus&) const = default;
};

}  // namespace quillmark::maps
