#pragma once
// The refine step's settings card (cleaning options, map labels, overlay opacity, removing the
// last point, the KMZ export) with its one-time opening hint, and the strip that follows a
// running overlay render.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "maps/georef/georef_overlay.h"
#include "shell/kits/kit_controls.h"

class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace quillmark::workfolders {
class DeskPrefs;
}

namespace quillmark::georef {

// The line colours offered, in their order.
inline constexpr std::array<std::uint32_t, 5> kRefineLineSwatches = {0xF8C83D, 0xEF4444, 0x3B82F6,
                                                                     0xF59E0B, 0x10B981};
inline constexpr int kRefineExpandMs = 320;
// The settings card's inner margin on the left and right.
inline constexpr int kRefineCardInset = 10;
inline constexpr int kRefineHintDelayMs = 400;
inline constexpr int kRefinePeekMs = 1520;
inline constexpr int kRefineHighlightMs = 2400;

// What the screen shows in the card; rebuilt from the screen's state at every change.
struct RefineSettingsInputs {
    OverlayCleaning options;
    double opacity = 1.0;
    bool labels = true;
    bool canExport = false;
};

struct RefineSettingsHandlers {
    std::function<void(const OverlayCleaning&)> onOptionsChanged;
    std::function<void(double)> onOpacityChanged;
    std::function<void(bool)> onLabelsChanged;
    std::function<void()> onRemoveLastPoint;
    // Empty: the card has no export button.
    std::function<void()> onExport;
};

// The slider positions for values held by the screen (clamped into the sliders' ranges), and
// the values the sliders send.
int clearSliderPosition(int clearStrength);
int clearStrengthOfSlider(double position);
int opacitySliderPosition(double opacity);
double opacityOfSlider(double position);

class RefineSettingsPanel : public QWidget {
  public:
    explicit RefineSettingsPanel(RefineSettingsHandlers handlers, QWidget* parent = nullptr);
    ~RefineSettingsPanel() override;

    void setInputs(const RefineSettingsInputs& inputs);
    // The selected point's card, the last part of the settings card (under the settings body);
    // its owner shows and hides it. Touches on it count as touches on the card.
    void setPointCard(QWidget* pointCard);
    // Told whenever the panel wants another height (the body opening or closing, the point
    // card coming or going), so that its owner can make room for it.
    void setSizeChanged(std::function<void()> sizeChanged) { sizeChanged_ = std::move(sizeChanged); }
    const RefineSettingsInputs& inputs() const { return inputs_; }

    bool expanded() const { return expanded_; }
    bool peeking() const { return peeking_; }
    bool highlighted() const { return highlighted_; }
    bool touchedDuringPeek() const { return touchedDuringPeek_; }
    // 0 closed … 1 open; the body exists while this is above 0.
    double expandValue() const { return expandValue_; }
    // The settings body's opacity: it fades with the opening.
    double bodyOpacity() const;

    // Opens or closes the body; ends a running hint first unless `stopPeek` is false.
    void setExpanded(bool value, bool stopPeek = true);
    // Asks `prefs` whether the hint may run (it counts the showing) and runs it 400 ms later
    // while the card is still shown and closed.
    void requestHint(workfolders::DeskPrefs& prefs);
    // The hint itself: peeks the body open, or highlights the button when animations are off.
    void startHint();
    void stopHint();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void build();
    void sync();
    void onSettingsPressed();
    void onCardTouched();
    void applyExpandValue(double value);
    bool animationsDisabled() const;
    QWidget* settingsRow(QWidget* parent, const QString& title, const QString& subtitle,
                         QWidget* control);

    RefineSettingsHandlers handlers_;
    RefineSettingsInputs inputs_;
    bool expanded_ = false;
    bool peeking_ = false;
    bool touchedDuringPeek_ = false;
    bool highlighted_ = false;
    double expandValue_ = 0;
    bool syncing_ = false;

    QWidget* card_ = nullptr;
    std::function<void()> sizeChanged_;
    QPushButton* settingsButton_ = nullptr;
    QLabel* arrow_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QScrollArea* body_ = nullptr;
    QGraphicsOpacityEffect* bodyFade_ = nullptr;
    QSlider* clearSlider_ = nullptr;
    kit::ToggleSwitch* labelsSwitch_ = nullptr;
    kit::ToggleSwitch* transparentSwitch_ = nullptr;
    QWidget* colourRow_ = nullptr;
    std::array<QToolButton*, kRefineLineSwatches.size()> swatches_{};
    QSlider* opacitySlider_ = nullptr;
    QToolButton* removeLast_ = nullptr;
    QTimer* peekTimer_ = nullptr;
    QVariantAnimation* expandAnimation_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The status line and note of the render strip for a progress value.
QString renderStatusText(double progress);
QString renderNoteText(bool olderOverlayShown);

// The card that follows a running overlay render, over a full-screen wave; lets every touch
// through.
class RenderProgressStrip : public QWidget {
  public:
    explicit RenderProgressStrip(QWidget* parent = nullptr);
    ~RenderProgressStrip() override;

    void setProgress(double progress);
    void setOlderOverlayShown(bool shown);
    void setTopOffset(int top);
    // Starts or stops the wave after the motion level at this widget.
    void syncMotion();
    bool waveRunning() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void relayout();

    double progress_ = 0;
    bool olderShown_ = false;
    int top_ = 0;
    QWidget* wave_ = nullptr;
    QWidget* card_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* note_ = nullptr;
    QVariantAnimation* waveAnimation_ = nullptr;
};

}  // namespace quillmark::georef
