#include "primer_measure/maptools/panel_chips.h"

#include <QLabel>

#include "framework/keys.h"

namespace quillmark::primer {

QLabel* panelHeading(const QString& title) {
    auto* label = new QLabel(title);
    label->setStyleSheet(QStringLiteral("font-weight: 700; color: #6b7280; padding-top: 6px;"));
    label->setWordWrap(true);
    return label;
}

QPushButton* scaleChoiceChip(const QString& label, bool chosen, std::function<void()> action,
                             const QString& key) {
    auto* chip = new QPushButton((chosen ? QStringLiteral("◉ ") : QStringLiteral("○ ")) + label);
    framework::setKey(chip, key);
    chip->setCheckable(true);
    chip->setChecked(chosen);
    QFont font = chip->font();
    font.setBold(chosen);
    chip->setFont(font);
    QObject::connect(chip, &QPushButton::clicked, chip, [chip, chosen, action](bool) {
        // The state decides what is chosen; the press only asks.
        chip->setChecked(chosen);
        if (action) action();
    });
    return chip;
}

}  // namespace quillmark::primer
