#pragma once
// The vocabulary of the land measurement tool: measurement keys, corner letters and segment
// names, Bengali digits and fixed decimals, the lookup of the measured length between two
// corners, the geometry of a curved side and the outside angle of a drawn corner. All pure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/land_measurement/lm_geometry.h"

class QPainterPath;

namespace quillmark::landmeasure {

// Key -> value in first-insertion order (the saved file keeps the order the user entered).
template <class V>
class OrderedValues {
  public:
    void set(const std::string& key, V value) {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(key, std::move(value));
    }
    const V* find(std::string_view key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void erase(std::string_view key) {
        std::erase_if(entries_, [key](const auto& entry) { return entry.first == key; });
    }
    void clear() { entries_.clear(); }
    const std::vector<std::pair<std::string, V>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    bool operator==(const OrderedValues&) const = default;

  private:
    std::vector<std::pair<std::string, V>> entries_;
};

// Measurement key -> feet or degrees; an entry may hold no value.
using MeasurementInputs = OrderedValues<std::optional<double>>;

std::string sideKey(int i);
std::string curveKey(int i);
// Always written with the smaller corner first.
std::string diagonalKey(int i, int j);
std::string angleKey(int i);
std::string tiePrevKey(int i);
std::string tieNextKey(int i);
std::string tieLineKey(int i);
// The key of the length between corners i and j of an n-cornered outline: a side key for
// neighbours (the closing side for 0 and n - 1), a diagonal key otherwise.
std::string lengthKeyBetween(int n, int i, int j);

// ASCII digits replaced by Bengali digits; everything else copied.
std::string toBengaliDigits(std::string_view text);
// A real in its shortest round-trip form, keeping ".0" on whole values, exponent form from 1e21
// and below 1e-6, "NaN"/"Infinity"/"-Infinity" by name; then Bengali digits.
std::string toBengaliDigits(double value);
std::string toBengaliDigits(std::int64_t value);
inline std::string toBengaliDigits(int value) {
    return toBengaliDigits(std::int64_t{value});
}
// The shortest round-trip text of a real the way the tool's number texts write it (the ".0" of
// whole values kept), ASCII digits.
std::string realText(double value);

// x with exactly `digits` decimals, rounded from its exact value with ties away from zero (0.125
// gives 0.13); "NaN", "Infinity", exponent form from 1e21.
std::string fixedDecimals(int digits, double x);
std::string bengaliTwoDecimals(double x);
// "A" for 0, "B" for 1, ... (no wrap after "Z").
std::string cornerLetter(int i);
// "a" for 0, "b" for 1, ...
std::string letterForIndex(int i);
// A side by its first corner's letter (the closing side by the last corner's), a diagonal as
// "কর্ণ(" + the two letters + ")".
std::string segmentName(int i, int j, int n);

// NaN when the key is absent, 0 when its entry holds no value, else the value.
double inputValue(const MeasurementInputs& inputs, std::string_view key);
// The measured length between two corners (side or diagonal); 0 when absent, empty or NaN.
double measuredLengthBetween(const MeasurementInputs& inputs, int n, int i, int j);

// The point at fraction t of the chord a->b moved by `offset` along the left normal. Two equal
// corners have no chord direction: the point on the chord is returned unmoved.
LandPoint curvedSideApex(LandPoint a, LandPoint b, double offset, double t);
// Appends a curved side from the path's current point a to b: a circular arc through the apex
// over the chord's middle, or a quadratic curve through it for a parabola (or a zero offset).
void addCurvedSide(QPainterPath& path, LandPoint a, LandPoint b, bool isArc, double offset);

// Sign of the outline's signed area (+1 for 0 or NaN) and the shoelace area itself.
double signedArea(const std::vector<LandPoint>& points);
// 360 minus the inner angle at corner i of the drawn outline, whichever way it was drawn; none
// for an empty outline or an index out of range, NaN when the angle cannot be formed.
std::optional<double> cornerOutsideAngle(const std::vector<LandPoint>& points, int i);

}  // namespace quillmark::landmeasure
