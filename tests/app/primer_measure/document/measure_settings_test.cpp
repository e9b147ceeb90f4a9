// The drawing settings' normaliser: defaults, limits, older keys and migrations, and the side
// annotation and side label scale records.
#include "primer_measure/document/measure_settings.h"

#include <gtest/gtest.h>

namespace {

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;

// Parses the text first, so a typing error in a test's JSON shows up as a parse exception and not
// as a wrong setting. The result always takes the path of a given map, never that of nullopt.
Json normalized(const char* text) {
    return normalizeDrawingSettings(Json::parse(text));
}

TEST(DrawingSettings, NothingGivesTheDefaultsWithTheDisplayDefaults) {
    const Json m = normalizeDrawingSettings(std::nullopt);
    // With the built-in display defaults every value equals the defaults table ...
    for (const auto& [key, value] : drawingSettingsDefaults().items()) {
        // A missing key ends the test here, as at() below would throw without naming the key.
        ASSERT_TRUE(m.contains(key)) << key;
        // Numbers are compared as doubles, so it makes no difference whether a value is stored as
        // an integer or a fraction.
        if (value.is_number()) {
            EXPECT_DOUBLE_EQ(m.at(key).get<double>(), value.get<double>()) << key;
        } else {
            EXPECT_EQ(m.at(key), value) << key;
        }
    }
    // These values are written out as well, since the loop alone would still pass if the table and
    // the normaliser changed together.
    EXPECT_EQ(m.at("lineWidthFt"), 0.25);
    EXPECT_EQ(m.at("centreTextScale"), 1.0);
    EXPECT_EQ(m.at("dimensionPlacement"), "inside");
    EXPECT_EQ(m.at("nativeDefaultsVersion"), 8);
}

TEST(DrawingSettings, NothingTakesTheServiceDisplayDefaults) {
    quillmark::MeasureDisplayDefaults server = quillmark::builtInMeasureDefaults();
    server.sideAnnotation = "dimension";
    server.dimensionPlacement = "outside";
    server.lineWidthScale = 2;
    server.plotTextFtAt16 = 14;
    server.lineColor = "#123456";
    // The provider applies to the whole process, so it is taken away again right after the one
    // call that needs it. The lambda holds its own copy of server.
    setCurrentMeasureDisplayDefaults([server] { return server; });
    const Json m = normalizeDrawingSettings(std::nullopt);
    setCurrentMeasureDisplayDefaults(nullptr);

    EXPECT_EQ(m.at("sideAnnotation"), "dimension");
    EXPECT_EQ(m.at("dimensionPlacement"), "outside");
    EXPECT_EQ(m.at("showSegLabels"), true);
    EXPECT_EQ(m.at("segLabelPos"), "middle");  // labels keep the server's label position
    // The service gives a factor and the drawing keeps feet: 0.25 × 2 = 0.5.
    EXPECT_EQ(m.at("lineWidthFt"), 0.5);
    EXPECT_EQ(m.at("centreTextScale"), 2.0);
    EXPECT_EQ(m.at("lineColor"), "#123456");
    // A given map, even an empty one, takes none of them.
    EXPECT_EQ(normalizeDrawingSettings(Json::object()).at("lineColor"), "#dc2626");
}

// An empty map is not the same as no map. It stands for a drawing saved without these keys, so it
// gets "outside" placement, where a new drawing gets "inside".
TEST(DrawingSettings, EmptyMapIsAnOlderDrawing) {
    const Json m = normalizeDrawingSettings(Json::object());
    EXPECT_EQ(m.at("dimensionPlacement"), "outside");
    EXPECT_EQ(m.at("segLabelPos"), "middle");
    EXPECT_EQ(m.at("sideAnnotation"), "label");
    EXPECT_EQ(m.at("pointRingScale"), 0.5);
}

// One key of the result for one given map.
TEST(DrawingSettings, ValuesAreLimitedAndMigrated) {
    // A row gives one map and one key to look up. Unit lists drop unknown names and repeats and
    // keep two at most: meter, yard, meter, link, chain becomes meter, link. An emptied list falls
    // back to the default. Numbers are held to their range, so precision 9 becomes 6 and −1
    // becomes 0, while text in place of a number gives the default 4.
    struct Case {
        const char* given;
        const char* key;
        const char* expected;  // JSON text
    };
    // nativeDefaultsVersion decides whether a value is taken as chosen or as an old default. A
    // ring scale of 1 becomes 0.5 with no version and stays 1 at version 6; 0.75 becomes 0.5 at
    // version 6 and stays at version 8. An unlisted value such as 0.9 is kept. Among the unit keys
    // segLabelUnits wins, then measurementLabelUnits, then segLabelUnit.
    const Case cases[] = {
        {R"({"segLabelUnit":"meter"})", "segLabelUnits", R"(["meter"])"},
        {R"({"measurementLabelUnits":["link","ft"],"segLabelUnit":"meter"})", "segLabelUnits",
         R"(["link","ft"])"},
        {R"({"segLabelUnits":["chain"],"measurementLabelUnits":["link"]})", "segLabelUnits",
         R"(["chain"])"},
        {R"({"segLabelUnits":["meter","yard","meter","link","chain"]})", "segLabelUnits",
         R"(["meter","link"])"},
        {R"({"segLabelUnits":[]})", "segLabelUnits", R"(["ft-in-sym"])"},
        {R"({"segLabelUnits":["yard"]})", "segLabelUnits", R"(["ft-in-sym"])"},
        {R"({"segLabelUnits":"meter"})", "segLabelUnits", R"(["ft-in-sym"])"},
        {R"({"areaLabelUnits":["katha","acre","bigha"]})", "areaLabelUnits", R"(["katha","acre"])"},
        {R"({"areaLabelUnits":["meter"]})", "areaLabelUnits", R"(["decimal"])"},
        {R"({"areaLabelPrecision":9})", "areaLabelPrecision", "6"},
        {R"({"areaLabelPrecision":-1})", "areaLabelPrecision", "0"},
        {R"({"areaLabelPrecision":"3"})", "areaLabelPrecision", "4"},
        {R"({"visualScale":100})", "visualScale", "8"},
        {R"({"pointRingOpacity":0.05})", "pointRingOpacity", "0.2"},
        {R"({"newLineDashSpacing":null})", "newLineDashSpacing", "1"},
        {R"({"fontHeightFt":0})", "fontHeightFt", "8"},
        {R"({"fontHeightFt":-2})", "fontHeightFt", "8"},
        {R"({"dimensionArrowSizeFt":"big"})", "dimensionArrowSizeFt", "4"},
        {R"({"lineWidthFt":0.5})", "lineWidthFt", "0.5"},
        {R"({"pointRingScale":1})", "pointRingScale", "0.5"},
        {R"({"pointRingScale":1,"nativeDefaultsVersion":6})", "pointRingScale", "1"},
        {R"({"pointRingScale":0.75,"nativeDefaultsVersion":8})", "pointRingScale", "0.75"},
        {R"({"pointRingScale":0.75,"nativeDefaultsVersion":6})", "pointRingScale", "0.5"},
        {R"({"pointRingScale":0.9,"nativeDefaultsVersion":6})", "pointRingScale", "0.9"},
        {R"({"labelBackground":false})", "labelBackground", "true"},
        {R"({"labelBackground":false,"nativeDefaultsVersion":8})", "labelBackground", "false"},
        {R"({"segLabelPos":"middle"})", "segLabelPos", R"("outside")"},
        {R"({"segLabelPos":"middle","nativeDefaultsVersion":5})", "segLabelPos", R"("middle")"},
        {R"({"segLabelPos":"above","nativeDefaultsVersion":8})", "segLabelPos", R"("outside")"},
        {R"({"sideAnnotation":"arrows"})", "sideAnnotation", R"("label")"},
        {R"({"sideAnnotation":null})", "sideAnnotation", R"("label")"},
        {R"({"dimensionPlacement":"middle"})", "dimensionPlacement", R"("outside")"},
        {R"({"haloWidth":"thick"})", "haloWidth", R"("thin")"},
        {R"({"labelScaleMode":"screen"})", "labelScaleMode", R"("drawing")"},
        {R"({"labelTextColor":"#abcdef"})", "areaTextColor", R"("#abcdef")"},
        {R"({"labelTextColor":"#abcdef","areaTextColor":"#000000"})", "areaTextColor",
         R"("#000000")"},
        {R"({"sideTextScale":5})", "sideTextScale", "2"},
        {R"({"sideTextScale":0.666})", "sideTextScale", "0.67"},
        {R"({"sideTextScale":"x"})", "sideTextScale", "1"},
        {R"({"sideLineScale":0.1})", "sideLineScale", "0.5"},
        {R"({"nativeDefaultsVersion":3})", "nativeDefaultsVersion", "8"},
        {R"({"dimensionPresets":{"A":{"h":2}}})", "dimensionPresets", R"({"A":{"h":2}})"},
    };
    for (const Case& c : cases) {
        const Json m = normalized(c.given);
        ASSERT_TRUE(m.contains(c.key)) << c.given;
        const Json expected = Json::parse(c.expected);
        // The expected text "8" parses as an integer while the result may be a fraction, so both
        // are read as doubles.
        if (expected.is_number()) {
            EXPECT_DOUBLE_EQ(m.at(c.key).get<double>(), expected.get<double>()) << c.given;
        } else {
            EXPECT_EQ(m.at(c.key), expected) << c.given;
        }
    }
}

// The old keys must be gone after folding, or a later pass could read them again. A null list
// counts as not given, which lets the single unit "meter" through.
TEST(DrawingSettings, OlderKeysAreFoldedAndRemoved) {
    const Json m = normalized(
        R"({"segLabelUnit":"meter","drawingReferenceZoom":2,"measurementLabelUnits":null})");
    EXPECT_FALSE(m.contains("segLabelUnit"));
    EXPECT_FALSE(m.contains("measurementLabelUnits"));
    EXPECT_FALSE(m.contains("drawingReferenceZoom"));
    EXPECT_EQ(m.at("segLabelUnits"), Json::array({"meter"}));
}

// An unknown unit name is dropped, but an entry that is not text at all is an error. This is
// stricter than text in place of the list, which gives the default.
TEST(DrawingSettings, NonTextUnitsFailAsATypeError) {
    for (const char* given :
         {R"({"segLabelUnits":["ft",3]})", R"({"measurementLabelUnits":[true]})",
          R"({"areaLabelUnits":[null]})", R"({"segLabelUnit":5})"}) {
        EXPECT_THROW(normalized(given), MeasureTypeError) << given;
    }
    // The settings themselves must be an object; an array is refused and not treated as empty.
    EXPECT_THROW(normalizeDrawingSettings(Json::array()), MeasureTypeError);
}

// The readers do not convert or fall back: a value of the wrong type throws, so they are meant for
// settings that have been normalised.
TEST(DrawingSettings, ReadersRequireTheirTypes) {
    const Json m = normalizeDrawingSettings(Json::object());
    EXPECT_EQ(settingsStringList(m, "areaLabelUnits"), std::vector<std::string>{"decimal"});
    EXPECT_EQ(settingsNumber(m, "fontHeightFt"), 8.0);
    EXPECT_THROW(settingsNumber(m, "haloWidth"), MeasureTypeError);
    EXPECT_THROW(settingsStringList(m, "fontHeightFt"), MeasureTypeError);
    EXPECT_TRUE(settingsIsOn(m, "snap"));
    // Only a real JSON true is on. The text "true", the number 1 and a missing key all count as
    // off, without throwing.
    EXPECT_FALSE(settingsIsOn(Json{{"snap", "true"}}, "snap"));
    EXPECT_FALSE(settingsIsOn(Json{{"snap", 1}}, "snap"));
    EXPECT_FALSE(settingsIsOn(Json::object(), "snap"));
}

TEST(SideAnnotation, ItemOverridesAndFallsBack) {
    Json settings = normalizeDrawingSettings(Json::object());
    // The three keys are set to values that differ from the fallbacks, so the table shows which
    // source an answer came from.
    settings["sideAnnotation"] = "dimension";
    settings["dimensionPlacement"] = "inside";
    settings["segLabelPos"] = "middle";
    struct Case {
        const char* data;
        SideAnnotation expected;
    };
    // "middle" is a place for labels only, so a dimension with it falls back to "outside". The
    // kind "none" also reports "outside". An unknown kind or a record that is not an object gives
    // the drawing's own pair.
    const Case cases[] = {
        {R"({"sideAnnotation":{"kind":"dimension","placement":"middle"}})",
         {"dimension", "outside"}},
        {R"({"sideAnnotation":{"kind":"label","placement":"middle"}})", {"label", "middle"}},
        {R"({"sideAnnotation":{"kind":"none"}})", {"none", "outside"}},
        {R"({"sideAnnotation":{"kind":"arrows","placement":"inside"}})", {"dimension", "inside"}},
        {R"({"sideAnnotation":"label"})", {"dimension", "inside"}},
        {R"({})", {"dimension", "inside"}},
    };
    for (const Case& c : cases) {
        MeasureItem item{"plot", {}, Json::parse(c.data)};
        EXPECT_EQ(sideAnnotationFor(settings, item), c.expected) << c.data;
    }

    // With labels the place comes from segLabelPos: the item's own "inside" first, then the
    // drawing's "middle".
    settings["sideAnnotation"] = "label";
    MeasureItem own{"plot", {}, Json{{"segLabelPos", "inside"}}};
    EXPECT_EQ(sideAnnotationFor(settings, own), (SideAnnotation{"label", "inside"}));
    MeasureItem plain{"plot", {}, Json::object()};
    EXPECT_EQ(sideAnnotationFor(settings, plain), (SideAnnotation{"label", "middle"}));
    // The older switch still wins over the kind: with it off, "label" turns into "none".
    settings["showSegLabels"] = false;
    EXPECT_EQ(sideAnnotationFor(settings, plain), (SideAnnotation{"none", "outside"}));
}

TEST(SideAnnotation, WrittenIntoTheThreeKeys) {
    Json settings = normalizeDrawingSettings(Json::object());
    // A dimension writes its place to dimensionPlacement and leaves the label position at
    // "middle". Each kind thus keeps its own last place when the user changes between them.
    applySideAnnotation(settings, {"dimension", "inside"});
    EXPECT_EQ(settings.at("sideAnnotation"), "dimension");
    EXPECT_EQ(settings.at("dimensionPlacement"), "inside");
    EXPECT_EQ(settings.at("segLabelPos"), "middle");
    EXPECT_EQ(settings.at("showSegLabels"), true);

    applySideAnnotation(settings, {"label", "inside"});
    EXPECT_EQ(settings.at("segLabelPos"), "inside");
    EXPECT_EQ(settings.at("dimensionPlacement"), "inside");

    // "none" has no place of its own, so the given "middle" is not stored and the earlier "inside"
    // remains. showSegLabels is kept in step for code that reads the switch.
    applySideAnnotation(settings, {"none", "middle"});
    EXPECT_EQ(settings.at("sideAnnotation"), "none");
    EXPECT_EQ(settings.at("showSegLabels"), false);
    EXPECT_EQ(settings.at("segLabelPos"), "inside");
}

TEST(SideLabelScale, ItemFactorsOrTheDrawings) {
    Json settings = normalized(R"({"sideTextScale":1.25,"sideLineScale":2})");
    // A record with one valid factor is used as a whole: the missing line factor is 1, not the
    // drawing's 2.
    const MeasureItem half{"plot", {}, Json::parse(R"({"sideScale":{"text":1.5}})")};
    EXPECT_EQ(sideLabelScaleFor(settings, half), (SideLabelScale{1.5, 1.0}));
    // Text instead of a number leaves the record without a usable factor, so both come from the
    // drawing.
    const MeasureItem wrong{"plot", {}, Json::parse(R"({"sideScale":{"text":"big"}})")};
    EXPECT_EQ(sideLabelScaleFor(settings, wrong), (SideLabelScale{1.25, 2.0}));
    EXPECT_EQ(SideLabelScale::fromJson(Json::parse(R"({"line":9})")), (SideLabelScale{1.0, 2.5}));
    // The text factor is raised to its lower limit of 0.6. Factors are rounded to two decimals,
    // and 1.005 is stored slightly below its written value, so it becomes 1.0 and not 1.01.
    EXPECT_EQ((SideLabelScale{0.125, 1.005}.normalized()), (SideLabelScale{0.6, 1.0}));
}

// Here nothing is borrowed from the drawing. An empty result means that the item has no factors of
// its own, which a caller can tell from factors that happen to be 1.
TEST(SideLabelScale, AnItemsOwnFactorsOnly) {
    const struct {
        const char* data;
        std::optional<SideLabelScale> own;
    } cases[] = {
        {R"({"sideScale":{"text":1.5}})", SideLabelScale{1.5, 1.0}},
        {R"({"sideScale":{"line":0.1,"text":5}})", SideLabelScale{2.0, 0.5}},
        {R"({"sideScale":{"text":"big"}})", std::nullopt},
        {R"({"sideScale":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([1,2])", std::nullopt},
    };
    // The last row has an array where the item data should be an object; it must give an empty
    // result and not throw.
    for (const auto& c : cases) {
        const MeasureItem item{"plot", {}, Json::parse(c.data)};
        EXPECT_EQ(SideLabelScale::ofItem(item), c.own) << c.data;
    }
}

// The list names the sizes that a user has set by hand. Sorting it and keeping each key once makes
// the saved settings the same whatever the order of the changes.
TEST(DrawingSettings, UserSizeKeysStaySortedAndOnce) {
    Json settings = normalizeDrawingSettings(Json::object());
    EXPECT_TRUE(userSizeKeys(settings).empty());
    markUserSizeKey(settings, "fontHeightFt");
    markUserSizeKey(settings, "dimensionArrowSizeFt");
    markUserSizeKey(settings, "fontHeightFt");
    markUserSizeKey(settings, "lineWidthFt");  // not a size the automatic sizing sets
    EXPECT_EQ(settings.at("userSizeKeys"), Json::array({"dimensionArrowSizeFt", "fontHeightFt"}));
    // The key travels through the normaliser unchanged.
    EXPECT_EQ(normalizeDrawingSettings(settings).at("userSizeKeys"), settings.at("userSizeKeys"));
    // A single text in place of the list is read as no keys and is not taken for a list of one.
    EXPECT_TRUE(userSizeKeys(Json{{"userSizeKeys", "fontHeightFt"}}).empty());
}

TEST(RememberedStyle, OnlyAnObjectIsTaken) {
    // The remembered text goes through the normaliser too, so the height of −1 comes back as the
    // default 8.
    const auto style = rememberedStyleFromText(R"({"lineColor":"#00ff00","fontHeightFt":-1})");
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->at("lineColor"), "#00ff00");
    EXPECT_EQ(style->at("fontHeightFt"), 8.0);
    // Text that does not parse, a value that is not an object and a unit of the wrong type all end
    // as "no style". The normaliser's exception must not get out of this function.
    for (const char* text : {"", "[1]", "{broken", R"({"segLabelUnits":[1]})"}) {
        EXPECT_FALSE(rememberedStyleFromText(text).has_value()) << text;
    }
}

}  // namespace
