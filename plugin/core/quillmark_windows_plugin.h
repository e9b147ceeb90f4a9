#pragma once
// The one plug-in object. It owns everything native that the channels need; its constructor
// sets the native side up in one fixed order on the UI thread, its destructor takes it down in
// the reverse order.

#include <memory>

#include "embedding/plugin_registrar.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/platform_thread_queue.h"

namespace quillmark {

class ChannelRegistry;
class ExternalFilesState;
class MainWindowState;
class MapSources;
class ShareChannel;

class QuillmarkWindowsPlugin : public embedding::Plugin {
  public:
    explicit QuillmarkWindowsPlugin(embedding::PluginRegistrar& registrar);
    ~QuillmarkWindowsPlugin() override;
    QuillmarkWindowsPlugin(const QuillmarkWindowsPlugin&) = delete;
    QuillmarkWindowsPlugin& operator=(const QuillmarkWindowsPlugin&) = delete;

    const PlatformThreadQueue& queue() const { return queue_; }
    const ExecutorPools& pools() const { return pools_; }
    ChannelRegistry& channels() const { return *channels_; }
    ExternalFilesState& externalFiles() const { return *externalFiles_; }

  private:
    // Declaration order is construction order; destruction runs explicitly in reverse.
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    embedding::PluginRegistrar* updaterRegistrar_ = nullptr;
    embedding::PluginRegistrar* fileChooserRegistrar_ = nullptr;
    embedding::PluginRegistrar* projectFolderRegistrar_ = nullptr;
    std::unique_ptr<MainWindowState> mainWindow_;
    std::unique_ptr<ShareChannel> share_;
    std::unique_ptr<ExternalFilesState> externalFiles_;
    // The map-source registry; its handlers and tile jobs share its state.
    std::unique_ptr<MapSources> mapSources_;
    std::unique_ptr<ChannelRegistry> channels_;
};

}  // namespace quillmark
