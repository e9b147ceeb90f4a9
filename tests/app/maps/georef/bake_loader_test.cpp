// The bake loader: the value and stage it shows, the preview card's size, its texts and tips.
#include "maps/georef/bake_loader.h"

#include <gtest/gtest.h>

#include <QLabel>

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
    EXPECT_TRUE(text("bake-facts").contains(QStringLiteral("৩টি পয়েন্ট")));
    EXPECT_TRUE(text("bake-facts").contains(QStringLiteral("৪০৯৬px হাই-রেজ")));
    EXPECT_TRUE(text("bake-facts").contains(QStringLiteral("সরল মিল")));
    loader.setProgress(1.0, true, false);
    EXPECT_EQ(text("bake-percent"), QStringLiteral("৯৯%"));
    EXPECT_EQ(text("bake-stage"), QStringLiteral("স্বচ্ছ দাগ তৈরি হচ্ছে…"));
    EXPECT_EQ(text("bake-heading"), QStringLiteral("ম্যাপ বসানো হচ্ছে"));
    EXPECT_EQ(findByKey<QLabel>(&loader, QStringLiteral("bake-step-2"))->property("stepState"),
              QStringLiteral("current"));
    loader.setProgress(1.0, true, true);
    EXPECT_EQ(text("bake-percent"), QStringLiteral("১০০%"));
    EXPECT_EQ(text("bake-heading"), QStringLiteral("প্রস্তুত"));
    EXPECT_EQ(text("bake-stage"), QStringLiteral("ম্যাপ তৈরি সম্পন্ন!"));
    for (const char* step : {"bake-step-0", "bake-step-1", "bake-step-2"}) {
        EXPECT_EQ(findByKey<QLabel>(&loader, QString::fromUtf8(step))->property("stepState"),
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
    EXPECT_TRUE(findByKey<QLabel>(&warped, QStringLiteral("bake-facts"))
                    ->text()
                    .contains(QStringLiteral("ওয়ার্প মিল")));
}
