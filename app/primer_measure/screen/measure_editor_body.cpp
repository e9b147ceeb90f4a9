#include "primer_measure/screen/measure_editor_body.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/screen/measure_editor_bars.h"

namespace quillmark::primer {

namespace {

// Takes a widget out of the body now and lets it go once the event that may be running inside it
// (the tap that changed the state) has returned.
void retire(QWidget* widget) {
    if (widget == nullptr) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// The canvas keeps this much of the column's height, and a panel beside it at least this much
// (its header and the start of its first row), so that in the smallest window, with the CAD strip,
// the selection bar and the select panel all open, the drawing still has room to be tapped on.
constexpr int kMinCanvasHeight = 180;
constexpr int kMinPanelHeight = 80;

// Holds a panel in its slot: the panel at its own height while the column has room, scrolling
// up and down in less, down to the least height of a panel.
class PanelSlotHost : public QScrollArea {
  public:
    PanelSlotHost(QWidget* panel, QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("measure-panel-slot"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidgetResizable(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(
            QStringLiteral("QScrollArea#measure-panel-slot { background: transparent; }"));
        // The panel keeps its own look: the scroll area would have it fill itself with the
        // window colour, where it was drawn over the column as before.
        const bool filled = panel->autoFillBackground();
        setWidget(panel);
        panel->setAutoFillBackground(filled);
    }
    QSize sizeHint() const override {
        const QWidget* panel = widget();
        if (panel == nullptr) return {0, 0};
        const QSize hint = panel->sizeHint();
        const int height =
            panel->hasHeightForWidth() && width() > 0 ? panel->heightForWidth(width()) : -1;
        // A panel that caps its own height (the ribbon's) is not given more: the room below it
        // would stand empty over the canvas.
        return {hint.width(), std::min(std::max(height, hint.height()), panel->maximumHeight())};
    }
    QSize minimumSizeHint() const override {
        return {0, std::min(sizeHint().height(), kMinPanelHeight)};
    }
    // While the slot slides open or shut the panel keeps its whole height and the slot shows the
    // part of it next to the edge it grows from: the bottom edge for a panel under the canvas,
    // the top edge for one over it.
    void startSlide(int fullHeight, bool fromBottom) {
        QWidget* panel = widget();
        if (panel == nullptr) return;
        if (!sliding_) {
            restingMinimum_ = panel->minimumHeight();
            restingPolicy_ = verticalScrollBarPolicy();
        }
        sliding_ = true;
        fromBottom_ = fromBottom;
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel->setMinimumHeight(std::max(restingMinimum_, fullHeight));
        pin();
    }
    void endSlide() {
        if (!sliding_) return;
        sliding_ = false;
        if (QWidget* panel = widget()) panel->setMinimumHeight(restingMinimum_);
        setVerticalScrollBarPolicy(restingPolicy_);
        verticalScrollBar()->setValue(0);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        if (sliding_) pin();
    }

  private:
    void pin() {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(fromBottom_ ? bar->maximum() : bar->minimum());
    }
    bool sliding_ = false;
    bool fromBottom_ = false;
    int restingMinimum_ = 0;
    Qt::ScrollBarPolicy restingPolicy_ = Qt::ScrollBarAsNeeded;
};

}  // namespace

bool isBottomPanel(const std::string& name) {
    static const std::array<const char*, 6> bottom = {"point", "dimension", "plot",
                                                      "hatch", "select",    "bend"};
    for (const char* b : bottom) {
        if (name == b) return true;
    }
    return false;
}

EditorBody::EditorBody(MeasureEditorState& state, const MeasureEditorScreenParts& parts,
                       QWidget* parent)
    : QWidget(parent), state_(state), parts_(parts) {
    framework::setKey(this, "measure-editor-workspace");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // A canvas that reports its own size sets it while it is made; otherwise the body reports
    // the size of the widget in the canvas's place (never that of an earlier body's canvas).
    state_.canvasSize = nullptr;
    canvas_ = parts_.canvas ? parts_.canvas(state_, this) : nullptr;
    if (canvas_ == nullptr) canvas_ = new QWidget(this);
    canvas_->setParent(this);
    if (canvas_->objectName().isEmpty()) framework::setKey(canvas_, "measure-canvas");
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    canvas_->setMinimumHeight(kMinCanvasHeight);
    QPointer<QWidget> canvas = canvas_;
    if (!state_.canvasSize) {
        state_.canvasSize = [canvas]() -> std::optional<QSizeF> {
            if (!canvas || canvas->size().isEmpty()) return std::nullopt;
            return QSizeF(canvas->size());
        };
    }
    rebuild();
}

void EditorBody::fillSlot(Slot& slot, const std::optional<std::string>& wanted, bool bottom) {
    if (slot.name == wanted && (slot.widget || !wanted)) return;
    retire(slot.leaving);
    slot.leaving = nullptr;
    if (slot.host) {
        slot.leaving = slot.host;
        animateSlot(slot, false, bottom);
    }
    slot.widget = nullptr;
    slot.host = nullptr;
    slot.name = wanted;
    if (wanted && parts_.panel) slot.widget = parts_.panel(state_, *wanted, bottom, this);
    if (slot.widget) {
        if (slot.widget->objectName().isEmpty()) {
            framework::setKey(slot.widget, bottom ? QStringLiteral("measure-bottom-panel")
                                                  : QStringLiteral("measure-top-panel"));
        }
        slot.host = new PanelSlotHost(slot.widget, this);
        animateSlot(slot, true, bottom);
    }
}

void EditorBody::animateSlot(Slot& slot, bool in, bool bottom) {
    using std::chrono::milliseconds;
    // The holder's height slides; the panel itself fades.
    QWidget* panel = in ? slot.host.data() : slot.leaving.data();
    if (panel == nullptr) return;
    auto* holder = qobject_cast<QScrollArea*>(panel);
    QWidget* faded = holder && holder->widget() ? holder->widget() : panel;
    const milliseconds duration = framework::motionDurationOf(this, milliseconds(in ? 220 : 160));
    if (duration.count() <= 0) {
        if (!in) {
            retire(slot.leaving);
            slot.leaving = nullptr;
        }
        return;
    }
    const int fullHeight = std::max(panel->sizeHint().height(), panel->height());
    auto* slotHost = dynamic_cast<PanelSlotHost*>(panel);
    if (slotHost) slotHost->startSlide(fullHeight, bottom);
    QPointer<QScrollArea> sliding = slotHost;
    auto* fade = new QGraphicsOpacityEffect(faded);
    faded->setGraphicsEffect(fade);
    auto* run = new QVariantAnimation(panel);
    // Named, so that whoever must measure the canvas can wait until it has its final size.
    run->setObjectName(QStringLiteral("measure-panel-slide"));
    run->setDuration(static_cast<int>(duration.count()));
    run->setStartValue(in ? 0.0 : 1.0);
    run->setEndValue(in ? 1.0 : 0.0);
    QPointer<QWidget> target = panel;
    QPointer<QWidget> content = faded;
    // A later slide of the same panel sets its own effect, which deletes this one while this
    // animation may still run.
    QPointer<QGraphicsOpacityEffect> effect = fade;
    const framework::Curve curve = framework::Curves::easeOutCubic;
    auto apply = [target, effect, fullHeight, curve](double t) {
        if (!target) return;
        target->setMaximumHeight(static_cast<int>(std::lround(curve.transform(t) * fullHeight)));
        if (effect) effect->setOpacity(t);
    };
    apply(in ? 0.0 : 1.0);
    QObject::connect(run, &QVariantAnimation::valueChanged, panel,
                     [apply](const QVariant& value) { apply(value.toDouble()); });
    QObject::connect(run, &QVariantAnimation::finished, panel, [target, content, effect, in,
                                                                 sliding] {
        if (!target) return;
        if (in) {
            if (auto* host = dynamic_cast<PanelSlotHost*>(sliding.data())) host->endSlide();
            target->setMaximumHeight(QWIDGETSIZE_MAX);
            // Only this slide's own effect; a later slide's stays until that one ends.
            if (content && effect && content->graphicsEffect() == effect) {
                content->setGraphicsEffect(nullptr);
            }
        } else {
            retire(target);
        }
    });
    run->start(QAbstractAnimation::DeleteWhenStopped);
}

void EditorBody::rebuild() {
    // The palette and toolbar being replaced: their highlights are where the new buttons'
    // fades start.
    QPointer<ToolPalette> before;
    QPointer<EditorToolbar> toolbarBefore;
    for (const QPointer<QWidget>& bar : bars_) {
        if (auto* palette = qobject_cast<ToolPalette*>(bar.data())) before = palette;
        if (auto* top = qobject_cast<EditorToolbar*>(bar.data())) toolbarBefore = top;
    }
    for (const QPointer<QWidget>& bar : bars_) retire(bar);
    bars_.clear();
    while (layout_->count() > 0) delete layout_->takeAt(0);

    const std::optional<std::string>& open = state_.openPanelName;
    const bool bottomOpen = open && isBottomPanel(*open);
    fillSlot(top_, open && !bottomOpen ? open : std::nullopt, false);
    fillSlot(bottom_, bottomOpen ? open : std::nullopt, true);

    auto addBar = [this](QWidget* bar) {
        bars_.emplace_back(bar);
        layout_->addWidget(bar);
        bar->show();
    };
    const MeasureEditorCommands& commands = parts_.commands;
    addBar(new EditorToolbar(state_, commands, this, toolbarBefore.data()));
    if (state_.editor().cadDrawing) addBar(new CadInfoStrip(state_, commands, this));
    for (QWidget* panel : {top_.leaving.data(), top_.host.data()}) {
        if (panel == nullptr) continue;
        layout_->addWidget(panel);
        panel->show();
    }
    const bool selected = !state_.itemSelection().empty() || state_.selectedMapLayer.has_value() ||
                          !state_.cadSelection.empty();
    if (selected && parts_.selectionBar) {
        if (QWidget* bar = parts_.selectionBar(state_, this)) {
            bar->setParent(this);
            if (bar->objectName().isEmpty()) framework::setKey(bar, "measure-selection-bar");
            addBar(bar);
        }
    }
    layout_->addWidget(canvas_, 1);
    for (QWidget* panel : {bottom_.leaving.data(), bottom_.host.data()}) {
        if (panel == nullptr) continue;
        layout_->addWidget(panel);
        panel->show();
    }
    addBar(new ToolPalette(state_, commands, this, before.data()));
    addBar(new EditorStatusBar(state_, commands, this));
    if (parts_.afterRebuild) parts_.afterRebuild(state_);
}

}  // namespace quillmark::primer
