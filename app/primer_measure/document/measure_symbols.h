#pragma once
// The map symbols a surveyor places on a plot drawing (arrows, a north mark, a pin, a star, check
// and cross marks, trees, houses, ponds, wells, flags, survey stations, poles): a fixed catalogue
// of vector shapes in a unit square, how one shape is placed at an anchor with a scale and a
// rotation, and how the measuring painter draws a symbol item. The catalogue is shared read-only
// by the painter, the symbol palette and every exporter that draws symbols.
//
// A symbol item's data: "symbol" (catalogue id), "sizeFt" (full width of the unit square in feet,
// 20 when absent), "rotation" (degrees, clockwise on screen), "color" and "label".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_item_queries.h"

class QPainter;

namespace quillmark::primer {

class MeasurePainter;

// Unit coordinates: x to the right, y downwards, centre at (0, 0), extent about −1..1.
struct SymbolPart {
    std::vector<MeasurePoint> points;
    // The outline returns to its first point.
    bool closed = false;
    // Filled (and so always closed).
    bool filled = false;
};

struct SymbolDefinition {
    std::string id;
    std::string label;
    std::string group;
    std::vector<SymbolPart> parts;
};

// The size a symbol item has when it names none.
inline constexpr double kDefaultSymbolSizeFt = 20.0;

// The 15 definitions in palette order, built once.
const std::vector<SymbolDefinition>& symbolCatalog();
// The definition of that id; the first one ("arrow") when no definition has it.
const SymbolDefinition& findSymbol(std::string_view id);
// The catalogue's group labels in the order they first appear, each with its entries.
std::vector<std::pair<std::string, std::vector<const SymbolDefinition*>>> symbolGroups();

// The part's points in drawing coordinates: scaled by `scale` (the half size), turned by
// `rotationDeg` (clockwise on screen, as y grows downwards) and moved to `anchor`.
std::vector<MeasurePoint> placeSymbolShape(const SymbolPart& part, MeasurePoint anchor,
                                           double scale, double rotationDeg);

// The item's size in feet: data "sizeFt" when it is a number, else 20.
double symbolSizeFt(const MeasureItem& item);
// The item's rotation in degrees: data "rotation" when it is a finite number, else 0.
double symbolRotationDeg(const MeasureItem& item);
// Half the item's size in drawing pixels, so that the unit square's −1..1 spans its feet.
double symbolHalfSize(const MeasurePainter& painter, const MeasureItem& item);

// Draws a symbol item (with its selection ring and label). Fits the painter's symbol hook.
void paintSymbol(const MeasurePainter& painter, QPainter& canvas, const MeasureItem& item,
                 int index);

}  // namespace quillmark::primer
