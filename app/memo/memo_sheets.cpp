/*
 * Builds the two modal surfaces of the memo screens on top of the framework's bottom sheet and
 * dialog calls. Both functions fill an options struct and hand over a builder, which creates the
 * widget under the parent it is given. The framework's own sheet background is transparent, so
 * what shows is the card painted here with the caller's content in a scroll area. Results travel
 * back through the returned future; for the confirmation an absent answer is turned into false.
 */
#include "memo/memo_sheets.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "memo/memo_controls.h"

namespace quillmark {

namespace {

// The sheet's card: white, corners of 24, 10 pixels inside the space the sheet is given, with
// the grab handle centred 14 pixels above the content.
class MemoSheetCard : public QWidget {
  public:
    explicit MemoSheetCard(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF card = QRectF(rect()).adjusted(10, 10, -10, -10);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(card, 24, 24);
        painter.setBrush(QColor(0xD9, 0xDC, 0xE1));
        painter.drawRoundedRect(QRectF(card.center().x() - 20, card.top() + 10, 40, 5), 9, 9);
    }
};

}  // namespace

framework::Future<std::any> showMemoSheet(QWidget* context, framework::ContentBuilder content) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("memo-sheet");
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.fullHeight = true;
    // Read before the builder is handed over and captured by value, so the height limit does not
    // follow a later resize. Without a context or window 800 stands in, which gives a limit of
    // 720.
    const int windowHeight = context && context->window() ? context->window()->height() : 800;
    return framework::showAppBottomSheet(
        context,
        [content = std::move(content), windowHeight](QWidget* parent) -> QWidget* {
            auto* card = new MemoSheetCard(parent);
            card->setObjectName(QStringLiteral("memo-sheet-card"));
            // Integer arithmetic: a window of 600 allows 540. Windows lower than 134 pixels fall
            // to the floor of 120.
            card->setMaximumHeight(std::max(120, windowHeight * 9 / 10));
            auto* outer = new QVBoxLayout(card);
            // 10 pixels of window edge, then the card's own margins; the handle sits in the 29
            // pixels above the content (10 + 5 + 14).
            outer->setContentsMargins(10 + 18, 10 + 29, 10 + 18, 10 + 18);
            auto* scroll = new QScrollArea(card);
            scroll->setObjectName(QStringLiteral("memo-sheet-scroll"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Style sheet and viewport both have to give up their background, or a filled
            // rectangle would cover the painted card.
            scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
            scroll->viewport()->setAutoFillBackground(false);
            // An empty builder still gives a valid widget, because the lines below use it
            // unconditionally.
            QWidget* inner = content ? content(scroll) : new QWidget(scroll);
            scroll->setWidget(inner);
            // setWidget turns the content's background fill on; the card shows through it.
            inner->setAutoFillBackground(false);
            outer->addWidget(scroll);
            // As tall as the content wants, the scroll area taking over beyond the maximum.
            const int wanted = inner->sizeHint().height() + 10 + 29 + 10 + 18 + 4;
            card->setMinimumHeight(std::min(wanted, card->maximumHeight()));
            return card;
        },
        options);
}

bool closeMemoSheet(QWidget* inside, std::any value) {
    return framework::closeModal(inside, std::move(value));
}

framework::Future<bool> confirmMemoAction(QWidget* context, const QString& confirmLabel,
                                          const QString& title, const QString& cancelLabel,
                                          std::optional<QString> message, bool destructive) {
    framework::DialogOptions options;
    options.key = QStringLiteral("memo-confirm-dialog");
    options.background = QColor(Qt::white);
    options.cornerRadius = 20;
    options.maxWidth = 420;
    MemoConfirmDialog::Options values;
    values.title = title;
    values.message = std::move(message);
    values.confirmText = confirmLabel;
    values.cancelText = cancelLabel;
    values.destructive = destructive;
    // The options are captured by copy, since the builder must not depend on this function's
    // locals.
    return framework::showAppDialogFor<bool>(
               context,
               [values](QWidget* parent) -> QWidget* {
                   return new MemoConfirmDialog(values, parent);
               },
               options)
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

}  // namespace quillmark
