#pragma once
// The form controls every memo screen shares: a field label with an optional badge, a labelled
// text field, a taka amount field, a date field, a wrap of choice chips, a numbered section
// header, a two-up field pair, an option row and the yes/no confirmation dialog's content.
//
// They are plain controls: each takes its values and callbacks and owns no memo data; the text
// controllers belong to the screen that passes them and must outlive the control.

#include <QColor>
#include <QDate>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/panels/calendar_dialog.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/pressable_card.h"

class QPlainTextEdit;

namespace quillmark {

class KitText;
class NumberInputField;
class TextAreaField;
namespace framework {
class TextField;
}

// Colours the memo screens share.
namespace memocolour {
inline constexpr QRgb accent = 0xFF4F46E5;
inline constexpr QRgb red = 0xFFDC2626;
inline constexpr QRgb dark = 0xFF0F1B2D;
inline constexpr QRgb label = 0xFF4A5A70;
inline constexpr QRgb hint = 0xFF8B98AC;
inline constexpr QRgb field = 0xFFE9EBE8;
}  // namespace memocolour

using MemoTextChanged = std::function<void(const QString&)>;

// The label of a field (12, semibold, label grey, at most two lines) and, when optional, the
// small "ঐচ্ছিক" badge 6 pixels after it.
class MemoFieldLabel : public KitWidget {
    Q_OBJECT
  public:
    explicit MemoFieldLabel(const QString& text, bool optional = false, QWidget* parent = nullptr);

    QString text() const;
    bool isOptional() const { return badge_ != nullptr; }
    // The "ঐচ্ছিক" badge ("memo-field-optional"), or null.
    KitText* badge() const { return badge_; }
    void refreshLook() override;

  private:
    KitText* label_;
    KitText* badge_ = nullptr;
};

enum class MemoKeyboard { plain, phone, email };

// A labelled text input. One line without a keyboard kind uses the calculators' plain text box;
// otherwise an own input on the field background: single-line (phone or e-mail keyboard) or,
// for two lines, a multi-line box that grows from 2 to 6 lines. On-change follows every edit.
class MemoTextField : public KitWidget {
    Q_OBJECT
  public:
    struct Options {
        QString label;
        QString hint;
        MemoTextChanged onChange;
        MemoKeyboard keyboard = MemoKeyboard::plain;
        int lines = 1;
        bool optional = false;
    };

    MemoTextField(TextController* controller, Options options, QWidget* parent = nullptr);
    ~MemoTextField() override;

    MemoFieldLabel* label() const { return label_; }
    // Exactly one of these is set: the plain box, an own single-line input, an own multi-line box.
    TextAreaField* plainInput() const { return plain_; }
    framework::TextField* lineInput() const { return line_; }
    QPlainTextEdit* multiLineInput() const { return multi_; }
    bool usesOwnInput() const { return plain_ == nullptr; }
    // The widget that takes the typing ("memo-text-input").
    QWidget* input() const;

    void refreshLook() override;

  private:
    void syncMultiHeight();
    TextController* controller_;
    Options options_;
    MemoFieldLabel* label_;
    TextAreaField* plain_ = nullptr;
    framework::TextField* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    framework::ListenerHandle controllerSub_;
};

// A labelled amount in taka: the number box with "৳" after the digits, the hint "০" and the text
// at the left. Read-only: drawn at 60 % opacity, it can be neither focused nor edited.
class MemoAmountField : public KitWidget {
    Q_OBJECT
  public:
    MemoAmountField(const QString& label, TextController* controller, MemoTextChanged onChange,
                    bool readOnly = false, QWidget* parent = nullptr);

    MemoFieldLabel* label() const { return label_; }
    NumberInputField* input() const { return input_; }
    bool isReadOnly() const { return readOnly_; }

  private:
    MemoFieldLabel* label_;
    NumberInputField* input_;
    bool readOnly_;
};

// The month names of the memo's dates, January first.
const QStringList& memoMonthNames();
// "৫ মার্চ, ২০২৬"; "তারিখ বাছুন" when there is no date.
QString memoDateFieldText(const std::optional<QDate>& date);

// Asks for a day between `first` and `last`, starting at `initial`; answers none when dismissed.
using MemoDatePicker = std::function<framework::Future<std::optional<QDate>>(
    QWidget* context, QDate initial, QDate first, QDate last)>;
// The calendar dialog all date fields open; tests may replace it (empty: the calendar dialog).
void setMemoDatePicker(MemoDatePicker picker);
// A labelled date box: calendar icon and the date text (or "তারিখ বাছুন"); when optional and
// dated, a clear button ends the box. A tap opens the picker between 1 January 2000 and
// 1 January ten years after this year, starting at the date (or today); a picked day goes to
// on-change, a dismissed picker changes nothing.
class MemoDateField : public KitWidget {
    Q_OBJECT
  public:
    using DateChanged = std::function<void(std::optional<QDate>)>;
    MemoDateField(const QString& label, std::optional<QDate> date, DateChanged onChange,
                  bool optional = false, QWidget* parent = nullptr);

    MemoFieldLabel* label() const { return label_; }
    // The tappable box ("memo-date-box"), its text ("memo-date-text") and the clear button
    // ("memo-date-clear", null when not shown).
    PressableCard* box() const { return box_; }
    QString shownText() const;
    PressableCard* clearButton() const { return clear_; }
    std::optional<QDate> date() const { return date_; }
    // The picker's range for today's year.
    static QDate firstDay();
    static QDate lastDay();

  private:
    void pick();
    MemoFieldLabel* label_;
    std::optional<QDate> date_;
    DateChanged onChange_;
    PressableCard* box_;
    KitText* text_;
    PressableCard* clear_ = nullptr;
};

// A wrap of pill chips 8 pixels apart; the selected one accent-filled with a white label, the
// others on the field background with label-grey text; optional colour marks; a tap calls
// on-select with the chip's index. An index of −1 (or past the end) selects none.
class MemoChoiceChips : public KitWidget {
    Q_OBJECT
  public:
    MemoChoiceChips(QStringList labels, int selected, std::function<void(int)> onSelect,
                    std::vector<QColor> swatches = {},
                    const QColor& accent = kitColor(memocolour::accent), QWidget* parent = nullptr);

    int selected() const { return selected_; }
    // Moves the selection (the fills glide to their new colours).
    void setSelected(int index);
    // Fills the selected chip with `accent` from now on (gliding to it).
    void setAccent(const QColor& accent);
    // Keys the chips "<prefix>-<index>" instead of "memo-chip-<index>".
    void setChipKeys(const QString& prefix);
    int count() const { return static_cast<int>(chips_.size()); }
    // The chip of an index ("memo-chip-<index>").
    PressableCard* chip(int index) const;
    bool isHighlighted(int index) const;
    // The fill of a chip as drawn now.
    QColor chipFill(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    int place(int width, bool apply) const;
    QStringList labels_;
    int selected_;
    std::function<void(int)> onSelect_;
    QColor accent_;
    std::vector<PressableCard*> chips_;
};

// A numbered section header: the 28 × 28 number badge, the title over the subtitle, and the
// trailing control at the end when given.
class MemoSectionHeader : public KitWidget {
    Q_OBJECT
  public:
    MemoSectionHeader(const QString& number, const QString& title, const QString& subtitle,
                      QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QString number() const;
    QString title() const;
    QString subtitle() const;
    void refreshLook() override;

  private:
    KitText* number_;
    KitText* title_;
    KitText* subtitle_;
};

// Two controls side by side with equal widths, 8 pixels apart, when at least 330 pixels are
// available; below that one above the other, 10 pixels apart.
class MemoFieldPair : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSideBySideWidth = 330;
    MemoFieldPair(QWidget* first, QWidget* second, QWidget* parent = nullptr);

    bool sideBySide() const { return sideBySideAt(width()); }
    static bool sideBySideAt(int width) { return width >= kSideBySideWidth; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* first_;
    QWidget* second_;
};

// A tappable option card: the icon in a 42 × 42 box tinted with the colour, the title (red when
// the colour is the memo red, else dark) over the subtitle, and a chevron.
class MemoOptionTile : public PressableCard {
    Q_OBJECT
  public:
    MemoOptionTile(const QIcon& icon, const QString& title, const QString& subtitle, Callback onTap,
                   const QColor& colour = kitColor(memocolour::accent), QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QColor titleColour() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    KitText* title_;
    KitText* subtitle_;
    QColor colour_;
};

// The content of the yes/no confirmation dialog: white, corners of 20, the title, the message
// when given, and the cancel and confirm buttons. The buttons close the dialog holding it with
// false and true.
class MemoConfirmDialog : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString title;
        std::optional<QString> message;
        QString confirmText;
        QString cancelText = QStringLiteral("থাক");
        bool destructive = false;
    };
    explicit MemoConfirmDialog(Options options, QWidget* parent = nullptr);

    // "memo-confirm-cancel" and "memo-confirm-ok".
    PressableCard* cancelButton() const { return cancel_; }
    PressableCard* confirmButton() const { return confirm_; }
    QColor confirmColour() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
    PressableCard* cancel_;
    PressableCard* confirm_;
};

// Small icons of the memo screens, drawn in the colour.
enum class MemoIcon {
    printer,
    pdf,
    share,
    picture,
    shareSheet,
    calendar,
    copy,
    edit,
    more,
    receipt,
    bell,
    history,
    badge,
    add,
    search,
    close,
    deleteBin,
    chevron,
    bulb
};
QIcon memoIcon(MemoIcon icon, const QColor& colour = kitColor(memocolour::dark), int size = 24);

}  // namespace quillmark
