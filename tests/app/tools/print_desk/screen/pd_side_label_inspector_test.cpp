// The side-label inspector: font size, leader and position changes shown without undo steps,
// "Save" as one undo step, "বাতিল" and the close button restoring the label, and the canvas drag
// hand-over.
#include "tools/print_desk/screen/pd_side_label_inspector.h"

#include <QComboBox>

#include "export/print_page/render/pd_page_recording.h"
#include "props_support.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_label_drag.h"

namespace pdprops {
namespace {

// Drives the side-label inspector on one drawing whose labels live in its payload. The edit in
// progress sits in the controller's sideLabelEdit, so cases can check it apart from the widget.
class SideLabelTest : public PropsFixture {
  protected:
    void SetUp() override {
        PropsFixture::SetUp();
        // Index 0 is a "diag" label and index 1 a "seg" label. Neither starts with a size, leader
        // mode or manual place, so cases can tell an absent key from a stored default.
        PdJson plot = drawing("d", 100, 400, 200, 100, 200, 100,
                              PdJson::array({{{"kind", "diag"}, {"text", "7"}},
                                             {{"kind", "seg"}, {"text", "12.5"}}}));
        plot["sourceTool"] = "measure_primer";
        add(plot);
        settle();
    }
    // Looks the label up afresh on every call, so a check after an edit or an undo reads the
    // current payload.
    const PdJson& label() { return find("d")->rawPayload()->at("labels")[1]; }
    // Where the painter put the side label, as the page recording would say.
    void placedAt(double x, double y) {
        PageRecording recording;
        PayloadPicture picture;
        picture.sideLabels = {{1, x, y, 30, 10}};
        // The recording is keyed by drawing id, and the leading 1 in its entry matches the label
        // index the inspector is opened on.
        recording.drawings["d"] = std::move(picture);
        controller->pageRecording = std::make_shared<const PageRecording>(std::move(recording));
    }
    bool open() {
        // Both flags are cleared because one case may open the inspector several times.
        done = false;
        opened = false;
        openSideLabelInspector(anchor, *controller, "d", 1).then([this](bool) { done = true; });
        // The wait also ends on done, so a refused opening returns at once instead of running into
        // the timeout; the second lookup tells the two outcomes apart.
        opened = pumpUntil([&] { return key("pd-side-label-inspector") != nullptr || done; }) &&
                 key("pd-side-label-inspector") != nullptr;
        return opened;
    }
    void closeWith(const char* button) {
        click(button);
        // The continuation set in open() raises done when the inspector finishes, whichever button
        // ended it.
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        pumpTurns();
    }
    bool done = false;
    bool opened = false;
};

TEST_F(SideLabelTest, OnlySideLabelsOpenAndCancelRestoresALabelWithoutSize) {
    bool diagDone = false;
    openSideLabelInspector(anchor, *controller, "d", 0).then([&](bool shown) {
        diagDone = true;
        EXPECT_FALSE(shown);
    });
    // The continuation holds a reference to the local diagDone, so it has to run before this case
    // returns.
    pumpTurns();
    EXPECT_TRUE(diagDone);
    EXPECT_EQ(key("pd-side-label-inspector"), nullptr);
    EXPECT_FALSE(controller->sideLabelEdit.has_value());

    ASSERT_TRUE(open());
    EXPECT_EQ(key<QLabel>("pd-side-label-text")->text(), QStringLiteral("12.5"));
    // The label stores no size, yet the field shows 10, the size used when none is stored.
    EXPECT_EQ(pill("pd-side-label-font"), QStringLiteral("১০"));
    const std::size_t depth = controller->undoDepth();
    // The slider positions used in these cases map to (position + 1) / 10, so 44 gives 4.5.
    slide("pd-side-label-font", 44);  // 4.5
    EXPECT_EQ(label()["fontSize"], 4.5);
    EXPECT_EQ(label()["fontSizeLocked"], true);
    EXPECT_EQ(pill("pd-side-label-font"), QStringLiteral("৪.৫"));
    EXPECT_EQ(controller->undoDepth(), depth) << "live changes make no undo step";
    closeWith("pd-side-label-cancel");
    // Cancel writes the starting size out as 10 although the key was absent before, and removes
    // only the lock.
    EXPECT_EQ(label()["fontSize"], 10.0);
    EXPECT_FALSE(label().contains("fontSizeLocked"));
    EXPECT_FALSE(controller->sideLabelEdit.has_value());
    EXPECT_EQ(controller->undoDepth(), depth);
}

TEST_F(SideLabelTest, AutoWritesBackTheStartSizeAndTheLeaderIsChosen) {
    ASSERT_TRUE(open());
    slide("pd-side-label-font", 149);  // 15
    EXPECT_EQ(label()["fontSize"], 15.0);
    click("pd-side-label-auto");
    EXPECT_EQ(label()["fontSize"], 10.0);
    EXPECT_FALSE(label().contains("fontSizeLocked"));

    auto* leader = dynamic_cast<PdDropdownField*>(key("pd-side-label-leader"));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->box()->currentIndex(), 0) << "an absent mode reads as auto";
    leader->choose(1);
    pumpTurns();
    EXPECT_EQ(label()["leaderMode"], "always");
    // An unknown mode is stored as "auto" rather than kept or rejected.
    setSideLabelLeaderMode(*controller, "sideways");
    EXPECT_EQ(label()["leaderMode"], "auto");

    // Taken after the live changes, so the one extra step comes from the save alone.
    const std::size_t depth = controller->undoDepth();
    closeWith("pd-side-label-save");
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    EXPECT_EQ(controller->statusText.value(), std::string("এই বাহুর label font size সংরক্ষণ হয়েছে"));
    EXPECT_FALSE(controller->sideLabelEdit.has_value());
    EXPECT_EQ(label()["leaderMode"], "auto");
    // One undo goes back to before the opening: the leader mode key disappears instead of
    // returning to "always".
    controller->undo();
    EXPECT_FALSE(label().contains("leaderMode"));
}

TEST_F(SideLabelTest, NudgesStartFromThePlacedCentreThenFromTheStoredOne) {
    ASSERT_TRUE(open());
    placedAt(35, 10);
    click("pd-side-label-right");
    // A nudge moves by 5 and stores both coordinates, so (35, 10) becomes (40, 10).
    EXPECT_EQ(label()["manualX"], 40.0);
    EXPECT_EQ(label()["manualY"], 10.0);
    // With a manual place stored, nudges build on it: y runs 10, 15, 10, 5 and x goes from 40 to
    // 35. Starting from this recording would end at x = -5.
    placedAt(0, 0);  // no longer consulted
    click("pd-side-label-down");
    click("pd-side-label-up");
    click("pd-side-label-up");
    click("pd-side-label-left");
    EXPECT_EQ(label()["manualX"], 35.0);
    EXPECT_EQ(label()["manualY"], 5.0);
    click("pd-side-label-reset");
    EXPECT_FALSE(label().contains("manualX"));
    EXPECT_FALSE(label().contains("manualY"));
    closeWith("pd-side-label-save");

    // A label moved before: "মূল জায়গায় ফেরান" drops the place, the close button brings it back.
    ASSERT_TRUE(open());
    // The reset removed the stored place, so the next nudge needs a recorded centre again.
    placedAt(35, 10);
    click("pd-side-label-right");
    closeWith("pd-side-label-save");
    ASSERT_TRUE(open());
    click("pd-side-label-home");
    EXPECT_FALSE(label().contains("manualX"));
    closeWith("pd-side-label-close");
    EXPECT_EQ(label()["manualX"], 40.0);
    EXPECT_EQ(label()["manualY"], 10.0);
    EXPECT_EQ(label()["fontSize"], 10.0);
}

// Works on the edit functions directly, without the widget. With no recorded centre and no stored
// place, a nudge has no starting point and writes nothing.
TEST_F(SideLabelTest, ANudgeWithoutAPlacedLabelDoesNothing) {
    ASSERT_TRUE(startSideLabelEdit(*controller, "d", 1));
    PageRecording empty;
    controller->pageRecording = std::make_shared<const PageRecording>(std::move(empty));
    nudgeSideLabel(*controller, 5, 0);
    EXPECT_FALSE(label().contains("manualX"));
    endSideLabelEdit(*controller);
    EXPECT_FALSE(controller->sideLabelEdit.has_value());
    nudgeSideLabel(*controller, 5, 0);  // no edit open
    EXPECT_FALSE(label().contains("manualX"));
}

TEST_F(SideLabelTest, TheDragHandOverKeepsTheEditOpenForTheCanvas) {
    ASSERT_TRUE(open());
    slide("pd-side-label-font", 119);  // 12
    // This button finishes the inspector but leaves sideLabelEdit set, unlike save, cancel and
    // close.
    closeWith("pd-side-label-drag");
    ASSERT_TRUE(controller->sideLabelEdit.has_value());
    EXPECT_TRUE(sideLabelDragRequested(*controller));
    EXPECT_EQ(controller->statusText.value(),
              std::string("নির্বাচিত label-টি ধরে ক্যানভাসে পছন্দের জায়গায় drag করুন"));
    EXPECT_EQ(label()["fontSize"], 12.0) << "the live change stays for the drag";
    // Called with true, this stores the point and ends the edit that the inspector left open.
    setLabelManualPosition(*controller, {60, 30}, true);
    EXPECT_FALSE(controller->sideLabelEdit.has_value());
    EXPECT_EQ(label()["manualX"], 60.0);
}

}  // namespace
}  // namespace pdprops
