#pragma once
// The pulsing highlight of the easy workspace's tool rail: while a tool waits for the user (the
// hatch or road pick waiting for a plot tap), a ring pulses around that tool's rail button so the
// eye finds what the canvas is waiting for. The ring repeats every 1.8 s while motion is on; at
// motion level off it stands still, fully drawn. It lives on the button and goes with it; the
// tool side removes it (and with it its pulse controller) when the wait ends or the screen closes.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "framework/listenable.h"

namespace quillmark {
class RepeatingPulse;
}

namespace quillmark::easy {

// The key of the rail button that waits for the user: "easy-tool-hatch" or "easy-tool-road"
// while the pick of that purpose waits for a plot; none otherwise.
std::optional<QString> waitingToolKey(const std::optional<std::string>& plotPick);

// The ring over one rail button (key "easy-tool-pulse"); it takes no taps.
class EasyToolPulse : public QWidget {
  public:
    explicit EasyToolPulse(QWidget* button);
    ~EasyToolPulse() override;
    // The pulse's value now: 0 at rest, running 0 → 1 while it pulses.
    double value() const;
    bool pulsing() const;
    // The ring's opacity (0..1) and how far it stands outside the button's edge, in pixels.
    double ringOpacity() const;
    double ringSpread() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    RepeatingPulse* pulse_ = nullptr;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::easy
