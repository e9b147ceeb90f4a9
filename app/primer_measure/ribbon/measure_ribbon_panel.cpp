/*
 * Turns the editor's state and a set of optional commands into the submenu panel of one ribbon
 * group. ribbonPanelContent first describes the group as plain data (title, text, button sections,
 * help), and RibbonPanel then makes widgets of it, again after each refresh of the editor. Buttons
 * without an action drop out while the description is built. Refreshes reach the panels through
 * one hub per editor, which holds a weak token for each panel and so skips those that are gone.
 * The groups "style" and "scale" differ: builder functions supply their bodies, which are made
 * once and kept.
 */
#include "primer_measure/ribbon/measure_ribbon_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "framework/keys.h"
#include "geometry/hatch_geometry.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/maps/measure_map_panel.h"
#include "primer_measure/ribbon/measure_ribbon_actions.h"
#include "primer_measure/ribbon/measure_selection_queries.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "primer_measure/screen/measure_editor_bars.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"

namespace quillmark::primer {

namespace {

using T = MeasureEditorTool;
using Commands = std::shared_ptr<const MeasureRibbonCommands>;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}
QString u8(const std::string& text) {
    return QString::fromStdString(text);
}

QString bengaliCount(std::size_t n) {
    return u8(formatBengaliDigits(std::to_string(n)));
}

// The id selects the group's content and forms the widget key of its panel; the title is what the
// header shows.
struct GroupRow {
    const char* id;
    const char* title;
};

// The order here is the order of ribbonGroupIds. A title must not be empty, because isRibbonGroup
// takes an empty title for an unknown id. A new group also needs its branch in ribbonPanelContent,
// or its panel opens with a header and no buttons.
constexpr GroupRow kGroups[] = {
    {"select", "নির্বাচনের ধরন"}, {"bend", "বাঁকানোর ধাপ"},        {"plot", "আঁকুন"},
    {"hatch", "হ্যাচ"},           {"manage", "Manage"},           {"project", "Project"},
    {"style", "স্টাইল"},          {"scale", "Scale Set"},         {"partition", "ভাগ বণ্টন"},
    {"point", "Point"},          {"dimension", "CAD Dimension"}, {"maps", "ম্যাপ + −"},
    {"rotate", "Rotate"},
};

// Collects one panel's sections; a button whose action is missing is left out.
class ContentBuilder {
  public:
    // Opens a new section; the buttons added from here on belong to it until the next call.
    void section(const char* caption) { sections_.push_back({u8(caption), {}}); }
    void add(RibbonButton button) {
        if (!button.action) return;
        // Groups that never name a section, such as "plot" or "maps", get one without a caption
        // for their first button.
        if (sections_.empty()) sections_.push_back({});
        sections_.back().buttons.push_back(std::move(button));
    }
    // Moves the sections out, so it is called once, at the end. A section whose buttons were all
    // left out disappears with its caption: without checkBoundary, for instance, the "যাচাই"
    // caption of the manage group is not shown.
    std::vector<RibbonSection> take() {
        std::vector<RibbonSection> out;
        for (RibbonSection& s : sections_) {
            if (!s.buttons.empty()) out.push_back(std::move(s));
        }
        return out;
    }

  private:
    std::vector<RibbonSection> sections_;
};

// An empty command gives an empty action, which ContentBuilder::add takes as the sign to leave the
// button out. The command is copied into the action, but the state is held by reference and must
// outlive the button.
std::function<void()> run(MeasureEditorState& state, const MeasureCommand& command) {
    if (!command) return {};
    return [&state, command] { command(state); };
}

// The flag is fixed when the button is built, so one command can serve two buttons:
// startBasePointMove gets false from "base-move" and true from "base-copy".
std::function<void()> run(MeasureEditorState& state, const MeasureFlagCommand& command, bool flag) {
    if (!command) return {};
    return [&state, command, flag] { command(state, flag); };
}

// This action is never empty, so a button that switches tools is shown whatever commands were
// given.
std::function<void()> tool(MeasureEditorState& state, T target) {
    return [&state, target] { selectTool(state, target); };
}

RibbonButton button(const char* key, const char* label, const char* icon, char32_t code,
                    std::function<void()> action, bool active = false, bool danger = false) {
    // The fields are filled by position. The empty string is the hint, which callers set
    // afterwards where the accessible name should differ from the label or be fixed.
    return RibbonButton{key,    u8(label), barIcon(icon, code), std::move(action), QString(),
                        active, danger};
}

// --- The bend target --------------------------------------------------------------------------

struct BendSide {
    // The item is held by value, so the result does not depend on the state's own item staying in
    // place.
    MeasureItem item;
    std::size_t itemIndex = 0;
    std::size_t side = 0;
};

// Resolves the stored target against the current drawing, since the item may have gone or lost
// sides after the target was set. Both the panel's text and the click check use it, so they agree
// on what counts as a target.
std::optional<BendSide> validBendTarget(const MeasureEditorState& state) {
    if (!state.bendTarget) return std::nullopt;
    std::optional<MeasureItem> item = bendTarget(state, state.bendTarget->item);
    if (!item) return std::nullopt;
    const int sides = sideCount(*item);
    // Sides are numbered from 0, so an item with four sides accepts 0 to 3 and refuses 4. The test
    // for zero or less comes first, because a negative count cast to an unsigned type would become
    // huge and let every side through.
    if (sides <= 0 || state.bendTarget->side >= static_cast<std::size_t>(sides))
        return std::nullopt;
    return BendSide{std::move(*item), state.bendTarget->item, state.bendTarget->side};
}

// These two index values stand for the plot or line still being drawn rather than for a position
// in the item list.
bool isDraftTarget(std::size_t index) {
    return index == kPlotDraftTarget || index == kLineDraftTarget;
}

// The command runs only with a valid bend target; without one the user is told to pick a side.
std::function<void()> withBendTarget(MeasureEditorState& state, const MeasureCommand& command) {
    if (!command) return {};
    return [&state, command] {
        // The target is checked at the click, not when the button is built, so a target lost in
        // between leads to the message and the command does not run.
        if (!validBendTarget(state)) {
            state.toast(u8(kPickSideFirst), false);
            return;
        }
        command(state);
    };
}

// --- The groups -------------------------------------------------------------------------------

void manageGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b) {
    b.section("বাছাই");
    b.add(button("quick-select", "Quick Select", "filter_alt", 0xEF4F, run(s, c.quickSelect)));
    b.add(button("select-all", "সব বাছুন", "select_all", 0xE162, run(s, c.selectAll)));
    b.add(button("group", "গ্রুপ", "group_work", 0xE886, run(s, c.groupSelection)));
    b.add(button("ungroup", "আনগ্রুপ", "layers_clear", 0xE53C, run(s, c.ungroupSelection)));
    b.section("সরানো ও কপি");
    // Move and copy share one command and differ only in the flag; if the command is missing, both
    // buttons go.
    b.add(button("base-move", "বেস পয়েন্টে সরান", "open_with", 0xE89F,
                 run(s, c.startBasePointMove, false)));
    b.add(button("base-copy", "বেস পয়েন্টে কপি", "copy_all", 0xE2BC,
                 run(s, c.startBasePointMove, true)));
    b.add(button("copy", "Copy", "content_copy", 0xE14D, run(s, c.copySelection)));
    b.add(button("paste", "Paste", "content_paste", 0xE14F, run(s, c.startPaste)));
    b.add(button("move", "Move", "pan_tool_alt", 0xEBB9, tool(s, T::move)));
    b.section("বদলানো");
    b.add(button("edit", "Edit", "edit", 0xE3C9, run(s, c.editSelectedItem)));
    b.add(button("properties", "Properties", "tune", 0xE429, run(s, c.showSelectionProperties)));
    b.add(button("scale", "Scale", "aspect_ratio", 0xE85B, run(s, c.scaleSelection)));
    b.add(button("selection-style", "নির্বাচনের স্টাইল", "palette", 0xE40A,
                 run(s, c.selectionStyleSheet)));
    // The two last arguments are "active" and "danger": the button is not highlighted but marked
    // as destructive.
    b.add(button("delete", "Delete", "delete", 0xE872, run(s, c.deleteSelection), false, true));
    b.section("সাজানো");
    b.add(button("hatch", "হ্যাচ", "texture", 0xE421, run(s, c.editHatchOfSelection)));
    b.add(button("symbols", "চিহ্ন / তীর", "interests", 0xE7C8, run(s, c.placeSymbols)));
    b.add(button("table", "টেবিল তৈরি", "table_chart", 0xE265, run(s, c.createTable)));
    b.add(button("layers", "লেয়ার", "layers", 0xE53B, run(s, c.showLayerSheet)));
    b.section("যাচাই");
    b.add(button("check-boundary", "সীমানা যাচাই", "verified", 0xEF76, run(s, c.checkBoundary)));
    // The CAD section depends on the drawing, not on the commands. The background button has its
    // own action, so the section appears with every CAD drawing, even without an editCadText
    // command.
    if (s.editor().cadDrawing) {
        b.section("CAD");
        b.add(button("cad-text", "CAD টেক্সট", "text_fields", 0xE262, run(s, c.editCadText)));
        b.add(button("cad-background", "পটভূমি", "contrast", 0xEB37,
                     [&s] { toggleCadBackground(s); }));
    }
}

void projectGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b) {
    // Each button here needs a given command, so with none given the project panel has only its
    // title.
    b.section("সংরক্ষণ");
    b.add(button("save", "Save", "save", 0xE161, run(s, c.saveProject)));
    b.add(button("save-as", "Save As", "save_as", 0xEB60, run(s, c.saveProjectAs)));
    b.section("ফাইল");
    b.add(button("load", "Load Project", "folder_open", 0xE2C8, run(s, c.loadProject)));
    b.add(button("export", "এক্সপোর্ট", "ios_share", 0xE6B8, run(s, c.showExportMenu)));
    b.section("অন্যান্য");
    b.add(button("licences", "লাইসেন্স", "info", 0xE88E, run(s, c.showLicences)));
}

void selectGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b,
                 RibbonPanelContent& content) {
    const std::string& mode = s.tapTarget;
    // The lambda keeps just the pointer to the mode's name, which is sound because the callers
    // pass string literals, and those live as long as the program.
    auto target = [&s](const char* m) { return [&s, m] { setTapTarget(s, m); }; };
    b.section("কোনটা বাছবেন");
    b.add(
        button("target-auto", "স্বয়ংক্রিয়", "auto_awesome", 0xE65F, target("auto"), mode == "auto"));
    b.add(button("target-plot", "পুরো প্লট", "crop_square", 0xE3C6, target("plot"), mode == "plot"));
    b.add(
        button("target-side", "শুধু বাহু", "horizontal_rule", 0xF108, target("side"), mode == "side"));
    b.section("যোগ / বাদ");
    // Label and highlight both follow the mode; the state update in toggleRemoveMode rebuilds the
    // panel, and the button then shows the new side of the switch.
    b.add(button(
        "remove-mode", s.removeMode ? "বাদ দিচ্ছেন" : "বাদ দিন", "remove_circle_outline", 0xE15D,
        [&s] { toggleRemoveMode(s); }, s.removeMode));
    b.section("কীভাবে টেনে বাছবেন");
    auto shape = [&s](const char* name) { return [&s, name] { setSelectionShape(s, name); }; };
    const std::string& current = s.selectionShape;
    b.add(button("shape-box", "বাক্স", "crop_free", 0xE3C2, shape("box"), current == "box"));
    b.add(button("shape-lasso", "লাসো", "gesture", 0xE155, shape("lasso"), current == "lasso"));
    b.add(button("shape-fence", "বেড়া", "timeline", 0xE922, shape("fence"), current == "fence"));
    b.add(button("select-all", "সব বাছুন", "select_all", 0xE162, run(s, c.selectAll)));
    b.add(button("clear-selection", "সব ছাড়ুন", "deselect", 0xEBB6, run(s, c.clearSelection)));
    b.add(button("invert-selection", "উল্টো", "flip", 0xE3E8, run(s, c.invertSelection)));
    b.add(button("previous-selection", "আগের", "history", 0xE889,
                 run(s, c.restorePreviousSelection)));
    // A mode other than "plot" and "side" gets the text of the automatic mode.
    content.help = mode == "plot" ? u8("যেকোনো জায়গায় ট্যাপ করলে পুরো প্লট বাছা হবে।")
                   : mode == "side"
                       ? u8("প্লটের বাহুর কাছে ট্যাপ করুন, শুধু ওই বাহু বাছা হবে।")
                       : u8("বাহুর কাছে ট্যাপ করলে বাহু, ভিতরে ট্যাপ করলে প্লট। বাঁ থেকে ডানে টানলে "
                            "(নীল) পুরো ভিতরের সব, ডান থেকে বাঁয়ে (সবুজ) ছুঁয়ে যাওয়া সব।");
}

void bendGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b,
               RibbonPanelContent& content) {
    const std::optional<BendSide> target = validBendTarget(s);
    bool curved = false;
    if (target) {
        const std::map<int, double> bulges = edgeBulges(target->item);
        // Only sides with a bulge need an entry in the map, so a missing entry and a stored 0 both
        // count as straight.
        auto it = bulges.find(static_cast<int>(target->side));
        curved = it != bulges.end() && it->second != 0;
        const MeasureDocument& document = s.editor().document;
        // The side number is shown counting from 1: stored side 2 of a plot appears as the third
        // side. A shape still being drawn gets an extra remark after the number.
        content.text = u8("বাহু ") + bengaliCount(target->side + 1) +
                       (isDraftTarget(target->itemIndex) ? u8(" (আঁকা চলছে)") : QString()) +
                       u8(" · ") +
                       u8(sideBendText(target->item, target->side, document.feetPerPixel,
                                       document.drawingStyle));
    } else {
        content.text =
            u8("১. যে বাহু বাঁকাবেন তার কাছে ট্যাপ করুন\n"
               "২. সাদা হ্যান্ডেল আঙুলে টেনে বাঁকান · ছাড়লেই সেট\n"
               "৩. ঠিক মাপ চাইলে \"ব্যাসার্ধ দিন\"");
    }
    // The bend buttons stay visible without a target, and a press then asks the user to pick a
    // side. They are left out only when their command is missing.
    b.add(
        button("radius", "ব্যাসার্ধ দিন", "straighten", 0xE41C, withBendTarget(s, c.askSideRadius)));
    b.add(button("flip", "উল্টো দিক", "swap_vert", 0xE8D5, withBendTarget(s, c.flipBend)));
    b.add(button("straighten", "সোজা করুন", "horizontal_rule", 0xF108,
                 withBendTarget(s, c.straightenBendTarget), false, curved));
    // Removing the whole curve is offered only when the target item is a curve; the other buttons
    // act on any valid side.
    if (target && isCurve(target->item)) {
        b.add(button("remove-curve", "পুরো বাঁক সরান", "gesture", 0xE155,
                     withBendTarget(s, c.removeBendTargetCurve)));
    }
    b.add(button("next-side", "পরের বাহু", "skip_next", 0xE044, [&s] { pickNextBendSide(s); }));
    // The way back exists only while a tool to return to is stored. returnFromBending clears that
    // tool, so the button is gone after the next rebuild.
    if (s.bendReturnTool) {
        b.add(button(
            "back-to-drawing", "আঁকায় ফিরুন", "undo", 0xE166, [&s] { returnFromBending(s); }, true));
    }
}

void plotGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b,
               RibbonPanelContent& content) {
    const bool drawing = s.tool == T::draw;
    // Corners left in the document while another tool is current are not counted, so neither the
    // text nor the buttons below refer to them.
    const std::size_t n = drawing ? s.editor().document.currentPoints.size() : 0;
    if (drawing) {
        // The text has three stages: no corner asks for the first taps, one or two corners ask for
        // more, and from three on it tells how to finish.
        content.text = n >= 3 ? bengaliCount(n) + u8("টি কোণ · শুরুর সবুজ বৃত্তে ট্যাপ করলে প্লট শেষ "
                                                     "হবে, অথবা \"শেষ করুন\"")
                       : n >= 1 ? bengaliCount(n) + u8("টি কোণ · আরও কোণ ট্যাপ করুন")
                                : u8("কোণগুলোতে পরপর ট্যাপ করুন");
    }
    // While drawing, only the button of the kind being drawn remains, highlighted. With a road in
    // progress this one is skipped and "draw-road" is shown; with no drawing both are offered,
    // neither highlighted.
    if (!(drawing && s.drawingRoad)) {
        RibbonButton plot = button("draw-plot", "প্লট আঁকুন", "polyline", 0xEBBB,
                                   run(s, c.startDrawing, false), drawing);
        plot.hint = u8("প্লট আঁকুন");
        b.add(std::move(plot));
    }
    if (!(drawing && !s.drawingRoad)) {
        b.add(button("draw-road", "রাস্তা আঁকুন", "add_road", 0xEF3B, run(s, c.startDrawing, true),
                     drawing));
    }
    // Finishing takes at least three corners, while cancelling below is offered from the first
    // one. With two corners the user therefore sees only the cancel button.
    if (drawing && n >= 3) {
        b.add(button("finish", "শেষ করুন", "check", 0xE5CA, run(s, c.finishDraft), true));
    }
    if (drawing && n >= 1) {
        b.add(button("cancel", "বাতিল", "close", 0xE5CD, run(s, c.cancelOnEscape), false, true));
    }
    b.add(button("bend", "বাহু বাঁকান", "gesture", 0xE155, run(s, c.enterBendTool)));
    b.add(button("circle", "বৃত্ত", "radio_button_unchecked", 0xE836, tool(s, T::circle)));
    b.add(button("line", "লাইন", "timeline", 0xE922, tool(s, T::line)));
    b.add(button(
        "snap", "স্ন্যাপ", "my_location", 0xE55C, [&s] { toggleSnap(s); },
        settingsIsOn(s.editor().document.drawingStyle, "snap")));
}

QString newHatchLabel(const MeasureEditorState& s) {
    const nlohmann::ordered_json& settings = s.editor().document.drawingStyle;
    // The lookup runs only on an object; for other settings the iterator is a placeholder that
    // must not be read.
    const auto it = settings.is_object() ? settings.find("newHatch") : settings.end();
    // The order of these tests matters: the iterator is read only after the settings proved to be
    // an object and the key was found. A missing key, null, an empty object and an empty string
    // all mean that new plots get no hatch.
    const bool off = !settings.is_object() || it == settings.end() || it->is_null() ||
                     (it->is_object() && it->empty()) || (it->is_string() && it->empty());
    if (off) return u8("নতুন প্লটের হ্যাচ: বন্ধ");
    // The default pattern stands in when the setting is not empty but names no pattern as a
    // string. An object that holds only a colour, for example, is shown with the default pattern's
    // label.
    std::string pattern = geometry::HatchSpec{}.pattern;
    if (it->is_object()) {
        const auto p = it->find("pattern");
        if (p != it->end() && p->is_string()) pattern = p->get<std::string>();
    } else if (it->is_string()) {
        pattern = it->get<std::string>();
    }
    return u8("নতুন প্লটের হ্যাচ: ") + u8(geometry::hatchPatternCatalog(pattern).label);
}

void hatchGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b,
                RibbonPanelContent& content) {
    // The count covers selected plots and circles alike; it drives both the text and the highlight
    // of the first button.
    const std::size_t n = plotAndCircleItems(s).size();
    content.text = n >= 1 ? bengaliCount(n) + u8("টি নির্বাচিত প্লট / বৃত্ত")
                          : u8("প্লট নির্বাচন করে হ্যাচ দিন, অথবা নতুন প্লটের জন্য ডিফল্ট হ্যাচ ঠিক করুন");
    // The command is tested here because the action is wrapped in a lambda, which is never empty,
    // so ContentBuilder would not leave the button out by itself.
    if (c.editHatchOfSelection) {
        RibbonButton selection = button(
            "selection-hatch", "নির্বাচিত প্লটে হ্যাচ", "texture", 0xE421,
            [&s, command = c.editHatchOfSelection] {
                // Without a selection the button leads to the select tool and its panel.
                if (!plotAndCircleItems(s).empty()) {
                    // The selection is looked at again at the click, so the choice does not rest
                    // on the count taken when the panel was built.
                    command(s);
                } else {
                    toggleSelectTool(s);
                }
            },
            n >= 1);
        selection.hint = selection.label;
        b.add(std::move(selection));
    }
    RibbonButton fresh =
        button("new-hatch", "", "format_color_fill", 0xE23A, run(s, c.editNewPlotHatch));
    // The label is set afterwards because button() takes a plain literal, while this text is put
    // together from the drawing's settings.
    fresh.label = newHatchLabel(s);
    b.add(std::move(fresh));
}

void pointGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b) {
    b.add(
        button("survey-file", "TS / RTK ফাইল", "upload_file", 0xE9FC, run(s, c.importSurveyFile)));
    // The buttons for survey points need points to act on; without them only the import remains of
    // the survey buttons.
    if (hasSurveyPoints(s)) {
        b.add(button("survey-points", "জরিপ পয়েন্ট", "list", 0xE896, run(s, c.showSurveyPoints)));
        // One reading decides both label and highlight, so they cannot contradict each other:
        // visible names give the "hide" label and a highlighted button.
        const bool shown = surveyLabelsVisible(s);
        b.add(button("survey-names", shown ? "নাম লুকান" : "নাম দেখান", "label", 0xE892,
                     run(s, c.toggleSurveyPointNames), shown));
        b.add(
            button("survey-order", "সীমানার ক্রম", "route", 0xEACD, run(s, c.plotFromSurveyOrder)));
    }
    // Both point buttons select the same tool; their keys and labels differ, not what they do.
    b.add(button("point-edit", "পয়েন্ট তৈরি / মুছুন", "control_point", 0xE3BA, tool(s, T::point)));
    b.add(button("point-move", "পয়েন্ট সরান", "open_with", 0xE89F, tool(s, T::point)));
    const bool dots = settingsIsOn(s.editor().document.drawingStyle, "showCornerDots");
    // The label names what a press will do, and the highlight marks the state with hidden dots.
    b.add(dots ? button("corner-dots", "পয়েন্ট লুকান", "visibility_off", 0xE8F5,
                        [&s] { toggleCornerDots(s); })
               : button(
                     "corner-dots", "পয়েন্ট দেখান", "visibility", 0xE8F4,
                     [&s] { toggleCornerDots(s); }, true));
}

void dimensionGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b) {
    b.add(button("dimstyle", "DIMSTYLE", "tune", 0xE429, run(s, c.showDimStyleSheet)));
    // The tool switches in this group need no command, so Dimension, Total and Select are shown
    // even when the style sheet and the automatic dimensions are not available.
    b.add(button("dimension", "Dimension", "straighten", 0xE41C, tool(s, T::dimension)));
    b.add(button("total", "Total", "linear_scale", 0xE260, tool(s, T::totalDimension)));
    b.add(button("auto", "Auto", "auto_fix_high", 0xE663, run(s, c.openAutoDimensions)));
    b.add(button("dim-select", "Select / Delete", "near_me", 0xE569, tool(s, T::select)));
}

void partitionGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b) {
    b.add(button("freeform", "Freeform Divider", "call_split", 0xE0B6,
                 run(s, c.sendPlotsToFreeform)));
    // One command serves both divisions; true asks for shares of a fixed area, false for shares by
    // ratio.
    b.add(button("divide-ratio", "অনুপাতে ভাগ", "pie_chart", 0xE6C4, run(s, c.askDivision, false)));
    b.add(
        button("divide-area", "ক্ষেত্রফলে ভাগ", "square_foot", 0xEA49, run(s, c.askDivision, true)));
    b.add(button("manual-cut", "ম্যানুয়াল কাট", "content_cut", 0xE14E, run(s, c.startManualCut)));
    b.add(button("report", "রিপোর্ট", "picture_as_pdf", 0xE415, run(s, c.exportReport)));
}

void mapsGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b) {
    const MeasureEditor& editor = s.editor();
    const bool layers = !editor.mapLayers.empty();
    const bool cad = editor.cadDrawing.has_value();
    if (layers) {
        b.add(button("map-move", "ম্যাপ সরান", "open_with", 0xE89F, tool(s, T::mapMove)));
        b.add(button("map-align", "ম্যাপ মেলান", "compare", 0xE3B9, run(s, c.alignMap)));
    }
    // The switch for all maps is offered only when there is both a CAD drawing and at least one
    // map layer.
    if (cad && layers) {
        b.add(button("maps-toggle", "ম্যাপ দেখান / লুকান", "layers", 0xE53B,
                     [&s] { toggleAllMaps(s); }));
    }
    // A map joins as one more layer over existing maps or a CAD drawing, else becomes the map.
    const bool add = layers || cad;
    // The value is fixed when the panel is built. An empty editor passes false; once a map has
    // been added, the next rebuild makes the same button pass true.
    b.add(button("map-device", "Device", "phone_android", 0xE324, run(s, c.addMapFromFile, add)));
    b.add(button("map-cloud", "Cloud", "cloud_download", 0xE2C0, run(s, c.addMapFromCloud, add)));
    b.add(button("map-panel", "ম্যাপ পরিচালনা", "map", 0xE55B, run(s, c.showMapPanel)));
}

void rotateGroup(MeasureEditorState& s, const MeasureRibbonCommands& c, ContentBuilder& b) {
    // Without a map there is nothing to turn, so the panel shows its title alone, without the map
    // chooser.
    if (s.editor().mapLayers.empty()) return;
    int n = 0;
    for (double step : kMapTurnSteps) {
        // The key comes from the position in the list of steps ("rotate-0", "rotate-1" and so on),
        // not from the angle, so reordering the steps moves the keys to other angles.
        const std::string key = "rotate-" + std::to_string(n++);
        RibbonButton turn{
            key,
            mapTurnLabel(step),
            step < 0 ? barIcon("rotate_left", 0xE419) : barIcon("rotate_right", 0xE41A),
            [&s, step] { rotateFirstMap(s, step); },
            QString(),
            false,
            false};
        b.add(std::move(turn));
    }
    b.add(button("map-choose", "ম্যাপ বাছুন", "map", 0xE55B, run(s, c.showMapPanel)));
}

// Removes the children of a panel's content in a way that survives a click on one of them.
void retire(QWidget* widget) {
    // The scroll area has no content before the first rebuild, so null is a normal argument here.
    if (!widget) return;
    widget->hide();
    // Detaching at once keeps the old buttons, whose keys the new ones repeat, out of searches
    // through the panel. The deletion itself waits for the event loop, as the click being handled
    // may come from one of them.
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Every editor's one list of panels to tell of its state updates, chained once into the editor's
// refresh so that opening and closing panels does not lengthen the chain.
struct RefreshHub {
    // Each listener is paired with a weak token of its panel. The hub never keeps a panel alive,
    // and an expired token means that the function must not be called, since it holds a bare
    // pointer to the panel.
    std::vector<std::pair<std::weak_ptr<bool>, std::function<void()>>> listeners;

    void notify() {
        std::erase_if(listeners, [](const auto& l) { return l.first.expired(); });
        // The loop runs over a copy, because a listener may open a panel and so add to the list,
        // which would invalidate the iteration.
        const auto copy = listeners;
        for (const auto& [alive, listener] : copy) {
            // The token is tested again just before the call, since an earlier listener in the
            // same round may have destroyed this panel.
            if (!alive.expired()) listener();
        }
    }
};

// Returns the editor's hub and, if there is none, creates it and chains it into the refresh. The
// map holds weak pointers only; the lasting owner is the function stored in the editor, so the hub
// goes when that function goes.
std::shared_ptr<RefreshHub> refreshHubOf(MeasureEditor& editor) {
    static std::map<const MeasureEditor*, std::weak_ptr<RefreshHub>> hubs;
    // Expired entries are removed before the lookup, so the map does not grow with editors that
    // have been closed.
    std::erase_if(hubs, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<RefreshHub>& slot = hubs[&editor];
    // A living hub is already chained, so the refresh function is left alone; wrapping it again
    // would notify each panel twice.
    if (auto hub = slot.lock()) return hub;
    auto hub = std::make_shared<RefreshHub>();
    slot = hub;
    // The earlier refresh moves into the new function and runs first, so the panels are rebuilt
    // after it has done its part. Capturing the hub is what keeps it alive between the openings of
    // panels.
    editor.onRefresh = [hub, previous = std::move(editor.onRefresh)] {
        // Those called first may replace the editor's refresh (and with it this function): keep
        // copies of what runs after them.
        const std::shared_ptr<RefreshHub> keep = hub;
        const std::function<void()> before = previous;
        if (before) before();
        keep->notify();
    };
    return hub;
}

}  // namespace

const std::vector<std::string>& ribbonGroupIds() {
    // The list is built once, at the first call, and the reference stays valid until the program
    // ends.
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out;
        for (const GroupRow& g : kGroups) out.emplace_back(g.id);
        return out;
    }();
    return ids;
}

bool isRibbonGroup(const std::string& id) {
    // Relies on each known group having a title that is not empty.
    return !ribbonGroupTitle(id).isEmpty();
}

QString ribbonGroupTitle(const std::string& id) {
    for (const GroupRow& g : kGroups) {
        if (id == g.id) return u8(g.title);
    }
    // An unknown id gives an empty string rather than an error.
    return {};
}

RibbonPanelContent ribbonPanelContent(MeasureEditorState& state, const std::string& group,
                                      const Commands& commands) {
    // Stands in for missing commands, so the groups need no null check. It is static because the
    // reference below must outlive this expression.
    static const MeasureRibbonCommands none;
    const MeasureRibbonCommands& c = commands ? *commands : none;
    RibbonPanelContent content;
    content.title = ribbonGroupTitle(group);
    ContentBuilder b;
    // At most one of these branches applies. For "style" and "scale" none does, so the result is
    // the title without sections; RibbonPanel fetches their bodies elsewhere.
    if (group == "manage") manageGroup(state, c, b);
    if (group == "project") projectGroup(state, c, b);
    if (group == "select") selectGroup(state, c, b, content);
    if (group == "bend") bendGroup(state, c, b, content);
    if (group == "plot") plotGroup(state, c, b, content);
    if (group == "hatch") hatchGroup(state, c, b, content);
    if (group == "point") pointGroup(state, c, b);
    if (group == "dimension") dimensionGroup(state, c, b);
    if (group == "partition") partitionGroup(state, c, b);
    if (group == "maps") mapsGroup(state, c, b);
    if (group == "rotate") rotateGroup(state, c, b);
    // Empty sections are dropped here, once the group has added all its buttons.
    content.sections = b.take();
    return content;
}

// --- The panel widget -------------------------------------------------------------------------

RibbonPanel::RibbonPanel(MeasureEditorState& state, std::string group, bool bottom,
                         Commands commands, QWidget* parent)
    : QFrame(parent), state_(state), group_(std::move(group)), commands_(std::move(commands)) {
    const QString key = u8("ribbon-panel-") + u8(group_);
    framework::setKey(this, key);
    setAttribute(Qt::WA_StyledBackground, true);
    // The separator runs along the edge that faces the canvas.
    setStyleSheet(QStringLiteral("#%1 { background: white; %2: 1px solid %3; }")
                      .arg(key, bottom ? u8("border-top") : u8("border-bottom"), u8(kBarRule)));
    setProperty("dockedAtBottom", bottom);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(4);
    // The header adds itself to the panel's layout, so the layout must exist by now, and the call
    // must come before the scroll area to put the header above it.
    buildHeader();

    scroll_ = new QScrollArea(this);
    framework::setKey(scroll_, "ribbon-body");
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the view, which lets the rows of buttons wrap. With
    // horizontal scrolling off, wrapping is how they fit a narrow window.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(scroll_, 1);

    if (group_ == "style" || group_ == "scale") {
        // These bodies keep their own fields; they are built once.
        const MeasurePanelBuilder& builder =
            group_ == "style" ? commands_->stylePanel : commands_->mapScalePanel;
        content_ = builder ? builder(state_, nullptr) : nullptr;
        // A missing builder, or one that returns null, gives an empty body, so content_ is set in
        // either case.
        if (!content_) content_ = new QWidget;
        scroll_->setWidget(content_);
    } else {
        // The first content is built at once, not at the next refresh; the scroll area must
        // already exist for it.
        rebuild();
        std::shared_ptr<RefreshHub> hub = refreshHubOf(state_.editor());
        // The hub stores alive_ as a weak token, so the bare this in the function is used only
        // while the panel lives. The body of "style" and "scale" is not registered, as a rebuild
        // would discard what the user has typed.
        hub->listeners.emplace_back(alive_, [this] { rebuild(); });
    }
    setMaximumHeight(heightCap());
}

RibbonPanel::~RibbonPanel() {
    // Dropping the token makes the hub skip this panel from now on and remove its entry at the
    // next refresh.
    alive_.reset();
}

int RibbonPanel::heightCap() const {
    const QWidget* top = window();
    // A panel without a parent is its own window, and its own height says nothing about the room
    // available; 0 then leads to the fixed cap.
    const int windowHeight = top && top != this ? top->height() : 0;
    if (windowHeight <= 0) return 250;
    // The panel takes at most 38 percent of the window and never more than 250 pixels: a window
    // 600 high gives 228, while one of 800 would give 304 and is held at 250.
    return std::min(250, static_cast<int>(0.38 * windowHeight));
}

void RibbonPanel::showEvent(QShowEvent* event) {
    // The cap is worked out again here, because the panel may have been built before it was placed
    // in its window or while the window had another size.
    setMaximumHeight(heightCap());
    QFrame::showEvent(event);
}

void RibbonPanel::buildHeader() {
    auto* header = new QWidget(this);
    framework::setKey(header, "ribbon-header");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel* title = kit::plainLabel(ribbonGroupTitle(group_), 13, 700, kit::kInk, header);
    framework::setKey(title, "ribbon-title");
    // The title takes the spare width, which pushes the buttons to the right edge.
    row->addWidget(title, 1);
    // Only the style panel has this way to the sheet of the whole drawing, and only when the
    // command was given.
    if (group_ == "style" && commands_->styleSheet) {
        auto* all = new QPushButton(u8("সব সেটিংস"), header);
        framework::setKey(all, "ribbon-all-settings");
        all->setFlat(true);
        all->setCursor(Qt::PointingHandCursor);
        // The handler copies the command and refers to the state, not to the panel, so it does not
        // depend on the panel's members while the command runs.
        connect(all, &QPushButton::clicked, all,
                [&state = state_, command = commands_->styleSheet] { command(state); });
        row->addWidget(all);
    }
    auto* close = new QPushButton(header);
    framework::setKey(close, "ribbon-close");
    close->setIcon(namedFontIcon("close", kit::kMuted, 20));
    close->setIconSize(QSize(20, 20));
    close->setProperty("glyph", QStringLiteral("close"));
    close->setFlat(true);
    close->setFixedSize(30, 30);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(u8(kCloseSubmenuHint));
    close->setAccessibleName(u8(kCloseSubmenuHint));
    // The panel does not remove itself: it clears the name of the open panel and leaves the rest
    // to the state update.
    connect(close, &QPushButton::clicked, close, [&state = state_] {
        state.openPanelName.reset();
        state.update();
    });
    row->addWidget(close);
    layout()->addWidget(header);
}

void RibbonPanel::rebuild() {
    // Without the token the panel is being destroyed, and its children must not be touched.
    if (!alive_) return;
    // The whole description is read from the state before any widget is made, so the old content
    // stays in place until the new one is complete.
    const RibbonPanelContent content = ribbonPanelContent(state_, group_, commands_);
    // The body has no parent yet; the scroll area takes ownership of it in setWidget below.
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!content.text.isEmpty()) {
        QLabel* text = kit::plainLabel(content.text, 12, 500, kit::kSlate, body);
        framework::setKey(text, "ribbon-text");
        column->addWidget(text);
    }
    int sectionNumber = 0;
    for (const RibbonSection& section : content.sections) {
        if (!section.caption.isEmpty()) {
            QLabel* caption = kit::plainLabel(section.caption, 11, 700, kit::kMuted, body);
            framework::setKey(caption, u8("ribbon-section-") + QString::number(sectionNumber));
            column->addWidget(caption);
        }
        // Sections without a caption are counted too, so the number in a caption's key is the
        // section's position: the caption of the second section is "ribbon-section-1".
        ++sectionNumber;
        auto* strip = new QWidget(body);
        auto* wrap = new kit::WrapLayout(strip, 4, 4, Qt::AlignLeft);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const RibbonButton& b : section.buttons) {
            // The button is created without a parent and gets one when the layout of the strip
            // takes it in.
            auto* pb = new PanelButton({b.label, b.icon, b.action, QString(), b.active, b.danger});
            framework::setKey(pb, u8("ribbon-") + u8(b.key));
            // The glyph the button paints, for assistive checks and tests.
            pb->setProperty("glyph", QString::fromLatin1(b.icon.name));
            // The accessible name is the hint when there is one, else the visible label.
            pb->setAccessibleName(b.hint.isEmpty() ? b.label : b.hint);
            // A highlighted button is reported as selected.
            pb->setCheckable(b.active);
            // The order counts: a Qt button ignores setChecked until it is checkable.
            pb->setChecked(b.active);
            wrap->addWidget(pb);
        }
        column->addWidget(strip);
    }
    if (!content.help.isEmpty()) {
        QLabel* help = kit::plainLabel(content.help, 11, 500, kit::kMuted, body);
        framework::setKey(help, "ribbon-help");
        column->addWidget(help);
    }
    // The spare height goes below the last section, so short content stays at the top.
    column->addStretch(1);
    // The old body is taken out first, because setWidget would delete it at once. This rebuild may
    // have been started by a click on one of its buttons, which must live until its handler
    // returns.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(body);
    content_ = body;
    retire(old);
}

QWidget* buildRibbonSubmenu(MeasureEditorState& state, const std::string& group, bool bottom,
                            Commands commands, QWidget* parent) {
    // An unknown id gives null, which the caller has to handle.
    if (!isRibbonGroup(group)) return nullptr;
    // The panel reads its commands without a null check, so a missing set is replaced by an empty
    // one here; the panel then opens with the buttons that need no command.
    if (!commands) commands = std::make_shared<const MeasureRibbonCommands>();
    return new RibbonPanel(state, group, bottom, std::move(commands), parent);
}

}  // namespace quillmark::primer
