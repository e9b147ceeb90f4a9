#pragma once
// The fine offset pad that the division tools put beside a cut line: a toggle between coarse
// and fine work and, in fine work, one-inch step buttons around the distance moved so far. The
// caller owns the line, what one inch means in its drawing and the offset; the pad owns its
// look, its texts and the press-and-hold repetition of its step buttons.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "framework/listenable.h"

class QLabel;
class QPushButton;
class QTimer;

namespace quillmark::framework {
template <class T>
class ImplicitValue;
}

namespace quillmark::georef {

// "০″" for none; else the sign ("−" U+2212 or "+") and feet and inches in Bengali digits:
// 15 gives "+১′ ৩″", -12 gives "−১′", 7 gives "+৭″".
QString formatInchOffset(int inches);

// The wait before the repeat with count n of a held step button, in milliseconds: 380 × 0.78^n
// rounded, never below 35.
int fineStepRepeatDelayMs(int count);

// A step button that runs its action on press and again, faster and faster, while held.
class FineStepButton : public QWidget {
  public:
    FineStepButton(const QString& label, std::function<void()> action, QColor text, QColor fill,
                   QColor border, QWidget* parent = nullptr);
    ~FineStepButton() override;
    bool pressed() const { return pressed_; }
    int repeatCount() const { return count_; }
    // 0 at rest, 1 pressed: the amber of a held key fades in and out over 90 ms.
    double pressBlend() const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void release();
    void scheduleRepeat();
    void setPressedLook(bool pressed);

    QString label_;
    std::function<void()> action_;
    QColor text_;
    QColor fill_;
    QColor border_;
    bool pressed_ = false;
    int count_ = 0;
    QTimer* timer_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> blend_;
    framework::ListenerHandle blendTick_;
};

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
