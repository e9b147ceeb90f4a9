/*
 * Builds a row of two arrow buttons around a text and wires each arrow to a callback from the
 * constructor. The widget holds no pattern index and a click does not change its text, so the
 * callbacks do the actual stepping.
 */
#include "freeform/panel/pattern_stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "freeform/panel/panel_icons.h"
#include "freeform/panel/panel_style.h"

namespace quillmark::freeform {

namespace {

QToolButton* arrowButton(PanelIcon glyph, const QString& tooltip, const char* key,
                         std::function<void()> handler, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(key));
    button->setIcon(panelIcon(glyph, panel_style::darkText()));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(36, 36);
    // Must be read before the handler is moved into the lambda below. An empty callback leaves its
    // arrow visible but disabled.
    button->setEnabled(static_cast<bool>(handler));
    // The lambda owns the callback and the button is the connection's context, so the connection
    // ends with the button.
    QObject::connect(button, &QToolButton::clicked, button, [handler = std::move(handler)] {
        if (handler) handler();
    });
    return button;
}

}  // namespace

PatternStepper::PatternStepper(const QString& text, std::function<void()> onPrevious,
                               std::function<void()> onNext, PatternStepperOptions options,
                               QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    previous_ = arrowButton(PanelIcon::chevronLeft, options.previousTooltip, "pattern-previous",
                            std::move(onPrevious), this);
    text_ = new QLabel(text, this);
    text_->setObjectName(QStringLiteral("pattern-text"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    next_ = arrowButton(PanelIcon::chevronRight, options.nextTooltip, "pattern-next",
                        std::move(onNext), this);
    row->addWidget(previous_);
    // The stretch gives spare width to the text and keeps the arrows at the row's edges.
    row->addWidget(text_, 1);
    row->addWidget(next_);
}

}  // namespace quillmark::freeform
