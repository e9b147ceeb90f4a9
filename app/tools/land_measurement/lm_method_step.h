#pragma once
// The block at the top of the input step where the user chooses how the plot is solved: the
// method chips with their explanation, the formula help of the four-cornered methods, the way
// diagonals are chosen (by hand on the figure or from an automatic pattern), the progress cards
// and the tools for hand-picked diagonals. Also the pattern cycler and the info card that the
// input step shares.

#include <QColor>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "tools/land_measurement/lm_document.h"

class QWidget;

namespace quillmark::landmeasure {

class LandMeasureState;

// The explanation line under the method chips for a method and the number of corners.
std::string strategyExplanation(LandStrategy strategy, int cornerCount);
// The methods offered for a number of corners, in their order.
std::vector<LandStrategy> offeredStrategies(int cornerCount);
// The chip label and second line of a method.
std::pair<std::string, std::string> strategyChipTexts(LandStrategy strategy);

// Flips the formula help of the four-cornered methods (view state: no undo step).
void toggleMethodHelp(LandMeasureState& state);

// A row of a "previous" button (key + "-prev"), the centred label (key + "-label") and a "next"
// button (key + "-next"); both buttons call `step` with -1 or +1 and are enabled together.
QWidget* buildPatternCycler(const QString& key, const QString& label, bool enabled,
                            std::function<void(int)> step);
// A card with a bold title in its accent colour, an optional trailing control and optional
// items below it.
QWidget* buildInfoCard(const QString& title, const QColor& accent, const QColor& background,
                       QWidget* trailing = nullptr, const std::vector<QWidget*>& items = {});

QWidget* buildMethodBlock(LandMeasureState& state);

}  // namespace quillmark::landmeasure
