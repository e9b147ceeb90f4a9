#pragma once
// The inline calculator: a four-line expression field, a row of operator keys, a clear key while
// the field holds text, and the result box that follows every keystroke (no equals key). A tap
// on the result box copies the result with ASCII digits.
//
// The host owns the expression's text controller, so the expression lives as long as the host
// screen, whatever happens to this element.

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "framework/listenable.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/pressable_card.h"

class QPlainTextEdit;
class QLabel;

namespace quillmark {

class KitText;

// The text after a key is pressed: the span between the two selection ends (clamped to the text;
// both taken as the end of the text when either is negative, a field that never had focus) is
// replaced by the key's text, and the caret sits right after it.
struct KeyInsertion {
    QString text;
    int caret = 0;
};
KeyInsertion insertKeyText(const QString& text, int base, int extent, const QString& key);

// The keys in their order.
const std::vector<QString>& inlineCalculatorKeys();

// One key of the calculator: a 40 × 36 white button with a hairline border and 10-pixel corners
// (or, for a wide key, sized by its label); it never takes the keyboard focus, so the field keeps
// its caret and selection.
class CalculatorKey : public QWidget {
    Q_OBJECT
  public:
    CalculatorKey(const QString& label, std::function<void()> onTap, bool wide = false,
                  const QColor& textColour = QColor(0xFF0F1B2D), QWidget* parent = nullptr);
    QString label() const { return label_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString label_;
    std::function<void()> onTap_;
    bool wide_;
    QColor textColour_;
    bool pressed_ = false;
};

class InlineCalculator : public KitWidget {
    Q_OBJECT
  public:
    explicit InlineCalculator(TextController* controller, QWidget* parent = nullptr);
    ~InlineCalculator() override;

    QPlainTextEdit* field() const { return field_; }
    // The result as evaluated ("0", "Error" or the number with ASCII digits).
    QString result() const { return result_; }
    // The result as the box shows it.
    QString shownResult() const;
    bool isError() const { return result_ == QStringLiteral("Error"); }
    // A result other than "0" and "Error" can be copied.
    bool canCopy() const;
    // The box's background colour now.
    QColor resultBackground() const;
    PressableCard* resultBox() const { return resultBox_; }
    // The clear key, or null while the field is empty.
    CalculatorKey* clearKey() const { return clearKey_; }

    // What the keys do.
    void pressKey(const QString& key);
    void clearExpression();
    void copyResult();

    void refreshLook() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fieldEdited();
    void controllerChanged();
    void refresh();

    TextController* controller_;
    framework::ListenerHandle controllerSub_;
    QPlainTextEdit* field_ = nullptr;
    bool everFocused_ = false;
    bool syncing_ = false;
    KitText* hint_ = nullptr;
    QWidget* keys_ = nullptr;
    CalculatorKey* clearKey_ = nullptr;
    PressableCard* resultBox_ = nullptr;
    KitText* resultCaption_ = nullptr;
    KitText* resultText_ = nullptr;
    QLabel* copyIcon_ = nullptr;
    QString result_ = QStringLiteral("0");
};

}  // namespace quillmark
