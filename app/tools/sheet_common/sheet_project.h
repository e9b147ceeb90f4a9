#pragma once
// The sheet project document of both sheet tools: the Rescaler's `SheetProject` ("format"
// "quillmark-rescaler") and Map Splice's `SpliceProject` ("quillmark-mapsplice"), with their
// sheets, masks, annotations, legend, matching and joints, the JSON written for them and the
// readers with their defaults, limits and format messages. The same JSON text is the autosave's
// "project.json", the project ZIP's "project.json" and one step of the undo history.

#include <QSizeF>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/enums/sheet_tool_enums.h"
#include "storage/map_folders/map_tool_records.h"
#include "tools/sheet_common/fit_engine.h"
#include "tools/sheet_common/resc_affine.h"
#include "tools/sheet_common/sheet_json.h"
#include "tools/sheet_common/sheet_source_file.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDefaultSheetColour = 0xFF3B82F6u;
inline constexpr std::uint32_t kDefaultLegendColour = 0xFF334155u;
inline constexpr std::uint32_t kBlack = 0xFF000000u;

// The DPI a sheet takes when its file reports none (its source then is the defaulted value).
inline constexpr double kDefaultSheetDpi = 300;
// The DPI of a sheet loaded from a PDF page, whatever the PDF says.
inline constexpr double kPdfSheetDpi = 216;

// The JSON text of a `RescDpiSource` ("default" for the defaulted value).
std::string dpiSourceJsonText(RescDpiSource source);
std::optional<RescDpiSource> dpiSourceFromJsonText(std::string_view text);

// An edit mask of a sheet, in the sheet's image pixels.
struct SheetMask {
    std::string kind;  // "stroke", "polygon" or "keep"
    std::vector<SheetPoint> points;
    double radius = 0;  // "stroke" only

    // A "keep" mask crops the sheet to its polygon; the others erase.
    bool isKeep() const { return kind == "keep"; }

    Json toJson() const;
    static SheetMask fromJson(const Json& value);
};

// One map sheet.
struct SheetLayer {
    std::int64_t id = 0;
    RescGroup group = RescGroup::overlay;
    std::string name = texts::kDefaultSheetName;
    std::string surveyType;
    std::uint32_t color = kDefaultSheetColour;
    double opacity = 100;  // percent
    int cleanLevel = 100;  // 0 … 200
    bool recolor = true;
    bool visible = true;
    bool locked = false;
    std::optional<double> inchPerMile;
    std::optional<double> dpi;
    std::optional<RescDpiSource> dpiSource;
    SheetPoint center;    // canvas position of the image centre
    double rotation = 0;  // degrees
    double scale = 1;     // canvas units per image pixel
    std::optional<RescAffine> affine;
    std::optional<SheetSourceFile> source;
    std::vector<SheetMask> masks;

    // The image size (1 × 1 without a source).
    double imageWidth() const { return source ? source->width : 1; }
    double imageHeight() const { return source ? source->height : 1; }
    // The stored affine transform, else the placement from centre, rotation and scale.
    RescAffine placement() const;
    // The placement applied to (0, 0), (w, 0), (w, h), (0, h), in this order.
    std::array<SheetPoint, 4> corners() const;
    // The corners clipped by each convex "keep" mask carried onto the canvas, in mask order; a
    // concave keep leaves the outline as it is; empty once the keeps leave nothing.
    SheetPolygon visibleOutline() const;
    // The bounding box, in image pixels, of the canvas rectangle's corners carried back through
    // the inverse placement; none when the placement has no inverse.
    std::optional<SheetRect> imageRectFor(const SheetRect& world) const;
    // The affine's scale factor when there is one, else the stored scale.
    double effectiveScale() const { return affine ? affine->scaleFactor() : scale; }
    // Whether a painter that holds `ids` (a set or a map keyed by sheet id) draws this sheet's
    // outline and label: the sheet has a source, is shown, and its id is among them.
    template <class Ids>
    bool matchesPainterSet(const Ids& ids) const {
        return source.has_value() && visible && ids.contains(id);
    }

    Json toJson() const;
    // `source` is the resolved source file of the entry. Format errors: "অবৈধ ম্যাপ স্কেল",
    // "অবৈধ affine", "অবৈধ মাস্ক", "অবৈধ বিন্দু".
    static SheetLayer fromJson(const Json& entry, std::optional<SheetSourceFile> source);
};

// A Map Splice sheet: a sheet layer with its joined flag.
struct SpliceSheetLayer : SheetLayer {
    bool joined = false;

    SpliceSheetLayer() = default;
    explicit SpliceSheetLayer(SheetLayer layer, bool joined_ = false)
        : SheetLayer(std::move(layer)), joined(joined_) {}
    Json toJson() const;
};

enum class SheetAnnotationType { text, arrow };

struct SheetAnnotation {
    std::int64_t id = 0;  // creation time in microseconds
    SheetAnnotationType type = SheetAnnotationType::text;
    std::string name;
    std::string text;
    SheetPoint position;
    SheetPoint end;  // the arrow's end
    std::uint32_t color = kBlack;
    std::optional<std::uint32_t> background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool stroke = false;
    bool locked = false;
    bool visible = true;
    double size = 24;
    double rotate = 0;     // degrees
    double opacity = 100;  // percent

    Json toJson() const;
    static SheetAnnotation fromJson(const Json& value);
};

struct SymbolLegendItem {
    std::string name;
    std::uint32_t color = kDefaultLegendColour;
    friend bool operator==(const SymbolLegendItem&, const SymbolLegendItem&) = default;
};

struct SymbolLegend {
    std::vector<SymbolLegendItem> items;
    SheetPoint position{40, 40};
    double scale = 1;
    bool visible = false;
    bool confirmed = false;

    // The card is shown: visible and with at least one item.
    bool isShown() const { return visible && !items.empty(); }
    // The card's size in canvas units: 190 × scale wide, (items × 20 + 28) × scale high.
    QSizeF size() const {
        return QSizeF(190 * scale, (static_cast<double>(items.size()) * 20 + 28) * scale);
    }

    Json toJson() const;
    // Null or absent gives the default legend.
    static SymbolLegend fromJson(const Json* value);
};

// The Rescaler's matched points.
struct SheetMatching {
    std::optional<std::int64_t> baseId;
    std::optional<std::int64_t> overlayId;
    std::vector<SheetPoint> basePoints;
    std::vector<SheetPoint> overlayPoints;
    std::vector<SheetPoint> targetOffsets;
    RescAlignMode mode = RescAlignMode::similarity;
    std::optional<FitReport> fit;

    // Empties the three point lists and drops the fit; ids and mode stay.
    void clear();
    Json toJson() const;
    static SheetMatching fromJson(const Json* value);
};

struct JointReferencePoint {
    std::int64_t sheet = 0;  // the sheet the point lies on
    SheetPoint point;        // in that sheet's image pixels
};

// One joint of Map Splice, kept per moving sheet.
struct SheetJoint {
    std::int64_t sheetId = 0;
    std::vector<JointReferencePoint> reference;
    std::vector<SheetPoint> target;
    std::vector<SheetPoint> offsets;
    RescAlignMode mode = RescAlignMode::similarity;
    std::optional<FitReport> fit;
    std::optional<std::int64_t> referenceChoice;

    Json toJson() const;
    static SheetJoint fromJson(const Json& value);
};

// The JSON of a fit report; "distortion" is written but not read back.
Json fitReportToJson(const FitReport& report);
// None for a value that is not an object.
std::optional<FitReport> fitReportFromJson(const Json* value);

// Resolves the source file of a map entry whose "source" is an object; may throw, which ends the
// read.
using SourceResolver =
    std::function<std::optional<SheetSourceFile>(std::int64_t sheetId, const Json& source)>;

// The fields both documents share; `Layer` is the sheet type of the tool.
template <class Layer>
struct BasicSheetProject {
    std::string name;
    std::optional<std::string> projectId;
    std::vector<Layer> maps;
    std::int64_t nextId = 3;
    std::optional<std::int64_t> selectedId = 1;
    SheetMatching matching;
    std::vector<SheetAnnotation> annotations;
    SymbolLegend legend;
    std::optional<std::uint32_t> background = kWhite;
    bool bound = false;
    double zoom = 1;
    SheetPoint pan;

    // Some sheet has a source file, or there is an annotation.
    bool hasContent() const;
    // The base sheets in project order, then the overlay sheets in project order.
    std::vector<const Layer*> sheetsBaseFirst() const;
    // The first sheet with this id, or nullptr.
    const Layer* findSheet(std::int64_t id) const;
    Layer* findSheet(std::int64_t id);
    // The first base sheet whose inches per mile and DPI are both set.
    const Layer* scaleReferenceMap() const;
};

struct SheetProject : BasicSheetProject<SheetLayer> {
    bool split = false;
    double splitAt = 0.5;  // 0 … 1

    SheetProject() { name = texts::kRescalerDefaultName; }

    Json toJson() const;
    // No indentation.
    std::string toJsonText() const;
    // Format errors: "এটি রিস্কেলার প্রজেক্ট নয়", "এই প্রজেক্ট সংস্করণ সমর্থিত নয়" and those of
    // the records; type errors for wrongly typed values.
    static SheetProject fromJson(const Json& object, const SourceResolver& resolver);
    // Feet per canvas unit from the scale reference map, or none.
    std::optional<double> feetPerUnit() const;
    // The thin record the autosave of the map tools writes (the document and the source files).
    mapfolders::SheetToolProject toAutosaveProject() const;
};

struct SeamReport;

struct SpliceProject : BasicSheetProject<SpliceSheetLayer> {
    std::map<std::int64_t, SheetJoint> joints;  // by moving sheet id
    bool overlapPreview = false;
    bool snap = true;

    SpliceProject() { name = texts::kSpliceDefaultName; }

    Json toJson() const;
    std::string toJsonText() const;
    // Format errors: "এটি ম্যাপ স্প্লাইস প্রজেক্ট নয়", "এই প্রজেক্ট সংস্করণ সমর্থিত নয়" and
    // those of the records. Ends with the base normalisation.
    static SpliceProject fromJson(const Json& object, const SourceResolver& resolver);
    // Exactly one base sheet: every base sheet after the first becomes overlay; without a base
    // sheet the one with the lowest id becomes base.
    void normaliseBase();
    // The Rescaler's rule (the first base sheet with inches per mile and DPI), else among the
    // sheets ordered by id the first with inches per mile, DPI and a source file.
    const SpliceSheetLayer* scaleReferenceSheet() const;
    // Map Splice's reference is only ever its own form above: the Rescaler's rule is hidden.
    const SpliceSheetLayer* scaleReferenceMap() const = delete;
    mapfolders::SheetToolProject toAutosaveProject() const;

    // The colour proposed for the next added sheet: #3B82F6, #10B981, #8B5CF6, #06B6D4 in turn
    // by the number of overlay sheets.
    std::uint32_t nextSheetColour() const;
    // Appends an overlay sheet (survey type "auto"; the name "সিট " and its id in Bengali digits
    // unless given; the proposed colour unless given), selects it, clears the bound flag and
    // answers its id.
    std::int64_t addSheet(std::optional<std::uint32_t> colour = {},
                          std::optional<std::string> name = {});
    // How well the joined sheets fit together now: the present error of every joint's points and
    // the overlap or gap of every overlapping or tied pair of visible sheets (the seam check).
    SeamReport seamReport() const;
    // Reference-sheet pixels per canvas unit: 1 ÷ the reference sheet's scale factor (1 without a
    // reference with an image, or without a usable factor).
    double referencePixelsPerUnit() const;

    // A Rescaler project (or an imported older web project) as a Map Splice project: the lowest
    // base sheet becomes the reference, the matching becomes a joint of its overlay sheet.
    // `webEntries`, given for older web documents, maps each sheet id to its web map object
    // ("jointComplete", "moveLocked").
    static SpliceProject fromSheetProject(const SheetProject& project,
                                          const std::map<std::int64_t, Json>* webEntries);
};

// Feet per canvas unit of a reference map: 5280 ÷ (inches per mile × DPI) ÷ its stored scale;
// none without a map or unless every value and the result are finite and positive.
std::optional<double> feetPerUnitOf(const SheetLayer* reference);

}  // namespace quillmark::sheets
