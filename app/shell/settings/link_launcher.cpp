/*
 * Asks the runner over the launcher channel, after isOpenableLink has accepted the link, and
 * reduces its reply to a bool. openExternalLink chains the two questions, launching only after a
 * yes.
 */
#include "shell/settings/link_launcher.h"

#include "embedding/encodable_value.h"
#include "shell/seams/native_call.h"
#include "shell/settings/safe_links.h"

namespace quillmark {

namespace {

framework::Future<bool> askLauncher(const char* method, const std::string& url) {
    if (!isOpenableLink(url)) return framework::readyFuture(false);
    embedding::EncodableMap arguments{
        {embedding::EncodableValue("url"), embedding::EncodableValue(url)}};
    return callNative(kUrlLauncherChannel, method, embedding::EncodableValue(arguments))
        .then([](const NativeReply& answer) {
            // No reply, or a reply that is not a bool, counts as false.
            if (!answer) return false;
            const bool* opened = answer->getIf<bool>();
            return opened != nullptr && *opened;
        });
}

}  // namespace

framework::Future<bool> canLaunchLink(const std::string& url) {
    return askLauncher("canLaunch", url);
}

framework::Future<bool> launchLink(const std::string& url) {
    return askLauncher("launch", url);
}

// A refused link ends at the first step, since canLaunchLink answers false. The closing catchError
// covers failures of both steps.
framework::Future<void> openExternalLink(const std::string& address) {
    return canLaunchLink(address)
        .then([address](bool can) -> framework::Future<void> {
            if (!can) return framework::readyFuture();
            return launchLink(address).then([](bool) {});
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark
