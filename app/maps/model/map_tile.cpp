#include "maps/model/map_tile.h"

#include "shell/common/number_text.h"

namespace quillmark::maps {

std::string Tile::cacheKey() const {
    return runtimeDoubleText(scale) + ":" + std::to_string(column) + ":" + std::to_string(row);
}

std::string Tile::toString() const {
    return "Tile(" + cacheKey() + ")";
}

std::size_t Tile::hash() const {
    // Equal scales must hash alike: both zeros compare equal, so -0.0 is folded into 0.0.
    const double level = scale == 0.0 ? 0.0 : scale;
    std::size_t seed = std::hash<double>{}(level);
    auto mix = [&seed](std::size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(std::hash<int>{}(column));
    mix(std::hash<int>{}(row));
    return seed;
}

}  // namespace quillmark::maps
