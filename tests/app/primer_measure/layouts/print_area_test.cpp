// The print area: the dialog's offered lines for a state, the rectangle each choice resolves
// to, the selection's print rectangle, the paper sizes and the layout paper line; the print
// area dialog and the "window" choice on a live editor; the print and export menu's rows; and
// the measurement report's rows and total.

#include "primer_measure/layouts/print_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <numbers>

#include "cad/dxf_reader.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/export/drawing_export.h"
#include "primer_measure/export/measurement_report.h"
#include "primer_measure/export/model_pdf.h"
#include "primer_measure/layouts/export_menu.h"
#include "primer_measure/layouts/layout_print.h"
#include "primer_measure/layouts/model_print_area.h"
#include "tests/app/primer_measure/document/state_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

// Keeps the options in their offered order, so comparing the result with a list checks the order
// of the dialog's lines as well as which ones are present.
std::vector<std::string> keysOf(const std::vector<PrintAreaOption>& options) {
    std::vector<std::string> keys;
    for (const PrintAreaOption& o : options) keys.push_back(o.key);
    return keys;
}

// Each case sets a different part of the offer and expects a full key list. "all", "view" and
// "window" appear even for an empty offer; the other lines come in around them.
TEST(PrintArea, OfferedLinesForAState) {
    struct Case {
        const char* name;
        PrintAreaOffer offer;
        std::vector<std::string> keys;
    };
    // The first two flags are set together and yield "only" at the front and "selection" further
    // down. The third flag yields "chosen", and each handle and name pair yields one "layout:"
    // line.
    const std::vector<Case> cases = {
        {"nothing", {}, {"all", "view", "window"}},
        {"selection", {true, true, false, {}}, {"only", "all", "view", "window", "selection"}},
        {"held window", {false, false, true, {}}, {"all", "view", "window", "chosen"}},
        // Two layouts of one name stay apart by their handles, in layout order.
        {"layouts",
         {false, false, false, {{"40", "Plan"}, {"41", "Plan"}}},
         {"all", "view", "window", "layout:40", "layout:41"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysOf(printAreaOptions(c.offer)), c.keys);
    }
    // With everything on at once the order is only, all, view, window, chosen, selection, layout.
    // That makes seven lines and puts the checked texts at 0, 4 and 6.
    const auto all = printAreaOptions({true, true, true, {{"40", "Plan"}}});
    // An ASSERT, because the lines below index into the list and a shorter one must stop the test
    // first.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0].text, kPrintAreaOnly);
    EXPECT_EQ(all[4].text, kPrintAreaChosen);
    EXPECT_EQ(all[6].text, std::string(kPrintAreaLayoutPrefix) + "Plan");
}

// All three rectangles are supplied to every case of the table, so the key alone decides which of
// them, if any, comes back.
TEST(PrintArea, ChoiceGivesItsRectangle) {
    const QRectF visible(0, 0, 800, 600);
    const QRectF held(10, 20, 30, 40);
    const QRectF selection(100, 100, 50, 50);
    // What a key should resolve to. An empty `area` stands for the whole drawing or for a choice
    // that carries no rectangle of its own, so the two flags and the handle are needed to tell
    // "all", "window" and a layout apart.
    struct Case {
        std::string key;
        std::optional<QRectF> area;
        bool window;
        bool only;
        std::optional<std::string> layout;
    };
    // "selection" and "only" share one rectangle and differ just in the last flag. The key
    // "layout:1A:x" shows that the handle is everything after the first colon: a handle with a
    // colon in it must come back whole as "1A:x".
    const std::vector<Case> cases = {
        {"all", std::nullopt, false, false, std::nullopt},
        {"view", visible, false, false, std::nullopt},
        {"chosen", held, false, false, std::nullopt},
        {"selection", selection, false, false, std::nullopt},
        {"only", selection, false, true, std::nullopt},
        {"window", std::nullopt, true, false, std::nullopt},
        {"layout:1A:x", std::nullopt, false, false, std::string("1A:x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ResolvedPrintArea r = resolvePrintArea(c.key, visible, held, selection);
        // Optionals are compared directly, so an empty result equals an expected `nullopt` and an
        // unexpected rectangle fails the case.
        EXPECT_EQ(r.area, c.area);
        EXPECT_EQ(r.startWindowTool, c.window);
        EXPECT_EQ(r.onlySelection, c.only);
        EXPECT_EQ(r.layoutHandle, c.layout);
    }
    // A canvas without size gives no area: the whole drawing.
    EXPECT_FALSE(resolvePrintArea("view", std::nullopt, held, selection).area);
}

// Covers the two sources of the rectangle, CAD bounds and item bounds, with the least size and the
// margin added to them.
TEST(PrintArea, SelectionRectangle) {
    // A single point at zoom 2: 10 screen pixels are 5 units, then 3% of the 10-unit side.
    const auto point = printSelectionRect(std::nullopt, {QRectF(50, 60, 0, 0)}, 2);
    // The optional is dereferenced next, so an empty result has to end the test here.
    ASSERT_TRUE(point);
    // The point at x = 50 grows to 45..55, and the margin of 0.3 moves the left edge to 44.7 and
    // the width to 10.6. Without the least size a lone point would have no extent for 3% to act
    // on.
    EXPECT_NEAR(point->left(), 50 - 5 - 0.3, 1e-12);
    EXPECT_NEAR(point->width(), 10 + 0.6, 1e-12);
    // CAD bounds joined with an item: 3% of the larger side (200) on every side.
    const auto joined = printSelectionRect(QRectF(0, 0, 100, 50), {QRectF(150, 20, 50, 100)}, 1);
    ASSERT_TRUE(joined);
    // The union runs from (0, 0) to (200, 120), and 3% of 200 is 6. The same 6 is used vertically,
    // giving -6..126, where 3% of the height would have given 3.6.
    EXPECT_NEAR(joined->left(), -6, 1e-12);
    EXPECT_NEAR(joined->top(), -6, 1e-12);
    EXPECT_NEAR(joined->right(), 206, 1e-12);
    EXPECT_NEAR(joined->bottom(), 126, 1e-12);
    // Neither CAD bounds nor items means there is nothing to frame, and the answer is empty
    // instead of a rectangle of zero size.
    EXPECT_FALSE(printSelectionRect(std::nullopt, {}, 1));
}

TEST(PrintArea, PaperSizesAndLayoutPaperLine) {
    struct Case {
        std::string paper;
        bool landscape;
        QSizeF points;
    };
    // Points per millimetre: 72 points to the inch over 25.4 mm to the inch. A4's 210 mm becomes
    // about 595.28 points.
    const double k = 72 / 25.4;
    // Landscape swaps the sides, so A3 is 420 wide and 297 high. "Letter" is expected to come out
    // with A4's 210 × 297 mm.
    const std::vector<Case> cases = {
        {"A4", false, {210 * k, 297 * k}},
        {"A3", true, {420 * k, 297 * k}},
        {"A1", false, {594 * k, 841 * k}},
        {"Letter", false, {210 * k, 297 * k}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        // No layout is passed, which leaves the paper name and the landscape switch to decide the
        // size.
        const QSizeF points = paperSizePoints(printPaperSizeMm(c.paper, c.landscape, nullptr));
        EXPECT_DOUBLE_EQ(points.width(), c.points.width());
        EXPECT_DOUBLE_EQ(points.height(), c.points.height());
    }
    // A layout's paper, turned by its rotation mode, wins over the name and the switch.
    const Json layout = {{"object", "LAYOUT"},
                         {"handle", Json::array({0, 1, 0x1A})},
                         {"layout_name", "Plan"},
                         {"plotsettings.paper_width", 420.0},
                         {"plotsettings.paper_height", 297.0},
                         {"plotsettings.plot_rotation_mode", 1}};
    const cad::CadDrawing drawing = cad::buildCadDrawing(Json{{"OBJECTS", Json::array({layout})}});
    // `at(0)` throws when the list is empty, so a layout that was not recognised fails the test
    // instead of reading past the end.
    const CadLayout plan = listCadLayouts(drawing).at(0);
    // The stored 420 × 297 comes back as 297 × 420 under rotation mode 1, although the arguments
    // ask for a landscape A1.
    EXPECT_EQ(printPaperSizeMm("A1", true, &plan), QSizeF(297, 420));
    EXPECT_EQ(layoutPaperLine(plan), "Plan\n297.0 × 420.0 mm");
    // Compares the characters of the two C strings, not their addresses. The second check needs
    // just a different text for a print that is not a layout.
    EXPECT_STREQ(printScaleNote(true), kLayoutScaleNote);
    EXPECT_STRNE(printScaleNote(false), kLayoutScaleNote);
}

// The paper line writes one decimal the way the layout's sizes read everywhere else: a half
// rounds up, whatever the C library does with ties.
TEST(PrintArea, LayoutPaperLineRoundsHalvesUp) {
    struct Case {
        double width, height;
        const char* line;
    };
    // 420.25, 297.75 and 0.25 are exact in binary and therefore true ties. Rounding ties to even
    // would write 420.2 and 0.2 for the first and last. As doubles, 210.05 lies slightly above its
    // decimal value and 296.95 slightly below, hence 210.1 but 296.9. The value 1e4 checks that no
    // exponent or digit grouping appears.
    const Case cases[] = {
        {420.25, 297.75, "Sheet\n420.3 × 297.8 mm"},
        {210.05, 296.95, "Sheet\n210.1 × 296.9 mm"},  // neither is an exact half
        {0.25, 1e4, "Sheet\n0.3 × 10000.0 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // No rotation mode is given, and the line is expected to keep width and height in their
        // stored order.
        const Json layout = {{"object", "LAYOUT"},
                             {"handle", Json::array({0, 1, 0x1B})},
                             {"layout_name", "Sheet"},
                             {"plotsettings.paper_width", c.width},
                             {"plotsettings.paper_height", c.height}};
        const cad::CadDrawing drawing =
            cad::buildCadDrawing(Json{{"OBJECTS", Json::array({layout})}});
        EXPECT_EQ(layoutPaperLine(listCadLayouts(drawing).at(0)), c.line);
    }
}

// Adds a lookup for the area dialog's lines to the shared editor fixture, so each test can wait
// for a line, check that it is absent or click it.
class PrintAreaEditor : public testing::StateFixture {
  protected:
    // Returns null both when no dialog is open and when the open one has no such line. That lets
    // it serve as a condition to poll. It looks the page up afresh on each call, so no button
    // pointer is kept across a dialog that closes.
    QPushButton* line(const char* key) {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QPushButton>(page, key) : nullptr;
    }
};

// Goes from the dialog to the tool: the held rectangle is offered, "window" is clicked, and the
// editor must end up in the drag tool with its hint shown and the old rectangle dropped.
TEST_F(PrintAreaEditor, WindowChoiceStartsThePrintWindowTool) {
    // Held beforehand so that the "chosen" line has a reason to appear. Nothing is selected, so
    // the two selection lines must be missing.
    setHeldPrintWindow(*state, QRectF(1, 2, 3, 4));
    const auto done = openCadPrint(*state);
    // The event loop has to run before the dialog can be searched, and waiting for a line of this
    // dialog also shows that the right page is open.
    ASSERT_TRUE(testing::pumpUntil([&] { return line("print-area-window") != nullptr; }));
    EXPECT_NE(line("print-area-chosen"), nullptr);
    EXPECT_EQ(line("print-area-only"), nullptr);
    EXPECT_EQ(line("print-area-selection"), nullptr);
    line("print-area-window")->click();
    ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(state->tool, MeasureEditorTool::modelWindow);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(kPrintWindowHint));
    // Picking "window" asks for a new rectangle, so the one set at the start must be gone before
    // anything is dragged.
    EXPECT_FALSE(heldPrintWindow(*state));
}

// While a map waits for its place the editor keeps its tool: the status line goes on asking for
// the map's place instead of announcing a rectangle drag that would not start.
TEST_F(PrintAreaEditor, WindowChoiceWhileAMapAwaitsItsPlaceKeepsToolAndHint) {
    // Set before the dialog opens, so the choice meets an editor that is already busy placing a
    // map.
    editor->mapPlacementPending = true;
    const QString waiting = QString::fromUtf8("ম্যাপের জায়গা · ট্যাপ করে বসান");
    // Written by hand and compared again at the end. Because it differs from the print window
    // hint, equality proves that the choice did not overwrite the status line.
    state->setStatusHint(waiting);
    setHeldPrintWindow(*state, QRectF(1, 2, 3, 4));
    const auto done = openCadPrint(*state);
    ASSERT_TRUE(testing::pumpUntil([&] { return line("print-area-window") != nullptr; }));
    line("print-area-window")->click();
    ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    // Still the tool from before the choice; the refusal is told through the toast checked below.
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
    EXPECT_EQ(state->statusHint(), waiting);
    // `back()` on an empty list is undefined, so the test must stop here if no toast was raised.
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, QString::fromUtf8(kToolPlacementPending));
    // The kept rectangle is given up all the same: the choice was to draw a new one.
    EXPECT_FALSE(heldPrintWindow(*state));
}

// Two rounds: a dragged rectangle is taken to the output dialog and cancelled there, then an
// ordinary print must offer the same rectangle as its "chosen" line.
TEST_F(PrintAreaEditor, DraggedWindowIsPrintedAndHeldForTheNextPrint) {
    editor->documentOpen = true;
    editor->document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    editor->document.items.push_back(plot({{0, 0}, {100, 0}, {100, 50}}));
    const QRectF dragged(10, 10, 60, 30);
    // Takes the same entry as a finished drag, with the rectangle in hand, so no pointer events
    // need to be sent to the canvas.
    const auto printed = useModelWindow(*state, dragged);
    // The print goes straight to its output dialog: no area dialog for a dragged rectangle.
    QPushButton* cancel = nullptr;
    // Looks for the output dialog's own button, since a page that is merely open could be the area
    // dialog. The pointer is assigned inside the condition and is non-null once the wait succeeds.
    ASSERT_TRUE(testing::pumpUntil([&] {
        cancel = dialogPage()
                     ? framework::findByKey<QPushButton>(dialogPage(), "model-output-cancel")
                     : nullptr;
        return cancel != nullptr;
    }));
    EXPECT_EQ(line("print-area-all"), nullptr);
    cancel->click();
    ASSERT_TRUE(testing::pumpUntil([&] { return printed.isCompleted(); }));
    // The rectangle is held although the output was cancelled: keeping it does not depend on a
    // completed print.
    EXPECT_EQ(heldPrintWindow(*state), dragged);

    const auto again = openCadPrint(*state);
    ASSERT_TRUE(testing::pumpUntil([&] { return line("print-area-chosen") != nullptr; }));
    EXPECT_EQ(line("print-area-chosen")->text(), QString::fromUtf8(kPrintAreaChosen));
    // Any widget inside the dialog serves to find the modal to close. Closing this way makes no
    // choice, yet the future must still complete or a caller would wait for ever.
    framework::closeModal(line("print-area-chosen"));
    ASSERT_TRUE(testing::pumpUntil([&] { return again.isCompleted(); }));
}

// Closing the dialog must be quiet: no toast, no follow-up dialog and no change of tool.
TEST_F(PrintAreaEditor, DismissedDialogStartsNothing) {
    editor->document.items.push_back(plot({{0, 0}, {10, 0}, {10, 10}}));
    // The selection holds positions in `items`, here the plot just added. It is what brings up the
    // "only" and "selection" lines.
    state->itemSelection() = {0};
    const auto done = openCadPrint(*state);
    ASSERT_TRUE(testing::pumpUntil([&] { return line("print-area-only") != nullptr; }));
    EXPECT_NE(line("print-area-selection"), nullptr);
    // The line is used here to reach the dialog, not clicked, so "all" is not chosen.
    framework::closeModal(line("print-area-all"));
    ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_EQ(state->tool, MeasureEditorTool::pan);
}

// The width and height of the one image a model PDF holds.
std::pair<int, int> modelPdfImageSize(const ExportBytes& bytes) {
    // Built from the full byte range, so zero bytes in the compressed parts do not cut the text
    // short.
    const std::string pdf(bytes.begin(), bytes.end());
    // Reads the digits after the first match of the key; `atoi` stops at the first character that
    // is no digit. A missing key gives -1, which the callers catch by requiring a height above
    // zero before they divide.
    const auto number = [&pdf](const char* key) {
        const std::size_t at = pdf.find(key);
        return at == std::string::npos ? -1 : std::atoi(pdf.c_str() + at + std::strlen(key));
    };
    return {number("/Width "), number("/Height ")};
}

// "Only the selection" prints the selection widened to whole groups, over their bounds: from
// the selection bar's print and from the area dialog's line alike.
TEST_F(PrintAreaEditor, OnlyTheSelectionPrintsWholeGroupsOverTheirBounds) {
    editor->documentOpen = true;
    editor->document.name = "groups";
    editor->document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    // Both plots carry the same group value, which is what ties them together. Labels and the area
    // text are switched off for them.
    const Json grouped{{"group", "g"}, {"showLabels", false}, {"hideArea", true}};
    // The third plot, without a group, is the control. Had it been included the bounds would be
    // 400 × 400, and had the group not been widened they would be 100 × 100. Either way the page
    // would be square, with a ratio of 1 instead of about 3.42.
    editor->document.items.push_back(
        makeMeasureItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, grouped));
    editor->document.items.push_back(
        makeMeasureItem("plot", {{300, 0}, {400, 0}, {400, 100}, {300, 100}}, grouped));
    editor->document.items.push_back(plot({{0, 300}, {100, 300}, {100, 400}, {0, 400}}));
    // Declared ahead of the delivery because the save callback holds a reference to it and must
    // not outlive it.
    std::vector<ExportBytes> saved;
    ModelPdfDelivery delivery;
    delivery.print = [](const embedding::EncodableValue&) { return framework::readyFuture(); };
    // Collects the bytes in place of writing a file and answers at once with a path, so the flow
    // runs on as after a successful save.
    delivery.save = [&](ExportBytes bytes, std::string name, std::string) {
        saved.push_back(std::move(bytes));
        return framework::readyFuture(std::string("/downloads/") + name);
    };
    // Shared by both rounds: waits for the output dialog, then presses save. A failed wait is
    // recorded but does not end the calling test from in here, so the click needs its own null
    // check.
    const auto save = [&] {
        QPushButton* button = nullptr;
        EXPECT_TRUE(testing::pumpUntil([&] {
            button = dialogPage()
                         ? framework::findByKey<QPushButton>(dialogPage(), "model-output-save")
                         : nullptr;
            return button != nullptr;
        }));
        if (button) button->click();
    };
    // The two grouped plots span 400 × 100; 3% of 400 on every side gives 424 × 124.
    const double wanted = 424.0 / 124.0;

    state->itemSelection() = {0};
    // The `true` asks for the selection alone and leaves out the area dialog, which is why
    // `save()` can wait for the output dialog directly.
    const auto fromBar = openCadPrint(*state, std::nullopt, true, {}, delivery);
    save();
    // Both conditions are awaited, as the bytes are read right after and the finished future alone
    // would not show that a file was delivered.
    ASSERT_TRUE(testing::pumpUntil([&] { return fromBar.isCompleted() && saved.size() == 1; }));
    auto [width, height] = modelPdfImageSize(saved[0]);
    ASSERT_GT(height, 0);
    // The ratio is compared, not the pixel counts, which depend on the resolution. The tolerance
    // leaves room for rounding the sides to whole pixels.
    EXPECT_NEAR(static_cast<double>(width) / height, wanted, 0.01);

    // Starts from the other member of the group this time; the result must be the same, so
    // widening works from either plot.
    state->itemSelection() = {1};
    const auto fromDialog = openCadPrint(*state, std::nullopt, false, {}, delivery);
    ASSERT_TRUE(testing::pumpUntil([&] { return line("print-area-only") != nullptr; }));
    line("print-area-only")->click();
    save();
    // The first file is still in the list, so the second print is done when the count reaches 2.
    ASSERT_TRUE(
        testing::pumpUntil([&] { return fromDialog.isCompleted() && saved.size() == 2; }));
    std::tie(width, height) = modelPdfImageSize(saved[1]);
    ASSERT_GT(height, 0);
    EXPECT_NEAR(static_cast<double>(width) / height, wanted, 0.01);
    EXPECT_TRUE(toasts.empty());
}

// A row exists when its action is set. Project, model and the two known kinds give four rows; the
// commands left unset give none, and the kind the exporter does not know is skipped.
TEST(ExportMenu, RowsFollowTheOutputsThatExist) {
    int ran = 0;
    std::string exported;
    ExportMenuActions actions;
    actions.saveProject = [&] { ++ran; };
    actions.modelPrint = [&] { ++ran; };
    actions.drawingKinds = {"pdf", "csv", "no-such-kind"};
    actions.exportDrawing = [&](const std::string& kind) { exported = kind; };
    const std::vector<ExportMenuRow> rows = exportMenuRows(actions);
    std::vector<std::string> keys;
    for (const ExportMenuRow& row : rows) keys.push_back(row.key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"measure-output-project", "measure-output-model",
                                        "measure-output-export-pdf", "measure-output-export-csv"}));
    EXPECT_EQ(rows[1].title, kMenuModelTitle);
    EXPECT_EQ(rows[3].title, drawingExportKind("csv")->title);
    // Running the row must hand over its own kind, which shows that each kind row remembers its id
    // and not, say, the last one of the loop.
    rows[3].run();
    EXPECT_EQ(exported, "csv");

    // The editor's own menu: five command rows, then every kind the exporter can write.
}

// Loads the sample drawing from the source tree, whose root comes from the environment variable
// QM_SOURCE_DIR. The check on opening is an EXPECT because ASSERT cannot be used in a function
// that returns a value.
cad::CadObjectList fixtureDxf() {
    QFile file(QString::fromUtf8(qgetenv("QM_SOURCE_DIR")) +
               "/tests/app/primer_measure/layouts/layout_sheet.dxf");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The reader wants unsigned bytes while `QByteArray` holds `char`, hence the cast. The span
    // only views `bytes`, which stays alive throughout the call.
    return cad::readDxf(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
}

// Follows one layout all the way: offered by name, shown with its own paper, zoomed in the
// preview, and saved as a PDF whose page has the sheet's size.
TEST_F(PrintAreaEditor, LayoutOfferedAndSavedOnItsOwnPaper) {
    editor->documentOpen = true;
    // The colon and the slash are there on purpose: the saved name below must have each replaced
    // by an underscore, with the space kept.
    editor->document.name = "plot: 12/3";
    editor->cadDrawing = cad::buildCadDrawing(fixtureDxf()).toJson();
    std::vector<std::pair<std::string, ExportBytes>> saved;
    int printed = 0;
    ModelPdfDelivery delivery;
    delivery.print = [&](const embedding::EncodableValue&) {
        ++printed;
        return framework::readyFuture();
    };
    delivery.save = [&](ExportBytes bytes, std::string name, std::string) {
        saved.emplace_back(name, std::move(bytes));
        return framework::readyFuture(std::string("/downloads/") + name);
    };
    const auto done = openCadPrint(*state, std::nullopt, false, {}, delivery);
    // The keys carry the handle in decimal: 26 is hexadecimal 1A and 27 is 1B.
    ASSERT_TRUE(testing::pumpUntil([&] { return line("print-area-layout:26") != nullptr; }));
    // Tab order puts "Empty sheet" (1B) before "Site plan" (1A); "Model" is not offered.
    EXPECT_EQ(line("print-area-layout:27")->text(), QStringLiteral("Layout · Empty sheet"));
    EXPECT_EQ(line("print-area-layout:26")->text(), QStringLiteral("Layout · Site plan"));
    EXPECT_EQ(line("print-area-layout:34"), nullptr);
    line("print-area-layout:26")->click();

    QWidget* dialog = nullptr;
    ASSERT_TRUE(testing::pumpUntil([&] {
        dialog = dialogPage() ? framework::findByKey<QWidget>(dialogPage(), "layout-output-dialog")
                              : nullptr;
        return dialog != nullptr;
    }));
    EXPECT_EQ(framework::findByKey<QLabel>(dialog, "layout-output-paper")->text(),
              QStringLiteral("Site plan\n297.0 × 210.0 mm"));
    // No paper controls for a layout.
    EXPECT_EQ(framework::findByKey<QWidget>(dialog, "model-output-paper"), nullptr);
    // The sheet's preview zooms as the model's does, between 1 and 12 times.
    auto* preview = framework::findByKey<QWidget>(dialog, "model-output-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_DOUBLE_EQ(preview->property("zoom").toDouble(), 1.0);
    const QPointF centre(preview->width() / 2.0, preview->height() / 2.0);
    // The zoom carries over from one step to the next. One notch takes it from 1 to 1.25, forty
    // more run into the upper limit of 12, and eighty back run into the lower limit of 1.
    for (const int notches : {1, 40, -80}) {
        // A notch is 120 units of angle delta. The pixel delta is left empty, so the preview has
        // to work from the angle as it would for an ordinary mouse wheel.
        QWheelEvent wheel(centre, preview->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // `sendEvent` delivers before it returns and takes no ownership, so the event can live on
        // the stack and the zoom can be read on the next line.
        QCoreApplication::sendEvent(preview, &wheel);
        EXPECT_DOUBLE_EQ(preview->property("zoom").toDouble(),
                         notches == 1 ? 1.25 : notches > 0 ? 12.0 : 1.0);
    }
    framework::findByKey<QPushButton>(dialog, "model-output-save")->click();
    ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_TRUE(testing::pumpUntil([&] { return !saved.empty(); }));
    // Save and print are separate ways out of the dialog; pressing save must not reach the printer
    // as well.
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(saved[0].first, "plot_ 12_3-model.pdf");
    const std::string pdf(saved[0].second.begin(), saved[0].second.end());
    // 297 × 210 mm, the sheet filling the page edge to edge.
    EXPECT_NE(pdf.find("/MediaBox [0 0 841.8897637795276 595.2755905511812]"), std::string::npos);
    // The matrix scales the image to the full page width and height with a zero offset, so no
    // margin is left. The numbers are 297 and 210 mm times 72 / 25.4.
    EXPECT_NE(pdf.find("q 841.8897637795276 0 0 595.2755905511812 0.0 0.0 cm /Im4 Do Q"),
              std::string::npos);
    EXPECT_TRUE(toasts.empty());
}

// Calls the layout print directly with two handles that cannot be printed, one refused for its
// plot type and one that matches no layout. Each must end with its own message and without a
// dialog.
TEST_F(PrintAreaEditor, RefusedLayoutShowsItsMessageAndNoDialog) {
    editor->documentOpen = true;
    const Json layout = {{"object", "LAYOUT"},
                         {"handle", Json::array({0, 1, 0x1A})},
                         {"layout_name", "Named"},
                         {"plotsettings.plot_type", 3}};
    editor->cadDrawing = cad::buildCadDrawing(Json{{"OBJECTS", Json::array({layout})}}).toJson();
    struct Case {
        std::string handle;
        const char* message;
    };
    for (const Case& c : {Case{"26", kLayoutNamedView}, Case{"99", kLayoutNotFound}}) {
        SCOPED_TRACE(c.handle);
        // Cleared for each case, so the second cannot pass on a message left over from the first.
        editor->lastError.reset();
        const auto done = printLayout(*state, c.handle);
        ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
        // The busy task shows a format error's own message in its error toast.
        EXPECT_EQ(editor->lastError, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogPage(), nullptr);
    }
}

// The paper name stays "A4" and landscape stays false even for a 297 × 420 sheet. The true size
// travels in the two millimetre fields.
TEST(LayoutPrint, RequestCarriesThePapersMillimetres) {
    const embedding::EncodableValue request =
        layoutPrintRequest(ExportBytes{1, 2}, "Plan", QSizeF(297, 420));
    // `std::get` throws if the value holds another type and `at` throws if a key is missing, so
    // these lines check the types and the names of the fields along with their values.
    const auto& map = std::get<embedding::EncodableMap>(request);
    EXPECT_EQ(std::get<std::string>(map.at(embedding::EncodableValue("paper"))), "A4");
    EXPECT_EQ(std::get<bool>(map.at(embedding::EncodableValue("landscape"))), false);
    EXPECT_EQ(std::get<double>(map.at(embedding::EncodableValue("paperWidthMm"))), 297.0);
    EXPECT_EQ(std::get<double>(map.at(embedding::EncodableValue("paperHeightMm"))), 420.0);
}

// The plain editor fixture under a name of its own, which keeps the menu's tests in a separate
// suite.
class ExportMenuEditor : public testing::StateFixture {};

TEST_F(ExportMenuEditor, EditorMenuRowsAndClosingWithoutChoice) {
    // Five command rows, then every kind the exporter can write; no TIFF row (not built).
    const std::vector<ExportMenuRow> full = exportMenuRows(editorExportMenuActions(*state));
    // Checked before the rows are indexed. The five commands fill 0 to 4, so index 5 is the first
    // export kind.
    ASSERT_EQ(full.size(), 5 + availableDrawingExportKinds({}).size());
    EXPECT_EQ(full[1].key, "measure-output-desk");
    EXPECT_EQ(full[5].key, "measure-output-export-pdf");

    int ran = 0;
    ExportMenuActions actions;
    actions.modelPrint = [&] { ++ran; };
    actions.saveProject = [&] { ++ran; };
    // With two actions set, the menu shows two rows; the print desk row, whose action is unset,
    // must be missing from the sheet too.
    auto shown = showExportMenu(*state, actions);
    ASSERT_TRUE(testing::pumpUntil([&] { return dialogPage() != nullptr; }));
    ASSERT_NE(framework::findByKey<QWidget>(dialogPage(), "measure-output-hint"), nullptr);
    EXPECT_EQ(framework::findByKey<QPushButton>(dialogPage(), "measure-output-desk"), nullptr);
    framework::closeModal(framework::findByKey<QWidget>(dialogPage(), "measure-output-hint"));
    ASSERT_TRUE(testing::pumpUntil([&] { return shown.isCompleted(); }));
    // Closing the sheet completes the future but runs neither action.
    EXPECT_EQ(ran, 0);

    // A row closes the sheet, then starts its command.
    shown = showExportMenu(*state, actions);
    ASSERT_TRUE(testing::pumpUntil([&] { return dialogPage() != nullptr; }));
    framework::findByKey<QPushButton>(dialogPage(), "measure-output-model")->click();
    ASSERT_TRUE(testing::pumpUntil([&] { return shown.isCompleted(); }));
    // The counter goes from 0 to 1, so the clicked row ran once and the project row did not run.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(dialogPage(), nullptr);
}

// Every command row in menu order; the source map row only while a layer qualifies.
TEST(ExportMenu, SourceMapRowSitsBetweenTheModelPrintAndTheKinds) {
    // Each action appends its own word, so one list shows both that every row runs the right
    // action and in which order the rows stand.
    std::vector<std::string> ran;
    // The inner lambda refers to the list but copies the pointer `what`. It is called long after
    // the outer one has returned, and the string literal behind the pointer still exists then.
    const auto runs = [&ran](const char* what) { return [&ran, what] { ran.push_back(what); }; };
    ExportMenuActions actions;
    actions.saveProject = runs("project");
    actions.sendToPrintDesk = runs("desk");
    actions.plotDxf = runs("plot-dxf");
    actions.coordinateReport = runs("coordinates");
    actions.modelPrint = runs("model");
    actions.saveSourceMap = runs("tiff");
    for (const DrawingExportKind& kind : drawingExportKinds())
        actions.drawingKinds.push_back(kind.id);
    actions.exportDrawing = [&ran](const std::string& kind) { ran.push_back(kind); };

    const std::vector<ExportMenuRow> rows = exportMenuRows(actions);
    // Six commands and ten kinds. The source map takes index 5, which moves the kinds to 6 to 15.
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[5].key, "measure-output-source-map");
    EXPECT_EQ(rows[5].title, kMenuSourceMapTitle);
    EXPECT_EQ(rows[5].subtitle, kMenuSourceMapSubtitle);
    EXPECT_EQ(rows[6].key, "measure-output-export-pdf");
    EXPECT_EQ(rows[15].key, "measure-output-export-csv");
    for (const ExportMenuRow& row : rows) row.run();
    EXPECT_EQ(ran,
              (std::vector<std::string>{"project", "desk", "plot-dxf", "coordinates", "model",
                                        "tiff", "pdf", "png-transparent", "png-white", "png-map",
                                        "jpg", "svg", "dxf", "dxf-map", "survey-csv", "csv"}));
    // Emptying the action is enough to drop its row, leaving 15.
    actions.saveSourceMap = {};
    EXPECT_EQ(exportMenuRows(actions).size(), 15u);
}

TEST(ExportMenu, SourceMapSizeDropsTheFraction) {
    struct Case {
        double width;
        double height;
        const char* text;
    };
    // The fraction is cut, not rounded: 7016.9 gives 7016 and 0.4 gives 0. NaN and infinity have
    // no integer value to convert to, so they must be caught beforehand and are written as 0.
    for (const Case& c :
         {Case{7016, 4961, "৭০১৬ × ৪৯৬১ px"}, Case{7016.9, 4961.5, "৭০১৬ × ৪৯৬১ px"},
          Case{0.4, 12, "০ × ১২ px"}, Case{NAN, INFINITY, "০ × ০ px"}}) {
        EXPECT_EQ(sourceMapSizeText(c.width, c.height), c.text) << c.width << " " << c.height;
    }
}

TEST_F(ExportMenuEditor, MenuIsTitledAndOffersTheSourceMapOnlyWhenALayerQualifies) {
    std::vector<std::size_t> saved;
    // The service refers to this list instead of copying it, so filling it later changes what the
    // same services report: first no layer, then one.
    std::vector<SourceMapChoice> qualifying;
    ExportMenuServices services;
    services.sourceMaps = [&qualifying](const MeasureEditorState&) { return qualifying; };
    services.saveSourceMapTiff = [&saved](MeasureEditorState&, std::size_t layer) {
        saved.push_back(layer);
        return framework::readyFuture();
    };
    // No layer keeps its source: no row, the fifteen others stay.
    EXPECT_EQ(exportMenuRows(editorExportMenuActions(*state, services)).size(),
              5 + availableDrawingExportKinds({}).size());

    // Filled before the menu opens, since the row has to be there when the sheet is built. The
    // first value is the layer's number, followed by its name and pixel size.
    qualifying = {{2, "mouza.tif", 7016, 4961}};
    auto shown = showExportMenu(*state, services);
    ASSERT_TRUE(testing::pumpUntil([&] { return dialogPage() != nullptr; }));
    bool titled = false;
    for (const QLabel* label : dialogPage()->findChildren<QLabel*>()) {
        titled = titled || label->text() == QString::fromUtf8("প্রিন্ট ও এক্সপোর্ট");
    }
    EXPECT_TRUE(titled);
    auto* row = framework::findByKey<QPushButton>(dialogPage(), "measure-output-source-map");
    ASSERT_NE(row, nullptr);
    // One qualifying layer is saved without a choice.
    row->click();
    ASSERT_TRUE(testing::pumpUntil([&] { return shown.isCompleted(); }));
    ASSERT_TRUE(testing::pumpUntil([&] { return !saved.empty(); }));
    // The layer number 2 is passed on, not the choice's position in the list, which would be 0.
    EXPECT_EQ(saved, std::vector<std::size_t>{2});
    EXPECT_EQ(dialogPage(), nullptr);
}

// With more than one choice a sheet asks which to save. It is dismissed once, used once, and
// finally given an empty list.
TEST_F(ExportMenuEditor, TwoSourceMapsAreChosenFromASheet) {
    // The layers are 0 and 3, so number and list position differ for the second. Its row key ends
    // in 3, and 3 is what must reach the save.
    const std::vector<SourceMapChoice> choices = {{0, "sheet-1.pdf", 7016, 4961},
                                                  {3, "mouza.tif", 5000.7, 3000.2}};
    std::vector<std::size_t> saved;
    const auto save = [&saved](MeasureEditorState&, std::size_t layer) {
        saved.push_back(layer);
        return framework::readyFuture();
    };
    // Dismissed: nothing is saved.
    auto done = saveSourceMapOf(*state, choices, save);
    ASSERT_TRUE(testing::pumpUntil([&] { return dialogPage() != nullptr; }));
    framework::closeModal(framework::findByKey<QWidget>(dialogPage(), "measure-source-map-0"));
    ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(saved.empty());

    done = saveSourceMapOf(*state, choices, save);
    ASSERT_TRUE(testing::pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* second = framework::findByKey<QPushButton>(dialogPage(), "measure-source-map-3");
    ASSERT_NE(second, nullptr);
    // A row's title over its subtitle, as its two labels write them.
    const auto rowText = [](QWidget* row) {
        // The labels are found by object name. A missing one reads as empty text, so the
        // comparison fails with a readable difference instead of a crash.
        const auto* title = row->findChild<QLabel*>(QStringLiteral("measure-output-row-title"));
        const auto* sub = row->findChild<QLabel*>(QStringLiteral("measure-output-row-subtitle"));
        return (title ? title->text() : QString()) + QStringLiteral("\n") +
               (sub ? sub->text() : QString());
    };
    EXPECT_EQ(rowText(second), QStringLiteral("mouza.tif\n৫০০০ × ৩০০০ px"));
    EXPECT_EQ(rowText(framework::findByKey<QPushButton>(dialogPage(), "measure-source-map-0")),
              QStringLiteral("sheet-1.pdf\n৭০১৬ × ৪৯৬১ px"));
    second->click();
    ASSERT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(saved, std::vector<std::size_t>{3});

    // None qualifies: nothing opens.
    done = saveSourceMapOf(*state, {}, save);
    // Checked without running the event loop: the future must already be complete when the call
    // returns.
    EXPECT_TRUE(done.isCompleted());
    EXPECT_EQ(dialogPage(), nullptr);
}

// Builds the document in two steps, first with items that give no row, then with a circle, a line
// and a plot whose areas can be worked out by hand.
TEST(MeasurementReport, RowsAndTotal) {
    MeasureDocument document;
    document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    // Half a foot per pixel, so lengths halve and areas shrink to a quarter.
    document.feetPerPixel = 0.5;
    // Only texts, markers and dimensions: no rows, total 0.
    document.items.push_back(makeMeasureItem("text", {{0, 0}}, Json{{"text", "N"}}));
    document.items.push_back(makeMeasureItem("dimension", {{0, 0}, {10, 0}}, Json::object()));
    EXPECT_TRUE(measurementReportRows(document).empty());
    // A circle of radius 10 ft (20 px) and a 10 × 10 ft plot, with a line between them.
    document.items.push_back(
        makeMeasureItem("circle", {{100, 100}}, Json{{"circleData", {{"radiusPx", 20.0}}}}));
    document.items.push_back(makeMeasureItem("line", {{0, 0}, {30, 40}}, Json::object()));
    document.items.push_back(
        makeMeasureItem("plot", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, Json{{"dagNo", "12"}}));
    const auto rows = measurementReportRows(document);
    ASSERT_EQ(rows.size(), 3u);
    // Rows keep the order of the items. The radius of 20 px is 10 ft, which gives 100π, about
    // 314.16 square feet.
    EXPECT_NEAR(rows[0].squareFeet, std::numbers::pi * 100, 1e-6);
    // A line encloses nothing but still gets a row, with an area of 0, so the row count is not the
    // count of areas.
    EXPECT_EQ(rows[1].squareFeet, 0);
    // 20 × 20 px are 400 square pixels, and times 0.25 that is 100 square feet.
    EXPECT_NEAR(rows[2].squareFeet, 100, 1e-9);
    double total = 0;
    for (const auto& row : rows) total += row.squareFeet;
    EXPECT_NEAR(total, 414.16, 0.01);
    // The total has to be the sum of the unrounded areas, formatted once in the document's own
    // style. Adding up the rounded row texts could give a different last digit.
    EXPECT_EQ(measurementReportTotal(document, rows),
              formatAreaLabel(document.drawingStyle, total));
}

}  // namespace
}  // namespace quillmark::primer
