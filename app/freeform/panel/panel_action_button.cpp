/*
 * Sets up the look and the enabled state once from its options, then forwards clicks to the stored
 * press handler. The handler is not replaced afterwards, so a button that needs another action or
 * state is built anew with its step.
 */
#include "freeform/panel/panel_action_button.h"

#include "freeform/panel/panel_icons.h"
#include "freeform/panel/panel_style.h"

namespace quillmark::freeform {

PanelActionButton::PanelActionButton(const QString& label, std::function<void()> onPress,
                                     PanelActionButtonOptions options, QWidget* parent)
    : QPushButton(label, parent),
      onPress_(std::move(onPress)),
      primary_(options.primary),
      padded_(options.padded) {
    if (!options.key.empty()) setObjectName(QString::fromStdString(options.key));
    const QColor text = primary_ ? QColor(Qt::white) : panel_style::darkText();
    // A given icon is used as it is; only the default ones are drawn in the label's colour.
    setIcon(options.icon ? *options.icon
                         : panelIcon(primary_ ? PanelIcon::check : PanelIcon::chevronRight, text));
    setIconSize(QSize(16, 16));
    // Tests the member, because the onPress parameter has already been moved from.
    setEnabled(static_cast<bool>(onPress_));
    setCursor(Qt::PointingHandCursor);

    const int gap = padded_ ? kGap : 0;
    // The stylesheet margin is taken out of the widget's own height, so a padded button is 42 high
    // to leave 36 for the visible body.
    setFixedHeight(kHeight + gap);
    // The one argument fills both places marked %1.
    const QString margins = QStringLiteral("margin-top: %1px; margin-right: %1px;").arg(gap);
    if (primary_) {
        setStyleSheet(
            QStringLiteral("QPushButton { %1 background: %2; color: white; font-weight: "
                           "bold; border: none; border-radius: 8px; padding: 0 12px; }"
                           "QPushButton:disabled { background: %3; }")
                .arg(margins, panel_style::darkGreen().name(), panel_style::outlineGrey().name()));
    } else {
        setStyleSheet(QStringLiteral("QPushButton { %1 background: white; color: %2; border: 1px "
                                     "solid %3; border-radius: 8px; padding: 0 12px; }"
                                     "QPushButton:disabled { color: %4; }")
                          .arg(margins, panel_style::darkText().name(),
                               panel_style::outlineGrey().name(), panel_style::noteGrey().name()));
    }
    connect(this, &QPushButton::clicked, this, [this] {
        // The handler may rebuild the panel around this button; keep it for the call.
        const auto handler = onPress_;
        if (handler) handler();
    });
}

}  // namespace quillmark::freeform
