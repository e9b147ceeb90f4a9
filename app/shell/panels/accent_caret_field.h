#pragma once
// A text field whose caret blinks in a colour of its own (the accent by default): a line edit
// draws its caret in the text colour, so this field hides that one and draws its own.

#include <QColor>

#include "framework/text_field.h"

class QPainter;
class QTimer;

namespace quillmark {

class AccentCaretField : public framework::TextField {
  public:
    explicit AccentCaretField(QWidget* parent = nullptr);

    void setCaretColor(const QColor& colour);
    QColor caretColor() const { return caretColour_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // Drawn over the field's text and under the caret.
    virtual void paintUnderCaret(QPainter&) {}
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QTimer* blink_ = nullptr;
    bool caretOn_ = true;
    QColor caretColour_;
};

}  // namespace quillmark
