// The drawing step's page: the sample shape placed around the visible centre whatever the view,
// the sample button that disappears with the first corner, and the next button that needs three
// corners and leaves the drawing step with the status line and hand tool cleared.
#include "tools/land_measurement/lm_drawing_step.h"

#include <gtest/gtest.h>

#include "lm_screen_fixture.h"

using namespace quillmark;
using namespace quillmark::landmeasure;
using namespace quillmark::landmeasure::testing;

TEST(LandDrawingStep, SampleCornersSitAroundTheVisibleCentre) {
    struct Case {
        QSizeF canvas;
        double zoom;
        QPointF pan;
        std::array<QPointF, 4> corners;
    };
    const Case cases[] = {
        {{800, 400}, 1, {0, 0}, {{{272, 84.8}, {534.4, 97.6}, {540.8, 308.8}, {265.6, 315.2}}}},
        // At zoom 2 the same shape at half the size in drawing units, around (200, 100).
        {{800, 400}, 2, {0, 0}, {{{136, 42.4}, {267.2, 48.8}, {270.4, 154.4}, {132.8, 157.6}}}},
        // Panned by (100, -50) at zoom 1 the centre moves to (300, 250).
        {{800, 400},
         1,
         {100, -50},
         {{{172, 134.8}, {434.4, 147.6}, {440.8, 358.8}, {165.6, 365.2}}}},
    };
    for (const Case& c : cases) {
        const auto corners = sampleShapeCorners(c.canvas, c.zoom, c.pan);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners[i].x(), c.corners[i].x(), 1e-9) << c.zoom << " corner " << i;
            EXPECT_NEAR(corners[i].y(), c.corners[i].y(), 1e-9) << c.zoom << " corner " << i;
        }
    }
}

TEST(LandDrawingStep, TheSampleButtonPlacesTheShapeAsOneUndoStep) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    ASSERT_TRUE(page.find(QStringLiteral("lm-panel-drawing")));
    auto* sample = page.find<QPushButton>(QStringLiteral("lm-sample"));
    ASSERT_TRUE(sample && sample->isVisible());
    // The card's badge is the set-square icon.
    auto* badge = page.find<QLabel>(QStringLiteral("lm-drawing-badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->property("glyph").toString(), QStringLiteral("square_foot"));
    EXPECT_FALSE(badge->pixmap().isNull());
    // The shortcut guide's rows lead with the edit, move and free-line icons, as pictures.
    QStringList glyphs;
    for (auto* mark : page.find(QStringLiteral("lm-shortcut-guide"))
                          ->findChildren<QLabel*>(QStringLiteral("lm-shortcut-icon"))) {
        EXPECT_TRUE(mark->text().isEmpty());
        EXPECT_FALSE(mark->pixmap().isNull());
        glyphs << mark->property("glyph").toString();
    }
    EXPECT_EQ(glyphs, QStringList({QStringLiteral("edit"), QStringLiteral("open_with"),
                                   QStringLiteral("gesture")}));
    s.document().curves[0] = LandCurve{3, 0.5, false};
    s.document().snap = true;

    sample->click();
    pumpTurns();
    const auto expected = sampleShapeCorners(s.canvasSize(), s.zoom(), s.pan());
    ASSERT_EQ(s.document().points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(s.document().points[i].x, expected[i].x());
        EXPECT_DOUBLE_EQ(s.document().points[i].y, expected[i].y());
    }
    EXPECT_TRUE(s.document().curves.empty());
    EXPECT_TRUE(s.document().snap);  // nothing else changes
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>(kSamplePlacedMessage));
    EXPECT_FALSE(sample->isVisible());
    EXPECT_TRUE(page.find<QPushButton>(QStringLiteral("lm-finish"))->isEnabled());

    s.stepHistory(true);
    pumpTurns();
    EXPECT_TRUE(s.document().points.empty());
    EXPECT_TRUE(sample->isVisible());
}

TEST(LandDrawingStep, TheNextButtonNeedsThreeCorners) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    auto* finish = page.find<QPushButton>(QStringLiteral("lm-finish"));
    ASSERT_TRUE(finish);
    EXPECT_FALSE(finish->isEnabled());

    page.setCorners({{10, 10}, {100, 10}});
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_FALSE(page.find<QPushButton>(QStringLiteral("lm-sample"))->isVisible());
    // Called anyway with two corners: the message, no undo step, still drawing.
    const std::size_t depth = s.undoStack().size();
    s.goToInputStep();
    EXPECT_EQ(s.statusMessage(), std::optional<std::string>(kNeedThreeCorners));
    EXPECT_EQ(s.undoStack().size(), depth);
    EXPECT_EQ(s.document().phase, LandPhase::drawing);
}

TEST(LandDrawingStep, EnteringTheInputStepClearsTheStatusAndHandTool) {
    LandScreenPage page(false);
    LandMeasureState& s = *page.state;
    page.setCorners({{10, 10}, {200, 10}, {120, 160}});
    s.setHandTool(true);
    s.showMessage(std::string("চলমান বার্তা"));
    const auto timer = s.statusTimer();
    s.setIssue(LandCalculationIssue{"আগের সমস্যা", std::nullopt});
    const std::size_t depth = s.undoStack().size();
    pumpTurns();

    auto* finish = page.find<QPushButton>(QStringLiteral("lm-finish"));
    ASSERT_TRUE(finish->isEnabled());
    finish->click();
    pumpTurns();
    EXPECT_EQ(s.document().phase, LandPhase::input);
    EXPECT_EQ(s.undoStack().size(), depth + 1);
    EXPECT_FALSE(s.statusMessage());
    EXPECT_FALSE(s.isTimerActive(timer));
    EXPECT_FALSE(s.handTool());
    EXPECT_FALSE(s.issue());
    // The drawing page gave way to the next step's page.
    EXPECT_FALSE(page.find(QStringLiteral("lm-panel-drawing")));

    // Undo goes back to the drawing step and its page.
    s.stepHistory(true);
    pumpTurns();
    EXPECT_EQ(s.document().phase, LandPhase::drawing);
    EXPECT_TRUE(page.find(QStringLiteral("lm-panel-drawing")));
}
