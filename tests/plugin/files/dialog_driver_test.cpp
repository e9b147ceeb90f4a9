// The scripted dialog driver on file dialogs of our own, outside any channel.
#include "plugin/files/dialog_driver.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>

#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

std::u16string seenTitleOf(DialogDriveState& state) {
    std::lock_guard lock(state.mutex);
    return state.seenTitle;
}

TEST(DialogDriver, DismissesWithoutTyping) {
    auto state = std::make_shared<DialogDriveState>();
    startDialogDriver(std::nullopt, state);
    QFileDialog dialog(nullptr, "শিরোনাম");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(seenTitleOf(*state), u"শিরোনাম");
    EXPECT_FALSE(state->typed);
}

// Refuses every confirmation, noting what the file-name field held each time.
class StubbornDialog : public QFileDialog {
  public:
    StubbornDialog() : QFileDialog(nullptr, QStringLiteral("stubborn")) {
        setOption(QFileDialog::DontUseNativeDialog, true);
    }
    QStringList fieldAtEachConfirmation;

  protected:
    void accept() override {
        fieldAtEachConfirmation.push_back(
            findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text());
    }
};

TEST(DialogDriver, ADialogThatStaysOpenGetsFourConfirmationsThenACancel) {
    auto state = std::make_shared<DialogDriveState>();
    startDialogDriver(u"/typed/name.pdf", state);
    StubbornDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.fieldAtEachConfirmation, QStringList({"/typed/name.pdf", "", "", ""}));
    EXPECT_EQ(seenTitleOf(*state), u"stubborn");
    EXPECT_TRUE(state->typed);
}

TEST(DialogDriver, ADialogWithoutAUsableFieldIsDumpedAndCancelledAfterItsPolls) {
    auto state = std::make_shared<DialogDriveState>();
    startDialogDriver(u"/tmp/x", state);
    QFileDialog dialog(nullptr, "no field");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.show();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    field->hide();
    // The driver gives up after its 300 polls of 50 ms; on a loaded machine the timers run late,
    // so the wait allows well beyond that.
    EXPECT_TRUE(test::waitUntil([&] { return !dialog.isVisible(); }, std::chrono::seconds(120)));
    const std::u16string seen = seenTitleOf(*state);
    EXPECT_EQ(seen.rfind(u"TREE: ", 0), 0u);
    EXPECT_NE(seen.find(u"QLineEdit#fileNameEdit-<"), std::u16string::npos);
    EXPECT_FALSE(state->typed);
}

}  // namespace
}  // namespace quillmark
