/*
 * Provides the bars for line thickness, font size and whole-plan rotation, the CAD tools palette
 * with its pins, and the commands that start those tools. Whether the thickness bar and the
 * rotation mode are on is kept in one record attached to the workspace; the functions change it
 * and then refresh, and the panels' visible rules read it back. Rotation works on the document's
 * stored JSON form, so nested coordinates turn together, and is then copied back field by field.
 * The palette tiles and the pinned rail items run the same entry actions. installAnnotationBars
 * ties it together by adding commands, panels and hooks to the annotations group.
 */
#include "freeform/tools/annotation_bars.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string_view>
#include <utility>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/cad/cad_command_group.h"
#include "freeform/cad/cad_commands.h"
#include "freeform/canvas/canvas_keys.h"
#include "freeform/dialogs/live_sheet.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_tear_downs.h"
#include "freeform/panel/panel_kit.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/tools/action_availability.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/tools/free_text_dialog.h"
#include "freeform/tools/overlay_host.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

// The name under which a workspace holds its AnnotationBars record. It must stay distinct from
// other attachments' names.
inline constexpr const char* kBarsAttachment = "freeform-annotation-bars";
inline constexpr int kRepeatMs = 110;
inline constexpr int kOneDegreeButtonHeight = 44;

// Interface state of one workspace, kept outside the document.
struct AnnotationBars {
    bool lineBar = false;
    // Empty means the rotation mode is off; zero means it is on with nothing turned yet. The value
    // is the sum of the steps in degrees since the mode began.
    std::optional<double> rotation;
};

// Reads and writes go through this one lookup, so the bars, the rules and the hooks share the same
// record.
AnnotationBars& barsOf(FreeformWorkspace& workspace) {
    return workspace.attachment<AnnotationBars>(kBarsAttachment);
}

QString annotationText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The bars' button text, and the rotation bar's title on its amber panel.
const QColor kBarInk(0x0F, 0x1B, 0x2D);
const QColor kRotationInk(0x92, 0x40, 0x0E);

QString barButtonStyle() {
    return QStringLiteral(
        "QPushButton{background:white;color:#0F1B2D;border:1px solid #E0E3DE;"
        "border-radius:8px;padding:5px 9px;font-weight:700;}"
        "QPushButton:pressed{background:#F1F5F9;}");
}

// Without a focus policy a click leaves the keyboard focus where it was.
QPushButton* barButton(const QString& caption, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    framework::setKey(button, key);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(barButtonStyle());
    return button;
}

// Brings an angle into the range above -180 up to and including 180: 190 becomes -170, and -180
// becomes 180. The value must be finite, since the loops would not end on an infinite one.
double normalisedDegrees(double value) {
    while (value > 180) value -= 360;
    while (value <= -180) value += 360;
    return value;
}

// Walks the JSON tree and turns what it recognises by key: positions around the pivot, offsets as
// plain vectors, label angles by addition. parentKey is the key under which the current value was
// found, and it is what tells a position from a label offset when both use x and y.
void rotateWalk(Json& value, const std::string& parentKey, PlanePoint pivot, double cosA,
                double sinA, double angle, std::set<const void*>& seen) {
    if (value.is_array()) {
        // The set holds the addresses already visited, so a node cannot be turned twice within one
        // walk.
        if (!seen.insert(&value).second) return;
        // Items inherit the array's own key, so an array of label offsets would still be treated
        // as offsets.
        for (Json& item : value) rotateWalk(item, parentKey, pivot, cosA, sinA, angle, seen);
        return;
    }
    if (!value.is_object()) return;
    if (!seen.insert(&value).second) return;
    // Both members of a pair must pass this test. A null, a text or a non-finite number leaves the
    // pair as it was.
    auto finite = [&value](const char* key) {
        return value.contains(key) && value[key].is_number() &&
               std::isfinite(value[key].get<double>());
    };
    if (finite("x") && finite("y")) {
        const double x = value["x"].get<double>();
        const double y = value["y"].get<double>();
        // An offset is a direction and length from its label's anchor, so the pivot must not
        // enter. At 90 degrees the offset (2, 0) becomes (0, 2), while the position (3, 1) around
        // the pivot (1, 1) becomes (1, 3).
        if (parentKey == "labelOffset") {
            value["x"] = x * cosA - y * sinA;
            value["y"] = x * sinA + y * cosA;
        } else {
            value["x"] = pivot.x + (x - pivot.x) * cosA - (y - pivot.y) * sinA;
            value["y"] = pivot.y + (x - pivot.x) * sinA + (y - pivot.y) * cosA;
        }
    }
    if (finite("offsetX") && finite("offsetY")) {
        const double x = value["offsetX"].get<double>();
        const double y = value["offsetY"].get<double>();
        value["offsetX"] = x * cosA - y * sinA;
        value["offsetY"] = x * sinA + y * cosA;
    }
    if (finite("labelRotation")) {
        value["labelRotation"] = normalisedDegrees(value["labelRotation"].get<double>() + angle);
    }
    for (auto& [key, item] : value.items()) {
        // These members were dealt with above. The others are walked with their own key as the new
        // parentKey.
        if (key == "x" || key == "y" || key == "offsetX" || key == "offsetY" ||
            key == "labelRotation") {
            continue;
        }
        rotateWalk(item, key, pivot, cosA, sinA, angle, seen);
    }
}

// The centre of the box of the boundary (solved corners first, else the drawn ones; failing
// both, the sub-plots and CAD boundaries).
std::optional<PlanePoint> rotationPivot(const ProjectDocument& document) {
    std::vector<PlanePoint> points;
    for (const auto& p : document.exactPoints) {
        if (p && std::isfinite(p->x) && std::isfinite(p->y)) points.push_back({p->x, p->y});
    }
    // The drawn corners stand in only when the solved list is empty, so the two versions of the
    // boundary are not mixed in one box.
    if (document.exactPoints.empty()) {
        for (const BoundaryPoint& p : document.points) {
            if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back({p.x, p.y});
        }
    }
    if (points.empty()) {
        for (const PlotRecord& record : document.subPlots) {
            for (const BoundaryPoint& p : plotBase(record).points) {
                if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back({p.x, p.y});
            }
        }
        for (const CadBoundary& boundary : document.cadBoundaries) {
            for (const BoundaryPoint& p : boundary.points) {
                if (std::isfinite(p.x) && std::isfinite(p.y)) points.push_back({p.x, p.y});
            }
        }
    }
    if (points.empty()) return std::nullopt;
    // Starting from the first point is possible because an empty list has already returned.
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const PlanePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The middle of the box, not the mean of the corners: (0, 0), (10, 4) and (2, 8) give (5, 4),
    // while their mean would be (4, 4). Extra corners along one side therefore do not pull the
    // pivot.
    return PlanePoint{(minX + maxX) / 2, (minY + maxY) / 2};
}

bool anyMapShown(const ProjectDocument& document) {
    return std::any_of(document.mapDocuments.begin(), document.mapDocuments.end(),
                       [](const MapLayer& layer) { return layer.visible; });
}

// A preview can be recorded in the document or in the division panel's state, so both places are
// asked. The rotation refuses to run while either says yes.
bool patternPreviewed(FreeformWorkspace& workspace) {
    const auto& distribution = workspace.document().autoDistribution;
    if (distribution && distribution->is_object() &&
        distribution->value("previewing", false) == true)
        return true;
    const auto& panel = partitionPhaseStateOf(workspace).panelState;
    return panel && panel->previewActive;
}

// --- the floating hosts ---

class BarCard : public QFrame {
  public:
    // The style selector carries the key, so frames inside the card, such as the thickness sample,
    // do not take on its border and background.
    BarCard(const QString& key, const QString& background, QWidget* parent = nullptr)
        : QFrame(parent) {
        framework::setKey(this, key);
        setStyleSheet(QStringLiteral("QFrame#%1{background:%2;border:1px solid #E0E3DE;"
                                     "border-radius:12px;}QLabel{background:none;}")
                          .arg(key, background));
    }
};

// Builds the bar from the settings as they are now. The scale is captured by the buttons, so the
// bar has to be built anew after a change for the next press to continue from the new value.
QWidget* lineThicknessBar(FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    const double scale = workspace.settings().lineThicknessScale;
    auto* bar = new BarCard(QStringLiteral("line-thickness-control"), QStringLiteral("white"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    auto* icon = new QLabel(bar);
    framework::setKey(icon, QStringLiteral("thickness-icon"));
    showSign(icon, QStringLiteral("line_weight"), 18, QColor(0x4A, 0x5A, 0x70));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    // The steps and the close button are the icon font's glyphs, their names as tooltips, as the
    // line-weight icon that leads the bar.
    const auto glyphButton = [bar](const char* glyph, const char* key, const QString& name) {
        QPushButton* button = barButton(QString(), QString::fromLatin1(key), bar);
        button->setIcon(namedFontIcon(glyph, kBarInk, 18));
        button->setIconSize(QSize(18, 18));
        button->setProperty("iconName", QString::fromLatin1(glyph));
        button->setToolTip(name);
        button->setAccessibleName(name);
        return button;
    };
    QPushButton* minus = glyphButton("remove", "thickness-minus", annotationText("Thickness কমান"));
    QObject::connect(minus, &QPushButton::clicked, bar, [ref, scale] {
        // May ask for a value outside the range, such as 0.4 from 0.5; setLineThicknessScale
        // limits it.
        if (FreeformWorkspace* ws = ref.get()) setLineThicknessScale(*ws, scale - 0.1);
    });
    row->addWidget(minus);
    auto* sample = new QFrame(bar);
    // The sample is drawn at three pixels per unit of scale, rounded up, and at least two pixels
    // high: scale 0.5 gives 2, scale 1 gives 3 and scale 3 gives 9.
    sample->setFixedSize(46, static_cast<int>(std::ceil(std::max(1.5, 3 * scale))));
    QColor colour(QString::fromStdString(workspace.settings().mainLineColor));
    // A stored colour that Qt cannot read is replaced by red, so the sample stays visible.
    if (!colour.isValid()) colour = QColor(0xEF, 0x44, 0x44);
    sample->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(colour.name()));
    row->addWidget(sample, 0, Qt::AlignVCenter);
    // Shown as a whole percentage in Bengali digits. lround absorbs the small errors of tenths, so
    // a scale of 1.1 reads as 110.
    auto* value =
        new QLabel(QString::fromStdString(
                       formatBengaliDigits(static_cast<long long>(std::lround(scale * 100))) + "%"),
                   bar);
    framework::setKey(value, QStringLiteral("thickness-value"));
    value->setStyleSheet(QStringLiteral("font-weight:700;color:#0F1B2D;"));
    row->addWidget(value);
    QPushButton* plus = glyphButton("add", "thickness-plus", annotationText("Thickness বাড়ান"));
    QObject::connect(plus, &QPushButton::clicked, bar, [ref, scale] {
        if (FreeformWorkspace* ws = ref.get()) setLineThicknessScale(*ws, scale + 0.1);
    });
    row->addWidget(plus);
    QPushButton* close = glyphButton("close", "thickness-close", annotationText("বন্ধ"));
    QObject::connect(close, &QPushButton::clicked, bar, [ref] {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        // The panel's visible rule reads this flag. The refresh that follows is what makes the
        // workspace ask the rule again.
        barsOf(*ws).lineBar = false;
        ws->refreshSelection();
    });
    row->addWidget(close);
    return bar;
}

// A 1° button of the plan rotation: rotate-left (direction off) or rotate-right (direction on).
// A tap turns once with an undo step; held, it turns at once and then every 110 ms without
// further undo steps, so one undo takes the whole hold back. The hold lasts until the button is
// let go, wherever the pointer has slid meanwhile, or until the button is hidden, disabled or
// gone. `onStep` gets whether the step asks for an undo snapshot.
class OneDegreeRotateButton : public QPushButton {
  public:
    // Sets up the look and the timer but does not start it. onStep is called with true for the
    // press itself and with false from the timer.
    OneDegreeRotateButton(bool direction, std::function<void(bool recordUndo)> onStep,
                          const QString& key, QWidget* parent)
        : QPushButton(parent), onStep_(std::move(onStep)), repeat_(new QTimer(this)) {
        setText(QStringLiteral("১°"));
        framework::setKey(this, key);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setStyleSheet(barButtonStyle());
        // Held down for a while, so a full finger's height.
        setFixedHeight(kOneDegreeButtonHeight);
        setIcon(namedFontIcon(direction ? "rotate_right" : "rotate_left", kBarInk, 18));
        setIconSize(QSize(18, 18));
        repeat_->setInterval(kRepeatMs);
        // The timer is the button's child: it goes with the button.
        QObject::connect(repeat_, &QTimer::timeout, this, [this] { onStep_(false); });
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The base class goes first because isDown, tested below, is set by its handling of this
        // press.
        QPushButton::mousePressEvent(event);
        // Only a press of the button itself starts a hold; sliding back onto the button while
        // it is held (which presses it again in the button's own eyes) does not.
        if (event->button() != Qt::LeftButton || repeat_->isActive() || !isDown()) return;
        // The first step asks for the undo snapshot before the timer can add further steps, so the
        // snapshot holds the plan as it was before the hold.
        onStep_(true);
        repeat_->start();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Stops whether or not the pointer is still over the button. A release of another mouse
        // button does not end the hold.
        if (event->button() == Qt::LeftButton) repeat_->stop();
        QPushButton::mouseReleaseEvent(event);
    }
    void hideEvent(QHideEvent* event) override {
        // A hidden button may get no release event, and the timer would then go on turning the
        // plan.
        repeat_->stop();
        QPushButton::hideEvent(event);
    }
    void changeEvent(QEvent* event) override {
        // Disabling the button ends the hold too; enabling it again does not resume the hold.
        if (event->type() == QEvent::EnabledChange && !isEnabled()) repeat_->stop();
        QPushButton::changeEvent(event);
    }

  private:
    std::function<void(bool)> onStep_;
    // An active timer means a hold is under way; mousePressEvent relies on that to ignore repeated
    // presses.
    QTimer* repeat_;
};

// The angle turned so far, following the workspace itself: the bar is kept while the rotation
// mode is on, so that a held 1° button is not rebuilt away under the finger by its own step.
class RotationAngleLabel : public QLabel {
  public:
    RotationAngleLabel(FreeformWorkspace& workspace, QWidget* parent) : QLabel(parent) {
        // The callback holds guarded references to both the workspace and the label, so a
        // notification that arrives after either is gone does nothing.
        const WorkspaceRef ref(workspace);
        const QPointer<QLabel> self(this);
        const auto follow = [ref, self] {
            FreeformWorkspace* ws = ref.get();
            if (!ws || !self) return;
            self->setText(
                QString::fromStdString(formatRotationAngle(planRotationAngle(*ws).value_or(0))));
        };
        // Run once by hand for the first text; afterwards the workspace's notifications run it.
        follow();
        listening_ = workspace.listen(follow);
    }

  private:
    // Held as a member so that the subscription lasts as long as the label does.
    framework::Subscription listening_;
};

// Builds the title row with the running angle and the done button, then the row of step buttons,
// then a hint about holding. The buttons reach the workspace through a reference that may have
// become empty, and do nothing in that case.
QWidget* planRotationBar(FreeformWorkspace& workspace) {
    const WorkspaceRef ref(workspace);
    auto* bar = new QWidget();
    bar->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(6);
    auto* title = new QHBoxLayout();
    auto* headingIcon = new QLabel(bar);
    framework::setKey(headingIcon, QStringLiteral("plan-rotate-icon"));
    showSign(headingIcon, QStringLiteral("rotate_right"), 18, kRotationInk);
    title->addWidget(headingIcon);
    auto* heading = new QLabel(annotationText("সম্পূর্ণ নকশা ঘোরান"), bar);
    heading->setStyleSheet(QStringLiteral("font-weight:800;color:#92400E;"));
    title->addWidget(heading, 1);
    auto* angle = new RotationAngleLabel(workspace, bar);
    framework::setKey(angle, QStringLiteral("plan-rotate-angle"));
    angle->setStyleSheet(QStringLiteral("color:#92400E;font-weight:600;"));
    title->addWidget(angle);
    QPushButton* done =
        barButton(annotationText("ঘোরানো শেষ করুন"), QStringLiteral("rotate-done"), bar);
    done->setIcon(namedFontIcon("check", kBarInk, 18));
    done->setIconSize(QSize(18, 18));
    QObject::connect(done, &QPushButton::clicked, bar, [ref] {
        if (FreeformWorkspace* ws = ref.get()) finishPlanRotation(*ws);
    });
    title->addWidget(done);
    column->addLayout(title);
    auto* steps = new QHBoxLayout();
    // The left-turning button comes first and steps by -1; the right-turning one steps by +1.
    for (const bool direction : {false, true}) {
        const double degrees = direction ? 1 : -1;
        steps->addWidget(new OneDegreeRotateButton(
            direction,
            [ref, degrees](bool recordUndo) {
                // Passes on the button's word about the undo step: true for the first turn of a
                // hold and false for the repeats.
                if (FreeformWorkspace* ws = ref.get()) rotatePlanStep(*ws, degrees, recordUndo);
            },
            direction ? QStringLiteral("rotate-p1") : QStringLiteral("rotate-m1"), bar));
    }
    const std::pair<const char*, double> fixed[] = {
        {"rotate-m90", -90}, {"rotate-180", 180}, {"rotate-p90", 90}};
    // Matched to the fixed steps by index, so the two arrays must keep the same order and length.
    const char* captions[] = {"-90°", "180°", "+90°"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* button =
            barButton(annotationText(captions[i]), QString::fromLatin1(fixed[i].first), bar);
        const double step = fixed[i].second;
        QObject::connect(button, &QPushButton::clicked, bar, [ref, step] {
            if (FreeformWorkspace* ws = ref.get()) rotatePlanStep(*ws, step);
        });
        steps->addWidget(button);
    }
    QPushButton* reset = barButton(QStringLiteral("0°"), QStringLiteral("rotate-reset"), bar);
    // The added rule has the same selector as the base style and comes later, so its colours win
    // while the border and padding remain.
    reset->setStyleSheet(reset->styleSheet() +
                         QStringLiteral("QPushButton{color:#B45309;background:#FEF3C7;}"));
    QObject::connect(reset, &QPushButton::clicked, bar, [ref] {
        if (FreeformWorkspace* ws = ref.get()) resetPlanRotation(*ws);
    });
    steps->addWidget(reset);
    column->addLayout(steps);
    auto* hint = new QLabel(annotationText("১° বোতাম চেপে ধরে রাখলে ঘুরতেই থাকবে"), bar);
    hint->setStyleSheet(QStringLiteral("color:#92400E;font-size:11px;"));
    column->addWidget(hint);
    return new kit::FloatingToolSheet(QStringLiteral("plan-rotate-bar"), bar,
                                      QColor(0xFD, 0xE6, 0x8A));
}

// --- the CAD Tools palette ---

struct CadToolEntry {
    // Must equal one of the headings listed in buildCadToolsPalette; an entry with another
    // category would not be shown.
    const char* category;
    // Also the key by which paletteGlyph finds the tile's icon.
    const char* id;
    const char* label;
    // Small text under the label, or null for none.
    const char* badge;
    // The name used in the pin settings, or null for a tool that cannot be pinned and so stays in
    // the palette.
    const char* pinId;
    // Gets the widget that asked for the tool, for use as the context of a command, and the
    // workspace to act on. Several actions need just the workspace.
    std::function<void(QWidget*, FreeformWorkspace&)> action;
};

const std::vector<CadToolEntry>& cadToolEntries() {
    using W = FreeformWorkspace;
    // Built once and kept for the life of the program, so the index a tile remembers still finds
    // its entry after the palette has closed. The order here is the order of the tiles within a
    // category.
    static const std::vector<CadToolEntry> entries = {
        {"Draw", "polyline", "Polyline", nullptr, "polyline",
         [](QWidget*, W& ws) { startPolylineTool(ws); }},
        {"Draw", "arc", "Arc", nullptr, "arc", [](QWidget*, W& ws) { startArcTool(ws); }},
        {"Draw", "boundary", "Boundary", "BO", "boundary",
         [](QWidget* c, W& ws) { (void)ws.runCommand(kStartBoundaryCommand, c, false); }},
        {"Draw", "autoBoundary", "Auto BO", "+ Dimension", "autoBoundary",
         [](QWidget* c, W& ws) { (void)ws.runCommand(kStartBoundaryCommand, c, true); }},
        {"Measure", "line", "Line", nullptr, "line",
         [](QWidget* c, W& ws) { (void)ws.runCommand(kStartLineCommand, c); }},
        {"Measure", "dimension", "Dimension", nullptr, "dimension",
         [](QWidget*, W& ws) { startDimension(ws); }},
        {"Measure", "fakeDim", "Fake Dim", "স্কেলবিহীন", nullptr,
         [](QWidget*, W& ws) { startScalelessDimension(ws); }},
        {"Edit & Style", "move", "Move", nullptr, nullptr,
         [](QWidget*, W& ws) { startMoveTool(ws); }},
        {"Edit & Style", "rotate", "Rotate", nullptr, nullptr,
         [](QWidget*, W& ws) { startPlanRotation(ws); }},
        {"Edit & Style", "text", "Text", nullptr, "text",
         [](QWidget* c, W& ws) { (void)ws.runCommand(kOpenTextToolCommand, c); }},
        {"Edit & Style", "labels", "Labels", nullptr, nullptr,
         [](QWidget*, W& ws) { setAnnotationBars(ws, true, false); }},
        {"View", "fit", "Fit", nullptr, nullptr, [](QWidget*, W& ws) { ws.fitToContent(); }},
        {"View", "grid", "Grid", nullptr, nullptr,
         [](QWidget*, W& ws) {
             ws.updateSettings([](WorkspaceSettings& s) { s.showGridBg = !s.showGridBg; });
         }},
        {"View", "ruler", "Ruler", nullptr, nullptr,
         [](QWidget*, W& ws) {
             ws.updateSettings([](WorkspaceSettings& s) { s.showRuler = !s.showRuler; });
         }},
    };
    return entries;
}

// The tools offered as pin switches. The ids have to match the pinId values of the palette entries
// and the ids in pinnedCadToolRailItems, or a pin would switch something that does not appear.
const std::pair<const char*, const char*> kPinnable[] = {
    {"line", "Line"},         {"dimension", "Dimension"},
    {"boundary", "Boundary"}, {"autoBoundary", "Auto BO"},
    {"polyline", "Polyline"}, {"arc", "Arc"},
    {"text", "Text"}};

// A null pinId counts as not pinned.
bool pinned(const FreeformWorkspace& workspace, const char* pinId) {
    const auto& pins = workspace.settings().pinnedCadTools;
    return pinId && std::find(pins.begin(), pins.end(), pinId) != pins.end();
}

// The palette's dialog is at most this wide.
constexpr int kCadPaletteMaxWidth = 560;

// The icon font's glyph of each palette tile, by the entry's id.
const char* paletteGlyph(const char* id) {
    static const std::pair<const char*, const char*> kGlyphs[] = {{"polyline", "polyline"},
                                                                  {"arc", "looks"},
                                                                  {"boundary", "crop_free"},
                                                                  {"autoBoundary", "auto_fix_high"},
                                                                  {"line", "horizontal_rule"},
                                                                  {"dimension", "straighten"},
                                                                  {"fakeDim", "design_services"},
                                                                  {"move", "open_with"},
                                                                  {"rotate", "rotate_right"},
                                                                  {"text", "text_fields"},
                                                                  {"labels", "format_size"},
                                                                  {"fit", "fit_screen"},
                                                                  {"grid", "grid_on"},
                                                                  {"ruler", "square_foot"}};
    // Compares the characters, since equal literals need not share one address. An id without a
    // row in the table is used as the glyph name itself.
    for (const auto& [entry, glyph] : kGlyphs)
        if (std::string_view(entry) == id) return glyph;
    return id;
}

// `opener` asked for the palette; an entry that opens a dialog of its own asks from it, since the
// palette is gone by then.
QWidget* buildCadToolsPalette(FreeformWorkspace& workspace, QWidget* parent,
                              const QPointer<QWidget>& opener,
                              const std::shared_ptr<int>& scrolled) {
    // Lays out the unpinned tools by category, then the pin switches and a note, all inside a card
    // with a scroll area. scrolled outlives the card and carries the scroll position from one
    // build to the next.
    const WorkspaceRef ref(workspace);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const char* category : {"Draw", "Measure", "Edit & Style", "View"}) {
        column->addWidget(new QLabel(QString::fromUtf8(category), body));
        auto* chips = new ::quillmark::kit::WrapLayout(nullptr, 6, 6, Qt::AlignLeft);
        const auto& entries = cadToolEntries();
        // Four tiles fill a row of the dialog; a narrower window wraps them.
        // The rows' scroll bar takes its width from the row.
        const int windowWidth =
            std::min(parent && parent->window() ? parent->window()->width() : kCadPaletteMaxWidth,
                     kCadPaletteMaxWidth) -
            body->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const CadToolEntry& entry = entries[i];
            // A pinned tool has its place on the rail, so its tile is left out here until it is
            // unpinned.
            if (std::string(entry.category) != category || pinned(workspace, entry.pinId)) continue;
            kit::CadCommand command;
            command.id = QString::fromLatin1(entry.id);
            command.label = QString::fromUtf8(entry.label);
            if (entry.badge) command.subLabel = QString::fromUtf8(entry.badge);
            command.icon = QString::fromLatin1(paletteGlyph(entry.id));
            auto* tile = new kit::CadCommandCard(
                std::move(command),
                [body, ref, i, opener] {
                    // The palette is closed before the action runs, so a dialog opened by the
                    // action does not end up on top of it. The opener is a guarded pointer and
                    // arrives as null if that widget has been destroyed.
                    framework::closeModal(body);
                    if (FreeformWorkspace* ws = ref.get())
                        cadToolEntries()[i].action(opener.data(), *ws);
                },
                windowWidth, body);
            chips->addWidget(tile);
        }
        column->addLayout(chips);
    }
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(new QLabel(QStringLiteral("Pin outside"), body));
    auto* pins = new ::quillmark::kit::WrapLayout(nullptr, 6, 6, Qt::AlignLeft);
    for (const auto& [pinId, label] : kPinnable) {
        const std::string id = pinId;
        auto* toggle = new kit::PinToggleChip(
            QStringLiteral("pin-") + QString::fromLatin1(pinId), QString::fromUtf8(label),
            pinned(workspace, pinId),
            [ref, id] {
                // Changes the settings, after which the palette is built again with the tile moved
                // in or out.
                if (FreeformWorkspace* ws = ref.get()) toggleCadToolPin(*ws, id);
            },
            body);
        pins->addWidget(toggle);
    }
    column->addLayout(pins);
    auto* note = new QLabel(
        annotationText("BO vector Line/Polyline/plot boundary থেকে বন্ধ জায়গা শনাক্ত করে; raster "
                       "map-এর pixel-line আগে trace করতে হবে।"),
        body);
    note->setWordWrap(true);
    column->addWidget(note);
    // The palette is built anew on every change (a pin switched, say): the rows stay where the
    // user had scrolled them.
    auto* card = new SectionCard(QStringLiteral("CAD Tools"),
                                 annotationText("ক্যাটাগরি অনুযায়ী সাজানো"), {}, body, nullptr,
                                 QMargins(16, 16, 16, 16), QStringLiteral("cad-tools-palette"),
                                 parent);
    QScrollArea* scroll = card->scrollArea();
    framework::setKey(scroll, QStringLiteral("cad-tools-rows"));
    QScrollBar* bar = scroll->verticalScrollBar();
    // A new card has no scroll range until it is laid out, so the old position can be set only
    // once the range arrives. If the new range is shorter, the bar limits the value to its end.
    QObject::connect(bar, &QScrollBar::rangeChanged, scroll,
                     [bar, scrolled](int, int) { bar->setValue(*scrolled); });
    // While the range is empty the value is forced to 0, and storing that would lose the
    // remembered position. With 120 stored, the new bar's 0 is ignored until the range becomes,
    // say, 0 to 300.
    QObject::connect(bar, &QScrollBar::valueChanged, scroll, [scrolled, bar](int value) {
        if (bar->maximum() > 0) *scrolled = value;
    });
    return card;
}

// Adapts an action that needs just the workspace to the command signature. The widget and the
// argument are ignored, and the returned future is already complete because the action has
// finished.
CommandHandler simple(std::function<void(FreeformWorkspace&)> run) {
    return [run = std::move(run)](QWidget*, FreeformWorkspace& workspace, const std::any&) {
        run(workspace);
        return framework::readyFuture();
    };
}

}  // namespace

// Starts drawing the boundary as straight sides, or goes on with one that was closed. The steps of
// other annotation tools are released first, even if the phase then refuses the tool.
void startPolylineTool(FreeformWorkspace& workspace) {
    releaseAnnotationSteps(workspace);
    if (workspace.phase() != FreeformWorkflow::drawing) {
        workspace.showToast("Polyline আঁকার জন্য অঙ্কন workspace-এ আসুন।");
        return;
    }
    ProjectDocument& document = workspace.document();
    // Resumes when the polyline was explicitly ended, which is different from the flag being
    // unset, and at least three points exist. Otherwise the tool simply starts in draw mode.
    if (document.polylineCommandActive == std::optional<bool>(false) &&
        document.points.size() >= 3) {
        // The false keeps this switch from becoming an undo step of its own, as no geometry
        // changes.
        workspace.applyChange([](ProjectDocument& d) { d.polylineCommandActive = true; }, false);
        workspace.showToast("Polyline আবার সক্রিয়—শেষ point থেকে আঁকা চালিয়ে যান।");
    }
    setDrawingMode(workspace, "draw");
}

void startArcTool(FreeformWorkspace& workspace) {
    releaseAnnotationSteps(workspace);
    if (workspace.phase() != FreeformWorkflow::drawing) {
        workspace.showToast("Arc আঁকার জন্য অঙ্কন workspace-এ আসুন।");
        return;
    }
    // Sub-plots already exist inside the boundary, so bending one of its sides is refused. The
    // message tells the user to remove them or to begin a new project.
    if (!workspace.document().subPlots.empty()) {
        workspace.showError(
            "ভাগবণ্টনের পরে মূল boundary-তে নতুন arc বসানো যাবে না। আগে subplot সরান বা নতুন "
            "project-এ boundary তৈরি করুন।");
        return;
    }
    setDrawingMode(workspace, "curve");
    workspace.showToast("যে বাহুটি বাঁকা করবেন, তার মাঝামাঝি ধরে কাঙ্ক্ষিত দিকে টানুন।");
}

// Works in the drawing phase; elsewhere the user is told to select the item on the canvas instead.
void startMoveTool(FreeformWorkspace& workspace) {
    releaseAnnotationSteps(workspace);
    if (workspace.phase() != FreeformWorkflow::drawing) {
        workspace.showToast("এই view-তে object/label সরাতে canvas item select করুন।");
        return;
    }
    setDrawingMode(workspace, "move");
}

bool lineThicknessBarOpen(FreeformWorkspace& workspace) {
    return barsOf(workspace).lineBar;
}

// Sets both bars at once, so opening one closes the other. The single refresh comes last, when the
// two flags already agree.
void setAnnotationBars(FreeformWorkspace& workspace, bool fontBar, bool lineBar) {
    AnnotationBars& bars = barsOf(workspace);
    bars.lineBar = lineBar;
    // Opening a bar ends the rotation mode, while closing both leaves a rotation in progress
    // alone.
    if (fontBar || lineBar) bars.rotation.reset();
    setFontPanelOpen(workspace, fontBar);
    workspace.refreshSelection();
}

void setLineThicknessScale(FreeformWorkspace& workspace, double value) {
    // Rounds to tenths before limiting, so repeated steps of 0.1 do not gather floating-point
    // error: 1.2000000000000002 is stored as 1.2. A request for 0.4 becomes 0.5, and one for 3.1
    // becomes 3.
    const double rounded = std::clamp(std::round(value * 10) / 10, 0.5, 3.0);
    workspace.updateSettings([rounded](WorkspaceSettings& s) { s.lineThicknessScale = rounded; });
}

// No value means the mode is off. The bar's visible rule depends on this difference between
// nothing and zero.
std::optional<double> planRotationAngle(FreeformWorkspace& workspace) {
    return barsOf(workspace).rotation;
}

// Opens the mode without turning anything. The refusals come first, so a refused start leaves the
// other bars as they were.
void startPlanRotation(FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    if (document.points.empty() && document.subPlots.empty() && document.cadBoundaries.empty()) {
        workspace.showError("ঘোরানোর মতো কোনো নকশা নেই।");
        return;
    }
    // A visible map underlay would stay in place while the plan turned over it, so the two would
    // no longer line up.
    if (anyMapShown(document)) {
        workspace.showToast(
            "Map underlay চালু থাকলে নকশা আলাদাভাবে ঘোরানো যাবে না—আগে map rotation ব্যবহার করুন।");
        return;
    }
    if (patternPreviewed(workspace)) {
        workspace.showToast("আগে Auto pattern প্রয়োগ বা বাতিল করুন, তারপর নকশা ঘোরান।");
        return;
    }
    // Zero switches the mode on. Starting again while it is on begins the count afresh and leaves
    // the plan as it stands.
    barsOf(workspace).rotation = 0.0;
    barsOf(workspace).lineBar = false;
    setFontPanelOpen(workspace, false);
    workspace.refreshSelection();
}

// Turns one stored value in place by degrees, from the x axis towards the y axis: 90 takes (1, 0)
// around the origin to (0, 1). The angle must be finite, because label angles are brought back
// into range with it.
void rotateStoredGeometry(Json& value, PlanePoint pivot, double angle) {
    const double radians = angle * std::numbers::pi / 180.0;
    std::set<const void*> seen;
    rotateWalk(value, "", pivot, std::cos(radians), std::sin(radians), angle, seen);
}

// Turns the whole plan by one step and reports whether it did. The map and preview checks of
// startPlanRotation are repeated, as either state may have changed since the mode was opened.
bool rotatePlanStep(FreeformWorkspace& workspace, double angle, bool recordUndo) {
    AnnotationBars& bars = barsOf(workspace);
    // A step asked for while the mode is off switches it on, so the angle is counted.
    if (!bars.rotation) bars.rotation = 0.0;
    // Refuses steps too small to matter, and also infinite or undefined ones, which the angle
    // loops could not handle.
    if (!std::isfinite(angle) || std::abs(angle) < 0.0001) return false;
    const ProjectDocument& current = workspace.document();
    if (anyMapShown(current)) {
        workspace.showToast(
            "Map underlay চালু থাকলে map ও plot-এর alignment রক্ষায় এই rotation বন্ধ রাখা হয়েছে।");
        return false;
    }
    if (patternPreviewed(workspace)) {
        workspace.showToast("আগে Auto pattern প্রয়োগ বা বাতিল করুন।");
        return false;
    }
    // Found from the unturned document and used for everything in this step, so that the parts
    // keep their places relative to each other.
    const std::optional<PlanePoint> pivot = rotationPivot(current);
    if (!pivot) return false;
    workspace.applyChange(
        [&](ProjectDocument& document) {
            // The plan is turned in its stored form, so every nested coordinate follows.
            Json written = projectDocumentToJson(document);
            // The stored members that follow the general rules of the walk. A new kind of geometry
            // needs its key here and a matching line in the copy back below.
            for (const char* key :
                 {"points", "exactPoints", "subPlots", "mainEdgeLabelStyles", "dimensions",
                  "cadLines", "mergedFrom", "surveyPoints", "cadBoundaries", "autoDistribution"}) {
                if (written.contains(key)) rotateStoredGeometry(written[key], *pivot, angle);
            }
            // Text items carry their own angle under "rotation", a key the walk does not treat as
            // an angle. It is therefore added here, after the item's position has been turned.
            if (written.contains("customTexts") && written["customTexts"].is_array()) {
                for (Json& item : written["customTexts"]) {
                    rotateStoredGeometry(item, *pivot, angle);
                    if (item.is_object() && item.contains("rotation") &&
                        item["rotation"].is_number() &&
                        std::isfinite(item["rotation"].get<double>())) {
                        item["rotation"] =
                            normalisedDegrees(item["rotation"].get<double>() + angle);
                    }
                }
            }
            // Of the stored mouza plots, the one with the active id is turned along with the plan;
            // the others keep their points.
            if (document.activeMouzaPlotId && written.contains("mouzaPlots") &&
                written["mouzaPlots"].is_array()) {
                for (Json& plot : written["mouzaPlots"]) {
                    if (plot.is_object() &&
                        plot.value("id", std::string()) == *document.activeMouzaPlotId &&
                        plot.contains("points")) {
                        rotateStoredGeometry(plot["points"], *pivot, angle);
                    }
                }
            }
            // The turned JSON is read into a separate document, and the geometry alone is moved
            // over. Other fields of the live document stay untouched by the trip through JSON.
            ProjectDocument turned = readProjectDocument(written);
            document.points = std::move(turned.points);
            document.exactPoints = std::move(turned.exactPoints);
            document.subPlots = std::move(turned.subPlots);
            document.customTexts = std::move(turned.customTexts);
            document.mainEdgeLabelStyles = std::move(turned.mainEdgeLabelStyles);
            document.dimensions = std::move(turned.dimensions);
            document.cadLines = std::move(turned.cadLines);
            document.cadBoundaries = std::move(turned.cadBoundaries);
            document.autoDistribution = std::move(turned.autoDistribution);
            document.mouzaPlots = std::move(turned.mouzaPlots);
            // The survey reference points mark the plan's measured corners: they turn with it,
            // or the marks would stand off the corners they were measured at.
            for (const char* key : {"mergedFrom", "surveyPoints"}) {
                // These two have no field of their own in the document and travel among its
                // unknown keys, so they are copied by key.
                if (turned.unknownKeys.contains(key)) {
                    document.unknownKeys[key] = turned.unknownKeys[key];
                }
            }
        },
        recordUndo);
    // Looked up again after the change, and counted only if the mode is still on. The sum is not
    // brought back into range: four steps of 90 show 360.
    if (barsOf(workspace).rotation) *barsOf(workspace).rotation += angle;
    // The turned outline can have a different width and height, so the view is fitted again.
    workspace.fitToContent();
    workspace.refreshSelection();
    return true;
}

// Turns back by the whole sum in a single step: after +90, +1 and +1 it turns by -92. It goes
// through rotatePlanStep, so the same refusals apply, and the mode stays on with the count back at
// zero.
void resetPlanRotation(FreeformWorkspace& workspace) {
    const std::optional<double> angle = barsOf(workspace).rotation;
    if (!angle || std::abs(*angle) < 0.0001) return;
    rotatePlanStep(workspace, -*angle);
}

// Ends the mode and keeps the plan as turned. Only the running count is dropped.
void finishPlanRotation(FreeformWorkspace& workspace) {
    barsOf(workspace).rotation.reset();
    workspace.refreshSelection();
}

// Rounds to one decimal, with halves going up: 12.34 gives 12.3, 12.36 gives 12.4 and -0.25 gives
// -0.2. Whole values are printed without a decimal, which also makes -0.04 read as 0 and not as a
// negative zero.
std::string formatRotationAngle(double angle) {
    double r = std::floor(10 * angle);
    if (10 * angle - r >= 0.5) r += 1;
    const double value = r / 10;
    std::string number;
    if (value == std::floor(value)) {
        number = std::to_string(static_cast<long long>(value));
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        number = buffer;
    }
    return "এই সেশনে " + formatBengaliDigits(number) + "°";
}

// Removes the pin if it is there and appends it if not. The stored order does not affect the rail,
// which follows its own table.
void toggleCadToolPin(FreeformWorkspace& workspace, const std::string& pinId) {
    workspace.updateSettings([&pinId](WorkspaceSettings& s) {
        auto& pins = s.pinnedCadTools;
        const auto found = std::find(pins.begin(), pins.end(), pinId);
        if (found != pins.end()) {
            pins.erase(found);
        } else {
            pins.push_back(pinId);
        }
    });
}

// Builds a rail item for each pinned tool, in the fixed order of the table. No items are given on
// the start page or while calculating.
std::vector<RailItem> pinnedCadToolRailItems(FreeformWorkspace& workspace) {
    std::vector<RailItem> items;
    const FreeformWorkflow phase = workspace.phase();
    if (phase == FreeformWorkflow::start || phase == FreeformWorkflow::calculating) return items;
    struct Pin {
        const char* id;
        const char* label;
        const char* icon;
        // The id of the canvas tool that lights this item, or null where the tool id alone cannot
        // tell.
        const char* activeTool;
    };
    static constexpr Pin kPins[] = {
        {"line", "Line", "line", "cad-line"},       {"dimension", "Dim", "ruler", "dimension"},
        {"boundary", "BO", "crop", "cad-boundary"}, {"autoBoundary", "Auto BO", "wand", nullptr},
        {"polyline", "PLine", "polyline", nullptr}, {"arc", "Arc", "curve", nullptr},
        {"text", "Text", "text", nullptr}};
    const WorkspaceRef ref(workspace);
    const CanvasTool* active = workspace.activeTool();
    for (std::size_t i = 0; i < std::size(kPins); ++i) {
        const Pin& pin = kPins[i];
        if (!pinned(workspace, pin.id)) continue;
        RailItem item;
        item.id = std::string("pin-") + pin.id;
        item.label = pin.label;
        item.icon = pin.icon;
        item.tooltip = pin.label;
        item.phases = {FreeformWorkflow::drawing, FreeformWorkflow::inputting,
                       FreeformWorkflow::result, FreeformWorkflow::partition};
        // Uses the position in the table, so line gets 79.00 and text 79.06. Pins keep their order
        // among themselves when some are missing, and the group stays below 80.
        item.order = 79 + 0.01 * static_cast<double>(i);
        item.active = pin.activeTool && active && active->id(workspace) == pin.activeTool;
        // The two boundary pins tell apart by whether the running BO adds dimensions.
        if (std::string(pin.id) == "boundary" || std::string(pin.id) == "autoBoundary") {
            const BoundaryCommandState* bo = boundaryCommandState(workspace);
            const bool withDimensions = bo && bo->addDimensions;
            // Replaces the general answer for these two pins, as both run the same canvas tool. A
            // running command without added dimensions lights "boundary" and leaves "autoBoundary"
            // dark; no command state counts as without.
            item.active = active && active->id(workspace) == kCadBoundaryTool &&
                          withDimensions == (std::string(pin.id) == "autoBoundary");
        }
        const std::string id = pin.id;
        item.onTap = [ref, id](QWidget* context) {
            FreeformWorkspace* live = ref.get();
            if (!live) return;
            // The pin looks up the palette entry and runs its action, so a tool behaves the same
            // from both places.
            for (const CadToolEntry& entry : cadToolEntries()) {
                if (entry.pinId && id == entry.pinId) entry.action(context, *live);
            }
        };
        items.push_back(std::move(item));
    }
    return items;
}

// Opens the palette as a dialog that is rebuilt with the workspace. The future completes when the
// dialog does, and its result is dropped.
framework::Future<void> openCadToolsPalette(QWidget* context, FreeformWorkspace& workspace) {
    const QPointer<QWidget> opener(context);
    // Shared by the builder across rebuilds, so a freshly built card can return to the earlier
    // scroll position. Opening the palette anew starts at the top.
    auto scrolled = std::make_shared<int>(0);
    return showLiveWorkspaceDialog(
               context, workspace,
               [opener, scrolled](FreeformWorkspace& ws, QWidget* parent) {
                   return buildCadToolsPalette(ws, parent, opener, scrolled);
               },
               0.64)
        .then([](const std::any&) {});
}

namespace {

// Where a floating tool sheet sits: centred just above the dock, as wide as the window allows.
OverlayHost::Place floatingSheetPlace(QWidget* parent) {
    // Guards the parent, since the returned function is called later, at layout time. If the
    // parent or its window is gone, the room's own width is used.
    const QPointer<QWidget> area(parent);
    return [area](const QRect& room, const QSize& hint) {
        const int windowWidth = area && area->window() ? area->window()->width() : room.width();
        // Both sizes are limited to the room, so the sheet does not reach past it in a small
        // window.
        const int width = std::min(kit::FloatingToolSheet::widthFor(windowWidth), room.width());
        const int height = std::min(hint.height(), room.height());
        // QRect::bottom is the last row inside the rectangle, one less than top plus height, hence
        // the + 1. In a room 1000 wide a sheet of 600 starts 200 from the left.
        return QRect(room.left() + (room.width() - width) / 2,
                     room.bottom() + 1 - kit::FloatingToolSheet::kBottomOffset - height, width,
                     height);
    };
}

}  // namespace

// Registers the commands, the four overlay panels and the two hooks. Without a group named
// "annotations" it does nothing, so that group has to exist before this is called.
void installAnnotationBars(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> annotations = featureGroupNamed(groups, "annotations");
    if (!annotations) return;
    annotations->addCommand(kOpenFontSizeCommand, simple([](FreeformWorkspace& ws) {
                                setAnnotationBars(ws, true, false);
                            }));
    annotations->addCommand(kOpenLineThicknessCommand, simple([](FreeformWorkspace& ws) {
                                setAnnotationBars(ws, false, true);
                            }));
    annotations->addCommand(kOpenPlanRotationCommand, simple(startPlanRotation));
    annotations->addCommand(kOpenCadPaletteCommand,
                            [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
                                return openCadToolsPalette(context, workspace);
                            });

    // The offered font bar places itself: the host's place function lets it take its position in
    // the area and then reports the geometry it chose.
    WorkspacePanel offer;
    offer.slot = PanelSlot::overlay;
    offer.order = 60;
    offer.visible = [](const FreeformWorkspace& workspace) {
        // The bar offered once after the first unit choice.
        return LiveFontBar::shownFor(const_cast<FreeformWorkspace&>(workspace));
    };
    offer.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        auto* bar = new LiveFontBar(workspace, parent);
        return new OverlayHost(
            bar,
            [bar](const QRect& area, const QSize&) {
                bar->placeIn(area);
                return bar->geometry();
            },
            parent);
    };
    annotations->addPanel(std::move(offer));

    // The font panel opened by command. It uses the same LiveFontBar with a different set-up,
    // inside a floating sheet above the dock.
    WorkspacePanel font;
    font.slot = PanelSlot::overlay;
    font.order = 60.5;
    font.visible = fontSizePanelLive;
    font.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new OverlayHost(
            new kit::FloatingToolSheet(QStringLiteral("live-font-bar"),
                                       new LiveFontBar(workspace, fontCommandBarSetup()),
                                       kit::kHairline),
            floatingSheetPlace(parent), parent);
    };
    // What is typed into its number field stays while the workspace notifies.
    font.keepKey = "live-font-bar";
    annotations->addPanel(std::move(font));

    // Back at the start the bars close and a plan rotation in progress is dropped.
    annotations->addPhaseHook(
        [](FreeformWorkspace& workspace, FreeformWorkflow, FreeformWorkflow now) {
            // The hook runs on phase changes, and this test limits it to arriving at the start
            // page.
            if (now != FreeformWorkflow::start) return;
            barsOf(workspace).rotation.reset();
            barsOf(workspace).lineBar = false;
            setFontPanelOpen(workspace, false);
        });
    // A rotation in progress turned the drawing before; a newly loaded one starts unturned. The
    // bars stay as they are.
    annotations->addLoadHook(
        [](FreeformWorkspace& workspace) { barsOf(workspace).rotation.reset(); });

    // Has no keepKey, unlike the font and rotation panels: its buttons hold the scale from the
    // moment of building and need a new build to see the next value.
    WorkspacePanel line;
    line.slot = PanelSlot::overlay;
    line.order = 61;
    line.visible = lineThicknessPanelLive;
    line.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new OverlayHost(
            lineThicknessBar(workspace),
            [](const QRect& area, const QSize& hint) {
                // Top right, under the rail strip.
                const QSize size = hint.boundedTo(area.size());
                // Placed by its top left corner. With a right edge at 999 and a bar 300 wide, the
                // left edge is 689; the size was limited to the area beforehand.
                return QRect(area.right() - 10 - size.width(), area.top() + 62, size.width(),
                             size.height());
            },
            parent);
    };
    annotations->addPanel(std::move(line));

    WorkspacePanel rotation;
    rotation.slot = PanelSlot::overlay;
    rotation.order = 62;
    rotation.visible = planRotationLive;
    rotation.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new OverlayHost(planRotationBar(workspace), floatingSheetPlace(parent), parent);
    };
    // Built once while the mode is on: its angle follows the workspace, and a rebuild would take
    // a held 1° button away and end the hold after its first step.
    rotation.keepKey = "plan-rotate-bar";
    annotations->addPanel(std::move(rotation));
}

}  // namespace quillmark::freeform
