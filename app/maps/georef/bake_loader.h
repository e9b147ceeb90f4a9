#pragma once
// The full-screen loader shown while a map without its own image pane is placed on the
// satellite view: a green-toned preview of the map, the stage, a progress bar that reads at most
// 99 % until the placement has finished, three steps, three facts about the fit and a rotating
// tip. It takes every touch, so nothing below it can be changed meanwhile.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QWidget>
#include <vector>

#include "maps/render/map_georeference.h"

class QLabel;
class QVariantAnimation;

namespace quillmark::georef {

class PlacementPhaseTimer;

// The value the bar shows: 1 once finished, else the progress within 0 .. 0.99.
double bakeShownValue(double progress, bool finished);
// 3 finished, 0 while the worker is not ready, 2 from 0.9 on, else 1.
int bakeStage(double shownValue, bool workerReady, bool finished);
// The preview card for a screen width and the map's size.
QSize bakePreviewSize(int screenWidth, int imageWidth, int imageHeight);
// The map decoded for the preview (640 wide) in green tones.
QImage bakePreviewImage(const QImage& map);

struct BakeLoaderInputs {
    QColor accent;
    QImage map;
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<PixelPoint> imagePoints;
    bool warp = false;
    int renderSize = 4096;
};

class BakeLoader : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
  public:
    explicit BakeLoader(BakeLoaderInputs inputs, QWidget* parent = nullptr);

    void setProgress(double progress, bool workerReady, bool finished);
    int stage() const { return stage_; }
    int tipIndex() const;
    // One tick of the phase timer (every 3.4 s): the next tip, while the loader is shown.
    void advanceTip();
    // The share of the bar filled now (it eases to each new value).
    double barFill() const;

  signals:
    // The stage moved on (0 to 3), as the stage text shows it.
    void stageChanged(int stage);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Step j's text at point t (0 .. 1) of its change to its new look.
    void paintStepText(int j, double t);
    void showTip();

    BakeLoaderInputs inputs_;
    QImage preview_;
    int stage_ = 0;
    QWidget* previewCard_ = nullptr;
    QWidget* scan_ = nullptr;
    QVariantAnimation* sweep_ = nullptr;
    QVariantAnimation* pulse_ = nullptr;
    QLabel* heading_ = nullptr;
    QWidget* stageText_ = nullptr;
    QWidget* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    std::vector<QWidget*> steps_;
    std::vector<QWidget*> stepMarks_;
    std::vector<QLabel*> stepTexts_;
    std::vector<QVariantAnimation*> stepChanges_;
    std::vector<double> stepInk_;
    std::vector<double> stepInkFrom_;
    QWidget* tipText_ = nullptr;
    PlacementPhaseTimer* tipTimer_ = nullptr;
};

}  // namespace quillmark::georef
