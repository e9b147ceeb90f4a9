/*
 * Finds or makes the session key and seals and opens session blobs with it, using AES-256-GCM.
 * readSessionProtection takes the entropy text and the key store choice from the native settings;
 * sessionKey turns that choice into a key from the Secret Service or from a private key file.
 * Sealing and opening share one blob layout (version, nonce, ciphertext, tag) and the same
 * associated data, so a change to either must be made on both sides.
 */
#include "plugin/desktop/session_sealing.h"

#include <errno.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <array>
#include <memory>

#include "plugin/desktop/secret_service_key.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

namespace {

// AES-256 takes a key of exactly this size; the key file holds these raw bytes and nothing else.
constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
// First byte of a blob and also part of the associated data, so altering it in a stored blob makes
// opening fail.
constexpr uint8_t kBlobVersion = 1;

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Quillmark";
}

// The folder of the session key and the native settings, made like the app's data folders: for
// this user only (mode 0700), with every missing parent. Whoever comes first, the key file or a
// settings store, finds it private.
bool ensureConfigFolder() {
    return ensureDirectoryTree(configFolder().toStdU16String(), 0700);
}

// The header, the blob version and the entropy are authenticated with every blob.
std::vector<uint8_t> associatedData(const std::string& entropy) {
    // The entropy comes last and is the only part that varies in length, so no separator is
    // needed. Other entropy than at sealing makes the tag check fail, even with the right key.
    std::vector<uint8_t> aad(kSessionFileMagic, kSessionFileMagic + kSessionFileMagicSize);
    aad.push_back(kBlobVersion);
    aad.insert(aad.end(), entropy.begin(), entropy.end());
    return aad;
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The key file is trusted only when it is a regular file of ours, of the right size, that no
// one else can read or write.
std::optional<std::vector<uint8_t>> readKeyFile() {
    const std::string path =
        QFile::encodeName(QString::fromStdString(sessionKeyFilePath())).toStdString();
    // O_NOFOLLOW refuses a symbolic link in place of the key file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::vector<uint8_t>> key;
    // fstat looks at the open descriptor, so the checks and the read concern the same file even if
    // the path is replaced meanwhile. Mode 0600 passes; 0640 fails, as the group read bit survives
    // the mask.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
        static_cast<size_t>(info.st_size) == kKeyBytes) {
        std::vector<uint8_t> bytes(kKeyBytes);
        if (::read(fd, bytes.data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes)) {
            key = std::move(bytes);
        } else {
            wipeBytes(bytes);
        }
    }
    ::close(fd);
    return key;
}

// Writes a temporary file beside the target and renames it into place, so a reader finds the old
// key or the whole new one. On failure the temporary file is removed and an existing key file
// stays as it was.
bool writeKeyFile(const std::vector<uint8_t>& key) {
    if (!ensureConfigFolder()) return false;
    const std::string path =
        QFile::encodeName(QString::fromStdString(sessionKeyFilePath())).toStdString();
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    // O_EXCL demands a newly made file; the unlink above clears what an interrupted run may have
    // left, which would otherwise block each later attempt.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // fchmod sets 0600 whatever the umask took away at creation. A short write counts as failure,
    // and fsync puts the bytes on disk before the rename can make them the key.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
              ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
              ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

std::optional<std::vector<uint8_t>> newRandomKey() {
    std::vector<uint8_t> key(kKeyBytes);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    return key;
}

// With `create`, a new key is returned only once it is safely in the file; otherwise it is wiped,
// as sessions sealed with it could not be opened after a restart.
std::optional<std::vector<uint8_t>> fileKey(bool create) {
    if (auto key = readKeyFile()) return key;
    if (!create) return std::nullopt;
    auto key = newRandomKey();
    if (!key) return std::nullopt;
    if (!writeKeyFile(*key)) {
        wipeBytes(*key);
        return std::nullopt;
    }
    return key;
}

}  // namespace

void wipeBytes(std::vector<uint8_t>& bytes) {
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is not
    // read again. The size stays unchanged.
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

void wipeText(std::string& text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

// Has a side effect: it makes the folder private before any settings store can create it.
// sessionKeyFilePath only builds a path, so writeKeyFile ensures the folder itself.
std::string nativeSettingsPath() {
    // The settings stores would make the folder themselves, open to every user.
    ensureConfigFolder();
    return (configFolder() + "/NativeFiles.ini").toStdString();
}

std::string sessionKeyFilePath() {
    return (configFolder() + "/session.key").toStdString();
}

// Values that are missing or not recognised leave the defaults of SessionProtection in place; only
// the exact text "file" selects the key file.
SessionProtection readSessionProtection() {
    SessionProtection protection;
    QSettings settings(QString::fromStdString(nativeSettingsPath()), QSettings::IniFormat);
    const QString entropy = settings.value("SessionEntropy").toString();
    if (!entropy.isEmpty()) protection.entropy = entropy.toStdString();
    if (settings.value("SessionKeyStore").toString() == "file") {
        protection.keyStore = SessionKeyStore::file;
    }
    return protection;
}

// In automatic mode a key in the Secret Service wins, then an existing key file, then a new key
// stored in the service. When the service is unavailable or refuses the new key, fileKey takes
// over. With `create` false nothing is made or stored.
std::optional<std::vector<uint8_t>> sessionKey(const SessionProtection& protection, bool create) {
    if (protection.keyStore == SessionKeyStore::automatic) {
        desktop::SecretServiceLookup lookup = desktop::lookupSecretServiceKey();
        if (lookup.kind == desktop::SecretServiceLookup::Kind::found) return std::move(lookup.key);
        if (lookup.kind == desktop::SecretServiceLookup::Kind::missing) {
            // A key file from a time without a Secret Service keeps its sessions readable.
            if (auto key = readKeyFile()) return key;
            if (!create) return std::nullopt;
            auto key = newRandomKey();
            if (!key) return std::nullopt;
            if (desktop::storeSecretServiceKey(*key)) return key;
            wipeBytes(*key);
        }
    }
    return fileKey(create);
}

// Gathers the keys that exist, for opening, and never creates one. The Secret Service key comes
// before the file key. `complete` stays unset when the service is unavailable, even if a key file
// was read.
SessionKeysInHand sessionKeysInHand(const SessionProtection& protection) {
    SessionKeysInHand inHand;
    std::optional<std::vector<uint8_t>> file = readKeyFile();
    if (protection.keyStore == SessionKeyStore::automatic) {
        desktop::SecretServiceLookup lookup = desktop::lookupSecretServiceKey();
        if (lookup.kind == desktop::SecretServiceLookup::Kind::found) {
            // A session sealed while the Secret Service did not answer was sealed with the key
            // file: both are tried.
            inHand.keys.push_back(std::move(lookup.key));
            inHand.complete = true;
        } else if (lookup.kind == desktop::SecretServiceLookup::Kind::missing) {
            // The service answered that it has no usable key, so the key file is the only source
            // left.
            inHand.complete = file.has_value();
        }
        // Unavailable: the key may be in the Secret Service, which did not answer.
    } else {
        inHand.complete = file.has_value();
    }
    if (file) inHand.keys.push_back(std::move(*file));
    return inHand;
}

// The blob is 29 bytes longer than the text: 100 plain bytes give 1 + 12 + 100 + 16 = 129. An
// empty text is a valid input by size and gives 29.
std::optional<std::vector<uint8_t>> sealSessionBlob(std::span<const uint8_t> key,
                                                    const std::string& entropy,
                                                    std::span<const uint8_t> plain) {
    if (key.size() != kKeyBytes) return std::nullopt;
    std::vector<uint8_t> blob(1 + kNonceBytes + plain.size() + kTagBytes);
    blob[0] = kBlobVersion;
    uint8_t* nonce = blob.data() + 1;
    uint8_t* cipher = nonce + kNonceBytes;
    // A fresh nonce for every blob: GCM loses its protection when one key meets the same nonce
    // twice.
    if (RAND_bytes(nonce, static_cast<int>(kNonceBytes)) != 1) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    const std::vector<uint8_t> aad = associatedData(entropy);
    int length = 0;
    int finalLength = 0;
    // The order matters: cipher, nonce length, then key and nonce. The associated data goes in
    // with a null output before the text, and the tag exists only after the final step.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, aad.data(),
                          static_cast<int>(aad.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher, &length, plain.data(),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher + length, &finalLength) != 1 ||
        static_cast<size_t>(length + finalLength) != plain.size() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes,
                            cipher + plain.size()) != 1) {
        return std::nullopt;
    }
    return blob;
}

std::optional<std::vector<uint8_t>> openSessionBlob(std::span<const uint8_t> key,
                                                    const std::string& entropy,
                                                    std::span<const uint8_t> blob) {
    // The size test runs before the version byte is read and keeps cipherSize from wrapping below
    // zero; exactly 29 bytes means an empty text.
    if (key.size() != kKeyBytes || blob.size() < 1 + kNonceBytes + kTagBytes ||
        blob[0] != kBlobVersion) {
        return std::nullopt;
    }
    const uint8_t* nonce = blob.data() + 1;
    const uint8_t* cipher = nonce + kNonceBytes;
    // Undoes the sum made at sealing: 129 - 1 - 12 - 16 = 100.
    const size_t cipherSize = blob.size() - 1 - kNonceBytes - kTagBytes;
    std::array<uint8_t, kTagBytes> tag{};
    std::copy(cipher + cipherSize, cipher + cipherSize + kTagBytes, tag.begin());
    std::vector<uint8_t> plain(cipherSize);
    CipherContext context(EVP_CIPHER_CTX_new());
    const std::vector<uint8_t> aad = associatedData(entropy);
    int length = 0;
    int finalLength = 0;
    // The expected tag is set before the final step, which compares it. Until that step returns 1,
    // `plain` holds unverified bytes.
    const bool ok =
        context &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &length, aad.data(),
                          static_cast<int>(aad.size())) == 1 &&
        EVP_DecryptUpdate(context.get(), plain.data(), &length, cipher,
                          static_cast<int>(cipherSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), plain.data() + length, &finalLength) == 1;
    if (!ok) {
        // Decrypted bytes that failed the check are wiped, not handed out. A wrong key, other
        // entropy and a damaged blob all look alike to the caller.
        wipeBytes(plain);
        return std::nullopt;
    }
    return plain;
}

}  // namespace quillmark
