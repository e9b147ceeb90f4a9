// The scope sheet of the automatic division, shown offscreen and answered by its control keys.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "cad_test_support.h"
#include "framework/keys.h"
#include "freeform/cad/division_scope_sheet.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {
namespace {

// Opens the sheet on the fixture's anchor and looks its parts up by their keys. The answer arrives
// through a future, so tests have to pump events before they can read it.
class DivisionScopeSheetTest : public KitFixture {
  protected:
    // The future goes out through the parameter and the sheet through the return value, so a test
    // can check the one while it works on the other.
    QWidget* openSheet(framework::Future<std::optional<std::string>>& answer) {
        answer = freeform::chooseDivisionScope(anchor);
        QWidget* sheet = nullptr;
        // The sheet appears after the call has returned. Waiting for it to be visible as well as
        // present matters because the tests read its width and click on it.
        pumpUntil([&] {
            sheet = framework::findByKey<QWidget>(window.get(), "auto-scope-sheet");
            return sheet && sheet->isVisible();
        });
        return sheet;
    }
    // W must be a type the widget really has, as the result is used as a W. A key that finds
    // nothing gives null.
    template <class W>
    W* key(const char* name) {
        return framework::findByKey<W>(window.get(), QString::fromUtf8(name));
    }
};

TEST_F(DivisionScopeSheetTest, ShowsQuestionHintAndOptions) {
    framework::Future<std::optional<std::string>> answer;
    QWidget* sheet = openSheet(answer);
    ASSERT_NE(sheet, nullptr);
    EXPECT_LE(sheet->width(), 380);
    EXPECT_EQ(key<QLabel>("auto-scope-title")->text(), QStringLiteral("কোন অংশ বণ্টন করবেন?"));
    EXPECT_EQ(key<QLabel>("auto-scope-hint")->text(),
              QStringLiteral("আগের বণ্টন রেখে একটি সাবপ্লট ভাগ করুন, অথবা সম্পূর্ণ মূল প্লট নতুনভাবে "
                             "বণ্টন করুন।"));
    EXPECT_EQ(key<QLabel>("auto-scope-subplot-title")->text(), QStringLiteral("সাবপ্লট বণ্টন"));
    EXPECT_EQ(key<QLabel>("auto-scope-subplot-text")->text(),
              QStringLiteral("ক্যানভাস থেকে একটি সাবপ্লট বেছে তার ভেতর অটো বণ্টন করুন। অন্য প্লট "
                             "অক্ষত থাকবে।"));
    EXPECT_EQ(key<QLabel>("auto-scope-main-title")->text(), QStringLiteral("মূল প্লট পুনরায় বণ্টন"));
    EXPECT_EQ(key<QLabel>("auto-scope-main-text")->text(),
              QStringLiteral("বর্তমান সাবপ্লট বাদ দিয়ে মূল জমির জন্য সম্পূর্ণ নতুন pattern তৈরি হবে।"));
    EXPECT_EQ(key<QToolButton>("auto-scope-close")->toolTip(), QStringLiteral("বন্ধ করুন"));
    // The option tiles span the sheet.
    auto* tile = key<QPushButton>("auto-scope-main");
    ASSERT_NE(tile, nullptr);
    EXPECT_GT(tile->width(), sheet->width() * 3 / 4);
    // Showing the sheet must not answer it; the future completes when a button is pressed.
    EXPECT_FALSE(answer.isCompleted());
}

// The two tiles answer with their scope name, while closing completes the future with no value. A
// caller can therefore tell a dismissed sheet from a choice.
TEST_F(DivisionScopeSheetTest, EachButtonAnswers) {
    struct Case {
        const char* button;
        std::optional<std::string> answer;
    };
    const Case cases[] = {{"auto-scope-subplot", "subplot"},
                          {"auto-scope-main", "main"},
                          {"auto-scope-close", std::nullopt}};
    for (const Case& c : cases) {
        framework::Future<std::optional<std::string>> answer;
        ASSERT_NE(openSheet(answer), nullptr) << c.button;
        // The tiles are push buttons and the close button is a tool button, so the lookup uses
        // their common base class.
        auto* button = key<QAbstractButton>(c.button);
        ASSERT_NE(button, nullptr) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        // The click is handled through the event loop, so value() is read once the future is known
        // to be complete.
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); })) << c.button;
        EXPECT_EQ(answer.value(), c.answer) << c.button;
        // The sheet is gone before the next one opens.
        ASSERT_TRUE(pumpUntil([&] { return key<QWidget>("auto-scope-sheet") == nullptr; }))
            << c.button;
    }
}

}  // namespace
}  // namespace quillmark::testing
