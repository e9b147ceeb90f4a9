#pragma once
// The live font bar of the measuring phase: offered once, right after the first choice of an
// input unit, it lets the user set the size of every canvas label, area and dimension with a
// slider (1 % to 1000 %) while the canvas follows. Confirming or closing it marks the font as
// configured in the workspace settings, so it is not offered again, in this project or later.
//
// Whether the bar is open is side state of the workspace (not of the project); the bar shows in
// the inputting phase while it is open.

#include <QWidget>
#include <chrono>
#include <vector>

#include "framework/listenable.h"
#include "freeform/geometry/plane_point.h"

class QLabel;
class QSlider;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Whether the live font bar is open for this workspace.
bool fontBarOpen(FreeformWorkspace& workspace);
// Opens or closes the bar and tells the workspace's listeners.
void setFontBarOpen(FreeformWorkspace& workspace, bool open);
// The live font size bar opened by the font size command of the annotation tools: shown in every
// phase but start until it is closed, whether or not the font was configured before.
bool fontPanelOpen(FreeformWorkspace& workspace);
void setFontPanelOpen(FreeformWorkspace& workspace, bool open);
// Called after the user has chosen an input unit: unless the font is already configured, the bar
// opens `delay` later (nothing happens when the workspace is gone by then).
void offerLiveFontBar(FreeformWorkspace& workspace,
                      std::chrono::milliseconds delay = std::chrono::milliseconds(350));

// The scale of the canvas annotations that suits the drawing on this screen: a base size (15,
// or 12 on a mouse-driven canvas whose smaller side is at least 700) limited by a fifth of the
// shortest boundary side on screen, at least 9, reduced for outlines of 9 or more points, in
// tenths; at least 0.1.
double autoAnnotationScale(const std::vector<PlanePoint>& boundary, double canvasHeight,
                           double canvasWidth, double zoom, bool touchInput = false);

// Stores round(percent) / 100 (halves up) as the annotation scale.
void setAnnotationScalePercent(FreeformWorkspace& workspace, double percent);
// The slider position of a scale: scale × 100 limited to 1 … 1000.
double fontBarSliderValue(double annotationScale);

// The bar (key "font-bar"): title, close button "font-bar-close", hint, slider
// ("font-bar-slider"), the value in per cent ("font-bar-value"), "Auto" ("font-bar-auto") and
// "ঠিক আছে" ("font-bar-ok"). At most 400 wide.
class LiveFontBar : public QWidget {
    Q_OBJECT
  public:
    explicit LiveFontBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~LiveFontBar() override;

    // Inputting phase and the bar open.
    static bool shownFor(FreeformWorkspace& workspace);
    // Lays the bar at the bottom of `canvas`: 10 in from the sides and 8 above the bottom, at
    // most 400 wide (centred when narrower than the room).
    void placeIn(const QRect& canvas);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    void close(bool confirmed);
    void automatic();

    FreeformWorkspace& workspace_;
    QSlider* slider_ = nullptr;
    QLabel* value_ = nullptr;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
