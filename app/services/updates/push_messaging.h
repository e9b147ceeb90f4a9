#pragma once
// The platform's push messaging, as the push registration uses it. This desktop build has no
// push delivery: the default reports it as not available and does nothing.

#include <optional>

#include "framework/future.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

class PushMessagingPlatform {
  public:
    virtual ~PushMessagingPlatform() = default;
    virtual bool available() const = 0;
    // Whether alerts may be shown (authorised or provisional).
    virtual framework::Future<bool> permissionGranted() = 0;
    // Asks the user for alerts, badges and sounds; answers whether they were allowed.
    virtual framework::Future<bool> requestPermission() = 0;
    // Removes the device registration of a user on the service.
    virtual framework::Future<void> unregisterDevice(const AuthSession& oldSession) = 0;
    // Deletes the messaging token of this device.
    virtual framework::Future<void> deleteToken() = 0;
    // Brings the device registration on the service in line with the session.
    virtual framework::Future<void> syncRegistration(const std::optional<AuthSession>& session) = 0;
};

class UnavailablePushMessaging final : public PushMessagingPlatform {
  public:
    bool available() const override { return false; }
    framework::Future<bool> permissionGranted() override { return framework::readyFuture(false); }
    framework::Future<bool> requestPermission() override { return framework::readyFuture(false); }
    framework::Future<void> unregisterDevice(const AuthSession&) override {
        return framework::readyFuture();
    }
    framework::Future<void> deleteToken() override { return framework::readyFuture(); }
    framework::Future<void> syncRegistration(const std::optional<AuthSession>&) override {
        return framework::readyFuture();
    }
};

}  // namespace quillmark
