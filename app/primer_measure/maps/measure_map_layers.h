#pragma once
// The measuring editor's map layers as live objects: each layer may draw from an open native map
// source, which must be closed exactly once when the layer is dropped. The editor's store keeps
// the layers themselves (image, place, size, extras, saved data URL, source file); the live
// sources are kept here, beside the editor state, by the layer's source file. Also the scale rules
// that size a new layer, and the placement mode in which the user taps where a new layer goes.

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"
#include "storage/map_folders/map_source.h"

namespace quillmark::primer {

inline constexpr int kMaxMapLayers = 8;

// --- Scale rules ---------------------------------------------------------------------------
// 5280 / i / d: a map printed at i inches per mile and scanned at d pixels per inch.
double feetPerPixelFromScale(double inchesPerMile, double dpi);
// 5280 / i / (r × 72): a PDF page rendered at r times 72 pixels per inch.
double feetPerPixelForPdf(double inchesPerMile, double renderScale = 3.0);

// The live map sources of one editor's layers. Lives as long as the editor state that uses it.
class MeasureMapSources {
  public:
    MeasureMapSources() = default;
    ~MeasureMapSources();
    MeasureMapSources(const MeasureMapSources&) = delete;
    MeasureMapSources& operator=(const MeasureMapSources&) = delete;

    // Ties `source` to `layer` (its source file is made when the layer has none).
    void attach(MeasureMapLayer& layer, mapfolders::MapSourcePtr source);
    // The open source `layer` draws from; none for a layer held as a decoded image.
    mapfolders::MapSourcePtr sourceOf(const MeasureMapLayer& layer) const;
    // The source of the project's main map (page, page count and DPI come from it); none without.
    mapfolders::MapSourcePtr activeSource;
    std::size_t openCount() const { return sources_.size(); }

    // Closes the layer's source, or frees its decoded image when it has none.
    void releaseMapSource(MeasureMapLayer& layer);
    // Releases every layer of the editor, empties the list and forgets the main source.
    void releaseAll(MeasureEditor& editor);

    // Draws `layer` from its open native source: the source's preview under the cached detail
    // tiles of the level `deviceScale` needs (device pixels per canvas unit), asking the native
    // side for the missing tiles of `visible` when `requestTiles`. `destination` and `visible`
    // are in the layer's own centred frame. False when the layer has no open tiled source (its
    // decoded image is drawn instead).
    bool paintLayer(QPainter& canvas, const MeasureMapLayer& layer, const QRectF& destination,
                    const QRectF& visible, double deviceScale, double opacity,
                    bool requestTiles = true) const;

  private:
    std::map<const MapSourceFile*, mapfolders::MapSourcePtr> sources_;
};

// The decoded picture of a source: its preview at the preview's size.
QImage mapSourceImage(const mapfolders::MapSource& source);

// Stores the layer's source for saving: its data URL ("data:image/png;base64,…" of the rendered
// page for a PDF, else the file's own media type and bytes) and the extras "nativeSourceFilename",
// "nativePage", "nativeSourceDpi" and, for a PDF, "nativeSourceDataUrl" with the whole file.
void setSourceData(MeasureMapLayer& layer, const mapfolders::MapSource& source);

// The display bounds of the open CAD drawing in drawing pixels: what the CAD workspace reports,
// else the reference extents shifted to start at (40, 40), at least 1 wide and high; none without
// a CAD drawing.
std::optional<QRectF> displayBounds(const MeasureEditorState& state);

// --- Placement by a tap ----------------------------------------------------------------------
// Waits for the user to place a layer of `size` whose corner starts at `start`: the placement
// becomes pending, the active vertex is cleared, the busy overlay goes, the side panel closes,
// the tool becomes the map placement tool and the hint asks for the tap; the view is fitted
// after this frame. Completes with the chosen top-left corner, or none when cancelled or when
// the editor ends.
framework::Future<std::optional<MeasurePoint>> awaitMapPlacement(MeasureEditorState& state,
                                                                 const MeasurePoint& start,
                                                                 const QSizeF& size);
// Moves the pending layer's top-left corner (a drag of the placement tool).
void dragMapPlacement(MeasureEditorState& state, const MeasurePoint& corner);
// Completes the pending placement at `corner` (the tap or the end of the drag).
void completeMapPlacement(MeasureEditorState& state, const MeasurePoint& corner);
// Completes the pending placement with no place (escape, the cancel button).
void cancelMapPlacement(MeasureEditorState& state);

}  // namespace quillmark::primer
