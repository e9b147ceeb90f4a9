// Texts kept to a number of lines: the lines they keep, where they are cut and the ellipsis.
#include "shell/kits/elided_lines.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "kit_fixture.h"

using quillmark::kit::elidedLines;
using quillmark::testing::ensureApp;

namespace {

// Lays out text of one or more paragraphs at a given pixel width and line limit, then checks the
// result against rules that hold for any font: the cut flag, the ellipsis, the width of each line
// and the words kept. The later tests take the edge inputs, where an empty text or a width of zero
// or less gives no lines, while a width too small for a letter still gives one. Each test calls
// ensureApp first, because Qt font metrics need an application object.
TEST(ElidedLines, KeepTheirLimitAndEndInAnEllipsisOnlyWhenCut) {
    ensureApp();
    QFont font;
    font.setPixelSize(20);
    const QFontMetricsF metrics(font);
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    // Taking the width from the words themselves makes the wrapping cases hold whichever font the
    // machine supplies.
    const double narrow = metrics.horizontalAdvance(QStringLiteral("three four"));
    const QString paragraphs = QStringLiteral("ডিজিটাল\nভূমি জরিপ");
    struct Case {
        const char* name;
        QString text;
        double width;
        int maxLines;
        qsizetype lines;
        bool cut;
    };
    const Case cases[] = {
        {"one wide line", words, 10000, 1, 1, false},
        {"wrapped within the limit", words, narrow, 20, -1, false},
        {"wrapped past the limit", words, narrow, 2, 2, true},
        {"one line only", words, narrow, 1, 1, true},
        {"no limit below one", words, narrow, 0, 1, true},
        {"paragraphs that fit", paragraphs, 10000, 2, 2, false},
        // The rest would fit on the line, but the break is lost: still cut.
        {"paragraphs on one line", paragraphs, 10000, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto laid = elidedLines(c.text, font, c.width, c.maxLines);
        EXPECT_EQ(laid.cut, c.cut);
        // A count of -1 marks a row whose number of lines depends on the font, so only the other
        // rules are checked for it.
        if (c.lines >= 0) {
            EXPECT_EQ(laid.lines.size(), c.lines);
        }
        ASSERT_FALSE(laid.lines.isEmpty());
        EXPECT_EQ(laid.lines.last().endsWith(QStringLiteral("…")), c.cut);
        for (const QString& line : laid.lines) {
            // Advances are fractional, so half a pixel is allowed for rounding.
            EXPECT_LE(metrics.horizontalAdvance(line), c.width + 0.5) << line.toStdString();
            EXPECT_EQ(line, line.trimmed());
        }
        if (!c.cut) {
            // Nothing is lost: the lines hold every word of the text in order.
            EXPECT_EQ(laid.lines.join(QLatin1Char(' ')).simplified(), c.text.simplified());
        } else {
            // What is kept is the start of the text.
            QString kept = laid.lines.join(QLatin1Char(' '));
            // The ellipsis is a single QChar, so dropping one character leaves only words that
            // came from the text.
            kept.chop(1);
            EXPECT_TRUE(c.text.simplified().startsWith(kept.simplified())) << kept.toStdString();
        }
    }
}

TEST(ElidedLines, AnEmptyTextOrNoWidthGivesNoLines) {
    ensureApp();
    QFont font;
    font.setPixelSize(14);
    EXPECT_TRUE(elidedLines(QString(), font, 200, 2).lines.isEmpty());
    EXPECT_TRUE(elidedLines(QStringLiteral("জমি"), font, 0, 2).lines.isEmpty());
    EXPECT_TRUE(elidedLines(QStringLiteral("জমি"), font, -5, 2).lines.isEmpty());
    EXPECT_FALSE(elidedLines(QStringLiteral("জমি"), font, 0, 2).cut);
}

TEST(ElidedLines, ALineTooNarrowForAnyLetterStillShowsTheEllipsis) {
    ensureApp();
    QFont font;
    font.setPixelSize(14);
    const auto laid = elidedLines(QStringLiteral("abc def ghi"), font, 1, 1);
    EXPECT_TRUE(laid.cut);
    ASSERT_EQ(laid.lines.size(), 1);
    EXPECT_TRUE(laid.lines.first().endsWith(QStringLiteral("…")));
}

}  // namespace
