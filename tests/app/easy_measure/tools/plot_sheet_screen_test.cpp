// The plot sheet on the easy workspace screen, opened by a hold (a right click) on a plot: its
// rows, switches that act while it stays open, the road marking, the actions that close it
// (delete, edit, renumber, label size, hatch, divide), a plot that went away while it was open,
// the hatch pick of the tool rail, and a DXF drawing handed in when the screen opens.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>

#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_layers_panel.h"
#include "easy_measure/tools/easy_plot_sheet.h"
#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/tools/easy_side_marks.h"
#include "easy_measure/workspace/easy_partition_entry.h"
#include "easy_measure/workspace/install_easy_measure.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/primer_store/easy_restore.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

// Tests open the workspace, send mouse events to its canvas and look for widgets by key on the top
// route. The helpers read state, nav and canvas, so a test that does not go through open() has to
// set canvas itself before click or hold, and state too when it builds the screen by hand.
class PlotSheetScreenTest : public EasyScreenFixture {
  protected:
    // One test installs an opener that captures a local vector by reference. It has to be gone
    // before another test could call it, or it would write to a vector that no longer exists.
    void TearDown() override {
        setFreeformOpener(nullptr);
        EasyScreenFixture::TearDown();
    }
    EasyWorkspace& open() {
        EasyWorkspace& s = openScreen();
        s.model().settings().snap = false;
        EasyPlot plot;
        plot.name = "প্লট ১";
        // A square from 300 to 400 both ways, so (350, 350), where openSheet presses, is its
        // middle.
        plot.points = {{300, 300}, {400, 300}, {400, 400}, {300, 400}};
        s.model().drawing().plots.push_back(plot);
        // The commit gives the history a state that contains the plot; the delete test goes back
        // to it.
        s.model().commit("প্লট");
        pumpTurns();
        canvas = s.canvasWidget();
        return s;
    }
    // Reads the model on each call, so it stays valid after a test or an action replaces the list.
    // The plot must exist, as the index is not checked.
    EasyPlot& plot(int i = 0) {
        return state->model().drawing().plots[static_cast<std::size_t>(i)];
    }
    // Turns drawing coordinates into canvas coordinates through the current view. The result is
    // good for that view only, so it is worked out again for each event.
    QPointF onScreen(EasyPoint p) const {
        const ViewPoint v = state->model().view.imageToView({p.x, p.y});
        return {v.x, v.y};
    }
    // As usual in Qt, buttons is the state after the event: a press includes its own button, a
    // release passes NoButton. sendEvent delivers at once, and the callers then pump so that
    // queued work can run.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    }
    void click(EasyPoint p) {
        send(QEvent::MouseButtonPress, onScreen(p), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, onScreen(p), Qt::LeftButton, Qt::NoButton);
        pumpTurns();
    }
    // A right click is an immediate hold.
    void hold(EasyPoint p) {
        send(QEvent::MouseButtonPress, onScreen(p), Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseButtonRelease, onScreen(p), Qt::RightButton, Qt::NoButton);
        pumpTurns();
    }
    // With a single route there is just the workspace, so no dialog is open and the result is
    // null. The search covers the top route's page alone. The sheet can change its rows after a
    // switch, so tests look a widget up again instead of keeping the pointer.
    QWidget* dialogKey(const char* name) {
        if (nav->routeCount() < 2) return nullptr;
        return framework::findByKey<QWidget>(nav->currentRoute()->page(), QString::fromUtf8(name));
    }
    void tap(QWidget* w) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // after a missing widget.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
        pumpTurns();
    }
    // Dialogs may appear some turns after the tap that opens them, so this waits for the widget
    // before it is pressed.
    void tapDialog(const char* name) {
        ASSERT_TRUE(pumpUntil([&] { return dialogKey(name) != nullptr; })) << name;
        tap(dialogKey(name));
    }
    // Also false when another dialog lies on top, since dialogKey looks at the current route only.
    // Waiting for !sheetOpen() therefore does not by itself prove that the sheet has been closed.
    bool sheetOpen() { return dialogKey("plot-sheet") != nullptr; }
    void openSheet() {
        hold({350, 350});
        ASSERT_TRUE(pumpUntil([&] { return sheetOpen(); }));
    }
    // The row must be there, as the pointer is not checked. A row without the property would read
    // as off.
    bool rowOn(const char* name) { return dialogKey(name)->property("on").toBool(); }

    EasyCanvasWidget* canvas = nullptr;
};

TEST_F(PlotSheetScreenTest, AHoldOpensTheSheetWithItsRowsAndSelectsInTheSelectTool) {
    EasyWorkspace& s = open();
    // The hold adds to the selection only in this tool, so it is chosen before the sheet is
    // opened.
    s.selectTool(toolmode::kSelectTool);
    pumpTurns();
    openSheet();
    EXPECT_EQ(s.model().selection.keys(), std::vector<std::string>{"plot:0"});
    // Beside the pressed point, to its right while there is room.
    const QPoint pressed = canvas->mapToGlobal(onScreen({350, 350}).toPoint());
    EXPECT_GT(dialogKey("plot-sheet")->mapToGlobal(QPoint(0, 0)).x(), pressed.x());
    auto* title = qobject_cast<QLabel*>(dialogKey("plot-sheet-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("প্লট ১"));
    // The full set for a plain plot. The divide row belongs to it, but a road does not have it.
    for (const char* row :
         {"plot-sheet-sides", "plot-sheet-area", "plot-sheet-number", "plot-sheet-renumber",
          "plot-sheet-hide-all", "plot-sheet-road", "plot-sheet-hatch", "plot-sheet-divide",
          "plot-sheet-edit", "plot-sheet-label-size", "plot-sheet-delete", "plot-sheet-close"}) {
        EXPECT_NE(dialogKey(row), nullptr) << row;
    }
    // The plot has a name but no dag number, and this row speaks of the number alone.
    auto* noNumber = qobject_cast<QLabel*>(dialogKey("plot-sheet-renumber-subtitle"));
    ASSERT_NE(noNumber, nullptr);
    EXPECT_EQ(noNumber->text(), QStringLiteral("এখনো নম্বর নেই"));
    auto* noHatch = qobject_cast<QLabel*>(dialogKey("plot-sheet-hatch-subtitle"));
    ASSERT_NE(noHatch, nullptr);
    EXPECT_EQ(noHatch->text(), QStringLiteral("নেই"));
    // The swatch widget exists only for a plot with a hatch; it is not merely hidden.
    EXPECT_EQ(dialogKey("plot-sheet-hatch-swatch"), nullptr);
    auto* size = qobject_cast<QLabel*>(dialogKey("plot-sheet-label-size-subtitle"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text(), QStringLiteral("স্মার্ট"));
}

TEST_F(PlotSheetScreenTest, SwitchesActWhileTheSheetStaysOpenAndCloseKeepsThem) {
    EasyWorkspace& s = open();
    openSheet();
    EXPECT_TRUE(rowOn("plot-sheet-sides"));
    tap(dialogKey("plot-sheet-sides"));
    ASSERT_TRUE(sheetOpen());
    EXPECT_FALSE(plot().showsSideLabels());
    EXPECT_FALSE(rowOn("plot-sheet-sides"));
    // The row's accessible text has to follow the switch as well as its on property, otherwise a
    // screen reader would still announce the old state.
    EXPECT_EQ(dialogKey("plot-sheet-sides")->accessibleDescription(),
              QStringLiteral("বাহুর মাপ · লুকানো"));
    EXPECT_EQ(s.model().history.entries().back().label, "প্লটে যা দেখাবে");

    // Hide all: the label switches stay with their values but take no tap.
    tap(dialogKey("plot-sheet-hide-all"));
    EXPECT_TRUE(plot().labelsHidden);
    EXPECT_FALSE(dialogKey("plot-sheet-area")->isEnabled());
    tap(dialogKey("plot-sheet-area"));
    // The disabled row passes the tap on to nothing. showsArea() stays true because hide all is a
    // flag of its own and leaves the separate label values untouched, so they return when it is
    // switched off.
    EXPECT_TRUE(plot().showsArea());

    // The switches have already changed the drawing, so closing has nothing to apply or to take
    // back.
    tap(dialogKey("plot-sheet-close"));
    EXPECT_TRUE(pumpUntil([&] { return !sheetOpen(); }));
    EXPECT_TRUE(plot().labelsHidden);
    EXPECT_FALSE(plot().showsSideLabels());
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
}

TEST_F(PlotSheetScreenTest, TheRoadSwitchChangesTheSheetAtOnce) {
    EasyWorkspace& s = open();
    openSheet();
    EXPECT_EQ(dialogKey("plot-sheet-road-pill"), nullptr);
    tap(dialogKey("plot-sheet-road"));
    ASSERT_TRUE(sheetOpen());
    EXPECT_TRUE(plot().isRoad());
    EXPECT_EQ(s.hintText(), QStringLiteral("রাস্তা হিসেবে চিহ্নিত হলো"));
    EXPECT_EQ(s.model().history.entries().back().label, "রাস্তা চিহ্ন");
    EXPECT_NE(dialogKey("plot-sheet-road-pill"), nullptr);
    // A road cannot be divided from here, so the row is missing altogether while the plot is a
    // road.
    EXPECT_EQ(dialogKey("plot-sheet-divide"), nullptr);
    auto* roadTitle = qobject_cast<QLabel*>(dialogKey("plot-sheet-road-title"));
    ASSERT_NE(roadTitle, nullptr);
    EXPECT_EQ(roadTitle->text(), QStringLiteral("প্লট হিসেবে ফেরান"));
    // Nobody switched the number off; the row follows the default of a road. It is on again after
    // the way back, because the road switch keeps no overrides.
    EXPECT_FALSE(rowOn("plot-sheet-number"));

    tap(dialogKey("plot-sheet-road"));
    EXPECT_FALSE(plot().isRoad());
    EXPECT_TRUE(rowOn("plot-sheet-number"));
    EXPECT_NE(dialogKey("plot-sheet-divide"), nullptr);
}

TEST_F(PlotSheetScreenTest, DeleteAndEditCloseTheSheetAndActOnThePlot) {
    EasyWorkspace& s = open();
    openSheet();
    // Taken before the delete to show that it adds no entry, which the step back below depends on.
    const int entries = s.model().history.size();
    tap(dialogKey("plot-sheet-delete"));
    EXPECT_TRUE(pumpUntil([&] { return !sheetOpen(); }));
    EXPECT_TRUE(s.model().drawing().plots.empty());
    EXPECT_EQ(s.hintText(), QStringLiteral("\"প্লট ১\" মুছে দেওয়া হয়েছে"));
    EXPECT_EQ(s.model().history.size(), entries);

    // Undo brings it back; edit hands its corners to the drawing tool.
    s.model().jumpToHistoryEntry(s.model().history.cursor());
    pumpTurns();
    ASSERT_EQ(s.model().drawing().plots.size(), 1u);
    openSheet();
    tap(dialogKey("plot-sheet-edit"));
    EXPECT_TRUE(pumpUntil([&] { return !sheetOpen(); }));
    EXPECT_TRUE(s.model().drawing().plots.empty());
    EXPECT_EQ(s.model().drawing().currentPoints.size(), 4u);
    EXPECT_EQ(s.model().toolMode, toolmode::kDraw);
    EXPECT_EQ(s.hintText(), QStringLiteral("প্লটটি এডিট মোডে চালু হয়েছে"));
}

TEST_F(PlotSheetScreenTest, EditOnACircleOpensItsRadiusDialog) {
    EasyWorkspace& s = openScreen();
    canvas = s.canvasWidget();
    EasyPlot circle;
    circle.name = "বৃত্ত";
    // Centred on (350, 350), the point openSheet presses, so the hold falls inside the circle.
    circle.circleData = CircleData{350, 350, 60};
    circle.points = circlePolygon(350, 350, 60);
    s.model().drawing().plots = {circle};
    s.model().commit("বৃত্ত");
    pumpTurns();
    openSheet();
    tap(dialogKey("plot-sheet-edit"));
    // A circle cannot be turned into drawing points by editPlotAt, so the same edit row leads to a
    // radius dialog instead.
    EXPECT_TRUE(pumpUntil([&] { return dialogKey("easy-circle-edit-dialog") != nullptr; }));
    // The circle stays a circle in the list; nothing went into drawing.
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());
}

TEST_F(PlotSheetScreenTest, APlotThatWentAwayWhileTheSheetWasOpenTakesNoAction) {
    EasyWorkspace& s = open();
    openSheet();
    // Replaced behind the sheet by another plot.
    EasyPlot other;
    other.name = "অন্য";
    other.points = {{0, 0}, {50, 0}, {50, 50}};
    // The list is replaced without a notification, so the open sheet still shows the old plot. The
    // new one sits at the same index 0, and a sheet that went by index alone would change or
    // delete it.
    s.model().drawing().plots = {other};
    tap(dialogKey("plot-sheet-sides"));
    EXPECT_TRUE(s.model().drawing().plots.front().showsSideLabels());
    // Delete still closes the sheet although there is no plot left for it to act on.
    tap(dialogKey("plot-sheet-delete"));
    EXPECT_TRUE(pumpUntil([&] { return !sheetOpen(); }));
    ASSERT_EQ(s.model().drawing().plots.size(), 1u);
    EXPECT_EQ(s.model().drawing().plots.front().name, "অন্য");
}

TEST_F(PlotSheetScreenTest, RenumberNamesThePlotAndShowsItsNumberAgain) {
    EasyWorkspace& s = open();
    // A hidden number to begin with, set directly so that it adds no history entry.
    plot().showNumber = false;
    openSheet();
    tap(dialogKey("plot-sheet-renumber"));
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-dag-field") != nullptr; }));
    auto* field = qobject_cast<QLineEdit*>(dialogKey("easy-dag-field"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("৫৫"));
    tapDialog("easy-dag-save");
    ASSERT_TRUE(pumpUntil([&] { return plot().dagNo == "৫৫"; }));
    // The number is stored first and shown again as a following step, hence two waits. That order
    // also makes the display switch the newest history entry, after the renumbering.
    EXPECT_TRUE(pumpUntil([&] { return plot().showsNumber(); }));
    EXPECT_FALSE(plot().showNumber.has_value());
    EXPECT_EQ(s.model().history.entries().back().label, "প্লটে যা দেখাবে");
}

TEST_F(PlotSheetScreenTest, TheLabelSizeDialogSetsOrClearsTheSize) {
    EasyWorkspace& s = open();
    openSheet();
    tap(dialogKey("plot-sheet-label-size"));
    // Picking a size only marks it in the dialog; the plot changes when OK is tapped.
    tapDialog("label-size-150");
    tapDialog("label-size-ok");
    ASSERT_TRUE(pumpUntil([&] { return plot().labelSize.has_value(); }));
    EXPECT_DOUBLE_EQ(*plot().labelSize, 1.5);
    EXPECT_EQ(s.model().history.entries().back().label, "লেখার আকার");

    // Cancel keeps it; smart clears it.
    openSheet();
    tap(dialogKey("plot-sheet-label-size"));
    tapDialog("label-size-cancel");
    // One route left means that the dialog and the sheet under it are both gone, which
    // !sheetOpen() could not tell.
    EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_DOUBLE_EQ(*plot().labelSize, 1.5);
    openSheet();
    auto* size = qobject_cast<QLabel*>(dialogKey("plot-sheet-label-size-subtitle"));
    ASSERT_NE(size, nullptr);
    // The stored factor 1.5 is read back as a percentage on the reopened sheet.
    EXPECT_EQ(size->text(), QStringLiteral("১৫০%"));
    tap(dialogKey("plot-sheet-label-size"));
    // Smart is stored as no size at all, so the field is empty afterwards and does not hold 1.0.
    tapDialog("label-size-smart");
    tapDialog("label-size-ok");
    EXPECT_TRUE(pumpUntil([&] { return !plot().labelSize.has_value(); }));
}

TEST_F(PlotSheetScreenTest, TheSheetsHatchAndDivideActions) {
    EasyWorkspace& s = open();
    openSheet();
    tap(dialogKey("plot-sheet-hatch"));
    tapDialog("hatch-pattern-cross");
    tapDialog("hatch-apply");
    ASSERT_TRUE(pumpUntil([&] { return plot().hatch.has_value(); }));
    EXPECT_EQ((*plot().hatch)["pattern"], "cross");
    EXPECT_EQ(s.model().history.entries().back().label, "হ্যাচ");
    EXPECT_EQ(s.hintText(), QStringLiteral("হ্যাচ দেওয়া হলো"));

    // The sheet closed for the hatch dialog, so it is opened again to read its rows for the new
    // state.
    openSheet();
    EXPECT_NE(dialogKey("plot-sheet-hatch-swatch"), nullptr);
    auto* pattern = qobject_cast<QLabel*>(dialogKey("plot-sheet-hatch-subtitle"));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->text(), QStringLiteral("ঘর (+)"));

    std::vector<Json> sent;
    // Catches the handoff in place of the real opener. The vector is captured by reference, which
    // is why TearDown removes the opener.
    setFreeformOpener([&sent](QWidget*, const Json& handoff) { sent.push_back(handoff); });
    tap(dialogKey("plot-sheet-divide"));
    ASSERT_TRUE(pumpUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent.front()["plotName"], "প্লট ১");
}

TEST_F(PlotSheetScreenTest, TheRailsHatchPickWaitsForAPlotTap) {
    EasyWorkspace& s = openScreen();
    canvas = s.canvasWidget();
    // Needs a plot first.
    s.model().drawing().surveyFrame = EasySurveyFrame{};
    s.model().notifyListeners();
    pumpTurns();
    tap(key("easy-tool-hatch"));
    EXPECT_EQ(s.hintText(), QStringLiteral("আগে অন্তত একটি প্লট আঁকুন"));
    EXPECT_FALSE(s.plotPickAction().has_value());

    EasyPlot p;
    p.points = {{300, 300}, {400, 300}, {400, 400}, {300, 400}};
    s.model().drawing().plots = {p};
    s.model().commit("প্লট");
    pumpTurns();
    tap(key("easy-tool-hatch"));
    EXPECT_EQ(s.plotPickAction(), std::optional<std::string>("hatch"));
    EXPECT_EQ(s.hintText(), QStringLiteral("হ্যাচ দিতে একটি প্লটে ট্যাপ করুন"));
    // The same button again cancels the pick.
    tap(key("easy-tool-hatch"));
    EXPECT_FALSE(s.plotPickAction().has_value());

    // Starts the pick anew, because the tap before this cancelled it. The click on the plot then
    // opens the hatch dialog instead of selecting anything.
    tap(key("easy-tool-hatch"));
    click({350, 350});
    tapDialog("hatch-pattern-dots");
    tapDialog("hatch-apply");
    ASSERT_TRUE(pumpUntil([&] { return plot().hatch.has_value(); }));
    EXPECT_EQ((*plot().hatch)["pattern"], "dots");
    // A pick serves one plot; for the next one the button has to be tapped again.
    EXPECT_FALSE(s.plotPickAction().has_value());
}

TEST_F(PlotSheetScreenTest, ADxfHandedInIsPlacedAfterTheFirstFrame) {
    EasyMeasureOptions o = options();
    DxfPlotsAndLines transfer;
    DxfPolyline outline;
    outline.points = {{-10, -10}, {90, -10}, {90, 40}, {-10, 40}};
    DxfPolyline open;
    open.points = {{0, 60}, {40, 60}};
    transfer.plots = {outline};
    transfer.lines = {open};
    o.handIn.dxfImport = transfer;
    o.handIn.name = QStringLiteral("মৌজা নকশা");
    // Built by hand rather than by openScreen(), because the hand-in has to be in the options when
    // the screen is created. The state pointer is then set for the helpers that read it.
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    state = screen->workspace();
    ASSERT_TRUE(pumpUntil([&] { return !state->model().drawing().plots.empty(); }));
    const EasyWorkspaceModel& m = state->model();
    // The smallest x and y are both -10, so everything moves by 60 and the first corner lands on
    // (50, 50).
    EXPECT_EQ(m.drawing().plots.front().points.front(), (EasyPoint{50, 50}));
    EXPECT_EQ(m.drawing().savedLines.size(), 1u);
    EXPECT_DOUBLE_EQ(m.drawing().feetPerPixel, 1.0);
    EXPECT_EQ(m.project.uploadedFileName, "মৌজা নকশা");
    EXPECT_EQ(m.history.entries().back().label, "DXF খোলা হয়েছে");
    EXPECT_EQ(state->hintText(), QStringLiteral("✓ DXF: ১টি প্লট, ১টি লাইন"));
    // A drawing handed in must not compete with an offer to restore an earlier one.
    EXPECT_FALSE(state->restoreOffered().value());
    // The view is fitted: every corner lies inside the canvas, below the top band.
    for (const auto& p : m.drawing().plots.front().points) {
        const ViewPoint v = m.view.imageToView({p.x, p.y});
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.x, m.view.viewWidth);
        // The top 100 pixels belong to the band. The small tolerance absorbs rounding when the fit
        // puts a corner exactly on its edge.
        EXPECT_GE(v.y, 100 - 1e-6);
        EXPECT_LE(v.y, m.view.viewHeight);
    }
}

// What a DXF's file switched off or froze comes in hidden: not painted, its eye in the layers
// panel closed, and the eye shows it again.
TEST_F(PlotSheetScreenTest, ADxfsSwitchedOffOrFrozenLayersComeInHiddenAndCanBeShown) {
    EasyMeasureOptions o = options();
    DxfPlotsAndLines transfer;
    DxfPolyline shown;
    shown.points = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    shown.layer = "PLOTS";
    // Starts as a copy of the shown outline, then gets its own place, layer and hidden flag. It
    // lies 140 to the right of the first, so their pixel counts do not mix.
    DxfPolyline old = shown;
    old.points = {{200, 0}, {260, 0}, {260, 60}, {200, 60}};
    old.layer = "OLD_BOUNDARY";
    old.hiddenInFile = true;
    DxfPolyline construction;
    construction.points = {{0, 120}, {260, 120}};
    construction.layer = "CONSTRUCTION";
    construction.hiddenInFile = true;
    transfer.plots = {shown, old};
    transfer.lines = {construction};
    o.handIn.dxfImport = transfer;
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    state = screen->workspace();
    ASSERT_TRUE(pumpUntil([&] { return state->model().drawing().plots.size() == 2; }));
    const EasyDrawing& d = state->model().drawing();
    EXPECT_TRUE(d.plots[0].visible);
    // Hidden content is placed and counted like the rest; just its visible flag is off, so it can
    // be shown later without reading the file again.
    EXPECT_FALSE(d.plots[1].visible);
    ASSERT_EQ(d.savedLines.size(), 1u);
    EXPECT_FALSE(d.savedLines[0].visible);
    // Pixels unlike the canvas's ground inside the box of each placed outline.
    const auto inkAround = [&](const std::vector<EasyPoint>& points) {
        pumpTurns(3);
        const QImage image = state->canvasWidget()->grab().toImage();
        QRectF box;
        for (const EasyPoint& p : points) {
            const QPointF at = onScreen(p);
            // The first point starts the box. Each point counts as a 1 by 1 rectangle because
            // united() ignores rectangles of zero size.
            box = box.isNull() ? QRectF(at, QSizeF(1, 1)) : box.united(QRectF(at, QSizeF(1, 1)));
        }
        // Three extra pixels take in the width of the stroke, and the intersection keeps the loops
        // inside the image.
        const QRect area = box.adjusted(-3, -3, 3, 3).toAlignedRect() & image.rect();
        // The sample lies about two pixels outside the outline, where plain ground is expected.
        const QColor ground = image.pixelColor(area.topLeft() + QPoint(1, 1));
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds up the differences of the three channels, so a faint deviation does not
                // count: 30 in each makes 90, which is still ground. A strong stroke colour goes
                // far beyond that.
                if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                        std::abs(c.blue() - ground.blue()) >
                    90) {
                    ++ink;
                }
            }
        }
        return ink;
    };
    EXPECT_GT(inkAround(d.plots[0].points), 40);
    // Not a single pixel may show, so neither a pale outline nor a label of the hidden plot would
    // pass.
    EXPECT_EQ(inkAround(d.plots[1].points), 0);

    const auto panel = showLayersDialog(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-layers-plot-1-eye") != nullptr; }));
    const auto rowShown = [&](const char* key) {
        QWidget* row = dialogKey(key);
        // Gives false for a missing row too, so the existence of the line's row is checked
        // separately below.
        return row != nullptr && row->property("shown").toBool();
    };
    EXPECT_TRUE(rowShown("easy-layers-plot-0"));
    EXPECT_FALSE(rowShown("easy-layers-plot-1"));
    EXPECT_FALSE(rowShown("easy-layers-line-0"));
    ASSERT_NE(dialogKey("easy-layers-line-0"), nullptr);
    // The eye changes the model at once, while the panel is still open.
    tap(dialogKey("easy-layers-plot-1-eye"));
    EXPECT_TRUE(state->model().drawing().plots[1].visible);
    tapDialog("easy-layers-close");
    ASSERT_TRUE(pumpUntil([&] { return panel.isCompleted(); }));
    EXPECT_GT(inkAround(state->model().drawing().plots[1].points), 40);
}

TEST_F(PlotSheetScreenTest, TheHandOffOfAnOpenedDxfBuildsTheScreenWithIt) {
    // The factory outlives a single test, so it is cleared first to prove that
    // installEasyMeasure() is what registers it, and cleared again at the end to leave nothing
    // behind.
    setHandoffScreenFactory(kEasyMeasureSlug, nullptr);
    EasyMeasureArguments arguments;
    DxfPolyline outline;
    outline.points = {{0, 0}, {30, 0}, {30, 30}};
    arguments.dxfImport = DxfPlotsAndLines{{outline}, {}, {}};
    arguments.name = QStringLiteral("নকশা");
    EXPECT_FALSE(handoffScreenBuilder(kEasyMeasureSlug, arguments));
    installEasyMeasure();
    const ScreenBuilder build = handoffScreenBuilder(kEasyMeasureSlug, arguments);
    ASSERT_TRUE(build);
    // The builder returns a general widget type, and the cast holds because the factory registered
    // for this slug builds an EasyMeasureScreen. No parent is passed; place() puts it on show.
    screen = place(static_cast<EasyMeasureScreen*>(build(nullptr)), QRect(0, 0, width, height));
    state = screen->workspace();
    ASSERT_TRUE(pumpUntil([&] { return state->model().drawing().plots.size() == 1; }));
    EXPECT_EQ(state->model().project.uploadedFileName, "নকশা");
    setHandoffScreenFactory(kEasyMeasureSlug, nullptr);
}

TEST_F(PlotSheetScreenTest, ADxfWithoutPlotsOrLinesOnlyTellsSo) {
    EasyMeasureOptions o = options();
    DxfPolyline stray;
    // A line needs two points, so this transfer has content but nothing that can be placed.
    stray.points = {{5, 5}};
    o.handIn.dxfImport = DxfPlotsAndLines{{}, {stray}, {}};
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    state = screen->workspace();
    ASSERT_TRUE(pumpUntil([&] { return state->hintText().has_value(); }));
    EXPECT_EQ(state->hintText(), QStringLiteral("DXF-এ কোনো প্লট বা লাইন পাওয়া যায়নি"));
    EXPECT_TRUE(state->model().drawing().isEmpty());
    // The scale is still that of a new drawing, and the history has just the one entry: the
    // transfer is given up before it changes anything except the hint.
    EXPECT_DOUBLE_EQ(state->model().drawing().feetPerPixel, EasyDrawing{}.feetPerPixel);
    EXPECT_EQ(state->model().history.size(), 1);
}

TEST_F(PlotSheetScreenTest, TheSideMarkPanelEditsTheDefaultsOrTheSelectedPlot) {
    EasyWorkspace& s = open();
    // Looked up on each use, as the panel can be absent, hidden or built again after a change of
    // tool or selection.
    auto panel = [&] { return key("easy-side-annotation"); };
    auto tapPanel = [&](const char* name) {
        QWidget* w = framework::findByKey<QWidget>(panel(), QString::fromUtf8(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
        pumpTurns();
    };
    // Not in the pan tool with nothing selected.
    EXPECT_TRUE(panel() == nullptr || !panel()->isVisible());

    s.selectTool(toolmode::kDraw);
    pumpTurns();
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->accessibleDescription(), QStringLiteral("বাহুর চিহ্ন · নতুন প্লট"));
    // Reset takes a plot back to the defaults, so it has no meaning while the defaults themselves
    // are being edited.
    EXPECT_EQ(framework::findByKey<QWidget>(panel(), QStringLiteral("side-annotation-reset")),
              nullptr);
    tapPanel("side-annotation-kind-dimension");
    EXPECT_EQ(s.model().settings().sideAnnotation, "dimension");
    // The plot drawn earlier gets no annotation of its own from a change of the defaults.
    EXPECT_FALSE(plot().sideAnnotation.has_value());
    EXPECT_EQ(s.model().history.entries().back().label, "বাহুর চিহ্ন");
    // The settings file follows every change.
    const QString file = QString::fromStdString(primer_store::easySettingsFile(appData()));
    // Saving does not finish within the tap, so the file is read again in each round until the new
    // value is in it.
    ASSERT_TRUE(pumpUntil([&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) &&
               f.readAll().contains("\"sideAnnotation\":\"dimension\"");
    }));
    // A dimension offers two placements only.
    EXPECT_NE(
        framework::findByKey<QWidget>(panel(), QStringLiteral("side-annotation-place-inside")),
        nullptr);
    EXPECT_EQ(
        framework::findByKey<QWidget>(panel(), QStringLiteral("side-annotation-place-middle")),
        nullptr);

    // The size row: at the upper bound plus does nothing, minus steps down.
    s.model().settings().sideTextScale = 2.0;
    s.model().notifyListeners();
    pumpTurns();
    tapPanel("side-annotation-scale-toggle");
    EXPECT_TRUE(static_cast<SideAnnotationEditor*>(panel())->sizeRowOpen());
    QWidget* plus =
        framework::findByKey<QWidget>(panel(), QStringLiteral("side-annotation-text-plus"));
    ASSERT_NE(plus, nullptr);
    EXPECT_FALSE(plus->isEnabled());
    tapPanel("side-annotation-text-minus");
    EXPECT_DOUBLE_EQ(s.model().settings().sideTextScale, 1.9);
    EXPECT_EQ(s.model().history.entries().back().label, "বাহুর আকার");

    // One plot selected: only that plot changes, and it can go back to the defaults.
    s.selectTool(toolmode::kSelectTool);
    // One selected plot moves the panel's target from the defaults to that plot. From here on the
    // default kind must stay dimension, whatever is tapped.
    s.model().selection.add("plot:0");
    s.model().notifyListeners();
    pumpTurns();
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->accessibleDescription(), QStringLiteral("বাহুর চিহ্ন · প্লট ১"));
    tapPanel("side-annotation-kind-none");
    ASSERT_TRUE(plot().sideAnnotation.has_value());
    EXPECT_EQ(plot().sideAnnotation->kind, "none");
    EXPECT_EQ(s.model().settings().sideAnnotation, "dimension");
    // The kind none draws nothing that could have a size, so the size toggle disappears with it.
    EXPECT_EQ(
        framework::findByKey<QWidget>(panel(), QStringLiteral("side-annotation-scale-toggle")),
        nullptr);
    tapPanel("side-annotation-reset");
    EXPECT_FALSE(plot().sideAnnotation.has_value());

    // An edit action under way hides it.
    s.chooseEditAction("delete");
    pumpTurns();
    EXPECT_FALSE(panel()->isVisible());
}

// The panel built for the workspace names its target: the one selected plot, else the defaults
// of new plots; a choice made in it lands on that target.
TEST_F(PlotSheetScreenTest, TheBuiltSideMarkPanelActsOnItsTarget) {
    EasyWorkspace& s = open();
    s.selectTool(toolmode::kDraw);
    pumpTurns();
    // The panel comes back without an owner here, so the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<SideAnnotationEditor> defaults(buildSideMarkPanel(s));
    EXPECT_EQ(defaults->objectName(), QStringLiteral("easy-side-annotation"));
    EXPECT_EQ(defaults->accessibleDescription(), QStringLiteral("বাহুর চিহ্ন · নতুন প্লট"));

    s.selectTool(toolmode::kSelectTool);
    s.model().selection.add("plot:0");
    s.model().notifyListeners();
    pumpTurns();
    // Built after the selection changed, since this panel is to name the plot where the first one
    // names the defaults.
    std::unique_ptr<SideAnnotationEditor> forPlot(buildSideMarkPanel(s));
    EXPECT_EQ(forPlot->accessibleDescription(), QStringLiteral("বাহুর চিহ্ন · প্লট ১"));
    // It stands outside the workspace layout, so it needs a size and has to be shown before a
    // click at (4, 4) can meet the button.
    forPlot->resize(600, 80);
    forPlot->show();
    pumpTurns();
    QWidget* dimension = framework::findByKey<QWidget>(
        forPlot.get(), QStringLiteral("side-annotation-kind-dimension"));
    ASSERT_NE(dimension, nullptr);
    QTest::mouseClick(dimension, Qt::LeftButton, {}, QPoint(4, 4));
    pumpTurns();
    ASSERT_TRUE(plot().sideAnnotation.has_value());
    EXPECT_EQ(plot().sideAnnotation->kind, "dimension");
    // The choice must land on the plot alone and leave the defaults as they were.
    EXPECT_NE(s.model().settings().sideAnnotation, "dimension");
    EXPECT_EQ(s.model().history.entries().back().label, "বাহুর চিহ্ন");
}

TEST_F(PlotSheetScreenTest, TheWorkFolderGoesOnlyWithTheLastMap) {
    EasyWorkspace& s = openScreen();
    std::optional<workfolders::ToolWorkFolder> folder;
    // The folder arrives through a callback that writes to a local variable, so the test waits for
    // it before using the path.
    primer_store::openEasyAutosaveFolder(s.options().autosaveSuffix)
        .then([&folder](const std::optional<workfolders::ToolWorkFolder>& f) { folder = f; });
    ASSERT_TRUE(pumpUntil([&] { return folder.has_value(); }));
    const QString path = QString::fromStdString(folder->folder());
    ASSERT_TRUE(QDir().mkpath(path));
    // A file in the folder makes the two outcomes visible: it is still there while a map remains
    // and goes with the folder after the last one.
    QFile marker(path + QStringLiteral("/project.json"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("{}");
    marker.close();

    // One map is left in the list, as if another had just been removed, so the folder has to stay.
    s.model().maps.emplace_back();
    bool done = false;
    afterMapRemoved(s).then([&done] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_TRUE(QFile::exists(marker.fileName()));

    s.model().maps.clear();
    // Set back to false, or the next wait would pass at once on the first call's result and check
    // the folder too early.
    done = false;
    afterMapRemoved(s).then([&done] { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_FALSE(QDir(path).exists());
}

}  // namespace
}  // namespace quillmark::easy
