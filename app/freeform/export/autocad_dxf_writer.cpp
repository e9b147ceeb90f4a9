// The AutoCAD drawing as an ASCII DXF (AC1018, feet): header variables for text size, point style
// and units; the tables every AutoCAD-2000-style reader expects (viewport, line types, the eight
// layers, text styles, application ids, dimension style, block records); the model and paper
// space blocks; the entities; and the root dictionary. Every object has its own handle. Texts are
// escaped to ASCII so the file reads the same under any code page.

#include <cmath>
#include <sstream>

#include "cad/cad_text.h"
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

class DxfOut {
  public:
    void pair(int code, const std::string& value) { out_ << code << '\n' << value << '\n'; }
    void pair(int code, const char* value) { out_ << code << '\n' << value << '\n'; }
    void pair(int code, int value) { out_ << code << '\n' << value << '\n'; }
    void pair(int code, long long value) { out_ << code << '\n' << value << '\n'; }
    void number(int code, double value) { pair(code, formatCadNumber(value, 6)); }
    void point(int base, PlanePoint p, double z = 0) {
        number(base, p.x);
        number(base + 10, p.y);
        number(base + 20, z);
    }
    // A new handle, written with group 5 (or `code`).
    std::string handle(int code = 5) {
        const std::string h = newHandle();
        pair(code, h);
        return h;
    }
    std::string newHandle() {
        std::ostringstream text;
        text << std::uppercase << std::hex << next_++;
        return text.str();
    }
    unsigned long long seed() const { return next_; }
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    unsigned long long next_ = 0x20;
};

void tableHead(DxfOut& out, const char* name, const std::string& handle, int count) {
    out.pair(0, "TABLE");
    out.pair(2, name);
    out.pair(5, handle);
    out.pair(330, "0");
    out.pair(100, "AcDbSymbolTable");
    out.pair(70, count);
}

void entryHead(DxfOut& out, const char* type, const std::string& owner, const char* subclass,
               int handleCode = 5) {
    out.pair(0, type);
    out.handle(handleCode);
    out.pair(330, owner);
    out.pair(100, "AcDbSymbolTableRecord");
    out.pair(100, subclass);
}

void entityHead(DxfOut& out, const char* type, const std::string& layer,
                const std::optional<std::uint32_t>& colour, const char* subclass,
                const std::string& owner) {
    out.pair(0, type);
    out.handle();
    out.pair(330, owner);
    out.pair(100, "AcDbEntity");
    out.pair(8, layer);
    if (colour) {
        out.pair(62, nearestAciColour(*colour));
        out.pair(420, static_cast<long long>(*colour & 0xFFFFFFu));
    }
    out.pair(100, subclass);
}

}  // namespace

std::vector<std::uint8_t> AutocadExportDrawing::toDxf() const {
    const double t = std::isfinite(textHeight) && textHeight > 0 ? textHeight : 2.0;
    DxfOut body;
    // Fixed handles of the tables and the root objects; entities count up from 0x20.
    const std::string modelRecord = "1F", paperRecord = "1E";

    // Tables.
    body.pair(0, "SECTION");
    body.pair(2, "TABLES");
    tableHead(body, "VPORT", "8", 1);
    entryHead(body, "VPORT", "8", "AcDbViewportTableRecord");
    body.pair(2, "*ACTIVE");
    body.pair(70, 0);
    body.point(10, {0, 0});
    body.point(11, {1, 1});
    body.number(40, 100);
    body.number(41, 1.5);
    body.pair(0, "ENDTAB");

    tableHead(body, "LTYPE", "5", 3);
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
        entryHead(body, "LTYPE", "5", "AcDbLinetypeTableRecord");
        body.pair(2, name);
        body.pair(70, 0);
        body.pair(3, std::string(name) == "Continuous" ? "Solid line" : "");
        body.pair(72, 65);
        body.pair(73, 0);
        body.number(40, 0);
    }
    body.pair(0, "ENDTAB");

    tableHead(body, "LAYER", "2", 9);
    const auto layer = [&](const char* name, int colour) {
        entryHead(body, "LAYER", "2", "AcDbLayerTableRecord");
        body.pair(2, name);
        body.pair(70, 0);
        body.pair(62, colour);
        body.pair(6, "Continuous");
    };
    layer("0", 7);
    for (const LayerEntry& spec : kLayers) layer(spec.name, spec.colour);
    body.pair(0, "ENDTAB");

    tableHead(body, "STYLE", "3", 2);
    const auto style = [&](const char* name, const char* font) {
        entryHead(body, "STYLE", "3", "AcDbTextStyleTableRecord");
        body.pair(2, name);
        body.pair(70, 0);
        body.number(40, 0);
        body.number(41, 1);
        body.number(50, 0);
        body.pair(71, 0);
        body.number(42, t);
        body.pair(3, font);
        body.pair(4, "");
    };
    style("Standard", "txt");
    style(kUnicodeStyle, "Nirmala.ttf");
    body.pair(0, "ENDTAB");

    tableHead(body, "VIEW", "6", 0);
    body.pair(0, "ENDTAB");
    tableHead(body, "UCS", "7", 0);
    body.pair(0, "ENDTAB");

    tableHead(body, "APPID", "9", 1);
    entryHead(body, "APPID", "9", "AcDbRegAppTableRecord");
    body.pair(2, "ACAD");
    body.pair(70, 0);
    body.pair(0, "ENDTAB");

    tableHead(body, "DIMSTYLE", "A", 1);
    body.pair(100, "AcDbDimStyleTable");
    entryHead(body, "DIMSTYLE", "A", "AcDbDimStyleTableRecord", 105);
    body.pair(2, "Standard");
    body.pair(70, 0);
    body.pair(0, "ENDTAB");

    tableHead(body, "BLOCK_RECORD", "1", 2);
    for (const auto& [handle, name] :
         {std::pair{modelRecord, "*Model_Space"}, std::pair{paperRecord, "*Paper_Space"}}) {
        body.pair(0, "BLOCK_RECORD");
        body.pair(5, handle);
        body.pair(330, "1");
        body.pair(100, "AcDbSymbolTableRecord");
        body.pair(100, "AcDbBlockTableRecord");
        body.pair(2, name);
    }
    body.pair(0, "ENDTAB");
    body.pair(0, "ENDSEC");

    // Blocks of the model and paper space.
    body.pair(0, "SECTION");
    body.pair(2, "BLOCKS");
    for (const auto& [owner, name] :
         {std::pair{modelRecord, "*Model_Space"}, std::pair{paperRecord, "*Paper_Space"}}) {
        body.pair(0, "BLOCK");
        body.handle();
        body.pair(330, owner);
        body.pair(100, "AcDbEntity");
        body.pair(8, "0");
        body.pair(100, "AcDbBlockBegin");
        body.pair(2, name);
        body.pair(70, 0);
        body.point(10, {0, 0});
        body.pair(3, name);
        body.pair(1, "");
        body.pair(0, "ENDBLK");
        body.handle();
        body.pair(330, owner);
        body.pair(100, "AcDbEntity");
        body.pair(8, "0");
        body.pair(100, "AcDbBlockEnd");
    }
    body.pair(0, "ENDSEC");

    // Entities: polylines, lines, solids, texts, points, each in its order.
    body.pair(0, "SECTION");
    body.pair(2, "ENTITIES");
    for (const ExportPolyline& polyline : polylines) {
        if (polyline.vertices.size() < 2) continue;
        entityHead(body, "LWPOLYLINE", polyline.layer, polyline.colour, "AcDbPolyline",
                   modelRecord);
        body.pair(90, static_cast<int>(polyline.vertices.size()));
        body.pair(70, polyline.closed ? 1 : 0);
        body.number(43, 0);
        for (const BulgeVertex& v : polyline.vertices) {
            body.number(10, v.point.x);
            body.number(20, v.point.y);
            if (std::isfinite(v.bulge) && v.bulge != 0) body.number(42, v.bulge);
        }
    }
    for (const ExportLine& line : lines) {
        entityHead(body, "LINE", line.layer, line.colour, "AcDbLine", modelRecord);
        body.point(10, line.start);
        body.point(11, line.end);
    }
    for (const ExportTriangle& triangle : triangles) {
        entityHead(body, "SOLID", triangle.layer, triangle.colour, "AcDbTrace", modelRecord);
        const PlanePoint corners[4] = {triangle.points[0], triangle.points[1], triangle.points[2],
                                       triangle.points[2]};
        for (int k = 0; k < 4; ++k) body.point(10 + k, corners[k]);
    }
    for (const ExportText& text : texts) {
        const std::string value = cleanCadText(text.text);
        if (value.empty() || !(text.height > 0) || !std::isfinite(text.height)) continue;
        entityHead(body, "TEXT", text.layer, text.colour, "AcDbText", modelRecord);
        body.point(10, text.position);
        body.number(40, text.height);
        body.pair(1, value);
        if (text.rotation != 0 && std::isfinite(text.rotation)) body.number(50, text.rotation);
        body.pair(7, kUnicodeStyle);
        body.pair(72, text.alignment == TextAlign::left     ? 0
                      : text.alignment == TextAlign::center ? 1
                                                            : 2);
        body.point(11, text.position);
        body.pair(100, "AcDbText");
        body.pair(73, 2);
    }
    for (const ExportPoint& point : points) {
        entityHead(body, "POINT", point.layer, std::nullopt, "AcDbPoint", modelRecord);
        body.point(10, point.position, std::isfinite(point.elevation) ? point.elevation : 0);
    }
    body.pair(0, "ENDSEC");

    // The root dictionary with the group dictionary.
    body.pair(0, "SECTION");
    body.pair(2, "OBJECTS");
    body.pair(0, "DICTIONARY");
    body.pair(5, "C");
    body.pair(330, "0");
    body.pair(100, "AcDbDictionary");
    body.pair(281, 1);
    body.pair(3, "ACAD_GROUP");
    body.pair(350, "D");
    body.pair(0, "DICTIONARY");
    body.pair(5, "D");
    body.pair(330, "C");
    body.pair(100, "AcDbDictionary");
    body.pair(281, 1);
    body.pair(0, "ENDSEC");
    body.pair(0, "EOF");

    DxfOut head;
    head.pair(0, "SECTION");
    head.pair(2, "HEADER");
    const auto variable = [&](const char* name) { head.pair(9, name); };
    variable("$ACADVER");
    head.pair(1, "AC1018");
    variable("$DWGCODEPAGE");
    head.pair(3, "ANSI_1252");
    variable("$HANDSEED");
    {
        std::ostringstream seed;
        seed << std::uppercase << std::hex << body.seed();
        head.pair(5, seed.str());
    }
    variable("$INSUNITS");
    head.pair(70, 2);
    variable("$MEASUREMENT");
    head.pair(70, 0);
    variable("$TEXTSIZE");
    head.number(40, t);
    variable("$TEXTSTYLE");
    head.pair(7, "Standard");
    variable("$PDMODE");
    head.pair(70, 3);
    variable("$PDSIZE");
    head.number(40, t * 0.5);
    variable("$LUNITS");
    head.pair(70, 2);
    variable("$LUPREC");
    head.pair(70, 4);
    head.pair(0, "ENDSEC");
    head.pair(0, "SECTION");
    head.pair(2, "CLASSES");
    head.pair(0, "ENDSEC");

    const std::string text = head.text() + body.text();
    return {text.begin(), text.end()};
}

}  // namespace quillmark::freeform
