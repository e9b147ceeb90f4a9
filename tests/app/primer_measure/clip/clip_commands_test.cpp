// Grouping and ungrouping the selection, copying it to the editor's clipboard and pasting the
// copies where the user taps: new names, fresh group ids per paste, the anchor offset, one undo
// step, and the refusals that change nothing.

#include <gtest/gtest.h>

#include "clip_fixture.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "shell/common/bengali_text.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using primer::MeasurePoint;

// Each test adds items, sets the selection by index, runs a command and reads back items, hint,
// toasts and undo labels. The fixture's autosave delay is ten minutes, so an armed timer can be
// checked without it firing.
class ClipCommands : public ClipFixture {};

// Counts in the messages are written in Bengali digits, so the expected texts are built with the
// same formatter.
std::string bengaliCount(long long n) {
    return formatBengaliDigits(n);
}

TEST_F(ClipCommands, GroupWidensToTheOldGroupAndGivesOneNewId) {
    square(0, 0, 10, {{"group", "old"}, {"tableGroup", "t1"}});
    square(20, 0, 10, {{"group", "old"}});
    square(40, 0, 10, {{"group", "old"}});
    square(60, 0, 10);
    // Only the middle item is selected; the shared id "old" brings in items 0 and 2, and item 3
    // stays out.
    state->itemSelection() = {1};
    // The new id carries the time of the call, so the test can't expect a fixed value. It reads
    // the same clock before and after and checks that the stamp lies between.
    const auto before = primer::copyStampNow();
    primer::groupSelection(*state);
    const auto after = primer::copyStampNow();

    const std::string id = item(0).data.at("group");
    ASSERT_EQ(id.front(), 'g');
    // The id is the letter g followed by the stamp; std::stoll throws when no number follows,
    // which fails the test as well.
    const long long micros = std::stoll(id.substr(1));
    EXPECT_GE(micros, before);
    EXPECT_LE(micros, after);
    EXPECT_EQ(item(1).data.at("group"), id);
    EXPECT_EQ(item(2).data.at("group"), id);
    EXPECT_FALSE(item(3).data.contains("group"));
    // Table membership is kept under its own key, and regrouping must not touch it.
    EXPECT_EQ(item(0).data.at("tableGroup"), "t1");
    EXPECT_EQ(selection(), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(hint(), bengaliCount(3) + primer::kGroupedSuffix);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{primer::kUndoGroup}));
    EXPECT_TRUE(editor->autosaveArmed());

    // One undo step puts the old ids back.
    primer::undoMeasure(*state);
    EXPECT_EQ(item(0).data.at("group"), "old");
    EXPECT_FALSE(item(3).data.contains("group"));
}

TEST_F(ClipCommands, GroupOfOneUngroupedItemIsRefused) {
    square(0, 0, 10);
    square(20, 0, 10);
    state->itemSelection() = {0, 7};  // an index beyond the items counts for nothing
    primer::groupSelection(*state);
    // Without index 7 one item is left, and it has no group to widen to. The refusal comes before
    // an undo step is recorded, so undo never offers a step that changed nothing.
    EXPECT_EQ(lastToast(), primer::kGroupTooFew);
    EXPECT_TRUE(lastToastIsError());
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_FALSE(item(0).data.contains("group"));
}

TEST_F(ClipCommands, UngroupRemovesGroupsOnlyAndKeepsTables) {
    square(0, 0, 10, {{"group", "a"}, {"tableGroup", "t"}});
    square(20, 0, 10, {{"group", "a"}});
    square(40, 0, 10, {{"tableGroup", "t"}});
    // Ungrouping widens like grouping: selecting item 1 also frees item 0. Item 2 shares only the
    // table id, which does not make it part of the group.
    state->itemSelection() = {1};
    primer::ungroupSelection(*state);
    EXPECT_FALSE(item(0).data.contains("group"));
    EXPECT_FALSE(item(1).data.contains("group"));
    EXPECT_EQ(item(0).data.at("tableGroup"), "t");
    EXPECT_EQ(selection(), (std::vector<std::size_t>{1})) << "the selection is left as it was";
    EXPECT_EQ(hint(), primer::kUngrouped);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{primer::kUndoUngroup}));
}

TEST_F(ClipCommands, UngroupWithoutGroupedItemsDoesNothingAtAll) {
    square(0, 0, 10);
    state->itemSelection() = {0};
    // A known hint is set first, so that a command which wrote any text here would be noticed.
    state->setStatusHint(QStringLiteral("before"));
    primer::ungroupSelection(*state);
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(hint(), "before");
    EXPECT_FALSE(editor->autosaveArmed());
}

TEST_F(ClipCommands, CopyTakesTheWholeGroupAndAnchorsAtTheJointCentre) {
    square(0, 0, 10, {{"group", "a"}, {"name", "ক"}});
    square(30, 20, 10, {{"group", "a"}});
    square(100, 100, 10);
    // One member is enough to copy the whole group; the ungrouped square at (100, 100) is left
    // behind and does not shift the anchor.
    state->itemSelection() = {0};
    primer::copySelection(*state);

    ASSERT_EQ(state->clipboard.size(), 2u);
    EXPECT_EQ(state->clipboard[0], item(0));
    EXPECT_EQ(state->clipboard[1], item(1));
    // pasteOffset is the point of the copied set that lands under the tap: a paste moves every
    // point by the tap minus this offset.
    EXPECT_EQ(state->pasteOffset, (MeasurePoint{20, 15}));  // (0..40) × (0..30)
    EXPECT_EQ(lastToast(), bengaliCount(2) + primer::kCopiedSuffix);
    EXPECT_FALSE(lastToastIsError());
    // Copying leaves the drawing unchanged, so there is nothing to undo or to save.
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_FALSE(editor->autosaveArmed());

    // Later edits of the drawing never reach the clipboard.
    item(0).points[0] = {-5, -5};
    item(0).data["name"] = "খ";
    EXPECT_EQ(state->clipboard[0].points[0], (MeasurePoint{0, 0}));
    EXPECT_EQ(state->clipboard[0].data.at("name"), "ক");
}

TEST_F(ClipCommands, CopyOfOneCircleAnchorsAtItsCentre) {
    // The box around the four points (40..60 both ways) and the stored centre both give (50, 50),
    // so the expected anchor is the same from either.
    add("circle", {{60, 50}, {50, 60}, {40, 50}, {50, 40}},
        {{"circleData", {{"cx", 50.0}, {"cy", 50.0}, {"radiusPx", 10.0}}}});
    state->itemSelection() = {0};
    primer::copySelection(*state);
    EXPECT_EQ(state->pasteOffset, (MeasurePoint{50, 50}));
    EXPECT_EQ(lastToast(), primer::kCopiedOne);
}

TEST_F(ClipCommands, CopyAndPasteRefusals) {
    primer::copySelection(*state);
    EXPECT_EQ(lastToast(), primer::kCopyNothing);
    EXPECT_TRUE(lastToastIsError());
    primer::startPaste(*state);
    EXPECT_EQ(lastToast(), primer::kPasteEmpty);
    EXPECT_TRUE(lastToastIsError());
    // A refused paste must not switch the tool, or the next tap would be a paste with nothing to
    // place.
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
}

TEST_F(ClipCommands, PasteAtTappedPlacesRenamesAndRegroups) {
    square(0, 0, 10, {{"group", "A"}, {"name", "ঘর"}});
    square(10, 0, 10, {{"group", "A"}});
    add("line", {{0, 20}, {20, 20}}, {{"group", "B"}});
    state->itemSelection() = {0, 1, 2};
    primer::copySelection(*state);
    // The two squares and the line together span 0..20 both ways, hence the anchor (10, 10).
    ASSERT_EQ(state->pasteOffset, (MeasurePoint{10, 10}));

    primer::startPaste(*state);
    EXPECT_EQ(state->tool, MeasureEditorTool::paste);
    // Starting the paste drops the source selection; the copies become the selection once they are
    // placed.
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(hint(), primer::kPasteTapHint);

    const auto before = primer::copyStampNow();
    tap({110, 60});  // 100 right and 50 down of the anchor
    const auto after = primer::copyStampNow();

    ASSERT_EQ(itemCount(), 6u);
    EXPECT_EQ(item(3).points[0], (MeasurePoint{100, 50}));
    // The line's end (20, 20) moves by the same (100, 50) as the squares, so the copies keep their
    // places relative to each other.
    EXPECT_EQ(item(5).points[1], (MeasurePoint{120, 70}));
    EXPECT_EQ(item(0).points[0], (MeasurePoint{0, 0})) << "the source stays";
    EXPECT_EQ(item(3).data.at("name"), "ঘর কপি");
    // An item without a name of its own is named after its kind before the suffix is added: a plot
    // gets the Bengali word, a line its plain kind string.
    EXPECT_EQ(item(4).data.at("name"), "প্লট কপি");
    EXPECT_EQ(item(5).data.at("name"), "line কপি");

    const std::string idA = item(3).data.at("group");
    const std::string idB = item(5).data.at("group");
    EXPECT_EQ(item(4).data.at("group"), idA);
    // A copied id is the old id, a dash, the stamp and a number, so group A becomes "A-", stamp,
    // "0" and group B "B-", stamp, "1". Both share one stamp because they belong to one paste.
    const std::string stamp = copiedIdStamp(idA, "A", 0);
    ASSERT_FALSE(stamp.empty()) << idA;
    EXPECT_EQ(copiedIdStamp(idB, "B", 1), stamp);
    EXPECT_GE(std::stoll(stamp), before);
    EXPECT_LE(std::stoll(stamp), after);

    EXPECT_EQ(selection(), (std::vector<std::size_t>{3, 4, 5}));
    EXPECT_EQ(state->tool, MeasureEditorTool::move);
    EXPECT_EQ(hint(), primer::kPastedHint);
    EXPECT_EQ(undoLabels(), (std::vector<std::string>{primer::kUndoPaste}));
    EXPECT_TRUE(editor->autosaveArmed());

    primer::undoMeasure(*state);
    // The three copies leave in a single undo step.
    EXPECT_EQ(itemCount(), 3u);
    EXPECT_EQ(state->clipboard.size(), 3u) << "the clipboard survives undo";
}

TEST_F(ClipCommands, EachPasteLandsByItsOwnTapAndGetsItsOwnIds) {
    square(0, 0, 10, {{"group", "A"}});
    square(10, 0, 10, {{"group", "A"}});
    state->itemSelection() = {0};
    primer::copySelection(*state);
    ASSERT_EQ(state->pasteOffset, (MeasurePoint{10, 5}));
    struct Row {
        MeasurePoint tap;
        MeasurePoint firstCorner;
    };
    // The anchor is (10, 5), so a tap on it gives no shift, (-20, 5) shifts by (-30, 0) and (13.5,
    // 105.25) by (3.5, 100.25). These fractions are exact in binary, so plain equality holds.
    const Row rows[] = {{{10, 5}, {0, 0}}, {{-20, 5}, {-30, 0}}, {{13.5, 105.25}, {3.5, 100.25}}};
    std::set<std::string> ids;
    for (const Row& row : rows) {
        // Pasting directly needs no paste tool, and each paste measures from the anchor of the
        // copy, not from the paste before it.
        primer::pasteAt(*state, row.tap);
        // Each paste appends two items at the end, so the newest pair starts at the count less
        // two.
        const std::size_t first = itemCount() - 2;
        EXPECT_EQ(item(first).points[0], row.firstCorner);
        EXPECT_EQ(item(first).data.at("group"), item(first + 1).data.at("group"));
        ids.insert(item(first).data.at("group").get<std::string>());
        // Spread the stamps of consecutive pastes.
        const auto until = primer::copyStampNow() + 2;
        // Group ids differ between pastes only by their stamp. Two pastes within one tick would
        // get the same id and the set below would come up short, so the loop waits until the clock
        // has moved on.
        while (primer::copyStampNow() < until) {
        }
    }
    EXPECT_EQ(ids.size(), 3u) << "every paste forms its own group";
    EXPECT_EQ(undoLabels().size(), 3u);
}

TEST_F(ClipCommands, PastingAPastedCopyAddsTheSuffixAgain) {
    square(0, 0, 10);
    state->itemSelection() = {0};
    primer::copySelection(*state);
    primer::pasteAt(*state, {50, 50});
    // The fresh copy is now the selection, so the next copy takes it and its already suffixed
    // name, not the source.
    ASSERT_EQ(selection(), (std::vector<std::size_t>{1}));
    primer::copySelection(*state);
    primer::pasteAt(*state, {90, 90});
    EXPECT_EQ(item(2).data.at("name"), "প্লট কপি কপি");
}

TEST_F(ClipCommands, PasteOnAReadOnlyCadDrawingIsRefused) {
    square(0, 0, 10);
    state->itemSelection() = {0};
    primer::copySelection(*state);
    // The drawing becomes read-only after the copy, so the refusal has to come from the paste
    // itself.
    editor->document.projectMap["cadReadOnly"] = true;
    primer::pasteAt(*state, {50, 50});
    EXPECT_EQ(itemCount(), 1u);
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_TRUE(lastToastIsError());
    // rfind with position 0 tests for a prefix: the message starts with the guarded action's text
    // and may go on after it.
    EXPECT_EQ(lastToast().rfind(primer::kGuardPaste, 0), 0u) << lastToast();

    // The paste tool itself is refused there; the paste hint is not shown.
    primer::startPaste(*state);
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    EXPECT_NE(hint(), primer::kPasteTapHint);
}

TEST_F(ClipCommands, OffersFollowTheSelectionAndClipboard) {
    square(0, 0, 10, {{"group", "A"}});
    square(20, 0, 10);
    openDrawing();
    struct Row {
        std::vector<std::size_t> items;
        std::vector<std::string> cad;
        bool clipboard;
        primer::ClipCommandOffers want;
    };
    // Paste follows the clipboard alone. A CAD selection by itself offers only the base move. One
    // ungrouped item can't be grouped, but item 0 can, although it is the only member of its group
    // here. In the last row index 9 doesn't exist, so one ungrouped item remains and grouping is
    // not offered.
    const Row rows[] = {
        {{}, {}, false, {false, false, false, false, false, false}},
        {{}, {"A1"}, false, {true, false, false, false, false, false}},
        {{1}, {}, true, {true, true, true, true, false, false}},
        {{0}, {}, false, {true, true, true, false, true, true}},
        {{0, 1}, {}, false, {true, true, true, false, true, true}},
        {{1, 9}, {}, false, {true, true, true, false, false, false}},
    };
    for (const Row& row : rows) {
        state->itemSelection() = row.items;
        state->cadSelection = row.cad;
        state->clipboard.clear();
        if (row.clipboard) state->clipboard.push_back(item(1));
        const primer::ClipCommandOffers got = primer::clipCommandOffers(*state);
        EXPECT_EQ(got.baseMove, row.want.baseMove);
        EXPECT_EQ(got.baseCopy, row.want.baseCopy);
        EXPECT_EQ(got.copy, row.want.copy);
        EXPECT_EQ(got.paste, row.want.paste);
        EXPECT_EQ(got.group, row.want.group);
        EXPECT_EQ(got.ungroup, row.want.ungroup);
        EXPECT_EQ(primer::hasMeasureSelection(*state), !row.items.empty() || !row.cad.empty());
    }
}

}  // namespace
}  // namespace quillmark::testing
