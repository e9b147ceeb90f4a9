#pragma once
// The engine: loads the application library, joins it to the native side by a message hub,
// hands out plug-in registrars and routes the main window's events through window delegates.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "embedding/binary_messenger.h"
#include "embedding/plugin_registrar.h"

class QWidget;

namespace quillmark::embedding {

struct EngineProject {
    std::string assetsPath;   // "data/assets"
    std::string icuDataPath;  // "data/icudtl.dat" (ICU comes from the system here; kept for parity)
    std::string aotLibraryPath;  // "data/app.so"
    std::vector<std::string> entrypointArguments;

    // The three paths under a folder, relative paths resolved against the runner's folder.
    static EngineProject forFolder(const std::string& folder);
};

// What the application library's entry point receives.
struct AppStartInfo {
    BinaryMessenger* messenger = nullptr;  // the application library's side
    std::vector<std::string> arguments;
    std::string assetsPath;
    QWidget* view = nullptr;  // the host widget the application fills; null when headless
};

// Entry point exported by the application library with C linkage under this name.
inline constexpr const char* kAppEntryPointSymbol = "quillmarkAppMain";
inline constexpr const char* kAppShutdownSymbol = "quillmarkAppShutdown";
// Told by the runner when an event handler let an error escape (the runner caught and logged
// it); the application library tells the user and goes on.
inline constexpr const char* kAppUncaughtErrorSymbol = "quillmarkAppUncaughtError";
using AppEntryPoint = int (*)(const AppStartInfo* info);
using AppShutdown = void (*)();
using AppUncaughtError = void (*)(const char* what);

class Engine {
  public:
    explicit Engine(EngineProject project, UiTaskPoster post = qtUiTaskPoster());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineProject& project() const;

    // The native side's messenger (plug-ins and the runner's own channels).
    BinaryMessenger* messenger();
    // The application library's side, for tests that stand in for it.
    BinaryMessenger* appMessenger();

    QuillmarkDesktopPluginRegistrarRef getRegistrarForPlugin(const std::string& pluginName);

    // The main window that window delegates watch; set before plug-ins are registered.
    void setWindow(QWidget* window);
    QWidget* window() const;

    // Offers a main-window event to the delegates, in registration order; true when one of them
    // handled it. The engine installs no event filter itself: the runner's filter on the main
    // window calls this first and stops the event when it returns true.
    bool handleTopLevelWindowEvent(QObject* watched, QEvent* event);
    int registerWindowDelegate(WindowDelegate delegate);
    void unregisterWindowDelegate(int id);

    // Loads the application library and runs its entry point with `view` as host widget.
    // Returns false (with `error` set) when the library or its entry point cannot be loaded.
    bool run(QWidget* view, std::string* error = nullptr);
    // Called once after the first frame the application drew (next turn of the event loop
    // after its entry point returned).
    void setNextFrameCallback(std::function<void()> callback);

    // Drops every registrar and its plug-ins, tells the application library, stops messages.
    void shutdown();

    // Hands an error that escaped an event handler to the running application library; false
    // when no library runs or it takes no such reports.
    bool reportUncaughtError(const std::string& what);

    static Engine* fromRegistrar(QuillmarkDesktopPluginRegistrarRef handle);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillmark::embedding
