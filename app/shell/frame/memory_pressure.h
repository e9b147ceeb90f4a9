#pragma once
// The platform's notice that memory is short: a poller of the machine's available memory that
// reports each time memory becomes short, with a trigger for tests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "framework/subscription.h"
#include "shell/frame/watched_callbacks.h"

namespace quillmark {

// Memory counts from the text of /proc/meminfo, in kibibytes; none when either line is missing.
struct MemoryCounts {
    std::uint64_t totalKiB = 0;
    std::uint64_t availableKiB = 0;
};
std::optional<MemoryCounts> parseMemInfo(std::string_view text);

// Short when less than 5 % of the memory, or less than 128 MiB, is available.
bool memoryIsShort(const MemoryCounts& counts);

class MemoryPressureSource {
  public:
    MemoryPressureSource();
    virtual ~MemoryPressureSource();
    MemoryPressureSource(const MemoryPressureSource&) = delete;
    MemoryPressureSource& operator=(const MemoryPressureSource&) = delete;

    // Calls `callback` at every notice until the handle goes.
    [[nodiscard]] framework::Subscription onPressure(std::function<void()> callback);
    bool hasCallbacks() const;

    // Tells every callback that memory is short (the poller's entry and the test trigger).
    void report();

  protected:
    virtual void startWatching() {}
    virtual void stopWatching() {}

  private:
    WatchedCallbacks<> callbacks_;
};

// Reads /proc/meminfo every `period` while anyone listens; reports when memory turns short (once
// per shortage, again only after it has recovered).
class MemInfoPressurePoller : public MemoryPressureSource {
  public:
    explicit MemInfoPressurePoller(std::chrono::milliseconds period = std::chrono::seconds(5));
    ~MemInfoPressurePoller() override;

    // One reading (also used by tests with their own text).
    void sample(std::string_view memInfoText);

  protected:
    void startWatching() override;
    void stopWatching() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process-wide source.
MemoryPressureSource& memoryPressure();

}  // namespace quillmark
