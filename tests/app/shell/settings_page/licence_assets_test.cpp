// The licence texts shipped with the program: every notice the licence list names is found in the
// built program's asset folder, where the engine points the application library, and loads with
// real text.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "embedding/engine.h"
#include "framework/future.h"
#include "shell/app_host.h"
#include "shell/settings/licence_notices.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

std::string builtDataFolder() {
    const QByteArray bin = qgetenv("QM_BIN_DIR");
    return bin.isEmpty() ? std::string() : bin.toStdString() + "/data";
}

class LicenceAssetsTest : public ::testing::Test {
  public:
    void SetUp() override {
        testing::ensureApp();
        ASSERT_FALSE(builtDataFolder().empty()) << "QM_BIN_DIR is not set";
        saved = appHost().assetsPath;
        // The same asset folder the runner's engine hands to the application library.
        appHost().assetsPath = embedding::EngineProject::forFolder(builtDataFolder()).assetsPath;
        setLicenceAssetReader(nullptr);
    }
    void TearDown() override { appHost().assetsPath = saved; }
    std::string saved;
};

TEST_F(LicenceAssetsTest, EveryListedNoticeIsInTheBuiltTreeWithItsText) {
    for (const LicenceNoticeSource& source : licenceNoticeSources()) {
        for (const std::string& key : source.assets) {
            SCOPED_TRACE(key);
            QFile file(QString::fromStdString(appHost().assetsPath + "/" + key));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QByteArray text = file.readAll();
            EXPECT_GT(text.trimmed().size(), 200);
            // Licence texts, not placeholders: each grants or states terms.
            EXPECT_TRUE(text.contains("icense") || text.contains("ermission"));
        }
    }
}

TEST_F(LicenceAssetsTest, TheCollectorDeliversEveryNoticeFromTheBuiltTree) {
    auto entries = std::make_shared<std::vector<LicenceEntry>>();
    framework::Future<void> done = licenceNoticeCollector()(
        [entries](LicenceEntry entry) { entries->push_back(std::move(entry)); });
    ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }, 20000));
    EXPECT_FALSE(done.hasError());
    const auto& sources = licenceNoticeSources();
    ASSERT_EQ(entries->size(), sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].package);
        EXPECT_EQ((*entries)[i].packages, std::vector<std::string>{sources[i].package});
        // Lead, then the asset texts.
        EXPECT_GT((*entries)[i].text.size(), sources[i].lead.size() + 200);
        EXPECT_EQ((*entries)[i].text.rfind(sources[i].lead, 0), 0u);
    }
}

}  // namespace
}  // namespace quillmark
