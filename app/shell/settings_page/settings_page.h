#pragma once
// The application's settings page ("অ্যাপ ও টুলের সেটিংস"): appearance, motion, save location and
// map options in the start list; result units, decimals, steps, text size, digits, live results,
// English copies and the reset in the end list. On wide windows the lists stand side by side.
// Every row shows the stores it changes and follows them while the page is open.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/prefs/measure_preferences.h"
#include "shell/seams/app_folders.h"

class QLabel;
class QResizeEvent;
class QVBoxLayout;

namespace quillmark {

class AppearanceStore;
class ChipChoice;
class MotionChooser;
class MotionSettings;
class SettingsChoiceRow;
class SettingsSwitchRow;
class ToolPage;

// Blocks of other areas that the page places when they are installed; an empty builder leaves
// the block out.
struct SettingsPageSlots {
    // The save-location block of the "ফাইল সেভ" section.
    std::function<QWidget*()> saveLocationCard;
    // The map cache card at the end of the "ম্যাপ" section.
    std::function<QWidget*()> mapCacheCard;
    // Where "my location" comes from, after the map cache card.
    std::function<QWidget*()> locationCard;
};
SettingsPageSlots& settingsPageSlots();

// What the page changes; null or empty members take the app-wide ones.
struct SettingsPageEnvironment {
    FolderResolver appFolder;
    AppearanceStore* appearance = nullptr;
    MotionSettings* motion = nullptr;
};

class SettingsPage : public QWidget {
    Q_OBJECT
  public:
    explicit SettingsPage(SettingsPageEnvironment environment = {}, QWidget* parent = nullptr);
    ~SettingsPage() override;

    ToolPage* page() const { return page_; }
    // Shows the current preferences, appearance and motion preference.
    void refresh();
    // Stores `prefs` as the app's measuring preferences: in effect at once, written to the
    // preferences file as soon as the app folder is known (the latest record is what gets
    // written, so quick successive changes never leave an older one on disk).
    void store(const MeasurePreferences& prefs);
    // Restores the defaults (multi-tool mode off), automatic motion and the system appearance.
    void resetAll();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    AppearanceStore& appearance() const;
    MotionSettings& motion() const;
    void buildBody();
    // Builds the body again when the window has crossed between wide and narrow.
    void followWindowClass();

    SettingsPageEnvironment env_;
    QVBoxLayout* layout_ = nullptr;
    ToolPage* page_ = nullptr;
    // Whether the body stands in two panes.
    bool wide_ = false;
    bool followPending_ = false;
    ChipChoice* appearanceChoice_ = nullptr;
    MotionChooser* motionChooser_ = nullptr;
    SettingsChoiceRow* unit_ = nullptr;
    SettingsChoiceRow* decimals_ = nullptr;
    SettingsSwitchRow* steps_ = nullptr;
    SettingsChoiceRow* textScale_ = nullptr;
    SettingsChoiceRow* digits_ = nullptr;
    SettingsSwitchRow* liveResult_ = nullptr;
    SettingsSwitchRow* copyEnglish_ = nullptr;
    std::uint64_t prefsListener_ = 0;
    framework::ListenerHandle appearanceListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Pushes the settings page on the navigator above `context` (route "/settings"); completes when
// it is closed.
framework::Future<void> openSettingsPage(QWidget* context,
                                         SettingsPageEnvironment environment = {});

}  // namespace quillmark
