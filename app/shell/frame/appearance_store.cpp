/*
 * Holds the theme mode in memory and mirrors it to storage as a word. A set changes the mode and
 * notifies first, then queues the save, so the screen never waits for the disk. A load runs
 * asynchronously and applies its word only if no set has happened since it began.
 */
#include "shell/frame/appearance_store.h"

#include "framework/scope.h"

namespace quillmark {

QString appearanceModeLabel(framework::ThemeMode mode) {
    switch (mode) {
        case framework::ThemeMode::system:
            // Follows the desktop's light or dark setting; on this platform that is the
            // system's colour scheme, not a Windows one. The stored key stays "system".
            return QStringLiteral("সিস্টেম অনুযায়ী");
        case framework::ThemeMode::light:
            return QStringLiteral("লাইট");
        case framework::ThemeMode::dark:
            return QStringLiteral("ডার্ক");
    }
    return {};
}

// These words are what the file holds: after renaming one, files written earlier would no longer
// match and would load as system.
std::string_view themeModeValueName(framework::ThemeMode mode) {
    switch (mode) {
        case framework::ThemeMode::system:
            return "system";
        case framework::ThemeMode::light:
            return "light";
        case framework::ThemeMode::dark:
            return "dark";
    }
    return "system";
}

framework::ThemeMode themeModeByName(std::string_view name, framework::ThemeMode fallback) {
    // Comparing against themeModeValueName keeps reading and writing on the same spelling. Case
    // counts, so "Dark" gives the fallback.
    for (framework::ThemeMode mode :
         {framework::ThemeMode::system, framework::ThemeMode::light, framework::ThemeMode::dark}) {
        if (themeModeValueName(mode) == name) return mode;
    }
    return fallback;
}

AppearanceStore::AppearanceStore(Storage storage) : storage_(std::move(storage)) {}

// The flag is shared with reads still under way and outlives the store, so they can tell that the
// `this` in their callback is gone.
AppearanceStore::~AppearanceStore() {
    *alive_ = false;
}

void AppearanceStore::setStorage(Storage storage) {
    storage_ = std::move(storage);
}

framework::Future<void> AppearanceStore::loadStored() {
    // If a read starts at generation 0 and set(dark) raises it to 1, a stored "light" arriving
    // afterwards is dropped.
    const std::uint64_t started = generation_;
    return loadStoredWord(storage_, alive_, [this, started](std::optional<std::string_view> word) {
        // A set that came while reading wins.
        if (generation_ != started) return;
        mode_ = word ? themeModeByName(*word, framework::ThemeMode::system)
                     : framework::ThemeMode::system;
        notifyListeners();
    });
}

framework::Future<void> AppearanceStore::set(framework::ThemeMode mode) {
    // Counted even when the mode is unchanged, so choosing the current mode still overrides a
    // pending load.
    ++generation_;
    mode_ = mode;
    notifyListeners();
    return queueStoredWordSave(saveChain_, storage_, std::string(themeModeValueName(mode)));
}

AppearanceStore::Storage appearanceFile(AppFolderSource folder) {
    return storedWordFile(std::move(folder), "/appearance.txt");
}

AppearanceStore& appearanceStore() {
    // Never deleted, so the store stays usable while other static objects are destroyed at exit.
    static auto* store = new AppearanceStore();
    return *store;
}

AppearanceStore& appearanceStoreOf(const QObject* context) {
    if (AppearanceStore* provided = framework::Scope<AppearanceStore>::maybeOf(context)) {
        return *provided;
    }
    return appearanceStore();
}

}  // namespace quillmark
