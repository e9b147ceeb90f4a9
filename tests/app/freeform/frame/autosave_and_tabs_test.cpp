// The AutoSave button (label by window width, tooltip, look, its toasts with a working and a
// failing store) and the project tabs (switching, closing, broken kept projects).

#include <QAbstractButton>
#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <algorithm>

#include "frame_test_support.h"
#include "freeform/document/project_document.h"
#include "freeform/frame/header_action_button.h"
#include "freeform/frame/project_tab_strip.h"
#include "freeform/frame/step_header.h"
#include "freeform/store/project_store.h"

namespace quillmark::freeform {
namespace {

using testsupport::FrameHarness;
using testsupport::FrameTestGroup;
using P = FreeformWorkflow;

// Both the exact text and the kind must match, so an error toast with the right words does not
// count as a success.
bool hasToast(FreeformWorkspace& ws, const std::string& text, ToastKind kind) {
    for (const WorkspaceToast& toast : ws.toasts()) {
        if (toast.text == text && toast.kind == kind) return true;
    }
    return false;
}

struct WidthRow {
    int width;
    bool label;
};

class AutosaveLabelTest : public ::testing::TestWithParam<WidthRow> {};

// The window width alone decides the label. Without a label the button keeps an empty text and its
// side margin shrinks from 6 to 5.
TEST_P(AutosaveLabelTest, LabelOnlyInWideWindows) {
    const WidthRow row = GetParam();
    FrameHarness h({std::make_shared<FrameTestGroup>()}, QSize(row.width, 600));
    auto* button = h.find<HeaderActionButton>(QStringLiteral("header-autosave"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), row.label ? QStringLiteral("AutoSave") : QString());
    EXPECT_EQ(button->sideMargin(), row.label ? 6 : 5);
}

// 640 and 641 stand on either side of the limit: 640 is still narrow, 641 is the first width with
// a label. The other two lie far from it.
INSTANTIATE_TEST_SUITE_P(Widths, AutosaveLabelTest,
                         ::testing::Values(WidthRow{640, false}, WidthRow{641, true},
                                           WidthRow{400, false}, WidthRow{1200, true}));

TEST(AutosaveButton, LabelFollowsAWindowResize) {
    FrameHarness h({std::make_shared<FrameTestGroup>()}, QSize(641, 600));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("header-autosave"))->text(),
              QStringLiteral("AutoSave"));
    h.resizeWindow(QSize(640, 600));
    // The button is looked up again after the resize, so the check holds whether the header
    // changes the button or replaces it.
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("header-autosave"))->text(), QString());
}

TEST(AutosaveButton, PressSavesAndConfirms) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    h.store->clock = [] { return std::int64_t(1700000000000); };
    auto* button = h.find<HeaderActionButton>(QStringLiteral("header-autosave"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("AutoSave এখনই করুন"));
    EXPECT_EQ(button->spec().icon, QStringLiteral("cloud-upload"));
    EXPECT_EQ(button->spec().colour, QColor(0x4A, 0x5A, 0x70));
    button->click();
    // The save finishes later than the click, so the toast is awaited first; settling then lets
    // the header take on the saved look before it is read.
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return hasToast(h.ws(), kAutosaveDoneMessage, ToastKind::success); }));
    FrameHarness::settle();
    EXPECT_TRUE(h.store->readAutosave().has_value());
    ASSERT_TRUE(h.ws().lastSavedAt().has_value());
    // The pointer taken before the save is not relied on, as the header may have built a new
    // button.
    button = h.find<HeaderActionButton>(QStringLiteral("header-autosave"));
    EXPECT_TRUE(button->toolTip().startsWith(QStringLiteral("AutoSave: ")));
    // The full text depends on the save time, so it is compared with the function that forms it.
    // The exact date format is pinned by the next test.
    EXPECT_EQ(button->toolTip(), autosaveTooltip(h.ws()));
    EXPECT_EQ(button->spec().icon, QStringLiteral("cloud-done"));
    EXPECT_EQ(button->spec().colour, QColor(0x10, 0xB9, 0x81));
}

TEST(AutosaveButton, TooltipShowsTheSaveTimeInBengali) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    // Built in local time, so the expected 09:07 holds in whatever time zone the test runs. Day,
    // hour and minute are padded to two digits.
    const QDateTime local(QDate(2024, 3, 5), QTime(9, 7));
    h.ws().setRestoredSaveTime(local.toMSecsSinceEpoch());
    // The header is told of the new time by this explicit notification, and settling gives it the
    // chance to redraw before the tooltip is read.
    h.ws().notifyListeners();
    FrameHarness::settle();
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("header-autosave"))->toolTip(),
              QStringLiteral("AutoSave: ০৫ মার্চ, ০৯:০৭"));
}

// The user sees the fixed failure message, not the store's own "disk full". No success toast may
// appear beside it.
TEST(AutosaveButton, FailingStoreGivesTheErrorAndTheAmberLook) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    h.store->failWrites = "disk full";
    h.find<QAbstractButton>(QStringLiteral("header-autosave"))->click();
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return hasToast(h.ws(), kAutosaveFailedMessage, ToastKind::error); }));
    FrameHarness::settle();
    EXPECT_FALSE(hasToast(h.ws(), kAutosaveDoneMessage, ToastKind::success));
    auto* button = h.find<HeaderActionButton>(QStringLiteral("header-autosave"));
    EXPECT_EQ(button->spec().icon, QStringLiteral("cloud-off"));
    EXPECT_EQ(button->spec().colour, QColor(0xB4, 0x53, 0x09));
}

// The second press comes before the first save has been waited for. Both must be confirmed on
// their own, even though the two toasts have the same text.
TEST(AutosaveButton, TwoPressesGiveTwoToasts) {
    FrameHarness h({std::make_shared<FrameTestGroup>()});
    pressAutosave(h.ws());
    pressAutosave(h.ws());
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        int done = 0;
        for (const WorkspaceToast& toast : h.ws().toasts())
            done += toast.text == kAutosaveDoneMessage;
        return done == 2;
    }));
}

// --- project tabs ---

struct TabsHarness : FrameHarness {
    TabsHarness() : FrameHarness({std::make_shared<FrameTestGroup>()}) {}

    // Opens a tab titled `title` holding a new project with `points` points in `phase`.
    std::string openTab(const std::string& title, int points, P phase = P::drawing) {
        // The tab is opened before the document is loaded, because loading fills whichever tab is
        // active. The returned id relies on the same thing: the newly opened tab is the active
        // one.
        ws().openProjectTab(title);
        ProjectDocument document = newProjectDocument(ws().ids());
        // The point count is what the tests use to tell projects apart, so tabs opened side by
        // side are given different counts.
        for (int i = 0; i < points; ++i) document.points.push_back(testing::point(i, 2.0 * i));
        ws().loadDocument(std::move(document), phase);
        return *ws().tabs().activeId();
    }
    std::string activeId() { return ws().tabs().activeId().value_or(""); }
    // Counts the points of the document loaded in the workspace, not of the copy kept for a tab.
    // Checking it beside activeId shows that the contents changed along with the tab.
    std::size_t points() { return ws().document().points.size(); }
};

// Counts the notifications sent before act returns; later ones are missed. The listener shares
// ownership of the counter, so it never refers to a dead local, and the handle stays alive while
// act runs.
int notificationsDuring(framework::ChangeNotifier& notifier, const std::function<void()>& act) {
    auto count = std::make_shared<int>(0);
    framework::ListenerHandle handle = notifier.listen([count] { ++*count; });
    act();
    return *count;
}

TEST(ProjectTabsTest, SwitchingKeepsEachProjectWithItsViewAndPhase) {
    TabsHarness h;
    const std::string a = h.openTab("A", 3, P::inputting);
    h.ws().setView(2.5, 40, -12);
    // A is left in the calculating phase but must be entered again in the inputting phase, since a
    // calculation is not resumed by a tab switch.
    h.ws().setPhase(P::calculating);
    const std::string b = h.openTab("B", 5);
    EXPECT_EQ(h.points(), 5u);
    // Takes B from 5 points to 4 and gives it an undo step. The 4 points must survive the trip to
    // A and back, while the undo step must not be carried into either tab.
    h.ws().applyChange([](ProjectDocument& d) { d.points.pop_back(); });
    ASSERT_TRUE(h.ws().canUndo());

    switchProjectTab(h.ws(), a);
    EXPECT_EQ(h.activeId(), a);
    EXPECT_EQ(h.points(), 3u);
    EXPECT_EQ(h.ws().phase(), P::inputting);  // left while calculating
    EXPECT_DOUBLE_EQ(h.ws().zoom(), 2.5);
    EXPECT_DOUBLE_EQ(h.ws().panX(), 40);
    EXPECT_FALSE(h.ws().canUndo());

    switchProjectTab(h.ws(), b);
    EXPECT_EQ(h.points(), 4u);
    EXPECT_EQ(h.ws().phase(), P::drawing);
    EXPECT_FALSE(h.ws().canUndo());
}

// Zero notifications means that the active tab is neither stored nor loaded again. An unknown id
// behaves differently and sends one.
TEST(ProjectTabsTest, TappingTheActiveTabDoesNothing) {
    TabsHarness h;
    const std::string a = h.openTab("A", 2);
    EXPECT_EQ(notificationsDuring(h.ws(), [&] { switchProjectTab(h.ws(), a); }), 0);
}

TEST(ProjectTabsTest, TapOnTheChipSwitches) {
    TabsHarness h;
    const std::string a = h.openTab("A", 2);
    h.openTab("B", 6);
    FrameHarness::settle();
    QWidget* chip = h.find(QString::fromStdString("tab-" + a));
    ASSERT_NE(chip, nullptr);
    // The events go straight to the chip at a point inside it. The release carries no held
    // buttons, as Qt reports the state after the button has gone up.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chip, &press);
    QCoreApplication::sendEvent(chip, &release);
    FrameHarness::settle();
    EXPECT_EQ(h.activeId(), a);
    EXPECT_EQ(h.points(), 2u);
}

// The shown chip of the tab `id` (a rebuilt strip leaves the old chips until they are deleted).
QWidget* shownChip(TabsHarness& h, const std::string& id) {
    for (QWidget* chip : h.frame->findChildren<QWidget*>(QString::fromStdString("tab-" + id))) {
        // Visibility is judged relative to the frame, so the answer does not depend on whether the
        // frame itself is on screen.
        if (chip->isVisibleTo(h.frame)) return chip;
    }
    return nullptr;
}

// How white the chip's face is beside its title, as the frame paints it: 0 on the colour the
// strip shows beside the tabs, 1 on white.
double chipWhiteness(TabsHarness& h, QWidget* chip) {
    const auto pixel = [&h](QPoint at) {
        return h.frame->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
    };
    // Five pixels in from the left edge at half height, where the face shows without the title.
    // The strip is sampled at the same height, 12 pixels from the frame's right edge.
    const QPoint at = chip->mapTo(h.frame, QPoint(5, chip->height() / 2));
    const QColor c = pixel(at);
    const QColor strip = pixel(QPoint(h.frame->width() - 12, at.y()));
    // A strip that is already fully white in green would make the divisor below zero.
    if (strip.greenF() >= 1.0) return 0;
    // Uses the green channel alone. With the strip at 0.8 and the chip at 0.9 the result is 0.1 /
    // 0.2 = 0.5. Clamping absorbs a chip slightly darker than the strip.
    return std::clamp((c.greenF() - strip.greenF()) / (1.0 - strip.greenF()), 0.0, 1.0);
}

// The glide of a chip's look, held at `ms` of its run.
void holdGlide(QWidget* chip, int ms) {
    auto* glide = chip->findChild<QVariantAnimation*>(QStringLiteral("tab-glide"));
    // A fatal assertion in a helper leaves the helper only; the calling test goes on after it.
    ASSERT_NE(glide, nullptr);
    EXPECT_EQ(glide->duration(), 200);
    // Paused before the time is set, so that the running clock cannot move the look on between
    // this call and the pixel reading.
    glide->pause();
    glide->setCurrentTime(ms);
}

TEST(ProjectTabsTest, TheActiveLookGlidesFromTheTabLeftToTheTabEntered) {
    TabsHarness h;
    const std::string a = h.openTab("A", 2);
    const std::string b = h.openTab("B", 3);
    FrameHarness::settle();
    // B, opened last, is raised on white and A lies flat on the strip.
    ASSERT_NE(shownChip(h, b), nullptr);
    // Both glides are taken to their end, so the first readings show the resting looks and not
    // some moment of the opening animation.
    holdGlide(shownChip(h, b), 200);
    holdGlide(shownChip(h, a), 200);
    EXPECT_GT(chipWhiteness(h, shownChip(h, b)), 0.95);
    EXPECT_LT(chipWhiteness(h, shownChip(h, a)), 0.05);

    switchProjectTab(h.ws(), a);
    QWidget* entered = nullptr;
    QWidget* left = nullptr;
    // The strip is rebuilt after the switch and old chips may linger. Waiting until A's shown chip
    // is marked active makes sure that both pointers name chips of the new strip.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        entered = shownChip(h, a);
        left = shownChip(h, b);
        return entered && left && entered->property("active").toBool();
    }));
    // At its start, on its way and at its end.
    holdGlide(entered, 0);
    holdGlide(left, 0);
    EXPECT_LT(chipWhiteness(h, entered), 0.05);
    EXPECT_GT(chipWhiteness(h, left), 0.95);
    // A quarter of the 200 ms run. A linear glide would give about 0.25 and 0.75; the bounds are
    // wide so that an eased curve passes too, but a look that has not started or has already
    // finished fails.
    holdGlide(entered, 50);
    holdGlide(left, 50);
    const double rising = chipWhiteness(h, entered);
    const double sinking = chipWhiteness(h, left);
    EXPECT_GT(rising, 0.2);
    EXPECT_LT(rising, 0.98);
    EXPECT_GT(sinking, 0.02);
    EXPECT_LT(sinking, 0.8);
    holdGlide(entered, 200);
    holdGlide(left, 200);
    EXPECT_GT(chipWhiteness(h, entered), 0.95);
    EXPECT_LT(chipWhiteness(h, left), 0.05);
}

TEST(ProjectTabsTest, ClosingAnInactiveTabOnlyRemovesIt) {
    TabsHarness h;
    const std::string a = h.openTab("A", 2);
    const std::string b = h.openTab("B", 4);
    closeProjectTab(h.ws(), a);
    EXPECT_EQ(h.activeId(), b);
    EXPECT_EQ(h.points(), 4u);
    ASSERT_EQ(h.ws().tabs().tabs().size(), 1u);
}

TEST(ProjectTabsTest, ClosingTheActiveTabEntersItsNeighbour) {
    TabsHarness h;
    const std::string a = h.openTab("A", 2);
    const std::string b = h.openTab("B", 4);
    const std::string c = h.openTab("C", 6);
    // C has no tab after it, so the one before it, B, is entered. Its 4 points show that B's
    // project was loaded and not just marked active.
    closeProjectTab(h.ws(), c);
    EXPECT_EQ(h.activeId(), b);
    EXPECT_EQ(h.points(), 4u);

    // A must be active before it is closed; closing it while inactive would leave B in place
    // without entering anything.
    switchProjectTab(h.ws(), a);
    closeProjectTab(h.ws(), a);
    EXPECT_EQ(h.activeId(), b);  // the new first tab
    EXPECT_EQ(h.points(), 4u);
}

TEST(ProjectTabsTest, ClosingTheLastTabLeavesABlankProjectAndNoAutosave) {
    TabsHarness h;
    const std::string a = h.openTab("A", 3);
    h.ws().autosaveNow(true);
    // The autosave has to exist first, or its absence after the close would prove nothing. The
    // same holds for the tab strip looked up below.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return h.store->readAutosave().has_value(); }));
    FrameHarness::settle();
    ASSERT_NE(h.find(QStringLiteral("freeform-project-tabs")), nullptr);
    closeProjectTab(h.ws(), a);
    FrameHarness::settle();
    EXPECT_TRUE(h.ws().tabs().tabs().empty());
    EXPECT_EQ(h.ws().phase(), P::start);
    EXPECT_EQ(h.points(), 0u);
    // An autosave left behind would still hold the project that was just closed.
    EXPECT_FALSE(h.store->readAutosave().has_value());
    EXPECT_EQ(h.find(QStringLiteral("freeform-project-tabs")), nullptr);
}

TEST(ProjectTabsTest, ABrokenKeptProjectIsReportedAndNothingLoads) {
    TabsHarness h;
    const std::string a = h.openTab("A", 2);
    const std::string b = h.openTab("B", 4);
    // A's kept project becomes unreadable.
    ASSERT_TRUE(
        h.ws().tabs().activate(a, projectDocumentToJson(h.ws().captureDocument())).has_value());
    // The JSON passed to activate is kept for the tab being left. The first call stores B's
    // project and enters A; this one stores the broken value for A and returns to B. The workspace
    // still holds B's 4 points throughout.
    ASSERT_TRUE(h.ws().tabs().activate(b, Json("not a project")).has_value());
    switchProjectTab(h.ws(), a);
    EXPECT_EQ(h.activeId(), a);
    // The tab does change to A, but the loaded document stays B's, because the broken project is
    // reported instead of replacing it.
    EXPECT_EQ(h.points(), 4u);
    bool error = false;
    for (const WorkspaceToast& toast : h.ws().toasts()) error |= toast.kind == ToastKind::error;
    EXPECT_TRUE(error);
}

TEST(ProjectTabsTest, UnknownIdsOnlyRedraw) {
    TabsHarness h;
    const std::string a = h.openTab("A", 2);
    // The single notification lets a strip that still shows a stale tab redraw itself; the active
    // tab and its document stay as they were.
    EXPECT_EQ(notificationsDuring(h.ws(), [&] { switchProjectTab(h.ws(), "tab_missing"); }), 1);
    EXPECT_EQ(notificationsDuring(h.ws(), [&] { closeProjectTab(h.ws(), "tab_missing"); }), 1);
    EXPECT_EQ(h.activeId(), a);
    EXPECT_EQ(h.points(), 2u);
}

}  // namespace
}  // namespace quillmark::freeform
