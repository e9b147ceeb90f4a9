/*
 * Builds what a signed update needs: a temporary folder for the installer, a key with its
 * certificate, and a signature over the installer's bytes. Failures are not thrown but show as a
 * false valid(), an empty string or array, or false, so callers check valid() before they use a
 * sandbox or an identity. A sandbox changes TMPDIR for the whole process, so overlapping sandboxes
 * must end in the reverse order of their creation. An issuer is only read while create runs and
 * may be destroyed afterwards.
 */
#include "tests/plugin/desktop/updater_test_support.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <utility>

#include "plugin/desktop/session_sealing.h"
#include "plugin/desktop/updater_signature.h"

namespace quillmark::test {

namespace {

bool addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The extension code takes the subject and issuer from this context. No configuration database
    // is attached, so a value must be complete in itself and cannot refer to a section.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) return false;
    // X509_add_ext stores a copy, so the local extension is freed whether or not it was added.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

}  // namespace

UpdateSandbox::UpdateSandbox() {
    // qgetenv answers an empty array both for an unset and for an empty variable. The flag keeps
    // them apart, so that the destructor does not turn an unset TMPDIR into an empty one.
    hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
    savedTmp_ = qgetenv("TMPDIR");
    if (!root_.isValid()) return;
    QDir(root_.path()).mkpath("tmp");
    setenv("TMPDIR", QFile::encodeName(tempFolder()).constData(), 1);
    valid_ = QDir().mkpath(updateFolder()) &&
             QFile::setPermissions(updateFolder(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

UpdateSandbox::~UpdateSandbox() {
    // This body runs before root_ is destroyed, so TMPDIR no longer points into the folder when
    // that is removed.
    if (hadTmp_) {
        setenv("TMPDIR", savedTmp_.constData(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

// An existing file is replaced, and a given folder must already exist. An empty result means the
// file could not be opened or took fewer bytes than given.
QString UpdateSandbox::put(const QString& name, const QByteArray& bytes,
                           const QString& folder) const {
    const QString path = (folder.isEmpty() ? updateFolder() : folder) + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    if (file.write(bytes) != bytes.size()) return QString();
    return path;
}

// The order matters: a self-signed certificate copies its own subject as issuer, so the subject
// comes first, and the signature comes last because it covers every other field.
TestIdentity TestIdentity::create(const IdentityOptions& options, const TestIdentity* issuer) {
    TestIdentity identity;
    identity.key_ = EVP_EC_gen("P-256");
    identity.certificate_ = X509_new();
    X509* certificate = identity.certificate_;
    if (identity.key_ == nullptr || certificate == nullptr) return identity;
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit, for example 0xFF to 0x7F, keeps the number below 2^63, so its DER form
    // fits in eight bytes.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
    BN_free(number);
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(certificate, 2);
    // The offset is in seconds from now: -48 hours becomes -172800.
    X509_gmtime_adj(X509_getm_notBefore(certificate), options.validFromHours * 3600L);
    X509_gmtime_adj(X509_getm_notAfter(certificate), options.validToHours * 3600L);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(options.commonName.c_str()),
                               -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer->certificate_ : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    X509_set_pubkey(certificate, identity.key_);
    addExtension(certificate, signer, NID_basic_constraints,
                 options.certificateAuthority ? "critical,CA:TRUE" : "CA:FALSE");
    if (!options.extendedKeyUsage.empty()) {
        addExtension(certificate, signer, NID_ext_key_usage, options.extendedKeyUsage.c_str());
    }
    EVP_PKEY* signingKey = issuer != nullptr ? issuer->key_ : identity.key_;
    if (X509_sign(certificate, signingKey, EVP_sha256()) == 0) {
        // A certificate without a signature is dropped, which makes valid() false; the destructor
        // still frees the key.
        X509_free(identity.certificate_);
        identity.certificate_ = nullptr;
    }
    return identity;
}

TestIdentity::TestIdentity(TestIdentity&& other) noexcept
    : certificate_(std::exchange(other.certificate_, nullptr)),
      key_(std::exchange(other.key_, nullptr)) {}

TestIdentity& TestIdentity::operator=(TestIdentity&& other) noexcept {
    // The old handles move into the other object and are freed when it is destroyed.
    std::swap(certificate_, other.certificate_);
    std::swap(key_, other.key_);
    return *this;
}

TestIdentity::~TestIdentity() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

bool TestIdentity::writeCertificate(const QString& path) const {
    BIO* bio = BIO_new_file(QFile::encodeName(path).constData(), "w");
    if (bio == nullptr) return false;
    const bool written = PEM_write_bio_X509(bio, certificate_) == 1;
    BIO_free(bio);
    return written;
}

QString TestIdentity::thumbprint() const {
    // With a null pointer OpenSSL allocates the buffer itself, so it is copied and then given back
    // with OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate_, &der);
    if (length <= 0) return QString();
    const QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QByteArray TestIdentity::signDetached(const QByteArray& content, bool pem) const {
    BIO* data = BIO_new_mem_buf(content.constData(), static_cast<int>(content.size()));
    // CMS_BINARY signs the bytes as they are; without it line ends would be converted first and a
    // script's digest would not match. The signer's certificate is included, but no issuer is.
    CMS_ContentInfo* cms = CMS_sign(certificate_, key_, nullptr, data, CMS_DETACHED | CMS_BINARY);
    BIO_free(data);
    if (cms == nullptr) return QByteArray();
    BIO* out = BIO_new(BIO_s_mem());
    unsigned char* der = nullptr;
    const int derLength = i2d_CMS_ContentInfo(cms, &der);
    CMS_ContentInfo_free(cms);
    int written = 0;
    if (derLength > 0) {
        written = pem ? (PEM_write_bio(out, "CMS", "", der, derLength) > 0 ? 1 : 0)
                      : (BIO_write(out, der, derLength) == derLength ? 1 : 0);
    }
    OPENSSL_free(der);
    QByteArray bytes;
    if (written == 1) {
        char* pointer = nullptr;
        // The pointer leads into the BIO's own memory, so the bytes are copied before the BIO is
        // freed.
        const long length = BIO_get_mem_data(out, &pointer);
        bytes = QByteArray(pointer, static_cast<int>(length));
    }
    BIO_free(out);
    return bytes;
}

bool trustPublisherCertificates(const QStringList& files) {
    const QString path = QString::fromStdString(nativeSettingsPath());
    QDir().mkpath(QFileInfo(path).path());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kPublisherCertificatesSetting, files);
    // Writes the file now, so that the status below covers the write too.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

int modeOfPath(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return static_cast<int>(info.st_mode & 07777);
}

}  // namespace quillmark::test
