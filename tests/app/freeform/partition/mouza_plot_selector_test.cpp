// The partition phase's plot selector: when it shows, what it offers, and that choosing another
// picked plot opens it for division without a message.

#include "freeform/partition/mouza_plot_selector.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <memory>

#include "framework/keys.h"
#include "freeform/choice/mouza_partition.h"
#include "freeform/document/project_document.h"
#include "freeform/partition/mouza_plot_selector_install.h"
#include "tests/app/freeform/frame/frame_test_support.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {
namespace {

using freeform::MouzaPlot;
using freeform::MouzaRootSelect;

// Builds an axis-aligned square with one corner at the origin, its corners in order, so side 0
// runs from (0,0) to (side,0). A side of 50 gives an area of 2500. Squares made here overlap, so
// the tests tell them apart by id, label and side length.
MouzaPlot squarePlot(const std::string& id, std::optional<std::string> label, double side) {
    MouzaPlot plot;
    plot.id = id;
    plot.label = std::move(label);
    plot.points = {point(0, 0), point(side, 0), point(side, side), point(0, side)};
    plot.area = side * side;
    return plot;
}

class SelectorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // A QWidget cannot be created before the application object exists.
        ensureApp();
        FreeformWorkspaceOptions options = fastOptions();
        // Far longer than a test runs, so no toast expires between two counts and hides the
        // arrival of a new one.
        options.toastLifetime = std::chrono::minutes(5);
        auto groups = freeform::freeformCommandGroups();
        // The selector joins the group list before the workspace is built from that list.
        freeform::installMouzaPlotSelector(groups);
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<freeform::MemoryProjectStore>(), options);
        // Document order differs from the order the plots were picked in.
        ws().document().mouzaPlots = {squarePlot("C", "তিন", 30), squarePlot("A", "এক", 40),
                                      squarePlot("X", "বাদ", 10),
                                      squarePlot("B", std::nullopt, 50)};
    }
    // Hosts are locals of the test bodies, so the cards built under them are gone before the
    // workspace is destroyed here.
    void TearDown() override { workspace.reset(); }

    FreeformWorkspace& ws() { return *workspace; }

    // The selector card of the workspace's overlay panels, built under `host`; null when no
    // shown panel holds one.
    MouzaRootSelect* builtSelector(QWidget* host) {
        // Panels are really built until one holds the card. The search covers only the panel just
        // built, so a second call with the same host returns the new card and not the earlier one.
        for (const freeform::WorkspacePanel& panel : ws().panelsIn(PanelSlot::overlay)) {
            QWidget* built = panel.build(host, ws());
            if (auto* card = framework::findByKey<MouzaRootSelect>(
                    built, QStringLiteral("mouza-root-select"))) {
                return card;
            }
        }
        return nullptr;
    }

    std::unique_ptr<FreeformWorkspace> workspace;
};

TEST_F(SelectorFixture, ShowsInThePartitionPhaseWithMoreThanOnePickedPlot) {
    struct Case {
        const char* name;
        std::vector<std::string> picked;
        FreeformWorkflow phase;
        bool shown;
    };
    // "gone" names no plot of the document, so that case counts as one picked plot although two
    // ids are listed.
    const Case cases[] = {
        {"two picked, partition", {"A", "B"}, FreeformWorkflow::partition, true},
        {"one picked", {"A"}, FreeformWorkflow::partition, false},
        {"two picked, one of them gone", {"A", "gone"}, FreeformWorkflow::partition, false},
        {"two picked, drawing phase", {"A", "B"}, FreeformWorkflow::drawing, false},
        {"two picked, result phase", {"A", "B"}, FreeformWorkflow::result, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one workspace, so picks and phase are both set again each time.
        ws().document().selectedMouzaPlotIds = c.picked;
        ws().setPhase(c.phase);
        EXPECT_EQ(freeform::mouzaPlotSelectorVisible(ws()), c.shown);
        // A new host per case drops the widgets of the case before.
        QWidget host;
        EXPECT_EQ(builtSelector(&host) != nullptr, c.shown);
    }
}

TEST_F(SelectorFixture, OffersThePickedPlotsInDocumentOrderWithTheOpenOneCurrent) {
    // The first id given is the one opened. The document holds C, A, X, B, so leaving out the
    // unpicked X gives C, A, B and puts the open B at index 2.
    ASSERT_TRUE(freeform::startMouzaPartition(ws(), {"B", "A", "C"}));
    ASSERT_EQ(ws().document().activeMouzaPlotId, "B");
    QWidget host;
    MouzaRootSelect* selector = builtSelector(&host);
    ASSERT_NE(selector, nullptr);
    auto* box = framework::findByKey<QComboBox>(selector, QStringLiteral("mouza-root-select-plot"));
    ASSERT_EQ(box, selector->plotBox());
    EXPECT_EQ(selector->plotIds(), (std::vector<std::string>{"C", "A", "B"}));
    QStringList labels;
    for (int i = 0; i < box->count(); ++i) labels << box->itemText(i);
    // Plot B has no label and shows as empty text, not as its id.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("তিন"), QStringLiteral("এক"), QString()}));
    EXPECT_EQ(box->currentIndex(), 2);

    // An open plot that is not among the picked ones leaves the drop-down without a value.
    ws().document().activeMouzaPlotId = "X";
    MouzaRootSelect* other = builtSelector(&host);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->plotBox()->currentIndex(), -1);
}

TEST_F(SelectorFixture, ChoosingAnotherPlotOpensItQuietly) {
    ASSERT_TRUE(freeform::startMouzaPartition(ws(), {"A", "B"}));
    ASSERT_EQ(ws().document().activeMouzaPlotId, "A");
    // Both counts are taken after the start, so what starting the partition adds is not charged to
    // the switch.
    const std::size_t toasts = ws().toasts().size();
    const std::size_t undoDepth = ws().undoHistory().undoStack().size();
    QWidget host;
    MouzaRootSelect* selector = builtSelector(&host);
    ASSERT_NE(selector, nullptr);
    host.show();
    QComboBox* box = selector->plotBox();
    // In document order the entries are A, then B.
    ASSERT_EQ(box->currentIndex(), 0);

    // The user steps the drop-down to the next entry.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(ws().document().activeMouzaPlotId, "B");
    EXPECT_EQ(ws().phase(), FreeformWorkflow::partition);
    // Side 0 of B is 50 against 40 for A, so the inputs were refilled from the newly opened plot.
    EXPECT_EQ(ws().document().numericInputs.at("side_0"), 50.0);
    EXPECT_EQ(ws().toasts().size(), toasts) << "the switch is not announced";
    // The switch is a single undo step.
    EXPECT_EQ(ws().undoHistory().undoStack().size(), undoDepth + 1);

    // Choosing the plot that is already open changes nothing.
    const auto revision = ws().revision();
    MouzaRootSelect* again = builtSelector(&host);
    ASSERT_NE(again, nullptr);
    again->show();
    ASSERT_EQ(again->plotBox()->currentIndex(), 1);
    // Qt sends activated even when the user picks the current entry, so the handler must cope with
    // it. An unchanged revision shows that it wrote nothing.
    emit again->plotBox()->activated(1);
    EXPECT_EQ(ws().revision(), revision);
    EXPECT_EQ(ws().document().activeMouzaPlotId, "B");
}

TEST(MouzaPlotSelectorInFrame, SitsAtTheTopCentreOfTheCanvasAndFollowsTheOpenPlot) {
    auto groups = freeform::freeformCommandGroups();
    freeform::installMouzaPlotSelector(groups);
    freeform::testsupport::FrameHarness h(groups, QSize(900, 700));
    h.ws().document().mouzaPlots = {squarePlot("A", "এক", 40), squarePlot("B", "দুই", 50)};
    ASSERT_TRUE(freeform::startMouzaPartition(h.ws(), {"A", "B"}));
    h.settle();

    auto* selector = h.find<MouzaRootSelect>(QStringLiteral("mouza-root-select"));
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(selector->isVisible());
    // The selector is the top card of the map cards' one overlay, which spans the canvas area.
    QWidget* canvasArea = selector->parentWidget()->parentWidget();
    // The card sits two levels below the overlay.
    ASSERT_NE(canvasArea, nullptr);
    EXPECT_EQ(framework::keyOf(canvasArea), QStringLiteral("maps-overlay"));
    ASSERT_NE(canvasArea->parentWidget(), nullptr);
    EXPECT_EQ(canvasArea->geometry(), canvasArea->parentWidget()->rect());
    // Mapped into the overlay, because the card's own position is relative to the widget in
    // between.
    const QRect placed(selector->mapTo(canvasArea, QPoint(0, 0)), selector->size());
    EXPECT_EQ(placed.top(), 8);
    // One pixel is allowed for integer rounding: a card 200 wide at x 350 in an area 900 wide has
    // its centre at 449, while half the width is 450.
    EXPECT_LE(std::abs(placed.center().x() - canvasArea->width() / 2), 1);

    QTest::keyClick(selector->plotBox(), Qt::Key_Down);
    h.settle();
    EXPECT_EQ(h.ws().document().activeMouzaPlotId, "B");
    // Looked up again, since the card found before the switch may have been replaced.
    auto* rebuilt = h.find<MouzaRootSelect>(QStringLiteral("mouza-root-select"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->plotBox()->currentText(), QStringLiteral("দুই"));

    // Back to one picked plot: the selector goes.
    h.ws().document().selectedMouzaPlotIds = {"B"};
    // The ids were written straight into the document, so the listeners have to be told.
    h.ws().notifyListeners();
    h.settle();
    const auto left = h.frame->findChildren<MouzaRootSelect*>();
    // A card that is still in the tree but hidden passes, and so does an empty list.
    EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                             [](MouzaRootSelect* s) { return s->isVisible(); }));
}

}  // namespace
}  // namespace quillmark::testing
