#pragma once
// The one boxed number field of the Tetrawise screens: side lengths, diagonals, angles, tie-line
// lengths, the edit dialog's value and the division tools' numbers are all typed into it. The
// screen owns the text (a text controller in its state, or its own record through `onChanged`);
// the field shows and edits it, passing every edit through the screens' one input filter.

#include <QColor>
#include <QString>
#include <functional>

#include "framework/listenable.h"
#include "shell/panels/accent_caret_field.h"
#include "shell/panels/number_entry.h"

class QLabel;

namespace quillmark::tetrawise {

struct TwNumberFieldOptions {
    // The screen's text; the field follows its changes. None: the field starts from `text`.
    TextController* controller = nullptr;
    QString text;
    QString hint;
    // Unit at the right end ("ফুট", "°", "ফুট.ইঞ্চি"); empty for none.
    QString suffix;
    // Runs after every edit with the filtered text.
    std::function<void(const QString&)> onChanged;
    QColor accent = QColor(0x4F, 0x46, 0xE5);
    // Taller box and larger digits (the edit dialog).
    bool large = false;
    // Takes the keyboard focus when its screen or dialog opens.
    bool autofocus = false;
    QString key;
};

// The caret blinks in the accent, like the frame.
class TwNumberField : public AccentCaretField {
  public:
    static constexpr int kHeight = 50;
    static constexpr int kLargeHeight = 58;

    explicit TwNumberField(TwNumberFieldOptions options, QWidget* parent = nullptr);

    // Shows another unit (none when empty).
    void setSuffix(const QString& suffix);
    // The unit label, or null without a suffix.
    QLabel* suffixLabel() const { return suffix_; }
    bool large() const { return options_.large; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintUnderCaret(QPainter& painter) override;

  private:
    void applyFont();
    void placeSuffix();
    void takeEdit(const QString& typed);

    TwNumberFieldOptions options_;
    QLabel* suffix_ = nullptr;
    framework::ListenerHandle controllerListener_;
    bool focusedOnce_ = false;
    int appliedSize_ = 0;
    int appliedWeight_ = 0;
};

}  // namespace quillmark::tetrawise
