#pragma once
// The AutoCAD 2004 (AC1018) DXF writer: the edited CAD drawing in its stored JSON form, the
// measuring drawing's annotation DXF and up to eight placed map rasters become one ASCII DXF file
// in the Windows-1252 code page. It takes and returns plain data only, so that it can run in a
// background worker for large drawings.
//
// Handles of the source drawing are never copied: every record written takes a new handle from
// one counter, in the order the write first needs them, and $HANDSEED is the next free one.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/dxf_tag_writer.h"

namespace quillmark::cad {

// A request or drawing value of the wrong kind (a list where a map belongs, ...). The write ends
// and no bytes are returned.
class DxfWriteTypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A raster reference the writer refuses ("Too many raster references", "Unsafe raster path",
// "Invalid raster transform"). The write ends and no bytes are returned.
class DxfRasterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct DxfExportResult {
    std::vector<std::uint8_t> bytes;
    // Source drawing entities that were not written (refused, unwritable attributes, further
    // paper layouts). Structural and deleted records do not count.
    int skipped = 0;
};

// The request: {"drawing", "annotations", "rasters", "unitCode"}.
DxfExportResult writeCadDxf(const nlohmann::ordered_json& request);
DxfExportResult exportCadDxf(
    const std::optional<std::string>& annotations, const nlohmann::ordered_json& drawing,
    double unitCode, const nlohmann::ordered_json& rasters = nlohmann::ordered_json::array());

// ---- value encoding ----

// The shortest text that reads back as the same double, ".0" on whole values in plain notation;
// zero of either sign, NaN and the infinities give "0.0".
std::string formatDxfReal(double value);
// UTF-8 text to the writer's Windows-1252 text: control characters other than TAB become
// spaces, code points up to 255 and Windows-1252's own characters stay (as their byte), the rest
// of the basic plane becomes \U+XXXX and anything beyond it "?". One byte per character.
std::string encodeDxfText(const std::string& utf8);
// UTF-16 units to Windows-1252 bytes: a unit up to 255 keeps its value, one of the characters
// Windows-1252 places at 0x80-0x9F takes that byte, anything else becomes "?".
std::vector<std::uint8_t> toWindows1252Bytes(const std::u16string& text);

// A finite number as a real; none for anything else.
std::optional<double> finiteReal(const nlohmann::ordered_json& value);
// "#RRGGBB" (the first "#" removed, the rest read as hexadecimal) to its low 24 bits.
std::optional<std::int64_t> hexColorToRgb(const std::optional<std::string>& text);
// The nearest entry 1..255 of the colour index by the sum of squared byte differences; the
// lower index wins a tie.
int nearestAciIndex(std::int64_t rgb);
// A safe relative path: not empty, no backslash or colon, not absolute, no empty, "." or ".."
// segment.
bool isSafeRasterPath(const std::string& path);

// The tags of the file: reals in their shortest form, texts in Windows-1252, CR LF line ends.
inline constexpr DxfTagForm kAc1018TagForm{formatDxfReal, encodeDxfText, "\r\n"};

// ---- writer state ----

struct DxfLayerEntry {
    std::string name;
    int colorIndex = 7;
    std::optional<std::int64_t> trueColor;
    std::string linetype = "Continuous";
    bool off = false;
    bool frozen = false;
};

struct DxfLinetypeEntry {
    std::string name;
    std::string description;
    std::vector<double> dashes;
};

struct DxfTextStyleEntry {
    std::string name;
    std::string fontFile;
    std::string bigFontFile;
    double fixedHeight = 0;
    double widthFactor = 1;
    double obliqueAngle = 0;  // degrees
    double lastHeight = 2.5;
    int flags = 0;
    int generationFlags = 0;
};

struct DxfBlockEntry {
    std::string name;
    std::string recordHandle;
    std::string beginHandle;
    std::string endHandle;
    std::array<double, 3> basePoint{0, 0, 0};
    DxfTagWriter entities{kAc1018TagForm};
    int flags = 0;
};

struct DxfRasterEntry {
    std::string path;
    std::string imageHandle;
    std::string imageDefHandle;
    std::string reactorHandle;
    std::array<double, 10> placement{};
};

// Entries kept in the order of first insertion, looked up by their upper-case name.
template <typename T>
struct DxfTable {
    std::vector<T> entries;
    std::unordered_map<std::string, std::size_t> index;

    T* find(const std::string& key) {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second];
    }
    const T* find(const std::string& key) const {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second];
    }
    T& insert(const std::string& key, T entry) {
        index.emplace(key, entries.size());
        entries.push_back(std::move(entry));
        return entries.back();
    }
    std::size_t size() const { return entries.size(); }
};

// The records that carry a handle drawn at its first use.
enum class DxfFixed {
    VportTable,
    LtypeTable,
    LayerTable,
    StyleTable,
    ViewTable,
    UcsTable,
    AppidTable,
    DimstyleTable,
    BlockRecordTable,
    ModelSpaceRecord,
    PaperSpaceRecord,
    ModelSpaceBlock,
    ModelSpaceEnd,
    PaperSpaceBlock,
    PaperSpaceEnd,
    RootDictionary,
    GroupDictionary,
    LayoutDictionary,
    MlineStyleDictionary,
    PlotSettingsDictionary,
    PlotStyleNameDictionary,
    NormalPlaceholder,
    StandardMlineStyle,
    ModelLayout,
    PaperLayout,
    ImageDictionary,
    RasterVariables,
    Count
};

class DxfWriter {
  public:
    using Json = nlohmann::ordered_json;

    std::optional<Json> drawing;
    std::optional<std::string> annotations;
    std::vector<Json> rasterRequests;
    std::int64_t unitCode = 0;
    std::int64_t handleCounter = 32;
    int skipped = 0;

    std::vector<const Json*> objects;
    std::unordered_map<std::string, const Json*> handleIndex;
    std::unordered_map<std::string, std::string> ownerOf;
    std::unordered_map<std::string, std::vector<const Json*>> childrenByOwner;
    Json sourceHeader = Json::object();
    std::set<std::string> deletedHandles;
    std::unordered_map<std::string, std::string> textOverrides;
    std::unordered_map<std::string, std::string> layerColors;
    std::unordered_map<std::string, std::string> entityColors;
    std::unordered_map<std::string, Json> textProperties;
    std::unordered_map<std::string, bool> layerVisibility;
    DxfTable<DxfLayerEntry> layers;
    DxfTable<DxfLinetypeEntry> linetypes;
    DxfTable<DxfTextStyleEntry> textStyles;
    std::unordered_map<std::string, std::string> layerNameByHandle;
    std::unordered_map<std::string, std::string> linetypeNameByHandle;
    std::unordered_map<std::string, std::string> textStyleNameByHandle;
    DxfTable<DxfBlockEntry> blocks;  // keyed by the source block header's handle key
    std::set<std::string> usedBlockNames;
    std::vector<DxfRasterEntry> rasters;
    DxfTagWriter modelSpace{kAc1018TagForm};
    DxfTagWriter paperSpace{kAc1018TagForm};
    std::string paperLayoutName = "Layout1";
    std::optional<double> minX, minY, maxX, maxY;

    std::string nextHandle();
    const std::string& fixed(DxfFixed role);
    void extendExtents(double x, double y);
    bool hasExtents() const { return minX.has_value(); }

    // The whole write: sections in order HEADER, CLASSES, TABLES, BLOCKS, ENTITIES, OBJECTS.
    DxfExportResult writeDxfAc1018();

    // Drawing preparation.
    void addDefaultDxfRecords();
    void prepareDxfDrawing(const Json& drawing);
    void collectDxfTableRecords();
    DxfLayerEntry newLayerEntry(const std::string& name) const;
    std::string ensureDxfLayer(const std::string& cleanedName);
    std::string dxfLayerNameOf(const Json& entity);
    std::optional<std::string> dxfOwnerOf(const Json& entity) const;

    // Rasters.
    void readRasterReferences();
    void writeDxfImage(const DxfRasterEntry& raster);

    // Entities.
    bool writeDxfEntity(DxfTagWriter& buffer, const Json& entity, const std::string& owner,
                        bool extents, bool paperSpace);
    void writeDxfEntityHead(DxfTagWriter& buffer, const std::string& kind,
                            const std::string& handle, const std::string& owner, const Json& entity,
                            bool paperSpace);
    void writeDxfSeqend(DxfTagWriter& buffer, const std::string& parentHandle, const Json& parent,
                        bool paperSpace);
    bool writeDxfText(DxfTagWriter& buffer, const Json& entity, const std::string& owner,
                      bool extents, bool paperSpace);
    bool writeDxfMText(DxfTagWriter& buffer, const Json& entity, const std::string& owner,
                       bool extents, bool paperSpace);
    std::pair<std::string, std::string> dxfTextAndStyle(const Json& entity, bool paragraph) const;
    std::string dxfTextStyleName(const Json& entity) const;
    // The height and the rotation (radians) the user gave the text in its text properties: a
    // height counts only when it is a finite number above 0, a rotation when it is finite.
    std::optional<double> textPropertyHeight(const Json& entity) const;
    std::optional<double> textPropertyRotation(const Json& entity) const;

    // Routing and the annotation merge.
    void routeDrawingEntities();
    void writeRoutedEntity(const Json& entity, DxfTagWriter& buffer, const std::string& owner,
                           bool paperSpace = false);
    void mergeAnnotationEntities(const std::string& text);

    // Sections.
    void writeHeaderSection(DxfTagWriter& out);
    void writeClassesSection(DxfTagWriter& out);
    void writeTablesSection(DxfTagWriter& out);
    // A symbol table's head: 0 TABLE, 2 its name, 5 its handle, 330 "0", 100 AcDbSymbolTable,
    // 70 the count of its records, then the extra part when one is given.
    static void writeTableHead(DxfTagWriter& out, const char* name, const std::string& tableHandle,
                               std::size_t count, const DxfTagWriter* extra = nullptr);
    // A table record's head: 0 kind, the handle under `handleCode` (a new one when none is
    // given), 330 the table's handle, 100 AcDbSymbolTableRecord, 100 the subclass. Answers the
    // handle written.
    std::string writeTableRecordHead(DxfTagWriter& out, const char* kind,
                                     const std::string& tableHandle, const char* subclass,
                                     std::optional<std::string> handle = std::nullopt,
                                     int handleCode = 5);
    // What the DIMSTYLE table's head carries after the count: 100 AcDbDimStyleTable, 71 1 and
    // 340 its one record's handle.
    static void writeDimStyleTableExtra(DxfTagWriter& out, const std::string& recordHandle);
    void writeBlocksSection(DxfTagWriter& out);
    void writeObjectsSection(DxfTagWriter& out);
    // One LAYOUT object with its plot settings; the tab order 0 marks the "Model" layout, which
    // alone carries the drawing's extents.
    void writeLayoutObject(DxfTagWriter& out, const std::string& handle, const std::string& name,
                           int tab, const std::string& record);

  private:
    std::array<std::string, static_cast<std::size_t>(DxfFixed::Count)> fixed_;
};

// ---- shared lookups ----

// The key of a handle value: the last element of a non-empty list, "0" when missing, else the
// value's text form.
std::string dxfHandleKey(const nlohmann::ordered_json* value);
// Text form with CR, LF and TAB as spaces, "|" as "$0$", trimmed.
std::string cleanDxfName(const nlohmann::ordered_json* value);
// (index, true colour) of a colour value; index 0 is ByBlock, 256 ByLayer.
std::pair<int, std::optional<std::int64_t>> parseDxfColor(const nlohmann::ordered_json* value);
// "model", "paper", "layout" or "block" for a BLOCK_HEADER record.
std::string blockKindOf(const nlohmann::ordered_json& record);
bool isSkippedDxfEntity(const nlohmann::ordered_json& entity);
struct DxfPoint {
    double x = 0, y = 0, z = 0;
};
std::optional<DxfPoint> dxfPointOf(const nlohmann::ordered_json* value, double defaultZ = 0);
double radiansToDegrees(const nlohmann::ordered_json* value);

}  // namespace quillmark::cad
