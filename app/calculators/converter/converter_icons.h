#pragma once
// The converter's small line icons that the shared kit does not draw: tune, restart,
// calculator, clock, share, PDF, layers, bulb, save and open.

#include <QColor>
#include <QIcon>

namespace quillmark {

enum class ConverterIcon {
    tune,
    restart,
    calculator,
    clock,
    share,
    pdf,
    layers,
    bulb,
    save,
    open,
    bolt,
    map,
    device
};

QIcon converterIcon(ConverterIcon icon, const QColor& colour, int size = 24);

}  // namespace quillmark
