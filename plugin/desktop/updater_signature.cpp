#include "plugin/desktop/updater_signature.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <memory>
#include <optional>

#include "plugin/desktop/session_sealing.h"
#include "plugin/desktop/updater_checks.h"

namespace quillmark {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
struct CmsFree {
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct StoreContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct CertificateStackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
// Stacks whose certificates belong to somebody else.
struct BorrowedStackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_free(stack); }
};

using BioPtr = std::unique_ptr<BIO, BioFree>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, CmsFree>;
using StorePtr = std::unique_ptr<X509_STORE, StoreFree>;
using CertificateStack = std::unique_ptr<STACK_OF(X509), CertificateStackFree>;

// The signature file's bytes; none when it is missing, not a plain file or too large.
std::optional<std::string> readSignatureFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= kMaxSignatureSize) {
        std::string data(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t read = ::read(fd, data.data() + done, data.size() - done);
            if (read < 0 && errno == EINTR) continue;
            if (read <= 0) break;
            done += static_cast<size_t>(read);
        }
        if (done == data.size()) bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

CmsPtr parseSignature(const std::string& bytes) {
    BioPtr der(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    CmsPtr cms(der ? d2i_CMS_bio(der.get(), nullptr) : nullptr);
    if (!cms) {
        // The PEM form: any label, the DER form inside.
        BioPtr pem(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long length = 0;
        if (pem && PEM_read_bio(pem.get(), &name, &header, &data, &length) == 1) {
            const unsigned char* cursor = data;
            cms.reset(d2i_CMS_ContentInfo(nullptr, &cursor, length));
        }
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
    }
    ERR_clear_error();
    if (cms && (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed ||
                CMS_is_detached(cms.get()) != 1)) {
        cms.reset();
    }
    return cms;
}

void loadCertificates(const std::string& file, STACK_OF(X509) * into) {
    BioPtr bio(BIO_new_file(file.c_str(), "r"));
    if (!bio) return;
    while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (sk_X509_push(into, certificate) <= 0) X509_free(certificate);
    }
    ERR_clear_error();
}

uint32_t statusOfVerifyError(int error) {
    switch (error) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return kCertExpired;
        case X509_V_ERR_CERT_REVOKED:
            return kCertRevoked;
        case X509_V_ERR_INVALID_PURPOSE:
            return kCertWrongUsage;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
            return kCertChaining;
        default:
            return kCertUntrustedRoot;
    }
}

// Code signing is what the signer's certificate must allow, when it restricts its use at all.
bool allowsCodeSigning(X509* certificate) {
    const uint32_t flags = X509_get_extension_flags(certificate);
    if ((flags & EXFLAG_XKUSAGE) != 0 &&
        (X509_get_extended_key_usage(certificate) & XKU_CODE_SIGN) == 0) {
        return false;
    }
    if ((flags & EXFLAG_KUSAGE) != 0 &&
        (X509_get_key_usage(certificate) & KU_DIGITAL_SIGNATURE) == 0) {
        return false;
    }
    return true;
}

uint32_t checkSignerChain(X509* signer, X509_STORE* store, CMS_ContentInfo* cms) {
    CertificateStack carried(CMS_get1_certs(cms));
    std::unique_ptr<X509_STORE_CTX, StoreContextFree> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store, signer, carried.get()) != 1) {
        return kCertUntrustedRoot;
    }
    // A publisher certificate named in the settings is trusted by itself, not only as the root
    // of a chain.
    X509_STORE_CTX_set_flags(context.get(), X509_V_FLAG_PARTIAL_CHAIN);
    X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_ANY);
    const int verified = X509_verify_cert(context.get());
    const int error = X509_STORE_CTX_get_error(context.get());
    ERR_clear_error();
    if (verified != 1) return statusOfVerifyError(error);
    return allowsCodeSigning(signer) ? 0 : kCertWrongUsage;
}

}  // namespace

std::vector<std::string> publisherCertificateFiles() {
    QSettings settings(QString::fromStdString(nativeSettingsPath()), QSettings::IniFormat);
    std::vector<std::string> files;
    for (const QString& file : settings.value(kPublisherCertificatesSetting).toStringList()) {
        const QString trimmed = file.trimmed();
        if (!trimmed.isEmpty()) files.push_back(trimmed.toStdString());
    }
    return files;
}

AuthenticodeResult verifyDetachedSignature(const std::string& fullPath, int fd,
                                           const std::vector<std::string>& certificateFiles) {
    AuthenticodeResult result;
    const std::string installerPath = finalPathOfHandle(fd).value_or(fullPath);
    const std::optional<std::string> signatureBytes =
        readSignatureFile(installerPath + kSignatureSuffix);
    if (!signatureBytes) return result;
    CmsPtr cms = parseSignature(*signatureBytes);
    if (!cms) return result;

    CertificateStack trusted(sk_X509_new_null());
    StorePtr store(X509_STORE_new());
    if (!trusted || !store) {
        result.status = kCertUntrustedRoot;
        return result;
    }
    for (const std::string& file : certificateFiles) loadCertificates(file, trusted.get());
    for (int i = 0; i < sk_X509_num(trusted.get()); ++i) {
        X509_STORE_add_cert(store.get(), sk_X509_value(trusted.get(), i));
    }
    ERR_clear_error();

    // The signed digest is checked over the installer's bytes, read through the descriptor that
    // the other checks used.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        result.status = kTrustBadDigest;
        return result;
    }
    BioPtr content(BIO_new_fd(fd, BIO_NOCLOSE));
    BioPtr buffered(content ? BIO_new(BIO_f_buffer()) : nullptr);
    if (!buffered || BIO_set_buffer_size(buffered.get(), 1048576) != 1) {
        result.status = kTrustBadDigest;
        return result;
    }
    BIO* chain = BIO_push(buffered.release(), content.release());
    BioPtr contentChain(chain);
    const int verified = CMS_verify(cms.get(), trusted.get(), store.get(), contentChain.get(),
                                    nullptr, CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY);
    const unsigned long error = ERR_peek_last_error();
    ERR_clear_error();
    if (verified != 1) {
        result.status = ERR_GET_REASON(error) == CMS_R_SIGNER_CERTIFICATE_NOT_FOUND
                            ? kCertUntrustedRoot
                            : kTrustBadDigest;
        return result;
    }

    std::unique_ptr<STACK_OF(X509), BorrowedStackFree> signers(CMS_get0_signers(cms.get()));
    X509* signer =
        signers && sk_X509_num(signers.get()) > 0 ? sk_X509_value(signers.get(), 0) : nullptr;
    if (signer == nullptr) {
        result.status = kCertUntrustedRoot;
        return result;
    }
    result.status = checkSignerChain(signer, store.get(), cms.get());
    if (result.status != 0) return result;

    result.publisher = certificateCommonName(signer);
    unsigned char sha1[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(signer, EVP_sha1(), sha1, &length) == 1 && length == 20) {
        result.thumbprint = lowerHex(sha1, length);
    }
    ERR_clear_error();
    return result;
}

AuthenticodeResult verifyAuthenticode(const std::string& fullPath, int fd) {
    return verifyDetachedSignature(fullPath, fd, publisherCertificateFiles());
}

std::string certificateCommonName(const X509* certificate) {
    if (certificate == nullptr) return std::string();
    const X509_NAME* subject = X509_get_subject_name(certificate);
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index < 0) return std::string();
    const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length <= 0 || utf8 == nullptr) {
        ERR_clear_error();
        return std::string();
    }
    std::string name(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
    OPENSSL_free(utf8);
    return name;
}

}  // namespace quillmark
