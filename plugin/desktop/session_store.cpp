/*
 * Turns a map of session fields into a sealed file and back, and answers four channel calls on top
 * of that. Writing runs from map to codec bytes to sealed blob to a file with the magic in front;
 * reading takes the same path backwards and sorts the result into opened, damaged or key
 * unreachable. That split decides the fate of the file: a damaged one is deleted, while one whose
 * key is out of reach stays. Each handler looks up the path afresh, and the file is the state the
 * calls share. Reading and writing must agree on magic, entropy and codec.
 */
#include "plugin/desktop/session_store.h"

#include <cmath>
#include <limits>
#include <span>

#include "embedding/gcc_false_positive.h"
#include "embedding/standard_codec.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/desktop/session_sealing.h"
#include "plugin/files/app_folders.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr const char* kFolderUnavailable = "app storage folder unavailable";
constexpr const char* kCouldNotRead = "could not read the session file";
// Save and load both walk this list, so a field added here is stored and returned without further
// change. The expiry is left out because it is an integer and goes through helpers of its own.
constexpr const char* kStringKeys[] = {"authHeader", "displayName", "email", "avatarUrl",
                                       "refreshToken"};

// The pointer leads into the map itself, so it is good only while that entry stays in place. Null
// means the key is absent.
const EncodableValue* storedValue(const EncodableMap& map, const char* key) {
    auto it = map.find(EncodableValue(key));
    return it == map.end() ? nullptr : &it->second;
}

// An absent key and a value of another type both read as an empty string, so load can fill every
// text field without checking it first.
std::string storedString(const EncodableMap& map, const char* key) {
    const EncodableValue* value = storedValue(map, key);
    const std::string* text = value ? value->getIf<std::string>() : nullptr;
    return text ? *text : std::string();
}

// Accepts both integer widths and gives 0 for an absent key or another type. Real numbers need no
// case here, since save has already turned them into integers.
int64_t storedInteger(const EncodableMap& map, const char* key) {
    const EncodableValue* value = storedValue(map, key);
    if (value == nullptr) return 0;
    if (const int32_t* small = value->getIf<int32_t>()) return *small;
    if (const int64_t* large = value->getIf<int64_t>()) return *large;
    return 0;
}

// An integer as is; a real number truncated toward zero (NaN and values out of range of a
// 64-bit integer count as absent); anything else 0.
int64_t expiryArgument(const EncodableMap* arguments) {
    const EncodableValue* value = findArgument(arguments, "expiresAtMillis");
    if (value == nullptr) return 0;
    if (const int32_t* small = value->getIf<int32_t>()) return *small;
    if (const int64_t* large = value->getIf<int64_t>()) return *large;
    if (const double* real = value->getIf<double>()) {
        // For example, 1500.9 gives 1500 and -1500.9 gives -1500.
        const double whole = std::trunc(*real);
        // The upper bound is exclusive because 9223372036854775808 is one more than the largest
        // 64-bit integer, and casting it would be undefined behaviour. The lower bound is itself a
        // valid value.
        if (std::isfinite(whole) && whole >= -9223372036854775808.0 &&
            whole < 9223372036854775808.0) {
            return static_cast<int64_t>(whole);
        }
    }
    return 0;
}

// The tokens leave memory with the call.
void wipeStrings(EncodableMap& map) {
    // The map's keys are const and serve as field names, so just the text values are overwritten.
    for (auto& [key, value] : map) {
        if (std::string* text = std::get_if<std::string>(&value)) wipeText(*text);
    }
}

std::u16string temporarySibling(const std::u16string& path) {
    return path + u".tmp";
}

}  // namespace

std::optional<std::u16string> sessionFilePath() {
    std::optional<std::u16string> folder = noBackupStorageFolder();
    if (!folder) return std::nullopt;
    return *folder + u"/auth.dat";
}

SessionDecode decodeSessionBytes(const std::vector<uint8_t>& bytes) {
    // The kind starts as damaged, so each early return that leaves it unchanged tells
    // readSessionMap to delete the file.
    SessionDecode decoded;
    // A file of exactly 8 bytes, the magic with nothing after it, is turned away too. The size
    // test must come first, or the comparison could read past the end of a short file.
    if (bytes.size() <= kSessionFileMagicSize ||
        !std::equal(kSessionFileMagic, kSessionFileMagic + kSessionFileMagicSize, bytes.begin())) {
        return decoded;
    }
    const SessionProtection protection = readSessionProtection();
    SessionKeysInHand inHand = sessionKeysInHand(protection);
    std::optional<std::vector<uint8_t>> plain;
    // The loop runs to the end even after a key has opened the blob, because the remaining keys
    // still have to be wiped.
    for (std::vector<uint8_t>& key : inHand.keys) {
        if (!plain) {
            plain = openSessionBlob(key, protection.entropy,
                                    std::span<const uint8_t>(bytes).subspan(kSessionFileMagicSize));
        }
        wipeBytes(key);
    }
    if (!plain) {
        // Only the keys that sealed it can prove a blob damaged; while one of them cannot be had
        // the session is kept for the next time they can.
        if (!inHand.complete) decoded.kind = SessionDecode::Kind::keyUnreachable;
        return decoded;
    }
    std::optional<EncodableValue> value =
        embedding::StandardMessageCodec::instance().decodeMessage(*plain);
    wipeBytes(*plain);
    // A blob that opened but does not decode to a map counts as damaged even when the set of keys
    // is incomplete: the right key was found, so waiting for another cannot help.
    if (!value) return decoded;
    EncodableMap* map = std::get_if<EncodableMap>(&*value);
    if (map == nullptr) return decoded;
    decoded.kind = SessionDecode::Kind::opened;
    decoded.map = std::move(*map);
    return decoded;
}

// Folds damaged and key unreachable into one empty result, so it cannot tell a caller whether the
// file may be deleted.
std::optional<EncodableMap> decodeSessionFile(const std::vector<uint8_t>& bytes) {
    SessionDecode decoded = decodeSessionBytes(bytes);
    if (decoded.kind != SessionDecode::Kind::opened) return std::nullopt;
    return std::move(decoded.map);
}

SessionReadResult readSessionMap(const std::u16string& path) {
    std::vector<uint8_t> bytes;
    switch (readWholeFile(path, bytes, kSessionFileLimit)) {
        case ReadFileResult::notFound:
            return {};
        // A failed read proves nothing about the content, so the file is kept and the caller gets
        // an error instead of a signed-out state.
        case ReadFileResult::failed:
            return {SessionReadResult::Kind::unreadable, {}};
        case ReadFileResult::read:
        case ReadFileResult::tooLarge:
            break;
    }
    SessionDecode decoded = decodeSessionBytes(bytes);
    switch (decoded.kind) {
        case SessionDecode::Kind::opened:
            return {SessionReadResult::Kind::loaded, std::move(decoded.map)};
        case SessionDecode::Kind::keyUnreachable:
            // Signed out for this run only: the file waits for its key.
            return {};
        case SessionDecode::Kind::damaged:
            break;
    }
    // A file that its key proves damaged is never reported: it goes, and the user is signed out.
    deleteFileIfExists(path);
    return {};
}

Outcome writeSessionFile(const std::u16string& path, const EncodableMap& map) {
    std::vector<uint8_t> plain =
        embedding::StandardMessageCodec::instance().encodeMessage(EncodableValue(map));
    const SessionProtection protection = readSessionProtection();
    // Passing true lets the first save make the key. Without a key there is no blob, and the
    // failure returns before the path is touched, so an earlier file stays as it was.
    std::optional<std::vector<uint8_t>> key = sessionKey(protection, true);
    std::optional<std::vector<uint8_t>> blob;
    if (key) {
        blob = sealSessionBlob(*key, protection.entropy, plain);
        wipeBytes(*key);
    }
    // Has to stay ahead of the failure return, so that the plain text is wiped whether or not
    // sealing worked.
    wipeBytes(plain);
    if (!blob) return Outcome::failure("could not encrypt the session");
    // With 100 bytes of encoded map, the blob has 1 + 12 + 100 + 16 = 129 bytes and the file 137.
    std::vector<uint8_t> image(kSessionFileMagic, kSessionFileMagic + kSessionFileMagicSize);
    // GCC 12 reads the vector grown past its 8 magic bytes as still 8 bytes long.
    QM_GCC_FALSE_POSITIVE_2("-Warray-bounds", "-Wstringop-overread")
    image.insert(image.end(), blob->begin(), blob->end());
    QM_GCC_FALSE_POSITIVE_END
    if (!writeFileThroughTemp(path, image)) {
        return Outcome::failure("could not write the session file");
    }
    return Outcome::success();
}

void registerAuthStoreMethods(ChannelRegistry& registry) {
    registry.bindValueHandler(kAuthStoreChannel, "save", [](const EncodableValue& arguments) {
        std::optional<std::u16string> path = sessionFilePath();
        if (!path) return Outcome::failure(kFolderUnavailable);
        const EncodableMap* given = asArgumentMap(arguments);
        EncodableMap map;
        for (const char* key : kStringKeys) {
            // A field the caller leaves out is not stored, and load later returns it as an empty
            // string. Nothing is carried over from an earlier file.
            if (std::optional<std::string> text = optionalStringArgument(given, key)) {
                map.insert_or_assign(EncodableValue(key), EncodableValue(std::move(*text)));
            }
        }
        map.insert_or_assign(EncodableValue("expiresAtMillis"),
                             EncodableValue(expiryArgument(given)));
        Outcome outcome = writeSessionFile(*path, map);
        wipeStrings(map);
        return outcome;
    });

    registry.bindValueHandler(kAuthStoreChannel, "load", [](const EncodableValue&) {
        std::optional<std::u16string> path = sessionFilePath();
        if (!path) return Outcome::failure(kFolderUnavailable);
        SessionReadResult result = readSessionMap(*path);
        if (result.kind == SessionReadResult::Kind::unreadable) {
            return Outcome::failure(kCouldNotRead);
        }
        if (result.kind == SessionReadResult::Kind::noSession) return Outcome::success();
        const EncodableValue* header = storedValue(result.map, "authHeader");
        // Without a text authHeader the call answers as signed out but leaves the file alone. An
        // empty header still passes, since only the type is checked.
        if (header == nullptr || !header->is<std::string>()) {
            wipeStrings(result.map);
            return Outcome::success();
        }
        std::vector<std::pair<std::string, EncodableValue>> pairs;
        for (const char* key : kStringKeys) {
            pairs.emplace_back(key, EncodableValue(storedString(result.map, key)));
        }
        pairs.emplace_back("expiresAtMillis",
                           EncodableValue(storedInteger(result.map, "expiresAtMillis")));
        // The pairs hold their own copies by now; wiping any earlier would destroy the values
        // still to be read.
        wipeStrings(result.map);
        return Outcome::success(buildResultMap(std::move(pairs)));
    });

    registry.bindValueHandler(kAuthStoreChannel, "clear", [](const EncodableValue&) {
        std::optional<std::u16string> path = sessionFilePath();
        if (!path) return Outcome::failure(kFolderUnavailable);
        // Both deletions are tried before the result is looked at, so a failure on the session
        // file does not leave the temporary one untried. Only the session file decides the
        // outcome.
        const bool removed = deleteFileIfExists(*path);
        deleteFileIfExists(temporarySibling(*path));
        if (!removed) return Outcome::failure("could not remove the session file");
        return Outcome::success();
    });

    registry.bindValueHandler(
        kAuthStoreChannel, "updateAvatarUrl", [](const EncodableValue& arguments) {
            std::optional<std::u16string> path = sessionFilePath();
            if (!path) return Outcome::failure(kFolderUnavailable);
            SessionReadResult result = readSessionMap(*path);
            if (result.kind == SessionReadResult::Kind::unreadable) {
                return Outcome::failure(kCouldNotRead);
            }
            // Stopping here also keeps a file that waits for its key from being replaced by a map
            // with nothing but an avatar.
            if (result.kind == SessionReadResult::Kind::noSession) return Outcome::success();
            // The other fields go back as they were read, expiry included. A missing argument
            // stores an empty string.
            result.map.insert_or_assign(
                EncodableValue("avatarUrl"),
                EncodableValue(
                    optionalStringArgument(asArgumentMap(arguments), "avatarUrl").value_or("")));
            Outcome outcome = writeSessionFile(*path, result.map);
            wipeStrings(result.map);
            return outcome;
        });
}

}  // namespace quillmark
