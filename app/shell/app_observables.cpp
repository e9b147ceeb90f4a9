/*
 * Each notifier is built on its first call and never deleted, so a reference stays valid even in
 * destructors that run during exit.
 */
#include "shell/app_observables.h"

namespace quillmark {

framework::ValueNotifier<bool>& appReady() {
    static auto* ready = new framework::ValueNotifier<bool>(false);
    return *ready;
}

framework::ValueNotifier<bool>& mainShellReady() {
    static auto* ready = new framework::ValueNotifier<bool>(false);
    return *ready;
}

framework::ValueNotifier<QString>& currentMainPage() {
    static auto* page = new framework::ValueNotifier<QString>(QStringLiteral("home"));
    return *page;
}

}  // namespace quillmark
