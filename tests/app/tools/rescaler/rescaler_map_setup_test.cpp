// The Rescaler's map setup panel: opened at the cleaning step after an upload, its instructions,
// the cleaning slider turning the colour mode on, the turning step with its slider and buttons,
// and the panel staying away for a map that is gone.
#include <QLabel>
#include <QSlider>

#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tools/rescaler/rescaler_context_bar.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSetupTest : public RescalerFixture {
  protected:
    // Map 2 uploaded through the map's own upload, which opens the panel.
    void upload() {
        openScreen();
        load(1, "base.png", 1);
        nextPick = fileNamed("overlay.png", 2);
        auto done = state->uploadInto(2);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        pumpTurns();
        // The new map's scale is asked first; the setup steps follow it.
        press("sheet-scale-confirm");
        pumpTurns();
        state->clearHistory();
    }
    template <class W = QWidget>
    W* find(const char* key) {
        return framework::findByKey<W>(screen, QString::fromUtf8(key));
    }
    void click(const char* key) {
        auto* b = find<QPushButton>(key);
        ASSERT_NE(b, nullptr) << key;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    QString valueOf(const char* key) {
        auto* row = find<QWidget>(key);
        if (!row) return QStringLiteral("(none)");
        const auto labels = row->findChildren<QLabel*>();
        return labels.size() > 1 ? labels[1]->text() : QString();
    }
    const SheetLayer& map2() { return *state->project().findSheet(2); }
};

TEST_F(MapSetupTest, CleaningStepTurnsTheColourModeOnInOneUndoStep) {
    upload();
    RescalerState& s = *state;
    ASSERT_EQ(s.mapPanelStep(), std::optional<std::string>("clean"));
    EXPECT_EQ(s.mapPanelMapId(), std::optional<std::int64_t>(2));
    ASSERT_NE(find("resc-map-setup"), nullptr);
    EXPECT_EQ(find<QLabel>("resc-map-setup-title")->text(),
              QString::fromUtf8("২. ম্যাপ পরিষ্কার করুন"));
    // The header's cleaning glyph, the close cross and the guide row's glyphs come from the icon
    // font; the chevron points down while the guide is folded and up once it unfolds.
    auto iconOf = [this](const char* key) {
        QWidget* w = find(key);
        return w ? w->property("iconName").toString() : QStringLiteral("(missing)");
    };
    EXPECT_EQ(iconOf("resc-map-setup-icon"), QStringLiteral("cleaning_services"));
    EXPECT_FALSE(find<QLabel>("resc-map-setup-icon")->pixmap().isNull());
    EXPECT_EQ(iconOf("resc-map-setup-close"), QStringLiteral("close"));
    EXPECT_TRUE(find<QPushButton>("resc-map-setup-close")->text().isEmpty());
    EXPECT_EQ(iconOf("resc-map-setup-guide-icon"), QStringLiteral("info"));
    EXPECT_EQ(iconOf("resc-map-setup-guide-chevron"), QStringLiteral("expand_more"));

    EXPECT_EQ(find("resc-map-setup-guide-text"), nullptr);
    click("resc-map-setup-guide");
    EXPECT_NE(find("resc-map-setup-guide-text"), nullptr);
    EXPECT_TRUE(s.cleanGuideOpen());
    EXPECT_EQ(iconOf("resc-map-setup-guide-chevron"), QStringLiteral("expand_less"));

    s.updateProject([](SheetProject& p) {
        p.findSheet(2)->recolor = false;
        p.findSheet(2)->cleanLevel = 100;
    });
    pumpTurns();
    auto* slider = find<QSlider>("resc-map-setup-clean-slider");
    ASSERT_NE(slider, nullptr);
    slider->setSliderDown(true);
    slider->setValue(150);
    pumpTurns();
    // The drag goes on with the same slider, its text following.
    EXPECT_EQ(find<QSlider>("resc-map-setup-clean-slider"), slider);
    EXPECT_EQ(valueOf("resc-map-setup-clean"), QString::fromUtf8("১৫০"));
    slider->setValue(100);  // back to the level it had: the colour mode still turns on
    slider->setSliderDown(false);
    pumpTurns();
    EXPECT_TRUE(map2().recolor);
    EXPECT_EQ(map2().cleanLevel, 100);
    EXPECT_EQ(s.undoStack().size(), 1u);
    s.stepHistory(true);
    EXPECT_FALSE(map2().recolor);
}

TEST_F(MapSetupTest, TurningStepAndItsButtons) {
    upload();
    RescalerState& s = *state;
    click("resc-map-setup-next");
    ASSERT_EQ(s.mapPanelStep(), std::optional<std::string>("rotate"));
    EXPECT_EQ(find<QLabel>("resc-map-setup-title")->text(),
              QString::fromStdString(map2().name) + QString::fromUtf8(" — ৩. রোটেট করুন"));
    EXPECT_EQ(find("resc-map-setup-icon")->property("iconName").toString(),
              QStringLiteral("rotate_right"));
    struct Case {
        double from;
        const char* key;
        double to;
    };
    for (const Case& c :
         {Case{180, "resc-map-setup-plus", -179.5}, Case{-135, "resc-map-setup-left-90", 135},
          Case{10, "resc-map-setup-minus", 9.5}, Case{100, "resc-map-setup-right-90", -170}}) {
        s.updateProject([&](SheetProject& p) { p.findSheet(2)->rotation = c.from; });
        pumpTurns();
        click(c.key);
        EXPECT_NEAR(map2().rotation, c.to, 1e-9) << c.key;
    }
    // The buttons record no undo step; a drag of the slider one.
    EXPECT_TRUE(s.undoStack().empty());
    auto* slider = find<QSlider>("resc-map-setup-rotation-slider");
    slider->setSliderDown(true);
    slider->setValue(-4512);
    slider->setSliderDown(false);
    pumpTurns();
    EXPECT_DOUBLE_EQ(map2().rotation, -45.12);
    EXPECT_EQ(valueOf("resc-map-setup-rotation"), QString::fromUtf8("-৪৫.১২°"));
    EXPECT_EQ(s.undoStack().size(), 1u);

    click("resc-map-setup-done");
    EXPECT_FALSE(s.mapPanelStep());
    EXPECT_EQ(find("resc-map-setup"), nullptr);
}

TEST_F(MapSetupTest, AMapThatIsGoneShowsNoPanel) {
    upload();
    RescalerState& s = *state;
    s.updateProject([](SheetProject& p) { removeRescalerMap(p, 2); });
    pumpTurns();
    EXPECT_TRUE(s.mapPanelStep());
    EXPECT_EQ(find("resc-map-setup"), nullptr);

    // Closing it from its own button.
    s.openMapSetup(1);
    pumpTurns();
    ASSERT_NE(find("resc-map-setup"), nullptr);
    click("resc-map-setup-close");
    EXPECT_FALSE(s.mapPanelStep());
    EXPECT_EQ(find("resc-map-setup"), nullptr);
}

}  // namespace
}  // namespace quillmark::sheets
