/*
 * Builds a complete AC1018 DXF file in memory from a drawing, a list of raster references and an
 * optional annotation DXF, and returns it as bytes with a count of skipped entities. The two entry
 * functions check the input, set up a DxfWriter and run writeDxfAc1018. That first collects the
 * entities in buffers, then writes the tables, blocks and objects, and writes the header last.
 * This order matters because the steps share the handle counter, the drawing extents and the layer
 * list, which keep changing until the later steps read them. The value helpers turn numbers, text
 * and colours into the forms that the tags need.
 */
#include "cad/cad_ac1018_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cad/cad_entity_text.h"
#include "cad/dxf_reader.h"
#include "shell/common/number_text.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

// Windows-1252's characters at 0x80-0x9F (0 where the code page leaves a hole).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points up to 0xFF map to the byte of the same value. The others are looked up in the table,
// where the position gives the byte: U+20AC at index 0 becomes 0x80 and U+2022 at index 21 becomes
// 0x95. Returns nullopt when the code page has no such character, and the caller picks the
// substitute.
std::optional<std::uint8_t> cp1252ByteOf(char32_t c) {
    if (c <= 0xFF) return static_cast<std::uint8_t>(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == c) return static_cast<std::uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

// Pads with leading zeros up to minDigits and never cuts: 0x416 with 4 digits gives "0416". The
// buffer has room for the 16 digits a 64-bit value can take.
std::string upperHex(std::int64_t value, int minDigits = 0) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*llX", minDigits,
                  static_cast<unsigned long long>(value));
    return buffer;
}

// One code point of UTF-8 text at `i`; malformed bytes read as U+FFFD, one byte at a time.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // The lead byte gives the length of the sequence and its first bits. Each following byte adds
    // six more: 0xC3 0xA9 starts with 3 and becomes (3 << 6) | 0x29, which is 0xE9.
    int length = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the string moves on by one byte only, like the other
    // malformed cases. That way a valid character just after a stray lead byte is still read, and
    // the caller's loop always advances.
    if (i + static_cast<std::size_t>(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        if ((b(i + static_cast<std::size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace

// ---- values ----

std::string formatDxfReal(double value) {
    // The comparison also catches negative zero, so it is written without a sign. NaN and infinity
    // have no DXF form and become zero too.
    if (value == 0.0 || !std::isfinite(value)) return "0.0";
    return runtimeDoubleText(value);
}

// Turns UTF-8 into the single-byte text of the file. Control characters except the tab become
// spaces, so a line break inside a value cannot split the tag, whose value has to stay on one
// line. A character outside the code page is escaped as \U+ with four hex digits, so U+0416
// becomes \U+0416. The escape has no room for code points above 0xFFFF, which become a question
// mark.
std::string encodeDxfText(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, i);
        if (c < 32 && c != 9) {
            out += ' ';
        } else if (const auto byte = cp1252ByteOf(c)) {
            out += static_cast<char>(*byte);
        } else if (c > 0xFFFF) {
            out += '?';
        } else {
            out += "\\U+" + upperHex(c, 4);
        }
    }
    return out;
}

// Gives exactly one byte for each UTF-16 unit, without the \U+ escapes of encodeDxfText. A
// character stored as a surrogate pair therefore turns into two question marks.
std::vector<std::uint8_t> toWindows1252Bytes(const std::u16string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text) bytes.push_back(cp1252ByteOf(unit).value_or('?'));
    return bytes;
}

// The common gate for numbers from JSON. Numeric strings, booleans and null give nullopt just as
// non-finite values do, so callers need only one check.
std::optional<double> finiteReal(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Reads hex digits after removing the first '#', wherever it stands, and returns nullopt on any
// other character. The limit of 15 digits keeps the sum within 60 bits, so it cannot overflow.
// Only the low 24 bits are kept, which drops a leading alpha: "#FF336699" gives 0x336699.
std::optional<std::int64_t> hexColorToRgb(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string rest = *text;
    if (const auto hash = rest.find('#'); hash != std::string::npos) rest.erase(hash, 1);
    if (rest.empty() || rest.size() > 15) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : rest) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value & 0xFFFFFF;
}

// Picks the palette entry with the smallest squared RGB distance. Index 0 is left out because it
// stands for ByBlock and not for a colour. The largest possible distance is 3 * 255 * 255 =
// 195075, far below the starting bound, so the first entry always replaces the default of 7. On a
// tie the lower index wins.
int nearestAciIndex(std::int64_t rgb) {
    const auto& palette = aciPalette();
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    int best = 7;
    long long bound = 1LL << 30;
    for (std::size_t i = 1; i < palette.size() && i <= 255; ++i) {
        const long long dr = palette[i].red() - r;
        const long long dg = palette[i].green() - g;
        const long long db = palette[i].blue() - b;
        const long long d = dr * dr + dg * dg + db * db;
        if (d < bound) {
            bound = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// ---- writer frame ----

std::string DxfWriter::nextHandle() {
    // The counter only goes up, so no handle is given out twice in one export. The header's
    // $HANDSEED relies on this.
    return upperHex(handleCounter++);
}

// Draws the handle for a role on first use and returns the same one from then on. An object can
// thus be referred to before it is written, but the order of first calls decides which number each
// role gets.
const std::string& DxfWriter::fixed(DxfFixed role) {
    std::string& handle = fixed_[static_cast<std::size_t>(role)];
    if (handle.empty()) handle = nextHandle();
    return handle;
}

// The four bounds are set together by the first finite point, so testing minX alone is enough. A
// point with one non-finite coordinate is dropped whole.
void DxfWriter::extendExtents(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!minX) {
        minX = maxX = x;
        minY = maxY = y;
        return;
    }
    minX = std::min(*minX, x);
    maxX = std::max(*maxX, x);
    minY = std::min(*minY, y);
    maxY = std::max(*maxY, y);
}

// A drawing that is no JSON object counts as no drawing, while a raster list of the wrong type
// throws. Null stands for an empty raster list.
DxfExportResult exportCadDxf(const std::optional<std::string>& annotations, const Json& drawing,
                             double unitCode, const Json& rasters) {
    DxfWriter writer;
    if (drawing.is_object()) writer.drawing = drawing;
    writer.annotations = annotations;
    if (!rasters.is_null() && !rasters.is_array()) {
        throw DxfWriteTypeError("rasters must be a list");
    }
    if (rasters.is_array()) {
        for (const Json& item : rasters) {
            if (!item.is_object()) throw DxfWriteTypeError("a raster reference must be a map");
            writer.rasterRequests.push_back(item);
        }
    }
    // Clamped before the cast, as converting a double that does not fit the integer type is
    // undefined in C++. 4.9 becomes 4, and NaN or infinity becomes 0. writeHeaderSection checks
    // later whether the code is a known unit.
    writer.unitCode = std::isfinite(unitCode)
                          ? static_cast<std::int64_t>(std::trunc(std::clamp(unitCode, -1e15, 1e15)))
                          : 0;
    return writer.writeDxfAc1018();
}

// Unpacks a single request map for exportCadDxf. A key set to null counts as absent, and a present
// key of the wrong type throws DxfWriteTypeError before any writing starts. Only "drawing" is
// passed on without a type check here.
DxfExportResult writeCadDxf(const Json& request) {
    if (!request.is_object()) throw DxfWriteTypeError("the export request must be a map");
    const auto member = [&](const char* key) -> const Json* {
        const auto it = request.find(key);
        return it == request.end() || it->is_null() ? nullptr : &*it;
    };
    std::optional<std::string> annotations;
    if (const Json* a = member("annotations")) {
        if (!a->is_string()) throw DxfWriteTypeError("annotations must be a text");
        annotations = a->get<std::string>();
    }
    double unitCode = 0;
    if (const Json* u = member("unitCode")) {
        if (!u->is_number()) throw DxfWriteTypeError("unitCode must be a number");
        unitCode = u->get<double>();
    }
    const Json* rasters = member("rasters");
    if (rasters && !rasters->is_array()) throw DxfWriteTypeError("rasters must be a list");
    const Json* drawing = member("drawing");
    return exportCadDxf(annotations, drawing ? *drawing : Json(), unitCode,
                        rasters ? *rasters : Json::array());
}

// Runs the export in a fixed order. Default records come before those of the drawing, and all
// entities are placed before the tables, because images and annotations can still add layers and
// widen the extents that the VPORT record uses. The appended sections are built in their own
// buffers first, although they follow the header in the file.
DxfExportResult DxfWriter::writeDxfAc1018() {
    readRasterReferences();
    addDefaultDxfRecords();
    if (drawing) prepareDxfDrawing(*drawing);
    for (const DxfRasterEntry& raster : rasters) writeDxfImage(raster);
    if (drawing) routeDrawingEntities();
    if (annotations) mergeAnnotationEntities(*annotations);

    DxfTagWriter tables(kAc1018TagForm);
    writeTablesSection(tables);
    DxfTagWriter blocksSection(kAc1018TagForm);
    writeBlocksSection(blocksSection);
    DxfTagWriter objectsSection(kAc1018TagForm);
    writeObjectsSection(objectsSection);

    DxfTagWriter out(kAc1018TagForm);
    // Must come after the three buffered sections. They still draw handles, and the header records
    // the counter as the first free one.
    writeHeaderSection(out);
    writeClassesSection(out);
    out.append(tables);
    out.append(blocksSection);
    out.text(0, "SECTION");
    out.text(2, "ENTITIES");
    out.append(modelSpace);
    out.append(paperSpace);
    out.text(0, "ENDSEC");
    out.append(objectsSection);
    out.text(0, "EOF");

    // The buffers already hold one Windows-1252 byte per character.
    const std::string& text = out.written();
    return {std::vector<std::uint8_t>(text.begin(), text.end()), skipped};
}

// ---- HEADER and CLASSES ----

namespace {

// A missing variable and one that is not a finite number look the same to the caller, which then
// uses its fallback.
std::optional<double> headerReal(const Json& header, const char* name) {
    const auto it = header.find(name);
    if (it == header.end()) return std::nullopt;
    return finiteReal(*it);
}

// The codes are $INSUNITS values: 4 to 7 run from millimetres to kilometres. Values in neither
// this group nor the imperial one, such as 0 for no unit, leave $MEASUREMENT to the source
// drawing.
bool isMetricUnit(std::int64_t code) {
    return (code >= 4 && code <= 7) || (code >= 12 && code <= 17);
}
bool isImperialUnit(std::int64_t code) {
    return (code >= 1 && code <= 3) || (code >= 8 && code <= 10);
}

}  // namespace

void DxfWriter::writeHeaderSection(DxfTagWriter& out) {
    out.text(0, "SECTION");
    out.text(2, "HEADER");
    const auto variable = [&](const char* name) { out.text(9, name); };
    variable("$ACADVER");
    out.text(1, "AC1018");
    variable("$DWGCODEPAGE");
    out.text(3, "ANSI_1252");
    variable("$INSBASE");
    out.point(10, 0, 0, 0);
    // Without a single point the minimum is written as 1e20 and the maximum as -1e20. This
    // inverted box is the DXF sign for an empty drawing.
    const bool extents = hasExtents();
    variable("$EXTMIN");
    if (extents)
        out.point(10, *minX, *minY, 0);
    else
        out.point(10, 1e20, 1e20, 1e20);
    variable("$EXTMAX");
    if (extents)
        out.point(10, *maxX, *maxY, 0);
    else
        out.point(10, -1e20, -1e20, -1e20);
    variable("$LIMMIN");
    if (extents)
        out.point(10, *minX, *minY);
    else
        out.point(10, 0, 0);
    variable("$LIMMAX");
    if (extents)
        out.point(10, *maxX, *maxY);
    else
        out.point(10, 12, 9);
    const auto positive = [&](const char* name, double fallback) {
        const auto v = headerReal(sourceHeader, name);
        return v && *v > 0 ? *v : fallback;
    };
    // Drops the fraction, then falls back when the value is out of range instead of moving it to
    // the nearest limit: for LUNITS, 3.9 gives 3 and 7 gives the fallback 2. The range is tested
    // on the double, so the cast happens only once the value is known to fit.
    const auto truncatedIn = [&](const char* name, double low, double high,
                                 std::int64_t fallback) -> std::int64_t {
        const auto v = headerReal(sourceHeader, name);
        if (!v) return fallback;
        const double t = std::trunc(*v);
        return t >= low && t <= high ? static_cast<std::int64_t>(t) : fallback;
    };
    variable("$LTSCALE");
    out.real(40, positive("LTSCALE", 1.0));
    variable("$TEXTSIZE");
    out.real(40, positive("TEXTSIZE", 2.5));
    variable("$TEXTSTYLE");
    out.text(7, "Standard");
    variable("$CLAYER");
    out.text(8, "0");
    variable("$CELTYPE");
    out.text(6, "ByLayer");
    variable("$CECOLOR");
    out.integer(62, 256);
    variable("$DIMSTYLE");
    out.text(2, "Standard");
    variable("$LUNITS");
    out.integer(70, truncatedIn("LUNITS", 1, 5, 2));
    variable("$LUPREC");
    out.integer(70, truncatedIn("LUPREC", 0, 8, 4));
    variable("$PDMODE");
    out.integer(70, truncatedIn("PDMODE", -1e15, 1e15, 0));
    variable("$PDSIZE");
    out.real(40, headerReal(sourceHeader, "PDSIZE").value_or(0.0));
    variable("$CMLSTYLE");
    out.text(2, "Standard");
    const std::int64_t insUnits = unitCode >= 0 && unitCode <= 24 ? unitCode : 0;
    variable("$INSUNITS");
    out.integer(70, insUnits);
    // The unit decides first, so that both variables agree: code 6 (metres) gives 1 and code 2
    // (feet) gives 0, whatever the source says. Only for the remaining codes does the source's
    // MEASUREMENT count, and there anything but 1 gives 0.
    int measurement = 0;
    if (isMetricUnit(insUnits))
        measurement = 1;
    else if (isImperialUnit(insUnits))
        measurement = 0;
    else
        measurement = truncatedIn("MEASUREMENT", 1, 1, 0) == 1 ? 1 : 0;
    variable("$MEASUREMENT");
    out.integer(70, measurement);
    variable("$PSTYLEMODE");
    out.integer(290, 1);
    variable("$HANDSEED");
    // The seed is the next unused handle. Any nextHandle call made after this line would give out
    // a handle that the file declares free.
    out.tag(5, upperHex(handleCounter));
    out.text(0, "ENDSEC");
}

namespace {

void writeClassRecord(DxfTagWriter& out, const char* dxfName, const char* className,
                      const char* application, int proxyFlags, std::int64_t instances,
                      bool isEntity) {
    out.text(0, "CLASS");
    out.text(1, dxfName);
    out.text(2, className);
    out.text(3, application);
    out.integer(90, proxyFlags);
    out.integer(91, instances);
    out.integer(280, 0);
    out.integer(281, isEntity ? 1 : 0);
}

}  // namespace

// The instance counts have to match what the other sections write: two layouts, one placeholder,
// and an image, a definition and a reactor for each raster. The raster classes appear under the
// same condition as their objects in writeObjectsSection.
void DxfWriter::writeClassesSection(DxfTagWriter& out) {
    out.text(0, "SECTION");
    out.text(2, "CLASSES");
    writeClassRecord(out, "ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "ObjectDBX Classes",
                     0, 1, false);
    writeClassRecord(out, "ACDBPLACEHOLDER", "AcDbPlaceHolder", "ObjectDBX Classes", 0, 1, false);
    writeClassRecord(out, "LAYOUT", "AcDbLayout", "ObjectDBX Classes", 0, 2, false);
    const auto n = static_cast<std::int64_t>(rasters.size());
    if (n > 0) {
        writeClassRecord(out, "IMAGE", "AcDbRasterImage", "ISM", 127, n, true);
        writeClassRecord(out, "IMAGEDEF", "AcDbRasterImageDef", "ISM", 0, n, false);
        writeClassRecord(out, "IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ISM", 1, n, false);
        writeClassRecord(out, "RASTERVARIABLES", "AcDbRasterVariables", "ISM", 0, 1, false);
    }
    out.text(0, "ENDSEC");
}

// ---- TABLES and BLOCKS ----

void DxfWriter::writeTableHead(DxfTagWriter& out, const char* name, const std::string& tableHandle,
                               std::size_t count, const DxfTagWriter* extra) {
    out.text(0, "TABLE");
    out.text(2, name);
    out.tag(5, tableHandle);
    // Owner 0 marks the table as a top-level object with no parent.
    out.tag(330, "0");
    out.text(100, "AcDbSymbolTable");
    out.integer(70, static_cast<std::int64_t>(count));
    // The extra tags belong to the table's head, so they must go between the count and the first
    // record.
    if (extra) out.append(*extra);
}

// Writes the tags that all table records share and returns the record's handle, either the one
// passed in or a newly drawn one. Callers pass a handle when something else refers to the record.
// DIMSTYLE records carry theirs under group 105 instead of 5, hence handleCode.
std::string DxfWriter::writeTableRecordHead(DxfTagWriter& out, const char* kind,
                                            const std::string& tableHandle, const char* subclass,
                                            std::optional<std::string> handle, int handleCode) {
    const std::string own = handle ? *handle : nextHandle();
    out.text(0, kind);
    out.tag(handleCode, own);
    out.tag(330, tableHandle);
    out.text(100, "AcDbSymbolTableRecord");
    out.text(100, subclass);
    return own;
}

// The DIMSTYLE table is the one table with a subclass section of its own. It lists the handles of
// its records, so the record's handle has to be known before the record is written.
void DxfWriter::writeDimStyleTableExtra(DxfTagWriter& out, const std::string& recordHandle) {
    out.text(100, "AcDbDimStyleTable");
    out.integer(71, 1);
    out.tag(340, recordHandle);
}

void DxfWriter::writeTablesSection(DxfTagWriter& out) {
    out.text(0, "SECTION");
    out.text(2, "TABLES");

    // VPORT
    {
        const std::string table = fixed(DxfFixed::VportTable);
        writeTableHead(out, "VPORT", table, 1);
        writeTableRecordHead(out, "VPORT", table, "AcDbViewportTableRecord");
        double cx = 0, cy = 0, height = 100;
        // Fits the initial view to the extents with a 10 percent margin. The view is 1.5 times as
        // wide as it is high, so the width is divided by 1.5 to compare: 300 by 100 gives max(100,
        // 200) * 1.1 = 220. The tiny lower limit keeps the height above zero when all points
        // coincide.
        if (hasExtents()) {
            cx = (*minX + *maxX) / 2;
            cy = (*minY + *maxY) / 2;
            height = std::max({*maxY - *minY, (*maxX - *minX) / 1.5, 0.000001}) * 1.1;
        }
        out.text(2, "*Active");
        out.integer(70, 0);
        out.point(10, 0, 0);
        out.point(11, 1, 1);
        out.point(12, cx, cy);
        out.point(13, 0, 0);
        out.point(14, 1, 1);
        out.point(15, 1, 1);
        out.point(16, 0, 0, 1);
        out.point(17, 0, 0, 0);
        out.real(40, height);
        out.real(41, 1.5);
        out.real(42, 50.0);
        out.real(43, 0);
        out.real(44, 0);
        out.real(50, 0);
        out.real(51, 0);
        out.integer(71, 0);
        out.integer(72, 1000);
        out.integer(73, 1);
        out.integer(74, 3);
        for (int code = 75; code <= 78; ++code) out.integer(code, 0);
        out.text(0, "ENDTAB");
    }
    // LTYPE
    {
        const std::string table = fixed(DxfFixed::LtypeTable);
        writeTableHead(out, "LTYPE", table, linetypes.size());
        for (const DxfLinetypeEntry& entry : linetypes.entries) {
            writeTableRecordHead(out, "LTYPE", table, "AcDbLinetypeTableRecord");
            out.text(2, entry.name);
            out.integer(70, 0);
            out.text(3, entry.description);
            out.integer(72, 65);
            out.integer(73, static_cast<std::int64_t>(entry.dashes.size()));
            // Gaps are stored as negative lengths, so the pattern length adds absolute values:
            // dashes of 0.5 and -0.25 give 0.75.
            double total = 0;
            for (const double dash : entry.dashes) total += std::fabs(dash);
            out.real(40, total);
            for (const double dash : entry.dashes) {
                out.real(49, dash);
                out.integer(74, 0);
            }
        }
        out.text(0, "ENDTAB");
    }
    // LAYER
    {
        const std::string table = fixed(DxfFixed::LayerTable);
        writeTableHead(out, "LAYER", table, layers.size());
        for (const DxfLayerEntry& entry : layers.entries) {
            writeTableRecordHead(out, "LAYER", table, "AcDbLayerTableRecord");
            out.text(2, entry.name);
            // Layer "0" is never written as frozen, because the header makes it the current layer
            // and a current layer cannot be frozen.
            out.integer(70, entry.frozen && entry.name != "0" ? 1 : 0);
            // A negative colour number is how DXF marks a layer as switched off, so colour 7
            // becomes -7 and keeps its value for when the layer is turned on again.
            out.integer(62, entry.off ? -entry.colorIndex : entry.colorIndex);
            if (entry.trueColor) out.integer(420, *entry.trueColor);
            // A layer must not name a linetype that the LTYPE table lacks, so an unknown one
            // becomes Continuous. The lookup uses the upper-case name, while the layer's own
            // spelling is written.
            const DxfLinetypeEntry* linetype = linetypes.find(upperDxfText(entry.linetype));
            out.text(6, linetype ? entry.linetype : std::string("Continuous"));
            out.integer(370, -3);
            // Points at the "Normal" plot style placeholder, which writeObjectsSection writes
            // later under the same fixed handle.
            out.tag(390, fixed(DxfFixed::NormalPlaceholder));
        }
        out.text(0, "ENDTAB");
    }
    // STYLE
    std::optional<std::string> standardStyleHandle;
    {
        const std::string table = fixed(DxfFixed::StyleTable);
        writeTableHead(out, "STYLE", table, textStyles.size());
        for (const DxfTextStyleEntry& entry : textStyles.entries) {
            const std::string handle = nextHandle();
            // Remembers the first style spelled exactly "Standard" for the DIMSTYLE record below,
            // which is why the STYLE table has to be written before it.
            if (entry.name == "Standard" && !standardStyleHandle) standardStyleHandle = handle;
            writeTableRecordHead(out, "STYLE", table, "AcDbTextStyleTableRecord", handle);
            out.text(2, entry.name);
            out.integer(70, entry.flags);
            out.real(40, entry.fixedHeight);
            out.real(41, entry.widthFactor);
            out.real(50, entry.obliqueAngle);
            out.integer(71, entry.generationFlags);
            out.real(42, entry.lastHeight);
            out.text(3, entry.fontFile);
            out.text(4, entry.bigFontFile);
        }
        out.text(0, "ENDTAB");
    }
    // Both tables are written without records, so that readers still find the full set of tables.
    for (const auto& [role, name] :
         {std::pair{DxfFixed::ViewTable, "VIEW"}, std::pair{DxfFixed::UcsTable, "UCS"}}) {
        writeTableHead(out, name, fixed(role), 0);
        out.text(0, "ENDTAB");
    }
    // APPID
    {
        const std::string table = fixed(DxfFixed::AppidTable);
        writeTableHead(out, "APPID", table, 1);
        writeTableRecordHead(out, "APPID", table, "AcDbRegAppTableRecord");
        out.text(2, "ACAD");
        out.integer(70, 0);
        out.text(0, "ENDTAB");
    }
    // DIMSTYLE: the record's handle is drawn before the table's.
    {
        const std::string record = nextHandle();
        const std::string table = fixed(DxfFixed::DimstyleTable);
        DxfTagWriter extra(kAc1018TagForm);
        writeDimStyleTableExtra(extra, record);
        writeTableHead(out, "DIMSTYLE", table, 1, &extra);
        writeTableRecordHead(out, "DIMSTYLE", table, "AcDbDimStyleTableRecord", record, 105);
        out.text(2, "Standard");
        out.integer(70, 0);
        // Left out if no such style was found, so that the record never holds an empty handle.
        if (standardStyleHandle) out.tag(340, *standardStyleHandle);
        out.text(0, "ENDTAB");
    }
    // BLOCK_RECORD
    {
        const std::string table = fixed(DxfFixed::BlockRecordTable);
        // The two extra records are model space and paper space, which are not kept in blocks.
        writeTableHead(out, "BLOCK_RECORD", table, blocks.size() + 2);
        const std::string model = fixed(DxfFixed::ModelSpaceRecord);
        const std::string modelLayout = fixed(DxfFixed::ModelLayout);
        const std::string paper = fixed(DxfFixed::PaperSpaceRecord);
        const std::string paperLayout = fixed(DxfFixed::PaperLayout);
        writeTableRecordHead(out, "BLOCK_RECORD", table, "AcDbBlockTableRecord", model);
        out.text(2, "*Model_Space");
        out.tag(340, modelLayout);
        writeTableRecordHead(out, "BLOCK_RECORD", table, "AcDbBlockTableRecord", paper);
        out.text(2, "*Paper_Space");
        out.tag(340, paperLayout);
        for (const DxfBlockEntry& block : blocks.entries) {
            writeTableRecordHead(out, "BLOCK_RECORD", table, "AcDbBlockTableRecord",
                                 block.recordHandle);
            out.text(2, block.name);
            // A user block has no layout, and handle 0 says so. The two spaces above link to their
            // LAYOUT objects, which link back in their last tag.
            out.tag(340, "0");
        }
        out.text(0, "ENDTAB");
    }
    out.text(0, "ENDSEC");
}

namespace {

void writeBlockDefinition(DxfTagWriter& out, const std::string& begin, const std::string& end,
                          const std::string& record, const std::string& name, int flags,
                          const std::array<double, 3>& base, bool paperSpace,
                          const DxfTagWriter* entities) {
    // Writes the BLOCK and ENDBLK pair, both owned by the same block record. Null entities give an
    // empty definition: this is used for model and paper space, whose entities go into the
    // ENTITIES section. Group 67 marks both ends as lying in paper space.
    out.text(0, "BLOCK");
    out.tag(5, begin);
    out.tag(330, record);
    out.text(100, "AcDbEntity");
    if (paperSpace) out.integer(67, 1);
    out.text(8, "0");
    out.text(100, "AcDbBlockBegin");
    out.text(2, name);
    out.integer(70, flags);
    out.point(10, base[0], base[1], base[2]);
    out.text(3, name);
    out.text(1, "");
    if (entities) out.append(*entities);
    out.text(0, "ENDBLK");
    out.tag(5, end);
    out.tag(330, record);
    out.text(100, "AcDbEntity");
    if (paperSpace) out.integer(67, 1);
    out.text(8, "0");
    out.text(100, "AcDbBlockEnd");
}

}  // namespace

void DxfWriter::writeBlocksSection(DxfTagWriter& out) {
    out.text(0, "SECTION");
    out.text(2, "BLOCKS");
    {
        // The two handles are drawn in separate statements because C++ does not fix the order in
        // which arguments are evaluated. With both calls in the argument list, the numbering could
        // differ between compilers.
        const std::string begin = fixed(DxfFixed::ModelSpaceBlock);
        const std::string end = fixed(DxfFixed::ModelSpaceEnd);
        writeBlockDefinition(out, begin, end, fixed(DxfFixed::ModelSpaceRecord), "*Model_Space", 0,
                             {0, 0, 0}, false, nullptr);
    }
    {
        const std::string begin = fixed(DxfFixed::PaperSpaceBlock);
        const std::string end = fixed(DxfFixed::PaperSpaceEnd);
        writeBlockDefinition(out, begin, end, fixed(DxfFixed::PaperSpaceRecord), "*Paper_Space", 0,
                             {0, 0, 0}, true, nullptr);
    }
    // The entities were collected in each block's buffer during routing and carry recordHandle as
    // their owner, the same handle that the BLOCK_RECORD table lists.
    for (const DxfBlockEntry& block : blocks.entries) {
        writeBlockDefinition(out, block.beginHandle, block.endHandle, block.recordHandle,
                             block.name, block.flags, block.basePoint, false, &block.entities);
    }
    out.text(0, "ENDSEC");
}

// ---- OBJECTS ----

namespace {

// The braces open and close a group that names the objects to be notified when this one changes.
// Here that is the object's owner.
void writeReactors(DxfTagWriter& out, const std::string& owner) {
    out.text(102, "{ACAD_REACTORS");
    out.tag(330, owner);
    out.text(102, "}");
}

// Writes the entries as pairs of name and handle in the given order. The root dictionary has owner
// "0", so it gets no reactor group, as there is no object to notify.
void writeDictionary(DxfTagWriter& out, const std::string& handle, const std::string& owner,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
    out.text(0, "DICTIONARY");
    out.tag(5, handle);
    if (owner != "0") writeReactors(out, owner);
    out.tag(330, owner);
    out.text(100, "AcDbDictionary");
    out.integer(281, 1);
    for (const auto& [name, target] : entries) {
        out.text(3, name);
        out.tag(350, target);
    }
}

}  // namespace

// Writes the plot settings and then the layout data of one tab, where tab 0 is the model. The
// object belongs to the layout dictionary, which must list it under the same handle.
void DxfWriter::writeLayoutObject(DxfTagWriter& out, const std::string& handle,
                                  const std::string& name, int tab, const std::string& record) {
    const std::string layoutDict = fixed(DxfFixed::LayoutDictionary);
    const bool model = tab == 0;
    out.text(0, "LAYOUT");
    out.tag(5, handle);
    writeReactors(out, layoutDict);
    out.tag(330, layoutDict);
    out.text(100, "AcDbPlotSettings");
    out.text(1, "");
    out.text(2, "none_device");
    out.text(4, "");
    out.text(6, "");
    for (const int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141}) {
        out.real(code, 0);
    }
    out.real(142, 1);
    out.real(143, 1);
    // The values differ by 1024, the bit that marks plot settings of the model tab: 688 + 1024 =
    // 1712.
    out.integer(70, model ? 1712 : 688);
    out.integer(72, 0);
    out.integer(73, 0);
    out.integer(74, 5);
    out.text(7, "");
    out.integer(75, 16);
    out.real(147, 1);
    out.integer(76, 0);
    out.integer(77, 2);
    out.integer(78, 300);
    out.real(148, 0);
    out.real(149, 0);
    out.text(100, "AcDbLayout");
    out.text(1, name);
    out.integer(70, 1);
    out.integer(71, tab);
    out.point(10, 0, 0);
    out.point(11, 12, 9);
    out.point(12, 0, 0, 0);
    // Only the model tab shows the tracked extents. Paper space, or a model without points, gets
    // the same inverted box as the header.
    if (model && hasExtents()) {
        out.point(14, *minX, *minY, 0);
        out.point(15, *maxX, *maxY, 0);
    } else {
        out.point(14, 1e20, 1e20, 1e20);
        out.point(15, -1e20, -1e20, -1e20);
    }
    out.real(146, 0);
    out.point(13, 0, 0, 0);
    out.point(16, 1, 0, 0);
    out.point(17, 0, 1, 0);
    out.integer(76, 0);
    // This second 330 is not the owner, which was written above, but the block record whose
    // entities the layout shows. It has to match the 340 tag of that record in the BLOCK_RECORD
    // table.
    out.tag(330, record);
}

// Writes the dictionaries from the root down and then the objects they list. Each handle entered
// in a dictionary needs its object further on in this section, so a new root entry also needs code
// that writes its target.
void DxfWriter::writeObjectsSection(DxfTagWriter& out) {
    out.text(0, "SECTION");
    out.text(2, "OBJECTS");
    const bool withRasters = !rasters.empty();
    const std::string root = fixed(DxfFixed::RootDictionary);
    std::vector<std::pair<std::string, std::string>> rootEntries;
    rootEntries.emplace_back("ACAD_GROUP", fixed(DxfFixed::GroupDictionary));
    // Both entries depend on the same flag as the objects at the end of the section. Without
    // rasters neither the names nor their targets are written.
    if (withRasters) {
        rootEntries.emplace_back("ACAD_IMAGE_DICT", fixed(DxfFixed::ImageDictionary));
        rootEntries.emplace_back("ACAD_IMAGE_VARS", fixed(DxfFixed::RasterVariables));
    }
    rootEntries.emplace_back("ACAD_LAYOUT", fixed(DxfFixed::LayoutDictionary));
    rootEntries.emplace_back("ACAD_MLINESTYLE", fixed(DxfFixed::MlineStyleDictionary));
    rootEntries.emplace_back("ACAD_PLOTSETTINGS", fixed(DxfFixed::PlotSettingsDictionary));
    rootEntries.emplace_back("ACAD_PLOTSTYLENAME", fixed(DxfFixed::PlotStyleNameDictionary));
    writeDictionary(out, root, "0", rootEntries);
    writeDictionary(out, fixed(DxfFixed::GroupDictionary), root, {});
    const std::string layoutDict = fixed(DxfFixed::LayoutDictionary);
    writeDictionary(
        out, layoutDict, root,
        {{"Model", fixed(DxfFixed::ModelLayout)}, {paperLayoutName, fixed(DxfFixed::PaperLayout)}});
    const std::string mlineDict = fixed(DxfFixed::MlineStyleDictionary);
    writeDictionary(out, mlineDict, root, {{"Standard", fixed(DxfFixed::StandardMlineStyle)}});
    writeDictionary(out, fixed(DxfFixed::PlotSettingsDictionary), root, {});

    const std::string plotStyles = fixed(DxfFixed::PlotStyleNameDictionary);
    const std::string placeholder = fixed(DxfFixed::NormalPlaceholder);
    // Written by hand and not through writeDictionary, because this class adds a subclass section
    // that names a default entry. Names that the dictionary lacks resolve to the placeholder,
    // which is also its only regular entry.
    out.text(0, "ACDBDICTIONARYWDFLT");
    out.tag(5, plotStyles);
    writeReactors(out, root);
    out.tag(330, root);
    out.text(100, "AcDbDictionary");
    out.integer(281, 1);
    out.text(3, "Normal");
    out.tag(350, placeholder);
    out.text(100, "AcDbDictionaryWithDefault");
    out.tag(340, placeholder);

    out.text(0, "ACDBPLACEHOLDER");
    out.tag(5, placeholder);
    writeReactors(out, plotStyles);
    out.tag(330, plotStyles);

    out.text(0, "MLINESTYLE");
    out.tag(5, fixed(DxfFixed::StandardMlineStyle));
    writeReactors(out, mlineDict);
    out.tag(330, mlineDict);
    out.text(100, "AcDbMlineStyle");
    out.text(2, "Standard");
    out.integer(70, 0);
    out.text(3, "");
    out.integer(62, 256);
    out.real(51, 90.0);
    out.real(52, 90.0);
    // The element count has to equal the number of offsets in the loop below, which draws two
    // lines half a unit to either side of the axis.
    out.integer(71, 2);
    for (const double offset : {0.5, -0.5}) {
        out.real(49, offset);
        out.integer(62, 256);
        out.text(6, "BYLAYER");
    }

    // The tab numbers 0 and 1 set the order of the tabs. Names and handles repeat those in the
    // layout dictionary above and have to stay equal to them.
    writeLayoutObject(out, fixed(DxfFixed::ModelLayout), "Model", 0,
                      fixed(DxfFixed::ModelSpaceRecord));
    writeLayoutObject(out, fixed(DxfFixed::PaperLayout), paperLayoutName, 1,
                      fixed(DxfFixed::PaperSpaceRecord));

    if (withRasters) {
        const std::string imageDict = fixed(DxfFixed::ImageDictionary);
        std::vector<std::pair<std::string, std::string>> images;
        for (const DxfRasterEntry& raster : rasters) {
            // The handle in the key keeps it unique even when two requests use the same path, as
            // each request has its own definition.
            images.emplace_back("QUILLMARK_" + raster.imageDefHandle, raster.imageDefHandle);
        }
        writeDictionary(out, imageDict, root, images);
        out.text(0, "RASTERVARIABLES");
        out.tag(5, fixed(DxfFixed::RasterVariables));
        writeReactors(out, root);
        out.tag(330, root);
        out.text(100, "AcDbRasterVariables");
        out.integer(90, 0);
        out.integer(70, 1);
        out.integer(71, 1);
        out.integer(72, 0);
        // Closes the ring of links for each raster: the IMAGE names its definition (340) and its
        // reactor (360), the definition lists the dictionary and the reactor, and the reactor
        // points back to the IMAGE. All three handles come from readRasterReferences, so the order
        // of writing does not matter.
        for (const DxfRasterEntry& raster : rasters) {
            out.text(0, "IMAGEDEF");
            out.tag(5, raster.imageDefHandle);
            out.text(102, "{ACAD_REACTORS");
            out.tag(330, imageDict);
            out.tag(330, raster.reactorHandle);
            out.text(102, "}");
            out.tag(330, imageDict);
            out.text(100, "AcDbRasterImageDef");
            out.integer(90, 0);
            out.text(1, raster.path);
            // The size in pixels, the same values as in the IMAGE entity. The 1.0 pair after it is
            // the default size of one pixel, and the actual scale comes from the entity's pixel
            // vectors.
            out.real(10, raster.placement[6]);
            out.real(20, raster.placement[7]);
            out.real(11, 1.0);
            out.real(21, 1.0);
            out.integer(280, 1);
            out.integer(281, 0);
            out.text(0, "IMAGEDEF_REACTOR");
            out.tag(5, raster.reactorHandle);
            out.tag(330, raster.imageHandle);
            out.text(100, "AcDbRasterImageDefReactor");
            out.integer(90, 2);
            // The image is named twice: first as the owner, and here as the object that the
            // reactor serves.
            out.tag(330, raster.imageHandle);
        }
    }
    out.text(0, "ENDSEC");
}

}  // namespace quillmark::cad
