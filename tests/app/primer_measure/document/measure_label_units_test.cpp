// Lengths and areas written in a drawing's label units, with Bengali digits.
#include "primer_measure/document/measure_label_units.h"

#include <gtest/gtest.h>

#include <limits>

#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_settings.h"
#include "shell/common/grouped_number_text.h"

namespace {

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;

TEST(MeasureLabelUnits, SideLengthTexts) {
    struct Case {
        const char* unit;
        double feet;
        const char* text;
    };
    // Feet and inches are rounded as whole inches before being split, so 11.96 inches becomes 12
    // and carries into 1 foot instead of showing 12 inches. The minus is decided after rounding
    // and stands before the feet, even when they are 0. This form has no thousands separator,
    // while plain feet do. For a value that is not finite, the inch form is a bare dash, but
    // metres keep their unit.
    const Case cases[] = {
        {"ft-in-sym", 12.5, "১২′ ৬″"},
        {"ft-in-sym", 0.99, "১′ ০″"},  // 11.88 inches round up to a whole foot
        {"ft-in-sym", 0, "০′ ০″"},
        {"ft-in-sym", 0.125, "০′ ২″"},  // 1.5 inches: a tie goes away from zero
        {"ft-in-sym", -1.5, "-১′ ৬″"},  // a negative length: its size with a minus
        {"ft-in-sym", -0.5, "-০′ ৬″"},
        {"ft-in-sym", -1234.5, "-১২৩৪′ ৬″"},
        {"ft-in-sym", -0.001, "০′ ০″"},  // rounds to nothing: no minus
        {"ft-in-sym", -0.004999, "০′ ০″"},
        {"ft-in-sym", -11.96 / 12, "-১′ ০″"},
        {"meter", 32.80839895, "১০.০০ মি."},
        {"ft", 1234.5, "১,২৩৪.৫০ ′"},
        {"link", 66, "১০০.০০ লিঃ"},
        {"chain", 132, "২.০০ চে."},
        {"rod", 3, "৩.০০ ′"},  // an unknown unit counts as feet
        {"ft-in-sym", std::numeric_limits<double>::quiet_NaN(), "—"},
        {"meter", std::numeric_limits<double>::infinity(), "— মি."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sideLengthText(c.unit, c.feet), c.text) << c.unit << " " << c.feet;
    }
}

TEST(MeasureLabelUnits, AreaTextsFollowThePrecision) {
    struct Case {
        const char* unit;
        double sqft;
        int precision;
        const char* text;
    };
    // Precision is a maximum here, as trailing zeros are dropped: 871.2 / 435.6 gives 2, not
    // 2.0000. Katha divides by 720, so 1000 square feet is 1.388…, shown as 1.39. At precision 0
    // the tie 1000.5 goes up to 1001, written without a separator.
    const Case cases[] = {
        {"decimal", 871.2, 4, "২ শতক"},     {"katha", 1000, 2, "১.৩৯ কাঠা"},
        {"sqft", 1000.5, 0, "১০০১ বর্গফুট"},  {"bigha", 28800, 3, "২ বিঘা"},
        {"acre", 21780, 2, "০.৫ একর"},      {"hectare", 107639.104167, 1, "১ হেক্টর"},
        {"gonda", 12.25, 2, "১২.২৫ gonda"},  // an unknown unit divides by 1 and names itself
    };
    for (const Case& c : cases) {
        // Settings are rebuilt for each case, so only the precision differs from the normalized
        // defaults.
        Json settings = normalizeDrawingSettings(Json::object());
        settings["areaLabelPrecision"] = c.precision;
        EXPECT_EQ(areaLabelText(settings, c.unit, c.sqft), c.text) << c.unit;
    }
}

TEST(MeasureLabelUnits, TextsOfEveryUnitAreJoined) {
    Json settings = normalizeDrawingSettings(Json::object());
    // The order of this list is the order of the joined texts.
    settings["segLabelUnits"] = Json::array({"ft-in-sym", "meter"});
    EXPECT_EQ(formatSideLengthLabel(settings, 12.5), "১২′ ৬″ · ৩.৮১ মি.");
    settings["segLabelUnits"] = Json::array({"ft", "meter"});
    EXPECT_EQ(formatSideLengthLabel(settings, 10), "১০.০০ ′ · ৩.০৫ মি.");

    settings["areaLabelUnits"] = Json::array({"decimal", "sqft"});
    settings["areaLabelPrecision"] = 2;
    // The second area stays 435.6 at precision 2, while side lengths keep both decimals, as in
    // 10.00 above.
    EXPECT_EQ(formatAreaLabel(settings, 435.6), "১ শতক · ৪৩৫.৬ বর্গফুট");
}

TEST(MeasureLabelUnits, UnitListsOfTheWrongTypeAreRefused) {
    Json settings = normalizeDrawingSettings(Json::object());
    // The wrong type is set after normalizing, so it reaches the formatter itself, which must
    // throw instead of falling back to a default unit.
    settings["segLabelUnits"] = "ft";
    EXPECT_THROW(formatSideLengthLabel(settings, 1), MeasureTypeError);
    // The unit list is valid this time, leaving the string precision as the only cause of the
    // throw.
    settings["areaLabelUnits"] = Json::array({"sqft"});
    settings["areaLabelPrecision"] = "2";
    EXPECT_THROW(formatAreaLabel(settings, 1), MeasureTypeError);
}

// The shared number texts, as this drawing uses them (ties included).
TEST(MeasureLabelUnits, NumberTexts) {
    using quillmark::formatGroupedNumber;
    using quillmark::formatTrimmedNumber;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(formatTrimmedNumber(2.5, 4), "2.5");
    EXPECT_EQ(formatTrimmedNumber(3, 4), "3");
    EXPECT_EQ(formatTrimmedNumber(0.00004, 4), "0");
    // 0.125 is exact in binary, so this is a true tie, and it goes away from zero.
    EXPECT_EQ(formatTrimmedNumber(0.125, 2), "0.13");
    EXPECT_EQ(formatTrimmedNumber(inf, 2), "—");
    // The grouped functions take the number of decimals first, the trimmed one takes it last.
    EXPECT_EQ(formatGroupedNumber(2, inf), "—");
    // Digits are grouped in threes, not in the lakh style 12,34,567.
    EXPECT_EQ(formatGroupedNumber(2, 1234567.891), "1,234,567.89");
    EXPECT_EQ(formatGroupedNumber(2, -1234.5), "-1,234.50");
    EXPECT_EQ(formatGroupedNumber(0, 999), "999");
    // The Bengali form rounds ties the same way: 12345.25 is exact, and rounding half to even
    // would end in 2 instead of 3.
    EXPECT_EQ(quillmark::formatGroupedBengali(1, 12345.25), "১২,৩৪৫.৩");
}

}  // namespace
