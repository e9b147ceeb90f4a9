// The bake loader: the value and stage it shows, the preview card's size, its texts and tips.
#include "maps/georef/bake_loader.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>
#include <tuple>
#include <utility>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;

TEST(BakeLoader, ShownValueAndStage) {
    struct Case {
        double progress;
        bool ready;
        bool finished;
        double shown;
        int stage;
    };
    const Case cases[] = {
        {1.0, true, false, 0.99, 2},  {1.0, true, true, 1.0, 3},     {0.9, true, false, 0.9, 2},
        {0.89, true, false, 0.89, 1}, {0.95, false, false, 0.95, 0}, {-1, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        const double v = bakeShownValue(c.progress, c.finished);
        EXPECT_DOUBLE_EQ(v, c.shown) << c.progress;
        EXPECT_EQ(bakeStage(v, c.ready, c.finished), c.stage) << c.progress;
    }
}

TEST(BakeLoader, PreviewCardSize) {
    EXPECT_EQ(bakePreviewSize(400, 100, 1000), QSize(340, 260));
    EXPECT_EQ(bakePreviewSize(400, 1000, 100), QSize(340, 150));
    EXPECT_EQ(bakePreviewSize(200, 300, 200), QSize(220, 150));
    EXPECT_EQ(bakePreviewSize(352, 400, 300), QSize(300, 225));
}

TEST(BakeLoader, TextsFollowTheProgress) {
    ensureApp();
    QImage map(64, 48, QImage::Format_RGB32);
    map.fill(Qt::white);
    BakeLoader loader({QColor(0xFF1D9E75), map, 64, 48, {{1, 1}, {2, 2}, {3, 3}}, false, 4096});
    auto text = [&](const char* key) {
        return findByKey<QLabel>(&loader, QString::fromUtf8(key))->text();
    };
    // The three facts, each a chip with its icon: the points, the render size, the fit kind.
    const auto chip = [](QWidget* owner, const char* key) {
        auto* label = findByKey<QLabel>(owner, QString::fromUtf8(key) + QStringLiteral("-text"));
        auto* icon = findByKey<QLabel>(owner, QString::fromUtf8(key) + QStringLiteral("-icon"));
        EXPECT_NE(icon, nullptr) << key;
        if (icon) {
            EXPECT_FALSE(icon->pixmap().isNull()) << key;
        }
        return std::pair{label ? label->text() : QString(),
                         icon ? icon->property("iconName").toString() : QString()};
    };
    for (const auto& [key, label, glyph] :
         {std::tuple{"bake-fact-points", "৩টি পয়েন্ট", "place"},
          std::tuple{"bake-fact-size", "৪০৯৬px হাই-রেজ", "high_quality"},
          std::tuple{"bake-fact-fit", "সরল মিল", "straighten"}}) {
        const auto [shownText, shownGlyph] = chip(&loader, key);
        EXPECT_EQ(shownText, QString::fromUtf8(label)) << key;
        EXPECT_EQ(shownGlyph, QString::fromUtf8(glyph)) << key;
    }
    loader.setProgress(1.0, true, false);
    EXPECT_EQ(text("bake-percent"), QStringLiteral("৯৯%"));
    EXPECT_EQ(text("bake-stage"), QStringLiteral("স্বচ্ছ দাগ তৈরি হচ্ছে…"));
    EXPECT_EQ(text("bake-heading"), QStringLiteral("ম্যাপ বসানো হচ্ছে"));
    EXPECT_EQ(findByKey<QWidget>(&loader, QStringLiteral("bake-step-2"))->property("stepState"),
              QStringLiteral("current"));
    loader.setProgress(1.0, true, true);
    EXPECT_EQ(text("bake-percent"), QStringLiteral("১০০%"));
    EXPECT_EQ(text("bake-heading"), QStringLiteral("প্রস্তুত"));
    EXPECT_EQ(text("bake-stage"), QStringLiteral("ম্যাপ তৈরি সম্পন্ন!"));
    for (const char* step : {"bake-step-0", "bake-step-1", "bake-step-2"}) {
        EXPECT_EQ(findByKey<QWidget>(&loader, QString::fromUtf8(step))->property("stepState"),
                  QStringLiteral("done"));
    }
    // Hidden, the tip stays; shown, four tips, then the first again.
    const QString first = text("bake-tip");
    loader.advanceTip();
    EXPECT_EQ(loader.tipIndex(), 0);
    loader.show();
    loader.advanceTip();
    EXPECT_EQ(loader.tipIndex(), 1);
    EXPECT_NE(text("bake-tip"), first);
    for (int i = 0; i < 3; ++i) loader.advanceTip();
    EXPECT_EQ(loader.tipIndex(), 0);
    EXPECT_EQ(text("bake-tip"), first);
    loader.hide();

    BakeLoader warped({QColor(0xFF1D9E75), map, 64, 48, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, true});
    EXPECT_EQ(chip(&warped, "bake-fact-fit"),
              std::pair(QStringLiteral("ওয়ার্প মিল"), QStringLiteral("grid_on")));
    EXPECT_EQ(chip(&warped, "bake-fact-points").first, QStringLiteral("৪টি পয়েন্ট"));
}

// Over the preview lies the scan picture: a band sweeping down while the map is placed, a gold
// dot on each control point where it falls in the preview, corner brackets; once placed the
// band is gone.
TEST(BakeLoader, TheScanPictureMarksThePointsAndSweepsUntilPlaced) {
    ensureApp();
    QImage map(64, 48, QImage::Format_RGB32);
    map.fill(Qt::white);
    BakeLoader loader({QColor(0xFF1D9E75), map, 640, 480, {{320, 240}, {64, 48}}, false, 4096});
    loader.resize(400, 800);
    loader.show();
    QWidget* scan = findByKey<QWidget>(&loader, QStringLiteral("bake-scan"));
    ASSERT_NE(scan, nullptr);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return scan->width() > 200; }));
    // The scan covers the preview card, whose size the screen's width and the map's give.
    EXPECT_EQ(scan->size(), bakePreviewSize(loader.width(), 640, 480));
    auto* sweep = loader.findChild<QVariantAnimation*>(QStringLiteral("bake-sweep"));
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->duration(), 2400);
    EXPECT_EQ(sweep->state(), QAbstractAnimation::Running);
    sweep->pause();
    sweep->setCurrentTime(1200);  // the band's middle at 0.5 (H + 70) - 35
    const auto picture = [&] {
        QImage image(scan->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        scan->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const auto near = [](QColor got, QColor want) {
        return got.alpha() > 200 && std::abs(got.red() - want.red()) < 30 &&
               std::abs(got.green() - want.green()) < 30 && std::abs(got.blue() - want.blue()) < 30;
    };
    const double w = scan->width();
    const double h = scan->height();
    const double k = std::min(w / 640, h / 480);
    const QPointF origin((w - 640 * k) / 2, (h - 480 * k) / 2);
    QImage shown = picture();
    const QColor gold(0xFF, 0xD1, 0x66);
    EXPECT_TRUE(near(shown.pixelColor((origin + QPointF(320 * k, 240 * k)).toPoint()), gold));
    EXPECT_TRUE(near(shown.pixelColor((origin + QPointF(64 * k, 48 * k)).toPoint()), gold));
    const QColor mint(0x9C, 0xFF, 0xD8);
    EXPECT_TRUE(near(shown.pixelColor(12, 24), mint));
    EXPECT_TRUE(near(shown.pixelColor(int(w) - 24, int(h) - 12), mint));
    const int band = static_cast<int>(std::lround(0.5 * (h + 70) - 35));
    EXPECT_GT(shown.pixelColor(int(w) / 3, band).alpha(), 100) << "the scan line";
    // The bar's sheen: a white band over the filled part that sweeps with the same loop, from
    // left of the fill at the loop's start to its middle half way.
    loader.setProgress(0.5, true, false);
    auto* bar = findByKey<QWidget>(&loader, QStringLiteral("bake-bar"));
    ASSERT_NE(bar, nullptr);
    // The fill eases to the new value over 320 ms (cubic 0.215, 0.61, 0.355, 1.0).
    auto* ease = bar->findChild<QVariantAnimation*>(QStringLiteral("bake-bar-ease"));
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->duration(), 320);
    EXPECT_LT(loader.barFill(), 0.5);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return loader.barFill() == 0.5; }));
    const auto barAt = [&](int ms) {
        sweep->setCurrentTime(ms);
        return bar->grab().toImage();
    };
    const QImage start = barAt(0);
    const QImage half = barAt(1200);
    const QPoint middleOfFill(static_cast<int>(bar->width() * 0.5 * 0.5), bar->height() / 2);
    const qreal ratio = half.devicePixelRatio();
    EXPECT_GT(qGray(half.pixel(middleOfFill * ratio)),
              qGray(start.pixel(middleOfFill * ratio)) + 20)
        << "no sheen in the middle of the fill half way through the sweep";
    // Half way through the loop the sheen's middle lies on the middle of the fill: white at 55 %
    // over the fill there.
    {
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
            half.scaled(half.size() * 3).save(dir + "/bake-bar-sheen.png");
        const QColor under = start.pixelColor(middleOfFill * ratio);
        const QColor over = half.pixelColor(middleOfFill * ratio);
        ASSERT_EQ(under.alpha(), 255);
        const auto glossed = [](int channel) { return channel * 0.45 + 255 * 0.55; };
        EXPECT_NEAR(over.red(), glossed(under.red()), 2.5) << over.name().toStdString();
        EXPECT_NEAR(over.green(), glossed(under.green()), 2.5) << over.name().toStdString();
        EXPECT_NEAR(over.blue(), glossed(under.blue()), 2.5) << over.name().toStdString();
    }
    const QPoint pastFill(static_cast<int>(bar->width() * 0.8), bar->height() / 2);
    EXPECT_EQ(half.pixel(pastFill * ratio), start.pixel(pastFill * ratio)) << "sheen off the fill";
    loader.setProgress(1.0, true, true);
    shown = picture();
    EXPECT_LT(shown.pixelColor(int(w) / 3, band).alpha(), 60) << "no scan once placed";
    EXPECT_TRUE(near(shown.pixelColor(12, 24), mint));
}

// In a window too short for the whole middle, the middle scrolls over the backdrop while the tip
// row stays whole at the foot; a tall window needs no scrolling.
TEST(BakeLoader, AShortWindowScrollsTheMiddleAndKeepsTheTipBelow) {
    ensureApp();
    QImage map(640, 480, QImage::Format_RGB32);
    map.fill(Qt::white);
    BakeLoader loader({QColor(0xFF1D9E75), map, 640, 480, {{320, 240}}, false, 4096});
    loader.resize(400, 420);
    loader.show();
    quillmark::testing::pumpTurns();
    auto* scroll = loader.findChild<QScrollArea*>(QStringLiteral("bake-scroll"));
    ASSERT_NE(scroll, nullptr);
    auto* middle = findByKey<QWidget>(&loader, QStringLiteral("bake-middle"));
    auto* tip = findByKey<QWidget>(&loader, QStringLiteral("bake-tip"));
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(scroll->isAncestorOf(middle));
    EXPECT_FALSE(scroll->isAncestorOf(tip));
    QScrollBar* bar = scroll->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    const QRect tipBox(tip->mapTo(&loader, QPoint(0, 0)), tip->size());
    const QRect scrollBox(scroll->mapTo(&loader, QPoint(0, 0)), scroll->size());
    EXPECT_TRUE(loader.rect().contains(tipBox));
    EXPECT_LE(scrollBox.bottom(), tipBox.top());
    // The whole card fits across: nothing of it is cut at the sides.
    auto* card = findByKey<QWidget>(&loader, QStringLiteral("bake-preview"));
    ASSERT_NE(card, nullptr);
    const QRect cardBox(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
    EXPECT_GE(cardBox.left(), 0);
    EXPECT_LE(cardBox.right(), scroll->viewport()->width() - 1);
    const int before = middle->mapTo(&loader, QPoint(0, 0)).y();
    bar->setValue(bar->maximum());
    quillmark::testing::pumpTurns();
    EXPECT_EQ(middle->mapTo(&loader, QPoint(0, 0)).y(), before - bar->maximum());
    // The dark backdrop shows through the scroll view beside the middle.
    const QImage face = loader.grab().toImage();
    const QColor beside = face.pixelColor(scrollBox.left() + 4, scrollBox.center().y());
    EXPECT_LT(beside.red(), 60) << beside.name().toStdString();
    EXPECT_LT(beside.green(), 90) << beside.name().toStdString();
    EXPECT_LT(beside.blue(), 70) << beside.name().toStdString();
    loader.resize(400, 1400);
    quillmark::testing::pumpTurns();
    EXPECT_EQ(bar->maximum(), 0);
}

// The column stays in order while the stage text changes length: the heading below the card, the
// stage text below the heading, also when the stage text takes two lines.
TEST(BakeLoader, TheHeadingStaysBelowTheCardWhenTheStageTextWraps) {
    ensureApp();
    QImage map(640, 480, QImage::Format_RGB32);
    map.fill(Qt::white);
    BakeLoader loader({QColor(0xFF1D9E75), map, 640, 480, {{320, 240}}, false, 4096});
    loader.resize(800, 900);
    loader.show();
    const auto boxOf = [&](const char* key) {
        QWidget* w = findByKey<QWidget>(&loader, QString::fromUtf8(key));
        return w ? QRect(w->mapTo(&loader, QPoint(0, 0)), w->size()) : QRect();
    };
    for (const auto& [progress, finished] : {std::pair{0.5, false}, std::pair{1.0, true},
                                             std::pair{0.95, false}}) {
        loader.setProgress(progress, true, finished);
        quillmark::testing::pumpTurns();
        const QRect card = boxOf("bake-preview");
        const QRect heading = boxOf("bake-heading");
        const QRect stage = boxOf("bake-stage-box");
        const QRect bar = boxOf("bake-bar");
        ASSERT_FALSE(card.isEmpty());
        EXPECT_GT(heading.top(), card.bottom()) << progress;
        EXPECT_GT(stage.top(), heading.bottom()) << progress;
        EXPECT_GT(bar.top(), stage.bottom()) << progress;
        auto* text = findByKey<QLabel>(&loader, QStringLiteral("bake-stage"));
        ASSERT_NE(text, nullptr);
        EXPECT_GE(stage.height(), text->heightForWidth(text->width())) << progress;
    }
}
