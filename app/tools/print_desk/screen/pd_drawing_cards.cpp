/*
 * Builds the editor cards for the page's main drawing and carries out the edits made in them. A
 * card reads the element once and shows stored values or defaults; showing a default does not
 * write it. Its controls hold the controller and plain values rather than pointers into the page,
 * so the controller must outlive the cards. A change calls one of the free functions, which finds
 * the drawing anew, writes the field with those that depend on it and commits once. Whether a
 * collision group is unfolded is kept outside the page, in a set shared by the whole process.
 */
#include "tools/print_desk/screen/pd_drawing_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "export/print_page/model/pd_intake.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/pd_json.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_qt_text.h"
#include "tools/print_desk/screen/pd_step_panel.h"

namespace quillmark::printdesk {

namespace {

// The main drawing of the page, editable.
PdElement* mainDrawing(PdController& controller) {
    // The page's search gives a read-only element, so its id is used to fetch the writable one.
    // Null means there is no main drawing. The pointer holds only until elements are added or
    // removed.
    const PdElement* found = controller.document.mainDrawingElement(controller.selectedId);
    return found ? controller.document.elementById(found->id()) : nullptr;
}

// Null also when the main drawing is of another kind, which turns the plot set functions below
// into no-ops.
PdElement* mainPlotSet(PdController& controller) {
    PdElement* e = mainDrawing(controller);
    return e && isPrimerPlotSet(*e) ? e : nullptr;
}

bool isFreeformDivider(const PdElement& e) {
    return e.text("sourceTool") == "freeform_divider";
}

// Just a stored boolean false unticks the box; a missing value, null, 0 or the text "false" leaves
// it ticked.
bool tickedUnlessFalse(const PdElement& e, const char* key) {
    const PdJson& v = e.at(key);
    return !(v.is_boolean() && !v.get<bool>());
}

// A number in Bengali digits without a trailing ".0".
QString shortNumber(double value) {
    // Rounding to hundredths comes first, then the 'g' format drops trailing zeros: 2.504 shows as
    // 2.5 and 3.0 as 3.
    return formatBengaliDigits(QString::number(std::round(value * 100) / 100, 'g', 6));
}

QString wholeNumber(double value) {
    return formatBengaliDigits(QString::number(std::lround(value)));
}

PdActionButton* compact(const QString& label, const QString& key, std::function<void()> action,
                        const QString& icon = {}, std::optional<QColor> fill = std::nullopt) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.key = key;
    spec.icon = icon;
    spec.compact = true;
    spec.fill = fill;
    spec.action = std::move(action);
    return new PdActionButton(std::move(spec));
}

PdDropdownField* dropdown(const QString& label, const QString& key, const std::string& value,
                          std::vector<std::pair<QString, QString>> items,
                          std::function<void(const QString&)> onChanged) {
    PdDropdownSpec spec;
    spec.label = label;
    spec.key = key;
    spec.value = q(value);
    spec.items = std::move(items);
    spec.onChanged = std::move(onChanged);
    return new PdDropdownField(std::move(spec));
}

// The plot sets whose collision group the user opened; the card is built anew after every change
// and keeps the group open while the drawing is the same.
std::set<std::string>& openCollisionGroups() {
    // Holds element ids for the life of the process. It is not part of the document, so unfolding
    // a group adds no undo step and is not saved with the page.
    static std::set<std::string> open;
    return open;
}

PdSectionCardSpec cardSpec(const char* title, const char* subtitle, const char* key,
                           QWidget* trailing = nullptr) {
    PdSectionCardSpec spec;
    spec.title = QString::fromUtf8(title);
    spec.subtitle = QString::fromUtf8(subtitle);
    spec.key = QString::fromUtf8(key);
    spec.trailing = trailing;
    return spec;
}

}  // namespace

// ---- plot set ----------------------------------------------------------------------------------

std::string plotIdentityModeOf(const PdElement& element) {
    // A stored mode wins over the showPlotNumbers flag: "serial" with the flag false still gives
    // "serial". Without a stored mode, a false flag means "none" and anything else "dag".
    const std::string stored = element.text("plotIdentityMode");
    if (!stored.empty()) return stored;
    const PdJson& show = element.at("showPlotNumbers");
    return show.is_boolean() && !show.get<bool>() ? "none" : "dag";
}

// Works in three stages: bring the value into its allowed form, write it, then adjust the fields
// tied to it. The single commit at the end makes all of that one edit. Keys without a rule here
// are stored as given.
void setPlotSetStyle(PdController& controller, const std::string& key, const PdJson& value) {
    PdElement* e = mainPlotSet(controller);
    if (!e) return;
    PdJson v = value;
    if (key == "dimensionOffset" || key == "dimensionMaxOffset" || key == "dimensionArrowSize" ||
        key == "plotIdentityScale") {
        // Text that is no number, and infinite or NaN values, become 0, so the rules below can
        // rely on a finite number.
        double n = looseDoubleOr(value, 0);
        if (!std::isfinite(n)) n = 0;
        // Zero stands for "use the default" and becomes 7, while other values are clamped: 1
        // becomes 2 and 100 becomes 60.
        if (key == "dimensionOffset") n = std::clamp(n == 0 ? 7.0 : n, 2.0, 60.0);
        // The same rule with its own range: 0 becomes 14, 3 becomes 6 and 90 becomes 80.
        if (key == "dimensionMaxOffset") n = std::clamp(n == 0 ? 14.0 : n, 6.0, 80.0);
        v = n;
    }
    if (key == "dimensionSource") {
        // An unknown or empty source is stored as "desk", the same fallback the card uses for
        // display.
        const std::string source = jsonText(value);
        v = source == "primer" || source == "hidden" ? source : std::string("desk");
    }
    e->set(key, v);
    // Keeping the pointer is fine here, since nothing in this function adds or removes elements.
    const auto switchToDeskDimensions = [e] {
        e->set("sideLabelMode", "dimension");
        e->set("showDimensions", true);
        e->set("sideLabelBackground", false);
    };
    // Changing either distance also turns the desk dimensions on, so the slider has a visible
    // effect even when another source was selected.
    if (key == "dimensionOffset" || key == "dimensionMaxOffset") {
        e->set("dimensionSource", "desk");
        e->set("dimensionStyle", "cad");
        switchToDeskDimensions();
    }
    if (key == "dimensionOffset") {
        const double offset = v.get<double>();
        // Keeps the maximum from falling below the distance. With a maximum of 14, a distance of
        // 20 raises it to 20; an unset maximum reads as 0 and is filled in the same way.
        if (looseDoubleOr(e->at("dimensionMaxOffset"), 0) < offset) {
            e->set("dimensionMaxOffset", offset);
        }
    } else if (key == "dimensionMaxOffset") {
        const double most = v.get<double>();
        // The same rule from the other side: a maximum of 6 pulls an unset distance, which counts
        // as 7, down to 6.
        if (looseDoubleNonZeroOr(e->at("dimensionOffset"), 7) > most)
            e->set("dimensionOffset", most);
    } else if (key == "dimensionSource") {
        if (jsonText(v) == "desk") {
            switchToDeskDimensions();
            // Filled in only when empty, so an end style the user has picked survives a change of
            // source.
            if (e->text("dimensionEndStyle").empty()) e->set("dimensionEndStyle", "none");
        }
    } else if (key == "plotIdentityMode") {
        // Keeps the flag in step with the mode, because togglePlotIdentityMove looks at both.
        e->set("showPlotNumbers", jsonText(v) != "none");
    } else if (key == "sideLabelMode") {
        e->set("sideLabelPerPlot", false);
    } else if (key == "plotIdentityScale") {
        // jsonMapOrEmpty lets this test run when pdFixed is missing. The fixed identity size is
        // dropped so that it does not remain beside the newly chosen scale.
        if (jsonMapOrEmpty(e->at("pdFixed")).contains("identity")) {
            clearFixedPrintSize(*e, "identity");
        }
    } else if (key == "showPlotTable") {
        // The table may carry its own id; without one the standard id is tried. It is shown or
        // hidden rather than created or deleted, and a page without the table just keeps the flag.
        std::string tableId = e->text("tableElementId");
        if (tableId.empty()) tableId = "pd2-plot-schedule";
        if (PdElement* table = controller.document.elementById(tableId)) {
            table->set("visible", v.is_boolean() && v.get<bool>());
        }
    }
    controller.commit();
}

void togglePlotIdentityMove(PdController& controller) {
    PdElement* e = mainPlotSet(controller);
    if (!e) return;
    const PdJson& show = e->at("showPlotNumbers");
    // The flag needs its own test because plotIdentityModeOf prefers a stored mode: "dag" with
    // showPlotNumbers false would pass the first half.
    if (plotIdentityModeOf(*e) == "none" || (show.is_boolean() && !show.get<bool>())) {
        controller.flashStatus(std::string("আগে প্লটের দাগ নম্বর দেখানো চালু করুন"));
        return;
    }
    const std::string id = e->id();
    // The controller holds a single id, so one drawing at most is in this mode. If another drawing
    // had it, the mode moves to this one instead of being switched off.
    const bool on = controller.plotNumberMoveId != id;
    if (on) {
        controller.plotNumberMoveId = id;
    } else {
        controller.plotNumberMoveId.reset();
    }
    controller.commit(std::nullopt, false, false);
    controller.flashStatus(
        std::string(on ? "এখন দাগ নম্বরটি টেনে প্লটের ভেতরে সরান" : "দাগ সরানোর মোড বন্ধ হয়েছে"));
}

void resetPlotIdentityOffsets(PdController& controller) {
    PdElement* e = mainPlotSet(controller);
    if (!e) return;
    // An empty object discards the hand-made offsets of the whole set at once; the moving mode
    // stays as it was.
    e->set("identityOffsets", PdJson::object());
    controller.commit();
    controller.flashStatus(std::string("দাগ নম্বরের স্বয়ংক্রিয় অবস্থান ফিরেছে"));
}

std::string addCustomPlotLabel(PdController& controller) {
    PdDocument& page = controller.document;
    const PdElement* drawing = mainDrawing(controller);
    double x = 0, y = 0;
    if (drawing) {
        // 70 is half the label's width of 140, which centres it sideways. A drawing at x 100 and y
        // 200, 400 wide and 300 high, puts the label at 230, 336. Without a drawing the centre of
        // the page's width and of the body is used.
        x = looseDoubleOr(drawing->at("x"), 0) + looseDoubleOr(drawing->at("w"), 0) / 2 - 70;
        y = looseDoubleOr(drawing->at("y"), 0) + looseDoubleOr(drawing->at("h"), 0) / 2 - 14;
    } else {
        const PdZone body = page.bodyZone();
        x = page.pageWidth() / 2 - 70;
        y = body.y + body.h / 2 - 14;
    }
    // The last use of drawing: push_back below may move the elements and leave the pointer
    // dangling.
    std::string colour = drawing ? drawing->text("centerFontColor") : std::string();
    if (colour.empty()) colour = "#111827";
    const std::string id = newPlotElementId("plot-label");
    PdElement label;
    label.set("id", id);
    label.set("zone", "body");
    label.set("type", "text");
    label.set("locked", false);
    label.set("x", x);
    label.set("y", y);
    label.set("w", 140);
    label.set("h", 30);
    label.set("text", "লেবেল লিখুন");
    label.set("fontSize", 14);
    label.set("bold", true);
    label.set("color", colour);
    label.set("align", "center");
    label.set("z", 24);
    label.set("customLabel", true);
    // Starts out unlinked, with the same three values that deleting a linked drawing leaves on its
    // labels.
    label.set("linkedObjectId", "");
    label.set("linkX", nullptr);
    label.set("linkY", nullptr);
    page.elements.push_back(std::move(label));
    // Selecting the new label makes it the target of the next edit or delete.
    controller.selectedId = id;
    controller.commit();
    controller.flashStatus(std::string("লেবেল যোগ হয়েছে—লেখায় tap করে edit করুন"));
    return id;
}

PdPlotSetCard::PdPlotSetCard(PdController& controller, QWidget* parent)
    : PdSectionCard(
          cardSpec("Primer Measure — CAD Plot Set",
                   "প্লট, dimension ও schedule-এর dedicated print arrangement", "pd-plot-set-card"),
          parent) {
    const PdElement* found = mainPlotSet(controller);
    // The title remains, but the card has no controls when the main drawing is not a plot set.
    if (!found) return;
    // A copy, so the values shown do not depend on the element staying in place.
    const PdElement e = *found;
    PdController& c = controller;
    // Makes a change handler for one text field. The key is captured by value because the handler
    // outlives this constructor.
    const auto set = [&c](const std::string& key) {
        return [&c, key](const QString& value) {
            setPlotSetStyle(c, key, PdJson(value.toStdString()));
        };
    };

    // Repeats the setter's fallback, so the field shows one of its three entries even for an
    // unknown stored source.
    std::string source = e.text("dimensionSource");
    if (source != "primer" && source != "hidden") source = "desk";
    addChild(dropdown(QStringLiteral("Dimension source"), QStringLiteral("pd-plot-dim-source"),
                      source,
                      {{QStringLiteral("desk"), QStringLiteral("Print Desk Dimension")},
                       {QStringLiteral("primer"), QStringLiteral("Primer Measure Dimension")},
                       {QStringLiteral("hidden"), QStringLiteral("Dimension Hide")}},
                      set("dimensionSource")));

    const double offset = looseDoubleNonZeroOr(e.at("dimensionOffset"), 7);
    PdSliderRowSpec distance;
    distance.label = QStringLiteral("মূল বাহু থেকে Dimension-এর দূরত্ব");
    distance.valueText = wholeNumber(offset);
    distance.note =
        QStringLiteral("পরিবর্তনটি চিত্রে সঙ্গে সঙ্গে দেখা যাবে; প্রয়োজনে Desk Dimension নিজে চালু হবে");
    distance.value = offset;
    distance.min = 2;
    distance.max = 60;
    // 58 divisions over 2 to 60 make steps of one unit.
    distance.divisions = 58;
    distance.onChanged = [&c](double v) { setPlotSetStyle(c, "dimensionOffset", std::round(v)); };
    // The buttons count from the distance read when the card was built: at 7 they set 6 or 8. The
    // card made after the change brings the new base, and the clamp stops them at 2 and 60.
    distance.onMinus = [&c, offset] {
        setPlotSetStyle(c, "dimensionOffset", std::clamp(offset - 1, 2.0, 60.0));
    };
    distance.onPlus = [&c, offset] {
        setPlotSetStyle(c, "dimensionOffset", std::clamp(offset + 1, 2.0, 60.0));
    };
    distance.key = QStringLiteral("pd-plot-dim-offset");
    addChild(new PdSliderRow(std::move(distance)));

    // The collision limit, folded away until asked for.
    const std::string id = e.id();
    const bool open = openCollisionGroups().count(id) > 0;
    auto* toggle = new QToolButton();
    toggle->setText(QStringLiteral("সংঘর্ষের দূরত্ব সীমা"));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The fold's arrow: pointing down while the group is open, to the right while it is closed.
    const auto showFold = [](QToolButton* b, bool isOpen) {
        const char* arrow = isOpen ? "expand_more" : "chevron_right";
        b->setIcon(namedFontIcon(arrow, QColor(0x0F, 0x17, 0x2A), 18));
        b->setProperty("iconName", QString::fromLatin1(arrow));
    };
    showFold(toggle, open);
    toggle->setFont(printDeskFont(13, true));
    toggle->setAutoRaise(true);
    framework::setKey(toggle, QStringLiteral("pd-plot-collision-toggle"));
    addChild(toggle);
    // For display only. An unset limit shows the larger of 14 and the distance plus 6: distance 7
    // gives 14, distance 10 gives 16. A stored limit below the distance is shown as the distance,
    // matching the rule in setPlotSetStyle.
    const double maxOffset = std::max(
        offset, looseDoubleNonZeroOr(e.at("dimensionMaxOffset"), std::max(14.0, offset + 6)));
    PdSliderRowSpec most;
    most.label = QStringLiteral("সর্বোচ্চ দূরত্ব");
    most.valueText = wholeNumber(maxOffset);
    most.value = maxOffset;
    most.min = 6;
    most.max = 80;
    most.divisions = 74;
    most.onChanged = [&c](double v) { setPlotSetStyle(c, "dimensionMaxOffset", std::round(v)); };
    most.key = QStringLiteral("pd-plot-dim-max");
    auto* mostRow = new PdSliderRow(std::move(most));
    mostRow->setVisible(open);
    addChild(mostRow);
    QObject::connect(toggle, &QToolButton::clicked, toggle, [toggle, mostRow, id, showFold] {
        // isHidden reports the row's own state, whereas isVisible would also be false when a
        // parent is not on screen. Folding changes the set and the widgets but not the page, so
        // there is no commit.
        const bool nowOpen = mostRow->isHidden();
        if (nowOpen) {
            openCollisionGroups().insert(id);
        } else {
            openCollisionGroups().erase(id);
        }
        mostRow->setVisible(nowOpen);
        showFold(toggle, nowOpen);
    });

    // A row of the four checks, 150 wide each, that wraps onto further lines as the card narrows.
    auto* checks = new QWidget();
    auto* wrap = new kit::WrapLayout(checks, 0, 0, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    struct Check {
        const char* key;
        const char* label;
        bool fallback;
    };
    // The last column is the state shown when no boolean is stored: showDimensions then appears
    // ticked and showPoints unticked.
    static const Check kChecks[] = {{"showDimensions", "বাহুর মাপ", true},
                                    {"showPlotTable", "৩-কলাম ছক", true},
                                    {"showPoints", "Corner points", false},
                                    {"showDiagonals", "কর্ণ ও মান", false}};
    for (const Check& check : kChecks) {
        const PdJson& stored = e.at(check.key);
        const bool value = stored.is_boolean() ? stored.get<bool>() : check.fallback;
        const std::string key = check.key;
        auto* row = new PdCheckboxRow(
            QString::fromUtf8(check.label), value,
            [&c, key](bool on) { setPlotSetStyle(c, key, on); },
            QStringLiteral("pd-plot-") + q(key));
        row->setFixedWidth(150);
        row->setSizePolicy(QSizePolicy::Fixed, row->sizePolicy().verticalPolicy());
        wrap->addWidget(row);
    }
    addChild(checks);

    addChild(dropdown(QStringLiteral("Corner point style"), QStringLiteral("pd-plot-corner-style"),
                      e.text("cornerPointStyle") == "round" ? "round" : "tick",
                      {{QStringLiteral("tick"), QStringLiteral("লাইনের উপর হালকা কাটা")},
                       {QStringLiteral("round"), QStringLiteral("গোল point")}},
                      set("cornerPointStyle")));
    // Captures the local copy by reference, so it may be called inside this constructor but must
    // not be kept in a handler.
    const auto orDefault = [&e](const char* key, const char* fallback) {
        const std::string v = e.text(key);
        return v.empty() ? std::string(fallback) : v;
    };
    addChild(dropdown(QStringLiteral("বাহুর মাপ দেখানোর ধরন"), QStringLiteral("pd-plot-side-mode"),
                      orDefault("sideLabelMode", "line"),
                      {{QStringLiteral("line"), QStringLiteral("লাইনের মাঝে — ডিফল্ট")},
                       {QStringLiteral("inside"), QStringLiteral("প্লটের ভিতরে")},
                       {QStringLiteral("outside"), QStringLiteral("প্লটের বাইরে")},
                       {QStringLiteral("dimension"), QStringLiteral("CAD dimension")}},
                      set("sideLabelMode")));
    addChild(dropdown(QStringLiteral("ছোট বাহুর label"), QStringLiteral("pd-plot-short-label"),
                      orDefault("shortLabelStrategy", "shrink"),
                      {{QStringLiteral("shrink"), QStringLiteral("আগে font ছোট করে লাইনে রাখুন")},
                       {QStringLiteral("leader"), QStringLiteral("সরাসরি leader callout")}},
                      set("shortLabelStrategy")));
    addChild(dropdown(QStringLiteral("বাহুর label font"), QStringLiteral("pd-plot-side-font"),
                      orDefault("sideFontSizing", "auto"),
                      {{QStringLiteral("auto"), QStringLiteral("Auto-adjust font")},
                       {QStringLiteral("uniform"), QStringLiteral("সব বাহুতে same size")}},
                      set("sideFontSizing")));
    addChild(dropdown(QStringLiteral("প্লটের মাঝে"), QStringLiteral("pd-plot-identity-mode"),
                      plotIdentityModeOf(e),
                      {{QStringLiteral("dag"), QStringLiteral("দাগ নম্বর")},
                       {QStringLiteral("serial"), QStringLiteral("ক্রমিক নম্বর")},
                       {QStringLiteral("none"), QStringLiteral("কিছুই নয়")}},
                      set("plotIdentityMode")));
    addChild(dropdown(QStringLiteral("Dimension মাথা"), QStringLiteral("pd-plot-dim-end"),
                      orDefault("dimensionEndStyle", "none"),
                      {{QStringLiteral("none"), QStringLiteral("কোনো চিহ্ন নয় — ডিফল্ট")},
                       {QStringLiteral("tick"), QStringLiteral("Light tick")},
                       {QStringLiteral("arrow"), QStringLiteral("দুই-মাথায় Micro arrow")}},
                      set("dimensionEndStyle")));

    // A missing or zero scale counts as 1.
    const double scale = looseDoubleNonZeroOr(e.at("plotIdentityScale"), 1);
    PdSliderRowSpec size;
    size.label = QStringLiteral("দাগ নম্বরের আকার");
    size.valueText = QString::number(scale, 'f', 2) + QStringLiteral("x");
    size.value = scale;
    size.min = 0.5;
    size.max = 2.5;
    // 40 divisions over 0.5 to 2.5 make steps of 0.05.
    size.divisions = 40;
    size.onChanged = [&c](double v) {
        // Snaps to that same grid: 1.23 / 0.05 is 24.6, rounds to 25 and is stored as 1.25.
        setPlotSetStyle(c, "plotIdentityScale", std::round(v / 0.05) * 0.05);
    };
    size.key = QStringLiteral("pd-plot-identity-scale");
    addChild(new PdSliderRow(std::move(size)));

    // The mode lives on the controller, so the button's colour is worked out each time the card is
    // built.
    const bool moving = c.plotNumberMoveId == id;
    addChild(new PdButtonRow(
        {compact(
             QStringLiteral("দাগ সরান"), QStringLiteral("pd-plot-identity-move"),
             [&c] { togglePlotIdentityMove(c); }, QStringLiteral("open_with"),
             moving ? std::optional<QColor>(QColor(0x02, 0x84, 0xc7)) : std::nullopt),
         compact(
             QStringLiteral("অবস্থান রিসেট"), QStringLiteral("pd-plot-identity-reset"),
             [&c] { resetPlotIdentityOffsets(c); }, QStringLiteral("restart_alt"))},
        6));
    addChild(new PdNoteText(
        QStringLiteral("“দাগ সরান” চালু করে দাগ নম্বর টেনে প্লটের ভেতরে পছন্দের স্থানে রাখুন।")));

    addChild(new PdColourRow(
        QStringLiteral("Dimension line ও লেখার রঙ"), q(orDefault("dimensionColor", "#2563eb")),
        [&c](const QString& colour) { setPlotSetStyle(c, "dimensionColor", colour.toStdString()); },
        QStringLiteral("pd-plot-dim-colour")));

    const double arrow = looseDoubleNonZeroOr(e.at("dimensionArrowSize"), 2.5);
    PdSliderRowSpec arrowSize;
    arrowSize.label = QStringLiteral("Micro arrow / tick size");
    arrowSize.valueText = shortNumber(arrow);
    arrowSize.value = arrow;
    arrowSize.min = 1;
    arrowSize.max = 5;
    // Eight divisions over 1 to 5 make half steps, which is why the value text keeps decimals
    // here. The handler passes the value on without rounding.
    arrowSize.divisions = 8;
    arrowSize.onChanged = [&c](double v) { setPlotSetStyle(c, "dimensionArrowSize", v); };
    arrowSize.key = QStringLiteral("pd-plot-arrow-size");
    addChild(new PdSliderRow(std::move(arrowSize)));

    PdActionButtonSpec label;
    label.label = QStringLiteral("কাস্টম লেবেল যোগ করুন");
    label.icon = QStringLiteral("label");
    label.key = QStringLiteral("pd-plot-add-label");
    // The returned id is not needed, since the new label is already selected.
    label.action = [&c] { (void)addCustomPlotLabel(c); };
    addChild(new PdActionButton(std::move(label)));
    addChild(new PdNoteText(QStringLiteral(
        "কোনো বাহুর মাপে long-press করে শুধু সেই label-এর font size বদলান। জায়গা না হলে leader "
        "callout fallback থাকবে।")));
}

// ---- plot style --------------------------------------------------------------------------------

const PdJson& printReadyStyle() {
    // Serves three purposes: the values written by a restore, the fallback colours of the card,
    // and the list of keys that setPlotStyleValue accepts. Adding a key here therefore makes it
    // both editable and part of the restore.
    static const PdJson style = [] {
        PdJson s = PdJson::object();
        s["lineColor"] = "#dc2626";
        s["centerFontColor"] = "#111827";
        s["sideFontColor"] = "#111827";
        s["dimensionColor"] = "#2563eb";
        s["fontFamily"] = "SolaimanLipi";
        s["sideLabelBackground"] = true;
        s["showLabels"] = true;
        s["labelVisibility"] = "all";
        s["showMapBackground"] = true;
        s["plotIdentityScale"] = 1;
        return s;
    }();
    return style;
}

// Stricter than plotIdentityModeOf: a stored value outside the three known ones is ignored. The
// showLabels flag then decides, and just a boolean false gives "none".
std::string labelVisibilityOf(const PdElement& element) {
    const std::string stored = element.text("labelVisibility");
    if (stored == "all" || stored == "dag-only" || stored == "none") return stored;
    const PdJson& show = element.at("showLabels");
    return show.is_boolean() && !show.get<bool>() ? "none" : "all";
}

void setPlotStyleValue(PdController& controller, const std::string& key, const PdJson& value) {
    PdElement* e = mainDrawing(controller);
    // A key missing from the print-ready style is refused without a message or a commit. The value
    // itself is stored unchecked.
    if (!e || !printReadyStyle().contains(key)) return;
    e->set(key, value);
    controller.commit();
}

void restorePrintReadyStyle(PdController& controller) {
    PdElement* e = mainDrawing(controller);
    if (!e) return;
    // Overwrites the listed keys and leaves other fields, such as dimensionOffset or
    // identityOffsets, as they are.
    for (const auto& [key, value] : printReadyStyle().items()) e->set(key, value);
    // The line multiplier depends on the source: 0.65 for measure_primer drawings, 1 for the rest.
    e->set("lineMul", e->text("sourceTool") == "measure_primer" ? 0.65 : 1.0);
    e->set("centerMul", 1.0);
    e->set("sideMul", 1.0);
    // Removes the fixed sizes as a whole, so none of them stays beside the multipliers just reset.
    e->map.erase("pdFixed");
    controller.commit();
    controller.flashStatus(std::string("Print-ready default style ফিরেছে"));
}

PdPlotStyleCard::PdPlotStyleCard(PdController& controller, QWidget* parent)
    : PdSectionCard(
          cardSpec(
              "প্লট স্টাইল", "লাইন ও দুই ধরনের label আলাদাভাবে সাজান", "pd-plot-style-card",
              compact(QStringLiteral("Perfect default"), QStringLiteral("pd-plot-style-default"),
                      [&controller] { restorePrintReadyStyle(controller); })),
          parent) {
    const PdElement* found = mainDrawing(controller);
    // The restore button is part of the header and is there even without a drawing; pressing it
    // then does nothing.
    if (!found) return;
    const PdElement e = *found;
    PdController& c = controller;
    const auto colourOf = [&e](const char* key) {
        // An unset colour shows the value that a restore would write.
        const std::string v = e.text(key);
        return q(v.empty() ? jsonText(printReadyStyle(), key) : v);
    };
    auto* swatches = new QWidget();
    auto* row = new QHBoxLayout(swatches);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const std::pair<const char*, const char*> kSwatches[] = {
        {"লাইন", "lineColor"}, {"দাগ/ক্ষেত্রফল", "centerFontColor"}, {"বাহুর মাপ", "sideFontColor"}};
    for (const auto& [label, key] : kSwatches) {
        const std::string k = key;
        row->addWidget(new PdColourRow(
            QString::fromUtf8(label), colourOf(key),
            [&c, k](const QString& colour) { setPlotStyleValue(c, k, colour.toStdString()); },
            QStringLiteral("pd-style-") + q(k)));
    }
    addChild(swatches);
    addChild(
        dropdown(QStringLiteral("বাংলা ফন্ট"), QStringLiteral("pd-style-font"), "SolaimanLipi",
                 {{QStringLiteral("SolaimanLipi"), QStringLiteral("SolaimanLipi — পরিষ্কার")}},
                 [&c](const QString& v) { setPlotStyleValue(c, "fontFamily", v.toStdString()); }));
    addChild(new PdCheckboxRow(
        QStringLiteral("বাহুর মাপের নিচে সাদা readable background"),
        tickedUnlessFalse(e, "sideLabelBackground"),
        [&c](bool on) { setPlotStyleValue(c, "sideLabelBackground", on); },
        QStringLiteral("pd-style-side-background")));
    addChild(dropdown(
        QStringLiteral("লেবেল দেখান"), QStringLiteral("pd-style-labels"), labelVisibilityOf(e),
        {{QStringLiteral("all"), QStringLiteral("সব লেবেল")},
         {QStringLiteral("dag-only"), QStringLiteral("শুধু দাগ নং")},
         {QStringLiteral("none"), QStringLiteral("সব লেবেল Hide")}},
        [&c](const QString& v) { setPlotStyleValue(c, "labelVisibility", v.toStdString()); }));
    addChild(new PdCheckboxRow(
        QStringLiteral("Map background"), tickedUnlessFalse(e, "showMapBackground"),
        [&c](bool on) { setPlotStyleValue(c, "showMapBackground", on); },
        QStringLiteral("pd-style-map-background")));
}

// ---- Freeform vector ---------------------------------------------------------------------------

namespace {

// Fits without committing; false when the drawing has no payload size.
bool fitFreeform(PdController& controller, PdElement& e) {
    const double W = e.payloadWidth(), H = e.payloadHeight();
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones, before the division below.
    if (!(W > 0) || !(H > 0)) return false;
    const PdDocument& page = controller.document;
    const PdZone body = page.bodyZone();
    const double pageWidth = page.pageWidth();
    // Leaves 36 free on both sides of the page and 16 above and below within the body.
    const double availableW = pageWidth - 72, availableH = body.h - 32;
    const double r = W / H;
    // Takes the full width first and falls back to the full height if that is too tall. In a space
    // of 600 by 400, a 2:1 drawing becomes 600 by 300; a square one would need 600 by 600 and
    // becomes 400 by 400. The proportions hold in both cases.
    double w = availableW, h = availableW / r;
    if (h > availableH) {
        h = availableH;
        w = r * availableH;
    }
    e.set("w", w);
    e.set("h", h);
    // Centred sideways on the page but vertically within the body zone.
    e.set("x", (pageWidth - w) / 2);
    e.set("y", body.y + (body.h - h) / 2);
    return true;
}

}  // namespace

void fitFreeformVectorToBody(PdController& controller) {
    PdElement* e = mainDrawing(controller);
    if (!e || !isFreeformDivider(*e)) return;
    // With no usable payload size nothing was changed, so nothing is committed.
    if (fitFreeform(controller, *e)) controller.commit();
}

void resetFreeformVectorLayout(PdController& controller) {
    PdElement* e = mainDrawing(controller);
    if (!e || !isFreeformDivider(*e)) return;
    // Rotation and scale go back to neutral before the fit sets size and position. The lock is
    // released too, so the drawing can be moved again.
    e->set("rotation", 0);
    e->set("scaleX", 1);
    e->set("scaleY", 1);
    e->set("locked", false);
    // This belongs to the page, not to the drawing, so the reset reaches beyond this one element.
    controller.document.bodyScale = 1;
    // The reset itself is kept even when the drawing has no size to fit by.
    (void)fitFreeform(controller, *e);
    controller.commit();
    controller.flashStatus(std::string("Freeform original vector layout ফিরে এসেছে"));
}

PdFreeformVectorCard::PdFreeformVectorCard(PdController& controller, std::function<void()> saveSvg,
                                           QWidget* parent)
    : PdSectionCard(cardSpec("Freeform Divider Vector",
                             "Original canvas appearance সংরক্ষিত—পুনরায় style করার প্রয়োজন নেই।",
                             "pd-freeform-card"),
                    parent) {
    const PdElement* found = mainDrawing(controller);
    if (!found) return;
    // A missing or malformed freeformMeta reads as an empty map, so both tiles then show zero. The
    // reference is used during construction only.
    const PdJson& meta = jsonMapOrEmpty(found->at("freeformMeta"));
    auto* tiles = new QWidget();
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, const char*> kTiles[] = {{"plotCount", "প্লট"},
                                                          {"roadCount", "রাস্তা"}};
    for (const auto& [key, caption] : kTiles) {
        double n = looseDoubleOr(jsonAt(meta, key), 0);
        // Converting an infinite or NaN double to an integer is undefined, so it becomes 0 first.
        // The cast below cuts off fractions: 12.9 shows as 12.
        if (!std::isfinite(n)) n = 0;
        auto* tile = new QFrame();
        tile->setStyleSheet(QStringLiteral("QFrame{background:#F1F5F9; border-radius:10px;}"));
        auto* column = new QVBoxLayout(tile);
        auto* count = new QLabel(formatBengaliDigits(QString::number(static_cast<long long>(n))));
        count->setFont(printDeskFont(20, true));
        count->setAlignment(Qt::AlignCenter);
        framework::setKey(count, QStringLiteral("pd-freeform-") + QString::fromUtf8(key));
        column->addWidget(count);
        auto* label = new QLabel(QString::fromUtf8(caption));
        label->setFont(printDeskFont(12));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        row->addWidget(tile, 1);
    }
    addChild(tiles);
    addChild(new PdNoteText(QStringLiteral(
        "রাস্তা, boundary, fill, label, dimension ও font placement SVG-তে স্থায়ীভাবে সংরক্ষিত। "
        "Resize করলেও অনুপাত নষ্ট হবে না।")));
    PdController& c = controller;
    addChild(new PdButtonRow(
        {compact(QStringLiteral("Body-তে Fit"), QStringLiteral("pd-freeform-fit"),
                 [&c] { fitFreeformVectorToBody(c); }),
         compact(QStringLiteral("Original reset"), QStringLiteral("pd-freeform-reset"),
                 [&c] { resetFreeformVectorLayout(c); })},
        6));
    // The download button appears only if the caller supplied a handler. The test must come before
    // the move below, which gives the handler away.
    if (saveSvg) {
        PdActionButtonSpec download;
        download.label = QStringLiteral("Original SVG ডাউনলোড");
        download.icon = QStringLiteral("download");
        download.key = QStringLiteral("pd-freeform-download");
        download.action = std::move(saveSvg);
        addChild(new PdActionButton(std::move(download)));
    }
}

}  // namespace quillmark::printdesk
