/*
 * Drives ribbon tests by having commands leave a written trace instead of doing work. A tap that
 * reaches a recorded command appends a string to one shared vector, `ran`, which the test then
 * compares with the calls it expects. The finders read the other side: they walk a widget's panel
 * buttons and turn object names into short keys, so a test can compare which buttons exist, are
 * lit or are red. The item helpers write straight into the open drawing, so the base set-up has to
 * have run before they are used.
 */
#pragma once
// The ribbon's tests: the editor screen's fixture with an open drawing, a command set whose every
// command records its name (so that every button shows and a tap can be traced), and finders for
// the buttons of a panel or bar in the order shown.

#include <memory>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "primer_measure/ribbon/measure_ribbon_commands.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "tests/app/primer_measure/screen/screen_test_support.h"

namespace quillmark::testing {

class RibbonFixture : public ScreenFixture {
  protected:
    // A fixture that derives from this one and overrides `SetUp` must call this version, or its
    // tests start without the open drawing.
    void SetUp() override {
        ScreenFixture::SetUp();
        openSquares(0);
    }

    // Every command records its name (flag commands add ":1" or ":0").
    std::shared_ptr<const primer::MeasureRibbonCommands> recordingCommands() {
        // Filled through a pointer to a mutable object and handed out as pointer to const, so
        // holders of the result cannot swap a command afterwards.
        auto c = std::make_shared<primer::MeasureRibbonCommands>();
        // The lambdas keep `this` and the bare `name` pointer. The names are string literals,
        // which live as long as the program, but `ran` belongs to the fixture, so a command must
        // not be called once the fixture is gone.
        auto plain = [this](const char* name) {
            return [this, name](primer::MeasureEditorState&) { ran.push_back(name); };
        };
        // With `name` "startDrawing", a call with true records "startDrawing:1" and one with false
        // "startDrawing:0", so a test sees the argument as well as the call.
        auto flag = [this](const char* name) {
            return [this, name](primer::MeasureEditorState&, bool on) {
                ran.push_back(std::string(name) + (on ? ":1" : ":0"));
            };
        };
        // Each pair holds the address of a member of `*c`, so assigning through `slot` changes the
        // command set although the pair itself is a copy. A command missing from this table and
        // from the assignments below keeps its default value and leaves no trace in `ran`; a new
        // member therefore needs an entry here.
        for (auto [slot, name] :
             std::initializer_list<std::pair<primer::MeasureCommand*, const char*>>{
                 {&c->quickSelect, "quickSelect"},
                 {&c->selectAll, "selectAll"},
                 {&c->clearSelection, "clearSelection"},
                 {&c->invertSelection, "invertSelection"},
                 {&c->restorePreviousSelection, "restorePreviousSelection"},
                 {&c->groupSelection, "groupSelection"},
                 {&c->ungroupSelection, "ungroupSelection"},
                 {&c->copySelection, "copySelection"},
                 {&c->startPaste, "startPaste"},
                 {&c->editSelectedItem, "editSelectedItem"},
                 {&c->showSelectionProperties, "showSelectionProperties"},
                 {&c->scaleSelection, "scaleSelection"},
                 {&c->selectionStyleSheet, "selectionStyleSheet"},
                 {&c->deleteSelection, "deleteSelection"},
                 {&c->editHatchOfSelection, "editHatchOfSelection"},
                 {&c->placeSymbols, "placeSymbols"},
                 {&c->createTable, "createTable"},
                 {&c->showLayerSheet, "showLayerSheet"},
                 {&c->checkBoundary, "checkBoundary"},
                 {&c->editCadText, "editCadText"},
                 {&c->saveProject, "saveProject"},
                 {&c->saveProjectAs, "saveProjectAs"},
                 {&c->loadProject, "loadProject"},
                 {&c->showExportMenu, "showExportMenu"},
                 {&c->showLicences, "showLicences"},
                 {&c->askSideRadius, "askSideRadius"},
                 {&c->flipBend, "flipBend"},
                 {&c->straightenBendTarget, "straightenBendTarget"},
                 {&c->removeBendTargetCurve, "removeBendTargetCurve"},
                 {&c->finishDraft, "finishDraft"},
                 {&c->cancelOnEscape, "cancelOnEscape"},
                 {&c->enterBendTool, "enterBendTool"},
                 {&c->editNewPlotHatch, "editNewPlotHatch"},
                 {&c->importSurveyFile, "importSurveyFile"},
                 {&c->showSurveyPoints, "showSurveyPoints"},
                 {&c->toggleSurveyPointNames, "toggleSurveyPointNames"},
                 {&c->plotFromSurveyOrder, "plotFromSurveyOrder"},
                 {&c->showDimStyleSheet, "showDimStyleSheet"},
                 {&c->openAutoDimensions, "openAutoDimensions"},
                 {&c->sendPlotsToFreeform, "sendPlotsToFreeform"},
                 {&c->startManualCut, "startManualCut"},
                 {&c->exportReport, "exportReport"},
                 {&c->alignMap, "alignMap"},
                 {&c->showMapPanel, "showMapPanel"},
                 {&c->styleSheet, "styleSheet"},
                 {&c->editSelectionHatch, "editSelectionHatch"},
                 {&c->editPlotNumber, "editPlotNumber"},
                 {&c->editPlotDisplay, "editPlotDisplay"},
                 {&c->toggleRoadMarking, "toggleRoadMarking"},
                 {&c->editMapScale, "editMapScale"},
                 {&c->editTextProperties, "editTextProperties"},
                 {&c->removeAllBends, "removeAllBends"},
                 {&c->editSelectedSymbols, "editSelectedSymbols"},
                 {&c->cycleLineArrows, "cycleLineArrows"},
                 {&c->exportPlotDxf, "exportPlotDxf"},
                 {&c->sendSelectionToPrintDesk, "sendSelectionToPrintDesk"},
                 {&c->openCadPrint, "openCadPrint"},
                 {&c->straightenSelectedSide, "straightenSelectedSide"}}) {
            *slot = plain(name);
        }
        // These commands take a bool besides the state, so their type does not fit the table's
        // `MeasureCommand*` and they are set one by one.
        c->startBasePointMove = flag("startBasePointMove");
        c->startDrawing = flag("startDrawing");
        c->askDivision = flag("askDivision");
        c->addMapFromFile = flag("addMapFromFile");
        c->addMapFromCloud = flag("addMapFromCloud");
        c->setAreaHidden = flag("setAreaHidden");
        // Records the side it was given as item/side: item 2, side 1 gives "startBend:2/1".
        // Without a side the entry is plain "startBend", with no colon.
        c->startBend = [this](primer::MeasureEditorState&,
                              std::optional<primer::MeasureSideRef> s) {
            ran.push_back(s ? "startBend:" + std::to_string(s->item) + "/" + std::to_string(s->side)
                            : std::string("startBend"));
        };
        // An absent style is written as "none": "dashed" gives "setSelectedSideStyle:dashed", no
        // value gives "setSelectedSideStyle:none".
        c->setSelectedSideStyle = [this](primer::MeasureEditorState&,
                                         std::optional<std::string> s) {
            ran.push_back("setSelectedSideStyle:" + s.value_or("none"));
        };
        return c;
    }

    // The keys of the bar buttons below `root`, in the order shown, without `prefix`.
    static std::vector<std::string> buttonKeys(QWidget* root, const char* prefix) {
        // The order comes from the object tree, not from positions on screen, so it matches what
        // is shown as long as the buttons stand in the tree in that order. Visibility is not
        // looked at: a hidden button is listed too.
        std::vector<std::string> keys;
        const std::string p = prefix;
        for (primer::PanelButton* b : root->findChildren<primer::PanelButton*>()) {
            std::string key = b->objectName().toStdString();
            // `rfind` with position 0 only tests the start of the name. With prefix "bar-",
            // "bar-copy" becomes "copy", while a name without the prefix is kept whole and so
            // shows up in a comparison.
            if (key.rfind(p, 0) == 0) key = key.substr(p.size());
            keys.push_back(key);
        }
        return keys;
    }
    // Cuts the prefix by length without comparing it, so each active button below `root` must
    // carry `prefix`; `substr` throws when the name is shorter than the cut.
    static std::vector<std::string> activeKeys(QWidget* root, const char* prefix) {
        std::vector<std::string> keys;
        for (primer::PanelButton* b : root->findChildren<primer::PanelButton*>()) {
            if (b->active())
                keys.push_back(b->objectName().toStdString().substr(std::strlen(prefix)));
        }
        return keys;
    }
    // Works as `activeKeys` does, with the same demand on the names. A button that is both active
    // and dangerous appears in both lists.
    static std::vector<std::string> dangerKeys(QWidget* root, const char* prefix) {
        std::vector<std::string> keys;
        for (primer::PanelButton* b : root->findChildren<primer::PanelButton*>()) {
            if (b->danger())
                keys.push_back(b->objectName().toStdString().substr(std::strlen(prefix)));
        }
        return keys;
    }

    // Adds an item to the open drawing and gives its index.
    std::size_t addItem(const std::string& kind, std::vector<primer::MeasurePoint> points,
                        nlohmann::ordered_json data = nlohmann::ordered_json::object()) {
        // Goes directly into the document rather than through an editor command. The new item is
        // last: if three items were there, the returned index is 3.
        editor->document.items.push_back(
            primer::MeasureItem{kind, std::move(points), std::move(data)});
        return editor->document.items.size() - 1;
    }
    std::size_t addSquare(nlohmann::ordered_json data = nlohmann::ordered_json::object()) {
        // Four corners with the closing point not repeated: sides of 10 and an area of 100 in
        // drawing units. Two calls put two plots on the same spot.
        return addItem("plot", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, std::move(data));
    }

    // Grows in call order and is not emptied between taps; a test that looks at a second tap alone
    // must clear it first. Each test gets its own fixture object, so it starts empty.
    std::vector<std::string> ran;
};

}  // namespace quillmark::testing
