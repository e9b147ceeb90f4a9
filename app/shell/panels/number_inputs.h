#pragma once
// The inputs of the calculator forms: the number box, the badged input row and the text box.
//
// Each takes a text controller that the caller owns (and disposes of after the input); the input
// shows its text, writes the user's edits into it and follows changes the caller makes. Without
// a controller the input keeps its own.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "framework/listenable.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/number_entry.h"

class QLabel;

namespace quillmark {

namespace framework {
class TextField;
template <class T>
class ImplicitValue;
}  // namespace framework
class KitDecoration;
class KitText;

using TextChanged = std::function<void(const QString&)>;

// A number box of the given width, 50 pixels high. Highlighted while its active flag is set or
// while it has keyboard focus: white with a 1.5-pixel accent border and a soft accent ring;
// otherwise field colour without border; the change animates over 180 ms. Typed text passes the
// decimal entry filter; every change calls on-change; gaining focus first calls on-focus.
class NumberInputField : public KitWidget {
    Q_OBJECT
  public:
    struct Options {
        QString suffix;
        bool active = false;
        int width = 124;
        TextChanged onChange;
        std::function<void()> onFocus;
        QString hint;
        Qt::Alignment alignment = Qt::AlignRight;
        bool muted = false;
        // Typed digits show in the digits of the numbers on screen (see attachDecimalEntry).
        bool digitsAsShown = false;
        // The highlight's colour; none: the kit's accent.
        QColor accent;
    };

    NumberInputField(TextController* controller, Options options, QWidget* parent = nullptr);
    ~NumberInputField() override;

    framework::TextField* field() const { return field_; }
    QString text() const;
    // The number typed, if any.
    std::optional<double> value() const;

    void setActive(bool active);
    void setMuted(bool muted);
    // Replaces the unit shown after the digits; an empty suffix hides it.
    void setSuffix(const QString& suffix);
    bool isActive() const { return options_.active; }
    // Highlighted: active or focused.
    bool isHighlighted() const;
    // The colour of the highlight: the caller's accent, else the kit's.
    QColor accent() const;
    // How far the highlight is drawn now (0 idle, 1 highlighted).
    double highlightProgress() const;

    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void onFocusChanged(bool focused);
    void retarget();
    TextController* controller_;
    std::unique_ptr<TextController> ownController_;
    Options options_;
    framework::TextField* field_;
    QLabel* suffix_;
    KitDecoration* ring_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> highlight_;
    framework::ListenerHandle highlightTick_;
    framework::ListenerHandle controllerSub_;
};

// One input line of a calculator form, with a rule line below unless it is the last: a badge
// (accent with white text while active, field colour with slate text otherwise), the title with
// the description below it, a help button when on-help is given, and a 124-pixel number box.
class BadgedInputRow : public KitWidget {
    Q_OBJECT
  public:
    struct Options {
        QString badge;
        QString title;
        QString description;
        QString suffix;
        bool active = false;
        TextChanged onChange;
        std::function<void()> onFocus;
        std::function<void()> onHelp;
        bool isLast = false;
        bool muted = false;
        bool digitsAsShown = false;
    };

    BadgedInputRow(TextController* controller, Options options, QWidget* parent = nullptr);
    ~BadgedInputRow() override;

    NumberInputField* input() const { return input_; }
    void setActive(bool active);
    // The badge fill drawn now.
    QColor badgeFill() const;

    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Options options_;
    QWidget* badge_;
    KitText* badgeText_;
    KitText* title_;
    KitText* description_;
    NumberInputField* input_;
    std::unique_ptr<framework::ImplicitValue<double>> activeness_;
    framework::ListenerHandle activenessTick_;
};

// A 50-pixel-high text box on field colour (15, ink), the hint in grey; Enter moves to the next
// field; every change calls on-change.
class TextAreaField : public KitWidget {
    Q_OBJECT
  public:
    TextAreaField(TextController* controller, const QString& hint, TextChanged onChange,
                  QWidget* parent = nullptr);

    framework::TextField* field() const { return field_; }
    void refreshLook() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TextController* controller_;
    std::unique_ptr<TextController> ownController_;
    framework::TextField* field_;
    TextChanged onChange_;
    framework::ListenerHandle controllerSub_;
};

// Moves keyboard focus from `from` to the next control that takes it, as Tab would.
void focusNextField(QWidget* from);

}  // namespace quillmark
