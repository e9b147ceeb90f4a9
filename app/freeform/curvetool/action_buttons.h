#pragma once
// The two buttons of the Freeform sheets this tool shows: the outlined secondary button (red
// border and text in its danger style) and the filled main button. Kept small until the shared
// Freeform button kit exists.

#include <QPushButton>
#include <functional>

namespace quillmark::freeform {

// Outlined button, 38 high; `danger` paints border and text red.
QPushButton* makeOutlineActionButton(const QString& key, const QString& label, bool danger,
                                     std::function<void()> onPress, QWidget* parent = nullptr);
// Filled button in `colour` (0xRRGGBB), `height` high.
QPushButton* makeFilledActionButton(const QString& key, const QString& label, unsigned colour,
                                    std::function<void()> onPress, int height = 40,
                                    QWidget* parent = nullptr);

}  // namespace quillmark::freeform
