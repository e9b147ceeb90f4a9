#pragma once
// The small line icons of the formula reference: one per topic kind, and the marks of its
// search field, notice, tool tiles and contents entries.

#include <QColor>
#include <QIcon>
#include <QString>

class QPainter;
class QRectF;

namespace quillmark {

enum class FormulaIcon {
    ruler,
    warning,
    triangle,
    pentagon,
    square,
    diamond,
    circle,
    engineer,
    book,
    toolbox,
    search,
    lightbulb,
    puzzle,
    openInNew,
    arrowDown,
};

// The icon of a topic by its id (a book for an unknown id).
FormulaIcon topicIcon(const QString& topicId);

void paintFormulaIcon(QPainter& painter, FormulaIcon icon, const QRectF& box, const QColor& colour);
QIcon formulaIconImage(FormulaIcon icon, const QColor& colour, int size = 24);

}  // namespace quillmark
