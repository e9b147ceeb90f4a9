#pragma once
// Plug-in registration: the registrar a plug-in receives, its manager and the C handle.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "embedding/binary_messenger.h"

class QObject;
class QEvent;
class QWidget;

extern "C" {
// Opaque handle that the engine hands to a plug-in's C registration function.
typedef struct QuillmarkDesktopPluginRegistrar* QuillmarkDesktopPluginRegistrarRef;
}

namespace quillmark::embedding {

class Engine;

class Plugin {
  public:
    virtual ~Plugin() = default;
};

// Sees every event of the main window before the runner does; returns true when it handled
// the event (the event then goes no further), false or nullopt to pass it on.
using WindowDelegate = std::function<std::optional<bool>(QObject* watched, QEvent* event)>;

class PluginRegistrar {
  public:
    explicit PluginRegistrar(QuillmarkDesktopPluginRegistrarRef handle);
    virtual ~PluginRegistrar();
    PluginRegistrar(const PluginRegistrar&) = delete;
    PluginRegistrar& operator=(const PluginRegistrar&) = delete;

    BinaryMessenger* messenger() const;
    // The registrar owns its plug-ins until the engine shuts down.
    void addPlugin(std::unique_ptr<Plugin> plugin);
    // The runner's main window; null for a headless engine.
    QWidget* window() const;
    // Top-level window delegates; the id is for unregistering.
    int registerWindowDelegate(WindowDelegate delegate);
    void unregisterWindowDelegate(int id);
    QuillmarkDesktopPluginRegistrarRef handle() const { return handle_; }

  private:
    QuillmarkDesktopPluginRegistrarRef handle_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    // Delegates registered through this registrar; dropped with it, after its plug-ins.
    std::vector<int> delegateIds_;
};

// One registrar object per C handle, made on first use; dropped when its engine shuts down.
class PluginRegistrarManager {
  public:
    static PluginRegistrarManager& instance();
    PluginRegistrar* getRegistrar(QuillmarkDesktopPluginRegistrarRef handle);
    // Destroys the registrar (and so its plug-ins) of a handle, if any.
    void release(QuillmarkDesktopPluginRegistrarRef handle);

  private:
    std::mutex mutex_;
    std::map<QuillmarkDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrar>> registrars_;
};

}  // namespace quillmark::embedding
