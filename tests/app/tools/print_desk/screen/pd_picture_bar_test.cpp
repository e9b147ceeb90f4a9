// The quick bar of the selected body picture: rotation nudges and presets, line colour, opacity,
// plot-number dragging, type names, and taps that find no picture.

#include "tools/print_desk/screen/pd_picture_bar.h"

#include "align_support.h"
#include "tools/print_desk/screen/pd_layout_stage.h"

namespace pdalign {
namespace {

// Puts one picture with the id "pic" on the page, opens its quick bar and checks what the buttons
// write to the element. picture() adds and selects the element, openBar() builds the bar for it on
// a layout stage, and the tests then click by object name and read the element back through
// find(). The order matters: the picture has to be there and selected before the bar is used.
// Tests with several cases clear the elements before each new picture, because the id stays the
// same.
class PictureBarTest : public AlignFixture {
  protected:
    // The stage was built on the controller, so it goes before the base fixture does its own
    // clean-up.
    void TearDown() override {
        delete stage;
        stage = nullptr;
        AlignFixture::TearDown();
    }
    // The extra keys are applied after the defaults from element(), so a test can replace a
    // default as well as add a key. The new element is also selected, because the bar's actions
    // depend on the selection.
    PdElement& picture(const std::string& type, PdJson extra = PdJson::object()) {
        PdJson e = element("pic", type);
        for (auto& [k, v] : extra.items()) e[k] = v;
        PdElement& added = add(std::move(e));
        controller->selectedId = "pic";
        settle();
        return added;
    }
    // The stage is made on the first call and used again later in the same test, while the bar is
    // new on each call and so starts from the current element.
    PdQuickBar* openBar() {
        if (!stage) stage = place(new PdLayoutStage(*controller), QRect(0, 100, 600, 600));
        return show(new PdQuickBar(*stage, *controller, "pic"), QRect(0, 0, 900, 44));
    }
    // Looks the element up afresh on each call, since an undo or a cleared page may have replaced
    // it. The picture must exist, as the result of find() is used directly.
    double rotation() { return find("pic")->rotation(); }
    PdLayoutStage* stage = nullptr;
};

// A null start stands for an element without a rotation key, which shows as 0.0°. Going over the
// half turn does not wrap: 179.8 + 0.5 stays 180.3 and does not become -179.7. The sum is rounded
// to tenths, so 12.34 + 0.5 = 12.84 is stored as 12.8.
TEST_F(PictureBarTest, NudgesRoundToTenthsAndNeverWrap) {
    struct Case {
        PdJson start;
        const char* button;
        double expected;
    };
    const Case cases[] = {
        {PdJson(), "pd-rotate-right-half", 0.5},
        {PdJson(), "pd-rotate-left-half", -0.5},
        {PdJson(179.8), "pd-rotate-right-half", 180.3},
        {PdJson(-179.9), "pd-rotate-left-half", -180.4},
        {PdJson(12.34), "pd-rotate-right-half", 12.8},
    };
    for (const Case& c : cases) {
        controller->document.elements.clear();
        picture("image", c.start.is_null() ? PdJson::object() : PdJson{{"rotation", c.start}});
        openBar();
        if (c.start.is_null()) {
            EXPECT_EQ(key<QLabel>("pd-quick-angle")->text(), QStringLiteral("0.0°"));
        }
        click(c.button);
        EXPECT_NEAR(rotation(), c.expected, 1e-9) << c.button;
        // The label is formatted with one decimal and must agree with the stored angle after the
        // tap.
        EXPECT_EQ(key<QLabel>("pd-quick-angle")->text(),
                  QString::number(c.expected, 'f', 1) + QStringLiteral("°"));
    }
}

// Presets set the angle and do not add to it: the uneven start of 33.3 leaves no trace in the
// results. The four taps each change the angle, so they make four undo steps.
TEST_F(PictureBarTest, PresetsGiveExactAnglesAndEachTapIsAnUndoStep) {
    picture("drawing", {{"rotation", 33.3}});
    openBar();
    const std::size_t depth = controller->undoDepth();
    const std::pair<const char*, double> presets[] = {{"pd-rotate-minus-90", -90},
                                                      {"pd-rotate-zero", 0},
                                                      {"pd-rotate-plus-90", 90},
                                                      {"pd-rotate-180", 180}};
    for (const auto& [button, angle] : presets) {
        click(button);
        EXPECT_DOUBLE_EQ(rotation(), angle) << button;
    }
    EXPECT_EQ(controller->undoDepth(), depth + 4);
    // Two quick nudges are not merged into one step: 180 goes to 180.5 and then 181, and a single
    // undo goes back to 180.5.
    click("pd-rotate-right-half");
    click("pd-rotate-right-half");
    EXPECT_DOUBLE_EQ(rotation(), 181);
    EXPECT_EQ(controller->undoDepth(), depth + 6);
    controller->undo();
    EXPECT_DOUBLE_EQ(find("pic")->rotation(), 180.5);
}

TEST_F(PictureBarTest, OpacityStepsStayWithinATenthAndOne) {
    struct Case {
        PdJson start;
        const char* button;
        double expected;
    };
    const Case cases[] = {{PdJson(0.15), "pd-quick-opacity-down", 0.1},
                          {PdJson(0.1), "pd-quick-opacity-down", 0.1},
                          {PdJson(), "pd-quick-opacity-up", 1},
                          {PdJson(0.5), "pd-quick-opacity-up", 0.6}};
    for (const Case& c : cases) {
        controller->document.elements.clear();
        picture("image", c.start.is_null() ? PdJson::object() : PdJson{{"opacity", c.start}});
        openBar();
        click(c.button);
        // The fallback of -1 is no possible result, so the check fails if the tap left no opacity
        // on the element.
        EXPECT_NEAR(looseDoubleOr(find("pic")->at("opacity"), -1), c.expected, 1e-12);
    }
}

// Three elements separate the conditions: an image gets neither extra, a hand sketch gets the line
// colours, and a drawing marked isPrimerPlotSet gets the button for dragging plot numbers.
TEST_F(PictureBarTest, DrawingsGetColourDotsAndPlotSetsTheDragButton) {
    picture("image");
    openBar();
    EXPECT_EQ(key<QLabel>("pd-quick-type")->text(), QStringLiteral("ছবি"));
    EXPECT_EQ(key("pd-quick-line-blue"), nullptr);
    EXPECT_EQ(key("pd-quick-identity-move"), nullptr);

    controller->document.elements.clear();
    picture("drawing", {{"sourceTool", "hand_sketch"}});
    openBar();
    EXPECT_EQ(key<QLabel>("pd-quick-type")->text(), QStringLiteral("নকশা"));
    EXPECT_EQ(key("pd-quick-identity-move"), nullptr);
    click("pd-quick-line-blue");
    EXPECT_EQ(find("pic")->text("lineColor"), "#2563eb");

    controller->document.elements.clear();
    picture("drawing", {{"isPrimerPlotSet", true}});
    openBar();
    // The cast gives access to spec(), from which the colours are read without painting the
    // button.
    auto* move = dynamic_cast<PdQuickButton*>(key("pd-quick-identity-move"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->spec().fill, QColor(0xF1, 0xF5, 0xF9));
    click("pd-quick-identity-move");
    EXPECT_EQ(controller->plotNumberMoveId, std::optional<std::string>("pic"));
    // The same button object is read again after the click, so the bar recolours it in place to
    // show that dragging is on.
    EXPECT_EQ(move->spec().fill, QColor(0x25, 0x63, 0xEB));
    EXPECT_EQ(move->spec().textColour, QColor(Qt::white));
}

// The bar still belongs to "pic" and the element is still on the page, but the selection is gone.
// The buttons must then do nothing, and delete must not even ask.
TEST_F(PictureBarTest, ATapAfterTheSelectionWentChangesNothing) {
    picture("drawing", {{"rotation", 10}, {"opacity", 0.5}});
    openBar();
    controller->selectedId.reset();
    settle();
    // Taken after the selection is dropped and things have settled, so the comparison covers the
    // taps alone.
    const PdJson before = controller->snapshot();
    const std::size_t depth = controller->undoDepth();
    for (const char* button : {"pd-rotate-right-half", "pd-rotate-zero", "pd-quick-line-red",
                               "pd-quick-opacity-up", "pd-quick-delete"}) {
        click(button);
    }
    EXPECT_TRUE(deepEqualsJson(before, controller->snapshot()));
    EXPECT_EQ(controller->undoDepth(), depth);
    EXPECT_TRUE(questions.empty());
}

// Checks the question along with the removal, so a delete that skipped asking would fail even
// though the picture is gone.
TEST_F(PictureBarTest, DeleteAsksAndRemovesThePicture) {
    picture("image");
    openBar();
    click("pd-quick-delete");
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(find("pic"), nullptr);
}

// The label is worked out from the element alone, so nothing is added to the page here. A box has
// no name of its own and gets the general word for an object.
TEST_F(PictureBarTest, TypeNames) {
    const std::pair<const char*, const char*> names[] = {{"drawing", "নকশা"}, {"image", "ছবি"},
                                                         {"text", "লেখা"},    {"table", "ছক"},
                                                         {"qr", "QR"},        {"box", "অবজেক্ট"}};
    for (const auto& [type, name] : names) {
        EXPECT_EQ(pdElementTypeLabel(PdElement(element("e", type))), name) << type;
    }
}

}  // namespace
}  // namespace pdalign
