#pragma once
// The road network editor: the bar over the canvas while one road network is edited as a whole
// ("road-network"), the width step that widens or narrows every road of the network by one foot,
// and finishing or cancelling the edit. Junctions and turns are dragged by the road drags.

#include <QWidget>

#include "framework/listenable.h"
#include "freeform/roads/canvas_card_host.h"

class QLabel;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class RoadToolState;

inline constexpr const char* kNetworkEditorHint =
    "নীল junction/turn ধরে plot boundary বরাবর সরান। রাস্তা plot-এর ভেতরে গেলে move বাতিল হবে।";
inline constexpr const char* kNetworkInvalidText = "এই অবস্থানে রাস্তা বৈধ নয়";
inline constexpr const char* kNetworkSaved = "Road network ও নতুন plot boundary সংরক্ষিত হয়েছে।";
inline constexpr const char* kNetworkFixFirst = "রাস্তার invalid অবস্থান ঠিক করে তারপর সম্পন্ন করুন।";
// A road of the network without a width is stepped from this width (feet).
inline constexpr double kNetworkDefaultWidth = 8;

// Widens (+1) or narrows (-1) every road of the edited network that has a centre line, never
// below 1 ft, then writes the roads and the plots re-cut against them. The first step of an edit
// takes one undo snapshot. Nothing without an open edit.
void stepRoadNetworkWidth(FreeformWorkspace& workspace, RoadToolState& state, int step);
// Keeps the edit and leaves the road tools, unless the edit is in an invalid position (then an
// error toast and the editor stays). Nothing without an open edit.
void finishRoadNetworkEdit(FreeformWorkspace& workspace, RoadToolState& state);

// "প্রস্থ " + the width of the network's first road with one Bengali decimal + " ফুট" (0 when
// that road has none or the network has no road).
QString roadNetworkWidthText(FreeformWorkspace& workspace, const RoadToolState& state);

// The bar (key "road-network-bar") while an edit is open, else nothing. It follows the road tool
// state; its card stands beside the plot whose junctions it asks to drag (`CanvasCardHost`).
class RoadNetworkEditorBar : public CanvasCardHost {
    Q_OBJECT
  public:
    RoadNetworkEditorBar(FreeformWorkspace& workspace, RoadToolState& state,
                         QWidget* parent = nullptr);

  private:
    void rebuild();
    void refresh();

    FreeformWorkspace& workspace_;
    RoadToolState& state_;
    QLabel* width_ = nullptr;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
