#pragma once
// The pattern preview of the automatic division: step through the generated candidates, compare
// their scores, star favourites, keep one or throw the whole preview away. Shown embedded at the
// bottom of the division panel once patterns exist, and in the floating card over the canvas
// while that panel is closed.

#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "framework/listenable.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::kit {
class PartitionBarFrame;
}  // namespace quillmark::kit

namespace quillmark::freeform {

struct PartitionPanelState;
struct PartitionPhaseState;
using ::quillmark::kit::PartitionBarFrame;

inline constexpr int kPreviewThumbnailLimit = 8;

// Shows the next (+1) or previous (-1) candidate, wrapping at both ends, with the info toast
// "Pattern i/n". Without patterns only the toast "আগে pattern তৈরি করুন।".
void stepPattern(FreeformWorkspace& workspace, PartitionPhaseState& phaseState, int step);
// Keeps the shown candidate: the division ends with its sub-plots in the document (the undo step
// was pushed when the preview began). Nothing without an active preview.
void keepPattern(FreeformWorkspace& workspace, PartitionPhaseState& phaseState);
// Ends the division: the pick tool is left and, when a preview was on the canvas, the sub-plots
// of before the preview come back, without an undo step.
void cancelAutoPartition(FreeformWorkspace& workspace, PartitionPhaseState& phaseState);

// Whether the floating card shows: the partition phase with a preview on the canvas, the
// division panel closed and no pick under way.
bool previewFloatingCardVisible(FreeformWorkspace& workspace);

class PatternPreviewPanel : public QWidget {
    Q_OBJECT
  public:
    // `onKept` runs after a pattern was kept (the embedded form closes its panel with it).
    PatternPreviewPanel(FreeformWorkspace& workspace, PartitionPhaseState& phaseState,
                        std::shared_ptr<PartitionPanelState> state, bool embedded,
                        std::function<void()> onKept = {}, QWidget* parent = nullptr);
    ~PatternPreviewPanel() override;

    bool isEmbedded() const { return embedded_; }
    const std::shared_ptr<PartitionPanelState>& state() const { return state_; }
    // Builds the contents again from the state.
    void refresh();

  private:
    // What the contents show; a workspace change that leaves it as it was rebuilds nothing.
    struct Shown {
        // A new run replaces the list: its storage and its ids both change.
        const void* patterns = nullptr;
        std::size_t count = 0;
        std::string firstId;
        int selected = 0;
        std::set<std::string> favourites;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    void follow();
    void clearContents();
    void build();

    FreeformWorkspace& workspace_;
    PartitionPhaseState& phaseState_;
    std::shared_ptr<PartitionPanelState> state_;
    bool embedded_;
    std::function<void()> onKept_;
    QWidget* contents_ = nullptr;
    Shown shown_;
    framework::ListenerHandle subscription_;
};

// The floating card over the canvas (key "auto-floating"): the live form of the preview for the
// workspace's division in progress, in a frame of the accent colour. It follows the division
// state: a replaced state gets a new preview, none leaves the card empty. Once its frame has its
// place, a plot that the frame covers is fitted into the canvas above the frame, so that each
// pattern can be compared with the whole plot: once for each division, and again only when the
// frame grows, so that a view the user zoomed stays as he left it.
class PreviewFloatingCard : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewFloatingCard(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~PreviewFloatingCard() override;

    PatternPreviewPanel* preview() const { return preview_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void keepPlotBesideFrame();

    FreeformWorkspace& workspace_;
    PartitionBarFrame* frame_ = nullptr;
    PatternPreviewPanel* preview_ = nullptr;
    framework::ListenerHandle subscription_;
};

}  // namespace quillmark::freeform
