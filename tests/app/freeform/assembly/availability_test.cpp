// When the divider's header buttons, palette and panels are live, driven through the page as the
// program assembles it: the start page, the measuring steps and the division with a road.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <functional>
#include <string>
#include <vector>

#include "freeform/tools/action_availability.h"
#include "tests/app/freeform/assembly/divider_page.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::pumpUntil;
using testing::AssembledDividerPage;
using testing::findShown;

using Rule = std::function<bool(const FreeformWorkspace&)>;

// Pairs a rule with a printable name, because a std::function can be neither compared nor printed;
// the tests compare names instead, and a failure then shows which rules held.
struct NamedRule {
    const char* name;
    Rule rule;
};

// Every rule that takes only the workspace.
std::vector<NamedRule> allRules() {
    // The order here is the order in which holding() returns names, and the start page test
    // compares whole lists, so moving an entry can break an expectation. measurementFlagLive is
    // absent because it takes a second argument; the tests call it directly.
    return {{"planRotationLive", planRotationLive},
            {"fontSizePanelLive", fontSizePanelLive},
            {"lineThicknessPanelLive", lineThicknessPanelLive},
            {"textGroupLive", textGroupLive},
            {"emptyDrawingLive", emptyDrawingLive},
            {"pastStartLive", pastStartLive},
            {"startLive", startLive},
            {"measuringLive", measuringLive},
            {"calculateReadyLive", calculateReadyLive},
            {"autoPreviewLive", autoPreviewLive},
            {"partitionPickLive", partitionPickLive},
            {"partitionPanelLive", partitionPanelLive},
            {"directSplitLive", directSplitLive},
            {"partitionPendingLive", partitionPendingLive},
            {"areaFixPendingLive", areaFixPendingLive},
            {"resultLive", resultLive},
            {"roadHintLive", roadHintLive},
            {"isRoadTool", isRoadTool},
            {"roadPendingLive", roadPendingLive}};
}

// The names of the rules that hold now.
std::vector<std::string> holding(const FreeformWorkspace& workspace) {
    std::vector<std::string> names;
    // The rules are evaluated once, against the workspace as it is at this moment, without pumping
    // events. If no rule holds, the result is an empty list.
    for (const NamedRule& named : allRules()) {
        if (named.rule(workspace)) names.emplace_back(named.name);
    }
    return names;
}

class DividerAvailability : public AssembledDividerPage {
  protected:
    // Looks up the button by its key, so "print" finds "header-print". A missing button records a
    // failure and also returns false, so an EXPECT_FALSE on the result cannot pass unnoticed when
    // the button is gone.
    bool headerEnabled(const char* id) {
        auto* button = framework::findByKey<QAbstractButton>(
            screen.data(), QStringLiteral("header-") + QLatin1String(id));
        EXPECT_NE(button, nullptr) << id;
        // EXPECT_NE does not stop the function, so the pointer still has to be tested before it is
        // used.
        return button && button->isEnabled();
    }
};

TEST_F(DividerAvailability, OnTheStartPageOnlyTheStartRuleHoldsAndTheHeaderWaits) {
    ASSERT_NO_FATAL_FAILURE(preparePage());
    ASSERT_EQ(ws->phase(), FreeformWorkflow::start);
    // Comparing the whole list also catches a rule that holds when it should not.
    EXPECT_EQ(holding(*ws), std::vector<std::string>{"startLive"});
    EXPECT_FALSE(measurementFlagLive(*ws, true));
    EXPECT_FALSE(headerEnabled("print")) << "nothing to print before a project exists";
    EXPECT_FALSE(headerEnabled("download"));
    EXPECT_TRUE(headerEnabled("project"));

    // The phase is set directly and nothing is drawn, which is why emptyDrawingLive is expected
    // alongside pastStartLive below.
    ws->setPhase(FreeformWorkflow::drawing);
    // Polled because the header may follow the phase change only after events have run; it is an
    // ASSERT since the click on the print button further down depends on it.
    ASSERT_TRUE(pumpUntil([&] { return headerEnabled("print"); }));
    EXPECT_TRUE(headerEnabled("download"));
    EXPECT_EQ(holding(*ws), (std::vector<std::string>{"emptyDrawingLive", "pastStartLive"}));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-print")));
    EXPECT_NE(testing::waitShown<QWidget>(QStringLiteral("print-hub")), nullptr);
}

TEST_F(DividerAvailability, TheCalculationIsReadyOnlyOnceEverySideIsMeasured) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // Two values for three sides leave the last one open, the state just before the calculation
    // becomes ready.
    ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40"}));
    EXPECT_TRUE(measuringLive(*ws));
    EXPECT_TRUE(measurementFlagLive(*ws, true));
    // The second argument matters as well as the phase: with true the rule holds here but not on
    // the start page, and with false it fails even while measuring.
    EXPECT_FALSE(measurementFlagLive(*ws, false));
    EXPECT_FALSE(calculateReadyLive(*ws)) << "one side is still missing";
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("live-area")), nullptr);

    ASSERT_NO_FATAL_FAILURE(measureNext("50"));
    EXPECT_TRUE(calculateReadyLive(*ws));
    EXPECT_NE(testing::waitShown<QWidget>(QStringLiteral("live-area")), nullptr);
    // Being ready is not being solved: the calculation has not been started, so the result rule
    // must still be off.
    EXPECT_FALSE(resultLive(*ws));
}

TEST_F(DividerAvailability, TheLiveAreaHintIsShownWholeOnTwoLinesOfAtMost300) {
    // The card over the canvas is as wide as its hint needs, up to 300: with that room the hint
    // reads whole on its two lines instead of ending early in an ellipsis.
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40", "50"}));
    QWidget* card = testing::waitShown<QWidget>(QStringLiteral("live-area"));
    ASSERT_NE(card, nullptr);
    auto* hint = findShown<QLabel>(QStringLiteral("live-area-hint"));
    ASSERT_NE(hint, nullptr);
    // Lets pending layout work run before the text and sizes are read.
    quillmark::testing::pumpTurns(10);
    const QString whole = QStringLiteral(
        "কোনো মাপ এডিট করে “পরিবর্তন দেখুন” চাপলে নতুন ক্ষেত্রফল আগে থেকেই যাচাই করতে পারবেন");
    const QStringList lines = hint->text().split(QLatin1Char('\n'));
    EXPECT_LE(lines.size(), 2);
    // Joining the lines with a space accepts a break between any two words, while a dropped word
    // or an ellipsis makes the comparison fail.
    EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified().toStdString(), whole.toStdString());
    EXPECT_LE(hint->width(), 300);
    EXPECT_GT(hint->width(), 200) << "the hint is squeezed into the width of the area row";
    // The hint's rectangle is moved into the card's coordinates, so the check fails if any edge
    // sticks out of the card.
    const QRect inCard(hint->mapTo(card, QPoint(0, 0)), hint->size());
    EXPECT_TRUE(card->rect().contains(inCard));
    // Both lines carry ink: the second is painted, not clipped away.
    const QImage face = hint->grab().toImage();
    bool inkBelow = false;
    // Scans only the lower half, for example rows 20 to 39 of a 40 pixel high image, and stops at
    // the first pixel whose grey value is below 160.
    for (int y = face.height() / 2; y < face.height() && !inkBelow; ++y)
        for (int x = 0; x < face.width() && !inkBelow; ++x) inkBelow = qGray(face.pixel(x, y)) < 160;
    EXPECT_TRUE(inkBelow);
}

TEST_F(DividerAvailability, TheDivisionPaletteAndTheRoadHintFollowTheTools) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    EXPECT_TRUE(resultLive(*ws));
    EXPECT_NE(findShown<QWidget>(QStringLiteral("result-panel")), nullptr);

    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == FreeformWorkflow::partition; }));
    // The phase changes before the widgets are certain to have caught up, so a few event turns run
    // before looking for them.
    quillmark::testing::pumpTurns(3);
    EXPECT_TRUE(partitionPickLive(*ws));
    EXPECT_TRUE(partitionPanelLive(*ws));
    EXPECT_NE(findShown<QWidget>(QStringLiteral("partition-status-card")), nullptr);
    EXPECT_NE(findShown<QWidget>(QStringLiteral("part-road")), nullptr) << "the palette shows";
    EXPECT_FALSE(roadHintLive(*ws)) << "no road yet";
    EXPECT_FALSE(resultLive(*ws));

    ASSERT_NO_FATAL_FAILURE(drawRoad());
    // The hint needs a road and no active road tool, so this must hold before the next check means
    // anything.
    ASSERT_FALSE(isRoadTool(*ws));
    EXPECT_TRUE(roadHintLive(*ws));

    // Drawing a second road: the pen is a road tool, the hint and the palette give way.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-road")));
    ASSERT_TRUE(pumpUntil([&] { return isRoadTool(*ws); }));
    EXPECT_FALSE(roadHintLive(*ws));
    EXPECT_FALSE(partitionPickLive(*ws));
    // The palette may leave the page later than the tool changes, so its absence is waited for.
    EXPECT_TRUE(
        pumpUntil([&] { return findShown<QWidget>(QStringLiteral("part-road")) == nullptr; }));
}

TEST_F(DividerAvailability, OpeningTheFontPanelEndsThePlanRotation) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-plan-rotate")));
    ASSERT_TRUE(pumpUntil([&] { return planRotationLive(*ws); }));
    EXPECT_NE(testing::waitShown<QWidget>(QStringLiteral("plan-rotate-bar")), nullptr);
    EXPECT_FALSE(fontSizePanelLive(*ws));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-font")));
    ASSERT_TRUE(pumpUntil([&] { return fontSizePanelLive(*ws); }));
    // Checked without another wait: by the time the font panel rule holds, the rotation must
    // already have ended. Only the bar's disappearance is polled below.
    EXPECT_FALSE(planRotationLive(*ws));
    EXPECT_NE(testing::waitShown<QWidget>(QStringLiteral("live-font-bar")), nullptr);
    EXPECT_TRUE(pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("plan-rotate-bar")) == nullptr; }));
}

}  // namespace
}  // namespace quillmark::freeform
