/*
 * Turns an account error into a Bengali line for the user, and passes digit conversion on to a
 * shared helper. A static table groups error codes by message; authErrorMessage() walks it from
 * the top and the first row holding the code wins. An error outside the table falls back to its
 * own text and, if that is blank, to a general sentence.
 */
#include "services/account/auth_error_message.h"

#include <array>
#include <initializer_list>

#include "services/client/service_errors.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark {

namespace {

// The list only refers to its codes. The arrays behind the lists live as long as the static table
// built from them, so rows belong in that table and not in a temporary.
struct MessageRow {
    std::initializer_list<const char*> codes;
    const char* message;
};

const std::array<MessageRow, 13>& messageRows() {
    // The size is part of the type: one more row needs 14 here and in the return type.
    static const std::array<MessageRow, 13> rows{{
        {{"INVALID_CREDENTIALS", "INVALID_LOGIN", "INCORRECT_PASSWORD", "INVALID_PASSWORD",
          "USER_NOT_FOUND", "INVALID_USERNAME", "INVALID_EMAIL_OR_PASSWORD"},
         "ইমেইল/মোবাইল বা পাসওয়ার্ড মিলছে না। আবার দেখে দিন।"},
        {{"EMAIL_EXISTS", "EMAIL_TAKEN"},
         "এই ইমেইলে আগেই অ্যাকাউন্ট আছে। লগইন করুন, অথবা পাসওয়ার্ড ভুলে গেলে নতুন করে নিন।"},
        {{"MOBILE_EXISTS", "MOBILE_TAKEN"}, "এই মোবাইল নাম্বারে আগেই অ্যাকাউন্ট আছে। লগইন করুন।"},
        {{"INVALID_EMAIL"}, "সঠিক ইমেইল ঠিকানা দিন।"},
        {{"INVALID_MOBILE"}, "সঠিক মোবাইল নাম্বার দিন (০১ দিয়ে শুরু, ১১ ডিজিট)।"},
        {{"WEAK_PASSWORD", "PASSWORD_TOO_SHORT"}, "পাসওয়ার্ড কমপক্ষে ৮ অক্ষরের হতে হবে।"},
        {{"INVALID_CODE", "CODE_MISMATCH"}, "কোডটি মিলছে না। ইমেইলের কোডটি আবার দেখে দিন।"},
        {{"CODE_EXPIRED"}, "কোডের মেয়াদ শেষ। \"আবার কোড পাঠান\" চাপুন।"},
        {{"RESEND_TOO_SOON"}, "একটু অপেক্ষা করুন, তারপর আবার কোড পাঠানো যাবে।"},
        {{"ALREADY_VERIFIED"}, "এই ইমেইল আগেই যাচাই হয়েছে। পাসওয়ার্ড দিয়ে লগইন করুন।"},
        {{"RATE_LIMITED", "TOO_MANY_ATTEMPTS", "TOO_MANY_REQUESTS"},
         "অনেকবার চেষ্টা হয়েছে। কিছুক্ষণ পর আবার চেষ্টা করুন।"},
        {{"ACCOUNT_DISABLED", "ACCOUNT_BLOCKED"},
         "এই অ্যাকাউন্টটি বন্ধ আছে। সহায়তার জন্য হোয়াটসঅ্যাপে জানান।"},
        {{"GOOGLE_TOKEN_INVALID", "GOOGLE_FAILED"},
         "গুগল দিয়ে লগইন এখন করা যাচ্ছে না। ইমেইল ও পাসওয়ার্ড দিয়ে লগইন করুন, অথবা একটু পরে "
         "আবার চেষ্টা করুন।"},
    }};
    return rows;
}

}  // namespace

QString authErrorMessage(const AccountServiceError& error) {
    for (const MessageRow& row : messageRows()) {
        for (const char* code : row.codes) {
            // Whole codes are compared, so INVALID_EMAIL_OR_PASSWORD gets the login message of the
            // first row and not the one of INVALID_EMAIL.
            if (error.code == code) return QString::fromUtf8(row.message);
        }
    }
    const QString own = QString::fromStdString(error.message).trimmed();
    if (!own.isEmpty()) return own;
    return QStringLiteral("কাজটি করা যায়নি। একটু পরে আবার চেষ্টা করুন।");
}

QString latinDigitsOf(const QString& text) {
    return bengaliToAsciiDigits(text);
}

}  // namespace quillmark
