#include "freeform/roads/canvas_card_host.h"

#include <QEvent>
#include <QLayout>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>
#include <map>
#include <utility>

#include "framework/keys.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/overlay_region.h"

namespace quillmark::freeform {

namespace {

// The card's width beside the drawing, its shadow margins included, and the least width of canvas
// it must leave to the drawing there; a narrower canvas has the card across its bottom.
constexpr int kSideCardWidth = 380;
constexpr int kLeastDrawingWidth = 360;
// Across the bottom the card takes at most half the canvas below the rail strip, but never less
// than this (when the canvas has it).
constexpr double kMostBottomShare = 0.5;
constexpr int kLeastBottomHeight = 160;
// Room kept between the card and the drawing fitted beside or above it.
constexpr double kDrawingGap = 4;

// What each shown card of a workspace keeps of its canvas (left, bottom). The frame builds some
// cards anew on every rebuild, so for a moment two of them stand for one: the view keeps the
// largest claim, and a card going gives back only its own.
using CanvasClaims = std::map<const CanvasCardHost*, std::pair<double, double>>;
std::map<const FreeformWorkspace*, CanvasClaims>& claimsByWorkspace() {
    static std::map<const FreeformWorkspace*, CanvasClaims> claims;
    return claims;
}

}  // namespace

CanvasCardHost::CanvasCardHost(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), retired_(new QWidget()) {
    retired_->setAttribute(Qt::WA_DontShowOnScreen, true);
    scroll_ = new QScrollArea(this);
    framework::setKey(scroll_, QStringLiteral("road-card-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    // Only the card paints: its shadow margins show the canvas through.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->hide();
    if (parent) parent->installEventFilter(this);
}

CanvasCardHost::~CanvasCardHost() {
    delete retired_;
    if (!workspace_.isDisposed()) {
        claimCanvas(0, 0);
        return;
    }
    // A workspace that is going keeps no claim of a card that went with it.
    auto& all = claimsByWorkspace();
    if (const auto found = all.find(&workspace_); found != all.end()) {
        found->second.erase(this);
        if (found->second.empty()) all.erase(found);
    }
}

void CanvasCardHost::showCard(QWidget* card) {
    if (card_) {
        scroll_->takeWidget();
        card_->hide();
        // It waits for its deletion under a holder that never shows: a bar that follows the
        // workspace may show itself again meanwhile, and must not become a window of its own.
        card_->setParent(retired_);
        card_->deleteLater();
        card_ = nullptr;
    }
    if (!card) {
        scroll_->hide();
        clearMask();
        claimCanvas(0, 0);
        hide();
        return;
    }
    // A bar with nothing to show yet (the cut bar before a plot is aimed at) keeps itself hidden.
    const bool keptHidden = card->testAttribute(Qt::WA_WState_ExplicitShowHide) && card->isHidden();
    card_ = card;
    scroll_->setWidget(card_);
    // The scroll area fills what it holds; the card paints its own white face.
    card_->setAutoFillBackground(false);
    // A widget given to a scroll area that shows already is not shown with it.
    card_->setVisible(!keptHidden);
    card_->installEventFilter(this);
    scroll_->show();
    show();
    place();
}

bool CanvasCardHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // A new body changes the card's height; a bar showing or hiding itself takes or gives back
    // the canvas.
    if (card_ && watched == card_.data() &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ShowToParent ||
         event->type() == QEvent::HideToParent)) {
        QMetaObject::invokeMethod(this, &CanvasCardHost::place, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CanvasCardHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

QRect CanvasCardHost::cardFace() const {
    if (!card_) return {};
    if (const auto* road = qobject_cast<const RoadPanelCard*>(card_.data()))
        return road->cardRect();
    if (const auto* bar = qobject_cast<const PartitionBarFrame*>(card_.data()))
        return bar->cardRect();
    // A bar of several forms (the automatic pick's plot and side forms) shows one at a time.
    QRect face;
    for (const PartitionBarFrame* bar : card_->findChildren<const PartitionBarFrame*>()) {
        if (!bar->isVisibleTo(card_.data())) continue;
        const QRect inner = bar->cardRect();
        face |= QRect(bar->mapTo(card_.data(), inner.topLeft()), inner.size());
    }
    if (!face.isEmpty()) return face;
    return card_->rect();
}

QRect CanvasCardHost::cardArea() const {
    if (!card_ || card_->isHidden() || !scroll_->isVisibleTo(this)) return {};
    const QRect inner = cardFace();
    return QRect(card_->mapTo(this, inner.topLeft()), inner.size()) & scroll_->geometry();
}

void CanvasCardHost::place() {
    QWidget* host = parentWidget();
    if (placing_ || !host || !card_) return;
    placing_ = true;
    if (geometry() != host->rect()) setGeometry(host->rect());
    const QRect area = rect();
    const int cardInset = cardFace().left();
    // Under the rail strip: the top of the view the workspace keeps clear.
    const int top = std::clamp(static_cast<int>(workspace_.viewportInsets().top) - cardInset, 0,
                               std::max(0, area.height()));
    const int room = std::max(0, area.height() - top);
    if (card_->layout()) card_->layout()->activate();
    // Never narrower than the card's content (a row of four tiles) needs.
    const int sideWidth = std::max(kSideCardWidth, card_->minimumSizeHint().width());
    const bool beside = area.width() >= sideWidth + kLeastDrawingWidth;
    const int width = beside ? sideWidth : area.width();
    const int wanted =
        card_->hasHeightForWidth() ? card_->heightForWidth(width) : card_->sizeHint().height();
    const int tallest =
        beside ? room
               : std::min(room,
                          std::max(kLeastBottomHeight, static_cast<int>(kMostBottomShare * room)));
    const int height = std::max(0, std::min(wanted, tallest));
    // A card that fits whole needs no scroll bar. Left to itself the scroll area keeps a bar it
    // once needed: the narrower viewport wraps the card's texts onto more lines, and the taller
    // card then seems to need the bar still, so the card's last row is cut off.
    scroll_->setVerticalScrollBarPolicy(wanted > tallest ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
    scroll_->setGeometry(0, area.height() - height, width, height);
    const QRect shown = cardArea();
    setMask(shown.isEmpty() ? QRegion(-2, -2, 1, 1) : QRegion(scroll_->geometry()));
    if (beside) {
        claimCanvas(shown.isEmpty() ? 0 : shown.right() + 1 + kDrawingGap, 0);
    } else {
        claimCanvas(0, shown.isEmpty() ? 0 : area.height() - shown.top() + kDrawingGap);
    }
    raise();
    placing_ = false;
    announceOverlayRegion(this);
}

void CanvasCardHost::claimCanvas(double left, double bottom) {
    auto& all = claimsByWorkspace();
    CanvasClaims& claims = all[&workspace_];
    if (left > 0 || bottom > 0) {
        claims[this] = {left, bottom};
    } else {
        claims.erase(this);
    }
    double claimedLeft = 0;
    double claimedBottom = 0;
    for (const auto& [host, claim] : claims) {
        claimedLeft = std::max(claimedLeft, claim.first);
        claimedBottom = std::max(claimedBottom, claim.second);
    }
    if (claims.empty()) all.erase(&workspace_);
    // The left and bottom of the view insets are the road cards' alone; the frame keeps the top.
    EdgeInsets insets = workspace_.viewportInsets();
    const EdgeInsets before = insets;
    insets.left = claimedLeft;
    insets.bottom = claimedBottom;
    if (insets == before) return;
    workspace_.setViewportInsets(insets);
    // The drawing moves out from under the card, when it lies there.
    if (left > 0 || bottom > 0) scheduleEnsureContentVisible(workspace_);
}

}  // namespace quillmark::freeform
