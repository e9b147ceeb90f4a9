// The placement guidance: the image tab's hint, the match pill and the status card texts per
// count and state, the round buttons' inert and busy looks, and the frosted panes' blur of what
// lies behind them.
#include "maps/georef/georef_guidance.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWidget>
#include <cstdlib>

#include "framework/keys.h"
#include "shell/panels/progress_ring.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;

TEST(PlacementGuidance, ImageStepHintPerCount) {
    struct Case {
        int points;
        const char* title;
        bool done;
    } cases[] = {{0, "ছবির উপর পয়েন্ট বসান", false},
                 {1, "আরও ১টি পয়েন্ট দিন", false},
                 {2, "দারুণ — আরও দিলে আরও নিখুঁত", true},
                 {5, "দারুণ — আরও দিলে আরও নিখুঁত", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(imageStepHintTitle(c.points), QString::fromUtf8(c.title)) << c.points;
        EXPECT_EQ(imageStepHintDone(c.points), c.done);
        EXPECT_EQ(imageStepHintChip(c.points),
                  c.done ? QStringLiteral("✓") : QStringLiteral("নূন্যতম ২"));
    }
    EXPECT_EQ(imageStepHintSubtitle(), QStringLiteral("মিলে যাওয়া কোণায় ট্যাপ করুন"));
}

TEST(PlacementGuidance, MatchPillTextAndCounter) {
    struct Case {
        int geo;
        int image;
        std::optional<int> selected;
        const char* text;
    } cases[] = {{1, 3, std::nullopt, "পয়েন্ট ২ বসান"},
                 {3, 3, std::nullopt, "সব পয়েন্ট সম্পন্ন ✓"},
                 {1, 3, 0, "সবুজ হাতল ধরে পয়েন্ট ১ সরান"},
                 {0, 0, std::nullopt, "সব পয়েন্ট সম্পন্ন ✓"}};
    for (const Case& c : cases) {
        EXPECT_EQ(matchHintText(c.geo, c.image, c.selected), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(matchHintCounter(1, 3), QStringLiteral("১/৩"));
    EXPECT_EQ(matchHintCounter(12, 10), QStringLiteral("১২/১০"));
}

TEST(PlacementGuidance, StatusCardFirstMatchWins) {
    const PlacementStatusTexts locked = placementStatusTexts(false, false, 0);
    EXPECT_EQ(locked.title, QStringLiteral("পয়েন্ট ১ নির্বাচিত"));
    EXPECT_EQ(locked.text, QStringLiteral("সবুজ হাতল ধরে টানুন, মৌজা ম্যাপ সাথে সাথে সরবে"));
    EXPECT_FALSE(locked.editingLook);
    EXPECT_FALSE(locked.lockButton);

    const PlacementStatusTexts editing = placementStatusTexts(true, false, 3);
    EXPECT_EQ(editing.title, QStringLiteral("আনলক — পয়েন্ট সরান"));
    EXPECT_TRUE(editing.lockButton);
    EXPECT_TRUE(editing.editingLook);

    // Adding wins over editing and needs no editing flag for its look.
    const PlacementStatusTexts adding = placementStatusTexts(false, true, 3);
    EXPECT_EQ(adding.title, QStringLiteral("নতুন পয়েন্ট বসান"));
    EXPECT_EQ(adding.text, QStringLiteral("ম্যাপ সরিয়ে + চিহ্নটি মৌজার ভেতরে আনুন"));
    EXPECT_TRUE(adding.placeHereButton);
    EXPECT_FALSE(adding.lockButton);
    EXPECT_TRUE(adding.editingLook);
}

TEST(GlassFab, InertWithoutActionAndBusyBlocksTaps) {
    ensureApp();
    QWidget window;
    auto* fab = new GlassFab(QStringLiteral("undo"), QStringLiteral("fab-under-test"),
                             QColor(0xFF1D9E75), &window);
    window.show();
    int runs = 0;
    auto* button = findByKey<QToolButton>(&window, QStringLiteral("fab-under-test"));
    ASSERT_NE(button, nullptr);
    EXPECT_DOUBLE_EQ(fab->shownOpacity(), 0.4);
    QTest::mouseClick(button, Qt::LeftButton);
    fab->press();
    EXPECT_EQ(runs, 0);

    fab->setAction([&runs] { ++runs; });
    EXPECT_DOUBLE_EQ(fab->shownOpacity(), 1.0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);

    // Busy: the spinner covers the icon in its colour, turns, and taps do nothing.
    fab->setBusy(true);
    auto* spinner = dynamic_cast<quillmark::ProgressRing*>(
        findByKey<QWidget>(&window, QStringLiteral("glass-fab-busy")));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(button->icon().isNull());
    const QImage painted = fab->grab().toImage();
    int accentPixels = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            if (c.green() > 130 && c.red() < 80 && c.blue() > 90 && c.blue() < 150) ++accentPixels;
        }
    }
    EXPECT_GT(accentPixels, 20) << "the green arc is painted over the button";
    const int before = spinner->angle();
    ASSERT_TRUE(pumpUntil([&] { return spinner->angle() != before; }));
    QTest::mouseClick(button, Qt::LeftButton);
    fab->press();
    EXPECT_EQ(runs, 1);
    fab->setBusy(false);
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(spinner->turning());
    // The icon is back, drawn from the icon font, and no sign is written as text.
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->text().isEmpty());
}

TEST(TilesLoadingBadge, ShownWhileTilesLoad) {
    ensureApp();
    QWidget window;
    auto* badge = new TilesLoadingBadge(&window);
    EXPECT_TRUE(badge->isHidden());
    badge->setLoadingCount(3);
    EXPECT_FALSE(badge->isHidden());
    badge->setLoadingCount(0);
    EXPECT_TRUE(badge->isHidden());
}

// On a shown screen the badge fades in over 200 ms while tiles load, with its ring turning, and
// fades out over the same time once none loads, then hides.
TEST(TilesLoadingBadge, FadesInAndOutOverTwoHundredMillisecondsWithItsRing) {
    ensureApp();
    QWidget window;
    window.resize(400, 300);
    window.show();
    auto* badge = new TilesLoadingBadge(&window);
    auto* ring = badge->findChild<QWidget*>(QStringLiteral("mouza-tiles-loading-ring"));
    ASSERT_NE(ring, nullptr);
    auto* fade = badge->findChild<QVariantAnimation*>(QStringLiteral("mouza-tiles-loading-fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(badge->shownOpacity(), 0.0);
    badge->setLoadingCount(2);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(fade->duration(), 200);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_LT(badge->shownOpacity(), 1.0) << "it comes in, not at once";
    ASSERT_TRUE(pumpUntil([&] { return fade->state() == QAbstractAnimation::Stopped; }));
    EXPECT_DOUBLE_EQ(badge->shownOpacity(), 1.0);
    EXPECT_TRUE(ring->isVisible());
    // More tiles while shown change nothing.
    badge->setLoadingCount(5);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    badge->setLoadingCount(0);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_FALSE(badge->isHidden()) << "it fades out before it goes";
    ASSERT_TRUE(pumpUntil([&] { return badge->isHidden(); }));
    EXPECT_EQ(badge->shownOpacity(), 0.0);
}

// The frosted panes' blur spreads a sharp edge as a Gaussian of its sigma would: a plain picture
// stays as it is, and across a black-to-white edge the brightness climbs steadily, half way at
// the edge, about a sixth one sigma before it and nearly all of it two sigmas after.
TEST(FrostedBlur, SpreadsAnEdgeLikeAGaussian) {
    QImage plain(80, 40, QImage::Format_ARGB32_Premultiplied);
    plain.fill(QColor(0x3F, 0x7D, 0x4E));
    for (const double sigma : {0.0, 3.0, 16.0}) {
        const QImage out = frostedBlur(plain, sigma);
        ASSERT_EQ(out.size(), plain.size()) << sigma;
        for (const QPoint at : {QPoint(0, 0), QPoint(40, 20), QPoint(79, 39)}) {
            const QColor c = out.pixelColor(at);
            EXPECT_LE(
                std::abs(c.red() - 0x3F) + std::abs(c.green() - 0x7D) + std::abs(c.blue() - 0x4E),
                3)
                << sigma;
        }
    }
    for (const double sigma : {4.0, 16.0}) {
        SCOPED_TRACE(sigma);
        QImage edge(320, 48, QImage::Format_ARGB32_Premultiplied);
        edge.fill(Qt::black);
        for (int y = 0; y < edge.height(); ++y)
            for (int x = 160; x < edge.width(); ++x) edge.setPixelColor(x, y, Qt::white);
        const QImage out = frostedBlur(edge, sigma);
        const auto grey = [&](double x) { return qGray(out.pixel(static_cast<int>(x), 24)); };
        for (int x = 1; x < out.width(); ++x) EXPECT_GE(grey(x) + 2, grey(x - 1)) << x;
        EXPECT_NEAR(grey(160), 128, 24);
        EXPECT_NEAR(grey(160 - sigma), 255 * 0.159, 24);
        EXPECT_NEAR(grey(160 + sigma), 255 * 0.841, 24);
        EXPECT_LT(grey(160 - 3 * sigma), 16);
        EXPECT_GT(grey(160 + 3 * sigma), 239);
        // Not a plain copy: the edge is spread over several sigmas.
        EXPECT_GT(grey(160 - sigma / 2), 20);
    }
}

namespace {

// A ground that paints its left half in one colour and its right half in another.
class TwoTone : public QWidget {
  public:
    using QWidget::QWidget;
    QColor left = Qt::black;
    QColor right = Qt::white;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), left);
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), right);
    }
};

}  // namespace

// The backdrop of a pane over a map takes the part of the ground under the pane, blurred, and
// takes it again when the ground repaints with other pixels or the pane moves; a repaint with
// the same pixels leaves the picture as it was.
TEST(FrostedBackdrop, TakesTheGroundUnderThePaneAgainWhenItChanges) {
    ensureApp();
    QWidget window;
    window.resize(400, 200);
    auto* ground = new TwoTone(&window);
    ground->setGeometry(0, 0, 400, 200);
    auto* pane = new QWidget(&window);
    pane->setGeometry(150, 80, 100, 40);
    FrostedBackdrop backdrop(pane, 16);
    backdrop.setBehind(ground);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return !backdrop.picture().isNull(); }));
    const QImage first = backdrop.picture();
    EXPECT_EQ(first.size(), pane->size() * first.devicePixelRatio());
    const auto grey = [](const QImage& image, double share) {
        return qGray(image.pixel(static_cast<int>(image.width() * share), image.height() / 2));
    };
    // The pane stands over the edge at x = 200: dark on its left, light on its right, blurred.
    EXPECT_LT(grey(first, 0.05), 80);
    EXPECT_GT(grey(first, 0.95), 175);
    EXPECT_NEAR(grey(first, 0.5), 128, 30);

    const int takes = backdrop.takes();
    ground->update();
    ASSERT_TRUE(pumpUntil([&] { return backdrop.takes() > takes; }));
    EXPECT_EQ(backdrop.picture(), first) << "the same ground gives the same picture";

    ground->left = QColor(0xC0, 0x20, 0x20);
    ground->update();
    ASSERT_TRUE(pumpUntil([&] { return backdrop.picture() != first; }));
    EXPECT_GT(qRed(backdrop.picture().pixel(2, 20)), 120);

    // Moved wholly over the right half, the pane takes that half.
    pane->move(260, 80);
    ASSERT_TRUE(pumpUntil([&] { return grey(backdrop.picture(), 0.05) > 200; }));
}
