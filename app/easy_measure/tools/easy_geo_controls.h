#pragma once
// The satellite workspace's view controls (locate, zoom in and out, north up, fit to the
// drawing) and the small project bar (save and load the project ZIP), with the satellite map
// under the canvas: all three are laid on the screen here.

#include <QAbstractButton>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

#include "easy_measure/model/easy_view.h"

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;
class EasyGeoUnderlay;

// The fill of the view that a fit onto the drawing leaves.
inline constexpr double kGeoFitFill = 0.85;

// Zooms by 2^exponent about the canvas centre (within web-map levels 3..22 over a background).
void zoomByPowerOfTwo(EasyWorkspaceModel& model, int exponent);
// Turns the view upright keeping the place at its centre and its web-map level; without them
// the content is fitted. Nothing when the view is not turned.
void resetNorthUp(EasyWorkspaceModel& model);
// The box of every plot point, saved line point and point being drawn; none without points.
std::optional<ViewRect> drawingBoundsFit(const EasyWorkspaceModel& model);
// Centres the geo view on the rectangle at the level that fits it (times `fill`, levels
// 3..20; a rectangle without size at level 18). False without a background or a view size.
bool fitGeoViewToRect(EasyWorkspaceModel& model, const ViewRect& rect, double fill = kGeoFitFill);
// The background's own extent: the laid KMZ, else its stored view. False when neither.
bool fitGeoViewToBackground(EasyWorkspaceModel& model);
// The drawing, else the background, else the content below 100 free pixels.
void fitToDrawing(EasyWorkspaceModel& model);

// The column of map controls: "map-controls" with "map-ctl-locate", "map-ctl-zoom-in",
// "map-ctl-zoom-out", "map-ctl-north" (only while the view is turned) and "map-ctl-fit".
struct MapControlColumnConfig {
    std::function<void()> locate;
    bool locating = false;
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    double rotation = 0;  // radians
    std::function<void()> northUp;
    std::function<void()> fit;
};
class MapControlButton;
class MapControlColumn : public QWidget {
  public:
    explicit MapControlColumn(QWidget* parent = nullptr);
    void setConfig(MapControlColumnConfig config);

  private:
    MapControlColumnConfig config_;
    MapControlButton* locate_ = nullptr;
    MapControlButton* north_ = nullptr;
};

// One button of the column: 48 x 48 with corners of 14, a thin light-grey border and a soft
// shadow, its sign at 22 px; white with a dark sign, or dark with a white sign while selected.
// The label is its tooltip and accessible name. While busy a 36 px progress ring ("map-ctl-busy")
// covers the sign and presses are refused.
class MapControlButton : public QAbstractButton {
  public:
    MapControlButton(const QString& key, const char* glyph, const QString& label,
                     QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool busy() const { return busy_; }
    void setSelected(bool selected);
    bool selected() const { return isChecked(); }
    // The sign is drawn turned by this many degrees, clockwise on the screen.
    void setSignTurn(double degrees);
    double signTurn() const { return signTurn_; }

    QSize sizeHint() const override { return {48, 48}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The selection is the caller's to set; a press does not flip it.
    void nextCheckState() override {}

  private:
    QString glyph_;
    bool busy_ = false;
    double signTurn_ = 0;
};

// Whether the view is turned more than half a degree away from a whole turn.
bool viewIsTurned(double rotationRadians);

// The map control column bound to the workspace's view: locate (with the screen's locating
// state), zoom in and out, north up (shown by the view's rotation) and fit to the drawing.
MapControlColumn* buildGeoControls(EasyWorkspace& workspace, QWidget* parent = nullptr);

// The dark bar with "Save Project", "Load Project" and a red close chip.
QWidget* buildProjectBar(EasyWorkspace& workspace, QWidget* parent);

// Lays the satellite map under `canvas`, the map controls and the project bar on the screen;
// `sync` brings their visibility in step with the state, `place` lays them out.
void installEasyGeoLayers(EasyWorkspace& workspace, QWidget* root, QWidget* canvas);
void syncEasyGeoLayers(EasyWorkspace& workspace);
// `firstFree` is the first line free of the header and its toolbar row.
void placeEasyGeoLayers(EasyWorkspace& workspace, const QRect& area, int firstFree);

}  // namespace quillmark::easy
