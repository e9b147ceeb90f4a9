/*
 * Prepares the base pixels of one opened map and cleans them per recipe. `build` reads the preview
 * pixels before it starts a worker, which flattens them and estimates the paper colour; the
 * preview object is made from that result. `applyRecipe` then cleans a copy of the base in the
 * background, and `generation_` decides whether a finished image is still wanted. `dispose`
 * releases the buffers, and its flag turns away results that come later.
 */
#include "tools/map_scrubber/scr_preview.h"

#include <stdexcept>
#include <utility>

#include "framework/background.h"

namespace quillmark::mapfolders {

void flattenOnWhite(std::vector<std::uint8_t>& rgba) {
    flattenOnWhite(rgba.data(), rgba.size());
}

void flattenOnWhite(std::uint8_t* rgba, std::size_t size) {
    // round(c * a/255 + (1 - a/255) * 255), halves away from zero: the exact value is a multiple
    // of 1/255, never a half, so adding 127 before the integer division rounds it the same way.
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        const unsigned alpha = rgba[i + 3];
        if (alpha == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            // Colour 100 at alpha 128 gives 12800 + 32385 = 45185, which becomes 45312 / 255 =
            // 177.
            const unsigned value = rgba[i + c] * alpha + 255u * (255u - alpha);
            rgba[i + c] = static_cast<std::uint8_t>((value + 127u) / 255u);
        }
        rgba[i + 3] = 255;
    }
}

framework::Future<std::shared_ptr<ScrPreview>> ScrPreview::build(MapSourcePtr source,
                                                                 ScrubberEnginePtr engine,
                                                                 TileUpdateCallback onTiles) {
    try {
        if (!source || !engine) throw std::invalid_argument("no map source to preview");
        const int width = source->previewWidth();
        const int height = source->previewHeight();
        if (width <= 0 || height <= 0) throw std::runtime_error("the map has no preview");
        std::vector<std::uint8_t> pixels = source->rgba(width, height);
        // Both factors are widened before multiplying, so a large preview cannot overflow `int`.
        if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
            throw std::runtime_error("the map's preview pixels are incomplete");
        struct Prepared {
            std::vector<std::uint8_t> pixels;
            ScrColour border;
        };
        return framework::runInBackground(
                   [pixels = std::move(pixels), engine, width, height]() mutable {
                       // Flattening comes first, so the colour is estimated from the same opaque
                       // pixels that become `base_`.
                       flattenOnWhite(pixels);
                       const ScrColour border = engine->estimateBorderColour(pixels, width, height);
                       return Prepared{std::move(pixels), border};
                   })
            .then([source, engine, onTiles, width, height](const Prepared& prepared) {
                // The constructor is private, which rules out `make_shared` here.
                std::shared_ptr<ScrPreview> preview(new ScrPreview());
                preview->source_ = source;
                preview->engine_ = engine;
                preview->onTiles_ = onTiles;
                preview->base_ = prepared.pixels;
                preview->width_ = width;
                preview->height_ = height;
                preview->border_ = prepared.border;
                return preview;
            });
    } catch (...) {
        // Failures before the worker starts also arrive through the future, so callers have one
        // error path.
        return framework::Future<std::shared_ptr<ScrPreview>>::failed(std::current_exception());
    }
}

framework::Future<void> ScrPreview::applyRecipe(const ScrRecipe& recipe) {
    const std::string key = recipe.optionKey();
    const bool changes = recipe.needsCleaning();
    // The same key runs again while a recipe that needs cleaning has no cleaned image yet.
    if (key == optionKey_ && (cleaned_ || !changes)) return framework::readyFuture();
    optionKey_ = key;
    ++generation_;
    // A tile still being rendered stays in flight until its render ends (its image is then let
    // go by the generation check): asked for again meanwhile, it would be rendered twice.
    details_.clear();
    if (!changes) {
        cleaned_.reset();
        return framework::readyFuture();
    }
    const int generation = generation_;
    ++cleanRuns_;
    std::weak_ptr<ScrPreview> weak = weak_from_this();
    // The worker owns copies of all it needs, so `dispose` may clear `base_` during a run. The
    // former cleaned image stays until the new one arrives.
    return framework::runInBackground([pixels = base_, engine = engine_, width = width_,
                                       height = height_, recipe, border = border_]() mutable {
               engine->applyScrubRecipe(pixels, width, height, recipe, border);
               return std::make_shared<const ScrImage>(ScrImage{width, height, std::move(pixels)});
           })
        .then([weak, generation](const ScrImagePtr& image) {
            auto self = weak.lock();
            // An application overtaken by a newer one (or a disposed preview) lets its image go.
            if (!self || self->disposed_ || self->generation_ != generation) return;
            self->cleaned_ = image;
        });
}

void ScrPreview::dispose() {
    if (disposed_) return;
    // Disposal leaves `generation_` unchanged, so this flag is what stops a late image from being
    // stored.
    disposed_ = true;
    details_.clear();
    pendingDetails_.clear();
    cleaned_.reset();
    base_.clear();
    // `clear` alone keeps the capacity; this asks for the memory back.
    base_.shrink_to_fit();
    if (source_) source_->close();
}

}  // namespace quillmark::mapfolders
