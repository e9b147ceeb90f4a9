#pragma once
// Project documents of the measuring tools inside the storage folder: listed newest first from
// the folder itself and its direct sub-folders, saved into a project folder of their own (or over
// the file a project was opened from) and deleted, a project folder with everything in it. The
// storage folder is read afresh at every call. Symbolic links are not project documents: they
// are neither listed nor searched, never written through and, inside a deleted project folder,
// removed without being followed.

#include <optional>
#include <string>
#include <string_view>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"

namespace quillmark {

class ChannelRegistry;

inline constexpr const char16_t* kDefaultDocumentExtension = u".qmk";
inline constexpr const char16_t* kDefaultDocumentPrefix = u"PrimerMeasure-";
inline constexpr const char16_t* kDefaultDocumentName = u"quillmark-project";
// Longest project name kept in a folder name, and longest project identity accepted, in UTF-16
// units.
inline constexpr std::size_t kProjectNameMaxUnits = 100;
inline constexpr std::size_t kProjectIdentityMaxUnits = 128;

// The project folder a document of this project goes into: the cleaned name, "-" and 8 lower-case
// hexadecimal digits taken from the identity. `name` is empty (and `error` too) when the document
// goes into the storage folder itself.
struct ProjectFolderName {
    std::u16string name;
    std::string error;
};
ProjectFolderName projectFolderName(const std::optional<std::u16string>& projectName,
                                    const std::optional<std::u16string>& projectId);
// The first 4 bytes of the SHA-256 of the text, as 8 lower-case hexadecimal digits.
std::optional<std::string> shortIdentityHash(std::string_view utf8);
// At least 10 units long and ending in "-" and 8 digits of 0-9a-f (lower case only).
bool hasProjectFolderForm(std::u16string_view name);
// Letter case ignored by Unicode simple case folding.
bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix);
bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix);

// Handlers of "listProjectDocuments", "saveProjectDocument" and "deleteProjectDocument"; any
// thread.
Outcome handleListProjectDocuments(const embedding::EncodableValue& arguments);
Outcome handleSaveProjectDocument(const embedding::EncodableValue& arguments);
Outcome handleDeleteProjectDocument(const embedding::EncodableValue& arguments);

// Binds the three handlers on "quillmark/native_files".
void bindProjectDocumentMethods(ChannelRegistry& registry);

}  // namespace quillmark
