// The update card's pieces: the release-date text, the version rows with and without an offered
// version, the reveal of the offered box, and what the status badge draws in each phase.

#include "shell/catalogue/update_card_pieces.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "framework/keys.h"
#include "shell/common/bengali_dates.h"
#include "tests/app/shell/panels/kit_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;

TEST(ReleaseDateText, ReadsDatesAndKeepsOtherTexts) {
    struct Case {
        QString input;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QStringLiteral("2025-03-05"), QStringLiteral("প্রকাশ ৫ মার্চ ২০২৫")},
        {QStringLiteral("  2025-03-05  "), QStringLiteral("প্রকাশ ৫ মার্চ ২০২৫")},
        {QStringLiteral("build 42 of spring"), QStringLiteral("build ৪২ of spring")},
        // The other forms a release date comes in: without dashes, with a time of hours only or
        // with a fraction.
        {QStringLiteral("20250305"), QStringLiteral("প্রকাশ ৫ মার্চ ২০২৫")},
        {QStringLiteral("2025-03-05 10"), QStringLiteral("প্রকাশ ৫ মার্চ ২০২৫")},
        {QStringLiteral("2025-03-05 10:20:30,5"), QStringLiteral("প্রকাশ ৫ মার্চ ২০২৫")},
        // A day past the month's end carries over into the next month.
        {QStringLiteral("2025-02-30"), QStringLiteral("প্রকাশ ২ মার্চ ২০২৫")},
        // Single-digit months and days are no date form: the text stays, in Bengali digits.
        {QStringLiteral("2025-3-5"), QStringLiteral("২০২৫-৩-৫")},
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(releaseDateText(c.input), c.expected) << c.input.toStdString();
    }
    // A time with a zone is shown on the local day it falls on: an hour after midnight in UTC+6
    // is 19:00 UTC of the day before.
    const QDateTime instant(QDate(2025, 3, 4), QTime(19, 0), Qt::UTC);
    EXPECT_EQ(releaseDateText(QStringLiteral("2025-03-05T01:00:00+06:00")),
              QStringLiteral("প্রকাশ ") +
                  QString::fromStdString(formatBengaliDate(instant.toLocalTime())));
}

TEST(ElasticOut, StartsAtZeroEndsAtOneAndOvershoots) {
    EXPECT_DOUBLE_EQ(elasticOut(0), 0);
    EXPECT_DOUBLE_EQ(elasticOut(1), 1);
    double peak = 0;
    for (int i = 1; i < 100; ++i) peak = std::max(peak, elasticOut(i / 100.0));
    EXPECT_GT(peak, 1.0);
}

QLabel* labelOf(QWidget* root, const char* key) {
    return framework::findByKey<QLabel>(root, QString::fromLatin1(key));
}

TEST(UpdateVersionRows, WithoutAnOfferOnlyTheInstalledRowShows) {
    KitWindow window;
    auto* rows = window.place(new UpdateVersionRows(nullptr));
    rows->setInstalled(std::nullopt, std::nullopt);
    rows->setOffer(std::nullopt, QString());
    EXPECT_EQ(labelOf(rows, "update-version-installed")->text(), QStringLiteral("—"));
    EXPECT_FALSE(labelOf(rows, "update-version-checked")->isVisibleTo(rows));
    auto* box = framework::findByKey<QWidget>(rows, "update-version-new-row");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisibleTo(rows));
}

TEST(UpdateVersionRows, AnOfferedVersionOpensWithTheReveal) {
    KitWindow window;
    auto* rows = window.place(new UpdateVersionRows(nullptr));
    rows->setInstalled(QStringLiteral("2.4.1 (57)"), QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    rows->setOffer(QStringLiteral("2.5.0"), QStringLiteral("2025-03-05"));
    EXPECT_EQ(labelOf(rows, "update-version-installed")->text(), QStringLiteral("২.৪.১ (৫৭)"));
    EXPECT_EQ(labelOf(rows, "update-version-checked")->text(), QStringLiteral("চেক ৫ মার্চ ২০২৬"));
    EXPECT_EQ(labelOf(rows, "update-version-new")->text(), QStringLiteral("২.৫.০"));
    EXPECT_EQ(labelOf(rows, "update-version-released")->text(),
              QStringLiteral("প্রকাশ ৫ মার্চ ২০২৫"));

    auto* box = framework::findByKey<QWidget>(rows, "update-version-new-row");
    rows->setReveal(0);
    EXPECT_TRUE(box->isVisibleTo(rows));
    EXPECT_EQ(box->height(), 0);
    rows->setReveal(0.5);
    const int half = box->height();
    rows->setReveal(1);
    const int full = box->height();
    EXPECT_GT(full, 20);
    // Eased out: more than half open at half time, never more than open.
    EXPECT_GT(half, full / 2);
    EXPECT_LT(half, full);
}

TEST(UpdateVersionRows, AnOfferWithABlankDateShowsNoDetail) {
    KitWindow window;
    auto* rows = window.place(new UpdateVersionRows(nullptr));
    rows->setOffer(QStringLiteral("3.0"), QStringLiteral("  "));
    EXPECT_FALSE(labelOf(rows, "update-version-released")->isVisibleTo(rows));
}

TEST(UpdateStatusBadge, EachPhaseDrawsItsHaloAndSymbolMotion) {
    KitWindow window;
    auto* badge = window.place(new UpdateStatusBadge(nullptr));
    // Idle breathes between 15 % and 30 % at full size.
    badge->setPhase(UpdateCheckPhase::idle);
    badge->setPulse(0);
    EXPECT_DOUBLE_EQ(badge->haloOpacity(), 0.15);
    badge->setPulse(1);
    EXPECT_DOUBLE_EQ(badge->haloOpacity(), 0.30);
    EXPECT_DOUBLE_EQ(badge->haloDiameter(), 52);

    // Leaving idle stops the breathing: a still, smaller halo whatever the pulse does.
    badge->setPhase(UpdateCheckPhase::checking);
    badge->setPulse(0.3);
    EXPECT_DOUBLE_EQ(badge->haloOpacity(), 0.22);
    EXPECT_DOUBLE_EQ(badge->haloDiameter(), 48);
    badge->setSpin(0.25);
    EXPECT_DOUBLE_EQ(badge->symbolRotation(), 90);

    badge->setPhase(UpdateCheckPhase::upToDate);
    EXPECT_EQ(badge->symbolSize(), 26);
    EXPECT_DOUBLE_EQ(badge->symbolRotation(), 0);
    badge->setPop(0);
    EXPECT_DOUBLE_EQ(badge->symbolScale(), 0);
    badge->setPop(1);
    EXPECT_DOUBLE_EQ(badge->symbolScale(), 1);

    badge->setPhase(UpdateCheckPhase::failed);
    EXPECT_EQ(badge->symbolSize(), 24);
    EXPECT_DOUBLE_EQ(badge->symbolScale(), 1);
    // It paints without a fault in every phase.
    const QImage picture = badge->grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

// The "new" pill writes its word at 10 pixels (as every size of the card is given), padded 9 at
// the sides and 4 above and below, in gold on the dark pill.
TEST(UpdateNewBadge, WritesItsWordAtTenPixelsInAPaddedPill) {
    KitWindow window;
    auto* badge = window.place(new UpdateNewBadge(nullptr));
    QFont ten(QStringLiteral("SolaimanLipi"));
    ten.setPixelSize(10);
    ten.setWeight(QFont::ExtraBold);
    const QFontMetrics metrics(ten);
    EXPECT_EQ(badge->sizeHint(),
              QSize(metrics.horizontalAdvance(QStringLiteral("নতুন")) + 18, metrics.height() + 8));
    badge->resize(badge->sizeHint());
    const QImage drawn = badge->grab().toImage();
    int gold = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 120 && c.blue() < 140) ++gold;
        }
    }
    EXPECT_GT(gold, 5);
}

}  // namespace
}  // namespace quillmark
