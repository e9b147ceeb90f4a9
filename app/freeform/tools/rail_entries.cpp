/*
 * Builds the tool rail's buttons for the drawing, inputting and partition phases, together with
 * the panels and dialogs that some of them open. A builder first checks the workspace's phase,
 * then reads the settings and the document once, so an item's icon, highlight and accent are a
 * snapshot of that moment and change only when the items are built again. Taps reach the workspace
 * through a WorkspaceRef and do nothing once it is gone. The dialogs follow the same pattern:
 * widgets are filled from stored values, and their handlers write back to the settings or the
 * document. installRailEntries ties the builders, two dialog commands and a phase hook to the
 * named feature groups.
 */
#include "freeform/tools/rail_entries.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QScrollArea>
#include <QSize>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/canvas/canvas_keys.h"
#include "freeform/dialogs/live_sheet.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/project_document.h"
#include "freeform/frame/magnet_glyph.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/layers/merged_source_plots.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/measure/area_display_text.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/partition/area_fix_install.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/partition/palette_actions.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/settings_panel/settings_actions.h"
#include "freeform/tools/annotation_bars.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/tools/subplot_diagonal_tool.h"
#include "freeform/tools/subplot_point_tool.h"
#include "freeform/wizard/drawing_commands.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "geometry/polygon_overlap.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::freeform {

using geometry::polygonOverlapArea;

namespace {

using P = FreeformWorkflow;

// The flag has no typed field of its own: it lives under this key in the document's unknownKeys.
// showSourcePlots reads it and the switch in sourcePlotsContent writes it, so both must use the
// same key and the same default.
inline constexpr const char* kShowSourcePlotsKey = "showSourcePlots";
// Colours are written alpha first, 0xAARRGGBB, which is the layout QColor::fromRgba expects. The
// snap green is repeated as #103D32 in the slider's style sheet, and the grey as #8B98AC in the
// panel's status and toggle, so a change here has to be made there too.
inline constexpr std::uint32_t kSnapOnColour = 0xFF103D32u;
inline constexpr std::uint32_t kSnapOffColour = 0xFF8B98ACu;
inline constexpr std::uint32_t kGreen = 0xFF10B981u;

QString railText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The tool's id can depend on the workspace, which is why it is passed in. With no active tool the
// answer is false, so the entry is simply not highlighted.
bool toolIs(const FreeformWorkspace& workspace, const char* id) {
    const CanvasTool* tool = workspace.activeTool();
    return tool && tool->id(workspace) == id;
}

RailItem railEntry(std::string id, std::string label, std::string icon, std::string tooltip,
                   std::set<FreeformWorkflow> phases, double order) {
    // Only the fixed parts are filled in here. `active`, `attention`, `accent` and `onTap` keep
    // their defaults until the caller sets them, so an entry without a tap handler has to be
    // completed before it is handed out.
    RailItem item;
    item.id = std::move(id);
    item.label = std::move(label);
    item.icon = std::move(icon);
    item.tooltip = std::move(tooltip);
    item.phases = std::move(phases);
    item.order = order;
    return item;
}

// A tap that runs `run` on the live workspace with the tapped button's context.
template <class Run>
std::function<void(QWidget*)> onLive(FreeformWorkspace& workspace, Run run) {
    // The closure keeps this reference object and not the workspace itself, because a button can
    // outlive the workspace it was built for. The lookup happens at tap time, and a null result
    // turns the tap into a no-op.
    const WorkspaceRef ref(workspace);
    return [ref, run](QWidget* context) {
        if (FreeformWorkspace* live = ref.get()) run(context, *live);
    };
}

RailItem pointLockEntry(FreeformWorkspace& workspace, std::string id,
                        std::set<FreeformWorkflow> phases) {
    // The lock state is read while the entry is built and fixes both the padlock icon and the
    // attention mark. The tap only flips the setting; the button looks different after the entries
    // are built again. The id comes from the caller because the three phases use different ids for
    // the same lock.
    const bool locked = workspace.settings().pointsLocked;
    RailItem item = railEntry(std::move(id), "Point", locked ? "lock" : "lock-open", "Point Lock",
                              std::move(phases), 40);
    item.attention = locked;
    item.onTap = onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { togglePointLock(ws); });
    return item;
}

RailItem textLockEntry(FreeformWorkspace& workspace, std::string id,
                       std::set<FreeformWorkflow> phases) {
    const bool locked = workspace.settings().textsLocked;
    RailItem item = railEntry(std::move(id), "Text", locked ? "lock" : "lock-open", "Text Lock",
                              std::move(phases), 41);
    item.attention = locked;
    item.onTap = onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { toggleTextLock(ws); });
    return item;
}

RailItem snapEntry(FreeformWorkspace& workspace, std::string id, std::set<FreeformWorkflow> phases,
                   double order) {
    // The order is a parameter because the entry sits at 25 in the drawing rail and at 31 in the
    // partition rail. Unlike the two locks, a tap does not flip the setting: it opens the panel,
    // where the switch is.
    const bool on = workspace.settings().partMagnetEnabled;
    RailItem item = railEntry(std::move(id), "Snap", on ? "magnet" : "snap-off",
                              magnetSnapSummary(workspace), std::move(phases), order);
    item.accent = on ? kSnapOnColour : kSnapOffColour;
    item.onTap = onLive(workspace, [](QWidget* context, FreeformWorkspace& ws) {
        (void)openMagnetSnapPanel(context, ws);
    });
    return item;
}

// The snap level as a whole percent, a half rounded away from zero.
long snapPercent(double level) {
    // One level is ten percent: level 7.4 shows as 74 and level 10 as 100. The rail's tooltip and
    // the panel's level label both go through here, so they cannot disagree about rounding.
    return std::lround(level * 10.0);
}

// --- the magnet snap panel ---

// The horseshoe magnet of the rail's snap entry, as a `size` pixel picture in `colour`: stroked
// on a 24-unit grid like the rail's glyphs.
QPixmap magnetPicture(const QColor& colour, int size) {
    // The picture is drawn at twice the pixel density to stay sharp on dense screens. For size 18
    // the pixmap holds 36 by 36 device pixels, but with the ratio set it still measures 18 by 18
    // in layout and painter units.
    constexpr qreal kRatio = 2.0;
    QPixmap pixmap(static_cast<int>(size * kRatio), static_cast<int>(size * kRatio));
    pixmap.setDevicePixelRatio(kRatio);
    // A new pixmap has undefined contents, so it must be cleared before the painter starts, or
    // stray pixels would show around the strokes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto the picture: size 18 gives a factor of 0.75. The pen is subject
    // to the same scaling, so its width of 1.9 is in grid units and comes out at about 1.4 logical
    // pixels.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(colour, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    drawMagnetGlyph(p);
    return pixmap;
}

// Builds the panel once from the settings as they are now. The handlers below change only the
// settings and never touch the status text, the button caption or the percent label, so those
// follow a change only because the LiveSheet in openMagnetSnapPanel uses this function as its
// builder.
QWidget* buildMagnetSnapPanel(FreeformWorkspace& workspace, QWidget* parent) {
    const WorkspaceRef ref(workspace);
    const WorkspaceSettings& settings = workspace.settings();
    const bool on = settings.partMagnetEnabled;
    auto* panel = new QWidget(parent);
    framework::setKey(panel, QStringLiteral("magnet-snap-panel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 12, 16);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    auto* magnet = new QLabel(panel);
    framework::setKey(magnet, QStringLiteral("snap-icon"));
    magnet->setPixmap(magnetPicture(QColor::fromRgba(on ? kSnapOnColour : kSnapOffColour), 18));
    magnet->setFixedSize(18, 18);
    header->addWidget(magnet);
    header->addWidget(
        partitionLabel(QStringLiteral("ম্যাগনেট স্ন্যাপ"), 15, 800, panel_colors::kInk, panel), 1);
    auto* status =
        partitionLabel(on ? QStringLiteral("চালু আছে") : QStringLiteral("বন্ধ আছে"), 12, 700,
                       on ? QColor(0x10, 0xB9, 0x81) : QColor(0x8B, 0x98, 0xAC), panel);
    framework::setKey(status, QStringLiteral("snap-status"));
    header->addWidget(status);
    auto* close = new BarCloseButton([panel] { framework::closeModal(panel); },
                                     QStringLiteral("snap-close"), panel);
    close->setFixedSize(36, 36);
    header->addWidget(close);
    column->addLayout(header);

    auto* toggle = new QPushButton(
        on ? QStringLiteral("স্ন্যাপ বন্ধ করুন") : QStringLiteral("স্ন্যাপ চালু করুন"), panel);
    framework::setKey(toggle, QStringLiteral("snap-toggle"));
    toggle->setFixedHeight(40);
    toggle->setStyleSheet(QStringLiteral("QPushButton{color:%1;font-weight:700;background:white;"
                                         "border:1px solid #E0E3DE;border-radius:10px;}")
                              .arg(on ? QStringLiteral("#10B981") : QStringLiteral("#8B98AC")));
    // Passing `panel` as the context object ends the connection together with the panel. The
    // handler flips the value stored at the time of the click and not the `on` captured by the
    // build, and the toast reads the settings again after the update so that its wording names the
    // new state.
    QObject::connect(toggle, &QPushButton::clicked, panel, [ref] {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        ws->updateSettings(
            [](WorkspaceSettings& s) { s.partMagnetEnabled = !s.partMagnetEnabled; });
        ws->showToast(ws->settings().partMagnetEnabled ? "ম্যাগনেট স্ন্যাপ অন হয়েছে।"
                                                       : "ম্যাগনেট স্ন্যাপ অফ হয়েছে।");
    });
    column->addWidget(toggle);

    auto* levelRow = new QHBoxLayout();
    levelRow->addWidget(
        partitionLabel(QStringLiteral("সেন্সিটিভিটি"), 13, 600, panel_colors::kInk, panel), 1);
    auto* level =
        partitionLabel(railText(formatBengaliDigits(snapPercent(settings.magnetLevel)) + "%"), 13,
                       800, panel_colors::kInk, panel);
    framework::setKey(level, QStringLiteral("snap-level"));
    levelRow->addWidget(level);
    column->addLayout(levelRow);

    // Tenths of a level, so that a stored 7.4 stands where it is until the slider moves; a move
    // stores a whole level.
    auto* slider = new QSlider(Qt::Horizontal, panel);
    framework::setKey(slider, QStringLiteral("snap-slider"));
    // Ten units are one level, so the range covers levels 1 to 10 and an arrow key or a page step
    // moves by one whole level.
    slider->setRange(10, 100);
    slider->setSingleStep(10);
    slider->setPageStep(10);
    // The stretch up to the handle, and the handle, in the snap green of the panel's magnet.
    slider->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{height:4px;background:#E0E3DE;"
                       "border-radius:2px;}"
                       "QSlider::sub-page:horizontal{height:4px;background:#103D32;"
                       "border-radius:2px;}"
                       "QSlider::handle:horizontal{width:16px;height:16px;margin:-6px 0;"
                       "border-radius:8px;background:#103D32;}"));
    // The finite test has to come first: a NaN passes through std::clamp unchanged, and rounding
    // it to an integer has no defined result. A non-finite level places the handle at 5.0, that is
    // 50; a stored 12 is held at 10 and gives 100. Only the handle is corrected here, the setting
    // stays as it is.
    const double clamped =
        std::isfinite(settings.magnetLevel) ? std::clamp(settings.magnetLevel, 1.0, 10.0) : 5.0;
    // The value is set before the handler is connected. In the other order, opening the panel with
    // a stored 7.4 would set the slider to 74, fire valueChanged and overwrite the setting with 7.
    slider->setValue(static_cast<int>(std::lround(clamped * 10)));
    QObject::connect(slider, &QSlider::valueChanged, panel, [ref](int value) {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        // Positions 65 to 74 give level 7, and 75 gives 8, since a half rounds away from zero. The
        // comparison after it drops moves that stay within the stored level, so a drag writes the
        // settings once per level crossed and not once per slider unit.
        const double whole = std::round(value / 10.0);
        if (ws->settings().magnetLevel == whole) return;
        ws->updateSettings([whole](WorkspaceSettings& s) { s.magnetLevel = whole; });
    });
    column->addWidget(slider);

    auto* help = partitionLabel(
        QStringLiteral("শুধু একদম কাছের দৃশ্যমান point-এ snap হবে। Line, midpoint, alignment বা "
                       "দূরের object-এ snap হবে না।"),
        12, 500, panel_colors::kMuted, panel);
    help->setWordWrap(true);
    column->addWidget(help);
    return panel;
}

// --- dialogs of the measuring phase ---

// The thickness row's sample: a bar of the outline's colour exactly as thick as given, also
// between whole pixels (its last row then covered in part), the widget the next whole pixel high.
class ThicknessSampleBar : public QWidget {
  public:
    ThicknessSampleBar(QColor colour, double thickness, QWidget* parent)
        : QWidget(parent), colour_(colour), thickness_(thickness) {
        // The height is rounded up so that a fractional bar is not cut off: a thickness of 3.3
        // gets a widget 4 pixels high. The painting then fills 3.3 of them, and the remainder
        // shows the background behind.
        setFixedHeight(static_cast<int>(std::ceil(thickness)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The dialog's style sheet would fill it as a plain widget: the bar's rows past its
        // thickness stay the card's own.
        setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Antialiasing is what makes a fraction visible. With it the fourth row of a 3.3 bar is
        // painted at about 30 percent strength; without it the bar would jump from one whole pixel
        // to the next and nearby scales would look the same.
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath bar;
        bar.addRect(QRectF(0, 0, width(), thickness_));
        painter.fillPath(bar, colour_);
    }

  private:
    QColor colour_;
    double thickness_;
};

// A step button of the thickness row: the icon font's glyph `glyph`, named by `tip`.
QPushButton* stepButton(const char* glyph, const QString& key, const QString& tip,
                        QWidget* parent) {
    // Icon, tooltip, accessible name and size are set here, but no click handler: the caller
    // connects one, as buildLineThicknessDialog does for minus and plus.
    auto* button = new QPushButton(parent);
    framework::setKey(button, key);
    button->setIcon(namedFontIcon(glyph, panel_colors::kInk, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    // The glyph stands for the button's name; the name is what a screen reader says.
    button->setAccessibleName(tip);
    button->setFixedSize(40, 36);
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:white;border:1px solid #E0E3DE;"
                       "border-radius:8px;}"));
    return button;
}

QWidget* buildLineThicknessDialog(FreeformWorkspace& workspace, QWidget* parent) {
    const WorkspaceRef ref(workspace);
    // Both step buttons capture this value and compute from it, so they ask for a tenth more or
    // less than the scale the body was built with. Two clicks on the same body request the same
    // target; it takes a new build, with the changed scale read here, for the next click to step
    // further.
    const double scale = workspace.settings().lineThicknessScale;
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QPushButton* minus = stepButton("remove", QStringLiteral("line-dialog-minus"),
                                    QStringLiteral("Thickness কমান"), body);
    QObject::connect(minus, &QPushButton::clicked, body, [ref, scale] {
        if (FreeformWorkspace* ws = ref.get()) setLineThicknessScale(*ws, scale - 0.1);
    });
    row->addWidget(minus);
    // The bar shows the outline's colour as the canvas reads it: every colour text the settings
    // store ("#rgb", "#rrggbb", "rgb(...)", "rgba(...)"), red when it is none.
    const QColor colour = colorOrDefault(workspace.settings().mainLineColor, 0xFFEF4444);
    // The sample is 3 pixels thick at scale 1 and grows in proportion: scale 1.1 gives 3.3. At
    // scale 0.5 and below the floor of 1.5 applies, so a very thin setting such as 0.4, which
    // would be 1.2, still leaves a visible bar.
    auto* sample = new ThicknessSampleBar(colour, std::max(3 * scale, 1.5), body);
    framework::setKey(sample, QStringLiteral("line-dialog-preview"));
    row->addWidget(sample, 1, Qt::AlignVCenter);
    // Rounding rather than truncating matters because the scale moves in tenths that binary
    // floating point cannot hold exactly: 0.29 times 100 comes out just below 29 and would
    // otherwise be shown as 28 percent.
    auto* value = partitionLabel(
        railText(formatBengaliDigits(static_cast<long long>(std::lround(scale * 100))) + "%"), 14,
        800, panel_colors::kInk, body);
    framework::setKey(value, QStringLiteral("line-dialog-value"));
    row->addWidget(value);
    QPushButton* plus = stepButton("add", QStringLiteral("line-dialog-plus"),
                                   QStringLiteral("Thickness বাড়ান"), body);
    QObject::connect(plus, &QPushButton::clicked, body, [ref, scale] {
        if (FreeformWorkspace* ws = ref.get()) setLineThicknessScale(*ws, scale + 0.1);
    });
    row->addWidget(plus);
    return new SectionCard(QStringLiteral("রেখার পুরুত্ব"), {}, {}, body, nullptr,
                           QMargins(16, 16, 16, 16), QStringLiteral("line-thickness-dialog"),
                           parent);
}

QWidget* buildFontSizeDialog(FreeformWorkspace& workspace, QWidget* parent) {
    const WorkspaceRef ref(workspace);
    // The setting holds a scale while the dialog speaks in percent. fontBarSliderValue gives the
    // number for both the slider and the label beside it, and setAnnotationScalePercent takes the
    // slider's number back.
    const double scale = workspace.settings().annotationGlobalScale;
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* row = new QHBoxLayout();
    auto* slider = new QSlider(Qt::Horizontal, body);
    framework::setKey(slider, QStringLiteral("font-dialog-slider"));
    slider->setRange(1, 1000);
    // The value is set before the connection below, so opening the dialog does not write the
    // setting. The slider holds whole numbers from 1 to 1000, and a value outside that range puts
    // the handle at the nearer end while the label still shows the unbounded number.
    slider->setValue(static_cast<int>(std::lround(fontBarSliderValue(scale))));
    QObject::connect(slider, &QSlider::valueChanged, body, [ref](int v) {
        if (FreeformWorkspace* ws = ref.get()) setAnnotationScalePercent(*ws, v);
    });
    row->addWidget(slider, 1);
    auto* value = partitionLabel(railText(formatBengaliDigits(static_cast<long long>(
                                              std::lround(fontBarSliderValue(scale)))) +
                                          "%"),
                                 13, 800, panel_colors::kInk, body);
    framework::setKey(value, QStringLiteral("font-dialog-value"));
    row->addWidget(value);
    column->addLayout(row);
    // The two actions stay under the slider as the sheet's footer.
    auto* footer = new QWidget();
    auto* actions = new QHBoxLayout(footer);
    actions->setContentsMargins(0, 0, 0, 0);
    // Auto leaves the sheet open, so its result can be judged or adjusted with the slider. Whether
    // the last press was a touch is asked at click time, because the same session can switch
    // between finger and mouse.
    actions->addWidget(
        new OutlineActionButton(QStringLiteral("font-dialog-auto"), QStringLiteral("Auto"), [ref] {
            FreeformWorkspace* ws = ref.get();
            if (!ws) return;
            applyAutoAnnotationScale(*ws, ws->lastPressWasTouch());
        }));
    // The slider has already passed on its value at every move, so this button carries no size. It
    // marks the font as configured, reports that and closes the sheet. If the workspace is gone
    // the handler returns before closing.
    actions->addWidget(new FilledActionButton(
        QStringLiteral("font-dialog-ok"), QStringLiteral("ঠিক আছে"), [ref, body] {
            FreeformWorkspace* ws = ref.get();
            if (!ws) return;
            ws->updateSettings([](WorkspaceSettings& s) { s.annotationFontConfigured = true; });
            ws->showToast("Font size browser-এ সংরক্ষণ হয়েছে।");
            framework::closeModal(body);
        }));
    auto* card = new SectionCard(
        QStringLiteral("Live Font Size"),
        QStringLiteral("Slider নড়ালে canvas-এর label, area ও dimension সঙ্গে সঙ্গে বদলাবে।"), {},
        body, nullptr, QMargins(16, 16, 16, 16), QStringLiteral("font-size-dialog"), parent);
    card->setFooter(footer);
    return card;
}

// --- source plots ---

bool showSourcePlots(const ProjectDocument& document) {
    // Shown is the default, and only a stored boolean false hides the lines. A missing key, a
    // value that is no boolean (such as the text "false" or the number 0) and unknownKeys that is
    // not an object all count as shown. The object and key tests must precede the lookup, since a
    // const object cannot gain a missing key.
    const Json& keys = document.unknownKeys;
    if (!keys.is_object() || !keys.contains(kShowSourcePlotsKey)) return true;
    const Json& value = keys[kShowSourcePlotsKey];
    return !value.is_boolean() || value.get<bool>();
}

std::vector<PlanePoint> planeOf(const std::vector<QPointF>& points) {
    std::vector<PlanePoint> out;
    // Converts Qt points to the plain coordinate pairs that polygonOverlapArea works on. Order and
    // count are kept, so the outline stays the same polygon.
    out.reserve(points.size());
    for (const QPointF& p : points) out.push_back({p.x(), p.y()});
    return out;
}

QWidget* sourcePlotsContent(FreeformWorkspace& workspace,
                            const std::vector<MergedSourcePlot>& sources, QWidget* parent) {
    // `sources` and the shares computed further down run in parallel: entry k of a share's
    // perSource belongs to sources[k]. The list is given by the caller, while the shares and the
    // switch state are taken from the workspace during this build.
    const WorkspaceRef ref(workspace);
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(partitionLabel(QStringLiteral("মূল প্লট (আনমার্জ প্রিভিউ)"), 16, 900,
                                     panel_colors::kInk, body));
    // Joins the labels with commas, putting the separator before every title except the first, so
    // a single source stands without a stray comma. The label function is given the zero-based
    // position.
    std::string titles;
    for (std::size_t k = 0; k < sources.size(); ++k) {
        if (k) titles += ", ";
        titles += mergedSourcePlotLabel(sources[k], static_cast<int>(k));
    }
    auto* summary =
        partitionLabel(railText(formatBengaliDigits(static_cast<long long>(sources.size())) +
                                "টি পাশাপাশি প্লট জোড়া দিয়ে একসাথে ভাগ করা হচ্ছে: " + titles + "।"),
                       13, 500, panel_colors::kMuted, body);
    summary->setWordWrap(true);
    column->addWidget(summary);

    // A switch row: the title over its grey line, the switch at the end.
    auto* switchRow = new QHBoxLayout();
    auto* words = new QVBoxLayout();
    words->setSpacing(1);
    words->addWidget(
        partitionLabel(QStringLiteral("মূল প্লটের রেখা দেখান"), 13, 700, panel_colors::kInk, body));
    words->addWidget(partitionLabel(QStringLiteral("ড্যাশ দেওয়া বেগুনি রেখা"), 11, 500,
                                    panel_colors::kMuted, body));
    switchRow->addLayout(words, 1);
    auto* toggle = new ::quillmark::kit::ToggleSwitch(showSourcePlots(workspace.document()),
                                                      panel_colors::kAccent, body);
    framework::setKey(toggle, QStringLiteral("source-plots-toggle"));
    toggle->setAccessibleName(QStringLiteral("মূল প্লটের রেখা দেখান"));
    toggle->setOnToggle([ref, toggle](bool on) {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        ws->applyChange(
            [on](ProjectDocument& document) {
                // unknownKeys may hold something other than an object, for example null in a
                // document that never had extra keys, and a key can be set only on an object. Such
                // a value is replaced by an empty object first; an existing object keeps its other
                // keys.
                if (!document.unknownKeys.is_object()) document.unknownKeys = Json::object();
                document.unknownKeys[kShowSourcePlotsKey] = on;
            },
            false);
        ws->refreshSelection();
        // The switch is set from the document and not from the tapped value, so it ends up showing
        // what is really stored, under the same default rule that the first build used.
        toggle->setOn(showSourcePlots(ws->document()));
    });
    switchRow->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(switchRow);

    const std::vector<SourcePlotShare> shares = sourcePlotShares(workspace, sources);
    const std::string unit = workspace.settings().measurementLiveAreaUnit;
    // No shares means that the document has no sub plot with at least three points. The hint then
    // takes the place of the cards, and the loop below has nothing to do.
    if (shares.empty()) {
        auto* empty = partitionLabel(
            QStringLiteral("ভাগ করলে এখানে দেখাবে কোন নতুন প্লট কোন মূল দাগ থেকে কতটুকু নিল।"), 13, 500,
            panel_colors::kMuted, body);
        empty->setWordWrap(true);
        column->addWidget(empty);
    }
    int n = 0;
    for (const SourcePlotShare& share : shares) {
        auto* card = new QFrame(body);
        // The border rule names this one frame by its id. QLabel derives from QFrame, so a rule
        // for QFrame alone would draw a border round the text lines inside the card as well.
        // Numbering from 0 keeps the names distinct within one build.
        card->setObjectName(QStringLiteral("source-share-%1").arg(n++));
        card->setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:1px solid #E5E1D8;"
                                           "border-radius:14px;}QLabel{background:none;}")
                                .arg(card->objectName()));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        lines->addWidget(
            partitionLabel(railText(share.name + " · " + formatLiveArea(unit, share.total)), 13,
                           900, panel_colors::kInk, card));
        // The second bound guards the lookup of the label: perSource is filled from the same list,
        // but indexing past `sources` would be undefined if the two ever differed in length.
        for (std::size_t k = 0; k < share.perSource.size() && k < sources.size(); ++k) {
            // Leaves out slivers of at most a ten-thousandth of the total, such as plots that
            // merely touch along an edge: with a total of 1000, a part of 0.1 or less gets no
            // line. Written as a negated comparison, it also skips NaN, and a total of 0 yields a
            // card with its heading alone.
            if (!(share.perSource[k] > share.total * 0.0001)) continue;
            lines->addWidget(partitionLabel(
                railText("  " + mergedSourcePlotLabel(sources[k], static_cast<int>(k)) + " থেকে " +
                         formatLiveArea(unit, share.perSource[k])),
                12, 500, panel_colors::kMuted, card));
        }
        column->addWidget(card);
    }
    column->addStretch(1);
    return body;
}

void enterPartitionView(FreeformWorkspace& workspace, FreeformWorkflow oldPhase,
                        FreeformWorkflow newPhase) {
    // The status display is switched on only at the change into partition, so a call that stays
    // within the phase does not undo a user's choice to hide it.
    if (newPhase == P::partition && oldPhase != P::partition) {
        partitionPhaseStateOf(workspace).statusShown = true;
    }
    // A diagonal edit belongs to the partition phase. Dropping it whenever the new phase is
    // another one keeps a half-finished edit from reappearing on the next visit.
    if (newPhase != P::partition) partitionPhaseStateOf(workspace).diagonalEdit.reset();
}

}  // namespace

std::string magnetSnapSummary(const FreeformWorkspace& workspace) {
    const WorkspaceSettings& settings = workspace.settings();
    return std::string("ম্যাগনেট স্ন্যাপ · ") + (settings.partMagnetEnabled ? "চালু আছে" : "বন্ধ আছে") +
           " · " + formatBengaliDigits(snapPercent(settings.magnetLevel)) + "%";
}

framework::Future<void> openMagnetSnapPanel(QWidget* context, FreeformWorkspace& workspace) {
    // A small card over the canvas, not a sheet: it holds one switch and one slider, and shows
    // the stored state anew whenever the workspace changes.
    const WorkspaceRef ref(workspace);
    return showCompactWorkspaceDialog(
               workspaceDialogContext(context, workspace),
               [ref](QWidget* parent) -> QWidget* {
                   // The builder asks for the workspace afresh because it may run after this
                   // function has returned. If the workspace is gone it still returns a widget, an
                   // empty one, so that the dialog has something to hold.
                   FreeformWorkspace* live = ref.get();
                   if (live == nullptr) return new QWidget(parent);
                   return new LiveSheet(*live, buildMagnetSnapPanel, parent);
               },
               workspace, 340)
        .then([](const std::any&) {});
}

std::optional<std::string> drawingSourceModeOf(const ProjectDocument& document) {
    // A stored choice wins, but only if it is one of the two known words; other text is treated as
    // no choice and the mode is worked out from the contents below.
    if (document.drawingSourceMode == "manual" || document.drawingSourceMode == "map")
        return *document.drawingSourceMode;
    // Signs of a map are tested before signs of manual drawing, and the order matters: a traced
    // plot also has points, so a document with both a map and points must come out as "map". A
    // document with neither gives no mode at all.
    if (document.mouzaTraceMode == true || !document.mapDocuments.empty() ||
        !document.mouzaPlots.empty())
        return std::string("map");
    if (!document.points.empty() || !document.exactPoints.empty() ||
        !document.cadBoundaries.empty() || !document.subPlots.empty())
        return std::string("manual");
    return std::nullopt;
}

void resumePolyline(FreeformWorkspace& workspace) {
    ProjectDocument& document = workspace.document();
    // All three conditions must hold for the refusal: no mode chosen or deducible, no points, and
    // still in the start phase. One existing point or a later phase is enough to go on to drawing.
    if (!drawingSourceModeOf(document) && document.points.empty() &&
        workspace.phase() == P::start) {
        workspace.showToast("প্রথমে “নিজে আঁকুন” অথবা “মৌজা নকশার উপর আঁকুন” নির্বাচন করুন।");
        return;
    }
    // Comparing with a filled optional separates a stored false from no value at all. Only a
    // polyline that was explicitly ended, and has at least three points, is made active again with
    // its message; in the other cases the code goes straight to the draw tool.
    if (document.polylineCommandActive == std::optional<bool>(false) &&
        document.points.size() >= 3) {
        workspace.applyChange([](ProjectDocument& d) { d.polylineCommandActive = true; }, false);
        workspace.showToast("Polyline আবার সক্রিয়—শেষ point থেকে আঁকা চালিয়ে যান।");
    }
    setDrawingMode(workspace, "draw");
}

void clearProject(FreeformWorkspace& workspace) {
    // Both values are read before the change, because afterwards the document is blank and no
    // longer tells whether there was work. Hence an already empty project passes false as the
    // second argument of applyChange.
    const bool hadWork = workspace.document().hasWork();
    const FreeformWorkflow old = workspace.phase();
    workspace.applyChange(
        [&workspace](ProjectDocument& document) {
            // The new document is built completely before the old one is overwritten, since two
            // things are carried over from the old: the project id, so it remains the same
            // project, and the area display choice. Everything else starts as in a new document.
            ProjectDocument blank = newProjectDocument(workspace.ids());
            blank.projectId = document.projectId;
            blank.areaDisplay = document.areaDisplay;
            document = std::move(blank);
        },
        hadWork);
    workspace.setView(1, 0, 0);
    workspace.setEditingShape(false);
    // The view, edit mode, active plot and selection live in the workspace, outside the document,
    // so replacing the document does not reset them. An index or selection left over would refer
    // to plots that no longer exist; -1 stands for no active plot.
    workspace.setActiveSubPlotIdx(-1);
    workspace.clearSelection();
    // Leaving another phase goes through setPhase. If the project was already in the start phase
    // there is no phase change to make, so the tool is brought into line directly.
    if (old != P::start) {
        workspace.setPhase(P::start);
    } else {
        workspace.ensureToolForPhase();
    }
    workspace.markChanged();
}

framework::Future<void> openLineThicknessDialog(QWidget* context, FreeformWorkspace& workspace) {
    // The builder is passed as a function, not as a finished widget, so the dialog can create the
    // body from the current settings. The dialog's result carries nothing of use here and is
    // dropped, which turns the future into one without a value.
    return showLiveWorkspaceDialog(context, workspace, buildLineThicknessDialog)
        .then([](const std::any&) {});
}

framework::Future<void> openFontSizeDialog(QWidget* context, FreeformWorkspace& workspace) {
    return showLiveWorkspaceDialog(context, workspace, buildFontSizeDialog)
        .then([](const std::any&) {});
}

// --- partition view ---

void cyclePointView(FreeformWorkspace& workspace) {
    // The cycle runs all, selected, hidden and back to all; an unknown stored word also leads to
    // all. `mode` refers into the settings, so the successor is worked out as a string of its own
    // before the update, and the message uses that copy.
    const std::string& mode = workspace.settings().pointViewMode;
    const std::string next = mode == "all" ? "selected" : mode == "selected" ? "hidden" : "all";
    workspace.updateSettings([next](WorkspaceSettings& s) { s.pointViewMode = next; });
    workspace.showToast(next == "all" ? "Point View: সব point দেখা যাবে।"
                        : next == "selected" ? "Point View: শুধু selected plot-এর point দেখা যাবে।"
                                             : "Point View বন্ধ করা হয়েছে।");
}

std::vector<SourcePlotShare> sourcePlotShares(FreeformWorkspace& workspace,
                                              const std::vector<MergedSourcePlot>& sources) {
    // The source outlines are converted once and reused for every sub plot, since each plot is
    // intersected with each source.
    std::vector<std::vector<PlanePoint>> outlines;
    for (const MergedSourcePlot& source : sources) outlines.push_back(planeOf(source.points));
    std::vector<SourcePlotShare> shares;
    const auto& records = workspace.document().subPlots;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PlotRecordBase& base = plotBase(records[i]);
        // Fewer than three points enclose no area, so such a record gets no share. It still counts
        // in the numbering: if the second of three unnamed records is skipped, the third is still
        // called number 3, matching its place in the document.
        if (base.points.size() < 3) continue;
        std::vector<PlanePoint> points;
        for (const BoundaryPoint& p : base.points) points.push_back({p.x, p.y});
        SourcePlotShare share;
        // A missing label and an empty one are brought to the same empty text, so both receive the
        // numbered name.
        share.name = base.label.value_or("");
        if (share.name.empty())
            share.name = "ভাগ " + formatBengaliDigits(static_cast<long long>(i + 1));
        for (const auto& outline : outlines) {
            const double area = polygonOverlapArea(points, outline);
            // The overlap is added even when it is 0, because the position in perSource is what
            // identifies the source. The total is the sum of these overlaps and not the plot's own
            // area: overlaps of 300 and 200 give 500, and ground outside the sources is not
            // counted.
            share.perSource.push_back(area);
            share.total += area;
        }
        shares.push_back(std::move(share));
    }
    return shares;
}

QWidget* buildSourcePlotsSheet(FreeformWorkspace& workspace,
                               const std::vector<MergedSourcePlot>& sources, QWidget* parent) {
    // The builder holds its own copy of the sources, because it can run again long after the
    // caller's list is gone. The list therefore stays as it was when the sheet was made, while the
    // shares are recomputed from the live document at each build.
    auto* sheet = new LiveSheet(
        workspace,
        [sources](FreeformWorkspace& ws, QWidget* host) {
            return sourcePlotsContent(ws, sources, host);
        },
        parent);
    framework::setKey(sheet, QStringLiteral("source-plots-sheet"));
    return sheet;
}

// --- the entries ---

std::vector<RailItem> drawingRailItems(FreeformWorkspace& workspace) {
    std::vector<RailItem> items;
    const FreeformWorkflow phase = workspace.phase();
    if (phase != P::drawing && phase != P::inputting) return items;
    // While the measurement plan waits for diagonals to be entered by hand, the inputting phase
    // offers none of these entries.
    if (phase == P::inputting && workspaceMeasurementPlan(workspace).awaitsManualDiagonals())
        return items;
    RailItem pointLock = pointLockEntry(workspace, "point-lock", {P::drawing, P::inputting});
    RailItem textLock = textLockEntry(workspace, "text-lock", {P::drawing, P::inputting});
    if (phase == P::drawing) {
        RailItem polyline = railEntry("polyline", "পলি লাইন", "polyline",
                                      "Polyline দিয়ে একাধিক সরল বাহু আঁকুন", {P::drawing}, 10);
        polyline.active = toolIs(workspace, "draw");
        polyline.onTap =
            onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { resumePolyline(ws); });
        items.push_back(std::move(polyline));
        RailItem move = railEntry("move", "Move", "move", "Point বা object সরান", {P::drawing}, 30);
        move.active = toolIs(workspace, "move");
        move.onTap =
            onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { setDrawingMode(ws, "move"); });
        items.push_back(std::move(move));
        // The list is not sorted here: snap, with order 25, is pushed after Move, with order 30.
        // The `order` number and not the place in the list says where an entry belongs.
        items.push_back(snapEntry(workspace, "snap", {P::drawing}, 25));
        items.push_back(std::move(pointLock));
        items.push_back(std::move(textLock));
        RailItem clear = railEntry("clear", "মুছুন", "delete", "সব মুছুন", {P::drawing}, 60);
        clear.accent = 0xFFDC2626u;
        clear.onTap = onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { clearProject(ws); });
        items.push_back(std::move(clear));
        return items;
    }
    RailItem line =
        railEntry("line-thickness", "রেখা", "line-weight", "রেখার পুরুত্ব", {P::inputting}, 10);
    line.onTap = onLive(workspace, [](QWidget* context, FreeformWorkspace& ws) {
        (void)openLineThicknessDialog(context, ws);
    });
    items.push_back(std::move(line));
    RailItem font = railEntry("font", "লেখা", "text", "লেখার আকার ও রং", {P::inputting}, 11);
    font.onTap = onLive(workspace, [](QWidget* context, FreeformWorkspace& ws) {
        (void)openFontSizeDialog(context, ws);
    });
    items.push_back(std::move(font));
    // The locks get ids of their own in this phase, different from those of the drawing rail,
    // though both pairs flip the same two settings.
    items.push_back(pointLockEntry(workspace, "point-lock-input", {P::inputting}));
    items.push_back(textLockEntry(workspace, "text-lock-input", {P::inputting}));
    RailItem edit = railEntry("edit-shape", "আকৃতি এডিট", "edit-location",
                              "পরিমাপ থেকে আকৃতি এডিট করুন", {P::inputting}, 70);
    edit.accent = 0xFFB45309u;
    edit.onTap =
        onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { startShapeEdit(ws, false); });
    items.push_back(std::move(edit));
    return items;
}

std::vector<RailItem> curveRailItems(FreeformWorkspace& workspace) {
    std::vector<RailItem> items;
    if (workspace.phase() != P::drawing) return items;
    // Order 20 puts the curve between polyline at 10 and snap at 25, although those come from
    // another builder. Changing the numbers in one builder can therefore shift entries of the
    // other.
    RailItem curve =
        railEntry("curve", "কার্ভ", "curve", "পারাবোলিক কার্ভ তৈরি করুন", {P::drawing}, 20);
    curve.active = toolIs(workspace, "curve");
    curve.onTap = onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { startArcTool(ws); });
    items.push_back(std::move(curve));
    return items;
}

namespace {

std::vector<RailItem> partitionEntries(FreeformWorkspace& workspace,
                                       const PartitionOperations& operations) {
    std::vector<RailItem> items;
    if (workspace.phase() != P::partition) return items;
    const std::set<FreeformWorkflow> phases = {P::partition};
    const ProjectDocument& document = workspace.document();
    const int active = workspace.activeSubPlotIdx();
    bool activeLocked = false;
    // The test for a negative index has to come before the cast: -1 turned into an unsigned size
    // would be a huge number. The upper bound covers an index left over from a longer list. Only
    // records of the SubPlotRecord kind can count as locked.
    if (active >= 0 && static_cast<std::size_t>(active) < document.subPlots.size()) {
        if (const auto* plot = std::get_if<SubPlotRecord>(&document.subPlots[active]))
            activeLocked = plot->areaLocked == true;
    }
    bool anyDiagonals = false;
    // The geometry cache is consulted only when there are plots. One plot with a diagonal mode is
    // enough, and the result does nothing but colour the diagonal entry green; the entry itself is
    // offered either way.
    if (!document.subPlots.empty()) {
        for (const SubPlot& plot : workspaceGeometryCache(workspace)->subPlots)
            anyDiagonals = anyDiagonals || plot.diagonalMode.has_value();
    }

    RailItem area = railEntry("part-area-view", "ক্ষেত্রফল", "pie", "ক্ষেত্রফল", phases, 1);
    area.onTap = onLive(workspace, [](QWidget* context, FreeformWorkspace& ws) {
        (void)ws.runCommand(kExitPartitionCommand, context);
    });
    items.push_back(std::move(area));
    RailItem view = railEntry("part-partition-view", "ভাগবন্টন", "dashboard", "ভাগবন্টন", phases, 2);
    view.active = true;
    // The view shown already; a tap leaves it as it is and only redraws it.
    view.onTap = onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { ws.refreshSelection(); });
    items.push_back(std::move(view));
    // The callback may be unset, so it is tested before it is called. The entry appears only when
    // it returns at least one source, with order 2.5 placing it right after the two view entries.
    if (operations.mergedSourcePlots && !operations.mergedSourcePlots(workspace).empty()) {
        RailItem sources = railEntry("part-source-plots", "মূল প্লট", "merge",
                                     "জোড়া দেওয়া মূল প্লট (আনমার্জ প্রিভিউ)", phases, 2.5);
        sources.active = showSourcePlots(document);
        // The operations are captured by value, because the reference passed to this builder need
        // not live until the tap.
        sources.onTap = onLive(workspace, [operations](QWidget* context, FreeformWorkspace& ws) {
            showMergedSourcePlots(context, ws, operations);
        });
        items.push_back(std::move(sources));
    }
    RailItem status = railEntry("part-status", "Status", "donut", "স্ট্যাটাস", phases, 10);
    status.active = partitionPhaseStateOf(workspace).statusShown;
    status.onTap = onLive(workspace, [](QWidget*, FreeformWorkspace& ws) {
        // A reference, so that the flip lands in the workspace's phase state and not in a local
        // copy. Writing that state does not redraw by itself, hence the refresh after it.
        // enterPartitionView switches the same flag on when the phase is entered.
        bool& shown = partitionPhaseStateOf(ws).statusShown;
        shown = !shown;
        ws.refreshSelection();
    });
    items.push_back(std::move(status));
    // The entry is offered only if a handler for the command is registered at build time. The tap
    // runs the command by its id and so uses whichever handler is registered then.
    if (workspace.hasCommand(kOpenFontSizeCommand)) {
        RailItem font =
            railEntry("part-font", "Font Size", "text", "লেখার সাইজ (Font size)", phases, 11);
        font.onTap = onLive(workspace, [](QWidget* context, FreeformWorkspace& ws) {
            (void)ws.runCommand(kOpenFontSizeCommand, context);
        });
        items.push_back(std::move(font));
    }
    // The dimension tool pinned to the rail stands in for this button.
    const auto& pins = workspace.settings().pinnedCadTools;
    const bool dimensionPinned = std::find(pins.begin(), pins.end(), "dimension") != pins.end();
    if (workspace.hasCommand(kStartDimensionCommand) && !dimensionPinned) {
        RailItem dimension =
            railEntry("part-dimension", "Dimension", "ruler", "Dimension", phases, 12);
        dimension.onTap = onLive(workspace, [](QWidget* context, FreeformWorkspace& ws) {
            (void)ws.runCommand(kStartDimensionCommand, context);
        });
        items.push_back(std::move(dimension));
    }
    RailItem diags = railEntry("part-diags", "কর্ণ", "triangle", "কর্ণ দেখান/লুকান", phases, 30);
    diags.active = toolIs(workspace, "partition-diag");
    if (anyDiagonals) diags.accent = kGreen;
    diags.onTap =
        onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { toggleDiagonalTool(ws); });
    items.push_back(std::move(diags));
    items.push_back(snapEntry(workspace, "part-snap", phases, 31));
    // Words other than "selected" and "hidden" are described as showing all points, the same
    // reading that makes "all" the fallback of cyclePointView.
    const std::string& mode = workspace.settings().pointViewMode;
    RailItem points = railEntry("part-view", "View", mode == "hidden" ? "blur-off" : "grain",
                                mode == "selected" ? "Point View: selected plot"
                                : mode == "hidden" ? "Point View: বন্ধ"
                                                   : "Point View: সব point",
                                phases, 32);
    points.onTap = onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { cyclePointView(ws); });
    items.push_back(std::move(points));
    RailItem edit =
        railEntry("part-point-edit", "Point Edit", "add-location", "Point যোগ/ডিলিট", phases, 33);
    edit.active = toolIs(workspace, "partition-point");
    edit.onTap =
        onLive(workspace, [](QWidget*, FreeformWorkspace& ws) { togglePointEditMode(ws); });
    items.push_back(std::move(edit));
    items.push_back(pointLockEntry(workspace, "part-point-lock", phases));
    items.push_back(textLockEntry(workspace, "part-text-lock", phases));
    // Offered only while the active sub plot has its area locked. The tap keeps the index found
    // during this build, so the entries have to be built anew when another plot becomes active, or
    // the fix would start on the earlier one.
    if (activeLocked) {
        RailItem fix = railEntry("part-magic-fix", "Fix", "wand", "ম্যাজিক এরিয়া ফিক্স", phases, 50);
        fix.active = toolIs(workspace, "partition-area-fix");
        fix.accent = kGreen;
        fix.onTap = onLive(workspace,
                           [active](QWidget*, FreeformWorkspace& ws) { startAreaFix(ws, active); });
        items.push_back(std::move(fix));
    }
    return items;
}

}  // namespace

std::vector<RailItem> partitionRailItems(FreeformWorkspace& workspace) {
    // Builds the rail with default operations. The entries are those of the installed partition
    // builder, except that the source plot entry needs a callback supplied through the operations.
    return partitionEntries(workspace, PartitionOperations{});
}

void installRailEntries(const CommandGroupList& groups) {
    // The groups are looked up by name, and one that is absent from the list is skipped without
    // affecting the others. What is registered is the builder and not a finished list, so phase
    // and settings are read whenever it is called.
    if (const auto drawing = featureGroupNamed(groups, "drawing")) {
        drawing->addRailItems(drawingRailItems);
        // The drawing group's own handlers of the two label commands; the annotation group's
        // handlers of the same ids come later and take their place in the registry.
        drawing->addCommand(kOpenFontSizeCommand,
                            [](QWidget* context, FreeformWorkspace& ws, const std::any&) {
                                return openFontSizeDialog(context, ws);
                            });
        drawing->addCommand(kOpenLineThicknessCommand,
                            [](QWidget* context, FreeformWorkspace& ws, const std::any&) {
                                return openLineThicknessDialog(context, ws);
                            });
    }
    if (const auto curves = featureGroupNamed(groups, "curves")) {
        curves->addRailItems(curveRailItems);
    }
    if (const auto partition = featureGroupNamed(groups, "partition")) {
        PartitionOperations operations;
        // The operations come from the wrapped group when it is a PartitionCommandGroup. For
        // another kind the cast gives null and the defaults stay, so the rail still works but
        // without what depends on those callbacks. The closure below takes a copy, since this
        // local ends with the function.
        if (const auto inner = std::dynamic_pointer_cast<PartitionCommandGroup>(partition->inner()))
            operations = inner->operations();
        partition->addRailItems([operations](FreeformWorkspace& workspace) {
            return partitionEntries(workspace, operations);
        });
        partition->addPhaseHook(enterPartitionView);
    }
}

}  // namespace quillmark::freeform
