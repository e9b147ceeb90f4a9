#include "plugin/core/channel_binders.h"

#include "plugin/core/channel_registry.h"
#include "plugin/core/method_table.h"

namespace quillmark {

// Handlers not part of this build: nothing to bind.
void registerInspectPolygon(ChannelRegistry&) {}
void registerMapSourceMethods(ChannelRegistry&, const ExecutorPools&) {}
void registerPdfRegionMethods(ChannelRegistry&, const ExecutorPools&) {}
void registerPrintPdf(ChannelRegistry&, const ExecutorPools&, const PlatformThreadQueue&) {}

}  // namespace quillmark
