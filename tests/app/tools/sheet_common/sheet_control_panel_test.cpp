// The sheet edits behind the control panel's scale and rotation controls, their value texts, and
// the layers tab's way into the annotation tools.
#include "tools/sheet_common/sheet_control_panel.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>

#include "framework/keys.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::sheets {
namespace {

// The limits are 0.0001 and 10000, and they hold whichever way the scale is reached: by adding a
// step, by multiplying, or by setting it outright.
TEST(SheetControlEdits, ScaleStepsStayWithinTheirLimits) {
    struct Case {
        const char* name;
        double scale;
        std::function<void(SheetLayer&)> edit;
        double expected;
    };
    // The minus case would fall below zero without the floor: 0.0005 - 0.001 = -0.0005, which is
    // raised to 0.0001. NaN compares false with both limits, so it has a case of its own: the
    // sheet keeps the 1.5 it had.
    const std::vector<Case> cases = {
        {"up by 2×", 0.3, [](SheetLayer& s) { multiplySheetScale(s, 2); }, 0.6},
        {"down by 2×", 0.3, [](SheetLayer& s) { multiplySheetScale(s, 1 / 2.0); }, 0.15},
        {"minus below the floor", 0.0005, [](SheetLayer& s) { stepSheetScale(s, -0.001); }, 0.0001},
        {"plus at the ceiling", 10000, [](SheetLayer& s) { stepSheetScale(s, 0.001); }, 10000},
        {"down at the floor", 0.0001, [](SheetLayer& s) { multiplySheetScale(s, 0.5); }, 0.0001},
        {"slider beyond the ceiling", 1, [](SheetLayer& s) { setSheetScale(s, 2e5); }, 10000},
        {"a value that is not a number changes nothing", 1.5,
         [](SheetLayer& s) { setSheetScale(s, std::nan("")); }, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetLayer sheet;
        sheet.scale = c.scale;
        c.edit(sheet);
        // Near 10000 neighbouring doubles lie about 1.8e-12 apart, so this tolerance accepts only
        // the exact ceiling there.
        EXPECT_NEAR(sheet.scale, c.expected, 1e-12);
    }
}

// Angles are kept above -180 and up to 180 inclusive: 120 + 90 = 210 becomes 210 - 360 = -150,
// while -179.9 - 0.1 lands on -180 and is stored as 180.
TEST(SheetControlEdits, TurnsWrapIntoTheHalfOpenCircle) {
    const std::vector<std::tuple<double, double, double>> cases = {
        {120, 90, -150}, {-120, -90, 150},    {180, 0.1, -179.9},
        {170, 90, -100}, {-179.9, -0.1, 180}, {0, -0.1, -0.1}};
    for (const auto& [from, delta, to] : cases) {
        SheetLayer sheet;
        sheet.rotation = from;
        turnSheet(sheet, delta);
        EXPECT_NEAR(sheet.rotation, to, 1e-9) << from << " + " << delta;
    }
    // Setting an angle rounds it to two decimals, as many as the rotation text shows.
    SheetLayer sheet;
    setSheetRotation(sheet, 12.34567);
    EXPECT_DOUBLE_EQ(sheet.rotation, 12.35);
}

// An affine can hold shear, which a centre, one scale and one angle cannot. Both edits therefore
// drop it and write the closest values into those fields.
TEST(SheetControlEdits, ScaleOrRotationTurnsAnAffineIntoItsNearestSimilarity) {
    SheetLayer sheet;
    sheet.source = SheetSourceFile{};
    sheet.source->width = 200;
    sheet.source->height = 100;
    sheet.scale = 7;  // stale: the affine places the sheet
    // Uniform scale 2, turned by 90°, shifted; a little shear.
    sheet.affine = RescAffine{0, 2, -2.02, 0, 50, 60};
    // Image point (100, 50) is the middle of the 200 × 100 source; the place the affine gives it
    // is the centre expected after either edit.
    const SheetPoint centre = sheet.affine->apply({100, 50});

    SheetLayer scaled = sheet;
    // The step works from the stored scale, as shown, not from the affine's.
    stepSheetScale(scaled, 0.001);
    EXPECT_FALSE(scaled.affine);
    EXPECT_NEAR(scaled.scale, 7.001, 1e-12);
    EXPECT_NEAR(scaled.center.x, centre.x, 1e-9);
    EXPECT_NEAR(scaled.center.y, centre.y, 1e-9);
    EXPECT_NEAR(scaled.rotation, 90, 0.5);

    // Turning takes its scale from the affine, not from the stale 7: the two axes are stretched by
    // 2 and 2.02, and their mean is 2.01.
    SheetLayer turned = sheet;
    turnSheet(turned, 90);
    EXPECT_FALSE(turned.affine);
    EXPECT_NEAR(turned.rotation, 180, 0.5);
    EXPECT_NEAR(turned.scale, 2.01, 1e-9);
    EXPECT_NEAR(turned.center.x, centre.x, 1e-9);
}

TEST(SheetControlEdits, CropMasksAreFoundAndRemovedAlone) {
    SheetLayer sheet;
    EXPECT_FALSE(hasCropMask(sheet));
    // Only masks of kind "keep" count as crops. Other kinds stand before and between them, so
    // removal has to pick them out and leave the rest in order.
    sheet.masks = {{"stroke", {{1, 1}}, 3},
                   {"keep", {{0, 0}, {5, 0}, {5, 5}}, 0},
                   {"polygon", {{0, 0}, {1, 0}, {1, 1}}, 0},
                   {"keep", {{1, 1}, {2, 1}, {2, 2}}, 0}};
    EXPECT_TRUE(hasCropMask(sheet));
    removeCropMasks(sheet);
    ASSERT_EQ(sheet.masks.size(), 2u);
    EXPECT_EQ(sheet.masks[0].kind, "stroke");
    EXPECT_EQ(sheet.masks[1].kind, "polygon");
    EXPECT_FALSE(hasCropMask(sheet));
}

// Scale has three decimals and rotation two, padded with zeros; opacity is rounded to a whole
// percent. The inches-per-mile part appears only when a second value is given.
TEST(SheetControlTexts, ValuesInBengaliDigits) {
    EXPECT_EQ(sheetScaleText(1.25, std::nullopt), "১.২৫০x");
    EXPECT_EQ(sheetScaleText(0.5, 16), "০.৫০০x · ১৬ ইঞ্চি = ১ মাইল");
    EXPECT_EQ(sheetOpacityText(79.6), "৮০%");
    EXPECT_EQ(sheetRotationText(-150), "-১৫০.০০°");
    EXPECT_EQ(sheetRotationText(0.1), "০.১০°");
}

TEST(SheetControlTexts, ScaleStepChoicesInOrder) {
    const auto& choices = scaleStepChoices();
    ASSERT_EQ(choices.size(), 6u);
    const double factors[] = {1.01, 1.05, 1.1, 1.25, 1.5, 2.0};
    const char* labels[] = {"1%", "5%", "10%", "25%", "50%", "2×"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(choices[i].factor, factors[i]);
        EXPECT_STREQ(choices[i].label, labels[i]);
    }
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

// A panel over a small document of its own, as a host gives it.
struct PanelDocument {
    // The host's callbacks reach this project through the captured this, so the document has to
    // outlive the panels built on it.
    SheetProject project;
    std::vector<std::string> calls;

    SheetControlPanelHost host() {
        SheetControlPanelHost h;
        h.view = [this] {
            SheetPanelView v;
            v.background = project.background;
            v.annotations = &project.annotations;
            return v;
        };
        h.change = [this](const std::function<void(SheetPanelEdit&)>& change) {
            SheetPanelEdit e{project.background, project.selectedId, project.annotations, nullptr};
            change(e);
        };
        h.pushUndo = [this] { calls.push_back("undo"); };
        h.close = [this] { calls.push_back("close"); };
        return h;
    }
};

TEST(SheetControlPanelTools, AnnotationToolsAreOfferedOnlyWhenGiven) {
    quillmark::testing::ensureApp();
    PanelDocument doc;
    SheetAnnotation text;
    text.id = 5;
    text.name = "text";
    SheetAnnotation arrow;
    arrow.id = 6;
    arrow.type = SheetAnnotationType::arrow;
    // The number in a layer's edit key is its place in this list, while the edit callback receives
    // the id: row 0 is the text with id 5.
    doc.project.annotations = {text, arrow};

    // A host without the three tool callbacks. The layers tab is opened first, as missing buttons
    // would prove little on another tab.
    SheetControlPanel plain(doc.host());
    plain.showTab(1);
    for (const char* key :
         {"sheet-panel-add-text", "sheet-panel-add-arrow", "sheet-panel-layer-edit-0"}) {
        EXPECT_EQ(framework::findByKey<QWidget>(&plain, QString::fromUtf8(key)), nullptr) << key;
    }

    SheetControlPanelHost host = doc.host();
    host.addText = [&] { doc.calls.push_back("text"); };
    host.addArrow = [&] { doc.calls.push_back("arrow"); };
    host.editText = [&](std::int64_t id) { doc.calls.push_back("edit " + std::to_string(id)); };
    SheetControlPanel panel(host);
    panel.showTab(1);
    // Texts can be edited, arrows not.
    EXPECT_EQ(framework::findByKey<QWidget>(&panel, "sheet-panel-layer-edit-1"), nullptr);
    for (const char* key :
         {"sheet-panel-add-text", "sheet-panel-add-arrow", "sheet-panel-layer-edit-0"}) {
        auto* button = framework::findByKey<QPushButton>(&panel, QString::fromUtf8(key));
        ASSERT_NE(button, nullptr) << key;
        // click() runs the connected handlers before it returns, so the recorded calls keep the
        // order of the clicks.
        button->click();
    }
    // Each closes the panel before its tool starts; none is an undo step.
    EXPECT_EQ(doc.calls,
              (std::vector<std::string>{"close", "text", "close", "arrow", "close", "edit 5"}));
}

}  // namespace
}  // namespace quillmark::sheets
