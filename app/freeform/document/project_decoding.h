#pragma once
// Turning a project from outside the running workspace (project file, ZIP bundle, autosave,
// index entry) into a ProjectDocument: bring it up to schema 8, check what the geometry depends
// on, read it and repair it. Unusable input is refused with one of two fixed messages.

#include <optional>
#include <string>
#include <vector>

#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "shell/common/json_field_reader.h"
#include "shell/common/json_limits.h"

namespace quillmark::freeform {

// Shown to the user when the value is not an object or its schema is newer than this program's.
extern const char* const kProjectVersionUnsupportedMessage;
// Shown to the user when the migrated object fails validation.
extern const char* const kProjectDataInvalidMessage;

struct SchemaIssue {
    std::string code;
    std::string message;
    std::optional<std::string> path;

    // "SchemaIssue(CODE @path: message)".
    std::string toString() const;
    Json toJson() const;
    bool operator==(const SchemaIssue&) const = default;
};

struct ValidationResult {
    std::vector<SchemaIssue> errors;
    std::vector<SchemaIssue> warnings;
    bool isValid() const { return errors.empty(); }
};

struct MigrationResult {
    bool ok = false;
    Json migrated;                            // when ok
    std::optional<std::int64_t> fromVersion;  // when ok
    std::optional<std::int64_t> toVersion;    // 8 when ok
    std::vector<SchemaIssue> issues;          // empty when ok
};

// Either a document or the message to show, never both.
struct DecodeResult {
    std::optional<ProjectDocument> document;
    std::optional<std::string> error;
};

// Works on a deep copy; the input is never changed.
MigrationResult migrateFreeformProject(const Json& value, IdGenerator& ids);
// The same, taking the value over instead of copying it (opening a large file copies nothing).
MigrationResult migrateFreeformProject(Json&& value, IdGenerator& ids);
ValidationResult validateFreeformProject(const Json& value);
DecodeResult decodeProjectDocument(const Json& value, IdGenerator& ids);
DecodeResult decodeProjectDocument(Json&& value, IdGenerator& ids);

// Deepest nesting of arrays and objects that an opened project may have. Real documents nest a
// handful of levels; a crafted file nested thousands deep would exhaust the stack of every
// recursive copy and writer, so decoding refuses it as bad data. The limit of all JSON read from
// outside.
inline constexpr int kMaxProjectNesting = kMaxJsonNesting;

// Whether `value` nests arrays and objects deeper than `limit` levels (checked without recursion).
bool jsonNestingExceeds(const Json& value, int limit);

// One "mapDocuments" item rebuilt with exactly the twelve keys of a map layer.
Json rebuildMapDocument(const Json& item, IdGenerator& ids);

}  // namespace quillmark::freeform
