#pragma once
// The hand sketch as its store sees it: the sketch's JSON object (every key carried along as it
// came), its project header, whether it holds a drawing, and the photo its underlay names. The
// sketch's geometry, solver and editor belong to the hand sketch tool, which reads and writes the
// same object.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "shell/seams/clock.h"

namespace quillmark {

// Every character outside A-Z, a-z, 0-9, "_" and "-" becomes "_" (a multi-byte character counts
// as one).
std::string safeFileId(const std::string& text);

// Local date-time text in ISO 8601 form, with fractional seconds ("2025-03-01T10:20:30.123").
std::string sketchTimestamp(SystemTime time);

struct SketchProjectHeader {
    std::string key;
    std::string title;
    std::string updatedAt;

    // {"key", "serverId" 0, "title", "updatedAt"}.
    nlohmann::ordered_json toJson() const;
    // A missing or empty key, title or "updatedAt" takes the value of a fresh header; the title
    // is trimmed.
    static SketchProjectHeader fromJson(const nlohmann::ordered_json& value, SystemTime now);
    // Key "hs-" + the time in ms since 1970 in base 36 + "-" + a random number below 2^30 in base
    // 36; title "হাত নকশা " + the date in Bengali digits; "updatedAt" now.
    static SketchProjectHeader fresh(SystemTime now);
};

class SketchDocument {
  public:
    // A new sketch: version 7, a fresh header and empty lists.
    explicit SketchDocument(SystemTime now = systemNow());
    // Reads a sketch object (keys kept as they are); none for a value that is no object.
    static std::optional<SketchDocument> fromJson(const nlohmann::ordered_json& value,
                                                  SystemTime now = systemNow());

    // The sketch with "project" holding the header.
    nlohmann::ordered_json toJson() const;

    const SketchProjectHeader& header() const { return header_; }
    SketchProjectHeader& header() { return header_; }

    // Any plot, line, dimension or text, a mark, a corner of a plot being drawn, a point waiting
    // for its second, or an underlay photo; the report texts and the view alone do not count.
    bool hasContent() const;
    // The "file" of the underlay record, none when there is no underlay photo.
    std::optional<std::string> underlayFile() const;

    // The rest of the sketch (everything but "project"), for the tool.
    nlohmann::ordered_json& body() { return body_; }
    const nlohmann::ordered_json& body() const { return body_; }

  private:
    SketchProjectHeader header_;
    nlohmann::ordered_json body_;
};

// The user's default dimension style. The tool lays its defaults and limits over it when it
// draws; the store only keeps the object.
struct SketchDimensionStyle {
    nlohmann::ordered_json values;
    // None for a value that is not an object.
    static std::optional<SketchDimensionStyle> fromJson(const nlohmann::ordered_json& value);
};

}  // namespace quillmark
