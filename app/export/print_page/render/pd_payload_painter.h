#pragma once
// Paints the plot drawing that a drawing element carries under "raw" into a picture in payload
// units (0..W by 0..H, y down): map picture, shapes with hatch, diagonals and corner points, the
// identity and side labels and the dimensions, plus the boxes of the labels it placed, which the
// editor uses to let the user drag them.

#include <map>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_document.h"

namespace quillmark::print_page {

// One label painted by the payload painter: its index in the payload's "labels" list and its
// centre and size in payload units.
struct PlacedSideLabel {
    int labelIndex = 0;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const PlacedSideLabel&) const = default;
};
struct PlacedIdentityLabel {
    int labelIndex = 0;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool operator==(const PlacedIdentityLabel&) const = default;
};

struct PayloadPicture {
    VectorOpList ops;
    std::vector<PlacedSideLabel> sideLabels;
    std::vector<PlacedIdentityLabel> identityLabels;
};

// Offsets (dx, dy) added to identity labels, by the label's index in "labels".
using IdentityOffsets = std::map<int, PdVecPoint>;

// Reads the element and its payload and changes neither.
PayloadPicture paintDrawingPayload(const PdElement& element,
                                   const IdentityOffsets& identityOffsets = {});

}  // namespace quillmark::print_page
