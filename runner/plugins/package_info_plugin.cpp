/*
 * Answers one channel method, getAll, with a map of four strings: two constants from the class and
 * two macros that the build must define. The handler reads static data alone, so it keeps no state
 * and captures no plug-in instance. Registration creates the plug-in on the registrar's messenger
 * and hands its ownership to the registrar.
 */
#include "runner/plugins/package_info_plugin.h"

#ifndef QUILLMARK_VERSION
#error "QUILLMARK_VERSION must come from the build"
#endif
#ifndef QUILLMARK_BUILD_NUMBER
#error "QUILLMARK_BUILD_NUMBER must come from the build"
#endif

namespace quillmark::runner {

using embedding::EncodableMap;
using embedding::EncodableValue;

const char* PackageInfoPlugin::version() {
    return QUILLMARK_VERSION;
}
const char* PackageInfoPlugin::buildNumber() {
    // The macro has to expand to a quoted string: a bare 12 would not convert to const char*.
    return QUILLMARK_BUILD_NUMBER;
}

PackageInfoPlugin::PackageInfoPlugin(embedding::BinaryMessenger* messenger)
    : channel_(std::make_unique<embedding::MethodChannel>(messenger, kChannel)) {
    channel_->setMethodCallHandler(
        [](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
            if (call.method != "getAll") {
                result->notImplemented();
                return;
            }
            result->success(EncodableValue(EncodableMap{
                {EncodableValue("appName"), EncodableValue(kAppName)},
                {EncodableValue("packageName"), EncodableValue(kPackageName)},
                {EncodableValue("version"), EncodableValue(version())},
                {EncodableValue("buildNumber"), EncodableValue(buildNumber())},
            }));
        });
}

void PackageInfoPlugin::registerWithRegistrar(embedding::PluginRegistrar& registrar) {
    registrar.addPlugin(std::make_unique<PackageInfoPlugin>(registrar.messenger()));
}

}  // namespace quillmark::runner
