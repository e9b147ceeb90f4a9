// What a tap and a long press on an element open, how the opened editors write back, and the
// header writes that are saved at once (state and template files), including the QR answer.
#include "tools/print_desk/screen/pd_element_actions.h"

#include <map>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_plot_table.h"
#include "pd_actions_support.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/print_page_names.h"

namespace pdacttest {
namespace {

using Kind = PdElementActionKind;

// The map is taken by value, so the caller's element stays as it was. A key in `extra` replaces
// the same key in `map`, which lets a test override what `element()` filled in.
PdJson with(PdJson map, const PdJson& extra) {
    for (const auto& [k, v] : extra.items()) map[k] = v;
    return map;
}

// Every opener records its call; the text dialog answers `typed`.
struct Recorder {
    // Holds one entry per opener call, in call order, so comparing the whole vector also shows
    // that nothing else was opened.
    std::vector<std::string> calls;
    // Left empty, this stands for a cancelled dialog. An empty string would be a typed answer
    // instead.
    std::optional<std::string> typed;
    std::optional<PdQrSpec> qrAnswer;
    // Kept from the properties sheet call so that a test can run it later, after the menu call has
    // returned.
    std::function<void()> customLabelAction;
    QString lastTitle;
    std::string lastInitial;
    bool lastMultiLine = false;

    // The lambdas capture `this`, so the recorder has to outlive the hooks it hands out. With
    // `complete` false only the first three openers are set and the rest stay empty functions,
    // which is the state the fallback test needs.
    PdElementActionHooks hooks(bool complete = true) {
        PdElementActionHooks h;
        h.openElementSettings = [this](const std::string& id) {
            calls.push_back("settings:" + id);
        };
        h.editText = [this](const QString& title, const std::string& initial, bool multiLine,
                            const PdElementActionHooks::TextAnswer& done) {
            calls.push_back("dialog");
            lastTitle = title;
            lastInitial = initial;
            lastMultiLine = multiLine;
            // The answer is given inside the opener call, so any write-back is finished when
            // `openElementEditor` returns and the tests can check the document straight away.
            done(typed);
        };
        h.openCustomLabelSheet = [this](const std::string& id) { calls.push_back("label:" + id); };
        if (!complete) return h;
        h.showQrDialog = [this](const PdQrAnswer& answer) {
            calls.push_back("qr");
            answer(qrAnswer);
        };
        h.openPageSetupSheet = [this] { calls.push_back("pageSetup"); };
        h.openPresetSheet = [this](const std::string& kind) { calls.push_back("preset:" + kind); };
        h.openScaleEditor = [this] { calls.push_back("scale"); };
        h.openSideLabelInspector = [this](const std::string& id, int index) {
            calls.push_back("side:" + id + ":" + std::to_string(index));
        };
        h.openPropertiesSheet = [this](const std::string& id, std::function<void()> custom) {
            calls.push_back("properties:" + id);
            customLabelAction = std::move(custom);
        };
        return h;
    }
};

class PdElementActionsTest : public ControllerFixture {};

TEST_F(PdElementActionsTest, ATapOpensTemplateAndPresetActionsOnlyOnLockedElementsOutsideTheBody) {
    const PdJson locked = {{"locked", true}};
    struct Case {
        const char* name;
        PdJson map;
        Kind kind;
        std::string presetKind = {};
    };
    // Several rows differ from one another in a single property. The header text with `presetKey`
    // "tapsil" opens the preset sheet when locked but plain text editing when unlocked, and the
    // header picture with `tplAction` "qr" opens nothing because it carries no lock. Rows without
    // a `presetKind` expect it to come back empty.
    const std::vector<Case> cases = {
        {"locked schedule",
         with(element("s", "text", "header"), {{"locked", true}, {"presetKey", "tapsil"}}),
         Kind::presetSheet, "tapsil"},
        {"unlocked header text", with(element("s", "text", "header"), {{"presetKey", "tapsil"}}),
         Kind::textEdit},
        {"qr cell", with(element("q", "deco", "footer"), {{"locked", true}, {"tplAction", "qr"}}),
         Kind::qrDialog},
        {"logo cell",
         with(element("l", "image", "header"), {{"locked", true}, {"tplAction", "logo"}}),
         Kind::pageSetup},
        {"date cell",
         with(element("d", "text", "header"), {{"locked", true}, {"tplAction", "date"}}),
         Kind::pageSetup},
        {"scale", with(element("pd2-header-scale", "text", "header"), locked), Kind::scaleEditor},
        {"locked footer box", with(element("f", "box", "footer"), locked), Kind::elementSettings},
        {"locked body text", with(element("b", "text", "body"), locked), Kind::textEdit},
        {"body picture", element("p", "image", "body"), Kind::none},
        {"unlocked header picture with action",
         with(element("q", "image", "header"), {{"tplAction", "qr"}}), Kind::none},
    };
    for (const Case& c : cases) {
        const PdElementAction action = elementTapAction(PdElement(c.map), {150, 420});
        EXPECT_EQ(action.kind, c.kind) << c.name;
        EXPECT_EQ(action.presetKind, c.presetKind) << c.name;
        EXPECT_EQ(action.elementId, c.map["id"]) << c.name;
    }
}

TEST_F(PdElementActionsTest, ALongPressPicksTemplateActionSideLabelPropertiesOrSettings) {
    add(with(element("s", "text", "header"), {{"presetKey", "profileName"}}));
    add(element("box", "box", "body"));
    add(element("pic", "image", "body"));
    add(with(element("lab", "text", "body"), {{"customLabel", true}}));
    add(element("plot-label-3", "text", "body"));
    add(element("heading", "text", "header"));
    add(with(element("d", "drawing", "body", 100, 400, 200, 200),
             {{"sourceTool", "measure_primer"}, {"raw", {{"W", 200}, {"H", 200}}}}));
    controller->commit();
    // The drawing's side label 1 sits around payload point (35, 10): page point (135, 410).
    PageRecording recording;
    // The drawing's box is 200 by 200 and so is its payload, so the fit is 1 and a payload point
    // only needs the box corner added: 100 + 35 = 135 and 400 + 10 = 410. Another `raw` size would
    // scale the offsets and move the point that hits the label.
    recording.drawings["d"].sideLabels = {{1, 35, 10, 30, 10}};
    controller->pageRecording = std::make_shared<const PageRecording>(std::move(recording));

    // The defaults state the usual expectation: no custom label offered, and -1 for no side label
    // hit. A row names these members only where it expects something else.
    struct Case {
        std::string id;
        PdPoint point;
        Kind kind;
        bool customLabel = false;
        int sideLabel = -1;
    };
    // "lab" is offered the custom label through its flag, while "plot-label-3" has no flag and
    // gets it through its id. The drawing appears twice: (135, 410) hits its side label, whereas
    // (250, 560) is payload point (150, 160), away from the label, and falls through to the
    // properties sheet.
    const std::vector<Case> cases = {
        {"s", {150, 420}, Kind::presetSheet},  // whatever its lock
        {"box", {150, 420}, Kind::elementSettings},
        {"pic", {150, 420}, Kind::propertiesSheet},
        {"lab", {150, 420}, Kind::propertiesSheet, true},
        {"plot-label-3", {150, 420}, Kind::propertiesSheet, true},
        {"heading", {150, 420}, Kind::elementSettings},
        {"d", {135, 410}, Kind::sideLabelInspector, false, 1},
        {"d", {250, 560}, Kind::propertiesSheet},
    };
    for (const Case& c : cases) {
        const PdElementAction action = elementMenuAction(*controller, *find(c.id), c.point);
        EXPECT_EQ(action.kind, c.kind) << c.id;
        EXPECT_EQ(action.offersCustomLabel, c.customLabel) << c.id;
        EXPECT_EQ(action.sideLabelIndex, c.sideLabel) << c.id;
    }
}

TEST_F(PdElementActionsTest, OpenersAreCalledAndMissingOnesFallBackOnTheElementSettings) {
    add(with(element("s", "text", "header"), {{"locked", true}, {"presetKey", "tapsil"}}));
    add(with(element("lab", "text", "body"), {{"customLabel", true}}));
    add(with(element("logo", "image", "header"), {{"locked", true}, {"tplAction", "logo"}}));
    controller->commit();

    Recorder full;
    openElementEditor(*controller, full.hooks(), "s", {0, 0});
    openElementMenu(*controller, full.hooks(), "lab", {0, 0});
    openElementEditor(*controller, full.hooks(), "logo", {0, 0});
    // No element has this id, so the call must return without opening anything. The expected list
    // below therefore has three entries for four calls.
    openElementEditor(*controller, full.hooks(), "gone", {0, 0});
    EXPECT_EQ(full.calls,
              (std::vector<std::string>{"preset:tapsil", "properties:lab", "pageSetup"}));
    // The properties sheet selects its element and offers the custom label sheet.
    EXPECT_EQ(controller->selectedId, std::optional<std::string>("lab"));
    // An assertion rather than an expectation, because calling an empty `std::function` on the
    // next line would throw.
    ASSERT_TRUE(full.customLabelAction);
    full.customLabelAction();
    EXPECT_EQ(full.calls.back(), "label:lab");

    Recorder partial;
    // The preset and properties openers are empty here, so both requests must end in the element
    // settings instead of being dropped or calling an empty function.
    openElementEditor(*controller, partial.hooks(false), "s", {0, 0});
    openElementMenu(*controller, partial.hooks(false), "lab", {0, 0});
    EXPECT_EQ(partial.calls, (std::vector<std::string>{"settings:s", "settings:lab"}));
}

TEST_F(PdElementActionsTest, TheTextAndCellDialogsWriteTheirAnswersAndACancelChangesNothing) {
    add(with(element("note", "text", "body"), {{"text", "আগে"}, {"bodyAnnotation", true}}));
    PdJson table = element("t1", "table", "body", 100, 600, 300, 80);
    table["rows"] = PdJson::array({{{"serial", "১"}, {"dag", "77"}, {"area", "3"}}});
    add(table);
    controller->commit();
    later();

    Recorder r;
    // The dialog still opens before it is cancelled, so this one call also records the title, the
    // initial text and the multi-line flag checked below.
    r.typed = std::nullopt;
    openElementEditor(*controller, r.hooks(), "note", {0, 0});
    EXPECT_EQ(find("note")->at("text"), "আগে");
    EXPECT_EQ(r.lastTitle, QStringLiteral("নির্বাচিত টেক্সট সম্পাদনা"));
    EXPECT_EQ(r.lastInitial, "আগে");
    EXPECT_TRUE(r.lastMultiLine);

    r.typed = "পরে";
    openElementEditor(*controller, r.hooks(), "note", {0, 0});
    EXPECT_EQ(find("note")->at("text"), "পরে");

    // The dag cell of the first row.
    const std::vector<double> bands = plotTableRowHeights(*find("t1"));
    // Band 0 is the header and band 1 the first row, so y is the middle of that row. x is 100 + 90
    // = 190, which lies 30% across the table. The heights come from `plotTableRowHeights` because
    // the stored height of 80 does not decide where a row is drawn.
    const PdPoint cell{100 + 300 * 0.3, 600 + bands[0] + bands[1] / 2};
    // The spaces around the number check that a cell answer is trimmed: "78" is what reaches the
    // row.
    r.typed = " 78 ";
    openElementEditor(*controller, r.hooks(), "t1", cell);
    EXPECT_EQ(r.lastTitle, QStringLiteral("ছক সম্পাদনা"));
    EXPECT_EQ(r.lastInitial, "77");
    EXPECT_FALSE(r.lastMultiLine);
    EXPECT_EQ(find("t1")->at("rows")[0]["dag"], "78");

    // The header band opens nothing.
    const std::size_t dialogs = r.calls.size();
    openElementEditor(*controller, r.hooks(), "t1", {150, 600 + bands[0] / 2});
    EXPECT_EQ(r.calls.size(), dialogs);
    // The setup commit and the two written answers make three steps. The cancelled dialog and the
    // tap on the header band must not add one.
    EXPECT_EQ(controller->undoDepth(), 3u);
}

// Shared by the tests of header writes: it counts how often the template frame is rebuilt and
// reads the saved state back from the folder.
class PdHeaderValueTest : public ControllerFixture {
  protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // Puts a counter in place of the real rebuild, so the tests see that a rebuild was asked
        // for without depending on the frame it would produce.
        pdFrameHooks().rebuildTemplateFrame = [this](PdDocument&) { ++rebuilds; };
    }
    void useDesignTemplate() {
        controller->document.header["template"] = {{"id", "bd-royal-a4"},
                                                   {"settings", {{"marginMm", 4}}}};
        controller->commit();
        // Cleared after the commit, so the count covers only what the test itself does next.
        rebuilds = 0;
    }
    // Reads the file rather than `controller->document`, so a match proves that the value was
    // written out and not merely held in memory. Without a state file the result is a null value.
    PdJson stateHeader() {
        const std::optional<PdJson> state = readPrintDeskJson(folder(), kPrintDeskStateFile);
        return state ? jsonAt(*state, "header") : PdJson();
    }
    int rebuilds = 0;
};

TEST_F(PdHeaderValueTest, AHeaderValueIsStoredCommittedAndSavedAtOnce) {
    // Both passes use the same controller. The first ends with an undo that puts its logo back, so
    // the second starts with "AAAA" in the header and has to write a different value for its
    // change to show.
    for (const bool designTemplate : {false, true}) {
        SCOPED_TRACE(designTemplate);
        if (designTemplate) useDesignTemplate();
        const std::size_t depth = controller->undoDepth();
        later();

        const std::string logo =
            designTemplate ? "data:image/png;base64,BBBB" : "data:image/png;base64,AAAA";
        setHeaderValue(*controller, "tplLogo", PdJson(logo));
        EXPECT_EQ(controller->document.header["tplLogo"], logo);
        // Only a design template has its frame rebuilt on a header write, so the count stays 0 in
        // the first pass and is 1 in the second.
        EXPECT_EQ(rebuilds, designTemplate ? 1 : 0);
        EXPECT_EQ(controller->undoDepth(), depth + 1);
        // Written now, with no autosave left waiting.
        EXPECT_FALSE(controller->autosavePending());
        EXPECT_EQ(stateHeader()["tplLogo"], logo);
        const std::optional<PdJson> choice = readSavedTemplate(folder());
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ((*choice)["tplLogo"], logo);
        // With no design template chosen, the saved choice still carries an id, "v2".
        EXPECT_EQ((*choice)["id"], designTemplate ? "bd-royal-a4" : "v2");

        later();
        // An empty value removes the key instead of storing null, and the removal must reach both
        // files. It is an undo step of its own, so the single `undo()` below brings the logo back.
        setHeaderValue(*controller, "tplLogo", std::nullopt);
        EXPECT_FALSE(controller->document.header.contains("tplLogo"));
        EXPECT_FALSE(stateHeader().contains("tplLogo"));
        EXPECT_FALSE(readSavedTemplate(folder())->contains("tplLogo"));
        controller->undo();
        EXPECT_EQ(controller->document.header["tplLogo"], logo);
    }
}

TEST_F(PdHeaderValueTest, ATemplateSettingIsWrittenOnlyWhileADesignTemplateIsActive) {
    // This has to be a copy: a reference would compare the header with itself and could not show a
    // change.
    const PdJson before = controller->document.header;
    setTemplateSettingAndSave(*controller, "marginMm", 5.5);
    EXPECT_TRUE(deepEqualsJson(controller->document.header, before));
    EXPECT_EQ(rebuilds, 0);

    useDesignTemplate();
    setTemplateSettingAndSave(*controller, "marginMm", 5.5);
    setTemplateSettingAndSave(*controller, "variant", "organisation");
    // Taken after the last write, so that neither call can change the object underneath the
    // reference.
    const PdJson& settings = controller->document.header["template"]["settings"];
    EXPECT_EQ(settings["marginMm"], 5.5);
    EXPECT_EQ(settings["variant"], "organisation");
    // One rebuild for each of the two accepted writes. The rejected write above added none.
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(stateHeader()["template"]["settings"]["marginMm"], 5.5);
    EXPECT_EQ((*readSavedTemplate(folder()))["settings"]["variant"], "organisation");
}

TEST_F(PdHeaderValueTest, TheQrAnswerIsStoredOrRemovedAndADismissedDialogChangesNothing) {
    const int revision = controller->revision;
    // The lambda plays the dialog and answers at once. The answer has three meanings: no value is
    // a dismissed dialog, a filled `PdQrSpec` is stored, and a default-built one removes the QR.
    placeQrFromDialog(*controller, [](const PdQrAnswer& answer) { answer(std::nullopt); });
    EXPECT_EQ(controller->revision, revision);
    EXPECT_FALSE(controller->statusText.value().has_value());

    PdQrSpec link;
    link.mode = PdQrMode::link;
    link.link = "example.com/survey";
    placeQrFromDialog(*controller, [&](const PdQrAnswer& answer) { answer(link); });
    EXPECT_TRUE(deepEqualsJson(controller->document.header["qr"], link.toJson()));
    EXPECT_EQ(controller->statusText.value(), std::optional<std::string>("QR বসানো হয়েছে"));
    EXPECT_TRUE(deepEqualsJson((*readSavedTemplate(folder()))["qr"], link.toJson()));

    placeQrFromDialog(*controller, [](const PdQrAnswer& answer) { answer(PdQrSpec()); });
    EXPECT_FALSE(controller->document.header.contains("qr"));
    EXPECT_FALSE(stateHeader().contains("qr"));
    EXPECT_EQ(controller->statusText.value(),
              std::optional<std::string>("QR সরানো হয়েছে — ঘর ফাঁকা থাকবে"));

    // A tap on the template's QR cell runs the same flow.
    add(with(element("qr-cell", "deco", "footer"), {{"locked", true}, {"tplAction", "qr"}}));
    controller->commit();
    Recorder r;
    r.qrAnswer = link;
    openElementEditor(*controller, r.hooks(), "qr-cell", {0, 0});
    EXPECT_EQ(r.calls, std::vector<std::string>{"qr"});
    EXPECT_TRUE(deepEqualsJson(controller->document.header["qr"], link.toJson()));
}

}  // namespace
}  // namespace pdacttest
