/*
 * Checks the fields of the account forms and answers with a message for the user, or with nullopt
 * when the input is accepted. Text fields are trimmed before they are checked, while passwords are
 * taken exactly as typed. An empty field is tested first where it has a message of its own.
 */
#include "services/account/account_validators.h"

#include <QRegularExpression>

#include "services/account/account_settings.h"
#include "services/account/auth_error_message.h"

namespace quillmark {

namespace {

// Digits are spelt [0-9]: the service accepts ASCII digits only, and Bengali digits are
// converted before the check.
const QRegularExpression& mobilePattern() {
    // Two fixed digits, one from 3 to 9 and eight more make 11 in total: 01712345678 matches,
    // 01212345678 fails at its third digit.
    static const QRegularExpression pattern(QStringLiteral("^01[3-9][0-9]{8}$"));
    return pattern;
}

const QRegularExpression& emailPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

}  // namespace

QString exampleEmailAddress() {
    return QString::fromStdString(accountScreenSettings().exampleEmail);
}

bool isValidEmailAddress(const QString& text) {
    return emailPattern().match(text.trimmed()).hasMatch();
}

bool isValidMobileNumber(const QString& text) {
    return mobilePattern().match(latinDigitsOf(text.trimmed())).hasMatch();
}

FieldError validateFullName(const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) return QStringLiteral("আপনার নাম দিন");
    if (name.size() < 2) return QStringLiteral("পুরো নাম দিন");
    return std::nullopt;
}

FieldError validateEmailAddress(const QString& text) {
    const QString email = text.trimmed();
    if (email.isEmpty()) return QStringLiteral("ইমেইল ঠিকানা দিন");
    if (!emailPattern().match(email).hasMatch()) {
        return QStringLiteral("সঠিক ইমেইল ঠিকানা দিন (যেমন ") + exampleEmailAddress() +
               QStringLiteral(")");
    }
    return std::nullopt;
}

FieldError validateMobileNumber(const QString& text) {
    const QString mobile = latinDigitsOf(text.trimmed());
    if (mobile.isEmpty()) return QStringLiteral("মোবাইল নাম্বার দিন");
    if (!mobilePattern().match(mobile).hasMatch()) {
        return QStringLiteral("সঠিক মোবাইল নাম্বার দিন (০১ দিয়ে শুরু, ১১ ডিজিট)");
    }
    return std::nullopt;
}

FieldError validateRegistrationPassword(const QString& password) {
    if (password.isEmpty()) return QStringLiteral("একটি পাসওয়ার্ড দিন");
    // Seven characters are refused and eight pass. Spaces count, since the password is not
    // trimmed.
    if (password.size() < 8) return QStringLiteral("পাসওয়ার্ড কমপক্ষে ৮ অক্ষরের হতে হবে");
    return std::nullopt;
}

FieldError validatePasswordConfirmation(const QString& password, const QString& confirmation) {
    // Tested before the comparison, so two empty fields do not pass as equal.
    if (confirmation.isEmpty()) return QStringLiteral("পাসওয়ার্ডটি আবার দিন");
    if (confirmation != password) return QStringLiteral("দুইবার একই পাসওয়ার্ড দিন");
    return std::nullopt;
}

FieldError validateLoginIdentifier(const QString& text) {
    const QString identifier = text.trimmed();
    if (identifier.isEmpty()) return QStringLiteral("ইমেইল বা মোবাইল নাম্বার দিন");
    // One valid form is enough; the message appears when the text is neither an email nor a mobile
    // number.
    if (!isValidEmailAddress(identifier) && !isValidMobileNumber(identifier)) {
        return QStringLiteral("সঠিক ইমেইল বা মোবাইল নাম্বার দিন");
    }
    return std::nullopt;
}

// Asks just for some input. The length rule belongs to registration and is not applied at login.
FieldError validateLoginPassword(const QString& password) {
    if (password.isEmpty()) return QStringLiteral("পাসওয়ার্ড দিন");
    return std::nullopt;
}

FieldError validateVerificationCode(const QString& text) {
    // Trimming comes first, so spaces pasted around the code do not add to its length. An empty
    // field gets the same message as a short code.
    if (latinDigitsOf(text.trimmed()).size() == 6) return std::nullopt;
    return QStringLiteral("৬ ডিজিটের কোডটি দিন");
}

}  // namespace quillmark
