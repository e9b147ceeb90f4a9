/*
 * Connects the account hub and the Google sign-in to the slots that the shell and the sign-in
 * screen offer, by storing lambdas in them. Nothing is built at installation: the page, the
 * configuration check and the sign-in each run when their slot is called.
 */
#include "services/account_hub/install_account_hub.h"

#include "services/account/account_deletion_page.h"
#include "services/account/auth_error_message.h"
#include "services/account/google_sign_in_hook.h"
#include "services/account/launch_external.h"
#include "services/account_hub/google_sign_in_sheet.h"
#include "services/account_hub/profile_page.h"
#include "services/client/service_errors.h"
#include "shell/home/main_navigation_shell.h"

namespace quillmark {

// The first call fills in the launcher and the deletion page; later calls return the same object
// by reference, so changes made by one caller are seen by the others.
ProfilePageEnvironment& profilePageEnvironment() {
    static ProfilePageEnvironment environment = [] {
        ProfilePageEnvironment env;
        env.launchUri = [](const std::string& address) { return launchExternal(address); };
        env.openAccountDeletion = [](QWidget* context, const AuthSession& session,
                                     std::function<void()> afterDeletion) {
            openAccountDeletionPage(context, session, std::move(afterDeletion));
        };
        return env;
    }();
    return environment;
}

void installAccountHub(MainShellPages& pages) {
    pages.accountHub = [](QWidget* parent, const AccountHubInputs& inputs) -> QWidget* {
        ProfilePageInputs page;
        page.session = inputs.session;
        page.avatarChanged = inputs.avatarChanged;
        page.signOutAndRebuild = inputs.signOut;
        page.messageDuration = inputs.messageDuration;
        // Defaults are applied each time a page is built, so environment members set after
        // installAccountHub still reach pages built later.
        return new ProfilePage(std::move(page), withProfileDefaults(profilePageEnvironment()),
                               parent);
    };
}

void installGoogleSignIn() {
    GoogleSignInHook& hook = googleSignInHook();
    hook.isConfigured = [] { return isGoogleDesktopConfigured(googleDesktopConfig()); };
    hook.start = [](SignInScreenLink link) {
        GoogleSignInHost host;
        host.screen = link.screen;
        host.setNotice = std::move(link.setNotice);
        host.clearNotice = std::move(link.clearNotice);
        host.setRunning = std::move(link.setRunning);
        host.completeSignIn = std::move(link.completeSignIn);
        GoogleSignInDependencies dependencies;
        dependencies.openBrowser = [](const std::string& address) {
            return launchExternal(address);
        };
        dependencies.authErrorMessage = [](const AccountServiceError& error) {
            return authErrorMessage(error).toStdString();
        };
        // The returned future is dropped, because the screen learns the outcome through the
        // callbacks moved into `host`. Dependencies not set here, such as the config and the
        // window call, take the defaults of startGoogleSignIn.
        startGoogleSignIn(std::move(host), std::move(dependencies));
    };
}

}  // namespace quillmark
