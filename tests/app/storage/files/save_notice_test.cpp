// The save notice's open-folder action: the notice goes away, and when no file manager could be
// opened the user is told where the file is.
#include <QLabel>
#include <memory>

#include "framework/message_host.h"
#include "storage/files/saved_exports.h"
#include "storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Gives the text of the first label found in the current bar, or an empty string when there is no
// bar or no label, so it can be polled while bars come and go.
QString shownText(framework::MessageHost& host) {
    QWidget* bar = host.currentBar();
    if (!bar) return {};
    const auto labels = bar->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.front()->text();
}

// Every test starts with the save notice already on screen, as it is when the user presses its
// action.
class SaveNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        host_ = std::make_unique<framework::MessageHost>();
        framework::MessageHost& host = *host_;
        host.resize(600, 400);
        host.setContent(new QWidget);
        host.show();
        framework::SnackBar notice;
        notice.message = QStringLiteral("সেভ হয়েছে");
        host.showSnackBar(notice);
        // Without this wait, an absent bar in a test could mean that the notice had not yet
        // appeared instead of having been hidden.
        ASSERT_TRUE(pumpUntil([&] { return shownText(host) == QStringLiteral("সেভ হয়েছে"); }));
    }
    // Declared before the host, so it is destroyed after it and the native channel still stands
    // while the host is torn down.
    ScriptedNative native;
    // Made in SetUp, once the application object exists.
    std::unique_ptr<framework::MessageHost> host_;
    const storage::SavedFile file{"plot.pdf",
                                  "/home/u/Downloads/Quillmark/plot.pdf",
                                  "application/pdf",
                                  std::string("file:///home/u/Downloads/Quillmark/plot.pdf"),
                                  std::string("file:///home/u/Downloads/Quillmark"),
                                  SaveLocationKind::downloads,
                                  false,
                                  std::nullopt};
};

// The native answer "none" is a normal result, not an error: the future gives SaveOpenResult::none
// and the notice is replaced by one that ends with the file's path.
TEST_F(SaveNoticeTest, NothingOpenedShowsWhereTheFileIs) {
    framework::MessageHost& host = *host_;
    native.reply("quillmark/native_files", "openSavedLocation", EncodableValue("none"));
    auto opened = settle(storage::openSavedFileFromNotice(&host, file));
    EXPECT_EQ(opened.value(), SaveOpenResult::none);
    const QString expected = QString::fromUtf8(
        "File Explorer খোলা যায়নি। ফাইলটি এখানে আছে: /home/u/Downloads/Quillmark/plot.pdf");
    // The replacement may come on a later turn of the event loop, after the future has completed,
    // hence the polling.
    EXPECT_TRUE(pumpUntil([&] { return shownText(host) == expected; }))
        << shownText(host).toStdString();
}

// Opening the folder is feedback enough, so no second message may follow.
TEST_F(SaveNoticeTest, OpenedFolderJustHidesTheNotice) {
    framework::MessageHost& host = *host_;
    native.reply("quillmark/native_files", "openSavedLocation", EncodableValue("folder"));
    auto opened = settle(storage::openSavedFileFromNotice(&host, file));
    EXPECT_EQ(opened.value(), SaveOpenResult::folder);
    EXPECT_TRUE(pumpUntil([&] { return host.currentBar() == nullptr; }));
    // An empty bar alone could be the gap between two messages; the queue must be empty too.
    EXPECT_EQ(host.queuedCount(), 0);
}

}  // namespace
