#include "shell/settings/update_link.h"

#include "shell/settings/link_launcher.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/safe_links.h"

namespace quillmark {

namespace {

framework::Future<bool> openDownloadPage() {
    const std::string page = PlatformWording::downloadPageLink();
    if (page.empty()) return framework::readyFuture(false);
    return launchLink(page);
}

}  // namespace

framework::Future<bool> openUpdateLink(const std::string& url) {
    if (url.empty() || !isPlatformUpdateLink(url, "windows")) return openDownloadPage();
    return launchLink(url).then(
        [](bool opened) { return opened ? framework::readyFuture(true) : openDownloadPage(); });
}

}  // namespace quillmark
