#pragma once
// The least of the Primer Measure document that saving and restoring need: the document record
// (name, scale, drawing style, drawn items and the project map that carries every other key), the
// map layers placed on it, and their JSON forms inside a "qmk-measure-v1" project map. Keys this
// code does not know travel along untouched, so a project written by a richer editor survives a
// round trip through this one.

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "primer_measure/document/cad_source_file.h"
#include "primer_measure/document/cad_stored_form.h"
#include "shell/common/data_url.h"
#include "shell/common/record_type_error.h"
#include "storage/handoffs/handoff_arguments.h"

namespace quillmark::primer {

using ::quillmark::kMeasureDocumentVersion;
inline constexpr const char* kMeasureProjectMime = "application/vnd.quillmark.project";
inline constexpr const char* kNewProjectName = "নতুন প্রজেক্ট";

// One drawn element: a plot, circle, line, text, marker, dimension or symbol, its points in map
// pixels and its own values ("name" and the like).
struct MeasureItem {
    std::string kind;
    std::vector<std::pair<double, double>> points;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();

    bool operator==(const MeasureItem&) const = default;
};

nlohmann::ordered_json measureItemJson(const MeasureItem& item);

// --- The current stored form of a drawing's points and items ---------------------------------
// A point is {"x": real, "y": real}; an item is {"kind", "points" (point objects), "data"}. The
// drawing's full document (drafts, older lists, snapshots) is built on these, so that the project
// store and the editor read one record.

// A value of the wrong type where the stored form needs a particular one (a "points" that is not
// a list, a point without a number). The reader repairs nothing; the caller reports the failure.
// The same failure as the stored CAD drawing's.
using MeasureTypeError = RecordTypeError;

nlohmann::ordered_json pointToJson(const std::pair<double, double>& point);
// Any number for "x" and "y", made real; throws MeasureTypeError otherwise.
std::pair<double, double> pointFromJson(const nlohmann::ordered_json& value);
// A list of point objects; throws MeasureTypeError for anything else.
std::vector<std::pair<double, double>> pointsFromJson(const nlohmann::ordered_json& value);
nlohmann::ordered_json pointsToJson(const std::vector<std::pair<double, double>>& points);

// An item whose data is a fresh deep copy of `data`. The data must be a map of JSON values
// (finite numbers only); throws MeasureTypeError otherwise.
MeasureItem makeMeasureItem(std::string kind, std::vector<std::pair<double, double>> points,
                            const nlohmann::ordered_json& data);
// {"kind", "points", "data"} with the points as point objects.
nlohmann::ordered_json itemToJson(const MeasureItem& item);
// "kind" must be text, "points" a list of point objects and "data" a map; throws
// MeasureTypeError otherwise.
MeasureItem itemFromJson(const nlohmann::ordered_json& value);
// None for an entry without a text "kind" or with malformed points.
std::optional<MeasureItem> measureItemFromJson(const nlohmann::ordered_json& value);

// The map file a layer was opened from, kept so that a first save can store it beside the project.
struct MapSourceFile {
    std::string fileName;
    std::vector<std::uint8_t> bytes;
    bool isPdf = false;
    bool isTiff = false;
    int page = 1;
};

// "application/pdf", "image/tiff", "image/png" (name ending ".png"), "image/webp" (".webp"), else
// "image/jpeg". The endings are compared without regard to case.
std::string mapSourceMimeType(const MapSourceFile& source);

// The extension a stored copy of the source takes: the lower-cased text after the last "." of
// the name when that is 1 to 5 letters or digits and the "." is not the last character; else
// "pdf" for a PDF, "tif" for a TIFF, "png" for a PNG and "jpg" for everything else.
std::string mapSourceFileExtension(const MapSourceFile& source);

struct MeasureMapLayer {
    QImage image;
    std::string name;
    double x = 0;
    double y = 0;
    double drawWidth = 0;
    double drawHeight = 0;
    double rotationDeg = 0;
    bool visible = true;
    // Keys of the stored entry that this code does not read, in their order.
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    // "data:image/png;base64,..." of `image`, made once.
    std::optional<std::string> cachedDataUrl;
    std::shared_ptr<MapSourceFile> source;
};

// The encoded entry of one layer: the extra keys, then "name", "x", "y", "drawWidth",
// "drawHeight", "rotationDisplayDeg", "nativeRotation", "visible", "fpp" and "imageDataUrl".
// Encodes and caches the image's PNG data URL when none is cached; throws StorageFormatError
// "ম্যাপের ছবি সংরক্ষণ করা যায়নি" when the image gives no PNG bytes.
nlohmann::ordered_json encodeMapLayer(MeasureMapLayer& layer, double feetPerPixel);

// The layer of a stored entry; its image decoded from "imageDataUrl" (the URL kept as the cache,
// so that saving it again writes the same text, even when the picture does not decode). None
// without a text "imageDataUrl".
std::optional<MeasureMapLayer> mapLayerFromJson(const nlohmann::ordered_json& entry);

// The stored CAD drawing a document shows without a copy of its own. The editor's document
// follows the editor's form, so it always reads the latest edits, and holds no share that would
// make an edit copy the form. A copy of the document (for a render, a print, an export or a save
// running on after the editor changes) holds the form as it was when copied: the editor's next
// edit then copies the form, and the copy keeps reading the one it took.
class DocumentCadForm {
  public:
    using Json = nlohmann::ordered_json;

    DocumentCadForm() = default;
    DocumentCadForm(const DocumentCadForm& other) : held_(other.current()) {}
    DocumentCadForm& operator=(const DocumentCadForm& other) {
        if (this != &other) {
            held_ = other.current();
            followed_.reset();
        }
        return *this;
    }
    DocumentCadForm(DocumentCadForm&&) noexcept = default;
    DocumentCadForm& operator=(DocumentCadForm&&) noexcept = default;

    // Reads the form an editor holds, whatever it becomes.
    void follow(std::weak_ptr<const CadStoredForm> form) {
        followed_ = std::move(form);
        held_.reset();
    }
    // Keeps this form.
    void hold(std::shared_ptr<const Json> form) {
        held_ = std::move(form);
        followed_.reset();
    }
    void reset() {
        held_.reset();
        followed_.reset();
    }

    // The form now; none without one (or when the followed editor is gone).
    const Json* get() const {
        if (held_) return held_.get();
        const auto form = followed_.lock();
        return form && form->has_value() ? &**form : nullptr;
    }
    std::shared_ptr<const Json> current() const {
        if (held_) return held_;
        const auto form = followed_.lock();
        return form ? form->shared() : nullptr;
    }

  private:
    std::shared_ptr<const Json> held_;
    std::weak_ptr<const CadStoredForm> followed_;
};

// The source file of a drawing the editor opened, held as its bytes (packed): its data URL is the
// prefix (the text before the base64) and the bytes' base64 after it. A data URL held as text
// would be a third larger than the file, held beside the file's own bytes, and copied by every
// save.
struct DocumentCadSource {
    std::string prefix;
    std::shared_ptr<const CadSourceFile> file;

    // The length of the data URL the source stands for.
    std::uint64_t dataUrlBytes() const {
        return prefix.size() + (file ? (file->size() + 2) / 3 * 4 : 0);
    }
};

struct MeasureDocument {
    std::string name = kNewProjectName;
    double feetPerPixel = 1;
    // The drawing style (what "measure-style.json" holds), kept as its JSON map.
    nlohmann::ordered_json drawingStyle = nlohmann::ordered_json::object();
    std::vector<MeasureItem> items;
    // The drafts of the editor: the plot and the line being drawn, and the bulges of their sides
    // (side index as text to bulge), kept with the document so a save does not lose them.
    std::vector<std::pair<double, double>> currentPoints;
    std::vector<std::pair<double, double>> nativeLineDraft;
    nlohmann::ordered_json nativeDraftBulge = nlohmann::ordered_json::object();
    nlohmann::ordered_json nativeLineDraftBulge = nlohmann::ordered_json::object();
    // The whole project map as last read or written; carries "qmkProjectId", "cadDrawing", the
    // survey keys and anything else.
    nlohmann::ordered_json projectMap = nlohmann::ordered_json::object();
    // The stored CAD drawing, the editor's own rather than a copy in the project map: while
    // "cadDrawing" there is null, this form is its value (the key keeps its place in the map's
    // order, so a save writes the same text). Read it through storedCadDrawing().
    DocumentCadForm cadForm;
    // The source file standing in for the project map's "cadSourceDataUrl" while that is the bare
    // prefix of `cadSource`: every text written of the map has the whole data URL there. Set it
    // with shareCadSource().
    DocumentCadSource cadSource;
};

// The stored CAD drawing of the document: the shared form standing in for a null "cadDrawing",
// else the project map's own "cadDrawing" map; none when it holds no map.
const nlohmann::ordered_json* storedCadDrawing(const MeasureDocument& document);

// Makes `form` the document's stored CAD drawing without copying it: "cadDrawing" of the project
// map keeps (or takes, at the end) its place as null. A null form only clears the shared one.
void shareCadDrawing(MeasureDocument& document, std::shared_ptr<const nlohmann::ordered_json> form);

// Makes `file` the document's CAD source file without encoding it: "cadSourceDataUrl" of the
// project map becomes `prefix` alone, and a save writes `prefix` and the file's base64 there.
void shareCadSource(MeasureDocument& document, std::string_view prefix,
                    std::shared_ptr<const CadSourceFile> file);

// The source file standing in for the document's "cadSourceDataUrl"; none when the map's value is
// the data URL itself (or there is none).
const DocumentCadSource* sharedCadSource(const MeasureDocument& document);

// A CAD source file as a project's reader holds it in the project map it makes, before a document
// takes it: "cadSourceDataUrl" as a binary value of its own subtype, the file's bytes followed by
// the data URL's prefix and the prefix's length (4 bytes). A data URL of a big drawing read as
// text would be a third larger than the file and pass through the JSON reader's buffers whole.
// Made only by a reader, never read from a file; measureDocumentFromMap makes it the document's
// source (shareCadSource), so no document's map ever holds one.
inline constexpr std::uint8_t kCadSourceBytesSubtype = 0x5C;
nlohmann::ordered_json cadSourceBytesValue(std::string_view prefix,
                                           std::vector<std::uint8_t> bytes);
bool isCadSourceBytesValue(const nlohmann::ordered_json& value);
// The data URL the value stands for (the value itself when it is not one).
nlohmann::ordered_json cadSourceDataUrlText(const nlohmann::ordered_json& value);
// When the document's map holds such a value under "cadSourceDataUrl", makes it the document's
// source file, taking its bytes over.
void holdCadSourceBytes(MeasureDocument& document);

// The project's "qmkProjectId", filled with a new id when it is missing or not a non-empty text.
std::string ensureProjectId(MeasureDocument& document);

// The "qmk-measure-v1" project map of the document with the encoded layers: the project map's
// keys in their order ("cadDrawing" holding the stored CAD drawing), then the stored object's own
// keys of the drawing (setMeasureDocumentKeys): the items under "nativeItems" and in the older
// lists by kind, "mapLayersData" and the first layer's "imageDataUrl" (null without layers).
nlohmann::ordered_json measureProjectMap(
    const MeasureDocument& document, const nlohmann::ordered_json& encodedLayers,
    std::chrono::system_clock::time_point savedAt = std::chrono::system_clock::now());

// `prefix` then the base64 of `bytes`, made in the one text it becomes: the source file of a big
// drawing is not copied whole on the way (as bytes, as base64, as text).
std::string dataUrlOf(std::string_view prefix, std::span<const std::uint8_t> bytes);
// The same of a packed source file, unpacked a piece at a time.
std::string dataUrlOf(std::string_view prefix, const CadSourceFile& file);

// What a save writes of the document, its drawing left as the editor holds it: `map` is
// measureProjectMap's map with a null "cadDrawing", and `drawing` the stored form written there.
// When the document holds its CAD source file as bytes, `map`'s "cadSourceDataUrl" is the bare
// prefix and `source` the file, written as its data URL there.
struct MeasureProjectSave {
    nlohmann::ordered_json map;
    std::shared_ptr<const nlohmann::ordered_json> drawing;
    DocumentCadSource source;
};
MeasureProjectSave measureProjectSave(
    const MeasureDocument& document, const nlohmann::ordered_json& encodedLayers,
    std::chrono::system_clock::time_point savedAt = std::chrono::system_clock::now());

// encodeJsonText(measureProjectMap(...)) of the save, byte for byte, the drawing's packed records
// written one at a time so that their maps are never held together.
std::string measureProjectText(const MeasureProjectSave& save);

// The same text a piece at a time, for a writer that need not hold it whole: each call appends
// the next piece (a key and its value, one record of the drawing, a slice of a long text) and
// returns false once the text is all given. The reader keeps the save.
std::function<bool(std::string&)> measureProjectTextReader(
    std::shared_ptr<const MeasureProjectSave> save);

// The bytes of measureProjectText(measureProjectSave(document, no layers)), counted a piece at a
// time without the text ever held; the count ends once it passes `stopAbove`.
std::uint64_t measureProjectTextBytes(
    const MeasureDocument& document, std::uint64_t stopAbove,
    std::chrono::system_clock::time_point savedAt = std::chrono::system_clock::now());

// Throws StorageFormatError with the bundle's "প্রজেক্ট ডেটা অতিরিক্ত বড়" when the text of the
// document's project map (measureProjectMap, whatever its layers) is sure to pass the bundle's
// limit on it, without making the map: the count stops at the limit, so a drawing of millions of
// records is refused after a walk over part of it rather than after gigabytes of copies and text.
void refuseOversizedMeasureDocument(const MeasureDocument& document);

// The document of a project map (the map itself kept as its project map, a source file held as
// bytes made the document's source, a DWG source without a named format marked read-only).
MeasureDocument measureDocumentFromMap(const nlohmann::ordered_json& projectMap);
// The same taking the map over instead of copying it.
MeasureDocument measureDocumentFromMap(nlohmann::ordered_json&& projectMap);

// Every backslash, slash, colon, asterisk, question mark, double quote, less-than sign,
// greater-than sign and vertical bar replaced by "_".
std::string safeFileName(std::string_view name);

// "PrimerMeasure-" + safe name + ".qmk".
std::string measureDocumentFileName(std::string_view projectName);

// "data:image/png;base64," + Base64 of the image as PNG; none when the image gives no bytes.
std::optional<std::string> pngDataUrl(const QImage& image);

// The bytes of a data URL (see decodeDataUrlBytes).
inline std::optional<std::vector<std::uint8_t>> decodeDataUrl(const nlohmann::ordered_json& value) {
    return decodeDataUrlBytes(value);
}

}  // namespace quillmark::primer
