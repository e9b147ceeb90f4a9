#pragma once
// The input rows of the hissa and tofsil calculators: a land amount typed into a number box and,
// at the row's end, the amount the calculator worked out for it in a box that copies it on tap.
//
// The rows hold no state: the screen keeps the text controllers and the results, passes them
// in, and updates the rows after every callback.

#include <QString>
#include <functional>
#include <optional>

#include "shell/panels/number_inputs.h"
#include "shell/panels/pressable_card.h"

namespace quillmark {

class KitText;
class ToolCard;
class ToolIconButton;
class TextAreaField;

namespace kit {
class IconView;
}

// The result box at a row's end, 50 pixels high with 12-pixel corners: an optional caption over
// the value (shrunk to fit) and, while it has a result, a copy icon; tinted blue with the value
// in the accent colour while it has a result, grey otherwise. A tap copies only while it has a
// result: the copy text goes to the clipboard and the toast shows "কপি হয়েছে — " + the toast
// text.
class RowResultBox : public PressableCard {
    Q_OBJECT
  public:
    explicit RowResultBox(const QString& caption, QWidget* parent = nullptr);

    void setResult(const QString& shown, bool hasResult, const QString& copyText,
                   const QString& toastText);
    bool hasResult() const { return hasResult_; }
    QString shownText() const;
    QString copyText() const { return copyText_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void copy();
    KitText* caption_ = nullptr;
    KitText* value_ = nullptr;
    kit::IconView* icon_ = nullptr;
    bool hasResult_ = false;
    QString copyText_;
    QString toastText_;
};

// One khatian's land row of the hissa calculator: the number ("১.") in a 24-pixel column, the
// number box ("জমির পরিমাণ", left-aligned), the product box and the remove (×) button; a
// hairline divider below unless it is the last row.
class HissaLandRow : public KitWidget {
    Q_OBJECT
  public:
    HissaLandRow(TextController* controller, TextChanged onChange, std::function<void()> onRemove,
                 QWidget* parent = nullptr);

    TextController* controller() const { return controller_; }
    void setPosition(int index);
    // The product box shows the product with at most 4 decimals ("০.০০" without one) and copies
    // it with at most 4 decimals in Latin digits.
    void setProduct(const std::optional<double>& product);
    void setLast(bool last);
    bool isLast() const { return last_; }

    QString serialText() const;
    NumberInputField* field() const { return field_; }
    RowResultBox* resultBox() const { return result_; }
    ToolIconButton* removeButton() const { return remove_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TextController* controller_;
    bool last_ = false;
    KitText* serial_ = nullptr;
    NumberInputField* field_ = nullptr;
    RowResultBox* result_ = nullptr;
    ToolIconButton* remove_ = nullptr;
};

// One owner of the tofsil calculator, a card of two lines: the badge with the number, the name
// box ("মালিকের নাম") and the remove (×) button; then the amount box ("পরিমাণ", left-aligned)
// and, 8 pixels after it and as wide, the result box captioned "হিস্যা" with the share text in
// Bengali digits. The owner has a result when the share text is not "0"; a tap copies the
// share text as computed.
class TofsilOwnerCard : public KitWidget {
    Q_OBJECT
  public:
    TofsilOwnerCard(TextController* name, TextController* amount, std::function<void()> onChange,
                    std::function<void()> onRemove, QWidget* parent = nullptr);

    TextController* amountController() const { return amount_; }
    void setPosition(int index);
    void setShareText(const QString& shareText);

    QString badgeText() const;
    TextAreaField* nameField() const { return nameField_; }
    NumberInputField* amountField() const { return amountField_; }
    RowResultBox* resultBox() const { return result_; }
    ToolIconButton* removeButton() const { return remove_; }
    void refreshLook() override;

  private:
    TextController* amount_;
    ToolCard* card_ = nullptr;
    QWidget* badge_ = nullptr;
    KitText* badgeText_ = nullptr;
    TextAreaField* nameField_ = nullptr;
    NumberInputField* amountField_ = nullptr;
    RowResultBox* result_ = nullptr;
    ToolIconButton* remove_ = nullptr;
};

}  // namespace quillmark
