/*
 * Keeps one hook object, created on first use, and supplies the notice for a sign-in that cannot
 * start.
 */
#include "services/account/google_sign_in_hook.h"

namespace quillmark {

GoogleSignInHook& googleSignInHook() {
    static GoogleSignInHook hook;
    return hook;
}

QString googleSignInSoonNotice() {
    return QStringLiteral(
        "কম্পিউটারে Google দিয়ে লগইন শীঘ্রই আসছে। এখন নিচে ইমেইল (বা মোবাইল "
        "নাম্বার) ও পাসওয়ার্ড দিয়ে লগইন করুন।");
}

}  // namespace quillmark
