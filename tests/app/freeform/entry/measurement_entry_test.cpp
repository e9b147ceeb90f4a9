/*
 * Follows a measurement from the prompt into the document: suggested texts, conversion to stored
 * units, validation, and saving under a key such as side_0. Lengths are stored in feet whatever
 * unit was typed, and angles are left unconverted. A value of 0 stands for an empty field, so it
 * passes validation but is not saved. The documents come from short JSON texts that hold only the
 * inputs, curves or sub-plots a test needs.
 */
#include "freeform/entry/measurement_entry.h"

#include <gtest/gtest.h>

#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"

namespace quillmark::freeform {
namespace {

ProjectDocument documentFrom(const char* text) {
    return readProjectDocument(Json::parse(text));
}

// The parse result is dereferenced unchecked, so pass only keys that parseMeasurementKey accepts.
MeasurementInputKey keyOf(const char* text) {
    return *parseMeasurementKey(text);
}

TEST(ValueInStoredUnits, ConvertsByTheDisplayUnit) {
    struct Case {
        double typed;
        InputKind kind;
        FfInputKind mode;
        LengthInputUnit unit;
        double stored;
    };
    // Only single-number lengths are scaled: 10 links times 0.66 are 6.6 feet. An entry in feet
    // and inches is already in feet, so 10.5 stays 10.5 even with metres selected, and an angle
    // ignores the unit.
    const Case cases[] = {
        {10, InputKind::side, FfInputKind::single, LengthInputUnit::link, 6.6},
        {10, InputKind::diag, FfInputKind::single, LengthInputUnit::m, 32.80839895},
        {10, InputKind::curve, FfInputKind::single, LengthInputUnit::ft, 10},
        {10.5, InputKind::side, FfInputKind::ftIn, LengthInputUnit::m, 10.5},
        {90, InputKind::angle, FfInputKind::single, LengthInputUnit::m, 90},
        {10, InputKind::side, FfInputKind::single, LengthInputUnit::ftin, 10},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(valueInStoredUnits(c.typed, c.kind, c.mode, c.unit), c.stored)
            << enumName(c.kind) << " " << enumName(c.unit);
    }
    // Feet and inches typed in Bengali digits, as a prompt in feet-inch mode reads them.
    EXPECT_DOUBLE_EQ(valueInStoredUnits(feetFromFeetInches("১০", "৬"), InputKind::side,
                                        FfInputKind::ftIn, LengthInputUnit::ftin),
                     10.5);
}

TEST(ValidateMeasurementValue, AnglesAndCurveStations) {
    // Side 1 measures 10, side 2 is stored as 0 and side 0 is absent, which gives the station rows
    // their three situations.
    const auto doc = documentFrom(R"({"inputs": {"side_1": 10, "side_2": 0}})");
    const std::string angle(kAngleOutOfRangeMessage);
    const std::string station(kCurveStationMessage);
    struct Case {
        const char* key;
        double value;
        std::optional<std::string> error;
    };
    // A nonzero angle must lie strictly between 0 and 360. A station is compared with the side of
    // the same number and must be shorter, so against 10 the value 9.99 passes and 10 does not.
    // Sides and curves have no such limits here, and even -4 passes.
    const Case cases[] = {
        {"angle_0", 360, angle},
        {"angle_0", -5, angle},
        {"angle_0", std::nan(""), angle},
        {"angle_0", std::numeric_limits<double>::infinity(), angle},
        {"angle_0", 0, std::nullopt},  // an empty field reads 0 and writes nothing
        {"angle_0", 359.99, std::nullopt},
        {"angle_0", 0.01, std::nullopt},
        {"curve_station_1", 12, station},  // longer than side 1
        {"curve_station_1", 10, station},  // not shorter
        {"curve_station_1", 9.99, std::nullopt},
        {"curve_station_0", 3, station},  // side not measured
        {"curve_station_2", 3, station},  // side measured as 0
        {"curve_station_0", 0, std::nullopt},
        {"side_0", 1000, std::nullopt},
        {"curve_0", -4, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validateMeasurementValue(keyOf(c.key), c.value, doc), c.error)
            << c.key << " " << c.value;
    }
}

TEST(SuggestedEntryTexts, ByKindModeAndUnit) {
    // The angle is rounded to two decimals and shown in Bengali digits; the metre unit has no
    // effect on it.
    const auto angle =
        suggestedEntryTexts(InputKind::angle, FfInputKind::single, LengthInputUnit::m, 87.456);
    EXPECT_EQ(angle.single, "৮৭.৪৬");
    const auto ftIn =
        suggestedEntryTexts(InputKind::side, FfInputKind::ftIn, LengthInputUnit::ftin, 12.5);
    // The feet and inches texts come in Latin digits, unlike the single text, which stays empty in
    // this mode.
    EXPECT_EQ(ftIn.feet, "12");
    EXPECT_EQ(ftIn.inches, "6");
    EXPECT_EQ(ftIn.single, "");
    // The stored feet are divided by the unit factor: 32.80839895 / 3.280839895 is 10, written
    // with two decimals.
    const auto metres =
        suggestedEntryTexts(InputKind::side, FfInputKind::single, LengthInputUnit::m, 32.80839895);
    EXPECT_EQ(metres.single, "১০.০০");
    const auto links =
        suggestedEntryTexts(InputKind::diag, FfInputKind::single, LengthInputUnit::link, 6.6);
    EXPECT_EQ(links.single, "১০.০০");
}

TEST(CurvedSideButton, OfferedOnlyForAStraightSideOfAnUndividedPlot) {
    const auto plain = documentFrom(R"({"curves": {"2": {"type": "arc", "sagitta": 1}}})");
    const auto divided = documentFrom(R"({"subPlots": [{"id": "a"}]})");
    // All four conditions hold here: a side key, no curve on that side, no sub-plots, and the flag
    // set. Each row below breaks one of them.
    EXPECT_TRUE(offersCurvedSideButton(plain, keyOf("side_0"), true));
    EXPECT_FALSE(offersCurvedSideButton(plain, keyOf("side_2"), true));    // already curved
    EXPECT_FALSE(offersCurvedSideButton(plain, keyOf("side_0"), false));   // no such command
    EXPECT_FALSE(offersCurvedSideButton(divided, keyOf("side_0"), true));  // sub-plots exist
    EXPECT_FALSE(offersCurvedSideButton(plain, keyOf("curve_0"), true));   // not a side prompt
}

TEST(InitialCurveType, StoredTypeOrParabolic) {
    // A stored curve with the unknown type x counts as an arc, while a side without a curve starts
    // as parabolic.
    const auto doc = documentFrom(
        R"({"curves": {"0": {"type": "arc"}, "1": {"type": "parabolic"}, "2": {"type": "x"}}})");
    EXPECT_EQ(initialCurveType(doc, 0), CurveType::arc);
    EXPECT_EQ(initialCurveType(doc, 1), CurveType::parabolic);
    EXPECT_EQ(initialCurveType(doc, 2), CurveType::arc);
    EXPECT_EQ(initialCurveType(doc, 3), CurveType::parabolic);
}

TEST(ApplyMeasurementSave, WritesPositiveValuesAndChangedCurveTypes) {
    auto doc = documentFrom(
        R"({"inputs": {"side_0": 5, "curve_1": "bad", "side_1": 8},
            "curves": {"1": {"type": "arc", "sagitta": 2}}})");
    // The result tells whether anything was written, so the two calls with a value of 0 below
    // return false.
    EXPECT_TRUE(applyMeasurementSave(doc, keyOf("side_0"), 7.25, std::nullopt));
    // One call stores the value in inputs and also changes the type of the existing curve.
    EXPECT_TRUE(applyMeasurementSave(doc, keyOf("curve_1"), 3, CurveType::parabolic));
    EXPECT_FALSE(applyMeasurementSave(doc, keyOf("angle_2"), 0, std::nullopt));
    // No curve stored for side 3: the type has nowhere to go.
    EXPECT_FALSE(applyMeasurementSave(doc, keyOf("curve_3"), 0, CurveType::arc));

    const Json written = projectDocumentToJson(doc);
    // The new curve_1 comes last although the bad text stood between the two sides. dump() prints
    // doubles with a decimal, so the untouched 8 appears as 8.0, and angle_2 has left no entry.
    EXPECT_EQ(written["inputs"].dump(), R"({"side_0":7.25,"side_1":8.0,"curve_1":3.0})");
    EXPECT_EQ(written["curves"]["1"]["type"], "parabolic");
    EXPECT_FALSE(written["curves"].contains("3"));
}

}  // namespace
}  // namespace quillmark::freeform
