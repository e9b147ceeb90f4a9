// The application library's two entry points; everything else stays inside the library.

#include "embedding/engine.h"
#include "shell/app_entry.h"

#define QUILLMARK_APP_EXPORT extern "C" __attribute__((visibility("default")))

QUILLMARK_APP_EXPORT int quillmarkAppMain(const quillmark::embedding::AppStartInfo* info) {
    return quillmark::startApp(info);
}

QUILLMARK_APP_EXPORT void quillmarkAppShutdown() {
    quillmark::stopApp();
}
