/*
 * Builds the command bar shown for the current selection and plugs it, together with the ribbon
 * panels, into the editor screen. The selection state is first turned into a plain description, a
 * title plus an ordered button list, and the bar widget then lays that description out. One of two
 * forms fills it: a selected side gets its own form, anything else the general one. A button
 * exists only when the selection suits it and its command is set. Actions copy their command but
 * hold the editor state by reference, so the state must outlive the bar and its content.
 */
#include "primer_measure/ribbon/measure_selection_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <algorithm>
#include <utility>

#include "framework/keys.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/ribbon/measure_selection_queries.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/sheet_labels.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::primer {

namespace {

using Commands = std::shared_ptr<const MeasureRibbonCommands>;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Collects the buttons in call order, which is also their order on the bar.
class BarBuilder {
  public:
    void add(const char* key, QString label, const char* icon, char32_t code,
             std::function<void()> action, QString tooltip = {}, bool active = false,
             bool danger = false) {
        // An unset command arrives here as an empty action and its button is dropped, so the forms
        // below test only the selection and never whether a command exists.
        if (!action) return;
        buttons.push_back({key, std::move(label), std::move(tooltip), barIcon(icon, code),
                           std::move(action), active, danger});
    }
    std::vector<SelectionBarButton> buttons;
};

// The empty return matters: a lambda wrapped around an unset command would itself count as set,
// and add() would keep a button with nothing to run.
std::function<void()> run(MeasureEditorState& state, const MeasureCommand& command) {
    if (!command) return {};
    return [&state, command] { command(state); };
}

// The flag is fixed when the button is built, so one command serves two buttons:
// startBasePointMove gets false for move and true for copy, setAreaHidden gets true for hide and
// false for show.
std::function<void()> run(MeasureEditorState& state, const MeasureFlagCommand& command, bool flag) {
    if (!command) return {};
    return [&state, command, flag] { command(state, flag); };
}

// An empty `style` still gives a button; the command then receives no style at all, which is
// different from receiving "normal".
std::function<void()> sideStyle(MeasureEditorState& state, const MeasureRibbonCommands& c,
                                std::optional<std::string> style) {
    if (!c.setSelectedSideStyle) return {};
    return [&state, command = c.setSelectedSideStyle, style] { command(state, style); };
}

// Side bending: the given side, or the selection when none; the plain bend tool stands in for
// the latter when only it is given.
std::function<void()> bend(MeasureEditorState& state, const MeasureRibbonCommands& c,
                           std::optional<MeasureSideRef> side) {
    // startBend wins when both commands are set. With a side given and only enterBendTool set the
    // result is empty, because that command has no way to receive the side, and the button
    // disappears.
    if (c.startBend) return [&state, command = c.startBend, side] { command(state, side); };
    if (!side) return run(state, c.enterBendTool);
    return {};
}

// The stored index counts only while it lies inside the editor's layer list, so the item form can
// index mapLayers with the result directly.
std::optional<std::size_t> validMapLayer(const MeasureEditorState& state) {
    if (state.selectedMapLayer && *state.selectedMapLayer < state.editor().mapLayers.size()) {
        return state.selectedMapLayer;
    }
    return std::nullopt;
}

// The form for one selected side. The current style is read once as a single string, so at most
// one of the solid, dashed and dotted buttons is highlighted.
void sideForm(MeasureEditorState& s, const MeasureRibbonCommands& c, SelectionBarContent& out) {
    out.sideForm = true;
    out.title = QString::fromStdString(selectedSideLabel(s));
    const std::string style = selectedSideStyle(s);
    BarBuilder b;
    b.add("side-solid", u8("সলিড"), "horizontal_rule", 0xF108, sideStyle(s, c, "normal"),
          u8("বাহু: সলিড"), style == "normal");
    b.add("side-dashed", u8("ড্যাশ"), "line_style", 0xE919, sideStyle(s, c, "dashed"),
          u8("বাহু: ড্যাশ"), style == "dashed");
    b.add("side-dotted", u8("ডট"), "more_horiz", 0xE5D3, sideStyle(s, c, "dotted"), u8("বাহু: ডট"),
          style == "dotted");
    b.add("side-bend", u8("বাঁকান"), "gesture", 0xE155, bend(s, c, s.selectedSide), u8("বাহু বাঁকান"));
    b.add("side-straighten", u8("সোজা"), "straighten", 0xE41C, run(s, c.straightenSelectedSide),
          u8("বাহু সোজা"));
    b.add("side-follow", u8("প্লটের মতো"), "restart_alt", 0xF053, sideStyle(s, c, std::nullopt));
    if (!selectedLines(s).empty()) {
        b.add("side-arrows", u8("তীর"), "arrow_right_alt", 0xE941, run(s, c.cycleLineArrows));
    }
    // This button edits the state itself instead of running a command, so it is present whatever
    // commands are set. The side is cleared before update(), so whoever reacts to the update
    // already sees no side, and content built from then on takes the item form.
    b.add("side-whole", u8("পুরো প্লট"), "square", 0xEB36, [&s] {
        s.selectedSide.reset();
        s.update();
    });
    out.buttons = std::move(b.buttons);
}

void itemForm(MeasureEditorState& s, const MeasureRibbonCommands& c, SelectionBarContent& out) {
    const MeasureEditor& editor = s.editor();
    const std::vector<MeasureItem>& items = editor.document.items;
    const std::vector<std::size_t>& selection = s.itemSelection();
    const std::optional<std::size_t> mapLayer = validMapLayer(s);
    if (mapLayer) {
        out.title = QString::fromStdString(editor.mapLayers[*mapLayer].name);
    } else {
        // Without a valid map layer the title is a count over both kinds of selection: 2 document
        // items and 3 CAD objects give 5, written in Bengali digits.
        out.title = QString::fromStdString(formatBengaliDigits(
                        std::to_string(selection.size() + s.cadSelection.size()))) +
                    u8("টি নির্বাচিত");
    }

    // Holds positions in the document's item list, not positions within the selection.
    std::vector<std::size_t> plots;
    bool anyLine = false;
    for (std::size_t i : selection) {
        // A selected index past the end of the items is skipped, which keeps the later items[i]
        // lookups through `plots` in range.
        if (i >= items.size()) continue;
        if (items[i].kind == "plot") plots.push_back(i);
        if (items[i].kind == "line") anyLine = true;
    }
    // all_of is true for an empty range, so without the first test a selection with no plots would
    // count as all roads.
    const bool allRoads =
        !plots.empty() &&
        std::all_of(plots.begin(), plots.end(), [&](std::size_t i) { return isRoad(items[i]); });
    // This flag and the next can both be true: with two plots of which one shows its area, the bar
    // offers hide and show side by side.
    const bool someShowArea =
        std::any_of(plots.begin(), plots.end(), [&](std::size_t i) { return showsArea(items[i]); });
    const bool someHideArea = std::any_of(plots.begin(), plots.end(),
                                          [&](std::size_t i) { return !showsArea(items[i]); });
    // The positions are used on `items` without a range check here, so selectedBendables must
    // return only valid ones.
    const std::vector<std::size_t> bendables = selectedBendables(s);
    const bool someCurve = std::any_of(bendables.begin(), bendables.end(),
                                       [&](std::size_t i) { return isCurve(items[i]); });
    const bool grouped = hasGroupedSelection(s);
    const bool itemsSelected = !selection.empty();
    const bool cadSelected = !s.cadSelection.empty();

    BarBuilder b;
    if (!plotAndCircleItems(s).empty()) {
        b.add("hatch", sheetLabel(QStringLiteral("hatch.tool")), "texture", 0xE421,
              run(s, c.editSelectionHatch));
    }
    // Counts plots only: one plot selected along with two lines still gets the number button.
    if (plots.size() == 1) {
        b.add("number", sheetLabel(QStringLiteral("measure.quickNumber")), "tag", 0xE9EF,
              run(s, c.editPlotNumber));
    }
    if (!plots.empty()) {
        b.add("display", sheetLabel(QStringLiteral("measure.quickShow")), "visibility", 0xE8F4,
              run(s, c.editPlotDisplay));
        const QString unmark = sheetLabel(QStringLiteral("plotSheet.unmarkRoad"));
        // Only when every selected plot is a road does the button read as unmarking; a mix of one
        // road and one ordinary plot still reads as marking. The same toggle command runs in both
        // cases.
        b.add("road", allRoads ? unmark : sheetLabel(QStringLiteral("road.tool")), "add_road",
              0xEF3B, run(s, c.toggleRoadMarking),
              allRoads ? unmark : sheetLabel(QStringLiteral("plotSheet.markRoad")));
    }
    // Both branches use the same button key, so at most one may be added; a valid map layer takes
    // precedence over a selected CAD text.
    if (mapLayer) {
        b.add("properties-of", u8("স্কেল প্রপার্টিজ"), "tune", 0xE429, run(s, c.editMapScale));
    } else if (s.selectedCadText) {
        b.add("properties-of", u8("টেক্সট প্রপার্টিজ"), "tune", 0xE429, run(s, c.editTextProperties));
    }
    if (itemsSelected || cadSelected) {
        b.add("base-move", u8("বেস পয়েন্টে সরান"), "open_with", 0xE89F,
              run(s, c.startBasePointMove, false));
    }
    // Copying needs document items, so a selection of CAD objects alone gets the move button above
    // but neither copy button.
    if (itemsSelected) {
        b.add("base-copy", u8("বেস পয়েন্টে কপি"), "copy_all", 0xE2BC,
              run(s, c.startBasePointMove, true));
        b.add("copy", u8("Copy"), "content_copy", 0xE14D, run(s, c.copySelection));
    }
    // Depends on the clipboard alone, not on what is selected.
    if (!s.clipboard.empty()) {
        b.add("paste", u8("Paste"), "content_paste", 0xE14F, run(s, c.startPaste));
    }
    // The size counts document items, not CAD objects. A single item that is already grouped gets
    // both this button and the ungroup one.
    if (selection.size() > 1 || grouped) {
        b.add("group", u8("গ্রুপ"), "group_work", 0xE886, run(s, c.groupSelection));
    }
    if (grouped) {
        b.add("ungroup", u8("আনগ্রুপ"), "layers_clear", 0xE53C, run(s, c.ungroupSelection));
    }
    if (someCurve) {
        b.add("remove-curves", u8("পুরো বাঁক সরান"), "gesture", 0xE155, run(s, c.removeAllBends));
    }
    // No side is passed, so the bend applies to the whole selection.
    if (!bendables.empty()) {
        b.add("bend", u8("বাহু বাঁকান"), "gesture", 0xE155, bend(s, c, std::nullopt));
    }
    if (!selectedSymbols(s).empty()) {
        b.add("symbols", u8("চিহ্ন বদলান"), "interests", 0xE7C8, run(s, c.editSelectedSymbols));
    }
    if (!selectedLines(s).empty()) {
        b.add("arrows", u8("তীর"), "arrow_right_alt", 0xE941, run(s, c.cycleLineArrows));
    }
    if (someShowArea) {
        b.add("area-hide", u8("ক্ষেত্রফল মুছুন"), "hide_source", 0xF023, run(s, c.setAreaHidden, true));
    }
    if (someHideArea) {
        b.add("area-show", u8("ক্ষেত্রফল ফিরান"), "settings_backup_restore", 0xE8BA,
              run(s, c.setAreaHidden, false));
    }
    if (!plots.empty()) {
        b.add("dxf", u8("DXF"), "architecture", 0xEA3B, run(s, c.exportPlotDxf));
    }
    if (!plots.empty() || anyLine) {
        b.add("print-desk", u8("Print Desk"), "auto_fix_high", 0xE663,
              run(s, c.sendSelectionToPrintDesk), u8("নির্বাচন Print Desk-তে"));
    }
    if (!plots.empty()) {
        b.add("freeform", u8("ভাগ-বণ্টন"), "call_split", 0xE0B6, run(s, c.sendPlotsToFreeform),
              u8("নির্বাচন ভাগ-বণ্টনে"));
    }
    if (cadSelected) {
        b.add("cad-print", u8("প্রিন্ট"), "print", 0xE8AD, run(s, c.openCadPrint));
        // Added only with CAD objects selected. The empty tooltip and the false are there to reach
        // the last argument, which marks the button as dangerous.
        b.add("delete", u8("মুছুন"), "delete", 0xE872, run(s, c.deleteSelection), {}, false, true);
    }
    b.add("properties", u8("Properties"), "tune", 0xE429, run(s, c.showSelectionProperties));
    b.add("scale", u8("Scale"), "aspect_ratio", 0xE85B, run(s, c.scaleSelection));
    out.buttons = std::move(b.buttons);
}

}  // namespace

// A selected side alone does not bring up the bar; it only decides which form the bar takes.
bool selectionBarWanted(const MeasureEditorState& state) {
    return !state.itemSelection().empty() || state.selectedMapLayer.has_value() ||
           !state.cadSelection.empty();
}

SelectionBarContent selectionBarContent(MeasureEditorState& state, const Commands& commands) {
    // Stands in for a null `commands`, so both forms can read from a reference without checking.
    // The actions copy their command, so they do not depend on this object or on the caller's
    // pointer.
    static const MeasureRibbonCommands none;
    const MeasureRibbonCommands& c = commands ? *commands : none;
    SelectionBarContent content;
    // The side is tested first, so it wins even while items are selected too.
    if (state.selectedSide) {
        sideForm(state, c, content);
    } else {
        itemForm(state, c, content);
    }
    // Closing runs the same command as Escape. When that is unset, `close` stays empty and the
    // widget leaves out its close button.
    content.close = run(state, c.cancelOnEscape);
    return content;
}

// Reads the state once, here; the constructor sets up no refresh, so a changed selection needs a
// newly built bar.
SelectionCommandBar::SelectionCommandBar(MeasureEditorState& state, const Commands& commands,
                                         QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, "measure-selection-bar");
    // A QWidget subclass does not paint a stylesheet background without this attribute. The
    // selector below matches by object name, so its text and the key above must stay equal.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#measure-selection-bar { background: #F8FAFC; border-bottom: "
                                 "1px solid %1; }")
                      .arg(u8(kBarRule)));
    const SelectionBarContent content = selectionBarContent(state, commands);
    setProperty("sideForm", content.sideForm);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 4, 3);
    row->setSpacing(6);

    // One line in its width, cut with an ellipsis: a long map layer name or side label does not
    // crowd out the buttons, and its whole text stays in the tooltip.
    auto* title = new kit::KitLabel(
        content.title,
        kit::TextLook{content.sideForm ? 15.0 : 13.0, content.sideForm ? 600 : 400, kit::kSlate, 0,
                      1, Qt::AlignLeft | Qt::AlignVCenter, false},
        this);
    framework::setKey(title, "selection-title");
    const int titleWidth = content.sideForm ? 104 : 70;
    title->setMaximumWidth(titleWidth);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The full text is added as a tooltip only when the title does not fit: 104 pixels for a side
    // label, 70 for the item form.
    if (title->isElidedAt(titleWidth)) title->setToolTip(content.title);

    // The title, the commands and, last, the close button ride in one sideways-scrolling strip.
    std::vector<QWidget*> children{title};
    for (const SelectionBarButton& b : content.buttons) {
        auto* pb = new PanelButton({b.label, b.icon, b.action, b.tooltip, b.active, b.danger});
        framework::setKey(pb, u8("selection-") + QString::fromStdString(b.key));
        // The short face label leaves out what the button acts on; a screen reader says it whole.
        if (!b.tooltip.isEmpty()) pb->setAccessibleName(b.tooltip);
        children.push_back(pb);
    }
    if (content.close) {
        auto* close = new QPushButton(this);
        framework::setKey(close, "selection-close");
        close->setIcon(namedFontIcon("close", kit::kSlate, 18));
        close->setIconSize(QSize(18, 18));
        close->setFlat(true);
        close->setFixedSize(32, 32);
        close->setCursor(Qt::PointingHandCursor);
        close->setToolTip(u8(kSelectionCloseHint));
        close->setAccessibleName(u8(kSelectionCloseHint));
        // `content` is local to this constructor, so the action is copied into the handler rather
        // than referenced.
        connect(close, &QPushButton::clicked, close, [action = content.close] { action(); });
        children.push_back(close);
    }
    auto* strip = new ToolStrip(children, this);
    framework::setKey(strip, "selection-strip");
    // The bar's boxed buttons keep a little air between them.
    if (QWidget* line = strip->scrollArea()->widget(); line && line->layout()) {
        line->layout()->setSpacing(4);
    }
    row->addWidget(strip, 1);
}

// Replaces both factories in `parts`. A null set is exchanged for a default one first, so each
// factory captures a non-null pointer and shares ownership of the commands for as long as it
// exists.
void useMeasureRibbon(MeasureEditorScreenParts& parts, Commands commands) {
    if (!commands) commands = std::make_shared<const MeasureRibbonCommands>();
    parts.panel = [commands](MeasureEditorState& state, const std::string& name, bool bottom,
                             QWidget* parent) -> QWidget* {
        return buildRibbonSubmenu(state, name, bottom, commands, parent);
    };
    parts.selectionBar = [commands](MeasureEditorState& state, QWidget* parent) -> QWidget* {
        // A null result tells the caller that the current state has no bar.
        if (!selectionBarWanted(state)) return nullptr;
        return new SelectionCommandBar(state, commands, parent);
    };
}

// The default commands are built from `parts` as an argument, so before the call above replaces
// its panel and selection bar factories.
void useMeasureRibbon(MeasureEditorScreenParts& parts) {
    useMeasureRibbon(
        parts, std::make_shared<const MeasureRibbonCommands>(defaultMeasureRibbonCommands(parts)));
}

}  // namespace quillmark::primer
