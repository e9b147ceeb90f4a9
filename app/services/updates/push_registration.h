#pragma once
// The app-wide push registration: which session the device is registered for, the user's
// consent and whether the notification offer was shown, and its settings file. Its network work
// runs one task after another on a chain; a later change of user supersedes an earlier one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

class PushMessagingPlatform;
class TimerFactory;

class PushRegistration : public framework::ChangeNotifier {
  public:
    static constexpr std::chrono::seconds kTokenDeleteLimit{5};
    static constexpr const char* kSettingsFile = "/native-push-settings.json";

    struct Collaborators {
        std::shared_ptr<PushMessagingPlatform> platform;
        FolderResolver appDataFolder;
        TimerFactory* timers = nullptr;
    };

    explicit PushRegistration(Collaborators collaborators);
    ~PushRegistration() override;

    // The platform initialisation, shared by every caller; on this desktop it completes at once
    // and push messages stay not available.
    virtual framework::Future<void> ready();
    // When push messages are available: reads the permission, notifies and asks for a
    // registration sync. Otherwise nothing.
    virtual framework::Future<void> refreshPermission();
    // Takes the newly loaded session (or none); a change of user withdraws the old user's
    // registration first. Completes when the change has been taken.
    virtual framework::Future<void> onSessionChanged(std::optional<AuthSession> session);
    // Appends a registration sync to the task chain (nothing when push is not available).
    virtual void sync();
    // Sets the offer as shown and saves the settings.
    virtual framework::Future<void> markOfferShown();
    // Writes the settings file in the app data folder (also when push is not available).
    virtual framework::Future<void> saveSettings();
    // The user accepted the offer: consent, settings, the platform's permission request and a
    // permission refresh; a failure keeps `failureMessage` and notifies.
    virtual framework::Future<void> allow();

    bool available() const { return available_; }
    bool permissionGranted() const { return permissionGranted_; }
    bool consent() const { return consent_; }
    bool offerShown() const { return offerShown_; }
    std::uint64_t generation() const { return generation_; }
    const std::optional<AuthSession>& session() const { return session_; }
    const std::string& failureMessage() const { return failureMessage_; }
    // Keys of the messages this device has already handled.
    const std::set<std::string>& handledKeys() const { return handledKeys_; }
    // The stable identifier of this installation, written with the settings.
    void setInstallationId(std::string id) { installationId_ = std::move(id); }
    const std::string& installationId() const { return installationId_; }

  private:
    framework::Future<void> appendTask(std::function<framework::Future<void>()> task);
    framework::Future<void> withLimit(framework::Future<void> work,
                                      std::chrono::milliseconds limit);

    Collaborators c_;
    std::optional<framework::Future<void>> ready_;
    bool available_ = false;
    bool permissionGranted_ = false;
    bool consent_ = false;
    bool offerShown_ = false;
    std::uint64_t generation_ = 0;
    framework::Future<void> chain_;
    std::set<std::string> handledKeys_;
    std::optional<AuthSession> session_;
    std::string installationId_;
    std::string failureMessage_;
};

}  // namespace quillmark
