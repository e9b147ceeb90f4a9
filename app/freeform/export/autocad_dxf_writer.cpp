// The AutoCAD drawing as an ASCII DXF (AC1018, feet): header variables for text size, point style
// and units; the tables every AutoCAD-2000-style reader expects (viewport, line types, the eight
// layers, text styles, application ids, dimension style, block records); the model and paper
// space blocks; the entities; and the root dictionary. Every object has its own handle. Texts are
// escaped to ASCII so the file reads the same under any code page.

#include <cmath>
#include <sstream>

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

std::string sixDecimals(double value) {
    return cad::formatCadNumber(value, 6);
}

// Reals with six decimals at most, texts as the entities escape them, LF line ends.
constexpr cad::DxfTagForm kAutocadTags{sixDecimals, nullptr, "\n"};

// The file's lines and its handles, which count up from 0x20 in the order they are written.
struct AutocadOut {
    cad::DxfTagWriter tags{kAutocadTags};
    unsigned long long next = 0x20;

    std::string newHandle() {
        std::ostringstream text;
        text << std::uppercase << std::hex << next++;
        return text.str();
    }
    // A new handle, written with group 5 (or `code`).
    std::string handle(int code = 5) {
        const std::string h = newHandle();
        tags.tag(code, h);
        return h;
    }
};

void planePoint(cad::DxfTagWriter& out, int base, PlanePoint p, double z = 0) {
    out.point(base, p.x, p.y, z);
}

void tableHead(AutocadOut& out, const char* name, const std::string& handle, int count) {
    out.tags.tag(0, "TABLE");
    out.tags.tag(2, name);
    out.tags.tag(5, handle);
    out.tags.tag(330, "0");
    out.tags.tag(100, "AcDbSymbolTable");
    out.tags.integer(70, count);
}

void entryHead(AutocadOut& out, const char* type, const std::string& owner, const char* subclass,
               int handleCode = 5) {
    out.tags.tag(0, type);
    out.handle(handleCode);
    out.tags.tag(330, owner);
    out.tags.tag(100, "AcDbSymbolTableRecord");
    out.tags.tag(100, subclass);
}

void entityHead(AutocadOut& out, const char* type, const std::string& layer,
                const std::optional<std::uint32_t>& colour, const char* subclass,
                const std::string& owner) {
    out.tags.tag(0, type);
    out.handle();
    out.tags.tag(330, owner);
    out.tags.tag(100, "AcDbEntity");
    out.tags.tag(8, layer);
    if (colour) {
        out.tags.integer(62, cad::nearestAciColour(*colour));
        out.tags.integer(420, static_cast<long long>(*colour & 0xFFFFFFu));
    }
    out.tags.tag(100, subclass);
}

}  // namespace

std::vector<std::uint8_t> AutocadExportDrawing::toDxf() const {
    const double t = std::isfinite(textHeight) && textHeight > 0 ? textHeight : 2.0;
    AutocadOut body;
    // Fixed handles of the tables and the root objects; entities count up from 0x20.
    const std::string modelRecord = "1F", paperRecord = "1E";

    // Tables.
    body.tags.tag(0, "SECTION");
    body.tags.tag(2, "TABLES");
    tableHead(body, "VPORT", "8", 1);
    entryHead(body, "VPORT", "8", "AcDbViewportTableRecord");
    body.tags.tag(2, "*ACTIVE");
    body.tags.integer(70, 0);
    planePoint(body.tags, 10, {0, 0});
    planePoint(body.tags, 11, {1, 1});
    body.tags.real(40, 100);
    body.tags.real(41, 1.5);
    body.tags.tag(0, "ENDTAB");

    tableHead(body, "LTYPE", "5", 3);
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
        entryHead(body, "LTYPE", "5", "AcDbLinetypeTableRecord");
        body.tags.tag(2, name);
        body.tags.integer(70, 0);
        body.tags.tag(3, std::string(name) == "Continuous" ? "Solid line" : "");
        body.tags.integer(72, 65);
        body.tags.integer(73, 0);
        body.tags.real(40, 0);
    }
    body.tags.tag(0, "ENDTAB");

    tableHead(body, "LAYER", "2", 9);
    const auto layer = [&](const char* name, int colour) {
        entryHead(body, "LAYER", "2", "AcDbLayerTableRecord");
        body.tags.tag(2, name);
        body.tags.integer(70, 0);
        body.tags.integer(62, colour);
        body.tags.tag(6, "Continuous");
    };
    layer("0", 7);
    for (const LayerEntry& spec : kLayers) layer(spec.name, spec.colour);
    body.tags.tag(0, "ENDTAB");

    tableHead(body, "STYLE", "3", 2);
    const auto style = [&](const char* name, const char* font) {
        entryHead(body, "STYLE", "3", "AcDbTextStyleTableRecord");
        body.tags.tag(2, name);
        body.tags.integer(70, 0);
        body.tags.real(40, 0);
        body.tags.real(41, 1);
        body.tags.real(50, 0);
        body.tags.integer(71, 0);
        body.tags.real(42, t);
        body.tags.tag(3, font);
        body.tags.tag(4, "");
    };
    style("Standard", "txt");
    style(kUnicodeStyle, "Nirmala.ttf");
    body.tags.tag(0, "ENDTAB");

    tableHead(body, "VIEW", "6", 0);
    body.tags.tag(0, "ENDTAB");
    tableHead(body, "UCS", "7", 0);
    body.tags.tag(0, "ENDTAB");

    tableHead(body, "APPID", "9", 1);
    entryHead(body, "APPID", "9", "AcDbRegAppTableRecord");
    body.tags.tag(2, "ACAD");
    body.tags.integer(70, 0);
    body.tags.tag(0, "ENDTAB");

    tableHead(body, "DIMSTYLE", "A", 1);
    body.tags.tag(100, "AcDbDimStyleTable");
    entryHead(body, "DIMSTYLE", "A", "AcDbDimStyleTableRecord", 105);
    body.tags.tag(2, "Standard");
    body.tags.integer(70, 0);
    body.tags.tag(0, "ENDTAB");

    tableHead(body, "BLOCK_RECORD", "1", 2);
    for (const auto& [handle, name] :
         {std::pair{modelRecord, "*Model_Space"}, std::pair{paperRecord, "*Paper_Space"}}) {
        body.tags.tag(0, "BLOCK_RECORD");
        body.tags.tag(5, handle);
        body.tags.tag(330, "1");
        body.tags.tag(100, "AcDbSymbolTableRecord");
        body.tags.tag(100, "AcDbBlockTableRecord");
        body.tags.tag(2, name);
    }
    body.tags.tag(0, "ENDTAB");
    body.tags.tag(0, "ENDSEC");

    // Blocks of the model and paper space.
    body.tags.tag(0, "SECTION");
    body.tags.tag(2, "BLOCKS");
    for (const auto& [owner, name] :
         {std::pair{modelRecord, "*Model_Space"}, std::pair{paperRecord, "*Paper_Space"}}) {
        body.tags.tag(0, "BLOCK");
        body.handle();
        body.tags.tag(330, owner);
        body.tags.tag(100, "AcDbEntity");
        body.tags.tag(8, "0");
        body.tags.tag(100, "AcDbBlockBegin");
        body.tags.tag(2, name);
        body.tags.integer(70, 0);
        planePoint(body.tags, 10, {0, 0});
        body.tags.tag(3, name);
        body.tags.tag(1, "");
        body.tags.tag(0, "ENDBLK");
        body.handle();
        body.tags.tag(330, owner);
        body.tags.tag(100, "AcDbEntity");
        body.tags.tag(8, "0");
        body.tags.tag(100, "AcDbBlockEnd");
    }
    body.tags.tag(0, "ENDSEC");

    // Entities: polylines, lines, solids, texts, points, each in its order.
    body.tags.tag(0, "SECTION");
    body.tags.tag(2, "ENTITIES");
    for (const ExportPolyline& polyline : polylines) {
        if (polyline.vertices.size() < 2) continue;
        entityHead(body, "LWPOLYLINE", polyline.layer, polyline.colour, "AcDbPolyline",
                   modelRecord);
        body.tags.integer(90, static_cast<int>(polyline.vertices.size()));
        body.tags.integer(70, polyline.closed ? 1 : 0);
        body.tags.real(43, 0);
        for (const BulgeVertex& v : polyline.vertices) {
            body.tags.real(10, v.point.x);
            body.tags.real(20, v.point.y);
            if (std::isfinite(v.bulge) && v.bulge != 0) body.tags.real(42, v.bulge);
        }
    }
    for (const ExportLine& line : lines) {
        entityHead(body, "LINE", line.layer, line.colour, "AcDbLine", modelRecord);
        planePoint(body.tags, 10, line.start);
        planePoint(body.tags, 11, line.end);
    }
    for (const ExportTriangle& triangle : triangles) {
        entityHead(body, "SOLID", triangle.layer, triangle.colour, "AcDbTrace", modelRecord);
        const PlanePoint corners[4] = {triangle.points[0], triangle.points[1], triangle.points[2],
                                       triangle.points[2]};
        for (int k = 0; k < 4; ++k) planePoint(body.tags, 10 + k, corners[k]);
    }
    for (const ExportText& text : texts) {
        const std::string value = cad::cleanCadText(text.text);
        if (value.empty() || !(text.height > 0) || !std::isfinite(text.height)) continue;
        entityHead(body, "TEXT", text.layer, text.colour, "AcDbText", modelRecord);
        planePoint(body.tags, 10, text.position);
        body.tags.real(40, text.height);
        body.tags.tag(1, value);
        if (text.rotation != 0 && std::isfinite(text.rotation)) body.tags.real(50, text.rotation);
        body.tags.tag(7, kUnicodeStyle);
        body.tags.integer(72, text.alignment == TextAlign::left     ? 0
                              : text.alignment == TextAlign::center ? 1
                                                                    : 2);
        planePoint(body.tags, 11, text.position);
        body.tags.tag(100, "AcDbText");
        body.tags.integer(73, 2);
    }
    for (const ExportPoint& point : points) {
        entityHead(body, "POINT", point.layer, std::nullopt, "AcDbPoint", modelRecord);
        planePoint(body.tags, 10, point.position,
                   std::isfinite(point.elevation) ? point.elevation : 0);
    }
    body.tags.tag(0, "ENDSEC");

    // The root dictionary with the group dictionary.
    body.tags.tag(0, "SECTION");
    body.tags.tag(2, "OBJECTS");
    body.tags.tag(0, "DICTIONARY");
    body.tags.tag(5, "C");
    body.tags.tag(330, "0");
    body.tags.tag(100, "AcDbDictionary");
    body.tags.integer(281, 1);
    body.tags.tag(3, "ACAD_GROUP");
    body.tags.tag(350, "D");
    body.tags.tag(0, "DICTIONARY");
    body.tags.tag(5, "D");
    body.tags.tag(330, "C");
    body.tags.tag(100, "AcDbDictionary");
    body.tags.integer(281, 1);
    body.tags.tag(0, "ENDSEC");
    body.tags.tag(0, "EOF");

    cad::DxfTagWriter head(kAutocadTags);
    head.tag(0, "SECTION");
    head.tag(2, "HEADER");
    const auto variable = [&](const char* name) { head.tag(9, name); };
    variable("$ACADVER");
    head.tag(1, "AC1018");
    variable("$DWGCODEPAGE");
    head.tag(3, "ANSI_1252");
    variable("$HANDSEED");
    {
        std::ostringstream seed;
        seed << std::uppercase << std::hex << body.next;
        head.tag(5, seed.str());
    }
    variable("$INSUNITS");
    head.integer(70, 2);
    variable("$MEASUREMENT");
    head.integer(70, 0);
    variable("$TEXTSIZE");
    head.real(40, t);
    variable("$TEXTSTYLE");
    head.tag(7, "Standard");
    variable("$PDMODE");
    head.integer(70, 3);
    variable("$PDSIZE");
    head.real(40, t * 0.5);
    variable("$LUNITS");
    head.integer(70, 2);
    variable("$LUPREC");
    head.integer(70, 4);
    head.tag(0, "ENDSEC");
    head.tag(0, "SECTION");
    head.tag(2, "CLASSES");
    head.tag(0, "ENDSEC");

    const std::string text = head.written() + body.tags.written();
    return {text.begin(), text.end()};
}

}  // namespace quillmark::freeform
