// The licence notices: their order and texts from the assets, a missing asset, registration once
// per process, and the licence page that lists them.
#include "shell/settings/licence_notices.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <map>

#include "framework/keys.h"
#include "settings_test_support.h"
#include "shell/settings/licence_page.h"

using namespace quillmark;
using quillmark::testing::pumpUntil;
using quillmark::testing::settle;

namespace {

// Every asset of the table, each holding its own key as text, minus `missing`.
AssetTextReader fakeAssets(const std::string& missing = std::string()) {
    // `missing` is captured by value because the reader is kept by setLicenceAssetReader and runs
    // after this function's parameter is gone.
    return [missing](const std::string& key) -> std::optional<std::string> {
        if (key == missing) return std::nullopt;
        // The key in angle brackets shows in an assembled text which asset went where, without any
        // real licence file.
        return "<" + key + ">";
    };
}

std::vector<LicenceEntry> collect(LicenceCollector collector, bool* failed) {
    // The list is shared with the sink, so it stays alive for as long as the collector keeps the
    // sink, even if that is longer than this call.
    auto entries = std::make_shared<std::vector<LicenceEntry>>();
    auto done = collector([entries](LicenceEntry entry) { entries->push_back(std::move(entry)); });
    EXPECT_TRUE(settle(done));
    *failed = done.hasError();
    // The entries are returned after a failure too, so a test can check what was delivered before
    // it.
    return *entries;
}

}  // namespace

class LicenceNoticesTest : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }
    // The reader is shared by the whole process. Null puts the default one back, which the test of
    // the default reader relies on, as it sets none.
    void TearDown() override { setLicenceAssetReader(nullptr); }
};

TEST_F(LicenceNoticesTest, EntriesInOrderWithTheirAssembledTexts) {
    setLicenceAssetReader(fakeAssets());
    // The flag starts as the opposite of the expected result, so it has to be written by collect()
    // for the check to pass.
    bool failed = true;
    const std::vector<LicenceEntry> entries = collect(licenceNoticeCollector(), &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(entries.size(), 8u);
    const char* prefixes[] = {"GEOS",  "zlib",     "libwebp", "PDFium (Qt PDF ",
                              "cairo", "HarfBuzz", "LibTIFF", "KeyLiPi / Avro Bangla conversion"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].packages.size(), 1u);
        // rfind with position 0 matches at the start of the name alone, which makes it a prefix
        // test. The rest of a name may hold a version that differs between builds.
        EXPECT_EQ(entries[i].packages[0].rfind(prefixes[i], 0), 0u) << entries[i].packages[0];
    }
    // The pattern is a heading line, the notice, an empty line and the licence, in that order.
    EXPECT_EQ(entries[0].text,
              "GEOS · GNU Lesser General Public License 2.1\n<assets/cad/NOTICE-GEOS.txt>\n\n"
              "<assets/cad/LICENSE-GEOS-LGPL.txt>");
    EXPECT_EQ(entries[1].text.rfind("Source: https://github.com/madler/zlib · release ", 0), 0u);
    EXPECT_NE(entries[1].text.find("\n\n<assets/cad/LICENSE-ZLIB.txt>"), std::string::npos);
    EXPECT_EQ(entries[3].text.rfind("Binary: Qt PDF ", 0), 0u);
    // The last entry has no heading line: its text starts with the notice itself.
    EXPECT_EQ(entries[7].text, "<assets/cad/NOTICE.txt>\n\n<assets/cad/LICENSE-APACHE.txt>");
    // The versions come from the libraries this build links.
    EXPECT_NE(entries[1].packages[0], "zlib");
}

TEST_F(LicenceNoticesTest, AMissingAssetFailsAtItsEntryAndKeepsTheEarlierOnes) {
    setLicenceAssetReader(fakeAssets("assets/cad/LICENSE-PDFIUM.txt"));
    bool failed = false;
    const std::vector<LicenceEntry> entries = collect(licenceNoticeCollector(), &failed);
    EXPECT_TRUE(failed);
    // PDFium is the fourth entry, so the three before it arrive, ending with libwebp, and the ones
    // after it do not.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].packages[0].rfind("libwebp", 0), 0u);
}

TEST_F(LicenceNoticesTest, TheDefaultReaderReadsBelowTheAssetFolder) {
    quillmark::testing::AppDataFolder folder;
    const std::string saved = appHost().assetsPath;
    appHost().assetsPath = folder.path();
    // The keys themselves begin with "assets/cad/", so that path has to exist below assetsPath.
    std::filesystem::create_directories(folder.path() + "/assets/cad");
    folder.write("/assets/cad/NOTICE-GEOS.txt", "GEOS notice");
    folder.write("/assets/cad/LICENSE-GEOS-LGPL.txt", "LGPL text");
    bool failed = false;
    const std::vector<LicenceEntry> entries = collect(licenceNoticeCollector(), &failed);
    // The path is put back before the assertions, because a failing ASSERT leaves the test at once
    // and later tests would then read from the temporary folder.
    appHost().assetsPath = saved;
    EXPECT_TRUE(failed);  // the zlib licence is not there
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text,
              "GEOS · GNU Lesser General Public License 2.1\nGEOS notice\n\nLGPL text");
}

TEST_F(LicenceNoticesTest, RegistersOnceAndThePageListsTheNotices) {
    setLicenceAssetReader(fakeAssets());
    registerLibraryNotices();
    // The count is taken after the first call and not compared with a fixed number, since
    // collectors may already have been registered in this process.
    const std::size_t registered = LicenceRegistry::collectorCount();
    registerLibraryNotices();
    EXPECT_EQ(LicenceRegistry::collectorCount(), registered);
    // A failing collector of someone else keeps what it delivered and does not stop the next.
    static const bool others = [] {
        // The initialiser of a local static runs once per process. If the test is repeated, the
        // two collectors are not added again and the counts of 1 below still hold.
        LicenceRegistry::addCollector([](LicenceSink sink) {
            sink(LicenceEntry{{"Other"}, "other text"});
            return framework::Future<void>::failed(
                std::make_exception_ptr(std::runtime_error("x")));
        });
        LicenceRegistry::addCollector([](LicenceSink sink) {
            sink(LicenceEntry{{"Later"}, "later text"});
            return framework::readyFuture();
        });
        return true;
    }();
    EXPECT_TRUE(others);

    LicencePage page;
    page.resize(700, 900);
    page.show();
    // The page gathers its entries asynchronously, so its names can be read once it reports that
    // it is loaded.
    ASSERT_TRUE(pumpUntil([&] { return page.loaded(); }));
    const QStringList names = page.packageNames();
    EXPECT_EQ(names.count("KeyLiPi / Avro Bangla conversion"), 1);
    EXPECT_EQ(names.count("Other"), 1);
    EXPECT_EQ(names.count("Later"), 1);
    // "Later" was registered after the failing "Other", so this order shows both that the page
    // went on and that it follows the order of registration.
    EXPECT_LT(names.indexOf("Other"), names.indexOf("Later"));
    auto* entry =
        framework::findByKey<QWidget>(&page, "licence-entry-KeyLiPi / Avro Bangla conversion");
    ASSERT_NE(entry, nullptr);
    // The search starts at the entry, not at the page, because the key "licence-text" does not
    // name one particular entry.
    auto* text = framework::findByKey<QLabel>(entry, "licence-text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "<assets/cad/NOTICE.txt>\n\n<assets/cad/LICENSE-APACHE.txt>");
    // The text has to be shown as plain text: rich text would take "<assets/cad/NOTICE.txt>" for a
    // tag and hide it.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    // The status label is hidden once loading ends, although one collector failed.
    EXPECT_FALSE(framework::findByKey<QLabel>(&page, "licence-status")->isVisible());
}
