// The identification headers: the common set and the latest copy, the installation set, and the
// installation identifier kept in the app data folder.
#include "services/client/client_headers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "service_client_fixture.h"
#include "shell/seams/service_files.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::knownHeaderSources;

// The package stub counts its own calls, so the test can tell a kept result from a fresh read.
// Nothing counts as latest until commonClientHeaders() has completed once; from then on
// latestClientHeaders() returns the same map without a future.
TEST(ClientHeadersTest, CommonHeadersAreKeptAsLatestAndReadPackageInfoOnce) {
    quillmark::testing::ensureCoreApp();
    int reads = 0;
    auto sources = knownHeaderSources();
    sources.packageInfo = [&reads] {
        ++reads;
        return framework::readyFuture(
            std::optional<ClientHeaders::PackageInfo>(ClientHeaders::PackageInfo{"7", "bd.pkg"}));
    };
    ClientHeaders headers(sources);
    EXPECT_TRUE(headers.latestClientHeaders().empty());
    auto first = headers.commonClientHeaders();
    ASSERT_TRUE(awaitFuture(first));
    const HeaderMap expected{{"X-Quillmark-Build", "7"},
                             {"X-Quillmark-Package", "bd.pkg"},
                             {"X-Quillmark-Platform", "windows"}};
    EXPECT_EQ(first.value(), expected);
    EXPECT_EQ(headers.latestClientHeaders(), expected);
    // This call starts after the first has finished, so a count still at 1 means the answer came
    // from the kept headers and not from the package.
    auto second = headers.commonClientHeaders();
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_EQ(reads, 1);

    // The combined set is the common map plus the installation entry. The test sets no identifier
    // itself, so "inst-1" comes from knownHeaderSources().
    auto all = headers.serviceHeaders();
    ASSERT_TRUE(awaitFuture(all));
    HeaderMap both = expected;
    both["X-Quillmark-Installation"] = "inst-1";
    EXPECT_EQ(all.value(), both);
}

// An empty optional from packageInfo counts as a successful answer with no headers, while a
// missing identifier is an error. No identifier source is set in these collaborators, which drives
// the second half of the test.
TEST(ClientHeadersTest, UnreadablePackageGivesEmptyCommonHeadersAndMissingIdFails) {
    quillmark::testing::ensureCoreApp();
    ClientHeaders::Collaborators sources;
    sources.packageInfo = [] {
        return framework::readyFuture(std::optional<ClientHeaders::PackageInfo>());
    };
    ClientHeaders headers(sources);
    auto common = headers.commonClientHeaders();
    ASSERT_TRUE(awaitFuture(common));
    EXPECT_TRUE(common.value().empty());
    EXPECT_TRUE(headers.latestClientHeaders().empty());

    auto installation = headers.installationHeaders();
    ASSERT_TRUE(awaitFuture(installation));
    EXPECT_TRUE(installation.hasError());
    // Same missing identifier as above, but this variant turns the failure into an empty map, for
    // callers that can go on without the header.
    auto orEmpty = headers.installationHeadersOrEmpty();
    ASSERT_TRUE(awaitFuture(orEmpty));
    ASSERT_FALSE(orEmpty.hasError());
    EXPECT_TRUE(orEmpty.value().empty());
    // Headers for the service need the identifier.
    auto all = headers.serviceHeaders();
    ASSERT_TRUE(awaitFuture(all));
    EXPECT_TRUE(all.hasError());
}

TEST(ClientHeadersTest, InstallationIdIsCreatedOnceKeptPrivateAndReadBack) {
    quillmark::testing::ensureCoreApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.path().toStdString() + "/installation_id";

    auto first = storedInstallationId(fixedFolder(dir.path().toStdString()))();
    ASSERT_TRUE(awaitFuture(first));
    ASSERT_FALSE(first.hasError());
    const std::string id = first.value();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(readWholeFile(path), id);
    // The mask 0x0077 covers Qt's read, write and execute bits for group and others. A file with
    // 0x6600, read and write for owner and user, gives 0 here; adding group read (0x0040) would
    // fail.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(path)) & 0x0077,
              QFileDevice::Permissions());

    // A later run reads the same identifier back.
    auto again = storedInstallationId(fixedFolder(dir.path().toStdString()))();
    ASSERT_TRUE(awaitFuture(again));
    EXPECT_EQ(again.value(), id);

    // A damaged file is replaced by a new identifier.
    {
        // The inner block matters: leaving it destroys the QFile, which flushes and closes it
        // before the identifier is read again. The text is 10 bytes long, so it cannot pass for a
        // 36-character identifier.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not an id\n");
    }
    auto replaced = storedInstallationId(fixedFolder(dir.path().toStdString()))();
    ASSERT_TRUE(awaitFuture(replaced));
    EXPECT_NE(replaced.value(), id);
    EXPECT_EQ(readWholeFile(path), replaced.value());

    // Without a folder there is no identifier.
    FolderResolver none = [] { return framework::readyFuture(std::optional<std::string>()); };
    // The resolver itself succeeds and merely has no folder to give, so the error has to be raised
    // by storedInstallationId.
    auto failed = storedInstallationId(none)();
    ASSERT_TRUE(awaitFuture(failed));
    EXPECT_TRUE(failed.hasError());
}
