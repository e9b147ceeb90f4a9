#pragma once
// Rendering rectangles of an open map source. A rectangle is given in the sheet's displayed
// pixels; it is mapped onto the stored pixels (EXIF orientation), decoded at the coarsest
// power-of-two reduction that still covers the output, and scaled to the exact output size.
// Tile batches run on the tiles pool and can be overtaken by newer generations or withdrawn by
// request id before anything is decoded.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"
#include "plugin/core/reply.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/rgba_image.h"

namespace quillmark {

class ExecutorPool;

inline constexpr const char* kFailedRequirementMessage = "Failed requirement.";
inline constexpr const char* kOutsideImageMessage = "rectangle is outside the image";
inline constexpr const char* kInvalidTileStripMessage = "Invalid tile strip";
// A row of tiles is decoded once when its output widths add up to at most this.
inline constexpr int32_t kRowRenderWidth = 2048;
inline constexpr int32_t kMaxTilesPerStrip = 8;
// The TIFF reader samples into at most this many pixels per side.
inline constexpr int32_t kTiffReadMaxSide = 2048;

// The displayed rectangle in stored pixel coordinates, for a stored image of W x H.
PixelRect storedRectangle(const PixelRect& displayed, int32_t orientation, int32_t storedWidth,
                          int32_t storedHeight);
// The largest power of two by which the requested rectangle's width and height, divided, still
// cover the output; 1 when even 2 does not.
int32_t chooseReduction(int64_t width, int64_t height, int32_t outWidth, int32_t outHeight);

// Exactly outWidth x outHeight, premultiplied. Throws "Failed requirement." for an output size
// outside 1 ... limit or an empty rectangle, "rectangle is outside the image" for an image
// rectangle that misses the image, or the decoder's, reader's or engine's own text.
RgbaImage renderMapTileRegion(Source& source, const PixelRect& rect, int32_t outWidth,
                              int32_t outHeight, int32_t limit);

// encodePng (fast) of renderMapTileRegion's picture; an opaque PNG sheet shown as stored is
// scaled and encoded row by row, so that a large preview is never held as a picture.
std::vector<uint8_t> renderMapTilePng(Source& source, const PixelRect& rect, int32_t outWidth,
                                      int32_t outHeight, int32_t limit);

// Columns x ... x + width - 1 of rows 0 ... height - 1.
RgbaImage cropBitmap(const RgbaImage& image, int32_t x, int32_t width, int32_t height);

// 256 x 256 entries, indexed [alpha * 256 + colour]: the straight colour of a premultiplied one.
const std::array<uint8_t, 65536>& unpremultiplyTable();
// A copy with straight alpha; opaque pixels are copied untouched.
RgbaImage toStraightAlpha(const RgbaImage& image);
// {"width", "height", "pixels" (straight alpha)} when rgba, else the PNG bytes.
embedding::EncodableValue tileReply(const RgbaImage& image, bool rgba);

// One batch of 1 to 8 tiles, each a list of six numbers: left, top, right, bottom, width,
// height. A contiguous row is decoded once and cut; other batches tile by tile, where a tile
// that fails becomes a null entry.
embedding::EncodableValue renderTileStrip(Source& source, const embedding::EncodableList& tiles,
                                          bool rgba);

// "renderMapTile": one rectangle as PNG.
Outcome renderMapTile(MapSources::State& state, const embedding::EncodableValue& arguments);
// "renderMapTiles", on the UI thread: looks the source up, raises its generation and queues
// the batch on `tilesPool`, which answers through `reply`.
void renderMapTiles(const std::shared_ptr<MapSources::State>& state, ExecutorPool& tilesPool,
                    const embedding::EncodableValue& arguments, const Reply& reply);

}  // namespace quillmark
