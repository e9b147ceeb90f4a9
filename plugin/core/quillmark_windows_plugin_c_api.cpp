#include "plugin/core/quillmark_windows_plugin_c_api.h"

#include <memory>

#include "plugin/core/quillmark_windows_plugin.h"

void QuillmarkWindowsPluginCApiRegisterWithRegistrar(QuillmarkDesktopPluginRegistrarRef registrar) {
    quillmark::embedding::PluginRegistrar* object =
        quillmark::embedding::PluginRegistrarManager::instance().getRegistrar(registrar);
    if (object == nullptr) return;
    object->addPlugin(std::make_unique<quillmark::QuillmarkWindowsPlugin>(*object));
}
