/*
 * Tests the tie-line measurement at three levels: the bare check of three distances, the save
 * called with typed text, and the panel driven by key presses and clicks. A corner's angle comes
 * from the triangle formed by the corner and a mark on each adjoining side, with the tie-line
 * joining the marks. The panel tests load a document first, build the panel on its workspace and
 * find controls by corner number. An accepted save must change the document and move the step on,
 * while a refused one must leave the stored inputs alone.
 */
#include "freeform/panel/tie_line_card.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <cmath>
#include <optional>

#include "framework/text_field.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/panel/measuring_panel.h"
#include "panel_test_support.h"

namespace quillmark::freeform {
namespace {

using testing::byKey;
using testing::drawn;
using testing::labelText;
using testing::PanelHarness;

// The check, the error toast and the issue label on the card are all compared with this one text,
// so their wording has to stay the same.
constexpr const char* kNoTriangle = "এই তিনটি মাপে ত্রিভুজ তৈরি হচ্ছে না। Tie-line মাপ যাচাই করুন।";

// The square with every side 10, measured by tie-lines with the first pattern confirmed.
ProjectDocument confirmedSquare() {
    ProjectDocument document = drawn(testing::kSquare, "tieLine");
    testing::setAllSides(document, 10);
    document.unknownKeys["tieLinePatternConfirmed"] = true;
    return document;
}

// Uses EXPECT because gtest's fatal assertions need a void function; with no corners it records
// the failure and falls back to corner 0.
int firstCorner(PanelHarness& h) {
    const auto corners = h.plan().anglePatternCorners();
    EXPECT_FALSE(corners.empty());
    return corners.empty() ? 0 : corners.front();
}

// Panel controls carry their corner in the name: prefix "tie-save-" with corner 2 gives
// "tie-save-2".
QString key(const char* prefix, int corner) {
    return QString::fromLatin1(prefix) + QString::number(corner);
}

// Sends key events rather than setting the text, so input passes through the field's own handling.
// A failed ASSERT leaves only this helper; the calling test carries on.
void typeInto(QWidget* panel, const QString& fieldKey, const char* text) {
    auto* field = byKey<framework::TextField>(panel, fieldKey);
    ASSERT_NE(field, nullptr) << fieldKey.toStdString();
    QTest::keyClicks(field, QString::fromUtf8(text));
}

TEST(TieLineCardCheck, IssuesOfTheThreeDistances) {
    // p and q are the mark distances along the previous and next side, l is the tie-line between
    // the marks. An empty expected value means the distances are accepted.
    struct Case {
        const char* name;
        double p, q, l;
        std::optional<double> previousSide, nextSide;
        std::optional<TieLineIssue> expected;
    };
    // Both limits are strict. Marks 10 and 12 with a tie-line of 22 (the sum) or 2 (the
    // difference) make a flat triangle, which is refused. A mark of 40 on a side of 40 is refused
    // too, although 40, 30, 50 is a proper triangle. Likewise 3, 12, 10 closes, since 3 + 10 > 12,
    // so only the next side of 11 can rule it out.
    const Case cases[] = {
        {"a zero mark", 0, 4, 5, {}, {}, TieLineIssue::incomplete},
        {"a negative tie-line", 3, 4, -5, {}, {}, TieLineIssue::incomplete},
        {"NaN", NAN, 4, 5, {}, {}, TieLineIssue::incomplete},
        {"tie-line equal to the sum", 10, 12, 22, {}, {}, TieLineIssue::noTriangle},
        {"tie-line equal to the difference", 10, 12, 2, {}, {}, TieLineIssue::noTriangle},
        {"tie-line longer than the sum", 3, 4, 8, {}, {}, TieLineIssue::noTriangle},
        {"mark as long as the measured previous side",
         40,
         30,
         50,
         40,
         {},
         TieLineIssue::markTooFar},
        {"the same mark on an unmeasured side", 40, 30, 50, {}, {}, std::nullopt},
        {"mark beyond the measured next side", 3, 12, 10, {}, 11, TieLineIssue::markTooFar},
        {"marks inside measured sides", 3, 4, 5, 10, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        // Corner 0 of a square: its previous side is side 3, its next side is side 0.
        ProjectDocument document = drawn(testing::kSquare, "tieLine");
        // A length left out stays absent from the inputs, which is what makes the side unmeasured
        // and lifts the limit on its mark.
        if (c.previousSide) document.numericInputs["side_3"] = *c.previousSide;
        if (c.nextSide) document.numericInputs["side_0"] = *c.nextSide;
        const MeasurementPlan plan = MeasurementPlan::build(document);
        EXPECT_EQ(checkTieLineCard(plan, 0, c.p, c.q, c.l), c.expected) << c.name;
    }
    EXPECT_EQ(tieLineIssueMessage(TieLineIssue::incomplete),
              "Tie-line-এর তিনটি মাপই সঠিকভাবে দিন।");
    EXPECT_EQ(tieLineIssueMessage(TieLineIssue::noTriangle), kNoTriangle);
    EXPECT_EQ(tieLineIssueMessage(TieLineIssue::markTooFar),
              "চিহ্নের দূরত্ব সংশ্লিষ্ট সম্পূর্ণ বাহুর চেয়ে ছোট হতে হবে।");
}

TEST(TieLineCardUi, SavingThreeFourFiveStoresARightAngleAsOneUndoStep) {
    PanelHarness h;
    h.load(confirmedSquare());
    MeasuringPanel panel(h.ws());
    const int c = firstCorner(h);

    const std::string title = labelText(&panel, key("tie-title-", c));
    EXPECT_EQ(title, "Tie-line ১/১ · " + letterForIndex(c) + " point");
    EXPECT_EQ(labelText(&panel, key("tie-note-", c)),
              "বাক্সে tap করলে canvas-এ শুধু সংশ্লিষ্ট প্রতীকী মাপ blink করবে।");
    auto* prev = byKey<framework::TextField>(&panel, key("tie-prev-", c));
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(prev->placeholderText(), QString::fromUtf8("ফুট"));
    EXPECT_TRUE(prev->text().isEmpty());

    typeInto(&panel, key("tie-prev-", c), "3");
    typeInto(&panel, key("tie-next-", c), "4");
    typeInto(&panel, key("tie-line-", c), "5");
    // Taken after the typing, so the difference checked below counts the save alone.
    const auto revision = h.ws().revision();
    auto* save = byKey<QPushButton>(&panel, key("tie-save-", c));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QString::fromUtf8("মাপ সংরক্ষণ করুন"));
    // A plain filled button, 36 high: its label stands alone, with no mark beside it.
    EXPECT_TRUE(save->icon().isNull());
    EXPECT_EQ(save->maximumHeight(), 36);
    QTest::mouseClick(save, Qt::LeftButton);

    EXPECT_EQ(h.ws().revision(), revision + 1);
    // Held by reference because the checks after the undo read the same map again; a copy would
    // still contain the saved values.
    const auto& inputs = h.ws().document().numericInputs;
    EXPECT_EQ(inputs.at(tiePrevKey(c)), 3);
    EXPECT_EQ(inputs.at(tieNextKey(c)), 4);
    EXPECT_EQ(inputs.at(tieLineKey(c)), 5);
    // By the law of cosines, (9 + 16 - 25) / (2 * 3 * 4) = 0, which is the cosine of 90 degrees.
    EXPECT_NEAR(inputs.at(angleInputKey(c)), 90, 1e-9);
    ASSERT_FALSE(h.toasts().empty());
    EXPECT_EQ(h.toasts().back().kind, ToastKind::success);
    EXPECT_EQ(h.toasts().back().text, letterForIndex(c) + " point-এর কোণ ৯০.০০° নির্ণয় হয়েছে।");

    // The step moved on: the only corner is done.
    EXPECT_EQ(byKey(&panel, key("tie-card-", c)), nullptr);
    EXPECT_EQ(labelText(&panel, "tie-done-title"), "সব ১টি Tie-line সম্পন্ন");
    EXPECT_EQ(labelText(&panel, "tie-done-line"), "এখন বাস্তব আকৃতি ও ক্ষেত্রফল তৈরি করা যাবে।");

    // One undo step takes all four values back.
    h.ws().undo();
    EXPECT_EQ(inputs.count(tiePrevKey(c)), 0u);
    EXPECT_EQ(inputs.count(angleInputKey(c)), 0u);
    EXPECT_NE(byKey(&panel, key("tie-card-", c)), nullptr);
}

// 10 + 12 equals the tie-line of 22, so the triangle is flat and the save must be refused.
TEST(TieLineCardUi, NoTriangleShowsItsMessageStoresNothingAndKeepsTheTypedText) {
    PanelHarness h;
    h.load(confirmedSquare());
    MeasuringPanel panel(h.ws());
    const int c = firstCorner(h);
    typeInto(&panel, key("tie-prev-", c), "10");
    typeInto(&panel, key("tie-next-", c), "12");
    typeInto(&panel, key("tie-line-", c), "22");
    const auto revision = h.ws().revision();
    QTest::mouseClick(byKey<QPushButton>(&panel, key("tie-save-", c)), Qt::LeftButton);

    // An unchanged revision shows that the refusal made no document change at all, not merely that
    // the tie-line is absent.
    EXPECT_EQ(h.ws().revision(), revision);
    EXPECT_EQ(h.ws().document().numericInputs.count(tieLineKey(c)), 0u);
    ASSERT_FALSE(h.toasts().empty());
    EXPECT_EQ(h.toasts().back().kind, ToastKind::error);
    EXPECT_EQ(h.toasts().back().text, kNoTriangle);
    // Looked up again after the click, so the check holds for whichever field the panel shows now.
    auto* line = byKey<framework::TextField>(&panel, key("tie-line-", c));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("22"));
}

TEST(TieLineCardSave, EqualDistancesGiveSixtyDegreesConvexAndThreeHundredReflex) {
    // Bengali digits and the danda read like ASCII digits and a point.
    PanelHarness h;
    ProjectDocument document = drawn(testing::kLShape, "tieLine");
    // Sides of 20 leave room for the marks of 10 used below, which must be shorter than the sides
    // they lie on.
    testing::setAllSides(document, 20);
    document.unknownKeys["tieLinePatternConfirmed"] = true;
    h.load(std::move(document));
    // Corners are measured as the current pattern lists them, so the test looks for a pattern
    // holding both corner 1 and corner 3 instead of assuming its index.
    const auto& patterns = h.plan().anglePatterns();
    std::optional<int> reflexPattern;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const auto& corners = patterns[i].corners;
        if (std::find(corners.begin(), corners.end(), 3) != corners.end() &&
            std::find(corners.begin(), corners.end(), 1) != corners.end())
            reflexPattern = static_cast<int>(i);
    }
    ASSERT_TRUE(reflexPattern) << "no pattern measures the convex corner 1 and the reflex 3";
    h.ws().applyChange([&](ProjectDocument& d) { d.currentAnglePatternIndex = *reflexPattern; });

    // Calls the save without a panel, passing the corner and the three distances as typed text in
    // mixed digits.
    EXPECT_TRUE(saveTieLineCard(h.ws(), {1, "১০", "10", "১০।০"}));
    EXPECT_TRUE(saveTieLineCard(h.ws(), {3, "10.0", "১০", "10"}));
    const auto& inputs = h.ws().document().numericInputs;
    // Three equal distances give (100 + 100 - 100) / 200 = 0.5, so 60 degrees. At the reflex
    // corner the same triangle measures the outer side, and the inner angle is 360 - 60 = 300.
    EXPECT_NEAR(inputs.at(angleInputKey(1)), 60, 1e-9);
    EXPECT_NEAR(inputs.at(angleInputKey(3)), 300, 1e-9);
    EXPECT_EQ(inputs.at(tieLineKey(1)), 10);
    EXPECT_EQ(h.toasts().back().text, "d point-এর কোণ ৩০০.০০° নির্ণয় হয়েছে।");
}

TEST(TieLineCardUi, StoredDistancesWithoutATriangleBringTheCardBack) {
    // A typed angle at the corner does not stand in for its tie-line: the gate still waits for
    // the tie triangle, so the step must show the card with the reason, not the completion.
    PanelHarness h;
    ProjectDocument document = confirmedSquare();
    // Loads a copy first because the corner can only be read from a plan; the original is then
    // filled in for that corner and loaded in its place.
    h.load(document.copy());
    const int c = firstCorner(h);
    // 10, 12 and 22 form a flat triangle, written straight into the document because the card
    // would refuse to save them.
    document.numericInputs[tiePrevKey(c)] = 10;
    document.numericInputs[tieNextKey(c)] = 12;
    document.numericInputs[tieLineKey(c)] = 22;
    document.numericInputs[angleInputKey(c)] = 90;
    h.load(std::move(document));
    MeasuringPanel panel(h.ws());

    const MeasurementGate& gate = workspaceMeasurementGate(h.ws());
    EXPECT_EQ(gate.status, GateStatus::inputsMissing);
    EXPECT_EQ(gate.message.value_or(""), "নিচের Tie-line কার্ডে বাকি মাপ দিন।");
    EXPECT_NE(byKey(&panel, key("tie-card-", c)), nullptr);
    EXPECT_EQ(labelText(&panel, key("tie-issue-", c)), kNoTriangle);
    EXPECT_EQ(byKey(&panel, "tie-done-title"), nullptr);

    // Correct distances clear it.
    typeInto(&panel, key("tie-prev-", c), "3");
    typeInto(&panel, key("tie-next-", c), "4");
    typeInto(&panel, key("tie-line-", c), "5");
    QTest::mouseClick(byKey<QPushButton>(&panel, key("tie-save-", c)), Qt::LeftButton);
    EXPECT_EQ(labelText(&panel, "tie-done-title"), "সব ১টি Tie-line সম্পন্ন");
    // Asks for the gate afresh instead of reading the reference taken before the save.
    EXPECT_EQ(workspaceMeasurementGate(h.ws()).status, GateStatus::ready);
}

}  // namespace
}  // namespace quillmark::freeform
