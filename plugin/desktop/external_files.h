#pragma once
// Files handed in from outside: command-line arguments, files dropped on the main window and
// files forwarded by a second start of the program. Each accepted file is queued as a file URI;
// the application library is told with "available" and takes them with "takePending".
// Everything here runs on the UI thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/method_spec.h"

class QObject;
class QEvent;
class QWidget;

namespace quillmark {

namespace embedding {
class MethodChannel;
class PluginRegistrar;
}  // namespace embedding
namespace platform {
class ForwardedFilesServer;
}

class ChannelRegistry;

inline constexpr const char* kExternalFilesChannel = "quillmark/external_files";
// Dynamic property set on the attached main window.
inline constexpr const char* kExternalFilesProperty = "Quillmark.ExternalFiles";

class ExternalFilesState {
  public:
    static constexpr size_t kMaxAcceptedPerBatch = 16;
    static constexpr size_t kMaxPending = 64;
    static constexpr size_t kMaxDropNames = 16;

    // Registers the window delegate and queues the files named on the process's command line.
    explicit ExternalFilesState(embedding::PluginRegistrar& registrar);
    // Unregisters the delegate, removes the window property, stops listening for second starts
    // and drops pending files.
    ~ExternalFilesState();
    ExternalFilesState(const ExternalFilesState&) = delete;
    ExternalFilesState& operator=(const ExternalFilesState&) = delete;

    // Checks and queues paths; returns how many were accepted. `source` is "commandLine",
    // "drop" or "forwarded".
    int acceptExternalFiles(const std::vector<std::u16string>& paths, const std::string& source);
    // The oldest pending file URI, removed from the queue.
    std::optional<std::string> takePending();

    // The main-window delegate: attaches on the first event, takes drops.
    std::optional<bool> handleExternalFilesEvent(QObject* watched, QEvent* event);
    // Handles a block forwarded by a second start; always takes it (answer 1).
    int handleForwardedBlock(const std::vector<uint8_t>& block);
    // Restores and raises the main window; false (and the taskbar entry asks for attention)
    // when it could not be made active.
    bool bringAttachedWindowForward();

    QWidget* mainWindow() const;
    bool attached() const { return mainWindow() != nullptr; }
    bool forwardedFilesListening() const;
    size_t pendingCount() const { return pending_.size(); }
    const embedding::EncodableValue& lastNotice() const { return lastNotice_; }

  private:
    void attach(QWidget* window);
    void detach();

    embedding::PluginRegistrar& registrar_;
    int delegateId_ = 0;
    struct Window;
    std::unique_ptr<Window> window_;
    std::deque<std::string> pending_;
    std::unique_ptr<embedding::MethodChannel> channel_;
    embedding::EncodableValue lastNotice_;
};

// Paths named by command-line arguments: the first argument (the program), empty arguments and
// arguments starting with "--" are left out; each other one becomes a full path.
std::vector<std::u16string> filePathsFromArguments(const std::vector<std::u16string>& arguments);
// The same for a command-line text, split as a shell-like command line.
std::vector<std::u16string> commandLineFilePaths(const std::u16string& commandLine);

void registerTakePending(ExternalFilesState& state, ChannelRegistry& registry);

// Test hooks on the diagnostics channel.
std::vector<MethodSpec> externalFilesTestSpecs();
void registerExternalFilesTestHooks(ExternalFilesState& state, ChannelRegistry& registry,
                                    const std::string& channel);

}  // namespace quillmark
