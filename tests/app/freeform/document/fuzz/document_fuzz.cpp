// Fuzz target for the project document decoder: any bytes that parse as JSON must decode without
// a crash, and whatever the reader makes of a value must be a fixed point of writing and reading
// (writing, reading and writing again gives the same text), so that undo copies and autosaves
// never drift.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "freeform/document/project_decoding.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "shell/common/json_field_reader.h"
#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"

using namespace quillmark;
using namespace quillmark::freeform;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkFixedPoint(const ProjectDocument& document) {
    const std::string once = encodeJsonText(projectDocumentToJson(document));
    const std::string twice = encodeJsonText(projectDocumentToJson(document.copy()));
    check(once == twice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)parseNumberText(text);
    // The program's own reader takes exactly what the reference parser takes, with the same
    // value.
    const Json reference = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    const std::optional<Json> read = readJsonText(text);
    check(read.has_value() == !reference.is_discarded());
    if (!read) return 0;
    check(read->dump() == reference.dump());
    const Json& value = *read;

    checkFixedPoint(readProjectDocument(value));
    (void)WorkspaceSettings::fromJson(value);
    (void)validateFreeformProject(value);

    IdGenerator ids(1, [] { return std::int64_t{1'700'000'000'000'000}; });
    const DecodeResult decoded = decodeProjectDocument(value, ids);
    check(decoded.document.has_value() != decoded.error.has_value());
    if (decoded.document) {
        checkFixedPoint(*decoded.document);
        // A decoded document opens again, unchanged.
        IdGenerator again(2, [] { return std::int64_t{1'700'000'000'000'000}; });
        const DecodeResult reopened =
            decodeProjectDocument(projectDocumentToJson(*decoded.document), again);
        check(reopened.document.has_value());
        check(encodeJsonText(projectDocumentToJson(*reopened.document)) ==
              encodeJsonText(projectDocumentToJson(*decoded.document)));
        (void)drawingOnlyCopy(projectDocumentToJson(*decoded.document));
    }
    return 0;
}
