#pragma once
// The Map Scrubber's pixel cleaning: three in-place operations on straight RGBA buffers (4 bytes
// a pixel, rows packed), applied in a fixed order by applyScrubRecipe: flatten onto white,
// optionally reduce to two colours by luminance, and for transparent outputs key the paper
// colour out with a soft edge. The paper colour is the recipe's background when cleaning, else
// the median of samples along the page border. The same operations run on the preview, its
// detail tiles and every band of a conversion.

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "tools/map_scrubber/scr_preview.h"
#include "tools/map_scrubber/scr_recipe.h"

namespace quillmark::mapscrubber {

using mapfolders::flattenOnWhite;
using mapfolders::RgbTriple;
using mapfolders::ScrRecipe;

// Reduces every pixel to `background` when its luminance (0.299 R + 0.587 G + 0.114 B, in that
// order, in double precision) is at least `threshold`, else to `foreground`; all opaque.
void thresholdTwoColour(std::span<std::uint8_t> rgba, std::uint32_t background,
                        std::uint32_t foreground, int threshold);

// Makes pixels near `key` transparent: fully within an RMS channel distance of `strength` (40
// when 0), fading over a feather ring beyond it with the key colour un-mixed from what stays.
// Visible pixels take `lineColour` unless `keepColors`.
void keyOutBackground(std::span<std::uint8_t> rgba, RgbTriple key, std::uint32_t lineColour,
                      bool keepColors, int strength);

// The colour keyed out: the recipe's background when cleaning, else the estimate.
RgbTriple recipeKeyColour(const ScrRecipe& recipe, RgbTriple estimate);

// Flattens, then cleans and keys out as the recipe says.
void applyScrubRecipe(std::span<std::uint8_t> rgba, const ScrRecipe& recipe, RgbTriple estimate);

// The border sample points of a width x height page: along the top and bottom edge, then down
// the left and right edge, about 48 steps each way (corners come twice).
std::vector<std::pair<int, int>> borderSamplePoints(int width, int height);

// The per-channel median (the upper one for an even count) of the colours at the border samples;
// 255 per channel without samples.
RgbTriple estimateBorderColour(int width, int height,
                               const std::function<RgbTriple(int x, int y)>& reader);

// estimateBorderColour over a whole flattened RGBA buffer.
RgbTriple estimatePreviewKeyColour(std::span<const std::uint8_t> rgba, int width, int height);

// The Map Scrubber's engine as the job folder, the preview and the loading use it.
class MapScrubberEngine : public mapfolders::ScrubberEngine {
  public:
    framework::Future<mapfolders::MapSourcePtr> openMapSource(
        const storage::PickedFile& file, int page,
        mapfolders::TileUpdateCallback onTiles) const override;
    mapfolders::ScrColour estimateBorderColour(const std::vector<std::uint8_t>& rgba, int width,
                                               int height) const override;
    void applyScrubRecipe(std::vector<std::uint8_t>& rgba, int width, int height,
                          const ScrRecipe& recipe, mapfolders::ScrColour border) const override;
    std::string errorText(std::exception_ptr error) const override;
};

}  // namespace quillmark::mapscrubber
