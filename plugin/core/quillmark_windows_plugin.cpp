#include "plugin/core/quillmark_windows_plugin.h"

#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/method_table.h"
#include "plugin/desktop/external_files.h"
#include "plugin/desktop/main_window_channel.h"
#include "plugin/desktop/notification_settings.h"
#include "plugin/desktop/save_locations.h"
#include "plugin/desktop/share_channel.h"
#include "plugin/desktop/storage_setup.h"
#include "plugin/desktop/updater_channel.h"
#include "plugin/files/file_chooser.h"
#include "plugin/imaging/map_sources.h"

namespace quillmark {

// No channel message can arrive while this runs: messages are delivered on this same thread,
// which does not return to its event loop before the last binder has run.
QuillmarkWindowsPlugin::QuillmarkWindowsPlugin(embedding::PluginRegistrar& registrar)
    : queue_(), pools_(createExecutorPools()) {
    mainWindow_ = std::make_unique<MainWindowState>(registrar);
    updaterRegistrar_ = &registrar;
    fileChooserRegistrar_ = &registrar;
    projectFolderRegistrar_ = &registrar;
    share_ = std::make_unique<ShareChannel>(&registrar);
    externalFiles_ = std::make_unique<ExternalFilesState>(registrar);
    mapSources_ = std::make_unique<MapSources>();
    channels_ = std::make_unique<ChannelRegistry>(registrar.messenger(), queue_, pools_);

    for (ChannelSpec& spec : buildMethodTable()) channels_->registerChannel(std::move(spec));

    ChannelRegistry& registry = *channels_;
    registerWindowMethods(*mainWindow_, registry);
    registerAppDirMethods(registry);
    registerAuthStoreMethods(registry);
    registerAvatarMethods(registry);
    registerFileChooserMethods(fileChooserRegistrar_, registry);
    registerSaveLocationMethods(registry);
    registerNotificationSettingsMethod(registry);
    registerProjectStorageMethods(projectFolderRegistrar_, registry);
    registerInspectPolygon(registry);
    registerUpdaterMethods(updaterRegistrar_, registry, pools_);
    registerShareMethods(*share_, registry);
    registerTakePending(*externalFiles_, registry);
    registerMapSourceMethods(registry, pools_, mapSources_->state());
    registerPdfRegionMethods(registry, pools_);
    registerPdfRender(registry);
    registerPrintPdf(&registrar, registry, pools_, queue_);

    registry.registerChannel(diagnosticsChannelSpec());
    registerUpdaterTestHook(registry);
    registerFileDialogTestMethods(registry);
    registerExplorerTestHooks(registry);
    registerNotificationSettingsTestHooks(registry);
    registerFolderDialogTestMethods(registry);
    registerShareTestHooks(*share_, registry);
    registerTiffTools(registry);
    registerPdfRasterDiff(registry);
    registerPrintTestHooks(registry);
    registerExternalFilesTestHooks(*externalFiles_, registry, kDiagnosticsChannel);
    bindPing(registry);
    bindSurveyHaptic(registry);
}

QuillmarkWindowsPlugin::~QuillmarkWindowsPlugin() {
    // From here on calls are dropped unanswered (the embedder warns for each). The print and
    // PDF-region states go with the handlers that hold them; printing is told to stop.
    channels_.reset();
    // Open map sources go next; tile jobs still queued or running keep theirs until the pools
    // stop below.
    mapSources_->closeAll();
    externalFiles_.reset();
    share_.reset();
    mainWindow_.reset();
    // Running tasks finish, queued ones are discarded; their calls stay unanswered.
    pools_.stopAll();
    mapSources_.reset();
    // The queue goes last (it is the first member), discarding answers still queued.
}

}  // namespace quillmark
