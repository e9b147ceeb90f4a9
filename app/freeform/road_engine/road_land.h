#pragma once
// The land that roads take, measured exactly: the sections of one road network are taken as the
// union of their bands, so the ground where they meet or overlap counts once for that network,
// wherever it lies and however many plots it touches; a road of no network stands alone, so two
// separate roads that cross each take the crossing in full. What a plot gives up to the roads is
// the sum over the networks of the ground its outline shares with each network's union, and the
// road land of a division is the sum of the networks' areas. With these two the nets of the plots
// and the road land make up the land.
//
// Bands that are not valid polygons (a ring that touches itself) are repaired before they are
// measured; bands of fewer than 3 points take nothing. Areas are square feet.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

// One road as land: its band polygon and the network it belongs to (empty: a road of its own).
struct RoadLandBand {
    std::vector<PlanePoint> polygon;
    std::string network;
};

class RoadLand {
  public:
    // With `land` (an outline of at least 3 points), only the ground of the roads within it
    // counts: a band that runs over a notch of the boundary takes nothing there.
    explicit RoadLand(std::span<const RoadLandBand> bands, std::span<const PlanePoint> land = {});
    ~RoadLand();
    RoadLand(const RoadLand&) = delete;
    RoadLand& operator=(const RoadLand&) = delete;

    // What the roads take of the outline: for each network the area the outline shares with the
    // union of its bands, summed. 0 for an outline of fewer than 3 points.
    double takenFrom(std::span<const PlanePoint> outline) const;

    // The area of every network's union of bands, summed.
    double total() const;

    // Whether any band takes land.
    bool empty() const;

  private:
    struct Networks;
    std::unique_ptr<Networks> networks_;
};

// The area a simple outline shares with one band, exactly (0 when either has fewer than 3
// points).
double sharedLand(std::span<const PlanePoint> outline, std::span<const PlanePoint> band);

// The road land of `bands`, built once and kept while the same bands are asked for again (the
// status card and the captions ask it once per plot of one division).
std::shared_ptr<const RoadLand> roadLandOf(std::vector<RoadLandBand> bands,
                                           std::vector<PlanePoint> land = {});

}  // namespace quillmark::freeform
