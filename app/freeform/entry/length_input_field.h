#pragma once
// The controls of one length or number entry: feet and inches, one number, or free text. The
// field notifies its listeners after every user edit and after its texts are set from outside,
// so extra controls shown under it can follow the typed value.

#include <QString>
#include <QWidget>

#include "framework/listenable.h"
#include "shell/enums/freeform_enums.h"

class QLabel;

namespace quillmark::framework {
class TextField;
}

namespace quillmark::freeform {

// Which controls a length entry shows: ftIn a feet and an inch field, single one number field,
// text one free text field.
using LengthInputMode = FfInputKind;

// What a length entry holds: its mode, the length in feet (feet and inches) and the text (one
// number or free text). A dialog opens from one and reads one back.
struct LengthEntryValue {
    LengthInputMode mode = LengthInputMode::single;
    double feet = 0;
    QString text{};
};

struct LengthInputOptions {
    // ftIn: a positive length is rounded to whole inches and split into whole feet and inches
    // shown in Bengali digits; otherwise both fields start empty. single and text: the text.
    LengthEntryValue start{};
    // Element keys of the shown controls: prefix + "-ft", "-in", "-single" or "-text".
    QString keyPrefix = QStringLiteral("measure");
    // single: the unit shown after the number ("ফুট").
    QString unitSuffix{};
    // single and text: the grey hint of an empty field ("0.0" for numbers unless given).
    QString hint{};
};

class LengthInputField : public QWidget {
    Q_OBJECT
  public:
    explicit LengthInputField(const LengthInputOptions& options, QWidget* parent = nullptr);
    ~LengthInputField() override;

    LengthInputMode mode() const { return mode_; }
    framework::TextField* feetField() const { return feet_; }
    framework::TextField* inchField() const { return inch_; }
    framework::TextField* singleField() const { return single_; }
    framework::TextField* textField() const { return text_; }

    // The typed length: ftIn feet + inches / 12, otherwise the number of the single field;
    // Bengali or Latin digits, "।" or "." as the mark, 0 when nothing numeric was typed.
    double feet() const;
    // The entry as it stands: its mode, the typed length and the text of its number or text
    // field (empty for feet and inches).
    LengthEntryValue value() const;

    // Texts set from outside; each setter notifies once.
    void setFeetAndInches(const QString& feet, const QString& inches);
    void setSingleText(const QString& text);
    void setFreeText(const QString& text);

    // Notified after user edits and after texts are set from outside.
    framework::ChangeNotifier& changes() { return changes_; }

  private:
    framework::TextField* addNumberField(const QString& key, const QString& suffix,
                                         const QString& hint, bool shown);

    LengthInputMode mode_;
    framework::TextField* feet_ = nullptr;
    framework::TextField* inch_ = nullptr;
    framework::TextField* single_ = nullptr;
    framework::TextField* text_ = nullptr;
    framework::ChangeNotifier changes_;
};

}  // namespace quillmark::freeform
