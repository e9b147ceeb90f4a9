#pragma once
// The frame every guided step of the quadrilateral tool shares, and the cards that stand beside
// the steps (the coordinate list, the division's details).

#include <QColor>
#include <QString>
#include <vector>

class QWidget;

namespace quillmark::tetrawise {

// A card holding the step's icon (a Material Icons name) and title in `colour`, the badge as a
// small grey chip when not empty, a divider, then `children` stretched to the card's width.
QWidget* twStepCard(std::vector<QWidget*> children, const char* icon, const QString& title,
                    const QString& badge, const QString& key,
                    const QColor& colour = QColor(0x25, 0x63, 0xEB));

}  // namespace quillmark::tetrawise
