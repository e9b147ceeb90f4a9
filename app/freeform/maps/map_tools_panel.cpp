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
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

const QColor kNavy(0x0F, 0x1B, 0x2D);
const QColor kTeal(0x0F, 0x76, 0x6E);
const QColor kCyan(0x08, 0x91, 0xB2);
const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kGreen(0x16, 0xA3, 0x4A);

// The pill's inner margin and the room its shadow takes around it.
constexpr int kPadLeft = 10;
constexpr int kPadRight = 12;
constexpr int kPadVertical = 8;
constexpr int kShadowSide = 2;
constexpr int kShadowBelow = 3;
constexpr int kIconSize = 17;
constexpr int kSpinnerSize = 16;
constexpr int kGap = 6;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void paintGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double x = box.x();
    const double y = box.y();
    const double s = box.width() / 17.0;
    auto at = [&](double px, double py) { return QPointF(x + px * s, y + py * s); };
    if (name == QLatin1String("map")) {
        QPainterPath fold;
        fold.moveTo(at(1.5, 4));
        fold.lineTo(at(6, 2));
        fold.lineTo(at(11, 4));
        fold.lineTo(at(15.5, 2));
        fold.lineTo(at(15.5, 13));
        fold.lineTo(at(11, 15));
        fold.lineTo(at(6, 13));
        fold.lineTo(at(1.5, 15));
        fold.closeSubpath();
        p.drawPath(fold);
        p.drawLine(at(6, 2), at(6, 13));
        p.drawLine(at(11, 4), at(11, 15));
    } else if (name == QLatin1String("scale")) {
        p.drawRoundedRect(QRectF(at(1.5, 5), at(15.5, 12)), 1.5 * s, 1.5 * s);
        for (int i = 0; i < 5; ++i) {
            const double tx = 4 + i * 2.5;
            p.drawLine(at(tx, 5), at(tx, i % 2 == 0 ? 8.5 : 7));
        }
    } else if (name == QLatin1String("target")) {
        p.drawEllipse(QRectF(at(3, 3), at(14, 14)));
        p.drawLine(at(8.5, 0.5), at(8.5, 5));
        p.drawLine(at(8.5, 12), at(8.5, 16.5));
        p.drawLine(at(0.5, 8.5), at(5, 8.5));
        p.drawLine(at(12, 8.5), at(16.5, 8.5));
    } else if (name == QLatin1String("layers")) {
        QPainterPath top;
        top.moveTo(at(8.5, 2));
        top.lineTo(at(15.5, 6));
        top.lineTo(at(8.5, 10));
        top.lineTo(at(1.5, 6));
        top.closeSubpath();
        p.drawPath(top);
        QPainterPath under;
        under.moveTo(at(1.5, 9.5));
        under.lineTo(at(8.5, 13.5));
        under.lineTo(at(15.5, 9.5));
        p.drawPath(under);
    } else if (name == QLatin1String("upload")) {
        p.drawLine(at(8.5, 2), at(8.5, 11));
        p.drawLine(at(5, 5.5), at(8.5, 2));
        p.drawLine(at(12, 5.5), at(8.5, 2));
        QPainterPath tray;
        tray.moveTo(at(2, 10.5));
        tray.lineTo(at(2, 15));
        tray.lineTo(at(15, 15));
        tray.lineTo(at(15, 10.5));
        p.drawPath(tray);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(box.center(), 3 * s, 3 * s);
    }
    p.restore();
}

// Runs `command` when the workspace has it, else `fallback`. A failing handler is logged: a
// tap on a pill must not take the canvas down with it.
void runTool(FreeformWorkspace& workspace, QWidget* context, const char* command,
             const std::function<void()>& fallback) {
    try {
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

// --- ToolPill ---

ToolPill::ToolPill(ToolPillSpec spec, QWidget* parent)
    : QAbstractButton(parent), spec_(std::move(spec)) {
    framework::setKey(this, spec_.key);
    setText(spec_.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!spec_.tooltip.isEmpty()) setToolTip(spec_.tooltip);
    spin_ = new QTimer(this);
    spin_->setInterval(60);
    connect(spin_, &QTimer::timeout, this, [this] {
        spinAngle_ = (spinAngle_ + 30) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Disabled while busy already; checked again because a tap may be queued behind the
        // change that made the pill busy.
        if (spec_.busy || !available_) return;
        if (spec_.onTap) spec_.onTap();
    });
    setBusy(spec_.busy);
}

ToolPill::~ToolPill() = default;

void ToolPill::setBadge(std::optional<QString> badge) {
    if (badge == spec_.badge) return;
    spec_.badge = std::move(badge);
    updateGeometry();
    update();
}

void ToolPill::setBusy(bool busy) {
    spec_.busy = busy;
    if (busy) {
        if (!spin_->isActive()) spin_->start();
    } else {
        spin_->stop();
        spinAngle_ = 0;
    }
    applyEnabled();
    update();
}

void ToolPill::setAvailable(bool available) {
    available_ = available;
    applyEnabled();
}

void ToolPill::applyEnabled() {
    setEnabled(available_ && !spec_.busy && spec_.onTap != nullptr);
}

QFont ToolPill::labelFont() const {
    QFont font = this->font();
    font.setPointSizeF(12.5);
    font.setBold(true);
    return font;
}

QFont ToolPill::badgeFont() const {
    QFont font = this->font();
    font.setPointSizeF(10.5);
    font.setWeight(QFont::ExtraBold);
    return font;
}

QSize ToolPill::sizeHint() const {
    const QFontMetrics label(labelFont());
    int width = kPadLeft + kIconSize + kGap + label.horizontalAdvance(spec_.label) + kPadRight;
    int content = std::max(kIconSize, label.height());
    if (spec_.badge) {
        const QFontMetrics badge(badgeFont());
        width += kGap + badge.horizontalAdvance(*spec_.badge) + 12;
        content = std::max(content, badge.height() + 2);
    }
    return {width + 2 * kShadowSide, content + 2 * kPadVertical + kShadowSide + kShadowBelow};
}

void ToolPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill =
        QRectF(rect()).adjusted(kShadowSide, kShadowSide, -kShadowSide, -kShadowBelow);
    const double radius = pill.height() / 2.0;
    const bool muted = !isEnabled() && !spec_.busy;
    const QColor accent = muted ? QColor(0x94, 0xA3, 0xB8) : spec_.accent;

    // A light navy shadow a little below the pill.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kNavy.red(), kNavy.green(), kNavy.blue(), 28));
    p.drawRoundedRect(pill.translated(0, 1.5), radius, radius);
    p.setBrush(isDown() ? QColor(0xF1, 0xF5, 0xF9) : QColor(Qt::white));
    QColor ring = accent;
    ring.setAlphaF(0.35);
    p.setPen(QPen(ring, 1));
    p.drawRoundedRect(pill, radius, radius);

    double x = pill.left() + kPadLeft;
    const double mid = pill.center().y();
    if (spec_.busy) {
        QPen arc(accent, 2);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        p.setBrush(Qt::NoBrush);
        const QRectF box(x + (kIconSize - kSpinnerSize) / 2.0 + 1, mid - kSpinnerSize / 2.0 + 1,
                         kSpinnerSize - 2, kSpinnerSize - 2);
        p.drawArc(box, -spinAngle_ * 16, 270 * 16);
    } else {
        paintGlyph(p, spec_.icon, QRectF(x, mid - kIconSize / 2.0, kIconSize, kIconSize), accent);
    }
    x += kIconSize + kGap;

    const QFontMetrics label(labelFont());
    p.setFont(labelFont());
    p.setPen(muted ? QColor(0x94, 0xA3, 0xB8) : kNavy);
    const int labelWidth = label.horizontalAdvance(spec_.label);
    p.drawText(QRectF(x, pill.top(), labelWidth + 1, pill.height()), Qt::AlignVCenter, spec_.label);
    x += labelWidth;

    if (spec_.badge) {
        x += kGap;
        const QFontMetrics badge(badgeFont());
        const QRectF tag(x, mid - (badge.height() + 2) / 2.0,
                         badge.horizontalAdvance(*spec_.badge) + 12, badge.height() + 2);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(tag, 10, 10);
        p.setFont(badgeFont());
        p.setPen(Qt::white);
        p.drawText(tag, Qt::AlignCenter, *spec_.badge);
    }
}

// --- the panel ---

bool mapToolsPanelVisible(const FreeformWorkspace& workspace, const MapUnderlayState& underlay) {
    if (workspace.isDisposed()) return false;
    if (mapSetupCardVisible(underlay) || underlay.calibration.has_value()) return false;
    const auto phase = workspace.phase();
    return phase == FreeformWorkflow::drawing || phase == FreeformWorkflow::result;
}

MapToolsPanel::MapToolsPanel(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("map-tools-panel"));
    setAttribute(Qt::WA_NoSystemBackground, true);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(6);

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
    close_->setText(QStringLiteral("✕"));
    close_->setCursor(Qt::PointingHandCursor);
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

    underlayListener_ = mapUnderlayOf(workspace_).listen([this] { refresh(); });
    workspaceListener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

MapToolsPanel::~MapToolsPanel() = default;

ToolPill* MapToolsPanel::addPill(ToolPillSpec spec) {
    auto* pill = new ToolPill(std::move(spec), this);
    column_->addWidget(pill, 0, Qt::AlignRight);
    return pill;
}

void MapToolsPanel::refresh() {
    if (workspace_.isDisposed()) return;
    const MapUnderlayState& underlay = mapUnderlayOf(workspace_);
    const std::size_t count = workspace_.document().mapDocuments.size();
    std::optional<QString> badge;
    if (count > 0) badge = QString::fromStdString(formatBengaliDigits(count));
    const bool open = underlay.mapToolsOpen;
    const bool withLayers = open && count > 0;

    toggle_->setVisible(!open);
    toggle_->setBadge(badge);
    scale_->setVisible(withLayers);
    calibrate_->setVisible(withLayers);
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
    if (parent) parent->installEventFilter(this);
    underlayListener_ = mapUnderlayOf(workspace_).listen([this] { follow(); });
    workspaceListener_ = workspace_.listen([this] { follow(); });
    follow();
}

MapToolsPanelHost::~MapToolsPanelHost() = default;

void MapToolsPanelHost::follow() {
    panel_->setVisible(mapToolsPanelVisible(workspace_, mapUnderlayOf(workspace_)));
    place();
}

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
    if (placing_) return;
    placing_ = true;
    QWidget* area = parentWidget();
    if (!panel_->isVisibleTo(this)) {
        // Nothing to show: no input of the canvas may land here.
        clearMask();
        setGeometry(QRect(area ? area->rect().topLeft() : QPoint(), QSize(0, 0)));
    } else {
        if (area) setGeometry(area->rect());
        if (panel_->layout()) panel_->layout()->activate();
        const QSize wanted = panel_->sizeHint();
        const QSize room(std::max(0, width() - 2 * kMargin), std::max(0, height() - 2 * kMargin));
        const QSize size = wanted.boundedTo(room);
        panel_->setGeometry(width() - kMargin - size.width(), height() - kMargin - size.height(),
                            size.width(), size.height());
        if (panel_->layout()) panel_->layout()->activate();
        // Only the pills take input; the gaps beside the narrower ones stay with the canvas.
        QRegion covered = panel_->childrenRegion().translated(panel_->pos());
        setMask(covered.isEmpty() ? QRegion(panel_->geometry()) : covered);
    }
    placing_ = false;
}

WorkspacePanel mapToolsPanelOverlay(double order) {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = order;
    panel.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new MapToolsPanelHost(workspace, parent);
    };
    return panel;
}

void installMapTools(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "maps");
    if (!group) return;
    group->addPanel(mapToolsPanelOverlay());
}

}  // namespace quillmark::freeform
