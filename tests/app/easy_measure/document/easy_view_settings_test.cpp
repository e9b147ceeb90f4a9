// The easy workspace's display settings: factory values and key order, limits, migrations of old
// maps, the corner symbol and unit list rules, and the service's display defaults taken once.
#include "easy_measure/model/easy_view_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "services/client/measure_defaults_service.h"

namespace quillmark::easy {
namespace {

// Returns the keys in the order the map yields them, unsorted, so comparing the result with a list
// checks order as well as presence.
std::vector<std::string> settingKeys(const Json& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    return keys;
}

// Starts from a factory record and lays the map over it, so whatever the map leaves out shows how
// an absent key is read. A format error from applyJson passes through to the caller.
MeasureViewSettings applied(const Json& map) {
    MeasureViewSettings settings;
    settings.applyJson(map);
    return settings;
}

}  // namespace

TEST(MeasureViewSettingsTest, WritesEveryKeyInItsOrderWithFactoryValues) {
    const std::vector<std::string> order = {"visualScale",
                                            "lineThicknessScale",
                                            "pointRingStyle",
                                            "pointRingStyleChosen",
                                            "pointRingScale",
                                            "pointRingOpacity",
                                            "newLineStyle",
                                            "newLineDashSpacing",
                                            "labelScaleMode",
                                            "labelHeightFt",
                                            "labelHeightUser",
                                            "scaleTextInches",
                                            "labelDefaultsVersion",
                                            "showMap",
                                            "showDiag",
                                            "showArea",
                                            "snap",
                                            "showNames",
                                            "showDag",
                                            "showSegLabels",
                                            "segLabelPos",
                                            "sideAnnotation",
                                            "dimensionPlacement",
                                            "sideTextScale",
                                            "sideLineScale",
                                            "segLabelUnit",
                                            "measurementLabelUnits",
                                            "areaLabelUnits",
                                            "areaLabelPrecision",
                                            "showDecLabels",
                                            "showCornerDots",
                                            "showAnglesAlways",
                                            "lineColor",
                                            "textColor",
                                            "dimensionColor",
                                            "dimTextStroke",
                                            "dimTextStrokeColor",
                                            "liveSideLengths",
                                            "centreTextScale",
                                            "remoteApplied",
                                            "showSurveyIds",
                                            "showSurveyCodes",
                                            "showMagnifier",
                                            "cornerPinSize",
                                            "smartLabels"};
    // Guards the list above against an entry lost or added by accident; a new setting has to
    // change both the list and this number.
    ASSERT_EQ(order.size(), 45u);

    // Both optional keys get a value here, since they are written only when set. That makes all 45
    // keys appear.
    MeasureViewSettings full;
    full.scaleTextInches = 0.12;
    full.remoteApplied = Json{{"lineColor", "#000000"}};
    EXPECT_EQ(settingKeys(full.toJson()), order);

    // A fresh record leaves out the two optional keys.
    std::vector<std::string> fresh = order;
    // Erasing by value leaves the order of the other 43 keys as it was.
    std::erase(fresh, "scaleTextInches");
    std::erase(fresh, "remoteApplied");
    const Json factory = MeasureViewSettings::defaults().toJson();
    EXPECT_EQ(settingKeys(factory), fresh);

    EXPECT_EQ(factory.at("labelDefaultsVersion"), Json(3));
    // JSON numbers 3 and 3.0 compare equal, so the equality check above cannot tell them apart.
    // The number kind is therefore tested separately, as it decides how the value is written to
    // text.
    EXPECT_TRUE(factory.at("labelDefaultsVersion").is_number_integer());
    EXPECT_TRUE(factory.at("areaLabelPrecision").is_number_integer());
    EXPECT_TRUE(factory.at("pointRingScale").is_number_float());
    EXPECT_EQ(factory.at("segLabelUnit"), Json("ft-in-sym"));
    EXPECT_EQ(factory.at("measurementLabelUnits"), Json::array({"ft-in-sym"}));
    EXPECT_EQ(factory.at("areaLabelUnits"), Json::array({"decimal"}));
    EXPECT_EQ(factory.at("dimensionPlacement"), Json("inside"));
    EXPECT_EQ(factory.at("visualScale"), Json(1.1));
    EXPECT_EQ(factory.at("lineThicknessScale"), Json(2.3));
}

TEST(MeasureViewSettingsTest, EmptyMapKeepsFactoryValuesButDimensionPlacement) {
    // A new record says "inside", but a map without the placement key is read as "outside". This
    // is the one setting where an absent key does not mean the factory value.
    Json expected = MeasureViewSettings::defaults().toJson();
    expected["dimensionPlacement"] = "outside";
    EXPECT_EQ(applied(Json::object()).toJson(), expected);
}

TEST(MeasureViewSettingsTest, ReadsValuesWithinLimitsAndMigrates) {
    struct Case {
        // Shown by the trace on failure, since all the cases run through the same checks.
        const char* name;
        Json map;
        // The key looked up in the written result, which need not be one from the input. In the
        // case with "ft", "meter" and "chain", the input is the unit list and the checked key is
        // the single unit, which follows the first entry.
        const char* key;
        Json expected;
    };
    // Out-of-range numbers go to the nearest limit, such as a ring scale of 5 to 1.15 and 0.1 to
    // 0.3. The visual scale is different: exactly 0.4 is taken as the old default and becomes 1.1,
    // while 0.41 stays. Label heights depend on the stored version: 5 with version 2 becomes 8,
    // but 5 or even 0 with version 3 is kept. The "screen" mode likewise survives only with
    // version 3 and turns into "drawing" with version 1.
    const Case cases[] = {
        {"old default visual scale", {{"visualScale", 0.4}}, "visualScale", 1.1},
        {"near visual scale stays", {{"visualScale", 0.41}}, "visualScale", 0.41},
        {"ring scale high", {{"pointRingScale", 5}}, "pointRingScale", 1.15},
        {"ring scale low", {{"pointRingScale", 0.1}}, "pointRingScale", 0.3},
        {"ring opacity low", {{"pointRingOpacity", 0}}, "pointRingOpacity", 0.2},
        {"ring opacity high", {{"pointRingOpacity", 1}}, "pointRingOpacity", 0.9},
        {"dash spacing high", {{"newLineDashSpacing", 9}}, "newLineDashSpacing", 3.0},
        {"label height cut",
         {{"labelHeightFt", 900}, {"labelDefaultsVersion", 3}},
         "labelHeightFt",
         500.0},
        {"old 5 ft labels v2",
         {{"labelHeightFt", 5}, {"labelDefaultsVersion", 2}},
         "labelHeightFt",
         8.0},
        {"5 ft labels v3 stay",
         {{"labelHeightFt", 5}, {"labelDefaultsVersion", 3}},
         "labelHeightFt",
         5.0},
        {"negative height v1",
         {{"labelHeightFt", -3}, {"labelDefaultsVersion", 1}},
         "labelHeightFt",
         8.0},
        {"zero height v3 stays",
         {{"labelHeightFt", 0}, {"labelDefaultsVersion", 3}},
         "labelHeightFt",
         0.0},
        {"screen mode v3",
         {{"labelScaleMode", "screen"}, {"labelDefaultsVersion", 3}},
         "labelScaleMode",
         "screen"},
        {"screen mode v1 migrates",
         {{"labelScaleMode", "screen"}, {"labelDefaultsVersion", 1}},
         "labelScaleMode",
         "drawing"},
        {"unknown mode",
         {{"labelScaleMode", "paper"}, {"labelDefaultsVersion", 3}},
         "labelScaleMode",
         "drawing"},
        {"area units deduplicated",
         {{"areaLabelUnits", {"katha", "katha", "acre", "sqft"}}},
         "areaLabelUnits",
         Json::array({"katha", "acre"})},
        {"area unit single text",
         {{"areaLabelUnits", "bigha"}},
         "areaLabelUnits",
         Json::array({"bigha"})},
        {"area unit unknown",
         {{"areaLabelUnits", {"morgen"}}},
         "areaLabelUnits",
         Json::array({"decimal"})},
        {"length units absent keep list",
         {{"segLabelUnit", "meter"}},
         "measurementLabelUnits",
         Json::array({"ft-in-sym"})},
        {"length units empty take fallback",
         {{"measurementLabelUnits", Json::array()}, {"segLabelUnit", "meter"}},
         "measurementLabelUnits",
         Json::array({"meter"})},
        {"length fallback unknown",
         {{"measurementLabelUnits", Json::array()}, {"segLabelUnit", "yard"}},
         "measurementLabelUnits",
         Json::array({"ft-in-sym"})},
        {"length units two kept",
         {{"measurementLabelUnits", {"ft", "meter", "chain"}}},
         "segLabelUnit",
         "ft"},
        {"precision high", {{"areaLabelPrecision", 9}}, "areaLabelPrecision", 6},
        {"precision rounded", {{"areaLabelPrecision", 2.6}}, "areaLabelPrecision", 3},
        {"precision negative", {{"areaLabelPrecision", -2}}, "areaLabelPrecision", 0},
        {"centre text low", {{"centreTextScale", 0}}, "centreTextScale", 0.2},
        {"centre text high", {{"centreTextScale", 12}}, "centreTextScale", 5.0},
        {"side text high", {{"sideTextScale", 3}}, "sideTextScale", 2.0},
        {"side text two decimals", {{"sideTextScale", 1.234}}, "sideTextScale", 1.23},
        {"side line low", {{"sideLineScale", 0.1}}, "sideLineScale", 0.5},
        {"label position", {{"segLabelPos", "inside"}}, "segLabelPos", "inside"},
        {"label position unknown", {{"segLabelPos", "above"}}, "segLabelPos", "middle"},
        {"annotation dimension", {{"sideAnnotation", "dimension"}}, "sideAnnotation", "dimension"},
        {"annotation unknown", {{"sideAnnotation", "arrows"}}, "sideAnnotation", "label"},
        {"placement inside", {{"dimensionPlacement", "inside"}}, "dimensionPlacement", "inside"},
        {"pin size fixed", {{"cornerPinSize", "fixed"}}, "cornerPinSize", "fixed"},
        {"pin size unknown", {{"cornerPinSize", "big"}}, "cornerPinSize", "zoom"},
        {"map always shown", {{"showMap", false}}, "showMap", true},
        {"flag replaces", {{"showNames", true}}, "showNames", true},
        {"flag of wrong kind ignored", {{"showArea", "no"}}, "showArea", true},
        {"colour replaces", {{"lineColor", "#123456"}}, "lineColor", "#123456"},
        {"colour of wrong kind ignored", {{"textColor", 5}}, "textColor", "#111827"},
        {"remote map replaces", {{"remoteApplied", {{"a", 1}}}}, "remoteApplied", {{"a", 1}}},
        {"scale text inches", {{"scaleTextInches", 0.1}}, "scaleTextInches", 0.1},
    };
    // Wrong kinds are treated by key. A flag or colour of the wrong kind is ignored and keeps its
    // factory value, an unknown word falls back to a known one, and the map flag stays true even
    // when false is stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check goes through the written form, so it covers reading and writing together.
        const Json written = applied(c.map).toJson();
        ASSERT_TRUE(written.contains(c.key));
        // The expected value's kind picks the comparison. Fractions get a small tolerance for
        // limiting and rounding, as with 1.234 cut to 1.23, while whole numbers, texts, flags and
        // lists must match exactly.
        if (c.expected.is_number_float()) {
            EXPECT_NEAR(written.at(c.key).get<double>(), c.expected.get<double>(), 1e-12);
        } else {
            EXPECT_EQ(written.at(c.key), c.expected);
        }
    }
}

TEST(MeasureViewSettingsTest, CornerSymbolKeepsARingOnlyWhenChosen) {
    struct Case {
        Json map;
        const char* style;
        bool chosen;
    };
    // A ring without the chosen flag turns into a dot that counts as not chosen. Older names are
    // translated, "crosshair" to "cross" and "diamond" to "square", and unknown or non-text styles
    // become "dot". For styles other than the ring a missing flag reads as true, but a stored
    // false is kept.
    const Case cases[] = {
        {{{"pointRingStyle", "ring"}}, "dot", false},
        {{{"pointRingStyle", "ring"}, {"pointRingStyleChosen", true}}, "ring", true},
        {{{"pointRingStyle", "crosshair"}}, "cross", true},
        {{{"pointRingStyle", "diamond"}, {"pointRingStyleChosen", false}}, "square", false},
        {{{"pointRingStyle", "star"}}, "dot", true},
        {{{"pointRingStyle", 3}, {"pointRingStyleChosen", true}}, "dot", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map.dump());
        const MeasureViewSettings settings = applied(c.map);
        EXPECT_EQ(settings.pointRingStyle, c.style);
        EXPECT_EQ(settings.pointRingStyleChosen, c.chosen);
    }
}

TEST(MeasureViewSettingsTest, LabelHeightKeyResetsUserFlagAndScaleText) {
    MeasureViewSettings settings;
    // Both fields are set directly to non-factory values, so a reset by applyJson becomes visible.
    settings.labelHeightUser = true;
    settings.scaleTextInches = 0.2;

    // Without the height key both stay.
    settings.applyJson(Json{{"labelDefaultsVersion", 3}});
    // The map holds only the version. Giving it as 3 keeps the migration of older label settings
    // out of this check.
    EXPECT_TRUE(settings.labelHeightUser);
    EXPECT_EQ(settings.scaleTextInches, 0.2);

    // A stored height without the user flag or a usable text scale was set by the program.
    settings.applyJson(
        Json{{"labelHeightFt", 12}, {"scaleTextInches", 0}, {"labelDefaultsVersion", 3}});
    // The map has a height but no user flag, so the flag is cleared instead of keeping its earlier
    // true.
    EXPECT_FALSE(settings.labelHeightUser);
    // A stored text scale of 0 is not usable and leaves the optional empty; it is not kept as a
    // zero.
    EXPECT_FALSE(settings.scaleTextInches.has_value());
    EXPECT_EQ(settings.labelHeightFt, 12.0);
}

TEST(MeasureViewSettingsTest, NonNumberUnderNumberKeyFailsAndChangesNothing) {
    // Each map pairs a valid flag with one bad number. Text such as "1.2" is not converted, and a
    // boolean or a list does not pass for a number either.
    const Json cases[] = {
        {{"showNames", true}, {"visualScale", "1.2"}},
        {{"showNames", true}, {"labelDefaultsVersion", "3"}},
        {{"showNames", true}, {"areaLabelPrecision", true}},
        {{"showNames", true}, {"scaleTextInches", Json::array({1})}},
    };
    for (const Json& map : cases) {
        SCOPED_TRACE(map.dump());
        MeasureViewSettings settings;
        EXPECT_THROW(settings.applyJson(map), EasyFormatError);
        // The whole record is compared, so the valid flag must not have been taken over either.
        // Reading therefore either succeeds completely or leaves the settings as they were.
        EXPECT_EQ(settings.toJson(), MeasureViewSettings::defaults().toJson());
    }
}

TEST(MeasureViewSettingsTest, WrittenSettingsReadBackUnchanged) {
    MeasureViewSettings settings;
    // The values here differ from the factory ones yet stay within the limits, because a value
    // that reading would adjust could not come back unchanged.
    settings.visualScale = 0.9;
    settings.pointRingStyle = "ring";
    // Needed for the round trip: a ring without this flag would be read back as a dot.
    settings.pointRingStyleChosen = true;
    settings.labelScaleMode = "screen";
    // A height of 5 survives only because the written map carries version 3; under version 2 it
    // would be raised to 8.
    settings.labelHeightFt = 5;
    settings.labelHeightUser = true;
    settings.scaleTextInches = 0.15;
    settings.dimensionPlacement = "inside";
    settings.setSideLabelScale(1.5, 2.0);
    settings.measurementLabelUnits = {"meter", "ft"};
    settings.areaLabelUnits = {"katha", "acre"};
    settings.areaLabelPrecision = 2;
    settings.lineColor = "#000000";
    settings.remoteApplied = Json{{"lineColor", "#dc2626"}};
    settings.cornerPinSize = "fixed";
    settings.smartLabels = false;

    const Json written = settings.toJson();
    // Writing, reading and writing again must give the same map, so saving repeatedly cannot make
    // settings drift.
    EXPECT_EQ(applied(written).toJson(), written);
}

TEST(StylePresetTest, ReadsOnlyNamedMaps) {
    // A preset needs to be a map with a text name. A bare text, a numeric name and a map without a
    // name are all refused with an empty result, not an exception.
    EXPECT_FALSE(StylePreset::fromJson(Json("Mine")).has_value());
    EXPECT_FALSE(StylePreset::fromJson(Json{{"name", 5}}).has_value());
    EXPECT_FALSE(StylePreset::fromJson(Json{{"strokeColor", "#000000"}}).has_value());

    const auto plain = StylePreset::fromJson(Json{{"name", "নীল"}});
    ASSERT_TRUE(plain.has_value());
    // Missing colours are filled with defaults, so a name alone makes a complete preset.
    EXPECT_EQ(plain->toJson(),
              (Json{{"name", "নীল"}, {"strokeColor", "#dc2626"}, {"labelColor", "#111827"}}));
    // A preset read from a map counts as the user's own.
    EXPECT_FALSE(plain->builtIn);

    const auto odd = StylePreset::fromJson(Json{{"labelColor", 7}, {"name", "x"}});
    ASSERT_TRUE(odd.has_value());
    // Unlike the name, a colour of another kind is turned into text and does not cause a refusal.
    EXPECT_EQ(odd->labelColor, "7");
}

TEST(RemoteDisplayDefaultsTest, MapsTheServiceRecordToSettingsKeys) {
    MeasureDisplayDefaults defaults;
    defaults.sideAnnotation = "dimension";
    // The service has one label position, while the settings map has both segLabelPos and
    // dimensionPlacement.
    defaults.labelPosition = "outside";
    // The centre text scale is the ratio of the two text heights: 14 / 7 = 2.
    defaults.plotTextFtAt16 = 14;
    defaults.textFtAt16 = 7;
    // The service's width is relative to the factory line thickness of 2.3, so 2 becomes 2 x 2.3 =
    // 4.6.
    defaults.lineWidthScale = 2;
    defaults.dimLineColor = "#00ff00";
    defaults.dimTextColor = "#ff0000";
    const Json map = defaults.toSettingsMap();
    // Exact equality also proves that no other settings key is produced, so service defaults can
    // touch just these ten settings.
    EXPECT_EQ(settingKeys(map),
              (std::vector<std::string>{"sideAnnotation", "segLabelPos", "dimensionPlacement",
                                        "dimTextStroke", "dimTextStrokeColor", "dimensionColor",
                                        "textColor", "centreTextScale", "lineColor",
                                        "lineThicknessScale"}));
    EXPECT_EQ(map.at("sideAnnotation"), "dimension");
    EXPECT_EQ(map.at("segLabelPos"), "outside");
    EXPECT_EQ(map.at("dimensionColor"), "#00ff00");
    EXPECT_DOUBLE_EQ(map.at("centreTextScale").get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(map.at("lineThicknessScale").get<double>(), 4.6);

    // The service's own record maps onto the factory values.
    const Json builtIn = MeasureDisplayDefaults{}.toSettingsMap();
    const Json factory = MeasureViewSettings::defaults().toJson();
    // The service's built-in record and the factory settings have to be changed together. If they
    // differed, applying an unmodified service record would alter a fresh user's display.
    for (const auto& [key, value] : builtIn.items()) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(sameSettingValue(value, factory.at(key)));
    }
}

TEST(RemoteDisplayDefaultsTest, TakesServiceValuesOnlyForUntouchedSettingsAndOnlyOnce) {
    MeasureDisplayDefaults wider;
    // The factory thickness of 2.3 times 1.5 gives the 3.45 expected below.
    wider.lineWidthScale = 1.5;
    wider.lineColor = "#111111";

    MeasureViewSettings fresh;
    EXPECT_TRUE(applyRemoteDisplayDefaults(wider, fresh));
    EXPECT_NEAR(fresh.lineThicknessScale, 3.45, 1e-9);
    EXPECT_EQ(fresh.lineColor, "#111111");
    // The complete service map is remembered in the settings, and its presence is what marks the
    // defaults as taken.
    EXPECT_EQ(fresh.remoteApplied, wider.toSettingsMap());

    // A second call does nothing, even with other values.
    MeasureDisplayDefaults later;
    later.lineColor = "#222222";
    // The result is false because nothing was applied; the first record also stays as the
    // remembered one.
    EXPECT_FALSE(applyRemoteDisplayDefaults(later, fresh));
    EXPECT_EQ(fresh.lineColor, "#111111");

    // A setting the user changed keeps the user's value.
    MeasureViewSettings chosen;
    // Any value other than the factory 2.3 counts as the user's choice, as there is no separate
    // mark for it here.
    chosen.lineThicknessScale = 3.0;
    // Still true, because the untouched line colour was taken even though the thickness was not.
    // Each setting is decided on its own.
    EXPECT_TRUE(applyRemoteDisplayDefaults(wider, chosen));
    EXPECT_EQ(chosen.lineThicknessScale, 3.0);
    EXPECT_EQ(chosen.lineColor, "#111111");
}

TEST(RemoteDisplayDefaultsTest, RemembersEvenWhenNothingChangedAndPassesTheLimits) {
    MeasureViewSettings settings;
    // False means that no visible setting changed, not that the call had no effect: the record is
    // stored all the same, and later service values will no longer be taken.
    EXPECT_FALSE(applyRemoteDisplayDefaults(MeasureDisplayDefaults{}, settings));
    EXPECT_FALSE(settings.remoteApplied.empty());
    EXPECT_EQ(settings.remoteApplied, MeasureDisplayDefaults{}.toSettingsMap());

    MeasureDisplayDefaults large;
    // The ratio is 80 / 1 = 80, which must pass through the same limit as a stored value and ends
    // at 5.
    large.plotTextFtAt16 = 80;
    large.textFtAt16 = 1;
    MeasureViewSettings other;
    EXPECT_TRUE(applyRemoteDisplayDefaults(large, other));
    EXPECT_EQ(other.centreTextScale, 5.0);
}

TEST(LabelUnitListTest, KeepsAllowedUnitsInOrderWithoutRepeats) {
    const std::vector<std::string> allowed = lengthUnitKeys();
    // The number 5 is skipped because it is not text, the second "meter" is a repeat, and "link"
    // does not get into the result. The remaining units keep the order of the input, not that of
    // the allowed list.
    EXPECT_EQ(labelUnitList(Json::array({"meter", 5, "meter", "ft", "link"}), allowed, "ft-in-sym"),
              (std::vector<std::string>{"meter", "ft"}));
    // A value that is neither a list nor a text gives a list holding just the fallback, so the
    // result still names a unit.
    EXPECT_EQ(labelUnitList(Json(12), allowed, "chain"), (std::vector<std::string>{"chain"}));
    EXPECT_EQ(markerShapeKey("hollow"), "hollow");
}

}  // namespace quillmark::easy
