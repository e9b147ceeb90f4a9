// The editor's bars: the status bar's texts, finish buttons and Manage; the toolbar's ESC, Undo,
// Redo and panel tabs; the CAD info strip's unit text, placement cancel and map switch; the
// drawing tools palette's tool switches and panel toggles; the history sheet.

#include "primer_measure/screen/measure_editor_bars.h"

#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "screen_test_support.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::testing {
namespace {

using primer::CadInfoStrip;
using primer::EditorStatusBar;
using primer::EditorToolbar;
using primer::MeasureEditorCommands;
using primer::MeasureEditorState;
using primer::MeasureEditorTool;
using primer::ToolPalette;
using T = MeasureEditorTool;

// The labels and messages compared here are Bengali UTF-8 literals, so each goes through an
// explicit UTF-8 conversion before it meets a QString.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Each test arranges the state, the editor and the commands first and builds a bar afterwards. The
// effect of a tap is then read from the state or from a newly built bar, because the tapped bar is
// gone by that time.
class BarsTest : public ScreenFixture {
  protected:
    // Builds a fresh bar of kind W (the bars are rebuilt on every state update).
    template <class W>
    std::unique_ptr<W> build() {
        // The caller owns the bar, and widgets found in it die with it. In
        // labelText(build<W>().get(), key) the temporary bar lives until the end of the full
        // expression, long enough for the text to be read; a child pointer kept beyond that would
        // dangle.
        auto bar = std::make_unique<W>(*state, commands, anchor);
        bar->show();
        return bar;
    }
    // Returns void because the ASSERT macros leave the function with a bare return. A failed
    // ASSERT ends this helper only, and the calling test runs on. Clicking a disabled button does
    // nothing in Qt, so the isEnabled check turns a silent no-op into a failure at the right key.
    template <class W>
    void tap(const char* key) {
        auto bar = build<W>();
        auto* button = find<QAbstractButton>(bar.get(), key);
        ASSERT_NE(button, nullptr) << key;
        ASSERT_TRUE(button->isEnabled()) << key;
        button->click();
    }
    // Tells only whether the widget exists in a new bar. A disabled button still counts as
    // present, so tests about enabling look at the button itself.
    template <class W>
    bool has(const char* key) {
        auto bar = build<W>();
        return find<QWidget>(bar.get(), key) != nullptr;
    }
    // Puts the state into the waiting mode in which panels and tool switches are refused. The
    // callback records every answer in the fixture, so a test can check both how often the
    // placement was answered and with what.
    void placeMapPending() {
        state->pendingMapPlacement = primer::PendingMapPlacement{
            0, 0, 100, 80, [this](std::optional<primer::MeasurePoint> at) {
                ++placementAnswers;
                placementAnswer = at;
            }};
    }

    // Starts with no handlers. Optional buttons such as finish, bend, escape, upload and symbol
    // are left out of a bar while their command is unset, so a test must assign the handler before
    // it builds the bar.
    MeasureEditorCommands commands;
    int placementAnswers = 0;
    // Starts with a point rather than empty, since a cancel answers with nullopt: an empty value
    // at the end then proves that the callback ran and was not simply never called.
    std::optional<primer::MeasurePoint> placementAnswer{primer::MeasurePoint{-1, -1}};
};

// --- Status bar ------------------------------------------------------------------------------

TEST_F(BarsTest, StatusTextShowsSelectionDraftOrHint) {
    openSquares(10);
    const nlohmann::ordered_json style = editor->document.drawingStyle;
    state->setStatusHint(u8("ট্যাপ করে পয়েন্ট বসান"));
    // Taken from the item itself, so the expected text does not depend on the status bar's own
    // sum. The check for a positive area keeps the comparison from passing on a zero that would
    // look the same with nothing added.
    const double area3 = primer::areaSqft(editor->document.items[3], 1);
    ASSERT_GT(area3, 0);

    // Selection: indexes past the item count are counted but add no area.
    state->itemSelection() = {3, 99};
    EXPECT_EQ(labelText(build<EditorStatusBar>().get(), "measure-status-text"),
              u8("২টি নির্বাচিত · ") +
                  QString::fromStdString(primer::formatAreaLabel(style, area3)));

    // A style that was never normalised reads with the default label settings.
    editor->document.drawingStyle = nlohmann::ordered_json::object();
    EXPECT_EQ(labelText(build<EditorStatusBar>().get(), "measure-status-text"),
              u8("২টি নির্বাচিত · ") +
                  QString::fromStdString(primer::formatAreaLabel(
                      primer::normalizeDrawingSettings(std::nullopt), area3)));
    // The draft texts below are expected in this style, so the empty one must not stay in the
    // document.
    editor->document.drawingStyle = style;

    // The plot draft of the draw tool: count and open length (not closed back to the start).
    state->itemSelection().clear();
    state->tool = T::draw;
    editor->document.feetPerPixel = 0.5;
    // The sides measure 50 and 40 pixels, 90 together, which at 0.5 feet per pixel gives 45 feet.
    // Closing the shape would add the 30 pixels back to the start and give 60 feet, so the
    // expected text tells the two readings apart.
    editor->document.currentPoints = {{0, 0}, {30, 40}, {30, 0}};
    EXPECT_EQ(labelText(build<EditorStatusBar>().get(), "measure-status-text"),
              u8("৩ পয়েন্ট · ") +
                  QString::fromStdString(primer::formatSideLengthLabel(style, 90 * 0.5)));

    // The line tool reads the line draft; empty, the hint shows.
    state->tool = T::line;
    // The plot draft still holds its three points here, so seeing the hint also shows that the
    // line tool does not fall back to the other tool's draft.
    EXPECT_EQ(labelText(build<EditorStatusBar>().get(), "measure-status-text"), state->statusHint());
    // One side of 6 by 8 pixels is 10 pixels long, or 5 feet at the scale set above.
    editor->document.nativeLineDraft = {{0, 0}, {6, 8}};
    EXPECT_EQ(labelText(build<EditorStatusBar>().get(), "measure-status-text"),
              u8("২ পয়েন্ট · ") +
                  QString::fromStdString(primer::formatSideLengthLabel(style, 10 * 0.5)));

    // These tools show their hint whatever is selected or drafted.
    state->itemSelection() = {3};
    // An item is selected and both drafts still have points, so the tool alone is what brings the
    // hint back.
    for (T tool : {T::basePoint, T::paste, T::mapAlign, T::symbol}) {
        state->tool = tool;
        EXPECT_EQ(labelText(build<EditorStatusBar>().get(), "measure-status-text"),
                  state->statusHint())
            << primer::measureToolName(tool);
    }
}

TEST_F(BarsTest, FinishButtonBendPillAndManageFollowTheTool) {
    openSquares(2);
    std::vector<std::string> ran;
    // One command serves all three finishing tools and learns which one is active from the state
    // it is given. Recording the tool's name checks that the state arrives with the right tool.
    commands.finishDrawing = [&](MeasureEditorState& s) {
        ran.push_back(std::string("finish:") + primer::measureToolName(s.tool));
    };
    commands.startBend = [&](MeasureEditorState&) { ran.push_back("bend"); };
    struct Case {
        T tool;
        const char* finish;  // null: no finish button
        bool bend;
    };
    const Case cases[] = {{T::draw, "প্লট সম্পন্ন", true},
                          {T::line, "লাইন সেভ", true},
                          {T::totalDimension, "Path সম্পন্ন", false},
                          {T::pan, nullptr, false},
                          {T::select, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(primer::measureToolName(c.tool));
        state->tool = c.tool;
        // An item is selected in every case, so whether the finish button or Manage appears
        // depends on the tool alone.
        state->itemSelection() = {1};
        auto bar = build<EditorStatusBar>();
        auto* finish = find<QPushButton>(bar.get(), "measure-status-finish");
        EXPECT_EQ(finish != nullptr, c.finish != nullptr);
        EXPECT_EQ(find<QWidget>(bar.get(), "measure-status-bend") != nullptr, c.bend);
        // Manage stands in the finish button's place while items are selected.
        EXPECT_EQ(find<QWidget>(bar.get(), "measure-status-manage") != nullptr, c.finish == nullptr);
        if (finish != nullptr) {
            EXPECT_EQ(finish->text(), u8(c.finish));
            finish->click();
            EXPECT_EQ(ran.back(), std::string("finish:") + primer::measureToolName(c.tool));
        }
        if (c.bend) {
            // The same bar can be clicked a second time because these handlers only record their
            // call and leave the state as it was.
            find<QPushButton>(bar.get(), "measure-status-bend")->click();
            EXPECT_EQ(ran.back(), "bend");
        }
    }
    // Nothing selected: no Manage.
    state->itemSelection().clear();
    EXPECT_FALSE(has<EditorStatusBar>("measure-status-manage"));
    // Commands that are not part of the editor get no button.
    commands = {};
    // The draw tool showed both buttons in the table above, so their absence now can only come
    // from the emptied commands.
    state->tool = T::draw;
    EXPECT_FALSE(has<EditorStatusBar>("measure-status-finish"));
    EXPECT_FALSE(has<EditorStatusBar>("measure-status-bend"));
}

TEST_F(BarsTest, ManageOpensAndClosesThePanelAndFitUsesTheCanvas) {
    openSquares(2);
    state->itemSelection() = {0};
    tap<EditorStatusBar>("measure-status-manage");
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("manage"));
    {
        auto bar = build<EditorStatusBar>();
        auto* manage = find<primer::PanelButton>(bar.get(), "measure-status-manage");
        ASSERT_NE(manage, nullptr);
        // The status bar's Manage opens the panel; it does not light up while the panel is open.
        EXPECT_FALSE(manage->active());
    }
    // This tap goes to a new bar, so the toggle has to work from the open panel's name in the
    // state and not from anything the first button remembered.
    tap<EditorStatusBar>("measure-status-manage");
    EXPECT_FALSE(state->openPanelName.has_value());

    // No canvas is built in this test. The fit asks this function for the size, so the test
    // supplies one.
    state->canvasSize = [] { return std::optional<QSizeF>(QSizeF(532, 432)); };
    tap<EditorStatusBar>("measure-status-fit");
    EXPECT_EQ(state->viewTransform(),
              primer::measureFitTransform(QSizeF(532, 432), state->drawnBounds()));
    // The comparison above would also hold if both sides were the identity, so this makes sure
    // that the fit really changed the view.
    EXPECT_NE(state->viewTransform(), QTransform());
}

// --- Toolbar ---------------------------------------------------------------------------------

TEST_F(BarsTest, UndoAndRedoAreEnabledByTheirListsAndStepTheHistory) {
    openSquares(1);
    // Undo and Redo differ from the optional commands: with nothing to step to they stay in the
    // toolbar and are only disabled, so the check is on isEnabled and not on presence.
    auto undoEnabled = [this] {
        auto bar = build<EditorToolbar>();
        return find<QAbstractButton>(bar.get(), "measure-undo")->isEnabled();
    };
    auto redoEnabled = [this] {
        auto bar = build<EditorToolbar>();
        return find<QAbstractButton>(bar.get(), "measure-redo")->isEnabled();
    };
    EXPECT_FALSE(undoEnabled());
    EXPECT_FALSE(redoEnabled());

    // The undo entry must be pushed before the drawing changes, because it keeps the state to
    // return to. Pushed after the new plot, it would bring back two items instead of one.
    primer::pushMeasureUndo(*state, "প্লট সম্পন্ন");
    editor->document.items.push_back(primer::MeasureItem{"plot", {{0, 0}, {5, 0}, {5, 5}}});
    // Index 1 is the plot that the undo removes. Were the selection kept, it would point past the
    // end of the one-item list, which is why it is expected to be empty afterwards.
    state->itemSelection() = {1};
    EXPECT_TRUE(undoEnabled());
    tap<EditorToolbar>("measure-undo");
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_FALSE(undoEnabled());
    EXPECT_TRUE(redoEnabled());
    EXPECT_TRUE(editor->dirty);

    tap<EditorToolbar>("measure-redo");
    EXPECT_EQ(editor->document.items.size(), 2u);
    // The redo leaves one undo entry under its own label; the label of the original action does
    // not come back.
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{primer::kRedoLabel});
    EXPECT_FALSE(redoEnabled());
}

TEST_F(BarsTest, PanelTabsToggleAndAreRefusedWhileAMapWaits) {
    openSquares(1);
    struct Case {
        const char* key;
        const char* panel;
    };
    const Case cases[] = {{"measure-tab-manage", "manage"},  {"measure-tab-project", "project"},
                          {"measure-tab-style", "style"},    {"measure-tab-scale", "scale"},
                          {"measure-tab-partition", "partition"}, {"measure-tab-maps", "maps"},
                          {"measure-tab-rotate", "rotate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        tap<EditorToolbar>(c.key);
        EXPECT_EQ(state->openPanelName, std::optional<std::string>(c.panel));
        {
            auto bar = build<EditorToolbar>();
            // The highlight and the raised arrow are read from a toolbar built after the tap, so
            // they must follow from the open panel's name in the state.
            auto* tab = find<primer::ToolPaletteButton>(bar.get(), c.key);
            ASSERT_NE(tab, nullptr);
            EXPECT_TRUE(tab->highlighted());
            EXPECT_TRUE(tab->arrowUp());
        }
        tap<EditorToolbar>(c.key);
        EXPECT_FALSE(state->openPanelName.has_value());
    }
    // "scale" shows the map scale without decimals.
    state->mapScale = 32.0;
    // Opening this panel also fills its text field from the map scale: 32.0 becomes "32", not
    // "32.0".
    tap<EditorToolbar>("measure-tab-scale");
    EXPECT_EQ(state->scaleFieldText, QStringLiteral("32"));

    // The scale panel is still open at this point. The refused tap on the style tab must therefore
    // leave it open, neither switching to the other panel nor closing this one.
    placeMapPending();
    // The two lists run in parallel, one entry per toast, so both are emptied to make entry 0
    // belong to the next tap.
    toasts.clear();
    toastErrors.clear();
    tap<EditorToolbar>("measure-tab-style");
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("scale"));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], u8(primer::kPanelPlacementPending));
    EXPECT_FALSE(toastErrors[0]);
}

TEST_F(BarsTest, EscapeIsShownWhenWiredAndDisabledWhileBusy) {
    openSquares(1);
    EXPECT_FALSE(has<EditorToolbar>("measure-escape"));
    int escapes = 0;
    commands.escape = [&](MeasureEditorState&) { ++escapes; };
    tap<EditorToolbar>("measure-escape");
    EXPECT_EQ(escapes, 1);
    editor->busy = true;
    // The button is looked up directly because tap() insists on an enabled one. Being busy keeps
    // the button in place and only disables it, unlike a missing handler.
    auto bar = build<EditorToolbar>();
    auto* escape = find<QAbstractButton>(bar.get(), "measure-escape");
    ASSERT_NE(escape, nullptr);
    EXPECT_FALSE(escape->isEnabled());
}

TEST_F(BarsTest, CalibrationTabSwitchesTheToolAndShowsIt) {
    openSquares(1);
    tap<EditorToolbar>("measure-tab-calibration");
    EXPECT_EQ(state->tool, T::calibration);
    auto bar = build<EditorToolbar>();
    EXPECT_TRUE(find<primer::ToolPaletteButton>(bar.get(), "measure-tab-calibration")->highlighted());
    // This tab stands among the panel tabs but switches a tool, so it lights up from the active
    // tool and must not present itself as opening a panel.
    EXPECT_FALSE(find<primer::ToolPaletteButton>(bar.get(), "measure-tab-calibration")->opensPanel());
}

// --- History sheet ---------------------------------------------------------------------------

TEST_F(BarsTest, HistorySheetListsNewestFirstAndRestoresBeforeTheChosenAction) {
    openSquares(1);
    primer::showHistory(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_NE(find<QWidget>(dialogPage(), "measure-history-empty"), nullptr);
    EXPECT_EQ(find<QWidget>(dialogPage(), "measure-history-0"), nullptr);
    // The page closes through the event loop. Waiting until it is gone keeps the later wait for a
    // sheet from being satisfied by this old one.
    nav->pop();
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));

    const char* labels[] = {"প্লট সম্পন্ন", "রং বদলানো", "মুছে ফেলা"};
    for (const char* label : labels) {
        // Each entry holds the drawing as it was before its action. Starting from one square, the
        // entries keep 1, 2 and 3 items, and the drawing ends up with 4.
        primer::pushMeasureUndo(*state, label);
        editor->document.items.push_back(primer::MeasureItem{"plot", {{0, 0}, {1, 0}, {1, 1}}});
    }
    primer::showHistory(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_EQ(find<QWidget>(dialogPage(), "measure-history-empty"), nullptr);
    // The number in a row's key is its position in the undo list, counted from the oldest at 0,
    // while the row's text shows that position plus one in Bengali digits. The key does not follow
    // the order on screen.
    for (int n = 0; n < 3; ++n) {
        auto* row = find<QPushButton>(dialogPage(), ("measure-history-" + std::to_string(n)).c_str());
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->text().startsWith(u8(labels[n])));
        EXPECT_TRUE(row->text().endsWith(
            u8("এই কাজের আগের অবস্থায় ফিরুন · ") +
            QString::fromStdString(formatBengaliDigits(static_cast<long long>(n + 1)))));
    }
    // Newest first: row 2 stands above row 0.
    EXPECT_LT(find<QWidget>(dialogPage(), "measure-history-2")->y(),
              find<QWidget>(dialogPage(), "measure-history-0")->y());

    // The second action: undo back to before it, two steps onto the redo list.
    find<QPushButton>(dialogPage(), "measure-history-1")->click();
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    // Gives pending events a turn before the drawing is checked, so that work following the
    // closing of the sheet is included.
    pumpTurns();
    // Of the 4 items, undoing the third action leaves 3 and undoing the second leaves 2. Only the
    // first action's label remains to undo, and the two undone steps wait on the redo list.
    EXPECT_EQ(editor->document.items.size(), 2u);
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{labels[0]});
    EXPECT_EQ(state->history.redoEntries.size(), 2u);
    EXPECT_TRUE(editor->dirty);
}

TEST_F(BarsTest, HistorySheetCompletesWhenItCloses) {
    openSquares(1);
    primer::pushMeasureUndo(*state, "প্লট সম্পন্ন");
    editor->document.items.push_back(primer::MeasureItem{"plot", {{0, 0}, {1, 0}, {1, 1}}});

    // Closed without a choice: done, nothing undone.
    framework::Future<void> shown = primer::showHistory(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    // Gives a future that completes too early, right after the sheet opens, the chance to show
    // itself before the check.
    pumpTurns();
    EXPECT_FALSE(shown.isCompleted());
    nav->pop();
    ASSERT_TRUE(pumpUntil([&] { return shown.isCompleted(); }));
    EXPECT_EQ(editor->document.items.size(), 2u);

    // A row chosen: done once the drawing is back before that action.
    shown = primer::showHistory(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    pumpTurns();
    EXPECT_FALSE(shown.isCompleted());
    auto* row = find<QPushButton>(dialogPage(), "measure-history-0");
    ASSERT_NE(row, nullptr);
    // Sends real press and release events to the row, whereas click() would call the button
    // directly.
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shown.isCompleted(); }));
    EXPECT_FALSE(shown.hasError());
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_EQ(state->history.redoEntries.size(), 1u);
}

// --- CAD info strip --------------------------------------------------------------------------

TEST_F(BarsTest, CadInfoTextNamesTheUnitOrTheSurveyPoints) {
    openSquares(0);
    // An empty object is enough, since what counts here is that a CAD drawing is present; the text
    // itself comes from the scale and the project map.
    editor->cadDrawing = nlohmann::ordered_json::object();
    struct Case {
        double feetPerPixel;
        const char* text;
    };
    // The metre is matched with a tolerance: a scale 5e-10 off still reads as metres, while
    // 3.2808399, about 5e-9 off, already gets the text for the drawing's own unit. The limit lies
    // between these two, and a scale matching neither feet nor metres, such as 0.5, gets that text
    // too.
    const Case cases[] = {{1.0, "CAD · ফুট"},
                          {3.280839895013123, "CAD · মিটার"},
                          {3.280839895013123 + 5e-10, "CAD · মিটার"},
                          {3.2808399, "CAD · মূল একক"},
                          {0.5, "CAD · মূল একক"}};
    for (const Case& c : cases) {
        editor->document.feetPerPixel = c.feetPerPixel;
        EXPECT_EQ(primer::cadInfoText(*state), u8(c.text)) << c.feetPerPixel;
        EXPECT_EQ(labelText(build<CadInfoStrip>().get(), "measure-cad-info"), u8(c.text));
    }
    auto points = nlohmann::ordered_json::array();
    for (int i = 0; i < 12; ++i) points.push_back({{"name", std::to_string(i)}});
    editor->document.projectMap["surveyPoints"] = points;
    editor->document.feetPerPixel = 1.0;
    // Survey points take precedence over the unit: the scale of 1.0 alone would read as feet. The
    // count is written in Western digits here, unlike the Bengali ones of the status bar.
    EXPECT_EQ(primer::cadInfoText(*state), u8("জরিপ · 12 পয়েন্ট"));
}

// The strip's info text is the plain 13 px slate face of the editor's bar texts.
TEST_F(BarsTest, CadInfoTextIsPlainSlate) {
    openSquares(0);
    editor->cadDrawing = nlohmann::ordered_json::object();
    auto strip = build<CadInfoStrip>();
    auto* info = find<kit::KitLabel>(strip.get(), "measure-cad-info");
    ASSERT_NE(info, nullptr);
    // QFont reports -1 as pixel size when a font was set in points, so this also checks that the
    // size is given in pixels.
    EXPECT_EQ(info->textFont().pixelSize(), 13);
    EXPECT_EQ(info->textFont().weight(), QFont::Normal);
    EXPECT_EQ(info->look().color, kit::kSlate);
}

TEST_F(BarsTest, CadStripEntriesFollowTheProject) {
    openSquares(0);
    editor->cadDrawing = nlohmann::ordered_json::object();
    // Both handlers are set from the beginning, so the points button missing below is due to the
    // project having no survey points and not to an unset command.
    commands.showSurveyPoints = [](MeasureEditorState&) {};
    commands.boundaryFromSurveyPoints = [](MeasureEditorState&) {};
    auto shown = [this](const char* key) { return has<CadInfoStrip>(key); };
    EXPECT_FALSE(shown("measure-cad-text-edit"));
    EXPECT_FALSE(shown("measure-cad-points"));
    EXPECT_FALSE(shown("measure-cad-map-move"));
    EXPECT_TRUE(shown("measure-cad-grid"));
    // Commands not wired in get no button.
    EXPECT_FALSE(shown("measure-cad-layers"));

    editor->document.projectMap["cadSourceDataUrl"] = "data:application/dxf;base64,AA==";
    // An empty list already brings up the survey buttons: they depend on the entry being there,
    // not on how many points it holds.
    editor->document.projectMap["surveyPoints"] = nlohmann::ordered_json::array();
    openDocument();  // adds a map layer
    EXPECT_TRUE(shown("measure-cad-text-edit"));
    EXPECT_TRUE(shown("measure-cad-points"));
    EXPECT_TRUE(shown("measure-cad-boundary"));
    EXPECT_TRUE(shown("measure-cad-map-move"));
    EXPECT_TRUE(shown("measure-cad-map-visibility"));

    tap<CadInfoStrip>("measure-cad-map-move");
    EXPECT_EQ(state->tool, T::mapMove);
}

TEST_F(BarsTest, GridAndMapSwitchesFlipWithoutUndo) {
    openDocument();
    editor->cadDrawing = nlohmann::ordered_json::object();
    primer::MeasureMapLayer hidden;
    hidden.visible = false;
    editor->mapLayers.push_back(hidden);
    ASSERT_EQ(editor->mapLayers.size(), 2u);

    // The switch acts on all layers together and does not flip each one. With one layer shown and
    // one hidden, the first tap hides both; with both hidden, the next shows both, including the
    // one that was hidden at the start.
    tap<CadInfoStrip>("measure-cad-map-visibility");
    EXPECT_FALSE(editor->mapLayers[0].visible);
    EXPECT_FALSE(editor->mapLayers[1].visible);
    tap<CadInfoStrip>("measure-cad-map-visibility");
    EXPECT_TRUE(editor->mapLayers[0].visible);
    EXPECT_TRUE(editor->mapLayers[1].visible);

    // The button names what a tap will do, not the present state: it offers to show the grid while
    // the grid is off and to hide it while it is on.
    auto gridLabel = [this] {
        auto bar = build<CadInfoStrip>();
        return find<QAbstractButton>(bar.get(), "measure-cad-grid")->text();
    };
    EXPECT_EQ(gridLabel(), u8("গ্রিড দেখান"));
    tap<CadInfoStrip>("measure-cad-grid");
    EXPECT_EQ(editor->document.drawingStyle["showGrid"], true);
    EXPECT_EQ(gridLabel(), u8("গ্রিড লুকান"));
    tap<CadInfoStrip>("measure-cad-grid");
    EXPECT_EQ(editor->document.drawingStyle["showGrid"], false);
    // These switches mark the document as changed but leave no undo entry, so Undo goes on
    // stepping through drawing actions only.
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(editor->dirty);
}

TEST_F(BarsTest, WaitingPlacementShowsOnlyItsTextAndCancel) {
    openSquares(0);
    editor->cadDrawing = nlohmann::ordered_json::object();
    placeMapPending();
    {
        auto strip = build<CadInfoStrip>();
        EXPECT_EQ(labelText(strip.get(), "measure-cad-placing"), u8(primer::kPlacementChooseText));
        EXPECT_EQ(find<QWidget>(strip.get(), "measure-cad-info"), nullptr);
        EXPECT_EQ(find<QWidget>(strip.get(), "measure-cad-grid"), nullptr);
    }
    tap<CadInfoStrip>("measure-cad-cancel-placement");
    // Cancelling answers the waiting callback exactly once and with no point, which is how the
    // receiver tells it from a chosen place.
    EXPECT_EQ(placementAnswers, 1);
    EXPECT_FALSE(placementAnswer.has_value());
    // The placement has ended: the strip is back to its entries and nothing is answered twice.
    EXPECT_FALSE(state->mapPlacementPending());
    EXPECT_FALSE(has<CadInfoStrip>("measure-cad-cancel-placement"));
    EXPECT_TRUE(has<CadInfoStrip>("measure-cad-info"));
    // Counted again after two more strips were built, since building a strip must not answer the
    // placement either.
    EXPECT_EQ(placementAnswers, 1);
}

// --- Drawing tools palette -------------------------------------------------------------------

TEST_F(BarsTest, PaletteToolButtonsSwitchTheTool) {
    openSquares(1);
    struct Case {
        const char* key;
        T tool;
    };
    // Pan comes last on purpose of the check: it is also the tool a new state has, so only after
    // another tool was active does its tap prove a switch.
    const Case cases[] = {{"measure-tool-line", T::line},     {"measure-tool-marker", T::marker},
                          {"measure-tool-circle", T::circle}, {"measure-tool-text", T::text},
                          {"measure-tool-pan", T::pan}};
    for (const Case& c : cases) {
        tap<ToolPalette>(c.key);
        EXPECT_EQ(state->tool, c.tool) << c.key;
        auto palette = build<ToolPalette>();
        EXPECT_TRUE(find<primer::ToolPaletteButton>(palette.get(), c.key)->highlighted()) << c.key;
    }
}

TEST_F(BarsTest, PalettePanelButtonsToggleAndKeepTheTool) {
    openSquares(1);
    // Starts from a tool that belongs to neither panel button, so a tap that changed the tool
    // would show up below.
    selectTool(*state, T::line);
    tap<ToolPalette>("measure-tool-hatch");
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("hatch"));
    // Only one panel is open at a time: this tap replaces the hatch panel directly, without a
    // separate tap to close it.
    tap<ToolPalette>("measure-tool-plot");
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("plot"));
    EXPECT_EQ(state->tool, T::line);
    tap<ToolPalette>("measure-tool-plot");
    EXPECT_FALSE(state->openPanelName.has_value());

    // "আঁকুন" shows the draw and bend tools with its arrow up, even with its panel closed.
    for (T tool : {T::draw, T::bend}) {
        // The tool is set directly and no panel is opened, so the highlight here can only come
        // from the tool.
        state->tool = tool;
        auto palette = build<ToolPalette>();
        auto* plot = find<primer::ToolPaletteButton>(palette.get(), "measure-tool-plot");
        EXPECT_TRUE(plot->highlighted());
        EXPECT_TRUE(plot->arrowUp());
    }
    state->tool = T::totalDimension;
    auto palette = build<ToolPalette>();
    EXPECT_TRUE(find<primer::ToolPaletteButton>(palette.get(), "measure-tool-dimension")->highlighted());
    EXPECT_FALSE(find<primer::ToolPaletteButton>(palette.get(), "measure-tool-plot")->highlighted());
}

TEST_F(BarsTest, SelectTogglesItsPanelOverThreeTaps) {
    openSquares(1);
    selectTool(*state, T::line);
    // Select is a tool switch and a panel toggle in one. The first tap does both, and later taps
    // only open or close the panel while the tool stays.
    tap<ToolPalette>("measure-tool-select");
    EXPECT_EQ(state->tool, T::select);
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("select"));
    tap<ToolPalette>("measure-tool-select");
    EXPECT_EQ(state->tool, T::select);
    EXPECT_FALSE(state->openPanelName.has_value());
    tap<ToolPalette>("measure-tool-select");
    EXPECT_EQ(state->openPanelName, std::optional<std::string>("select"));
}

TEST_F(BarsTest, WhileAMapWaitsPanelButtonsToastAndToolsAreRefused) {
    openSquares(1);
    placeMapPending();
    for (const char* key : {"measure-tool-plot", "measure-tool-hatch", "measure-tool-point",
                            "measure-tool-dimension"}) {
        toasts.clear();
        toastErrors.clear();
        tap<ToolPalette>(key);
        EXPECT_FALSE(state->openPanelName.has_value()) << key;
        ASSERT_EQ(toasts.size(), 1u) << key;
        EXPECT_EQ(toasts[0], u8(primer::kPanelPlacementPending));
    }
    // Nothing selected a tool before, so the state is still on pan. Select must be refused as a
    // whole: neither its tool nor its panel may come through.
    tap<ToolPalette>("measure-tool-line");
    tap<ToolPalette>("measure-tool-select");
    EXPECT_EQ(state->tool, T::pan);
    EXPECT_FALSE(state->openPanelName.has_value());
}

TEST_F(BarsTest, UploadAndSymbolFollowTheirCommands) {
    openSquares(1);
    EXPECT_FALSE(has<ToolPalette>("measure-tool-upload"));
    EXPECT_FALSE(has<ToolPalette>("measure-tool-symbol"));
    // Records the flag passed with each upload, which is false without a CAD drawing and true once
    // there is one. The same condition changes the button's label.
    std::vector<bool> adds;
    commands.addMapFromFile = [&](MeasureEditorState&, bool add) { adds.push_back(add); };
    int symbols = 0;
    commands.chooseSymbol = [&](MeasureEditorState&) { ++symbols; };
    auto uploadLabel = [this] {
        auto palette = build<ToolPalette>();
        return find<QAbstractButton>(palette.get(), "measure-tool-upload")->text();
    };
    EXPECT_EQ(uploadLabel(), u8("আপলোড"));
    tap<ToolPalette>("measure-tool-upload");
    editor->cadDrawing = nlohmann::ordered_json::object();
    EXPECT_EQ(uploadLabel(), u8("মৌজা ম্যাপ"));
    tap<ToolPalette>("measure-tool-upload");
    EXPECT_EQ(adds, (std::vector<bool>{false, true}));
    tap<ToolPalette>("measure-tool-symbol");
    EXPECT_EQ(symbols, 1);
}

TEST_F(BarsTest, PaletteHoldsTwelveButtonsInOrderWhenEverythingIsWired) {
    openSquares(1);
    // Upload and symbol appear only when their commands are set, so without these two empty
    // handlers the row would hold ten buttons.
    commands.addMapFromFile = [](MeasureEditorState&, bool) {};
    commands.chooseSymbol = [](MeasureEditorState&) {};
    auto palette = build<ToolPalette>();
    // The buttons come back in child order, so the list checks the order in which the palette
    // holds them and not their positions on screen.
    const auto buttons = palette->findChildren<primer::ToolPaletteButton*>();
    std::vector<QString> labels;
    for (auto* b : buttons) labels.push_back(b->text());
    const std::vector<QString> expected = {
        u8("আঁকুন"),  u8("হ্যাচ"),   u8("Point"), u8("Pan"),   u8("লাইন"),     u8("Dimension"),
        u8("Marker"), u8("বৃত্ত"),    u8("চিহ্ন"),  u8("টেক্সট"), u8("নির্বাচন"), u8("আপলোড")};
    EXPECT_EQ(labels, expected);
    // Narrow: the strip scrolls sideways so every button stays reachable.
    palette->resize(240, palette->height());
    // The new width reaches the layout and the scroll range through posted events, so the range is
    // read only after these have run.
    pumpTurns();
    auto* area = palette->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
}

// The palette is a white bar under its one-pixel rule: the strip and its row of buttons let the
// bar's white show between and beside the buttons.
TEST_F(BarsTest, PaletteIsAWhiteBarUnderItsRule) {
    openSquares(1);
    auto palette = build<ToolPalette>();
    // Wide enough to leave an empty stretch to the right of the last button, where column 880 is
    // sampled below.
    palette->resize(900, palette->sizeHint().height());
    pumpTurns();
    const QImage shot = palette->grab().toImage();
    // One row for the rule and 52 for the strip. The samples use widget coordinates as image
    // pixels, which agree at a device pixel ratio of 1.
    ASSERT_EQ(shot.height(), 53);
    // The rule, then white down to the strip's thin bar, far right of the last button.
    EXPECT_EQ(shot.pixelColor(880, 0), QColor(0xE0, 0xE3, 0xDE));
    for (int y : {1, 10, 30, 47}) EXPECT_EQ(shot.pixelColor(880, y), QColor(Qt::white)) << y;
    // Above the icon of a button that is not highlighted: its box is clear.
    auto* circle = find<QWidget>(palette.get(), "measure-tool-circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(shot.pixelColor(circle->mapTo(palette.get(), QPoint(circle->width() / 2, 2))),
              QColor(Qt::white));
}

// The tool buttons stand in the shared tool strip: 52 high with its thin bar over its lower
// edge, no bar of the row's own beneath.
TEST_F(BarsTest, PaletteLaysItsButtonsOutInTheToolStrip) {
    openSquares(1);
    commands.addMapFromFile = [](MeasureEditorState&, bool) {};
    commands.chooseSymbol = [](MeasureEditorState&) {};
    auto palette = build<ToolPalette>();
    // Too narrow for the twelve buttons, so the strip has something to scroll and therefore a
    // thumb to measure.
    palette->resize(240, palette->sizeHint().height());
    pumpTurns();
    auto* strip = palette->findChild<ToolStrip*>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->height(), 52);
    // The scroll area's own bar stays hidden and the strip's thin thumb stands in for it. At 2
    // high and ending at 52, the thumb covers the strip's last two pixel rows, 50 and 51.
    EXPECT_FALSE(strip->scrollArea()->horizontalScrollBar()->isVisible());
    const QRectF thumb = strip->thumb();
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_DOUBLE_EQ(thumb.height(), 2);
    EXPECT_DOUBLE_EQ(thumb.bottom(), 52);
    // Every button lies wholly inside the strip's height.
    for (auto* button : palette->findChildren<primer::ToolPaletteButton*>()) {
        // Mapped into the strip's coordinates, because a button's own position is relative to its
        // direct parent.
        const QRect box(button->mapTo(strip, QPoint(0, 0)), button->size());
        EXPECT_GE(box.top(), 0);
        // QRect::bottom() is the last row inside the box, one less than top plus height. The
        // strip's last row is 51 and the thumb takes two rows, so a button may reach row 49 at
        // most and is never covered by the thumb.
        EXPECT_LE(box.bottom(), 51 - 2);
    }
}

}  // namespace
}  // namespace quillmark::testing
