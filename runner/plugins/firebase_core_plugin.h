#pragma once
// Firebase core: the application library initialises it with its options; here it checks and
// keeps them and does nothing else.

#include <memory>

#include "embedding/encodable_value.h"
#include "embedding/method_channel.h"
#include "embedding/plugin_registrar.h"

namespace quillmark::runner {

class FirebaseCorePlugin : public embedding::Plugin {
  public:
    static constexpr const char* kChannel = "quillmark_plugins/firebase_core";
    static constexpr const char* kRegistrationName = "FirebaseCorePlugin";

    explicit FirebaseCorePlugin(embedding::BinaryMessenger* messenger);
    static void registerWithRegistrar(embedding::PluginRegistrar& registrar);

    const embedding::EncodableValue& options() const { return options_; }

  private:
    std::unique_ptr<embedding::MethodChannel> channel_;
    embedding::EncodableValue options_;
};

}  // namespace quillmark::runner
