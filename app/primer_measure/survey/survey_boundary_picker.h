#pragma once
// The boundary picked through survey points: the user taps the points one after the other in the
// order the boundary runs, on a small north-up preview or in a row of chips, while the dialog
// shows every side's length, the total length and the area. Confirming makes a plot (closed) or
// an open line through the picked points, through the survey plot maker.

#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/survey/survey_point_names.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillmark::kit {
class ToggleSwitch;
}

namespace quillmark::primer {

inline constexpr const char* kImportSurveyFirst = "আগে জরিপের পয়েন্ট আমদানি করুন";
// A preview tap picks the nearest point within this many pixels.
inline constexpr double kPreviewPickRadius = 24;
inline constexpr double kPreviewHeight = 220;

// The sides of the picked chain (the closing side last when closed with three or more points),
// the area in square feet (closed, three or more points) and the total length.
struct BoundaryChainMeasures {
    std::vector<double> sideLengths;
    std::optional<double> area;
    double totalLength = 0;
};
BoundaryChainMeasures measureBoundaryChain(const std::vector<QPointF>& picked, bool closed);

// The point whose preview position (see the easy workspace's preview fit) is nearest to `tap`
// within 24 pixels; at equal distance the later point. None when no point is that close.
std::optional<int> nearestPreviewPoint(const std::vector<QPointF>& positions, QSizeF painted,
                                       QPointF tap);

// The content width for a window `windowWidth` wide: that minus 136, within 200 … 392.
double boundaryDialogWidth(double windowWidth);

// What the dialog works on while it is open; nothing reaches the editor before confirmation.
struct SurveyBoundaryPick {
    std::vector<QPointF> positions;  // feet, north up
    std::vector<std::string> names;
    std::vector<int> order;
    bool closed = true;
    QSizeF paintedSize{0, 0};
    nlohmann::ordered_json settings;  // the drawing settings, for the length and area labels

    // Removes the index from the order when picked, else appends it.
    void toggle(int index);
    std::vector<QPointF> pickedPositions() const;
    // "A-B" for each side in picked order, the closing side last.
    std::vector<std::string> sideNames() const;
    bool canConfirm() const;
};

// The pick for the editor's survey points: positions are easting and northing times the
// document's feet per pixel (1 when that is not above 0).
SurveyBoundaryPick surveyBoundaryPick(const MeasureEditorState& state,
                                      const std::vector<SurveyPoint>& points);

// The dialog's content ("survey-boundary-dialog"): the hint, the preview
// ("survey-boundary-preview"), the stats box ("survey-boundary-stats", one line
// "survey-boundary-side-<n>" per side, "survey-boundary-total", "survey-boundary-area"), chips
// "survey-boundary-chip-<i>", the switch "survey-boundary-closed", "survey-boundary-drop-last"
// and "survey-boundary-clear" (while something is picked), and the buttons
// "survey-boundary-cancel" (answers false) and "survey-boundary-create" (answers true).
class SurveyBoundaryPicker : public QWidget {
  public:
    SurveyBoundaryPicker(std::shared_ptr<SurveyBoundaryPick> pick, double width,
                         QWidget* parent = nullptr);
    // Shows the pick as it is now.
    void refresh();
    // A tap on the preview at `position` (preview coordinates).
    void tapPreview(QPointF position);
    // "বাতিল" and "তৈরি করুন", for the dialog's button row below the scrolling content.
    std::vector<QWidget*> actions() const { return {cancel_, create_}; }

  private:
    std::shared_ptr<SurveyBoundaryPick> pick_;
    double width_;
    QWidget* preview_ = nullptr;
    QVBoxLayout* statsLines_ = nullptr;
    std::vector<QPushButton*> chips_;
    kit::ToggleSwitch* closed_ = nullptr;
    QWidget* pickActions_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* create_ = nullptr;
};

// "সীমানা · পয়েন্ট ক্রমে": refuses without a CAD drawing or survey points, else opens the
// dialog and, when confirmed while the editor is still shown, makes the plot or line. Answers
// whether one was made.
framework::Future<bool> pickSurveyBoundary(MeasureEditorState& state);

}  // namespace quillmark::primer
