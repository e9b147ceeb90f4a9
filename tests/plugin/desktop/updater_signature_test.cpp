// Detached signatures of update installers against the publisher certificates of the settings.
#include "plugin/desktop/updater_signature.h"

#include <gtest/gtest.h>

#include <QFile>
#include <optional>

#include "plugin/core/channel_arguments.h"
#include "plugin/desktop/updater_checks.h"
#include "tests/plugin/desktop/updater_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using test::IdentityOptions;
using test::TestIdentity;

// gtest builds a new fixture for each test, so every test has its own folder and its own publisher
// key. A certificate written by one test cannot serve as a trusted one in another.
class UpdaterSignatureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests need not check the
        // sandbox or the publisher again.
        ASSERT_TRUE(sandbox_.valid());
        ASSERT_TRUE(publisher_.valid());
        ASSERT_TRUE(publisher_.writeCertificate(certificateFolder() + "/publisher.pem"));
    }

    // Certificates go to the sandbox root, two levels above the update folder, and so never lie
    // beside the installer.
    QString certificateFolder() const { return sandbox_.root(); }

    // Writes the installer and, when given, its signature; checks it with `trusted`.
    AuthenticodeResult check(const QByteArray& content, const std::optional<QByteArray>& signature,
                             const QStringList& trusted) {
        const QString path = sandbox_.put("setup.run", content);
        // Each call reuses the name setup.run. A signature left by an earlier call must go, or a
        // case without a signature would be checked against the old one.
        QFile::remove(path + ".p7s");
        if (signature) sandbox_.put("setup.run.p7s", *signature);
        EncodableMap arguments{{EncodableValue("path"), EncodableValue(path.toStdString())}};
        std::variant<InstallerFile, std::string> opened = openInstaller(&arguments);
        // openInstaller answers either an opened file or a string. The string case ends here with
        // a default-constructed result.
        if (!std::holds_alternative<InstallerFile>(opened)) return {};
        std::vector<std::string> files;
        for (const QString& file : trusted) files.push_back(file.toStdString());
        // This refers into the variant, which has to stay alive while the descriptor is in use by
        // the check.
        const InstallerFile& file = std::get<InstallerFile>(opened);
        return verifyDetachedSignature(file.fullPath(), file.fd(), files);
    }

    test::UpdateSandbox sandbox_;
    // The defaults of IdentityOptions apply: valid from one hour ago until 24 hours from now, for
    // code signing.
    TestIdentity publisher_ = TestIdentity::create({.commonName = "Quillmark Publisher"});
};

TEST_F(UpdaterSignatureTest, ASignatureOfATrustedPublisherNamesItsSigner) {
    const QByteArray content = "installer bytes";
    const QStringList trusted{certificateFolder() + "/publisher.pem"};
    // Both encodings of the signature must lead to the same signer, with nothing telling the check
    // which one it gets.
    for (const bool pem : {false, true}) {
        SCOPED_TRACE(pem ? "PEM" : "DER");
        const AuthenticodeResult result =
            check(content, publisher_.signDetached(content, pem), trusted);
        EXPECT_EQ(result.status, 0u);
        EXPECT_EQ(result.publisher, "Quillmark Publisher");
        EXPECT_EQ(result.thumbprint, publisher_.thumbprint().toStdString());
    }
}

TEST_F(UpdaterSignatureTest, APublisherMayBeTrustedThroughItsIssuer) {
    // The authority carries the CA flag, which a certificate needs to issue others, and an empty
    // usage leaves out the extended key usage extension.
    TestIdentity authority = TestIdentity::create(
        {.commonName = "Quillmark Root", .certificateAuthority = true, .extendedKeyUsage = ""});
    TestIdentity leaf = TestIdentity::create({.commonName = "Quillmark Builds"}, &authority);
    ASSERT_TRUE(authority.writeCertificate(certificateFolder() + "/root.pem"));
    const QByteArray content = "signed by a leaf";
    // Only root.pem is named as trusted, and the signature does not carry the root. The result
    // must still describe the leaf that signed, not the authority that made it acceptable.
    const AuthenticodeResult result =
        check(content, leaf.signDetached(content), {certificateFolder() + "/root.pem"});
    EXPECT_EQ(result.status, 0u);
    EXPECT_EQ(result.publisher, "Quillmark Builds");
    EXPECT_EQ(result.thumbprint, leaf.thumbprint().toStdString());
}

TEST_F(UpdaterSignatureTest, FailuresCarryTheTrustCheckStatusAndNoSigner) {
    TestIdentity stranger = TestIdentity::create({.commonName = "Somebody Else"});
    // The window runs from 48 to 24 hours ago, so the certificate ended a day before the test.
    TestIdentity expired = TestIdentity::create(
        {.commonName = "Quillmark Publisher", .validFromHours = -48, .validToHours = -24});
    TestIdentity serverOnly = TestIdentity::create(
        {.commonName = "Quillmark Publisher", .extendedKeyUsage = "serverAuth"});
    // Both certificates are named as trusted in their own cases. Their status then comes from the
    // dates or the usage and not from an unknown signer.
    ASSERT_TRUE(expired.writeCertificate(certificateFolder() + "/expired.pem"));
    ASSERT_TRUE(serverOnly.writeCertificate(certificateFolder() + "/server.pem"));
    const QString trusted = certificateFolder() + "/publisher.pem";
    const QByteArray content = "installer bytes";

    // Each row spoils one thing and leaves the rest good. In the changed-bytes row, for example,
    // the file holds "installer bytes!" while the signature covers "installer bytes", which gives
    // kTrustBadDigest although the signer is trusted.
    const struct {
        const char* label;
        QByteArray content;
        std::optional<QByteArray> signature;
        QStringList trusted;
        uint32_t status;
    } cases[] = {
        {"no signature", content, std::nullopt, {trusted}, kTrustNoSignature},
        {"not a signature", content, QByteArray("garbage"), {trusted}, kTrustNoSignature},
        {"bytes changed after signing",
         content + "!",
         publisher_.signDetached(content),
         {trusted},
         kTrustBadDigest},
        {"signer not named",
         content,
         stranger.signDetached(content),
         {trusted},
         kCertUntrustedRoot},
        {"no publishers named", content, publisher_.signDetached(content), {}, kCertUntrustedRoot},
        {"named file missing",
         content,
         publisher_.signDetached(content),
         {certificateFolder() + "/none.pem"},
         kCertUntrustedRoot},
        {"expired",
         content,
         expired.signDetached(content),
         {certificateFolder() + "/expired.pem"},
         kCertExpired},
        {"not for code signing",
         content,
         serverOnly.signDetached(content),
         {certificateFolder() + "/server.pem"},
         kCertWrongUsage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const AuthenticodeResult result = check(c.content, c.signature, c.trusted);
        // Comparing the texts makes a mismatch print both codes in the form statusText gives them.
        EXPECT_EQ(statusText(result.status), statusText(c.status));
        EXPECT_EQ(result.publisher, "");
        EXPECT_EQ(result.thumbprint, "");
    }
}

TEST_F(UpdaterSignatureTest, TheSettingsNameThePublisherCertificates) {
    // other.pem is never written. It is still listed, so the list repeats the settings without
    // looking at the disk, and the missing second file does not spoil the check below.
    ASSERT_TRUE(test::trustPublisherCertificates(
        {certificateFolder() + "/publisher.pem", certificateFolder() + "/other.pem"}));
    const std::vector<std::string> files = publisherCertificateFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], (certificateFolder() + "/publisher.pem").toStdString());

    const QByteArray content = "installer bytes";
    const QString path = sandbox_.put("setup.run", content);
    sandbox_.put("setup.run.p7s", publisher_.signDetached(content));
    EncodableMap arguments{{EncodableValue("path"), EncodableValue(path.toStdString())}};
    std::variant<InstallerFile, std::string> opened = openInstaller(&arguments);
    ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened));
    const InstallerFile& file = std::get<InstallerFile>(opened);
    // Unlike the call in check(), this one is given no certificate list, so the publisher it names
    // has to come from the settings written above.
    EXPECT_EQ(verifyAuthenticode(file.fullPath(), file.fd()).publisher, "Quillmark Publisher");
}

}  // namespace
}  // namespace quillmark
