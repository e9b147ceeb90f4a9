#include "primer_measure/maptools/panel_chips.h"

#include <QLabel>

#include "framework/keys.h"
#include "shell/icons/font_icon.h"

namespace quillmark::primer {

QLabel* panelSectionHeader(const QString& title) {
    auto* label = new QLabel(title);
    // Smaller than the panel's controls, so that it reads as the heading of the ones below.
    label->setStyleSheet(
        QStringLiteral("font-size: 11px; font-weight: 700; color: #6b7280; padding-top: 6px;"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setWordWrap(true);
    return label;
}

QPushButton* scaleChoiceChip(const QString& label, bool chosen, std::function<void()> action,
                             const QString& key) {
    auto* chip = new QPushButton(label);
    framework::setKey(chip, key);
    // A check circle marks the chosen chip, an empty circle the others: icon-font glyphs.
    const char* glyph = chosen ? "check_circle" : "radio_button_unchecked";
    chip->setIcon(
        namedFontIcon(glyph, chosen ? QColor(0x4f, 0x46, 0xe5) : QColor(0x6b, 0x72, 0x80), 18));
    chip->setIconSize(QSize(18, 18));
    chip->setProperty("glyph", QString::fromLatin1(glyph));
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
