// The project name dialog: pre-filled with the proposed name; the typed name trimmed, or none
// when dismissed. The leave dialog: one answer per button.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "maps/georef/georef_projects.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using quillmark::framework::findByKey;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// The navigator and anchor used by the tests come from the base fixture, so its set-up runs first.
// Motion is then switched off, because the tests expect the route count to be back at 1 after a
// few event turns rather than after a transition has played out.
class GeorefProjectNameDialog : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
};

// The dialog "প্রজেক্টের নাম": the field and one filled button "সেভ করুন", which answers the
// field's text trimmed (so a name of blanks answers the empty text, which the save takes as
// cancelled); dismissing it answers nothing.
TEST_F(GeorefProjectNameDialog, AnswersTheTrimmedNameOrNothing) {
    // How the dialog is closed: keep clicks the button with the proposed name untouched, retype
    // and enter set new text first and then click or press Return, and escape ignores the text.
    enum class Act { keep, retype, enter, escape };
    struct Case {
        Act act;
        QString typed;
        std::optional<std::string> expected;
    };
    // Blanks and dismissal must stay apart in the optional: three blanks answer an empty string,
    // Escape answers nullopt. The tab in the Return row shows that trimming covers more than
    // spaces and that the keyboard path trims as the button does.
    const Case cases[] = {
        {Act::keep, QString(), std::string("sheet-3")},
        {Act::retype, QStringLiteral("  মৌজা ১২ "), std::string("মৌজা ১২")},
        {Act::enter, QStringLiteral("মৌজা ১২\t"), std::string("মৌজা ১২")},
        {Act::retype, QStringLiteral("   "), std::string()},
        {Act::escape, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto answer = georef::askProjectName(anchor, "sheet-3");
        // One route for the page below and one for the dialog. No event turn has run yet, so the
        // dialog must be pushed before askProjectName() returns.
        ASSERT_EQ(nav->routeCount(), 2);
        QWidget* page = nav->currentRoute()->page();
        auto* field = findByKey<QLineEdit>(page, QStringLiteral("georef-project-name-field"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("sheet-3"));
        auto* title = findByKey<QLabel>(page, QStringLiteral("dialog-title"));
        ASSERT_NE(title, nullptr);
        // The label's text may carry markup. Passing it through a document leaves the words the
        // user sees, so the check does not depend on styling.
        QTextDocument shown;
        shown.setHtml(title->text());
        EXPECT_EQ(shown.toPlainText(), QStringLiteral("প্রজেক্টের নাম"));
        const QList<QPushButton*> buttons = page->findChildren<QPushButton*>();
        // A fatal check, since front() below must not run on an empty list.
        ASSERT_EQ(buttons.size(), 1);
        auto* save = findByKey<QPushButton>(page, QStringLiteral("georef-project-name-ok"));
        ASSERT_EQ(save, buttons.front());
        EXPECT_EQ(save->text(), QStringLiteral("সেভ করুন"));
        switch (c.act) {
            case Act::keep:
                QTest::mouseClick(save, Qt::LeftButton);
                break;
            case Act::retype:
                field->setText(c.typed);
                QTest::mouseClick(save, Qt::LeftButton);
                break;
            case Act::enter:
                field->setText(c.typed);
                QTest::keyClick(field, Qt::Key_Return);
                break;
            case Act::escape:
                QTest::keyClick(field, Qt::Key_Escape);
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), c.expected);
        // The navigator is shared by the cases, so each one has to end with the dialog's route
        // gone, or the next would not count 2.
        pumpTurns();
        EXPECT_EQ(nav->routeCount(), 1);
    }
}

TEST_F(GeorefProjectNameDialog, LeaveDialogAnswersEachChoice) {
    // Staying gives no value at all, the same as a dismissed question, so a caller needs to handle
    // just the two words "leave" and "save".
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"georef-leave-stay", std::nullopt},
        {"georef-leave-without-save", std::string("leave")},
        {"georef-leave-save-draft", std::string("save")},
    };
    for (const auto& [button, expected] : cases) {
        SCOPED_TRACE(button);
        auto answer = georef::askLeaveMapView(anchor);
        ASSERT_EQ(nav->routeCount(), 2);
        QWidget* page = nav->currentRoute()->page();
        auto* b = findByKey<QPushButton>(page, QString::fromUtf8(button));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), expected);
        pumpTurns();
        EXPECT_EQ(nav->routeCount(), 1);
    }
}
