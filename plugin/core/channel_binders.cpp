#include "plugin/core/channel_binders.h"

#include "plugin/core/channel_registry.h"
#include "plugin/core/method_table.h"

namespace quillmark {

// The updater channel is declared by its binder; its handlers are not part of this build, so
// only the declaration is registered.
void registerUpdaterMethods(embedding::PluginRegistrar*, ChannelRegistry& registry,
                            const ExecutorPools&) {
    registry.registerChannel(updaterChannelSpec());
}

// Handlers not part of this build: nothing to bind.
void registerInspectPolygon(ChannelRegistry&) {}
void registerShareMethods(ChannelRegistry&) {}
void registerMapSourceMethods(ChannelRegistry&, const ExecutorPools&) {}
void registerPdfRegionMethods(ChannelRegistry&, const ExecutorPools&) {}
void registerPdfRender(ChannelRegistry&) {}
void registerPrintPdf(ChannelRegistry&, const ExecutorPools&, const PlatformThreadQueue&) {}

}  // namespace quillmark
