/*
 * Builds a month calendar with two text buttons inside an app dialog and hands the chosen day back
 * through a future. Both buttons and an activated day leave through closeModal on the panel, which
 * carries a date for an answer and nothing for cancel. The handlers hold the panel through a
 * guarded pointer, so one that runs after the panel is gone does nothing.
 */
#include "shell/panels/calendar_dialog.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/modal_route.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

namespace {

// The dialog's colours: the cancel button in the label grey, OK in the accent indigo.
constexpr QRgb kCancelColour = 0xFF4A5A70;
constexpr QRgb kConfirmColour = 0xFF4F46E5;

}  // namespace

DialogTextButton::DialogTextButton(const QString& text, const QColor& colour, Callback onTap,
                                   QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), 10, parent), text_(text), colour_(colour) {
    setMinimumHeight(40);
}

QSize DialogTextButton::sizeHint() const {
    // Measured with the same font that paintEvent draws with; the two must change together. The 28
    // extra pixels leave 14 on either side of the centred text.
    QFontMetrics metrics(kitFont(this, 15, kitweight::semibold));
    return {metrics.horizontalAdvance(text_) + 28, 40};
}

void DialogTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setFont(kitFont(this, 15, kitweight::semibold));
    painter.setPen(colour_);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

framework::Future<std::optional<QDate>> showCalendarDialog(QWidget* context, QDate initial,
                                                           QDate first, QDate last) {
    framework::DialogOptions options;
    options.key = QStringLiteral("memo-date-picker");
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    return framework::showAppDialogFor<QDate>(
        context,
        [initial, first, last](QWidget* parent) -> QWidget* {
            auto* panel = new QWidget(parent);
            auto* column = new QVBoxLayout(panel);
            column->setContentsMargins(12, 12, 12, 8);
            auto* calendar = new QCalendarWidget(panel);
            calendar->setObjectName(QStringLiteral("memo-date-calendar"));
            calendar->setDateRange(first, last);
            // With the range already set, an initial day outside it is pulled to the nearer end,
            // so OK answers a day in the range even if nothing was clicked.
            calendar->setSelectedDate(initial);
            calendar->setGridVisible(false);
            column->addWidget(calendar);
            auto* buttons = new QHBoxLayout();
            buttons->addStretch(1);
            QPointer<QWidget> guard(panel);
            auto* cancel = new DialogTextButton(
                QStringLiteral("বাতিল"), kitColor(kCancelColour),
                [guard] {
                    if (guard) framework::closeModal(guard);
                },
                panel);
            cancel->setObjectName(QStringLiteral("memo-date-cancel"));
            auto* ok = new DialogTextButton(
                QStringLiteral("ঠিক আছে"), kitColor(kConfirmColour),
                [guard, calendar] {
                    // The plain calendar pointer is read only behind the guard: the calendar is
                    // the panel's child and lives as long as it.
                    if (guard) framework::closeModal(guard, calendar->selectedDate());
                },
                panel);
            ok->setObjectName(QStringLiteral("memo-date-ok"));
            // A single click only moves the selection, which OK then reads.
            QObject::connect(calendar, &QCalendarWidget::activated, panel, [guard](QDate day) {
                if (guard) framework::closeModal(guard, day);
            });
            buttons->addWidget(cancel);
            buttons->addWidget(ok);
            column->addLayout(buttons);
            return panel;
        },
        options);
}

}  // namespace quillmark
