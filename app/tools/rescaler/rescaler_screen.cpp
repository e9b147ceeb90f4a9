/*
 * Runs the Rescaler's page: a frame of widgets is made once, and each build then refreshes it from
 * the project, the tool and the busy text, showing either the landing page or the workspace. Mouse
 * input on the canvas goes to the state, which changes the project inside setState; painting reads
 * it back through canvasInput. Floating panels are placed by hand over the canvas, and the room
 * they leave decides how the maps are fitted again. Undo and redo hold whole projects as JSON
 * text. Callbacks that may outlive the page test a shared flag, which dispose drops.
 */
#include "tools/rescaler/rescaler_screen.h"

#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/json_limits.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/progress_ring.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/saved_projects/start_panel.h"
#include "storage/workfolders/tool_work_folder.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_landing_page.h"
#include "tools/sheet_common/sheet_project_flows.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"
#include "tools/sheet_common/sheet_tool_header.h"

namespace quillmark::sheets {

// The canvas: paints through the Rescaler's painter, records its size, turns presses into taps
// and drags, and repaints on every arrived tile.
class RescalerCanvas : public QWidget {
  public:
    // The canvas keeps a plain pointer to the state and does not own it. With mouse tracking off,
    // move events arrive only while a button is held.
    explicit RescalerCanvas(RescalerState* state) : state_(state) {
        setMouseTracking(false);
        // Qt does not clear the background of an opaque widget before painting, so
        // paintRescalerCanvas has to cover the whole area; a spot it skipped would show old
        // pixels.
        setAttribute(Qt::WA_OpaquePaintEvent);
        longPress_.setSingleShot(true);
        longPress_.setInterval(500);
        QObject::connect(&longPress_, &QTimer::timeout, this, [this] {
            if (!press_ || dragging_) return;
            // Marks the press as used up: later moves no longer start a drag, and the release does
            // not count as a tap as well.
            longPressed_ = true;
            state_->onCanvasLongPress(*press_);
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        RescalerCanvasInput input = state_->canvasInput();
        // canvasInput knows nothing of the screen the widget is on, so the pixel ratio is filled
        // in here for each paint.
        input.devicePixelRatio = devicePixelRatioF();
        paintRescalerCanvas(p, QSizeF(size()), input);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The new size must be recorded before the overlays are placed, because freeCanvas
        // measures the free area from canvasSize().
        state_->setCanvasSize(QSizeF(event->size()));
        state_->placeOverlays();
    }
    bool event(QEvent* event) override {
        // A panel over the canvas whose content asks for another size (a text that wraps anew,
        // a row shown later) is placed again at once, not on whatever rebuild comes next: the
        // fit follows the panel as it really is.
        if (event->type() == QEvent::LayoutRequest) state_->placeOverlays();
        return QWidget::event(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        press_ = event->position();
        dragging_ = false;
        longPressed_ = false;
        // A press held still for half a second is a long press.
        longPress_.start();
    }
    // A press becomes a drag once the pointer is 6 pixels away from where it went down. After a
    // press at (100, 100), a move to (103, 104) is 5 away and ignored; (106, 108) is 10 away and
    // starts the drag.
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!press_ || longPressed_) return;
        const QPointF now = event->position();
        if (!dragging_ && QLineF(*press_, now).length() < 6) return;
        if (!dragging_) {
            longPress_.stop();
            // The drag starts at the press position, not at the pointer, so the distance used up
            // by the threshold is not lost and the object under the press is the one grabbed.
            state_->onDragStart(*press_, 1);
        }
        dragging_ = true;
        state_->onDragUpdate(now, 1);
    }
    // A release ends in one of three ways: a tap, the end of a drag, or nothing after a long
    // press. The flags are reset last because the two tests above need them.
    void mouseReleaseEvent(QMouseEvent* event) override {
        longPress_.stop();
        if (press_ && !dragging_ && !longPressed_) state_->onTap(event->position());
        if (dragging_) state_->onDragEnd();
        press_.reset();
        dragging_ = false;
    }
    void wheelEvent(QWheelEvent* event) override {
        // The wheel zooms about the pointer, as a pinch there would.
        const double steps = event->angleDelta().y() / 120.0;
        // A wheel turn is acted out as a complete short drag with a scale. While a button is down
        // it is ignored, as its start and end calls would cut into the press or drag under way. A
        // purely sideways turn gives 0 steps and is dropped too.
        if (steps == 0 || press_) return;
        const QPointF at = event->position();
        state_->onDragStart(at, 2);
        // One notch is 120 units and scales by 1.1; two notches give 1.21, and one notch back
        // gives about 0.91. Fine-grained devices send fractions of a notch, which the power
        // handles without rounding.
        state_->onDragUpdate(at, std::pow(1.1, steps));
        state_->onDragEnd();
    }

  private:
    RescalerState* state_;
    // Holds the press position while a button is down and is empty otherwise. dragging_ and
    // longPressed_ describe what that press has become, and the two are not true together.
    std::optional<QPointF> press_;
    bool dragging_ = false;
    bool longPressed_ = false;
    QTimer longPress_;
};

namespace {

// The button is made without a parent, so the caller has to put it in a layout or give it one.
// Using the button as the connection's context ends the connection with it.
QPushButton* keyedButton(const QString& text, const QString& key, std::function<void()> onTap) {
    auto* button = new QPushButton(text);
    framework::setKey(button, key);
    QObject::connect(button, &QPushButton::clicked, button, [onTap] {
        if (onTap) onTap();
    });
    return button;
}

// The role colours of the map cards: rose for the base maps, blue for the comparable ones.
struct RoleColours {
    QColor ink, border, tint;
};
RoleColours roleColours(bool base) {
    return base ? RoleColours{QColor(0xE1, 0x1D, 0x48), QColor(0xFD, 0xA4, 0xAF),
                              QColor(0xFF, 0xF1, 0xF2)}
                : RoleColours{QColor(0x25, 0x63, 0xEB), QColor(0x93, 0xC5, 0xFD),
                              QColor(0xEF, 0xF6, 0xFF)};
}

// A map card: a dot in the map's colour and the icons of its state (locked, bound, hidden) on
// the first line, the name on one line cut with an ellipsis, the status under it. Its text is
// the name and the status, for the reader of the screen. A card whose selection changed moves
// from its former look to the new one over `change`.
class MapCard : public QPushButton {
  public:
    struct Look {
        QString name, status;
        QColor dot;
        // base picks the role's colours and loaded decides just the colour of the status line.
        // Neither is worked out by the card itself.
        bool base = true, selected = false, loaded = false;
        // The names are kept as bare pointers, so they must outlive the card; buildMapCards passes
        // string literals.
        std::vector<const char*> icons;
        // The selection the card was last shown with, when it differs; none: shown as it is.
        std::optional<bool> wasSelected;
        std::chrono::milliseconds change{0};
    };
    // The base class is initialised before look_, so its text is still read from the full
    // argument; only then is look moved. From there on the body has to use look_.
    explicit MapCard(Look look)
        : QPushButton(look.name + QStringLiteral("\n") + look.status), look_(std::move(look)) {
        setCheckable(true);
        setChecked(look_.selected);
        setFixedSize(78, 56);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(look_.name);
        QStringList names;
        for (const char* icon : look_.icons) names << QString::fromLatin1(icon);
        setProperty("iconNames", names);
        // The card animates only if it was shown before with the other selection and the duration
        // is above zero. Setting progress_ to 0 makes the first paint show the former look;
        // otherwise progress_ stays 1 and the new look is there at once.
        if (look_.wasSelected && *look_.wasSelected != look_.selected && look_.change.count() > 0) {
            progress_ = 0;
            // The animation is a child of the card, so a card replaced by a rebuild takes its
            // running animation with it.
            auto* change = new QVariantAnimation(this);
            change->setObjectName(QStringLiteral("resc-map-card-look"));
            change->setDuration(static_cast<int>(look_.change.count()));
            change->setEasingCurve(QEasingCurve::OutCubic);
            change->setStartValue(0.0);
            change->setEndValue(1.0);
            QObject::connect(change, &QVariantAnimation::valueChanged, this,
                             [this](const QVariant& value) {
                                 progress_ = value.toDouble();
                                 update();
                             });
            change->start(QAbstractAnimation::DeleteWhenStopped);
        }
        setProperty("fill", fill());
    }

  protected:
    // Selected is what the project says; a tap that only opens the map's menu leaves it so.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RoleColours role = roleColours(look_.base);
        // From the former look (selected or not) to the new one.
        const bool from = look_.wasSelected.value_or(look_.selected);
        // Both ends of the blend are chosen by selection: indigo when selected, the role's border
        // when not. At progress 1 the former look no longer has any weight.
        const QColor border =
            mix(from ? QColor(0x4F, 0x46, 0xE5) : role.border,
                look_.selected ? QColor(0x4F, 0x46, 0xE5) : role.border, progress_);
        // The width is not blended but switches halfway. The inset is half the pen's width, 1.0
        // for a pen of 2 and 0.5 for a pen of 1, so the outline stays inside the widget.
        const bool thick = progress_ < 0.5 ? from : look_.selected;
        const double inset = thick ? 1.0 : 0.5;
        p.setPen(QPen(border, thick ? 2 : 1));
        p.setBrush(fill());
        setProperty("fill", fill());
        p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(look_.dot);
        p.drawEllipse(QRectF(7, 7, 9, 9));
        // Icons are laid from the right edge inwards, and the list is walked backwards so that
        // they still read in its order. On a card 78 wide, lock, link and visibility_off land at x
        // 28, 43 and 58.
        double x = width() - 7 - 13;
        int drawn = 0;
        for (auto it = look_.icons.rbegin(); it != look_.icons.rend(); ++it) {
            if (paintFontIcon(p, ToolIcon{0, *it}, QRectF(x, 5, 13, 13), QColor(0x64, 0x74, 0x8B)))
                ++drawn;
            x -= 15;
        }
        setProperty("iconsDrawn", drawn);
        QFont nameFont = kit::kitFont(11.5, 700);
        p.setFont(nameFont);
        p.setPen(QColor(0x0F, 0x1B, 0x2D));
        const QFontMetricsF nameMetrics(nameFont);
        // The name is cut to the same width as the rectangle it is drawn in, 66 on a card 78 wide.
        // The text that was really shown is kept as a property, next to the full name held as the
        // accessible name.
        const QString name = nameMetrics.elidedText(look_.name, Qt::ElideRight, width() - 12);
        setProperty("shownName", name);
        p.drawText(QRectF(6, 19, width() - 12, 17), Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setFont(kit::kitFont(10, 500));
        p.setPen(look_.loaded ? QColor(0x16, 0xA3, 0x4A) : QColor(0x64, 0x74, 0x8B));
        p.drawText(QRectF(6, 36, width() - 12, 15), Qt::AlignLeft | Qt::AlignVCenter, look_.status);
    }

  private:
    static QColor mix(const QColor& a, const QColor& b, double k) {
        // Blends one colour channel: k 0 gives the first colour, 1 the second. From 253 to 79 at
        // 0.5 the result is 166. Alpha is not blended; the mixed colour is opaque.
        const auto part = [k](int x, int y) {
            return static_cast<int>(std::lround(x + (y - x) * k));
        };
        return QColor(part(a.red(), b.red()), part(a.green(), b.green()), part(a.blue(), b.blue()));
    }
    // The fill at the change's progress: the role's tint while selected, white otherwise.
    QColor fill() const {
        const QColor tint = roleColours(look_.base).tint;
        const bool from = look_.wasSelected.value_or(look_.selected);
        return mix(from ? tint : QColor(Qt::white), look_.selected ? tint : QColor(Qt::white),
                   progress_);
    }

    Look look_;
    double progress_ = 1;
};

// The narrow add button of a role: a plus glyph on a rounded outline.
class AddMapButton : public QPushButton {
  public:
    explicit AddMapButton(bool base) : base_(base) {
        setFixedSize(38, 54);
        setCursor(Qt::PointingHandCursor);
        setProperty("iconName", QStringLiteral("add"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RoleColours role = roleColours(base_);
        p.setPen(QPen(role.border, 1));
        // The tint shows only while the button is held down; otherwise the fill is white.
        p.setBrush(isDown() ? role.tint : QColor(Qt::white));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        setProperty(
            "iconDrawn",
            paintFontIcon(p, ToolIcon{0, "add"},
                          QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20), role.ink));
    }

  private:
    bool base_;
};

}  // namespace

// Gaps in the options are filled here, so later code can use savedProjects and pickFile without
// testing them. The project starts blank rather than empty of state.
RescalerState::RescalerState(RescalerOptions options)
    : options_(std::move(options)), project_(blankRescalerProject()) {
    if (!options_.savedProjects) {
        options_.savedProjects = std::make_shared<NativeProjectDocumentSource>(
            "Rescaler-", std::vector<std::string>{"zip"});
    }
    if (!options_.pickFile) options_.pickFile = storage::pickSingleFile;
}

RescalerState::~RescalerState() = default;

void RescalerState::initState() {
    // The observer is installed before autosave_ exists, which is why the callback tests the
    // pointer first.
    lifecycle_ = framework::AppLifecycle::instance().observe(
        guarded([this](framework::AppLifecycleState state) {
            if (autosave_) autosave_->lifecycleChanged(state);
        }));
    mapfolders::SheetToolAutosave::Screen screen;
    screen.isOpen = guardedFlag();
    // The autosave keeps these callbacks and may call them after the page is gone. The flag is
    // tested before any member is read; once it has expired the answer is not busy, and an empty
    // project below.
    screen.isBusy = [this, weak = aliveFlag()] {
        return !weak.expired() && busyMessage_.has_value();
    };
    screen.currentProject = [this, weak = aliveFlag()] {
        return weak.expired() ? mapfolders::SheetToolProject{} : project_.toAutosaveProject();
    };
    autosave_ = mapfolders::SheetToolAutosave::create(
        workfolders::kRescalerFolder,
        [](mapfolders::ToolWorkFolder& folder, const mapfolders::SheetToolProject& project) {
            return mapfolders::writeRescalerAutosave(folder, project);
        },
        std::move(screen));
    // Opening the work folder takes its own time, so the landing page may first appear without the
    // last-work card. The rebuild asked for here adds the card when there is an offer.
    autosaveReady_ = autosave_->open().then(guarded([this] {
        restorableAutosave_ = autosave_->restoreOffer();
        markNeedsRebuild();
    }));
    // Leaving writes the latest change first, and asks when it cannot be written.
    std::weak_ptr<mapfolders::SheetToolAutosave> weak = autosave_;
    // The guard holds the autosave weakly, so it does not prolong its life. When the autosave is
    // gone it reports no unsaved work and the save step is complete at once.
    unsavedGuard_ = new UnsavedWorkGuard(
        this->screen(), {[weak] {
                             auto autosave = weak.lock();
                             return autosave && autosave->holdsUnsavedWork();
                         },
                         [weak] {
                             auto autosave = weak.lock();
                             return autosave ? autosave->autosave(true) : framework::readyFuture();
                         },
                         {}});
}

// The order matters. The lifecycle observer goes first so that no more notices come in, and the
// autosave is closed while the alive flag still stands, so its callbacks can still read the real
// project. The sources are closed next, and the flag is dropped after that.
void RescalerState::dispose() {
    lifecycle_.reset();
    delete unsavedGuard_.data();
    if (autosave_) autosave_->close();
    closeAllSources();
    aliveFlag_.reset();
    disposed_ = true;
}

std::function<bool()> RescalerState::guardedFlag() {
    // Only a weak pointer goes into the returned function. A strong one would keep the flag alive
    // for as long as someone held the function, and it would never read as gone.
    std::weak_ptr<bool> weak = aliveFlag();
    return [weak] { return !weak.expired(); };
}

std::weak_ptr<bool> RescalerState::aliveFlag() {
    // Once disposed, every new flag reads as gone.
    if (!aliveFlag_ && !disposed_) aliveFlag_ = std::make_shared<bool>(true);
    // The flag is created on first use. After dispose the shared pointer is empty, and a weak
    // pointer made from it counts as expired from the start.
    return aliveFlag_;
}

void RescalerState::closeAllSources() {
    for (auto& [id, source] : mapSources_) {
        if (source) source->close();
    }
    mapSources_.clear();
}

// A tile changes nothing but the picture, so the counter is raised instead of calling setState.
// Its listener in createFrame repaints the canvas without rebuilding cards and panels.
void RescalerState::onTileArrived() {
    if (!mounted()) return;
    tileTick_.setValue(tileTick_.value() + 1);
}

// Writes no undo entry. A caller whose change should be undoable has to call pushUndo beforehand.
void RescalerState::updateProject(const std::function<void(SheetProject&)>& change) {
    setState([&] { change(project_); });
}

// The landing page gives way as soon as work has started or the project has content; either one is
// enough.
bool RescalerState::showsLandingPanel() const {
    return !workStarted_ && !project_.hasContent();
}

std::string RescalerState::statusText() const {
    return rescalerStatusText(project_, tool_);
}

// Places the view so that the given maps, or all maps when no ids are given, fill the area left
// free by the panels. An empty list of ids is not the same as no list: it selects no maps.
void RescalerState::fitView(std::optional<std::vector<std::int64_t>> mapIds) {
    std::vector<const SheetLayer*> maps;
    if (mapIds) {
        for (std::int64_t id : *mapIds) maps.push_back(project_.findSheet(id));
    } else {
        for (const SheetLayer& map : project_.maps) maps.push_back(&map);
    }
    const SheetRect free = freeCanvas();
    // The last two arguments are the heights taken at the top and at the bottom. On a canvas 600
    // high with a free area from 100 to 540, they are 100 and 60.
    const std::optional<ViewPlacement> view =
        fitViewFor(maps, canvasSize(), free.top, canvasSize().height() - free.bottom);
    // Without a view to go to, the present zoom and pan stay, and so does the record of the last
    // fit.
    if (!view) return;
    // The view and the free area are recorded before the project takes them, along with the maps
    // concerned. placeOverlays later uses this record to tell whether the same maps should be
    // fitted again.
    autoFit_.fitted(*view, free);
    autoFitMaps_ = std::move(mapIds);
    setState([&] {
        project_.zoom = view->zoom;
        project_.pan = view->pan;
    });
}

void RescalerState::zoomBy(double factor) {
    // Zooming holds the centre of the whole canvas still, not the centre of the part left free by
    // the panels.
    const SheetPoint centre{canvasSize().width() / 2, canvasSize().height() / 2};
    const ViewPlacement view = zoomViewAbout(centre, project_.pan, project_.zoom, factor);
    setState([&] {
        project_.zoom = view.zoom;
        project_.pan = view.pan;
    });
}

// Drops the passing state of the tools and returns to the move tool. It does not call setState, so
// the caller wraps it, and a caller that wants another tool sets it afterwards. The project
// itself, with its selection and matching, is not touched.
void RescalerState::resetTools() {
    tool_ = RescTool::move;
    penPolygon_.clear();
    exportCropRect_.reset();
    activeAnnotation_.reset();
    editingTextId_.reset();
    mapPanelStep_.reset();
    refineMapId_.reset();
    refinePointIndex_.reset();
    pendingExportFlow_.reset();
    comparePanelOpen_ = false;
}

// Must be called before a change, since it stores the project as it stands at that moment. The
// remembered fit is forgotten as well, and the redo texts go because they would lead on from a
// state the new change has left.
void RescalerState::pushUndo() {
    autoFit_.forget();
    undoStack_.push_back(project_.toJsonText());
    // Trimming from the front drops the oldest texts, so the newest kRescalerUndoLimit steps
    // remain.
    while (undoStack_.size() > static_cast<std::size_t>(kRescalerUndoLimit)) {
        undoStack_.erase(undoStack_.begin());
    }
    redoStack_.clear();
}

void RescalerState::clearHistory() {
    undoStack_.clear();
    redoStack_.clear();
}

// Undo and redo are the same step with the stacks swapped: the top text of one becomes the
// project, and the present project goes onto the other.
void RescalerState::stepHistory(bool undo) {
    autoFit_.forget();
    std::vector<std::string>& from = undo ? undoStack_ : redoStack_;
    std::vector<std::string>& to = undo ? redoStack_ : undoStack_;
    if (from.empty()) return;
    // The loaded files stay: a map whose record names one of them gets it back.
    std::map<std::string, SheetSourceFile> loaded;
    // Collects the files now in memory under their cache keys, since the history holds text and
    // not file contents. Two maps sharing one file give one entry; the first is kept.
    for (const SheetLayer& map : project_.maps) {
        if (map.source) loaded.emplace(map.source->cacheKey(), *map.source);
    }
    SheetProject restored;
    // The text is read into a separate project first, so one that fails to parse leaves the open
    // project and the other stack as they were.
    try {
        restored = SheetProject::fromJson(
            parseJsonLimited<Json>(from.back()),
            [&](std::int64_t, const Json& record) { return findLoadedSource(record, loaded); });
    } catch (const std::exception&) {
        // A text that no longer reads is dropped rather than blocking the history.
        from.pop_back();
        return;
    }
    // The present project is saved for the opposite direction only once the reading has worked,
    // and must be saved before project_ is replaced below.
    to.push_back(project_.toJsonText());
    from.pop_back();
    setState([&] {
        // Zoom and pan are carried over from the present view, so a step through the history
        // changes the work without making the canvas jump.
        restored.zoom = project_.zoom;
        restored.pan = project_.pan;
        project_ = std::move(restored);
        // Sources of maps that the restored project no longer has are closed.
        for (auto it = mapSources_.begin(); it != mapSources_.end();) {
            const SheetLayer* map = project_.findSheet(it->first);
            if (!map || !map->source) {
                if (it->second) it->second->close();
                // erase returns the iterator after the removed entry, so the loop moves on by
                // itself only when nothing was erased.
                it = mapSources_.erase(it);
            } else {
                ++it;
            }
        }
    });
}

// A text shows the busy overlay with that text; an empty optional hides it at the next build.
void RescalerState::setBusy(std::optional<std::string> text) {
    setState([&] { busyMessage_ = std::move(text); });
}

framework::Future<void> RescalerState::showMessage(const std::string& text) {
    if (!mounted()) return framework::readyFuture();
    return showSheetToolTitledDialog(screen(), q(text));
}

SheetToolActionHost RescalerState::actionHost() {
    SheetToolActionHost host;
    host.mounted = guardedFlag();
    host.setBusy = guarded([this](std::optional<std::string> text) { setBusy(std::move(text)); });
    host.messageFor = rescalerFailureMessage;
    // This callback must always return a future, so it tests the flag itself and answers with a
    // finished one when the page is gone.
    host.showMessage = [this, alive = guardedFlag()](const std::string& text) {
        if (!alive()) return framework::readyFuture();
        return showMessage(text);
    };
    return host;
}

// Gathers what one paint needs. The project is passed as a pointer to the live object, so the
// input is meant for immediate use and not for keeping.
RescalerCanvasInput RescalerState::canvasInput() const {
    RescalerCanvasInput input;
    input.project = &project_;
    for (const auto& [id, source] : mapSources_) {
        if (!source) continue;
        // Each painter captures its own copy of the source handle instead of the loop's reference.
        // Maps without an open source get no entry.
        input.images[id] = [source = source](QPainter& canvas, const QRectF& imageRect,
                                             const QRectF& visible, double detail) {
            source->paint(canvas, imageRect, visible, detail);
        };
    }
    // During matching only the map whose turn it is gets drawn, so points are not set on the wrong
    // sheet. When there is no such map, no limit is set.
    if (tool_ == RescTool::wizard) {
        if (const SheetLayer* map = currentMatchMap()) {
            input.soloIds = std::set<std::int64_t>{map->id};
        }
    }
    // The selection is marked only with the move tool and while the maps are not bound together.
    if (tool_ == RescTool::move && !project_.bound) input.highlightedId = project_.selectedId;
    input.markers = matchMarkers();
    if (tool_ == RescTool::pen) input.penPoints = penPolygon_;
    input.dragRect = exportCropRect_;
    input.placingAnnotation = activeAnnotation_;
    input.selectedAnnotationId = editingTextId_;
    input.legendActive = tool_ == RescTool::legend;
    return input;
}

// ---- the page ----

void RescalerState::createFrame() {
    // Runs once, from the first build. What changes later is refilled into the rows and labels
    // created here, which is why they are kept as members.
    QWidget* root = screen();
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new QWidget(root);
    framework::setKey(header_, QStringLiteral("resc-header"));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    // The tool header with the project menu (save and open ZIP, start over).
    headerRow->addWidget(buildSheetToolHeader(*this, header_), 1);
    column->addWidget(header_);

    landing_ = new QWidget(root);
    framework::setKey(landing_, QStringLiteral("resc-landing"));
    landingColumn_ = new QVBoxLayout(landing_);
    column->addWidget(landing_, 1);
    buildLanding();

    workspace_ = new QWidget(root);
    framework::setKey(workspace_, QStringLiteral("resc-workspace"));
    auto* workRow = new QHBoxLayout(workspace_);
    workRow->setContentsMargins(0, 0, 0, 0);
    auto* main = new QVBoxLayout();
    // The tool rail: one row between the header and the canvas, scrolling sideways.
    auto* railScroll = new QScrollArea(workspace_);
    railScroll->setWidgetResizable(true);
    railScroll->setFrameShape(QFrame::NoFrame);
    railScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row is 52 px high; the sideways scroll bar takes room of its own only while the row
    // does not fit.
    railScroll->setFixedHeight(52);
    QObject::connect(railScroll->horizontalScrollBar(), &QScrollBar::rangeChanged, railScroll,
                     [railScroll](int, int maximum) {
                         const int bar = railScroll->horizontalScrollBar()->sizeHint().height();
                         railScroll->setFixedHeight(52 + (maximum > 0 ? bar : 0));
                     });
    rail_ = new QWidget();
    framework::setKey(rail_, QStringLiteral("resc-rail"));
    auto* railRow = new QHBoxLayout(rail_);
    railRow->setContentsMargins(4, 0, 4, 0);
    railRow->setSpacing(2);
    railScroll->setWidget(rail_);
    main->addWidget(railScroll);
    canvas_ = new RescalerCanvas(this);
    canvas_->setParent(workspace_);
    framework::setKey(canvas_, QStringLiteral("resc-canvas"));
    main->addWidget(canvas_, 1);
    {
        // At most two lines of the page's own text, the rest cut with an ellipsis.
        kit::TextLook look;
        // QFontInfo gives the size actually used in pixels. The font's own pixelSize() would be -1
        // if its size had been set in points.
        look.size = QFontInfo(workspace_->font()).pixelSize();
        look.color = kit::kInk;
        look.maxLines = 2;
        status_ = new kit::KitLabel(QString(), look, workspace_);
    }
    framework::setKey(status_, QStringLiteral("resc-status"));
    main->addWidget(status_);
    // The map card bar: a strip of the role groups that scrolls sideways when the maps do not
    // fit, and the panel button at its right.
    cardBar_ = new QWidget(workspace_);
    framework::setKey(cardBar_, QStringLiteral("resc-map-cards"));
    cardBar_->setAttribute(Qt::WA_StyledBackground);
    cardBar_->setStyleSheet(
        QStringLiteral("#resc-map-cards { background: white; border-top: 1px solid #E0E3DE; }"));
    auto* barRow = new QHBoxLayout(cardBar_);
    barRow->setContentsMargins(8, 6, 8, 6);
    auto* cardScroll = new QScrollArea(cardBar_);
    framework::setKey(cardScroll, QStringLiteral("resc-map-card-strip"));
    cardScroll->setWidgetResizable(true);
    cardScroll->setFrameShape(QFrame::NoFrame);
    cardScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    cardScroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget();
    strip->setAutoFillBackground(false);
    cardRow_ = new QHBoxLayout(strip);
    cardRow_->setContentsMargins(0, 0, 0, 0);
    cardScroll->setWidget(strip);
    // The 76-high row of labels and cards, with room for the scroll bar while one is shown.
    cardScroll->setFixedHeight(76);
    QObject::connect(cardScroll->horizontalScrollBar(), &QScrollBar::rangeChanged, cardScroll,
                     [cardScroll](int, int maximum) {
                         const int bar = cardScroll->horizontalScrollBar()->sizeHint().height();
                         cardScroll->setFixedHeight(76 + (maximum > 0 ? bar : 0));
                     });
    barRow->addWidget(cardScroll, 1);
    barRow->addSpacing(6);
    barRow->addWidget(
        controlPanelButton(QStringLiteral("resc-open-panel"), [this] { showControlPanel(); }), 0,
        Qt::AlignVCenter);
    main->addWidget(cardBar_);
    workRow->addLayout(main, 1);
    column->addWidget(workspace_, 1);

    // The zoom buttons are a child of the canvas and sit in none of its layouts, so that they
    // float over the maps. placeOverlays positions them.
    zoomColumn_ = new QWidget(canvas_);
    auto* zoomButtons = new QVBoxLayout(zoomColumn_);
    zoomButtons->setContentsMargins(0, 0, 0, 0);
    // Round buttons carrying the icon font's glyphs.
    auto addZoom = [&](const char* icon, const char* tip, const char* key,
                       std::function<void()> action) {
        auto* b = keyedButton(QString(), QString::fromUtf8(key), std::move(action));
        b->setToolTip(QString::fromUtf8(tip));
        b->setFixedSize(44, 44);
        b->setIcon(namedFontIcon(icon, QColor(0x33, 0x41, 0x55), 22));
        b->setIconSize(QSize(22, 22));
        b->setProperty("iconName", QString::fromLatin1(icon));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { background: white; border: 1px solid #E0E3DE; border-radius: 22px; }"
            "QPushButton:pressed { background: #EEF0FF; }"));
        zoomButtons->addWidget(b);
    };
    addZoom("add", "Zoom in", "resc-zoom-in", [this] { zoomBy(1.2); });
    // The exact inverse of the zoom-in step, so one press of each brings 1.0 to 1.2 and back to
    // 1.0.
    addZoom("remove", "Zoom out", "resc-zoom-out", [this] { zoomBy(1 / 1.2); });
    addZoom("fit_screen", "ফিট", "resc-zoom-fit", [this] { fitView(); });
    // No layout outside sizes this column, so it takes its own size here; placeOverlays reads its
    // width to keep it at the right edge.
    zoomColumn_->adjustSize();

    // The overlay belongs to the root, not the canvas, so it can cover the header and the landing
    // page too. The call also fills busyText_, which build writes to.
    busy_ = sheetBusyOverlay(root, QStringLiteral("resc"), busyText_);

    keep(tileTick_.listen([this] {
        if (canvas_) canvas_->update();
    }));
}

// Rebuilds the landing page as a whole, so a new restore offer shows up with the next build. The
// old content is retired first.
void RescalerState::buildLanding() {
    kit::retireLayoutItems(landingColumn_);
    landingColumn_->setContentsMargins(0, 0, 0, 0);
    // These two point into the page just retired, so they are cleared before the new page is made
    // and looked up again by key at the end.
    lastWorkCard_ = nullptr;
    savedList_ = nullptr;
    SheetLandingParts parts;
    parts.saved.storage = options_.savedProjects;
    parts.saved.onOpen = [this](const SavedProjectItem& item) {
        openStoredProject(item.identifier.toStdString());
    };
    // The landing page lists three saved projects; the full list opens in a dialog through
    // onShowAll.
    parts.saved.displayLimit = 3;
    parts.saved.onShowAll = [this] {
        (void)showMoreSheetProjects(
            screen(), QStringLiteral("resc-saved-projects"),
            [this](const SavedProjectItem& item) {
                openStoredProject(item.identifier.toStdString());
            },
            options_.savedProjects);
    };
    parts.saved.emptyText =
        QString::fromUtf8("এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।");
    parts.savedKey = QStringLiteral("resc-saved-projects");
    if (restorableAutosave_) {
        parts.lastWork =
            SheetLandingParts::LastWork{QStringLiteral("resc-last-work"),
                                        namedFontIcon("history", QColor(0x1F, 0x5F, 0x3A), 24),
                                        QStringLiteral("history"),
                                        q(lastWorkSubtitle(*restorableAutosave_, "ম্যাপ")),
                                        [this] { restoreLastWork(); },
                                        [this] { discardLastWork(); }};
    }
    parts.cards.push_back({QStringLiteral("resc-start-create"),
                           namedFontIcon("create_new_folder", QColor(0x10, 0x3D, 0x32), 24),
                           QString::fromUtf8("নতুন প্রজেক্ট তৈরি"),
                           QString::fromUtf8("নাম দিন — তারপর সাবেক ও হাল ম্যাপ যোগ করে কাজ শুরু করুন"),
                           [this] { startNamedProject(); }, true});
    parts.cards.push_back({QStringLiteral("resc-start-open"),
                           namedFontIcon("folder_open", QColor(0x10, 0x3D, 0x32), 24),
                           QString::fromUtf8("প্রজেক্ট লোড করুন"),
                           QString::fromUtf8("কম্পিউটারে আগে সেভ করা প্রজেক্ট (ZIP) বেছে নিন"),
                           [this] { importSheetProjectZip(projectFlowHost()); }, false});
    auto* page = buildSheetLandingPage(std::move(parts));
    framework::setKey(page, QStringLiteral("resc-start-page"));
    landingColumn_->addWidget(page, 1);
    lastWorkCard_ = framework::findByKey<QWidget>(page, QStringLiteral("resc-last-work"));
    savedList_ = framework::findByKey<StartPanel>(page, QStringLiteral("resc-saved-projects"));
}

// Replaces all cards on every build. A card therefore cannot remember how it looked before;
// mapCardSelected_ carries that over by map id.
void RescalerState::buildMapCards() {
    kit::retireLayoutItems(cardRow_);
    const SheetLayer* reference = project_.scaleReferenceMap();
    for (RescGroup group : {RescGroup::base, RescGroup::overlay}) {
        const bool base = group == RescGroup::base;
        if (!base) {
            auto* divider = new QFrame();
            divider->setFrameShape(QFrame::VLine);
            divider->setStyleSheet(QStringLiteral("color: #E0E3DE;"));
            framework::setKey(divider, QStringLiteral("resc-map-group-divider"));
            cardRow_->addWidget(divider);
        }
        auto* label = new QLabel(QString::fromUtf8(base ? "ভিত্তি/সাবেক" : "তুলনীয়/হাল"));
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 600;")
                                 .arg(roleColours(base).ink.name()));
        framework::setKey(
            label, base ? QStringLiteral("resc-role-base") : QStringLiteral("resc-role-overlay"));
        // Each role: its short label, and under it its cards and its add button.
        auto* holder = new QWidget();
        framework::setKey(holder, base ? QStringLiteral("resc-map-group-base")
                                       : QStringLiteral("resc-map-group-overlay"));
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(label);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        column->addLayout(row);
        cardRow_->addWidget(holder);
        for (const SheetLayer& map : project_.maps) {
            if ((map.group == RescGroup::base) != base) continue;
            // The missing file is tested first, so a reference map without a source still asks for
            // its upload. The reference is recognised by address, as both pointers lead into
            // project_.maps.
            const char* state = !map.source         ? "আপলোড"
                                : &map == reference ? "রেফারেন্স"
                                                    : "লোড হয়েছে";
            const std::int64_t id = map.id;
            MapCard::Look look;
            look.name = q(map.name);
            look.status = QString::fromUtf8(state);
            look.dot = QColor::fromRgba(static_cast<QRgb>(map.color));
            look.base = base;
            look.selected = project_.selectedId == id;
            // A map shown for the first time has no entry and so does not animate. If the last
            // build stored false and the map is selected now, the card moves from white to the
            // tint; on the next build both are true and it stands still.
            if (const auto shown = mapCardSelected_.find(id); shown != mapCardSelected_.end()) {
                look.wasSelected = shown->second;
            }
            mapCardSelected_[id] = look.selected;
            look.change = framework::motionDurationOf(screen(), std::chrono::milliseconds(180));
            // The reference map counts as not loaded here, which only gives its status line the
            // grey colour instead of green.
            look.loaded = map.source && &map != reference;
            if (map.locked) look.icons.push_back("lock");
            if (project_.bound && map.source) look.icons.push_back("link");
            if (!map.visible) look.icons.push_back("visibility_off");
            auto* card = new MapCard(std::move(look));
            framework::setKey(card, QStringLiteral("resc-map-card-%1").arg(id));
            // The handler captures the id and not the map, because the list may be changed or
            // replaced, by an undo for instance, before the click comes.
            QObject::connect(card, &QPushButton::clicked, card, [this, id] { mapCardTapped(id); });
            row->addWidget(card);
        }
        auto* add = new AddMapButton(base);
        framework::setKey(add, QString::fromUtf8(base ? "resc-add-base" : "resc-add-overlay"));
        QObject::connect(add, &QPushButton::clicked, add, [this, group] { addMap(group); });
        add->setToolTip(QString::fromUtf8(base ? "ভিত্তি / পূর্ববর্তী ম্যাপ" : "তুলনীয় / পরবর্তী ম্যাপ") +
                        QString::fromUtf8(" যোগ করুন"));
        row->addWidget(add);
        row->addStretch(1);
    }
    cardRow_->addStretch(1);
    // The row takes its height in one pass: grown card by card, it would shrink and regrow the
    // canvas on every rebuild, and each step would move a fitted sheet.
    kit::showLayoutItems(cardRow_);
}

// Positions what floats over the canvas from the current sizes. It runs after each build, on
// resizing and when a panel asks for new room, so it has to give the same result when repeated.
void RescalerState::placeOverlays() {
    if (!canvas_) return;
    if (zoomColumn_) {
        // While matching, the zoom buttons move down to leave room for the panel at the top, less
        // far when that panel is collapsed.
        int top = 10;
        if (tool_ == RescTool::wizard) top = matchPanelCollapsed_ ? 70 : 160;
        zoomColumn_->move(canvas_->width() - zoomColumn_->width() - 8, top);
        zoomColumn_->raise();
    }
    if (matchPanel_) {
        // The panel keeps 8 pixels free on both sides: on a canvas 400 wide it is 384 wide. A
        // canvas narrower than 16 would give a negative width, so the value stops at 0.
        matchPanel_->setGeometry(8, 8, std::max(0, canvas_->width() - 16),
                                 matchPanel_->sizeHint().height());
        matchPanel_->raise();
    }
    if (movePointPanel_) {
        // The panel stands 8 pixels above the lower edge: on a canvas 600 high, a panel of 90
        // starts at 502. If the canvas is too low for it, it starts at 0 and its top stays in
        // view.
        const int h = movePointPanel_->sizeHint().height();
        movePointPanel_->setGeometry(8, std::max(0, canvas_->height() - h - 8),
                                     std::max(0, canvas_->width() - 16), h);
        movePointPanel_->raise();
    }
    if (mapSetupPanel_) {
        const int h = mapSetupPanel_->sizeHint().height();
        mapSetupPanel_->setGeometry(8, std::max(0, canvas_->height() - h - 8),
                                    std::max(0, canvas_->width() - 16), h);
        mapSetupPanel_->raise();
    }
    // The tool bar takes the same strip at the bottom as the two panels before it. Being raised
    // later, it would lie over them if they were present together.
    if (toolBar_) {
        const int h = toolBar_->sizeHint().height();
        toolBar_->setGeometry(8, std::max(0, canvas_->height() - h - 8),
                              std::max(0, canvas_->width() - 16), h);
        toolBar_->raise();
    }
    // splitAt is a share of the canvas width. At 0.5 on a canvas 800 wide the line is at 400, and
    // a handle 40 wide is put at 380 so that its middle lies on the line.
    if (splitHandle_) {
        // The divider's handle sits on the split line at mid-height.
        splitHandle_->move(static_cast<int>(std::lround(project_.splitAt * canvas_->width())) -
                               splitHandle_->width() / 2,
                           canvas_->height() / 2 - splitHandle_->height() / 2);
        splitHandle_->raise();
    }
    // Uses the screen's rectangle, since the busy overlay is a child of the screen and not of the
    // canvas.
    if (busy_) busy_->setGeometry(screen()->rect());
    // A panel that came, went or grew, or a canvas of a new size: once the layout has settled,
    // the maps fitted last are fitted again into what is free, unless the user has moved the
    // view since.
    if (autoFit_.layoutMoved()) {
        // The refit waits for the end of the frame: panel sizes may still change now, and fitView
        // calls setState, which should not happen in the middle of a build.
        afterThisFrame([this] {
            // Settled in any case, so that the next move asks for a check again.
            const bool refit = autoFit_.settled(project_.zoom, project_.pan, freeCanvas());
            // fitView takes its ids by value, so it works on a copy of autoFitMaps_ and can store
            // the list back into the same member.
            if (refit && canvas_) fitView(autoFitMaps_);
        });
    }
}

// Works out the part of the canvas that panels do not cover, from their actual geometry. It is
// meaningful only after placeOverlays has placed them.
SheetRect RescalerState::freeCanvas() const {
    double top = 0;
    double bottom = 0;
    if (canvas_) {
        // isVisibleTo asks whether the panel would show if the canvas did, so the answer does not
        // depend on the window being on screen yet. QRect's bottom() is the last row inside the
        // panel, hence the 1: a panel at 8 with height 100 gives 107 + 1 + 8 = 116.
        if (matchPanel_ && matchPanel_->isVisibleTo(canvas_))
            top = matchPanel_->geometry().bottom() + 1 + 8;
        for (QWidget* panel : {movePointPanel_, mapSetupPanel_, toolBar_}) {
            // The tallest of the bottom panels counts. With a canvas 600 high and a panel starting
            // at 502, the height taken is 600 - 502 + 8 = 106.
            if (panel && panel->isVisibleTo(canvas_))
                bottom = std::max(bottom, canvasSize().height() - panel->geometry().top() + 8);
        }
    }
    return rescalerFitArea(canvasSize(), top, bottom);
}

// Brings the widgets in line with the state. The panels are made before placeOverlays, which needs
// their size hints, and the half of the page that is hidden is not rebuilt.
void RescalerState::build() {
    // header_ also serves as the sign that the frame exists, so createFrame runs the first time
    // only.
    if (!header_) createFrame();
    const bool landing = showsLandingPanel();
    if (landing) buildLanding();
    landing_->setVisible(landing);
    workspace_->setVisible(!landing);
    if (!landing) {
        status_->setText(q(statusText()));
        buildMapCards();
        buildMatchPanel();
        buildMovePointPanel();
        buildContextBar();
        buildRescalerToolbar();
        buildToolBar();
        buildSplitHandle();
        canvas_->update();
    }
    busyText_->setText(q(busyMessage_.value_or("")));
    busy_->setVisible(busyMessage_.has_value());
    // Raising puts the overlay above its siblings in the screen, the header and the workspace with
    // all its panels.
    if (busyMessage_) busy_->raise();
    placeOverlays();
}

RescalerScreen::RescalerScreen(RescalerOptions options, QWidget* parent)
    : framework::Screen(std::make_unique<RescalerState>(std::move(options)), parent) {
    framework::setKey(this, QStringLiteral("resc-screen"));
}

void RescalerScreen::resizeEvent(QResizeEvent* event) {
    framework::Screen::resizeEvent(event);
    // A resize can come before the first build, when there is nothing to place yet. On the landing
    // page the canvas is hidden, so this call is what keeps the busy overlay as large as the
    // screen.
    if (auto* state = rescalerState(); state && state->header_) state->placeOverlays();
}

}  // namespace quillmark::sheets
