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

struct LengthInputOptions {
    LengthInputMode mode = LengthInputMode::single;
    // Element keys of the shown controls: prefix + "-ft", "-in", "-single" or "-text".
    QString keyPrefix = QStringLiteral("measure");
    // ftIn: the starting length in feet, rounded to whole inches and split into whole feet and
    // inches shown in Bengali digits; both fields start empty unless the length is positive.
    double initialFeet = 0;
    // single and text: the starting text.
    QString initialText{};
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
