#pragma once
// How strong a new password looks, and the three-bar meter under the registration password.

#include <QString>
#include <QWidget>

#include "shell/enums/account_enums.h"

class QLabel;
class QVariantAnimation;

namespace quillmark {

// By its length (UTF-16 units, never trimmed) and how many of four classes it uses (lower case,
// upper case, digit, other): under 8 weak; 12 or more with 3 classes strong; 10 or more, or 2
// classes, fair; else weak.
PasswordStrength passwordStrengthOf(const QString& password);
// The one-word Bengali label the strength carries.
QString passwordStrengthLabel(PasswordStrength strength);

class PasswordStrengthMeter : public QWidget {
    Q_OBJECT
  public:
    explicit PasswordStrengthMeter(PasswordStrength strength, QWidget* parent = nullptr);

    PasswordStrength strength() const { return strength_; }
    void setStrength(PasswordStrength strength);
    // "পাসওয়ার্ড " and the label.
    QString text() const;
    // How many bars take the strength's colour (1 to 3).
    int filledBars() const;
    QColor strengthColour() const;

    // The colour bar `index` shows now (between two strengths while it changes).
    QColor barColour(int index) const { return shown_[index]; }
    // The bars' change to a new strength (150 ms at the motion level in force).
    QVariantAnimation* barChange() const { return change_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void apply();
    // The bars at once in the colours of the theme now in force.
    void recolour();
    void paintBars();

    PasswordStrength strength_;
    QWidget* bars_[3] = {nullptr, nullptr, nullptr};
    QLabel* label_ = nullptr;
    QColor from_[3];
    QColor to_[3];
    QColor shown_[3];
    QVariantAnimation* change_ = nullptr;
};

}  // namespace quillmark
