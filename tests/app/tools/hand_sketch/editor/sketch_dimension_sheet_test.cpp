// The dimension settings sheet driven by its controls: live edits with cancel putting the
// dimension back exactly and save leaving one undo entry, the remembered style given to new
// linear dimensions and kept in the defaults file across a new editor, "apply to all", the
// other-side and default buttons, the text formats, the advanced dimension chooser and the
// corner-angle, radius and arc annotations.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "styles_fixture.h"
#include "tools/hand_sketch/editor/sketch_length_input.h"
#include "tools/hand_sketch/editor/sketch_styles.h"

using namespace styles_test;
using quillmark::testing::pumpUntil;

namespace {

// The remembered style is shared by the whole run: every test leaves it as it found it.
struct RememberedStyleGuard {
    // This initializer runs before the constructor's body, so the old style is copied before it is
    // cleared. The destructor puts it back even when an ASSERT leaves the test early.
    std::optional<SketchDimensionStyle> saved = rememberedDimensionStyle();
    RememberedStyleGuard() { rememberedDimensionStyle().reset(); }
    ~RememberedStyleGuard() { rememberedDimensionStyle() = saved; }
};

// Binary mode keeps the bytes as they are, for an exact comparison. A file that cannot be opened
// gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void typeInto(QLineEdit* field, const char* text) {
    // Ends this helper alone when the field is null; the calling test continues.
    ASSERT_NE(field, nullptr);
    // setText() emits textChanged but not textEdited, so the live update must not depend on
    // textEdited.
    field->setText(QString::fromUtf8(text));
}

}  // namespace

TEST(SketchDimensionSheet, LiveEditsAreUndoneByCancelAndSavedAsOneUndoEntry) {
    RememberedStyleGuard guard;
    StylesFixture f;
    f.doc().dims.push_back(SketchDimension::make("dimension", {at(0, 0), at(100, 0)}, "10'"));
    f.doc().dims[0].name = "Dimension 1";
    // The whole dimension as JSON, so that the later comparisons cover all the fields it writes,
    // not just those the test edits.
    const auto before = f.doc().dims[0].toJson();

    // The returned future stays open while the sheet is up and finishes when it is saved or
    // dismissed.
    auto shown = f.editor->editDimension(0);
    ASSERT_EQ(f.sheets.size(), 1u);
    EXPECT_EQ(f.sheet().title, "Dimension সেটিংস");
    EXPECT_EQ(f.editor->selection, (EditorSelection{"dim", 0, -1}));
    ASSERT_TRUE(f.press("hs-opt-dotted"));
    ASSERT_TRUE(f.press("hs-opt-tick"));
    ASSERT_TRUE(f.press("hs-opt-below"));
    ASSERT_TRUE(f.press(u("hs-color-রং-#dc2626")));
    // The switch toggles: extension lines are on to begin with, so one press turns them off.
    ASSERT_TRUE(f.press(u("hs-switch-Extension line")));
    // Width moves in quarters and reads in ASCII digits; the other sliders read in Bengali.
    EXPECT_EQ(f.slide("hs-dim-width", 3), "1.25");
    EXPECT_EQ(f.slide("hs-dim-font", 3), u("১২px"));
    // Slider positions count from the low end, here -120, so 80 gives -120 + 80 = -40. The label
    // shows the distance without its sign.
    EXPECT_EQ(f.slide("hs-dim-offset", 80), u("৪০px"));  // -40
    EXPECT_EQ(f.slide("hs-dim-marker", 5), u("৮px"));
    typeInto(f.find<QLineEdit>("hs-dim-text"), "22");
    // Refers to an element of the document's list, so it is read only while the sheet is open.
    // After the dismissal the tests index the list again.
    const SketchDimension& live = f.doc().dims[0];
    EXPECT_EQ(live.lineStyle, "dotted");
    EXPECT_EQ(live.markerStyle, "tick");
    EXPECT_EQ(live.labelPosition, "below");
    EXPECT_EQ(live.color, "#dc2626");
    EXPECT_FALSE(live.extensionLines);
    EXPECT_DOUBLE_EQ(live.width, 1.25);
    EXPECT_DOUBLE_EQ(live.fontSize, 12);
    EXPECT_DOUBLE_EQ(live.offset, -40);
    EXPECT_DOUBLE_EQ(live.markerSize, 8);
    // While the sheet is open the typed text goes in as it is; the unit is added on saving.
    EXPECT_EQ(live.text, "22");

    // Dismissing must undo every live edit made above, leave no undo entry and clear the
    // selection.
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    ASSERT_EQ(f.doc().dims.size(), 1u);
    EXPECT_EQ(f.doc().dims[0].toJson(), before);
    EXPECT_TRUE(f.editor->undoStack.empty());
    EXPECT_FALSE(f.editor->selection.has_value());

    // Taken before the sheet opens. The undo entry must equal this state, not one of the
    // half-edited states that the live changes pass through.
    const std::string opened = f.editor->snapshot();
    shown = f.editor->editDimension(0);
    ASSERT_TRUE(f.press("hs-opt-dashed"));
    typeInto(f.find<QLineEdit>("hs-dim-text"), "30");
    ASSERT_TRUE(f.press("hs-dim-save"));
    ASSERT_TRUE(f.finished(shown));
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    EXPECT_EQ(f.editor->undoStack.back(), opened);
    EXPECT_EQ(f.doc().dims[0].lineStyle, "dashed");
    EXPECT_EQ(f.doc().dims[0].text, "30′");  // typed in the feet format of "10'"
    EXPECT_FALSE(f.editor->selection.has_value());
    EXPECT_EQ(f.lastToast(), "Dimension সংরক্ষণ হয়েছে");
    f.editor->undo();
    EXPECT_EQ(f.doc().dims[0].toJson(), before);
}

TEST(SketchDimensionSheet, NewDimensionsTakeTheRememberedStyleOnlyWhenLinearAndGoAwayOnCancel) {
    RememberedStyleGuard guard;
    SketchDimensionStyle remembered;
    remembered.markerStyle = "tick";
    remembered.color = "#dc2626";
    remembered.width = 2;
    remembered.offset = -40;
    // Sets the remembered style directly, as if an earlier save had kept it. Each value is given
    // so that a new linear dimension can be told from one with default style.
    rememberedDimensionStyle() = remembered;
    for (const char* kind : {"dimension", "diagonal", "angular", "radius", "arc"}) {
        StylesFixture f;
        f.doc().pending = at(0, 0);
        // Passing a dimension instead of an index adds it to the document and opens its sheet at
        // once. The pending first point is used up by this.
        auto shown = f.editor->editDimension(SketchDimension::make(kind, {at(0, 0), at(60, 0)}));
        EXPECT_FALSE(f.doc().pending.has_value()) << kind;
        ASSERT_EQ(f.doc().dims.size(), 1u) << kind;
        // of() extracts the style part of a dimension, which can then be compared as a whole with
        // the remembered or the default style.
        const auto style = SketchDimensionStyle::of(f.doc().dims[0]);
        if (std::string(kind) == "dimension")
            EXPECT_EQ(style, remembered) << kind;
        else
            EXPECT_EQ(style, SketchDimensionStyle::defaultsFor(kind)) << kind;
        EXPECT_EQ(f.sheet().title, sketchDimensionKindName(kind) + " সেটিংস") << kind;
        // Cancelling a dimension that was just created removes it, whereas cancelling the edit of
        // an existing one restores it.
        f.dismiss();
        ASSERT_TRUE(f.finished(shown)) << kind;
        EXPECT_TRUE(f.doc().dims.empty()) << kind;
        EXPECT_TRUE(f.editor->undoStack.empty()) << kind;
    }
}

TEST(SketchDimensionSheet, KeptStyleIsWrittenToItsFileAndGivenToNewDimensionsOfALaterEditor) {
    RememberedStyleGuard guard;
    StylesFixture f;
    f.doc().tool = "dimension";
    f.doc().pending = at(0, 0);
    // Finishing a two-point segment with the dimension tool creates the dimension and opens its
    // settings sheet, which the presses below act on.
    f.editor->completeStyledSegment(*f.doc().pending, at(80, 0));
    ASSERT_EQ(f.doc().dims.size(), 1u);
    ASSERT_TRUE(f.press("hs-opt-filled"));
    EXPECT_EQ(f.slide("hs-dim-offset", 80), u("৪০px"));
    // Without this switch a save changes the one dimension and remembers nothing.
    ASSERT_TRUE(f.press(u("hs-switch-নতুন Dimension-এ এই স্টাইল রাখুন")));
    // A text is needed, since saving refuses an empty one.
    typeInto(f.find<QLineEdit>("hs-dim-text"), "5");
    ASSERT_TRUE(f.press("hs-dim-save"));
    ASSERT_TRUE(f.sheet().closed);
    ASSERT_TRUE(rememberedDimensionStyle().has_value());
    EXPECT_EQ(rememberedDimensionStyle()->markerStyle, "filled");
    EXPECT_EQ(rememberedDimensionStyle()->offset, -40);

    const std::string file = f.appFolder + "/hand_sketch/" + kDimensionDefaultsFile;
    // The file is written after the sheet has closed, so its arrival is waited for.
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(file); }));
    // The exact bytes fix the key order and the compact form. The text "5" is absent because the
    // file holds style alone; marker and offset carry the values chosen above.
    EXPECT_EQ(fileText(file),
              "{\"markerStyle\":\"filled\",\"lineStyle\":\"solid\",\"extensionLines\":true,"
              "\"labelPosition\":\"center\",\"labelBackground\":true,\"color\":\"#2563eb\","
              "\"width\":1,\"fontSize\":13,\"offset\":-40,\"markerSize\":6}");

    // A later editor page of a new run reads it back when it starts.
    rememberedDimensionStyle().reset();
    auto later = f.makeEditor();
    later->start();
    // Reading is asynchronous. A dimension completed before the style has arrived would not get
    // it, so the test waits first.
    ASSERT_TRUE(pumpUntil([] { return rememberedDimensionStyle().has_value(); }));
    later->document.tool = "dimension";
    later->completeStyledSegment(at(0, 0), at(0, 50));
    ASSERT_EQ(later->document.dims.size(), 1u);
    EXPECT_EQ(later->document.dims[0].markerStyle, "filled");
    EXPECT_EQ(later->document.dims[0].offset, -40);
    // The dimension made by the later editor has opened a sheet. It is dismissed before the editor
    // is destroyed, so that it ends while its editor still exists.
    f.dismiss();
    later.reset();
}

TEST(SketchDimensionSheet, AFailedDefaultsWriteIsSilentAndTheStyleStillHoldsForTheRun) {
    RememberedStyleGuard guard;
    StylesFixture f;
    // A folder stands where the file should go, so the write cannot succeed.
    std::filesystem::create_directories(f.appFolder + "/hand_sketch/" + kDimensionDefaultsFile);
    f.doc().tool = "dimension";
    f.editor->completeStyledSegment(at(0, 0), at(80, 0));
    ASSERT_TRUE(f.press("hs-opt-dot"));
    ASSERT_TRUE(f.press(u("hs-switch-নতুন Dimension-এ এই স্টাইল রাখুন")));
    typeInto(f.find<QLineEdit>("hs-dim-text"), "5");
    ASSERT_TRUE(f.press("hs-dim-save"));
    // A failed write gives nothing to wait for, so a fixed number of turns gives it time to run
    // and to show any message it might raise.
    quillmark::testing::pumpTurns(40);
    ASSERT_TRUE(rememberedDimensionStyle().has_value());
    EXPECT_EQ(rememberedDimensionStyle()->markerStyle, "dot");
    // No toast may be flagged as an error: the user sees the ordinary saved message even though
    // the defaults did not reach the disk.
    for (const auto& [message, error] : f.toasts) EXPECT_FALSE(error) << message;
    EXPECT_EQ(f.lastToast(), "Dimension সংরক্ষণ হয়েছে");
    // The next dimension takes its style from memory, with no need of the file.
    f.editor->completeStyledSegment(at(0, 10), at(80, 10));
    EXPECT_EQ(f.doc().dims.back().markerStyle, "dot");
}

TEST(SketchDimensionSheet, ApplyToAllRestylesEveryOtherLinearDimensionKeepingOffsetAndText) {
    RememberedStyleGuard guard;
    StylesFixture f;
    // A reference to the list itself stays valid while it grows; the elements are reached by index
    // because push_back may move them.
    auto& dims = f.doc().dims;
    dims.push_back(SketchDimension::make("dimension", {at(0, 0), at(100, 0)}, "1"));
    dims.push_back(SketchDimension::make("dimension", {at(0, 50), at(100, 50)}, "x"));
    dims[1].offset = 50;
    dims.push_back(SketchDimension::make("diagonal", {at(0, 0), at(100, 100)}, "d"));
    // A locked linear dimension is restyled too: the lock refuses edits of that one object.
    dims.push_back(SketchDimension::make("dimension", {at(0, 90), at(100, 90)}, "locked"));
    dims[3].locked = true;
    dims[3].offset = -40;
    // The diagonal is not linear and must come through unchanged in every field it writes.
    const auto diagonal = dims[2].toJson();
    auto shown = f.editor->editDimension(0);
    ASSERT_TRUE(f.press("hs-opt-outside"));
    ASSERT_TRUE(f.press(u("hs-color-রং-#16a34a")));
    ASSERT_TRUE(f.press(u("hs-switch-সব Dimension-এ appearance প্রয়োগ")));
    ASSERT_TRUE(f.press("hs-dim-save"));
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(dims[1].markerStyle, "outside");
    EXPECT_EQ(dims[1].color, "#16a34a");
    // The offset places a dimension relative to its own line, so it stays with each one while
    // marker and colour are copied.
    EXPECT_EQ(dims[1].offset, 50);
    EXPECT_EQ(dims[1].text, "x");
    EXPECT_EQ(dims[2].toJson(), diagonal);
    EXPECT_EQ(dims[3].markerStyle, "outside");
    EXPECT_EQ(dims[3].color, "#16a34a");
    EXPECT_EQ(dims[3].offset, -40);
    EXPECT_EQ(dims[3].text, "locked");
    EXPECT_TRUE(dims[3].locked);
    // Restyling several dimensions is a single step to undo.
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
    // Nothing was asked to be kept.
    EXPECT_FALSE(rememberedDimensionStyle().has_value());
}

TEST(SketchDimensionSheet, OtherSideAndDefaultButtons) {
    RememberedStyleGuard guard;
    // Pairs of the offset before and after the flip. The sign changes and the distance stays, up
    // to the limit of 120. Offset 0 has no other side, so it moves to -28.
    const double cases[][2] = {{28, -28}, {-28, 28}, {0, -28}, {-120, 120}};
    for (const auto& c : cases) {
        StylesFixture f;
        f.doc().dims.push_back(SketchDimension::make("dimension", {at(0, 0), at(100, 0)}, "1"));
        f.doc().dims[0].offset = c[0];
        auto shown = f.editor->editDimension(0);
        ASSERT_TRUE(f.press("hs-dim-flip"));
        EXPECT_EQ(f.doc().dims[0].offset, c[1]) << c[0];
        f.dismiss();
        // Checked straight after the dismissal: the flip is a live edit like the others and is
        // taken back with them.
        EXPECT_EQ(f.doc().dims[0].offset, c[0]);
    }
    StylesFixture f;
    f.doc().dims.push_back(SketchDimension::make("angular", {at(0, 0), at(9, 0), at(9, 9)}, "1"));
    auto shown = f.editor->editDimension(0);
    EXPECT_EQ(f.find("hs-dim-flip"), nullptr);    // linear only
    EXPECT_EQ(f.find("hs-opt-tick"), nullptr);    // marker styles are linear only
    EXPECT_NE(f.find("hs-dim-offset"), nullptr);  // the angular one has a distance
    ASSERT_TRUE(f.press("hs-opt-dotted"));
    ASSERT_TRUE(f.press(u("hs-color-রং-#000000")));
    EXPECT_EQ(f.slide("hs-dim-offset", 0), u("১২০px"));
    ASSERT_TRUE(f.press("hs-dim-default"));
    // The default button resets the whole style to that of the dimension's own kind, so the dotted
    // line, the black colour and the moved offset are all gone.
    EXPECT_EQ(SketchDimensionStyle::of(f.doc().dims[0]),
              SketchDimensionStyle::defaultsFor("angular"));
}

TEST(SketchDimensionSheet, SaveFormatsTheTextAndRefusesAnEmptyOne) {
    RememberedStyleGuard guard;
    StylesFixture f;
    f.doc().dims.push_back(SketchDimension::make("dimension", {at(0, 0), at(100, 0)}, "10'"));
    auto shown = f.editor->editDimension(0);
    // Three spaces count as empty: the live text becomes "" and saving is refused. The sheet stays
    // open, so the user can correct the entry.
    typeInto(f.find<QLineEdit>("hs-dim-text"), "   ");
    ASSERT_TRUE(f.press("hs-dim-save"));
    EXPECT_FALSE(f.sheet().closed);
    EXPECT_EQ(f.lastToast(), "মাপ বা লেখা লিখুন");
    EXPECT_TRUE(f.editor->undoStack.empty());
    EXPECT_EQ(f.doc().dims[0].text, "");

    // An explicit choice of format takes precedence over the feet format that the original "10'"
    // would suggest. The typed 12 therefore becomes "12 লিংক".
    ASSERT_TRUE(f.press("hs-format-link"));
    typeInto(f.find<QLineEdit>("hs-dim-text"), "12");
    ASSERT_TRUE(f.press("hs-dim-save"));
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(f.doc().dims[0].text, "12 লিংক");
    // One entry in total, so the refused save has not left one behind.
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
}

TEST(SketchDimensionSheet, LockedDimensionGetsNoSheet) {
    StylesFixture f;
    f.doc().dims.push_back(SketchDimension::make("dimension", {at(0, 0), at(100, 0)}, "1"));
    f.doc().dims[0].locked = true;
    // The future finishes without a sheet being opened, so a caller waiting on it is not left
    // hanging.
    ASSERT_TRUE(f.finished(f.editor->editDimension(0)));
    EXPECT_TRUE(f.sheets.empty());
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
}

// ---- the advanced dimension chooser ----

TEST(SketchAdvancedDimension, TilesChooseTheToolAndClosingChangesNothing) {
    // Each tile's label paired with the tool it must set. The label is also part of the tile's
    // object name, so changing a label breaks the lookup.
    const std::pair<const char*, const char*> tiles[] = {{"Linear / Aligned", "dimension"},
                                                         {"Angular", "angular"},
                                                         {"Radius", "radius"},
                                                         {"Arc Length", "arc"}};
    for (const auto& [label, tool] : tiles) {
        StylesFixture f;
        auto shown = f.editor->openAdvancedDimension();
        EXPECT_EQ(f.sheet().title, "Advanced Dimension");
        ASSERT_NE(f.find("hs-advdim-hint"), nullptr);
        ASSERT_TRUE(f.press(u("hs-menu-") + u(label))) << label;
        ASSERT_TRUE(f.finished(shown));
        EXPECT_EQ(f.doc().tool, tool) << label;
    }
    StylesFixture f;
    // Starts from a tool that no tile offers, so any change made by closing would show.
    f.doc().tool = "line";
    auto shown = f.editor->openAdvancedDimension();
    f.dismiss();
    ASSERT_TRUE(f.finished(shown));
    EXPECT_EQ(f.doc().tool, "line");
}

// ---- corner angle, radius and arc ----

TEST(SketchAnnotations, CornerAngleDimensionReadsTheAngleAndFollowsTheCorners) {
    RememberedStyleGuard guard;
    struct Case {
        const char* name;
        std::vector<Vec2> corners;
        Vec2 tap;
        const char* text;
    };
    // Taps land a little beside the corner, to cover the reach of the hit test. At the concave
    // corner (100,100) the inside of the plot spans 270 degrees, yet the text is 90.00: the
    // smaller angle between the two sides is measured. In the triangle, the sides at (100,0) head
    // for (0,0) and (0,100), which makes 45 degrees.
    const Case cases[] = {
        {"right angle", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {102, 3}, "90.00°"},
        {"concave corner",
         {{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}},
         {101, 101},
         "90.00°"},
        {"acute corner", {{0, 0}, {100, 0}, {0, 100}}, {99, 1}, "45.00°"},
    };
    for (const auto& c : cases) {
        StylesFixture f;
        f.doc().tool = "angular";
        f.doc().plots.push_back(plotOf(c.corners));
        f.editor->annotateAt(c.tap);
        ASSERT_EQ(f.doc().dims.size(), 1u) << c.name;
        const SketchDimension& dim = f.doc().dims[0];
        EXPECT_EQ(f.sheet().title, "কৌণিক Dimension সেটিংস") << c.name;
        EXPECT_EQ(dim.kind, "angular");
        EXPECT_EQ(dim.text, c.text) << c.name;
        EXPECT_EQ(dim.offset, 42);
        ASSERT_EQ(dim.points.size(), 3u);
        // The three points refer to the plot by its id as well as holding coordinates; this link
        // is what lets the dimension follow when the corners move.
        for (const auto& p : dim.points) {
            ASSERT_TRUE(p.ref.has_value());
            EXPECT_EQ(p.ref->owner, f.doc().plots[0].id);
        }
    }
    StylesFixture f;
    f.doc().tool = "angular";
    f.doc().plots.push_back(plotOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    // The middle of the plot is about 71 from each corner, too far to hit one, so a hint appears
    // and nothing is added.
    f.editor->annotateAt({50, 50});
    EXPECT_TRUE(f.sheets.empty());
    EXPECT_TRUE(f.doc().dims.empty());
    EXPECT_EQ(f.lastToast(), "Plot-এর corner point-এ tap করুন");
}

TEST(SketchAnnotations, RadiusAndArcNeedACurvedSide) {
    RememberedStyleGuard guard;
    for (const char* tool : {"radius", "arc"}) {
        StylesFixture f;
        f.doc().tool = tool;
        f.doc().plots.push_back(plotOf({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        // A straight side has no radius and no arc to measure, so the tap gets a hint instead of a
        // sheet.
        f.editor->annotateAt({100, 50});  // the straight right side
        EXPECT_TRUE(f.sheets.empty()) << tool;
        EXPECT_EQ(f.lastToast(), "বাঁকা boundary-তে tap করুন") << tool;
        // The top side bends up: its middle lies at (50, -20).
        f.doc().plots[0].curves[0] = Vec2{0, -40};
        // One unit away from the curve's middle. The hit test has to follow the bent side, as the
        // straight line between its corners is 19 away.
        f.editor->annotateAt({50, -19});
        ASSERT_EQ(f.doc().dims.size(), 1u) << tool;
        const SketchDimension& dim = f.doc().dims[0];
        EXPECT_EQ(dim.kind, tool);
        // The dimension is tied to its side by plot id and side index. Its two points carry no
        // reference of their own: the first is the middle of the straight line between the
        // corners, (50,0), and the second is the middle of the curve, (50,-20).
        ASSERT_TRUE(dim.sourceCurve.has_value());
        EXPECT_EQ(dim.sourceCurve->owner, f.doc().plots[0].id);
        EXPECT_EQ(dim.sourceCurve->edge, 0);
        ASSERT_EQ(dim.points.size(), 2u);
        EXPECT_NEAR(dim.points[0].x, 50, 1e-9);
        EXPECT_NEAR(dim.points[0].y, 0, 1e-9);
        EXPECT_NEAR(dim.points[1].y, -20, 1e-9);
        EXPECT_FALSE(dim.points[0].ref.has_value());
    }
}

TEST(SketchAnnotations, TwoPointDimensionNeedsTwoDistinctPoints) {
    RememberedStyleGuard guard;
    StylesFixture f;
    f.doc().tool = "dimension";
    f.doc().pending = at(10, 10);
    // Both ends are the same point, which would give a dimension of no length. The request is
    // refused before anything is added.
    f.editor->completeStyledSegment(*f.doc().pending, at(10, 10));
    EXPECT_EQ(f.lastToast(), "আলাদা শেষ পয়েন্ট দিন");
    EXPECT_TRUE(f.sheets.empty());
    // The first point is kept, so the user only has to choose another end.
    EXPECT_TRUE(f.doc().pending.has_value());
}
