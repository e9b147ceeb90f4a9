#pragma once
// Single instance and the hand-over of file arguments from a second start.
//
// The running instance is marked by an exclusive lock file and found through a local socket,
// both named "Quillmark-%016llx" after the FNV-1a hash of the upper-cased executable path, in
// the user's private runtime folder. The socket carries the forwarded-files block:
//   4 bytes  tag "QMKF" (the letters in order, i.e. big-endian)
//   4 bytes  block size in bytes, little-endian (even, at most 4 MiB)
//   n bytes  UTF-16LE full paths, each followed by one NUL code unit
// and is answered with a little-endian 32-bit result: 1 taken, anything else refused.
// Only a peer of the same user is served, and the client talks only to a server of its user.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace quillmark::platform {

inline constexpr uint32_t kForwardedFilesTag = 0x514D4B46;  // "QMKF"
inline constexpr uint32_t kForwardedFilesMaxBytes = 4 * 1024 * 1024;

// FNV-1a 64 over whole UTF-16 code units of the path, upper-cased first.
uint64_t instanceHash(const std::u16string& executablePath);
// "Quillmark-%016llx"
std::string instanceName(uint64_t hash);
// The user's private runtime folder (XDG_RUNTIME_DIR, else a 0700 folder under the temp folder).
std::string runtimeFolder();
// Full path of the socket / lock file for a name.
std::string socketPath(const std::string& name);
std::string lockPath(const std::string& name);

// Takes the instance lock. Returns true when this process is the first holder; false when
// another live process holds it (the "already exists" case). The lock is kept for the life of
// the process; a process that found it taken joins a shared hold on it, so the name stays
// taken while any instance lives. When no lock file can be made at all, returns true: without
// it the program cannot know of other instances and starts normally.
bool acquireInstanceLock(const std::string& name);

// Splits a forwarded block into its non-empty paths (a last path without NUL counts too).
std::vector<std::u16string> splitForwardedBlock(const std::vector<uint8_t>& block);
// Builds a block from full paths.
std::vector<uint8_t> buildForwardedBlock(const std::vector<std::u16string>& fullPaths);

// Sends a block to the running instance's socket; returns the answer, or -1 when nobody
// listens, the peer closes, or `timeoutMs` pass without an answer.
int sendForwardedFiles(const std::string& name, const std::vector<uint8_t>& block,
                       int timeoutMs = 5000);
// True when a server answers on the name's socket (used to look for the running window).
bool instanceListening(const std::string& name);

// Listens on the name's socket on the UI thread. For each well-formed message with the tag,
// `onBlock` is called with the block and its result is sent back. Blocks of odd size, over
// 4 MiB, or left incomplete for 10 s are answered 0 without calling `onBlock`; a wrong tag or a
// peer of another user is closed unanswered. When another live instance already answers on
// the name (a further instance), the server takes the name over once that instance has ended.
class ForwardedFilesServer {
  public:
    using BlockHandler = std::function<int(const std::vector<uint8_t>& block)>;
    ForwardedFilesServer(std::string name, BlockHandler onBlock);
    ~ForwardedFilesServer();
    bool listening() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillmark::platform
