#include "plugin/desktop/updater_checks.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <utility>

#include "plugin/core/channel_arguments.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableValue;

namespace {

constexpr size_t kHashChunk = 1048576;

std::string cannotOpen(int error) {
    return "cannot open installer (" + statusText(static_cast<uint32_t>(error)) + ")";
}

// The absolute, lexically normalised path (no links resolved), as the system's full-path rule
// gives it; none when the result would be too long.
std::optional<std::string> fullPathOf(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::nullopt;
    QString text = QFile::decodeName(QByteArray::fromStdString(path));
    if (!QDir::isAbsolutePath(text)) text = QDir::currentPath() + "/" + text;
    text = QDir::cleanPath(text);
    if (text.isEmpty() || static_cast<size_t>(text.size()) > kMaxInstallerPathLength) {
        return std::nullopt;
    }
    return QFile::encodeName(text).toStdString();
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A folder only this user can reach: not a link, owned by this user, no group or other bits.
bool isPrivateFolder(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

void appendWords(std::vector<std::string>& words, const std::string& text) {
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
}

}  // namespace

InstallerFile::InstallerFile(std::string fullPath, int fd, int64_t size)
    : fullPath_(std::move(fullPath)), fd_(fd), size_(size) {}

InstallerFile::~InstallerFile() {
    close();
}

InstallerFile::InstallerFile(InstallerFile&& other) noexcept
    : fullPath_(std::move(other.fullPath_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_) {}

InstallerFile& InstallerFile::operator=(InstallerFile&& other) noexcept {
    if (this != &other) {
        close();
        fullPath_ = std::move(other.fullPath_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

int InstallerFile::release() {
    return std::exchange(fd_, -1);
}

void InstallerFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string updateFolderPath() {
    return QFile::encodeName(QDir::cleanPath(QDir::tempPath()) + "/" + kUpdateFolderName)
        .toStdString();
}

bool ensureUpdateFolder() {
    const std::string folder = updateFolderPath();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return false;
    return isPrivateFolder(info);
}

std::variant<InstallerFile, std::string> openInstaller(const embedding::EncodableMap* arguments) {
    const std::optional<std::string> path = optionalStringArgument(arguments, "path");
    if (!path || path->empty()) return std::string("path is required");
    const std::optional<std::string> full = fullPathOf(*path);
    if (!full) return std::string("bad path");

    // Non-blocking, so that a pipe in the installer's place cannot hold the worker.
    const int fd = ::open(full->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return cannotOpen(errno);
    InstallerFile file(*full, fd, 0);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return cannotOpen(errno);
    // Folders and devices cannot be installers; they are refused as the system refuses to open
    // a folder as a file.
    if (!S_ISREG(info.st_mode)) return cannotOpen(EACCES);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return cannotOpen(errno);
    if (info.st_size <= 0 || info.st_size > kMaxInstallerSize) {
        return std::string("bad installer size");
    }
    return InstallerFile(*full, file.release(), info.st_size);
}

std::optional<std::string> installerSha256(int fd) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    std::vector<uint8_t> buffer(kHashChunk);
    off_t offset = 0;
    for (;;) {
        const ssize_t read = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (read < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (read == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(read)) != 1) {
            return std::nullopt;
        }
        offset += read;
    }
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1 || length != 32) {
        return std::nullopt;
    }
    return lowerHex(digest, length);
}

std::optional<std::string> finalPathOfHandle(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return std::nullopt;
    std::string path(buffer.data(), static_cast<size_t>(length));
    // A file removed after it was opened reads as "<path> (deleted)"; it lies nowhere.
    if (path.empty() || path.front() != '/') return std::nullopt;
    struct stat byPath {};
    struct stat byHandle {};
    if (::stat(path.c_str(), &byPath) != 0 || ::fstat(fd, &byHandle) != 0 ||
        byPath.st_dev != byHandle.st_dev || byPath.st_ino != byHandle.st_ino) {
        return std::nullopt;
    }
    return path;
}

bool isInUpdateFolder(int fd) {
    const std::string folderPath = updateFolderPath();
    struct stat linkInfo {};
    if (::lstat(folderPath.c_str(), &linkInfo) != 0 || !isPrivateFolder(linkInfo)) return false;
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat folderInfo {};
    const bool privateFolder = ::fstat(folder, &folderInfo) == 0 && isPrivateFolder(folderInfo);
    const std::optional<std::string> folderFinal = finalPathOfHandle(folder);
    ::close(folder);
    if (!privateFolder || !folderFinal) return false;
    const std::optional<std::string> installerFinal = finalPathOfHandle(fd);
    if (!installerFinal) return false;
    const std::string parent = parentOf(*installerFinal);
    // Paths on this platform are compared exactly.
    return !parent.empty() && parent == *folderFinal;
}

std::string buildInstallerCommandLine(const std::string& fullPath,
                                      const EncodableValue* arguments) {
    std::string line = "\"" + fullPath + "\"";
    if (arguments != nullptr && arguments->is<EncodableList>()) {
        for (const EncodableValue& item : arguments->as<EncodableList>()) {
            if (item.is<std::string>()) line += " " + item.as<std::string>();
        }
    }
    return line;
}

std::vector<std::string> buildInstallerArgv(const std::string& fullPath,
                                            const EncodableValue* arguments) {
    std::vector<std::string> argv{fullPath};
    if (arguments != nullptr && arguments->is<EncodableList>()) {
        for (const EncodableValue& item : arguments->as<EncodableList>()) {
            if (item.is<std::string>()) appendWords(argv, item.as<std::string>());
        }
    }
    return argv;
}

std::string lowerHex(const uint8_t* bytes, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

std::string statusText(uint32_t status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", status);
    return text;
}

}  // namespace quillmark
