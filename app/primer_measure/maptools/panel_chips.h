#pragma once
// The small controls of the editor's side panels: a section heading that spans the panel and a
// choice chip (a check circle when chosen, an empty circle otherwise, bold when chosen; checked
// for accessibility when chosen).

#include <QPushButton>
#include <QString>
#include <functional>

class QLabel;

namespace quillmark::primer {

// A small bold grey heading that spans the panel's width.
QLabel* panelSectionHeader(const QString& title);

// A chip that runs `action` when pressed; its check state shows `chosen` and is not changed by
// the press itself (the panel rebuilds from the state).
QPushButton* scaleChoiceChip(const QString& label, bool chosen, std::function<void()> action,
                             const QString& key);

}  // namespace quillmark::primer
