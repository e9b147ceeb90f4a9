#include "shell/frame/appearance_store.h"

#include "framework/scope.h"

namespace quillmark {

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
    for (framework::ThemeMode mode :
         {framework::ThemeMode::system, framework::ThemeMode::light, framework::ThemeMode::dark}) {
        if (themeModeValueName(mode) == name) return mode;
    }
    return fallback;
}

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

}  // namespace

AppearanceStore::AppearanceStore(Storage storage) : storage_(std::move(storage)) {}

AppearanceStore::~AppearanceStore() {
    *alive_ = false;
}

void AppearanceStore::setStorage(Storage storage) {
    storage_ = std::move(storage);
}

framework::Future<void> AppearanceStore::loadStored() {
    const std::uint64_t started = generation_;
    framework::Future<std::optional<std::string>> read;
    try {
        read =
            storage_.read ? storage_.read() : framework::readyFuture(std::optional<std::string>());
    } catch (...) {
        return framework::readyFuture();
    }
    std::weak_ptr<bool> alive = alive_;
    return read
        .then([this, alive, started](const std::optional<std::string>& text) {
            // A set that came while reading wins.
            if (alive.expired() || generation_ != started) return;
            mode_ = text ? themeModeByName(trimmed(*text), framework::ThemeMode::system)
                         : framework::ThemeMode::system;
            notifyListeners();
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> AppearanceStore::set(framework::ThemeMode mode) {
    ++generation_;
    mode_ = mode;
    notifyListeners();
    auto write = storage_.write;
    const std::string name(themeModeValueName(mode));
    saveChain_ = saveChain_.then([write, name]() -> framework::Future<void> {
        if (!write) return framework::readyFuture();
        try {
            return write(name).catchError([](std::exception_ptr) {});
        } catch (...) {
            return framework::readyFuture();
        }
    });
    return saveChain_;
}

AppearanceStore::Storage appearanceFile(AppFolderSource folder) {
    AppearanceStore::Storage storage;
    storage.read = [folder] { return readPreferenceText(folder, "/appearance.txt"); };
    storage.write = [folder](std::string text) {
        return writePreferenceText(folder, "/appearance.txt", std::move(text));
    };
    return storage;
}

AppearanceStore& appearanceStore() {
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
