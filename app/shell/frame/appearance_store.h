#pragma once
// The user's appearance choice (follow the system, light or dark) for the whole application,
// stored as one word in "appearance.txt" and applied at once: the root element rebuilds with the
// new theme mode when the store notifies.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/future.h"
#include "framework/theme.h"
#include "shell/frame/preference_files.h"
#include "shell/frame/stored_word.h"
#include "shell/root_app_services.h"

class QObject;

namespace quillmark {

// The three appearance choices in the order the choosers list them, and their labels.
inline constexpr framework::ThemeMode kAppearanceModes[] = {
    framework::ThemeMode::system, framework::ThemeMode::light, framework::ThemeMode::dark};
QString appearanceModeLabel(framework::ThemeMode mode);

// "system", "light", "dark".
std::string_view themeModeValueName(framework::ThemeMode mode);
// The mode whose name is exactly `name`, else `fallback`.
framework::ThemeMode themeModeByName(std::string_view name, framework::ThemeMode fallback);

class AppearanceStore : public AppearanceSource {
  public:
    // Where the word is kept; empty functions: nothing stored, saves dropped.
    using Storage = StoredWord;

    explicit AppearanceStore(Storage storage = {});
    ~AppearanceStore() override;

    void setStorage(Storage storage);

    framework::ThemeMode mode() const override { return mode_; }
    std::uint64_t generation() const { return generation_; }

    // Starts loading the stored word.
    void load() override { loadStored(); }
    // Reads the stored word (trimmed; exact names; anything else or no file gives system) and
    // notifies, unless a set came meanwhile. A failure leaves the mode as it is.
    framework::Future<void> loadStored();
    // Sets the mode and notifies at once, then stores its name after the saves before it; the
    // future completes when this save has ended (a failing save is swallowed).
    framework::Future<void> set(framework::ThemeMode mode);

  private:
    Storage storage_;
    framework::ThemeMode mode_ = framework::ThemeMode::system;
    std::uint64_t generation_ = 0;
    framework::Future<void> saveChain_ = framework::readyFuture();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// "/appearance.txt" in the app data folder.
AppearanceStore::Storage appearanceFile(AppFolderSource folder);

// The app-wide store, created on first use.
AppearanceStore& appearanceStore();
// The store provided above `context` (through the scope), else the app-wide one.
AppearanceStore& appearanceStoreOf(const QObject* context);

}  // namespace quillmark
