#pragma once
// The printed scale of a mouza map: the scale denominator D (ground inches per map inch, 1:D)
// from the two ways the scale is entered, the texts that show it, and switching the entry mode
// of the scale form.

#include <stdexcept>
#include <string>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapUnderlayState;

// An unusable scale, DPI or placement; the message is for the log, the user sees the caller's
// own toast.
class MapScaleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// 63360 / n; n must be above 0.
double scaleDenominatorFromInchesPerMile(double inchesPerMile);
// g x 12 for "ft", g for "inch"; g must be above 0 and the unit one of the two.
double scaleDenominatorFromGround(const std::string& unit, double ground);
// D of the underlay's scale form; NaN when the form holds no usable scale.
double currentScaleDenominator(const MapUnderlayState& underlay);

// A whole number (within 1e-8) without decimals, else three decimals without trailing zeros;
// Bengali digits.
std::string formatScaleNumber(double value);
// "১৬ ইঞ্চি = ১ মাইল → ১ map-inch = ৩৩০ ফুট (৩৯৬০ ইঞ্চি) → Scale 1:৩৯৬০" for D = 3960.
std::string formatScaleEquivalence(double denominator);
// Three decimals without trailing zeros (ASCII digits).
std::string trimmedThreeDecimals(double value);
// The value rounded to six decimals.
double roundToSixDecimals(double value);
// The check the user makes on the map's own scale bar: `inches` map inches should measure
// about 660 ft.
std::string printedScaleCheckHint(const std::string& inches);
// The number as a scale field shows it: whole numbers without decimals, else up to four
// decimals; empty for a value that is not a number.
std::string formatFieldNumber(double value);

// Switches the scale form to "traditional" or "ground", carrying the current scale over when it
// is usable; notifies. Nothing when the mode is already the current one.
void setScaleMode(FreeformWorkspace& workspace, const std::string& mode);

}  // namespace quillmark::freeform
