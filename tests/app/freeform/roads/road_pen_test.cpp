// The road pen, the road drawing wizard and road creation through a real workspace with all its
// groups: pen taps and branch joins, the pen's undo history, the wizard's stages and controls by
// key, the width split along the main boundary, and roads created from a drawn path on a
// two-plot division (records, cut plots, one undo step).

#include "freeform/roads/road_pen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "framework/keys.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_creation.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/roads/road_wizard.h"
#include "freeform/roads/road_wizard_elements.h"
#include "freeform/roads/road_wizard_panel.h"
#include "freeform/tools/road_pen_tool.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::CanvasPoint;
using freeform::CanvasPointerEvent;
using freeform::PlanePoint;
using freeform::RoadPath;
using freeform::RoadPenSession;
using freeform::RoadPenSnap;
using P = FreeformWorkflow;

// A solved 100 x 50 rectangle with the given division.
freeform::ProjectDocument plotDocument(std::vector<freeform::PlotRecord> plots = {}) {
    // The same corner goes into both lists, so the drawn and the exact outline coincide and a test
    // can state its taps and its expected results in one set of coordinates, in feet with y
    // growing downwards.
    freeform::ProjectDocument document;
    for (const PlanePoint c : {PlanePoint{0, 0}, {100, 0}, {100, 50}, {0, 50}}) {
        document.points.push_back(point(c.x, c.y));
        document.exactPoints.emplace_back(point(c.x, c.y));
    }
    // Moved out of the by-value parameter. With the default empty list the document is a solved
    // plot that has not been divided yet.
    document.subPlots = std::move(plots);
    return document;
}

// Ids matter where a corner belongs to two plots or has to be recognised again after a road has
// cut its plot, so they are set by hand here.
freeform::BoundaryPoint idPoint(double x, double y, std::string id) {
    freeform::BoundaryPoint p = point(x, y);
    p.id = std::move(id);
    return p;
}

// The rectangle's two halves, left and right of x = 50.
std::vector<freeform::PlotRecord> twoHalves() {
    // S1 and S2 stand in both records at the same places, which makes x = 50 a shared edge and not
    // two edges that happen to touch. Each half is 50 x 50 = 2500 sq ft, the gross area the
    // creation tests start from.
    return {freeform::SubPlotRecord("PLOT_a", "ক", "#aabbcc",
                                    {idPoint(0, 0, "V0"), idPoint(50, 0, "S1"),
                                     idPoint(50, 50, "S2"), idPoint(0, 50, "V3")}),
            freeform::SubPlotRecord("PLOT_b", "খ", "#ccbbaa",
                                    {idPoint(50, 0, "S1"), idPoint(100, 0, "V5"),
                                     idPoint(100, 50, "V6"), idPoint(50, 50, "S2")})};
}

// Coordinates are plan feet, whatever the zoom. The zoom matters where the pen measures in pixels:
// 15 ft from a path is 15 px at zoom 1 but 30 px at zoom 2.
CanvasPointerEvent at(double x, double y, double zoom = 1, bool touch = false) {
    return quillmark::testing::planPointer(x, y, zoom, touch);
}

// Typed text as the keyboard delivers it (QTest only types Latin-1).
void typeInto(QWidget* field, const QString& text) {
    // The characters travel in the event's text, since no key code stands for them. sendEvent
    // delivers at once, so the effect can be checked on the next line, and it does not take
    // ownership, so the event may live on the stack. The text goes in at the cursor and does not
    // replace what the field holds.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

// Shoelace formula; the absolute value makes the result independent of the direction the corners
// run in. For the left half (0,0), (50,0), (50,50), (0,50) the terms are 0, 2500, 2500 and 0, so
// the sum 5000 gives 2500. An empty list gives 0.
double area(const std::vector<freeform::BoundaryPoint>& points) {
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        // The modulo pairs the last corner with the first, so the outline must not repeat its
        // first corner at the end for the ring to be closed.
        const auto& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::abs(sum) / 2;
}

// Each test gets a workspace of its own over an in-memory store. The usual order is open, then
// startPen, then showPanel if the test needs the wizard; the helpers below reach into the tool,
// the session and the widgets that these calls set up.
class RoadPen : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first because the widgets made later need a running QApplication.
        ensureApp();
        FreeformWorkspaceOptions options = fastOptions();
        // Toasts have to outlive the test, since lastToast reads them back from the workspace's
        // list after the step that raised them.
        options.toastLifetime = std::chrono::minutes(5);
        auto groups = freeform::freeformCommandGroups();
        // The pen has to be added to the groups before the workspace is constructed from them.
        freeform::installRoadPen(groups);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
    }
    void TearDown() override {
        // The panel holds a reference to the workspace, so it goes first. Deleting it also takes
        // it off its host's list of children, so the host, destroyed later with the fixture, does
        // not delete it a second time.
        panel.reset();
        workspace.reset();
    }

    FreeformWorkspace& ws() { return *workspace; }
    freeform::RoadToolState& state() { return freeform::roadToolStateOf(ws()); }
    // Requires an open session: the optional is dereferenced unchecked. Tests that close the
    // wizard or create a road look at state().penSession afterwards instead.
    RoadPenSession& session() { return *state().penSession; }

    // Loads a document straight into the partition phase. Zoom 1 with no pan makes one foot one
    // pixel, and with the part magnet off the points that tests expect are the ones they tapped.
    // Calling it again in a loop starts the next case from fresh records.
    void open(std::vector<freeform::PlotRecord> plots = {}) {
        ws().loadDocument(plotDocument(std::move(plots)), P::partition);
        ws().setView(1, 0, 0);
        ws().updateSettings([](freeform::WorkspaceSettings& s) { s.partMagnetEnabled = false; });
    }
    // Switches the pen on and opens a session at `stage` of the path step.
    void startPen(const std::string& stage = "drawing") {
        // The tool is switched on before the session is made, because tap and the drag tests go
        // through activeTool(). A failing ASSERT inside this helper ends the helper and not the
        // test that called it.
        ws().setToolMode(std::string(freeform::kRoadPenTool));
        ASSERT_NE(ws().activeTool(), nullptr);
        // A new session replaces whatever an earlier startPen in the same test left behind:
        // points, finished sections, undo history and widths.
        state().penSession = RoadPenSession{};
        session().pathStage = stage;
        // The session was written directly and not through a wizard function, so its listeners
        // have to be told.
        freeform::notifyRoadToolsWithCanvas(ws());
    }
    void tap(double x, double y, double zoom = 1) {
        // Calls the tool's tap handler directly, without a press and release on a canvas widget.
        // It needs startPen first, since without an active tool the pointer is null.
        ws().activeTool()->onTap(ws(), at(x, y, zoom));
    }
    std::string lastToast() const {
        // An empty string stands for no toast, so a comparison with an expected message fails with
        // a readable difference.
        return workspace->toasts().empty() ? "" : workspace->toasts().back().text;
    }
    // Needs at least one toast; lastToast can be asked without one.
    ToastKind lastToastKind() const { return workspace->toasts().back().kind; }

    freeform::RoadWizardBar& showPanel() {
        host = std::make_unique<QWidget>();
        host->resize(800, 600);
        // The panel is both a child of the host and owned by the fixture's pointer. That works as
        // long as the panel is deleted before the host.
        panel.reset(new freeform::RoadWizardBar(ws(), host.get()));
        return *panel;
    }
    template <typename T = QWidget>
    T* key(const char* name) {
        // Searches below the host, so showPanel must have run. The result is null when nothing of
        // type T carries the name, which tests use to check that a control is absent. Widgets
        // should be looked up again after each step, as the panel may have rebuilt them.
        return framework::findByKey<T>(host.get(), QString::fromUtf8(name));
    }
    QString textOf(const char* name) {
        // The type of the control is found by trying: a lookup with the wrong type gives null and
        // the next one is tried. A missing control yields a text that matches none of the expected
        // labels, so the comparison fails and does not crash.
        if (auto* button = key<QPushButton>(name)) return button->text();
        if (auto* label = key<QLabel>(name)) return label->text();
        if (auto* field = key<QLineEdit>(name)) return field->text();
        return QStringLiteral("<missing>");
    }
    QString title() {
        // Finds the header by its type below the bar and asks it for the title, which is the whole
        // text even where the label on screen is shortened.
        auto* header = framework::findByKey<QWidget>(host.get(), QStringLiteral("road-wizard-bar"))
                           ->findChild<freeform::RoadPanelHeader*>();
        return header ? header->title() : QStringLiteral("<no header>");
    }
    void click(const char* name) {
        auto* button = key<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        // QPushButton::click does nothing on a disabled button, so without this check a test would
        // fail later, at a place that says little about the cause.
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }

    // Members are destroyed in reverse order: panel, host, workspace. This keeps the workspace
    // alive for the panel and the panel ahead of its Qt parent, so the order of these three lines
    // matters.
    std::unique_ptr<FreeformWorkspace> workspace;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<freeform::RoadWizardBar> panel;
};

// --- the panel header ---

// A title longer than the header's room ends in an ellipsis on its one line; the header still
// names the whole title, and a title that fits is shown whole.
TEST(RoadPanelHeaderTitle, ALongTitleEndsInAnEllipsis) {
    // A plain TEST has no fixture to set up the application, so it is done here before the first
    // widget.
    quillmark::testing::ensureApp();
    const QString longTitle =
        QStringLiteral("রাস্তার পথ আঁকুন — একটি খুব লম্বা শিরোনাম যা জায়গায় ধরে না");
    // A narrow header with a long title and a wide one with a short title, so both outcomes run
    // through the same checks.
    for (const auto& [title, width, elided] :
         {std::tuple{longTitle, 200, true},
          std::tuple{QStringLiteral("Road Extension"), 400, false}}) {
        SCOPED_TRACE(title.toStdString());
        freeform::RoadPanelHeader header(title, QStringLiteral("route"), [] {});
        header.resize(width, 40);
        header.show();
        // The layout settles while events are processed; before that the label does not have its
        // final width and its text cannot be judged.
        QApplication::processEvents();
        // The title is the second label in the header. value(1) gives null when there are fewer
        // labels, where an index would run past the list, and the next line reports it.
        auto* label = header.findChildren<QLabel*>().value(1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(header.title(), title);
        EXPECT_EQ(label->text().endsWith(QChar(0x2026)), elided) << label->text().toStdString();
        // An ellipsis alone does not prove that the text fits, so the width of the shown text is
        // measured in the label's own font.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        if (!elided) {
            EXPECT_EQ(label->text(), title);
        }
    }
}

// Chips and action buttons with labels too long for a narrow bar stay within it, side by side:
// a chip draws its label whole and smaller, a button ends it in an ellipsis; both keep their
// labels clear of their edges, on one line.
TEST(RoadPanelElementsFit, LongLabelsStayWithinANarrowBar) {
    quillmark::testing::ensureApp();
    const QString longLabel = QStringLiteral("বিদ্যমান রাস্তার সাথে যুক্ত নতুন শাখা রাস্তা");
    // Both kinds of control go through the same pixel measurement, and after it each is checked
    // for its own way of coping with a long label.
    for (const bool chips : {true, false}) {
        SCOPED_TRACE(chips ? "chips" : "action buttons");
        QWidget host;
        host.resize(300, 60);
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        std::vector<QPushButton*> items;
        // The two items of a row differ in the flag passed to them, so both looks of each control
        // are measured.
        for (const bool first : {true, false}) {
            if (chips) {
                items.push_back(new freeform::RoadOptionChip(
                    longLabel, first, [] {}, {}, &host));
            } else {
                items.push_back(new freeform::RoadActionButton(
                    longLabel, [] {}, first, QStringLiteral("check"), std::nullopt, {}, &host));
            }
            // Equal stretch factors make the two items share the 300 px row, which is too little
            // for the long label on either side.
            row->addWidget(items.back(), 1);
        }
        host.show();
        QApplication::processEvents();
        for (QPushButton* item : items) {
            // QRect::right() is the last column covered, so a control ending exactly at the 300 px
            // edge reports 299.
            EXPECT_LT(item->geometry().right(), 300) << "runs out of the bar";
            const QImage picture = item->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // One pixel near the top edge, above the label, serves as the ground colour. The label
            // is then found as whatever differs strongly from it, which works for light text on
            // dark and dark text on light alike.
            const QColor ground = picture.pixelColor(picture.width() / 2, 3);
            // Start values beyond both ends let the first label pixel set both limits. If no pixel
            // qualifies, right stays -1, which the check after the loops reports as a missing
            // label.
            int left = picture.width(), right = -1;
            // Six rows are left out at the top and the bottom, so that the horizontal edges of the
            // control are not taken for label pixels.
            for (int y = 6; y < picture.height() - 6; ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // Lightness runs from 0 to 255. A difference below 90 is treated as ground,
                    // which leaves faint shades such as the soft rims of letters out of the
                    // measurement.
                    if (std::abs(c.lightness() - ground.lightness()) < 90) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            ASSERT_GE(right, 0) << "no label drawn";
            // A leftmost pixel at 8 leaves columns 0 to 7 clear. On the other side width - 9
            // leaves the last eight columns clear, so the margin asked for is the same on both
            // sides.
            EXPECT_GE(left, 8) << "the label touches the left edge";
            EXPECT_LE(right, picture.width() - 9) << "the label touches the right edge";
        }
        if (!chips) {
            // The cast holds because the value of chips decided which type was constructed above.
            auto* button = static_cast<freeform::RoadActionButton*>(items.front());
            EXPECT_TRUE(button->shownLabel().endsWith(QChar(0x2026)));
        } else {
            EXPECT_LT(static_cast<freeform::RoadOptionChip*>(items.front())->labelPointSize(),
                      12.5);
        }
    }
}

// --- joining an earlier path ---

TEST(JoinToEarlierPath, JoinsVerticesAndSegmentsOfTheNamedPath) {
    // The first path has an inner vertex and two segments, so an inserted joint can land at a
    // wrong position; the second shows whether the path index is respected.
    const std::vector<RoadPath> earlier = {{{0, 0}, {10, 0}, {20, 0}}, {{0, 5}, {0, 15}}};
    struct Case {
        const char* name;
        // Filled in the order point, path index, vertex index, segment index. The indices can be
        // left empty; a vertex index stands for joining a corner, a segment index for joining
        // between two corners.
        RoadPenSnap snap;
        CanvasPoint point;
        std::vector<RoadPath> paths;
    };
    // In the second case segment 1 runs from (10, 0) to (20, 0), so the joint (15, 0) becomes
    // vertex 2 of that path. In the fourth, 9.9995 is 0.0005 ft short of the vertex at 10: the
    // path stays as it is, but the branch still starts at the snap's own point. Index 7 of two
    // paths is out of range, and the vertex index beside it is then ignored.
    const Case cases[] = {
        {"vertex: starts on it, nothing inserted", {{10.2, 0.3}, 0, 1, {}}, {10, 0}, earlier},
        {"segment: the joint is inserted after the segment's first vertex",
         {{15, 0}, 0, {}, 1},
         {15, 0},
         {{{0, 0}, {10, 0}, {15, 0}, {20, 0}}, {{0, 5}, {0, 15}}}},
        {"segment of the second path",
         {{0, 9}, 1, {}, 0},
         {0, 9},
         {{{0, 0}, {10, 0}, {20, 0}}, {{0, 5}, {0, 9}, {0, 15}}}},
        {"segment whose end vertex lies within 0.001 ft: nothing inserted",
         {{9.9995, 0}, 0, {}, 0},
         {9.9995, 0},
         earlier},
        {"no path index: the point itself", {{3, 4}, {}, {}, {}}, {3, 4}, earlier},
        {"a path index that names no path", {{3, 4}, 7, 0, {}}, {3, 4}, earlier},
    };
    for (const Case& c : cases) {
        // The changed paths come back as a result while earlier is const, so each case starts from
        // the same input.
        const auto [point, paths] = freeform::joinToEarlierPath(c.snap, earlier);
        EXPECT_EQ(point, c.point) << c.name;
        EXPECT_EQ(paths, c.paths) << c.name;
    }
}

// --- pen taps ---

TEST_F(RoadPen, TapsAppendPointsOnlyWhileThePathIsDrawn) {
    open();
    // Before the drawing stage a tap changes nothing: not the stage, not the place, no point and
    // no undo step.
    for (const char* stage : {"location", "geometry"}) {
        SCOPED_TRACE(stage);
        startPen(stage);
        // Copied before the tap, because the session behind the reference is what the tap might
        // change.
        const std::string location = session().location;
        tap(10, 10);
        EXPECT_EQ(session().pathStage, stage);
        EXPECT_EQ(session().location, location);
        EXPECT_TRUE(session().currentPoints.empty()) << "no points before the drawing stage";
        EXPECT_TRUE(session().undoStack.empty());
    }

    // The session is still the one of the last loop pass; just its stage changes, so the stage
    // alone decides that the following taps count.
    session().pathStage = "drawing";
    tap(10, 10);
    tap(40.5, 12.25);
    tap(80, 30);
    EXPECT_EQ(session().currentPoints, (RoadPath{{10, 10}, {40.5, 12.25}, {80, 30}}));
    EXPECT_EQ(session().undoStack.size(), 3u);
    // An undo entry holds the path as it was before its tap, so the entry of the third tap has two
    // points.
    EXPECT_EQ(session().undoStack.back().points, (RoadPath{{10, 10}, {40.5, 12.25}}));

    // The path stage still says drawing here, so it is the step that keeps the tap out.
    session().step = "width";
    tap(90, 40);
    EXPECT_EQ(session().currentPoints.size(), 3u) << "no points in the width step";
}

TEST_F(RoadPen, FirstPointOfABranchJoinsTheEarlierPathWithin38Pixels) {
    open();
    startPen();
    tap(10, 20);
    tap(90, 20);
    // Finishes the current path as a section and leaves the next tap to start a branch. That first
    // point is the one that can join an earlier path.
    freeform::roadWizardAddSection(ws());
    ASSERT_EQ(session().sections.size(), 1u);
    EXPECT_EQ(lastToast(), "নতুন শাখা শুরু হয়েছে—আগের পথের যেকোনো পয়েন্ট থেকে শুরু করতে পারবেন।");

    // 15 ft off the middle of the segment at zoom 2 is 30 px: joins, and the joint is inserted.
    tap(50, 35, 2);
    // The branch starts at the foot of the perpendicular on the path, (50, 20), and not at the
    // tapped (50, 35). Both paths thus share exactly one vertex.
    EXPECT_EQ(session().currentPoints, (RoadPath{{50, 20}}));
    EXPECT_EQ(session().sections[0], (RoadPath{{10, 20}, {50, 20}, {90, 20}}));
    EXPECT_EQ(lastToast(), "শাখার প্রথম পয়েন্ট আগের রাস্তার সাথে যুক্ত হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::success);

    // Undo takes the joint back out of the earlier path too.
    freeform::roadWizardUndo(ws());
    EXPECT_TRUE(session().currentPoints.empty());
    EXPECT_EQ(session().sections[0], (RoadPath{{10, 20}, {90, 20}}));

    // Next to a vertex (beyond the path's end, so no segment point is nearer) it starts exactly
    // there without inserting anything.
    tap(7, 21);
    EXPECT_EQ(session().currentPoints, (RoadPath{{10, 20}}));
    EXPECT_EQ(session().sections[0], (RoadPath{{10, 20}, {90, 20}}));

    // 40 px away (20 ft at zoom 2): a free point.
    freeform::roadWizardUndo(ws());
    const std::size_t toasts = ws().toasts().size();
    tap(50, 40, 2);
    EXPECT_EQ(session().currentPoints, (RoadPath{{50, 40}}));
    // A free start is not announced, so the count of toasts shows that no join was reported.
    EXPECT_EQ(ws().toasts().size(), toasts);
}

TEST_F(RoadPen, UndoKeepsEightySnapshotsAndANewPointEmptiesRedo) {
    open();
    startPen();
    // Each tap stores the state before it. With 81 taps that is one snapshot more than the stack
    // keeps.
    for (int i = 0; i < 81; ++i) tap(i, 1);
    ASSERT_EQ(session().undoStack.size(), 80u);
    // The oldest (the empty path) was dropped: the first kept state has one point.
    EXPECT_EQ(session().undoStack.front().points.size(), 1u);

    // Set directly, after the taps, so the snapshots hold none of it. Restoring more than the
    // geometry would bring the old width and location back.
    session().leftWidth = 7;
    session().location = "outside";
    freeform::roadWizardUndo(ws());
    freeform::roadWizardUndo(ws());
    // All 81 points are still in the path although the oldest snapshot is gone; two undo steps
    // leave 79.
    EXPECT_EQ(session().currentPoints.size(), 79u);
    EXPECT_EQ(session().redoStack.size(), 2u);
    EXPECT_EQ(session().leftWidth, 7) << "undo restores geometry only";
    EXPECT_EQ(session().location, "outside");
    freeform::roadWizardRedo(ws());
    EXPECT_EQ(session().currentPoints.size(), 80u);
    // One of the two redo entries is still there at this point, so the empty stack afterwards is
    // the tap's doing.
    tap(200, 1);
    EXPECT_TRUE(session().redoStack.empty());
}

TEST_F(RoadPen, DragsMovePointsAndWidthHandles) {
    open();
    startPen();
    tap(10, 10);
    tap(50, 10);
    freeform::CanvasTool& pen = *ws().activeTool();
    // A press 3 px from the second point grabs it; the point follows the pointer.
    ASSERT_EQ(pen.onDragStart(ws(), at(52, 12, 1)), DragClaim::claimed);
    EXPECT_EQ(session().dragPoint, 1);
    pen.onDragUpdate(ws(), at(60, 30));
    pen.onDragEnd(ws(), at(60, 30));
    EXPECT_EQ(session().currentPoints[1], (CanvasPoint{60, 30}));
    // -1 means that no point is being dragged. The end of a drag has to restore it, as the index
    // would otherwise name a point that is no longer held.
    EXPECT_EQ(session().dragPoint, -1);
    // The points now stand at (10, 10) and (60, 30), both more than 30 px from this press. The pen
    // leaves such a press unclaimed.
    EXPECT_EQ(pen.onDragStart(ws(), at(30, 40)), DragClaim::none);

    // Width step: the left handle stands at P + n * left, n = (-dy, dx) of the last segment.
    session().currentPoints = {{0, 0}, {0, 40}};
    session().step = "width";
    // With symmetric widths off, each handle changes its own side. The confirmation below is set
    // so that the drag can be seen to withdraw it.
    session().symmetric = false;
    session().widthConfirmed = true;
    // n = (-40, 0) / 40 = (-1, 0): left handle at (-4, 40), right handle at (4, 40).
    ASSERT_EQ(pen.onDragStart(ws(), at(-4, 41)), DragClaim::claimed);
    EXPECT_EQ(session().activeHandle, "left");
    // The width is the offset across the road from its end point (0, 40): the pointer is 9 ft to
    // the side and 5 ft further along, and the 5 ft do not count.
    pen.onDragUpdate(ws(), at(-9, 45));
    EXPECT_DOUBLE_EQ(session().leftWidth, 9);
    EXPECT_DOUBLE_EQ(session().rightWidth, 4);
    EXPECT_FALSE(session().widthConfirmed);
    // The pointer is now 0.1 ft on the other side of the centre line. The width stops at its lower
    // limit and does not turn negative or vanish.
    pen.onDragUpdate(ws(), at(0.1, 45));
    EXPECT_DOUBLE_EQ(session().leftWidth, 0.5) << "never below half a foot";
    pen.onDragEnd(ws(), at(0, 45));
    EXPECT_FALSE(session().activeHandle.has_value());
}

// --- the width split ---

TEST_F(RoadPen, BoundaryHugSplitGivesTheWholeWidthToTheLandSide) {
    open(twoHalves());
    // A scene of the test's own, taken from the workspace, so its zoom can be set for each case
    // without touching the view.
    freeform::PartitionScene scene = freeform::partitionSceneOf(ws());
    struct Case {
        const char* name;
        std::vector<PlanePoint> path;
        RoadLocation location;
        double zoom;
        bool aligned;
        double left;
        double right;
        std::vector<PlanePoint> points;
    };
    // The cases bracket the reach within which a path hugs the boundary. At zoom 1, 10 ft is near
    // enough and 12 ft is not. At zoom 100 the same pixels would be about a tenth of a foot, yet
    // 0.24 ft still hugs and 0.3 ft does not, so the reach has a lower limit in feet. One point
    // outside the reach is enough to keep the whole path where it was drawn.
    const Case cases[] = {
        // Left of a direction d is (-d.y, d.x): walking +x on the top side, the land (y down)
        // lies left.
        {"along the top side, 5 px inside: moved onto it, all on the land side",
         {{10, 5}, {90, 5}},
         RoadLocation::inside,
         1,
         true,
         8,
         0,
         {{10, 0}, {90, 0}}},
        {"the same walked the other way: the land lies right",
         {{90, 5}, {10, 5}},
         RoadLocation::inside,
         1,
         true,
         0,
         8,
         {{90, 0}, {10, 0}}},
        {"one point 12 px away: even split, path kept",
         {{20, 5}, {50, 12}},
         RoadLocation::inside,
         1,
         false,
         4,
         4,
         {{20, 5}, {50, 12}}},
        {"outside roads never hug",
         {{10, 1}, {90, 1}},
         RoadLocation::outside,
         1,
         false,
         4,
         4,
         {{10, 1}, {90, 1}}},
        {"zoom 100: 0.25 ft still hugs",
         {{10, 0.24}, {90, 0.2}},
         RoadLocation::inside,
         100,
         true,
         8,
         0,
         {{10, 0}, {90, 0}}},
        {"zoom 100: 0.3 ft does not",
         {{10, 0.3}, {90, 0.2}},
         RoadLocation::inside,
         100,
         false,
         4,
         4,
         {{10, 0.3}, {90, 0.2}}},
        {"zoom 0.5 counts as 1: 10 ft hugs",
         {{20, 10}, {80, 9}},
         RoadLocation::inside,
         0.5,
         true,
         8,
         0,
         {{20, 0}, {80, 0}}},
    };
    for (const Case& c : cases) {
        // The zoom turns the reach from pixels into feet, so it has to be set before the split is
        // computed.
        scene.network.zoom = c.zoom;
        const freeform::RoadWidthSplit split =
            freeform::boundaryHugSplit(scene.network, c.path, c.location, 8);
        EXPECT_EQ(split.boundaryAligned, c.aligned) << c.name;
        EXPECT_DOUBLE_EQ(split.leftOffset, c.left) << c.name;
        EXPECT_DOUBLE_EQ(split.rightOffset, c.right) << c.name;
        // Stops here on a different number of points, since the loop below indexes both lists.
        ASSERT_EQ(split.points.size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(split.points[i].x, c.points[i].x, 1e-9) << c.name;
            EXPECT_NEAR(split.points[i].y, c.points[i].y, 1e-9) << c.name;
        }
    }
    // A total that is not a number still gives a road of 0.01 ft.
    const auto tiny = freeform::boundaryHugSplit(scene.network, {{10, 20}, {90, 20}},
                                                 RoadLocation::inside, std::nan(""));
    // The sum is compared because the minimum holds for the whole width, however it is divided
    // between the sides.
    EXPECT_DOUBLE_EQ(tiny.leftOffset + tiny.rightOffset, 0.01);
}

// --- the wizard bar ---

TEST_F(RoadPen, WizardWalksThroughItsStagesByKey) {
    open(twoHalves());
    // The tool and its session come before the panel, so the first build already shows the
    // location stage.
    startPen("location");
    showPanel();

    // Path / location.
    ASSERT_NE(key("road-wizard-bar"), nullptr);
    EXPECT_EQ(title(), QStringLiteral("ধাপ ১/২ — পথ আঁকুন"));
    EXPECT_EQ(textOf("road-location-caption"), QStringLiteral("রাস্তার অবস্থান"));
    EXPECT_EQ(textOf("road-loc-inside"), QStringLiteral("প্লটের ভিতরে"));
    EXPECT_EQ(textOf("road-loc-outside"), QStringLiteral("প্লটের বাইরে"));
    // A fresh session has no location chosen in the wizard yet, and this is why the next button
    // refuses below.
    EXPECT_FALSE(key<freeform::RoadOptionChip>("road-loc-inside")->isSelected());
    EXPECT_EQ(textOf("road-back"), QStringLiteral("বাতিল"));
    EXPECT_EQ(textOf("road-next"), QStringLiteral("প্রস্থ নির্ধারণ করুন"));
    EXPECT_EQ(key<QPushButton>("road-close")->toolTip(), QStringLiteral("বন্ধ করুন"));
    click("road-next");
    EXPECT_EQ(lastToast(), "আগে রাস্তার অবস্থান নির্বাচন করুন।");
    EXPECT_EQ(session().pathStage, "location");

    // Path / geometry.
    click("road-loc-outside");
    EXPECT_EQ(session().location, "outside");
    EXPECT_EQ(textOf("road-loc-back"), QStringLiteral("প্লটের বাইরে"));
    EXPECT_EQ(textOf("road-path-caption"), QStringLiteral("পথের ধরন · রাস্তার centerline"));
    EXPECT_TRUE(key<freeform::RoadOptionChip>("road-smooth-off")->isSelected());
    EXPECT_FALSE(key<freeform::RoadOptionChip>("road-smooth-on")->isSelected());
    // The path being drawn counts as a section even without points, so the count starts at one.
    EXPECT_EQ(textOf("road-section-status"), QStringLiteral("Section ১ · Point ০"));
    EXPECT_FALSE(key<QPushButton>("road-remove-last")->isEnabled());
    EXPECT_EQ(textOf("road-add-section"), QStringLiteral("নতুন section যুক্ত করুন"));
    EXPECT_EQ(textOf("road-next"), QStringLiteral("রাস্তা আঁকুন"));
    click("road-smooth-on");
    EXPECT_TRUE(session().smooth);
    EXPECT_TRUE(key<freeform::RoadOptionChip>("road-smooth-on")->isSelected());
    click("road-loc-back");
    EXPECT_EQ(session().pathStage, "location");
    click("road-loc-inside");
    EXPECT_EQ(session().location, "inside");
    click("road-next");

    // Path / drawing: the compact bar.
    EXPECT_EQ(session().pathStage, "drawing");
    EXPECT_EQ(title(), QStringLiteral("রাস্তার পথ আঁকুন"));
    EXPECT_EQ(textOf("road-branch"), QStringLiteral("নতুন শাখা"));
    EXPECT_EQ(textOf("road-drawing-hint"),
              QStringLiteral("ট্যাপ করে পয়েন্ট দিন · ধরে রাখলে Precision Magnifier"));
    EXPECT_FALSE(key<QPushButton>("road-undo")->isEnabled());
    EXPECT_FALSE(key<QPushButton>("road-redo")->isEnabled());
    EXPECT_TRUE(key<freeform::RoadOptionTile>("road-confirm-path")->isSelected());
    click("road-confirm-path");
    EXPECT_EQ(lastToast(), "রাস্তার পথে অন্তত দুটি পয়েন্ট দিন।");
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    // The tap goes to the tool and not to the panel, so the enabled undo button shows that the
    // panel followed a change made elsewhere.
    tap(20, 25);
    EXPECT_TRUE(key<QPushButton>("road-undo")->isEnabled()) << "rebuilt after the tap";
    click("road-undo");
    EXPECT_TRUE(session().currentPoints.empty());
    EXPECT_TRUE(key<QPushButton>("road-redo")->isEnabled());
    click("road-redo");
    // Redo has brought the first point back, and with this tap the path has the two points that
    // confirming requires.
    tap(80, 25);
    click("road-confirm-path");

    // Width.
    EXPECT_EQ(session().step, "width");
    EXPECT_EQ(title(), QStringLiteral("ধাপ ২/২ — প্রস্থ নির্ধারণ করুন"));
    EXPECT_EQ(textOf("road-width-explain"),
              QStringLiteral("রাস্তার শেষ প্রান্তে রঙিন হ্যান্ডেল দুটো ক্যানভাসে টেনে প্রস্থ ঠিক "
                             "করুন, অথবা নিচে সরাসরি সংখ্যা লিখুন।"));
    // The path runs 25 ft from the long sides and ends 20 ft from the short ones, too far to count
    // as a boundary road, so the ordinary width controls appear.
    EXPECT_EQ(key("road-boundary-safe"), nullptr);
    EXPECT_TRUE(key<freeform::RoadOptionChip>("road-sym-on")->isSelected());
    // The host is not shown in these tests, so isVisible() would be false for every control.
    // isVisibleTo asks whether the field would show if the host did.
    EXPECT_TRUE(key<QLineEdit>("road-width-total")->isVisibleTo(host.get()));
    EXPECT_EQ(textOf("road-width-total"), QStringLiteral("৮.০০"));
    EXPECT_EQ(textOf("road-width-confirm"), QStringLiteral("প্রস্থ নিশ্চিত করুন"));
    EXPECT_EQ(textOf("road-back"), QStringLiteral("পেছনে"));
    EXPECT_EQ(textOf("road-next"), QStringLiteral("রাস্তা তৈরি করুন"));
    click("road-next");
    EXPECT_EQ(lastToast(), "আগে “প্রস্থ নিশ্চিত করুন” চাপুন।");

    // Typing ১২ in the total field gives 6 + 6 and withdraws a confirmation.
    session().widthConfirmed = true;
    // The pointer is used across both typings, so typing must not replace the field. Rebuilding it
    // at each key would also cost the user the cursor.
    QLineEdit* total = key<QLineEdit>("road-width-total");
    // Emptied first, because the typed text would otherwise be inserted beside the digits already
    // there.
    total->setText(QString());
    typeInto(total, QStringLiteral("১২"));
    EXPECT_DOUBLE_EQ(session().leftWidth, 6);
    EXPECT_DOUBLE_EQ(session().rightWidth, 6);
    EXPECT_FALSE(session().widthConfirmed);
    typeInto(total, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(session().leftWidth, 6) << "a text that is no number changes nothing";

    // Separate sides: two fields; "সমান" averages them.
    click("road-sym-off");
    EXPECT_FALSE(key<QLineEdit>("road-width-total")->isVisibleTo(host.get()));
    EXPECT_EQ(textOf("road-width-left"), QStringLiteral("৬.০০"));
    // Goes to the function behind the fields with plain digits. The field afterwards shows the
    // width in Bengali digits with two decimals, whichever digits it was given.
    freeform::roadWizardSetWidth(ws(), freeform::RoadWidthField::left, "2");
    EXPECT_EQ(textOf("road-width-left"), QStringLiteral("২.০০"));
    EXPECT_EQ(textOf("road-width-right"), QStringLiteral("৬.০০"));
    freeform::roadWizardSetWidth(ws(), freeform::RoadWidthField::right, "-3");
    EXPECT_DOUBLE_EQ(session().rightWidth, 6) << "negative widths are ignored";
    // The sides stand at 2 and 6, as the -3 was ignored, so each gets (2 + 6) / 2 = 4 and the
    // total of 8 is kept.
    click("road-sym-on");
    EXPECT_DOUBLE_EQ(session().leftWidth, 4);
    EXPECT_DOUBLE_EQ(session().rightWidth, 4);

    click("road-width-confirm");
    EXPECT_TRUE(session().widthConfirmed);
    EXPECT_EQ(lastToast(), "রাস্তার প্রস্থ নিশ্চিত হয়েছে।");
    EXPECT_EQ(textOf("road-width-confirm"), QStringLiteral("প্রস্থ নিশ্চিত হয়েছে"));
    // Going back from the width step leads to the drawing stage, the last stage of the path step,
    // and not to its beginning.
    click("road-back");
    EXPECT_EQ(session().step, "path");
    EXPECT_EQ(session().pathStage, "drawing");
}

TEST_F(RoadPen, WizardRebuildsOnEveryWorkspaceChangeAndHidesWithoutASession) {
    open(twoHalves());
    startPen("geometry");
    freeform::RoadWizardBar& bar = showPanel();
    EXPECT_EQ(textOf("road-section-status"), QStringLiteral("Section ১ · Point ০"));

    // A change the panel is not told about directly shows after the next workspace change.
    session().currentPoints = {{1, 1}, {2, 2}, {3, 3}};
    session().sections = {{{5, 5}, {6, 6}}};
    const int before = bar.rebuildCount();
    ws().markChanged();
    // Asks for at least one rebuild and not for an exact number, since one change may reach the
    // panel in more than one way.
    EXPECT_GT(bar.rebuildCount(), before);
    EXPECT_EQ(textOf("road-section-status"), QStringLiteral("Section ২ · Point ৩"));
    EXPECT_TRUE(key<QPushButton>("road-remove-last")->isEnabled());

    // Along the boundary the width step shows the badge and a single total field.
    session().currentPoints = {{10, 3}, {90, 3}};
    session().step = "width";
    ws().markChanged();
    EXPECT_NE(key("road-boundary-safe"), nullptr);
    EXPECT_EQ(textOf("road-boundary-safe"),
              QStringLiteral("Boundary safe · বাইরের জমি কাটা হবে না"));
    EXPECT_EQ(key("road-sym-on"), nullptr);
    EXPECT_EQ(
        textOf("road-width-explain"),
        QStringLiteral("এটি মূল boundary-ঘেঁষা রাস্তা—সম্পূর্ণ প্রস্থ শুধু জমির ভেতরের দিকে নেওয়া হবে।"));

    // Closing drops the session and leaves the pen.
    click("road-close");
    EXPECT_FALSE(state().penSession.has_value());
    EXPECT_EQ(ws().activeTool(), nullptr);
    // Asked relative to the host, which is not shown itself, so a false result here means that the
    // bar was hidden on its own account.
    EXPECT_FALSE(bar.isVisibleTo(host.get()));
}

// The card stands beside the drawing on a wide canvas and across the bottom of a narrow one, takes
// pointer input only where it shows, and keeps what it covers out of the fitted view until the
// road tools close.
TEST_F(RoadPen, WizardCardKeepsItsPartOfTheCanvasOutOfTheFittedView) {
    struct Case {
        const char* name;
        QSize host;
        bool beside;
    };
    for (const Case& c : {Case{"wide", {1200, 560}, true}, Case{"narrow", {620, 560}, false},
                          Case{"low and wide", {1000, 300}, true}}) {
        SCOPED_TRACE(c.name);
        open(twoHalves());
        // The second value is the top inset, here 62 px taken by something other than the card.
        // The card has to add its own part to it and hand back exactly this when it closes.
        ws().setViewportInsets({0, 62, 0, 0});
        for (const char* stage : {"location", "geometry", "drawing"}) {
            SCOPED_TRACE(stage);
            startPen(stage);
            // The old panel must go before its host. Assigning a new host deletes the old one
            // together with its children, and panel would then point to a widget that no longer
            // exists.
            panel.reset();
            host = std::make_unique<QWidget>();
            host->resize(c.host);
            panel.reset(new freeform::RoadWizardBar(ws(), host.get()));
            freeform::RoadWizardBar& bar = *panel;
            const QRect card = bar.cardArea();
            ASSERT_FALSE(card.isEmpty());
            EXPECT_TRUE(host->rect().contains(card));
            EXPECT_GE(card.top(), 62) << "under the rail strip";
            const freeform::EdgeInsets insets = ws().viewportInsets();
            EXPECT_EQ(insets.top, 62);
            if (c.beside) {
                // QRect::right() is the last column of the card, so the inset has to be greater,
                // not equal, to cover the card completely.
                EXPECT_GT(insets.left, card.right());
                EXPECT_EQ(insets.bottom, 0);
                EXPECT_LE(card.width(), c.host.width() / 2);
            } else {
                EXPECT_EQ(insets.left, 0);
                // Everything from the card's top edge down to the bottom of the canvas has to be
                // kept out of the fitted view, including a gap below the card if there is one.
                EXPECT_GE(insets.bottom, c.host.height() - card.top());
                EXPECT_LE(card.height(), c.host.height() / 2 + 1);
            }
            // Input lands on the card and passes by everywhere else.
            EXPECT_TRUE(bar.mask().contains(card.center()));
            // A place that is free in both layouts: 10 px from the right edge, away from a card on
            // the left, and just below the strip, far above a card that takes the lower half.
            EXPECT_FALSE(bar.mask().contains(QPoint(c.host.width() - 10, 70)));
        }
        click("road-close");
        // Compares all four sides, so neither the card's part may remain nor the strip's 62 px be
        // lost.
        EXPECT_EQ(ws().viewportInsets(), (freeform::EdgeInsets{0, 62, 0, 0}));
        // Done here as well, so that no panel watches the workspace while the next case loads its
        // document.
        panel.reset();
    }
}

TEST_F(RoadPen, APanelTakenOffTheCanvasStaysHidden) {
    open(twoHalves());
    startPen("geometry");
    freeform::RoadWizardBar& bar = showPanel();
    ASSERT_TRUE(bar.isVisibleTo(host.get()));
    // The frame retires a panel by taking it off its host before deleting it later.
    bar.setParent(nullptr);
    const int before = bar.rebuildCount();
    // Both ways in which the panel hears of a change are tried, as either of them could bring it
    // back.
    ws().markChanged();
    freeform::notifyRoadToolsWithCanvas(ws());
    EXPECT_EQ(bar.rebuildCount(), before);
    EXPECT_FALSE(bar.isVisible()) << "never a window of its own";
}

TEST_F(RoadPen, WizardPanelBelongsToTheRoadsGroup) {
    open(twoHalves());
    // The panels are told apart by the name of the widget they build, so each one is built for a
    // look. With a null parent the unique_ptr is the sole owner and deletes it at once; a builder
    // may also return nothing.
    auto overlays = [&] {
        int shown = 0;
        for (const freeform::WorkspacePanel& p : ws().panelsIn(PanelSlot::overlay)) {
            std::unique_ptr<QWidget> built(p.build(nullptr, ws()));
            if (built && built->objectName() == QStringLiteral("road-wizard-panel")) ++shown;
        }
        return shown;
    };
    EXPECT_EQ(overlays(), 0);
    startPen("location");
    EXPECT_EQ(overlays(), 1);
    // Without drawing, a press is an ordinary one. In the drawing stage it is a precision press,
    // because points are being placed then.
    EXPECT_EQ(ws().activeTool()->pointerMode(ws()), PressMode::normal);
    session().pathStage = "drawing";
    EXPECT_EQ(ws().activeTool()->pointerMode(ws()), PressMode::precision);
    // Leaving the partition phase drops the session.
    ws().setPhase(P::result);
    EXPECT_FALSE(state().penSession.has_value());
}

// --- leaving the road tools ---

TEST_F(RoadPen, ResetRoadToolsReturnsToTheRememberedToolOnlyWhenThePhaseAllowsIt) {
    open(twoHalves());
    // The second field is the tool expected after the reset, empty where none should be active.
    struct Case {
        std::optional<std::string> remembered;
        std::optional<std::string> active;
    };
    const Case cases[] = {
        {"partition", "partition"},  // allowed in the partition phase
        {"draw", std::nullopt},      // a drawing-phase tool
        {"no-such-tool", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Needed for every case, because the reset at the end of the previous one dropped the
        // session and left the pen.
        startPen();
        state().rememberedTool = c.remembered;
        // Its values play no part; it is set so that its removal can be seen.
        state().extensionPlacement = freeform::RoadExtensionPlacement{"G", 8, std::nullopt};
        int told = 0;
        // The handle is kept for the whole case. The counter is declared before it, because the
        // lambda refers to the counter.
        auto listening = state().listen([&told] { ++told; });
        freeform::resetRoadTools(ws());
        const freeform::CanvasTool* tool = ws().activeTool();
        // No active tool becomes an empty optional, so one comparison covers both the expected
        // tool and the expected absence of one.
        EXPECT_EQ(tool ? std::optional<std::string>(tool->id(ws())) : std::nullopt, c.active)
            << c.remembered.value_or("none");
        EXPECT_FALSE(state().penSession.has_value());
        EXPECT_FALSE(state().extensionPlacement.has_value());
        EXPECT_FALSE(state().rememberedTool.has_value());
        EXPECT_GE(told, 1);
    }
}

TEST_F(RoadPen, CancelRoadNetworkRestoresTheRecordsWithoutAnUndoStep) {
    open(twoHalves());
    // The records are compared as JSON, which covers their fields and their order in one
    // comparison.
    const Json before = freeform::plotRecordsJson(ws().document().subPlots);
    // Nothing to cancel: nothing happens.
    const std::int64_t revision = ws().revision();
    freeform::cancelRoadNetwork(ws());
    EXPECT_EQ(ws().revision(), revision);

    ws().setToolMode(std::string(freeform::kRoadNetworkTool));
    state().rememberedTool = "partition";
    freeform::RoadNetworkEdit edit;
    edit.networkGroup = "NET";
    // A copy taken before the changes below, as it is the state that cancelling returns to.
    edit.savedItems = ws().document().subPlots;
    state().networkEdit = std::move(edit);
    // One record is altered and another removed, so restoring has to bring back both the contents
    // and the number of records.
    std::get<freeform::SubPlotRecord>(ws().document().subPlots[0]).points[1].x = 60;
    ws().document().subPlots.pop_back();
    freeform::cancelRoadNetwork(ws());

    EXPECT_EQ(freeform::plotRecordsJson(ws().document().subPlots), before);
    EXPECT_FALSE(ws().canUndo());
    // The revision still has to rise, since the document did change back and views that follow it
    // must redraw.
    EXPECT_GT(ws().revision(), revision);
    EXPECT_FALSE(state().networkEdit.has_value());
    ASSERT_NE(ws().activeTool(), nullptr);
    EXPECT_EQ(ws().activeTool()->id(ws()), "partition");
}

TEST_F(RoadPen, EnsureContentVisibleBringsTheDrawingIntoTheUsableViewport) {
    open(twoHalves());  // content: 0..100 x 0..50 ft
    struct Case {
        const char* name;
        freeform::ViewportSize size;
        double zoom, panX, panY;
        double wantZoom, wantPanX, wantPanY;
    };
    // A plan coordinate appears at coordinate x zoom + pan. In the second case the drawing spans
    // 700 to 900 px and passes the edge at 780; centred it needs a pan of 400 - 50 x 2 = 300 and
    // 300 - 25 x 2 = 250. In the third, 1000 px has to fit 760, so the zoom becomes 7.6 and the
    // pans 400 - 380 = 20 and 300 - 190 = 110. In the last, 80 - 2 x 20 leaves 40 px, and the view
    // is not touched.
    const Case cases[] = {
        {"wholly inside: unchanged", {800, 600}, 2, 100, 100, 2, 100, 100},
        {"partly outside: centred at the same zoom", {800, 600}, 2, 700, 100, 2, 300, 250},
        // Usable 760 x 560 (20 px each side); 1000 px wide at zoom 10 shrinks by 0.76.
        {"too large: zoomed out to fit", {800, 600}, 10, 0, 0, 7.6, 20, 110},
        {"a usable viewport of 40 px: nothing", {80, 600}, 2, 700, 100, 2, 700, 100},
    };
    for (const Case& c : cases) {
        ws().setCanvasSize(c.size);
        ws().setView(c.zoom, c.panX, c.panY);
        freeform::ensureContentVisible(ws());
        EXPECT_NEAR(ws().zoom(), c.wantZoom, 1e-9) << c.name;
        EXPECT_NEAR(ws().panX(), c.wantPanX, 1e-9) << c.name;
        EXPECT_NEAR(ws().panY(), c.wantPanY, 1e-9) << c.name;
    }
}

// --- road creation ---

TEST(RoadIds, NewRoadIdSkipsTakenIds) {
    struct Case {
        std::vector<std::string> ids;
        int count;
        std::string id;
    };
    // The search begins one above the count and goes up until an id is free. With RD1 and RD3
    // taken and a count of 2 it tries RD3, which exists, and settles on RD4; the gap at RD2 is not
    // filled. Ids of another form, such as ROAD_x, do not get in the way.
    const Case cases[] = {
        {{}, 0, "RD1"},
        {{"RD1", "RD3"}, 2, "RD4"},
        {{"RD1", "RD2"}, 2, "RD3"},
        {{"ROAD_x", "RD5"}, 4, "RD6"},
    };
    for (const Case& c : cases) EXPECT_EQ(freeform::newRoadId(c.ids, c.count), c.id);
    // With no locked plot adjusted, the sentence about locked plots is left out and does not
    // appear with a zero.
    EXPECT_EQ(freeform::penRoadMessage(0), "রাস্তা তৈরি হয়েছে।");
    EXPECT_EQ(freeform::penRoadMessage(2),
              "রাস্তা তৈরি হয়েছে। ২টি লকড প্লটের ক্ষেত্রফল রাস্তার হিসাব ধরে সমন্বয় করা হয়েছে।");
    EXPECT_EQ(freeform::penNetworkMessage(2),
              "২টি section একসাথে একটি road network হিসেবে তৈরি হয়েছে।");
}

class RoadCreation : public RoadPen {
  protected:
    // A session in the width step with `sections` finished and `current` being drawn.
    void drawn(std::vector<RoadPath> sections, RoadPath current, double total = 8) {
        // startPen comes first because it replaces the session; anything set before it would be
        // lost.
        startPen();
        session().sections = std::move(sections);
        session().currentPoints = std::move(current);
        session().step = "width";
        session().leftWidth = total / 2;
        session().rightWidth = total / 2;
        // Confirmed in advance, because the wizard's next button refuses to create a road without
        // it. The fields are written without notice, so a panel should be shown after this call.
        session().widthConfirmed = true;
    }
    // Collects the roads in record order. The pointers lead into the document's own list, so they
    // have to be fetched again after a creation or an undo.
    std::vector<const freeform::RoadRecord*> roads() {
        std::vector<const freeform::RoadRecord*> list;
        for (const auto& item : ws().document().subPlots)
            if (const auto* road = std::get_if<freeform::RoadRecord>(&item)) list.push_back(road);
        return list;
    }
    // std::get throws if the record at i is a road, so the index must be that of a plot. The two
    // halves stay at 0 and 1, with new roads behind them.
    const freeform::SubPlotRecord& plot(int i) {
        return std::get<freeform::SubPlotRecord>(
            ws().document().subPlots[static_cast<std::size_t>(i)]);
    }
};

TEST_F(RoadCreation, OneRoadAcrossTwoPlotsCutsBothInOneUndoStep) {
    open(twoHalves());
    // Its middle point lies 25 ft inside the boundary: a road through the land, not along it.
    drawn({}, {{0, 25}, {50, 25}, {100, 25}});
    showPanel();
    const std::size_t undoBefore = ws().undoHistory().undoStack().size();

    // Goes through the button and not the creation function, so that closing the wizard is tested
    // along with it.
    click("road-next");

    // Created, the wizard closed, the road selected.
    EXPECT_FALSE(state().penSession.has_value());
    EXPECT_EQ(lastToast(), "রাস্তা তৈরি হয়েছে।");
    ASSERT_EQ(roads().size(), 1u);
    const freeform::RoadRecord& road = *roads()[0];
    EXPECT_EQ(road.id, "RD1");
    EXPECT_EQ(road.label, "রাস্তা ১");
    EXPECT_EQ(road.color, "#e2e8f0");
    EXPECT_EQ(road.roadTextColor, "#334155");
    EXPECT_EQ(road.roadType, "public");
    EXPECT_EQ(road.roadTypeLabel, "পাবলিক রাস্তা");
    EXPECT_EQ(road.roadLocation, "inside");
    EXPECT_EQ(road.widthMode, "exact");
    // The full width is the sum of the two offsets, 4 + 4, as the path is not a boundary road.
    EXPECT_EQ(road.width, 8);
    EXPECT_EQ(road.leftOffset, 4);
    EXPECT_EQ(road.rightOffset, 4);
    EXPECT_EQ(road.boundaryAligned, false);
    EXPECT_FALSE(road.roadNetworkGroup.has_value());
    ASSERT_TRUE(road.centerline.has_value());
    EXPECT_EQ(road.centerline->size(), 3u);
    EXPECT_GE(road.points.size(), 3u);
    // The halves keep the indices 0 and 1, so the new road is record 2 and has become the selected
    // one.
    EXPECT_EQ(ws().activeSubPlotIdx(), 2);

    // Each half lost its 50 x 8 strip: gross 2500, deduction 400, net 2100.
    for (int i : {0, 1}) {
        const freeform::SubPlotRecord& p = plot(i);
        // The outline before the cut is kept beside the cut one, so that the gross area and the
        // deduction can be told apart later.
        ASSERT_TRUE(p.preRoadPoints.has_value()) << i;
        EXPECT_NEAR(area(*p.preRoadPoints), 2500, 1e-6) << i;
        EXPECT_NEAR(p.grossAllocatedArea.value_or(-1), 2500, 1e-6) << i;
        EXPECT_NEAR(p.roadDeductionSqFt.value_or(-1), 400, 1) << i;
        EXPECT_NEAR(p.targetArea.value_or(-1), 2100, 1) << i;
    }
    // Corners that did not move keep their ids.
    EXPECT_EQ(plot(0).preRoadPoints->front().id, "V0");

    // One undo step takes it all back.
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);
    ws().undo();
    EXPECT_TRUE(roads().empty());
    // After the undo the fields are absent again, not zero, just as before the road.
    EXPECT_FALSE(plot(0).preRoadPoints.has_value());
    EXPECT_FALSE(plot(1).roadDeductionSqFt.has_value());
}

TEST_F(RoadCreation, TwoSectionsMakeANetworkOfRoadPrefixedRecords) {
    open(twoHalves());
    // Both sections are finished and nothing is being drawn. The empty current path must not count
    // as a third section.
    drawn({{{0, 25}, {50, 25}, {100, 25}}, {{50, 25}, {50, 50}}}, {});
    const std::size_t undoBefore = ws().undoHistory().undoStack().size();
    ASSERT_TRUE(freeform::createRoadFromPen(ws(), state()));

    EXPECT_EQ(lastToast(), "২টি section একসাথে একটি road network হিসেবে তৈরি হয়েছে।");
    ASSERT_EQ(roads().size(), 2u);
    const auto* first = roads()[0];
    const auto* second = roads()[1];
    for (const auto* road : {first, second}) {
        ASSERT_TRUE(road->id.has_value());
        // rfind with position 0 tests for a prefix: it looks at the start of the text and nowhere
        // else.
        EXPECT_EQ(road->id->rfind("ROAD_", 0), 0u) << *road->id;
        EXPECT_EQ(road->color, "#94a3b8");
        EXPECT_EQ(road->manualBranched, true);
        EXPECT_EQ(road->width, 8);
        ASSERT_TRUE(road->roadNetworkGroup.has_value());
        EXPECT_EQ(road->roadNetworkGroup->rfind("ROADNET_", 0), 0u);
    }
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(first->roadNetworkGroup, second->roadNetworkGroup);
    EXPECT_EQ(first->label, "রাস্তা ১");
    // One network gets one label, carried by its first road; the others stay blank.
    EXPECT_EQ(second->label, "");
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoBefore + 1);

    // Both plots lost land to the roads and their net areas went down with it.
    for (int i : {0, 1}) {
        // The road across takes 50 x 8 = 400 from each half, and what the branch takes comes on
        // top, so one foot of play below 400 is enough. The fallback values of both checks lie on
        // the failing side, so a missing field is reported too.
        EXPECT_GT(plot(i).roadDeductionSqFt.value_or(0), 399) << i;
        EXPECT_LT(plot(i).targetArea.value_or(2500), 2101) << i;
    }
    ws().undo();
    EXPECT_TRUE(roads().empty());
}

TEST_F(RoadCreation, ASingleRoadAdjustsLockedPlotsItTakesLandFrom) {
    struct Case {
        const char* location;
        std::string message;
        double lockedTarget;
    };
    const Case cases[] = {
        {"inside", "রাস্তা তৈরি হয়েছে। ১টি লকড প্লটের ক্ষেত্রফল রাস্তার হিসাব ধরে সমন্বয় করা হয়েছে।",
         2100},
        // An outside road takes nothing from the plots: the locked plot keeps its whole area.
        {"outside", "রাস্তা তৈরি হয়েছে।", 2500},
    };
    for (const Case& c : cases) {
        auto plots = twoHalves();
        // One half is locked and the other is not, so the message has to count one plot although
        // the inside road cuts both.
        std::get<freeform::SubPlotRecord>(plots[0]).areaLocked = true;
        std::get<freeform::SubPlotRecord>(plots[0]).targetArea = 2500;
        open(std::move(plots));
        drawn({}, {{0, 25}, {50, 25}, {100, 25}});
        // Set after drawn, which has just opened a new session.
        session().location = c.location;
        ASSERT_TRUE(freeform::createRoadFromPen(ws(), state())) << c.location;
        EXPECT_EQ(lastToast(), c.message) << c.location;
        // For the inside road the locked area drops by the strip of 50 x 8 to 2500 - 400 = 2100.
        EXPECT_NEAR(plot(0).targetArea.value_or(-1), c.lockedTarget, 1) << c.location;
        EXPECT_EQ(roads()[0]->roadLocation, c.location);
    }
}

TEST_F(RoadCreation, NothingUsableCreatesNothing) {
    open(twoHalves());
    struct Case {
        const char* name;
        std::vector<RoadPath> sections;
        RoadPath current;
        double total;
    };
    // In the last case two points exist in total, but in different sections. Each section needs
    // two of its own to form a road.
    const Case cases[] = {
        {"one point", {}, {{10, 10}}, 8},
        {"no width", {}, {{0, 25}, {100, 25}}, 0},
        {"a finished section of one point", {{{3, 3}}}, {{4, 4}}, 8},
    };
    for (const Case& c : cases) {
        drawn(c.sections, c.current, c.total);
        const std::size_t toasts = ws().toasts().size();
        // Read after drawn, so that changes made by opening the pen are not mistaken for changes
        // made by the failed creation.
        const std::int64_t revision = ws().revision();
        EXPECT_FALSE(freeform::createRoadFromPen(ws(), state())) << c.name;
        EXPECT_EQ(ws().revision(), revision) << c.name;
        EXPECT_EQ(ws().toasts().size(), toasts) << c.name;
        EXPECT_FALSE(ws().canUndo()) << c.name;
        EXPECT_TRUE(roads().empty()) << c.name;
    }
}

TEST_F(RoadCreation, RedrawingARoadKeepsItsIdentityAndLeavesItsNetwork) {
    open(twoHalves());
    drawn({{{0, 25}, {100, 25}}, {{50, 25}, {50, 50}}}, {});
    ASSERT_TRUE(freeform::createRoadFromPen(ws(), state()));
    // Give the first road a name, colour and type of its own, then redraw it lower.
    int item = -1;
    // Looks for the first road record, as its index is needed again after the redraw. A result of
    // -1 would mean that no road was created.
    for (std::size_t i = 0; i < ws().document().subPlots.size(); ++i)
        if (std::holds_alternative<freeform::RoadRecord>(ws().document().subPlots[i])) {
            item = static_cast<int>(i);
            break;
        }
    ASSERT_GE(item, 0);
    auto& stored = std::get<freeform::RoadRecord>(ws().document().subPlots[std::size_t(item)]);
    // Copied, because creating the road replaces records in the document and the reference must
    // not be relied on after that.
    const std::string id = *stored.id;
    stored.label = "প্রধান সড়ক";
    stored.color = "#ff0000";
    stored.roadType = "highway";
    stored.roadTypeLabel = "হাইওয়ে";
    ws().markChanged();

    // Opens the session on an existing record. The index ties it to that place in the list, so the
    // result replaces the road and is not added as a new one.
    state().penSession = RoadPenSession::forRoad(stored, item);
    EXPECT_EQ(session().pathStage, "drawing");
    EXPECT_TRUE(session().widthConfirmed);
    // Replaces the path taken from the record; the road moves from y = 25 to y = 30 while
    // everything else in the session stays.
    session().currentPoints = {{0, 30}, {100, 30}};
    session().step = "width";
    ASSERT_TRUE(freeform::createRoadFromPen(ws(), state()));

    const auto& redrawn =
        std::get<freeform::RoadRecord>(ws().document().subPlots[std::size_t(item)]);
    EXPECT_EQ(redrawn.id, id);
    EXPECT_EQ(redrawn.label, "প্রধান সড়ক");
    EXPECT_EQ(redrawn.color, "#ff0000");
    EXPECT_EQ(redrawn.roadType, "highway");
    EXPECT_EQ(redrawn.roadTypeLabel, "হাইওয়ে");
    // A road redrawn alone no longer belongs to the network it was created with, though it keeps
    // the id it got there.
    EXPECT_FALSE(redrawn.roadNetworkGroup.has_value());
    ASSERT_TRUE(redrawn.centerline.has_value());
    EXPECT_DOUBLE_EQ(redrawn.centerline->front().y, 30);
    // Still two roads, so the redrawn one took its old place and the other member of the network
    // was left alone.
    EXPECT_EQ(roads().size(), 2u);
    EXPECT_EQ(ws().activeSubPlotIdx(), item);
}

}  // namespace
}  // namespace quillmark::testing
