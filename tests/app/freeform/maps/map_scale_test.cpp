// The printed scale: denominators and their refusals, the scale texts, switching the entry mode,
// and the scale panel offscreen (its fields' first texts, typing, chips, the DPI box).

#include "freeform/maps/map_scale.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <utility>

#include "framework/keys.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "freeform/maps/scale_panel.h"
#include "maps_test_support.h"

namespace quillmark::freeform::maptest {
namespace {

// There are 63360 inches in a mile, so 16 map inches per mile give 63360 / 16 = 3960, and 80 give
// 792. A ground distance is what one map inch covers: 330 ft is 330 × 12 = 3960 inches, while a
// value in inches is the denominator as it stands.
TEST(MapScale, DenominatorsFromBothEntries) {
    EXPECT_EQ(scaleDenominatorFromInchesPerMile(16), 3960);
    EXPECT_EQ(scaleDenominatorFromInchesPerMile(32), 1980);
    EXPECT_EQ(scaleDenominatorFromInchesPerMile(80), 792);
    EXPECT_EQ(scaleDenominatorFromGround("ft", 330), 3960);
    EXPECT_EQ(scaleDenominatorFromGround("inch", 3960), 3960);
}

TEST(MapScale, UnusableEntriesAreRefusedWithTheirMessage) {
    struct Case {
        // Holding each call as a function delays it until the loop, so its exception is thrown
        // inside the try block and not while the table is being built.
        std::function<double()> run;
        const char* message;
    };
    // Each entry has one thing wrong. NAN needs its own row because every ordered comparison with
    // it is false, so a plain `<= 0` check would let it pass. The "m" row uses a positive
    // distance, which leaves the unit as the only reason to refuse.
    const Case cases[] = {
        {[] { return scaleDenominatorFromInchesPerMile(0); },
         "Map inches per mile must be positive."},
        {[] { return scaleDenominatorFromInchesPerMile(NAN); },
         "Map inches per mile must be positive."},
        {[] { return scaleDenominatorFromGround("ft", -1); },
         "Ground distance per map inch must be positive."},
        {[] { return scaleDenominatorFromGround("m", 5); },
         "Ground-distance unit must be inch or ft."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.run();
            // Reached only when the call returns normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const MapScaleError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(MapScale, TextsOfAScale) {
    // The one denominator yields every number in the text: 63360 / 3960 = 16 inches per mile and
    // 3960 / 12 = 330 ft per map inch.
    EXPECT_EQ(formatScaleEquivalence(3960),
              "১৬ ইঞ্চি = ১ মাইল → ১ map-inch = ৩৩০ ফুট (৩৯৬০ ইঞ্চি) → Scale 1:৩৯৬০");
    // Rounding is to three decimals, then trailing zeros and a bare point are dropped, so
    // 2.000000001 becomes 2.000 and then a lone two. The zero before the point of 0.5 stays.
    EXPECT_EQ(formatScaleNumber(5.3333333), "৫.৩৩৩");
    EXPECT_EQ(formatScaleNumber(2.000000001), "২");
    EXPECT_EQ(formatScaleNumber(0.5), "০.৫");
    // The map length that should measure 660 ft, for 16, 32 and 80 inches per mile.
    EXPECT_EQ(trimmedThreeDecimals(660 / (3960.0 / 12)), "2");
    // 1980 / 12 = 165 ft per map inch, and 660 / 165 = 4 map inches.
    EXPECT_EQ(trimmedThreeDecimals(660 / (1980.0 / 12)), "4");
    EXPECT_EQ(trimmedThreeDecimals(660 / (792.0 / 12)), "10");
    EXPECT_EQ(trimmedThreeDecimals(1.23456), "1.235");
    EXPECT_EQ(roundToSixDecimals(63360.0 / 11880), 5.333333);
    // Text for an entry field has four decimals and Latin digits, unlike the Bengali digits of
    // formatScaleNumber. NAN becomes an empty text, so an unusable value shows as a blank field.
    EXPECT_EQ(formatFieldNumber(5.333333), "5.3333");
    EXPECT_EQ(formatFieldNumber(3960), "3960");
    EXPECT_EQ(formatFieldNumber(NAN), "");
    EXPECT_NE(printedScaleCheckHint("২").find("ruler/scale bar-এ ২ ইঞ্চি মেপে"), std::string::npos);
}

TEST(MapScale, SwitchingTheModeCarriesTheScaleOver) {
    MapsHarness h;
    // A reference, so the checks below see what each setScaleMode call writes into the form.
    MapScaleForm& form = h.underlay().form;
    setScaleMode(h.ws(), "ground");
    EXPECT_EQ(form.kind, "ground");
    EXPECT_EQ(form.groundValue, 3960);
    EXPECT_EQ(form.groundUnit, "inch");

    form.groundValue = 990;
    form.groundUnit = "ft";
    // 990 ft are 11880 inches, and 63360 / 11880 = 5.33333… is stored rounded to six decimals.
    setScaleMode(h.ws(), "traditional");
    EXPECT_EQ(form.traditionalValue, 5.333333);
    // The denominator comes from the rounded entry, so it is slightly above 11880. EXPECT_EQ
    // compares doubles exactly, which is why the expected side repeats the same division.
    EXPECT_EQ(currentScaleDenominator(h.underlay()), 63360 / 5.333333);

    // An unusable scale is not carried over.
    form.traditionalValue = NAN;
    // The mode is still "traditional", so this ground value has no say yet: the denominator
    // follows the NAN entry and is itself NAN, with no exception.
    form.groundValue = 12;
    EXPECT_TRUE(std::isnan(currentScaleDenominator(h.underlay())));
    setScaleMode(h.ws(), "ground");
    // The mode switches even so, and the ground entry keeps its own 12 with the "ft" set earlier,
    // which gives 12 × 12 = 144.
    EXPECT_EQ(form.groundValue, 12);
    EXPECT_EQ(form.groundUnit, "ft");
    EXPECT_EQ(currentScaleDenominator(h.underlay()), 144);
}

// --- the panel ---

struct PanelHarness : MapsHarness {
    std::unique_ptr<ScalePanel> panel;
    // Uploads a file, answers its open request with `source` and builds the panel last, because
    // the fields take their first texts from the layer's form. A failed ASSERT leaves only this
    // function, not the calling test, and `panel` then stays null.
    void open(const std::string& name, std::shared_ptr<FakeSource> source) {
        auto result = uploadMapFile(ws(), pickedFile(name));
        // The last entry in `opens` is the request this upload has just made, so the upload must
        // have registered it before the call above returns.
        answer(opens->size() - 1, std::move(source));
        ASSERT_TRUE(await(result));
        // Sets the step directly, without going through the setup card's button.
        underlay().stage = SetupStage::scale;
        panel = std::make_unique<ScalePanel>(ws());
    }
    template <class T = QWidget>
    T* find(const char* key) {
        return framework::findByKey<T>(panel.get(), QString::fromLatin1(key));
    }
    // The key must belong to a label in the panel, as the result is used without a null check.
    QString label(const char* key) { return find<QLabel>(key)->text(); }
    void type(const char* key, const QString& text) {
        // As an input method commits typed text, so that Bengali digits arrive too.
        QLineEdit* field = find<QLineEdit>(key);
        // Clearing first means the form passes through the empty state before the new text arrives
        // as a single commit. With an empty `text` the field is simply left cleared.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (text.isEmpty()) return;
        QInputMethodEvent event;
        event.setCommitString(text);
        // sendEvent delivers before it returns, so a test can check the form on its next line.
        QCoreApplication::sendEvent(field, &event);
    }
    // The panel works on the base harness's workspace and has to go while that still exists.
    ~PanelHarness() { panel.reset(); }
};

TEST(ScalePanel, FieldsStartFromTheLayersScaleForm) {
    PanelHarness h;
    // Set before open(), since the panel reads its first texts while it is being built.
    h.sniffed = RasterDpi{300, "PNG pHYs"};
    h.open("scan.png", std::make_shared<FakeSource>(3300, 2400));
    EXPECT_EQ(h.find<QLineEdit>("map-dpi-input")->text(), QStringLiteral("300"));
    EXPECT_TRUE(h.find<QLineEdit>("map-dpi-input")->isEnabled());
    EXPECT_EQ(h.find<QLineEdit>("map-inches-per-mile")->text(), QStringLiteral("16"));
    EXPECT_EQ(h.find<QLineEdit>("map-ground-distance")->text(), QStringLiteral("3960"));
    EXPECT_EQ(h.label("map-dpi-title"), QStringLiteral("Image DPI"));
    // The line under the title writes the number in Bengali digits, while the entry field above
    // uses Latin ones.
    EXPECT_EQ(h.label("map-dpi-line"), QString::fromUtf8("Original: ৩০০ DPI · PNG pHYs"));
    EXPECT_EQ(
        h.label("map-scale-equivalent"),
        QString::fromUtf8("১৬ ইঞ্চি = ১ মাইল → ১ map-inch = ৩৩০ ফুট (৩৯৬০ ইঞ্চি) → Scale 1:৩৯৬০"));
    EXPECT_TRUE(h.find<QAbstractButton>("map-ipm-16")->isChecked());
    EXPECT_EQ(h.find<QAbstractButton>("map-ipm-16")->text(), QString::fromUtf8("১৬″"));
    EXPECT_TRUE(h.find<QAbstractButton>("map-scale-traditional")->isChecked());
    // isHidden() reads the widget's own flag, so it is meaningful although the panel is never
    // shown on screen.
    EXPECT_TRUE(h.find("map-auto-calibrated")->isHidden());
}

TEST(ScalePanel, APdfPageHasNoDpiToChange) {
    PanelHarness h;
    h.open("sheet.pdf", std::make_shared<FakeSource>(1836, 2376));
    // The box is locked but still shows the 72 points per inch of the page basis. The 216 DPI in
    // the line below is three times that and describes the preview.
    EXPECT_FALSE(h.find<QLineEdit>("map-dpi-input")->isEnabled());
    EXPECT_EQ(h.find<QLineEdit>("map-dpi-input")->text(), QStringLiteral("72"));
    EXPECT_EQ(h.label("map-dpi-line"),
              QString::fromUtf8("PDF page basis: 72 point/in · preview প্রায় ২১৬ DPI"));
}

TEST(ScalePanel, AnImageWithoutADpiIsTakenAt96) {
    PanelHarness h;
    h.open("scan.jpg", std::make_shared<FakeSource>(100, 100));
    EXPECT_EQ(h.label("map-dpi-line"),
              QString::fromUtf8("Original DPI metadata পাওয়া যায়নি · 96 DPI অনুমান করা হয়েছে"));
    EXPECT_EQ(h.find<QLineEdit>("map-dpi-input")->text(), QStringLiteral("96"));
}

TEST(ScalePanel, TypingChangesTheFormAtOnce) {
    PanelHarness h;
    h.open("scan.png", std::make_shared<FakeSource>(100, 100));
    // Bengali digits are parsed to the number 32, and the checked chip follows the typed value.
    h.type("map-inches-per-mile", QString::fromUtf8("৩২"));
    EXPECT_EQ(h.underlay().form.traditionalValue, 32);
    EXPECT_TRUE(h.find<QAbstractButton>("map-ipm-32")->isChecked());
    EXPECT_FALSE(h.find<QAbstractButton>("map-ipm-16")->isChecked());
    // An emptied field does not fall back to the earlier 32: the form holds NAN and the
    // equivalence line asks for a valid value.
    h.type("map-inches-per-mile", QString());
    EXPECT_TRUE(std::isnan(h.underlay().form.traditionalValue));
    EXPECT_EQ(h.label("map-scale-equivalent"), QString::fromUtf8("সঠিক scale value লিখুন"));
    // The scale entry is still NAN here, so an unusable field does not keep another one from
    // reaching the form.
    h.type("map-dpi-input", QStringLiteral("200"));
    EXPECT_EQ(h.underlay().form.dpi, 200);

    // The chip writes both the form and the field, which had been left empty above.
    h.find<QAbstractButton>("map-ipm-80")->click();
    EXPECT_EQ(h.underlay().form.traditionalValue, 80);
    EXPECT_EQ(h.find<QLineEdit>("map-inches-per-mile")->text(), QStringLiteral("80"));
}

TEST(ScalePanel, TheGroundEntryAndItsQuickValues) {
    PanelHarness h;
    h.open("scan.png", std::make_shared<FakeSource>(100, 100));
    h.find<QAbstractButton>("map-scale-ground")->click();
    EXPECT_EQ(h.underlay().form.kind, "ground");
    // Both entries exist in either mode and only their visibility changes. isVisibleTo() asks
    // whether the field would show if the panel did.
    EXPECT_TRUE(h.find("map-ground-distance")->isVisibleTo(h.panel.get()));
    EXPECT_FALSE(h.find("map-inches-per-mile")->isVisibleTo(h.panel.get()));
    // This chip sets the number and the unit together, moving the unit from inch to ft. The typed
    // 990 below therefore means feet: 63360 / 11880 is stored as 5.333333 and shown with four
    // decimals.
    h.find<QAbstractButton>("map-ground-330-ft")->click();
    EXPECT_EQ(h.underlay().form.groundValue, 330);
    EXPECT_EQ(h.underlay().form.groundUnit, "ft");
    EXPECT_EQ(h.find<QComboBox>("map-ground-unit")->currentData().toString(), QStringLiteral("ft"));
    h.type("map-ground-distance", QStringLiteral("990"));
    h.find<QAbstractButton>("map-scale-traditional")->click();
    EXPECT_EQ(h.find<QLineEdit>("map-inches-per-mile")->text(), QStringLiteral("5.3333"));
}

TEST(ScalePanel, ButtonsWithoutAnInstalledActionStayDisabled) {
    // The assembled page installs the actions process-wide; an earlier test may have built it.
    const auto installed = mapSetupActions();
    // `installed` is a copy, so emptying the shared actions leaves it intact for restoring them
    // later.
    mapSetupActions() = {};
    PanelHarness h;
    h.open("scan.png", std::make_shared<FakeSource>(100, 100));
    EXPECT_FALSE(h.find<QAbstractButton>("map-manual-calibrate")->isEnabled());
    h.panel.reset();
    int calibrations = 0;
    // The lambda refers to a local counter, so the shared actions must be put back before the test
    // returns. The panel is then rebuilt to pick the new action up.
    mapSetupActions().calibrateLayer = [&calibrations](QWidget*, FreeformWorkspace&) {
        ++calibrations;
    };
    h.panel = std::make_unique<ScalePanel>(h.ws());
    // click() does nothing on a disabled button, so a count of one also proves that the button is
    // now enabled.
    h.find<QAbstractButton>("map-manual-calibrate")->click();
    mapSetupActions() = installed;
    EXPECT_EQ(calibrations, 1);
}

TEST(ScalePanel, TheAutomaticCalibrationButtonCalibratesTheLayer) {
    PanelHarness h;
    h.open("scan.png", std::make_shared<FakeSource>(960, 480));
    QAbstractButton* apply = h.find<QAbstractButton>("map-apply-printed-scale");
    ASSERT_TRUE(apply->isEnabled());
    apply->click();
    const MapLayer& layer = h.doc().mapDocuments[0];
    // Stops the test before `placement` is read when the click has calibrated nothing.
    ASSERT_TRUE(layer.calibration.has_value());
    // 960 pixels at 96 DPI are 10 map inches of 330 ft.
    EXPECT_NEAR(layer.placement->width, 3300, 1e-9);
    EXPECT_FALSE(h.find("map-auto-calibrated")->isHidden());
    EXPECT_TRUE(h.label("map-scale-check-hint").contains(QString::fromUtf8("bar-এ ২ ইঞ্চি")));
}

TEST(ScalePanel, ACalibratedLayerShowsTheCheckHint) {
    PanelHarness h;
    h.open("scan.png", std::make_shared<FakeSource>(100, 100));
    h.ws().applyChange(
        [](ProjectDocument& d) {
            MapCalibration calibration;
            calibration.mode = "printed-scale";
            // 1980 / 12 = 165 ft per map inch, so 660 ft measure 4 inches. The form still stands
            // at 16 inches per mile, which would give 2, so the hint follows the layer's
            // calibration and not the form.
            calibration.denominator = 1980;
            d.mapDocuments[0].calibration = calibration;
        },
        false);
    h.underlay().autoCalibrated = true;
    // The panel was built before these changes, and this call makes it read the new state.
    h.underlay().notifyChanged(h.ws());
    EXPECT_FALSE(h.find("map-auto-calibrated")->isHidden());
    EXPECT_TRUE(h.label("map-scale-check-hint").contains(QString::fromUtf8("bar-এ ৪ ইঞ্চি")));
}

}  // namespace
}  // namespace quillmark::freeform::maptest
