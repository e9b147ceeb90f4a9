/*
 * Converts a map page into an encoded file through chained futures, so no step blocks while a tile
 * is rendered. runScrubConversion fixes the output size with planScrubOutput, opens a temporary
 * file and a writer, and passes the plan and a tile renderer to streamCleanedRows. That settles
 * the key colour first, then asks assembleTileBand for one band at a time, which in turn asks for
 * one tile at a time. Each chain keeps its state in a shared object held by its callbacks and
 * moves its position only after the previous piece is stored, so rows reach the writer from top to
 * bottom. A failure while streaming ends the chain and travels back to runScrubConversion, which
 * closes and removes the temporary file.
 */
#include "tools/map_scrubber/scr_conversion.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <stdexcept>

#include "embedding/encodable_value.h"
#include "export/drawing/scr_pdf_writer.h"
#include "maps/sources/map_source.h"
#include "maps/sources/map_tile_renderer.h"
#include "tools/map_scrubber/scrubber_session.h"

namespace quillmark::mapscrubber {

namespace fs = std::filesystem;
using drawing_export::StreamingImageWriter;

namespace {

// Upper limit for a tile's side in output pixels. A full tile of 2048 x 2048 RGBA pixels takes 16
// MiB, so this bounds the memory of one render reply.
constexpr int kMaxTile = 2048;
// Kept as an integer so that planScrubOutput can reduce dpi/216 to an exact fraction with gcd.
constexpr int kPdfUnitsPerInch = 216;

// Shown when the native side renders nothing for a region, or nothing readable.
constexpr const char* kRegionMissingText = "ম্যাপের মূল অংশ তৈরি হয়নি";
constexpr const char* kRegionUnreadableText = "ম্যাপের অংশ পড়া যায়নি";

// The type is local to this file, so code elsewhere can catch it only as std::logic_error or one
// of its bases.
class ConversionStateError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp comes before the cast because
// converting a double outside the int range is undefined behaviour.
int roundHalfAway(double value) {
    return static_cast<int>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

// The straight RGBA bytes of a tile reply at exactly width x height.
std::vector<std::uint8_t> decodeTileRgba(const embedding::EncodableValue& reply, int width,
                                         int height) {
    QImage image = mapsources::decodeTileReply(reply);
    if (image.isNull()) throw ConversionStateError(kRegionUnreadableText);
    // The renderer may answer with another size than asked. The aspect ratio is ignored on
    // purpose: the caller places the tile by its exact width and height, so the result must fill
    // both.
    if (image.width() != width || image.height() != height) {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Conversion follows scaling because scaling may change the pixel format. The second null
    // check catches a scaling or conversion that gave no image.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) throw ConversionStateError(kRegionUnreadableText);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are copied one by one through constScanLine, so the packed result does not depend
        // on how QImage pads its lines.
        std::copy_n(image.constScanLine(y), static_cast<std::size_t>(width) * 4,
                    bytes.begin() + static_cast<std::ptrdiff_t>(y) * width * 4);
    }
    return bytes;
}

}  // namespace

ScrPageGeometry ScrPageGeometry::fromSource(const mapfolders::MapSource& source) {
    // The values are matched to the fields by position, so reordering the fields of
    // ScrPageGeometry would silently swap width and height.
    return {source.sourceWidth(), source.sourceHeight(), source.isPdf(), source.reportedDpi()};
}

// At 300 dpi pixelsPerStep is 25, and 2048 / 25 gives 81 whole steps, so tiles are 2025 pixels
// wide. When a single step exceeds 2048 the division gives 0, and one step becomes the tile so
// that alignment still holds.
int ScrOutputPlan::tileSize() const {
    const int steps = kMaxTile / pixelsPerStep;
    return steps == 0 ? pixelsPerStep : pixelsPerStep * steps;
}

int ScrOutputPlan::bandHeight() const {
    // With 25 pixels per step, 128 / 25 gives 5 steps and 125 rows. With 150 pixels per step the
    // division gives 0, and max raises the result to one step of 150 rows.
    return std::max(pixelsPerStep, pixelsPerStep * (128 / pixelsPerStep));
}

SourceRegion ScrOutputPlan::sourceRegion(int left, int top, int right, int bottom) const {
    const auto mapX = [this](int x) {
        // At 300 dpi, x = 2025 maps to 2025 / 25 * 18 = 1458 units, a whole number, so
        // neighbouring tiles meet on a source unit. The outer edge is special because the output
        // size is rounded: a page 1837 units wide gives 2551 pixels, which the formula would map
        // to 1836.72 and so cut off a sliver of the page.
        return x >= width ? geometry.width : static_cast<double>(x) / pixelsPerStep * unitsPerStep;
    };
    const auto mapY = [this](int y) {
        return y >= height ? geometry.height
                           : static_cast<double>(y) / pixelsPerStep * unitsPerStep;
    };
    return {mapX(left), mapY(top), mapX(right), mapY(bottom), right - left, bottom - top};
}

ScrOutputPlan planScrubOutput(const ScrPageGeometry& geometry, const ScrRecipe& recipe) {
    ScrOutputPlan plan;
    plan.geometry = geometry;
    if (geometry.isPdf) {
        const int dpi = recipe.dpi < 1 ? 300 : recipe.dpi;
        // Finds the smallest block in which whole pixels match whole source units. For 300 dpi the
        // gcd with 216 is 12, giving 18 units per 25 pixels; for 216 dpi it is 1 unit per pixel.
        // Tiles and bands built from such blocks keep their inner edges off fractional units.
        const int g = std::gcd(dpi, kPdfUnitsPerInch);
        plan.unitsPerStep = kPdfUnitsPerInch / g;
        plan.pixelsPerStep = dpi / g;
        plan.scale = static_cast<double>(dpi) / kPdfUnitsPerInch;
        // At least one pixel is kept in each direction, so later divisions by the height and the
        // border sampling have something to work on even for a tiny page.
        plan.width = std::max(1, roundHalfAway(geometry.width * plan.scale));
        plan.height = std::max(1, roundHalfAway(geometry.height * plan.scale));
        plan.dpi = dpi;
        return plan;
    }
    // Images are never resampled here: scale and both step values keep their default of 1, and the
    // recipe's dpi changes only the resolution recorded with the file. Without a recipe value the
    // source's own positive dpi is used, then 300.
    plan.width = std::max(1, roundHalfAway(geometry.width));
    plan.height = std::max(1, roundHalfAway(geometry.height));
    if (recipe.dpi >= 1) {
        plan.dpi = recipe.dpi;
    } else if (geometry.sourceDpi && *geometry.sourceDpi > 0) {
        plan.dpi = *geometry.sourceDpi;
    } else {
        plan.dpi = 300;
    }
    return plan;
}

ScrTileRenderer sourceRegionRenderer(const mapfolders::MapSourcePtr& source,
                                     mapsources::MapNativeCall call) {
    if (!call) call = mapsources::hostMapNativeCall();
    return [source, call](const SourceRegion& region) {
        // The native call needs the id that mapsources::MapSource provides. A source of another
        // kind gives a failed future rather than an exception, so callers handle failure in one
        // way.
        const auto* native = dynamic_cast<const mapsources::MapSource*>(source.get());
        if (!native) {
            return framework::Future<std::vector<std::uint8_t>>::failed(
                std::make_exception_ptr(ConversionStateError(kRegionMissingText)));
        }
        const embedding::EncodableValue arguments(embedding::EncodableMap{
            {embedding::EncodableValue("id"), embedding::EncodableValue(native->id())},
            {embedding::EncodableValue("left"), embedding::EncodableValue(region.left)},
            {embedding::EncodableValue("top"), embedding::EncodableValue(region.top)},
            {embedding::EncodableValue("right"), embedding::EncodableValue(region.right)},
            {embedding::EncodableValue("bottom"), embedding::EncodableValue(region.bottom)},
            {embedding::EncodableValue("width"), mapsources::integerValue(region.width)},
            {embedding::EncodableValue("height"), mapsources::integerValue(region.height)},
        });
        framework::Future<embedding::EncodableValue> reply;
        // An exception thrown by the call itself is turned into a failed future, so it takes the
        // same path as an error that arrives later.
        try {
            reply = call("renderMapTile", arguments);
        } catch (...) {
            reply = framework::Future<embedding::EncodableValue>::failed(std::current_exception());
        }
        const int width = region.width;
        const int height = region.height;
        return reply.then([width, height](const embedding::EncodableValue& answer) {
            const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&answer);
            // A null answer or an empty byte list means that nothing was rendered, which gets its
            // own text; anything else goes to decodeTileRgba, which reports unreadable data.
            if (answer.isNull() || (bytes && bytes->empty())) {
                throw ConversionStateError(kRegionMissingText);
            }
            return decodeTileRgba(answer, width, height);
        });
    };
}

namespace {

// Shared state of one assembleTileBand call. x0 and y0 are the top left corner of the next tile in
// output pixels of the whole page, while pixels is addressed relative to left and top.
struct BandAssembly {
    ScrOutputPlan plan;
    ScrTileRenderer renderer;
    int left = 0, top = 0, right = 0, bottom = 0;
    int tile = 1;
    int x0 = 0, y0 = 0;
    std::vector<std::uint8_t> pixels;
    framework::Promise<std::vector<std::uint8_t>> done;
};

// Requests one tile, copies it into the band and calls itself for the next, until y0 reaches the
// bottom. With a band 5000 pixels wide and tiles of 2025, the tiles start at 0, 2025 and 4050, the
// last being 950 wide. The finished pixels are moved out, so the state is spent once the promise
// completes.
void renderNextTile(const std::shared_ptr<BandAssembly>& band) {
    if (band->y0 >= band->bottom) {
        band->done.complete(std::move(band->pixels));
        return;
    }
    const int x0 = band->x0;
    const int y0 = band->y0;
    const int x1 = std::min(band->right, x0 + band->tile);
    const int y1 = std::min(band->bottom, y0 + band->tile);
    framework::Future<std::vector<std::uint8_t>> tile;
    try {
        tile = band->renderer(band->plan.sourceRegion(x0, y0, x1, y1));
    } catch (...) {
        tile = framework::Future<std::vector<std::uint8_t>>::failed(std::current_exception());
    }
    tile.onComplete([band, x0, y0, x1, y1](const framework::Future<std::vector<std::uint8_t>>& f) {
        try {
            const std::vector<std::uint8_t>& bytes = f.value();
            const std::size_t tileWidth = static_cast<std::size_t>(x1 - x0);
            // The length is checked before copying because the row copies below read exactly this
            // many bytes; a shorter buffer would be read past its end.
            if (bytes.size() != tileWidth * static_cast<std::size_t>(y1 - y0) * 4) {
                throw ConversionStateError("tile size");
            }
            const std::size_t bandWidth = static_cast<std::size_t>(band->right - band->left);
            for (int j = 0; j < y1 - y0; ++j) {
                // Tile rows are tightly packed, while band rows are bandWidth apart. For a tile at
                // x0 = 2025 in a band starting at 0 and 5000 wide, row 0 goes to byte 8100 and row
                // 1 to byte (5000 + 2025) * 4 = 28100.
                std::copy_n(bytes.data() + static_cast<std::size_t>(j) * tileWidth * 4,
                            tileWidth * 4,
                            band->pixels.data() +
                                (static_cast<std::size_t>(y0 - band->top + j) * bandWidth +
                                 static_cast<std::size_t>(x0 - band->left)) *
                                    4);
            }
        } catch (...) {
            band->done.completeError(std::current_exception());
            return;
        }
        band->x0 = x1;
        // After the last tile of a row, x returns to the left edge and y drops by the height of
        // the row just done.
        if (band->x0 >= band->right) {
            band->x0 = band->left;
            band->y0 = y1;
        }
        renderNextTile(band);
    });
}

}  // namespace

// Tiles are counted from left and top, so these should be multiples of pixelsPerStep for the tile
// edges to fall on whole source units. The callers in this file keep to that: bands start at
// multiples of bandHeight and border strips at whole steps.
framework::Future<std::vector<std::uint8_t>> assembleTileBand(const ScrOutputPlan& plan,
                                                              const ScrTileRenderer& renderer,
                                                              int left, int top, int right,
                                                              int bottom) {
    auto band = std::make_shared<BandAssembly>();
    band->plan = plan;
    band->renderer = renderer;
    band->left = left;
    band->top = top;
    band->right = right;
    band->bottom = bottom;
    band->tile = plan.tileSize();
    band->x0 = left;
    band->y0 = top;
    // An empty or reversed rectangle gives empty bytes without rendering. The test must precede
    // the allocation, where a negative difference cast to size_t would become a huge number.
    if (right <= left || bottom <= top) {
        band->done.complete({});
        return band->done.future();
    }
    try {
        band->pixels.assign(
            static_cast<std::size_t>(bottom - top) * static_cast<std::size_t>(right - left) * 4, 0);
    } catch (...) {
        return framework::Future<std::vector<std::uint8_t>>::failed(std::current_exception());
    }
    renderNextTile(band);
    return band->done.future();
}

// Renders the top, bottom, left and right strips one after another, then samples them through
// estimateBorderColour. The continuations capture by value, so they hold their own copies of the
// plan and renderer and the caller's references may end earlier.
framework::Future<RgbTriple> estimateKeyColour(const ScrOutputPlan& plan,
                                               const ScrTileRenderer& renderer) {
    struct Strips {
        std::vector<std::uint8_t> top, bottom, left, right;
        int bottomRow = 0, rightColumn = 0, leftWidth = 1, rightWidth = 1;
    };
    const int w = plan.width;
    const int h = plan.height;
    const int p = plan.pixelsPerStep;
    auto strips = std::make_shared<Strips>();
    // Strips begin on a whole step, although only their outermost row or column is sampled. For h
    // = 3300 and p = 25 the bottom strip starts at 3299 / 25 * 25 = 3275, and the page's last row
    // is row 24 within it. A page no taller than one step gives 0, so the strip covers it all.
    strips->bottomRow = ((h - 1) / p) * p;
    strips->rightColumn = ((w - 1) / p) * p;
    strips->leftWidth = std::min(w, p);
    strips->rightWidth = w - strips->rightColumn;
    return assembleTileBand(plan, renderer, 0, 0, w, std::min(h, p))
        .then([=](const std::vector<std::uint8_t>& top) {
            strips->top = top;
            return assembleTileBand(plan, renderer, 0, strips->bottomRow, w, h);
        })
        .then([=](const std::vector<std::uint8_t>& bottom) {
            strips->bottom = bottom;
            return assembleTileBand(plan, renderer, 0, 0, std::min(w, p), h);
        })
        .then([=](const std::vector<std::uint8_t>& left) {
            strips->left = left;
            return assembleTileBand(plan, renderer, strips->rightColumn, 0, w, h);
        })
        .then([=](const std::vector<std::uint8_t>& right) {
            strips->right = right;
            // Samples take only the first three bytes of a pixel and drop alpha, so transparency
            // has to be flattened before any sample is read.
            flattenOnWhite(strips->top);
            flattenOnWhite(strips->bottom);
            flattenOnWhite(strips->left);
            flattenOnWhite(strips->right);
            const auto pixel = [](const std::vector<std::uint8_t>& strip, int stripWidth, int x,
                                  int y) {
                const std::size_t at =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(stripWidth) +
                     static_cast<std::size_t>(x)) *
                    4;
                return RgbTriple{strip[at], strip[at + 1], strip[at + 2]};
            };
            // borderStripPixel: the sample points ask only for the outermost rows and columns.
            return estimateBorderColour(w, h, [&](int x, int y) {
                // Rows are tested first, so corners come from the top or bottom strip. The last
                // return takes every remaining point as lying in the right strip, so x must be at
                // least rightColumn there.
                if (y == 0) return pixel(strips->top, w, x, 0);
                if (y == h - 1) return pixel(strips->bottom, w, x, y - strips->bottomRow);
                if (x == 0) return pixel(strips->left, strips->leftWidth, 0, y);
                return pixel(strips->right, strips->rightWidth, x - strips->rightColumn, y);
            });
        });
}

namespace {

// State shared by the bands of one page. The writer is borrowed, not owned; y is the first row not
// yet appended, and key is set before the first band starts.
struct RowStream {
    ScrTileRenderer renderer;
    ScrOutputPlan plan;
    ScrRecipe recipe;
    StreamingImageWriter* writer = nullptr;
    std::function<void(double)> progress;
    RgbTriple key;
    int band = 1;
    int y = 0;
    framework::Promise<void> done;
};

// Handles one band and schedules the next; once y reaches the height it finishes the writer. A
// page of 3300 rows in bands of 125 takes 26 full bands and a last one of 50 rows.
void streamNextBand(const std::shared_ptr<RowStream>& stream) {
    if (stream->y >= stream->plan.height) {
        try {
            stream->writer->finish();
            stream->done.complete();
        } catch (...) {
            stream->done.completeError(std::current_exception());
        }
        return;
    }
    const int y = stream->y;
    const int yEnd = std::min(stream->plan.height, y + stream->band);
    assembleTileBand(stream->plan, stream->renderer, 0, y, stream->plan.width, yEnd)
        .then([stream, y, yEnd](const std::vector<std::uint8_t>& band) {
            // The future hands out its bytes as const, so the recipe works on a copy.
            std::vector<std::uint8_t> pixels = band;
            applyScrubRecipe(pixels, stream->recipe, stream->key);
            stream->writer->appendRows(pixels, yEnd - y);
            if (stream->progress) {
                stream->progress(static_cast<double>(yEnd) / stream->plan.height);
            }
        })
        // The continuation runs on a later turn of the event loop: the screen repaints between
        // bands.
        .onComplete([stream, yEnd](const framework::Future<void>& appended) {
            // Any failure in rendering, cleaning, appending or the progress callback arrives here
            // and ends the stream without calling finish().
            if (appended.hasError()) {
                stream->done.completeError(appended.error());
                return;
            }
            stream->y = yEnd;
            framework::readyFuture().onComplete(
                [stream](const framework::Future<void>&) { streamNextBand(stream); });
        });
}

}  // namespace

framework::Future<void> streamCleanedRows(const ScrTileRenderer& renderer,
                                          const ScrOutputPlan& plan, const ScrRecipe& recipe,
                                          StreamingImageWriter& writer,
                                          std::function<void(double)> progress) {
    if (writer.width() != plan.width || writer.height() != plan.height) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::invalid_argument("writer size")));
    }
    auto stream = std::make_shared<RowStream>();
    stream->renderer = renderer;
    stream->plan = plan;
    stream->recipe = recipe;
    stream->writer = &writer;
    stream->progress = std::move(progress);
    stream->band = plan.bandHeight();
    // Only transparent output without cleaning takes its key colour from the page border, at the
    // cost of four extra strip renders before the first band. Every other recipe gets white at
    // once.
    framework::Future<RgbTriple> key =
        mapfolders::isTransparentOutput(recipe.output) && !recipe.clean
            ? estimateKeyColour(plan, renderer)
            : framework::readyFuture(RgbTriple{255, 255, 255});
    key.onComplete([stream](const framework::Future<RgbTriple>& estimated) {
        if (estimated.hasError()) {
            stream->done.completeError(estimated.error());
            return;
        }
        stream->key = estimated.value();
        streamNextBand(stream);
    });
    return stream->done.future();
}

std::string scrubExportFile(const std::string& appDataFolder, const std::string& name) {
    const fs::path folder = fs::path(appDataFolder) / "mapscrubber" / "export";
    // An existing folder is accepted. A failure to create it throws, which runScrubConversion
    // turns into a failed future.
    fs::create_directories(folder);
    return (folder / name).string();
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The message carries only the file name, not the folders leading to it.
    if (!in) throw std::runtime_error("file read failed: " + fs::path(path).filename().string());
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("file read failed: " + fs::path(path).filename().string());
    return bytes;
}

namespace {

// Owns everything that must outlive the asynchronous streaming. Members are destroyed in reverse
// order, so pdf and writer, both built on *sink, go before the sink does; keep sink first.
struct Conversion {
    std::unique_ptr<drawing_export::FileByteSink> sink;
    std::unique_ptr<drawing_export::ScrPdfWriter> pdf;
    std::unique_ptr<StreamingImageWriter> writer;
    std::string path;
    std::string fileName;
    std::string mimeType;
};

}  // namespace

framework::Future<ScrConversionResult> runScrubConversion(
    const std::string& fileStem, ScrProgressCallback progress, const ScrRecipe& recipe,
    const mapfolders::MapSourcePtr& source, const std::string& appDataFolder, double jpegQuality,
    ScrRendererFactory renderers) {
    auto job = std::make_shared<Conversion>();
    framework::Future<void> streamed;
    try {
        if (!source) throw std::invalid_argument("no map source");
        const ScrOutputPlan plan = planScrubOutput(ScrPageGeometry::fromSource(*source), recipe);
        // The whole number serves only the file name; the writers receive the unrounded plan.dpi.
        // An image at 299.6 dpi is therefore named with 300.
        const int d = roundHalfAway(plan.dpi);
        const mapscrubber::ScrTileRenderer renderer =
            renderers ? renderers(source) : sourceRegionRenderer(source);
        job->fileName =
            drawing_export::scrubOutputFileName(fileStem, recipe.output, d, jpegQuality);
        job->mimeType = std::string(dataOf(recipe.output).mediaType);
        job->path = scrubExportFile(appDataFolder,
                                    "current." + std::string(dataOf(recipe.output).extension));
        job->sink = std::make_unique<drawing_export::FileByteSink>(job->path);
        const std::string detail =
            recipe.clean ? kScrCleaningDetail : mapfolders::kScrColoursDetail;
        // Runs after this function has returned, so it holds copies of the callback and the detail
        // text. An empty callback is allowed and reports nothing.
        auto rows = [progress, detail](double fraction) {
            if (progress) progress(kScrFilePreparingTitle, detail, fraction);
        };
        if (recipe.output == ScrOutput::pdf) {
            char subject[96];
            std::snprintf(subject, sizeof subject, "Quillmark Map Scrubber | %.3f px/in", plan.dpi);
            job->pdf =
                std::make_unique<drawing_export::ScrPdfWriter>(*job->sink, subject, fileStem);
            auto& page = job->pdf->beginStreamingPdfImagePage(plan.width, plan.height, plan.dpi);
            // The PDF is closed only after the page's own writer has finished, and the captured
            // job keeps the document and its page alive until then.
            streamed = streamCleanedRows(renderer, plan, recipe, page, rows).then([job] {
                job->pdf->closeStreamingPdf();
            });
        } else {
            job->writer = drawing_export::createStreamingImageWriter(
                *job->sink, recipe.output, plan.width, plan.height, plan.dpi, jpegQuality);
            if (!job->writer) throw std::invalid_argument("no writer for the output kind");
            streamed = streamCleanedRows(renderer, plan, recipe, *job->writer, rows);
        }
    } catch (...) {
        // Setup errors join the same path as streaming errors, so the cleanup below also covers a
        // conversion that stopped halfway through setup.
        streamed = framework::Future<void>::failed(std::current_exception());
    }
    framework::Promise<ScrConversionResult> result;
    streamed.onComplete([job, result](const framework::Future<void>& done) {
        if (done.hasError()) {
            try {
                // The sink is closed before removal because some platforms refuse to delete an
                // open file. It may still be null when setup failed early.
                if (job->sink) job->sink->close();
            } catch (...) {
                // The conversion's own failure is the one reported.
            }
            std::error_code ec;
            if (!job->path.empty()) fs::remove(job->path, ec);
            result.completeError(done.error());
            return;
        }
        try {
            // Closing comes before reading so that the file is complete, and an error from closing
            // fails the conversion. The bytes are in memory before the file is removed, and a
            // failed removal is ignored because the result no longer depends on it.
            job->sink->close();
            ScrConversionResult finished{readWholeFile(job->path), job->fileName, job->mimeType};
            std::error_code ec;
            fs::remove(job->path, ec);
            result.complete(std::move(finished));
        } catch (...) {
            result.completeError(std::current_exception());
        }
    });
    return result.future();
}

}  // namespace quillmark::mapscrubber
