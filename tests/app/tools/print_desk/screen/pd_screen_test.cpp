// The Print Desk editor screen: its starting values, the wide and narrow layouts, opening with a
// drawing hand-off, the guided steps, the toolbar's history, zoom and edit mode, selection and
// its panels, the body edits of the first step, the paper choice, and the tear-down.
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QScrollArea>
#include <cmath>

#include "export/print_page/model/pd_files.h"
#include "framework/modal_route.h"
#include "pd_screen_fixture.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/install_print_desk.h"
#include "tools/print_desk/screen/pd_editor_bars.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_final_step.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {
namespace {

using namespace testing_support;

// Runs the whole editor screen on the fixture's hand-driven clock and scratch folder, mostly by
// clicking keyed widgets and then reading the controller behind them. Clicks change the controller
// or the screen state, the view is rebuilt from these, and pumping the event loop lets that
// rebuild finish before a check looks at widgets. Cases that write to the page directly must
// commit or call refreshView themselves. A case that opens a second screen deletes the first one
// beforehand, because open() only replaces the pointer.
class PdScreenTest : public PdScreenFixture {};

// The result points into the page's own element list, so cases fetch it again after edits that may
// replace or move elements. Elements outside the body are skipped, and nullptr means there is no
// match.
PdElement* firstOfType(PdDocument& page, const std::string& type) {
    for (PdElement& e : page.elements) {
        if (e.type() == type && e.isInBody()) return &e;
    }
    return nullptr;
}

// A complete PNG in a data URL, so code that decodes it gets a 4 × 3 picture. The same text serves
// as a map image, a QR image and an image cache key.
std::string pngDataUrl() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

TEST_F(PdScreenTest, StartsWithTheSidePanelOpenAndTheNarrowSheetClosed) {
    // A state built without a widget shows the starting values before any layout runs, which is
    // why its stage key is not mounted while the controller already exists.
    PrintDeskScreenState fresh(std::nullopt, options());
    EXPECT_TRUE(fresh.sidePanelOpen());
    EXPECT_FALSE(fresh.bottomPanelOpen());
    EXPECT_FALSE(fresh.startScreenShown());
    EXPECT_FALSE(fresh.stageKey().isMounted());
    ASSERT_NE(fresh.controller(), nullptr);
    EXPECT_TRUE(fresh.controller()->editMode);
    EXPECT_DOUBLE_EQ(fresh.controller()->zoom.value(), 0.85);

    open();
    EXPECT_TRUE(state->stageKey().isMounted());
    EXPECT_TRUE(shown("pd-editor"));
    EXPECT_TRUE(shown("pd-side-panel"));
    EXPECT_EQ(key("pd-side-panel")->width(), kPdSidePanelWidth);
    EXPECT_FALSE(shown("pd-narrow-panel"));
    EXPECT_TRUE(shown("pd-step-chips"));
    EXPECT_TRUE(shown("pd-settings-bar"));
    // Nothing to show in the status line yet.
    EXPECT_FALSE(shown("pd-status-toast"));
}

TEST_F(PdScreenTest, SidePanelStandsBesideThePageFrom768PixelsOn) {
    struct Case {
        int width;
        bool side;
    };
    // 767 and 768 stand on either side of the limit. The narrow panel stays hidden at each width,
    // since a narrow window opens with its sheet closed.
    for (const Case& c : {Case{767, false}, Case{768, true}, Case{1200, true}}) {
        open(std::nullopt, c.width);
        EXPECT_EQ(state->isWide(), c.side) << c.width;
        EXPECT_EQ(shown("pd-side-panel"), c.side) << c.width;
        EXPECT_FALSE(shown("pd-narrow-panel")) << c.width;
        if (!c.side) {
            // The canvas area takes the whole width.
            EXPECT_EQ(key("pd-canvas-area")->width(), c.width);
        }
        delete screen;
        screen = nullptr;
    }
}

TEST_F(PdScreenTest, SettingsButtonFlipsTheSidePanelOrOpensTheNarrowSheet) {
    open(std::nullopt, 1024);
    click("pd-settings-toggle");
    EXPECT_FALSE(state->sidePanelOpen());
    EXPECT_FALSE(shown("pd-side-panel"));
    click("pd-settings-toggle");
    EXPECT_TRUE(shown("pd-side-panel"));
    delete screen;
    screen = nullptr;

    open(std::nullopt, 700);
    EXPECT_FALSE(shown("pd-narrow-panel"));
    click("pd-settings-toggle");
    EXPECT_TRUE(state->bottomPanelOpen());
    ASSERT_TRUE(shown("pd-narrow-panel"));
    // The sheet holds the chips and the step panel; at most 78 % of the height.
    auto* panel = static_cast<PdNarrowSettingsPanel*>(key("pd-narrow-panel"));
    // With a window 720 high, the limit is 561.6, cut to 561 pixels.
    EXPECT_LE(panel->sheet()->height(), static_cast<int>(720 * 0.78));
    EXPECT_TRUE(panel->sheet()->isAncestorOf(key("pd-step-panel")));
    EXPECT_TRUE(shown("pd-step-chips"));
    click("pd-narrow-close");
    EXPECT_FALSE(state->bottomPanelOpen());
    EXPECT_FALSE(shown("pd-narrow-panel"));

    // A tap on the backdrop closes it too.
    click("pd-settings-toggle");
    ASSERT_TRUE(shown("pd-narrow-panel"));
    // The point is near the panel's top left corner, above the sheet, so the click reaches the
    // backdrop and not the settings.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_FALSE(shown("pd-narrow-panel"));
}

TEST_F(PdScreenTest, OpeningWithAHandoffShowsTheDrawingSelectedWithItsRotationBar) {
    open(plotHandoff());
    PdElement* drawing = firstOfType(controller().document, "drawing");
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(controller().selectedId, drawing->id());
    EXPECT_TRUE(controller().keptHandoff.has_value());
    EXPECT_EQ(selectedObject(controller()), drawing);
    EXPECT_TRUE(shown("pd-quick-bar"));
    EXPECT_TRUE(shown("pd-layer-0"));
    EXPECT_EQ(controller().document.step, 1);
    // The arrival is in the pad library and the last work at once.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder()) / "state.json"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder()) / "pads"));

    // Locked, hidden, with edit mode off, or while an alignment runs: no handles, no bar.
    struct Case {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // Each entry undoes its own change, so the next one starts again from a selected drawing with
    // its bar visible. A condition left in place would hide the bar for the later entries too.
    const Case cases[] = {
        {"locked", [&] { drawing->set("locked", true); }, [&] { drawing->set("locked", false); }},
        {"hidden", [&] { drawing->set("visible", false); }, [&] { drawing->set("visible", true); }},
        {"alignment", [&] { controller().layerAlignment = PdJson::object(); },
         [&] { controller().layerAlignment.reset(); }},
    };
    for (const Case& c : cases) {
        // The change bypasses commit, so refreshView is needed for the bar to notice it. No
        // element is added or removed in this loop, which keeps the drawing pointer usable.
        c.apply();
        controller().refreshView();
        settle();
        EXPECT_EQ(handleTarget(controller()), nullptr) << c.name;
        EXPECT_FALSE(shown("pd-quick-bar")) << c.name;
        c.undo();
        controller().refreshView();
        settle();
        EXPECT_TRUE(shown("pd-quick-bar")) << c.name;
    }
}

TEST_F(PdScreenTest, RotationBarButtonsTurnThePictureWithOneUndoStepEach) {
    open(plotHandoff());
    PdElement* drawing = firstOfType(controller().document, "drawing");
    ASSERT_NE(drawing, nullptr);
    const std::size_t depth = controller().undoDepth();
    click("pd-rotate-right-half");
    click("pd-rotate-right-half");
    drawing = firstOfType(controller().document, "drawing");
    // Two half-degree turns from the hand-off's 0 add up to 1.0, each with its own undo step.
    EXPECT_DOUBLE_EQ(drawing->rotation(), 1.0);
    EXPECT_EQ(controller().undoDepth(), depth + 2);
    click("pd-rotate-minus-90");
    // This button sets the angle and does not add to it: from 1.0 the result is -90, where a
    // relative turn would give -89.
    EXPECT_DOUBLE_EQ(firstOfType(controller().document, "drawing")->rotation(), -90);
}

// A map area sent from Map Splice heads the body step with a card named after the tool, whose four
// buttons lead to the header, the footer, the body and the output.
TEST_F(PdScreenTest, AMapAreaFromMapSpliceHeadsTheBodyStepWithItsCard) {
    // This hand-off has a numeric version, null scale values and no shapes, so the body step must
    // recognise it by its source and picture alone. W and H match the 4 × 3 PNG.
    PdJson h = PdJson::object();
    h["qm_pd_version"] = 2;
    h["source"] = "map_splice";
    h["type"] = "image";
    h["title"] = "ম্যাপ স্প্লাইস - ৩/১/২০২৭";
    h["drawing"] = {{"W", 4}, {"H", 3}, {"mapImageDataUrl", pngDataUrl()},
                    {"shapes", PdJson::array()}, {"labels", PdJson::array()},
                    {"dimensions", PdJson::array()}};
    h["map"] = {{"feetPerPixel", nullptr}, {"inPerMile", nullptr}, {"scaleLabel", ""}};
    h["handoff"] = {{"kind", "partial-print"}, {"createdAt", 1700000000000}};
    open(h);
    ASSERT_TRUE(shown("pd-imported-card"));
    const QString card = QString::fromUtf8("ম্যাপ স্প্লাইস");
    bool titled = false;
    // The title label is found by its visible text, so a hidden label with the same words does not
    // count.
    for (auto* label : key("pd-imported-card")->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == card) titled = true;
    }
    EXPECT_TRUE(titled);
    const struct {
        const char* button;
        int step;
    } cases[] = {{"pd-goto-header", 2}, {"pd-goto-footer", 3}, {"pd-goto-body", 1},
                 {"pd-goto-export", 4}};
    for (const auto& c : cases) {
        // Three of the four buttons leave the body step, and the card belongs to that step, so
        // each round first returns there.
        click("pd-step-chip-1");
        ASSERT_TRUE(shown("pd-imported-card")) << c.button;
        click(c.button);
        EXPECT_EQ(controller().document.step, c.step) << c.button;
    }
}

TEST_F(PdScreenTest, ReloadWithoutAHandoffSaysSoAndChangesNothing) {
    open();
    const PdJson before = controller().snapshot();
    state->reloadHandoff();
    ASSERT_TRUE(controller().statusText.value().has_value());
    EXPECT_EQ(*controller().statusText.value(), "কোনো নতুন প্লট পাওয়া যায়নি");
    // Comparing whole snapshots shows that the failed reload left no trace on the page; the
    // message lives in the status text, outside it.
    EXPECT_TRUE(deepEqualsJson(before, controller().snapshot()));
    settle();
    EXPECT_TRUE(shown("pd-status-toast"));
    // The message goes away by a timer, so moving the clock by 2200 ms and then pumping the loop
    // is what hides it.
    scheduler->advance(2200);
    settle();
    EXPECT_FALSE(shown("pd-status-toast"));
}

TEST_F(PdScreenTest, ReloadTakesTheKeptHandoffInAgain) {
    open(plotHandoff());
    const std::size_t drawings =
        std::count_if(controller().document.elements.begin(), controller().document.elements.end(),
                      [](const PdElement& e) { return e.type() == "drawing"; });
    ASSERT_EQ(drawings, 1u);
    // The drawing is already selected after opening. Clearing the selection makes the check below
    // prove that the reload selected a drawing again.
    controller().selectedId.reset();
    click("pd-reload-handoff");
    ASSERT_TRUE(controller().selectedId.has_value());
    const PdElement* selected = controller().document.elementById(*controller().selectedId);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->type(), "drawing");
}

TEST_F(PdScreenTest, StepChipsAndNavigationSwitchStepsKeepingPageAndSelection) {
    open(plotHandoff());
    const std::optional<std::string> selected = controller().selectedId;
    const PdJson page = controller().snapshot();
    const std::size_t depth = controller().undoDepth();
    struct Case {
        const char* control;
        int step;
        const char* heading;
    };
    // The rows run in order, each from the step the previous one left. Back goes from 3 to 2, but
    // from the final step 4 it goes straight to the body step 1 and not to 3.
    const Case cases[] = {
        {"pd-step-chip-3", 3, "ফুটার ঠিক করুন"},   {"pd-step-back", 2, "হেডার ঠিক করুন"},
        {"pd-step-forward", 3, "ফুটার ঠিক করুন"},  {"pd-step-forward", 4, "ফাইনাল প্রিভিউ"},
        {"pd-step-back", 1, "বডি — প্লট বসান"},   {"pd-step-forward", 2, "হেডার ঠিক করুন"},
        {"pd-step-chip-1", 1, "বডি — প্লট বসান"},
    };
    for (const Case& c : cases) {
        click(c.control);
        EXPECT_EQ(controller().document.step, c.step) << c.control;
        // Only the end of the heading is compared, which leaves room for whatever stands before
        // the step's name.
        EXPECT_TRUE(headingText().endsWith(QString::fromUtf8(c.heading))) << c.control;
        auto* chip = key<QPushButton>(("pd-step-chip-" + std::to_string(c.step)).c_str());
        ASSERT_NE(chip, nullptr);
        EXPECT_TRUE(chip->isChecked());
    }
    EXPECT_EQ(controller().selectedId, selected);
    EXPECT_TRUE(deepEqualsJson(page, controller().snapshot()));
    // Moving between steps is navigation and not an edit, so the history must not grow however
    // many steps are visited.
    EXPECT_EQ(controller().undoDepth(), depth);
}

TEST_F(PdScreenTest, ToolbarUndoAndRedoFollowTheHistory) {
    open();
    auto* undo = key<QPushButton>("pd-undo");
    auto* redo = key<QPushButton>("pd-redo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    click("pd-add-text");
    ASSERT_TRUE(controller().selectedId.has_value());
    // The id is copied because undo may change the selection, and the redo check still has to find
    // the same element.
    const std::string added = *controller().selectedId;
    EXPECT_NE(controller().document.elementById(added), nullptr);
    // The button is looked up again after the click instead of reusing the pointer from above,
    // since the toolbar may have been rebuilt.
    EXPECT_TRUE(key<QPushButton>("pd-undo")->isEnabled());
    EXPECT_FALSE(key<QPushButton>("pd-redo")->isEnabled());

    click("pd-undo");
    EXPECT_EQ(controller().document.elementById(added), nullptr);
    EXPECT_TRUE(key<QPushButton>("pd-redo")->isEnabled());
    click("pd-redo");
    EXPECT_NE(controller().document.elementById(added), nullptr);
}

TEST_F(PdScreenTest, ZoomButtonsDriveTheStageAndThePercentFollows) {
    open();
    auto percent = [&] { return key<QPushButton>("pd-zoom-percent")->text(); };
    const double start = controller().zoom.value();
    click("pd-zoom-in");
    EXPECT_GT(controller().zoom.value(), start);
    EXPECT_EQ(percent(), pdZoomPercentText(controller().zoom.value()));
    // Clicking the percentage is the reset: it returns the zoom to exactly 1 whatever it was
    // before.
    click("pd-zoom-percent");
    EXPECT_DOUBLE_EQ(controller().zoom.value(), 1.0);
    EXPECT_EQ(percent(), QStringLiteral("১০০%"));
    click("pd-zoom-out");
    EXPECT_LT(controller().zoom.value(), 1.0);

    struct Case {
        double zoom;
        const char* text;
    };
    // The percentage is rounded to the nearest whole number and shown in Bengali digits: 0.855
    // gives 86 and 0.844 gives 84.
    for (const Case& c : {Case{0.855, "৮৬%"}, Case{1, "১০০%"}, Case{0.05, "৫%"}, Case{12, "১২০০%"},
                          Case{0.844, "৮৪%"}}) {
        EXPECT_EQ(pdZoomPercentText(c.zoom), QString::fromUtf8(c.text)) << c.zoom;
    }
}

TEST_F(PdScreenTest, EditModeSwitchDropsTheSelectionWithoutAnUndoStep) {
    open(plotHandoff());
    ASSERT_TRUE(controller().selectedId.has_value());
    // Opening leaves a save pending. Letting it run first means that a pending save after the
    // click could only come from the mode switch.
    scheduler->advance(1000);
    ASSERT_FALSE(controller().autosavePending());
    const std::size_t depth = controller().undoDepth();
    auto* edit = key<QPushButton>("pd-edit-mode");
    EXPECT_EQ(edit->toolTip(), QStringLiteral("এডিট মোড বন্ধ করুন"));
    EXPECT_TRUE(static_cast<PdToolbarButton*>(edit)->isActiveLook());
    click("pd-edit-mode");
    EXPECT_FALSE(controller().editMode);
    EXPECT_FALSE(controller().selectedId.has_value());
    EXPECT_EQ(controller().undoDepth(), depth);
    EXPECT_FALSE(controller().autosavePending());
    EXPECT_EQ(*controller().statusText.value(), "এডিট মোড বন্ধ — শুধু zoom ও pan");
    edit = key<QPushButton>("pd-edit-mode");
    EXPECT_EQ(edit->toolTip(), QStringLiteral("এডিট মোড চালু করুন"));
    EXPECT_FALSE(static_cast<PdToolbarButton*>(edit)->isActiveLook());
    click("pd-edit-mode");
    EXPECT_TRUE(controller().editMode);
    // Switching edit mode back on does not restore the selection that was dropped.
    EXPECT_FALSE(controller().selectedId.has_value());
}

TEST_F(PdScreenTest, BodyTextsGoToFreeSpotsOfTheBodyAndBringTheFirstStep) {
    open();
    // Starting from the footer step makes the jump to step 1 visible; from the body step the check
    // would pass without any jump.
    controller().setStep(3);
    const std::size_t depth = controller().undoDepth();
    const std::string first = addBodyText(controller(), std::string("title"));
    EXPECT_EQ(controller().document.step, 1);
    EXPECT_EQ(controller().selectedId, first);
    EXPECT_EQ(controller().undoDepth(), depth + 1);
    const PdElement* a = controller().document.elementById(first);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text("text"), "শিরোনাম লিখুন");
    EXPECT_DOUBLE_EQ(looseDoubleOr(a->at("w"), 0), 300);
    EXPECT_DOUBLE_EQ(looseDoubleOr(a->at("h"), 0), 48);
    EXPECT_TRUE(a->flag("bodyAnnotation"));
    EXPECT_TRUE(a->at("x").is_number_integer());
    const PdZone body = controller().document.bodyZone();
    // 150 and 24 are half of the title's 300 × 48. The first text is centred on the page with its
    // top 36 below the body's top; because x is stored as a whole number, the centre may be off by
    // up to 0.5.
    const double cx = looseDoubleOr(a->at("x"), 0) + 150;
    const double cy = looseDoubleOr(a->at("y"), 0) + 24;
    EXPECT_NEAR(cx, controller().document.pageWidth() / 2, 0.5);
    EXPECT_NEAR(cy, body.y + 36 + 24, 0.5);
    EXPECT_EQ(a->map.begin().key(), "id");
    EXPECT_EQ(*controller().statusText.value(),
              "টেক্সট যোগ হয়েছে—ক্যানভাসে টেনে সরান বা পাশে কাস্টমাইজ করুন");

    const std::string second = addBodyText(controller(), std::string("title"));
    const PdElement* b = controller().document.elementById(second);
    // Adding the second text can move the elements in memory, so the first is looked up by id
    // again instead of through the earlier pointer.
    const PdRect ra = controller().document.elementById(first)->rect();
    const PdRect rb = b->rect();
    // Two rectangles overlap only if they do so in both directions; rectangles that merely touch
    // do not count, as the comparisons are strict.
    const bool overlap =
        ra.left < rb.right && rb.left < ra.right && ra.top < rb.bottom && rb.top < ra.bottom;
    EXPECT_FALSE(overlap);

    struct Case {
        std::optional<std::string> kind;
        const char* text;
        double w, h, size;
        const char* align;
    };
    // An unknown kind gets the same text, size and alignment as no kind at all, so a new kind that
    // is not handled falls back to the plain text.
    for (const Case& c : {Case{"note", "প্রয়োজনীয় নোট লিখুন", 250, 72, 13, "left"},
                          Case{"label", "লেবেল লিখুন", 160, 36, 14, "center"},
                          Case{std::nullopt, "এখানে লেখা লিখুন", 240, 56, 16, "left"},
                          Case{"other", "এখানে লেখা লিখুন", 240, 56, 16, "left"}}) {
        const PdElement* e = controller().document.elementById(addBodyText(controller(), c.kind));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text("text"), c.text);
        EXPECT_DOUBLE_EQ(looseDoubleOr(e->at("w"), 0), c.w);
        EXPECT_DOUBLE_EQ(looseDoubleOr(e->at("h"), 0), c.h);
        EXPECT_DOUBLE_EQ(looseDoubleOr(e->at("fontSize"), 0), c.size);
        EXPECT_EQ(e->text("align"), c.align);
    }
}

TEST_F(PdScreenTest, AddingTextOnANarrowWindowClosesTheSettingsSheet) {
    open(std::nullopt, 700);
    click("pd-settings-toggle");
    ASSERT_TRUE(state->bottomPanelOpen());
    // The call goes to the state itself, not through a toolbar click, so the sheet has to be
    // closed by addText. In the wide layout further down the same action must leave the side panel
    // open.
    state->addText();
    settle();
    EXPECT_FALSE(state->bottomPanelOpen());
    delete screen;
    screen = nullptr;

    open(std::nullopt, 1024);
    click("pd-add-text");
    EXPECT_TRUE(state->sidePanelOpen());
    EXPECT_TRUE(shown("pd-side-panel"));
}

TEST_F(PdScreenTest, SelectionDecidesTheObjectAndTheStepOfTheSettings) {
    open(plotHandoff());
    const std::string text = addBodyText(controller());
    selectElement(controller(), text);
    // A body text counts as an annotation and not as an object, so exactly one of the two lookups
    // answers for it.
    EXPECT_EQ(selectedObject(controller()), nullptr);
    EXPECT_NE(selectedBodyAnnotation(controller()), nullptr);

    // A footer element selected: the settings button goes to its step before flipping the panel.
    controller().document.elements.emplace_back(PdJson::parse(
        R"({"id":"foot-note","zone":"footer","type":"text","x":40,"y":1000,"w":100,"h":20})"));
    controller().commit();
    const std::string footerId = "foot-note";
    selectElement(controller(), footerId);
    settle();
    // One click does two things: it moves to the selected element's step, here 3 for the footer,
    // and it flips the panel, which was open and so ends closed.
    click("pd-settings-toggle");
    EXPECT_EQ(controller().document.step, 3);
    EXPECT_FALSE(state->sidePanelOpen());

    // Opening an element's settings opens the panel again in its step.
    controller().setStep(1);
    state->openElementSettings(footerId);
    settle();
    EXPECT_EQ(controller().document.step, 3);
    EXPECT_TRUE(shown("pd-side-panel"));

    // With nothing selected the step stays.
    selectElement(controller(), std::nullopt);
    controller().setStep(2);
    click("pd-settings-toggle");
    EXPECT_EQ(controller().document.step, 2);
}

TEST_F(PdScreenTest, ElementPredicatesFollowTheirKeys) {
    struct Case {
        const char* json;
        int step;
        bool sheet;
        bool primer;
        std::optional<std::string> preset;
    };
    // Each row differs in what decides the result. A missing zone counts as body, a preset key is
    // reported for the text but not for the image, and isPrimerPlotSet on an image still opens the
    // sheet although only a drawing is a primer plot set.
    const Case cases[] = {
        {R"({"zone":"header","type":"text","presetKey":"title"})", 2, false, false, "title"},
        {R"({"zone":"footer","type":"image","presetKey":"x"})", 3, false, false, std::nullopt},
        {R"({"zone":"body","type":"box"})", 1, false, false, std::nullopt},
        {R"({"zone":"body","type":"drawing","sourceTool":"measure_primer"})", 1, true, true,
         std::nullopt},
        {R"({"zone":"body","type":"drawing","isPrimerPlotSet":true})", 1, true, true, std::nullopt},
        {R"({"zone":"body","type":"image","isPrimerPlotSet":true})", 1, true, false, std::nullopt},
        {R"({"type":"text"})", 1, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const PdElement e(PdJson::parse(c.json));
        EXPECT_EQ(stepForZone(e), c.step) << c.json;
        EXPECT_EQ(opensPropertiesSheet(e), c.sheet) << c.json;
        EXPECT_EQ(isPrimerPlotSet(e), c.primer) << c.json;
        EXPECT_EQ(presetKeyOf(e), c.preset) << c.json;
    }
    // In image mode a web address still counts as empty; only an embedded data URL fills the spec.
    PdQrSpec spec;
    EXPECT_TRUE(isQrSpecEmpty(spec));
    spec.mode = PdQrMode::image;
    spec.image = "https://example.com/x.png";
    EXPECT_TRUE(isQrSpecEmpty(spec));
    spec.image = pngDataUrl();
    EXPECT_FALSE(isQrSpecEmpty(spec));
}

TEST_F(PdScreenTest, BodyScaleScalesAboutTheCommonCentreWithinItsLimits) {
    open();
    PdDocument& page = controller().document;
    // The page is cleared so that the common box depends on these elements alone. The table is the
    // odd one out: it takes no part in the box and is not scaled.
    page.elements.clear();
    page.elements.emplace_back(
        PdJson::parse(R"({"id":"a","zone":"body","type":"image","x":100,"y":400,"w":100,"h":50})"));
    page.elements.emplace_back(
        PdJson::parse(R"({"id":"b","zone":"body","type":"text","x":300,"y":500,"w":20,"h":30})"));
    page.elements.emplace_back(
        PdJson::parse(R"({"id":"t","zone":"body","type":"table","x":10,"y":600,"w":200,"h":40})"));
    page.bodyScale = 1;
    setBodyScale(controller(), PdJson(2));
    // Common box 100..320 × 400..530, centre (210, 465).
    const PdElement* a = page.elementById("a");
    EXPECT_DOUBLE_EQ(looseDoubleOr(a->at("w"), 0), 200);
    // The centre of "a" moves from (150, 425) to (90, 385), twice as far from the common centre.
    // Taking off half the new size of 200 × 100 gives the corner (-10, 335), so scaling may push
    // an element past the page edge.
    EXPECT_DOUBLE_EQ(looseDoubleOr(a->at("x"), 0), (150 - 210) * 2 + 210 - 100);
    EXPECT_DOUBLE_EQ(looseDoubleOr(a->at("y"), 0), (425 - 465) * 2 + 465 - 50);
    const PdElement* t = page.elementById("t");
    EXPECT_DOUBLE_EQ(looseDoubleOr(t->at("x"), 0), 10);
    EXPECT_DOUBLE_EQ(looseDoubleOr(t->at("w"), 0), 200);
    EXPECT_DOUBLE_EQ(page.bodyScale, 2);

    // Down to the floor: nothing below 10 × 10; the floor and ceiling hold.
    setBodyScale(controller(), PdJson(0.1));
    // 0.1 is raised to 0.25. Going from 2 to 0.25 is a factor of 0.125, which would make "b", now
    // 40 × 60, only 5 × 7.5; both sides are held at 10 instead.
    EXPECT_DOUBLE_EQ(page.bodyScale, 0.25);
    const PdElement* b = page.elementById("b");
    EXPECT_GE(looseDoubleOr(b->at("w"), 0), 10);
    EXPECT_GE(looseDoubleOr(b->at("h"), 0), 10);
    struct Case {
        double from;
        const char* control;
        double to;
    };
    settle();
    for (const Case& c : {Case{8, "pd-body-scale-plus", 8}, Case{0.25, "pd-body-scale-minus", 0.25},
                          Case{1, "pd-body-scale-plus", 1.25}, Case{3, "pd-body-scale-2", 2}}) {
        // The scale is written directly, without resizing any element, just to place each control
        // at its starting value. Plus and minus move by 0.25 and stop at 8 and 0.25, while a
        // preset button sets its own value whatever came before.
        page.bodyScale = c.from;
        controller().refreshView();
        settle();
        click(c.control);
        EXPECT_DOUBLE_EQ(page.bodyScale, c.to) << c.control;
    }
    // Only the preset within 0.001 of the scale is highlighted.
    auto* two = static_cast<PdActionButton*>(key("pd-body-scale-2"));
    auto* three = static_cast<PdActionButton*>(key("pd-body-scale-3"));
    // The last row above left the scale at 2, so only that button may carry the highlight, and the
    // pill shows two decimals.
    EXPECT_EQ(two->look().fill, QColor(0x0d, 0x94, 0x88));
    EXPECT_NE(three->look().fill, QColor(0x0d, 0x94, 0x88));
    EXPECT_EQ(key<QLabel>("pd-body-scale-pill")->text(), QStringLiteral("২.০০x"));
}

TEST_F(PdScreenTest, BodyScalePresetButtonsShowTheirFactorInBengaliDigits) {
    open();
    settle();
    // Shown numbers are Bengali; only the "x" of the factor stays Latin.
    const char* shown[] = {"১x", "২x", "৩x", "৪x"};
    for (int preset = 1; preset <= 4; ++preset) {
        const std::string name = "pd-body-scale-" + std::to_string(preset);
        auto* button = key<QPushButton>(name.c_str());
        ASSERT_NE(button, nullptr) << preset;
        // The presets start at 1 and the array at 0, hence the shift by one.
        EXPECT_EQ(button->text(), QString::fromUtf8(shown[preset - 1])) << preset;
    }
}

TEST_F(PdScreenTest, MultipliersWorkOnTheMainDrawingAndHandBackFixedSizes) {
    open(plotHandoff());
    PdElement* drawing = firstOfType(controller().document, "drawing");
    ASSERT_NE(drawing, nullptr);
    const std::string id = drawing->id();
    // Fixed sizes stand against the multipliers: setting a multiplier removes the matching fixed
    // entry, so that the multiplier takes effect again.
    drawing->set("pdFixed", PdJson::parse(R"({"line":2.5,"side":11})"));
    setDrawingMultiplier(controller(), "lineMul", 7);
    drawing = controller().document.elementById(id);
    // The multiplier is held to 0.1..5, so 7 becomes 5 here and 0.01 becomes 0.1 below. Only
    // "line" is dropped from the fixed sizes; "side" stays until its own multiplier is set.
    EXPECT_DOUBLE_EQ(looseDoubleOr(drawing->at("lineMul"), 0), 5);
    const PdJson& fixed = drawing->at("pdFixed");
    EXPECT_FALSE(fixed.contains("line"));
    EXPECT_TRUE(fixed.contains("side"));
    setDrawingMultiplier(controller(), "sideMul", 0.01);
    drawing = controller().document.elementById(id);
    EXPECT_DOUBLE_EQ(looseDoubleOr(drawing->at("sideMul"), 0), 0.1);
    // With the last entry gone the whole key is removed, so no empty object is left on the
    // element.
    EXPECT_FALSE(drawing->map.contains("pdFixed"));

    settle();
    click("pd-mul-centerMul-reset");
    EXPECT_DOUBLE_EQ(drawingMultiplier(controller(), "centerMul"), 1);
    click("pd-mul-centerMul-plus");
    // One step adds 0.1, which is not exact in binary, so the comparison allows a tiny difference.
    EXPECT_NEAR(drawingMultiplier(controller(), "centerMul"), 1.1, 1e-12);

    // A Freeform vector drawing hides the multiplier cards.
    drawing = controller().document.elementById(id);
    // The source tool and the vector markup in the payload together make the element a Freeform
    // vector. Both are written without a commit, so the view has to be refreshed by hand.
    drawing->set("sourceTool", "freeform_divider");
    PdJson* raw = drawing->rawPayload();
    ASSERT_NE(raw, nullptr);
    (*raw)["vectorSvg"] = "<svg xmlns='http://www.w3.org/2000/svg'/>";
    controller().refreshView();
    settle();
    ASSERT_TRUE(isFreeformVectorElement(*controller().document.elementById(id)));
    EXPECT_EQ(key("pd-mul-card-lineMul"), nullptr);
    EXPECT_TRUE(shown("pd-layers-card"));
}

TEST_F(PdScreenTest, PageWithoutDrawingsShowsMultiplierCardsAtOne) {
    open();
    EXPECT_TRUE(shown("pd-mul-card-lineMul"));
    EXPECT_TRUE(shown("pd-mul-card-centerMul"));
    EXPECT_TRUE(shown("pd-mul-card-sideMul"));
    EXPECT_DOUBLE_EQ(drawingMultiplier(controller(), "lineMul"), 1);
    EXPECT_TRUE(shown("pd-layers-card"));
    const std::size_t depth = controller().undoDepth();
    // A change with no drawing still commits but changes nothing of the page.
    setDrawingMultiplier(controller(), "lineMul", 3);
    // The history records only pages that differ from the last one, so this commit adds no step.
    EXPECT_EQ(controller().undoDepth(), depth);
}

TEST_F(PdScreenTest, PaperChoiceMovesTheBodyAndSameChoiceChangesNothing) {
    open();
    const auto items = pdPaperItems();
    // Each paper gives two neighbouring entries, upright and then sideways, and the value is the
    // paper's key, a bar and whether it is landscape. So entry 3 is the second paper, A3, lying
    // sideways.
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[0].first, QStringLiteral("a4|false"));
    EXPECT_EQ(items[0].second, QStringLiteral("A4 — লম্বালম্বি"));
    EXPECT_EQ(items[3].first, QStringLiteral("a3|true"));
    EXPECT_EQ(items[11].second, QStringLiteral("Letter — আড়াআড়ি"));

    PdDocument& page = controller().document;
    page.elements.emplace_back(
        PdJson::parse(R"({"id":"p","zone":"body","type":"image","x":100,"y":700,"w":80,"h":60})"));
    // Committing first puts the picture into the history, so the depths counted below belong to
    // the paper choice alone.
    controller().commit();
    const double w0 = page.pageWidth();
    const std::size_t depth = controller().undoDepth();
    pdApplyPaperValue(controller(), QStringLiteral("a4|false"));
    EXPECT_EQ(controller().undoDepth(), depth);

    pdApplyPaperValue(controller(), QStringLiteral("a4|true"));
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(controller().undoDepth(), depth + 1);
    const PdElement* p = page.elementById("p");
    // The body stays centred: it moves sideways by half of the change in page width and is not
    // scaled.
    EXPECT_DOUBLE_EQ(looseDoubleOr(p->at("x"), 0), 100 + (page.pageWidth() - w0) / 2);
    // The shorter page keeps the picture above its footer, never moving it down.
    const double footerTop = page.pageHeight() - 208;
    // The picture is 60 high, so its top may be no lower than 60 above the footer. The 308 takes
    // over when the page is so short that this limit would fall above it.
    EXPECT_LE(looseDoubleOr(p->at("y"), 0), std::max(308.0, footerTop - 60));

    pdApplyPaperValue(controller(), QStringLiteral("nonsense|true"));
    EXPECT_EQ(page.paper, PdPaper::a4);
    pdApplyPaperValue(controller(), QStringLiteral("a3|yes"));
    EXPECT_EQ(page.paper, PdPaper::a3);
    // Only the exact word "true" means landscape, so "yes" reads as upright, while the valid paper
    // name is still taken. An unknown paper name, as in the call before, ends on A4.
    EXPECT_FALSE(page.landscape);
}

TEST_F(PdScreenTest, FinalStepOffersTheOutputsAndThePaper) {
    open();
    controller().setStep(4);
    settle();
    for (const char* name : {"pd-final-print", "pd-final-pdf", "pd-final-jpg", "pd-final-share-pdf",
                             "pd-final-share-jpg", "pd-final-svg", "pd-final-paper"}) {
        EXPECT_TRUE(shown(name)) << name;
    }
    auto* box = key<QComboBox>("pd-final-paper-box");
    ASSERT_NE(box, nullptr);
    // The box's data is in the same form as the values of pdPaperItems, so it shows the page's
    // present paper.
    EXPECT_EQ(box->currentData().toString(), QStringLiteral("a4|false"));
    EXPECT_EQ(key<QPushButton>("pd-final-svg")->toolTip(),
              QStringLiteral("শুধু vector plot; header/footer নয়"));
}

TEST_F(PdScreenTest, ExportMenuListsItsEntriesAndDismissingRunsNothing) {
    open();
    controller().setStep(2);
    // The menu is a route of its own above the screen. The count taken before the click tells when
    // it has been pushed, and later when it is gone.
    const int routes = nav->routeCount();
    click("pd-export");
    QWidget* menu = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        // The count is checked first so that currentRoute() is read as the menu's route only after
        // it has been pushed; before that it would be the route below.
        menu = nav->routeCount() > routes
                   ? framework::findByKey<QWidget>(nav->currentRoute()->page(),
                                                   QStringLiteral("pd-export-menu"))
                   : nullptr;
        return menu != nullptr;
    }));
    for (const char* entry : {"pd-export-print", "pd-export-save-pdf", "pd-export-save-jpg",
                              "pd-export-share-pdf", "pd-export-share-jpg", "pd-export-svg"}) {
        EXPECT_NE(framework::findByKey<QWidget>(menu, QString::fromLatin1(entry)), nullptr)
            << entry;
    }
    framework::closeModal(menu);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == routes; }));
    pumpTurns();
    EXPECT_EQ(controller().document.step, 2);
    // No status text and an unchanged step show that closing the sheet without a choice started no
    // export.
    EXPECT_FALSE(controller().statusText.value().has_value());

    // Choosing an entry closes the sheet and then runs it: a page without a vector plot says so
    // and, being the SVG, stays on its step.
    click("pd-export");
    QPushButton* svg = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        svg = nav->routeCount() > routes
                  ? framework::findByKey<QPushButton>(nav->currentRoute()->page(),
                                                      QStringLiteral("pd-export-svg"))
                  : nullptr;
        return svg != nullptr;
    }));
    // The fixture's click() looks only below the screen, and this button lies on another route's
    // page, so it is clicked directly.
    QTest::mouseClick(svg, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == routes; }));
    ASSERT_TRUE(pumpUntil([&] { return controller().statusText.value().has_value(); }));
    EXPECT_EQ(*controller().statusText.value(), "এক্সপোর্ট করার vector plot নেই");
    EXPECT_EQ(controller().document.step, 2);
}

TEST_F(PdScreenTest, TearDownSavesThePendingStateAtOnceAndReleasesThePictures) {
    open();
    const std::string id = addBodyText(controller());
    ASSERT_TRUE(controller().autosavePending());
    const std::filesystem::path stateFile = std::filesystem::path(folder()) / kPrintDeskStateFile;
    // Opening may already have written this file. Removing it means that finding it after
    // unmount() proves a new save.
    std::filesystem::remove(stateFile);
    const std::string key = pngDataUrl();
    state->imageCache().preload({key});
    // The picture is ready at once, without pumping the loop, so the count of 0 after unmount()
    // shows a release and not a picture that never loaded.
    ASSERT_EQ(state->imageCache().readyCount(), 1u);

    // Unmounting tears the state down but does not delete it, so state can still be questioned
    // below.
    screen->unmount();
    // Written now, not when the 400 ms would have run out.
    ASSERT_TRUE(std::filesystem::exists(stateFile));
    const std::optional<PdDocument> saved = loadPrintDeskState(folder());
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->elementById(id), nullptr);
    EXPECT_TRUE(state->controller()->isDisposed());
    EXPECT_FALSE(state->controller()->autosavePending());
    EXPECT_EQ(state->imageCache().readyCount(), 0u);
    EXPECT_FALSE(state->stageKey().isMounted());
    // The clock running on calls nothing any more.
    scheduler->advance(5000);
    EXPECT_EQ(scheduler->activeCount(), 0);
}

TEST_F(PdScreenTest, TearDownWithoutPendingSaveWritesNothing) {
    open();
    // The pending save has to run out first, otherwise unmount() would write it, as in the case
    // before.
    scheduler->advance(1000);
    const std::filesystem::path stateFile = std::filesystem::path(folder()) / kPrintDeskStateFile;
    std::filesystem::remove(stateFile);
    ASSERT_FALSE(controller().autosavePending());
    screen->unmount();
    EXPECT_FALSE(std::filesystem::exists(stateFile));
}

TEST_F(PdScreenTest, InstalledStartScreenShowsAloneUntilLeftAndNeverWithAHandoff) {
    // The builder is set for the whole process and handed a leave callback, which the button
    // copies, so it stays valid after the builder has returned.
    setPrintDeskStartScreenBuilder(
        [](PdController&, std::function<void()> leave, QWidget* parent) -> QWidget* {
            auto* b = new QPushButton(QStringLiteral("continue"), parent);
            framework::setKey(b, QStringLiteral("test-leave-start"));
            QObject::connect(b, &QPushButton::clicked, b, [leave] { leave(); });
            return b;
        });
    // The guard removes the builder when the case ends, also when an ASSERT leaves early;
    // otherwise it would stay installed in the process.
    struct Reset {
        ~Reset() { setPrintDeskStartScreenBuilder({}); }
    } reset;
    open();
    EXPECT_TRUE(state->startScreenShown());
    EXPECT_TRUE(shown("pd-start-screen"));
    EXPECT_FALSE(shown("pd-editor"));
    // The toolbar does not exist at all while the start screen shows; it is built only after
    // leaving, which is why its key gives nullptr here.
    EXPECT_EQ(key("pd-toolbar"), nullptr);
    click("test-leave-start");
    EXPECT_FALSE(state->startScreenShown());
    EXPECT_FALSE(shown("pd-start-screen"));
    EXPECT_TRUE(shown("pd-editor"));
    EXPECT_TRUE(shown("pd-toolbar"));
    delete screen;
    screen = nullptr;

    // The builder is still installed, so it is the hand-off that skips the start screen.
    open(plotHandoff());
    EXPECT_FALSE(state->startScreenShown());
    EXPECT_TRUE(shown("pd-editor"));
}

TEST_F(PdScreenTest, LargerAppTextScaleEnlargesThePanelTexts) {
    // The preferences are shared by the whole process, so the old value is kept and put back
    // before the comparisons.
    const MeasurePreferences before = appMeasurePreferences().value();
    open();
    const int normal = key<QLabel>("pd-step-heading")->font().pixelSize();
    MeasurePreferences larger = before;
    larger.textScale = TextScalePref::xlarge;
    appMeasurePreferences().setValue(larger);
    settle();
    const int enlarged = key<QLabel>("pd-step-heading")->font().pixelSize();
    appMeasurePreferences().setValue(before);
    EXPECT_GT(enlarged, normal);
    // The heading's base size is 16 pixels, multiplied by the chosen factor and rounded to a whole
    // pixel.
    EXPECT_EQ(enlarged, static_cast<int>(std::lround(16 * dataOf(TextScalePref::xlarge).factor)));
}

TEST_F(PdScreenTest, InstallRegistersTheToolAndTheHandoffScreen) {
    installPrintDesk();
    ScreenBuilder registered = toolRegistry().builderFor(kPrintDeskSlug);
    ASSERT_TRUE(static_cast<bool>(registered));
    // Built without a parent, the widget belongs to nobody else, so the unique_ptr must delete it.
    std::unique_ptr<QWidget> fromLauncher(registered(nullptr));
    auto* launched = dynamic_cast<PrintDeskScreen*>(fromLauncher.get());
    ASSERT_NE(launched, nullptr);
    EXPECT_FALSE(launched->printDeskState()->openedWithHandoff());

    ScreenBuilder plain = handoffScreenBuilder(kPrintDeskSlug, std::any(plotHandoff()));
    ASSERT_TRUE(static_cast<bool>(plain));
    std::unique_ptr<QWidget> built(plain(nullptr));
    auto* withHandoff = dynamic_cast<PrintDeskScreen*>(built.get());
    ASSERT_NE(withHandoff, nullptr);
    EXPECT_TRUE(withHandoff->printDeskState()->openedWithHandoff());

    // A foreign argument opens the editor without a hand-off.
    std::unique_ptr<QWidget> other(
        handoffScreenBuilder(kPrintDeskSlug, std::any(std::string("x")))(nullptr));
    auto* without = dynamic_cast<PrintDeskScreen*>(other.get());
    ASSERT_NE(without, nullptr);
    EXPECT_FALSE(without->printDeskState()->openedWithHandoff());
}

}  // namespace
}  // namespace quillmark::printdesk
