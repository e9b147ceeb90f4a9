// The Freeform workspace frame over a real workspace: what each phase shows, the insets written
// back, the panels, the rail, the dock choice, the bottom stack's limit and the step header.

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "frame_test_support.h"
#include "framework/listenable.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/document/project_document.h"
#include "freeform/frame/header_action_button.h"
#include "freeform/frame/step_header.h"
#include "freeform/frame/workspace_rail_bar.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/project/freeform_start_page.h"
#include "freeform/wizard/step_bar_dock.h"

namespace quillmark::freeform {
namespace {

using testsupport::FrameHarness;
using testsupport::FrameTestGroup;
using P = FreeformWorkflow;

// Builds the least a group can offer the dock: a label to recognise it by and an action that does
// nothing. The tests compare labels, so a click on the button has no effect to account for.
StepBar offerLabelled(const std::string& label) {
    StepBar bar;
    bar.mainLabel = label;
    bar.mainAction = [](QWidget*) {};
    return bar;
}

// The keys of the buttons of a rail, left to right.
std::vector<std::string> railKeys(QWidget* rail) {
    std::vector<std::string> keys;
    auto* row = rail->layout();
    // Walks the layout rather than the child list, because layout order is the order on screen. A
    // spacer or nested layout has no widget of its own, so widget() gives null for it and it
    // leaves no key.
    for (int i = 0; i < row->count(); ++i) {
        if (QWidget* w = row->itemAt(i)->widget()) keys.push_back(w->objectName().toStdString());
    }
    return keys;
}

// One phase with what the frame must show in it: whether there is a rail, whether the dock shows,
// and the top inset it must write to the workspace.
struct PhaseRow {
    P phase;
    bool rail;
    bool dock;
    double insetTop;
};

class FramePhaseTest : public ::testing::TestWithParam<PhaseRow> {};

// Drives the frame into the row's phase and checks rail, dock and insets together, since the inset
// has to match the bar that covers the top of the canvas.
TEST_P(FramePhaseTest, RailDockAndInsetsFollowThePhase) {
    const PhaseRow row = GetParam();
    auto group = std::make_shared<FrameTestGroup>();
    group->offer = offerLabelled("এগিয়ে যান");
    FrameHarness h({group});
    // Starts from insets that no row expects, so the equality below can hold only if the frame has
    // written its own values over them. It also shows that the left, right and bottom sides are
    // reset to 0.
    h.ws().setViewportInsets(EdgeInsets{5, 5, 5, 5});
    h.ws().setPhase(row.phase);
    // The start row sets the phase the workspace is already in. Notifying here makes the test
    // independent of whether setPhase reports a phase that did not change.
    h.ws().notifyListeners();
    FrameHarness::settle();

    EXPECT_EQ(h.find(QStringLiteral("freeform-history")) != nullptr, row.rail);
    EXPECT_EQ(h.frame->railBar() != nullptr, row.rail);
    // isVisibleTo asks whether the dock would show if the frame did, so the answer does not depend
    // on the window being on screen.
    EXPECT_EQ(h.frame->dock()->isVisibleTo(h.frame), row.dock);
    EXPECT_EQ(h.ws().viewportInsets(), (EdgeInsets{0, row.insetTop, 0, 0}));
    // The free function and the insets written back must agree. The cast loses nothing, as the
    // rows hold the whole numbers 10 and 62.
    EXPECT_EQ(frameTopInset(row.phase), static_cast<int>(row.insetTop));
    if (row.rail) {
        // 6 in from the left, top and right edges of the canvas area.
        const QRect bar = h.frame->railBar()->geometry();
        EXPECT_EQ(bar.topLeft(), QPoint(6, 6));
        EXPECT_EQ(bar.width(), h.frame->canvasArea()->width() - 12);
        // Starting at 6 and 50 high, the bar ends at 56, so the inset of 62 used in the rail
        // phases leaves a further 6 free beneath it.
        EXPECT_EQ(bar.height(), 50);
    }
}

// Start is the one phase with neither rail nor dock, hence its small inset of 10. A new phase
// needs a row here.
INSTANTIATE_TEST_SUITE_P(Phases, FramePhaseTest,
                         ::testing::Values(PhaseRow{P::start, false, false, 10},
                                           PhaseRow{P::drawing, true, true, 62},
                                           PhaseRow{P::inputting, true, true, 62},
                                           PhaseRow{P::calculating, true, true, 62},
                                           PhaseRow{P::result, true, true, 62},
                                           PhaseRow{P::partition, true, true, 62}));

TEST(FreeformFrame, StartPhaseShowsTheStartPageOverTheCanvas) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    ASSERT_EQ(h.ws().phase(), P::start);
    auto* page = h.find<FreeformStartPage>(QStringLiteral("freeform-start-page"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // Over the whole canvas area, the page itself centred at its greatest width.
    QWidget* host = h.find(QStringLiteral("freeform-start-host"));
    ASSERT_NE(host, nullptr);
    // The host is the widget that covers the canvas area; the page inside it may be narrower,
    // which is why the two are checked separately.
    EXPECT_EQ(host->geometry(), h.frame->canvasArea()->rect());
    // One pixel of slack is for whole-pixel rounding. In a host 901 wide a page 560 wide starts at
    // 170 and has its centre at 449, while the host's centre is 450.
    EXPECT_NEAR(page->geometry().center().x(), host->rect().center().x(), 1);
    EXPECT_EQ(h.ws().viewportInsets(), (EdgeInsets{0, 10, 0, 0}));

    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    // The old pointer is used again here and below, so leaving the start phase must hide the page
    // and not delete it.
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(h.ws().viewportInsets(), (EdgeInsets{0, 62, 0, 0}));
    // Back in start the same page shows again (its list state is kept).
    h.ws().setPhase(P::start);
    FrameHarness::settle();
    EXPECT_EQ(h.frame->startPage(), page);
    EXPECT_TRUE(page->isVisible());
}

// A start chosen while the opening still reads the last project back would be replaced by it:
// the start page shows only once the read has ended.
TEST(FreeformFrame, TheStartPageWaitsForTheOpeningToReadTheLastProject) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    // Looks the host up afresh at each call and counts both an absent host and a hidden one as not
    // shown, so the test does not fix which of the two the frame chooses.
    const auto shown = [&h] {
        QWidget* host = h.find(QStringLiteral("freeform-start-host"));
        return host != nullptr && host->isVisible();
    };
    // Checked before the opening begins, so that the later hiding is known to come from the
    // opening flag.
    ASSERT_TRUE(shown());
    h.ws().setOpening(true);
    h.ws().notifyListeners();
    FrameHarness::settle();
    EXPECT_FALSE(shown());
    // The phase is still start while the page is hidden: the frame has to weigh the opening flag
    // as well as the phase.
    EXPECT_EQ(h.ws().phase(), P::start);
    h.ws().setOpening(false);
    h.ws().notifyListeners();
    FrameHarness::settle();
    EXPECT_TRUE(shown());
}

// The canvas is one long-lived widget that the rebuilds must work around. Creating it again would
// change its address or leave a second one among the frame's children.
TEST(FreeformFrame, TheCanvasSurvivesEveryRebuild) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    FreeformCanvasWidget* canvas = h.frame->canvas();
    const int before = h.frame->rebuildCount();
    h.ws().setPhase(P::drawing);
    h.ws().applyChange([](ProjectDocument& d) { d.points.push_back(testing::point(1, 2)); });
    h.ws().showToast("x");
    FrameHarness::settle();
    // A phase change, a document change and a toast give three rebuilds, though events are settled
    // once at the end. The check is a lower bound, so further rebuilds do no harm.
    EXPECT_GE(h.frame->rebuildCount(), before + 3);
    EXPECT_EQ(h.frame->canvas(), canvas);
    EXPECT_EQ(h.frame->findChildren<FreeformCanvasWidget*>().size(), 1u);
    EXPECT_EQ(canvas->geometry(), h.frame->canvasArea()->rect());
}

// A panel with a keep key is built once and stays in place while it is shown: what is typed in
// it, and its focus, outlive the rebuilds every toast causes. Without the key a panel is built
// again; hidden, a kept panel goes, and shown again it starts afresh.
TEST(FreeformFrame, KeptPanelsKeepWhatIsTypedAcrossRebuilds) {
    // The flag is shared with the visible callbacks, which read it whenever the frame asks.
    // Changing it takes effect at the next rebuild, hence the notification after each later
    // change.
    auto shown = std::make_shared<bool>(true);
    // Makes a panel holding one line edit. The key names the edit so it can be found, and keepKey
    // decides whether the panel outlives a rebuild; an empty keepKey means it does not.
    const auto field = [shown](PanelSlot slot, const char* key, std::string keepKey) {
        WorkspacePanel panel;
        panel.slot = slot;
        panel.visible = [shown](const FreeformWorkspace&) { return *shown; };
        // Captures only the key pointer, which is sound because the callers pass string literals.
        // The widgets are owned through their Qt parents, so deleting the host deletes the edit
        // too.
        panel.build = [key](QWidget* parent, FreeformWorkspace&) -> QWidget* {
            auto* host = new QWidget(parent);
            auto* row = new QHBoxLayout(host);
            auto* edit = new QLineEdit(host);
            edit->setObjectName(QString::fromLatin1(key));
            row->addWidget(edit);
            return host;
        };
        panel.keepKey = std::move(keepKey);
        return panel;
    };
    auto group = std::make_shared<FrameTestGroup>();
    // Two kept panels in different slots and one plain panel, so a single rebuild shows both
    // behaviours side by side. The plain one shares the bottom slot with a kept one, which lets
    // the order in the stack be checked as well.
    group->panelList = {field(PanelSlot::bottom, "kept-bottom", "bottom"),
                        field(PanelSlot::overlay, "kept-overlay", "overlay"),
                        field(PanelSlot::bottom, "plain-bottom", "")};
    FrameHarness h({group});
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    auto* bottom = h.find<QLineEdit>(QStringLiteral("kept-bottom"));
    auto* overlay = h.find<QLineEdit>(QStringLiteral("kept-overlay"));
    auto* plain = h.find<QLineEdit>(QStringLiteral("plain-bottom"));
    ASSERT_TRUE(bottom && overlay && plain);
    QTest::keyClicks(overlay, QStringLiteral("12"));
    QTest::keyClicks(bottom, QStringLiteral("34"));
    // Focus is set after the typing, on the bottom edit, so that exactly one known widget holds it
    // when the rebuild comes.
    bottom->setFocus();
    // A QPointer turns null when its object is destroyed. Comparing plain addresses could mislead,
    // since a new edit may be allocated where the old one was.
    const QPointer<QLineEdit> plainBefore(plain);

    const int before = h.frame->rebuildCount();
    h.ws().showToast("x");
    FrameHarness::settle();
    // Without a rebuild the checks below would pass for no reason, so the test stops here if none
    // took place.
    ASSERT_GT(h.frame->rebuildCount(), before);
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("kept-bottom")), bottom);
    EXPECT_EQ(h.find<QLineEdit>(QStringLiteral("kept-overlay")), overlay);
    EXPECT_EQ(bottom->text(), QStringLiteral("34"));
    EXPECT_EQ(overlay->text(), QStringLiteral("12"));
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_TRUE(overlay->isVisible());
    // Asks the window for its focus widget instead of calling hasFocus(), which would also need
    // the window to be the active one, and a test run cannot count on that.
    EXPECT_EQ(bottom->window()->focusWidget(), bottom);
    // The plain edit was deleted by the rebuild, and the next check finds its newly built
    // successor under the same name.
    EXPECT_TRUE(plainBefore.isNull());
    EXPECT_NE(h.find<QLineEdit>(QStringLiteral("plain-bottom")), nullptr);
    // Still above the panel built after it.
    EXPECT_LT(bottom->mapTo(h.frame, QPoint()).y(),
              h.find<QWidget>(QStringLiteral("plain-bottom"))->mapTo(h.frame, QPoint()).y());

    *shown = false;
    h.ws().notifyListeners();
    FrameHarness::settle();
    EXPECT_EQ(h.find(QStringLiteral("kept-bottom")), nullptr);
    EXPECT_EQ(h.find(QStringLiteral("kept-overlay")), nullptr);
    // With both bottom panels hidden the stack itself is gone; callers of bottomStack() have to
    // expect null.
    EXPECT_EQ(h.frame->bottomStack(), nullptr);
    *shown = true;
    h.ws().notifyListeners();
    FrameHarness::settle();
    auto* again = h.find<QLineEdit>(QStringLiteral("kept-bottom"));
    ASSERT_NE(again, nullptr);
    // The text "34" went with the old panel. An empty field shows that the keep key does not bring
    // back a panel once it has been hidden.
    EXPECT_TRUE(again->text().isEmpty());
}

TEST(FreeformFrame, TabStripOnlyWhileATabIsOpen) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    // The strip does not exist at all without a tab, so it takes no height from the canvas.
    EXPECT_EQ(h.find(QStringLiteral("freeform-project-tabs")), nullptr);
    h.ws().openProjectTab("প্রথম");
    h.ws().notifyListeners();
    FrameHarness::settle();
    QWidget* strip = h.find(QStringLiteral("freeform-project-tabs"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->height(), 38);
    // The tab's id is taken from the workspace, since the object names of the tab and its close
    // button are built from it.
    const std::string id = h.ws().tabs().tabs().front().id;
    EXPECT_NE(h.find(QString::fromStdString("tab-" + id)), nullptr);
    EXPECT_NE(h.find(QString::fromStdString("tab-close-" + id)), nullptr);
    // Under the step header.
    EXPECT_EQ(strip->mapTo(h.frame, QPoint(0, 0)).y(), 52);
}

TEST(FreeformFrame, PanelsGoToTheirSlotsWhileVisible) {
    auto group = std::make_shared<FrameTestGroup>();
    auto shown = std::make_shared<bool>(true);
    // The top panels are listed with order 2 before order 1, so finding top-a above top-b proves
    // that the order number decides and not the place in the list.
    group->panelList = {
        testsupport::fixedPanel(PanelSlot::top, 2, QStringLiteral("top-b"), 20),
        testsupport::fixedPanel(PanelSlot::overlay, 0, QStringLiteral("overlay-plain"), 24,
                                [shown](const FreeformWorkspace&) { return *shown; }),
        testsupport::fixedPanel(PanelSlot::top, 1, QStringLiteral("top-a"), 20),
        testsupport::cardOverlay(1, QStringLiteral("overlay-a"), 30),
        testsupport::fixedPanel(PanelSlot::bottom, 1, QStringLiteral("bottom-a"), 40)};
    FrameHarness h({group});
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    QWidget* topA = h.find(QStringLiteral("top-a"));
    QWidget* topB = h.find(QStringLiteral("top-b"));
    ASSERT_TRUE(topA && topB);
    EXPECT_LT(topA->mapTo(h.frame, QPoint()).y(), topB->mapTo(h.frame, QPoint()).y());
    // Top panels take space above the canvas area, whereas overlays are children of the canvas
    // area and lie over it.
    EXPECT_LT(topB->mapTo(h.frame, QPoint()).y(),
              h.frame->canvasArea()->mapTo(h.frame, QPoint()).y());
    QWidget* overlay = h.find(QStringLiteral("overlay-a"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parentWidget(), h.frame->canvasArea());
    // Only the panel's own area takes pointer input; the rest of the canvas stays reachable.
    EXPECT_EQ(
        overlay->childAt(h.frame->canvasArea()->width() - 2, h.frame->canvasArea()->height() - 2),
        nullptr);
    ASSERT_NE(h.frame->bottomStack(), nullptr);
    EXPECT_NE(h.frame->bottomStack()->findChild<QWidget*>(QStringLiteral("bottom-a")), nullptr);

    *shown = false;
    h.ws().notifyListeners();
    FrameHarness::settle();
    // Hiding one overlay must remove that one alone; the other overlay in the same slot stays.
    EXPECT_EQ(h.find(QStringLiteral("overlay-plain")), nullptr);
    EXPECT_NE(h.find(QStringLiteral("overlay-a")), nullptr);
}

// One group's faulty panel must not cost the user the header or the other panels, so the frame has
// to contain an exception for the panel that threw it.
TEST(FreeformFrame, AFailingPanelLeavesTheRestStanding) {
    auto group = std::make_shared<FrameTestGroup>();
    WorkspacePanel broken;
    broken.slot = PanelSlot::top;
    // Visible in whatever phase is asked about, so the failing build is reached in the start
    // phase, without a phase change.
    broken.visible = [](const FreeformWorkspace&) { return true; };
    broken.build = [](QWidget*, FreeformWorkspace&) -> QWidget* {
        throw std::runtime_error("broken panel");
    };
    group->panelList = {broken,
                        testsupport::fixedPanel(PanelSlot::top, 5, QStringLiteral("top-ok"), 20)};
    FrameHarness h({group});
    EXPECT_NE(h.find(QStringLiteral("top-ok")), nullptr);
    EXPECT_NE(h.frame->header(), nullptr);
    // Guards against an exception leaving the frame with its updates switched off, in which case
    // it would exist but no longer repaint.
    EXPECT_TRUE(h.frame->updatesEnabled());
}

// A window height, the height the panel wants, and the height the stack must end up with.
struct ClampRow {
    int windowHeight;
    int contentHeight;
    int expected;
};

class BottomStackTest : public ::testing::TestWithParam<ClampRow> {};

TEST_P(BottomStackTest, HeightIsClampedToTheWindow) {
    const ClampRow row = GetParam();
    auto group = std::make_shared<FrameTestGroup>();
    group->panelList = {testsupport::fixedPanel(PanelSlot::bottom, 1, QStringLiteral("bottom-tall"),
                                                row.contentHeight)};
    FrameHarness h({group}, QSize(900, row.windowHeight));
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    QScrollArea* stack = h.find<QScrollArea>(QStringLiteral("freeform-bottom-stack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->height(), row.expected);
    // The limit is a ceiling and not a fixed height: for the row with 100 of content it lies above
    // the stack's height.
    EXPECT_EQ(bottomStackLimit(row.windowHeight) >= row.expected, true);
    // Content that was cut down must still be reachable, so the scroll bar needs a range. The row
    // whose content fits skips this check.
    if (row.contentHeight > row.expected) {
        EXPECT_GT(stack->verticalScrollBar()->maximum(), 0);
    }
}

// The figures fit 48% of the window height held between 160 and 520: 700 gives 336, 250 would give
// 120 and is raised to 160, 2000 would give 960 and is lowered to 520. In the last row the content
// needs just 100, so the stack shrinks to it.
INSTANTIATE_TEST_SUITE_P(Windows, BottomStackTest,
                         ::testing::Values(ClampRow{250, 3000, 160}, ClampRow{700, 3000, 336},
                                           ClampRow{2000, 3000, 520}, ClampRow{700, 100, 100}));

TEST(FreeformFrame, BottomStackHoldsPanelsThenTheToolPanel) {
    auto group = std::make_shared<FrameTestGroup>();
    group->panelList = {
        testsupport::fixedPanel(PanelSlot::bottom, 1, QStringLiteral("bottom-a"), 40)};
    group->toolList = {std::make_shared<testsupport::PanelTool>("draw", 30)};
    FrameHarness h({group});
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    QScrollArea* stack = h.frame->bottomStack();
    ASSERT_NE(stack, nullptr);
    QWidget* panel = stack->findChild<QWidget*>(QStringLiteral("bottom-a"));
    QWidget* tool = stack->findChild<QWidget*>(QStringLiteral("tool-bottom-panel"));
    ASSERT_TRUE(panel && tool);
    EXPECT_LT(panel->mapTo(stack, QPoint()).y(), tool->mapTo(stack, QPoint()).y());
    // 40 for the panel and 30 for the tool: the stack adds no spacing or margins and is not
    // clamped here.
    EXPECT_EQ(stack->height(), 70);
}

TEST(FreeformFrame, NoBottomStackWithoutPanels) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    EXPECT_EQ(h.find(QStringLiteral("freeform-bottom-stack")), nullptr);
}

// The groups in list order, and the label the dock must show. A group without a label makes no
// offer; an empty shown means the dock stays hidden.
struct DockRow {
    std::vector<std::pair<int, std::optional<std::string>>> groups;  // priority, offer label
    std::optional<std::string> shown;
};

class DockChoiceTest : public ::testing::TestWithParam<DockRow> {};

TEST_P(DockChoiceTest, HighestPriorityWinsAndTheEarliestOnTies) {
    const DockRow row = GetParam();
    CommandGroupList groups;
    for (const auto& [priority, label] : row.groups) {
        auto group = std::make_shared<FrameTestGroup>();
        group->priority = priority;
        // Without a label the offer is left unset, so the group takes part with its priority but
        // has nothing to show.
        if (label) group->offer = offerLabelled(*label);
        groups.push_back(group);
    }
    FrameHarness h(groups);
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    StepBarDock* dock = h.frame->dock();
    EXPECT_EQ(dock->isVisibleTo(h.frame), row.shown.has_value());
    if (row.shown) {
        auto* main = h.find<QAbstractButton>(QStringLiteral("dock-main"));
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->text().toStdString(), *row.shown);
    }
}

// A later offer wins only with a strictly higher priority, so 10 against 10 keeps the first and 20
// beats 10. A group at 90 without an offer does not block the one at 10. The same strict
// comparison applies to the starting value: -1073741824 is refused and -1073741823 is accepted.
INSTANTIATE_TEST_SUITE_P(Offers, DockChoiceTest,
                         ::testing::Values(DockRow{{{10, "প্রথম"}, {10, "দ্বিতীয়"}}, "প্রথম"},
                                           DockRow{{{10, "প্রথম"}, {20, "দ্বিতীয়"}}, "দ্বিতীয়"},
                                           DockRow{{{90, std::nullopt}, {10, "নিচের"}}, "নিচের"},
                                           // The choice starts above -2^30: an offer ranked
                                           // at or below it never reaches the dock.
                                           DockRow{{{-2000000000, "খুব নিচের"}}, std::nullopt},
                                           DockRow{{{-(1 << 30), "সীমায়"}}, std::nullopt},
                                           DockRow{{{-(1 << 30) + 1, "সীমার উপরে"}},
                                                   "সীমার উপরে"},
                                           DockRow{{{10, std::nullopt}}, std::nullopt}));

TEST(FreeformFrame, RailItemsAreOrderedAcrossGroupsAndFilteredByPhase) {
    auto first = std::make_shared<FrameTestGroup>();
    auto second = std::make_shared<FrameTestGroup>();
    auto tapped = std::make_shared<std::vector<QWidget*>>();
    // Listed out of order on purpose: 80, 3, then 1. The item x is tied to the partition phase, so
    // it must be absent while drawing and come first once that phase is reached.
    first->rail = {testsupport::railItem("c", 80), testsupport::railItem("a", 3),
                   testsupport::railItem("x", 1, {P::partition})};
    first->rail[0].onTap = [tapped](QWidget* context) { tapped->push_back(context); };
    first->rail[0].active = true;
    // The accent differs from the indigo expected below, so the colour check can tell which of the
    // two was used.
    first->rail[0].accent = 0xFF2563EBu;
    // 78 falls between the 3 and the 80 of the first group, so the expected a, b, c comes about
    // only if items are sorted across groups and not group by group.
    second->rail = {testsupport::railItem("b", 78)};
    FrameHarness h({first, second});
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();

    QWidget* rail = h.find(QStringLiteral("freeform-rail"));
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(railKeys(rail), (std::vector<std::string>{"rail-a", "rail-b", "rail-c"}));
    auto* c = h.find<PaletteToolButton>(QStringLiteral("rail-c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->size(), QSize(60, 44));
    EXPECT_EQ(c->toolTip(), QStringLiteral("tip c"));
    EXPECT_TRUE(c->isEnabled());
    // Selected, it shows the selected indigo over its own icon colour.
    EXPECT_EQ(c->contentColor(), QColor(0x37, 0x30, 0xA3));
    c->click();
    ASSERT_EQ(tapped->size(), 1u);
    // The callback receives the frame as its context widget, not the button that was clicked. The
    // button can be replaced by a rebuild while the frame stays.
    EXPECT_EQ(tapped->front(), h.frame);
    // The history rail comes first, 6 to its left.
    QWidget* history = h.find(QStringLiteral("freeform-history"));
    // QRect::right() is the last pixel inside the rectangle, left + width - 1, so 1 is added to
    // reach the first pixel past it before the gap of 6.
    EXPECT_EQ(rail->geometry().left(), history->geometry().right() + 1 + 6);

    h.ws().setPhase(P::partition);
    FrameHarness::settle();
    // The rail is looked up again because the phase change may have replaced it, and the earlier
    // pointer must not be relied on.
    rail = h.find(QStringLiteral("freeform-rail"));
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(railKeys(rail), (std::vector<std::string>{"rail-x", "rail-a", "rail-b", "rail-c"}));
}

TEST(FreeformFrame, NoItemRailWithoutItems) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    h.ws().setPhase(P::drawing);
    FrameHarness::settle();
    EXPECT_NE(h.find(QStringLiteral("freeform-history")), nullptr);
    // With no items to show, the item rail is absent, not present and empty; the history rail does
    // not depend on it.
    EXPECT_EQ(h.find(QStringLiteral("freeform-rail")), nullptr);
}

TEST(FreeformFrame, UndoAndRedoFollowTheHistory) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    ProjectDocument drawn = newProjectDocument(h.ws().ids());
    for (int i = 0; i < 3; ++i) drawn.points.push_back(testing::point(10.0 * i, i * i));
    // Loading a document is not an undoable step: its three points are the baseline, and both
    // buttons start disabled.
    h.ws().loadDocument(std::move(drawn), P::drawing);
    FrameHarness::settle();
    // Finds the button at each use, since a rebuild after a change may have replaced it and a
    // stored pointer could then dangle.
    const auto undo = [&h] { return h.find<PaletteToolButton>(QStringLiteral("rail-undo")); };
    const auto redo = [&h] { return h.find<PaletteToolButton>(QStringLiteral("rail-redo")); };
    ASSERT_TRUE(undo() && redo());
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
    EXPECT_EQ(undo()->size(), QSize(46, 44));
    EXPECT_EQ(undo()->toolTip(), QStringLiteral("Undo"));
    EXPECT_EQ(redo()->toolTip(), QStringLiteral("Redo"));

    h.ws().applyChange([](ProjectDocument& d) { d.points.push_back(testing::point(3, 40)); });
    FrameHarness::settle();
    EXPECT_TRUE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());

    undo()->click();
    FrameHarness::settle();
    // Undo goes back to the three loaded points and no further, which is why the undo button is
    // disabled again.
    EXPECT_EQ(h.ws().document().points.size(), 3u);
    ASSERT_TRUE(undo() && redo());
    EXPECT_FALSE(undo()->isEnabled());
    EXPECT_TRUE(redo()->isEnabled());

    redo()->click();
    FrameHarness::settle();
    EXPECT_EQ(h.ws().document().points.size(), 4u);
    ASSERT_TRUE(undo() && redo());
    EXPECT_TRUE(undo()->isEnabled());
    EXPECT_FALSE(redo()->isEnabled());
    // A disabled button ignores taps.
    redo()->click();
    FrameHarness::settle();
    EXPECT_EQ(h.ws().document().points.size(), 4u);
}

// The workspace state that the step title depends on, followed by the number and title the pill
// must show for it.
struct TitleRow {
    P phase;
    int points;
    bool manualDiagonals;
    bool editingShape;
    std::string number;
    std::string title;
};

class StepTitleTest : public ::testing::TestWithParam<TitleRow> {};

TEST_P(StepTitleTest, PillShowsNumberAndTitle) {
    const TitleRow row = GetParam();
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    h.ws().applyChange([&row](ProjectDocument& d) {
        for (int i = 0; i < row.points; ++i)
            d.points.push_back(testing::point(10.0 * i, (i % 2) * 8.0 + i));
        if (row.manualDiagonals) d.diagonalEntryMode = "manual";
    });
    h.ws().setEditingShape(row.editingShape);
    h.ws().setPhase(row.phase);
    // The phase and the editing flag are both set by now, so the rebuild this causes reads the
    // final state.
    h.ws().notifyListeners();
    FrameHarness::settle();
    auto* pill = h.find<StepPill>(QStringLiteral("step-pill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->number().toStdString(), row.number);
    EXPECT_EQ(pill->title().toStdString(), row.title);
}

// Start and drawing share the first number, as calculating and result share the third. Two titles
// have a variant: drawing while an existing shape is edited, and inputting with manual diagonals.
// The latter also depends on the point count: with 4 points the variant shows, with 2 the plain
// title remains.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepTitleTest,
    ::testing::Values(TitleRow{P::start, 0, false, false, "১", "আকৃতি আঁকুন"},
                      TitleRow{P::drawing, 0, false, false, "১", "আকৃতি আঁকুন"},
                      TitleRow{P::drawing, 3, false, true, "১", "আকৃতি সংশোধন"},
                      TitleRow{P::inputting, 4, false, false, "২", "পরিমাপ দিন"},
                      TitleRow{P::inputting, 4, true, false, "২", "কর্ণ ও Point দিন"},
                      TitleRow{P::inputting, 2, true, false, "২", "পরিমাপ দিন"},
                      TitleRow{P::calculating, 4, false, false, "৩", "হিসাব হচ্ছে"},
                      TitleRow{P::result, 4, false, false, "৩", "ক্ষেত্রফল ও রিপোর্ট"},
                      TitleRow{P::partition, 4, false, false, "৪", "ভাগবন্টন"}));

TEST(StepHeaderTest, LongTitleIsCutWithAnEllipsis) {
    // This test creates a widget without the harness, and Qt needs the application object to exist
    // before the first widget.
    quillmark::testing::ensureApp();
    StepPill pill(QStringLiteral("১"), QStringLiteral("ক্ষেত্রফল ও রিপোর্ট ক্ষেত্রফল ও রিপোর্ট"));
    // The pill is not shown in this test, so the cut title has to follow from its size alone. The
    // minimum hint is too narrow for the doubled phrase; the full size hint has room for the whole
    // of it.
    pill.resize(pill.minimumSizeHint());
    EXPECT_TRUE(pill.shownTitle().endsWith(QChar(0x2026)));
    pill.resize(pill.sizeHint());
    EXPECT_EQ(pill.shownTitle(), pill.title());
}

TEST(StepHeaderTest, HeaderActionsFollowTheAutosaveButtonInOrder) {
    auto group = std::make_shared<FrameTestGroup>();
    auto pressed = std::make_shared<std::vector<QWidget*>>();
    HeaderAction late;
    late.id = "late";
    late.order = 50;
    late.label = "পরে";
    late.icon = "print";
    HeaderAction early;
    early.id = "early";
    early.order = 20;
    early.label = "আগে";
    early.shortText = "RESET";
    early.colour = 0xFFDC2626u;
    early.action = [pressed](QWidget* context, FreeformWorkspace&) {
        pressed->push_back(context);
        return framework::readyFuture();
    };
    // The later action is listed first, so the expected order can come only from the order numbers
    // 20 and 50.
    group->headers = {late, early};
    FrameHarness h({group});
    StepHeader* header = h.frame->header();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->height(), 52);
    std::vector<std::string> keys;
    for (QWidget* w : header->findChildren<HeaderActionButton*>()) {
        keys.push_back(w->objectName().toStdString());
    }
    std::vector<std::string> ordered;
    auto* row = qobject_cast<QScrollArea*>(h.find(QStringLiteral("tool-header-actions")))
                    ->widget()
                    ->layout();
    // Reads the buttons from the layout inside the scroll area, as the layout gives their order
    // from first to last.
    for (int i = 0; i < row->count(); ++i) {
        if (QWidget* w = row->itemAt(i)->widget()) ordered.push_back(w->objectName().toStdString());
    }
    EXPECT_EQ(ordered,
              (std::vector<std::string>{"header-autosave", "header-early", "header-late"}));
    auto* button = h.find<HeaderActionButton>(QStringLiteral("header-early"));
    // When a short text is given, it is what the button shows, and the full label moves to the
    // tooltip.
    EXPECT_EQ(button->text(), QStringLiteral("RESET"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("আগে"));
    // The action's colour is written as alpha, red, green, blue: 0xFFDC2626 is opaque with red DC,
    // green 26 and blue 26.
    EXPECT_EQ(button->spec().colour, QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(button->sideMargin(), 6);
    auto* plain = h.find<HeaderActionButton>(QStringLiteral("header-late"));
    // The late action sets no colour and gets this default. It has an icon in place of a short
    // text, and its side margin is 5 where the text button has 6.
    EXPECT_EQ(plain->spec().colour, QColor(0x4A, 0x5A, 0x70));
    EXPECT_EQ(plain->sideMargin(), 5);
    button->click();
    ASSERT_EQ(pressed->size(), 1u);
    // As with rail items, the action is handed the frame as its context.
    EXPECT_EQ(pressed->front(), h.frame);
    // No menu; the back button leaves the screen with its tooltip.
    EXPECT_EQ(h.find(QStringLiteral("tool-header-more")), nullptr);
    EXPECT_EQ(h.find(QStringLiteral("tool-header-back"))->toolTip(), QStringLiteral("ফিরে যান"));
}

TEST(StepHeaderTest, TheGroupsHeaderActionsAppearInTheirOrder) {
    // Uses the application's own groups in place of test ones, so a header action added, removed
    // or given another order in any of them changes the list expected here.
    FrameHarness h(freeformCommandGroups());
    std::vector<std::string> ordered;
    auto* row = qobject_cast<QScrollArea*>(h.find(QStringLiteral("tool-header-actions")))
                    ->widget()
                    ->layout();
    for (int i = 0; i < row->count(); ++i) {
        if (QWidget* w = row->itemAt(i)->widget()) ordered.push_back(w->objectName().toStdString());
    }
    EXPECT_EQ(ordered,
              (std::vector<std::string>{"header-autosave", "header-download", "header-reset",
                                        "header-project", "header-settings", "header-print"}));
    EXPECT_EQ(h.find<HeaderActionButton>(QStringLiteral("header-reset"))->text(),
              QStringLiteral("RESET"));
}

}  // namespace
}  // namespace quillmark::freeform
