#pragma once
// Binders of the channels whose handlers live in their own areas, in the order in which the
// plug-in runs them. A declared method that no binder binds answers not-implemented.

namespace quillmark {

namespace embedding {
class PluginRegistrar;
}
class ChannelRegistry;
class MainWindowState;
class PlatformThreadQueue;
class ShareChannel;
struct ExecutorPools;
struct ChannelSpec;

// Declares and registers "quillmark/window" itself.
void registerWindowMethods(MainWindowState& state, ChannelRegistry& registry);
void registerAppDirMethods(ChannelRegistry& registry);
void registerAuthStoreMethods(ChannelRegistry& registry);
void registerAvatarMethods(ChannelRegistry& registry);
void registerFileChooserMethods(embedding::PluginRegistrar* registrar, ChannelRegistry& registry);
void registerSaveLocationMethods(ChannelRegistry& registry);
void registerProjectStorageMethods(embedding::PluginRegistrar* registrar,
                                   ChannelRegistry& registry);
void registerInspectPolygon(ChannelRegistry& registry);
// Declares and registers "quillmark/updater" itself.
void registerUpdaterMethods(embedding::PluginRegistrar* registrar, ChannelRegistry& registry,
                            const ExecutorPools& pools);
void registerShareMethods(ShareChannel& channel, ChannelRegistry& registry);
void registerPdfRegionMethods(ChannelRegistry& registry, const ExecutorPools& pools);
void registerPdfRender(ChannelRegistry& registry);
void registerPrintPdf(embedding::PluginRegistrar* registrar, ChannelRegistry& registry,
                      const ExecutorPools& pools, const PlatformThreadQueue& queue);

// Methods of the test channel that drive the imaging, PDF and print layers from outside.
// Adds tiffInspect, tiffPixels, tiffWrite and tiffIdentify, in that order, to the test
// channel's method list: on the worker, failures "native-file-error", bad arguments "bad-args".
void tiffToolSpecs(ChannelSpec& channel);
void registerTiffTools(ChannelRegistry& registry);
void registerPdfRasterDiff(ChannelRegistry& registry);
void registerPrintTestHooks(ChannelRegistry& registry);

}  // namespace quillmark
