// The partition status card offscreen: its totals for a known division, the check button and its
// verdicts, a stale report after an edit, the findings list, over-allocation, the road
// connection line, closing and reopening, and hiding during a pattern preview. Also the check
// command and its toasts.

#include "freeform/partition/status_card.h"

#include <QWidget>

#include "freeform/partition/integrity_check.h"
#include "palette_test_support.h"

namespace quillmark::testing {
namespace {

using freeform::PartitionStatusCard;

class StatusCard : public PaletteFixture {
  protected:
    PartitionStatusCard* card() {
        if (!card_) card_ = show(new PartitionStatusCard(ws()));
        return card_;
    }
    std::string number(int index) {
        return textOf(card(), QStringLiteral("status-value-%1-number").arg(index));
    }
    std::string label(int index) {
        return textOf(card(), QStringLiteral("status-value-%1-label").arg(index));
    }
    QWidget* details() { return find(card(), QStringLiteral("partition-status-details")); }
    QColor dot() {
        return find(card(), QStringLiteral("status-dot"))->property("levelColor").value<QColor>();
    }
    freeform::StatusIconButton* checkButton() {
        return find<freeform::StatusIconButton>(card(), QStringLiteral("status-integrity-check"));
    }

    PartitionStatusCard* card_ = nullptr;
};

const QColor kGrey{0x8B, 0x98, 0xAC};
const QColor kGreen{0x10, 0xB9, 0x81};

TEST_F(StatusCard, FreshPartitionPhaseShowsTotalsCollapsedAndGrey) {
    build();
    // 3000 + 2400 sq ft of plots, a 10 ft road strip of 600 sq ft between them.
    load(rectangle({plotRecord("PLOT_a", "ক", 0, 0, 50, 60), roadRecord("ROAD_1", 50, 0, 60, 60),
                    plotRecord("PLOT_b", "খ", 60, 0, 100, 60)}));
    EXPECT_TRUE(freeform::statusCardVisible(ws()));
    EXPECT_TRUE(phase().statusCollapsed);
    EXPECT_FALSE(details()->isVisibleTo(card()));
    EXPECT_EQ(dot(), kGrey);
    // Decimals: 6000 / 435.6 = 13.774, 5400 / 435.6 = 12.397, 600 / 435.6 = 1.377.
    EXPECT_EQ(number(0), "১৩.৭৭৪");
    EXPECT_EQ(number(1), "১২.৩৯৭");
    EXPECT_EQ(number(2), "১.৩৭৭");
    EXPECT_EQ(number(3), "০.০০০");
    EXPECT_EQ(label(0), "মোট ");
    EXPECT_EQ(label(1), "বন্টিত ");
    EXPECT_EQ(label(2), "রাস্তা ");
    EXPECT_EQ(label(3), "অবশিষ্ট ");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-unit")), "শতক");
    EXPECT_EQ(checkButton()->iconColor(), QColor(0x4A, 0x5A, 0x70));
    EXPECT_EQ(checkButton()->toolTip().toStdString(),
              "প্লট overlap, boundary ও ক্ষেত্রফলের সমন্বয় যাচাই করুন");
    // Nothing opens the report while no summary is registered.
    EXPECT_FALSE(find<QAbstractButton>(card(), QStringLiteral("status-report"))->isEnabled());
}

TEST_F(StatusCard, ARemainderJustBelowZeroKeepsItsSign) {
    build();
    // The plots hold 0.06 sq ft more than the land, far less than the last decimal place shows:
    // the figure rounds to zero and still says the land is over-allocated.
    load(rectangle(
        {plotRecord("PLOT_a", "ক", 0, 0, 50.001, 60), plotRecord("PLOT_b", "খ", 50, 0, 100, 60)}));
    EXPECT_EQ(number(3), "-০.০০০");
    ws().updateSettings([](freeform::WorkspaceSettings& s) { s.subPlotAreaUnit = "sqft"; });
    pumpTurns();
    EXPECT_EQ(number(3), "-০.০৬০");
}

TEST_F(StatusCard, TotalsFollowTheWorkspaceUnit) {
    build();
    ws().updateSettings([](freeform::WorkspaceSettings& s) { s.subPlotAreaUnit = "sqft"; });
    load(rectangle(halves()));
    EXPECT_EQ(number(0), "৬,০০০.০০০");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-unit")), "বর্গফুট");
}

TEST_F(StatusCard, CheckOnASoundDivisionTurnsGreen) {
    build();
    load(rectangle(halves()));
    card();
    click(card(), QStringLiteral("status-integrity-check"));
    EXPECT_FALSE(phase().statusCollapsed);
    EXPECT_TRUE(details()->isVisibleTo(card()));
    EXPECT_EQ(dot(), kGreen);
    EXPECT_EQ(checkButton()->iconColor(), kGreen);
    EXPECT_EQ(textOf(card(), QStringLiteral("status-integrity-state")), "সব ঠিক আছে");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-all-clear")),
              "Boundary ও ক্ষেত্রফলের সমন্বয় ঠিক আছে");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-accounted")), "১৩.৭৭৪");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-remaining-label")), "অবশিষ্ট");
    EXPECT_EQ(lastToast(), freeform::kIntegrityOkToast);
    EXPECT_EQ(lastToastKind(), ToastKind::success);
    EXPECT_EQ(card()->borderColor().alphaF(), QColor::fromRgbF(0, 0, 0, 0.55).alphaF());

    // Any edit makes the report stale: grey again, with the hint.
    ws().applyChange([](freeform::ProjectDocument&) {});
    pumpTurns();
    EXPECT_EQ(dot(), kGrey);
    EXPECT_EQ(textOf(card(), QStringLiteral("status-integrity-state")), "যাচাই করুন");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-hint")),
              "যাচাই আইকনে চাপুন: overlap, boundary ও ক্ষেত্রফলের সমন্বয় দেখাবে।");
}

TEST_F(StatusCard, SixFindingsListFourAndCountTheRest) {
    build();
    // Five plots 10 ft taller than the land: five outside, and 1000 sq ft over-allocated.
    std::vector<freeform::PlotRecord> plots;
    for (int i = 0; i < 5; ++i) {
        plots.push_back(
            plotRecord("PLOT_" + std::to_string(i), "", i * 20.0, 0, i * 20.0 + 20, 70));
    }
    load(rectangle(std::move(plots)));
    click(card(), QStringLiteral("status-integrity-check"));
    EXPECT_EQ(textOf(card(), QStringLiteral("status-integrity-state")), "সমস্যা পাওয়া গেছে");
    EXPECT_EQ(dot(), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(textOf(card(), QStringLiteral("status-issue-0")),
              "· প্লট ১-এর অংশ মূল boundary-এর বাইরে গেছে।");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-issue-3")),
              "· প্লট ৪-এর অংশ মূল boundary-এর বাইরে গেছে।");
    EXPECT_EQ(find(card(), QStringLiteral("status-issue-4")), nullptr);
    EXPECT_EQ(textOf(card(), QStringLiteral("status-more-issues")), "আরও ২টি বিষয় পাওয়া গেছে");
    // Over-allocation: the excess shows as a positive number.
    EXPECT_EQ(textOf(card(), QStringLiteral("status-remaining-label")), "অতিরিক্ত");
    EXPECT_EQ(textOf(card(), QStringLiteral("status-remaining")), "২.২৯৬");
    EXPECT_EQ(lastToast(), freeform::kIntegrityErrorToast);
    EXPECT_EQ(lastToastKind(), ToastKind::error);
}

TEST_F(StatusCard, RoadConnectionCountsPlotsBesideARoad) {
    build();
    // A road along the top; two plots touch it, the third lies 20 ft below.
    load(rectangle({roadRecord("ROAD_1", 0, 0, 100, 10), plotRecord("PLOT_a", "ক", 0, 10, 50, 30),
                    plotRecord("PLOT_b", "খ", 50, 10, 100, 30),
                    plotRecord("PLOT_c", "গ", 0, 50, 100, 60)}));
    const freeform::PartitionTotals totals = freeform::partitionTotalsOf(ws());
    EXPECT_EQ(totals.plotCount, 3);
    EXPECT_EQ(totals.connectedPlots, 2);
    EXPECT_EQ(freeform::roadConnectionText(totals), "২/৩ প্লট রাস্তা সংযুক্ত");
    click(card(), QStringLiteral("status-collapse"));
    EXPECT_EQ(textOf(card(), QStringLiteral("status-road-connection")), "২/৩ প্লট রাস্তা সংযুক্ত");
    EXPECT_EQ(find<QWidget>(card(), QStringLiteral("status-collapse"))->toolTip().toStdString(),
              "ছোট করুন");
}

TEST_F(StatusCard, NoRoadsNoConnectionLine) {
    build();
    load(rectangle(halves()));
    EXPECT_FALSE(freeform::roadConnectionText(freeform::partitionTotalsOf(ws())).has_value());
    click(card(), QStringLiteral("status-collapse"));
    EXPECT_EQ(find(card(), QStringLiteral("status-road-connection")), nullptr);
    EXPECT_EQ(textOf(card(), QStringLiteral("status-integrity-state")), "যাচাই করুন");
}

TEST_F(StatusCard, ClosedCardComesBackWithThePhase) {
    build();
    load(rectangle(halves()));
    click(card(), QStringLiteral("status-close"));
    EXPECT_FALSE(phase().statusShown);
    EXPECT_FALSE(freeform::statusCardVisible(ws()));
    ws().setPhase(FreeformWorkflow::result);
    ws().setPhase(FreeformWorkflow::partition);
    EXPECT_TRUE(phase().statusShown);
    EXPECT_TRUE(freeform::statusCardVisible(ws()));
}

// Leaving the phase also ends the sub-tools left open in it: the label being turned, the side
// length change waiting for its tap and the diagonal choice are gone when the phase comes back.
TEST_F(StatusCard, LeavingThePhaseEndsTheOpenSubTools) {
    build();
    load(rectangle(halves()));
    phase().labelRotatePlot = 0;
    phase().pendingSideEdit = freeform::PendingSideEdit{0, 1, 25};
    phase().diagonalEdit = freeform::DiagonalEditState{};
    ws().setPhase(FreeformWorkflow::result);
    ws().setPhase(FreeformWorkflow::partition);
    EXPECT_FALSE(phase().labelRotatePlot.has_value());
    EXPECT_FALSE(phase().pendingSideEdit.has_value());
    EXPECT_FALSE(phase().diagonalEdit.has_value());
}

TEST_F(StatusCard, HiddenWhileAPatternPreviewIsActive) {
    build();
    load(rectangle());
    phase().panelState = std::make_shared<freeform::PartitionPanelState>();
    EXPECT_TRUE(freeform::statusCardVisible(ws()));
    phase().panelState->previewActive = true;
    EXPECT_FALSE(freeform::statusCardVisible(ws()));
    EXPECT_TRUE(ws().panelsIn(PanelSlot::top).empty());
}

TEST_F(StatusCard, CheckCommandKeepsTheReportForItsRevision) {
    build();
    load(rectangle({plotRecord("PLOT_a", "ক", 0, 0, 40, 60)}));
    EXPECT_TRUE(ws().hasCommand(freeform::kCheckGeometryCommand));
    (void)ws().runCommand(freeform::kCheckGeometryCommand);
    pumpTurns();
    EXPECT_EQ(phase().reportRevision, ws().revision());
    const auto report = freeform::currentIntegrityReport(ws());
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->level, "warning");
    EXPECT_EQ(lastToast(), freeform::kIntegrityWarningToast);
    EXPECT_EQ(lastToastKind(), ToastKind::info);
    // Leaving the partition phase drops it.
    ws().setPhase(FreeformWorkflow::result);
    ws().setPhase(FreeformWorkflow::partition);
    EXPECT_FALSE(freeform::currentIntegrityReport(ws()).has_value());
    EXPECT_EQ(phase().reportRevision, -1);
}

TEST_F(StatusCard, NoSubPlotsGiveOneWarningAndTheLandLessRoads) {
    build();
    load(rectangle({roadRecord("ROAD_1", 0, 0, 100, 10)}));
    const auto report = freeform::runPartitionIntegrityCheck(ws(), phase());
    ASSERT_EQ(report.issues.size(), 1u);
    EXPECT_EQ(report.issues[0].message, freeform::kNoSubPlotToCheck);
    EXPECT_NEAR(report.remainingArea, 5000, 1e-9);
}

}  // namespace
}  // namespace quillmark::testing
