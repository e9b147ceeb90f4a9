// The AutoCAD drawing (AC1018, feet) in two steps: the entities as a DXF text of one ENTITIES
// section with the subclass markers of AutoCAD 2000 and later, then the program's AC1018 writer,
// which takes that text as the drawing's annotations together with the eight layers and the
// header variables, and writes the file with its own tables, blocks and objects. Texts are
// escaped to ASCII first, so the writer passes them on unchanged.

#include <cmath>

#include "cad/cad_ac1018_writer.h"
#include "cad/cad_text.h"
#include "cad/dxf_tag_writer.h"
#include "freeform/export/autocad_export_drawing.h"

namespace quillmark::freeform {
namespace {

struct LayerEntry {
    const char* name;
    int colour;
};

constexpr LayerEntry kLayers[] = {{kLayerMainPlot, 1},   {kLayerSubPlots, 3}, {kLayerRoads, 8},
                                  {kLayerDimensions, 5}, {kLayerLabels, 7},   {kLayerCadLines, 6},
                                  {kLayerText, 4},       {kLayerPoints, 2}};

constexpr const char* kUnicodeStyle = "QUILLMARK_UNICODE";

// Reals in the entity number form, texts as already escaped, LF line ends.
constexpr cad::DxfTagForm kEntityTags{formatEntityNumber, nullptr, "\n"};

void entityHeader(cad::DxfTagWriter& out, const char* type, const std::string& layer,
                  const std::optional<std::uint32_t>& colour, const char* subclass) {
    out.tag(0, type);
    out.tag(100, "AcDbEntity");
    out.tag(8, layer);
    if (colour) {
        out.integer(62, cad::nearestAciColour(*colour));
        out.integer(420, static_cast<long long>(*colour & 0xFFFFFFu));
    }
    out.tag(100, subclass);
}

void point3(cad::DxfTagWriter& out, int base, PlanePoint p, double z = 0) {
    out.real(base, p.x);
    out.real(base + 10, p.y);
    out.real(base + 20, z);
}

}  // namespace

std::string formatEntityNumber(double value) {
    return cad::formatCadNumber(value, 6);
}

std::string writeDxfEntities(const AutocadExportDrawing& model) {
    cad::DxfTagWriter out(kEntityTags);
    out.tag(0, "SECTION");
    out.tag(2, "ENTITIES");
    for (const ExportPolyline& polyline : model.polylines) {
        if (polyline.vertices.size() < 2) continue;
        entityHeader(out, "LWPOLYLINE", polyline.layer, polyline.colour, "AcDbPolyline");
        out.integer(90, static_cast<std::int64_t>(polyline.vertices.size()));
        out.integer(70, 1);
        out.real(43, 0);
        for (const BulgeVertex& v : polyline.vertices) {
            out.real(10, v.point.x);
            out.real(20, v.point.y);
            if (std::isfinite(v.bulge) && v.bulge != 0) out.real(42, v.bulge);
        }
    }
    for (const ExportLine& line : model.lines) {
        entityHeader(out, "LINE", line.layer, line.colour, "AcDbLine");
        point3(out, 10, line.start);
        point3(out, 11, line.end);
    }
    for (const ExportTriangle& solid : model.triangles) {
        // A three-corner solid repeats its last corner (the DXF corner order).
        entityHeader(out, "SOLID", kLayerDimensions, solid.colour, "AcDbTrace");
        const PlanePoint corners[4] = {solid.points[0], solid.points[1], solid.points[2],
                                       solid.points[2]};
        for (int k = 0; k < 4; ++k) point3(out, 10 + k, corners[k]);
    }
    for (const ExportText& text : model.texts) {
        const std::string value = cad::cleanCadText(text.text);
        if (value.empty() || !(text.height > 0)) continue;
        entityHeader(out, "TEXT", text.layer, text.colour, "AcDbText");
        point3(out, 10, text.position);
        out.real(40, text.height);
        out.tag(1, value);
        if (text.rotation != 0) out.real(50, text.rotation);
        out.tag(7, kUnicodeStyle);
        out.integer(72, text.alignment == TextAlign::left     ? 0
                        : text.alignment == TextAlign::center ? 1
                                                              : 2);
        point3(out, 11, text.position);
        out.tag(100, "AcDbText");
        out.integer(73, 2);
    }
    for (const ExportPoint& point : model.points) {
        entityHeader(out, "POINT", kLayerPoints, std::nullopt, "AcDbPoint");
        point3(out, 10, point.position, point.elevation);
    }
    out.tag(0, "ENDSEC");
    out.tag(0, "EOF");
    return out.written();
}

std::vector<std::uint8_t> writeSurveyCadDxf(const AutocadExportDrawing& model) {
    const double t = std::isfinite(model.textHeight) && model.textHeight > 0 ? model.textHeight : 2.0;
    using Json = nlohmann::ordered_json;
    Json header = Json::object();
    header["TEXTSIZE"] = t;
    header["PDMODE"] = 3;
    header["PDSIZE"] = t * 0.5;
    header["LUNITS"] = 2;
    header["LUPREC"] = 4;
    Json objects = Json::array();
    int i = 0;
    for (const LayerEntry& layer : kLayers) {
        Json record = Json::object();
        record["object"] = "LAYER";
        record["handle"] = Json::array({0, 1, 16 + i});
        record["name"] = layer.name;
        record["flag"] = 0;
        record["color"] = Json{{"index", layer.colour}};
        objects.push_back(std::move(record));
        ++i;
    }
    Json source = Json::object();
    source["HEADER"] = std::move(header);
    source["OBJECTS"] = std::move(objects);
    Json drawing = Json::object();
    drawing["source"] = std::move(source);
    // Feet; no map rasters.
    return cad::exportCadDxf(writeDxfEntities(model), drawing, 2).bytes;
}

std::vector<std::uint8_t> AutocadExportDrawing::toDxf() const {
    return writeSurveyCadDxf(*this);
}

}  // namespace quillmark::freeform
