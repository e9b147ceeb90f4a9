#pragma once
// The map layers panel "ম্যাপ + − ও Rotate": one card per map layer (show or hide, remove, turn,
// fade, nudge, reset the turn) and rows that add further maps; and the map actions of the tool
// ribbon (turn the first map, show or hide all maps). None of these records an undo step; each
// schedules the autosave, except the fade while the slider moves.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "framework/future.h"
#include "primer_measure/maps/measure_map_opening.h"

class QVBoxLayout;

namespace quillmark::primer {

inline constexpr const char* kMapPanelTitle = "ম্যাপ + − ও Rotate";
// The six turn steps in degrees, in the order the cards show them.
inline constexpr double kMapTurnSteps[] = {-90, -1, -0.1, 0.1, 1, 90};
// A nudge moves a layer by this many screen pixels.
inline constexpr double kMapNudgePixels = 20;

// "-৯০.০°" … "+৯০.০°": the signed step with one decimal, in Bengali digits.
QString mapTurnLabel(double step);
// The layer's "nativeOpacity" clamped to 0..1; 1 when missing or not a number.
double mapLayerOpacity(const MeasureMapLayer& layer);

// Each acts on the layer at `index` (nothing for an index out of range), updates the state and
// schedules the autosave.
void turnMapLayer(MeasureEditorState& state, std::size_t index, double step);
void resetMapLayerTurn(MeasureEditorState& state, std::size_t index);
void toggleMapLayerVisible(MeasureEditorState& state, std::size_t index);
// Moves the layer by (dx, dy) screen pixels at the view's zoom.
void nudgeMapLayer(MeasureEditorState& state, std::size_t index, double dx, double dy);
// Writes "nativeOpacity"; the autosave only when `finished` (the slider released).
void setMapLayerOpacity(MeasureEditorState& state, std::size_t index, double opacity,
                        bool finished);
// Takes the layer out and releases it; plots and measurements stay.
void removeMapLayerNow(MeasureMapSession& session, std::size_t index);

// The ribbon's actions: the first layer turned by `step`; all layers hidden when any is visible,
// else all shown.
void rotateFirstMap(MeasureEditorState& state, double step);
void toggleAllMaps(MeasureEditorState& state);

// The topmost visible map layer whose (turned) rectangle holds the canvas point; none when no
// layer does.
std::optional<std::size_t> mapLayerAt(const MeasureEditorState& state, const MeasurePoint& point);
// Makes the layer the selected one and clears the CAD text, CAD and item selections.
void selectMapLayer(MeasureEditorState& state, std::size_t index);

// The project map holds a list under "surveyPoints".
bool hasSurveyPoints(const MeasureEditorState& state);
// The CAD layer "SURVEY_LABELS" is shown: true without a CAD drawing, without an entry for the
// layer, or with any entry but false.
bool surveyLabelsVisible(const MeasureEditorState& state);

// The question "এই ম্যাপ সরাবেন?" ("map-remove-dialog"; "map-remove-keep", "map-remove-confirm"):
// true only for "সরান".
framework::Future<bool> confirmMapRemoval(QWidget* context);

// The panel's content ("measure-map-panel"). Card i holds "map-layer-card-i" with
// "map-layer-visible-i", "map-layer-title-i", "map-layer-rotation-i", "map-layer-remove-i", the
// turn buttons "map-layer-turn-i-0" … "map-layer-turn-i-5", "map-layer-opacity-text-i",
// "map-layer-opacity-i" (slider 0..1000), "map-layer-nudge-i-left|up|down|right" and
// "map-layer-reset-i"; below the cards, with fewer than eight layers, "map-panel-add-device" and
// "map-panel-add-cloud"; for a main map of a PDF or TIFF with two or more pages, the page section
// "map-page-title" with "map-page-previous", "map-page-next" and the note "map-page-note".
class MeasureMapPanel : public QWidget {
    Q_OBJECT
  public:
    MeasureMapPanel(MeasureMapSessionPtr session, QWidget* parent = nullptr);

    // Closes the sheet holding the panel (the add rows close it before they run).
    std::function<void()> onClose;
    // The removal question (confirmMapRemoval over the panel when empty).
    std::function<framework::Future<bool>(QWidget*)> confirmRemove;

    // Builds the content again from the editor state.
    void rebuild();

  private:
    QWidget* buildCard(std::size_t index);
    void addMaps(bool cloud);
    QWidget* buildPageSection();

    MeasureMapSessionPtr session_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
};

}  // namespace quillmark::primer
