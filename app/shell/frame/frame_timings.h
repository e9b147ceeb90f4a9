#pragma once
// Frame timing reports: how long the UI thread worked before each frame (build) and how long the
// frame itself took to paint and flush (raster), in microseconds, delivered in batches after
// frames while anyone listens.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/subscription.h"
#include "shell/frame/watched_callbacks.h"

namespace quillmark {

struct FrameTiming {
    std::int64_t buildStart = 0;  // microseconds on a steady clock
    std::int64_t buildFinish = 0;
    std::int64_t rasterStart = 0;
    std::int64_t rasterFinish = 0;

    std::int64_t buildDuration() const { return buildFinish - buildStart; }
    std::int64_t rasterDuration() const { return rasterFinish - rasterStart; }
};

class FrameTimingSource {
  public:
    using Callback = std::function<void(const std::vector<FrameTiming>&)>;

    FrameTimingSource();
    virtual ~FrameTimingSource();
    FrameTimingSource(const FrameTimingSource&) = delete;
    FrameTimingSource& operator=(const FrameTimingSource&) = delete;

    // Registers `callback` until the handle goes. Measuring runs while any callback is
    // registered.
    [[nodiscard]] framework::Subscription addTimingsCallback(Callback callback);
    bool hasCallbacks() const;

    // The refresh rate of the display in hertz; 0 when unknown.
    virtual double refreshRate() const { return 0; }

    // Delivers one batch to every registered callback: the measuring code's own entry, and the
    // trigger tests use to play frames.
    void report(const std::vector<FrameTiming>& batch);

  protected:
    // The first callback came / the last one went.
    virtual void startMeasuring() {}
    virtual void stopMeasuring() {}

  private:
    WatchedCallbacks<const std::vector<FrameTiming>&> callbacks_;
};

// Measures the frames of the program's windows on the UI thread: a frame is a window's update
// request; its raster time lasts until the update has been handled, and its build time is the
// time the event loop was busy since the previous frame.
class QtFrameTimings : public FrameTimingSource {
  public:
    QtFrameTimings();
    ~QtFrameTimings() override;
    // The refresh rate of the primary screen.
    double refreshRate() const override;

  protected:
    void startMeasuring() override;
    void stopMeasuring() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process-wide source the motion settings listen to.
FrameTimingSource& frameTimings();

}  // namespace quillmark
