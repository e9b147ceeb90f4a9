/*
 * Loads an application library with dlopen, starts it and connects it to native plug-ins. run()
 * looks up the library's entry point and calls it with start information kept in Impl; shutdown()
 * and reportUncaughtError() look up further, optional symbols in the same library. Plug-ins reach
 * the engine through handles that Impl owns, so their registrars must be released before the
 * handles are freed. shutdown() takes effect once and works in a fixed order: library, registrars,
 * message hub, pending frame callback. The destructor runs it before Impl goes.
 */
#include "embedding/engine.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <map>
#include <utility>

// The C handle a plug-in receives: which engine it belongs to and the plug-in's name.
struct QuillmarkDesktopPluginRegistrar {
    quillmark::embedding::Engine* engine = nullptr;
    std::string pluginName;
};

namespace quillmark::embedding {

namespace {

std::filesystem::path runnerFolder() {
    // Qt can name the application's folder only once an application object exists; before that the
    // path comes from the kernel's link to the running executable.
    if (QCoreApplication::instance() != nullptr) {
        return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    }
    // The error_code overloads keep a failed lookup from throwing, and the working directory is
    // the last resort.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    return std::filesystem::current_path(ec);
}

}  // namespace

EngineProject EngineProject::forFolder(const std::string& folder) {
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty() || base.front() != '/') {
        // With the runner in /opt/app, "data/" becomes /opt/app/data and the library path
        // /opt/app/data/app.so. An empty folder joins to "/opt/app/", which is why trailing
        // slashes are trimmed a second time.
        base = (runnerFolder() / base).lexically_normal().string();
        while (base.size() > 1 && base.back() == '/') base.pop_back();
    }
    EngineProject project;
    project.assetsPath = base + "/assets";
    project.icuDataPath = base + "/icudtl.dat";
    project.aotLibraryPath = base + "/app.so";
    return project;
}

// Members are destroyed in reverse order of declaration, so context goes first and cancels the
// queued frame call before the fields which that call reads are gone.
struct Engine::Impl {
    Impl(EngineProject p, UiTaskPoster post) : project(std::move(p)), hub(std::move(post)) {}

    EngineProject project;
    MessageHub hub;
    // Becomes null by itself when the widget is destroyed, so window() cannot return a dangling
    // pointer.
    QPointer<QWidget> window;

    // Handles in order of creation; each lives as long as the engine.
    std::vector<std::unique_ptr<QuillmarkDesktopPluginRegistrar>> handles;
    // Borrowed pointers into handles, which owns the objects.
    std::map<std::string, QuillmarkDesktopPluginRegistrar*> handleByName;

    std::vector<std::pair<int, WindowDelegate>> delegates;
    // Ids count up and are not reused, so a stale id cannot remove a later delegate; -1 stands for
    // a refused registration.
    int nextDelegateId = 1;

    void* appLibrary = nullptr;  // never closed: objects made by the library may outlive us
    AppStartInfo startInfo;      // the entry point may keep the pointer
    bool running = false;
    bool stopped = false;

    std::function<void()> nextFrameCallback;
    // Owner of queued callbacks, so that none runs after the engine is gone.
    QObject context;
};

Engine::Engine(EngineProject project, UiTaskPoster post)
    : impl_(std::make_unique<Impl>(std::move(project), std::move(post))) {}

Engine::~Engine() {
    // Must run while impl_ is whole, because plug-in destructors call back into the engine.
    shutdown();
    // Registrars made for our handles after shutdown must not outlive the handles.
    for (auto it = impl_->handles.rbegin(); it != impl_->handles.rend(); ++it) {
        PluginRegistrarManager::instance().release(it->get());
    }
}

const EngineProject& Engine::project() const {
    return impl_->project;
}

BinaryMessenger* Engine::messenger() {
    return &impl_->hub.platformSide();
}

BinaryMessenger* Engine::appMessenger() {
    return &impl_->hub.appSide();
}

QuillmarkDesktopPluginRegistrarRef Engine::getRegistrarForPlugin(const std::string& pluginName) {
    auto it = impl_->handleByName.find(pluginName);
    if (it != impl_->handleByName.end()) return it->second;
    auto handle = std::make_unique<QuillmarkDesktopPluginRegistrar>();
    handle->engine = this;
    handle->pluginName = pluginName;
    // Taken before the move; the object stays at this address when the vector grows.
    QuillmarkDesktopPluginRegistrarRef ref = handle.get();
    impl_->handles.push_back(std::move(handle));
    impl_->handleByName.emplace(pluginName, ref);
    return ref;
}

void Engine::setWindow(QWidget* window) {
    impl_->window = window;
}

QWidget* Engine::window() const {
    return impl_->window.data();
}

bool Engine::handleTopLevelWindowEvent(QObject* watched, QEvent* event) {
    // A copy: a delegate may unregister itself (or another) while it runs.
    const auto delegates = impl_->delegates;
    // The loop walks the copy, so a delegate unregistered during this pass is still called if its
    // turn has not yet come. A nullopt answer counts as not handled.
    for (const auto& [id, delegate] : delegates) {
        const std::optional<bool> handled = delegate(watched, event);
        if (handled.value_or(false)) return true;
    }
    return false;
}

int Engine::registerWindowDelegate(WindowDelegate delegate) {
    if (!delegate) return -1;
    const int id = impl_->nextDelegateId++;
    impl_->delegates.emplace_back(id, std::move(delegate));
    return id;
}

void Engine::unregisterWindowDelegate(int id) {
    auto& delegates = impl_->delegates;
    for (auto it = delegates.begin(); it != delegates.end(); ++it) {
        if (it->first == id) {
            // The function is moved out and destroyed after the erase, so a captured object whose
            // destructor calls back here finds the list consistent.
            WindowDelegate dropped = std::move(it->second);
            delegates.erase(it);
            return;
        }
    }
}

bool Engine::run(QWidget* view, std::string* error) {
    auto fail = [error](std::string message) {
        if (error != nullptr) *error = std::move(message);
        return false;
    };
    // Tested before running, which shutdown() leaves set; the other order would report a stopped
    // engine as running.
    if (impl_->stopped) return fail("The engine has been shut down.");
    if (impl_->running) return fail("The engine is already running.");

    const std::string& path = impl_->project.aotLibraryPath;
    // RTLD_NOW makes an unresolved symbol fail here with a message instead of at some later call,
    // and RTLD_LOCAL keeps the library's symbols from satisfying libraries loaded afterwards.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        return fail("Cannot load the application library " + path + ": " +
                    (reason != nullptr ? reason : "unknown error"));
    }
    // Stored before the entry point is looked up, so shutdown() can still call the library's
    // shutdown function if a later step fails.
    impl_->appLibrary = library;
    // Clears any earlier error, so that the text read below belongs to this lookup.
    dlerror();
    void* symbol = dlsym(library, kAppEntryPointSymbol);
    if (symbol == nullptr) {
        const char* reason = dlerror();
        return fail("The application library has no entry point " +
                    std::string(kAppEntryPointSymbol) + ": " +
                    (reason != nullptr ? reason : "symbol is null"));
    }
    auto entryPoint = reinterpret_cast<AppEntryPoint>(symbol);

    impl_->startInfo.messenger = appMessenger();
    impl_->startInfo.arguments = impl_->project.entrypointArguments;
    impl_->startInfo.assetsPath = impl_->project.assetsPath;
    impl_->startInfo.view = view;
    // Set before the call, so that the entry point can already cause error reports and a nested
    // run() is refused.
    impl_->running = true;
    const int status = entryPoint(&impl_->startInfo);
    if (status != 0) {
        return fail("The application library's entry point failed with status " +
                    std::to_string(status) + ".");
    }

    QTimer::singleShot(0, &impl_->context, [impl = impl_.get()] {
        if (impl->stopped) return;
        // Moved out before it is called, so the callback may set a new one or shut the engine down
        // without destroying itself. A moved-from std::function has no specified state, hence the
        // explicit null.
        auto callback = std::move(impl->nextFrameCallback);
        impl->nextFrameCallback = nullptr;
        if (callback) callback();
    });
    return true;
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    impl_->nextFrameCallback = std::move(callback);
}

void Engine::shutdown() {
    if (impl_->stopped) return;
    // Set before any call out, so a shutdown() made from the library or a plug-in destructor
    // returns at once.
    impl_->stopped = true;
    // The library hears first, while the plug-ins and the message hub still work. A library
    // without the shutdown symbol is simply not told.
    if (impl_->appLibrary != nullptr) {
        dlerror();
        if (void* symbol = dlsym(impl_->appLibrary, kAppShutdownSymbol)) {
            reinterpret_cast<AppShutdown>(symbol)();
        }
    }
    for (auto it = impl_->handles.rbegin(); it != impl_->handles.rend(); ++it) {
        PluginRegistrarManager::instance().release(it->get());
    }
    // Comes after the registrars, so plug-in destructors meet a hub that has not been shut down.
    impl_->hub.shutdown();
    impl_->nextFrameCallback = nullptr;
}

bool Engine::reportUncaughtError(const std::string& what) {
    if (impl_->stopped || !impl_->running || impl_->appLibrary == nullptr) return false;
    dlerror();
    void* symbol = dlsym(impl_->appLibrary, kAppUncaughtErrorSymbol);
    if (symbol == nullptr) return false;
    // The text belongs to the caller's string, so the library must copy it if it needs it after
    // this call.
    reinterpret_cast<AppUncaughtError>(symbol)(what.c_str());
    return true;
}

Engine* Engine::fromRegistrar(QuillmarkDesktopPluginRegistrarRef handle) {
    return handle != nullptr ? handle->engine : nullptr;
}

}  // namespace quillmark::embedding
