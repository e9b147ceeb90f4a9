// The boundary check: the result texts for a valid and a self-crossing plot, the plot it checks,
// and a check that gives no answer.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/partition/plot_partition.h"
#include "primer_measure/props/measure_boundary_check.h"
#include "props_test_support.h"
#include "shell/kits/kit_label.h"

namespace quillmark::testing {
namespace {

// Drives the boundary check at three depths: the text builder alone, the dialog built by hand, and
// the whole checkBoundary run from selection to closing. SetUp lays out three items whose indexes
// the tests put into itemSelection, so their order matters. A run that gets an answer ends in the
// dialog, which shownTitle and shownBody read back. A run without one ends in a toast or in the
// editor's lastError, and the native call count tells whether the checker was asked at all.
class BoundaryCheck : public PropsFixture {
  protected:
    void SetUp() override {
        PropsFixture::SetUp();
        // At 2 feet per pixel lengths double and areas grow fourfold, so a scale applied once
        // instead of squared shows up in the expected texts.
        editor->document.feetPerPixel = 2;
        // Item 0 is a named square, item 1 joins the same four corners in a crossing order and has
        // no name, and item 2 is a line, which does not count as a plot.
        items() = {
            primer::makeMeasureItem("plot", {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                    Json{{"name", "উত্তর ভিটা"}}),
            primer::makeMeasureItem("plot", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, Json::object()),
            primer::makeMeasureItem("line", {{0, 0}, {5, 5}}, Json::object()),
        };
    }
    // Expected texts are built from the document's own settings through the same label formatters,
    // so they follow its units and decimals.
    Json settings() const {
        return primer::normalizeDrawingSettings(editor->document.drawingStyle);
    }
    QString shownTitle() const { return promptTitle(); }
    // The keyed widget may be the label itself, a wrapper around a label, or a widget with a
    // "text" property. A missing widget gives an empty string, so the caller's comparison fails
    // instead of crashing.
    QString shownBody() {
        auto* body = inDialog("boundary-check-text");
        if (!body) return {};
        if (auto* label = qobject_cast<QLabel*>(body)) return label->text();
        auto* kit = body->findChild<QLabel*>();
        return kit ? kit->text() : body->property("text").toString();
    }
};

TEST_F(BoundaryCheck, TextsForValidAndInvalidAnswers) {
    // The answer is in pixels, written by hand, and need not match the item, which only lends its
    // name. At 0.5 feet per pixel the area is 10000 × 0.5 × 0.5 = 2500 and the perimeter 400 × 0.5
    // = 200.
    primer_store::PolygonInspection valid{true, 10000, 400, {}, std::nullopt};
    editor->document.feetPerPixel = 0.5;
    auto texts = primer::boundaryCheckTexts(*state, items()[0], valid);
    EXPECT_EQ(texts.title, QString::fromUtf8("সীমানা সঠিক"));
    EXPECT_EQ(texts.body.toStdString(),
              "উত্তর ভিটা\nক্ষেত্রফল: " + primer::formatAreaLabel(settings(), 2500) +
                  "\nপরিসীমা: " + primer::formatSideLengthLabel(settings(), 200));
    // For an invalid answer the zero area and perimeter stay out of the body, which is the fixed
    // text, a line break and the checker's reason.
    primer_store::PolygonInspection crossing{false, 0, 0, "Self-intersection[5 5]", std::nullopt};
    texts = primer::boundaryCheckTexts(*state, items()[1], crossing);
    EXPECT_EQ(texts.title, QString::fromUtf8("সীমানায় সমস্যা আছে"));
    EXPECT_EQ(texts.body, QString::fromUtf8(primer::kBoundaryInvalidText) +
                              QStringLiteral("\nSelf-intersection[5 5]"));
    // Without a reason the line break remains, so the body ends with it.
    crossing.error.clear();
    EXPECT_TRUE(primer::boundaryCheckTexts(*state, items()[1], crossing).body.endsWith('\n'));
}

TEST_F(BoundaryCheck, ValidPlotWithALineSelectedShowsAreaAndPerimeter) {
    // The line is passed over and plot 0 is checked: the rule is one plot in the selection, not
    // one selected item.
    state->itemSelection() = {2, 0};
    auto done = primer::checkBoundary(*state);
    ASSERT_TRUE(waitDialog());
    ASSERT_NE(inDialog("boundary-check-dialog"), nullptr);
    EXPECT_NE(dynamic_cast<primer::BoundaryCheckDialog*>(inDialog("boundary-check-dialog")),
              nullptr);
    EXPECT_EQ(shownTitle(), QString::fromUtf8("সীমানা সঠিক"));
    // 10 × 10 pixels at 2 feet per pixel: 400 square feet, 80 feet round.
    EXPECT_EQ(shownBody().toStdString(),
              "উত্তর ভিটা\nক্ষেত্রফল: " + primer::formatAreaLabel(settings(), 400) +
                  "\nপরিসীমা: " + primer::formatSideLengthLabel(settings(), 80));
    press("boundary-check-ok");
    ASSERT_TRUE(waitNoDialog());
    // The check only reads the plot, so it leaves nothing to undo.
    EXPECT_TRUE(state->history.undoEntries.empty());
}

TEST_F(BoundaryCheck, BowTieIsReportedWithTheCheckersWords) {
    state->itemSelection() = {1};
    auto done = primer::checkBoundary(*state);
    ASSERT_TRUE(waitDialog());
    EXPECT_EQ(shownTitle(), QString::fromUtf8("সীমানায় সমস্যা আছে"));
    // Only the fixed opening is compared exactly; the checker's wording may vary as long as
    // something follows it.
    const QString prefix = QString::fromUtf8(primer::kBoundaryInvalidText) + QStringLiteral("\n");
    const QString body = shownBody();
    ASSERT_TRUE(body.startsWith(prefix)) << body.toStdString();
    EXPECT_GT(body.size(), prefix.size()) << "the check's own description follows";
}

TEST_F(BoundaryCheck, DialogTakesTheAnswerAsItsFlagSays) {
    const primer_store::PolygonInspection answer{true, 100, 40, "Ring Self-intersection",
                                                  std::nullopt};
    for (const bool valid : {true, false}) {
        // The answer says true in both rounds, so the second round proves that the separate flag
        // decides the title and the body.
        primer::BoundaryCheckDialog dialog(*state, items()[0], answer, valid);
        // The label keeps its letters in the form its font draws; compare the composed forms.
        EXPECT_EQ(dialog.titleLabel()->text().normalized(QString::NormalizationForm_C),
                  QString::fromUtf8(valid ? "সীমানা সঠিক" : "সীমানায় সমস্যা আছে")
                      .normalized(QString::NormalizationForm_C));
        auto* text = dialog.findChild<QLabel*>(QStringLiteral("boundary-check-text"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), primer::boundaryCheckTexts(*state, items()[0],
                                                           {valid, 100, 40,
                                                            "Ring Self-intersection",
                                                            std::nullopt})
                                    .body);
        const auto buttons = dialog.actionRow()->findChildren<QAbstractButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), QString::fromUtf8("ঠিক আছে"));
    }
}

TEST_F(BoundaryCheck, NeedsExactlyOnePlot) {
    // Two plots are ambiguous, so the run stops with a toast before the checker is called.
    state->itemSelection() = {0, 1};
    auto done = primer::checkBoundary(*state);
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kPartitionPickMessage));
    EXPECT_EQ(native.count("inspectPolygon"), 0);
}

TEST_F(BoundaryCheck, MissingAnswerShowsTheBusyRunnersError) {
    // An empty value stands for a checker that returned nothing. The future still completes, and
    // the message goes to lastError instead of a dialog.
    native.reply(kFiles, "inspectPolygon", EncodableValue());
    state->itemSelection() = {0};
    auto done = primer::checkBoundary(*state);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_TRUE(editor->lastError.has_value());
    EXPECT_EQ(*editor->lastError, QString::fromUtf8("সীমানা যাচাই করা যায়নি"));
    EXPECT_EQ(native.count("inspectPolygon"), 1);
}

TEST_F(BoundaryCheck, EmptyAnswerIsNoAnswer) {
    // A map without entries is handled like no answer at all, not as an invalid boundary with zero
    // sizes.
    native.reply(kFiles, "inspectPolygon", EncodableValue(embedding::EncodableMap{}));
    state->itemSelection() = {0};
    auto done = primer::checkBoundary(*state);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_TRUE(editor->lastError.has_value());
    EXPECT_EQ(*editor->lastError, QString::fromUtf8("সীমানা যাচাই করা যায়নি"));
}

}  // namespace
}  // namespace quillmark::testing
