#pragma once
// Pieces shared by the updater tests: a private temporary folder (TMPDIR) holding the update
// folder, publisher identities made at run time with OpenSSL, detached signatures, and the
// native settings that name the trusted publisher certificates.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace quillmark::test {

// Points TMPDIR into a fresh folder for the fixture's life and creates the update folder in it.
class UpdateSandbox {
  public:
    UpdateSandbox();
    ~UpdateSandbox();
    UpdateSandbox(const UpdateSandbox&) = delete;
    UpdateSandbox& operator=(const UpdateSandbox&) = delete;

    bool valid() const { return valid_; }
    QString root() const { return root_.path(); }
    QString tempFolder() const { return root_.path() + "/tmp"; }
    QString updateFolder() const { return tempFolder() + "/Quillmark-update"; }
    // Writes `bytes` into the update folder (or any folder) and returns the path.
    QString put(const QString& name, const QByteArray& bytes, const QString& folder = {}) const;

  private:
    QTemporaryDir root_;
    QByteArray savedTmp_;
    bool hadTmp_ = false;
    bool valid_ = false;
};

struct IdentityOptions {
    std::string commonName;
    int validFromHours = -1;  // relative to now
    int validToHours = 24;
    bool certificateAuthority = false;
    std::string extendedKeyUsage = "codeSigning";  // "" for none
};

// A key pair with its certificate, self-signed or issued by another identity.
class TestIdentity {
  public:
    static TestIdentity create(const IdentityOptions& options,
                               const TestIdentity* issuer = nullptr);
    TestIdentity(TestIdentity&&) noexcept;
    TestIdentity& operator=(TestIdentity&&) noexcept;
    ~TestIdentity();

    X509* certificate() const { return certificate_; }
    EVP_PKEY* key() const { return key_; }
    bool valid() const { return certificate_ != nullptr && key_ != nullptr; }
    // Writes the certificate as PEM.
    bool writeCertificate(const QString& path) const;
    // The SHA-1 of the certificate's DER form, computed with Qt.
    QString thumbprint() const;
    // Signs `content` into a detached CMS signature, DER or PEM.
    QByteArray signDetached(const QByteArray& content, bool pem = false) const;

  private:
    TestIdentity() = default;
    X509* certificate_ = nullptr;
    EVP_PKEY* key_ = nullptr;
};

// Names the given certificate files as the trusted publishers in the native settings.
bool trustPublisherCertificates(const QStringList& files);

QString sha256Hex(const QByteArray& bytes);
QByteArray readFile(const QString& path);
// Permission bits of a path (links not followed); -1 when it cannot be read.
int modeOfPath(const QString& path);

}  // namespace quillmark::test
