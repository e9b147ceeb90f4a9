#pragma once
// Recording one Print Desk page into the display list: the white page, then every visible
// element in paint order in its own opacity group with its rotation and scaling about its
// centre, painted by the painter of its type. The result is a value that does not refer back to
// the document; every output makes a new one.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "export/drawing/pd_hex_colour.h"
#include "export/drawing/pd_vector_canvas.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/render/pd_payload_painter.h"

namespace quillmark::print_page {

struct PageRecording {
    // Page width and height in page units.
    PdPageSize size;
    // The finished, balanced op list.
    VectorOpList ops;
    // Every drawing element painted from its payload in this recording, by element id.
    std::map<std::string, PayloadPicture> drawings;

    // The distinct keys of the recording's picture ops, in first-use order.
    std::vector<std::string> imageKeys() const;
};

// The lenient readers of element values shared by every painter.
// looseDoubleNonZeroOr of the element's value under `key`.
double elementNumberOr(const PdElement& element, std::string_view key, double fallback);
// The jsonText of the element's value under `key`, or the fallback when that is empty.
std::string elementTextOr(const PdElement& element, std::string_view key,
                          const std::string& fallback = {});

// Element id to the identity-label offsets of that drawing element.
using IdentityOffsetsByElement = std::map<std::string, IdentityOffsets>;

PageRecording recordPage(const PdDocument& document);

// Paints one element in its own coordinates by its "type"; a drawing painted from its payload
// is put into `drawings` under its id.
void paintPageElement(VectorCanvas& canvas, const PdElement& element,
                      std::map<std::string, PayloadPicture>& drawings,
                      const IdentityOffsets& identityOffsets);

// For each drawing element, the displacement of each identity label in payload units, starting
// from the element's stored "identityOffsets"; drawings that show no identity labels get an
// empty map.
IdentityOffsetsByElement identityLabelOffsets(const std::vector<PdElement>& elements);

// A text that changes whenever what the payload painter paints for the element changes: the
// payload, its revision, any display key of the element (not its placement, visibility or
// names) and the label offsets, each as index:x,y to three decimals.
std::string drawingElementSignature(const PdElement& element,
                                    const IdentityOffsets& identityOffsets);

// The painted payload of a drawing element, from a process-wide cache keyed by element id and
// content key (at most 49 entries; the cache is emptied as a whole when it overflows).
PayloadPicture cachedDrawingRecording(const PdElement& element,
                                      const IdentityOffsets& identityOffsets);
// Entries in that cache (for diagnostics and tests).
std::size_t drawingRecordingCacheSize();
void clearDrawingRecordingCache();

}  // namespace quillmark::print_page
