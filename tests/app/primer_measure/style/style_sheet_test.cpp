// The drawing style sheet: which groups and rows each scope and mode shows, every kind of control
// writing one key through the editor's apply, whole drawing against selection, the limits of
// units, precision, sliders and choices, and the restore of the default style.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "framework/keys.h"
#include "primer_measure/document/measure_colour_picker.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_size_input.h"
#include "primer_measure/document/measure_style_sheet.h"
#include "shell/kits/kit_controls.h"
#include "shell/seams/app_folders.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using namespace quillmark::primer;
using framework::findByKey;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using Json = nlohmann::ordered_json;

namespace {

// Group ids as they appear in the widget keys "style-group-<id>". Tests walk the whole list to
// check absent groups as well as present ones, so a new group has to be added here to be covered.
const char* const kAllGroups[] = {"canvas", "side-labels",  "middle-text", "line-colours",
                                  "text",   "line-width",   "dimension",   "text-stroke",
                                  "fills",  "length-units", "area",        "visibility",
                                  "points"};

// One call of the sheet's apply callback, kept in call order. The flag tells whether the change
// was meant for the selection or for the whole drawing.
struct Applied {
    std::string key;
    Json value;
    bool toSelection;
};

}  // namespace

// Fixture that opens a sheet over `drawing` and records what its callbacks receive. The apply
// callback here only records, so any change seen in `drawing` or in the edited settings was made
// by the sheet itself.
class StyleSheetTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        // With motion off, the tests can read a group's state straight after the click.
        setMotion(framework::MotionLevel::off);
        drawing = normalizeDrawingSettings(std::nullopt);
    }
    void TearDown() override {
        // The sheet holds a pointer to `drawing` and callbacks that capture this fixture, so it
        // goes before the base is torn down. Deleting null does nothing, which covers tests that
        // never open one.
        delete sheet;
        sheet = nullptr;
        KitFixture::TearDown();
    }

    // Opens the sheet; `selection` gives selection settings made from the drawing's.
    DrawingStyleSheet* open(bool selection = false, bool cadOnly = false, bool dimension = false,
                            std::function<void(DrawingStyleSheetInputs&)> more = {}) {
        // Builds the inputs and places a new sheet. The old pointer is simply overwritten, so a
        // test that opens a second sheet deletes the first one beforehand.
        DrawingStyleSheetInputs in;
        in.drawingSettings = &drawing;
        if (selection) {
            // The selection starts as a copy of the drawing's settings with one colour changed.
            // Green #16a34a against the drawing's red #dc2626 shows which of the two the sheet is
            // displaying.
            Json sel = drawing;
            sel["lineColor"] = "#16a34a";  // the first selected item's own colour
            in.selectionSettings = sel;
            in.selectedCount = 3;
        }
        in.cadOnly = cadOnly;
        in.dimensionStyle = dimension;
        in.apply = [this](const std::string& k, const Json& v, bool toSel) {
            applied.push_back({k, v, toSel});
        };
        in.changed = [this] { ++changedCount; };
        in.resetDefaults = [this] { return ownDefaults; };
        in.close = [this] { ++closedCount; };
        // The test's own changes come last, so they can add to or replace anything set above, and
        // before the inputs are moved into the sheet.
        if (more) more(in);
        sheet = place(new DrawingStyleSheet(std::move(in)), QRect(0, 0, 420, 700));
        return sheet;
    }

  public:
    template <class T>
    T* find(const QString& key) const {
        // Searches below the current sheet and gives null when the key is absent. Tests use that
        // null to prove that a row or group is not shown.
        return findByKey<T>(sheet, key);
    }
    bool hasGroup(const char* id) const {
        return find<QWidget>(QStringLiteral("style-group-") + QString::fromLatin1(id)) != nullptr;
    }
    // The last value applied under `key`.
    const Applied* lastApplied(const std::string& key) const {
        // Searches from the newest entry back. The result points into `applied`, so it is valid
        // only until the next change is recorded or the list is cleared.
        for (auto it = applied.rbegin(); it != applied.rend(); ++it)
            if (it->key == key) return &*it;
        return nullptr;
    }
    void openGroup(const char* id) { sheet->setGroupOpen(QString::fromLatin1(id), true); }

    Json drawing;
    // What a restore is given as the user's defaults. The callback reads this member when it is
    // called, so a test can change it first.
    MeasureDisplayDefaults ownDefaults = builtInMeasureDefaults();
    DrawingStyleSheet* sheet = nullptr;
    std::vector<Applied> applied;
    int changedCount = 0;
    int closedCount = 0;
};

TEST_F(StyleSheetTest, NothingSelectedShowsAllGroupsClosedOverTheWholeDrawing) {
    open();
    EXPECT_EQ(sheet->scope(), DrawingStyleSheet::Scope::drawing);
    EXPECT_EQ(find<QLabel>("style-sheet-title")->text(), QStringLiteral("স্টাইল"));
    EXPECT_EQ(find<QPushButton>("style-scope-selection"), nullptr);
    EXPECT_TRUE(find<QPushButton>("style-scope-drawing")->isChecked());
    EXPECT_EQ(
        find<QLabel>("style-scope-hint")->text(),
        QStringLiteral(
            "বদলানো বৈশিষ্ট্যটি বর্তমান সব উপাদান ও নতুন উপাদানে প্রযোজ্য। পুরো নকশার Undo করা যাবে।"));
    for (const char* id : kAllGroups) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(hasGroup(id));
        // isHidden reads the widget's own hidden flag, while isVisible would also depend on its
        // parents being shown.
        EXPECT_TRUE(find<QWidget>(QStringLiteral("style-group-%1-body").arg(id))->isHidden());
    }
    EXPECT_NE(find<QPushButton>("style-restore"), nullptr);
    EXPECT_EQ(find<QWidget>("style-cad-note"), nullptr);

    // A group opens and closes from its header.
    QTest::mouseClick(find<QPushButton>("style-group-points-header"), Qt::LeftButton);
    EXPECT_FALSE(find<QWidget>("style-group-points-body")->isHidden());
    QTest::mouseClick(find<QPushButton>("style-group-points-header"), Qt::LeftButton);
    EXPECT_TRUE(find<QWidget>("style-group-points-body")->isHidden());

    QTest::mouseClick(find<QToolButton>("style-sheet-done"), Qt::LeftButton);
    EXPECT_EQ(closedCount, 1);
    EXPECT_TRUE(applied.empty());  // looking changes nothing
}

// With a selection the sheet starts in selection scope and shows six of the groups. Pressing the
// drawing chip brings the rest back in the same sheet without applying anything.
TEST_F(StyleSheetTest, SelectionScopeShowsItsGroupsAndTheChipSwitchesScope) {
    open(/*selection=*/true);
    EXPECT_EQ(sheet->scope(), DrawingStyleSheet::Scope::selection);
    auto* chip = find<QPushButton>("style-scope-selection");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), QStringLiteral("নির্বাচিত 3টি"));
    EXPECT_TRUE(chip->isChecked());
    for (const char* id : kAllGroups) {
        const std::string g = id;
        const bool shown = g == "side-labels" || g == "middle-text" || g == "line-colours" ||
                           g == "text" || g == "line-width" || g == "dimension";
        EXPECT_EQ(hasGroup(id), shown) << id;
    }
    // Being in a shown group is not enough: these two rows are left out for a selection, and the
    // first is back once the scope is the drawing.
    EXPECT_EQ(find<QWidget>("style-liveSideLabels"), nullptr);
    EXPECT_EQ(find<QWidget>("style-dimensionTextAbove"), nullptr);
    // The selection's values are shown, not the drawing's.
    EXPECT_EQ(find<ColorChip>("style-lineColor")->value(), QStringLiteral("#16a34a"));

    QTest::mouseClick(find<QPushButton>("style-scope-drawing"), Qt::LeftButton);
    EXPECT_EQ(sheet->scope(), DrawingStyleSheet::Scope::drawing);
    for (const char* id : kAllGroups) EXPECT_TRUE(hasGroup(id)) << id;
    EXPECT_NE(find<QWidget>("style-liveSideLabels"), nullptr);
    // The chip is looked up again after the switch, and now shows the drawing's red, not the
    // selection's green.
    EXPECT_EQ(find<ColorChip>("style-lineColor")->value(), QStringLiteral("#dc2626"));
    EXPECT_TRUE(applied.empty());  // changing the scope changes nothing but the sheet
    EXPECT_EQ(changedCount, 0);
}

TEST_F(StyleSheetTest, CadOnlySelectionShowsTheTwoCadColoursOnly) {
    open(/*selection=*/true, /*cadOnly=*/true);
    EXPECT_NE(find<QLabel>("style-cad-note"), nullptr);
    EXPECT_NE(find<ColorChip>("style-lineColor"), nullptr);
    EXPECT_NE(find<ColorChip>("style-textColor"), nullptr);
    for (const char* id : kAllGroups) EXPECT_FALSE(hasGroup(id)) << id;
    EXPECT_EQ(find<QPushButton>("style-restore"), nullptr);

    // Preset numbers start at 0, so this is the second colour of the list.
    QTest::mouseClick(find<QPushButton>("style-textColor-preset-1"), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].key, "textColor");
    EXPECT_EQ(applied[0].value, "#2563eb");
    EXPECT_TRUE(applied[0].toSelection);
}

TEST_F(StyleSheetTest, DimensionStyleModeShowsOneOpenGroup) {
    open(false, false, /*dimension=*/true);
    EXPECT_EQ(find<QLabel>("style-sheet-title")->text(),
              QStringLiteral("DIMSTYLE · Dimension স্টাইল"));
    for (const char* id : kAllGroups) EXPECT_EQ(hasGroup(id), std::string(id) == "dimension") << id;
    // Unlike the full sheet, where every group starts closed, this mode starts with its one group
    // open.
    EXPECT_FALSE(find<QWidget>("style-group-dimension-body")->isHidden());
    EXPECT_NE(find<QWidget>("style-dimensionTextAbove"), nullptr);
    EXPECT_NE(find<QPushButton>("style-restore"), nullptr);
}

// The header's title is sized in logical pixels like the rest of the sheet: 14 of them, bold,
// not the larger 14 typographic points.
TEST_F(StyleSheetTest, HeaderTitleIsBoldAndFourteenPixelsHigh) {
    // Both titles are checked, the plain one and the dimension one. Each round deletes its sheet
    // and clears the pointer, so neither the next open nor the tear-down meets a stale one.
    for (const bool dimension : {false, true}) {
        SCOPED_TRACE(dimension);
        open(false, false, dimension);
        auto* title = find<QLabel>("style-sheet-title");
        ASSERT_NE(title, nullptr);
        // Polishing applies the style to the label, so the font read next is the final one.
        title->ensurePolished();
        // pixelSize gives -1 for a font set in points, so this checks the unit as well as the
        // number. The QFontInfo line checks the font actually used.
        EXPECT_EQ(title->font().pixelSize(), 14);
        EXPECT_EQ(QFontInfo(title->font()).pixelSize(), 14);
        EXPECT_EQ(title->font().weight(), QFont::Bold);
        delete sheet;
        sheet = nullptr;
    }
}

TEST_F(StyleSheetTest, EveryKindOfControlWritesOneKey) {
    // One control and the single change it should make. The action takes the fixture as an
    // argument and looks its widget up when it runs, because every case gets a new sheet.
    struct Case {
        const char* name;
        const char* group;
        std::function<void(StyleSheetTest&)> act;
        std::string key;
        Json value;
    };
    const std::vector<Case> cases = {
        {"colour preset", "line-colours",
         [](StyleSheetTest& t) {
             QTest::mouseClick(t.find<QPushButton>("style-lineColor-preset-2"), Qt::LeftButton);
         },
         "lineColor", "#16a34a"},
        {"canvas preset", "canvas",
         [](StyleSheetTest& t) {
             QTest::mouseClick(t.find<QPushButton>("style-canvasColor-preset-5"), Qt::LeftButton);
         },
         "canvasColor", "#e8ecf4"},
        {"switch", "visibility",
         [](StyleSheetTest& t) {
             QTest::mouseClick(t.find<kit::ToggleSwitch>("style-showGrid"), Qt::LeftButton);
         },
         "showGrid", true},
        {"choice", "side-labels",
         [](StyleSheetTest& t) {
             auto* box = t.find<QComboBox>("style-segLabelPos");
             box->setCurrentIndex(1);
             // Setting the index from code does not emit activated, which Qt keeps for a choice
             // made by the user, so the test emits it by hand.
             emit box->activated(1);
         },
         "segLabelPos", "inside"},
        {"slider", "line-width",
         [](StyleSheetTest& t) { t.find<QSlider>("style-newLineDashSpacing")->setValue(1000); },
         "newLineDashSpacing", 3.0},
        {"size", "line-width",
         [](StyleSheetTest& t) {
             // One foot and six inches are stored as feet: 1 + 6/12 = 1.5. Setting the texts is
             // not enough; the apply button sends them.
             auto* feet = t.find<QLineEdit>("settings-line-width-feet");
             auto* inches = t.find<QLineEdit>("settings-line-width-inches");
             feet->setText("1");
             inches->setText("6");
             QTest::mouseClick(t.find<QToolButton>("settings-line-width-apply"), Qt::LeftButton);
         },
         "lineWidthFt", 1.5},
        {"stroke chip", "text-stroke",
         [](StyleSheetTest& t) {
             QTest::mouseClick(t.find<QPushButton>("measure-haloWidth-medium"), Qt::LeftButton);
         },
         "haloWidth", "medium"},
        {"unit chip", "length-units",
         [](StyleSheetTest& t) {
             // The default list already holds "ft-in-sym", so the new unit is added after it and
             // the whole list is written as one value.
             QTest::mouseClick(t.find<QPushButton>("style-segLabelUnits-meter"), Qt::LeftButton);
         },
         "segLabelUnits", Json::array({"ft-in-sym", "meter"})},
        {"precision plus", "area",
         [](StyleSheetTest& t) {
             QTest::mouseClick(t.find<QToolButton>("style-areaLabelPrecision-plus"),
                               Qt::LeftButton);
         },
         "areaLabelPrecision", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawing = normalizeDrawingSettings(std::nullopt);
        applied.clear();
        changedCount = 0;
        // Settings, records and sheet are all renewed for each case, so no case sees the change of
        // the one before. In the first round the pointer is null.
        delete sheet;
        open();
        openGroup(c.group);
        c.act(*this);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0].key, c.key);
        EXPECT_EQ(applied[0].value, c.value);
        // The JSON library finds 5 and 5.0 equal, so the types are compared separately.
        EXPECT_EQ(applied[0].value.type(), c.value.type());  // 5 stays a whole number
        EXPECT_FALSE(applied[0].toSelection);
        EXPECT_EQ(drawing[c.key], c.value);  // the live settings hold it
        EXPECT_EQ(changedCount, 1);
    }
}

TEST_F(StyleSheetTest, SelectionScopeWritesTheSelectionOnly) {
    const Json before = drawing;
    open(/*selection=*/true);
    openGroup("dimension");
    QTest::mouseClick(find<QPushButton>("style-dimensionColor-preset-0"), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_TRUE(applied[0].toSelection);
    // The sheet updates its own selection settings at once, so the chip shows the new colour
    // although the callback only recorded it.
    EXPECT_EQ(sheet->editedSettings()["dimensionColor"], "#dc2626");
    EXPECT_EQ(find<ColorChip>("style-dimensionColor")->value(), QStringLiteral("#dc2626"));
    EXPECT_EQ(drawing, before);  // the drawing's own map is the editor's to change
}

// A label size set by hand is remembered in userSizeKeys when the whole drawing is edited. The
// same steps run in both scopes, and in the selection the list never appears.
TEST_F(StyleSheetTest, HandSetSizesJoinUserSizeKeysOnlyForTheWholeDrawing) {
    for (const bool selection : {false, true}) {
        SCOPED_TRACE(selection);
        drawing = normalizeDrawingSettings(std::nullopt);
        applied.clear();
        delete sheet;
        open(selection);
        QLineEdit* feet = find<QLineEdit>("settings-font-size-feet");
        QLineEdit* inches = find<QLineEdit>("settings-font-size-inches");
        ASSERT_TRUE(feet && inches);
        // Empty feet count as zero, so 6 inches alone give 6/12 = 0.5.
        feet->clear();
        inches->setText("6");
        QTest::keyClick(inches, Qt::Key_Return);
        // The change is looked up by its key, so the check does not depend on what else was
        // applied.
        ASSERT_NE(lastApplied("fontHeightFt"), nullptr);
        EXPECT_DOUBLE_EQ(lastApplied("fontHeightFt")->value.get<double>(), 0.5);
        if (selection)
            EXPECT_FALSE(drawing.contains("userSizeKeys"));
        else
            EXPECT_EQ(drawing["userSizeKeys"], Json::array({"fontHeightFt"}));
        // The field shows the new size in its normal form.
        EXPECT_EQ(feet->text(), QStringLiteral("০"));
        EXPECT_EQ(inches->text(), QStringLiteral("৬"));

        // A line width is no label size: it never joins.
        find<QLineEdit>("settings-line-width-feet")->setText("2");
        QTest::mouseClick(find<QToolButton>("settings-line-width-apply"), Qt::LeftButton);
        // The list keeps the size of the letters as its one entry, or stays empty for the
        // selection.
        EXPECT_EQ(userSizeKeys(drawing).size(), selection ? 0u : 1u);

        // A zero size applies nothing and shows the field's error.
        const std::size_t count = applied.size();
        // Zero feet and zero inches are refused, so the number of recorded changes must stay the
        // same.
        feet->setText("0");
        inches->setText("0");
        QTest::mouseClick(find<QToolButton>("settings-font-size-apply"), Qt::LeftButton);
        EXPECT_EQ(applied.size(), count);
        EXPECT_EQ(find<FeetValueField>("settings-font-size")->errorText(),
                  QStringLiteral("শূন্যের বেশি সাইজ দিন"));
    }
}

TEST_F(StyleSheetTest, TypingInASizeSurvivesOtherChanges) {
    open();
    auto* feet = find<QLineEdit>("dimension-font-feet");
    ASSERT_NE(feet, nullptr);
    // The text is typed but not applied, so it exists only in the field and would be lost if a
    // rebuild filled the field from the settings.
    feet->setText("12");
    openGroup("dimension");
    QTest::mouseClick(find<kit::ToggleSwitch>("style-dimensionTextStroke"), Qt::LeftButton);
    // The rows were built again for the stroke colour row; the typed feet stay.
    EXPECT_NE(find<ColorChip>("style-dimensionBackgroundColor"), nullptr);
    EXPECT_EQ(find<QLineEdit>("dimension-font-feet")->text(), QStringLiteral("12"));
}

TEST_F(StyleSheetTest, UnitListsKeepOneOrTwoUnits) {
    open();
    openGroup("length-units");
    QTest::mouseClick(find<QPushButton>("style-segLabelUnits-link"), Qt::LeftButton);
    ASSERT_EQ(drawing["segLabelUnits"], Json::array({"ft-in-sym", "link"}));
    const std::size_t count = applied.size();

    // A third unit: the message, nothing changes.
    auto* meter = find<QPushButton>("style-segLabelUnits-meter");
    QTest::mouseClick(meter, Qt::LeftButton);
    EXPECT_EQ(applied.size(), count);
    EXPECT_EQ(drawing["segLabelUnits"], Json::array({"ft-in-sym", "link"}));
    // The click would normally check the chip, so a refused unit also has to leave it unchecked,
    // in step with the stored list.
    EXPECT_FALSE(find<QPushButton>("style-segLabelUnits-meter")->isChecked());
    ASSERT_NE(host->currentBar(), nullptr);
    bool said = false;
    // The message is found by its exact text among all labels of the bar.
    for (auto* label : host->currentBar()->findChildren<QLabel*>())
        said = said || label->text() == QStringLiteral("সর্বোচ্চ ২টি একক নির্বাচন করুন");
    EXPECT_TRUE(said);

    // Deselecting keeps the order of the rest; the last unit stays.
    QTest::mouseClick(find<QPushButton>("style-segLabelUnits-ft-in-sym"), Qt::LeftButton);
    EXPECT_EQ(drawing["segLabelUnits"], Json::array({"link"}));
    // Removing the only unit left would empty the list, so the click changes nothing and the chip
    // stays checked.
    QTest::mouseClick(find<QPushButton>("style-segLabelUnits-link"), Qt::LeftButton);
    EXPECT_EQ(drawing["segLabelUnits"], Json::array({"link"}));
    EXPECT_TRUE(find<QPushButton>("style-segLabelUnits-link")->isChecked());
}

TEST_F(StyleSheetTest, PrecisionStaysWithinZeroToSix) {
    struct Case {
        Json stored;
        bool minus;
        bool plus;
        const char* shown;
    };
    // The number shown is written in Bengali digits.
    const Case cases[] = {
        {0, false, true, "০"}, {6, true, false, "৬"}, {4, true, true, "৪"}, {2.7, true, true, "২"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        // The value goes straight into the settings without being normalized, so the sheet itself
        // has to cope with a fraction such as 2.7.
        drawing["areaLabelPrecision"] = c.stored;
        delete sheet;
        open();
        EXPECT_EQ(find<QToolButton>("style-areaLabelPrecision-minus")->isEnabled(), c.minus);
        EXPECT_EQ(find<QToolButton>("style-areaLabelPrecision-plus")->isEnabled(), c.plus);
        EXPECT_EQ(find<QLabel>("style-areaLabelPrecision-value")->text(),
                  QString::fromUtf8(c.shown));
    }
    // 2.7 drops its fraction: minus stores 1.
    applied.clear();
    openGroup("area");
    // This uses the sheet left open by the last case, so 2.7 must stay last in the table. The
    // fraction is dropped first, then one is taken off: 2.7 becomes 2, then 1.
    QTest::mouseClick(find<QToolButton>("style-areaLabelPrecision-minus"), Qt::LeftButton);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].value, Json(1));
}

// Stored values the controls cannot represent are shown as near as possible, and opening the sheet
// must not write the nearest value back.
TEST_F(StyleSheetTest, OutOfRangeSliderAndUnknownChoiceAreShownNotWritten) {
    drawing["pointRingScale"] = 5.0;
    drawing["pointRingStyle"] = "star";
    drawing["pointRingOpacity"] = 0.2;
    open();
    auto* slider = find<QSlider>("style-pointRingScale");
    // The handle stops at its end while the label still shows the stored 5.00. The opacity of 0.2
    // lies below its range and puts its handle at 0, and the unknown style shows the first choice.
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(find<QLabel>("style-pointRingScale-value")->text(), QString::fromUtf8("৫.০০"));
    EXPECT_EQ(find<QSlider>("style-pointRingOpacity")->value(), 0);
    EXPECT_EQ(find<QComboBox>("style-pointRingStyle")->currentIndex(), 0);
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(drawing["pointRingScale"], 5.0);
    EXPECT_EQ(drawing["pointRingStyle"], "star");

    // A movement writes the real value.
    openGroup("points");
    slider = find<QSlider>("style-pointRingScale");
    slider->setValue(500);
    ASSERT_EQ(applied.size(), 1u);
    // Position 500 is half of the slider's travel. The range starts at 0.3 and is 0.85 wide, so
    // the value is 0.3 + 0.425 = 0.725, shown with two decimals as 0.72.
    EXPECT_NEAR(applied[0].value.get<double>(), 0.3 + 0.85 * 0.5, 1e-12);
    EXPECT_EQ(find<QLabel>("style-pointRingScale-value")->text(), QString::fromUtf8("০.৭২"));
}

TEST_F(StyleSheetTest, FillRowsFollowTheirSwitches) {
    // An empty roadFill means the key is erased, which is different from false: a missing road
    // fill counts as on and shows its rows.
    struct Case {
        std::optional<Json> roadFill;
        bool plotFill;
        bool roadRows;
    };
    const Case cases[] = {
        {Json(false), false, false}, {std::nullopt, true, true}, {Json(true), false, true}};
    for (const Case& c : cases) {
        drawing = normalizeDrawingSettings(std::nullopt);
        if (c.roadFill)
            drawing["roadFill"] = *c.roadFill;
        else
            drawing.erase("roadFill");
        drawing["plotFill"] = c.plotFill;
        delete sheet;
        open();
        EXPECT_EQ(find<ColorChip>("style-roadFillColor") != nullptr, c.roadRows);
        EXPECT_EQ(find<QSlider>("style-roadFillOpacity") != nullptr, c.roadRows);
        EXPECT_EQ(find<ColorChip>("style-plotFillColor") != nullptr, c.plotFill);
        EXPECT_EQ(find<QSlider>("style-plotFillOpacity") != nullptr, c.plotFill);
    }
    // Turning plot fill on brings its rows at once.
    drawing["plotFill"] = false;
    delete sheet;
    open();
    openGroup("fills");
    QTest::mouseClick(find<kit::ToggleSwitch>("style-plotFill"), Qt::LeftButton);
    // The event turns run before the new rows are looked up.
    pumpTurns();
    EXPECT_NE(find<ColorChip>("style-plotFillColor"), nullptr);
    EXPECT_FALSE(find<QWidget>("style-group-fills-body")->isHidden());  // stays open
}

TEST_F(StyleSheetTest, LabelBackgroundSwitchChoosesTheRowOfItsColour) {
    open();
    auto* row = find<ColorChip>("style-labelBackgroundColor");
    ASSERT_NE(row, nullptr);
    // The same colour row has two preset lists. Number 9 exists only in the longer one, used while
    // the background is on; with it off, number 5 is the last.
    EXPECT_NE(find<QPushButton>("style-labelBackgroundColor-preset-9"), nullptr);  // default list
    QTest::mouseClick(find<kit::ToggleSwitch>("style-labelBackground"), Qt::LeftButton);
    EXPECT_EQ(drawing["labelBackground"], false);
    // The stroke list has six colours.
    EXPECT_NE(find<QPushButton>("style-labelBackgroundColor-preset-5"), nullptr);
    EXPECT_EQ(find<QPushButton>("style-labelBackgroundColor-preset-6"), nullptr);
}

TEST_F(StyleSheetTest, RestoreInTheWholeDrawingResetsSizesAndRescales) {
    ownDefaults.lineColor = "#123456";
    drawing["lineColor"] = "#000000";
    drawing["fontHeightFt"] = 2.0;
    drawing["userSizeKeys"] = Json::array({"dimensionFontHeightFt", "fontHeightFt"});
    std::vector<double> scales;
    // Restoring runs in a fixed order: the list of hand-set sizes is cleared, the defaults are
    // written, then the sizes are fitted to the map scale. The callback checks the first step from
    // inside.
    open(false, false, false, [&](DrawingStyleSheetInputs& in) {
        in.mapScale = 0.25;
        in.rescaleSizes = [&](Json& s, double scale) {
            scales.push_back(scale);
            EXPECT_FALSE(s.contains("userSizeKeys"));  // cleared first
            s["fontHeightFt"] = 3.5;
            return true;
        };
    });
    QTest::mouseClick(find<QPushButton>("style-restore"), Qt::LeftButton);
    EXPECT_EQ(drawing["lineColor"], "#123456");
    EXPECT_EQ(drawing["canvasColor"], "#101823");
    EXPECT_FALSE(drawing.contains("userSizeKeys"));
    // The callback runs exactly once and receives the map scale from the inputs.
    ASSERT_EQ(scales, std::vector<double>{0.25});
    // The rescaled sizes are applied after every default, in their order.
    ASSERT_GE(applied.size(), 3u);
    // The callback changed only the letter height, yet all three sizes are applied at the end, so
    // no default size applied earlier has the last word.
    EXPECT_EQ(applied[applied.size() - 3].key, "fontHeightFt");
    EXPECT_EQ(applied[applied.size() - 3].value, 3.5);
    EXPECT_EQ(applied[applied.size() - 2].key, "dimensionFontHeightFt");
    EXPECT_EQ(applied.back().key, "dimensionArrowSizeFt");
    for (const Applied& a : applied) EXPECT_FALSE(a.toSelection);
    EXPECT_EQ(find<ColorChip>("style-lineColor")->value(), QStringLiteral("#123456"));
}

TEST_F(StyleSheetTest, RestoreWithoutAMapScaleLeavesTheDefaultSizes) {
    drawing["fontHeightFt"] = 2.0;
    bool rescaled = false;
    open(false, false, false, [&](DrawingStyleSheetInputs& in) {
        // The assignment sets the flag and is also the returned true. No map scale is given here,
        // so the callback must not run, and the size falls back to the plain default.
        in.rescaleSizes = [&](Json&, double) { return rescaled = true; };
    });
    sheet->restoreDefaults();
    EXPECT_FALSE(rescaled);
    EXPECT_EQ(drawing["fontHeightFt"], drawingSettingsDefaults()["fontHeightFt"]);
}

TEST_F(StyleSheetTest, DimensionRestoreWritesDimensionKeysAndKeepsOtherUserSizes) {
    // One hand-set size belongs to dimensions and one does not, so the restore has to drop the
    // first and keep the second.
    drawing["userSizeKeys"] = Json::array({"dimensionArrowSizeFt", "fontHeightFt"});
    drawing["lineColor"] = "#000000";
    drawing["dimensionColor"] = "#000000";
    open(false, false, /*dimension=*/true);
    sheet->restoreDefaults();
    ASSERT_FALSE(applied.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // It also shows that the shortened userSizeKeys list reaches the drawing without going through
    // apply.
    for (const Applied& a : applied) EXPECT_EQ(a.key.rfind("dimension", 0), 0u) << a.key;
    EXPECT_EQ(drawing["lineColor"], "#000000");
    EXPECT_EQ(drawing["dimensionColor"], ownDefaults.dimLineColor);
    EXPECT_EQ(drawing["userSizeKeys"], Json::array({"fontHeightFt"}));
}

TEST_F(StyleSheetTest, RestoreInTheSelectionChangesOnlyTheSelection) {
    drawing["userSizeKeys"] = Json::array({"fontHeightFt"});
    bool rescaled = false;
    // Both a map scale and a rescale callback are given, so it is the selection scope alone that
    // keeps the sizes from being rescaled.
    open(/*selection=*/true, false, false, [&](DrawingStyleSheetInputs& in) {
        in.mapScale = 0.5;
        in.rescaleSizes = [&](Json&, double) { return rescaled = true; };
    });
    const Json before = drawing;
    sheet->restoreDefaults();
    ASSERT_FALSE(applied.empty());
    for (const Applied& a : applied) EXPECT_TRUE(a.toSelection) << a.key;
    // The selection's colour goes from its own green back to the default red, while the drawing
    // keeps everything, including its userSizeKeys.
    EXPECT_EQ(sheet->editedSettings()["lineColor"], "#dc2626");
    EXPECT_EQ(drawing, before);
    EXPECT_FALSE(rescaled);
}

TEST_F(StyleSheetTest, ShownInAModalSheetThatItsDoneButtonCloses) {
    DrawingStyleSheetInputs in;
    in.drawingSettings = &drawing;
    in.apply = [this](const std::string& k, const Json& v, bool toSel) {
        applied.push_back({k, v, toSel});
    };
    // The sheet is opened by the library call, not by the fixture, so `sheet` stays null and the
    // widgets are searched from the route's page. No close callback is set, and the done button
    // still closes the route.
    auto closed = showDrawingStyleSheet(anchor, std::move(in));
    ASSERT_EQ(nav->routeCount(), 2);
    QWidget* page = nav->currentRoute()->page();
    ASSERT_NE(findByKey<DrawingStyleSheet>(page, "style-sheet"), nullptr);
    QTest::mouseClick(findByKey<QToolButton>(page, "style-sheet-done"), Qt::LeftButton);
    // The result completes some event turns after the click, so the test waits for it before
    // counting the routes.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_EQ(nav->routeCount(), 1);
    EXPECT_TRUE(applied.empty());
}

TEST(ResetOwnMeasureDefaults, TheUsersDefaultsBecomeTheServicesAndAreSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MeasureDefaultsService::Collaborators c;
    // The service keeps its files in the temporary folder. The folder object is declared before
    // the service and so is destroyed after it.
    c.appDataFolder = fixedFolder(dir.path().toStdString());
    MeasureDefaultsService service(std::move(c));
    MeasureDisplayDefaults server = builtInMeasureDefaults();
    // The server's defaults differ from the built-in ones, so the comparisons below show which set
    // was taken.
    server.lineColor = "#0f0f0f";
    service.serverMeasureDefaults().setValue(server);

    const MeasureDisplayDefaults current = resetOwnMeasureDefaults(service);
    EXPECT_EQ(current, server);
    EXPECT_EQ(service.userMeasureDefaults().value(), server);
    EXPECT_EQ(service.seedState(), DefaultsSeedState::reset);
    // The save was started, not awaited.
    const QString mine = dir.path() + QStringLiteral("/measure_defaults_mine.json");
    // The file appears only after event turns have run, so its existence is polled.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return QFile::exists(mine); }));
}
