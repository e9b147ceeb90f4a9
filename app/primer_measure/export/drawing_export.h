#pragma once
// Exporting the measuring drawing by kind: the measurement and division report (PDF), the drawing
// image (transparent PNG, PNG on white, PNG and JPG with the maps and the CAD drawing), the
// drawing as SVG, the plots as DXF, and the list of measured items as CSV; the survey points CSV
// and the DXF with map reference when their writers are installed. Every export works on a
// throw-away copy holding the selected items, else the visible ones, and saves through the app's
// save service, whose notice says where the file went.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/export/drawing_render.h"
#include "primer_measure/export/model_pdf.h"

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr int kDrawingJpegQuality = 95;
inline constexpr const char* kDxfNeedsScale = "DXF-এর আগে স্কেল ঠিক করুন";
// The save notice's hint for a DXF whose CAD conversion left entities out.
inline constexpr const char* kDxfConversionHint =
    "CAD রূপান্তরে সতর্কতা আছে; মূল CAD ও নকশা ফাইলগুলো রাখুন";

struct DrawingExportKind {
    std::string id;
    std::string title;
    std::string subtitle;
    std::string extension;
    std::string mimeType;
};

// The ten kinds in the export sheet's order.
const std::vector<DrawingExportKind>& drawingExportKinds();
// The kind with that identifier; none for an unknown one.
std::optional<DrawingExportKind> drawingExportKind(const std::string& id);

// Writers of kinds built elsewhere, and where files go. A kind whose writer is missing is not
// offered and fails if asked for.
// A DXF's bytes and the count of source CAD entities its writer had to leave out.
struct DrawingDxfFile {
    std::vector<std::uint8_t> bytes;
    int skipped = 0;
};

struct DrawingExportWriters {
    // "svg": the SVG text of the copy. Without it the drawing is painted into an SVG.
    std::function<std::string(const MeasureDocument& copy)> svg;
    // "dxf": the DXF of the copy. Without it only the plots and circles go into an R12 DXF.
    std::function<framework::Future<DrawingDxfFile>(const MeasureDocument& copy)> dxf;
    // "survey-csv": the survey points CSV text of the copy.
    std::function<std::string(const MeasureDocument& copy)> surveyPointsCsv;
    // "dxf-map": writes the DXF with its map files and answers the saved path.
    std::function<framework::Future<std::string>(const MeasureDocument& copy,
                                                 std::span<const MeasureMapLayer> mapLayers)>
        dxfWithMaps;
    // Saves the bytes with their name, MIME type and notice hint; the app's save service when
    // not given.
    std::function<framework::Future<std::string>(ExportBytes bytes, std::string fileName,
                                                 std::string mime, std::optional<std::string> hint)>
        save;
};

// The kinds that can run with these writers, in the sheet's order.
std::vector<DrawingExportKind> availableDrawingExportKinds(const DrawingExportWriters& writers);

// The export copy: the document's drawing with the items chosen (the selected ones, hidden or
// not; without a selection the visible ones) copied through their JSON form. Throws the user
// message "এক্সপোর্ট করার মতো কিছু নেই" when nothing is chosen, there is no map layer and the
// project has no CAD drawing.
MeasureDocument drawingExportCopy(const MeasureDocument& document, std::size_t mapLayerCount,
                                  const std::vector<std::size_t>& selection);

// The measured items as CSV: BOM, the header, one row per plot, circle and line (quoted name and
// dag, square feet, shatak and length with 6 decimals), CR LF between lines.
std::string measurementListCsv(const MeasureDocument& copy);

// The name with \ / : * ? " < > | each "_", then "." and the extension.
std::string drawingExportFileName(const std::string& documentName, const std::string& extension);

// The drawing's items as SVG in drawing pixels, painted by the editor's painter (no maps, no CAD
// drawing, no background).
std::string measureDrawingSvg(const MeasureDocument& copy);

// The copy's plots and circles as an R12 DXF in feet. Throws "DXF-এর আগে স্কেল ঠিক করুন" for a
// scale of 0 or below.
std::string measureDrawingDxf(const MeasureDocument& copy);

// Produces and saves one kind for the live document and answers the saved path.
framework::Future<std::string> buildDrawingExport(const MeasureDocument& document,
                                                  std::span<const MeasureMapLayer> mapLayers,
                                                  const std::vector<std::size_t>& selection,
                                                  const std::string& kind,
                                                  const DrawingExportWriters& writers = {},
                                                  const DrawingRenderServices& services = {});

// The editor's command: refuses DXF, DXF with maps and SVG for a read-only CAD project (the
// guard's toast), else runs the export as the editor's save task behind "এক্সপোর্ট তৈরি হচ্ছে…"
// with the editor's CAD drawing stored into the document first. Completes when it has ended.
framework::Future<void> exportDrawingAs(MeasureEditorState& state, const std::string& kind,
                                        const DrawingExportWriters& writers = {},
                                        const DrawingRenderServices& services = {});

}  // namespace quillmark::primer
