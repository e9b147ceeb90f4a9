// The account error messages, the digit conversion, the form checks and the password strength.
#include <gtest/gtest.h>

#include "services/account/account_validators.h"
#include "services/account/auth_error_message.h"
#include "services/account/password_strength.h"
#include "services/client/service_errors.h"

using namespace quillmark;

namespace {

// One row of the table: a service error code and the UTF-8 text the user has to see for it.
struct CodeCase {
    const char* code;
    const char* message;
};

// Lines that several codes share. An unknown user and a wrong password both give kCredentials, so
// the text does not tell which of the two was wrong.
const char* const kCredentials = "ইমেইল/মোবাইল বা পাসওয়ার্ড মিলছে না। আবার দেখে দিন।";
const char* const kEmailExists =
    "এই ইমেইলে আগেই অ্যাকাউন্ট আছে। লগইন করুন, অথবা পাসওয়ার্ড ভুলে গেলে নতুন করে নিন।";
const char* const kMobileExists = "এই মোবাইল নাম্বারে আগেই অ্যাকাউন্ট আছে। লগইন করুন।";
const char* const kWeak = "পাসওয়ার্ড কমপক্ষে ৮ অক্ষরের হতে হবে।";
const char* const kCode = "কোডটি মিলছে না। ইমেইলের কোডটি আবার দেখে দিন।";
const char* const kRate = "অনেকবার চেষ্টা হয়েছে। কিছুক্ষণ পর আবার চেষ্টা করুন।";
const char* const kDisabled = "এই অ্যাকাউন্টটি বন্ধ আছে। সহায়তার জন্য হোয়াটসঅ্যাপে জানান।";
const char* const kGoogle =
    "গুগল দিয়ে লগইন এখন করা যাচ্ছে না। ইমেইল ও পাসওয়ার্ড দিয়ে লগইন করুন, অথবা একটু পরে আবার "
    "চেষ্টা করুন।";

class AuthErrorMessageTable : public ::testing::TestWithParam<CodeCase> {};

TEST_P(AuthErrorMessageTable, EveryListedCodeGivesItsMessageWhateverTheServerSaid) {
    const CodeCase& c = GetParam();
    // The server's words differ from every expected line, so a code missing from the mapping fails
    // here instead of passing through the fallback.
    const AccountServiceError error("the server's own words", c.code);
    EXPECT_EQ(authErrorMessage(error).toStdString(), c.message) << c.code;
}

// Seven codes lead to the credentials line, and three to the rate line; the rest stand alone or in
// pairs. A code that gets its own message needs a row here, as an unlisted one falls back to the
// server's words.
INSTANTIATE_TEST_SUITE_P(
    Codes, AuthErrorMessageTable,
    ::testing::Values(
        CodeCase{"INVALID_CREDENTIALS", kCredentials}, CodeCase{"INVALID_LOGIN", kCredentials},
        CodeCase{"INCORRECT_PASSWORD", kCredentials}, CodeCase{"INVALID_PASSWORD", kCredentials},
        CodeCase{"USER_NOT_FOUND", kCredentials}, CodeCase{"INVALID_USERNAME", kCredentials},
        CodeCase{"INVALID_EMAIL_OR_PASSWORD", kCredentials}, CodeCase{"EMAIL_EXISTS", kEmailExists},
        CodeCase{"EMAIL_TAKEN", kEmailExists}, CodeCase{"MOBILE_EXISTS", kMobileExists},
        CodeCase{"MOBILE_TAKEN", kMobileExists},
        CodeCase{"INVALID_EMAIL", "সঠিক ইমেইল ঠিকানা দিন।"},
        CodeCase{"INVALID_MOBILE", "সঠিক মোবাইল নাম্বার দিন (০১ দিয়ে শুরু, ১১ ডিজিট)।"},
        CodeCase{"WEAK_PASSWORD", kWeak}, CodeCase{"PASSWORD_TOO_SHORT", kWeak},
        CodeCase{"INVALID_CODE", kCode}, CodeCase{"CODE_MISMATCH", kCode},
        CodeCase{"CODE_EXPIRED", "কোডের মেয়াদ শেষ। \"আবার কোড পাঠান\" চাপুন।"},
        CodeCase{"RESEND_TOO_SOON", "একটু অপেক্ষা করুন, তারপর আবার কোড পাঠানো যাবে।"},
        CodeCase{"ALREADY_VERIFIED", "এই ইমেইল আগেই যাচাই হয়েছে। পাসওয়ার্ড দিয়ে লগইন করুন।"},
        CodeCase{"RATE_LIMITED", kRate}, CodeCase{"TOO_MANY_ATTEMPTS", kRate},
        CodeCase{"TOO_MANY_REQUESTS", kRate}, CodeCase{"ACCOUNT_DISABLED", kDisabled},
        CodeCase{"ACCOUNT_BLOCKED", kDisabled}, CodeCase{"GOOGLE_TOKEN_INVALID", kGoogle},
        CodeCase{"GOOGLE_FAILED", kGoogle}));

TEST(AuthErrorMessage, UnlistedCodesFallBackToTheTrimmedMessageOrTheGeneralText) {
    // The surrounding blanks are cut off, while the blanks between the words stay.
    EXPECT_EQ(authErrorMessage(AccountServiceError("  সার্ভার বলছে না  ", "SOMETHING_NEW")),
              QStringLiteral("সার্ভার বলছে না"));
    const QString general = QStringLiteral("কাজটি করা যায়নি। একটু পরে আবার চেষ্টা করুন।");
    // With neither a listed code nor a message the general text is used.
    EXPECT_EQ(authErrorMessage(AccountServiceError("", "SOMETHING_NEW")), general);
    // A message of blanks, tab and line break is empty after trimming and counts as no message.
    EXPECT_EQ(authErrorMessage(AccountServiceError(" \t\n ", "")), general);
    // Codes are compared exactly: a lower-case code is not listed.
    EXPECT_EQ(authErrorMessage(AccountServiceError("own", "invalid_code")), QStringLiteral("own"));
}

TEST(LatinDigits, BengaliDigitsBecomeAsciiAndEverythingElseStays) {
    EXPECT_EQ(latinDigitsOf(QStringLiteral("০১২৩৪৫৬৭৮৯")), QStringLiteral("0123456789"));
    // Letters, blanks, Latin digits and an emoji pass through in place; only the Bengali digits
    // among them change.
    EXPECT_EQ(latinDigitsOf(QStringLiteral("কোড ১২a3 😀৯")), QStringLiteral("কোড 12a3 😀9"));
    // The emoji takes two UTF-16 units, so the size is 3 before and after: each digit is replaced
    // one for one and the positions in the text stay valid.
    const QString mixed = QStringLiteral("😀০");
    EXPECT_EQ(latinDigitsOf(mixed).size(), mixed.size());
    EXPECT_EQ(latinDigitsOf(QString()), QString());
}

// One row of the form checks. The call is wrapped in a function, so validators with one or two
// arguments fit the same table and run inside the test body, where a failure is reported under the
// row's name.
struct CheckCase {
    const char* what;
    std::function<FieldError()> check;
    // No value means that the input has to pass without an error line.
    std::optional<const char*> expected;
};

class FieldChecks : public ::testing::TestWithParam<CheckCase> {};

// Checks both directions: an expected line has to be there word for word, and an accepted input
// must give no line at all.
TEST_P(FieldChecks, GiveTheirLineOrNone) {
    const CheckCase& c = GetParam();
    const FieldError got = c.check();
    if (c.expected) {
        // Stops the row here when there is no error, because the next line reads the value.
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(got->toStdString(), *c.expected) << c.what;
    } else {
        // value_or lets the failure message be built in the passing case too, where there is no
        // error to read.
        EXPECT_FALSE(got.has_value()) << c.what << ": " << got.value_or(QString()).toStdString();
    }
}

// The form's own line, without the closing mark that the INVALID_MOBILE message of the service
// table carries.
const char* const kMobileWrong = "সঠিক মোবাইল নাম্বার দিন (০১ দিয়ে শুরু, ১১ ডিজিট)";
const char* const kIdentifierWrong = "সঠিক ইমেইল বা মোবাইল নাম্বার দিন";

// Names, emails, identifiers and codes are checked without their outer blanks: " রহ " passes as
// two letters. Passwords keep theirs, so eight blanks satisfy the length rule, a single blank is a
// login password, and "secret12 " does not confirm "secret12". A mobile number needs 11 digits: 10
// and 12 fail, and so does the start 012, while 017 and 018 pass. Bengali digits count as digits
// in mobiles and codes; the Arabic-Indic row shows that other Unicode digits do not.
INSTANTIATE_TEST_SUITE_P(
    Forms, FieldChecks,
    ::testing::Values(
        CheckCase{"empty name", [] { return validateFullName("   "); }, "আপনার নাম দিন"},
        CheckCase{"one-letter name", [] { return validateFullName(" র "); }, "পুরো নাম দিন"},
        CheckCase{"two letters pass", [] { return validateFullName(" রহ "); }, std::nullopt},
        CheckCase{"empty email", [] { return validateEmailAddress(""); }, "ইমেইল ঠিকানা দিন"},
        CheckCase{"email without dot", [] { return validateEmailAddress("a@b"); },
                  "সঠিক ইমেইল ঠিকানা দিন (যেমন example@gmail.com)"},
        CheckCase{"email with a blank inside", [] { return validateEmailAddress("a b@c.d"); },
                  "সঠিক ইমেইল ঠিকানা দিন (যেমন example@gmail.com)"},
        CheckCase{"trimmed email passes", [] { return validateEmailAddress(" a@b.cd "); },
                  std::nullopt},
        CheckCase{"empty mobile", [] { return validateMobileNumber(" "); }, "মোবাইল নাম্বার দিন"},
        CheckCase{"Bengali 017 number passes", [] { return validateMobileNumber("০১৭১১০০০০০০"); },
                  std::nullopt},
        CheckCase{"012 fails", [] { return validateMobileNumber("01211000000"); }, kMobileWrong},
        CheckCase{"10 digits fail", [] { return validateMobileNumber("0171100000"); },
                  kMobileWrong},
        CheckCase{"12 digits fail", [] { return validateMobileNumber("017110000000"); },
                  kMobileWrong},
        CheckCase{"other Unicode digits fail",
                  [] { return validateMobileNumber(QStringLiteral("٠١٧١١٠٠٠٠٠٠")); }, kMobileWrong},
        CheckCase{"empty password", [] { return validateRegistrationPassword(""); },
                  "একটি পাসওয়ার্ড দিন"},
        CheckCase{"7 characters", [] { return validateRegistrationPassword("abcdefg"); },
                  "পাসওয়ার্ড কমপক্ষে ৮ অক্ষরের হতে হবে"},
        CheckCase{"eight blanks pass the length rule",
                  [] { return validateRegistrationPassword("        "); }, std::nullopt},
        CheckCase{"empty confirmation", [] { return validatePasswordConfirmation("secret12", ""); },
                  "পাসওয়ার্ডটি আবার দিন"},
        CheckCase{"trailing blank differs",
                  [] { return validatePasswordConfirmation("secret12", "secret12 "); },
                  "দুইবার একই পাসওয়ার্ড দিন"},
        CheckCase{"same confirmation",
                  [] { return validatePasswordConfirmation("s3cret!!", "s3cret!!"); },
                  std::nullopt},
        CheckCase{"empty identifier", [] { return validateLoginIdentifier("  "); },
                  "ইমেইল বা মোবাইল নাম্বার দিন"},
        CheckCase{"identifier neither", [] { return validateLoginIdentifier("rahim"); },
                  kIdentifierWrong},
        CheckCase{"identifier Bengali mobile",
                  [] { return validateLoginIdentifier(" ০১৮১১২২২৩৩৩ "); }, std::nullopt},
        CheckCase{"identifier email", [] { return validateLoginIdentifier("r@x.bd"); },
                  std::nullopt},
        CheckCase{"empty login password", [] { return validateLoginPassword(""); }, "পাসওয়ার্ড দিন"},
        CheckCase{"blank login password is a password", [] { return validateLoginPassword(" "); },
                  std::nullopt},
        CheckCase{"five-digit code", [] { return validateVerificationCode("১২৩৪৫"); },
                  "৬ ডিজিটের কোডটি দিন"},
        CheckCase{"six Bengali digits", [] { return validateVerificationCode(" ১২৩৪৫৬ "); },
                  std::nullopt},
        CheckCase{"seven digits", [] { return validateVerificationCode("1234567"); },
                  "৬ ডিজিটের কোডটি দিন"}));

// A password as UTF-8 bytes with the strength it has to get.
struct StrengthCase {
    const char* password;
    PasswordStrength expected;
};

class StrengthTable : public ::testing::TestWithParam<StrengthCase> {};

TEST_P(StrengthTable, FollowsLengthAndCharacterClasses) {
    // Decoded from UTF-8 first, since one row is Bengali and the strength has to follow its
    // characters and not its bytes.
    EXPECT_EQ(passwordStrengthOf(QString::fromUtf8(GetParam().password)), GetParam().expected)
        << GetParam().password;
}

// The rows stand on both sides of the limits. "aB3$xY9" mixes four classes but has only 7
// characters, so it is weak; "abcdefg1" has 8 with two classes and is fair. "abcdefGH1234" reaches
// strong with 12 characters of three classes, and one character less drops it to fair. With a
// single class, ten digits are fair while nine small letters are weak. Bengali letters with
// Bengali digits reach fair, and eight blanks stay weak although they pass the form's length rule.
INSTANTIATE_TEST_SUITE_P(Passwords, StrengthTable,
                         ::testing::Values(StrengthCase{"aB3$xY9", PasswordStrength::weak},
                                           StrengthCase{"abcdefg1", PasswordStrength::fair},
                                           StrengthCase{"abcdefGH1234", PasswordStrength::strong},
                                           StrengthCase{"abcdefGH123", PasswordStrength::fair},
                                           StrengthCase{"0123456789", PasswordStrength::fair},
                                           StrengthCase{"abcdefghi", PasswordStrength::weak},
                                           StrengthCase{"পাসওয়ার্ড১২", PasswordStrength::fair},
                                           StrengthCase{"        ", PasswordStrength::weak}));

TEST(StrengthLabels, AreOneBengaliWordEachAndDistinct) {
    const QString weak = passwordStrengthLabel(PasswordStrength::weak);
    const QString fair = passwordStrengthLabel(PasswordStrength::fair);
    const QString strong = passwordStrengthLabel(PasswordStrength::strong);
    // The strength meter puts the label after the word for password, so it has to be a single word
    // without a blank and must not be empty.
    for (const QString& label : {weak, fair, strong}) {
        EXPECT_FALSE(label.isEmpty());
        EXPECT_FALSE(label.contains(QLatin1Char(' ')));
    }
    EXPECT_NE(weak, fair);
    EXPECT_NE(fair, strong);
}

}  // namespace
