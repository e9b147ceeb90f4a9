// What the measurement dialog says for each kind of key, its unit and its entry mode.
#include "freeform/prompts/measurement_prompt_texts.h"

#include <gtest/gtest.h>

#include <limits>

#include "freeform/document/project_document.h"

namespace quillmark::freeform {
namespace {

// Builds the drawing that the title cases read: four vertices, so the letters run a to d, and one
// arc on side 2. The points keep their default coordinates, because the expected texts depend on
// indexes and on the curve, not on positions.
ProjectDocument quadrilateral() {
    ProjectDocument document;
    for (int i = 0; i < 4; ++i) document.points.emplace_back();
    CurveSpec curve;
    curve.type = "arc";
    // The curve is keyed by its side index as a string. This entry is why side_2 expects the
    // straight-distance wording while sides 0, 3 and 5 keep the plain side title.
    document.curves.emplace_back("2", curve);
    return document;
}

TEST(MeasurementPromptTexts, TitleAndMessageByKind) {
    const ProjectDocument document = quadrilateral();
    struct Case {
        const char* key;
        const char* title;
        const char* message;
    };
    // Side letters come from the index modulo the four vertices: side_5 gives 5 % 4 = 1, so it
    // runs from b to c.
    const Case cases[] = {
        {"side_0", "বাহু (ab)", "রেখার সঠিক মাপ দিন"},
        // The closing side wraps to the first vertex.
        {"side_3", "বাহু (da)", "রেখার সঠিক মাপ দিন"},
        // Indexes beyond the drawing wrap too.
        {"side_5", "বাহু (bc)", "রেখার সঠিক মাপ দিন"},
        {"side_2", "কার্ভের দুই প্রান্তের সরল দূরত্ব",
         "কার্ভের শুরু থেকে শেষ প্রান্ত পর্যন্ত সোজা দূরত্ব মাপুন। এটি parabolic হিসাবের base length।"},
        {"diag_0_2", "কর্ণের মাপ", "মাঝখানের দূরত্ব"},
        {"angle_2", "c point-এর কোণ", "জমির ভেতরের কোণের মান ডিগ্রীতে দিন (০°–৩৬০°)"},
        {"curve_2", "কার্ভের সর্বোচ্চ লম্ব (h)",
         "সোজা base line-এর ঠিক মাঝখান থেকে ৯০° কোণে বাঁকা boundary পর্যন্ত সর্বোচ্চ দূরত্ব দিন। "
         "ক্ষেত্রফল = ⅔ × base × h।"},
        {"curve_station_2", "Offset station distance",
         "আগে chord মাপ দিন; station distance অবশ্যই chord-এর চেয়ে কম হবে।"},
        {"tie_prev_1", "b point থেকে আগের বাহুতে চিহ্নের দূরত্ব", "রেখার সঠিক মাপ দিন"},
        {"tie_line_3", "d point-এর দুই চিহ্নের Tie-line", "রেখার সঠিক মাপ দিন"},
    };
    for (const Case& c : cases) {
        const auto key = parseMeasurementKey(c.key);
        // A key that fails to parse ends the test here, before the dereference below; the text
        // mismatches further down let the remaining rows run.
        ASSERT_TRUE(key) << c.key;
        const MeasurementPromptTexts texts = measurementPromptTexts(document, *key);
        EXPECT_EQ(texts.title, c.title) << c.key;
        EXPECT_EQ(texts.message, c.message) << c.key;
    }
}

TEST(MeasurementPromptTexts, UnitModeAndStartingText) {
    using U = LengthInputUnit;
    struct Case {
        InputKind kind;
        U unit;
        const char* suffix;
        FfInputKind mode;
        // Lengths are stored in feet whatever the entry unit, and angles in degrees. With links,
        // 6.6 stored feet at 0.66 ft a link must read as 10.00.
        double stored;
        const char* text;
    };
    // Stands for a stored value that is not a number, which must leave the entry field empty, as
    // the zero angle does.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {InputKind::side, U::ftin, "′", FfInputKind::ftIn, 10.5, "১০.৫০"},
        {InputKind::side, U::ft, "′", FfInputKind::single, 12.345, "১২.৩৫"},
        // Ten links are kept as 6.6 feet and shown as ten again.
        {InputKind::diag, U::link, "লিংক", FfInputKind::single, 6.6, "১০.০০"},
        {InputKind::side, U::m, "′", FfInputKind::single, 3.280839895, "১.০০"},
        // Angles are typed in degrees in one field, whatever the length unit.
        {InputKind::angle, U::ftin, "ডিগ্রী", FfInputKind::single, 90, "৯০.০০"},
        {InputKind::angle, U::link, "ডিগ্রী", FfInputKind::single, 0, ""},
        {InputKind::side, U::ft, "′", FfInputKind::single, nan, ""},
    };
    for (const Case& c : cases) {
        // Names the kind and unit in each failure. Two rows share side and ft, so only the
        // compared text tells them apart.
        SCOPED_TRACE(std::string(enumName(c.kind)) + " " + std::string(enumName(c.unit)));
        EXPECT_EQ(measurementUnitSuffix(c.kind, c.unit), c.suffix);
        EXPECT_EQ(measurementInputMode(c.kind, c.unit), c.mode);
        EXPECT_EQ(storedValueEntryText(c.kind, c.unit, c.stored), c.text);
    }
}

}  // namespace
}  // namespace quillmark::freeform
