// The live font bar: offered once after a unit choice, its slider and value follow the stored
// scale, it writes the rounded scale, confirms or closes for good, and the automatic scale.

#include "freeform/partition/live_font_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "framework/keys.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

class LiveFontBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        options.toastLifetime = std::chrono::seconds(60);
        harness = std::make_unique<quillmark::testing::WorkspaceHarness>(true, options);
        ws().setPhase(FreeformWorkflow::inputting);
    }
    FreeformWorkspace& ws() { return harness->ws(); }
    template <typename T = QWidget>
    T* byKey(QWidget* root, const char* key) {
        return framework::findByKey<T>(root, QString::fromUtf8(key));
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const auto& t : ws().toasts()) texts.push_back(t.text);
        return texts;
    }
    std::unique_ptr<quillmark::testing::WorkspaceHarness> harness;
};

TEST_F(LiveFontBarTest, ShowsInTheInputtingPhaseWhileOpen) {
    QWidget host;
    auto* bar = new LiveFontBar(ws(), &host);
    EXPECT_EQ(bar->objectName(), "font-bar");
    EXPECT_LE(bar->maximumWidth(), 400);
    EXPECT_TRUE(bar->isHidden());
    setFontBarOpen(ws(), true);
    EXPECT_FALSE(bar->isHidden());
    ws().setPhase(FreeformWorkflow::drawing);
    EXPECT_TRUE(bar->isHidden());
    ws().setPhase(FreeformWorkflow::inputting);
    EXPECT_FALSE(bar->isHidden());
    bar->placeIn(QRect(0, 0, 1000, 800));
    EXPECT_EQ(bar->width(), 400);
    EXPECT_EQ(bar->x(), 300);
    EXPECT_EQ(bar->geometry().bottom(), 800 - 1 - 8);
    bar->placeIn(QRect(0, 0, 300, 800));
    EXPECT_EQ(bar->geometry().left(), 10);
    EXPECT_EQ(bar->width(), 280);
    EXPECT_EQ(byKey<QPushButton>(bar, "font-bar-close")->toolTip(), "বন্ধ করুন");
    EXPECT_EQ(byKey<QPushButton>(bar, "font-bar-ok")->text(), "ঠিক আছে");
    EXPECT_EQ(byKey<QPushButton>(bar, "font-bar-auto")->text(), "Auto");
    bool hintFound = false;
    for (auto* label : bar->findChildren<QLabel*>())
        hintFound |=
            label->text() == "Slider নড়ালে canvas-এর label, area ও dimension সঙ্গে সঙ্গে বদলাবে।";
    EXPECT_TRUE(hintFound);
}

TEST_F(LiveFontBarTest, TheSliderShowsTheStoredScaleWithinItsRange) {
    struct Case {
        double scale;
        int position;
        const char* text;
    };
    const std::vector<Case> cases{
        {0.005, 1, "১%"}, {1.0, 100, "১০০%"}, {1.375, 138, "১৩৮%"}, {12, 1000, "১০০০%"}};
    QWidget host;
    auto* bar = new LiveFontBar(ws(), &host);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const auto revision = ws().revision();
        ws().updateSettings([&](WorkspaceSettings& s) { s.annotationGlobalScale = c.scale; });
        EXPECT_EQ(byKey<QSlider>(bar, "font-bar-slider")->value(), c.position);
        EXPECT_EQ(byKey<QLabel>(bar, "font-bar-value")->text().toStdString(), c.text);
        // Showing the stored value writes nothing back.
        EXPECT_DOUBLE_EQ(ws().settings().annotationGlobalScale, c.scale);
        EXPECT_EQ(ws().revision(), revision + 1);
    }
}

TEST_F(LiveFontBarTest, MovingTheSliderStoresTheRoundedScale) {
    struct Case {
        double percent;
        double scale;
    };
    for (const Case& c :
         std::vector<Case>{{137.6, 1.38}, {137.5, 1.38}, {137.4, 1.37}, {1, 0.01}}) {
        SCOPED_TRACE(c.percent);
        setAnnotationScalePercent(ws(), c.percent);
        EXPECT_DOUBLE_EQ(ws().settings().annotationGlobalScale, c.scale);
    }
    QWidget host;
    auto* bar = new LiveFontBar(ws(), &host);
    const auto revision = ws().revision();
    byKey<QSlider>(bar, "font-bar-slider")->setValue(250);
    EXPECT_DOUBLE_EQ(ws().settings().annotationGlobalScale, 2.5);
    EXPECT_GT(ws().revision(), revision);
    EXPECT_EQ(byKey<QLabel>(bar, "font-bar-value")->text().toStdString(), "২৫০%");
}

TEST_F(LiveFontBarTest, ConfirmingEndsTheOfferForGood) {
    QWidget host;
    auto* bar = new LiveFontBar(ws(), &host);
    offerLiveFontBar(ws(), std::chrono::milliseconds(20));
    EXPECT_FALSE(fontBarOpen(ws())) << "opens only after the pause";
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return fontBarOpen(ws()); }, 3000));
    EXPECT_FALSE(bar->isHidden());

    QTest::mouseClick(byKey<QPushButton>(bar, "font-bar-ok"), Qt::LeftButton);
    EXPECT_FALSE(fontBarOpen(ws()));
    EXPECT_TRUE(ws().settings().annotationFontConfigured);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(toasts(), std::vector<std::string>{"Font size browser-এ সংরক্ষণ হয়েছে।"});

    // A second unit choice does not bring it back.
    offerLiveFontBar(ws(), std::chrono::milliseconds(1));
    QTest::qWait(60);
    EXPECT_FALSE(fontBarOpen(ws()));
}

TEST_F(LiveFontBarTest, ClosingAlsoEndsTheOfferWithoutAToast) {
    QWidget host;
    auto* bar = new LiveFontBar(ws(), &host);
    setFontBarOpen(ws(), true);
    byKey<QPushButton>(bar, "font-bar-close")->click();
    EXPECT_FALSE(fontBarOpen(ws()));
    EXPECT_TRUE(ws().settings().annotationFontConfigured);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(LiveFontBarTest, AnOfferForAClosedWorkspaceDoesNothing) {
    offerLiveFontBar(ws(), std::chrono::milliseconds(10));
    ws().dispose();
    QTest::qWait(60);
    EXPECT_FALSE(fontBarOpen(ws()));
}

TEST_F(LiveFontBarTest, TheAutomaticScale) {
    using Points = std::vector<PlanePoint>;
    const Points square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const Points tiny{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Points huge{{0, 0}, {500000, 0}, {500000, 500000}, {0, 500000}};
    Points nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({100 * std::cos(i * 0.698), 100 * std::sin(i * 0.698)});
    Points sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back({400 * std::cos(i * 0.3927), 400 * std::sin(i * 0.3927)});
    struct Case {
        const char* name;
        Points points;
        double height, width, zoom;
        bool touch;
        double scale;
    };
    const std::vector<Case> cases{
        {"large mouse canvas: base 12", square, 800, 1200, 1, false, 1.2},
        {"small canvas: base 15", square, 600, 1200, 1, false, 1.5},
        {"touch: base 15", square, 800, 1200, 1, true, 1.5},
        {"short sides limit the size", tiny, 800, 1200, 5, false, 1.0},
        {"but never under 9", tiny, 800, 1200, 1, false, 0.9},
        {"zoom 0 counts as 1", tiny, 800, 1200, 0, false, 0.9},
        // Sides of 500,000 ft at zoom 1e-6 are measured at the zoom's floor 1e-4: 50 px, t = 10.
        {"the zoom is at least 1e-4", huge, 800, 1200, 1e-6, false, 1.0},
        {"a negative zoom counts as 1e-4", huge, 800, 1200, -2, false, 1.0},
        {"no outline: the base", {}, 800, 1200, 1, false, 1.2},
        {"one point: a side of no length", {{5, 5}}, 800, 1200, 1, false, 0.9},
        {"no outline on touch: the base", {}, 800, 1200, 1, true, 1.5},
        {"nine points: 8/9", nine, 800, 1200, 1, false, 1.2 * 8.0 / 9.0},
        {"sixteen points: at least 0.62", sixteen, 800, 1200, 1, false, 1.2 * 0.62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(autoAnnotationScale(c.points, c.height, c.width, c.zoom, c.touch), c.scale,
                    1e-9);
    }
}

// "Auto" suits the scale to how the canvas is worked: by touch (as a new workspace takes it to
// be) a 100 ft square on a 1200 x 800 canvas at zoom 1 gets the base 15 (150 %), with a mouse the
// base 12 of a canvas at least 700 on its smaller side (120 %).
TEST_F(LiveFontBarTest, AutoSetsTheScaleAndSaysSoButKeepsTheBarOpen) {
    struct Case {
        std::optional<bool> pressedByTouch;
        double scale;
        const char* toast;
    };
    for (const Case& c :
         std::vector<Case>{{std::nullopt, 1.5, "Device অনুযায়ী font ১৫০% করা হয়েছে।"},
                           {true, 1.5, "Device অনুযায়ী font ১৫০% করা হয়েছে।"},
                           {false, 1.2, "Device অনুযায়ী font ১২০% করা হয়েছে।"}}) {
        SCOPED_TRACE(c.toast);
        SetUp();
        ws().applyChange([](ProjectDocument& d) {
            for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}})
                d.points.push_back(quillmark::testing::point(x, y));
        });
        ws().setCanvasSize({1200, 800});
        ws().setView(1, 0, 0);
        if (c.pressedByTouch) ws().setLastPressWasTouch(*c.pressedByTouch);
        QWidget host;
        auto* bar = new LiveFontBar(ws(), &host);
        setFontBarOpen(ws(), true);
        byKey<QPushButton>(bar, "font-bar-auto")->click();
        EXPECT_NEAR(ws().settings().annotationGlobalScale, c.scale, 1e-9);
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_TRUE(fontBarOpen(ws()));
        EXPECT_FALSE(ws().settings().annotationFontConfigured);
    }
}

}  // namespace
}  // namespace quillmark::freeform
