#pragma once
// The application's lifecycle state, as the platform reports it.

#include <functional>

#include "framework/listenable.h"

namespace quillmark::framework {

enum class AppLifecycleState { resumed, inactive, hidden, paused };

// "AppLifecycleState.resumed" and so on.
const char* appLifecycleStateName(AppLifecycleState state);

// Process-wide; follows QGuiApplication::applicationState (active → resumed, inactive →
// inactive, hidden → hidden, suspended → paused).
class AppLifecycle : public ChangeNotifier {
  public:
    static AppLifecycle& instance();

    AppLifecycleState state() const { return state_; }

    // Calls `observer` with every new state until the handle goes.
    [[nodiscard]] ListenerHandle observe(std::function<void(AppLifecycleState)> observer);

    // Applies a platform state (also used by tests to simulate a change).
    void applyPlatformState(int qtApplicationState);

  private:
    AppLifecycle();
    AppLifecycleState state_ = AppLifecycleState::resumed;
};

}  // namespace quillmark::framework
