/*
 * Ties each C registrar handle to one C++ object that owns a plug-in's objects and remembers its
 * window delegates. The registrar stores no engine pointer but reads it from the handle at each
 * use, so the handle must outlive the registrar. The process-wide manager makes a registrar on
 * first lookup, and release() takes it out of the map and destroys it.
 */
#include "embedding/plugin_registrar.h"

#include <algorithm>

#include "embedding/engine.h"

namespace quillmark::embedding {

// ---- PluginRegistrar ----

PluginRegistrar::PluginRegistrar(QuillmarkDesktopPluginRegistrarRef handle) : handle_(handle) {}

PluginRegistrar::~PluginRegistrar() {
    // Plug-ins go in reverse order of registration: a later one may use an earlier one.
    while (!plugins_.empty()) {
        // Taken off the list before it is destroyed, so a plug-in destructor that reaches this
        // registrar does not find itself in plugins_.
        std::unique_ptr<Plugin> last = std::move(plugins_.back());
        plugins_.pop_back();
        last.reset();
    }
    // Whatever delegates the plug-ins left behind would call into freed objects.
    if (Engine* engine = Engine::fromRegistrar(handle_)) {
        for (int id : delegateIds_) engine->unregisterWindowDelegate(id);
    }
}

BinaryMessenger* PluginRegistrar::messenger() const {
    Engine* engine = Engine::fromRegistrar(handle_);
    return engine != nullptr ? engine->messenger() : nullptr;
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin) {
    if (plugin) plugins_.push_back(std::move(plugin));
}

QWidget* PluginRegistrar::window() const {
    Engine* engine = Engine::fromRegistrar(handle_);
    return engine != nullptr ? engine->window() : nullptr;
}

int PluginRegistrar::registerWindowDelegate(WindowDelegate delegate) {
    Engine* engine = Engine::fromRegistrar(handle_);
    if (engine == nullptr || !delegate) return -1;
    const int id = engine->registerWindowDelegate(std::move(delegate));
    delegateIds_.push_back(id);
    return id;
}

void PluginRegistrar::unregisterWindowDelegate(int id) {
    // An id that was not registered through this registrar is ignored, so one plug-in cannot
    // remove another's delegate here.
    auto it = std::find(delegateIds_.begin(), delegateIds_.end(), id);
    if (it == delegateIds_.end()) return;
    delegateIds_.erase(it);
    if (Engine* engine = Engine::fromRegistrar(handle_)) engine->unregisterWindowDelegate(id);
}

// ---- PluginRegistrarManager ----

PluginRegistrarManager& PluginRegistrarManager::instance() {
    static PluginRegistrarManager manager;
    return manager;
}

PluginRegistrar* PluginRegistrarManager::getRegistrar(QuillmarkDesktopPluginRegistrarRef handle) {
    if (handle == nullptr) return nullptr;
    std::lock_guard lock(mutex_);
    // A handle seen for the first time gets an empty slot, filled on the next line while the lock
    // is still held, so two threads cannot make two registrars.
    auto& slot = registrars_[handle];
    if (!slot) slot = std::make_unique<PluginRegistrar>(handle);
    return slot.get();
}

void PluginRegistrarManager::release(QuillmarkDesktopPluginRegistrarRef handle) {
    std::unique_ptr<PluginRegistrar> registrar;
    {
        std::lock_guard lock(mutex_);
        auto it = registrars_.find(handle);
        if (it == registrars_.end()) return;
        registrar = std::move(it->second);
        registrars_.erase(it);
    }
    // Destroyed outside the lock: plug-in destructors may look up registrars themselves.
}

}  // namespace quillmark::embedding
