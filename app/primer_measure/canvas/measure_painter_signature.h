#pragma once
// The digest of everything a measuring painter reads from outside its settings: the map switch
// and canvas colour of the drawing settings, the CAD drawing (which one, its revision, its
// selected handles and its layer visibility) and every map layer (which one, visibility, the
// tile renderer's delivered batches, opacity, rotation, size and place). A painter that paints
// only the underlay is repainted when this changes; its value is never stored.

#include <functional>
#include <span>

#include "maps/sources/map_tile_renderer.h"
#include "primer_measure/document/measure_document.h"

namespace quillmark::cad {
class CadDrawing;
}

namespace quillmark::primer {

using LayerRendererLookup =
    std::function<mapsources::MapTileRendererPtr(const MeasureMapLayer& layer)>;

long long measurePainterSignature(const MeasureDocument& document, const cad::CadDrawing* cad,
                                  std::span<const MeasureMapLayer> mapLayers,
                                  const LayerRendererLookup& rendererOf = {});

}  // namespace quillmark::primer
