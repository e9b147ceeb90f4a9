/*
 * Converts the display settings to and from JSON. Reading starts from a complete set of values and
 * replaces a field only when its key holds the right kind of value, so a partial or partly wrong
 * object still gives usable settings. The helpers at the top hold that rule for texts and for
 * sizes.
 */
#include "tools/tetrawise/solver/tw_display_settings.h"

#include <cmath>
#include <limits>

#include "shell/common/json_reader.h"

namespace quillmark::tetrawise {
namespace {

void readTextInto(const TwJson& object, const char* key, std::string& target) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) target = it->get<std::string>();
}

void readSizeInto(const TwJson& object, const char* key, int& target) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return;
    // The fraction is dropped; numbers beyond the int range are held to it.
    const double value = std::trunc(it->get<double>());
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return;
    // 12.9 gives 12, and 1e12 gives the largest int.
    target = value >= std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
             : value <= std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                        : static_cast<int>(value);
}

}  // namespace

// The keys have to match those fromJson reads. copy() goes through both, so a new field left out
// of either would come back with its default in the copy.
TwJson TwDisplaySettings::toJson() const {
    TwJson out = TwJson::object();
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

TwDisplaySettings TwDisplaySettings::fromJson(const TwJson& object,
                                              const std::optional<TwDisplaySettings>& base) {
    // An object holding just edgeSize 20 changes that one size and leaves the rest of `base` as it
    // was.
    TwDisplaySettings s = base.value_or(TwDisplaySettings{});
    if (!object.is_object()) return s;
    readTextInto(object, "areaUnit1", s.areaUnit1);
    readTextInto(object, "areaUnit2", s.areaUnit2);
    readSizeInto(object, "edgeSize", s.edgeSize);
    readSizeInto(object, "diagSize", s.diagSize);
    readSizeInto(object, "labelSize", s.labelSize);
    readSizeInto(object, "angSize", s.angSize);
    readSizeInto(object, "arcSize", s.arcSize);
    readTextInto(object, "lineCol", s.lineCol);
    readTextInto(object, "diagCol", s.diagCol);
    readTextInto(object, "arcLineCol", s.arcLineCol);
    readTextInto(object, "arcBgCol", s.arcBgCol);
    return s;
}

TwDisplaySettings twDisplaySettingsFromFile(const std::optional<std::string>& content) {
    if (!content) return {};
    const auto value = readJsonText(*content);
    if (!value || !value->is_object()) return {};
    // No base is passed, so keys the file lacks take the defaults, while a restored backup keeps
    // the values in use.
    return TwDisplaySettings::fromJson(*value);
}

}  // namespace quillmark::tetrawise
