/*
 * Shows a warning card while the road tool state holds a pending notice, and carries out the two
 * answers to it. FreedSpaceLayer re-reads the notice on workspace changes, repaints and resizes,
 * then hides the card or fills, sizes and places it with the free functions below. The buttons
 * call adjustFreedRoadSpace, which cuts the plots again, or dismissFreedRoadSpace, which leaves
 * them alone. Both drop the notice from the shared state before marking the workspace changed, so
 * a refresh that follows finds nothing to show.
 */
#include "freeform/roads/road_freed_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "framework/keys.h"
#include "framework/listenable.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_scene.h"
#include "freeform/road_engine/road_network.h"
#include "freeform/roads/road_results.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/tools/action_availability.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

// A fixed distance from the anchor up to the card's top, not the card's measured height.
constexpr double kCardHeightAbove = 70;
// The smallest y an anchor is clamped to: 78 less the 70 above it puts the card's top at 8.
constexpr double kTopBar = 78;
constexpr double kSideGap = 8;
constexpr double kPanelOrder = 20;
const QColor kAmber(0xd9, 0x77, 0x06);
constexpr int kIconSize = 20;

std::string bengaliCount(std::size_t n) {
    return formatBengaliDigits(static_cast<long long>(n));
}

// The white card with an amber border.
class FreedSpaceCard : public QWidget {
  public:
    explicit FreedSpaceCard(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_StyledBackground, false);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kAmber, 1.5));
        painter.setBrush(Qt::white);
        // The pen is centred on the outline, so half of its 1.5 width falls outside; the inset of
        // 1 keeps the border from being cut off at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
};

// Fills the canvas area without taking its pointer input; holds the card where the road is.
class FreedSpaceLayer : public QWidget {
  public:
    FreedSpaceLayer(QWidget* parent, FreeformWorkspace& workspace)
        : QWidget(parent), ref_(workspace) {
        setObjectName(QStringLiteral("road-freed-layer"));
        card_ = new FreedSpaceCard(this);
        framework::setKey(card_, QString::fromLatin1(kRoadFreedCardKey));
        auto* column = new QVBoxLayout(card_);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(8);
        // The warning sign is the icon font's glyph: the text fonts carry no pictographs.
        auto* heading = new QHBoxLayout();
        heading->setSpacing(8);
        auto* icon = new QLabel(card_);
        framework::setKey(icon, QStringLiteral("road-freed-icon"));
        icon->setProperty("iconName", QStringLiteral("warning"));
        icon->setPixmap(namedFontIcon("warning", kAmber, kIconSize).pixmap(kIconSize, kIconSize));
        heading->addWidget(icon, 0, Qt::AlignVCenter);
        auto* title = new QLabel(QStringLiteral("রাস্তার জায়গা এখন ফাঁকা"), card_);
        framework::setKey(title, QStringLiteral("road-freed-title"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setStyleSheet(QStringLiteral("color: #b45309;"));
        heading->addWidget(title, 1, Qt::AlignVCenter);
        column->addLayout(heading);
        text_ = new QLabel(card_);
        text_->setWordWrap(true);
        framework::setKey(text_, QStringLiteral("road-freed-text"));
        column->addWidget(text_);
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        // The button handlers hold their own copy of the reference and ask it for the workspace on
        // each tap, so a tap after the workspace is gone does nothing.
        const WorkspaceRef ref = ref_;
        auto* adjust = new FilledActionButton(
            QStringLiteral("road-freed-adjust"), QStringLiteral("এডজাস্ট করুন"),
            [ref] {
                if (FreeformWorkspace* live = ref.get()) adjustFreedRoadSpace(*live);
            },
            QIcon(), std::nullopt, 38, card_);
        auto* dismiss = new OutlineActionButton(
            QStringLiteral("road-freed-dismiss"), QStringLiteral("এখন নয়"),
            [ref] {
                if (FreeformWorkspace* live = ref.get()) dismissFreedRoadSpace(*live);
            },
            QIcon(), 38, false, card_);
        row->addWidget(adjust, 1);
        row->addWidget(dismiss, 1);
        column->addLayout(row);
        refresh();
        // The view moves without a document change: follow every repaint of the canvas too.
        changes_ = workspace.listen([this] { refresh(); });
        repaints_ = workspace.repaint().listen([this] { refresh(); });
    }

  protected:
    // The card's width and the limits of its position come from the layer's size.
    void resizeEvent(QResizeEvent*) override { refresh(); }

  private:
    void refresh() {
        FreeformWorkspace* workspace = ref_.get();
        // The conditional yields a shared pointer of its own, kept alive by this reference, so the
        // notice stays valid to the end of the call even if the state drops it.
        const auto& notice = workspace ? roadToolStateOf(*workspace).pendingNotice : nullptr;
        if (!workspace || !notice) {
            card_->hide();
            return;
        }
        text_->setText(QString::fromStdString(freedSpaceMessage(*notice)));
        const double cardWidth = freedCardWidth(width());
        const CanvasPoint anchor =
            ViewTransform::ofWorkspace(*workspace)
                .toScreen({notice->impact.centre.x, notice->impact.centre.y});
        const CanvasPoint origin = freedCardOrigin(anchor, cardWidth, width(), height());
        // The order matters: the text wraps, so its height is only known once the text and the
        // width are set, and adjustSize must come after both.
        card_->setFixedWidth(static_cast<int>(cardWidth));
        card_->adjustSize();
        card_->move(static_cast<int>(origin.x), static_cast<int>(origin.y));
        card_->show();
    }

    WorkspaceRef ref_;
    FreedSpaceCard* card_ = nullptr;
    QLabel* text_ = nullptr;
    framework::ListenerHandle changes_;
    framework::ListenerHandle repaints_;
};

}  // namespace

// Three gains after an end move give the "shortened" phrase, the count 3 in Bengali digits and the
// total gain in decimals. With no gains the sentence carries neither number.
std::string freedSpaceMessage(const RoadChangeNotice& notice) {
    const std::string phrase = notice.fromEndMove ? "রাস্তা ছোট করার পর" : "রাস্তা সরানোর পর";
    const std::size_t n = notice.impact.gains.size();
    if (n < 1) return phrase + " পাশের প্লটগুলোকে তাদের প্রাপ্য ফাঁকা জায়গা ফিরিয়ে দিন।";
    return phrase + " " + bengaliCount(n) + "টি ক্ষতিগ্রস্ত প্লটকে তাদের প্রাপ্য " +
           formatAreaWithUnit(notice.impact.totalGain, AreaUnit::decimal) + " জায়গা ফিরিয়ে দিন।";
}

void adjustFreedRoadSpace(FreeformWorkspace& workspace) {
    RoadToolState& state = roadToolStateOf(workspace);
    if (!state.pendingNotice) return;
    // A second owner of the notice: the state's pointer is reset below, before the function is
    // done.
    const std::shared_ptr<RoadChangeNotice> notice = state.pendingNotice;
    // The undo step is taken before any shape is written, so a single undo brings back the plots
    // as they were.
    workspace.pushUndo();
    PartitionScene scene = partitionSceneOf(workspace);
    // Only plots that still carry their points from before the roads can be cut afresh; the others
    // keep their shape.
    std::vector<int> cut;
    for (std::size_t i = 0; i < scene.network.plots.size(); ++i)
        if (scene.network.plots[i].preRoadPoints) cut.push_back(static_cast<int>(i));
    if (!cut.empty()) applySubPlotShapes(scene, cutRoadsFromPlots(scene.network, cut).plots);
    // The message counts the plots listed in the notice, as the card did, and falls back to the
    // number of plots cut again when the notice lists none.
    const std::size_t n = notice->impact.gains.empty() ? cut.size() : notice->impact.gains.size();
    state.pendingNotice.reset();
    workspace.markChanged();
    workspace.showSuccess(bengaliCount(n) + "টি প্লট তাদের প্রাপ্য জায়গায় এডজাস্ট হয়েছে।");
}

// No undo step is pushed, as no plot shape changes here.
void dismissFreedRoadSpace(FreeformWorkspace& workspace) {
    RoadToolState& state = roadToolStateOf(workspace);
    if (!state.pendingNotice) return;
    state.pendingNotice.reset();
    workspace.markChanged();
    workspace.showToast("ফাঁকা জায়গাটি আপাতত এডজাস্ট করা হয়নি।");
}

// An available width of 250 gives 234, 1000 gives 300 and 150 gives 180, which is then wider than
// the space.
double freedCardWidth(double availableWidth) {
    return std::clamp(availableWidth - 16, 180.0, 300.0);
}

// With a card 300 wide in an area of 1000 x 700, the anchor is held within 158..842 and 78..622.
// An anchor at (50, 20) becomes (158, 78) and the corner (8, 8).
CanvasPoint freedCardOrigin(CanvasPoint anchor, double cardWidth, double availableWidth,
                            double availableHeight) {
    const double half = cardWidth / 2;
    const double lowX = half + kSideGap;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. In an area 180 wide with a card of 180 the limits would be 98 and 82; both become
    // 98, and the card stays 8 from the left.
    const double x = std::clamp(anchor.x, lowX, std::max(lowX, availableWidth - half - kSideGap));
    const double y = std::clamp(anchor.y, kTopBar,
                                std::max(kTopBar, availableHeight - kCardHeightAbove - kSideGap));
    return {x - half, y - kCardHeightAbove};
}

WorkspacePanel freedRoadSpacePanel() {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = kPanelOrder;
    panel.visible = roadPendingLive;
    // The layer also hides its card by itself when no notice is left, so it does not rely on the
    // panel's visibility check alone.
    panel.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new FreedSpaceLayer(parent, workspace);
    };
    return panel;
}

}  // namespace quillmark::freeform
