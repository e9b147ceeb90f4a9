// Entity display texts with overrides and clean-up, text properties, and entity colours through
// overrides, true colours, ByBlock, ByLayer, the colour index and the background default.

#include "cad/cad_entity_text.h"

#include <gtest/gtest.h>

#include "cad/cad_drawing_model.h"
#include "cad_model_support.h"

namespace quillmark::cad {
namespace {

using namespace test;

// QColor::name() writes lower-case "#rrggbb" and leaves alpha out, so expected values must be
// lower case too: the override "#00FF00" compares as "#00ff00".
std::string hexOf(const QColor& c) {
    return c.name().toStdString();
}

// Each case builds a model with a single record and reads its text back. An escape takes exactly
// four hexadecimal digits, so "\U+0041B" is U+0041 followed by a plain B, although B is itself a
// hexadecimal digit. Two escapes can make one character: D83D and DE00 give 0x10000 + (0x3D << 10)
// + 0x200 = 0x1F600, while a high half alone becomes U+FFFD.
TEST(CadEntityText, DisplayTextFromOverridesAndRecordKeys) {
    struct Case {
        const char* what;
        Json fields;
        // Null means that no override is stored. An override is returned untouched, so its "\P"
        // stays two characters where the same text in a record becomes a line break.
        Json override_;
        std::string expected;
    } cases[] = {
        {"override kept as typed", Json{{"text_value", "x"}}, "a\\Pb", "a\\Pb"},
        {"paragraph break", Json{{"text", "a\\Pb"}}, nullptr, "a\nb"},
        {"lower-case p is text", Json{{"text", "a\\pb"}}, nullptr, "a\\pb"},
        {"unicode escape", Json{{"text_value", "\\U+0041B"}}, nullptr, "AB"},
        {"lower-case hex digits", Json{{"text_value", "\\U+09af"}}, nullptr, "\u09AF"},
        {"lower-case u stays", Json{{"text_value", "\\u+0041"}}, nullptr, "\\u+0041"},
        {"three digits stay", Json{{"text_value", "\\U+041"}}, nullptr, "\\U+041"},
        {"non-hex digit stays", Json{{"text_value", "\\U+041G"}}, nullptr, "\\U+041G"},
        {"surrogate pair", Json{{"text_value", "\\U+D83D\\U+DE00"}}, nullptr, "\U0001F600"},
        {"lone surrogate", Json{{"text_value", "\\U+D800x"}}, nullptr, "\uFFFDx"},
        {"converted form first", Json{{"quillmarkUnicode", "uni"}, {"text_value", "raw"}}, nullptr,
         "uni"},
        {"paragraph text", Json{{"text", "para"}}, nullptr, "para"},
        {"other formatting kept", Json{{"text", "{\\fArial;x}"}}, nullptr, "{\\fArial;x}"},
        {"no text", Json::object(), nullptr, ""},
    };
    for (const auto& c : cases) {
        // A fresh record for each case keeps the keys of one case out of the next; update() then
        // lays the case's fields over the base record.
        Json record = entity("TEXT", 10);
        record.update(c.fields);
        cad::CadViewEdits edits;
        // Edits must be filled in before the model is built from them. The key is the handle
        // written as text, "10" for handle 10.
        if (!c.override_.is_null()) edits.textOverrides["10"] = c.override_;
        const CadDrawing model = buildCadDrawing(listOf(Json::array({record})), edits);
        EXPECT_EQ(model.entityText(*model.handleIndex.at("10")), c.expected) << c.what;
    }
}

// Edited properties are merged into a returned record, while the stored one keeps its file values.
// Keys without an edit, here text_value, come through unchanged.
TEST(CadEntityText, TextPropertiesGoOverACopy) {
    Json record = entity("TEXT", 10);
    record["height"] = 1.0;
    record["rotation"] = 0.0;
    record["text_value"] = "t";
    cad::CadViewEdits edits;
    edits.textProperties["10"] = Json{{"height", 5.0}, {"rotation", 0.5}};
    const CadDrawing model = buildCadDrawing(listOf(Json::array({record})), edits);
    // This must stay a reference into the model: a copy taken here would keep 1.0 and 0.0 even if
    // the call changed the stored record.
    const Json& own = *model.handleIndex.at("10");
    const Json shown = model.withTextProperties(own);
    EXPECT_EQ(shown["height"], 5.0);
    EXPECT_EQ(shown["rotation"], 0.5);
    EXPECT_EQ(shown["text_value"], "t");
    EXPECT_EQ(own["height"], 1.0);
    EXPECT_EQ(own["rotation"], 0.0);
    // Handle 11 has no entry in textProperties and is not in the model either, so the record has
    // to come back equal.
    Json other = entity("TEXT", 11);
    EXPECT_EQ(model.withTextProperties(other), other);
}

// The entity override comes first, then the record's own colour, then the layer's override, the
// layer record and the background default. A layer override therefore shows only when the entity
// defers to its layer: index 1 stays red under "#123456", index 256 takes it. An override that
// does not parse, such as "green", gives the fixed "#dc2626" and does not fall back to the index.
TEST(CadEntityColor, ResolutionOrder) {
    const std::optional<QColor> none;
    const QColor blue(0, 0, 255);
    const QColor magenta(255, 0, 255);
    struct Case {
        const char* what;
        // In an rgb value the top byte selects the method and the low three bytes hold the colour:
        // c2ff8000 gives ff8000, c1 means ByBlock and c0 ByLayer. With flag 128, rgb 255 is
        // 0x0000ff, blue, and beats index 3.
        Json color;       // the record's "color"; null leaves it out
        Json layerColor;  // the LAYER record's "color"; null leaves it out
        const char* entityOverride;
        const char* layerOverride;
        // Matters to ByBlock entities. With a value, index 0 takes it; when empty, as at top
        // level, the layer decides, so index 2 on the layer gives yellow.
        std::optional<QColor> inherited;
        bool dark;
        const char* expected;
    } cases[] = {
        {"index 1", Json{{"index", 1}}, nullptr, nullptr, nullptr, none, true, "#ff0000"},
        {"layer off", Json{{"index", -1}}, nullptr, nullptr, nullptr, none, true, "#ff0000"},
        {"index 7 dark", Json{{"index", 7}}, nullptr, nullptr, nullptr, none, true, "#ffffff"},
        {"index 7 light", Json{{"index", 7}}, nullptr, nullptr, nullptr, none, false, "#263238"},
        {"index out of range", Json{{"index", 300}}, Json{{"index", 3}}, nullptr, nullptr, none,
         true, "#00ff00"},
        {"real index cut", Json{{"index", 1.9}}, nullptr, nullptr, nullptr, none, true, "#ff0000"},
        {"not a map", Json(5), nullptr, nullptr, nullptr, none, true, "#0000ff"},
        {"true colour text", Json{{"index", 256}, {"rgb", "c2ff8000"}}, nullptr, nullptr, nullptr,
         none, true, "#ff8000"},
        {"true colour with 0x", Json{{"index", 256}, {"rgb", "0xc200ff00"}}, nullptr, nullptr,
         nullptr, none, true, "#00ff00"},
        {"true colour flag", Json{{"index", 3}, {"flag", 128}, {"rgb", 255}}, nullptr, nullptr,
         nullptr, none, true, "#0000ff"},
        {"ByBlock at top level", Json{{"index", 0}}, Json{{"index", 2}}, nullptr, nullptr, none,
         true, "#ffff00"},
        {"ByBlock in a reference", Json{{"index", 0}}, Json{{"index", 2}}, nullptr, nullptr, blue,
         true, "#0000ff"},
        {"ByBlock by rgb", Json{{"index", 256}, {"rgb", "c1000000"}}, nullptr, nullptr, nullptr,
         magenta, true, "#ff00ff"},
        {"ByLayer by rgb", Json{{"index", 3}, {"rgb", "c0000000"}}, Json{{"index", 1}}, nullptr,
         nullptr, none, true, "#ff0000"},
        {"unreadable rgb", Json{{"index", 256}, {"rgb", "c2zz"}}, Json{{"index", 5}}, nullptr,
         nullptr, none, true, "#0000ff"},
        // Only "0x" is taken out: what is left must be hexadecimal digits alone, so an upper-case
        // prefix or a leading blank does not read and the index decides.
        {"upper-case prefix", Json{{"index", 3}, {"rgb", "0XC2FF0000"}}, nullptr, nullptr, nullptr,
         none, true, "#00ff00"},
        {"leading tab", Json{{"index", 3}, {"rgb", "\tc2ff0000"}}, nullptr, nullptr, nullptr, none,
         true, "#00ff00"},
        {"trailing blank", Json{{"index", 3}, {"rgb", "c2ff0000 "}}, nullptr, nullptr, nullptr,
         none, true, "#00ff00"},
        {"no colour, layer 7", nullptr, Json{{"index", 7}}, nullptr, nullptr, none, false,
         "#263238"},
        {"nothing at all", nullptr, nullptr, nullptr, nullptr, none, true, "#ffffff"},
        {"entity override wins", Json{{"index", 256}, {"rgb", "c2ff8000"}}, nullptr, "#00FF00",
         nullptr, none, true, "#00ff00"},
        {"bad entity override", Json{{"index", 1}}, nullptr, "green", nullptr, none, true,
         "#dc2626"},
        {"layer override over layer record", Json{{"index", 256}}, Json{{"index", 1}}, nullptr,
         "#123456", none, true, "#123456"},
        {"own index over layer override", Json{{"index", 1}}, nullptr, nullptr, "#123456", none,
         true, "#ff0000"},
    };
    for (const auto& c : cases) {
        Json record = line(10, pt(0, 0), pt(1, 1));
        record["layer"] = ref(7);
        // The key is left out rather than set to null, so the cases without a colour test a record
        // that has no "color" at all.
        if (!c.color.is_null()) record["color"] = c.color;
        cad::CadViewEdits edits;
        edits.darkBackground = c.dark;
        if (c.entityOverride) edits.entityColors["10"] = c.entityOverride;
        // Layer overrides are keyed by layer name, whereas entity overrides are keyed by handle.
        // The name has to match that of layer 7, which the record refers to.
        if (c.layerOverride) edits.layerColors["WALLS"] = c.layerOverride;
        const CadDrawing model =
            buildCadDrawing(listOf(Json::array({layer(7, "WALLS", c.layerColor), record})), edits);
        EXPECT_EQ(hexOf(model.entityColor(*model.handleIndex.at("10"), c.inherited)), c.expected)
            << c.what;
    }
}

TEST(CadEntityColor, InheritedColourComesFromTheReference) {
    // A ByBlock member takes the colour its reference resolves to.
    Json member = owned(line(50, pt(0, 0), pt(1, 1)), 2);
    member["color"] = Json{{"index", 0}};
    Json reference = entity("INSERT", 60);
    reference["block_header"] = ref(2);
    reference["color"] = Json{{"index", 5}};
    const CadDrawing model =
        buildCadDrawing(listOf(Json::array({blockHeader(2, "B"), member, reference})));
    // The reference is resolved first and its result handed on as the inherited colour. Index 5 on
    // the reference gives blue, which the member with index 0 then takes.
    const QColor referenceColour = model.entityColor(*model.handleIndex.at("60"));
    EXPECT_EQ(hexOf(model.entityColor(*model.handleIndex.at("50"), referenceColour)), "#0000ff");
}

// From 10 to 249 each group of ten is one hue, 15 degrees apart, and the last digit picks the
// shade; odd digits are paler than the even ones before them. Index 20 is 15 degrees: 255 * 15 /
// 60 = 63.75, cut to 63. Index 90 is eight steps on, 120 degrees, pure green. The entries from 250
// are greys.
TEST(AciPalette, ComputedEntries) {
    struct Case {
        int index;
        int r, g, b;
    } cases[] = {
        {0, 0, 0, 0},         {1, 255, 0, 0},      {8, 65, 65, 65},   {9, 128, 128, 128},
        {10, 255, 0, 0},      {11, 255, 170, 170}, {12, 189, 0, 0},   {13, 189, 126, 126},
        {14, 129, 0, 0},      {15, 129, 86, 86},   {16, 104, 0, 0},   {17, 104, 69, 69},
        {18, 79, 0, 0},       {19, 79, 53, 53},    {20, 255, 63, 0},  {21, 255, 191, 170},
        {90, 0, 255, 0},      {249, 79, 53, 59},   {250, 51, 51, 51}, {254, 190, 190, 190},
        {255, 255, 255, 255},
    };
    const auto& palette = aciPalette();
    for (const auto& c : cases) {
        EXPECT_EQ(palette[c.index], QColor(c.r, c.g, c.b)) << c.index;
    }
    // Both calls must return the same object, so a caller may keep the reference and the table is
    // not built again at a new address.
    EXPECT_EQ(&aciPalette(), &palette);
}

}  // namespace
}  // namespace quillmark::cad
