#pragma once
// The checks an update installer goes through before it may run: the file is opened once and
// every check (folder, size, digest) reads through that one descriptor, so the file that passed
// is the file that is started.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "embedding/encodable_value.h"

namespace quillmark {

inline constexpr const char* kUpdateFolderName = "Quillmark-update";
inline constexpr int64_t kMaxInstallerSize = 1073741824;  // 1 GiB
inline constexpr size_t kMaxInstallerPathLength = 1039;   // UTF-16 code units

// An installer opened for reading. Owns the descriptor (close-on-exec); closed when the record
// goes or through release().
class InstallerFile {
  public:
    InstallerFile() = default;
    InstallerFile(std::string fullPath, int fd, int64_t size);
    ~InstallerFile();
    InstallerFile(InstallerFile&& other) noexcept;
    InstallerFile& operator=(InstallerFile&& other) noexcept;
    InstallerFile(const InstallerFile&) = delete;
    InstallerFile& operator=(const InstallerFile&) = delete;

    const std::string& fullPath() const { return fullPath_; }
    int fd() const { return fd_; }
    int64_t size() const { return size_; }
    void close();
    // Hands the descriptor over to the caller.
    int release();

  private:
    std::string fullPath_;
    int fd_ = -1;
    int64_t size_ = 0;
};

// The user's private update folder: the temporary folder followed by "Quillmark-update".
std::string updateFolderPath();
// Creates the update folder (mode 0700) when missing; false when it exists but is not a folder
// of this user that only this user can reach.
bool ensureUpdateFolder();

// Reads "path" from the argument map and opens it: an InstallerFile, or the error text.
std::variant<InstallerFile, std::string> openInstaller(const embedding::EncodableMap* arguments);
// 64 lower-case hexadecimal digits of the SHA-256 of everything behind the descriptor.
std::optional<std::string> installerSha256(int fd);
// The path a descriptor stands for, with every link resolved; none when it cannot be read.
std::optional<std::string> finalPathOfHandle(int fd);
// True when the file behind the descriptor lies directly in the update folder, and that folder is
// a real folder owned by this user and closed to everybody else.
bool isInUpdateFolder(int fd);

// The quoted path, then every text item of `arguments` after one space, unchanged.
std::string buildInstallerCommandLine(const std::string& fullPath,
                                      const embedding::EncodableValue* arguments);
// The argument vector the installer receives: the path, then the words (split at spaces and
// tabs) of every text item of `arguments`, exactly as the command line reads.
std::vector<std::string> buildInstallerArgv(const std::string& fullPath,
                                            const embedding::EncodableValue* arguments);

std::string lowerHex(const uint8_t* bytes, size_t size);
// "0x" and eight upper-case hexadecimal digits.
std::string statusText(uint32_t status);

}  // namespace quillmark
