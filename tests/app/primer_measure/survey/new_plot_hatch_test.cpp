// The default hatch of new plots: the dialog's start with and without a default, storing and
// removing it (no undo step), plots drawn earlier keeping their own hatch; and the licence page.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "primer_measure/document/measure_hatches.h"
#include "primer_measure/survey/measure_licences.h"
#include "primer_measure/survey/measure_new_plot_hatch.h"
#include "shell/settings/licence_page.h"
#include "survey_fixture.h"

namespace quillmark::testing {
namespace {

// Drives the default hatch through its settings map and its dialog. The first test feeds
// newPlotHatchStart plain JSON and reads back what the dialog would start with; the second clicks
// the real buttons and follows the value into document.drawingStyle under "newHatch". Dialog
// results arrive through a future, so a test pumps events until it completes before reading the
// document.
class NewPlotHatch : public SurveyFixture {};

TEST_F(NewPlotHatch, StartWithoutAndWithADefault) {
    Json settings = {{"lineColor", "#123456"}};
    auto start = primer::newPlotHatchStart(settings);
    EXPECT_EQ(start.hatch.pattern, "diagonalUp");
    EXPECT_EQ(start.hatch.spacingFt, 10);
    EXPECT_EQ(start.hatch.opacity, 0.85);
    // The hatch carries no colour of its own here; the colour to show comes separately, from
    // lineColor.
    EXPECT_FALSE(start.hatch.color || start.hatch.angle);
    EXPECT_EQ(start.colour, "#123456");
    EXPECT_FALSE(start.offerRemove);
    EXPECT_EQ(start.subtitle.toStdString(), primer::kNewPlotHatchSubtitle);

    settings["newHatch"] = {
        {"pattern", "cross"}, {"color", "#0000ff"}, {"spacingFt", 4}, {"opacity", 0.5}};
    start = primer::newPlotHatchStart(settings);
    EXPECT_EQ(start.hatch.pattern, "cross");
    // The stored hatch colour wins over lineColor, which is still in the map.
    EXPECT_EQ(start.colour, "#0000ff");
    EXPECT_TRUE(start.offerRemove);

    settings["newHatch"] = "diagonalUp";  // not a map: no default
    EXPECT_FALSE(primer::newPlotHatch(settings));
    // With neither a stored hatch nor a lineColor, a fixed colour is used.
    EXPECT_EQ(primer::newPlotHatchStart({}).colour, "#dc2626");
}

TEST_F(NewPlotHatch, ApplyThenRemoveThroughTheDialog) {
    add("plot", {{0, 0}, {10, 0}, {10, 10}}, Json{{"hatch", {{"pattern", "dots"}}}});
    auto done = primer::editNewPlotHatch(*state);
    auto* apply = waitFor<QPushButton>("hatch-apply");
    ASSERT_NE(apply, nullptr);
    // The apply button has been found, so the page is built and a null here means the remove
    // button is absent.
    EXPECT_EQ(control("hatch-remove"), nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    const auto stored = primer::newPlotHatch(editor->document.drawingStyle);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pattern, "diagonalUp");
    EXPECT_TRUE(hint().starts_with(primer::kNewPlotHatchOnPrefix));
    EXPECT_GT(hint().size(), std::string(primer::kNewPlotHatchOnPrefix).size());
    EXPECT_EQ(item(0).data["hatch"], Json({{"pattern", "dots"}}));
    EXPECT_TRUE(undoLabels().empty());
    // The document counts as changed even though there is no undo step for it.
    EXPECT_TRUE(editor->dirty);

    done = primer::editNewPlotHatch(*state);
    auto* remove = waitFor<QPushButton>("hatch-remove");
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(editor->document.drawingStyle.contains("newHatch"));
    EXPECT_EQ(hint(), primer::kNewPlotHatchOff);
    EXPECT_TRUE(undoLabels().empty());
}

TEST_F(NewPlotHatch, LicencesOpenTheLicencePageOverTheEditor) {
    primer::showMeasureLicences(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    // findChild does not test the widget it is called on, so the page itself is tried first.
    EXPECT_NE(qobject_cast<LicencePage*>(dialogPage()) ? dialogPage()
                                                       : dialogPage()->findChild<LicencePage*>(),
              nullptr);
}

}  // namespace
}  // namespace quillmark::testing
