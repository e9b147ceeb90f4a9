/*
 * Turns the preferences record into one JSON object and back, and builds changed copies of it.
 * fromJson fetches its keys through small readers built on `present`, each of which takes a
 * fallback for a key that is absent or null. Text, boolean and number keys of another type throw,
 * while the named choices fall back silently. toJson writes what fromJson reads, so a field added
 * to one needs its line in the other and in copyWith.
 */
#include "shell/prefs/measure_preferences.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// A missing key and a null value read alike.
const Json* present(const Json& object, const char* key) {
    // The pointer handed back leads into `object`, so it is good only while that object lives
    // unchanged.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw MeasurePreferencesFormatError(std::string("tool settings: \"") + key + "\" is not " +
                                        expected);
}

std::string readText(const Json& object, const char* key, std::string_view fallback) {
    const Json* value = present(object, key);
    if (value == nullptr) return std::string(fallback);
    if (!value->is_string()) wrongType(key, "a text");
    return value->get<std::string>();
}

bool readBool(const Json& object, const char* key, bool fallback) {
    const Json* value = present(object, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) wrongType(key, "true or false");
    return value->get<bool>();
}

// Result screens format with this many decimals and cannot take a count outside 0 to 20, so a
// stored count that is out of range (or no finite number) falls back to the default instead of
// reaching them.
std::int64_t readDecimals(const Json& object) {
    const Json* value = present(object, "decimals");
    if (value == nullptr) return kDefaultDecimals;
    if (!value->is_number()) wrongType("decimals", "a number");
    auto inRange = [](auto n) { return n >= kMinDecimals && n <= kMaxDecimals; };
    // is_number_integer is true for unsigned values as well, so this test has to come first.
    // Comparing as unsigned means nothing is narrowed before it is known to fit: 20 passes, 21
    // gives 3.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(kMaxDecimals) ? static_cast<std::int64_t>(n)
                                                             : kDefaultDecimals;
    }
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        return inRange(n) ? n : kDefaultDecimals;
    }
    // A real is cut to its whole part, as an integer conversion does.
    const double whole = std::trunc(value->get<double>());
    // The range is checked before the cast because converting a double that does not fit the
    // integer type is undefined. 2.9 reads as 2 and 20.7 as 20, while 21.0 gives the default 3.
    if (!std::isfinite(whole) || !inRange(whole)) return kDefaultDecimals;
    return static_cast<std::int64_t>(whole);
}

template <NamedEnum E>
E readEnum(const Json& object, const char* key, E fallback) {
    const Json* value = present(object, key);
    // Unlike the text and boolean readers, a value of another type does not throw here; it counts
    // as an unknown name.
    if (value == nullptr || !value->is_string()) return fallback;
    return enumByName(value->get_ref<const std::string&>(), fallback);
}

}  // namespace

Json MeasurePreferences::toJson() const {
    Json json = Json::object();
    // An ordered_json keeps its keys in the order they are first assigned, so moving one of these
    // lines changes the stored text.
    json["primaryUnit"] = primaryUnit;
    json["decimals"] = decimals;
    json["digits"] = enumName(digits);
    json["textScale"] = enumName(textScale);
    json["liveResult"] = liveResult;
    json["showSteps"] = showSteps;
    json["copyEnglish"] = copyEnglish;
    json["measureMagnifier"] = measureMagnifier;
    json["measureCornerPinSize"] = measureCornerPinSize;
    json["mapQuality"] = enumName(mapQuality);
    json["liveTools"] = liveTools;
    json["cutFineSound"] = cutFineSound;
    return json;
}

MeasurePreferences MeasurePreferences::fromJson(const Json& json) {
    if (!json.is_object()) throw MeasurePreferencesFormatError("tool settings: not an object");
    // Fallbacks come from a default-constructed record, so the field initialisers decide them.
    // Decimals and the corner pin take theirs from constants, which have to agree with those
    // initialisers.
    const MeasurePreferences defaults;
    MeasurePreferences prefs;
    prefs.primaryUnit = readText(json, "primaryUnit", defaults.primaryUnit);
    prefs.decimals = readDecimals(json);
    prefs.digits = readEnum(json, "digits", defaults.digits);
    prefs.textScale = readEnum(json, "textScale", defaults.textScale);
    prefs.liveResult = readBool(json, "liveResult", defaults.liveResult);
    prefs.showSteps = readBool(json, "showSteps", defaults.showSteps);
    prefs.copyEnglish = readBool(json, "copyEnglish", defaults.copyEnglish);
    prefs.measureMagnifier = readBool(json, "measureMagnifier", defaults.measureMagnifier);
    prefs.liveTools = readBool(json, "liveTools", defaults.liveTools);
    prefs.cutFineSound = readBool(json, "cutFineSound", defaults.cutFineSound);
    // Exact comparison: "Fixed" is not "fixed".
    const Json* pin = present(json, "measureCornerPinSize");
    // Anything but the one exact text, a number included, becomes "zoom" without an error.
    // MeasurePreferencesFile::read notices such a silent fallback by comparing the value with what
    // toJson gives back.
    prefs.measureCornerPinSize = (pin != nullptr && pin->is_string() &&
                                  pin->get_ref<const std::string&>() == kCornerPinFixed)
                                     ? std::string(kCornerPinFixed)
                                     : std::string(kCornerPinZoom);
    prefs.mapQuality = readEnum(json, "mapQuality", defaults.mapQuality);
    return prefs;
}

// Values are taken as given; the 0 to 20 range for decimals is applied in fromJson, not here.
MeasurePreferences MeasurePreferences::copyWith(const MeasurePreferencesChanges& changes) const {
    MeasurePreferences next = *this;
    if (changes.primaryUnit) next.primaryUnit = *changes.primaryUnit;
    if (changes.decimals) next.decimals = *changes.decimals;
    if (changes.digits) next.digits = *changes.digits;
    if (changes.textScale) next.textScale = *changes.textScale;
    // The test asks whether the optional holds a value, not whether that value is true, so a
    // change to false is carried over too.
    if (changes.liveResult) next.liveResult = *changes.liveResult;
    if (changes.showSteps) next.showSteps = *changes.showSteps;
    if (changes.copyEnglish) next.copyEnglish = *changes.copyEnglish;
    if (changes.measureMagnifier) next.measureMagnifier = *changes.measureMagnifier;
    if (changes.measureCornerPinSize) next.measureCornerPinSize = *changes.measureCornerPinSize;
    if (changes.mapQuality) next.mapQuality = *changes.mapQuality;
    if (changes.liveTools) next.liveTools = *changes.liveTools;
    if (changes.cutFineSound) next.cutFineSound = *changes.cutFineSound;
    return next;
}

}  // namespace quillmark
