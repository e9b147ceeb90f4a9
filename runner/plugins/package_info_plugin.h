#pragma once
// Package information: the program's name, package name, version and build number, as the
// build set them.

#include <memory>

#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"

namespace quillmark::runner {

class PackageInfoPlugin : public embedding::Plugin {
  public:
    static constexpr const char* kChannel = "quillmark_plugins/package_info";
    static constexpr const char* kRegistrationName = "PackageInfoPlugin";
    static constexpr const char* kAppName = "Quillmark";
    static constexpr const char* kPackageName = "quillmark";

    explicit PackageInfoPlugin(embedding::BinaryMessenger* messenger);
    static void registerWithRegistrar(embedding::PluginRegistrar& registrar);

    static const char* version();
    static const char* buildNumber();

  private:
    std::unique_ptr<embedding::MethodChannel> channel_;
};

}  // namespace quillmark::runner
