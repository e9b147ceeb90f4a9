#pragma once
// The Bengali message of an account error, and the conversion of Bengali digits to ASCII digits
// that every account form applies before sending numbers and codes.

#include <QString>

namespace quillmark {

struct AccountServiceError;

// The message for the error's code (compared exactly); for an unlisted code the error's own
// message trimmed, else a general "could not be done" text.
QString authErrorMessage(const AccountServiceError& error);

// Every Bengali digit "০".."৯" replaced by its ASCII digit; every other character kept, so the
// result has as many characters as the text.
QString latinDigitsOf(const QString& text);

}  // namespace quillmark
