#pragma once
// The overlays the Freeform canvas shows while a plot is drawn, measured and solved: the
// first-step drawing hint, the measurement card that carries the measuring panel, the live-area
// chip, the live font bar and the result panel. Each is built from the workspace, follows its
// changes (the listener goes with the widget) and decides by itself when it shows; none keeps
// state of its own beyond what the workspace holds.

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "framework/listenable.h"

class QLabel;
class QScrollArea;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class AreaPreviewCard;
class MeasuringPanel;

// ---- visibility rules ----

// Drawing phase and no drawn point yet.
bool drawingHintShown(const FreeformWorkspace& workspace);
// Inputting phase and more than two drawn points.
bool measurementCardShown(const FreeformWorkspace& workspace);
// The area the live-area chip shows: in the inputting phase, when every measurement is given and
// the solved area is a finite number; none otherwise (the chip is hidden).
std::optional<double> liveAreaShown(FreeformWorkspace& workspace);
// The area the result panel shows: in the result phase when the measured area has a value.
std::optional<double> resultAreaShown(FreeformWorkspace& workspace);

// The share of the window's height the measurement card may take.
inline constexpr double kMeasurementCardHeightShare = 0.42;

// A dark rounded box near the top of the canvas with the white hint of the first step. Taps go
// through it to the canvas.
class DrawingHintOverlay : public QWidget {
    Q_OBJECT
  public:
    explicit DrawingHintOverlay(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~DrawingHintOverlay() override;
    QString text() const;
    // Lays the hint over `canvas` (in its parent's coordinates): 16 in from the sides, 76 below
    // the top, as high as its text needs.
    void placeIn(const QRect& canvas);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    FreeformWorkspace& workspace_;
    QLabel* label_ = nullptr;
    framework::ListenerHandle listener_;
};

// The white bottom card of the inputting phase (key "measurement-card"): its only content is the
// measuring panel in a vertically scrolling area, at most 0.42 of the window's height. The panel
// exists only while the card shows.
class MeasurementCard : public QFrame {
    Q_OBJECT
  public:
    explicit MeasurementCard(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~MeasurementCard() override;

    MeasuringPanel* panel() const;
    // The most the card may be high in a window `windowHeight` high.
    static int heightLimit(int windowHeight);
    // As high as the panel's present step needs (the limit cuts it when the card is placed).
    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    void applyHeightLimit();

    FreeformWorkspace& workspace_;
    QScrollArea* scroll_ = nullptr;
    QPointer<MeasuringPanel> panel_;
    QPointer<QWidget> watchedWindow_;
    framework::ListenerHandle listener_;
};

// The live-area chip of the inputting phase: an area card keyed "live-area" with the hint,
// showing the solved area of the current revision.
class LiveAreaOverlay : public QWidget {
    Q_OBJECT
  public:
    explicit LiveAreaOverlay(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~LiveAreaOverlay() override;
    AreaPreviewCard* card() const;
    // Lays the chip over `canvas`: centred, 8 in from the sides, 66 below the top.
    void placeIn(const QRect& canvas);

  private:
    void refresh();
    FreeformWorkspace& workspace_;
    QPointer<AreaPreviewCard> card_;
    framework::ListenerHandle listener_;
};

// The result panel of the result phase: the button "বিস্তারিত ফলাফল" (key "result-detail",
// runs the workspace command "result.openBreakdown") beside an area card keyed "result-area"
// without the hint, showing the measured area.
class ResultPanel : public QWidget {
    Q_OBJECT
  public:
    explicit ResultPanel(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~ResultPanel() override;
    AreaPreviewCard* card() const;

  private:
    void refresh();
    FreeformWorkspace& workspace_;
    QPointer<AreaPreviewCard> card_;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
