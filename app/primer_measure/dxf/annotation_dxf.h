#pragma once
// The measuring drawing as a small ASCII DXF (AC1027): plots, lines, circles, hatch fills,
// symbols, arrow heads, dimensions, every label the canvas shows and the survey points. It is
// saved on its own, or handed to the AC1018 writer as the annotations merged into an edited CAD
// drawing. Without a CAD drawing the file is in feet with y up; with one, in the CAD drawing's
// model units, so that the annotations land on the drawing they were made over.
//
// The label placements are what the canvas painter records while it paints the items once off
// screen; the SVG of the drawing reads the same list. Painting texts needs a Qt GUI application.

#include <QColor>
#include <QPointF>
#include <QString>
#include <string>
#include <vector>

#include "primer_measure/document/measure_document.h"

namespace quillmark::primer {

// One label as the canvas paints it.
struct LabelPlacement {
    // "text" for a text item, "dimension" for a dimension text, else the label's key ("area",
    // "edge0", "radius", ...).
    std::string kind;
    QPointF anchor;
    QString text;
    double rotation = 0;  // radians
    double fontSize = 0;  // canvas pixels
    double boxWidth = 0;
    double boxHeight = 0;
    QColor textColor;
    QColor backgroundColor;
    bool background = false;
    double haloWidth = 0;
    double cornerRadius = 0;
};

// The labels of the visible items in painting order (area and side labels, names, text items,
// dimension texts), painted once at zoom 1 with nothing selected, no drafts, maps or CAD drawing.
std::vector<LabelPlacement> collectLabelPlacements(const MeasureDocument& document);

// The whole DXF text (UTF-8, line feeds). Throws the user message "DXF-এর আগে স্কেল ঠিক করুন"
// (storage format error) for a scale of 0 or below, before anything else; a stored value of the
// wrong type (unit override, survey list or coordinates, circle centre, item numbers, settings
// numbers) throws MeasureTypeError and nothing is written.
std::string writeAnnotationDxf(const MeasureDocument& document);

}  // namespace quillmark::primer
