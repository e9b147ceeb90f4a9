#pragma once
// One detail tile of an opened map source at one scale level. Tiles are plain values: the tile
// renderer's cache and its request bookkeeping match them by equality and keep them in hashed
// maps and sets.

#include <cstddef>
#include <functional>
#include <string>

namespace quillmark::maps {

struct Tile {
    // Output pixels per source pixel.
    double scale = 1.0;
    int column = 0;
    int row = 0;

    // Equal when the scales are equal as numbers (so 2 and 2.0 are one level) and column and row
    // agree.
    bool operator==(const Tile& other) const {
        return scale == other.scale && column == other.column && row == other.row;
    }

    // "<scale>:<column>:<row>", the scale in its shortest round-trip form with ".0" on whole
    // values ("1.0:3:4"); the tile's key in the renderer and the raster cache.
    std::string cacheKey() const;
    // "Tile(" + cacheKey() + ")".
    std::string toString() const;
    std::size_t hash() const;
};

struct TileHash {
    std::size_t operator()(const Tile& tile) const { return tile.hash(); }
};

}  // namespace quillmark::maps

template <>
struct std::hash<quillmark::maps::Tile> {
    std::size_t operator()(const quillmark::maps::Tile& tile) const { return tile.hash(); }
};
