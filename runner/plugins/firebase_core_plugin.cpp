/*
 * Answers initializeCore on the plug-in's method channel by storing the options map it is given
 * and sending it back; a call without arguments reads the stored value instead.
 */
#include "runner/plugins/firebase_core_plugin.h"

namespace quillmark::runner {

using embedding::EncodableMap;
using embedding::EncodableValue;

FirebaseCorePlugin::FirebaseCorePlugin(embedding::BinaryMessenger* messenger)
    : channel_(std::make_unique<embedding::MethodChannel>(messenger, kChannel)) {
    channel_->setMethodCallHandler(
        [this](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
            if (call.method != "initializeCore") {
                result->notImplemented();
                return;
            }
            // Without options the call answers those kept from before.
            if (call.arguments.isNull()) {
                // Before a first map has come this is the default-constructed value.
                result->success(options_);
                return;
            }
            // Tested before the assignment below, so a bad argument leaves the earlier options as
            // they were.
            if (!call.arguments.is<EncodableMap>()) {
                result->error("bad-args", "initializeCore needs a map of options");
                return;
            }
            // A later map replaces the earlier one whole; the two are not merged.
            options_ = call.arguments;
            result->success(options_);
        });
}

void FirebaseCorePlugin::registerWithRegistrar(embedding::PluginRegistrar& registrar) {
    registrar.addPlugin(std::make_unique<FirebaseCorePlugin>(registrar.messenger()));
}

}  // namespace quillmark::runner
