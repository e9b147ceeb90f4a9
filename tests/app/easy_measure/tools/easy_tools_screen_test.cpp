// The editing tools on the easy workspace screen, driven by mouse events on the canvas and taps
// on the bars and dialogs: box, lasso and fence selection in window and crossing mode, the
// select row, the action bar with delete, copy and paste, a marker, a text and a circle placed
// through their dialogs, editing a circle's radius, a dimension placed by taps, auto dimension
// for a chosen plot, clearing the drawing with its undo, and the length change panel's end
// handles and end buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "easy_measure/tools/easy_auto_dimension.h"
#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/tools/easy_selection_bar.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/workspace/easy_selection_actions.h"
#include "shell/kits/compact_dialog.h"
#include "shell/common/platform_feedback.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"
#include "tests/app/program_glyph.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;
using testing_support::pumpUntil;

class EasyToolsScreenTest : public EasyScreenFixture {
  protected:
    EasyWorkspace& open() {
        EasyWorkspace& s = openScreen();
        // A plot from (300, 300) to (400, 400) in map pixels, at zoom 1 with no offset.
        s.model().settings().snap = false;
        EasyPlot plot;
        plot.name = "প্লট ১";
        plot.points = {{300, 300}, {400, 300}, {400, 400}, {300, 400}};
        s.model().drawing().plots.push_back(plot);
        s.model().commit("প্লট");
        pumpTurns();
        canvas = s.canvasWidget();
        return s;
    }
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas, &e);
    }
    QPointF onScreen(EasyPoint p) const {
        const ViewPoint v = state->model().view.imageToView({p.x, p.y});
        return {v.x, v.y};
    }
    void click(EasyPoint p) {
        send(QEvent::MouseButtonPress, onScreen(p), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, onScreen(p), Qt::LeftButton, Qt::NoButton);
    }
    // A drag through the map points, in small steps.
    void drag(const std::vector<EasyPoint>& path) {
        send(QEvent::MouseButtonPress, onScreen(path.front()), Qt::LeftButton, Qt::LeftButton);
        for (std::size_t i = 1; i < path.size(); ++i) {
            const QPointF a = onScreen(path[i - 1]);
            const QPointF b = onScreen(path[i]);
            for (int k = 1; k <= 6; ++k) {
                send(QEvent::MouseMove, a + (b - a) * (k / 6.0), Qt::NoButton, Qt::LeftButton);
            }
        }
        send(QEvent::MouseButtonRelease, onScreen(path.back()), Qt::LeftButton, Qt::NoButton);
    }
    QWidget* dialogKey(const char* name) {
        if (nav->routeCount() < 2) return nullptr;
        return framework::findByKey<QWidget>(nav->currentRoute()->page(), QString::fromUtf8(name));
    }
    void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
        pumpTurns();
    }
    void tapDialog(const char* name) {
        ASSERT_TRUE(pumpUntil([&] { return dialogKey(name) != nullptr; })) << name;
        tap(dialogKey(name));
    }
    void type(const char* name, const QString& text) {
        ASSERT_TRUE(pumpUntil([&] { return dialogKey(name) != nullptr; })) << name;
        auto* field = qobject_cast<QLineEdit*>(dialogKey(name));
        ASSERT_NE(field, nullptr) << name;
        field->setText(text);
    }
    QString labelText(const char* name) {
        auto* label = framework::findByKey<QLabel>(screen, QString::fromUtf8(name));
        return label ? label->text() : QString();
    }

    EasyCanvasWidget* canvas = nullptr;
};

TEST_F(EasyToolsScreenTest, ABoxSelectsWhatItTouchesOnlyWhenDraggedLeftwards) {
    EasyWorkspace& s = open();
    s.selectTool(toolmode::kSelectTool);
    pumpTurns();
    // The box covers the plot's right half: a window misses it, a crossing box takes it.
    drag({{350, 250}, {450, 450}});
    EXPECT_TRUE(s.model().selection.empty());
    EXPECT_FALSE(s.model().selectionBox.has_value());
    drag({{450, 250}, {350, 450}});
    EXPECT_EQ(s.model().selection.keys(), std::vector<std::string>{"plot:0"});
    // A window round the whole plot also takes it; subtract mode takes it out again.
    s.model().selection.clear();
    drag({{250, 250}, {450, 450}});
    EXPECT_EQ(s.model().selection.size(), 1u);
    s.model().selectionSubtract = true;
    drag({{450, 250}, {350, 450}});
    EXPECT_TRUE(s.model().selection.empty());
}

TEST_F(EasyToolsScreenTest, ALassoAndAFenceFollowTheirFirstMovement) {
    EasyWorkspace& s = open();
    s.selectTool(toolmode::kSelectTool);
    s.model().selectionShape = "lasso";
    // Started rightwards round only part of the plot: window, nothing.
    const std::vector<EasyPoint> partRight{{350, 250}, {450, 250}, {450, 450}, {350, 450}};
    drag(partRight);
    EXPECT_TRUE(s.model().selection.empty());
    EXPECT_TRUE(s.model().selectionPath.empty());
    // Started leftwards, touching the plot: crossing.
    drag({{450, 250}, {350, 250}, {350, 450}, {450, 450}});
    EXPECT_EQ(s.model().selection.size(), 1u);
    // A fence that crosses the plot's edge takes it; one released without moving takes nothing.
    s.model().selection.clear();
    s.model().selectionShape = "fence";
    click({500, 500});
    EXPECT_TRUE(s.model().selection.empty());
    drag({{350, 250}, {350, 350}});
    EXPECT_EQ(s.model().selection.keys(), std::vector<std::string>{"plot:0"});
}

TEST_F(EasyToolsScreenTest, TheSelectRowCountsSelectsAllAndCloses) {
    EasyWorkspace& s = open();
    EasyLine line;
    line.points = {{0, 0}, {50, 0}};
    s.model().drawing().savedLines.push_back(line);
    s.selectTool(toolmode::kSelectTool);
    pumpTurns();
    ASSERT_NE(key("easy-select-row"), nullptr);
    EXPECT_TRUE(key("easy-select-row")->isVisible());
    EXPECT_EQ(labelText("easy-select-count"), QStringLiteral("০ টি নির্বাচিত"));
    tap(key("easy-select-all"));
    EXPECT_EQ(s.model().selection.size(), 2u);
    EXPECT_EQ(labelText("easy-select-count"), QStringLiteral("২ টি নির্বাচিত"));
    EXPECT_EQ(s.hintText(), QStringLiteral("২টি নির্বাচিত হয়েছে।"));
    tap(key("easy-select-close"));
    EXPECT_TRUE(s.model().selection.empty());
    EXPECT_EQ(s.model().toolMode, toolmode::kSelectTool);
    tap(key("easy-select-previous"));
    EXPECT_EQ(s.model().selection.size(), 2u);
    tap(key("easy-select-delete"));
    EXPECT_TRUE(s.model().drawing().plots.empty());
    EXPECT_EQ(s.model().history.current()->label, "নির্বাচিত মুছে ফেলা");
}

// The tool's row stands on the first free line below the header, or 72 lower while the
// side-label style box takes that line (one plot selected), so that neither covers the other;
// the calibration row keeps its place at the bottom.
TEST_F(EasyToolsScreenTest, TheToolRowStandsBelowTheSideLabelBoxWhileThatIsShown) {
    EasyWorkspace& s = open();
    const int firstFree = 104;  // no project tabs
    s.selectTool(toolmode::kSelectTool);
    pumpTurns();
    QWidget* row = key("easy-select-row");
    ASSERT_TRUE(row && row->isVisible());
    EXPECT_EQ(row->y(), firstFree) << "nothing selected: no style box";
    click({350, 350});
    pumpTurns();
    ASSERT_EQ(s.model().selection.keys(), std::vector<std::string>{"plot:0"});
    QWidget* box = key("easy-side-annotation");
    ASSERT_TRUE(box && box->isVisible()) << "one selected plot shows the style box";
    EXPECT_EQ(box->y(), firstFree);
    row = key("easy-select-row");
    ASSERT_TRUE(row && row->isVisible());
    EXPECT_EQ(row->y(), firstFree + 72);
    EXPECT_FALSE(row->geometry().intersects(box->geometry()));
    // Its buttons take the taps: "select all" is not under the box.
    QWidget* all = key("easy-select-all");
    ASSERT_TRUE(all && all->isVisible());
    const QPoint centre = all->mapTo(screen, all->rect().center());
    QWidget* under = screen->childAt(centre);
    EXPECT_TRUE(under == all || all->isAncestorOf(under));
    // With the selection gone the box goes and the row comes back up.
    tap(key("easy-select-close"));
    pumpTurns();
    EXPECT_EQ(key("easy-select-row")->y(), firstFree);
}

TEST_F(EasyToolsScreenTest, DeleteThroughTheActionBarAsksAndIsOneUndoStep) {
    EasyWorkspace& s = open();
    s.chooseEditAction("delete");
    pumpTurns();
    QWidget* bar = key("easy-action-bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(key("easy-tool-rail")->isVisible());
    EXPECT_EQ(labelText("easy-action-bar-text"),
              QStringLiteral("Delete: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন"));
    // Nothing selected: a hint, no question.
    tap(key("easy-action-confirm"));
    EXPECT_EQ(s.hintText(), QStringLiteral("মুছতে অবজেক্ট নির্বাচন করুন"));
    EXPECT_EQ(nav->routeCount(), 1);

    click({350, 350});
    pumpTurns();
    EXPECT_EQ(labelText("easy-action-bar-text"), QStringLiteral("১টি নির্বাচিত · সম্পন্ন চাপুন"));
    const int entries = s.model().history.size();
    // "বাতিল" keeps everything.
    tap(key("easy-action-confirm"));
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-confirm-text") != nullptr; }));
    EXPECT_EQ(static_cast<QLabel*>(dialogKey("easy-confirm-text"))->text(),
              QStringLiteral("১টি নির্বাচিত item মুছে ফেলবেন?"));
    tapDialog("easy-confirm-no");
    ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    tap(key("easy-action-confirm"));
    tapDialog("easy-confirm-yes");
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().plots.empty(); }));
    EXPECT_EQ(s.model().history.size(), entries + 1);
    EXPECT_EQ(s.hintText(), QStringLiteral("নির্বাচিত আইটেমগুলো মুছে ফেলা হয়েছে।"));
    undo(s.model());
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    // "মোড বন্ধ করুন": back to pan, no selection, no bar.
    tap(key("easy-action-close"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    EXPECT_FALSE(s.model().editAction.has_value());
    EXPECT_FALSE(s.manageMode());
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(EasyToolsScreenTest, CopyThenPasteAtATappedPoint) {
    EasyWorkspace& s = open();
    s.chooseEditAction("copy");
    click({350, 350});
    const int entries = s.model().history.size();
    tap(key("easy-action-confirm"));
    EXPECT_EQ(s.model().clipboard.size(), 1u);
    EXPECT_TRUE(s.model().selection.empty());
    EXPECT_EQ(s.model().history.size(), entries);
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ ১টি অবজেক্ট কপি হয়েছে"));

    s.chooseEditAction("paste");
    pumpTurns();
    EXPECT_FALSE(key("easy-action-confirm")->isVisible());
    // The select tool's row gives way to the action bar while the paste waits for its tap.
    ASSERT_EQ(s.model().toolMode, toolmode::kSelectTool);
    EXPECT_EQ(s.toolSide()->modeBar(), nullptr);
    EXPECT_EQ(labelText("easy-action-bar-text"),
              QStringLiteral("Paste: ক্যানভাসের কাঙ্ক্ষিত জায়গায় ট্যাপ করুন"));
    click({150, 160});
    const auto& plots = s.model().drawing().plots;
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots[1].name, "প্লট ১ কপি");
    EXPECT_EQ(plots[1].points[0], (EasyPoint{100, 110}));
    EXPECT_EQ(s.model().history.current()->label, "Paste");
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ কপি করা অবজেক্ট বসানো হয়েছে"));
}

TEST_F(EasyToolsScreenTest, AMarkerATextAndACircleArePlacedByTheirTools) {
    EasyWorkspace& s = open();
    s.selectTool(toolmode::kMarker);
    click({500, 120});
    ASSERT_EQ(s.model().drawing().markers.size(), 1u);
    EXPECT_EQ(s.model().drawing().markers[0].x, 500);
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ Marker বসানো হয়েছে"));

    s.selectTool(toolmode::kTextTool);
    click({120, 130});
    // An empty text keeps the dialog open with its hint.
    tapDialog("easy-text-add");
    EXPECT_EQ(s.hintText(), QStringLiteral("কিছু লিখুন!"));
    ASSERT_NE(dialogKey("easy-text-dialog"), nullptr);
    type("easy-text-field", QStringLiteral("  উত্তর  "));
    type("easy-text-size", QStringLiteral("৫"));
    tapDialog("easy-text-add");
    ASSERT_TRUE(pumpUntil([&] { return !s.model().drawing().textObjects.empty(); }));
    const EasyText& text = s.model().drawing().textObjects[0];
    EXPECT_EQ(text.text, "উত্তর");
    EXPECT_EQ(text.fontSize, 8);
    EXPECT_EQ(text.x, 120);
    EXPECT_EQ(s.model().history.current()->label, "টেক্সট যোগ");

    s.model().drawing().feetPerPixel = 0.5;
    s.selectTool(toolmode::kCircle);
    click({600, 600});
    ASSERT_TRUE(s.model().circleInProgress.has_value());
    tapDialog("easy-circle-create");
    EXPECT_EQ(s.hintText(), QStringLiteral("সঠিক ব্যাসার্ধ দিন!"));
    type("easy-radius-feet", QStringLiteral("২"));
    type("easy-radius-inches", QStringLiteral("6"));
    tapDialog("easy-circle-create");
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().plots.size() == 2; }));
    const EasyPlot& circle = s.model().drawing().plots[1];
    ASSERT_TRUE(circle.circleData.has_value());
    EXPECT_DOUBLE_EQ(circle.circleData->radiusPx, 5.0);
    EXPECT_EQ(circle.name, "বৃত্ত ১");
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ বৃত্ত তৈরি হয়েছে! r = ২' ৬\""));

    // A cancelled circle dialog drops the pending centre.
    s.selectTool(toolmode::kCircle);
    click({700, 100});
    tapDialog("easy-circle-cancel");
    ASSERT_TRUE(pumpUntil([&] { return !s.model().circleInProgress.has_value(); }));
    EXPECT_EQ(s.model().drawing().plots.size(), 2u);
}

TEST_F(EasyToolsScreenTest, EditingASelectedCircleChangesItsRadius) {
    EasyWorkspace& s = open();
    s.model().drawing().feetPerPixel = 1;
    EasyPlot circle;
    circle.circleData = CircleData{600, 300, 10.96};
    circle.points = circlePolygon(600, 300, 10.96);
    s.model().drawing().plots.push_back(circle);
    s.model().commit("বৃত্ত");
    s.chooseEditAction("edit");
    s.model().selection.add("circle:1");
    s.model().selection.add("plot:0");
    confirmEditAction(s);
    EXPECT_EQ(s.hintText(), QStringLiteral("Edit করতে একটি অবজেক্ট নির্বাচন করুন"));
    s.model().selection.remove("plot:0");
    auto done = confirmEditAction(s);
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-radius-feet") != nullptr; }));
    // The dialog's header leads with the icon font's edit note, not a pencil sign of text.
    {
        QWidget* body = dialogKey("easy-circle-edit-dialog");
        ASSERT_NE(body, nullptr);
        auto* icon = body->findChild<QWidget*>(QStringLiteral("compact-dialog-icon"));
        ASSERT_NE(icon, nullptr);
        const double own = program_test::materialGlyphBestMatch(icon, QPoint(0, 0),
                                                                QStringLiteral("edit_note"), 18);
        EXPECT_GT(own, 0.5);
        for (const char* other : {"edit", "text_fields", "radio_button_unchecked"}) {
            EXPECT_GT(own, program_test::materialGlyphBestMatch(icon, QPoint(0, 0),
                                                                QString::fromLatin1(other), 18))
                << other;
        }
    }
    // The radius as every number is shown, in Bengali digits.
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialogKey("easy-radius-feet"))->text(),
              QStringLiteral("১১"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialogKey("easy-radius-inches"))->text(),
              QStringLiteral("০"));
    // Each field carries its unit after the number, at the right end inside the field.
    for (const char* key : {"easy-radius-feet", "easy-radius-inches"}) {
        SCOPED_TRACE(key);
        QWidget* field = dialogKey(key);
        auto* unit = qobject_cast<QLabel*>(dialogKey((std::string(key) + "-suffix").c_str()));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->text(), std::string(key).ends_with("feet") ? QStringLiteral("ফিট")
                                                                   : QStringLiteral("ইঞ্চি"));
        const QRect unitBox(unit->mapTo(field, QPoint(0, 0)), unit->size());
        EXPECT_TRUE(field->rect().contains(unitBox)) << "the unit stands inside its field";
        EXPECT_GT(unitBox.left(), field->width() / 2) << "at its right end";
        EXPECT_LT(std::abs(unitBox.center().y() - field->rect().center().y()), 3);
        EXPECT_GE(qobject_cast<QLineEdit*>(field)->textMargins().right(), unit->width())
            << "the number stops short of the unit";
    }
    type("easy-radius-feet", QStringLiteral("0"));
    type("easy-radius-inches", QStringLiteral("18"));
    tapDialog("easy-circle-edit-update");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    const EasyPlot& edited = s.model().drawing().plots[1];
    EXPECT_DOUBLE_EQ(edited.circleData->radiusPx, 1.5);
    EXPECT_EQ(edited.circleData->cx, 600);
    EXPECT_EQ(edited.points.size(), 64u);
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ বৃত্ত আপডেট: r = ০' ১৮\""));
}

// The radius dialog opens with the circle's feet and inches in Bengali digits, and those digits
// read back as they stand: "আপডেট করুন" without a change keeps the rounded radius.
TEST_F(EasyToolsScreenTest, TheRadiusDialogShowsBengaliDigitsThatReadBackUnchanged) {
    EasyWorkspace& s = open();
    s.model().drawing().feetPerPixel = 0.5;
    EasyPlot circle;
    circle.circleData = CircleData{600, 300, 25.5};  // 12.75 ft
    circle.points = circlePolygon(600, 300, 25.5);
    s.model().drawing().plots.push_back(circle);
    s.model().commit("বৃত্ত");
    s.chooseEditAction("edit");
    s.model().selection.add("circle:1");
    auto done = confirmEditAction(s);
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-radius-feet") != nullptr; }));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialogKey("easy-radius-feet"))->text(),
              QStringLiteral("১২"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialogKey("easy-radius-inches"))->text(),
              QStringLiteral("৯"));
    tapDialog("easy-circle-edit-update");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_DOUBLE_EQ(s.model().drawing().plots[1].circleData->radiusPx, 25.5);
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ বৃত্ত আপডেট: r = ১২' ৯\""));
}

TEST_F(EasyToolsScreenTest, ADimensionIsPlacedByTapsOnTwoCornersAndOneBeside) {
    EasyWorkspace& s = open();
    s.selectTool(toolmode::kDimension);
    pumpTurns();
    ASSERT_NE(key("easy-dimension-row"), nullptr);
    EXPECT_EQ(labelText("easy-dimension-hint"), QStringLiteral("প্রথম পয়েন্ট নির্বাচন করুন"));
    click({310, 305});  // near corner 0
    EXPECT_EQ(labelText("easy-dimension-hint"), QStringLiteral("দ্বিতীয় পয়েন্ট নির্বাচন করুন"));
    click({398, 296});  // near corner 1
    EXPECT_TRUE(s.model().dimensionAwaitingPlacement);
    EXPECT_EQ(labelText("easy-dimension-hint"), QStringLiteral("ডাইমেনশন লাইনের অবস্থান ট্যাপ করুন"));
    click({350, 260});
    ASSERT_EQ(s.model().drawing().dimensions.size(), 1u);
    const EasyDimension& dim = s.model().drawing().dimensions[0];
    EXPECT_EQ(dim.points, (std::vector<EasyPoint>{{300, 300}, {400, 300}}));
    EXPECT_EQ(dim.plotIdx, std::optional<int>(0));
    ASSERT_TRUE(dim.placementOffset.has_value());
    // 40 map pixels off the base line, on the tapped side (−y; the left normal of +x is +y).
    EXPECT_NEAR(*dim.placementOffset, -40, 1e-9);

    // A total dimension finished with "সম্পন্ন" and centred with "মাঝে বসান".
    s.selectTool(toolmode::kTotalDimension);
    pumpTurns();
    click({300, 300});
    click({400, 300});
    click({400, 400});
    tap(key("easy-dimension-finish"));
    EXPECT_TRUE(s.model().dimensionAwaitingPlacement);
    tap(key("easy-dimension-centre"));
    ASSERT_EQ(s.model().drawing().dimensions.size(), 2u);
    EXPECT_EQ(s.model().drawing().dimensions[1].kind, "total");
    EXPECT_TRUE(s.model().drawing().dimensions[1].centered);
    EXPECT_EQ(s.model().drawing().dimensions[1].placementOffset, std::optional<double>(0));
}

TEST_F(EasyToolsScreenTest, AutoDimensionForAChosenPlot) {
    EasyWorkspace& s = open();
    EasyPlot second;
    second.points = {{500, 300}, {600, 300}, {600, 400}};
    s.model().drawing().plots.push_back(second);
    auto done = openAutoDimension(s.screen(), s.sharedModel());
    tapDialog("easy-autodim-create");
    EXPECT_EQ(s.hintText(), QStringLiteral("অন্তত একটি প্লট নির্বাচন করুন"));
    ASSERT_NE(dialogKey("easy-autodim-dialog"), nullptr);
    tapDialog("easy-autodim-plot-1");
    tapDialog("easy-autodim-create");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    const auto& dims = s.model().drawing().dimensions;
    ASSERT_EQ(dims.size(), 3u);
    for (const auto& dim : dims) EXPECT_EQ(dim.plotIdx, std::optional<int>(1));
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ ৩টি Dimension তৈরি হয়েছে"));
    EXPECT_EQ(s.model().history.current()->label, "Auto Dimension তৈরি");
}

// A row tapped beside its box ticks the box, and a second tap takes the plot or option out again.
TEST_F(EasyToolsScreenTest, AutoDimensionRowsTickAndUntickOnTheirOwnTaps) {
    EasyWorkspace& s = open();
    auto done = openAutoDimension(s.screen(), s.sharedModel());
    const auto ticked = [&](const char* name) {
        auto* row = dialogKey(name);
        auto* box = row ? row->findChild<QCheckBox*>() : nullptr;
        return box && box->isChecked();
    };
    tapDialog("easy-autodim-plot-0");
    EXPECT_TRUE(ticked("easy-autodim-plot-0"));
    tapDialog("easy-autodim-plot-0");
    EXPECT_FALSE(ticked("easy-autodim-plot-0"));
    tapDialog("easy-autodim-create");
    EXPECT_EQ(s.hintText(), QStringLiteral("অন্তত একটি প্লট নির্বাচন করুন"));
    ASSERT_NE(dialogKey("easy-autodim-dialog"), nullptr);

    // "সব প্লট নির্বাচন" tapped twice leaves no plot chosen, its own box unticked.
    tapDialog("easy-autodim-all");
    EXPECT_TRUE(ticked("easy-autodim-all"));
    EXPECT_TRUE(ticked("easy-autodim-plot-0"));
    tapDialog("easy-autodim-all");
    EXPECT_FALSE(ticked("easy-autodim-all"));
    EXPECT_FALSE(ticked("easy-autodim-plot-0"));

    // The box itself and the row beside it take turns on one choice.
    auto* plotBox = dialogKey("easy-autodim-plot-0")->findChild<QCheckBox*>();
    ASSERT_NE(plotBox, nullptr);
    QTest::mouseClick(plotBox, Qt::LeftButton, {}, plotBox->rect().center());
    pumpTurns();
    EXPECT_TRUE(ticked("easy-autodim-plot-0"));
    tapDialog("easy-autodim-plot-0");
    EXPECT_FALSE(ticked("easy-autodim-plot-0"));
    tapDialog("easy-autodim-plot-0");
    tapDialog("easy-autodim-sides");
    EXPECT_FALSE(ticked("easy-autodim-sides"));
    tapDialog("easy-autodim-create");
    EXPECT_EQ(s.hintText(), QStringLiteral("বাহু অথবা কর্ণ নির্বাচন করুন"));
    ASSERT_NE(dialogKey("easy-autodim-dialog"), nullptr);
    tapDialog("easy-autodim-sides");
    EXPECT_TRUE(ticked("easy-autodim-sides"));
    tapDialog("easy-autodim-create");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(s.model().drawing().dimensions.empty());
}

TEST_F(EasyToolsScreenTest, ClearingTheDrawingKeepsSurveyPointsAndUndoesInOneStep) {
    EasyWorkspace& s = open();
    EasySurveyPoint point;
    point.id = "1";
    point.px = 10;
    point.py = 20;
    s.model().drawing().surveyPoints.push_back(point);
    s.model().drawing().surveyFrame = EasySurveyFrame{};
    s.model().drawing().calibrationReference = CalibrationReference{{0, 0}, {100, 0}, 50};
    EasyText text;
    s.model().drawing().textObjects.push_back(text);
    s.model().commit("টেক্সট");
    auto done = clearDrawingUndoable(s);
    tapDialog("easy-confirm-yes");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(s.model().drawing().plots.empty());
    EXPECT_TRUE(s.model().drawing().textObjects.empty());
    ASSERT_EQ(s.model().drawing().surveyPoints.size(), 1u);
    EXPECT_TRUE(s.model().drawing().surveyFrame.has_value());
    EXPECT_TRUE(s.model().drawing().calibrationReference.has_value());
    EXPECT_EQ(s.model().history.current()->label, "সব মুছে ফেলা হয়েছে");
    undo(s.model());
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    EXPECT_EQ(s.model().drawing().textObjects.size(), 1u);
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 1u);

    // An empty drawing only says so.
    s.model().clearDrawing();
    auto none = clearDrawingUndoable(s);
    EXPECT_TRUE(none.isCompleted());
    EXPECT_EQ(s.hintText(), QStringLiteral("মুছার মতো কোনো ড্রইং নেই"));
}

TEST_F(EasyToolsScreenTest, TheEditActionRefusesOrHandsEachKindToItsTool) {
    EasyWorkspace& s = open();
    EasyLine line;
    line.points = {{0, 0}, {50, 0}};
    s.model().drawing().savedLines.push_back(line);
    EasyDimension dim;
    dim.points = {{0, 10}, {50, 10}};
    s.model().drawing().dimensions.push_back(dim);
    EasyText text;
    s.model().drawing().textObjects.push_back(text);
    s.model().commit("items");
    s.chooseEditAction("edit");
    pumpTurns();
    // The select row stays hidden while an edit action runs.
    EXPECT_TRUE(key("easy-select-row") == nullptr || !key("easy-select-row")->isVisible());
    confirmEditAction(s);
    EXPECT_EQ(s.hintText(), QStringLiteral("Edit করতে একটি অবজেক্ট নির্বাচন করুন"));

    struct Case {
        const char* key;
        const char* tool;
        QString hint;
    };
    const std::vector<Case> cases{
        {"dimension:0", toolmode::kMove,
         QStringLiteral("Dimension grip টেনে Edit করুন, শেষে সম্পন্ন চাপুন")},
        {"text:0", toolmode::kTextTool, QStringLiteral("Text টেনে Edit করুন, শেষে সম্পন্ন চাপুন")},
        {"plot:0", toolmode::kDraw, QStringLiteral("পয়েন্ট Edit করুন, শেষে সম্পন্ন চাপুন")},
        {"line:0", toolmode::kLineTool, QStringLiteral("লাইন Edit করুন, শেষে সম্পন্ন চাপুন")}};
    for (const auto& c : cases) {
        s.chooseEditAction("edit");
        s.model().selection.add(c.key);
        confirmEditAction(s);
        pumpTurns();
        EXPECT_EQ(s.model().toolMode, c.tool) << c.key;
        EXPECT_EQ(s.hintText(), c.hint) << c.key;
        EXPECT_FALSE(s.model().editAction.has_value()) << c.key;
    }
    // The line left the saved lines for the line tool; the plot went to the outline in progress.
    EXPECT_TRUE(s.model().drawing().savedLines.empty());
    EXPECT_EQ(s.model().activeLine, line.points);
    EXPECT_TRUE(s.model().drawing().plots.empty());
    EXPECT_EQ(s.model().shapeEdit, std::optional<int>(0));
    EXPECT_EQ(s.model().drawing().currentPoints.size(), 4u);
}

TEST_F(EasyToolsScreenTest, MoveIsArmedByTheConfirmAndTheBarSaysToDrag) {
    EasyWorkspace& s = open();
    s.chooseEditAction("move");
    tap(key("easy-action-confirm"));
    EXPECT_EQ(s.hintText(), QStringLiteral("Move করতে অবজেক্ট নির্বাচন করুন"));
    click({350, 350});
    tap(key("easy-action-confirm"));
    EXPECT_TRUE(moveArmed(s));
    EXPECT_EQ(labelText("easy-action-bar-text"),
              QStringLiteral("নির্বাচিত অবজেক্ট ধরে টেনে নতুন জায়গায় নিন"));
    // One move beyond the press slop, then the release.
    send(QEvent::MouseButtonPress, onScreen({350, 350}), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, onScreen({380, 370}), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onScreen({380, 370}), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(s.model().drawing().plots[0].points[0], (EasyPoint{330, 320}));
    tap(key("easy-action-close"));
    EXPECT_FALSE(moveArmed(s));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
}

TEST_F(EasyToolsScreenTest, TheRailRoadPickTogglesAndAppliesToATappedPlot) {
    EasyWorkspace& s = open();
    ASSERT_NE(key("easy-tool-road"), nullptr);
    startPlotPick(s, "road");
    pumpTurns();
    EXPECT_EQ(s.plotPickAction(), std::optional<std::string>("road"));
    EXPECT_EQ(s.hintText(),
              QStringLiteral("রাস্তা চিহ্নিত করতে প্লটে ট্যাপ করুন · রাস্তায় ট্যাপ করলে আবার প্লট হবে"));
    // The same button again cancels the pick.
    startPlotPick(s, "road");
    pumpTurns();
    EXPECT_FALSE(s.plotPickAction().has_value());
    startPlotPick(s, "road");
    pumpTurns();
    click({350, 350});
    pumpTurns();
    EXPECT_TRUE(s.model().drawing().plots[0].isRoad());
    EXPECT_EQ(s.hintText(), QStringLiteral("রাস্তা হিসেবে চিহ্নিত হলো"));
    // The pick stays armed: the next tap on the road makes it a plot again.
    EXPECT_EQ(s.plotPickAction(), std::optional<std::string>("road"));
    click({350, 350});
    pumpTurns();
    EXPECT_FALSE(s.model().drawing().plots[0].isRoad());
    EXPECT_EQ(s.hintText(), QStringLiteral("আবার প্লট হলো"));
    EXPECT_EQ(s.plotPickAction(), std::optional<std::string>("road"));
    click({350, 350});
    pumpTurns();
    EXPECT_TRUE(s.model().drawing().plots[0].isRoad());
    // With the plot selected the pick applies at once; without plots it asks for one.
    s.selectTool(toolmode::kSelectTool);
    EXPECT_FALSE(s.plotPickAction().has_value());
    s.model().selection.add("plot:0");
    startPlotPick(s, "road");
    EXPECT_FALSE(s.model().drawing().plots[0].isRoad());
    s.model().drawing().plots.clear();
    startPlotPick(s, "road");
    EXPECT_EQ(s.hintText(), QStringLiteral("আগে অন্তত একটি প্লট আঁকুন"));
}

TEST_F(EasyToolsScreenTest, TheDimensionChoiceNeedsABaseAndSomethingToWorkOn) {
    EasyWorkspace& s = open();
    ASSERT_NE(key("easy-tool-dimension"), nullptr);
    applyDimensionChoice(s, "normal");
    EXPECT_EQ(s.hintText(), QStringLiteral("আগে মৌজা নকশা লোড করুন"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    s.model().drawing().surveyFrame = EasySurveyFrame{};
    applyDimensionChoice(s, "delete");
    EXPECT_EQ(s.hintText(), QStringLiteral("কোনো Dimension নেই"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    applyDimensionChoice(s, "total");
    EXPECT_EQ(s.model().toolMode, toolmode::kTotalDimension);
    // Through the rail's sheet: the total entry.
    auto done = chooseDimensionMode(s);
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-dim-normal") != nullptr; }));
    tapDialog("easy-dim-normal");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.model().toolMode, toolmode::kDimension);
    s.model().drawing().plots.clear();
    applyDimensionChoice(s, "auto");
    EXPECT_EQ(s.hintText(), QStringLiteral("Auto Dimension-এর জন্য অন্তত একটি প্লট প্রয়োজন"));
    EXPECT_EQ(nav->routeCount(), 1);
}

TEST_F(EasyToolsScreenTest, ThePointChoiceNeedsABaseAndSelectsItsTool) {
    EasyWorkspace& s = open();
    auto refused = choosePointMode(s);
    EXPECT_TRUE(refused.isCompleted());
    EXPECT_EQ(nav->routeCount(), 1);
    EXPECT_EQ(s.hintText(), QStringLiteral("আগে একটি মৌজা ম্যাপ বা টোটাল স্টেশন / RTK ফাইল লোড করুন"));
    s.model().drawing().surveyFrame = EasySurveyFrame{};
    auto done = choosePointMode(s);
    tapDialog("easy-point-point-move");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.model().toolMode, toolmode::kPointMove);
    EXPECT_EQ(s.hintText(), QStringLiteral("প্রথমে প্লটের মাঝখানে ট্যাপ করে প্লট নির্বাচন করুন"));
}

TEST_F(EasyToolsScreenTest, ACircleRadiusThatSumsToNothingKeepsTheDialogOpen) {
    EasyWorkspace& s = open();
    s.selectTool(toolmode::kCircle);
    click({600, 600});
    type("easy-radius-feet", QStringLiteral("-1"));
    type("easy-radius-inches", QStringLiteral("6"));
    tapDialog("easy-circle-create");
    EXPECT_EQ(s.hintText(), QStringLiteral("সঠিক ব্যাসার্ধ দিন!"));
    EXPECT_NE(dialogKey("easy-circle-dialog"), nullptr);
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    type("easy-radius-inches", QStringLiteral("৩০"));
    tapDialog("easy-circle-create");
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().plots.size() == 2; }));
    EXPECT_NEAR(s.model().drawing().plots[1].circleData->radiusPx, 1.5 / 1.1, 1e-12);
}

TEST_F(EasyToolsScreenTest, TheActionBarTextFollowsTheActionTheSelectionAndTheArmedMove) {
    EasyWorkspace& s = open();
    struct Case {
        const char* action;
        int selected;
        bool armed;
        QString text;
    };
    const std::vector<Case> cases{
        {"edit", 0, false, QStringLiteral("Edit: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন")},
        {"copy", 0, false, QStringLiteral("Copy: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন")},
        {"move", 0, false, QStringLiteral("Move: অবজেক্ট নির্বাচন করে সম্পন্ন চাপুন")},
        {"edit", 1, false, QStringLiteral("১টি নির্বাচিত · সম্পন্ন চাপুন")},
        {"move", 1, true, QStringLiteral("নির্বাচিত অবজেক্ট ধরে টেনে নতুন জায়গায় নিন")},
        {"paste", 1, false, QStringLiteral("Paste: ক্যানভাসের কাঙ্ক্ষিত জায়গায় ট্যাপ করুন")}};
    s.model().clipboard = {{"plot", s.model().drawing().plots[0].toJson()}};
    for (const auto& c : cases) {
        s.chooseEditAction(c.action);
        if (c.selected > 0) s.model().selection.add("plot:0");
        setMoveArmed(s, c.armed);
        s.model().notifyListeners();
        pumpTurns();
        EXPECT_EQ(labelText("easy-action-bar-text"), c.text) << c.action;
        EXPECT_EQ(key("easy-action-confirm")->isVisible(), std::string(c.action) != "paste")
            << c.action;
        closeEditAction(s);
    }
}

TEST_F(EasyToolsScreenTest, ManageShowsTheEditButtonsThatStartTheirAction) {
    EasyWorkspace& s = open();
    QWidget* deleteChip = key("easy-toolbar-delete");
    ASSERT_NE(deleteChip, nullptr);
    EXPECT_FALSE(deleteChip->isVisible());
    tap(key("easy-toolbar-manage"));
    EXPECT_TRUE(s.manageMode());
    for (const char* name : {"easy-toolbar-edit", "easy-toolbar-delete", "easy-toolbar-copy",
                             "easy-toolbar-move", "easy-toolbar-paste"}) {
        ASSERT_NE(key(name), nullptr) << name;
        EXPECT_TRUE(key(name)->isVisible()) << name;
    }
    tap(deleteChip);
    EXPECT_EQ(s.model().editAction, std::optional<std::string>("delete"));
    EXPECT_TRUE(key("easy-action-bar")->isVisible());
    // Paste with nothing copied only hints.
    tap(key("easy-action-close"));
    tap(key("easy-toolbar-manage"));
    tap(key("easy-toolbar-paste"));
    EXPECT_EQ(s.hintText(), QStringLiteral("Paste করার আগে Copy করুন"));
}

TEST_F(EasyToolsScreenTest, ThePartitionButtonOffersTheFourWays) {
    open();
    tap(key("easy-toolbar-partition"));
    for (const char* name :
         {"choice-sheet-smart", "choice-sheet-prop", "choice-sheet-auto", "choice-sheet-manual"}) {
        EXPECT_TRUE(pumpUntil([&] { return dialogKey(name) != nullptr; })) << name;
    }
}

}  // namespace
}  // namespace quillmark::easy

namespace quillmark::easy {
namespace {

// The line tool from the rail: taps on the canvas collect the points, its row shows the total and
// saves them as a line of the drawing; a save with too few points only says so.
TEST_F(EasyToolsScreenTest, TheLineToolRowSavesTheMeasuredLine) {
    EasyWorkspace& s = open();
    s.model().drawing().surveyFrame = EasySurveyFrame{};  // a base the tool needs
    s.model().drawing().feetPerPixel = 0.5;
    pumpTurns();
    QWidget* rail = key("easy-tool-line");
    ASSERT_NE(rail, nullptr);
    QTest::mouseClick(rail, Qt::LeftButton, {}, rail->rect().center());
    pumpTurns();
    ASSERT_EQ(s.model().toolMode, toolmode::kLineTool);
    ASSERT_TRUE(pumpUntil([&] { return key("easy-line-row") != nullptr; }));
    EXPECT_EQ(labelText("easy-line-status"), QStringLiteral("স্ক্রিনে টাচ করে পয়েন্ট বসান"));

    // Too few points: nothing is saved.
    click({100, 100});
    tap(key("easy-line-save"));
    EXPECT_EQ(s.hintText(), QStringLiteral("অন্তত ২টি পয়েন্ট দরকার!"));
    EXPECT_TRUE(s.model().drawing().savedLines.empty());

    // 120 px across and 50 down at half a foot a pixel: 60 + 25 = 85 ft.
    click({220, 100});
    click({220, 150});
    ASSERT_EQ(s.model().activeLine.size(), 3u);
    ASSERT_TRUE(pumpUntil([&] { return labelText("easy-line-status").contains("৮৫"); }))
        << labelText("easy-line-status").toStdString();
    tap(key("easy-line-save"));
    ASSERT_EQ(s.model().drawing().savedLines.size(), 1u);
    const EasyLine& line = s.model().drawing().savedLines[0];
    EXPECT_EQ(line.points.size(), 3u);
    EXPECT_TRUE(line.visible);
    EXPECT_TRUE(s.model().activeLine.empty());
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ লাইন সেভ হয়েছে"));
    EXPECT_EQ(s.model().history.current()->label, "লাইন তৈরি");

    // Clear empties the points; close goes back to pan.
    click({300, 500});
    tap(key("easy-line-clear"));
    EXPECT_TRUE(s.model().activeLine.empty());
    tap(key("easy-line-close"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    EXPECT_EQ(key("easy-line-row"), nullptr);
}

}  // namespace
}  // namespace quillmark::easy

namespace quillmark::easy {
namespace {

// The select row's outputs: "Desk v2" and "DXF" want a selection; with one, the DXF button opens
// the plot DXF of exactly the selected plots.
TEST_F(EasyToolsScreenTest, TheSelectRowsDeskAndDxfActOnTheSelection) {
    EasyWorkspace& s = open();
    EasyPlot other;
    other.points = {{500, 300}, {600, 300}, {600, 400}};
    s.model().drawing().plots.push_back(other);
    s.selectTool(toolmode::kSelectTool);
    pumpTurns();
    tap(key("easy-select-dxf"));
    EXPECT_EQ(s.hintText(), QStringLiteral("আগে প্লট নির্বাচন করুন"));
    tap(key("easy-select-desk"));
    EXPECT_EQ(s.hintText(), QStringLiteral("Library-তে পাঠাতে অন্তত ১টি plot বা line নির্বাচন করুন।"));
    EXPECT_EQ(nav->routeCount(), 1);

    click({350, 350});
    ASSERT_EQ(s.model().selection.size(), 1u);
    tap(key("easy-select-dxf"));
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("plot-export-dxf-save") != nullptr; }));
    auto* summary = qobject_cast<QLabel*>(dialogKey("plot-export-summary"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().startsWith(QStringLiteral("নির্বাচিত ১টি প্লট")))
        << summary->text().toStdString();
}

// The length change panel opened by holding a line's length label: the blue handles sit on the
// segment's ends and a click on one moves only that end; with an end out of view the card offers
// the two end buttons instead, and a tap beside the card closes it unchanged.
class EasyLengthHandlesTest : public EasyToolsScreenTest {
  protected:
    void holdLabel(EasyPoint a, EasyPoint b) {
        const QPointF at = onScreen({(a.x + b.x) / 2, (a.y + b.y) / 2});
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(timers.fire(kLabelHold), 1);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        pumpTurns();
        ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-length-panel") != nullptr; }));
    }
    void typeFeet(const QString& feet) {
        auto* field = qobject_cast<QLineEdit*>(dialogKey("easy-length-feet"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, feet);
        auto* inches = qobject_cast<QLineEdit*>(dialogKey("easy-length-inches"));
        ASSERT_NE(inches, nullptr);
        inches->setFocus();
        QTest::keyClick(inches, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(inches, QStringLiteral("0"));
    }
    // The centre of a handle in the canvas's coordinates.
    QPointF handleCentre(QWidget* handle) const {
        return canvas->mapFromGlobal(handle->mapToGlobal(QPointF(23, 23)));
    }
    void clickCentre(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(23, 23));
        pumpTurns();
    }
    const EasyLine& line() { return state->model().drawing().savedLines.at(0); }
};

// A held label whose side no longer has both of its ends (the drawing changed under the hold)
// opens no length dialog; a side that has them does.
TEST_F(EasyLengthHandlesTest, ALabelWhoseSideLacksAnEndOpensNoDialog) {
    EasyWorkspace& s = open();
    EasyLine l;
    l.points = {{100, 100}, {300, 100}};
    s.model().drawing().savedLines.push_back(l);
    s.model().commit("লাইন");
    pumpTurns();
    struct Case {
        EasySideLabelHit hit;
        bool opens;
    };
    const Case cases[] = {{{"line", 0, 1, {300, 100}, false}, false},
                          {{"line", 0, 0, {200, 100}, false}, true},
                          {{"plot", 0, 3, {300, 350}, false}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit.kind + " " + std::to_string(c.hit.segment));
        openLengthChange(s.screen(), s.sharedModel(), c.hit);
        pumpTurns();
        EXPECT_EQ(dialogKey("easy-length-panel") != nullptr, c.opens);
        if (c.opens) {
            tap(dialogKey("easy-length-cancel"));
            ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
        }
    }
}

// A dimension's length is changed through the plot side it measures: its held label says so
// and opens no dialog.
TEST_F(EasyLengthHandlesTest, AHeldDimensionLabelPointsToThePlotSide) {
    EasyWorkspace& s = open();
    openLengthChange(s.screen(), s.sharedModel(), {"dimension", 0, -1, {200, 100}, false});
    pumpTurns();
    EXPECT_EQ(dialogKey("easy-length-panel"), nullptr);
    EXPECT_EQ(nav->routeCount(), 1);
    EXPECT_EQ(s.hintText(), QStringLiteral("Dimension-এর মাপ পরিবর্তন: প্লটের বাহু চেপে ধরুন"));
}

TEST_F(EasyLengthHandlesTest, EachHandleMovesOnlyItsOwnEndAlongTheSegment) {
    EasyWorkspace& s = open();
    s.model().drawing().feetPerPixel = 0.5;
    EasyLine l;
    l.points = {{100, 100}, {300, 100}};
    s.model().drawing().savedLines.push_back(l);
    s.model().commit("লাইন");
    pumpTurns();

    holdLabel({100, 100}, {300, 100});
    auto* startHandle = qobject_cast<QAbstractButton*>(dialogKey("easy-length-handle-start"));
    auto* endHandle = qobject_cast<QAbstractButton*>(dialogKey("easy-length-handle-end"));
    ASSERT_NE(startHandle, nullptr);
    ASSERT_NE(endHandle, nullptr);
    ASSERT_TRUE(startHandle->isVisible());
    ASSERT_TRUE(endHandle->isVisible());
    EXPECT_EQ(endHandle->toolTip(), QStringLiteral("এই প্রান্ত সরান"));
    EXPECT_EQ(startHandle->size(), QSize(46, 46));
    // Centred on the ends where the canvas paints them; the end buttons stay hidden meanwhile.
    EXPECT_NEAR(QLineF(handleCentre(startHandle), onScreen({100, 100})).length(), 0, 1.0);
    EXPECT_NEAR(QLineF(handleCentre(endHandle), onScreen({300, 100})).length(), 0, 1.0);
    EXPECT_FALSE(dialogKey("easy-length-start")->isVisible());
    EXPECT_FALSE(dialogKey("easy-length-end")->isVisible());
    // Painted blue with a white arrow across the middle.
    const QImage face = endHandle->grab().toImage();
    EXPECT_EQ(face.pixelColor(23, 8), QColor(0x25, 0x63, 0xEB));
    EXPECT_EQ(face.pixelColor(23, 23), QColor(Qt::white));
    // Each arrow points outward: the end's head (the tall white column) to the right, the
    // start's to the left; the shaft alone is thin.
    const QImage back = startHandle->grab().toImage();
    const auto whiteIn = [](const QImage& image, int x) {
        int white = 0;
        for (int y = 10; y <= 36; ++y) white += image.pixelColor(x, y).lightness() > 230;
        return white;
    };
    EXPECT_GE(whiteIn(face, 25), 6);
    EXPECT_LE(whiteIn(face, 18), 3);
    EXPECT_GE(whiteIn(back, 21), 6);
    EXPECT_LE(whiteIn(back, 28), 3);

    // 100 ft as opened; 60 ft moving the end: the start stays, the end comes to 120 px from it.
    typeFeet(QStringLiteral("60"));
    clickCentre(endHandle);
    EXPECT_EQ(dialogKey("easy-length-panel"), nullptr);
    EXPECT_EQ(s.hintText(), QStringLiteral("✓ দৈর্ঘ্য আপডেট হয়েছে"));
    EXPECT_NEAR(line().points[0].x, 100, 1e-9);
    EXPECT_NEAR(line().points[1].x, 220, 1e-9);
    EXPECT_NEAR(line().points[1].y, 100, 1e-9);
    EXPECT_EQ(s.model().history.current()->label, "লাইনের মাপ পরিবর্তন");

    // 30 ft moving the start: the end stays at 220, the start comes to 60 px before it.
    holdLabel({100, 100}, {220, 100});
    typeFeet(QStringLiteral("30"));
    clickCentre(dialogKey("easy-length-handle-start"));
    EXPECT_EQ(dialogKey("easy-length-panel"), nullptr);
    EXPECT_NEAR(line().points[0].x, 160, 1e-9);
    EXPECT_NEAR(line().points[1].x, 220, 1e-9);

    // A refused length keeps the panel open with its hint and changes nothing.
    holdLabel({160, 100}, {220, 100});
    typeFeet(QStringLiteral("0"));
    clickCentre(dialogKey("easy-length-handle-end"));
    EXPECT_NE(dialogKey("easy-length-panel"), nullptr);
    EXPECT_EQ(s.hintText(), QStringLiteral("সঠিক দৈর্ঘ্য লিখুন"));
    EXPECT_NEAR(line().points[1].x, 220, 1e-9);
}

TEST_F(EasyLengthHandlesTest, AnEndOutOfViewGivesTheCardItsEndButtonsAndABesideTapCloses) {
    EasyWorkspace& s = open();
    s.model().drawing().feetPerPixel = 1;
    EasyLine l;
    l.points = {{100, 100}, {300, 100}};
    s.model().drawing().savedLines.push_back(l);
    s.model().commit("লাইন");
    pumpTurns();
    // The view moved so that the label is near the right edge and the end lies beyond it.
    s.model().view.offset.x = canvas->width() - 30 - 200;
    ASSERT_GT(onScreen({300, 100}).x(), canvas->width());
    ASSERT_LT(onScreen({100, 100}).x(), canvas->width());
    holdLabel({100, 100}, {300, 100});
    EXPECT_FALSE(dialogKey("easy-length-handle-start")->isVisible());
    EXPECT_FALSE(dialogKey("easy-length-handle-end")->isVisible());
    QWidget* endButton = dialogKey("easy-length-end");
    ASSERT_TRUE(endButton->isVisible());
    ASSERT_TRUE(dialogKey("easy-length-start")->isVisible());

    // A tap on the card's text keeps it open; a tap beside the card closes it unchanged.
    QWidget* current = dialogKey("easy-length-current");
    ASSERT_NE(current, nullptr);
    QTest::mouseClick(current, Qt::LeftButton, {}, QPoint(4, 4));
    pumpTurns();
    EXPECT_NE(dialogKey("easy-length-panel"), nullptr);
    QWidget* panel = dialogKey("easy-length-panel");
    // The card sits at the bottom centre, 10 above the edge, at most 360 wide.
    auto* card = panel->findChild<CompactDialog*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), std::min(static_cast<int>(panel->width() * 0.94), 360));
    EXPECT_EQ(card->geometry().bottom() + 1, panel->height() - 10);
    EXPECT_NEAR(card->geometry().center().x(), panel->width() / 2.0, 1.0);
    EXPECT_EQ(panel->size(), panel->window()->size());
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 20));
    pumpTurns();
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-length-panel") == nullptr; }));
    EXPECT_NEAR(line().points[1].x, 300, 1e-9);
    EXPECT_EQ(s.model().history.current()->label, "লাইন");

    // The card's end button moves the end: 150 ft from the fixed start.
    holdLabel({100, 100}, {300, 100});
    typeFeet(QStringLiteral("150"));
    tap(dialogKey("easy-length-end"));
    EXPECT_EQ(dialogKey("easy-length-panel"), nullptr);
    EXPECT_NEAR(line().points[0].x, 100, 1e-9);
    EXPECT_NEAR(line().points[1].x, 250, 1e-9);
}

}  // namespace
}  // namespace quillmark::easy

namespace quillmark::easy {
namespace {

// A press on an edge in the move tool puts a corner there with a haptic pulse (the platform's
// selection click); a press away from every edge pans and gives none.
TEST_F(EasyToolsScreenTest, ACornerPutOnAnEdgeByTheMoveToolGivesAHapticPulse) {
    EasyWorkspace& s = open();
    s.model().drawing().surveyFrame = EasySurveyFrame{};
    auto chosen = choosePointMode(s);
    tapDialog("easy-point-move");
    ASSERT_TRUE(pumpUntil([&] { return chosen.isCompleted(); }));
    ASSERT_EQ(s.model().toolMode, toolmode::kMove);
    int pulses = 0;
    setSelectionClickHandler([&pulses] { ++pulses; });

    click({200, 200});  // far from the plot: a pan
    EXPECT_EQ(pulses, 0);
    EXPECT_EQ(s.model().drawing().plots[0].points.size(), 4u);

    click({350, 310});  // 10 px below the top edge, away from its corners
    setSelectionClickHandler({});
    EXPECT_EQ(pulses, 1);
    ASSERT_EQ(s.model().drawing().plots[0].points.size(), 5u);
    EXPECT_NEAR(s.model().drawing().plots[0].points[1].x, 350, 1e-9);
    EXPECT_NEAR(s.model().drawing().plots[0].points[1].y, 300, 1e-9);
    EXPECT_EQ(s.hintText(), QStringLiteral("নতুন পয়েন্ট যুক্ত হয়েছে"));
}

// The saved line's delete handle and the calibration reference's delete button answer a press
// where the canvas draws them: the painter's size unit (0.4 / zoom), not the touch unit.
TEST_F(EasyToolsScreenTest, TheDeleteButtonsOfALineAndOfTheCalibrationAreHitWhereDrawn) {
    EasyWorkspace& s = open();
    s.model().drawing().surveyFrame = EasySurveyFrame{};
    struct Case {
        double below;  // the press's distance below the line's first midpoint, in view pixels
        bool removed;
    };
    // Drawn 7.2 px above the line (18 × 0.4); hit within 25 px of that.
    for (const Case c : {Case{-7.2, true}, Case{17, true}, Case{-42, false}}) {
        s.model().setToolMode(toolmode::kPan);
        EasyLine line;
        line.points = {{100, 100}, {200, 100}};
        s.model().drawing().savedLines = {line};
        s.model().commit("লাইন তৈরি");
        QWidget* rail = key("easy-tool-line");
        ASSERT_NE(rail, nullptr);
        QTest::mouseClick(rail, Qt::LeftButton, {}, rail->rect().center());
        pumpTurns();
        ASSERT_EQ(s.model().toolMode, toolmode::kLineTool);
        click({150, 100 + c.below});
        pumpTurns();
        EXPECT_EQ(s.model().drawing().savedLines.empty(), c.removed) << c.below;
    }

    s.model().setToolMode(toolmode::kPan);
    // Drawn 9.6 px to the left-hand normal of the reference (24 × 0.4), hit within 7.6 px.
    for (const Case c : {Case{9.6, true}, Case{3, true}, Case{35, false}}) {
        s.model().drawing().calibrationReference = CalibrationReference{{100, 200}, {300, 200}, 50};
        pumpTurns();
        click({200, 200 + c.below});
        pumpTurns();
        EXPECT_EQ(!s.model().drawing().calibrationReference.has_value(), c.removed) << c.below;
    }
}

}  // namespace
}  // namespace quillmark::easy
