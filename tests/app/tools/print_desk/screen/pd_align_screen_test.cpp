// The editor screen around the new parts: the two-point alignment from the side panel's "Align"
// through the banner and the canvas presses, the picture quick bar, and the body step's cards
// for the selection and the main drawing.

#include "tests/app/tools/print_desk/screen/pd_screen_fixture.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_label_drag.h"
#include "tools/print_desk/screen/pd_layout_stage.h"
#include "tools/print_desk/screen/pd_two_point_align.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;

// Drives the whole editor screen the way a user would, with clicks on keyed controls and presses
// on the canvas, and then checks which controls are shown and what the document holds. Tests
// change the document directly, commit, and let the screen settle before they look, because the
// panels follow the committed state. The alignment tests go from the panel through the dialog to
// the canvas, where each press moves the session on to its next prompt. The last test swaps the
// page's only element and compares the cards shown for it.
class AlignScreenTest : public PdScreenFixture {
  protected:
    PdElement& add(PdJson map) {
        controller().document.elements.emplace_back(std::move(map));
        return controller().document.elements.back();
    }
    static PdJson picture(const std::string& id, double x, double y, double w, double h, double z) {
        return PdJson{{"id", id}, {"type", "image"}, {"zone", "body"},
                      {"x", x},   {"y", y},          {"w", w},
                      {"h", h},   {"z", z},          {"fileName", id + ".png"}};
    }
    // Searches from the window itself, so that the controls of the alignment dialog are found as
    // well as those of the screen.
    QWidget* windowKey(const char* name) {
        return framework::findByKey<QWidget>(window.get(), QString::fromUtf8(name));
    }
    // Takes a point in page units and converts it through the stage, so the tests do not depend on
    // the current zoom or offset. A press is complete only with its release, and the screen must
    // settle before the prompt is read.
    void press(PdPoint page) {
        PdLayoutStage* stage = state->stageKey().currentWidget();
        ASSERT_NE(stage, nullptr);
        const QPointF at = stage->pageToView(page);
        stage->pointerDown(1, at, PdPointerKind::mouse);
        stage->pointerUp(1, at);
        settle();
    }
    // A missing or hidden label reads as an empty text, so a failed check shows a differing prompt
    // and not a crash.
    QString prompt() {
        auto* l = key<QLabel>("pd-align-prompt");
        return l && l->isVisible() ? l->text() : QString();
    }
};

TEST_F(AlignScreenTest, AlignFromThePanelThroughTheBannerAndTheCanvas) {
    open();
    // The layers do not overlap: the base spans x 100 to 500 and the moving one 560 to 660. Each
    // press below therefore lands on one layer only.
    add(picture("base", 100, 300, 400, 400, 30));
    add(picture("moving", 560, 300, 100, 100, 20));
    controller().selectedId = "moving";
    controller().commit();
    settle();
    ASSERT_TRUE(shown("pd-quick-bar"));
    EXPECT_TRUE(shown("pd-layer-0"));
    EXPECT_TRUE(shown("pd-element-inspector"));

    click("pd-align-layers");
    auto* start = qobject_cast<QPushButton*>(windowKey("pd-align-start"));
    ASSERT_NE(start, nullptr);
    start->click();
    pumpTurns();
    // Starting closes the dialog, and from here on the session is held by the controller, where
    // the banner and the canvas can both reach it.
    EXPECT_EQ(windowKey("pd-align-dialog"), nullptr);
    ASSERT_TRUE(controller().layerAlignment.has_value());
    EXPECT_TRUE(shown("pd-align-banner"));
    EXPECT_FALSE(shown("pd-quick-bar"));
    EXPECT_EQ(prompt(), QStringLiteral("Base layer-এর প্রথম reference point নিন"));

    // A press on the moving layer first is refused; the rest are taken in order.
    press({600, 350});
    // The refused press at x 600 does not count: the next press on the base is still taken as the
    // first point, as the prompt after it shows.
    EXPECT_EQ(controller().statusText.value(),
              std::optional<std::string>("Base layer-এর উপর point নিন"));
    press({200, 400});
    EXPECT_EQ(prompt(), QStringLiteral("Base layer-এর দ্বিতীয় reference point নিন"));
    press({400, 400});
    EXPECT_EQ(prompt(), QStringLiteral("Moving layer-এর matching প্রথম point নিন"));
    press({580, 320});
    EXPECT_EQ(prompt(), QStringLiteral("Moving layer-এর matching দ্বিতীয় point নিন"));
    // Presses during a session pick points and leave the selection as it was.
    EXPECT_EQ(controller().selectedId, std::optional<std::string>("moving"));
    press({630, 320});

    // The fourth point completes the alignment, which ends the session, so the banner goes and the
    // quick bar returns.
    EXPECT_FALSE(controller().layerAlignment.has_value());
    EXPECT_FALSE(shown("pd-align-banner"));
    const PdElement* moved = controller().document.elementById("moving");
    // Matching points 50 apart onto base points 200 apart: four times as large.
    EXPECT_NEAR(looseDoubleOr(moved->at("w"), 0), 400, 1e-9);
    EXPECT_EQ(controller().statusText.value(),
              std::optional<std::string>("✓ দুই-পয়েন্ট alignment সম্পন্ন হয়েছে"));
    EXPECT_TRUE(shown("pd-quick-bar"));

    // Escape on the canvas ends a session at any point.
    ASSERT_TRUE(startAlignment(controller(), "base", "moving").has_value());
    settle();
    press({200, 400});
    // The stage must answer that it used the key, as well as end the session.
    ASSERT_TRUE(state->stageKey().currentWidget()->handleKey(Qt::Key_Escape, {}));
    settle();
    EXPECT_FALSE(controller().layerAlignment.has_value());
    EXPECT_FALSE(shown("pd-align-banner"));
}

TEST_F(AlignScreenTest, AlignWithOneVisibleLayerOnlySaysSo) {
    open();
    add(picture("base", 100, 300, 400, 400, 30));
    PdJson hidden = picture("hidden", 560, 300, 100, 100, 20);
    // The page holds two pictures, but only visible ones count as layers to align, so the dialog
    // must not open.
    hidden["visible"] = false;
    add(std::move(hidden));
    controller().commit();
    settle();
    click("pd-align-layers");
    EXPECT_EQ(windowKey("pd-align-dialog"), nullptr);
    EXPECT_EQ(controller().statusText.value(),
              std::optional<std::string>("Align করতে অন্তত দুইটি দৃশ্যমান layer প্রয়োজন"));
}

TEST_F(AlignScreenTest, TheBodyStepShowsTheCardsOfTheSelectionAndTheMainDrawing) {
    open();
    struct Case {
        const char* name;
        PdJson element;
        bool select;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    PdJson primer{
        {"id", "d"}, {"type", "drawing"}, {"zone", "body"}, {"x", 100},
        {"y", 300},  {"w", 300},          {"h", 200},       {"sourceTool", "measure_primer"}};
    // Differs from the plot set only in its source tool and its payload, so those two alone must
    // switch the cards.
    PdJson freeform = primer;
    freeform["sourceTool"] = "freeform_divider";
    freeform["raw"] = {
        {"W", 300},
        {"H", 200},
        {"vectorSvg", "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'/>"}};
    PdJson note{{"id", "t"},  {"type", "text"}, {"zone", "body"}, {"bodyAnnotation", true},
                {"x", 100},   {"y", 300},       {"w", 200},       {"h", 40},
                {"text", "x"}};
    // The main drawing brings its cards even with nothing selected, while the inspector needs a
    // selection. A selected annotation gets its own card in place of the inspector. The last case
    // does not mention the style card, so that card may be shown or not.
    const Case cases[] = {
        {"a plot set",
         primer,
         false,
         {"pd-plot-style-card", "pd-plot-set-card", "pd-mul-card-lineMul"},
         {"pd-freeform-card", "pd-annotation-card", "pd-element-inspector"}},
        {"a selected annotation",
         note,
         true,
         {"pd-annotation-card", "pd-mul-card-lineMul"},
         {"pd-plot-style-card", "pd-plot-set-card", "pd-element-inspector"}},
        {"a selected plot set",
         primer,
         true,
         {"pd-element-inspector", "pd-plot-set-card"},
         {"pd-annotation-card"}},
    };
    for (const Case& c : cases) {
        controller().document.elements.clear();
        add(c.element);
        // The first and last cases use the same id, so the selection is cleared before each case
        // sets its own.
        controller().selectedId.reset();
        if (c.select) controller().selectedId = jsonText(c.element, "id");
        controller().commit();
        settle();
        for (const char* name : c.present) EXPECT_TRUE(shown(name)) << c.name << ": " << name;
        for (const char* name : c.absent) EXPECT_FALSE(shown(name)) << c.name << ": " << name;
    }
    // A Freeform vector drawing: its own card instead of the multipliers and the style.
    controller().document.elements.clear();
    add(freeform);
    controller().commit();
    settle();
    // Checked first, so that an element not recognised as a Freeform vector is told apart from
    // cards that are wrongly chosen.
    ASSERT_TRUE(isFreeformVectorElement(*controller().document.elementById("d")));
    EXPECT_TRUE(shown("pd-freeform-card"));
    EXPECT_FALSE(shown("pd-mul-card-lineMul"));
    EXPECT_FALSE(shown("pd-plot-style-card"));
    EXPECT_FALSE(shown("pd-plot-set-card"));
}

}  // namespace
}  // namespace quillmark::printdesk
