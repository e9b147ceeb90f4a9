// Scaling a selection: the target and its suggested base point, the dialog's checks and linked
// scale fields, the apply step with its one undo step, and the full rollback of a failed run.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cad_test_support.h"
#include "framework/keys.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/cadedit/measure_selection_scale.h"
#include "primer_measure/document/measure_history.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::testing {
namespace {

// Unlike the recolouring tests, no CAD drawing is open at the start; tests that need one call
// `openDrawing` themselves. Without it base points are in feet, with it in drawing units.
class SelectionScale : public CadStateFixture {
  protected:
    void addPlot(std::vector<std::pair<double, double>> points, Json data = Json::object()) {
        editor->document.items.push_back(primer::makeMeasureItem("plot", std::move(points), data));
    }
    primer::MeasureMapLayer layer(double x, double y, double w, double h) {
        primer::MeasureMapLayer l;
        l.name = "মৌজা";
        l.x = x;
        l.y = y;
        l.drawWidth = w;
        l.drawHeight = h;
        return l;
    }
    // Runs the steps behind the dialog without showing it: find the target, fill in the input,
    // apply. Without a `base` the suggested point is used. False means either that there was no
    // target or that applying failed, so tests of a failure also look at the toast.
    bool scale(double factor, std::optional<primer::MeasurePoint> base = std::nullopt,
               bool sizes = true) {
        auto target = primer::selectionScaleTarget(*state);
        if (!target) return false;
        primer::SelectionScaleInput input{factor, base.value_or(target->shownBase), sizes,
                                          QString::number(factor)};
        return primer::applySelectionScale(*state, *target, input);
    }
};

TEST_F(SelectionScale, NothingSelectedShowsTheHintAndNoDialog) {
    EXPECT_FALSE(primer::selectionScaleTarget(*state));
    auto done = primer::scaleMeasureSelection(*state);
    // Gives a dialog the chance to appear, so that finding none afterwards means something.
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kScaleNothingSelected));
    EXPECT_FALSE(toasts[0].error);
}

// The factor must be above 0 and at most 1000000, with the upper limit itself allowed. Bengali
// digits are read as numbers, and "১০০।২৫" shows that the danda is taken as a decimal point. A
// base coordinate may be negative but not blank or a word.
TEST_F(SelectionScale, FactorAndBasePointChecks) {
    struct Row {
        const char* factor;
        const char* baseX;
        bool accepted;
    };
    const Row rows[] = {
        {"1000000", "0", true},    {"২", "-12.5", true}, {"0.5", "১০০।২৫", true},
        {"1000000.5", "0", false}, {"0", "0", false},    {"-2", "0", false},
        {"", "0", false},          {"2", "", false},     {"2", "উত্তর", false},
    };
    for (const Row& row : rows) {
        primer::SelectionScaleForm form;
        form.factorText = QString::fromUtf8(row.factor);
        form.baseXText = QString::fromUtf8(row.baseX);
        form.baseYText = "7";
        const auto input = primer::validateSelectionScale(form);
        EXPECT_EQ(input.has_value(), row.accepted) << row.factor << " " << row.baseX;
        // The form's error is set exactly when no input is returned, so the dialog can rely on
        // either one.
        EXPECT_EQ(form.error.has_value(), !row.accepted);
        if (!row.accepted) {
            EXPECT_EQ(*form.error, QString::fromUtf8(primer::kScaleInvalidInput));
        }
    }
}

// From a layer scale of 16, inches are 16 / factor and the ratio is 3960 * factor, so inches times
// ratio stays 63360: factor 2 gives 8 and 7920. For factor 3 the inches are shown rounded as 5.33,
// but the ratio is the exact 11880; worked out from the rounded 5.33 it would be about 11887.
TEST_F(SelectionScale, ScaleFieldsFollowEachOther) {
    struct Row {
        primer::ScaleField edited;
        const char* text;
        const char* factor;
        const char* inches;
        const char* ratio;
    };
    const Row rows[] = {
        {primer::ScaleField::inches, "8", "2", "8", "7920"},
        {primer::ScaleField::factor, "0.5", "0.5", "32", "1980"},
        {primer::ScaleField::ratio, "3960", "1", "16", "3960"},
        {primer::ScaleField::factor, "3", "3", "5.33", "11880"},
        // Nothing usable: the other fields stay.
        {primer::ScaleField::inches, "0", "1", "0", "3960"},
    };
    for (const Row& row : rows) {
        primer::SelectionScaleForm form;
        form.layerScale = 16;
        form.inchesText = "16";
        form.ratioText = "3960";
        // The new text is put into the edited field before the sync, as typing would do. The sync
        // leaves that field as typed, even an unusable "0", and changes only the other two.
        QString* edited = row.edited == primer::ScaleField::factor   ? &form.factorText
                          : row.edited == primer::ScaleField::inches ? &form.inchesText
                                                                     : &form.ratioText;
        *edited = row.text;
        primer::syncSelectionScaleFields(form, row.edited);
        EXPECT_EQ(form.factorText, row.factor) << row.text;
        EXPECT_EQ(form.inchesText, row.inches) << row.text;
        EXPECT_EQ(form.ratioText, row.ratio) << row.text;
    }
}

// The centre is the middle of the common bounds, (0, 0) to (40, 50), and not the average of the
// points, whose x would be about 21.7. Scaling about it leaves it where it is, so the suggestion
// after the scaling equals the one before.
TEST_F(SelectionScale, SuggestedBaseKeepsTheSelectionCentre) {
    addPlot({{0, 0}, {10, 0}, {10, 20}});
    addPlot({{30, 40}, {40, 40}, {40, 50}}, {{"fontSizeFt", 4}});
    state->itemSelection() = {0, 1};
    const auto target = primer::selectionScaleTarget(*state);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->centre, (primer::MeasurePoint{20, 25}));
    // Feet with north up: the document's scale is 1 foot per pixel.
    EXPECT_EQ(target->shownBase, (primer::MeasurePoint{20, -25}));
    const auto form = primer::selectionScaleForm(*state, *target, std::nullopt);
    EXPECT_EQ(form.baseXText, "20.0");
    EXPECT_EQ(form.baseYText, "-25.0");
    EXPECT_EQ(form.unitLabel, QString::fromUtf8("ফুট"));

    ASSERT_TRUE(scale(2));
    const auto& items = editor->document.items;
    // The corner (0, 0) goes to 20 - 20 * 2 = -20 and 25 - 25 * 2 = -25, in canvas coordinates.
    EXPECT_EQ(items[0].points.front(), (std::pair<double, double>{-20, -25}));
    EXPECT_EQ(items[1].points.back(), (std::pair<double, double>{60, 75}));
    EXPECT_EQ(items[1].data["fontSizeFt"], 8.0);
    const auto after = primer::selectionScaleTarget(*state);
    EXPECT_EQ(after->centre, target->centre);
    EXPECT_EQ(state->history.undoLabels, std::vector<std::string>{primer::kScaleUndoLabel});
    EXPECT_EQ(state->statusHint(), QString::fromUtf8("স্কেল প্রয়োগ হয়েছে · 2 গুণ"));
    EXPECT_TRUE(editor->dirty);
}

// The sizes switch covers the text height but not the label offset: `ox` is a distance from the
// item, so it doubles from 3 to 6 with the positions while the height stays 6.
TEST_F(SelectionScale, SizesOffKeepsTextSizeButMovesIt) {
    editor->document.items.push_back(primer::makeMeasureItem(
        "text", {{10, 10}}, {{"fontSizeFt", 6}, {"nativeLabels", {{"text", {{"ox", 3}}}}}}));
    state->itemSelection() = {0};
    ASSERT_TRUE(scale(2, primer::MeasurePoint{0, 0}, false));
    EXPECT_EQ(editor->document.items[0].points[0], (std::pair<double, double>{20, 20}));
    EXPECT_EQ(editor->document.items[0].data["fontSizeFt"], 6);
    EXPECT_EQ(editor->document.items[0].data["nativeLabels"]["text"]["ox"], 6.0);
}

// With only a map layer selected, the layer's width and height double and its inches value is
// divided by the factor, 16 / 2 = 8. The centre is (100 + 400 / 2, 200 + 300 / 2) = (300, 350) and
// must not move, so the layer's corner has to shift as its size grows.
TEST_F(SelectionScale, MapOnlyScaleHalvesTheInchesAndDoublesTheSize) {
    editor->mapLayers = {layer(100, 200, 400, 300)};
    editor->mapLayers[0].extra["nativeScaleInches"] = 16;
    state->selectedMapLayer = 0;
    const auto target = primer::selectionScaleTarget(*state);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->mapOnly);
    ASSERT_TRUE(scale(2));
    const auto& l = editor->mapLayers[0];
    EXPECT_EQ(l.drawWidth, 800);
    EXPECT_EQ(l.drawHeight, 600);
    EXPECT_EQ(l.x + l.drawWidth / 2, 300) << "about its own centre";
    EXPECT_EQ(l.y + l.drawHeight / 2, 350);
    EXPECT_EQ(l.extra["nativeScaleInches"], 8.0);

    // Undo puts the layer back.
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(editor->mapLayers[0].drawWidth, 400);
    EXPECT_EQ(editor->mapLayers[0].extra["nativeScaleInches"], 16);
}

// Measure items are kept in canvas coordinates and CAD entities in drawing units with y upwards,
// yet both must scale about the same point. The canvas point (40, 90) is the drawing's (0, 0),
// which goes to 15 - 15 * 2 = -15 and 20 - 20 * 2 = -20.
TEST_F(SelectionScale, CadEntitiesScaleInDrawingUnitsWithTheItems) {
    openDrawing();
    addPlot({{40, 90}, {60, 90}, {60, 70}});  // drawing (0, 0), (20, 0), (20, 20)
    state->itemSelection() = {0};
    state->cadSelection = {"A1"};  // the line (10, 20) to (30, 40)
    const auto target = primer::selectionScaleTarget(*state);
    ASSERT_TRUE(target);
    EXPECT_EQ(primer::selectionScaleForm(*state, *target, std::nullopt).unitLabel,
              QString::fromUtf8("CAD একক"));
    // Drawing bounds (0, 0) to (30, 40): the centre (15, 20) in drawing units.
    EXPECT_EQ(target->shownBase, (primer::MeasurePoint{15, 20}));
    ASSERT_TRUE(scale(2));
    // The x goes from 10 to 15 - 5 * 2 = 5, and the y of 20 lies on the base point and stays. The
    // z of 5 is not scaled.
    EXPECT_EQ(record("A1")["start"], Json::array({5.0, 20.0, 5}));
    EXPECT_EQ(editor->document.items[0].points[0],
              primer::measureCadToCanvasPoint(*state, {-15, -20}));
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(record("A1")["start"], Json::array({10, 20, 5}));
}

// A1 can be scaled and AE cannot, so the refusal must also leave unscaled the items, the layer and
// the entity that could have been. No undo entry remains, and the selection is kept so that the
// user can correct it and try again.
TEST_F(SelectionScale, AFailedRunPutsEverythingBack) {
    openDrawing();
    addPlot({{40, 90}, {60, 90}, {60, 70}});
    editor->mapLayers = {layer(0, 0, 100, 100)};
    state->selectedMapLayer = 0;
    state->itemSelection() = {0};
    state->cadSelection = {"A1", "AE"};  // a dimension cannot be scaled
    const auto itemsBefore = editor->document.items;
    const Json drawingBefore = *editor->cadDrawing;
    EXPECT_FALSE(scale(3));
    EXPECT_EQ(editor->document.items, itemsBefore);
    EXPECT_EQ(*editor->cadDrawing, drawingBefore);
    EXPECT_EQ(editor->mapLayers[0].drawWidth, 100);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_EQ(state->cadSelection, (std::vector<std::string>{"A1", "AE"}));
    ASSERT_EQ(toasts.size(), 1u);
    // The toast gives the reason passed on from the CAD code, which also shows that the false came
    // from the apply step and not from a missing target.
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kScaleFailedPrefix) +
                                  QString::fromUtf8(cad::kCadTransformRefused));
    EXPECT_TRUE(toasts[0].error);
}

TEST_F(SelectionScale, ReadOnlyDrawingIsRefused) {
    openDrawing();
    editor->document.projectMap["cadReadOnly"] = true;
    state->cadSelection = {"A1"};
    auto done = primer::scaleMeasureSelection(*state);
    pumpTurns();
    // The read-only check comes before the dialog, so the user is not asked for values that could
    // not be applied.
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].text.startsWith(QString::fromUtf8(primer::kGuardScale)));
    EXPECT_TRUE(toasts[0].error);
}

TEST_F(SelectionScale, DialogRefusesABadFactorThenApplies) {
    addPlot({{0, 0}, {10, 0}, {10, 10}});
    state->itemSelection() = {0};
    auto done = primer::scaleMeasureSelection(*state);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* factor = framework::findByKey<QLineEdit>(dialogPage(), "properties-scale-factor");
    auto* apply = framework::findByKey<QPushButton>(dialogPage(), "properties-scale-apply");
    auto* error = framework::findByKey<QWidget>(dialogPage(), "properties-scale-error");
    // The pointers are used directly below, so a missing control has to end the test here.
    ASSERT_TRUE(factor && apply && error);
    EXPECT_EQ(factor->text(), "1");
    EXPECT_TRUE(framework::findByKey<kit::ToggleSwitch>(dialogPage(), "properties-scale-sizes"));
    EXPECT_FALSE(framework::findByKey<QLineEdit>(dialogPage(), "properties-scale-inches"))
        << "no map layer, no scale fields";

    factor->setText("0");
    // `setText` does not emit `textEdited`, which Qt keeps for the user's own typing, so the test
    // emits it itself to make the form take the value.
    emit factor->textEdited("0");
    QTest::mouseClick(apply, Qt::LeftButton);
    pumpTurns();
    // A refused factor leaves the same dialog open with its error visible, so the field and button
    // found above can be used again for the second attempt.
    ASSERT_NE(dialogPage(), nullptr) << "stays open";
    EXPECT_FALSE(error->isHidden());

    factor->setText("3");
    emit factor->textEdited("3");
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !state->history.undoEntries.empty(); }));
    // The suggested base is the centre (5, 5), so (10, 0) goes to 5 + 5 * 3 = 20 and 5 - 5 * 3 =
    // -10.
    EXPECT_EQ(editor->document.items[0].points[1], (std::pair<double, double>{20, -10}));
    EXPECT_EQ(state->statusHint(), QString::fromUtf8("স্কেল প্রয়োগ হয়েছে · 3 গুণ"));
}

}  // namespace
}  // namespace quillmark::testing
