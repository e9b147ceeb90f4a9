/*
 * Lists, saves and deletes project documents in the storage folder and one level of sub-folders
 * below it. A project's folder name is derived from its name and identity when saving, and the
 * same name form later decides whether deleting a document takes its whole folder along. Handlers
 * get the storage setting first-hand on each call and keep no state here. Paths that come in as
 * URIs are made full and checked against the disk and the allowed folders before something is
 * written or removed.
 */
#include "plugin/desktop/project_documents.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <QChar>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "embedding/gcc_false_positive.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/desktop/folder_entries.h"
#include "plugin/desktop/save_locations.h"
#include "plugin/desktop/storage_setup.h"
#include "plugin/desktop/tree_removal.h"
#include "plugin/files/chosen_file_list.h"
#include "plugin/files/file_chooser.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"
#include "plugin/files/file_writing.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableValue;

namespace {

constexpr const char* kNoStorageFolder = "Select a Quillmark storage folder first";
// One answer for several refusals when deleting: an unreadable URI, a path that is no regular
// file, and a file outside the two permitted levels.
constexpr const char* kNotInStorage = "প্রজেক্টটি Quillmark ফোল্ডারে পাওয়া যায়নি";
constexpr const char* kNoOverwrite = "মূল ফাইলে লেখার অনুমতি নেই; Save As ব্যবহার করুন";
// Both path separators are in this set, so a project name cannot spell a path of several folders.
constexpr std::u16string_view kForbiddenNameCharacters = u"\\/:*?\"<>|";

// Empty text counts as blank, since all_of is true for an empty range.
bool isBlank(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return QChar(c).isSpace(); });
}

// Capitals are left out on purpose: the suffix made by projectFolderName and the test in
// hasProjectFolderForm rely on the same digits.
bool isLowerHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// A regular file, reached without the last component being a link.
bool isExistingFile(const std::u16string& path) {
    struct stat info {};
    return ::lstat(nativePathBytes(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A real folder, not a link to one.
bool isRealFolder(const std::u16string& path) {
    struct stat info {};
    return ::lstat(nativePathBytes(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing argument stays distinct from an empty one. For listing, a missing prefix means the
// default one is cut from shown names, while an empty prefix cuts nothing.
std::optional<std::u16string> wideArgument(const embedding::EncodableMap* map,
                                           std::string_view key) {
    const std::optional<std::string> text = optionalStringArgument(map, key);
    if (!text) return std::nullopt;
    return utf8ToWide(*text);
}

EncodableValue savedFileReply(const std::u16string& path) {
    return buildResultMap({
        {"uri", EncodableValue(pathToFileUri(path))},
        {"path", EncodableValue(wideToUtf8(friendlyPath(path)))},
    });
}

// Keeps the time beside the finished reply map, so sorting need not look it up inside the map.
struct Found {
    int64_t modified = 0;
    EncodableValue entry;
};

}  // namespace

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    // Has to come first: the view below takes prefix.size() units from the text and would run past
    // the end of a shorter one.
    if (prefix.size() > text.size()) return false;
    return QStringView(text.data(), static_cast<qsizetype>(prefix.size()))
               .compare(QStringView(prefix.data(), static_cast<qsizetype>(prefix.size())),
                        Qt::CaseInsensitive) == 0;
}

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view suffix) {
    if (suffix.size() > text.size()) return false;
    // For "Plan.QMK" and ".qmk" the tail starts at 8 - 4 = 4, and ".QMK" matches.
    return startsWithIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// The last 9 units must be the dash and 8 digits, and the minimum of 10 demands at least one unit
// of name before them: "a-0123abcd" passes, "-0123abcd" does not. Loosening this widens what
// handleDeleteProjectDocument removes as a whole folder.
bool hasProjectFolderForm(std::u16string_view name) {
    if (name.size() < 10) return false;
    const std::u16string_view tail = name.substr(name.size() - 9);
    return tail[0] == u'-' && std::all_of(tail.begin() + 1, tail.end(), isLowerHexDigit);
}

std::optional<std::string> shortIdentityHash(std::string_view utf8) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest answers 1 on success. The length test covers the four bytes read below.
    if (EVP_Digest(utf8.data(), utf8.size(), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length < 4) {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // The high half of a byte comes first, so 0xBA gives "ba". The text "abc", whose SHA-256
    // begins BA 78 16 BF, yields "ba7816bf".
    for (int i = 0; i < 4; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

// Three results are possible: a name, an error, or both empty when name or identity is missing or
// blank. Callers must look at `error` first, since an empty name alone means the storage folder
// itself.
ProjectFolderName projectFolderName(const std::optional<std::u16string>& projectName,
                                    const std::optional<std::u16string>& projectId) {
    ProjectFolderName result;
    if (!projectName || !projectId || isBlank(*projectName) || isBlank(*projectId)) return result;
    if (projectId->size() > kProjectIdentityMaxUnits) {
        result.error = "Invalid project identity";
        return result;
    }

    std::u16string name = *projectName;
    // Replaced one for one, so the length stays the same: "A/B:1" becomes "A_B_1".
    for (char16_t& c : name) {
        if (kForbiddenNameCharacters.find(c) != std::u16string_view::npos) c = u'_';
    }
    // Trims spaces and control characters from both ends; base() turns the reverse hit into the
    // position just after the last kept unit. If nothing lies above 0x20, `first` is the end and
    // `last` the beginning, so the comparison fails and the name becomes empty.
    const auto first = std::find_if(name.begin(), name.end(), [](char16_t c) { return c > 0x20; });
    const auto last =
        std::find_if(name.rbegin(), name.rend(), [](char16_t c) { return c > 0x20; }).base();
    name = first < last ? std::u16string(first, last) : std::u16string();
    // With a surrogate pair at indexes 99 and 100, the cut to 100 units leaves its first half at
    // the end; dropping that gives 99 units.
    if (name.size() > kProjectNameMaxUnits) {
        name.resize(kProjectNameMaxUnits);
        // Half a character would turn into a replacement character on disk.
        if (isHighSurrogate(name.back())) name.pop_back();
    }
    // Runs after trimming, so control characters at the ends vanish while inner ones become
    // visible: a tab, "Plan", a tab and "A" give "Plan_A".
    for (char16_t& c : name) {
        if (c < 0x20) c = u'_';
    }
    // Reached by names that are not blank to isBlank yet hold nothing above 0x20, such as a lone
    // U+0001.
    if (name.empty()) {
        result.error = "Invalid project name";
        return result;
    }

    const std::string identity = wideToUtf8(*projectId);
    std::string suffix;
    // An identity that is already 32 lower-case hexadecimal digits lends its first 8: one starting
    // "0123456789abcdef" makes "Plan-01234567" for the name "Plan". Other forms are hashed, so the
    // suffix has the same shape and repeats for the same identity. Changing either rule would send
    // later saves to a different folder.
    if (identity.size() == 32 &&
        std::all_of(identity.begin(), identity.end(), [](char c) { return isLowerHexDigit(c); })) {
        suffix = identity.substr(0, 8);
    } else if (const std::optional<std::string> hash = shortIdentityHash(identity)) {
        suffix = *hash;
    } else {
        result.error = "Cannot hash project identity";
        return result;
    }
    result.name = name + u"-" + utf8ToWide(suffix);
    return result;
}

Outcome handleListProjectDocuments(const EncodableValue& arguments) {
    const embedding::EncodableMap* map = asArgumentMap(arguments);
    const std::optional<std::u16string> prefix = wideArgument(map, "prefix");
    std::vector<std::u16string> extensions;
    // Extensions come without their dot. Items that are not strings are skipped, and a list
    // without usable items matches no file; the default extension applies when there is no list at
    // all.
    if (const EncodableList* list = listArgument(map, "extensions")) {
        for (const EncodableValue& item : *list) {
            if (const auto* text = item.getIf<std::string>()) {
                // GCC 12 takes the one-letter prefix put before the text for an overlapping copy.
                QM_GCC_FALSE_POSITIVE("-Wrestrict")
                extensions.push_back(u"." + utf8ToWide(*text));
                QM_GCC_FALSE_POSITIVE_END
            }
        }
    } else {
        extensions.emplace_back(kDefaultDocumentExtension);
    }

    const std::optional<std::u16string> storage = readProjectFolderSetting();
    // No storage folder chosen yet is an ordinary state for listing, so the answer is an empty
    // list; saving a new file and deleting report it as a failure.
    if (!storage) return Outcome::success(EncodableValue(EncodableList()));

    // The storage folder must stay at index 0, because "projectFolder" is derived from the index.
    // Folders found here are not searched for further ones, so the depth ends at one.
    std::vector<std::u16string> folders{*storage};
    for (const FolderEntry& entry : listFolderEntries(*storage)) {
        // Names that are not valid UTF-8 would reach the application as URIs that find nothing.
        if (entry.isFolder && entry.nameIsText) {
            folders.push_back(joinPath(*storage, entry.name));
        }
    }

    // Without a prefix argument files are not filtered by prefix, yet the default is still cut
    // from the shown name: "PrimerMeasure-Hall.qmk" is listed as "Hall".
    const std::u16string removedPrefix = prefix ? *prefix : std::u16string(kDefaultDocumentPrefix);
    std::vector<Found> found;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::u16string& folder = folders[i];
        for (const FolderEntry& entry : listFolderEntries(folder)) {
            if (entry.isFolder || entry.isLink || !entry.nameIsText) continue;
            const std::u16string& file = entry.name;
            // The first matching extension is also the one cut off, so their order counts: for
            // "a.tar.gz", "gz" ahead of "tar.gz" gives "a.tar", the reverse gives "a".
            const auto match = std::find_if(
                extensions.begin(), extensions.end(),
                [&](const std::u16string& ext) { return endsWithIgnoringCase(file, ext); });
            if (match == extensions.end()) continue;
            if (prefix && !startsWithIgnoringCase(file, *prefix)) continue;

            std::u16string name = file;
            if (name.starts_with(removedPrefix)) name.erase(0, removedPrefix.size());
            // Cutting the prefix may leave no more than the extension. "PrimerMeasure-.qmk" has
            // become ".qmk", 4 units against 4, and gets an empty name; "file" still carries the
            // full one.
            name = name.size() > match->size() ? name.substr(0, name.size() - match->size())
                                               : std::u16string();

            const int64_t modified = entry.modifiedMillis;
            found.push_back(
                {modified, buildResultMap({
                               {"uri", EncodableValue(pathToFileUri(joinPath(folder, file)))},
                               {"name", EncodableValue(wideToUtf8(name))},
                               {"file", EncodableValue(wideToUtf8(file))},
                               {"modified", EncodableValue(modified)},
                               {"size", EncodableValue(static_cast<int64_t>(entry.size))},
                               {"folder", EncodableValue(wideToUtf8(baseName(folder)))},
                               {"projectFolder", EncodableValue(i != 0)},
                           })});
        }
    }
    // Newest first. Equal times keep the order of collection, with files of the storage folder
    // ahead of those in sub-folders.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.modified > b.modified; });
    EncodableList list;
    list.reserve(found.size());
    for (Found& item : found) list.push_back(std::move(item.entry));
    return Outcome::success(EncodableValue(std::move(list)));
}

// Saves over the file named by "existingUri" if that is given, otherwise as a new file in the
// project folder or the storage folder. Project and file names are checked in both cases, though
// overwriting keeps the existing file's own name.
Outcome handleSaveProjectDocument(const EncodableValue& arguments) {
    const embedding::EncodableMap* map = asArgumentMap(arguments);
    const ProjectFolderName project =
        projectFolderName(wideArgument(map, "projectName"), wideArgument(map, "projectId"));
    if (!project.error.empty()) return Outcome::failure(project.error);

    const std::optional<std::u16string> storage = readProjectFolderSetting();
    // Stays empty without a storage folder. That is not yet a failure, since a file the user chose
    // elsewhere can still be overwritten.
    std::optional<std::u16string> target = storage;
    if (storage && !project.name.empty()) {
        // If a child is found for this name, the name it returns is used for the path in place of
        // the computed one.
        const std::optional<std::u16string> existing = existingChildName(*storage, project.name);
        target = joinPath(*storage, existing ? *existing : project.name);
        // A link of that name is not followed into some other place.
        if (!ensureDirectoryTree(*target) || !isRealFolder(*target)) {
            return Outcome::failure("Cannot create project folder");
        }
    }

    const std::optional<std::u16string> filename = wideArgument(map, "filename");
    if (!filename) return Outcome::failure("Filename required");
    // Separators are refused outright, before sanitizeFileName runs, so a name meant as a path is
    // reported and not quietly rewritten.
    if (filename->empty() || isBlank(*filename) ||
        filename->find_first_of(u"/\\") != std::u16string::npos) {
        return Outcome::failure("Invalid file name");
    }
    const std::vector<uint8_t>* bytes = bytesArgument(map, "bytes");
    if (bytes == nullptr) return Outcome::failure("File bytes required");

    if (const std::optional<std::string> existingUri = optionalStringArgument(map, "existingUri")) {
        const std::optional<std::u16string> given = fileUriToPath(*existingUri);
        if (!given) return Outcome::failure(kNoOverwrite);
        // The tests below and the write use this one full path, so what is checked is what is
        // written.
        const std::u16string path = fullPath(*given);
        if (!isExistingFile(path)) return Outcome::failure(kNoOverwrite);
        const std::u16string parent = parentDirectory(path);
        // A URI alone gives no right to write. The file must have been chosen by the user or lie
        // directly in the project's folder or the storage folder; the optional folders are tested
        // before they are dereferenced.
        const bool allowed = isChosenFile(path) || (target && samePath(parent, *target)) ||
                             (storage && samePath(parent, *storage));
        if (!allowed) return Outcome::failure(kNoOverwrite);
        if (!writeViaPartFile(path, *bytes)) {
            return Outcome::failure("Cannot write " + wideToUtf8(friendlyPath(path)));
        }
        rememberFileFolder(path);
        return Outcome::success(savedFileReply(path));
    }

    // Past this point `target` holds a value too, as it was copied from `storage` or set to a
    // folder inside it.
    if (!storage) return Outcome::failure(kNoStorageFolder);
    const std::u16string safeName = sanitizeFileName(*filename, kDefaultDocumentName);
    const std::optional<std::u16string> written = writeIntoFolder(*target, safeName, *bytes);
    if (!written) return Outcome::failure("Cannot create file");
    // Built from the name writeIntoFolder reports, not from `safeName`, so the reply points at the
    // file actually written.
    const std::u16string saved = joinPath(*target, *written);
    // The next dialog that opens a project of this kind starts in its folder.
    rememberFileFolder(saved);
    return Outcome::success(savedFileReply(saved));
}

// Accepts a regular file directly in the storage folder or one level below; a deeper one is
// refused. In "Plan-01234567" the whole folder goes, including other documents in it, while in a
// sub-folder such as "Photos" just the named file goes.
Outcome handleDeleteProjectDocument(const EncodableValue& arguments) {
    const std::optional<std::u16string> storage = readProjectFolderSetting();
    if (!storage) return Outcome::failure(kNoStorageFolder);
    const std::optional<std::string> uri = optionalStringArgument(asArgumentMap(arguments), "uri");
    if (!uri) return Outcome::failure("Project required");

    const std::optional<std::u16string> given = fileUriToPath(*uri);
    if (!given) return Outcome::failure(kNotInStorage);
    const std::u16string path = fullPath(*given);
    if (!isExistingFile(path)) return Outcome::failure(kNotInStorage);

    const std::u16string parent = parentDirectory(path);
    bool removed = false;
    // Tested first, so a file lying directly in the storage folder is removed alone, even if the
    // storage folder's own name has the project form.
    if (samePath(parent, *storage)) {
        removed = removePathWithRetry(path, false);
    } else if (samePath(parentDirectory(parent), *storage) && isRealFolder(parent)) {
        // A sub-folder that is a link leads outside the storage folder: its files are not ours.
        removed = hasProjectFolderForm(baseName(parent)) ? removeFolderTree(parent)
                                                         : removePathWithRetry(path, false);
    } else {
        return Outcome::failure(kNotInStorage);
    }
    if (!removed) return Outcome::failure("Cannot delete " + wideToUtf8(friendlyPath(path)));
    return Outcome::success(EncodableValue(true));
}

// The handlers are free functions without captured state, so these bindings put no lifetime demand
// on the caller.
void bindProjectDocumentMethods(ChannelRegistry& registry) {
    registry.bindValueHandler(kNativeFilesChannel, "listProjectDocuments",
                              handleListProjectDocuments);
    registry.bindValueHandler(kNativeFilesChannel, "saveProjectDocument",
                              handleSaveProjectDocument);
    registry.bindValueHandler(kNativeFilesChannel, "deleteProjectDocument",
                              handleDeleteProjectDocument);
}

}  // namespace quillmark
