// The feet-and-inches size input: the texts of a size, the reading of typed feet and inches, and
// the field's apply, error and keeping of typed text.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/keys.h"
#include "primer_measure/document/measure_size_input.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using namespace quillmark::primer;
using framework::findByKey;
using quillmark::testing::KitFixture;

namespace {
const QString kSizeError = QStringLiteral("শূন্যের বেশি সাইজ দিন");
}

TEST(FeetInchesTexts, SplitsIntoWholeFeetAndInches) {
    struct Case {
        double value;
        const char* feet;
        const char* inches;
    };
    const Case cases[] = {
        // Shown in Bengali digits, the decimal point kept.
        {2.5, "২", "৬"},
        {1.3333, "১", "৩.৯৯৯৬"},
        {0.25, "০", "৩"},
        {7, "৭", "০"},
        {std::numeric_limits<double>::quiet_NaN(), "", ""},
        {std::numeric_limits<double>::infinity(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto [feet, inches] = feetInchesTexts(c.value);
        EXPECT_EQ(feet, QString::fromUtf8(c.feet));
        EXPECT_EQ(inches, QString::fromUtf8(c.inches));
    }
}

TEST(ReadFeetInches, ReadsBengaliOrLatinAndRefusesWhatIsNoSize) {
    struct Case {
        const char* feet;
        const char* inches;
        std::optional<double> size;
    };
    const Case cases[] = {
        {"", "6", 0.5},
        {"1", "18", 2.5},       // 12 inches or more add to the feet
        {"২", "", 2.0},         // Bengali two
        {"১।৫", " ", 1.5},      // danda as the decimal mark
        {"1,000", "", 1000.0},  // thousands comma
        {"0", "0", std::nullopt},
        {"", "", std::nullopt},
        {"-1", "", std::nullopt},
        {"2", "-3", std::nullopt},
        {"abc", "", std::nullopt},
        {"Infinity", "", std::nullopt},
        {"NaN", "1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feet) + " / " + c.inches);
        const auto size = readFeetInches(QString::fromUtf8(c.feet), QString::fromUtf8(c.inches));
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_DOUBLE_EQ(*size, *c.size);
        }
    }
}

class FeetValueFieldTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        field = place(new FeetValueField(QStringLiteral("লেখার সাইজ"), QStringLiteral("size"), 2.5,
                                         [this](double v) { reported.push_back(v); }),
                      QRect(0, 0, 360, 70));
        feet = findByKey<QLineEdit>(field, "size-feet");
        inches = findByKey<QLineEdit>(field, "size-inches");
        apply = findByKey<QToolButton>(field, "size-apply");
        error = findByKey<QLabel>(field, "size-error");
        ASSERT_TRUE(feet && inches && apply && error);
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    FeetValueField* field = nullptr;
    QLineEdit* feet = nullptr;
    QLineEdit* inches = nullptr;
    QToolButton* apply = nullptr;
    QLabel* error = nullptr;
    std::vector<double> reported;
};

TEST_F(FeetValueFieldTest, ShowsTheValueAndKeepsTypingOverTheSameValue) {
    EXPECT_EQ(feet->text(), QStringLiteral("২"));
    EXPECT_EQ(inches->text(), QStringLiteral("৬"));
    EXPECT_EQ(apply->toolTip(), QStringLiteral("লেখার সাইজ প্রয়োগ"));

    retype(feet, QStringLiteral("3"));
    field->setValue(2.5);  // the same value: the typing stays
    EXPECT_EQ(feet->text(), QStringLiteral("3"));
    field->setValue(1.25);  // another value rewrites both texts
    EXPECT_EQ(feet->text(), QStringLiteral("১"));
    EXPECT_EQ(inches->text(), QStringLiteral("৩"));
    EXPECT_TRUE(reported.empty());
}

TEST_F(FeetValueFieldTest, AppliesOnlyASizeAboveZero) {
    retype(feet, QStringLiteral("0"));
    retype(inches, QStringLiteral("0"));
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(field->errorText(), kSizeError);
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(feet->text(), QStringLiteral("0"));  // texts stay as typed

    retype(feet, QString());
    inches->setText(QStringLiteral("৬"));     // Bengali six
    QTest::keyClick(inches, Qt::Key_Return);  // Enter applies too
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_DOUBLE_EQ(reported[0], 0.5);
    EXPECT_TRUE(field->errorText().isEmpty());
    EXPECT_TRUE(error->isHidden());
    EXPECT_FALSE(inches->hasFocus());
}

// The row is measured in logical pixels throughout: its name is 11.5 of them high and its error
// text 12, in the same unit as the name's 86-wide column, so neither outgrows the row it sits in.
TEST_F(FeetValueFieldTest, TextSizesAreInTheRowsPixels) {
    auto* name = findByKey<QLabel>(field, "size-label");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->font().pointSizeF() * name->logicalDpiY() / 72.0, 11.5, 1e-9);
    // The font engine draws whole pixels: 11 or 12 of them, never the 15 of 11.5 points.
    const int drawn = QFontInfo(name->font()).pixelSize();
    EXPECT_GE(drawn, 11);
    EXPECT_LE(drawn, 12);

    retype(feet, QStringLiteral("0"));
    retype(inches, QString());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_FALSE(error->isHidden());
    error->ensurePolished();
    EXPECT_EQ(QFontInfo(error->font()).pixelSize(), 12);
    // The error line is no taller than a 12-pixel line of its font.
    QFont twelve = error->font();
    twelve.setPixelSize(12);
    EXPECT_LE(error->sizeHint().height(), std::ceil(QFontMetricsF(twelve).height()) + 2);
}

// The name before the inputs wraps in its 86-wide column but never takes more than two lines.
TEST_F(FeetValueFieldTest, TheNameTakesAtMostTwoLines) {
    auto* longName = place(
        new FeetValueField(QStringLiteral("Dimension লেখার সাইজ এবং তিরচিহ্নের সাইজ ও রেখার পুরুত্ব"),
                           QStringLiteral("long"), 1, [](double) {}),
        QRect(0, 80, 360, 120));
    auto* name = findByKey<QLabel>(longName, "long-label");
    ASSERT_NE(name, nullptr);
    const QFontMetricsF metrics(name->font());
    EXPECT_NEAR(name->font().pointSizeF() * name->logicalDpiY() / 72.0, 11.5, 1e-9);
    EXPECT_EQ(name->width(), 86);
    EXPECT_GT(name->heightForWidth(86), 2.5 * metrics.lineSpacing()) << "the name needs more lines";
    EXPECT_LE(name->height(), std::ceil(2 * metrics.lineSpacing()));
    EXPECT_GT(name->height(), 1.5 * metrics.lineSpacing());
}
