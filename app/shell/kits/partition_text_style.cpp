/*
 * Builds panel labels whose font comes from the same style function that is offered for other
 * panel text.
 */
#include "shell/kits/partition_text_style.h"

#include <QLabel>
#include <algorithm>

#include "framework/keys.h"
#include "shell/kits/kit_style.h"

namespace quillmark::kit {

TextStyle partitionTextStyle(double size, int weight, QColor colour) {
    // Weights outside 100 to 900 are pulled to the nearer end, so 950 becomes 900.
    return bengaliTextStyle(size, 1.35, colour, std::clamp(weight, 100, 900));
}

QLabel* partitionLabel(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent, const QString& key, bool wordWrap) {
    auto* label = new QLabel(text, parent);
    label->setFont(partitionTextStyle(size, weight, colour).font());
    // A font carries no colour, so the label gets it separately.
    kit::setTextColor(label, colour);
    label->setWordWrap(wordWrap);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

}  // namespace quillmark::kit
