#pragma once
// The fine offset pad that the division tools put beside a cut line: a toggle between coarse
// and fine work and, in fine work, one-inch step buttons around the distance moved so far. The
// caller owns the line, what one inch means in its drawing and the offset; the pad owns its
// look and its texts; its step buttons are the shared keys that repeat while held.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace quillmark::georef {

// "০″" for none; else the sign ("−" U+2212 or "+") and feet and inches in Bengali digits:
// 15 gives "+১′ ৩″", -12 gives "−১′", 7 gives "+৭″".
QString formatInchOffset(int inches);

struct MapNudgePadConfig {
    bool fineMode = false;
    std::function<void()> toggle;
    int offset = 0;                 // inches moved since fine work was switched on
    std::function<void(int)> step;  // +1 or -1
    bool scaleKnown = false;
    bool dark = false;
};

class MapNudgePad : public QWidget {
  public:
    explicit MapNudgePad(MapNudgePadConfig config, QWidget* parent = nullptr);
    // The caller rebuilds the pad with its present state after every step or toggle.
    void setConfig(MapNudgePadConfig config);
    const MapNudgePadConfig& config() const { return config_; }

  private:
    void rebuild();

    MapNudgePadConfig config_;
    QWidget* content_ = nullptr;
};

}  // namespace quillmark::georef
