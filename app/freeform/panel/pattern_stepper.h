#pragma once
// A row of a left-chevron button, a centred text and a right-chevron button, for stepping
// through candidate patterns. The tooltips name the two buttons.

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace quillmark::freeform {

struct PatternStepperOptions {
    QString previousTooltip = QString::fromUtf8("আগেরটি");
    QString nextTooltip = QString::fromUtf8("পরেরটি");
};

class PatternStepper : public QWidget {
    Q_OBJECT
  public:
    // The buttons carry the keys "pattern-previous" and "pattern-next", the text "pattern-text".
    PatternStepper(const QString& text, std::function<void()> onPrevious,
                   std::function<void()> onNext, PatternStepperOptions options = {},
                   QWidget* parent = nullptr);

    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QLabel* textLabel() const { return text_; }

  private:
    QToolButton* previous_;
    QLabel* text_;
    QToolButton* next_;
};

}  // namespace quillmark::freeform
