/*
 * Builds the editor's toolbar, CAD strip, drawing palette and status bar, and holds the commands
 * behind some of their buttons. The constructors read the state once, so highlights, labels and
 * the choice of buttons are fixed until a bar is built again. Button actions keep a reference to
 * the state, which must outlive them, but copies of the optional commands. The toggles here change
 * the state first, then ask for an update. The history sheet is different: it answers later and
 * has to check that the editor is still there.
 */
#include "primer_measure/screen/measure_editor_bars.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/let_run.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/maps/measure_map_layers.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/tool_buttons.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer {

namespace {

using T = MeasureEditorTool;
using Json = nlohmann::ordered_json;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Feet in one metre, 1 / 0.3048. A drawing whose feetPerPixel equals this has the metre as its
// unit.
constexpr double kMetreFeet = 3.280839895013123;

// A row of controls `height` high that scrolls sideways: the shared tool strip, whose thin bar
// lies over its lower edge only while the row is wider than the strip, with a little air between
// the controls. The bars keep their own heights, so the canvas keeps its room.
ToolStrip* scrollingRow(const std::vector<QWidget*>& children, int height, QWidget* parent) {
    auto* strip = new ToolStrip(children, parent);
    strip->setFixedHeight(height);
    // The spacing belongs to the layout of the widget inside the scroll area, so both are looked
    // up and a strip without them keeps its own spacing.
    if (QWidget* row = strip->scrollArea()->widget(); row && row->layout()) {
        row->layout()->setSpacing(4);
    }
    return strip;
}

// The style rule selects the bar by its object name, so the bar's key must be set before this is
// called; with no name the rule would match nothing.
void paintWhiteBar(QWidget* bar, bool ruleOnTop) {
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    bar->setAttribute(Qt::WA_StyledBackground, true);
    const QString rule = ruleOnTop ? QStringLiteral("border-top") : QStringLiteral("border-bottom");
    bar->setStyleSheet(QStringLiteral("#%1 { background: white; %2: 1px solid %3; }")
                           .arg(bar->objectName(), rule, u8(kBarRule)));
}

// A missing entry, a value that is not a boolean and a style that is not an object all read as a
// hidden grid.
bool gridShown(const MeasureEditor& editor) {
    const Json& style = editor.document.drawingStyle;
    auto it = style.find("showGrid");
    return it != style.end() && it->is_boolean() && it->get<bool>();
}

// Runs `command` with the state when it is given; none when not, so the control is left out.
std::function<void()> bind(MeasureEditorState& state, const MeasureCommand& command) {
    // An empty result is what the callers test to leave a button out. The command is captured by
    // value, so the action does not depend on the commands object that was passed to the bar.
    if (!command) return {};
    return [&state, command] { command(state); };
}

}  // namespace

// --- Commands of the bars --------------------------------------------------------------------

QString cadInfoText(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    const Json& project = editor.document.projectMap;
    if (project.is_object()) {
        // Survey points take precedence: once the project has the key, the strip shows their count
        // and the unit is not looked at. A list of 12 gives "জরিপ · 12 পয়েন্ট".
        if (auto it = project.find("surveyPoints"); it != project.end()) {
            const std::size_t count = survey::surveyPointListSize(*it);
            return u8("জরিপ · ") + QString::number(count) + u8(" পয়েন্ট");
        }
    }
    const double fpp = editor.document.feetPerPixel;
    QString unit;
    // A scale of exactly 1 means that one drawing unit is one foot.
    if (fpp == 1.0) {
        unit = u8("ফুট");
    } else if (std::abs(fpp - kMetreFeet) <= 1e-9) {
        // The metre factor has no exact binary form, so it is matched within a small tolerance.
        // Other scales, such as 0.5, fall through to the drawing's own unit.
        unit = u8("মিটার");
    } else {
        unit = u8("মূল একক");
    }
    return u8("CAD · ") + unit;
}

void toggleMapLayersShown(MeasureEditorState& state) {
    std::vector<MeasureMapLayer>& layers = state.editor().mapLayers;
    // One visible layer is enough to hide them all; they are shown when every one is hidden. With
    // visible, hidden, hidden the first press hides all three and the second shows all three, so
    // the earlier mix is not brought back.
    bool anyVisible = false;
    for (const MeasureMapLayer& layer : layers) anyVisible = anyVisible || layer.visible;
    for (MeasureMapLayer& layer : layers) layer.visible = !anyVisible;
    state.update();
    state.repaint();
    state.scheduleAutosave();
}

void toggleMeasureGrid(MeasureEditorState& state) {
    MeasureEditor& editor = state.editor();
    // Read before the style may be replaced below. A style without the entry counts as hidden, so
    // the first toggle writes true.
    const bool shown = gridShown(editor);
    // Assigning by key throws on a JSON value that is neither object nor null, such as an array,
    // so anything else is replaced by an empty object.
    if (!editor.document.drawingStyle.is_object()) editor.document.drawingStyle = Json::object();
    editor.document.drawingStyle["showGrid"] = !shown;
    state.update();
    state.repaint();
    state.scheduleAutosave();
}

void toggleSelectTool(MeasureEditorState& state) {
    // A second press closes the panel and leaves the select tool active. If the tool is active
    // with its panel closed, the press goes on below and opens the panel again.
    if (state.tool == T::select && state.openPanelName == "select") {
        state.openPanelName.reset();
        state.update();
        return;
    }
    selectTool(state, T::select);
    // selectTool may leave another tool active; the select panel must not open over that one.
    if (state.tool != T::select) return;
    state.openPanelName = "select";
    state.update();
}

// --- Toolbar ---------------------------------------------------------------------------------

EditorToolbar::EditorToolbar(MeasureEditorState& state, const MeasureEditorCommands& commands,
                             QWidget* parent, const QWidget* before)
    : QWidget(parent) {
    framework::setKey(this, "measure-toolbar");
    // Comes after the key, since the style rule is written for the object name.
    paintWhiteBar(this, false);
    auto* row = new QHBoxLayout(this);
    // There is no right margin, so the scrolling tabs run to the bar's edge.
    row->setContentsMargins(6, 4, 0, 4);
    row->setSpacing(6);

    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("measure-toolbar-group"));
    group->setAttribute(Qt::WA_StyledBackground, true);
    group->setStyleSheet(
        QStringLiteral("#measure-toolbar-group { background: #E9EDE9; border: 1px "
                       "solid #E0E3DE; border-radius: 10px; }"));
    auto* groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(2, 1, 2, 1);
    groupRow->setSpacing(0);
    const MeasureEditor& editor = state.editor();
    // The button is left out when there is no escape command. While the editor is busy it stays in
    // its place but has no action.
    if (commands.escape) {
        groupRow->addWidget(new ToolbarIconButton(
            {barIcon("close", 0xE5CD), QStringLiteral("ESC"),
             editor.busy ? std::function<void()>() : bind(state, commands.escape),
             QColor(u8(kBarIndigo)), u8("চলমান কাজ বাতিল"), QStringLiteral("measure-escape")},
            group));
    }
    // An empty history leaves the function empty. The button is added all the same, so undo and
    // redo keep their places and merely have nothing to run.
    std::function<void()> undo;
    if (!state.history.undoEntries.empty()) undo = [&state] { undoMeasure(state); };
    std::function<void()> redo;
    if (!state.history.redoEntries.empty()) redo = [&state] { redoMeasure(state); };
    groupRow->addWidget(
        new ToolbarIconButton({barIcon("undo", 0xE166), QStringLiteral("Undo"), undo,
                               QColor(u8(kBarSlate)), QString(), QStringLiteral("measure-undo")},
                              group));
    groupRow->addWidget(
        new ToolbarIconButton({barIcon("redo", 0xE15A), QStringLiteral("Redo"), redo,
                               QColor(u8(kBarSlate)), QString(), QStringLiteral("measure-redo")},
                              group));
    row->addWidget(group);

    struct Tab {
        const char* key;
        const char* label;
        ToolIcon icon;
        bool selected;
        bool opensPanel;
        std::function<void()> action;
    };
    // A panel tab is highlighted when its panel is open at the moment the toolbar is built. The
    // name is copied into the action, which runs long after this call has returned.
    auto panelTab = [&state](const char* key, const char* label, ToolIcon icon) {
        const std::string name = key;
        return Tab{key,  label,
                   icon, state.openPanelName == name,
                   true, [&state, name] { state.openPanel(name); }};
    };
    // Two tabs open no panel. The history tab starts a sheet, whose future is left to run by
    // itself, and is not highlighted; the calibration tab is highlighted by the active tool.
    const std::vector<Tab> tabs = {
        panelTab("manage", "Manage", barIcon("handyman", 0xF10B)),
        panelTab("project", "Project", barIcon("folder_open", 0xE2C8)),
        panelTab("style", "স্টাইল", barIcon("tune", 0xE429)),
        panelTab("scale", "Scale Set", barIcon("square_foot", 0xEA49)),
        panelTab("partition", "বণ্টন", barIcon("pie_chart", 0xE6C4)),
        Tab{"history", "হিস্টোরি", barIcon("history", 0xE889), false, false,
            [&state] { letRun(showHistory(state)); }},
        Tab{"calibration", "Calibration", barIcon("straighten", 0xE41C),
            state.tool == T::calibration, false, [&state] { selectTool(state, T::calibration); }},
        panelTab("maps", "ম্যাপ + −", barIcon("layers", 0xE53B)),
        panelTab("rotate", "Rotate", barIcon("rotate_right", 0xE41A)),
    };
    std::vector<QWidget*> buttons;
    for (const Tab& tab : tabs) {
        // The keys are plain ASCII and the labels are UTF-8, which is why they are converted
        // differently. The same key is used to look up the button's look and to name it.
        const QString key = QStringLiteral("measure-tab-") + QString::fromLatin1(tab.key);
        auto* button = new ToolPaletteButton({u8(tab.label), tab.icon, tab.action, tab.selected,
                                              tab.opensPanel, paletteLookIn(before, key)});
        framework::setKey(button, key);
        buttons.push_back(button);
    }
    // The stretch gives the tabs all the width the undo group leaves; what does not fit is reached
    // by scrolling.
    row->addWidget(scrollingRow(buttons, 48, this), 1);
}

// --- CAD info strip --------------------------------------------------------------------------

CadInfoStrip::CadInfoStrip(MeasureEditorState& state, const MeasureEditorCommands& commands,
                           QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, "measure-cad-strip");
    paintWhiteBar(this, false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(6);
    // The button is made without a parent and gets one when it is put into a row, so each result
    // must be added to a layout or a strip.
    auto entry = [](const char* key, const char* label, ToolIcon icon,
                    std::function<void()> action) -> QWidget* {
        auto* button =
            new PanelButton({u8(label), icon, std::move(action), QString(), false, false});
        framework::setKey(button, QStringLiteral("measure-cad-") + QString::fromLatin1(key));
        return button;
    };

    // While a map waits to be placed, the strip holds just the instruction and the cancel button.
    // The early return keeps the other commands out of reach until the placement ends.
    if (state.mapPlacementPending()) {
        auto* text = new kit::KitLabel(
            u8(kPlacementChooseText),
            kit::TextLook{13, 500, kit::kSlate, 0, 1, Qt::AlignLeft | Qt::AlignVCenter, false},
            this);
        framework::setKey(text, "measure-cad-placing");
        row->addWidget(text, 1);
        row->addWidget(entry("cancel-placement", "স্থাপন বাতিল", barIcon("close", 0xE5CD),
                             [&state] { cancelMapPlacement(state); }));
        return;
    }

    MeasureEditor& editor = state.editor();
    const Json& project = editor.document.projectMap;
    const bool hasSource = project.is_object() && project.contains("cadSourceDataUrl");
    // The points and boundary buttons need a value that passes as a point list, whereas
    // cadInfoText goes by the presence of the key.
    const bool hasSurvey = project.is_object() && project.contains("surveyPoints") &&
                           survey::isSurveyPointList(project.at("surveyPoints"));
    const bool hasMaps = !editor.mapLayers.empty();

    std::vector<QWidget*> children;
    auto* info = new kit::KitLabel(
        cadInfoText(state),
        kit::TextLook{13, 400, kit::kSlate, 0, 1, Qt::AlignLeft | Qt::AlignVCenter, false});
    framework::setKey(info, "measure-cad-info");
    children.push_back(info);
    // Two conditions decide on a button: the drawing has what the command works on, and there is
    // an action to run. The order of the calls below is the order in the strip.
    auto add = [&](bool shown, const char* key, const char* label, ToolIcon icon,
                   std::function<void()> action) {
        // A command that is not wired in gets no button.
        if (shown && action) children.push_back(entry(key, label, icon, std::move(action)));
    };
    add(hasSource, "text-edit", "লেখা এডিট", barIcon("touch_app", 0xE913),
        [&state] { selectTool(state, T::cadText); });
    add(true, "text-list", "টেক্সট তালিকা", barIcon("text_fields", 0xE262),
        bind(state, commands.editCadText));
    add(true, "print", "মডেল / প্রিন্ট", barIcon("print", 0xE8AD),
        bind(state, commands.openCadPrint));
    add(true, "unit", "মূল একক", barIcon("straighten", 0xE41C),
        bind(state, commands.editTemplateUnit));
    add(true, "layers", "লেয়ার", barIcon("layers", 0xE53B), bind(state, commands.showLayerSheet));
    // The label names what the press will do, not the present state: with the grid showing it
    // offers to hide it.
    add(true, "grid", gridShown(editor) ? "গ্রিড লুকান" : "গ্রিড দেখান", barIcon("grid_on", 0xE3EC),
        [&state] { toggleMeasureGrid(state); });
    add(hasSurvey, "points", "পয়েন্ট", barIcon("list", 0xE896),
        bind(state, commands.showSurveyPoints));
    add(hasSurvey, "boundary", "সীমানা", barIcon("route", 0xEACD),
        bind(state, commands.boundaryFromSurveyPoints));
    // This command takes a second argument, so bind does not fit. The strip passes true, while the
    // palette passes whether a CAD drawing is open.
    std::function<void()> addMap;
    if (commands.addMapFromFile) {
        addMap = [&state, command = commands.addMapFromFile] { command(state, true); };
    }
    add(true, "add-map", "মৌজা ম্যাপ", barIcon("map", 0xE55B), addMap);
    // The four map buttons from here on appear once the editor holds at least one map layer,
    // hidden layers included.
    add(hasMaps, "map-move", "ম্যাপ সরান", barIcon("open_with", 0xE89F),
        [&state] { selectTool(state, T::mapMove); });
    add(hasMaps, "map-scale", "ম্যাপ স্কেল", barIcon("straighten", 0xE41C),
        [&state] { state.openPanel("scale"); });
    add(hasMaps, "opacity", "স্বচ্ছতা", barIcon("opacity", 0xE91C),
        bind(state, commands.showMapAdjustSheet));
    // The layers are examined when the button is pressed, so the label names both directions.
    add(hasMaps, "map-visibility", "ম্যাপ দেখান / লুকান", barIcon("visibility", 0xE8F4),
        [&state] { toggleMapLayersShown(state); });
    row->addWidget(scrollingRow(children, 46, this), 1);
}

// --- Drawing tools palette -------------------------------------------------------------------

ToolPalette::ToolPalette(MeasureEditorState& state, const MeasureEditorCommands& commands,
                         QWidget* parent, const QWidget* before)
    : QWidget(parent) {
    framework::setKey(this, "measure-palette");
    // The rule is drawn along the top edge here, unlike the toolbar and the CAD strip, which have
    // theirs below.
    paintWhiteBar(this, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0);
    column->setSpacing(0);

    // A reference into the state, used while the entries are built and not kept by any action.
    // With no panel open the comparisons with a name are false.
    const std::optional<std::string>& panel = state.openPanelName;
    const T tool = state.tool;
    const bool cadOpen = state.editor().cadDrawing.has_value();
    struct Entry {
        const char* key;
        QString label;
        ToolIcon icon;
        bool highlighted;
        bool opensPanel;
        std::function<void()> action;
    };
    auto toolAction = [&state](T target) {
        return [&state, target] { selectTool(state, target); };
    };
    // The name is copied into a string, so the action does not hold on to the pointer it was
    // given.
    auto panelAction = [&state](const char* name) {
        return [&state, n = std::string(name)] { state.openPanel(n); };
    };
    // Stays empty without the command, which drops the upload button in the loop below. Whether a
    // drawing is open is taken now and handed over at the press.
    std::function<void()> upload;
    if (commands.addMapFromFile) {
        upload = [&state, command = commands.addMapFromFile, cadOpen] { command(state, cadOpen); };
    }
    // An entry that stands for several tools is lit by each of them: "plot" by its panel and by
    // the draw and bend tools, "dimension" by its panel and by both dimension tools. The symbol
    // entry runs its command instead of selecting the tool directly, so it is missing when that
    // command is not given.
    const std::vector<Entry> entries = {
        {"plot", u8("আঁকুন"), barIcon("polyline", 0xEBBB),
         panel == "plot" || tool == T::draw || tool == T::bend, true, panelAction("plot")},
        {"hatch", u8("হ্যাচ"), barIcon("texture", 0xE421), panel == "hatch", true,
         panelAction("hatch")},
        {"point", u8("Point"), barIcon("control_point", 0xE3BA),
         panel == "point" || tool == T::point, true, panelAction("point")},
        {"pan", u8("Pan"), barIcon("pan_tool", 0xE925), tool == T::pan, false, toolAction(T::pan)},
        {"line", u8("লাইন"), barIcon("timeline", 0xE922), tool == T::line, false,
         toolAction(T::line)},
        {"dimension", u8("Dimension"), barIcon("straighten", 0xE41C),
         panel == "dimension" || tool == T::dimension || tool == T::totalDimension, true,
         panelAction("dimension")},
        {"marker", u8("Marker"), barIcon("my_location", 0xE55C), tool == T::marker, false,
         toolAction(T::marker)},
        {"circle", u8("বৃত্ত"), barIcon("radio_button_unchecked", 0xE836), tool == T::circle, false,
         toolAction(T::circle)},
        {"symbol", u8("চিহ্ন"), barIcon("interests", 0xE7C8), tool == T::symbol, false,
         bind(state, commands.chooseSymbol)},
        {"text", u8("টেক্সট"), barIcon("text_fields", 0xE262), tool == T::text, false,
         toolAction(T::text)},
        {"select", u8("নির্বাচন"), barIcon("near_me", 0xE569), tool == T::select, true,
         [&state] { toggleSelectTool(state); }},
        {"upload", cadOpen ? u8("মৌজা ম্যাপ") : u8("আপলোড"), barIcon("upload_file", 0xE9FC), false,
         false, upload},
    };
    std::vector<QWidget*> buttons;
    for (const Entry& e : entries) {
        if (!e.action) continue;  // a command not wired in gets no button
        const QString key = QStringLiteral("measure-tool-") + QString::fromLatin1(e.key);
        auto* button = new ToolPaletteButton(
            {e.label, e.icon, e.action, e.highlighted, e.opensPanel, paletteLookIn(before, key)});
        framework::setKey(button, key);
        buttons.push_back(button);
    }
    // No height is set here, so the strip keeps its own, while the toolbar and the CAD strip fix
    // theirs through scrollingRow.
    column->addWidget(new ToolStrip(buttons, this));
}

// --- Status bar ------------------------------------------------------------------------------

EditorStatusBar::EditorStatusBar(MeasureEditorState& state, const MeasureEditorCommands& commands,
                                 QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, "measure-status-bar");
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#measure-status-bar { background: white; }"));
    // The height is fixed, so the bar does not grow or shrink as buttons come and go with the
    // active tool.
    setFixedHeight(35);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 6, 0);
    row->setSpacing(6);

    auto* fit = new ToolbarIconButton(
        {barIcon("fit_screen", 0xEA10), QString(), [&state] { state.zoomToFit(); },
         QColor(u8(kBarSlate)), u8("পুরো ম্যাপ ফিট"), QStringLiteral("measure-status-fit")},
        this);
    fit->setFixedSize(32, 32);
    row->addWidget(fit);

    // The texts are written from the drawing's style; a style that was never normalised (an
    // editor that has not loaded a drawing yet) must not take the editor down with it.
    QString status;
    try {
        status = state.statusText();
    } catch (const std::exception&) {
        // The hint stands in when the full text cannot be written, so a failure there still leaves
        // a usable bar.
        status = state.statusHint();
    }
    auto* text = new kit::KitLabel(
        status, kit::TextLook{13, 400, kit::kSlate, 0, 1, Qt::AlignLeft | Qt::AlignVCenter, false},
        this);
    framework::setKey(text, "measure-status-text");
    // With the width hint ignored, a long status neither widens the bar nor pushes the buttons
    // out; the text gets the room they leave.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text, 1);

    const T tool = state.tool;
    // Bending is offered while a plot or a line is being drawn, and just when the command was
    // given.
    if ((tool == T::draw || tool == T::line) && commands.startBend) {
        auto* bend = new QPushButton(u8("বাঁকান"), this);
        framework::setKey(bend, "measure-status-bend");
        bend->setToolTip(u8("বাহু বাঁকান"));
        bend->setIcon(namedFontIcon("gesture", QColor(0x37, 0x30, 0xA3), 14));
        bend->setIconSize(QSize(14, 14));
        bend->setCursor(Qt::PointingHandCursor);
        bend->setFont(kit::kitFont(11, 600));
        bend->setStyleSheet(
            QStringLiteral("QPushButton { color: #3730A3; background: #EEF0FF; "
                           "border: 1px solid #C7CCF7; border-radius: 12px; "
                           "padding: 2px 10px; }"));
        // The button is also the connection's context, so the connection ends with it. The command
        // is copied because the commands object may be gone by the time of a click.
        connect(bend, &QPushButton::clicked, bend,
                [&state, command = commands.startBend] { command(state); });
        row->addWidget(bend);
    }
    // The label also serves as the test below: null means that the active tool has no path to
    // finish. The draw, line and total dimension tools have one.
    const char* finishLabel = tool == T::draw             ? "প্লট সম্পন্ন"
                              : tool == T::line           ? "লাইন সেভ"
                              : tool == T::totalDimension ? "Path সম্পন্ন"
                                                          : nullptr;
    if (finishLabel != nullptr) {
        // Tested inside the branch on purpose of the outer choice: a drawing tool without a finish
        // command gets no button at all, and the Manage button does not take its place even if
        // items are selected.
        if (commands.finishDrawing) {
            auto* finish = new QPushButton(u8(finishLabel), this);
            framework::setKey(finish, "measure-status-finish");
            finish->setIcon(namedFontIcon("check", Qt::white, 16));
            finish->setIconSize(QSize(16, 16));
            finish->setCursor(Qt::PointingHandCursor);
            finish->setFont(kit::kitFont(12, 700));
            finish->setStyleSheet(
                QStringLiteral("QPushButton { color: white; background: #4F46E5; "
                               "border: none; border-radius: 9px; "
                               "padding: 4px 12px; }"));
            connect(finish, &QPushButton::clicked, finish,
                    [&state, command = commands.finishDrawing] { command(state); });
            row->addWidget(finish);
        }
    } else if (!state.itemSelection().empty()) {
        auto* manage = new PanelButton({QStringLiteral("Manage"), barIcon("edit", 0xE3C9),
                                        [&state] { state.openPanel("manage"); }, QString(),
                                        false, false},
                                       this);
        // The panel button's 64 wide, in the whole height of the bar (its 44 do not fit).
        manage->setFixedSize(64, 35);
        framework::setKey(manage, "measure-status-manage");
        row->addWidget(manage);
    }
}

// --- History sheet ---------------------------------------------------------------------------

framework::Future<void> showHistory(MeasureEditorState& state) {
    MeasureEditor& editor = state.editor();
    if (!editor.mounted()) return framework::readyFuture();
    // The labels are copied, since the sheet may be built after this function has returned and its
    // rows must number the same list.
    const std::vector<std::string> labels = state.history.undoLabels;
    ToolSheetBuilder builder = [labels](QWidget* context, const std::function<void()>&) {
        std::vector<QWidget*> rows;
        if (labels.empty()) {
            // The hint card: a light bulb beside the amber note, on cream.
            auto* hint = new QFrame(context);
            hint->setObjectName(QStringLiteral("measure-history-empty"));
            hint->setStyleSheet(QStringLiteral(
                "QFrame#measure-history-empty { background: #FFF7E6; border-radius: 10px; }"));
            auto* hintLine = new QHBoxLayout(hint);
            hintLine->setContentsMargins(10, 10, 10, 10);
            hintLine->setSpacing(8);
            auto* bulb = new QLabel(hint);
            framework::setKey(bulb, "measure-history-empty-icon");
            // The pixmap is made at the screen's pixel ratio to stay sharp; without a context
            // widget the ratio is 1.
            bulb->setPixmap(namedFontIcon("lightbulb", kit::kAmber, 18)
                                .pixmap(QSize(18, 18), context ? context->devicePixelRatioF() : 1));
            hintLine->addWidget(bulb, 0, Qt::AlignTop);
            auto* note = kit::plainLabel(u8("এখনো কোনো পরিবর্তন নেই।"), 13, 500, kit::kAmber, hint);
            framework::setKey(note, "measure-history-empty-text");
            hintLine->addWidget(note, 1);
            framework::setKey(hint, "measure-history-empty");
            rows.push_back(hint);
        }
        // Counts down so that the latest action comes first; the test before the decrement ends
        // the loop at zero without wrapping the unsigned index. Three labels give n = 2, 1, 0,
        // shown to the user as 3, 2, 1, while the keys and the answer keep the index from zero.
        for (std::size_t n = labels.size(); n-- > 0;) {
            const QString subtitle = u8("এই কাজের আগের অবস্থায় ফিরুন · ") +
                                     QString::fromStdString(formatBengaliDigits(n + 1));
            auto* row = new QPushButton(QString::fromStdString(labels[n]) + "\n" + subtitle, context);
            row->setFont(kit::kitFont(13, 500));
            row->setCursor(Qt::PointingHandCursor);
            row->setIcon(namedFontIcon("history", kit::kSlate, 20));
            row->setIconSize(QSize(20, 20));
            row->setStyleSheet(
                QStringLiteral("QPushButton { text-align: left; padding: 8px 10px; "
                               "border: 1px solid #E0E3DE; border-radius: 10px; "
                               "background: white; color: #0F1B2D; }"));
            framework::setKey(row, QStringLiteral("measure-history-") + QString::number(n));
            // The sheet closes with the index as a std::size_t, the exact type the handler below
            // asks for.
            QObject::connect(row, &QPushButton::clicked, row,
                             [row, n] { framework::closeModal(row, std::any(n)); });
            rows.push_back(row);
        }
        return rows;
    };
    // The sheet may stay open for a long time, so the editor is held weakly and may close in the
    // meantime.
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    MeasureEditorState* target = &state;
    return showToolSheet(state, u8("কাজের হিস্টোরি"), std::move(builder))
        .then([weak, target](const std::any& answer) {
            // The state is a plain pointer, so it is asked whether it is disposed after the editor
            // has been found alive and mounted.
            auto e = weak.lock();
            // The state lives as long as its screen, which is the editor's view.
            if (!e || !e->mounted() || target->disposed()) return;
            // The pointer form of any_cast gives null when the answer holds no index, as with an
            // empty answer, and the document is then left as it is.
            const std::size_t* n = std::any_cast<std::size_t>(&answer);
            if (n == nullptr) return;
            // The index leads back to the state before that action: choosing index 1 of three
            // returns to where the document stood after the first.
            restoreBeforeAction(*target, *n);
            target->update();
            target->scheduleAutosave();
        });
}

}  // namespace quillmark::primer
