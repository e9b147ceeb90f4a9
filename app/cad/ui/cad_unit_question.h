#pragma once
// "CAD-এর প্রতি একক কী?": the question asked when a drawing names no length unit we know. A
// simple dialog with one row per unit; choosing a row answers its feet per drawing unit,
// dismissing the dialog answers none.

#include <QString>
#include <optional>
#include <vector>

#include "framework/future.h"

class QWidget;

namespace quillmark::cad {

struct CadUnitChoice {
    QString label;
    double feetPerUnit;
};

// The units offered when a DXF opened from outside goes to the simple workspace or the divider.
const std::vector<CadUnitChoice>& routingCadUnitChoices();

// The dialog's content: the title and one row per choice (keys "dxf-open-unit-0", -1, …).
QWidget* cadUnitQuestion(const std::vector<CadUnitChoice>& choices, QWidget* parent = nullptr);

// Shows the question (surface key "dxf-open-unit") over the navigator of `context`; none when
// dismissed or when there is no navigator.
framework::Future<std::optional<double>> askCadUnit(
    QWidget* context, const std::vector<CadUnitChoice>& choices = routingCadUnitChoices());

}  // namespace quillmark::cad
