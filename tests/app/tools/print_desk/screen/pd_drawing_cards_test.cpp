// The body step's drawing cards: the plot set's dimension and plot-number settings, the plot
// style with its print-ready defaults, and the Freeform vector card.

#include "tools/print_desk/screen/pd_drawing_cards.h"

#include <QCheckBox>
#include <QComboBox>

#include "align_support.h"

namespace pdalign {
namespace {

// Checks the edits behind the drawing cards: a test adds elements to the controller's document,
// settles, calls an edit function or works a card's widget, and reads the stored keys back. Many
// tests also compare the undo depth, a whole snapshot or the status line. The drawing's
// `sourceTool` matters throughout: plot set settings are taken by measure_primer and refused by
// hand_sketch, the print-ready line multiplier differs between those two, and the vector fit is
// tried on freeform_divider. Elements are looked up again by id after an edit.
class DrawingCardsTest : public AlignFixture {
  protected:
    PdElement& plotSet(PdJson extra = PdJson::object()) {
        PdJson d = element("plot", "drawing", 100, 300, 400, 300);
        d["sourceTool"] = "measure_primer";
        // `extra` is applied last, so a test can override the default box and `sourceTool` too.
        for (auto& [k, v] : extra.items()) d[k] = v;
        return add(std::move(d));
    }
    // The fallback of -1 is a value no test expects, so a key that does not hold a number fails
    // the comparison instead of passing as 0.
    double number(const char* key) { return looseDoubleOr(find("plot")->at(key), -1); }
    std::string text(const char* key) { return find("plot")->text(key); }
};

TEST_F(DrawingCardsTest, DimensionDistancesKeepEachOtherInOrderAndSwitchToDeskDimensions) {
    struct Case {
        const char* name;
        PdJson start;
        const char* key;
        PdJson value;
        double offset;
        double maxOffset;
    };
    // After either edit the offset must not exceed the maximum, and the key being set wins. The
    // other key follows the clamped value: an offset of 99 is stored as 60 and takes the maximum
    // to 60, not 99. A maximum of 2 is stored as 6, and the offset, never stored before, is
    // written as 6 as well.
    const Case cases[] = {
        {"offset above the maximum pushes it up",
         {{"dimensionOffset", 7}, {"dimensionMaxOffset", 20}},
         "dimensionOffset",
         30,
         30,
         30},
        {"maximum below the offset pulls it down",
         {{"dimensionOffset", 25}, {"dimensionMaxOffset", 40}},
         "dimensionMaxOffset",
         10,
         10,
         10},
        {"no stored maximum counts as 0", PdJson::object(), "dimensionOffset", 5, 5, 5},
        {"offset clamped to 60", PdJson::object(), "dimensionOffset", 99, 60, 60},
        {"unreadable offset reads as 7", PdJson::object(), "dimensionOffset", "x", 7, 7},
        {"maximum clamped to 6, default offset follows", PdJson::object(), "dimensionMaxOffset", 2,
         6, 6},
    };
    for (const Case& c : cases) {
        controller->document.elements.clear();
        PdJson start = c.start;
        // Both keys start at values other than the expected `desk` and `dimension`, so the checks
        // below can pass only if the edit rewrites them.
        start["dimensionSource"] = "primer";
        start["sideLabelMode"] = "line";
        plotSet(start);
        settle();
        // The depth is read after the set-up, so the one extra step expected below belongs to this
        // edit alone, however many keys it changes.
        const std::size_t depth = controller->undoDepth();
        setPlotSetStyle(*controller, c.key, c.value);
        EXPECT_DOUBLE_EQ(number("dimensionOffset"), c.offset) << c.name;
        EXPECT_DOUBLE_EQ(number("dimensionMaxOffset"), c.maxOffset) << c.name;
        EXPECT_EQ(text("dimensionSource"), "desk") << c.name;
        EXPECT_EQ(text("sideLabelMode"), "dimension") << c.name;
        EXPECT_EQ(text("dimensionStyle"), "cad") << c.name;
        EXPECT_TRUE(find("plot")->flag("showDimensions")) << c.name;
        EXPECT_EQ(find("plot")->at("sideLabelBackground"), PdJson(false)) << c.name;
        EXPECT_EQ(controller->undoDepth(), depth + 1) << c.name;
    }
}

TEST_F(DrawingCardsTest, ChoicesStoreTheirSideEffects) {
    plotSet({{"dimensionOffset", 12},
             {"sideLabelMode", "line"},
             {"sideLabelPerPlot", true},
             {"pdFixed", {{"identity", 9}, {"line", 2}}}});
    // The table is added after the plot because pop_back further down has to remove the table and
    // leave the plot.
    add(PdJson{{"id", "pd2-plot-schedule"}, {"type", "table"}, {"zone", "body"}});
    settle();

    setPlotSetStyle(*controller, "dimensionSource", "hidden");
    EXPECT_EQ(text("dimensionSource"), "hidden");
    EXPECT_EQ(text("sideLabelMode"), "line");  // the other keys are left alone
    EXPECT_DOUBLE_EQ(number("dimensionOffset"), 12);

    // A source that is not recognised is stored as `desk`, and `desk` brings its label mode and
    // end style along, which `hidden` above did not.
    setPlotSetStyle(*controller, "dimensionSource", "anything");
    EXPECT_EQ(text("dimensionSource"), "desk");
    EXPECT_EQ(text("sideLabelMode"), "dimension");
    EXPECT_EQ(text("dimensionEndStyle"), "none");

    // The set-up stored `sideLabelPerPlot` as true; choosing outside labels has to turn it off.
    setPlotSetStyle(*controller, "sideLabelMode", "outside");
    EXPECT_EQ(find("plot")->at("sideLabelPerPlot"), PdJson(false));

    // Setting the identity scale removes the matching `identity` entry from `pdFixed` and must
    // leave the entry for `line` in place.
    setPlotSetStyle(*controller, "plotIdentityScale", 1.5);
    EXPECT_DOUBLE_EQ(number("plotIdentityScale"), 1.5);
    const PdJson& fixed = jsonMapOrEmpty(find("plot")->at("pdFixed"));
    EXPECT_FALSE(fixed.contains("identity"));
    EXPECT_TRUE(fixed.contains("line"));

    // The setting belongs to the plot, but the schedule table is an element of its own, so the
    // edit has to reach across and set that element's `visible` too.
    setPlotSetStyle(*controller, "showPlotTable", false);
    EXPECT_EQ(find("pd2-plot-schedule")->at("visible"), PdJson(false));
    setPlotSetStyle(*controller, "showPlotTable", true);
    EXPECT_EQ(find("pd2-plot-schedule")->at("visible"), PdJson(true));

    // Without a schedule table only the flag is stored.
    controller->document.elements.pop_back();
    setPlotSetStyle(*controller, "showPlotTable", false);
    EXPECT_EQ(find("plot")->at("showPlotTable"), PdJson(false));
}

TEST_F(DrawingCardsTest, OnlyAPrimerPlotSetTakesPlotSetSettings) {
    // The element has the usual id and type, so only its `sourceTool` can be the reason the two
    // calls below do nothing.
    PdJson other = element("plot", "drawing");
    other["sourceTool"] = "hand_sketch";
    add(std::move(other));
    settle();
    // The whole snapshot is compared, not just the offset, so a side effect on another key would
    // be noticed as well.
    const PdJson before = controller->snapshot();
    setPlotSetStyle(*controller, "dimensionOffset", 20);
    resetPlotIdentityOffsets(*controller);
    EXPECT_TRUE(deepEqualsJson(before, controller->snapshot()));
}

TEST_F(DrawingCardsTest, PlotNumberDraggingNeedsShownNumbersAndMakesNoUndoStep) {
    plotSet();
    settle();
    // The mode also drives `showPlotNumbers`: `none` stores false and `serial` stores true. The
    // move toggle depends on it and refuses while the numbers are hidden, leaving the move id
    // empty.
    setPlotSetStyle(*controller, "plotIdentityMode", "none");
    EXPECT_EQ(find("plot")->at("showPlotNumbers"), PdJson(false));
    const std::size_t depth = controller->undoDepth();
    togglePlotIdentityMove(*controller);
    EXPECT_EQ(status(), "আগে প্লটের দাগ নম্বর দেখানো চালু করুন");
    EXPECT_FALSE(controller->plotNumberMoveId.has_value());

    setPlotSetStyle(*controller, "plotIdentityMode", "serial");
    EXPECT_EQ(find("plot")->at("showPlotNumbers"), PdJson(true));
    EXPECT_EQ(plotIdentityModeOf(*find("plot")), "serial");
    // The depth is read again here because choosing `serial` was itself an undoable edit. The two
    // toggles that follow switch the move mode on and off and must leave this second depth
    // unchanged.
    const std::size_t after = controller->undoDepth();
    togglePlotIdentityMove(*controller);
    EXPECT_EQ(controller->plotNumberMoveId, std::optional<std::string>("plot"));
    EXPECT_EQ(status(), "এখন দাগ নম্বরটি টেনে প্লটের ভেতরে সরান");
    togglePlotIdentityMove(*controller);
    EXPECT_FALSE(controller->plotNumberMoveId.has_value());
    EXPECT_EQ(status(), "দাগ সরানোর মোড বন্ধ হয়েছে");
    EXPECT_EQ(controller->undoDepth(), after);
    EXPECT_GT(after, depth);

    // An offset is planted directly on the element so that the reset has something to clear.
    find("plot")->set("identityOffsets", PdJson{{"p1", {{"dx", 3}, {"dy", 4}}}});
    settle();
    resetPlotIdentityOffsets(*controller);
    EXPECT_TRUE(find("plot")->at("identityOffsets").empty());
    EXPECT_EQ(status(), "দাগ নম্বরের স্বয়ংক্রিয় অবস্থান ফিরেছে");
}

TEST_F(DrawingCardsTest, ACustomLabelSitsOnTheDrawingsMiddleAndIsSelected) {
    plotSet({{"centerFontColor", "#445566"}});
    settle();
    const std::string id = addCustomPlotLabel(*controller);
    const PdElement* label = find(id);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(id.rfind("plot-label", 0), 0u);
    // The label starts from the middle of the drawing, then goes 70 left and 14 up: x is 100 + 400
    // / 2 - 70 = 230 and y is 300 + 300 / 2 - 14 = 436.
    EXPECT_DOUBLE_EQ(looseDoubleOr(label->at("x"), 0), 100 + 200 - 70);
    EXPECT_DOUBLE_EQ(looseDoubleOr(label->at("y"), 0), 300 + 150 - 14);
    EXPECT_EQ(label->text("text"), "লেবেল লিখুন");
    // The colour comes from the drawing's `centerFontColor`; with no drawing on the page it is
    // #111827, as checked at the end.
    EXPECT_EQ(label->text("color"), "#445566");
    EXPECT_TRUE(label->flag("customLabel"));
    // The label is placed by the drawing but not tied to it: the linked id is empty and the link
    // position is null.
    EXPECT_EQ(label->text("linkedObjectId"), "");
    EXPECT_TRUE(label->at("linkX").is_null());
    EXPECT_EQ(controller->selectedId, std::optional<std::string>(id));
    EXPECT_EQ(status(), "লেবেল যোগ হয়েছে—লেখায় tap করে edit করুন");

    // With no drawing to centre on, the label takes the middle of the page's width and of the body
    // zone's height, with the same shift of 70 and 14.
    controller->document.elements.clear();
    settle();
    const PdElement* alone = find(addCustomPlotLabel(*controller));
    const PdZone body = controller->document.bodyZone();
    EXPECT_DOUBLE_EQ(looseDoubleOr(alone->at("x"), 0), controller->document.pageWidth() / 2 - 70);
    EXPECT_DOUBLE_EQ(looseDoubleOr(alone->at("y"), 0), body.y + body.h / 2 - 14);
    EXPECT_EQ(alone->text("color"), "#111827");
}

TEST_F(DrawingCardsTest, TheCardsSlidersAndChecksChangeTheDrawingOnceEach) {
    plotSet({{"dimensionOffset", 10}});
    settle();
    auto* card = show(new PdPlotSetCard(*controller));
    ASSERT_NE(card, nullptr);
    const std::size_t depth = controller->undoDepth();
    auto* offset = dynamic_cast<PdSliderRow*>(key("pd-plot-dim-offset"));
    ASSERT_NE(offset, nullptr);
    // Slider positions count from 0 while the lowest offset is 2, so position 18 means an offset
    // of 20.
    offset->moveSliderTo(18);  // 2 + 18
    EXPECT_DOUBLE_EQ(number("dimensionOffset"), 20);
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    later();
    // The row is looked up after `later` and not before the slider moves, so the pointer is not
    // one taken before that edit.
    auto* diagonals = dynamic_cast<PdCheckboxRow*>(key("pd-plot-showDiagonals"));
    ASSERT_NE(diagonals, nullptr);
    diagonals->box()->click();
    EXPECT_EQ(find("plot")->at("showDiagonals"), PdJson(true));
    EXPECT_EQ(controller->undoDepth(), depth + 2);
    // The collision group starts folded.
    EXPECT_FALSE(key("pd-plot-dim-max")->isVisible());
}

// The card's four checks stand in a row that wraps, each 150 wide: all four on one line on a wide
// card, two lines of two on a narrow one.
TEST_F(DrawingCardsTest, TheFourChecksWrapInARowOfFixedWidths) {
    plotSet({});
    settle();
    struct Case {
        int width;
        int lines;
    };
    // Four checks of 150 need 600, which fits in 760. A width of 420 has room for two, at 300, but
    // not for a third, at 450.
    for (const Case c : {Case{760, 1}, Case{420, 2}}) {
        show(new PdPlotSetCard(*controller), QRect(0, 0, c.width, 1400));
        pumpTurns(3);
        std::set<int> tops;
        for (const char* name :
             {"showDimensions", "showPlotTable", "showPoints", "showDiagonals"}) {
            const std::string rowKey = std::string("pd-plot-") + name;
            QWidget* row = key(rowKey.c_str());
            ASSERT_NE(row, nullptr) << name;
            EXPECT_EQ(row->width(), 150) << name << " at " << c.width;
            // The set keeps one entry for each distinct top edge, so its size is the number of
            // lines. Mapping to `shown` puts all the rows in one coordinate system, whatever their
            // parents are.
            tops.insert(row->mapTo(shown, QPoint(0, 0)).y());
        }
        EXPECT_EQ(static_cast<int>(tops.size()), c.lines) << c.width;
    }
}

TEST_F(DrawingCardsTest, PerfectDefaultRestoresTheStyleOnly) {
    struct Case {
        const char* tool;
        double lineMul;
    };
    // Of the restored values checked here, only the line multiplier depends on the tool: 0.65 for
    // the primer and 1 for the sketch.
    for (const Case& c : {Case{"measure_primer", 0.65}, Case{"hand_sketch", 1.0}}) {
        controller->document.elements.clear();
        PdJson d = element("plot", "drawing");
        d["sourceTool"] = c.tool;
        // The colours, `lineMul` and `pdFixed` are style and have to be reset. The dimension
        // offset of 22 and the moved plot number are placement and have to survive.
        d["lineColor"] = "#000000";
        d["dimensionColor"] = "#00ff00";
        d["dimensionOffset"] = 22;
        d["identityOffsets"] = {{"p1", {{"dx", 1}}}};
        d["pdFixed"] = {{"line", 2}};
        d["lineMul"] = 3;
        add(std::move(d));
        settle();
        restorePrintReadyStyle(*controller);
        EXPECT_DOUBLE_EQ(number("lineMul"), c.lineMul) << c.tool;
        EXPECT_DOUBLE_EQ(number("sideMul"), 1) << c.tool;
        EXPECT_EQ(text("lineColor"), "#dc2626") << c.tool;
        EXPECT_EQ(text("dimensionColor"), "#2563eb") << c.tool;
        EXPECT_DOUBLE_EQ(number("dimensionOffset"), 22) << c.tool;
        EXPECT_FALSE(find("plot")->at("identityOffsets").empty()) << c.tool;
        // The map itself is searched, because the key has to be gone and not merely hold an empty
        // value.
        EXPECT_FALSE(find("plot")->map.contains("pdFixed")) << c.tool;
        EXPECT_EQ(status(), "Print-ready default style ফিরেছে");
    }
    controller->document.elements.clear();
    settle();
    // The loop left its success text in the status. Clearing it lets the last check show that
    // nothing is reported when there is no drawing to restore.
    controller->flashStatus(std::nullopt);
    restorePrintReadyStyle(*controller);
    EXPECT_EQ(status(), "");
}

TEST_F(DrawingCardsTest, TheStyleCardShowsTheLabelChoiceAndTakesOnlyStyleKeys) {
    struct Case {
        PdJson keys;
        const char* shown;
    };
    // A known `labelVisibility` wins, so `dag-only` is shown although `showLabels` is false. An
    // unknown one is ignored and `showLabels` decides, which gives the hidden choice in the third
    // case. With neither key all labels are shown.
    const Case cases[] = {
        {{{"labelVisibility", "dag-only"}, {"showLabels", false}}, "শুধু দাগ নং"},
        {PdJson::object(), "সব লেবেল"},
        {{{"labelVisibility", "odd"}, {"showLabels", false}}, "সব লেবেল Hide"},
    };
    for (const Case& c : cases) {
        controller->document.elements.clear();
        PdJson d = element("plot", "drawing");
        for (auto& [k, v] : c.keys.items()) d[k] = v;
        add(std::move(d));
        settle();
        show(new PdPlotStyleCard(*controller));
        auto* labels = key<QComboBox>("pd-style-labels-box");
        ASSERT_NE(labels, nullptr);
        EXPECT_EQ(labels->currentText(), QString::fromUtf8(c.shown));
    }
    // The card of the third case is still up, with `odd` and false stored. Entry 1 of the list
    // replaces the first and must not touch the second.
    dynamic_cast<PdDropdownField*>(key("pd-style-labels"))->choose(1);
    EXPECT_EQ(text("labelVisibility"), "dag-only");
    EXPECT_EQ(find("plot")->at("showLabels"), PdJson(false));  // left as it was
    const PdJson before = controller->snapshot();
    // This key belongs to the plot set's settings, so the style setter has to drop it without
    // changing the document.
    setPlotStyleValue(*controller, "dimensionOffset", 40);
    EXPECT_TRUE(deepEqualsJson(before, controller->snapshot()));
}

TEST_F(DrawingCardsTest, AFreeformVectorFitsTheBodyInItsOwnProportion) {
    const PdDocument& page = controller->document;
    const PdZone body = page.bodyZone();
    // The room for the drawing is the page width less 72 and the body height less 32.
    const double availableW = page.pageWidth() - 72, availableH = body.h - 32;
    struct Case {
        const char* name;
        double W, H;
        double w, h;
    };
    // The tighter direction decides the size. At 1000 by 400 the width is filled and the height is
    // 0.4 of it; at 300 by 1200 the height is filled and the width is a quarter of it.
    const Case cases[] = {
        {"wide", 1000, 400, availableW, availableW * 0.4},
        {"tall", 300, 1200, availableH * 0.25, availableH},
    };
    for (const Case& c : cases) {
        controller->document.elements.clear();
        // The starting box of 7 by 8 has a different proportion from both cases, so the result can
        // only come from `W` and `H` in `raw`.
        PdJson d = element("plot", "drawing", 5, 6, 7, 8);
        d["sourceTool"] = "freeform_divider";
        d["raw"] = {{"W", c.W}, {"H", c.H}};
        add(std::move(d));
        settle();
        fitFreeformVectorToBody(*controller);
        EXPECT_NEAR(number("w"), c.w, 1e-9) << c.name;
        EXPECT_NEAR(number("h"), c.h, 1e-9) << c.name;
        // The drawing is centred across the whole page but, vertically, within the body zone, so
        // `y` starts from the top of the body.
        EXPECT_NEAR(number("x"), (page.pageWidth() - c.w) / 2, 1e-9) << c.name;
        EXPECT_NEAR(number("y"), body.y + (body.h - c.h) / 2, 1e-9) << c.name;
    }

    controller->document.elements.clear();
    // This drawing has no `raw` size. The fit has to leave the snapshot as it is, while the reset
    // still has a rotation and a body scale to put back.
    PdJson bare = element("plot", "drawing", 5, 6, 7, 8);
    bare["sourceTool"] = "freeform_divider";
    bare["rotation"] = 30;
    add(std::move(bare));
    controller->document.bodyScale = 2;
    settle();
    const PdJson before = controller->snapshot();
    fitFreeformVectorToBody(*controller);
    EXPECT_TRUE(deepEqualsJson(before, controller->snapshot()));
    const int revision = controller->revision;
    const std::size_t undoDepth = controller->undoDepth();
    resetFreeformVectorLayout(*controller);
    EXPECT_DOUBLE_EQ(find("plot")->rotation(), 0);
    EXPECT_DOUBLE_EQ(controller->document.bodyScale, 1);
    // Without a size there is nothing to fit, yet the reset is one committed edit of its own: it
    // repaints, can be undone and is saved, rather than waiting unseen for the next edit.
    EXPECT_GT(controller->revision, revision);
    EXPECT_EQ(controller->undoDepth(), undoDepth + 1);
    // One undo must bring back both the rotation and the body scale, although one sits on the
    // element and the other on the document. The status keeps the reset's text.
    controller->undo();
    EXPECT_DOUBLE_EQ(find("plot")->rotation(), 30);
    EXPECT_DOUBLE_EQ(controller->document.bodyScale, 2);
    EXPECT_EQ(status(), "Freeform original vector layout ফিরে এসেছে");
}

TEST_F(DrawingCardsTest, TheFreeformCardCountsPlotsAndRoads) {
    PdJson d = element("plot", "drawing");
    d["sourceTool"] = "freeform_divider";
    // The count of 12.7 is cut to 12, not rounded to 13, and shown in Bengali digits. The road
    // count is not given and shows as zero.
    d["freeformMeta"] = {{"plotCount", 12.7}};
    add(std::move(d));
    settle();
    int saved = 0;
    show(new PdFreeformVectorCard(*controller, [&saved] { ++saved; }));
    EXPECT_EQ(key<QLabel>("pd-freeform-plotCount")->text(), QStringLiteral("১২"));
    EXPECT_EQ(key<QLabel>("pd-freeform-roadCount")->text(), QStringLiteral("০"));
    click("pd-freeform-download");
    EXPECT_EQ(saved, 1);
    // An empty callback means there is nothing to run, so the card leaves the download button out
    // altogether.
    show(new PdFreeformVectorCard(*controller, {}));
    EXPECT_EQ(key("pd-freeform-download"), nullptr);
}

}  // namespace
}  // namespace pdalign
