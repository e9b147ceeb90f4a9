#pragma once
// The label units of the easy workspace: the five length units of side and dimension labels and
// the six area units of plot areas, each chosen as one unit or two on the same line. The rules:
// at most two, at least one, kept in the order chosen (the first is the primary unit); a refused
// choice is explained by a hint and changes nothing.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::easy {

struct MeasureViewSettings;

enum class LabelUnitKind { length, area };

struct LabelUnitInfo {
    const char* key;
    const char* label;
    const char* symbol;  // empty for the area units
};

// The units of a kind in chip order.
const std::vector<LabelUnitInfo>& labelUnitsOf(LabelUnitKind kind);

// The list of a kind now in force, read from the settings by the stored-list rules.
std::vector<std::string> currentLabelUnits(const MeasureViewSettings& settings, LabelUnitKind kind);

// Adds (select) or removes one unit of `list`. Answers the hint that refuses the change (the
// list is then unchanged), or none; adding a key already there or removing a missing one
// changes nothing and is no refusal.
std::optional<QString> toggleLabelUnitIn(std::vector<std::string>& list, const std::string& key,
                                         bool select);

// A wrapping row of one chip per unit of the kind, keys "easy-unit-" + key; a chip is selected
// while its key is in `current` and dimmed (still tappable) while two others are selected. A tap
// reports the key.
QWidget* labelUnitChips(LabelUnitKind kind, const std::vector<std::string>& current,
                        std::function<void(const std::string&)> onTap, QWidget* parent = nullptr);

}  // namespace quillmark::easy
