#include "freeform/frame/freeform_workspace_frame.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/frame/project_tab_strip.h"
#include "freeform/frame/step_header.h"
#include "freeform/frame/workspace_rail_bar.h"
#include "freeform/project/freeform_start_page.h"
#include "freeform/roads/canvas_card_host.h"
#include "freeform/wizard/step_bar_dock.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/overlay_region.h"

namespace quillmark::freeform {

namespace {

const QColor kPage(0xF4, 0xF6, 0xF2);

// Takes a widget out of the frame at once (so that nothing finds it any more) and deletes it
// once control is back in the event loop: the widget may be the one whose press caused the
// rebuild. Until then it waits under `holder`, which is never shown: a piece still follows the
// workspace, and one that shows itself on a notification would, without a parent, flash up as a
// window of its own and take the keyboard from the field being typed into.
void retire(QWidget* widget, QWidget* holder) {
    if (widget == nullptr) return;
    widget->hide();
    widget->setParent(holder);
    widget->deleteLater();
}

QVBoxLayout* hostIn(QVBoxLayout* column) {
    auto* host = new QVBoxLayout();
    host->setContentsMargins(0, 0, 0, 0);
    host->setSpacing(0);
    column->addLayout(host);
    return host;
}

// An overlay panel with child widgets spans the area, and only what its children cover takes
// pointer input (the rest reaches the canvas); a panel without children keeps its own size at
// the top left.
// Runs an action once the layouts of the turn have settled, after each new size request of
// the watched widget.
class LayoutRequestWatch : public QObject {
  public:
    LayoutRequestWatch(QWidget* watched, std::function<void()> action)
        : QObject(watched), action_(std::move(action)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest && !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    if (action_) action_();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    std::function<void()> action_;
    bool pending_ = false;
};

void placeOverlay(QWidget* panel, const QRect& area) {
    const bool hasChildren = !panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
    if (!hasChildren) {
        panel->clearMask();
        panel->setGeometry(QRect(area.topLeft(), panel->sizeHint().boundedTo(area.size())));
        return;
    }
    // A child just added to a shown panel (a panel that built its content anew) is shown by the
    // toolkit only on the next turn of the event loop. It shows now, so that it counts among
    // what the panel covers: placed without it, the panel would shrink to nothing and stay so.
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isHidden() &&
            !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            child->show();
        }
    }
    panel->setGeometry(area);
    if (panel->layout() != nullptr) panel->layout()->activate();
    const QRegion covered = panel->childrenRegion();
    if (covered.isEmpty()) {
        // Nothing of it shows: it must not take the canvas's input either.
        panel->clearMask();
        panel->setGeometry(QRect(area.topLeft(), QSize(0, 0)));
    } else {
        panel->setMask(covered);
    }
}

// The overlay of the panels that share a composition name (its key): it spans the canvas area,
// its cards are its children in panel order (the later drawn over the earlier), and it takes
// pointer input only where a shown card does, so the canvas keeps the rest. The cards keep
// their own rules for when and where they show; the region follows whenever one of them says its
// own changed, and whenever the frame places them.
class OverlayCardStack : public QWidget {
  public:
    OverlayCardStack(const QString& key, QWidget* parent) : QWidget(parent) {
        framework::setKey(this, key);
        setAttribute(Qt::WA_NoSystemBackground, true);
    }

    void addCard(QWidget* card) {
        if (card->parentWidget() != this) card->setParent(this);
        cards_.emplace_back(card);
    }

    void place(const QRect& area) {
        setGeometry(area);
        for (const QPointer<QWidget>& card : cards_) {
            if (!card) continue;
            card->show();
            card->raise();
            placeOverlay(card.data(), rect());
        }
        followCards();
    }

    void followCards() {
        QRegion covered;
        for (const QPointer<QWidget>& card : cards_) {
            if (!card || !card->isVisibleTo(this) || card->size().isEmpty()) continue;
            const QRegion own = card->mask().isEmpty() ? QRegion(card->rect()) : card->mask();
            covered += own.translated(card->pos());
        }
        covered &= QRegion(rect());
        // An empty mask would mean "all of it": a region outside the widget takes nothing.
        setMask(covered.isEmpty() ? QRegion(-2, -2, 1, 1) : covered);
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == overlayRegionChangedEvent()) {
            followCards();
            return true;
        }
        if (event->type() == QEvent::ChildRemoved) followCards();
        return QWidget::event(event);
    }

  private:
    std::vector<QPointer<QWidget>> cards_;
};

// A panel's widget, or none when its builder gives none or fails (a failing panel must not take
// the rest of the frame with it).
QWidget* buildPanel(const WorkspacePanel& panel, QWidget* parent, FreeformWorkspace& workspace) {
    if (!panel.build) return nullptr;
    try {
        return panel.build(parent, workspace);
    } catch (const std::exception& error) {
        qWarning("A workspace panel failed to build: %s", error.what());
    } catch (...) {
        qWarning("A workspace panel failed to build");
    }
    return nullptr;
}

// Paints again once the rebuild is done, however it ends.
class UpdatesPaused {
  public:
    explicit UpdatesPaused(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
    ~UpdatesPaused() { widget_->setUpdatesEnabled(true); }
    UpdatesPaused(const UpdatesPaused&) = delete;
    UpdatesPaused& operator=(const UpdatesPaused&) = delete;

  private:
    QWidget* widget_;
};

}  // namespace

// The stack of the canvas area: its children are placed by the frame on every resize.
class FreeformWorkspaceFrame::CanvasArea : public QWidget {
  public:
    CanvasArea(FreeformWorkspaceFrame* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
        setObjectName(QStringLiteral("freeform-canvas-area"));
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        frame_->placeCanvasChildren();
    }

  private:
    FreeformWorkspaceFrame* frame_;
};

int bottomStackLimit(int windowHeight) {
    const double limit = std::clamp(0.48 * windowHeight, 160.0, 520.0);
    return static_cast<int>(std::floor(limit));
}

FreeformWorkspaceFrame::FreeformWorkspaceFrame(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(&workspace), retired_(new QWidget()) {
    framework::setKey(this, QStringLiteral("freeform-workspace-frame"));
    retired_->setAttribute(Qt::WA_DontShowOnScreen, true);
    provideWorkspace(this, &workspace);
    // Dialogs asked for without a control of this screen (a command run with no context, a
    // panel that closed before its action ran) open over this screen.
    setWorkspaceDialogHost(workspace, this);
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, kPage);
    setPalette(page);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    headerHost_ = hostIn(column_);
    tabHost_ = hostIn(column_);
    topHost_ = hostIn(column_);
    canvasArea_ = new CanvasArea(this, this);
    column_->addWidget(canvasArea_, 1);
    bottomHost_ = hostIn(column_);
    canvas_ = new FreeformCanvasWidget(workspace, canvasArea_);
    dock_ = new StepBarDock(workspace, this);
    column_->addWidget(dock_);
    // The window's bottom safe area is empty on the desktop: no spacer is needed under the dock.

    listener_ = workspace.listen([this] { rebuild(); });
    rebuild();
}

FreeformWorkspaceFrame::~FreeformWorkspaceFrame() {
    listener_.reset();
    if (workspaceDialogHost(*workspace_) == this) setWorkspaceDialogHost(*workspace_, nullptr);
    // The pieces go while the workspace they follow is still there; only then is it let go.
    const QList<QWidget*> pieces = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* piece : pieces) delete piece;
    delete retired_;
}

int FreeformWorkspaceFrame::windowWidth() const {
    return window() != nullptr ? window()->width() : width();
}

int FreeformWorkspaceFrame::windowHeight() const {
    return window() != nullptr ? window()->height() : height();
}

void FreeformWorkspaceFrame::rebuild() {
    FreeformWorkspace& ws = *workspace_;
    if (ws.isDisposed()) return;
    // Notifications raised while the pieces are built wait until the build is done.
    framework::BuildScope building;
    ++rebuilds_;
    // A kept panel leaves the frame for a moment while the rest is built anew, and a hidden
    // widget loses the keyboard: the field being typed into gets it back afterwards.
    QPointer<QWidget> typing = QApplication::focusWidget();
    if (typing && !isAncestorOf(typing)) typing = nullptr;
    const FreeformWorkflow phase = ws.phase();
    const bool start = phase == FreeformWorkflow::start;
    const UpdatesPaused paused(this);

    // View insets: written back without notifying anyone.
    const int top = frameTopInset(phase);
    if (ws.viewportInsets().top != top) ws.setViewportInsets(EdgeInsets{0, double(top), 0, 0});

    // Step header.
    retire(header_, retired_);
    headerShowsLabel_ = autosaveShowsLabel(windowWidth());
    header_ = new StepHeader(ws, this, windowWidth(), this);
    headerHost_->addWidget(header_);

    // Project tabs, only while one is open.
    retire(tabStrip_, retired_);
    tabStrip_ = nullptr;
    if (!ws.tabs().tabs().empty()) {
        tabStrip_ = new ProjectTabStrip(ws, shownActiveTab_, this);
        tabHost_->addWidget(tabStrip_);
        shownActiveTab_ = ws.tabs().activeId().value_or(std::string());
    } else {
        shownActiveTab_.reset();
    }

    // Top panels, one under another.
    for (QPointer<QWidget>& panel : topPanels_) retire(panel.data(), retired_);
    topPanels_.clear();
    for (const WorkspacePanel& panel : ws.panelsIn(PanelSlot::top)) {
        if (QWidget* built = buildPanel(panel, this, ws)) {
            topHost_->addWidget(built);
            topPanels_.emplace_back(built);
        }
    }

    // Canvas area: rail strip, overlay panels, start page, toasts (the canvas stays).
    retire(railBar_, retired_);
    railBar_ = nullptr;
    if (!start) railBar_ = new WorkspaceRailBar(ws, this, canvasArea_);
    rebuildOverlays(ws);
    // Until the opening has read the last project back, the canvas area stays plain.
    const bool startShown = start && !ws.opening();
    if (startShown && startHost_ == nullptr) {
        // The page keeps its saved-project list between visits, so it is made once.
        startHost_ = new QWidget(canvasArea_);
        startHost_->setObjectName(QStringLiteral("freeform-start-host"));
        startHost_->setAutoFillBackground(true);
        QPalette page = startHost_->palette();
        page.setColor(QPalette::Window, kPage);
        startHost_->setPalette(page);
        auto* row = new QHBoxLayout(startHost_);
        row->setContentsMargins(0, 0, 0, 0);
        startPage_ = new FreeformStartPage(ws, startHost_);
        // As wide as the page allows, centred in what is left.
        startPage_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addStretch(1);
        row->addWidget(startPage_, 1000);
        row->addStretch(1);
    }
    if (startHost_ != nullptr) startHost_->setVisible(startShown);
    if (toastOffset_ != top) {
        retire(toasts_, retired_);
        toasts_ = new WorkspaceToastLayer(ws, top, canvasArea_);
        toastOffset_ = top;
    }

    rebuildBottomStack(ws);

    // Dock: only outside the start phase and only with an offer.
    dock_->rebuild();
    dock_->setVisible(!start && dock_->shownBar().has_value());

    placeCanvasChildren();
    if (typing && !typing->hasFocus() && typing->isVisible() && isAncestorOf(typing))
        typing->setFocus(Qt::OtherFocusReason);
}

QWidget* FreeformWorkspaceFrame::takeKept(std::vector<KeptPanel>& kept, const std::string& key) {
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->key == key && it->widget) {
            QWidget* widget = it->widget.data();
            kept.erase(it);
            return widget;
        }
    }
    return nullptr;
}

void FreeformWorkspaceFrame::rebuildOverlays(FreeformWorkspace& ws) {
    std::vector<KeptPanel> previous = std::move(keptOverlays_);
    keptOverlays_.clear();
    const auto wasKept = [&previous](QWidget* widget) {
        for (const KeptPanel& entry : previous)
            if (entry.widget == widget) return true;
        return false;
    };
    // A kept card leaves its stack before the stack goes; it joins the new one below.
    for (const KeptPanel& entry : previous) {
        if (entry.widget && dynamic_cast<OverlayCardStack*>(entry.widget->parentWidget())) {
            entry.widget->hide();
            entry.widget->setParent(canvasArea_);
        }
    }
    for (QPointer<QWidget>& overlay : overlays_) {
        if (!wasKept(overlay.data())) retire(overlay.data(), retired_);
    }
    overlays_.clear();
    std::map<std::string, OverlayCardStack*> stacks;
    for (const WorkspacePanel& panel : ws.panelsIn(PanelSlot::overlay)) {
        OverlayCardStack* stack = nullptr;
        if (!panel.composition.empty()) {
            auto found = stacks.find(panel.composition);
            if (found == stacks.end()) {
                stack =
                    new OverlayCardStack(QString::fromStdString(panel.composition), canvasArea_);
                found = stacks.emplace(panel.composition, stack).first;
                overlays_.emplace_back(stack);
            }
            stack = found->second;
        }
        QWidget* parent = stack != nullptr ? static_cast<QWidget*>(stack) : canvasArea_;
        QWidget* built = panel.keepKey.empty() ? nullptr : takeKept(previous, panel.keepKey);
        if (built == nullptr) built = buildPanel(panel, parent, ws);
        if (built == nullptr) continue;
        if (stack != nullptr) {
            stack->addCard(built);
        } else {
            if (built->parentWidget() != canvasArea_) built->setParent(canvasArea_);
            overlays_.emplace_back(built);
        }
        if (!panel.keepKey.empty()) keptOverlays_.push_back({panel.keepKey, built});
    }
    // Kept panels that are no longer shown go.
    for (KeptPanel& entry : previous) retire(entry.widget.data(), retired_);
}

void FreeformWorkspaceFrame::rebuildBottomStack(FreeformWorkspace& ws) {
    // The bottom panels, then the active tool's panel. The stack and its kept panels stay where
    // they are; everything else in it is built again.
    std::vector<KeptPanel> previous = std::move(keptBottom_);
    keptBottom_.clear();
    QWidget* content = bottomStack_ != nullptr ? bottomStack_->widget() : nullptr;
    if (content == nullptr) {
        content = new QWidget();
        auto* fresh = new QVBoxLayout(content);
        fresh->setContentsMargins(0, 0, 0, 0);
        fresh->setSpacing(0);
    }
    auto* stack = static_cast<QVBoxLayout*>(content->layout());
    const auto wasKept = [&previous](QWidget* widget) {
        for (const KeptPanel& entry : previous)
            if (entry.widget == widget) return true;
        return false;
    };
    while (QLayoutItem* item = stack->takeAt(0)) {
        QWidget* widget = item->widget();
        delete item;
        if (widget != nullptr && !wasKept(widget)) retire(widget, retired_);
    }
    const bool contentShown = content->isVisible();
    int pieces = 0;
    const auto add = [&](QWidget* built) {
        stack->addWidget(built);
        if (contentShown && !built->isVisible()) built->show();
        ++pieces;
    };
    for (const WorkspacePanel& panel : ws.panelsIn(PanelSlot::bottom)) {
        QWidget* built = panel.keepKey.empty() ? nullptr : takeKept(previous, panel.keepKey);
        if (built == nullptr) built = buildPanel(panel, content, ws);
        if (built == nullptr) continue;
        add(built);
        if (!panel.keepKey.empty()) keptBottom_.push_back({panel.keepKey, built});
    }
    for (KeptPanel& entry : previous) retire(entry.widget.data(), retired_);
    // The division step's tool bars ask for taps and drags on the plot: they stand over the
    // canvas and keep the plot in view beside them, instead of squeezing the canvas from below.
    CanvasTool* tool = ws.activeTool();
    const bool barOverCanvas = ws.phase() == FreeformWorkflow::partition;
    QWidget* toolBar = nullptr;
    if (tool != nullptr && barOverCanvas) {
        if (toolCardHost_ == nullptr) toolCardHost_ = new CanvasCardHost(ws, canvasArea_);
        toolBar = tool->bottomPanel(ws, toolCardHost_);
    } else if (tool != nullptr) {
        if (QWidget* built = tool->bottomPanel(ws, content)) add(built);
    }
    if (toolCardHost_ != nullptr) toolCardHost_->showCard(toolBar);
    if (pieces == 0) {
        keptBottom_.clear();
        if (bottomStack_ != nullptr) {
            retire(bottomStack_, retired_);
            bottomStack_ = nullptr;
        } else {
            delete content;
        }
        return;
    }
    if (bottomStack_ == nullptr) {
        bottomStack_ = new QScrollArea(this);
        framework::setKey(bottomStack_, QStringLiteral("freeform-bottom-stack"));
        bottomStack_->setFrameShape(QFrame::NoFrame);
        bottomStack_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bottomStack_->setWidgetResizable(true);
        bottomStack_->setWidget(content);
        bottomHost_->addWidget(bottomStack_);
        // A bottom panel that grows (the measuring panel going on to its next step) asks for
        // its new height; the stack follows it up to its limit instead of keeping the height
        // it was built with, which squeezed a step into a strip.
        const QPointer<FreeformWorkspaceFrame> frame(this);
        const QPointer<QScrollArea> stack(bottomStack_);
        new LayoutRequestWatch(content, [frame, stack] {
            // A retired stack may outlive its turn on the page, and the page itself.
            if (frame && stack && frame->bottomStack_ == stack) frame->applyBottomLimit();
        });
    }
    applyBottomLimit();
}

void FreeformWorkspaceFrame::placeCanvasChildren() {
    const QRect area = canvasArea_->rect();
    canvas_->setGeometry(area);
    canvas_->lower();
    if (railBar_ != nullptr) {
        railBar_->setGeometry(kRailBarInset, kRailBarInset,
                              std::max(0, area.width() - 2 * kRailBarInset), kRailBarHeight);
        railBar_->show();
        railBar_->raise();
    }
    for (const QPointer<QWidget>& overlay : overlays_) {
        if (!overlay) continue;
        overlay->show();
        overlay->raise();
        if (auto* stack = dynamic_cast<OverlayCardStack*>(overlay.data())) {
            stack->place(area);
        } else {
            placeOverlay(overlay.data(), area);
        }
    }
    if (startHost_ != nullptr && startHost_->isVisibleTo(canvasArea_)) {
        startHost_->setGeometry(area);
        startHost_->raise();
    }
    if (toasts_ != nullptr) {
        toasts_->setGeometry(area);
        toasts_->show();
        toasts_->raise();
    }
}

void FreeformWorkspaceFrame::applyBottomLimit() {
    if (bottomStack_ == nullptr || bottomStack_->widget() == nullptr) return;
    const int wanted = bottomStack_->widget()->sizeHint().height();
    bottomStack_->setFixedHeight(std::min(wanted, bottomStackLimit(windowHeight())));
}

void FreeformWorkspaceFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (autosaveShowsLabel(windowWidth()) != headerShowsLabel_) {
        rebuild();
        return;
    }
    applyBottomLimit();
}

}  // namespace quillmark::freeform
