#pragma once
// The layout pass that every commit runs over the page: the blank pad laid out again, base sizes
// of body drawings and images, drawings kept at their payload's proportions with their linked
// labels carried along, fixed printed sizes turned back into size factors, and Primer plot tables
// grown to their rows.

#include <map>
#include <string>
#include <string_view>

#include "export/print_page/model/pd_document.h"

namespace quillmark::print_page {

void runLayoutPass(PdDocument& document);

// Snaps a drawing's box back to its payload's proportions about its centre, inside its zone and
// the page, then moves its linked labels.
void fitDrawingToPayload(PdDocument& document, PdElement& drawing);
// Places every label linked to the drawing at its stored place relative to the drawing's box.
void moveLinkedLabels(PdDocument& document, const PdElement& drawing);
// Records where a linked label stands relative to its drawing, or drops a link whose drawing is
// gone or has no size.
void computeLabelLink(PdDocument& document, PdElement& label);

// The surveyor's fixed printed sizes by kind ("line", "side", "center", "identity").
std::map<std::string, double> fixedSizes(const PdElement& element);
// The payload's own size of a kind, before factors and page scale.
double payloadBaseSize(const PdElement& element, std::string_view kind);
// Page units per payload unit: the smaller of w / W and h / H; 1 when any is missing or not
// positive.
double drawingScale(const PdElement& element);
// Sets the size factors back so that the fixed sizes print; answers whether a factor changed.
bool applyFixedSizes(PdElement& element);

// Grows a Primer plot table to its rows inside its zone.
void fitPrimerPlotTable(PdDocument& document, PdElement& table);

}  // namespace quillmark::print_page
