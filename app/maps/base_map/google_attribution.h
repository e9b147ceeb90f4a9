#pragma once
// The attribution text under a Google base map: 600 ms after the camera last moved, the view's
// attribution is asked of the Google client of the shown map type, unless the same view was
// answered before. A failed call leaves the view unanswered, so the next camera move asks again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quillmark {
class ServiceTimer;
class TimerFactory;
}  // namespace quillmark

namespace quillmark::maps {

class GoogleTilesClient;

// The visible part of the map: the camera zoom and the bounds in degrees.
struct AttributionView {
    double zoom = 0;
    double north = 0;
    double south = 0;
    double east = 0;
    double west = 0;
};

// The zoom (rounded down, 0..22) and the four bounds with two decimals, joined by ",".
std::string attributionViewKey(const AttributionView& view);
// The camera zoom rounded down and kept within 0..22.
int attributionZoom(double cameraZoom);

class GoogleAttribution {
  public:
    static constexpr std::chrono::milliseconds kQuietTime{600};

    struct Collaborators {
        // The client of the map type shown now.
        std::function<std::shared_ptr<GoogleTilesClient>()> client;
        // Whether the element is still shown; none: always.
        std::function<bool()> shown;
        // Called when the text changed.
        std::function<void()> redraw;
        TimerFactory* timers = nullptr;
    };

    explicit GoogleAttribution(Collaborators collaborators);
    ~GoogleAttribution();
    GoogleAttribution(const GoogleAttribution&) = delete;
    GoogleAttribution& operator=(const GoogleAttribution&) = delete;

    // Every camera change starts the quiet time again.
    void cameraChanged(const AttributionView& view);

    const std::string& text() const { return text_; }
    const std::optional<std::string>& answeredView() const { return lastKey_; }

  private:
    void ask();

    Collaborators c_;
    AttributionView view_;
    std::string text_;
    std::optional<std::string> lastKey_;
    std::unique_ptr<ServiceTimer> timer_;
    // False once the element is gone: a late answer must not touch it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillmark::maps
