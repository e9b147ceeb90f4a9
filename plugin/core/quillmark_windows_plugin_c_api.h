#pragma once
// The plug-in library's only export.

#include "embedding/plugin_registrar.h"

#if defined(__GNUC__)
#define QUILLMARK_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define QUILLMARK_PLUGIN_EXPORT
#endif

extern "C" {

// Creates the plug-in for the registrar of this handle and hands it over to the registrar, which
// owns it until the engine shuts down. Call once, on the UI thread, before any other plug-in is
// registered.
QUILLMARK_PLUGIN_EXPORT void QuillmarkWindowsPluginCApiRegisterWithRegistrar(
    QuillmarkDesktopPluginRegistrarRef registrar);
}
