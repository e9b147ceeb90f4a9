/*
 * Converts the Tetrawise display settings and work state to and from JSON and decides whether a
 * state is worth restoring. Settings are read leniently, field by field, with defaults for
 * whatever does not fit. The work state is read strictly: a known key of the wrong kind throws,
 * and the caller must be ready for that. Unknown keys are collected in rest and written back, so
 * they survive a load and save.
 */
#include "shell/map_folders/tetrawise_records.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "shell/common/number_text.h"

namespace quillmark::mapfolders {

namespace {

using Json = nlohmann::ordered_json;

// Leaves out untouched when the key is missing or not a string, so the caller's default remains;
// readNumber works alike.
void readText(const Json& value, const char* key, std::string& out) {
    const auto it = value.find(key);
    if (it != value.end() && it->is_string()) out = it->get<std::string>();
}

void readNumber(const Json& value, const char* key, double& out) {
    const auto it = value.find(key);
    if (it != value.end() && it->is_number()) out = it->get<double>();
}

// Sides are held as text, but a stored number is accepted and converted, and null means an empty
// side. Other kinds, such as true or a list, throw.
std::string sideText(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return jsNumberText(value.get<double>());
    throw std::invalid_argument("a side length is neither a number nor a text");
}

}  // namespace

Json TwDisplaySettings::toJson() const {
    Json out = Json::object();
    out["areaUnit1"] = areaUnit1;
    out["areaUnit2"] = areaUnit2;
    out["edgeSize"] = edgeSize;
    out["diagSize"] = diagSize;
    out["labelSize"] = labelSize;
    out["angSize"] = angSize;
    out["arcSize"] = arcSize;
    out["lineCol"] = lineCol;
    out["diagCol"] = diagCol;
    out["arcLineCol"] = arcLineCol;
    out["arcBgCol"] = arcBgCol;
    return out;
}

TwDisplaySettings TwDisplaySettings::fromJson(const Json& value) {
    TwDisplaySettings settings;
    if (!value.is_object()) return settings;
    readText(value, "areaUnit1", settings.areaUnit1);
    readText(value, "areaUnit2", settings.areaUnit2);
    readNumber(value, "edgeSize", settings.edgeSize);
    readNumber(value, "diagSize", settings.diagSize);
    readNumber(value, "labelSize", settings.labelSize);
    readNumber(value, "angSize", settings.angSize);
    readNumber(value, "arcSize", settings.arcSize);
    readText(value, "lineCol", settings.lineCol);
    readText(value, "diagCol", settings.diagCol);
    readText(value, "arcLineCol", settings.arcLineCol);
    readText(value, "arcBgCol", settings.arcBgCol);
    return settings;
}

Json TwWorkState::toJson() const {
    Json out = Json::object();
    out["v"] = 1;
    out["currentStep"] = currentStep;
    Json sideList = Json::array();
    for (const std::string& side : sides) sideList.push_back(side);
    out["sides"] = std::move(sideList);
    out["inputs"] = inputs;
    // Written last, so an entry in rest would overwrite a field of the same name. fromJson
    // prevents that by not putting the four names above into rest.
    for (const auto& [key, item] : rest.items()) out[key] = item;
    return out;
}

TwWorkState TwWorkState::fromJson(const Json& value) {
    if (!value.is_object()) throw std::invalid_argument("the work state is not an object");
    TwWorkState state;
    for (const auto& [key, item] : value.items()) {
        // Skipped so that the version does not land in rest; toJson writes its own.
        if (key == "v") continue;
        if (key == "currentStep") {
            if (!item.is_number()) throw std::invalid_argument("the step is not a number");
            const double step = item.get<double>();
            // Clamping comes before the cast because a double too large for int cannot be
            // converted. 0 becomes 1, 3.9 becomes 3 and 12 becomes 5. NaN passes through a clamp
            // unchanged, so it is handled separately.
            state.currentStep = std::isnan(step) ? 1 : static_cast<int>(std::clamp(step, 1.0, 5.0));
        } else if (key == "sides") {
            // The upper limit keeps the loop below within the four sides. A shorter list is
            // accepted: with two entries, sides 0 and 1 are set and the others keep their initial
            // value.
            if (!item.is_array() || item.size() > 4)
                throw std::invalid_argument("the sides are not a list of four");
            for (std::size_t i = 0; i < item.size(); ++i) state.sides[i] = sideText(item[i]);
        } else if (key == "inputs") {
            if (!item.is_object()) throw std::invalid_argument("the inputs are not an object");
            // Each input is checked before the object is taken over whole, so a loaded state has
            // only texts in its inputs.
            for (const auto& [name, text] : item.items()) {
                if (!text.is_string()) throw std::invalid_argument("an input is not a text");
            }
            state.inputs = item;
        } else {
            state.rest[key] = item;
        }
    }
    return state;
}

bool TwWorkState::holdsWork() const {
    for (const std::string& side : sides) {
        if (!side.empty()) return true;
    }
    for (const auto& [name, text] : inputs.items()) {
        // These two inputs do not count as work by themselves: a state with only a part count of
        // "3" and empty sides returns false, and applyRestored then leaves the screen's state
        // alone.
        if (name == kTwPartCountInput || name == kTwDirectionInput) continue;
        if (text.is_string() && !text.get<std::string>().empty()) return true;
    }
    return false;
}

}  // namespace quillmark::mapfolders
