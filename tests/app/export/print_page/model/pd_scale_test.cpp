// Scale texts: the choices, free texts of the form "N inches = M miles", the left information
// column and the automatic text that follows its linked drawing.
#include "export/print_page/model/pd_scale.h"

#include <gtest/gtest.h>

#include "shell/common/bengali_text.h"

using namespace quillmark::print_page;
using quillmark::trimNumberText;

namespace {

// Covers the scale text from the stored choice to the line shown in the page header. The header
// keeps the choice, the custom text and the link to a drawing; scaleDisplayText and parseScaleText
// turn these into words, and refreshScaleLine puts them into the scale element. layoutLeftInfo
// then stacks the tapsil, scale and status lines by their heights. relinkScaleText recalculates
// the custom text when the linked drawing is resized, as long as the user has not replaced it.
PdDocument classicHeader() {
    PdDocument doc = PdDocument::create();
    doc.elements.emplace_back(
        PdJson::parse(R"({"id":"pd2-header-tapsil","type":"text","text":"মৌজা: ক\n\nজে.এল: ১"})"));
    doc.elements.emplace_back(
        PdJson::parse(R"({"id":"pd2-header-scale","type":"text","text":""})"));
    doc.elements.emplace_back(PdJson::parse(
        R"({"id":"pd2-header-scale-status","type":"text","text":"x","visible":true})"));
    return doc;
}

}  // namespace

TEST(PdScale, DisplayTextOfEachChoice) {
    struct Case {
        const char* value;
        const char* custom;
        const char* text;
    };
    // "none" shows nothing at all, while an empty value means the same as "none_design" and does
    // show a text. A blank custom text gets a placeholder, and an unknown value such as "1:3960"
    // is shown as it is.
    const Case cases[] = {
        {"none", "", ""},
        {"", "", "স্কেল বিহীন নকশা"},
        {" none_design ", "", "স্কেল বিহীন নকশা"},
        {"none_sketch", "", "স্কেলবিহীন স্কেচ ম্যাপ"},
        {"preset:8", "", "৮ ইঞ্চি = ১ মাইল"},
        {"preset:160", "", "১৬০ ইঞ্চি = ১ মাইল"},
        {"custom", "   ", "কাস্টম"},
        {"custom", "Scale: 16 inches = 1 mile", "16 inches = 1 mile"},
        {"1:3960", "", "1:3960"},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleDisplayText(c.value, c.custom), c.text) << c.value;
}

TEST(PdScale, FreeTextsAreTidied) {
    struct Case {
        const char* typed;
        const char* result;
    };
    // The leading label and whatever follows the mile are cut off, and the equals sign gets one
    // blank on each side. "milestone" must not be taken for "mile", so that text stays whole. A
    // text of another form is returned as typed.
    const Case cases[] = {
        {"Scale: 16 inches = 1 mile", "16 inches = 1 mile"},
        {"স্কেল: ১৬ইঞ্চি সমান ১ মাইল (৩৩০ ফিট/ইঞ্চি)", "১৬ ইঞ্চি = ১ মাইল"},
        {"SCALE 16 IN = 1 MILE", "16 IN = 1 MILE"},
        {"16,5 inch = 1 mile; old sheet", "16,5 inch = 1 mile"},
        {"16 inch = 1 milestone", "16 inch = 1 milestone"},
        {"1:3960", "1:3960"},
        {"  32 in=1 miles  ", "32 in = 1 miles"},
        {"scale- 8 inchi = 1 mile→", "8 inchi = 1 mile"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseScaleText(c.typed), c.result) << c.typed;
}

TEST(PdScale, TrimmedDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // At most two decimals are kept and trailing zeros go, so 20.004 gives "20". The double
    // nearest to 1.005 lies just below it and rounds down to "1", while 0.125 is exact and rounds
    // up to "0.13".
    for (const Case c : {Case{16.5, "16.5"}, Case{16, "16"}, Case{0, "0"}, Case{2.25, "2.25"},
                         Case{20.004, "20"}, Case{1.005, "1"}, Case{0.125, "0.13"}}) {
        EXPECT_EQ(trimmedDecimal(c.value), c.text) << c.value;
    }
}

TEST(PdScale, LeftInformationColumnFollowsItsFactor) {
    struct Case {
        const char* factor;
        double tapsilFont, lineH, scaleFont, scaleH;
    };
    // The factor is limited: 2 gives only twice the font size of 0.5, not four times. A factor of
    // 0 gives sizes between the other two, so it is not treated as the smallest.
    const Case cases[] = {
        {"2", 22.4, 27, 20.8, 32},
        {"0", 15.4, 19, 14.3, 22},
        {"0.5", 11.2, 14, 10.4, 20},
    };
    for (const Case& c : cases) {
        PdDocument doc = classicHeader();
        // The factor is parsed as JSON so that the header holds a number and not a string.
        doc.header["leftInfoFontScale"] = PdJson::parse(c.factor);
        layoutLeftInfo(doc);
        const PdElement& tapsil = *doc.elementById("pd2-header-tapsil");
        const PdElement& scale = *doc.elementById("pd2-header-scale");
        EXPECT_DOUBLE_EQ(looseDoubleOr(tapsil.at("fontSize"), 0), c.tapsilFont) << c.factor;
        // Two non-empty lines.
        EXPECT_DOUBLE_EQ(looseDoubleOr(tapsil.at("h"), 0), 2 * c.lineH) << c.factor;
        EXPECT_DOUBLE_EQ(looseDoubleOr(scale.at("fontSize"), 0), c.scaleFont) << c.factor;
        EXPECT_DOUBLE_EQ(looseDoubleOr(scale.at("h"), 0), c.scaleH) << c.factor;
        // For factor 2 the tapsil is 2 x 27 = 54 high, so the scale line starts at 54 + 22 + 40 =
        // 116. The status line follows at 116 + 32 + 4 = 152.
        EXPECT_DOUBLE_EQ(looseDoubleOr(scale.at("y"), 0), 2 * c.lineH + 22 + 40) << c.factor;
        EXPECT_DOUBLE_EQ(looseDoubleOr(doc.elementById("pd2-header-scale-status")->at("y"), 0),
                         2 * c.lineH + 22 + 40 + c.scaleH + 4)
            << c.factor;
    }
}

TEST(PdScale, ScaleLineShowsTheChoiceOrHides) {
    PdDocument doc = classicHeader();
    doc.header["scaleValue"] = "preset:16";
    refreshScaleLine(doc);
    EXPECT_EQ(doc.elementById("pd2-header-scale")->at("text"), "১৬ ইঞ্চি = ১ মাইল");
    EXPECT_EQ(doc.elementById("pd2-header-scale")->at("visible"), true);
    // The status line starts out visible in the sample header, so the refresh has to hide it once
    // a scale is shown.
    EXPECT_EQ(doc.elementById("pd2-header-scale-status")->at("visible"), false);
    doc.header["scaleValue"] = "none";
    refreshScaleLine(doc);
    EXPECT_EQ(doc.elementById("pd2-header-scale")->at("visible"), false);
    // A hidden scale line takes no room: the status line moves up to it.
    EXPECT_EQ(doc.elementById("pd2-header-scale-status")->at("y"),
              doc.elementById("pd2-header-scale")->at("y"));
}

TEST(PdScale, ADesignTemplateRebuildsItsFrameInstead) {
    PdDocument doc = classicHeader();
    // With a template id in the header, the refresh hands the work to the hook and leaves the
    // classic scale element alone, as its empty text shows at the end.
    doc.header["template"] = PdJson::parse(R"({"id":"bd-royal-a4"})");
    doc.header["scaleValue"] = "preset:16";
    int rebuilds = 0;
    pdFrameHooks().rebuildTemplateFrame = [&](PdDocument&) { ++rebuilds; };
    refreshScaleLine(doc);
    // The hook is shared by the whole program and the lambda refers to a local counter. It must be
    // cleared before the test ends, or a later refresh would call it with a dead reference.
    pdFrameHooks().rebuildTemplateFrame = nullptr;
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(doc.elementById("pd2-header-scale")->at("text"), "");
}

TEST(PdScale, LinkedTextFollowsTheDrawingsPrintedScale) {
    struct Case {
        double width;
        const char* text;
    };
    const char* toolLabel = "১৬ ইঞ্চি = ১ মাইল (৩৩০ ফুট/ইঞ্চি)";
    // Drawn 400 units wide at a true scale of 0.5: 200 page units print at the tool's 16 in/mile.
    const Case cases[] = {{200, nullptr},
                          {200.8, nullptr},
                          {250, "স্কেল: ২০ ইঞ্চি = ১ মাইল"},
                          {150, "স্কেল: ১২ ইঞ্চি = ১ মাইল"}};
    // The printed scale is 16 x width / 200: 250 gives 20 inches to the mile and 150 gives 12. A
    // width of 200.8 gives 16.064, close enough to keep the tool's own label, which a null text
    // stands for here.
    for (const Case& c : cases) {
        PdDocument doc = classicHeader();
        PdJson drawing = PdJson::parse(
            R"({"id":"pd2-drawing-main","type":"drawing","zone":"body","raw":{"W":400,"H":100},"trueScale":0.5,"sourceInPerMile":16})");
        drawing["w"] = c.width;
        doc.elements.emplace_back(drawing);
        doc.header["scaleValue"] = "custom";
        doc.header["scaleLinkedId"] = "pd2-drawing-main";
        doc.header["scaleSourceLabel"] = toolLabel;
        // The custom text equals the last automatic text, which marks it as not edited by the
        // user. If they differed, the relink would refuse.
        doc.header["scaleCustom"] = "old";
        doc.header["scaleAutoText"] = "old";
        EXPECT_TRUE(relinkScaleText(doc)) << c.width;
        const std::string expected = c.text ? c.text : toolLabel;
        EXPECT_EQ(doc.headerText("scaleCustom"), expected) << c.width;
        EXPECT_EQ(doc.headerText("scaleActual"), expected);
        EXPECT_EQ(doc.headerText("scaleAutoText"), expected);
        // The header keeps the full text, but the element shows the parsed one, without the
        // leading label or the part in brackets.
        EXPECT_EQ(doc.elementById("pd2-header-scale")->at("text"), parseScaleText(expected));
        // A second call finds the same text and returns false, so the result tells whether
        // anything changed.
        EXPECT_FALSE(relinkScaleText(doc)) << "unchanged text: " << c.width;
    }
}

TEST(PdScale, UserTextBreaksTheLink) {
    PdDocument doc = classicHeader();
    doc.elements.emplace_back(PdJson::parse(
        R"({"id":"img","type":"image","w":300,"sourceW":300,"trueScale":1,"sourceInPerMile":8})"));
    doc.header["scaleLinkedId"] = "img";
    doc.header["scaleValue"] = "custom";
    // This differs from the automatic text below, so it counts as the user's own wording and is
    // left alone.
    doc.header["scaleCustom"] = "আমার লেখা";
    doc.header["scaleAutoText"] = "পুরনো";
    EXPECT_FALSE(relinkScaleText(doc));
    doc.header["scaleCustom"] = "পুরনো";
    // The texts now match, but a preset is chosen instead of the custom text, so the link still
    // does not apply.
    doc.header["scaleValue"] = "preset:8";
    EXPECT_FALSE(relinkScaleText(doc));
    doc.header["scaleValue"] = "custom";
    EXPECT_TRUE(relinkScaleText(doc));  // picture width from sourceW, no source label: its own text
    EXPECT_EQ(doc.headerText("scaleCustom"), "স্কেল: ৮ ইঞ্চি = ১ মাইল");
    // Choice and texts are set so that nothing else blocks the relink; the missing element alone
    // makes it return false.
    doc.header["scaleLinkedId"] = "gone";
    doc.header["scaleAutoText"] = "x";
    doc.header["scaleCustom"] = "x";
    EXPECT_FALSE(relinkScaleText(doc));
}
