#pragma once
// The Map Scrubber's working preview of one opened file: the source's preview pixels flattened on
// white, the paper colour, and the cleaned image for the current recipe. The pixel work itself
// (opening a file, estimating the paper colour, applying a recipe) is the Map Scrubber's and
// reaches the preview through `ScrubberEngine`.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_source.h"
#include "tools/map_scrubber/scr_recipe.h"

namespace quillmark::mapfolders {

struct ScrColour {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    bool operator==(const ScrColour&) const = default;
    // Bits 16-23, 8-15 and 0-7 of 0xRRGGBB.
    static ScrColour fromPacked(std::uint32_t rgb) {
        return {static_cast<std::uint8_t>((rgb >> 16) & 0xFF),
                static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                static_cast<std::uint8_t>(rgb & 0xFF)};
    }
};
// The cleaning pipeline's name for a colour of three 0..255 channels.
using RgbTriple = ScrColour;

// RGBA pixels, 4 bytes each, row by row.
struct ScrImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
using ScrImagePtr = std::shared_ptr<const ScrImage>;

// Called when tiles of an opened source have been updated.
using TileUpdateCallback = std::function<void()>;

// What the job folder and the loading need of the Map Scrubber's own engine.
class ScrubberEngine {
  public:
    virtual ~ScrubberEngine() = default;
    // Opens a file (name and bytes) on a 1-based page; fails with the native error.
    virtual framework::Future<MapSourcePtr> openMapSource(const storage::PickedFile& file, int page,
                                                          TileUpdateCallback onTiles) const = 0;
    // The paper colour of the pixels, from samples along the border. Called on a worker.
    virtual ScrColour estimateBorderColour(const std::vector<std::uint8_t>& rgba, int width,
                                           int height) const = 0;
    // Applies the recipe to the pixels in place. Called on a worker.
    virtual void applyScrubRecipe(std::vector<std::uint8_t>& rgba, int width, int height,
                                  const ScrRecipe& recipe, ScrColour border) const = 0;
    // The user text for a failure while opening a file.
    virtual std::string errorText(std::exception_ptr error) const = 0;
};
using ScrubberEnginePtr = std::shared_ptr<const ScrubberEngine>;

// Composites every pixel with alpha below 255 onto white and makes it opaque.
void flattenOnWhite(std::vector<std::uint8_t>& rgba);
// The same over `size` bytes (whole pixels) of a buffer.
void flattenOnWhite(std::uint8_t* rgba, std::size_t size);

class ScrPreview : public std::enable_shared_from_this<ScrPreview> {
  public:
    // Builds the preview of an opened source: its preview pixels at their own size, flattened on
    // white, and their paper colour. Fails when the pixels cannot be had.
    static framework::Future<std::shared_ptr<ScrPreview>> build(MapSourcePtr source,
                                                                ScrubberEnginePtr engine,
                                                                TileUpdateCallback onTiles);

    // Brings the cleaned image up to date with `recipe`. A recipe with the current option key is
    // not applied again; an application overtaken by a newer one discards its result.
    framework::Future<void> applyRecipe(const ScrRecipe& recipe);

    // Releases the images and closes the source; safe to call again.
    void dispose();

    const MapSourcePtr& source() const { return source_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& basePixels() const { return base_; }
    ScrColour borderColour() const { return border_; }
    const std::string& optionKey() const { return optionKey_; }
    int generation() const { return generation_; }
    bool disposed() const { return disposed_; }
    const ScrImagePtr& cleanedImage() const { return cleaned_; }
    // Zoomed detail images of the current recipe, by tile key (filled by the viewer).
    std::map<std::string, ScrImagePtr>& detailImages() { return details_; }
    std::set<std::string>& pendingDetailKeys() { return pendingDetails_; }
    // How many cleaned images were made (applications that ran the recipe).
    int cleanRuns() const { return cleanRuns_; }

  private:
    ScrPreview() = default;

    MapSourcePtr source_;
    ScrubberEnginePtr engine_;
    TileUpdateCallback onTiles_;
    std::vector<std::uint8_t> base_;
    int width_ = 0;
    int height_ = 0;
    ScrColour border_;
    std::string optionKey_ = "original";
    std::map<std::string, ScrImagePtr> details_;
    std::set<std::string> pendingDetails_;
    int generation_ = 0;
    bool disposed_ = false;
    ScrImagePtr cleaned_;
    int cleanRuns_ = 0;
};
using ScrPreviewPtr = std::shared_ptr<ScrPreview>;

}  // namespace quillmark::mapfolders
