#pragma once
// The live font bars of the Freeform canvas, one widget in two setups:
// - the bar of the measuring phase (key "font-bar"), offered once, right after the first choice
//   of an input unit: it lets the user set the size of every canvas label, area and dimension
//   with a slider (1 % to 1000 %) while the canvas follows. Confirming or closing it marks the
//   font as configured in the workspace settings, so it is not offered again, in this project
//   or later;
// - the bar that the font command of the annotation tools opens over the canvas (in the
//   floating sheet keyed "live-font-bar"): the same slider ("live-font-range") with a number
//   field ("live-font-number", in per cent), the caption size of the roads ("road-font-range")
//   when the project has roads and the dimension text size ("dimension-font-range") when it has
//   dimensions. Closing it leaves the font configuration as it was.
//
// Whether either bar is open is side state of the workspace (not of the project).

#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Whether the live font bar of the measuring phase is open for this workspace.
bool fontBarOpen(FreeformWorkspace& workspace);
// Opens or closes the bar and tells the workspace's listeners.
void setFontBarOpen(FreeformWorkspace& workspace, bool open);
// The live font size bar opened by the font size command of the annotation tools: shown in every
// phase but start until it is closed, whether or not the font was configured before.
bool fontPanelOpen(FreeformWorkspace& workspace);
void setFontPanelOpen(FreeformWorkspace& workspace, bool open);
// Closes the font command's bar and refreshes the selection so the overlay drops it.
void closeLiveFontBar(FreeformWorkspace& workspace);
// Called after the user has chosen an input unit: unless the font is already configured, the bar
// opens `delay` later and the workspace is marked changed (nothing happens when the workspace is
// gone by then).
void offerLiveFontBar(FreeformWorkspace& workspace,
                      std::chrono::milliseconds delay = std::chrono::milliseconds(350));

// The scale of the canvas annotations that suits the drawing on this screen: a base size (15,
// or 12 on a mouse-driven canvas whose smaller side is at least 700) limited by a fifth of the
// shortest boundary side on screen, at least 9, reduced for outlines of 9 or more points, in
// tenths; at least 0.1.
double autoAnnotationScale(const std::vector<PlanePoint>& boundary, double canvasHeight,
                           double canvasWidth, double zoom, bool touchInput = false);
// "Auto" of the font controls: stores the automatic scale of the workspace's drawing, canvas and
// zoom as the annotation scale and says so in a toast.
void applyAutoAnnotationScale(FreeformWorkspace& workspace, bool touchInput);

// Stores round(percent) / 100 (halves up) as the annotation scale.
void setAnnotationScalePercent(FreeformWorkspace& workspace, double percent);
// The slider position of a scale: scale × 100 limited to 1 … 1000.
double fontBarSliderValue(double annotationScale);
// A slider value of a caption row in steps of 5 per cent: round(value / 5) × 5.
double snappedFontPercent(double value);

// What tells the two bars apart. Title, hint, button texts and the close button's tooltip are
// the same in both.
struct LiveFontBarSetup {
    // The bar's own key; empty where the sheet around it carries one.
    QString barKey;
    QString closeKey;
    QString sliderKey;
    // The percentage beside the slider: a typed number field or a shown value.
    QString percentKey;
    QString autoKey;
    QString okKey;
    // The header: the title over the hint, beside the close button (the font command's bar),
    // or the title beside the close button with the hint on a line of its own.
    bool hintBesideClose = false;
    // A format-size icon leads the header and "Auto" carries a magic wand.
    bool withIcons = false;
    bool typedPercent = false;
    // The caption size rows of the roads and of the dimensions.
    bool captionRows = false;
    int autoHeight = 40;
    // The bar shows itself in the inputting phase while `fontBarOpen`, at most 400 wide.
    bool selfShown = false;
    // The close button also marks the font as configured.
    bool closeConfigures = false;
    // What closing and confirming do once the settings are stored.
    std::function<void(FreeformWorkspace&)> dismiss;
};

// The bar offered after the first unit choice: title, close button "font-bar-close", hint,
// slider ("font-bar-slider"), the value in per cent ("font-bar-value"), "Auto" ("font-bar-auto")
// and "ঠিক আছে" ("font-bar-ok").
LiveFontBarSetup offeredFontBarSetup();
// The font command's bar: "live-font-close", "live-font-range", "live-font-number" with its
// caption size rows, "live-font-auto" and "ঠিক আছে" ("live-font-ok"). The bar follows the
// workspace by itself, so that what is typed in the number field stays while the canvas
// repaints.
LiveFontBarSetup fontCommandBarSetup();

class LiveFontBar : public QWidget {
    Q_OBJECT
  public:
    // The bar offered after the first unit choice.
    explicit LiveFontBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    LiveFontBar(FreeformWorkspace& workspace, LiveFontBarSetup setup, QWidget* parent = nullptr);
    ~LiveFontBar() override;

    // Inputting phase and the offered bar open.
    static bool shownFor(FreeformWorkspace& workspace);
    // Lays the bar at the bottom of `canvas`: 10 in from the sides and 8 above the bottom, at
    // most 400 wide (centred when narrower than the room).
    void placeIn(const QRect& canvas);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct CaptionRow {
        QWidget* box = nullptr;
        QLabel* caption = nullptr;
        QSlider* slider = nullptr;
        std::string title;
    };
    void buildHeader(QVBoxLayout* column);
    void buildScaleRow(QVBoxLayout* column);
    CaptionRow captionRow(const std::string& title, int minimum, int maximum, const QString& key,
                          std::function<void(double percent)> change);
    void showCaptionRow(CaptionRow& row, bool shown, double percent);
    void refresh();
    void close(bool confirmed);

    FreeformWorkspace& workspace_;
    LiveFontBarSetup setup_;
    QSlider* slider_ = nullptr;
    QLabel* value_ = nullptr;
    QLineEdit* number_ = nullptr;
    QString lastWritten_;
    CaptionRow roads_;
    CaptionRow dimensions_;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
