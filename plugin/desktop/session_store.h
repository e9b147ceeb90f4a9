#pragma once
// The signed-in user's session, kept in one sealed file ("auth.dat" in the no-backup storage
// folder) behind the channel "quillmark/auth_store": "save", "load", "clear" and
// "updateAvatarUrl". No session data stays in memory between calls; every buffer that held the
// plain text is wiped before it is released.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"

namespace quillmark {

class ChannelRegistry;

inline constexpr const char* kAuthStoreChannel = "quillmark/auth_store";
// Files above this size are not read (and count as corrupt).
inline constexpr size_t kSessionFileLimit = 1048576;

struct SessionReadResult {
    enum class Kind { noSession, loaded, unreadable } kind = Kind::noSession;
    embedding::EncodableMap map;  // when loaded
};

// "<no-backup storage folder>/auth.dat"; none when that folder cannot be had.
std::optional<std::u16string> sessionFilePath();
// A corrupt file (too small, too large, another magic, not a map, or failing authentication
// with every key that may have sealed it) is deleted and reads as no session. A file whose key
// cannot be had now (the Secret Service does not answer, or the key is not where it is kept)
// reads as no session and stays, so the session is back once the key is.
SessionReadResult readSessionMap(const std::u16string& path);

struct SessionDecode {
    enum class Kind { opened, keyUnreachable, damaged } kind = Kind::damaged;
    embedding::EncodableMap map;  // when opened
};
SessionDecode decodeSessionBytes(const std::vector<uint8_t>& bytes);
// The map of a file that opens; none otherwise.
std::optional<embedding::EncodableMap> decodeSessionFile(const std::vector<uint8_t>& bytes);
Outcome writeSessionFile(const std::u16string& path, const embedding::EncodableMap& map);

void registerAuthStoreMethods(ChannelRegistry& registry);

}  // namespace quillmark
