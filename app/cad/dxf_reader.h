#pragma once
// Reads the bytes of a DXF file, ASCII or binary, into a CAD object list. Only a DWG file and a
// file that is not DXF stop a reading (with the user's message); anything damaged or unusual is
// repaired or skipped and counted as a decode warning that travels with the result.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad/cad_object_list.h"
#include "cad/dxf_tokens.h"
#include "storage/core/storage_errors.h"

namespace quillmark::cad {

// A file the reader refuses; the message is the Bengali text shown to the user.
class DxfFormatError : public storage::StorageFormatError {
  public:
    using storage::StorageFormatError::StorageFormatError;
};

// "এটি DXF ফাইল নয়" and "এটি DWG ফাইল, DXF নয়".
const std::string& notDxfMessage();
const std::string& dwgNotDxfMessage();

// One drawing entity of the bulk kinds (POINT, LINE, CIRCLE, ARC, LWPOLYLINE, TEXT and the
// VERTEX_2D of a 2D POLYLINE) that carries no optional common key (no invisible flag, linetype,
// line weight, thickness, true colour or transparency), held as numbers: its coordinates lie in
// the drawing's coordinate pool. Handles below 0 are provisional until the drawing is fixed up.
//
// A TEXT holds kDxfCompactTextValues numbers in the pool (insertion point and elevation, the
// alignment point or zeros, height, rotation, width factor, oblique angle, then its generation,
// alignment codes and style handle as the bits of integers), `vertices` bytes of text in the
// drawing's `texts`, `bulges` when it has an alignment point and `flag` 1 when it has a style.
// A text of a legacy Bengali font is never compact, so that the conversion finds it among the maps.
// The SEQEND of a 2D POLYLINE or of an INSERT's attributes holds nothing in the pool and is
// listed by none (its POLYLINE or INSERT names it).
struct DxfCompactEntity {
    enum Kind : std::uint8_t { point, line, circle, arc, lwpolyline, vertex2d, text, seqend };
    std::int64_t handle = 0;
    // Index of the entity's owner, layer, colour and entmode in the drawing's contexts.
    std::uint32_t context = 0;
    // The number of map records made before this entity: its place in the object list.
    std::uint32_t recordsBefore = 0;
    // LWPOLYLINE vertices; the pool holds elevation, constant width and, when `bulges`, one bulge
    // per vertex, while the points themselves wait in the drawing's `polylineLists` in the form the
    // object list keeps. A VERTEX_2D holds x and y in the pool, then z and its bulge when
    // `bulges` (without, both are +0).
    std::uint32_t vertices = 0;
    std::int16_t flag = 0;  // LWPOLYLINE and VERTEX_2D "flag"
    Kind kind = point;
    bool bulges = false;
};

inline constexpr std::size_t kDxfCompactTextValues = 13;

// What many entities share: the owning block header (a record index), the layer's handle value,
// the colour index and the entmode.
struct DxfEntityContext {
    std::size_t owner = 0;
    std::int64_t layer = 0;
    std::int64_t colorIndex = 256;
    int entmode = 0;
    auto operator<=>(const DxfEntityContext&) const = default;
};

// A handle value of the drawing as its object list holds it: provisional ones (below 0) become
// `base` minus the value.
inline std::int64_t fixedDxfHandle(std::int64_t value, std::int64_t base) {
    return value < 0 ? base - value : value;
}

// An entry of a block header's entity list that stands for this many compact entities of the
// block in a row; other entries are handle values.
inline constexpr std::int64_t kDxfCompactRun = INT64_MIN;
inline bool isDxfCompactRun(std::int64_t entry) {
    return entry < INT64_MIN / 2;
}

// A drawing as the reader holds it: the records that need a map kept as maps, the bulk of the
// entities as compact records over one pool of coordinates, the entity lists of the block headers
// and the vertex lists and points of the POLYLINEs apart from their maps (which hold empty lists
// and null "points" until then). `toObjectList` gives the object list that `readDxf` returns.
//
// Text records (TEXT, MTEXT, ATTRIB) that are not compact and that the reading is done with are
// held packed: a binary
// value of `records` holding the record as cad_packed_record.h packs it. `mapRecord` gives any
// record as its map. A text marked with a legacy Bengali font is packed too, and its index kept
// in `legacyTexts`, so that the conversion finds every packed text it changes without unpacking
// the others (a drawing lettered in such a font is mostly texts). A 2D POLYLINE's header is packed
// as its sequence closes, when it packs as the editor's list packs it: a run of one packed header
// (isCadPolyline2dRun) holding its vertex list and points, which `polylinePoints` then does not
// name. A survey drawing of R12 outlines has tens of thousands of them, a map of some 1.6 KB
// each where packed they take a few hundred bytes.
struct DxfDrawing {
    nlohmann::ordered_json header = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json> records;
    std::deque<DxfCompactEntity> compact;
    std::vector<DxfEntityContext> contexts;
    std::deque<double> coordinates;
    // The flat "points" of the compact LWPOLYLINEs in reading order, made as the object list holds
    // them so that building the list moves them rather than holding them twice.
    std::deque<nlohmann::ordered_json> polylineLists;
    // The texts of the compact TEXTs, one after another in reading order.
    std::string texts;
    // (record index of a block header or POLYLINE, the handle values of the entities it owns or
    // the vertices it lists, in order, runs of compact ones as counts)
    std::unordered_map<std::size_t, std::vector<std::int64_t>> ownedEntities;
    // POLYLINE "points" (and "bulges") made when the sequence closed: x and y of each point,
    // then one bulge per point when the record has "bulges".
    struct PolylinePoints {
        std::size_t record = 0;
        std::size_t count = 0;
        bool bulges = false;
    };
    std::vector<PolylinePoints> polylinePoints;
    std::deque<double> polylineCoordinates;
    // The records packed as they were read that carry a legacy Bengali font's mark, in reading
    // order (a record unpacked since is a map again and found among the maps).
    std::vector<std::size_t> legacyTexts;
    // Provisional handle v becomes base − v.
    std::int64_t provisionalBase = 0;
    int warnings = 0;

    std::size_t objectCount() const { return records.size() + compact.size(); }
    // Record `i` as its map, unpacked in place when it was packed.
    nlohmann::ordered_json& mapRecord(std::size_t i);
    // Builds the object list, releasing the compact records as it goes.
    CadObjectList toObjectList() &&;
    // The same list from a drawing that stays as it is: a copy of it is turned into the list.
    CadObjectList toObjectList() const&;
    // The same list with its compact points held as runs of packed points
    // (cad_packed_points.h) instead of maps: the list the editor's model takes.
    CadObjectList toPackedObjectList() &&;

  private:
    CadObjectList objectList(bool packPoints) &&;

  public:
};

// The drawing as the decoder hands it over. Whoever takes it alone (the opening of a drawing) may
// turn it into its object list in place, so that the records are never held twice.
using DecodedDxf = std::shared_ptr<DxfDrawing>;

// The whole reading; throws DxfFormatError for a DWG file and for a file that is not DXF.
CadObjectList readDxf(std::span<const std::uint8_t> bytes);
// The same reading, held compactly (what `readDxf` turns into its object list).
DxfDrawing readDxfDrawing(std::span<const std::uint8_t> bytes);
// The entry run inside a background worker: the bytes are the worker's own copy. The drawing
// stays in its compact form: the object list is made from it where a reader needs one.
DecodedDxf readDxfInWorker(const std::vector<std::uint8_t>& bytes);

// Text helpers shared by the reader's parts.
std::string trimDxfText(const std::string& text);
// Upper and lower case of every cased letter (ASCII byte by byte, others by full case mapping).
std::string upperDxfText(std::string text);
std::string lowerDxfText(std::string text);
// The trimmed text read as hexadecimal; none when empty, not hexadecimal or too large.
std::optional<std::int64_t> parseDxfHex(const std::string& text);
// %%d, %%p, %%c, %%%, %%nnn and \U+XXXX turned into their characters; the underline, overline
// and strike toggles removed.
std::string decodeDxfTextCodes(const std::string& text);
// Only the \U+XXXX escapes of a text decoded, the way pre-2007 files carry every character
// outside their code page in names as well as texts.
std::string decodeDxfUnicodeEscapes(const std::string& text);
// A name of the file (layer, text style, block, line type, attribute tag, layout) as stored:
// trimmed, with its \U+XXXX escapes decoded.
std::string dxfNameText(const std::string& text);
// a modulo 2π, in [0, 2π).
double normalizeAngle(double a);

// The object coordinate system of an entity, from its extrusion direction.
struct OcsTransform {
    double ax[3]{};
    double ay[3]{};
    double n[3]{};
    std::vector<double> toWorld(double x, double y, double z) const;
    double angleToWorld(double theta) const;
    bool isMirroredPlan() const;
};

class DxfReader;

// One record of a section: its type, its main codes and values in file order, and its extended
// data. The accessors look at the first occurrence of a code among the main codes.
struct DxfRecord {
    std::string type;
    std::vector<int> codes;
    std::vector<DxfValue> values;
    // LWPOLYLINE records read for an entity section keep their vertices here instead of among
    // the codes: x and y of each vertex (world coordinates once the entity is read) and one bulge
    // per vertex.
    std::vector<double> vertexXY;
    std::vector<double> vertexBulges;
    bool anyBulge = false;
    std::vector<int> xdataCodes;
    std::vector<DxfValue> xdataValues;
    int* warnings = nullptr;

    const DxfValue* find(int code) const;
    bool hasCode(int code) const { return find(code) != nullptr; }
    std::optional<std::string> textOf(int code) const;
    std::int64_t intOf(int code, std::int64_t fallback = 0) const;
    double doubleOf(int code, double fallback = 0.0) const;
    std::int64_t handleOf(int code) const;
    std::vector<double> pointOf(int code) const;
    std::optional<OcsTransform> arbitraryAxis() const;

    // Member by member: the reader trades a record for its spare twice for each of the millions
    // it reads, and a swap through moves assigns every list three times.
    friend void swap(DxfRecord& a, DxfRecord& b) noexcept {
        a.type.swap(b.type);
        a.codes.swap(b.codes);
        a.values.swap(b.values);
        a.vertexXY.swap(b.vertexXY);
        a.vertexBulges.swap(b.vertexBulges);
        std::swap(a.anyBulge, b.anyBulge);
        a.xdataCodes.swap(b.xdataCodes);
        a.xdataValues.swap(b.xdataValues);
        std::swap(a.warnings, b.warnings);
    }
};

// A value read as an integer or a real for the use that asks for it; a warning and 0 when it
// cannot be read.
std::int64_t dxfValueInt(const DxfValue& value, int& warnings);
double dxfValueReal(const DxfValue& value, int& warnings);

// The open POLYLINE vertex or INSERT attribute sequence.
struct PendingSequence {
    std::size_t record = 0;  // index in the reader's objects
    std::int64_t ownerHandle = 0;
    bool isInsert = false;
    std::string vertexKind;
    // vertexKind is "VERTEX_2D": asked for each of a polyline's vertices.
    bool vertex2d = false;
    std::optional<OcsTransform> ocs;
    double elevation = 0;
    int entmode = 0;
    std::vector<double> points;  // x and y of each point
    std::vector<double> bulges;
    // A 2D polyline's listed vertices in order, compact or not: their handle values, up to one
    // past kDxfPolylinePackedAtCloseUpTo.
    std::vector<std::int64_t> vertexHandles;
};

// The most vertices of a 2D POLYLINE whose header is packed as its sequence closes. A header's map
// takes some 1.6 KB whatever its vertices, where packed it takes 24 bytes a vertex, 8 of them a
// handle the compact vertices hold too until the object list is made: a longer polyline gains
// nothing from packing early, and is packed with the list.
inline constexpr std::size_t kDxfPolylinePackedAtCloseUpTo = 64;

// The handles taken so far. Files mostly give them in rising order: those stay in a sorted run of
// 8 bytes each, the rest in a hash set.
class DxfHandleSet {
  public:
    bool contains(std::int64_t value) const;
    void insert(std::int64_t value);
    bool empty() const { return rising_.empty() && others_.empty(); }
    std::int64_t max() const { return max_; }

  private:
    std::deque<std::int64_t> rising_;
    std::unordered_set<std::int64_t> others_;
    std::int64_t max_ = 0;
};

class DxfReader {
  public:
    explicit DxfReader(std::span<const std::uint8_t> bytes);
    CadObjectList read();
    DxfDrawing readDrawing();

    // ---- shared by the entity, table and block readers ----
    // `entitySection`: the record is an entity (or a block's BLOCK or ENDBLK): an LWPOLYLINE keeps
    // its vertices apart (see DxfRecord), and every kind but MTEXT and VIEWPORT, which are read
    // by value lists, keeps only the first value of each code and no extended data, so that a
    // HATCH or SPLINE of a million points, read for its common keys only, holds a few values.
    std::optional<DxfRecord> readDxfRecord(bool entitySection = false);
    // Gives a record read back once it is done with, so that the next one reuses its lists
    // rather than growing new ones: most records of a large drawing differ only in their values.
    void recycleRecord(DxfRecord&& record);
    std::int64_t takeRecordHandle(const DxfRecord& record);
    nlohmann::ordered_json ownHandle(std::int64_t value);
    nlohmann::ordered_json handleRef(std::int64_t value, int code = 5);
    std::size_t newBlockHeader(const std::string& name, std::int64_t handle);
    std::size_t spaceBlockHeader(bool paper);
    nlohmann::ordered_json layerRef(const DxfRecord& record);
    // The LAYER record an entity's code 8 names, made when the table lacks it.
    std::size_t layerRecordOf(const DxfRecord& record);
    // The same for the text of a code 8 (none when the entity has none).
    std::size_t layerRecordNamed(std::optional<std::string> text);
    std::size_t append(nlohmann::ordered_json record);
    // Record `i` of objects as its map (see DxfDrawing::mapRecord).
    nlohmann::ordered_json& recordAt(std::size_t i);
    // Appends a reference to a list key of a record already in objects.
    void appendRef(std::size_t record, const char* key, nlohmann::ordered_json ref);
    std::int64_t handleValueOf(std::size_t record) const;
    // A handle that a reference keeps as read from the file: handles made up later go above
    // it, so that the reference never comes to name a record it did not mean.
    std::int64_t keptReference(std::int64_t value);

    // ---- entities ----
    void readDxfEntities();
    void readDxfEntity(const DxfRecord& record, std::size_t owner, int entmode);
    void closePendingSequence();

    // ---- tables, blocks, layouts ----
    void readDxfTables();
    void readDxfBlocks();
    void readDxfLayout(const DxfRecord& record);

    int warnings = 0;
    DxfTextDecoder decoder;

  private:
    // One record as readDxfRecord reads it; `dropped` when the record was skipped for a value that
    // cannot be read (its warning is counted), so that the caller reads on.
    std::optional<DxfRecord> readOneRecord(bool entitySection, bool& dropped);
    void readDxfSections();
    void readDxfHeader();
    void skipDxfSection();
    void readObjectsSection();
    void resolveDxfHandles();
    void noteHeaderValue(const std::string& name, const nlohmann::ordered_json& value);

    nlohmann::ordered_json readEntityCommon(const DxfRecord& record, const std::string& kind,
                                            std::int64_t owner, int entmode);
    nlohmann::ordered_json readDxfColor(const DxfRecord& record, int fallbackIndex);
    // Holds the entity compactly when its kind and keys allow; false leaves it to the map path.
    bool readCompactEntity(const DxfRecord& record, const std::optional<OcsTransform>& ocs,
                           std::size_t owner, int entmode);
    void readVertex(const DxfRecord& record);
    bool readCompactVertex(const DxfRecord& record);
    // A VERTEX of a 2D POLYLINE in its plain form (a layer, then x and y as text, nothing else:
    // a survey drawing of old-style polylines is millions of them) read straight from the file's
    // text into its compact vertex, as the record's reading and readCompactVertex would hold it;
    // false, nothing read, for any other record, which those take.
    bool readPlainVertex();
    // Keeps a compact 2D vertex of the open sequence, its handle and context placed, at the x and
    // y of the vertex's own coordinates with the bulge it was given.
    void keepCompactVertex(DxfCompactEntity& entity, double vertexX, double vertexY, double bulge);
    // The SEQEND that closes a 2D POLYLINE's vertices or an INSERT's attributes, held compactly
    // when it has none of the optional common keys; false leaves it to the map path.
    bool readCompactSequenceEnd(const DxfRecord& record, const PendingSequence& closing);
    std::uint32_t contextOf(const DxfEntityContext& context);
    // Gives a compact entity read from `record` its handle, its context (owner, entity mode, the
    // record's layer and colour) and its place among the records read so far.
    void placeCompact(DxfCompactEntity& entity, const DxfRecord& record, std::size_t owner,
                      int entmode);
    // The same, its handle given already, for an entity of LAYER record `layer` and this colour.
    void placeCompactOn(DxfCompactEntity& entity, std::size_t layer, std::int64_t colorIndex,
                        std::size_t owner, int entmode);
    // Keeps a compact entity, listed in the entity list (or vertex list) of record `listedBy`.
    void addCompact(const DxfCompactEntity& entity, std::size_t listedBy);
    void finishPolylinePoints(PendingSequence& sequence);
    // Packs a closing 2D POLYLINE's header (CadPackedPolyline2d, a run of one) with its vertex
    // list and points inside it, when its map packs; false leaves the map, whose points and
    // vertices the object list then gives it.
    bool packClosedPolyline(PendingSequence& sequence, bool anyBulge);
    // The packed headers that hold a provisional handle: fixed in place once `base` is known.
    // One whose owner or layer then no longer fits a packed record goes back to the map it
    // was, with its vertices and points held as for any map, as if it had never been packed.
    std::vector<std::size_t> provisionalPolylines_;
    void fixPackedPolylines(std::int64_t base);
    // The list addCompact added to last and the record it is for (a polyline's vertices come one
    // after another, and the list is looked up once for them).
    std::size_t lastListedBy_ = SIZE_MAX;
    std::vector<std::int64_t>* lastOwned_ = nullptr;
    void readText(const DxfRecord& record, nlohmann::ordered_json& out, bool attrib);
    void attachTextStyle(nlohmann::ordered_json& out, const std::string& styleName,
                         const std::string& text);
    void readLayer(const DxfRecord& record);
    void readTextStyle(const DxfRecord& record);
    void readBlockRecord(const DxfRecord& record);
    std::size_t blockHeaderForBlock(const DxfRecord& record);

    std::span<const std::uint8_t> bytes_;
    std::unique_ptr<DxfTokenStream> stream_;
    nlohmann::ordered_json header_ = nlohmann::ordered_json::object();
    std::vector<nlohmann::ordered_json> objects_;
    // The text record appended last: it is packed once the next record comes (until then its
    // handle is still read), or when the reading ends.
    std::optional<std::size_t> toPack_;
    std::vector<std::size_t> legacyTexts_;
    void packFinishedText();
    std::deque<DxfCompactEntity> compact_;
    std::vector<DxfEntityContext> contexts_;
    std::map<DxfEntityContext, std::uint32_t> contextIndex_;
    std::uint32_t lastContext_ = 0;
    // Which codes the record being read has given (see readDxfRecord).
    std::vector<std::uint32_t> codeMarks_ = std::vector<std::uint32_t>(1072, 0);
    std::uint32_t recordMark_ = 0;
    std::deque<double> coordinates_;
    std::deque<nlohmann::ordered_json> polylineLists_;
    std::string texts_;
    std::unordered_map<std::size_t, std::vector<std::int64_t>> ownedEntities_;
    std::vector<DxfDrawing::PolylinePoints> polylinePoints_;
    std::deque<double> polylineCoordinates_;
    std::int64_t provisionalBase_ = 0;
    DxfHandleSet usedHandles_;
    std::int64_t maxHandle_ = 0;
    std::int64_t nextProvisional_ = -1;
    // Records that hold a provisional handle value somewhere in their handle keys.
    std::set<std::size_t> fixups_;
    std::unordered_map<std::string, std::size_t> layersByName_;
    // The last code 8 text looked up and its LAYER record: long runs of entities (the vertices
    // of a polyline above all) name one layer, and the name's folding and lookup are the cost.
    std::optional<std::string> lastLayerText_;
    std::size_t lastLayerRecord_ = 0;
    // (a LAYER record, its handle value) as placeCompact looked it up last.
    std::pair<std::size_t, std::int64_t> layerHandleOf_{SIZE_MAX, 0};
    std::unordered_map<std::string, std::size_t> stylesByName_;
    std::unordered_map<std::string, std::string> legacyFontsByStyle_;
    std::unordered_map<std::string, std::size_t> blockHeadersByName_;
    std::unordered_map<std::int64_t, std::size_t> blockHeadersByHandle_;
    std::set<std::int64_t> claimedBlockHeaders_;
    // (the INSERT's record index, its block name)
    std::vector<std::pair<std::size_t, std::string>> pendingInserts_;
    std::optional<std::size_t> modelSpaceHeader_;
    std::optional<std::size_t> paperSpaceHeader_;
    std::optional<PendingSequence> pendingSequence_;
    DxfRecord spareRecord_;
};

}  // namespace quillmark::cad
