#include "program/settings_install.h"

#include "services/client/client_headers.h"
#include "services/client/service_client.h"
#include "services/updates/release_check.h"
#include "services/updates/release_polling.h"
#include "shell/app_services.h"
#include "shell/root_app_services.h"
#include "shell/seams/release_status.h"
#include "shell/settings/local_lists.h"
#include "shell/settings/user_lists_reset.h"

namespace quillmark {

namespace {

class LocalListsReset final : public UserListsReset {
  public:
    framework::Future<void> resetMouzaFavorites() override {
        return quillmark::resetMouzaFavorites();
    }
    framework::Future<void> resetPinnedTools() override { return quillmark::resetPinnedTools(); }
    framework::Future<void> resetRecentTools() override { return quillmark::resetRecentTools(); }
};

}  // namespace

void installReleaseStatusPolling(RootAppServices& services) {
    // The checker that asks the service, unless a test or the entry point chose another.
    AppServiceSeams& seams = appServiceSeams();
    if (!seams.releaseStatus) seams.releaseStatus = makeAppReleaseStatusChecker();
    AppReleaseStatusPolling& polling = appReleaseStatusPolling();
    // The checker is looked up at each tick, so one installed later by the updates layer is used.
    polling.setCheck([] { releaseStatusChecker().checkReleaseStatus(); });
    polling.setWarmUp([] { clientHeaders().commonClientHeaders(); });
    services.releasePolling = &polling;
}

std::shared_ptr<UserListsReset> localListsReset() {
    return std::make_shared<LocalListsReset>();
}

}  // namespace quillmark
