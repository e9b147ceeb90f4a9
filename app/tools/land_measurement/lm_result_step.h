#pragma once
// The result step of the land measurement tool: the total area in square feet and in decimal,
// katha, bigha and acre, the measurements the calculation used, and the calculation step by step,
// where every triangle, quadrilateral and curved part opens a detail sheet. Its action row hands
// the plot on (Freeform divider, proportional division), switches the figure and saves a picture.

#include <QColor>
#include <functional>
#include <string>
#include <vector>

#include "tools/land_measurement/lm_area.h"

class QWidget;

namespace quillmark::landmeasure {

class LandMeasureDocument;
class LandMeasureState;

// One of the local units the total is shown in.
struct LandAreaUnit {
    const char* label;
    const char* key;
    double squareFeet;  // square feet in one unit
};
inline constexpr LandAreaUnit kLandAreaUnits[] = {
    {"শতাংশ (Decimal)", "lm-unit-decimal", 435.6},
    {"কাঠা (Katha)", "lm-unit-katha", 720},
    {"বিঘা (Bigha)", "lm-unit-bigha", 14400},
    {"একর (Acre)", "lm-unit-acre", 43560},
};

// An area figure as the result page writes it: rounded to three decimals, then grouped with
// Bengali digits.
std::string landAreaText(double value);

enum class MeasurementChipStyle { side, chord, diagonal };
struct MeasurementChip {
    std::string label;
    double length = 0;
    MeasurementChipStyle style = MeasurementChipStyle::side;
    // The label, two spaces, the length with two decimals and " ফুট".
    std::string text() const;
};
// The measurements the last calculation used: the sides (a bent side with a measured height as
// its straight chord), then the diagonals of the current method.
std::vector<MeasurementChip> givenMeasurementChips(const LandMeasureDocument& document);

// The key text of a part's step card kind ("triangle", "quad" or "curve"; empty for others).
std::string stepKindText(LandStepKind kind);

// A step card: colour dot and title, the lines (a leading "✓ " as a green check), then the
// result in bold ("▶ " written as "→ "); with an on-tap it can be tapped.
QWidget* buildStepCard(const LandStep& step, std::function<void()> onTap = {});

}  // namespace quillmark::landmeasure
