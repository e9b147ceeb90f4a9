#pragma once
// URL launcher: opens web, mail and telephone links with the desktop's handlers. Only http,
// https, mailto and tel are opened, so that no link from outside can start a local program or
// open a local file. With QUILLMARK_DRY_RUN_URLS=1 links are recorded instead of opened.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"

namespace quillmark::runner {

class UrlLauncherPlugin : public embedding::Plugin {
  public:
    static constexpr const char* kChannel = "quillmark_plugins/url_launcher";
    static constexpr const char* kRegistrationName = "UrlLauncherPlugin";
    static constexpr const char* kDryRunVariable = "QUILLMARK_DRY_RUN_URLS";

    // Opens a link; returns whether the desktop took it.
    using Opener = std::function<bool(const std::string& url)>;

    // An empty opener records the links instead (dry run).
    UrlLauncherPlugin(embedding::BinaryMessenger* messenger, Opener opener);
    static void registerWithRegistrar(embedding::PluginRegistrar& registrar);

    // Whether the text is an absolute http(s) link with a host, or a mailto or tel link.
    static bool isLaunchable(const std::string& url);
    const std::vector<std::string>& recorded() const { return recorded_; }

  private:
    std::unique_ptr<embedding::MethodChannel> channel_;
    Opener opener_;
    std::vector<std::string> recorded_;
};

}  // namespace quillmark::runner
