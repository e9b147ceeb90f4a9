// The project name dialog: pre-filled with the proposed name; the typed name, or none when
// cancelled or dismissed.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "maps/georef/georef_projects.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using quillmark::framework::findByKey;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

class GeorefProjectNameDialog : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
};

TEST_F(GeorefProjectNameDialog, AnswersTheTypedNameOrNothing) {
    enum class Act { keep, retype, enter, cancel, escape };
    const std::pair<Act, std::optional<std::string>> cases[] = {
        {Act::keep, std::string("sheet-3")},  {Act::retype, std::string("মৌজা ১২")},
        {Act::enter, std::string("মৌজা ১২")}, {Act::cancel, std::nullopt},
        {Act::escape, std::nullopt},
    };
    for (const auto& [act, expected] : cases) {
        auto answer = georef::askGeorefProjectName(anchor, "sheet-3");
        ASSERT_EQ(nav->routeCount(), 2);
        QWidget* page = nav->currentRoute()->page();
        auto* field = findByKey<QLineEdit>(page, QStringLiteral("georef-project-name-field"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), QStringLiteral("sheet-3"));
        auto* ok = findByKey<QPushButton>(page, QStringLiteral("georef-project-name-ok"));
        switch (act) {
            case Act::keep:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case Act::retype:
                field->setText(QStringLiteral("মৌজা ১২"));
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case Act::enter:
                field->setText(QStringLiteral("মৌজা ১২"));
                QTest::keyClick(field, Qt::Key_Return);
                break;
            case Act::cancel:
                for (QPushButton* b : page->findChildren<QPushButton*>()) {
                    if (b->text() == QStringLiteral("বাতিল")) QTest::mouseClick(b, Qt::LeftButton);
                }
                break;
            case Act::escape:
                QTest::keyClick(field, Qt::Key_Escape);
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), expected);
        pumpTurns();
        EXPECT_EQ(nav->routeCount(), 1);
    }
}

TEST_F(GeorefProjectNameDialog, LeaveDialogAnswersEachChoice) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"georef-leave-stay", std::nullopt},
        {"georef-leave-without-save", std::string("leave")},
        {"georef-leave-save-draft", std::string("save")},
    };
    for (const auto& [button, expected] : cases) {
        SCOPED_TRACE(button);
        auto answer = georef::showLeaveMapDialog(anchor);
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
