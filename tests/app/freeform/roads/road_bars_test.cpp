// The road network editor bar (width steps over the whole network, finishing, cancelling, the
// invalid state) and the road extension bar, found by their keys; Bengali texts literal.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QToolButton>
#include <cmath>

#include "drag_fixture.h"
#include "freeform/roads/road_edit_sheet.h"
#include "freeform/roads/road_extension_bar.h"
#include "freeform/roads/road_network_editor.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

// Drives the road bars through a live workspace: a test opens a network edit or an extension on
// NET1, lets pending events run, builds the bar and clicks its controls by key. What a click did
// is then read from three places: the road records, the shared road tool state and the bar's own
// texts. Bars built here share one workspace and one road state, so a change made in the state
// shows in a bar already built once its listeners are told and the events have run. The later
// tests give the bars a sized host instead and follow the canvas insets that they reserve and give
// back.
class RoadBarsTest : public DragFixture {
  protected:
    QWidget* networkBar() { return show(new RoadNetworkEditorBar(ws(), roads())); }
    QWidget* extensionBar() { return show(new RoadExtensionBar(ws(), roads())); }
    static void flushDeletes() {
        // Objects released with deleteLater stay alive, and findable as children, until their
        // deferred delete event runs. A null receiver with this event type delivers those events
        // for every object at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The keys of the widgets the visible overlay panels of the workspace build.
    bool overlayShows(const QString& key) {
        // A panel without a visibility test counts as shown, and one without a builder leaves its
        // widget empty. Each panel is built into a widget of its own, so the key is looked up in
        // what the panel really creates, not in a bar that the test made itself.
        for (const WorkspacePanel& panel : ws().panelsIn(PanelSlot::overlay)) {
            if (panel.visible && !panel.visible(ws())) continue;
            QWidget* built = show(new QWidget);
            if (panel.build) panel.build(built, ws());
            if (find(built, key)) return true;
        }
        return false;
    }
};

TEST_F(RoadBarsTest, WidthStepsChangeEveryRoadOfTheNetworkWithOneUndoStep) {
    struct Case {
        // The offsets are the road's reach to either side of its line, and each row expects them
        // to add up to the new width. A one-sided road keeps its zero side (0 and 6 become 0 and
        // 7), while unequal sides are evened out: 4 and 6 plus one foot give 11, so 5.5 each. With
        // no stored width the count starts from 8, not from the offsets' sum of 4.
        const char* name;
        std::optional<double> width;
        double left;
        double right;
        int presses;  // plus when positive, minus when negative
        double newWidth;
        double newLeft;
        double newRight;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"three plus on 8 ft", 8, 4, 4, 3, 11, 5.5, 5.5, "প্রস্থ ১১.০ ফুট"},
        {"minus at 1 ft keeps 1 ft", 1, 0.5, 0.5, -1, 1, 0.5, 0.5, "প্রস্থ ১.০ ফুট"},
        {"one-sided right stays right", 6, 0, 6, 1, 7, 0, 7, "প্রস্থ ৭.০ ফুট"},
        {"one-sided left stays left", 6, 6, 0, -2, 4, 4, 0, "প্রস্থ ৪.০ ফুট"},
        {"4 + 4 grows evenly", 8, 4, 4, 1, 9, 4.5, 4.5, "প্রস্থ ৯.০ ফুট"},
        {"4 + 6 comes out symmetric", 10, 4, 6, 1, 11, 5.5, 5.5, "প্রস্থ ১১.০ ফুট"},
        {"no width starts from 8", std::nullopt, 2, 2, 1, 9, 4.5, 4.5, "প্রস্থ ৯.০ ফুট"},
    };
    for (const Case& c : cases) {
        std::vector<PlotRecord> items = roadFixtureItems();
        // Items 2 and 3 are the roads of NET1, and item 4 is the road outside it. The widths are
        // written before the load, so they belong to the starting document and not to its undo
        // history.
        for (int item : {2, 3}) {
            auto& record = std::get<RoadRecord>(items[static_cast<std::size_t>(item)]);
            record.width = c.width;
            record.leftOffset = c.left;
            record.rightOffset = c.right;
        }
        load(rectangle(std::move(items)));
        // Taken before the edit opens, so the undo further down has to bring back the document
        // from before the editor, not merely from before the last press.
        const std::string before = documentText();
        const RoadRecord lone = road(4);
        startRoadNetworkEdit(ws(), "NET1");
        pumpTurns();
        QWidget* bar = networkBar();
        ASSERT_NE(find(bar, "road-network-bar"), nullptr) << c.name;
        // The sign picks the button and the magnitude the number of clicks: -2 presses minus
        // twice, taking 6 ft to 4 ft.
        for (int i = 0; i < std::abs(c.presses); ++i)
            click(bar, c.presses > 0 ? "road-network-plus" : "road-network-minus");

        for (int item : {2, 3}) {
            // The expected values are zero or more, so the -1 given for a missing value makes an
            // absent width or offset fail instead of passing for zero.
            EXPECT_DOUBLE_EQ(road(item).width.value_or(-1), c.newWidth) << c.name;
            EXPECT_DOUBLE_EQ(road(item).leftOffset.value_or(-1), c.newLeft) << c.name;
            EXPECT_DOUBLE_EQ(road(item).rightOffset.value_or(-1), c.newRight) << c.name;
        }
        // ROAD_h runs along y = 30: its band spans the new width across.
        double top = INFINITY;
        double bottom = -INFINITY;
        // The extent is measured as a difference because a one-sided band does not lie evenly
        // about y = 30. A road without points would leave the difference at minus infinity and
        // fail the check.
        for (const auto& p : road(2).points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_NEAR(bottom - top, c.newWidth, 1e-6) << c.name;
        // The road of no network keeps its width and its polygon.
        EXPECT_EQ(road(4).width, lone.width) << c.name;
        EXPECT_EQ(xy(road(4).points), xy(lone.points)) << c.name;
        EXPECT_EQ(textOf(bar, "road-network-width"), c.text) << c.name;

        // However many presses a case made, one undo restores the document and empties the
        // history. This holds for the 1 ft case too, where the press leaves the width as it was
        // and there is still one step to undo.
        ASSERT_TRUE(ws().canUndo()) << c.name;
        ws().undo();
        EXPECT_EQ(documentText(), before) << c.name;
        EXPECT_FALSE(ws().canUndo()) << c.name;
        // Clears the road tool state, so the next case opens its own edit.
        resetRoadTools(ws());
    }
}

TEST_F(RoadBarsTest, TheNetworkBarCarriesItsControlsAndTexts) {
    startRoadNetworkEdit(ws(), "NET1");
    pumpTurns();
    EXPECT_TRUE(overlayShows("road-network-bar"));
    EXPECT_FALSE(overlayShows("road-extension-bar"));
    QWidget* bar = networkBar();
    auto* minus = find<QToolButton>(bar, "road-network-minus");
    auto* plus = find<QToolButton>(bar, "road-network-plus");
    auto* done = find<QAbstractButton>(bar, "road-network-done");
    auto* close = find<QAbstractButton>(bar, "road-network-cancel");
    // The pointers are dereferenced below, so a missing control has to end the test here.
    ASSERT_TRUE(minus && plus && done && close);
    EXPECT_EQ(minus->toolTip().toStdString(), "প্রস্থ কমান");
    EXPECT_EQ(plus->toolTip().toStdString(), "প্রস্থ বাড়ান");
    EXPECT_EQ(done->text().toStdString(), "সম্পন্ন");
    EXPECT_TRUE(minus->isEnabled() && plus->isEnabled() && done->isEnabled());
    EXPECT_EQ(close->toolTip().toStdString(), "বন্ধ করুন");
    bool hint = false;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        hint = hint || label->text().toStdString() ==
                           "নীল junction/turn ধরে plot boundary বরাবর সরান। রাস্তা plot-এর ভেতরে "
                           "গেলে move বাতিল হবে।";
    }
    EXPECT_TRUE(hint);
    EXPECT_EQ(textOf(bar, "road-network-width"), "প্রস্থ ৪.০ ফুট");

    // Without an open edit the bar is an empty box.
    resetRoadTools(ws());
    // The same bar object is kept and searched again: the reset empties its content through the
    // pending events, and the flush removes widgets that only await deletion and would still be
    // found.
    pumpTurns();
    flushDeletes();
    EXPECT_EQ(find(bar, "road-network-bar"), nullptr);
    EXPECT_FALSE(overlayShows("road-network-bar"));
}

TEST_F(RoadBarsTest, FinishingIsRefusedWhileInvalidAndKeepsTheEditOtherwise) {
    startRoadNetworkEdit(ws(), "NET1");
    pumpTurns();
    QWidget* bar = networkBar();
    click(bar, "road-network-plus");
    // The flag is set straight in the shared state, without dragging the road to a bad place. The
    // bar learns of it only through notifyListeners and the events that follow.
    roads().networkEdit->invalid = true;
    roads().notifyListeners();
    pumpTurns();
    EXPECT_EQ(textOf(bar, "road-network-width"), "এই অবস্থানে রাস্তা বৈধ নয়");
    EXPECT_TRUE(find<QLabel>(bar, "road-network-width")->styleSheet().contains("#dc2626"));
    click(bar, "road-network-done");
    EXPECT_EQ(lastToast(), "রাস্তার invalid অবস্থান ঠিক করে তারপর সম্পন্ন করুন।");
    EXPECT_EQ(lastToastKind(), ToastKind::error);
    // A refused finish leaves the edit open and the tool selected, so the user can go on
    // correcting the road.
    EXPECT_TRUE(roads().networkEdit.has_value());
    EXPECT_EQ(tool(), "road-network");

    roads().networkEdit->invalid = false;
    roads().notifyListeners();
    pumpTurns();
    // The fixture's 4 ft plus the one press: the refusal in between has not lost the width step.
    EXPECT_EQ(textOf(bar, "road-network-width"), "প্রস্থ ৫.০ ফুট");
    click(bar, "road-network-done");
    EXPECT_EQ(lastToast(), "Road network ও নতুন plot boundary সংরক্ষিত হয়েছে।");
    EXPECT_EQ(lastToastKind(), ToastKind::success);
    EXPECT_FALSE(roads().networkEdit.has_value());
    EXPECT_NE(tool(), "road-network");
    EXPECT_DOUBLE_EQ(road(2).width.value_or(-1), 5);
}

TEST_F(RoadBarsTest, CancellingRestoresTheRecordsAsTheyWereWhenTheEditorOpened) {
    const std::string before = documentText();
    startRoadNetworkEdit(ws(), "NET1");
    pumpTurns();
    QWidget* bar = networkBar();
    click(bar, "road-network-plus");
    click(bar, "road-network-plus");
    // The edit now holds two width steps and a drag that starts on ROAD_h's line, so cancelling
    // has to undo changes of both kinds.
    ASSERT_EQ(drag(50, 30, {{50.3, 45}}), DragClaim::claimed);
    // Without a real change here, the comparison after the cancel would pass on a document that
    // was never touched.
    ASSERT_NE(documentText(), before);
    click(bar, "road-network-cancel");
    EXPECT_EQ(documentText(), before);
    EXPECT_FALSE(roads().networkEdit.has_value());
    EXPECT_NE(tool(), "road-network");
}

TEST_F(RoadBarsTest, TheExtensionBarFollowsTheTwoTapsAndClosesWithoutChanges) {
    const std::string before = documentText();
    startRoadExtension(ws(), "NET1");
    pumpTurns();
    ASSERT_EQ(tool(), "road-extension");
    EXPECT_TRUE(overlayShows("road-extension-bar"));
    EXPECT_FALSE(overlayShows("road-network-bar"));
    QWidget* bar = extensionBar();
    ASSERT_NE(find(bar, "road-extension-bar"), nullptr);
    EXPECT_EQ(textOf(bar, "road-extension-hint"),
              "বিদ্যমান রাস্তার যে জায়গা থেকে extension শুরু হবে সেখানে ট্যাপ করুন");
    bool title = false;
    for (QLabel* label : bar->findChildren<QLabel*>())
        title = title || label->text() == QStringLiteral("Road Extension");
    EXPECT_TRUE(title);

    // The first tap on the network's centre line sets the start.
    ws().activeTool()->onTap(ws(), tapAt(51, 20));
    pumpTurns();
    // The placement and its start point are both optional, so the first is tested before it is
    // followed. The hint is then read from the bar built before the tap, which shows that it
    // follows the state.
    ASSERT_TRUE(roads().extensionPlacement && roads().extensionPlacement->startPoint);
    EXPECT_EQ(textOf(bar, "road-extension-hint"),
              "যে plot-boundary পর্যন্ত রাস্তা বাড়াবেন সেখানে ট্যাপ করুন");

    click(bar, "road-extension-cancel");
    flushDeletes();
    EXPECT_FALSE(roads().extensionPlacement.has_value());
    EXPECT_NE(tool(), "road-extension");
    EXPECT_EQ(documentText(), before);
    EXPECT_EQ(find(bar, "road-extension-bar"), nullptr);
}

// The network editor's and the extension's cards stand beside the plot on a wide canvas and
// across the bottom of a narrow one, take pointer input only where they show, and keep what they
// cover out of the fitted view until their road tool closes.
TEST_F(RoadBarsTest, TheBarsLeaveTheRestOfTheCanvasToThePlot) {
    // Both hosts are 560 high, so only the width of 1200 or 620 decides whether the card stands
    // beside the plot or across the bottom.
    struct Case {
        const char* name;
        bool network;
        QSize host;
        bool beside;
    };
    const Case cases[] = {
        {"network editor, wide", true, {1200, 560}, true},
        {"network editor, narrow", true, {620, 560}, false},
        {"extension, wide", false, {1200, 560}, true},
        {"extension, narrow", false, {620, 560}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(rectangle(roadFixtureItems()));
        // The top inset of 62 stands for space that something else already holds. The card has to
        // stay below it, and closing the tool has to leave it in place.
        ws().setViewportInsets({0, 62, 0, 0});
        if (c.network) {
            startRoadNetworkEdit(ws(), "NET1");
        } else {
            startRoadExtension(ws(), "NET1");
        }
        pumpTurns();
        QWidget host;
        host.resize(c.host);
        CanvasCardHost* bar =
            c.network ? static_cast<CanvasCardHost*>(new RoadNetworkEditorBar(ws(), roads(), &host))
                      : new RoadExtensionBar(ws(), roads(), &host);
        const QRect card = bar->cardArea();
        ASSERT_FALSE(card.isEmpty());
        EXPECT_TRUE(host.rect().contains(card));
        EXPECT_GE(card.top(), 62) << "under the rail strip";
        const EdgeInsets insets = ws().viewportInsets();
        if (c.beside) {
            // QRect::right() is the last column inside the rectangle, so the reserved strip has to
            // reach beyond it for the whole card to be covered.
            EXPECT_GT(insets.left, card.right());
            EXPECT_EQ(insets.bottom, 0);
            EXPECT_LE(card.width(), c.host.width() / 2);
        } else {
            EXPECT_EQ(insets.left, 0);
            // The strip runs from the card's top edge down to the host's bottom: a card starting
            // at 400 in a host 560 high needs at least 160.
            EXPECT_GE(insets.bottom, c.host.height() - card.top());
            EXPECT_LE(card.height(), c.host.height() / 2 + 1);
        }
        // A widget with no mask set reports an empty region, so this fails unless the bar really
        // set one. The second point lies near the right edge, just below the top inset, where
        // neither layout puts the card.
        EXPECT_TRUE(bar->mask().contains(card.center()));
        EXPECT_FALSE(bar->mask().contains(QPoint(c.host.width() - 10, 70)));

        if (c.network) {
            cancelRoadNetwork(ws());
        } else {
            exitRoadTools(ws());
        }
        pumpTurns();
        // The bar is still alive here. The card and its insets therefore have to go because the
        // tool closed, not because the widget was destroyed, which is why the delete comes after
        // these checks.
        EXPECT_TRUE(bar->cardArea().isEmpty());
        EXPECT_EQ(ws().viewportInsets(), (EdgeInsets{0, 62, 0, 0}));
        delete bar;
        flushDeletes();
    }
}

// The frame builds the network editor's bar anew on every rebuild and lets the old one go a
// moment later: the canvas the card keeps is neither doubled meanwhile nor given back when the
// old bar goes, and only the last bar going gives it back.
TEST_F(RoadBarsTest, ABarBuiltAnewKeepsTheCanvasItsPredecessorKept) {
    load(rectangle(roadFixtureItems()));
    ws().setViewportInsets({0, 62, 0, 0});
    startRoadNetworkEdit(ws(), "NET1");
    pumpTurns();
    QWidget host;
    host.resize(1200, 560);
    auto* first = new RoadNetworkEditorBar(ws(), roads(), &host);
    const double kept = ws().viewportInsets().left;
    ASSERT_GT(kept, 0);
    auto* second = new RoadNetworkEditorBar(ws(), roads(), &host);
    // Both bars exist at this point, so the inset has to equal one card's share and not the sum of
    // two: 300 would stay 300, not become 600.
    EXPECT_EQ(ws().viewportInsets().left, kept);
    delete first;
    EXPECT_EQ(ws().viewportInsets().left, kept);
    EXPECT_EQ(ws().viewportInsets().top, 62);
    delete second;
    // The network edit is still open, so it is the destruction of the last bar alone that gives
    // the canvas back.
    EXPECT_EQ(ws().viewportInsets(), (EdgeInsets{0, 62, 0, 0}));
}

}  // namespace
}  // namespace quillmark::testing
