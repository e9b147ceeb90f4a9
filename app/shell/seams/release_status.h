#pragma once
// The service's word on this build's release: a soft warning to update, and a verdict that
// disables the build. The app frame follows both holders; the updates layer fills them and
// installs the checker that asks the service.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/seams/clock.h"

namespace quillmark {

struct UpdateAction {
    // "warn" or "block".
    std::string action = "block";
    std::string title;
    std::string message;
    std::string whatsNew;
    std::string button;
    std::string url;
    std::optional<SystemTime> blockAt;

    bool operator==(const UpdateAction&) const = default;
};

struct ReleaseWarning {
    std::string rule;
    std::string message;
    std::string url;
    std::optional<UpdateAction> card;
    // No equality on purpose: every warning the service publishes must notify its listeners,
    // even when it repeats the last one, so the dialog can come back after its quiet time.
};

struct ReleaseControl {
    std::int64_t build = 0;
    std::string message;
    std::optional<UpdateAction> card;

    bool operator==(const ReleaseControl&) const = default;
};

// The current release warning, or none.
framework::ValueNotifier<std::optional<ReleaseWarning>>& releaseWarningHolder();
// The current release control verdict, or none while the build is enabled.
framework::ValueNotifier<std::optional<ReleaseControl>>& releaseControlHolder();

class ReleaseStatusChecker {
  public:
    virtual ~ReleaseStatusChecker() = default;
    // One check at a time; publishes what the service answers. Never fails.
    virtual framework::Future<void> checkReleaseStatus() = 0;
};

// Without a network client there is nothing to ask; the holders keep their values.
class UnavailableReleaseStatusChecker final : public ReleaseStatusChecker {
  public:
    framework::Future<void> checkReleaseStatus() override { return framework::readyFuture(); }
};

}  // namespace quillmark
