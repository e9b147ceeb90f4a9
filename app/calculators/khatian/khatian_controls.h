#pragma once
// The small controls the khatian wizard's steps are built from: a labelled text field, its label
// line, a labelled picker field, the card of a wizard step, an info note, a row of action tiles
// and the header line of an owner or dag card. They keep no state of their own: values come
// from the screen, and every user action goes back to it through the callbacks given.

#include <QColor>
#include <QIcon>
#include <QString>
#include <functional>
#include <vector>

#include "framework/listenable.h"
#include "framework/text_field.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/tool_cards.h"

class QLabel;

namespace quillmark {
class KitText;
}

namespace quillmark::khatian {

// The label line's text: the label, then "  (ঐচ্ছিক)" when optional, then " *" when required.
QString khatianFieldLabelText(const QString& label, bool optional, bool required);

// A small semibold label line; the optional mark in regular weight, the required mark in green.
class KhatianFieldLabel : public KitWidget {
    Q_OBJECT
  public:
    KhatianFieldLabel(const QString& label, bool optional = false, bool required = false,
                      QWidget* parent = nullptr);
    QString shownText() const;
    void setLabel(const QString& label);
    void refreshLook() override;

  private:
    QLabel* text_;
    QString label_;
    bool optional_;
    bool required_;
};

enum class KhatianKeyboard { text, number, decimal, phone };

struct KhatianTextFieldOptions {
    QString label;
    QString hint;
    std::function<void(const QString&)> onChange;
    // Numeric fields keep digits and one decimal mark; others show typed Latin digits as Bengali.
    bool numeric = false;
    bool optional = false;
    bool required = false;
    QString suffix;
    // The caller's keyboard kind wins over the field's own; the input filters stay.
    std::optional<KhatianKeyboard> keyboard;
};

// The label, 5 px, then a light-grey rounded box (at least 50 high) with the one-line input and
// the optional suffix at its right end. Enter moves the focus to the next field.
class KhatianTextField : public KitWidget {
    Q_OBJECT
  public:
    KhatianTextField(TextController* controller, KhatianTextFieldOptions options, QWidget* parent = nullptr);
    ~KhatianTextField() override;

    framework::TextField* field() const { return field_; }
    KhatianFieldLabel* label() const { return label_; }
    KitText* suffix() const { return suffix_; }
    KhatianKeyboard keyboard() const { return keyboard_; }
    // Changes label and hint (the guardian field follows the chosen relation).
    void setLabelAndHint(const QString& label, const QString& hint);
    void refreshLook() override;

  private:
    TextController* controller_;
    KhatianTextFieldOptions options_;
    KhatianFieldLabel* label_ = nullptr;
    QWidget* box_ = nullptr;
    framework::TextField* field_ = nullptr;
    KitText* suffix_ = nullptr;
    KhatianKeyboard keyboard_ = KhatianKeyboard::text;
    framework::ListenerHandle controllerSub_;
};

// The label, 5 px, and a grey box with the value (or the hint in grey, at most two lines) and a
// drop-down arrow. Without on-tap the field is disabled: drawn at 60 % and inert.
class KhatianPickerField : public KitWidget {
    Q_OBJECT
  public:
    KhatianPickerField(const QString& label, const QString& value, const QString& hint,
                       std::function<void()> onTap, bool optional = false, QWidget* parent = nullptr);

    void update(const QString& value, const QString& hint, std::function<void()> onTap);
    QString value() const { return value_; }
    QString shownText() const;
    bool showsHint() const { return value_.isEmpty(); }
    bool isTappable() const { return static_cast<bool>(onTap_); }
    PressableCard* box() const { return box_; }
    KitText* text() const { return text_; }
    void refreshLook() override;

  private:
    void apply();

    KhatianFieldLabel* label_;
    PressableCard* box_;
    KitText* text_;
    QWidget* arrow_;
    QString value_;
    QString hint_;
    std::function<void()> onTap_;
};

// A white card: a 26 × 26 badge with the step number, the icon and the title; the children 12 px
// below, in order.
class KhatianStepCard : public ToolCard {
    Q_OBJECT
  public:
    KhatianStepCard(const QString& number, const QString& title, const QIcon& icon,
                    std::vector<QWidget*> children, QWidget* parent = nullptr);
    QString number() const { return number_; }
    QString title() const { return title_; }

  private:
    QString number_;
    QString title_;
};

// A light-blue box with a thin blue-grey border and 12 px corners, the icon and the rich text
// (HTML spans) beside it, wrapping, with 12 px of space below it.
class KhatianInfoNote : public KitWidget {
    Q_OBJECT
  public:
    KhatianInfoNote(const QString& richText, const QIcon& icon, QWidget* parent = nullptr);
    // The text without markup.
    QString plainText() const;

  private:
    QString rich_;
};

struct KhatianAction {
    QIcon icon;
    QString label;
    std::function<void()> onTap;
    // The tile's control key.
    QString key;
};

// The actions side by side, equal widths, 8 px apart; each a white tile (at least 62 high) with
// its icon over its label (at most two lines).
class KhatianActionRow : public KitWidget {
    Q_OBJECT
  public:
    explicit KhatianActionRow(std::vector<KhatianAction> actions, QWidget* parent = nullptr);
    const std::vector<PressableCard*>& tiles() const { return tiles_; }

  private:
    std::vector<PressableCard*> tiles_;
};

// A chip with the title in the accent colour on the accent at 12 %, then, only with on-delete, a
// 34 × 34 light-red delete button.
class KhatianItemHeader : public KitWidget {
    Q_OBJECT
  public:
    KhatianItemHeader(const QString& title, const QColor& accent, std::function<void()> onDelete,
                      QWidget* parent = nullptr);
    QString title() const { return title_; }
    // None without on-delete.
    PressableCard* deleteButton() const { return delete_; }

  private:
    QString title_;
    PressableCard* delete_ = nullptr;
};

// Colours of the wizard.
namespace khatiancolor {
inline constexpr QRgb blue = 0xFF1D4ED8;
inline constexpr QRgb green = 0xFF059669;
inline constexpr QRgb indigo = 0xFF3730A3;
inline constexpr QRgb teal = 0xFF0F4C5C;
inline constexpr QRgb amber = 0xFFB45309;
inline constexpr QRgb orange = 0xFFEA580C;
inline constexpr QRgb red = 0xFFDC2626;
inline constexpr QRgb lightBlue = 0xFFEFF6FF;
inline constexpr QRgb cream = 0xFFFFFBEB;
inline constexpr QRgb grey = 0xFF6B7280;
}  // namespace khatiancolor

}  // namespace quillmark::khatian
