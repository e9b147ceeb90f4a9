/*
 * Builds two styles of push button, each with a lookup key, a fixed height, an inline style sheet
 * and a press callback.
 */
#include "freeform/curvetool/action_buttons.h"

#include "framework/keys.h"

namespace quillmark::freeform {

QPushButton* makeOutlineActionButton(const QString& key, const QString& label, bool danger,
                                     std::function<void()> onPress, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, key);
    button->setFixedHeight(38);
    const QString colour = danger ? QStringLiteral("#dc2626") : QStringLiteral("#334155");
    // The single arg() call replaces both %1 marks, so border and text share the colour.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; color: %1; "
                       "background: white; border-radius: 8px; padding: 0 12px; }")
            .arg(colour));
    // The callback is moved into the connection and lives as long as the button. It is called
    // without a test, so an empty function would throw on the first click.
    QObject::connect(button, &QPushButton::clicked, button,
                     [onPress = std::move(onPress)] { onPress(); });
    return button;
}

QPushButton* makeFilledActionButton(const QString& key, const QString& label, unsigned colour,
                                    std::function<void()> onPress, int height, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, key);
    button->setFixedHeight(height);
    // The colour is written as six hex digits padded with zeros: 0x00007C becomes #00007c. A value
    // above 0xFFFFFF would give more than six digits.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #%1; color: white; border: none; "
                       "border-radius: 8px; padding: 0 14px; font-weight: bold; }")
            .arg(colour, 6, 16, QLatin1Char('0')));
    QObject::connect(button, &QPushButton::clicked, button,
                     [onPress = std::move(onPress)] { onPress(); });
    return button;
}

}  // namespace quillmark::freeform
