// What a layout snapshot holds, the merge keys of field edits, and what an undo ends besides the
// page change: the open side-label edit and alignment, with the restored page saved afterwards.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "canvas_test_support.h"
#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_merge_keys.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_label_drag.h"

using namespace pdcanvas;

namespace {

// Whether a value has the shape of a layout snapshot: exactly the keys "elements" (a list),
// "header" and "footer" (maps), "bodyScale" (a number), "paper" (a text), "landscape" (a flag)
// and "padTitle" (a text).
bool isLayoutSnapshot(const quillmark::loose_json::PdJson& value) {
    // Seven is the number of keys named below, so once all of them are found the size check also
    // rules out an extra key. An object with those seven and an eighth is refused here.
    if (!value.is_object() || value.size() != 7) return false;
    const auto has = [&](const char* key) { return value.contains(key); };
    // Each key is checked for presence before it is read. The && chain stops at the first failure,
    // so the lookup on the const value does not run for a missing key.
    return has("elements") && value["elements"].is_array() && has("header") &&
           value["header"].is_object() && has("footer") && value["footer"].is_object() &&
           has("bodyScale") && value["bodyScale"].is_number() && has("paper") &&
           value["paper"].is_string() && has("landscape") && value["landscape"].is_boolean() &&
           has("padTitle") && value["padTitle"].is_string();
}

}  // namespace

// The size check in isLayoutSnapshot already excludes any extra key. The loop over four names adds
// a failure message that says which one slipped in.
TEST(PdSnapshots, ASnapshotHoldsExactlyWhatTheUserEdits) {
    ControllerFixture f;
    f.add(R"({"id":"a","type":"text","x":1})");
    const auto s = f.controller->snapshot();
    EXPECT_TRUE(isLayoutSnapshot(s));
    for (const char* key : {"zoom", "step", "padId", "layoutVersion"}) {
        EXPECT_FALSE(s.contains(key)) << key;
    }
    // A deep copy: changing the page leaves the snapshot as it was.
    f.get("a").set("x", 50);
    EXPECT_EQ(s["elements"][0]["x"], 1);
    struct Case {
        const char* text;
        bool snapshot;
    };
    // The rows test the helper itself. The second lacks padTitle and fails on the count, the third
    // keeps seven keys but has a map for "elements" and fails on the type, and the last is a list
    // and fails at once.
    const Case cases[] = {
        {R"({"elements":[],"header":{},"footer":{},"bodyScale":1,"paper":"a4",
             "landscape":false,"padTitle":""})",
         true},
        {R"({"elements":[],"header":{},"footer":{},"bodyScale":1,"paper":"a4",
             "landscape":false})",
         false},
        {R"({"elements":{},"header":{},"footer":{},"bodyScale":1,"paper":"a4",
             "landscape":false,"padTitle":""})",
         false},
        {R"([1,2])", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isLayoutSnapshot(json(c.text)), c.snapshot) << c.text;
}

TEST(PdSnapshots, MergeKeysNameOneFieldEach) {
    // The element or row id is part of the key, so the same field on two elements gives two
    // different keys and their edits stay apart.
    const std::pair<std::string, std::string> cases[] = {
        {pd_merge_key::header("title"), "h:title"},
        {pd_merge_key::legend("rs", "label"), "legend:rs:label"},
        {pd_merge_key::note(), "note"},
        {pd_merge_key::leftFont(), "leftFont"},
        {pd_merge_key::multiplier("side"), "mul:side"},
        {pd_merge_key::property("e1", "color"), "prop:e1:color"},
        {pd_merge_key::annotation("e1", "text"), "ann:e1:text"},
        {pd_merge_key::change("e1", "font"), "ch:e1:font"},
        {pd_merge_key::millimetres("e1"), "mm:e1"},
        {pd_merge_key::size("e1"), "size:e1"},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(key, expected);
    // Typing in one field merges; another field starts its own step.
    ControllerFixture f;
    // Three commits, 200 ms apart, end as two undo steps. The second carries the key of the first
    // and joins it. The third comes after the same pause but carries another key, so it stands
    // alone.
    f.controller->document.header["title"] = "a";
    f.controller->commit(pd_merge_key::header("title"));
    f.scheduler->now += 200;
    f.controller->document.header["title"] = "ab";
    f.controller->commit(pd_merge_key::header("title"));
    f.scheduler->now += 200;
    f.controller->document.header["smarok"] = "1";
    f.controller->commit(pd_merge_key::header("smarok"));
    EXPECT_EQ(f.controller->undoDepth(), 2u);
}

TEST(PdSnapshots, UndoEndsTheOpenLabelEditAndAlignmentAndDropsAGoneSelection) {
    ControllerFixture f;
    // The drawing has a single side label, which makes index 0 valid for the label edit started
    // below.
    f.add(R"({"id":"d","type":"drawing","zone":"body","x":0,"y":400,"w":100,"h":100,
              "raw":{"W":100,"H":100,"labels":[{"kind":"seg"}]}})");
    f.add(R"({"id":"n","type":"text","zone":"body","x":0,"y":600,"w":10,"h":10})");
    // The selection names "n", which the undo removes, while plotNumberMoveId names "d", which
    // stays on the page. The first must therefore be cleared and the second kept.
    f.controller->selectedId = "n";
    f.controller->plotNumberMoveId = "d";
    // An assertion, because the later check that the label edit has ended would prove nothing if
    // it had not begun.
    ASSERT_TRUE(startSideLabelEdit(*f.controller, "d", 0));
    // One point is already picked, so the empty point list checked at the end comes from the undo
    // and not from the start.
    f.controller->layerAlignment = json(R"({"points":[{"x":1,"y":2}]})");
    f.controller->undo();  // the step that added "n"
    EXPECT_FALSE(f.controller->selectedId.has_value());
    EXPECT_EQ(f.controller->plotNumberMoveId, "d");
    EXPECT_FALSE(f.controller->sideLabelEdit.has_value());
    EXPECT_FALSE(f.controller->layerAlignment.has_value());
    EXPECT_TRUE(alignmentPoints(*f.controller).empty());
}

TEST(PdSnapshots, TheRestoredPageIsSavedAfterTheAutosaveDelay) {
    // Declared before the controller and so destroyed after it: the folder still exists while the
    // controller is torn down.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto scheduler = std::make_shared<ManualScheduler>();
    PdControllerSetup setup;
    setup.folder = dir.path().toStdString();
    setup.scheduler = scheduler;
    PdController controller(setup);
    // None of the three commits passes a merge key, and each stays its own step although the clock
    // stands still between them. One undo therefore goes from "second" to "first" and no further.
    controller.commit();
    controller.document.padTitle = "first";
    controller.commit();
    controller.document.padTitle = "second";
    controller.commit();
    // Lets the save of "second" reach the disk before the undo, so that the file has a known older
    // content to compare with.
    scheduler->advance(400);
    controller.undo();
    // The undo starts a full delay of its own. One millisecond before its end the file still holds
    // "second", and the last millisecond brings "first".
    scheduler->advance(399);
    auto saved = loadPrintDeskState(setup.folder);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->padTitle, "second");
    scheduler->advance(1);
    saved = loadPrintDeskState(setup.folder);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->padTitle, "first");
}
