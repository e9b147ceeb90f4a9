#pragma once
// The calendar dialog every date field of the tool pages opens (the memo's dates, Print Desk's
// header date), and the borderless text button of the small dialogs that answer with a choice.

#include <QColor>
#include <QDate>
#include <QSize>
#include <QString>
#include <optional>

#include "framework/future.h"
#include "shell/panels/pressable_card.h"

class QPaintEvent;
class QWidget;

namespace quillmark {

// A borderless text button: the text in semibold 15 in the colour, centred, at least 40 high.
class DialogTextButton : public PressableCard {
  public:
    DialogTextButton(const QString& text, const QColor& colour, Callback onTap, QWidget* parent);
    QSize sizeHint() const override;
    QColor colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString text_;
    QColor colour_;
};

// Asks for a day between `first` and `last`, starting at `initial`: a white dialog with corners
// of 20 holding the month calendar and the cancel and OK buttons. A double-click or Enter on a
// day, or OK, answers that day; cancel or dismissing answers none.
framework::Future<std::optional<QDate>> showCalendarDialog(QWidget* context, QDate initial,
                                                           QDate first, QDate last);

}  // namespace quillmark
