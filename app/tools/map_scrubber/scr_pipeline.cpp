/*
 * Cleans map pixels in place and estimates the paper colour from the page border. applyScrubRecipe
 * runs the steps in order, each reading what the one before left in the buffer; MapScrubberEngine
 * offers the same functions through the engine interface. The pixel steps keep no state and treat
 * each pixel by itself, so a page can be processed in pieces as long as all of them use the same
 * recipe and the same estimate.
 */
#include "tools/map_scrubber/scr_pipeline.h"

#include <algorithm>
#include <cmath>

#include "maps/sources/map_source.h"
#include "tools/map_scrubber/scrubber_session.h"

namespace quillmark::mapscrubber {

namespace {

// Clamped before the cast, since un-mixing can leave the byte range: -3 gives 0 and 254.6 rounds
// to 255.
std::uint8_t channelOf(double value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<std::uint8_t>(std::lround(value));
}

}  // namespace

void thresholdTwoColour(std::span<std::uint8_t> rgba, std::uint32_t background,
                        std::uint32_t foreground, int threshold) {
    const RgbTriple back = RgbTriple::fromPacked(background);
    const RgbTriple fore = RgbTriple::fromPacked(foreground);
    // Testing i + 3 against the size skips an incomplete last pixel and also works for an empty
    // buffer.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const double luminance = rgba[i] * 0.299 + rgba[i + 1] * 0.587 + rgba[i + 2] * 0.114;
        // Pure red has luminance 76.245, so at threshold 128 it becomes foreground.
        const RgbTriple& colour = luminance >= threshold ? back : fore;
        rgba[i] = colour.r;
        rgba[i + 1] = colour.g;
        rgba[i + 2] = colour.b;
        rgba[i + 3] = 255;
    }
}

// Compares squared distances, so the square root is needed only in the ring. Strength 40 gives a
// feather of 29 (28.8 rounded), an inner limit of 3 * 40² = 4800 and an outer limit of 3 * 69² =
// 14283. Small strengths still get a ring of 12.
void keyOutBackground(std::span<std::uint8_t> rgba, RgbTriple key, std::uint32_t lineColour,
                      bool keepColors, int strength) {
    const int s = strength == 0 ? 40 : strength;
    const int feather = std::max(static_cast<int>(std::lround(0.72 * s)), 12);
    const std::int64_t inner = 3LL * s * s;
    const std::int64_t outer = 3LL * (s + feather) * (s + feather);
    const int k[3] = {key.r, key.g, key.b};
    const RgbTriple line = RgbTriple::fromPacked(lineColour);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::int64_t d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const std::int64_t d = rgba[i + c] - k[c];
            d2 += d * d;
        }
        if (d2 <= inner) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = 0;
            continue;
        }
        if (d2 < outer) {
            const double t =
                std::clamp((std::sqrt(static_cast<double>(d2) / 3.0) - s) / feather, 0.0, 1.0);
            // Smoothstep, which eases the alpha at both ends of the ring. With a white key and
            // strength 40, grey 200 lies 55 away: t is 0.517 and u about 0.526, so the pixel
            // becomes grey 150 at alpha 134, which over white looks like 200 again.
            const double u = t * t * (3 - 2 * t);
            // Dividing by a tiny u would blow up rounding noise; below this limit the alpha is at
            // most 4, so the colour hardly shows.
            if (u > 0.015) {
                for (int c = 0; c < 3; ++c) {
                    rgba[i + c] = channelOf((rgba[i + c] - k[c] * (1 - u)) / u);
                }
            }
            rgba[i + 3] = static_cast<std::uint8_t>(std::lround(rgba[i + 3] * u));
            if (rgba[i + 3] == 0) {
                rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
                continue;
            }
        }
        // Only what still shows takes the line colour: a pixel that came in invisible keeps
        // no colour that a later composite could bring back.
        if (rgba[i + 3] == 0) continue;
        // Replaces the colour only; the alpha from the ring stays, so recoloured lines keep their
        // soft edges.
        if (!keepColors) {
            rgba[i] = line.r;
            rgba[i + 1] = line.g;
            rgba[i + 2] = line.b;
        }
    }
}

// After two-colour cleaning the paper is exactly the recipe's background, at distance 0 from this
// key, whereas the estimate may describe the paper before cleaning.
RgbTriple recipeKeyColour(const ScrRecipe& recipe, RgbTriple estimate) {
    return recipe.clean ? RgbTriple::fromPacked(recipe.background) : estimate;
}

// The order matters: thresholding makes every pixel opaque, so transparency must be flattened
// before it and keying must come after it, or the keyed alpha would be lost.
void applyScrubRecipe(std::span<std::uint8_t> rgba, const ScrRecipe& recipe, RgbTriple estimate) {
    flattenOnWhite(rgba.data(), rgba.size());
    if (recipe.clean) {
        thresholdTwoColour(rgba, recipe.background, recipe.foreground, recipe.threshold);
    }
    if (mapfolders::isTransparentOutput(recipe.output)) {
        keyOutBackground(rgba, recipeKeyColour(recipe, estimate), recipe.transparentForeground,
                         recipe.keepColors, recipe.strength);
    }
}

std::vector<std::pair<int, int>> borderSamplePoints(int width, int height) {
    std::vector<std::pair<int, int>> points;
    // The minimum of 1 keeps the loop advancing on pages narrower than 48 pixels. A width of 4800
    // gives a step of 100 and 48 columns.
    const int sx = std::max(1, width / 48);
    for (int x = 0; x < width; x += sx) {
        points.emplace_back(x, 0);
        points.emplace_back(x, height - 1);
    }
    const int sy = std::max(1, height / 48);
    for (int y = 0; y < height; y += sy) {
        points.emplace_back(0, y);
        points.emplace_back(width - 1, y);
    }
    return points;
}

RgbTriple estimateBorderColour(int width, int height,
                               const std::function<RgbTriple(int x, int y)>& reader) {
    std::vector<std::uint8_t> reds;
    std::vector<std::uint8_t> greens;
    std::vector<std::uint8_t> blues;
    for (const auto& [x, y] : borderSamplePoints(width, height)) {
        const RgbTriple colour = reader(x, y);
        reds.push_back(colour.r);
        greens.push_back(colour.g);
        blues.push_back(colour.b);
    }
    // Ink crossing the border in fewer than half the samples cannot pull the median beyond the
    // paper's own range of values. Channels are sorted separately, so the result may be a colour
    // that no single sample had.
    const auto median = [](std::vector<std::uint8_t>& values) -> std::uint8_t {
        if (values.empty()) return 255;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(reds), median(greens), median(blues)};
}

RgbTriple estimatePreviewKeyColour(std::span<const std::uint8_t> rgba, int width, int height) {
    return estimateBorderColour(width, height, [&](int x, int y) {
        // Widened before multiplying, so large pages do not overflow int. At width 100, point (3,
        // 2) is pixel 203, byte 812.
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
        if (at + 2 >= rgba.size()) return RgbTriple{};
        return RgbTriple{rgba[at], rgba[at + 1], rgba[at + 2]};
    });
}

framework::Future<mapfolders::MapSourcePtr> MapScrubberEngine::openMapSource(
    const storage::PickedFile& file, int page, mapfolders::TileUpdateCallback onTiles) const {
    return mapsources::openMapFolderSource(file, page, std::move(onTiles));
}

mapfolders::ScrColour MapScrubberEngine::estimateBorderColour(const std::vector<std::uint8_t>& rgba,
                                                              int width, int height) const {
    return estimatePreviewKeyColour(rgba, width, height);
}

// Width and height are not needed, as no step looks at neighbouring pixels. The namespace prefix
// is required: inside the class the member's name hides the free function.
void MapScrubberEngine::applyScrubRecipe(std::vector<std::uint8_t>& rgba, int, int,
                                         const ScrRecipe& recipe,
                                         mapfolders::ScrColour border) const {
    mapscrubber::applyScrubRecipe(rgba, recipe, border);
}

std::string MapScrubberEngine::errorText(std::exception_ptr error) const {
    return mapfolders::mapScrubberErrorText(error);
}

}  // namespace quillmark::mapscrubber
