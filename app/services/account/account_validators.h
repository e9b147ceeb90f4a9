#pragma once
// The checks of the account forms: pure functions of the typed texts, answering the Bengali error
// line to show under the field, or none when the text passes.

#include <QString>
#include <optional>

namespace quillmark {

using FieldError = std::optional<QString>;

// The trimmed text has the form of an e-mail address.
bool isValidEmailAddress(const QString& text);
// The trimmed text, Bengali digits read as ASCII, is a mobile number: 11 digits from 013 to 019.
bool isValidMobileNumber(const QString& text);

FieldError validateFullName(const QString& text);
FieldError validateEmailAddress(const QString& text);
FieldError validateMobileNumber(const QString& text);
// The registration password as typed (never trimmed).
FieldError validateRegistrationPassword(const QString& password);
// Both as typed (never trimmed).
FieldError validatePasswordConfirmation(const QString& password, const QString& confirmation);
FieldError validateLoginIdentifier(const QString& text);
// The login password as typed.
FieldError validateLoginPassword(const QString& password);
// Six digits (Bengali or ASCII) after trimming.
FieldError validateVerificationCode(const QString& text);

// The example address of the hints and messages (a setting; see accountScreenSettings()).
QString exampleEmailAddress();

}  // namespace quillmark
