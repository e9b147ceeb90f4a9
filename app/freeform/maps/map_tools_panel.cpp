/*
 * Builds the column of map pills and the transparent host that lays it over the canvas. A tap
 * either flips the open flag in the underlay's side record or runs a workspace command, with a
 * fallback for when the command is not registered. Panel and host both listen to the underlay and
 * the workspace: the panel settles which pills show, while the host settles whether the panel
 * shows at all and then fits its own geometry and input mask. Size changes reach the host through
 * event filters, and a flag keeps its placing from re-entering itself.
 */
#include "freeform/maps/map_tools_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "framework/keys.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "freeform/maps/printed_scale.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/overlay_region.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

// One accent for each pill, in the order the panel adds them.
const QColor kTeal(0x0F, 0x76, 0x6E);
const QColor kCyan(0x08, 0x91, 0xB2);
const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kGreen(0x16, 0xA3, 0x4A);

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Runs `command` when the workspace has it, else `fallback`. A failing handler is logged: a
// tap on a pill must not take the canvas down with it.
void runTool(FreeformWorkspace& workspace, QWidget* context, const char* command,
             const std::function<void()>& fallback) {
    try {
        // A registered command wins over the fallback. With neither, the tap does nothing.
        if (workspace.hasCommand(command)) {
            workspace.runCommand(command, context);
        } else if (fallback) {
            fallback();
        }
    } catch (const std::exception& error) {
        qWarning("The map tool %s failed: %s", command, error.what());
    }
}

// Without the command, the action the assembly installed for the setup card does the same.
std::function<void()> actionFallback(
    const std::function<void(QWidget*, FreeformWorkspace&)>& action, QWidget* context,
    FreeformWorkspace& workspace) {
    // An empty action gives an empty function, which `runTool` tests before calling. The closure
    // holds its own copy of the action, but the workspace only by reference, so it is meant to be
    // run at once and not stored.
    if (!action) return nullptr;
    return [action, context, &workspace] { action(context, workspace); };
}

ToolPillSpec pillSpec(const char* key, QString label, const char* icon, QColor accent,
                      QString tooltip, std::function<void()> onTap) {
    ToolPillSpec spec;
    spec.key = QString::fromLatin1(key);
    spec.label = std::move(label);
    spec.icon = QString::fromLatin1(icon);
    spec.accent = accent;
    spec.tooltip = std::move(tooltip);
    spec.onTap = std::move(onTap);
    return spec;
}

}  // namespace

// --- the panel ---

bool mapToolsPanelVisible(const FreeformWorkspace& workspace, const MapUnderlayState& underlay) {
    // Tested first, so that a disposed workspace is not asked for its phase.
    if (workspace.isDisposed()) return false;
    if (mapSetupCardVisible(underlay) || underlay.calibration.has_value()) return false;
    const auto phase = workspace.phase();
    return phase == FreeformWorkflow::drawing || phase == FreeformWorkflow::result;
}

MapToolsPanel::MapToolsPanel(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("map-tools-panel"));
    setAttribute(Qt::WA_NoSystemBackground, true);
    // Children stack in the order they are added: toggle, four tools, close button. Hidden ones
    // take no room in the layout, so the collapsed column is only as large as the toggle.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);

    // The tap changes only the shared flag and notifies; the panel's own listener then runs
    // `refresh`, so a change of the flag made elsewhere has the same effect once it is notified.
    toggle_ = addPill(
        pillSpec("map-tools-toggle", text("ম্যাপ টুল"), "map", kTeal, text("ম্যাপ টুল খুলুন"), [this] {
            MapUnderlayState& underlay = mapUnderlayOf(workspace_);
            underlay.mapToolsOpen = true;
            underlay.notifyChanged(workspace_);
        }));
    scale_ = addPill(pillSpec("map-tool-scale", QStringLiteral("Scale / DPI"), "scale", kCyan,
                              text("Map scale ও DPI যেকোনো সময় পরিবর্তন করুন"), [this] {
                                  runTool(workspace_, this, "maps.openScale",
                                          [this] { openScaleSetupForCurrent(workspace_); });
                              }));
    // The fallback is made at the moment of the tap, so an action installed after the panel was
    // built is still found.
    calibrate_ = addPill(
        pillSpec("map-tool-calibrate", QStringLiteral("Manual Calibration"), "target", kAmber,
                 text("Automatic scale না মিললে পরিচিত দূরত্ব দিয়ে ঠিক করুন"), [this] {
                     runTool(workspace_, this, "maps.calibrate",
                             actionFallback(mapSetupActions().calibrateLayer, this, workspace_));
                 }));
    layers_ = addPill(pillSpec(
        "map-tool-layers", QStringLiteral("Map layers"), "layers", kBlue, QString(), [this] {
            runTool(workspace_, this, "maps.openLayers",
                    actionFallback(mapSetupActions().openLayers, this, workspace_));
        }));
    import_ = addPill(pillSpec("map-tool-import", text("ম্যাপ পরিমাপ"), "upload", kGreen,
                               text("PDF বা ছবি থেকে প্লট নিন"), [this] {
                                   runTool(workspace_, this, "maps.import",
                                           [this] { pickAndUploadMap(workspace_); });
                               }));

    close_ = new QToolButton(this);
    framework::setKey(close_, QStringLiteral("map-tools-close"));
    close_->setToolTip(text("ম্যাপ টুল লুকান"));
    close_->setIcon(namedFontIcon("close", QColor(0x0F, 0x1B, 0x2D), 18));
    close_->setIconSize(QSize(18, 18));
    close_->setCursor(Qt::PointingHandCursor);
    // The style sheet's radius of 18 is half of this 36, which makes the button round; the two
    // have to change together.
    close_->setFixedSize(36, 36);
    close_->setStyleSheet(
        QStringLiteral("QToolButton{background:white;color:#0F1B2D;border:1px solid #CBD5E1;"
                       "border-radius:18px;font-weight:700;}"
                       "QToolButton:pressed{background:#F1F5F9;}"));
    connect(close_, &QToolButton::clicked, this, [this] {
        MapUnderlayState& underlay = mapUnderlayOf(workspace_);
        underlay.mapToolsOpen = false;
        underlay.notifyChanged(workspace_);
    });
    column_->addWidget(close_, 0, Qt::AlignRight);

    // Listening starts only after every pill exists, because `refresh` uses all of their pointers.
    // The direct call below sets the first state without waiting for a notification.
    underlayListener_ = mapUnderlayOf(workspace_).listen([this] { refresh(); });
    workspaceListener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

MapToolsPanel::~MapToolsPanel() = default;

// The panel owns the pill as its parent. Right alignment keeps each pill at its own width instead
// of stretching it to the widest.
ToolPill* MapToolsPanel::addPill(ToolPillSpec spec) {
    auto* pill = new ToolPill(std::move(spec), this);
    column_->addWidget(pill, 0, Qt::AlignRight);
    return pill;
}

void MapToolsPanel::refresh() {
    if (workspace_.isDisposed()) return;
    const MapUnderlayState& underlay = mapUnderlayOf(workspace_);
    const std::size_t count = workspace_.document().mapDocuments.size();
    // Stays empty for a document without map layers, so no zero is shown.
    std::optional<QString> badge;
    if (count > 0) badge = QString::fromStdString(formatBengaliDigits(count));
    const bool open = underlay.mapToolsOpen;
    // Collapsed, only the toggle shows. Open with no layers, there are the import pill and the
    // close button; open with two layers, scale, calibration and layer list join them.
    const bool withLayers = open && count > 0;

    toggle_->setVisible(!open);
    toggle_->setBadge(badge);
    scale_->setVisible(withLayers);
    calibrate_->setVisible(withLayers);
    // Availability tests the same two things the tap tries, the command and the installed action,
    // so the conditions must change together. Scale and import need no such test because their
    // fallbacks are built in.
    calibrate_->setAvailable(workspace_.hasCommand("maps.calibrate") ||
                             mapSetupActions().calibrateLayer != nullptr);
    layers_->setVisible(withLayers);
    layers_->setAvailable(workspace_.hasCommand("maps.openLayers") ||
                          mapSetupActions().openLayers != nullptr);
    import_->setVisible(open);
    import_->setBadge(badge);
    import_->setBusy(underlay.busy);
    close_->setVisible(open);
}

// --- the host ---

MapToolsPanelHost::MapToolsPanelHost(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("map-tools-host"));
    setAttribute(Qt::WA_NoSystemBackground, true);
    panel_ = new MapToolsPanel(workspace_, this);
    // Opening or closing the panel changes its size.
    panel_->installEventFilter(this);
    // The host is not resized by a layout of its own parent here; it watches the parent's resizes
    // and takes over its size in `place`.
    if (parent) parent->installEventFilter(this);
    underlayListener_ = mapUnderlayOf(workspace_).listen([this] { follow(); });
    workspaceListener_ = workspace_.listen([this] { follow(); });
    follow();
}

MapToolsPanelHost::~MapToolsPanelHost() = default;

// Visibility has to be set before placing, since `place` reads it to choose between shrinking and
// covering the canvas.
void MapToolsPanelHost::follow() {
    panel_->setVisible(mapToolsPanelVisible(workspace_, mapUnderlayOf(workspace_)));
    place();
}

// A layout request reaches the panel when pills are shown, hidden or change their size hint. The
// events are only observed and still go on to their receiver.
bool MapToolsPanelHost::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == panel_ && event->type() == QEvent::LayoutRequest) ||
        (watched == parentWidget() && event->type() == QEvent::Resize)) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void MapToolsPanelHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void MapToolsPanelHost::place() {
    // Setting the host's geometry below can call `resizeEvent` at once, which calls back in here;
    // the flag turns that inner call away.
    if (placing_) return;
    placing_ = true;
    QWidget* area = parentWidget();
    // Asks whether the panel would show once the host does. Plain visibility would be false before
    // the host is first shown, and the panel would then be left unplaced.
    if (!panel_->isVisibleTo(this)) {
        // Nothing to show: no input of the canvas may land here.
        clearMask();
        setGeometry(QRect(area ? area->rect().topLeft() : QPoint(), QSize(0, 0)));
    } else {
        if (area) setGeometry(area->rect());
        // Brings the layout up to date first, so that the size hint counts the pills shown now and
        // not those of the previous state.
        if (panel_->layout()) panel_->layout()->activate();
        const QSize wanted = panel_->sizeHint();
        // In an 800 by 600 host the room is 780 by 580, and a panel of 200 by 300 lands at 590,
        // 290. A host narrower than both margins gives a room of 0 rather than a negative size.
        const QSize room(std::max(0, width() - 2 * kMargin), std::max(0, height() - 2 * kMargin));
        const QSize size = wanted.boundedTo(room);
        panel_->setGeometry(width() - kMargin - size.width(), height() - kMargin - size.height(),
                            size.width(), size.height());
        // The pills stand where the layout puts them in the new size, also before the host is
        // first shown (a hidden layout does not place its items by itself): the input region
        // below is read from them.
        if (panel_->layout()) {
            panel_->layout()->activate();
            panel_->layout()->setGeometry(panel_->rect());
        }
        // Only the pills take input; the gaps beside the narrower ones stay with the canvas.
        QRegion covered = panel_->childrenRegion().translated(panel_->pos());
        setMask(covered.isEmpty() ? QRegion(panel_->geometry()) : covered);
    }
    // Lowered before the announcement, so that a placing set off by it would not be turned away.
    placing_ = false;
    announceOverlayRegion(this);
}

WorkspacePanel mapToolsPanelOverlay(double order) {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = order;
    panel.composition = kMapsOverlayKey;
    // The parent given here is the area the host measures itself against and watches for resizes.
    panel.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new MapToolsPanelHost(workspace, parent);
    };
    return panel;
}

void installMapTools(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "maps");
    // Without a "maps" group nothing is added and the tools simply do not appear.
    if (!group) return;
    group->addPanel(mapToolsPanelOverlay());
}

}  // namespace quillmark::freeform
