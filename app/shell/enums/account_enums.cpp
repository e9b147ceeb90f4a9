/*
 * Looks up the fixed data of account enumerations by using a value's position as the index into a
 * static table. The rows must therefore keep the declaration order, and the returned references
 * stay valid for the whole run.
 */
#include "shell/enums/account_enums.h"

#include <array>

namespace quillmark {
const GoogleDesktopFailureData& dataOf(GoogleDesktopFailure value) {
    static constexpr std::array<GoogleDesktopFailureData, 10> kData{{
        {"G-CFG"},       // notConfigured
        {"G-LOOP"},      // loopbackUnavailable
        {"G-BROWSER"},   // browserUnavailable
        {"G-CANCEL"},    // cancelled
        {"G-TIME"},      // timedOut
        {"G-STATE"},     // stateMismatch
        {"G-DENIED"},    // denied
        {"G-PROVIDER"},  // providerError
        {"G-EXCHANGE"},  // exchangeFailed
        {"G-SERVER"},    // serverLogin
    }};
    return kData[enumPosition(value)];
}

const PasswordStrengthData& dataOf(PasswordStrength value) {
    // The bar count is the position plus one: `fair` is at 1 and has 2.
    static constexpr std::array<PasswordStrengthData, 3> kData{{
        {"দুর্বল", 1},      // weak
        {"মোটামুটি", 2},   // fair
        {"শক্তিশালী", 3},  // strong
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
