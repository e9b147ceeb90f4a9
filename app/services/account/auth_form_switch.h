#pragma once
// The forms of the sign-in card, one shown at a time: a switch cross-fades the two forms, both
// aligned to the top, while the holder's height moves smoothly from the old form's to the new
// one's (the card around it follows), at the motion level in force.

#include <QWidget>
#include <chrono>
#include <vector>

class QVariantAnimation;

namespace quillmark {

class AuthFormSwitch : public QWidget {
    Q_OBJECT
  public:
    // Shows forms[0]; the holder takes ownership of the forms.
    explicit AuthFormSwitch(std::vector<QWidget*> forms, QWidget* parent = nullptr);

    int current() const { return current_; }
    // Switches to forms[index] over `full` (motion-adjusted; at once when motion is off).
    void showForm(int index, std::chrono::milliseconds full = std::chrono::milliseconds(280));
    // Whether a switch runs now, and its animation (eased out cubic), for those who watch it.
    bool isSwitching() const;
    QVariantAnimation* switchAnimation() const { return animation_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int formHeight(int index, int width) const;
    void placeForms();
    void finishSwitch();

    std::vector<QWidget*> forms_;
    int current_ = 0;
    int previous_ = -1;
    double progress_ = 1.0;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace quillmark
