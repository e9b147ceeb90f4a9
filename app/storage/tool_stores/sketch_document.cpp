/*
 * Keeps a sketch as two parts: its project header, and a JSON body that may still carry the
 * "project" entry it was read with. Reading parses the header out of that entry and copies the
 * whole object beside it; writing merges the two, and the header wins over whatever "project" the
 * body holds. A change to the header therefore reaches the output through header(), not through
 * body(). The tests for content and for an underlay photo look at the body alone and take a list
 * or map of the wrong type as absent.
 */
#include "storage/tool_stores/sketch_document.h"

#include <QDateTime>
#include <algorithm>
#include <QString>
#include <random>

#include "shell/common/bengali_text.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/seams/service_files.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// Digits come out lowest first and each goes in front: 36 gives "0", then "10". The loop body runs
// before its test, so 0 gives "0" and not an empty text.
std::string base36(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value % 36]);
        value /= 36;
    } while (value != 0);
    return text;
}

// The member's text form, as the sketch tool reads its texts: a number in decimal, a flag as
// true or false, a list or map as JSON text; empty when missing or null.
std::string textForm(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
    // Unsigned is tested first because is_number_integer() also holds for unsigned values, and the
    // signed branch could not represent one above the int64 range.
    if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    if (it->is_number_float()) return runtimeDoubleText(it->get<double>());
    return encodeJsonText(*it);
}

bool isNonEmptyList(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_array() && !it->empty();
}

// One object among the elements is enough, even an empty one: [null, 3] gives false, [3, {}] gives
// true.
bool holdsAMap(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_array()) return false;
    return std::any_of(it->begin(), it->end(), [](const Json& item) { return item.is_object(); });
}

}  // namespace

// Different texts can give the same id: "a b" and "a.b" both become "a_b". "ক.png" becomes
// "__png", one "_" for the three-byte letter and one for the dot.
std::string safeFileId(const std::string& text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if ((lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z') ||
            (lead >= '0' && lead <= '9') || lead == '_' || lead == '-') {
            safe += static_cast<char>(lead);
            ++i;
            continue;
        }
        // One "_" per UTF-16 unit of the character: characters beyond the basic plane give two.
        std::size_t length = 1;
        // The lead byte alone decides the length. A stray continuation byte (0x80 to 0xBF) matches
        // no branch, keeps length 1 and gives its own "_".
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        safe += length == 4 ? "__" : "_";
        // Capped at the bytes left, so a character cut off at the end of the text brings the index
        // exactly to the size and not past it.
        i += std::min(length, text.size() - i);
    }
    return safe;
}

std::string sketchTimestamp(SystemTime time) {
    return localIsoText(time);
}

Json SketchProjectHeader::toJson() const {
    return Json{{"key", key}, {"serverId", 0}, {"title", title}, {"updatedAt", updatedAt}};
}

SketchProjectHeader SketchProjectHeader::fresh(SystemTime now) {
    // Each thread seeds its own generator once, so concurrent calls share no generator state and
    // need no lock.
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::uint32_t> below(0, (1u << 30) - 1);
    SketchProjectHeader header;
    // Made only of lowercase letters, digits and "-", so safeFileId() returns such a key
    // unchanged.
    header.key =
        "hs-" + base36(static_cast<std::uint64_t>(epochMillis(now))) + "-" + base36(below(random));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMillis(now), Qt::LocalTime);
    header.title = "হাত নকশা " + formatBengaliDigits(local.toString("d/M/yyyy").toStdString());
    header.updatedAt = sketchTimestamp(now);
    return header;
}

SketchProjectHeader SketchProjectHeader::fromJson(const Json& value, SystemTime now) {
    // Starts from a complete header, so each part that is missing or empty below simply stays
    // fresh, including a newly made key.
    SketchProjectHeader header = fresh(now);
    if (!value.is_object()) return header;
    if (std::string key = textForm(value, "key"); !key.empty()) header.key = key;
    // Trimmed before the empty test, so a title of spaces alone keeps the fresh one. The key and
    // "updatedAt" are taken untrimmed.
    const std::string title =
        QString::fromStdString(textForm(value, "title")).trimmed().toStdString();
    if (!title.empty()) header.title = title;
    if (std::string at = textForm(value, "updatedAt"); !at.empty()) header.updatedAt = at;
    return header;
}

SketchDocument::SketchDocument(SystemTime now)
    : header_(SketchProjectHeader::fresh(now)),
      body_(Json{{"version", 7},
                 {"plots", Json::array()},
                 {"lines", Json::array()},
                 {"dims", Json::array()},
                 {"texts", Json::array()},
                 {"marks", Json::array()},
                 {"underlay", nullptr}}) {}

std::optional<SketchDocument> SketchDocument::fromJson(const Json& value, SystemTime now) {
    if (!value.is_object()) return std::nullopt;
    SketchDocument document(now);
    // Without a "project" entry a null value is passed, which is no object, so the header is
    // entirely fresh.
    document.header_ = SketchProjectHeader::fromJson(
        value.contains("project") ? value.at("project") : Json(), now);
    document.body_ = value;
    return document;
}

// An existing "project" keeps its place among the keys. Without one, {"version", "plots"} comes
// out as "version", "project", "plots".
Json SketchDocument::toJson() const {
    Json out = Json::object();
    bool placed = false;
    for (const auto& [key, value] : body_.items()) {
        if (key == "project") {
            out["project"] = header_.toJson();
            placed = true;
        } else {
            out[key] = value;
        }
        // The header follows the version, as a new sketch writes it.
        if (key == "version" && !body_.contains("project")) {
            out["project"] = header_.toJson();
            placed = true;
        }
    }
    // Reached with a body that has neither "project" nor "version": the header then goes last.
    if (!placed) out["project"] = header_.toJson();
    return out;
}

bool SketchDocument::hasContent() const {
    for (const char* key : {"plots", "lines", "dims", "texts"}) {
        if (isNonEmptyList(body_, key)) return true;
    }
    // The tool reads only the map elements of these two lists, and a pending point only as a map.
    for (const char* key : {"marks", "draft"}) {
        if (holdsAMap(body_, key)) return true;
    }
    // An object counts here whatever it contains, while null or a list does not.
    const auto pending = body_.find("pending");
    if (pending != body_.end() && pending->is_object()) return true;
    // A photo already placed is work too: the editor replaces such a drawing without asking, so
    // filing it keeps its placement and report details from being lost.
    return underlayFile().has_value();
}

std::optional<std::string> SketchDocument::underlayFile() const {
    const auto underlay = body_.find("underlay");
    if (underlay == body_.end() || !underlay->is_object()) return std::nullopt;
    // Read through textForm(), so a number such as 5 names the file "5"; a missing, null or empty
    // name means no photo.
    std::string file = textForm(*underlay, "file");
    if (file.empty()) return std::nullopt;
    return file;
}

std::optional<SketchDimensionStyle> SketchDimensionStyle::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return SketchDimensionStyle{value};
}

}  // namespace quillmark
