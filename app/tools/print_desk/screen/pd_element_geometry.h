#pragma once
// Geometric answers about page elements that the editor needs again and again: the rectangle an
// element really covers, where a new element of a given size can go in the body without covering
// what is there, where a page point falls in an element's own frame or in the drawing it shows,
// and which picked files are pictures. Page units throughout, origin top left, y downwards.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::storage {
struct PickedFile;
}

namespace quillmark::printdesk {

// The element's editor rectangle: x, y, w, h, except that a table is as tall as its bands.
PdRect elementEditRect(const PdElement& element);
// The axis-aligned rectangle that holds the element's editor rectangle turned by its rotation
// about its centre (its scaling is not applied).
PdRect elementBounds(const PdElement& element);

// Where new elements may go: the body of the page less margins.
PdRect placementArea(const PdDocument& document);

struct PdFreeSpot {
    PdPoint topLeft;
    // Area covered of other elements; 0 when a free place was found.
    double overlap = 0;
};
// A place for a new element of the given size in the placement area, as near the preferred
// centre (default: the area's centre) as the elements of the body allow.
PdFreeSpot findFreeSpot(const PdDocument& document, PdPageSize size,
                        std::optional<PdPoint> preferredCentre = std::nullopt);

// The highest "z" among the elements, at least 10 (a missing or zero "z" counts as 10).
double maxBodyZ(const std::vector<PdElement>& elements);

// The page point in the element's own frame: its rotation and scaling about its centre undone.
PdPoint canvasToElementPoint(const PdElement& element, PdPoint pagePoint);
// The page point in the coordinates of the drawing payload the element shows, fitted uniformly
// into the element box and centred.
PdPoint canvasToPayloadPoint(const PdElement& element, PdPoint pagePoint);
// Page units per payload unit of a drawing element: min(w / W, h / H); 1 without a payload size.
double payloadFit(const PdElement& element);

// A drawing sent by the Primer Measure tool (its plot set).
bool isPrimerPlotSet(const PdElement& element);

// The MIME type of a picked file by its name and first bytes, or none when it is no picture.
std::optional<std::string> imageMimeTypeOf(std::string_view fileName, std::string_view bytes);
bool hasImageMimeType(std::string_view fileName, std::string_view bytes);
std::optional<std::string> imageMimeTypeOf(const storage::PickedFile& file);
bool hasImageMimeType(const storage::PickedFile& file);
// The system's open-file dialog for pictures (raster and SVG), several files at once.
framework::Future<std::vector<storage::PickedFile>> chooseImageFiles();

}  // namespace quillmark::printdesk
