#pragma once
// Signature check of update installers: a detached CMS signature beside the installer
// ("<installer>.p7s", DER or PEM), whose signer must be one of the publisher certificates named
// in the native settings or be issued by one of them. The outcome is reported with the status
// numbers of the system's trust check, so callers and logs read the same everywhere.

#include <cstdint>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"

typedef struct x509_st X509;

namespace quillmark {

inline constexpr const char* kSignatureSuffix = ".p7s";
// Setting (list of PEM files) that names the trusted publisher certificates.
inline constexpr const char* kPublisherCertificatesSetting = "UpdatePublisherCertificates";
inline constexpr int64_t kMaxSignatureSize = 1048576;

// Status numbers, as the trust check reports them.
inline constexpr uint32_t kTrustNoSignature = 0x800B0100;
inline constexpr uint32_t kTrustBadDigest = 0x80096010;
inline constexpr uint32_t kCertExpired = 0x800B0101;
inline constexpr uint32_t kCertUntrustedRoot = 0x800B0109;
inline constexpr uint32_t kCertChaining = 0x800B010A;
inline constexpr uint32_t kCertRevoked = 0x800B010C;
inline constexpr uint32_t kCertWrongUsage = 0x800B0110;

struct AuthenticodeResult {
    uint32_t status = kTrustNoSignature;  // 0 means trusted
    std::string publisher;                // "" unless status is 0
    std::string thumbprint;               // "" unless status is 0
};

// The publisher certificate files named in the native settings.
std::vector<std::string> publisherCertificateFiles();

// Checks the installer behind `fd` (read from its start) against the signature beside its final
// path, trusting the certificates of `certificateFiles`.
AuthenticodeResult verifyDetachedSignature(const std::string& fullPath, int fd,
                                           const std::vector<std::string>& certificateFiles);
// The same with the certificates named in the settings.
AuthenticodeResult verifyAuthenticode(const std::string& fullPath, int fd);

// The subject's common name in UTF-8; "" when it has none.
std::string certificateCommonName(const X509* certificate);

}  // namespace quillmark
