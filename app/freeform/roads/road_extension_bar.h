#pragma once
// The bar over the canvas while a road of a network is being extended ("road-extension"): its
// header closes the road tools, and its hint tells which of the two taps comes next.

#include <QWidget>

#include "framework/listenable.h"
#include "freeform/roads/canvas_card_host.h"

class QLabel;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class RoadToolState;

inline constexpr const char* kExtensionFirstTapHint =
    "বিদ্যমান রাস্তার যে জায়গা থেকে extension শুরু হবে সেখানে ট্যাপ করুন";
inline constexpr const char* kExtensionSecondTapHint =
    "যে plot-boundary পর্যন্ত রাস্তা বাড়াবেন সেখানে ট্যাপ করুন";

// The bar (key "road-extension-bar") while an extension is being placed, else nothing. It
// follows the road tool state; its card stands beside the plot it asks to tap (`CanvasCardHost`).
class RoadExtensionBar : public CanvasCardHost {
    Q_OBJECT
  public:
    RoadExtensionBar(FreeformWorkspace& workspace, RoadToolState& state, QWidget* parent = nullptr);

  private:
    void rebuild();

    FreeformWorkspace& workspace_;
    RoadToolState& state_;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
