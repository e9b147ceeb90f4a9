#pragma once
// One open page of a scanned map turned into a finished file at the recipe's resolution without
// ever holding the whole output image: the output size is planned first (PDF pages rescaled from
// the native rendering resolution of 216 units an inch, images keep their pixels), the page is
// rendered in tiles aligned to whole source units, assembled into bands of about 128 rows,
// cleaned band by band and appended to a streaming writer that writes a temporary file in the
// tool's "export" folder. The bytes are read back at the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/streaming_image_writer.h"
#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "storage/map_folders/map_source.h"
#include "tools/map_scrubber/scr_pipeline.h"
#include "tools/map_scrubber/scr_recipe.h"

namespace quillmark::mapscrubber {

// What the plan needs of an open map source.
struct ScrPageGeometry {
    // PDF pages in units of 1/216 inch, images in pixels.
    double width = 0;
    double height = 0;
    bool isPdf = false;
    // The image's own resolution, when the source gives one.
    std::optional<double> sourceDpi;

    static ScrPageGeometry fromSource(const mapfolders::MapSource& source);
};

// A rectangle of the source (source units) to be rendered at an output size in pixels.
struct SourceRegion {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    int width = 0;
    int height = 0;
};

// The pixel size and resolution of one converted page.
struct ScrOutputPlan {
    int width = 1;
    int height = 1;
    double dpi = 300;
    double scale = 1;       // output pixels per source unit
    int unitsPerStep = 1;   // source units in one alignment step
    int pixelsPerStep = 1;  // output pixels in one alignment step
    ScrPageGeometry geometry;

    // The largest multiple of pixelsPerStep up to 2048 (pixelsPerStep itself when larger).
    int tileSize() const;
    // Rows per band: the multiple of pixelsPerStep nearest below 128, at least one step.
    int bandHeight() const;
    // The source rectangle of output pixels [left, right) x [top, bottom); edges at or beyond
    // the plan's size map to the source's exact edge.
    SourceRegion sourceRegion(int left, int top, int right, int bottom) const;
};

ScrOutputPlan planScrubOutput(const ScrPageGeometry& geometry, const ScrRecipe& recipe);

// The writer of an output kind at the plan's width, height and DPI (see the writers' own
// createStreamingImageWriter for the kinds).
inline std::unique_ptr<drawing_export::StreamingImageWriter> createStreamingImageWriter(
    drawing_export::ByteSink& sink, ScrOutput output, const ScrOutputPlan& plan,
    double quality = 1.0) {
    return drawing_export::createStreamingImageWriter(sink, output, plan.width, plan.height,
                                                      plan.dpi, quality);
}

// Renders a region to straight RGBA bytes of exactly width x height pixels.
using ScrTileRenderer =
    std::function<framework::Future<std::vector<std::uint8_t>>(const SourceRegion&)>;

// The native renderer of an open map source ("renderMapTile" on the native files channel), the
// reply decoded and drawn to the asked size when it has another. No reply fails with a state
// error; a reply without pixels likewise.
ScrTileRenderer sourceRegionRenderer(const mapfolders::MapSourcePtr& source,
                                     mapsources::MapNativeCall call = {});
// Makes the renderer of a page's source (the native one unless a caller supplies its own).
using ScrRendererFactory = std::function<ScrTileRenderer(const mapfolders::MapSourcePtr&)>;

// The RGBA bytes of output pixels [left, right) x [top, bottom), rendered tile by tile (row of
// tiles by row of tiles, left to right, one at a time). A tile of the wrong length fails with a
// state error "tile size".
framework::Future<std::vector<std::uint8_t>> assembleTileBand(const ScrOutputPlan& plan,
                                                              const ScrTileRenderer& renderer,
                                                              int left, int top, int right,
                                                              int bottom);

// The paper colour of the page from its four rendered border strips.
framework::Future<RgbTriple> estimateKeyColour(const ScrOutputPlan& plan,
                                               const ScrTileRenderer& renderer);

// Renders, cleans and appends the page band by band, then finishes the writer. `writer` must
// live until the returned future completes. Fails with "writer size" (argument error) before
// rendering anything when the writer's size is not the plan's.
framework::Future<void> streamCleanedRows(const ScrTileRenderer& renderer,
                                          const ScrOutputPlan& plan, const ScrRecipe& recipe,
                                          drawing_export::StreamingImageWriter& writer,
                                          std::function<void(double)> progress = {});

// The file `name` in "mapscrubber/export" of the app data folder; the folder is created first.
std::string scrubExportFile(const std::string& appDataFolder, const std::string& name);

// A finished export.
struct ScrConversionResult {
    std::vector<std::uint8_t> bytes;
    std::string fileName;
    std::string mimeType;
};

using ScrProgressCallback =
    std::function<void(const std::string& title, const std::string& detail, double fraction)>;

// Converts the open page into the recipe's output kind through a temporary file
// ("current." and the kind's extension) that is deleted again. Every failure passes on.
framework::Future<ScrConversionResult> runScrubConversion(
    const std::string& fileStem, ScrProgressCallback progress, const ScrRecipe& recipe,
    const mapfolders::MapSourcePtr& source, const std::string& appDataFolder,
    double jpegQuality = 1.0, ScrRendererFactory renderers = {});

// The texts the conversion shows.
inline constexpr const char* kScrFilePreparingTitle = "ফাইল প্রস্তুত হচ্ছে";
inline constexpr const char* kScrCleaningDetail = "ম্যাপ পরিষ্কার হচ্ছে…";
inline constexpr const char* kScrSavingDetail = "সেভ হচ্ছে…";

// Reads a whole file; throws std::runtime_error when it cannot.
std::vector<std::uint8_t> readWholeFile(const std::string& path);

}  // namespace quillmark::mapscrubber
