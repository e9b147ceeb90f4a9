#pragma once
// The labelled text field of the account forms (label, one line of input with a leading symbol
// and an optional trailing element, and under it the error or the help text), and the eye button
// that shows or hides a password.

#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "framework/text_field.h"
#include "services/account/account_icon.h"

class QLabel;
class QVariantAnimation;
class QFrame;

namespace quillmark {

enum class AuthKeyboardType { text, emailAddress, name, phone, number };
enum class AuthInputAction { next, done };
enum class AuthCapitalisation { none, words };

struct AuthTextFieldOptions {
    QString key;
    QString label;
    QString hint;
    QString helpText;
    AccountGlyph icon = AccountGlyph::person;
    bool hidden = false;
    AuthKeyboardType keyboardType = AuthKeyboardType::text;
    AuthInputAction inputAction = AuthInputAction::next;
    AuthCapitalisation capitalisation = AuthCapitalisation::none;
    QStringList autofillHints;
    std::vector<framework::InputFilter> inputFilters;
    std::function<void()> onSubmit;
    std::function<void(const QString&)> onChange;
};

// Keeps only ASCII and Bengali digits of an edit (pasted blanks and letters drop out) and at
// most `maxLength` of them; the caret stays after the digits it followed.
framework::InputFilter digitEntryFilter(int maxLength);

class AuthTextField : public QWidget {
    Q_OBJECT
  public:
    explicit AuthTextField(AuthTextFieldOptions options, QWidget* parent = nullptr);

    const AuthTextFieldOptions& options() const { return options_; }
    framework::TextField* input() const { return input_; }
    QString text() const;
    void setText(const QString& text);

    bool textHidden() const { return options_.hidden; }
    // Shows the text as "•" when hidden (autocorrection and suggestions off).
    void setTextHidden(bool hidden);
    // The error under the field; none or empty shows the help text again.
    void setError(const std::optional<QString>& error);
    std::optional<QString> error() const { return error_; }
    // What stands under the field now: the error, else the help text, else nothing (empty).
    QString shownMessage() const;
    bool showsError() const;
    // The element after the input (the password toggle); the field takes it.
    void setTrailing(QWidget* trailing);

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The message line's change of height (150 ms at the motion level in force).
    QVariantAnimation* messageResize() const { return messageResize_; }

  private:
    void applyLook();
    void resizeMessage(bool shown);
    void settleMessageAway();
    int messageHeight() const;

    AuthTextFieldOptions options_;
    std::optional<QString> error_;
    QLabel* label_ = nullptr;
    QFrame* box_ = nullptr;
    AccountIcon* icon_ = nullptr;
    framework::TextField* input_ = nullptr;
    QWidget* message_ = nullptr;
    AccountIcon* messageIcon_ = nullptr;
    QLabel* messageText_ = nullptr;
    QVariantAnimation* messageResize_ = nullptr;
    // What the message line stands for now (empty: nothing) and whether it is an error.
    QString shownText_;
    bool shownError_ = false;
};

class PasswordVisibilityToggle : public QToolButton {
    Q_OBJECT
  public:
    PasswordVisibilityToggle(bool hidden, std::function<void()> onPressed,
                             QWidget* parent = nullptr);
    bool passwordHidden() const { return hidden_; }
    void setPasswordHidden(bool hidden);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void apply();
    bool hidden_;
    std::function<void()> onPressed_;
    AccountIcon* icon_ = nullptr;
};

}  // namespace quillmark
