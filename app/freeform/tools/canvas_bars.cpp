/*
 * Builds the bars that float over the canvas and carries out what their buttons do: cards for
 * running drawing commands, the CAD command bar, the bar for selected texts and the bar for
 * turning a plot label. Small functions read the workspace and describe a hint as plain data,
 * which private functions then turn into widgets; other functions decide whether a bar is due. The
 * widgets show the state at the moment they are built, while their buttons look the workspace up
 * again when clicked and do nothing if it is gone. The installer at the end registers everything
 * as overlay panels of the drawing, annotations and partition groups.
 */
#include "freeform/tools/canvas_bars.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "framework/keys.h"
#include "freeform/cad/cad_commands.h"
#include "freeform/canvas/canvas_keys.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/export/export_scene.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/panel/panel_kit.h"
#include "freeform/partition/measuring_overlays.h"
#include "freeform/partition/mouza_partition_picker.h"
#include "freeform/partition/mouza_trace_finish.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/tools/action_availability.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/tools/overlay_host.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

using P = FreeformWorkflow;

inline constexpr double kDrawingHintOrder = 5;
inline constexpr double kHintBarsOrder = 63;
inline constexpr double kTextSelectionOrder = 64;
inline constexpr double kLabelRotationOrder = 65;

QString barText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string bengaliCount(std::size_t n) {
    return formatBengaliDigits(static_cast<long long>(n));
}

QPushButton* barButton(const std::string& label, const std::string& key, QWidget* parent) {
    auto* button = new QPushButton(barText(label), parent);
    framework::setKey(button, barText(key));
    button->setCursor(Qt::PointingHandCursor);
    // Clicking a bar button leaves the keyboard focus where it was, so key presses keep going to
    // the widget that had them.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:white;color:#0F1B2D;border:1px solid #E0E3DE;"
                       "border-radius:8px;padding:5px 9px;font-weight:700;}"
                       "QPushButton:checked{background:#103D32;color:white;}"
                       "QPushButton:disabled{color:#8B98AC;}"
                       "QPushButton:pressed{background:#F1F5F9;}"));
    return button;
}

// Takes an existing frame because CadCommandBar is itself the frame and styles itself; card()
// makes a new frame first.
void styleCard(QFrame* frame, const std::string& key) {
    framework::setKey(frame, barText(key));
    // The selector names this one frame by its key. QLabel derives from QFrame, so a bare QFrame
    // rule would also draw the border around every label inside the card.
    frame->setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:1px solid #E0E3DE;"
                                        "border-radius:14px;}QLabel{background:none;}")
                             .arg(barText(key)));
}

QFrame* card(const std::string& key, QWidget* parent) {
    auto* frame = new QFrame(parent);
    styleCard(frame, key);
    return frame;
}

// The card of a running drawing command: its kicker and status, the actions as filled buttons,
// the toggles as mode chips, and the close button at the end.
QWidget* hintBarView(const ToolHintBar& bar, QWidget* context, QWidget* parent) {
    kit::CadToolCardSpec spec;
    spec.key = barText(bar.key);
    spec.icon = barText(bar.icon);
    spec.kicker = barText(bar.title);
    spec.status = barText(bar.message);
    // The context widget can be destroyed while a button still exists. The QPointer then turns
    // null, and the action receives null instead of a dangling pointer.
    const QPointer<QWidget> where(context);
    for (const HintAction& action : bar.actions) {
        spec.actions.push_back(new kit::CadToolCardButton(
            barText(action.key), barText(action.label), barText(action.icon),
            [tap = action.onTap, where] { tap(where.data()); }));
    }
    for (const HintToggle& toggle : bar.toggles) {
        spec.actions.push_back(new kit::CadModeChip(barText(toggle.key), barText(toggle.label),
                                                    toggle.value, [tap = toggle.onTap] { tap(); }));
    }
    spec.onClose = [cancel = bar.onCancel] { cancel(); };
    spec.closeKey = barText(bar.cancelKey);
    return new kit::CadToolCard(std::move(spec), parent);
}

QWidget* polylineHintView(const PolylineHint& hint, QWidget* context, QWidget* parent) {
    std::vector<QWidget*> trailing;
    const QPointer<QWidget> where(context);
    for (const PolylineHintAction& action : hint.actions) {
        trailing.push_back(new kit::FinishButton([tap = action.onTap, where] { tap(where.data()); },
                                                 action.enabled,
                                                 QStringLiteral("polyline-hint-finish")));
    }
    return new kit::ToolHintBar(QStringLiteral("polyline-hint"), barText(hint.message),
                                std::move(trailing), parent);
}

// A tap on the live workspace.
template <class Run>
std::function<void(QWidget*)> live(FreeformWorkspace& workspace, Run run) {
    // The callbacks keep a WorkspaceRef instead of a reference, so a click that arrives after the
    // workspace has gone finds null and does nothing. The same holds for liveNoContext, whose
    // callbacks take no widget.
    const WorkspaceRef ref(workspace);
    return [ref, run](QWidget* context) {
        if (FreeformWorkspace* ws = ref.get()) run(context, *ws);
    };
}

template <class Run>
std::function<void()> liveNoContext(FreeformWorkspace& workspace, Run run) {
    const WorkspaceRef ref(workspace);
    return [ref, run] {
        if (FreeformWorkspace* ws = ref.get()) run(*ws);
    };
}

}  // namespace

// Everything shown here is read once, during construction: the first button depends on whether a
// polyline is running, and the chips on the settings. A click changes the workspace and not the
// bar, so the new state shows only in a bar built afterwards.
CadCommandBar::CadCommandBar(FreeformWorkspace& workspace, QWidget* context, QWidget* parent)
    : QFrame(parent) {
    const WorkspaceRef ref(workspace);
    const QPointer<QWidget> where(context);
    QFrame* frame = this;
    styleCard(frame, "cad-command-bar");
    auto* outer = new QHBoxLayout(frame);
    outer->setContentsMargins(8, 6, 6, 6);
    auto* strip = new QWidget(frame);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // A document that does not carry the flag counts as having a running polyline. polylineHint
    // uses the same default, and the two need to agree.
    const bool polylineOn = workspace.document().polylineCommandActive.value_or(true);
    if (polylineOn) {
        QPushButton* finish = barButton("শেষ / Enter", "cad-finish-polyline", strip);
        // Appended after the base style, so these two values win over the earlier QPushButton
        // rule, while its border, radius and padding stay in force.
        finish->setStyleSheet(finish->styleSheet() +
                              QStringLiteral("QPushButton{color:white;background:#10B981;}"));
        finish->setIcon(namedFontIcon("check", Qt::white, 16));
        finish->setIconSize(QSize(16, 16));
        // With the strip as context object, Qt drops the connection when the strip is destroyed.
        // The same pattern is used for each button of the bar.
        QObject::connect(finish, &QPushButton::clicked, strip, [ref, where] {
            if (FreeformWorkspace* ws = ref.get())
                (void)finishTraceWithDagNumber(where.data(), *ws);
        });
        row->addWidget(finish);
    } else {
        QPushButton* again = barButton("নতুন Polyline", "cad-repeat-polyline", strip);
        again->setIcon(namedFontIcon("add", QColor(0x0F, 0x1B, 0x2D), 16));
        again->setIconSize(QSize(16, 16));
        QObject::connect(again, &QPushButton::clicked, strip, [ref] {
            if (FreeformWorkspace* ws = ref.get()) startNewPolyline(*ws);
        });
        row->addWidget(again);
    }
    const WorkspaceSettings& settings = workspace.settings();
    struct Chip {
        const char* label;
        const char* key;
        bool on;
        // The pointer to member lets one loop serve all the chips: it names the setting that a
        // click has to flip.
        bool WorkspaceSettings::*field;
    };
    const Chip chips[] = {
        {"Live Dim", "cad-live-dim", settings.liveDrawingDimensions,
         &WorkspaceSettings::liveDrawingDimensions},
        {"Live Area", "cad-live-area", settings.liveDrawingArea,
         &WorkspaceSettings::liveDrawingArea},
        {"কর্ণ/কোণ", "cad-geometry-measures", settings.showMouzaGeometryMeasurements,
         &WorkspaceSettings::showMouzaGeometryMeasurements}};
    for (const Chip& chip : chips) {
        QPushButton* button = barButton(chip.label, chip.key, strip);
        button->setCheckable(true);
        button->setChecked(chip.on);
        // A check while the setting is on, an empty circle while it is off.
        button->setIcon(
            chip.on ? namedFontIcon("check", Qt::white, 15)
                    : namedFontIcon("radio_button_unchecked", QColor(0x8B, 0x98, 0xAC), 15));
        button->setIconSize(QSize(15, 15));
        // Copied out because the table of chips is local to the constructor, while the click
        // handler runs long after it has returned.
        const auto field = chip.field;
        // The handler negates the setting as it is at the click and ignores the button's own
        // checked state, so the setting stays the one source of truth even if it was changed
        // elsewhere in the meantime.
        QObject::connect(button, &QPushButton::clicked, strip, [ref, field] {
            if (FreeformWorkspace* ws = ref.get())
                ws->updateSettings([field](WorkspaceSettings& s) { s.*field = !(s.*field); });
        });
        row->addWidget(button);
    }
    QPushButton* divide = barButton("ভাগবণ্টন", "cad-mouza-partition", strip);
    divide->setIcon(namedFontIcon("call_split", QColor(0x0F, 0x1B, 0x2D), 16));
    divide->setIconSize(QSize(16, 16));
    QObject::connect(divide, &QPushButton::clicked, strip, [ref, where] {
        if (FreeformWorkspace* ws = ref.get()) (void)openMouzaPartitionPicker(where.data(), *ws);
    });
    row->addWidget(divide);
    auto* scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Measured only now that all the buttons are in the strip; earlier the size hint would lack
    // them. The 4 extra pixels are added to the strip's own height.
    scroll->setFixedHeight(strip->sizeHint().height() + 4);
    // A strip that wants 700 pixels may be squeezed to 560 and scrolls sideways below its full
    // width, while one that wants 420 keeps a minimum of 420.
    scroll->setMinimumWidth(std::min(strip->sizeHint().width(), 560));
    outer->addWidget(scroll, 1);
    // The view settings' button: the icon font's tuning glyph, its name as tooltip.
    QPushButton* tune = barButton("", "mouza-view-settings", frame);
    // This button sits in the frame beside the scroll area and not in the strip, so it stays in
    // view however far the strip is scrolled.
    tune->setIcon(namedFontIcon("tune", QColor(0x0F, 0x1B, 0x2D), 18));
    tune->setIconSize(QSize(18, 18));
    tune->setToolTip(QStringLiteral("মৌজা ম্যাপ · View Settings"));
    QObject::connect(tune, &QPushButton::clicked, frame, [ref, where] {
        if (FreeformWorkspace* ws = ref.get())
            (void)ws->runCommand("mouza.openViewSettings", where.data());
    });
    outer->addWidget(tune);
}

namespace {

// The hint bars and the CAD command bar, one under the other.
QWidget* hintColumn(FreeformWorkspace& workspace, QWidget* context) {
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Each builder answers nothing when its command is not running, so the column holds just the
    // cards that apply, in this order from top to bottom.
    for (auto builder : {lineToolHint, boundaryToolHint, dimensionToolHint}) {
        if (std::optional<ToolHintBar> bar = builder(workspace))
            layout->addWidget(hintBarView(*bar, context, column));
    }
    if (std::optional<PolylineHint> hint = polylineHint(workspace))
        layout->addWidget(polylineHintView(*hint, context, column));
    if (cadCommandBarShown(workspace)) layout->addWidget(new CadCommandBar(workspace, context, column));
    return column;
}

bool anyHintShown(FreeformWorkspace& workspace) {
    // These conditions have to cover each view that hintColumn can add. A new hint added there but
    // not here would stay hidden unless another one happened to be showing. A command whose chain
    // or boundary is finished still has a state, so its card stays up and can offer Repeat.
    return lineCommandState(workspace) || boundaryCommandState(workspace) ||
           pendingDimensionStage(workspace) || polylineHint(workspace) ||
           cadCommandBarShown(workspace);
}

QWidget* textSelectionBar(FreeformWorkspace& workspace, QWidget* parent) {
    QFrame* frame = card("text-selection-bar", parent);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(6);
    // The number is taken when the bar is built, whereas the buttons work on whatever texts are
    // selected at the time of the click.
    QLabel* count =
        partitionLabel(barText(bengaliCount(selectedTextIndexes(workspace).size()) + "টি টেক্সট"),
                       13, 800, panel_colors::kInk, frame);
    framework::setKey(count, QStringLiteral("text-selection-count"));
    row->addWidget(count);
    // Each action is the icon font's glyph with its name as tooltip; delete is drawn in red.
    struct Button {
        const char* glyph;
        const char* key;
        const char* tip;
        std::function<void(FreeformWorkspace&)> run;
    };
    const Button buttons[] = {{"text_decrease", "text-sel-minus", "সাইজ কমান",
                               [](FreeformWorkspace& ws) { changeSelectedTextSize(ws, -1); }},
                              {"text_increase", "text-sel-plus", "সাইজ বাড়ান",
                               [](FreeformWorkspace& ws) { changeSelectedTextSize(ws, 1); }},
                              {"content_copy", "text-sel-copy", "ডুপ্লিকেট",
                               [](FreeformWorkspace& ws) { duplicateSelectedTexts(ws); }},
                              {"delete", "text-sel-delete", "ডিলিট",
                               [](FreeformWorkspace& ws) { deleteSelectedTexts(ws); }},
                              {"check", "text-sel-done", "সম্পন্ন",
                               [](FreeformWorkspace& ws) { setTextMultiSelect(ws, false); }}};
    for (const Button& spec : buttons) {
        QPushButton* button = barButton("", spec.key, frame);
        button->setToolTip(barText(spec.tip));
        button->setAccessibleName(barText(spec.tip));
        const QColor ink = std::string(spec.key) == "text-sel-delete" ? QColor(0xDC, 0x26, 0x26)
                                                                      : panel_colors::kInk;
        button->setIcon(namedFontIcon(spec.glyph, ink, 18));
        button->setIconSize(QSize(18, 18));
        // liveNoContext takes its own copy of spec.run, so the handler does not depend on the
        // local table of buttons.
        QObject::connect(button, &QPushButton::clicked, frame,
                         [tap = liveNoContext(workspace, spec.run)] { tap(); });
        row->addWidget(button);
    }
    return frame;
}

QWidget* labelRotationBar(FreeformWorkspace& workspace, QWidget* parent) {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    column->addWidget(partitionLabel(QStringLiteral("লেবেল ঘোরাতে বাটন চাপুন"), 12, 500,
                                     QColor(0x4A, 0x5A, 0x70), body));
    // The chips wrap onto a second line where the canvas is narrow.
    auto* chipsBox = new QWidget(body);
    auto* chips = new quillmark::kit::WrapLayout(chipsBox, 6, 6, Qt::AlignLeft);
    const WorkspaceRef ref(workspace);
    // Makes the click handler for one chip: a number turns the label by that many degrees, and no
    // number returns it to the automatic angle. The plot is looked up at the click, so a chip does
    // nothing once the rotation has been ended.
    const auto step = [ref](std::optional<double> amount) {
        return [ref, amount] {
            FreeformWorkspace* ws = ref.get();
            if (!ws) return;
            const std::optional<int> plot = partitionPhaseStateOf(*ws).labelRotatePlot;
            if (plot) rotatePlotLabel(*ws, *plot, amount);
        };
    };
    chips->addWidget(
        new BarChip(QStringLiteral("label-rotate-m90"), QStringLiteral("-90°"), step(-90.0)));
    chips->addWidget(
        new BarChip(QStringLiteral("label-rotate-m5"), QStringLiteral("-5°"), step(-5.0)));
    auto* automatic =
        new BarChip(QStringLiteral("label-rotate-auto"), QStringLiteral("Auto"), step(std::nullopt),
                    false, std::nullopt, namedFontIcon("auto_fix_high", panel_colors::kMuted, 16));
    automatic->setToolTip(QStringLiteral("Auto"));
    chips->addWidget(automatic);
    chips->addWidget(
        new BarChip(QStringLiteral("label-rotate-p5"), QStringLiteral("+5°"), step(5.0)));
    chips->addWidget(
        new BarChip(QStringLiteral("label-rotate-p90"), QStringLiteral("+90°"), step(90.0)));
    chips->addWidget(new BarChip(
        QStringLiteral("label-rotate-done"), QStringLiteral("ঠিক আছে"),
        [ref] {
            FreeformWorkspace* ws = ref.get();
            if (!ws) return;
            // Clearing the index is what ends label turning, as labelRotationBarShown tests it. It
            // is a plain field, and the selection is then set to its present value so that the
            // workspace takes part in the change.
            partitionPhaseStateOf(*ws).labelRotatePlot.reset();
            ws->setSelection(ws->selection());
        },
        true, std::nullopt, namedFontIcon("check", panel_colors::kAccent, 16)));
    column->addWidget(chipsBox);
    return new PartitionBarFrame(QStringLiteral("label-rotate-bar"), body, std::nullopt, {},
                                 parent);
}

// Lays `child` centred at the top of the canvas (under the rail strip) or at its bottom.
QWidget* centred(QWidget* child, QWidget* parent, bool top) {
    return new OverlayHost(
        child,
        [top, bar = QPointer<QWidget>(child)](const QRect& area, const QSize& hint) {
            // Leaves at least 8 pixels on each side: in an area 400 wide, a bar that wants 500
            // gets 384 and starts 8 from the left edge.
            const int width = std::min(hint.width(), area.width() - 16);
            // A bar whose rows wrap grows taller when the canvas is narrower than its one line.
            const int wanted =
                bar && bar->hasHeightForWidth() ? bar->heightForWidth(width) : hint.height();
            // The bar is never lower than its own size hint unless the canvas itself is. With a
            // hint of 40 and a wrapped height of 74 it gets 74; in an area only 60 high it gets
            // 60.
            const int height = std::min(std::max(wanted, hint.height()), area.height());
            const int x = area.left() + (area.width() - width) / 2;
            // QRect::bottom() is the last row inside the area. For an area 300 high starting at 0,
            // a bar 40 high at the bottom lands at 299 - 12 - 40 = 247.
            const int y = top ? area.top() + 62 : area.bottom() - 12 - height;
            return QRect(x, y, width, height);
        },
        parent);
}

}  // namespace

std::optional<ToolHintBar> lineToolHint(FreeformWorkspace& workspace) {
    const LineCommandState* state = lineCommandState(workspace);
    if (!state) return std::nullopt;
    ToolHintBar bar;
    bar.key = "line-tool-bar";
    bar.icon = "line";
    bar.title = "Line";
    // An inactive state means that the chain is finished but the command has not ended, so the
    // card offers Repeat instead of a finish button.
    if (!state->active) {
        bar.message = "Line সম্পন্ন";
        bar.actions.push_back(
            {"line-tool-repeat", "Repeat", "replay",
             live(workspace, [](QWidget*, FreeformWorkspace& ws) { startLineCommand(ws); })});
    } else {
        // The segment count appears only once the chain has a point to continue from; before that
        // the card asks for the first point.
        bar.message = state->pendingPoint
                          ? formatBengaliDigits(static_cast<long long>(state->segmentCount)) +
                                " segment · পরের point দিন"
                          : "প্রথম point দিন";
        bar.actions.push_back(
            {"line-tool-finish", "শেষ করুন", "check",
             live(workspace, [](QWidget*, FreeformWorkspace& ws) { finishLineChain(ws); })});
    }
    // Set for both states, so the close button ends the whole command, whereas the finish action
    // only ends the current chain.
    bar.onCancel = liveNoContext(workspace, endLineCommand);
    bar.cancelKey = "line-tool-cancel";
    return bar;
}

std::optional<ToolHintBar> boundaryToolHint(FreeformWorkspace& workspace) {
    const BoundaryCommandState* state = boundaryCommandState(workspace);
    if (!state) return std::nullopt;
    ToolHintBar bar;
    bar.key = "boundary-tool-bar";
    bar.icon = "square";
    bar.title = "BO";
    const std::string suffix = state->addDimensions ? " • Auto Dim" : "";
    // Goes through three situations: a boundary just made offers Repeat, a running command without
    // a pick asks for a tap, and one with a pick shows its area and offers Finish.
    if (!state->active) {
        bar.message = "Boundary তৈরি হয়েছে" + suffix;
        bar.actions.push_back(
            {"boundary-repeat", "Repeat", "replay",
             live(workspace, [](QWidget*, FreeformWorkspace& ws) { startBoundaryRepeat(ws); })});
    } else if (!state->pickedArea) {
        // No action is added here, because there is nothing to store before an area is picked. The
        // card then has only its close button.
        bar.message = "বন্ধ অংশের ভিতরে tap করুন" + suffix;
    } else {
        bar.message =
            "Boundary পাওয়া গেছে • " + formatAreaDecimal(state->pickedArea->area) + suffix;
        bar.actions.push_back(
            {"boundary-finish", "Finish", "check",
             live(workspace, [](QWidget*, FreeformWorkspace& ws) { createBoundaryFromPick(ws); })});
    }
    bar.onCancel = liveNoContext(workspace, endBoundaryCommand);
    bar.cancelKey = "boundary-cancel";
    return bar;
}

std::optional<ToolHintBar> dimensionToolHint(FreeformWorkspace& workspace) {
    const std::optional<std::string> stage = pendingDimensionStage(workspace);
    if (!stage) return std::nullopt;
    ToolHintBar bar;
    bar.key = "dimension-tool-bar";
    bar.icon = "ruler";
    bar.title = "Dimension";
    // Any stage other than p1 and p2 is taken as the last one, where the tap places the text.
    bar.message = *stage == "p1" ? "প্রথম পয়েন্ট নির্বাচন করুন"
                  : *stage == "p2" ? "দ্বিতীয় পয়েন্ট নির্বাচন করুন"
                                   : "লেখাটি যেদিকে বসবে সেখানে ট্যাপ করুন";
    const bool manual = pendingDimensionManual(workspace);
    // The label and the checked state come from the value read above, while the click negates the
    // value found at that moment. The selection is refreshed after the flip.
    bar.toggles.push_back({"dimension-tool-mode", manual ? "স্কেলবিহীন" : "Measured",
                           liveNoContext(workspace,
                                         [](FreeformWorkspace& ws) {
                                             setPendingDimensionManual(ws,
                                                                       !pendingDimensionManual(ws));
                                             ws.refreshSelection();
                                         }),
                           manual});
    bar.onCancel = liveNoContext(workspace, cancelDimensionCommand);
    bar.cancelKey = "dimension-cancel";
    return bar;
}

std::optional<PolylineHint> polylineHint(FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    // The hint of drawing by hand; a traced plot has the CAD command bar instead.
    if (workspace.phase() != P::drawing || document.mouzaTraceMode == true) return std::nullopt;
    // After a polyline has been finished the flag is false, and the hint stays away even though
    // the document still has its points.
    if (!document.polylineCommandActive.value_or(true)) return std::nullopt;
    const std::size_t n = document.points.size();
    if (n == 0) return std::nullopt;
    PolylineHint hint;
    // Two points give the message asking for at least 3 and a disabled button; the third point
    // changes the message and enables it. The same limit decides both, so they cannot disagree.
    hint.message = bengaliCount(n) + (n >= 3 ? "টি point · শেষ হলে “শেষ করুন” চাপুন"
                                             : "টি point · কমপক্ষে ৩টি point দিন");
    hint.actions.push_back({"শেষ করুন", "check",
                            live(workspace,
                                 [](QWidget* context, FreeformWorkspace& ws) {
                                     (void)ws.runCommand("drawing.finishPolyline", context);
                                 }),
                            n >= 3});
    return hint;
}

bool cadCommandBarShown(const FreeformWorkspace& workspace) {
    // Needs trace mode in the drawing phase, where polylineHint needs trace mode to be off, so
    // these two never show together.
    return workspace.phase() == P::drawing && workspace.document().mouzaTraceMode == true;
}

void startNewPolyline(FreeformWorkspace& workspace) {
    // This flag is what makes CadCommandBar offer the finish button again in place of the one for
    // a new polyline.
    workspace.applyChange([](ProjectDocument& document) { document.polylineCommandActive = true; },
                          false);
    workspace.setToolMode(std::string("mouza-trace"));
    workspace.showToast("Polyline সক্রিয়—প্রথম point দিন।");
}

// --- texts ---

void changeSelectedTextSize(FreeformWorkspace& workspace, int delta) {
    const std::vector<int> indexes = selectedTextIndexes(workspace);
    // Returning here keeps an empty selection from reaching applyChange, so no edit without effect
    // is made.
    if (indexes.empty()) return;
    workspace.applyChange([&](ProjectDocument& document) {
        for (int i : indexes) {
            CustomText& item = document.customTexts[static_cast<std::size_t>(i)];
            double size = item.size.value_or(18);
            // A missing, zero or non-finite size starts from 18, the size such a text is drawn at.
            // One step up from a missing size therefore stores 19.
            if (!std::isfinite(size) || size == 0) size = 18;
            // Clamped after the step: 72 stays 72 when enlarged, 10 stays 10 when reduced, and a
            // stored size of 100 drops to 72 on the first step in either direction.
            item.size = std::clamp(size + delta, 10.0, 72.0);
        }
    });
}

void duplicateSelectedTexts(FreeformWorkspace& workspace, std::optional<std::vector<int>> indexes) {
    // A list given by the caller takes the place of the selection, even when it is empty; in that
    // case nothing is duplicated.
    const std::vector<int> chosen = indexes ? *indexes : selectedTextIndexes(workspace);
    std::vector<int> valid;
    // Indexes outside the list are skipped rather than failing the whole call, so a list made
    // before some texts were removed still copies the valid ones.
    for (int i : chosen)
        if (i >= 0 && static_cast<std::size_t>(i) < workspace.document().customTexts.size())
            valid.push_back(i);
    if (valid.empty()) return;
    // The zoom divides the offset below, so it must not be zero. A non-finite zoom counts as 1,
    // and zero or a negative one is raised to 0.0001.
    const double zoom = std::max(std::isfinite(workspace.zoom()) ? workspace.zoom() : 1.0, 0.0001);
    // The copies are collected first and appended later. Appending while reading could move the
    // texts in memory and invalidate the one being copied.
    std::vector<CustomText> copies;
    for (int i : valid) {
        // Copied by way of the JSON form, so a copy carries what a text writes to JSON and reads
        // back from it.
        CustomText copy = CustomText::fromJson(
            workspace.document().customTexts[static_cast<std::size_t>(i)].toJson());
        // The selection works by id, so a copy that kept the original's id could not be told apart
        // from it.
        copy.id = newObjectId(workspace.ids(), "TXT");
        // Keeps the shift at 18 pixels on screen at any zoom: 9 plan units at zoom 2, 36 at zoom
        // 0.5. Without it the copies would lie exactly on the originals.
        copy.x += 18 / zoom;
        copy.y += 18 / zoom;
        copies.push_back(std::move(copy));
    }
    workspace.applyChange([&copies](ProjectDocument& document) {
        for (const CustomText& copy : copies) document.customTexts.push_back(copy);
    });
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    // The copies replace the originals as the selection, so the next size change or delete acts on
    // them. The last copy becomes the primary text and the canvas selection; the list is known not
    // to be empty here.
    ui.selectedTextIds.clear();
    for (const CustomText& copy : copies) ui.selectedTextIds.push_back(*copy.id);
    ui.primaryTextId = copies.back().id;
    CanvasSelection selection;
    selection.kind = "text";
    selection.id = copies.back().id;
    workspace.setSelection(selection);
    workspace.showSuccess(bengaliCount(copies.size()) + "টি টেক্সট ডুপ্লিকেট হয়েছে।");
}

void setTextMultiSelect(FreeformWorkspace& workspace, bool on) {
    WorkspaceUiState& ui = workspaceUiStateOf(workspace);
    ui.multiSelect = on;
    // Switching on starts again from the primary text alone. Without a primary text the chosen ids
    // are left as they are.
    if (on && ui.primaryTextId) {
        ui.selectedTextIds = {*ui.primaryTextId};
    } else if (!on && ui.selectedTextIds.size() > 1) {
        // With three texts chosen and the third as primary, switching off keeps just the third;
        // without a primary text none stays chosen. A single chosen text is not touched.
        ui.selectedTextIds.clear();
        if (ui.primaryTextId) ui.selectedTextIds.push_back(*ui.primaryTextId);
    }
    CanvasSelection selection;
    // The kind is set even when there is no primary text and the id stays empty, because
    // textSelectionBarShown first asks for a selection of this kind.
    selection.kind = "text";
    selection.id = ui.primaryTextId;
    workspace.setSelection(selection);
}

bool textSelectionBarShown(FreeformWorkspace& workspace) {
    // While multi-select is on, the bar shows even with nothing chosen, which keeps its done
    // button within reach. Otherwise it takes at least two texts that still exist.
    if (workspace.selection().kind != "text") return false;
    // Ids of texts that are gone (or hidden by the dimension-only view) do not count.
    return workspaceUiStateOf(workspace).multiSelect || selectedTextIndexes(workspace).size() > 1;
}

// --- labels ---

double autoLabelStepAngle(const std::vector<PlanePoint>& points) {
    // Fewer than 3 points enclose no area for a label to follow, so the label is level.
    if (points.size() < 3) return 0;
    const double theta = autoLabelAngle(points);
    // A side running up to the left reads from its other end, so that a label turned from here
    // does not start upside down.
    const double d = std::fmod(std::fmod(theta, 360.0) + 180, 360.0);
    // An angle of 30 becomes 210 in the line above, which is over 90, so 30 comes back. An angle
    // of -120 becomes 60 and is returned as 60, the same line read from its other end.
    return d > 90 ? d - 180 : d;
}

void rotatePlotLabel(FreeformWorkspace& workspace, int index, std::optional<double> step) {
    auto& records = workspace.document().subPlots;
    // A label index can refer to a plot that is no longer there; nothing is then changed or
    // marked.
    if (index < 0 || static_cast<std::size_t>(index) >= records.size()) return;
    PlotRecord& record = records[static_cast<std::size_t>(index)];
    // A plot record is a variant, and this one generic body serves each kind in it, so each kind
    // needs both a labelRotation and points.
    std::visit(
        [&step](auto& plot) {
            if (!step) {
                // Auto stores no angle at all instead of a computed one, so the label keeps
                // following its plot. The return leaves only the visitor; markChanged below still
                // runs.
                plot.labelRotation.reset();
                return;
            }
            double base = 0;
            // A stored angle that is not finite is treated like a missing one, since adding a step
            // to it would never give a usable angle again.
            if (plot.labelRotation && std::isfinite(*plot.labelRotation)) {
                base = *plot.labelRotation;
            } else {
                // The first step starts from the automatic angle, so the label turns from about
                // where it is seen: with an automatic angle of 30, a step of +5 stores 35 and not
                // 5.
                std::vector<PlanePoint> points;
                for (const BoundaryPoint& p : plot.points) points.push_back({p.x, p.y});
                base = autoLabelStepAngle(points);
            }
            // The sum is stored without folding it into one turn, so four steps of +90 from 0
            // store 360.
            plot.labelRotation = base + *step;
        },
        record);
    workspace.markChanged();
}

bool labelRotationBarShown(FreeformWorkspace& workspace) {
    const std::optional<int> plot = partitionPhaseStateOf(workspace).labelRotatePlot;
    // The index is checked against the present plots because it is kept in the phase state, apart
    // from the list it points into.
    return workspace.phase() == P::partition && plot && *plot >= 0 &&
           static_cast<std::size_t>(*plot) < workspace.document().subPlots.size();
}

void installCanvasBars(const CommandGroupList& groups) {
    // Each group is looked up separately, and a group that is not in the list just goes without
    // its panels while the others are still installed.
    if (const auto drawing = featureGroupNamed(groups, "drawing")) {
        WorkspacePanel hint;
        hint.slot = PanelSlot::overlay;
        hint.order = kDrawingHintOrder;
        hint.visible = emptyDrawingLive;
        hint.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            auto* overlay = new DrawingHintOverlay(workspace, parent);
            auto* host = new OverlayHost(
                overlay,
                [overlay](const QRect& area, const QSize&) {
                    // This overlay places itself within the canvas area, and the host is then told
                    // the resulting geometry. The size hint passed in is not used, unlike in
                    // centred().
                    overlay->placeIn(area);
                    return overlay->geometry();
                },
                parent);
            // Taps on the hint reach the canvas under it.
            host->setAttribute(Qt::WA_TransparentForMouseEvents);
            return host;
        };
        drawing->addPanel(std::move(hint));
    }
    if (const auto annotations = featureGroupNamed(groups, "annotations")) {
        WorkspacePanel hints;
        hints.slot = PanelSlot::overlay;
        hints.order = kHintBarsOrder;
        // The panel interface passes a const workspace, while the hint functions take a mutable
        // one; the cast bridges the two for a check that is only meant to read.
        hints.visible = [](const FreeformWorkspace& workspace) {
            return pastStartLive(workspace) &&
                   anyHintShown(const_cast<FreeformWorkspace&>(workspace));
        };
        hints.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            // The panel's parent also serves as the context widget, which the buttons later pass
            // to the actions that need one.
            return centred(hintColumn(workspace, parent), parent, true);
        };
        annotations->addPanel(std::move(hints));

        WorkspacePanel texts;
        texts.slot = PanelSlot::overlay;
        texts.order = kTextSelectionOrder;
        texts.visible = textGroupLive;
        texts.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            return centred(textSelectionBar(workspace, nullptr), parent, false);
        };
        annotations->addPanel(std::move(texts));
    }
    if (const auto partition = featureGroupNamed(groups, "partition")) {
        WorkspacePanel labels;
        labels.slot = PanelSlot::overlay;
        labels.order = kLabelRotationOrder;
        labels.visible = partitionPendingLive;
        labels.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
            return centred(labelRotationBar(workspace, nullptr), parent, false);
        };
        partition->addPanel(std::move(labels));
    }
}

}  // namespace quillmark::freeform
