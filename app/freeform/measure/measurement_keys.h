#pragma once
// Measurement keys: the texts under which every field measurement of a drawn boundary is kept
// in the project's "inputs" map ("side_3", "diag_0_2", "tie_line_4", ...), the parser that reads
// them back, the labels under which they are shown, and the display of stored lengths in the
// user's unit. Everything that reads or writes "inputs" builds its keys here.
//
// Vertex i of an n-vertex boundary is named by the letter with code 97 + i; edge i runs from
// vertex i to vertex (i + 1) mod n; corner i lies between edge i-1 and edge i.

#include <optional>
#include <string>
#include <string_view>

#include "freeform/document/boundary_records.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct ProjectDocument;

// One measurement as a value. `second` is present for diagonals only.
struct MeasurementInputKey {
    InputKind kind = InputKind::side;
    int index = 0;
    std::optional<int> second;

    // The key text ("diag_" keys always with the smaller index first).
    std::string text() const;
    bool operator==(const MeasurementInputKey&) const = default;
};

// Key builders; plain functions of integers without bounds checks.
std::string sideKey(int i);
std::string diagonalKey(int a, int b);  // smaller index first, whatever the order given
std::string angleInputKey(int i);
std::string curveInputKey(int i);
std::string curveStationKey(int i);
std::string tiePrevKey(int i);
std::string tieNextKey(int i);
std::string tieLineKey(int i);
// The key of the straight segment between vertices a and b of an n-vertex boundary: the side key
// for neighbours (the closing side for 0 and n-1), otherwise the diagonal key.
std::string segmentKey(int n, int a, int b);

// Reads a key text back; none for any text outside the scheme (case-sensitive, ASCII digits,
// indexes that do not fit an int included). A diagonal keeps the order in which it is written.
std::optional<MeasurementInputKey> parseMeasurementKey(std::string_view text);

// A measurement counts as given when its value is greater than 0 (absent, 0 and NaN are not).
inline bool isGivenValue(double value) {
    return value > 0;
}

// The one-character vertex name with code 97 + i ("a" for 0); does not wrap.
std::string letterForIndex(int i);
// "কর্ণ (" + letters of a and b in the order given + ")".
std::string diagonalLabel(int a, int b);
// The prompt label of a key for a boundary of `pointCount` points whose curved edges are
// `curves` (keyed by edge index text). A key that does not parse, or an empty boundary, is its
// own label; indexes are reduced modulo the point count.
std::string measurementKeyLabel(std::string_view key, int pointCount,
                                const RecordMap<CurveSpec>& curves);
std::string measurementKeyLabel(const ProjectDocument& document, std::string_view key);

// ---- Lengths in the user's unit ----

// The unit whose key equals the text, trying ftin, ft, link, m in order; ftin otherwise.
LengthInputUnit lengthUnitFromKey(const std::optional<std::string>& key);
// The unit of display and entry of a document (its "inputUnit").
LengthInputUnit documentLengthUnit(const ProjectDocument& document);
// Feet per unit: ft 1, link 0.66, m 3.280839895; ftin has no factor of its own and counts as 1.
double feetPerUnit(LengthInputUnit unit);
// Stored feet shown as a plain number in the unit, exactly two decimals ("NaN" for NaN).
std::string formatLengthInUnit(LengthInputUnit unit, double feet);
// The nearest integer, halves rounded up (towards +infinity).
double roundHalfUp(double x);
// Whole inches rounded half up, written as feet and inches: 10.5 gives ১০'-৬" and 10.999 gives
// ১১'-০"; a negative length floors its feet (-0.5 gives -১'-৬"). Bengali digits.
std::string feetInchText(double feet);
// A stored length as the canvas shows it: "?" when missing (0 or NaN); ft as two decimals and
// "′"; link as two decimals and " লিংক"; every other unit as feet-inches 5'-3". Bengali digits.
std::string formatLength(double feet, LengthInputUnit unit = LengthInputUnit::ftin);

}  // namespace quillmark::freeform
