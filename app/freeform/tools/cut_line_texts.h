#pragma once
// The texts of the cut line (the canvas captions, the tool's hints and the cut bar share one
// table), its colours, and its feet-and-inch lengths. In a namespace of their own: the survey
// export writes feet and inches in a different form under the same name.

#include <map>
#include <string>
#include <string_view>

namespace quillmark::freeform::cut {

// Colours of the cut, as #RRGGBB.
inline constexpr const char* kPartAColor = "#0F8A5F";
inline constexpr const char* kPartBColor = "#B7791F";
inline constexpr const char* kCutRed = "#DC2626";
inline constexpr const char* kHandleGreen = "#103D32";
inline constexpr const char* kSnapHintGreen = "#16A34A";

// The Bengali text of a key of the cut table; a key not in the table comes back unchanged.
std::string cutToolText(std::string_view key);
// The key's text with every "{name}" replaced by that parameter's value, its ASCII digits turned
// into Bengali ones.
std::string formatCutText(std::string_view key, const std::map<std::string, std::string>& params);
// Every ASCII digit of the text replaced by its Bengali digit.
std::string withBengaliDigits(std::string_view value);
// Whole feet, "'-", inches and a straight double quote, in Bengali digits: the length rounded to
// the nearest inch (halves up); a missing, negative or not-a-number length reads 0.
std::string formatFeetInches(double feet);

}  // namespace quillmark::freeform::cut
