#pragma once
// The labelled text field of the Print Desk screens and the owner of several text controllers for
// dialogs that edit a few values at once.
//
// The field never writes its owner's value: it reports every edit with the whole text, and when the
// owner hands it another value it shows that value only while the user is not typing in it.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/panels/number_entry.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quillmark::printdesk {

// The keyboard a field asks for: `number` a keypad of whole numbers, `decimal` one with a decimal
// point too.
enum class PdInputKind { text, multiline, number, decimal, phone, email, url };

struct PdTextFieldOptions {
    QString label;  // floating label; empty: none
    QString hint;   // shown while the field is empty
    int maxLines = 1;
    QString key;                           // object name of the inner edit box
    std::optional<PdInputKind> inputKind;  // none: text for one line, multi-line otherwise
};

class PdTextField : public QWidget {
  public:
    using OnChanged = std::function<void(const QString& text)>;

    PdTextField(const QString& value, OnChanged onChanged, PdTextFieldOptions options = {},
                QWidget* parent = nullptr);
    ~PdTextField() override;

    // The owner's value after a rebuild: shown unless the field has the focus.
    void setValue(const QString& value);
    void setOnChanged(OnChanged onChanged) { onChanged_ = std::move(onChanged); }
    // Shows the text the user typed in the field that this one replaces in a rebuilt panel,
    // without reporting it as an edit.
    void keepTyped(const QString& typed) { replaceText(typed); }

    QString text() const;
    PdInputKind inputKind() const { return kind_; }
    int maxLines() const { return options_.maxLines; }
    // The inner edit box (a one-line or a multi-line editor).
    QWidget* editor() const;
    bool editorHasFocus() const;

  private:
    void replaceText(const QString& text);
    void edited(const QString& text);

    PdTextFieldOptions options_;
    PdInputKind kind_;
    OnChanged onChanged_;
    QLabel* label_ = nullptr;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* block_ = nullptr;
    bool replacing_ = false;
};

// The keyboard kind a field gets from its options.
PdInputKind pdResolvedInputKind(const PdTextFieldOptions& options);
// Whether a text fits a number field: ASCII or Bengali digits with an optional sign and decimal
// marks (a point, a comma or the danda "।").
bool pdNumberInputAccepts(const QString& text);
// A panel number field's text as the number it reads as: trimmed, the danda as the point and
// Bengali digits as ASCII; none when what remains is no number (a comma included: "52,9" is not
// 529).
std::optional<double> pdTypedNumber(const QString& text);

// One text controller per initial text, made when the host is made and kept for its life; the
// builder is called with them on every build.
class FieldControllersHost : public QWidget {
  public:
    using Builder =
        std::function<QWidget*(const std::vector<TextController*>& controllers, QWidget* parent)>;

    FieldControllersHost(const std::vector<QString>& initialTexts, Builder builder,
                         QWidget* parent = nullptr);
    ~FieldControllersHost() override;

    // Builds the child again with the same controllers.
    void rebuild();
    std::vector<TextController*> controllers() const;
    QWidget* child() const { return child_; }

  private:
    std::vector<std::unique_ptr<TextController>> controllers_;
    Builder builder_;
    QWidget* child_ = nullptr;
};

}  // namespace quillmark::printdesk
