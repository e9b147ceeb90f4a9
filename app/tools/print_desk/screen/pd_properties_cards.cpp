/*
 * Turns edits made on the cards of the properties sheet into changes of one page element. A card
 * builder reads the element as it is now, copies the values it needs and gives its controls
 * callbacks that keep the controller and the element's id, not the element itself. A callback
 * leads to an operation that finds the element again, works out the new values in page units,
 * writes them and commits; a missing element ends it without a change. The cards do not refresh
 * themselves: the sheet rebuilds them after a commit, which is how the values captured by the
 * buttons are renewed.
 */
#include "tools/print_desk/screen/pd_properties_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "export/print_page/model/pd_layout.h"
#include "export/print_page/model/pd_merge_keys.h"
#include "export/print_page/model/pd_scale.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/pd_json.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_hit_test.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_properties_sheet.h"
#include "tools/print_desk/screen/pd_step_panel.h"

namespace quillmark::printdesk {

namespace {

// Page units are 1/96 inch, so 10 mm is about 37.8 units. The point values on the cards use the
// matching factor 0.75: 14 units show as 10.5 pt.
constexpr double kUnitsPerMm = 96 / 25.4;

// Pictures keep their w / h ratio when one side is typed in millimetres; texts and tables let each
// side change by itself.
bool isPicture(const PdElement& element) {
    const std::string type = element.type();
    return type == "drawing" || type == "image";
}

// In page units, not points. An absent or zero size falls back to 11 for a table and 14 for any
// other element, so the size scaled or stepped from is never zero.
double fontSizeOf(const PdElement& element) {
    return looseDoubleNonZeroOr(element.at("fontSize"), element.type() == "table" ? 11 : 14);
}

// Puts the element into the rectangle of `width` × `height` about its old centre.
void resizeAboutCentre(PdDocument& page, PdElement& element, double width, double height) {
    // The centre has to be read before the rectangle is replaced. A centre of (100, 50) with a new
    // size of 40 × 20 gives the corners (80, 40) and (120, 60).
    const PdPoint c = element.center();
    setElementRect(page, element,
                   PdRect{c.x - width / 2, c.y - height / 2, c.x + width / 2, c.y + height / 2});
}

// A typed millimetre value: none below 2.
std::optional<double> typedMillimetres(const QString& text) {
    // Without a value the callers skip the edit, so the element does not collapse while a number
    // is half typed: the "1" of "15" changes nothing, and the finished "15" is applied.
    const std::optional<double> value = pdTypedNumber(text);
    if (!value || *value < 2) return std::nullopt;
    return value;
}

// One slider row of the inner-size card. The range and the step are in the unit shown to the user,
// millimetres or points; buildInnerSizeCard converts them to page units.
struct InnerRow {
    const char* kind;
    const char* label;
    bool millimetres;
    double min;
    double max;
    double step;
};

// The rows appear in this order. The kind texts are also what hasInnerKind, innerLabelSize and the
// map of fixed sizes are asked with, so a renamed kind has to change in all of them.
const std::vector<InnerRow>& innerRows() {
    static const std::vector<InnerRow> rows = {
        {"line", "লাইনের পুরুত্ব", true, 0.02, 2, 0.05},
        {"side", "বাহুর মাপ ও Dimension লেখা", false, 2, 30, 0.5},
        {"identity", "দাগ / প্লট নম্বর", false, 3, 40, 0.5},
        {"center", "অন্যান্য ভেতরের লেখা", false, 3, 40, 0.5},
    };
    return rows;
}

// Tells whether the drawing's payload holds anything of this kind, so that the card offers no
// slider without a target. Lines always count; the other kinds need a payload.
bool hasInnerKind(const PdElement& element, const std::string& kind) {
    if (kind == "line") return true;
    const PdJson* raw = element.rawPayload();
    if (!raw) return false;
    for (const PdJson& label : jsonListOrEmpty(jsonAt(*raw, "labels"))) {
        const std::string k = jsonText(label, "kind");
        if (kind == "side" && k == "seg") return true;
        if (kind == "identity" && (k == "plotIdentity" || k == "plotNumber")) return true;
        // A label without a kind text belongs to "center". A label with some other kind text
        // matches no row.
        if (kind == "center" && k.empty()) return true;
    }
    // Side texts can come from "seg" labels or from the list of dimensions; either one is enough
    // to show the "side" row.
    return kind == "side" && !jsonListOrEmpty(jsonAt(*raw, "dimensions")).empty();
}

}  // namespace

// ---- operations ---------------------------------------------------------------------------------

double elementSizePercent(const PdElement& element) {
    // The result is a share, not a percentage: a width of 150 against a base of 100 gives 1.5, and
    // buildSizeCard multiplies by 100. An element that was never scaled has no base yet and counts
    // as 100 %.
    const std::optional<double> base = looseDouble(element.at("pdBaseW"));
    if (!base || !(*base > 0)) return 1;
    return looseDoubleOr(element.at("w"), 0) / *base;
}

void scaleElementToPercent(PdController& controller, const std::string& elementId, double share) {
    PdElement* element = controller.document.elementById(elementId);
    if (!element) return;
    // A share that is not finite is read as 100 %, because std::clamp would let NaN through into
    // the stored size.
    const double s = std::isfinite(share) ? std::clamp(share, 0.05, 20.0) : 1.0;
    const double w = looseDoubleOr(element->at("w"), 0);
    const double h = looseDoubleOr(element->at("h"), 0);
    const double baseW = looseDoubleNonZeroOr(element->at("pdBaseW"), w);
    const double baseH = looseDoubleNonZeroOr(element->at("pdBaseH"), h);
    // The base is recorded once and then left alone, so repeated scaling does not build up: 200
    // wide scaled to 1.5 becomes 300, and a following 0.5 gives 100, not 150.
    if (!looseDouble(element->at("pdBaseW"))) {
        element->set("pdBaseW", baseW);
        element->set("pdBaseH", baseH);
    }
    // Growth against the present width, not against the base, because no base is kept for the font
    // size. With base 200, present width 300 and share 0.5, g is 1/3 and a font of 21 becomes 7. A
    // zero width leaves the font as it is.
    const double g = w > 0 ? baseW * s / w : 1;
    const std::string type = element->type();
    if (type == "text" || type == "table") {
        element->set("fontSize", std::clamp(fontSizeOf(*element) * g, 2.0, 400.0));
    }
    const double width = baseW * s;
    // A table grows from the height it has now, so a height that changed after the base was
    // recorded is kept in proportion; other elements return to their recorded base height.
    const double height = type == "table" ? h * g : baseH * s;
    resizeAboutCentre(controller.document, *element, width, height);
    // This has to follow the new rectangle and come before the commit, so that what it changes on
    // the page belongs to the same step.
    relinkScaleText(controller.document);
    controller.commit(pd_merge_key::size(elementId));
}

void setElementSizeMm(PdController& controller, const std::string& elementId,
                      std::optional<double> widthMm, std::optional<double> heightMm) {
    // The recorded 100 % base is not touched here, so the percentage follows the typed size: with
    // a base of 200 units, a width typed to 300 units then shows as 150 %.
    PdElement* element = controller.document.elementById(elementId);
    if (!element) return;
    const double w = looseDoubleOr(element->at("w"), 0);
    const double h = looseDoubleOr(element->at("h"), 0);
    const double pageW = controller.document.pageWidth();
    const double pageH = controller.document.pageHeight();
    // A side that is not given starts from its present size.
    double a = widthMm ? *widthMm * kUnitsPerMm : w;
    double d = heightMm ? *heightMm * kUnitsPerMm : h;
    // The inner std::max keeps the upper limit from falling below the lower one on a tiny or zero
    // page, which std::clamp does not allow. Four units are about 1.06 mm.
    a = std::clamp(a, 4.0, std::max(4.0, 4 * pageW));
    d = std::clamp(d, 4.0, std::max(4.0, 4 * pageH));
    if (isPicture(*element) && w > 0 && h > 0) {
        // The ratio comes from the size before the edit: a picture of 200 × 100 given a width of
        // 300 gets a height of 150. If both sides are passed, the width decides.
        const double r = w / h;
        if (widthMm) {
            d = a / r;
        } else {
            a = r * d;
        }
    }
    resizeAboutCentre(controller.document, *element, a, d);
    relinkScaleText(controller.document);
    controller.commit(pd_merge_key::millimetres(elementId));
}

double innerLabelSize(const PdElement& element, const std::string& kind) {
    // The multipliers are read from the element's own properties, and an absent or zero one counts
    // as 1, so an untouched drawing prints its base size times its scale.
    double multiplier = 1;
    if (kind == "line") {
        multiplier = looseDoubleNonZeroOr(element.at("lineMul"), 1);
    } else if (kind == "side") {
        multiplier = looseDoubleNonZeroOr(element.at("sideMul"), 1);
    } else if (kind == "identity") {
        // The plot number shares "centerMul" with the other inner texts and has its own scale on
        // top: 2 and 1.5 give 3. A change of "centerMul" therefore moves both kinds.
        multiplier =
            looseDoubleNonZeroOr(element.at("centerMul"), 1) *
            std::clamp(looseDoubleNonZeroOr(element.at("plotIdentityScale"), 1), 0.05, 20.0);
    } else {
        multiplier = looseDoubleNonZeroOr(element.at("centerMul"), 1);
    }
    // With a base of 10, a multiplier of 1.5 and a drawing scale of 0.5 the label prints at 7.5
    // units, about 5.6 pt.
    return payloadBaseSize(element, kind) * multiplier * drawingScale(element);
}

void setInnerFixedSize(PdController& controller, const std::string& elementId,
                       const std::string& kind, std::optional<double> size) {
    PdElement* element = controller.document.elementById(elementId);
    if (!element || element->type() != "drawing" || element->payloadIsVector()) return;
    if (size) {
        // The minus button can step to zero or below; such a size is dropped here without a
        // commit, so the last valid size stays.
        if (!std::isfinite(*size) || !(*size > 0)) return;
        clearFixedPrintSize(*element, kind, size);
        controller.commit(pd_merge_key::change(elementId, kind));
    } else {
        // Without a size the same call releases the kind, which then follows the picture again.
        // This commit carries no merge key, unlike the run of changes from a slider.
        clearFixedPrintSize(*element, kind);
        controller.commit();
    }
}

// ---- cards --------------------------------------------------------------------------------------

QWidget* buildSizeCard(PdPropertiesSheet& sheet, PdController& controller,
                       const PdElement& element) {
    PdSectionCardSpec spec;
    spec.title = QStringLiteral("পুরো আকার");
    if (isPicture(element)) {
        spec.subtitle = QStringLiteral("অনুপাত ঠিক রেখে বড়-ছোট হবে; ভেতরের সব অংশ একসাথে বদলাবে");
    }
    spec.key = QStringLiteral("pd-props-size-card");
    auto* card = new PdSectionCard(spec);
    // Capturing this reference by reference binds the callbacks to the controller itself, not to
    // the local name, so they stay valid after the function returns as long as the controller
    // lives. The id is copied because the element passed in is only borrowed for the build.
    PdController& c = controller;
    const std::string id = element.id();
    const double p = elementSizePercent(element) * 100;

    PdSliderRowSpec size;
    size.label = QStringLiteral("আকার (%)");
    size.valueText = formatPropertyNumber(p, 0) + QStringLiteral("%");
    size.value = p;
    size.min = 10;
    size.max = 400;
    // A range of 390 in 78 parts gives steps of 5 %, the same as the plus and minus buttons.
    size.divisions = 78;
    size.onChanged = [&c, id](double v) { scaleElementToPercent(c, id, std::round(v) / 100); };
    // The buttons step from the share shown when the card was built and may leave the slider's
    // range; scaleElementToPercent sets the real limits of 5 % and 2000 %.
    size.onMinus = [&c, id, p] { scaleElementToPercent(c, id, (p - 5) / 100); };
    size.onPlus = [&c, id, p] { scaleElementToPercent(c, id, (p + 5) / 100); };
    size.onReset = [&c, id] { scaleElementToPercent(c, id, 1); };
    size.key = QStringLiteral("pd-props-size");
    card->addChild(new PdSliderRow(size));

    auto* fields = new QWidget();
    auto* row = new QHBoxLayout(fields);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto mm = [](double units) { return formatPropertyNumber(units / kUnitsPerMm, 1); };
    PdTextFieldOptions width;
    width.label = QStringLiteral("প্রস্থ (মিমি)");
    width.inputKind = PdInputKind::decimal;
    row->addWidget(sheet.field(
        QStringLiteral("pd-props-width-mm"), mm(looseDoubleOr(element.at("w"), 0)),
        [&c, id](const QString& text) {
            // Only the edited side is passed, so that a picture takes its other side from the
            // ratio.
            if (const auto v = typedMillimetres(text)) setElementSizeMm(c, id, v, std::nullopt);
        },
        width));
    PdTextFieldOptions height;
    height.label = QStringLiteral("উচ্চতা (মিমি)");
    height.inputKind = PdInputKind::decimal;
    row->addWidget(sheet.field(
        QStringLiteral("pd-props-height-mm"), mm(looseDoubleOr(element.at("h"), 0)),
        [&c, id](const QString& text) {
            if (const auto v = typedMillimetres(text)) setElementSizeMm(c, id, std::nullopt, v);
        },
        height));
    // Fields kept from an earlier build were hidden explicitly when they were parked, and adding
    // them to a layout does not undo that. Without this call the row would stay empty after a
    // rebuild.
    for (int i = 0; i < row->count(); ++i) row->itemAt(i)->widget()->show();
    card->addChild(fields);
    return card;
}

QWidget* buildTextCard(PdPropertiesSheet& sheet, PdController& controller, const PdElement& element,
                       const std::function<void()>& linkAction) {
    const bool table = element.type() == "table";
    PdSectionCardSpec spec;
    spec.title = table ? QStringLiteral("ছকের লেখা") : QStringLiteral("লেখা");
    spec.key = QStringLiteral("pd-props-text-card");
    auto* card = new PdSectionCard(spec);
    PdController& c = controller;
    const std::string id = element.id();

    // A table has no single text, colour or bold state to edit here, so its card holds just the
    // font size.
    if (!table) {
        PdTextFieldOptions options;
        options.label = QStringLiteral("লেখা");
        options.maxLines = 4;
        PdTextField* text = sheet.field(
            QStringLiteral("pd-props-text"), QString::fromStdString(element.text("text")),
            [&c, id](const QString& value) {
                setElementProperty(c, id, "text", value.toStdString());
            },
            options);
        text->show();
        card->addChild(text);
    }

    const double fontSize = fontSizeOf(element);
    PdSliderRowSpec size;
    size.label = QStringLiteral("লেখার সাইজ");
    // The label shows points while the slider works in page units: its range of 4 to 96 units is 3
    // to 72 pt.
    size.valueText = formatPropertyNumber(fontSize * 0.75, 1) + QStringLiteral(" pt");
    size.value = fontSize;
    size.min = 4;
    size.max = 96;
    size.onChanged = [&c, id](double v) {
        // Rounds to half units: 14.3 becomes 28.6, then 29, and is stored as 14.5.
        setElementProperty(c, id, "fontSize", std::round(v * 2) / 2);
    };
    // One press is one page unit, 0.75 pt on the label. Beyond the slider's range
    // setElementProperty holds the size within 2 to 400.
    size.onMinus = [&c, id, fontSize] { setElementProperty(c, id, "fontSize", fontSize - 1); };
    size.onPlus = [&c, id, fontSize] { setElementProperty(c, id, "fontSize", fontSize + 1); };
    size.key = QStringLiteral("pd-props-font-size");
    card->addChild(new PdSliderRow(size));

    if (!table) {
        const std::string stored = element.text("color");
        auto* line = new QWidget();
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new PdColourRow(
                           QStringLiteral("লেখার রং"),
                           QString::fromStdString(stored.empty() ? "#0f172a" : stored),
                           [&c, id](const QString& colour) {
                               setElementProperty(c, id, "color", colour.toStdString());
                           },
                           QStringLiteral("pd-props-text-colour")),
                       1);
        const bool bold = element.flag("bold");
        PdActionButtonSpec b;
        b.label = bold ? QStringLiteral("বোল্ড ✓") : QStringLiteral("বোল্ড");
        b.icon = QStringLiteral("format_bold");
        b.compact = true;
        b.key = QStringLiteral("pd-props-bold");
        // Stores the opposite of the state shown on the button, read when the card was built.
        b.action = [&c, id, bold] { setElementProperty(c, id, "bold", !bold); };
        auto* boldButton = new PdActionButton(b);
        // Its width follows its label: the colour row beside it takes what is left, instead of
        // squeezing "বোল্ড ✓" onto two lines.
        QSizePolicy policy = boldButton->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Minimum);
        boldButton->setSizePolicy(policy);
        row->addWidget(boldButton);
        card->addChild(line);
    }
    // The link button needs both a custom label and an action from the caller; with an empty
    // action it would do nothing.
    if (element.flag("customLabel") && linkAction) {
        PdActionButtonSpec link;
        link.label = QStringLiteral("রং ও সংযুক্ত প্লট");
        link.icon = QStringLiteral("link");
        link.compact = true;
        link.key = QStringLiteral("pd-props-link");
        link.action = linkAction;
        card->addChild(new PdActionButton(link));
    }
    return card;
}

QWidget* buildInnerSizeCard(PdController& controller, const PdElement& element) {
    PdSectionCardSpec spec;
    spec.title = QStringLiteral("ভেতরের লাইন ও লেবেল");
    spec.subtitle = QStringLiteral(
        "চিত্র বড়-ছোট করলে এগুলো আনুপাতিকভাবে বদলায়। এখানে মাপ দিলে সেটি কাগজে স্থির থাকবে; ↺ "
        "চাপলে আবার আনুপাতিক হবে।");
    spec.key = QStringLiteral("pd-props-inner-card");
    auto* card = new PdSectionCard(spec);
    PdController& c = controller;
    const std::string id = element.id();
    // A kind present in this map has a fixed printed size. That decides the note, the mark after
    // the value and whether the reset button is offered.
    const std::map<std::string, double> fixed = fixedSizes(element);
    for (const InnerRow& r : innerRows()) {
        const std::string kind = r.kind;
        if (!hasInnerKind(element, kind)) continue;
        const bool isFixed = fixed.count(kind) > 0;
        const double units = innerLabelSize(element, kind);
        // Converts page units into the row's unit: 28 units are 21 pt, and a line of 1 unit is
        // about 0.26 mm.
        const double value = r.millimetres ? units / kUnitsPerMm : units * 0.75;
        const QString unit = r.millimetres ? QStringLiteral("মিমি") : QStringLiteral("pt");
        const bool mm = r.millimetres;
        // Exact inverse of the conversion above. The two have to change together, or each press of
        // a button would shift the size by the difference.
        const auto toUnits = [mm](double v) { return mm ? v * kUnitsPerMm : v / 0.75; };
        const double lo = r.min;
        const double hi = r.max;
        const double step = r.step;

        PdSliderRowSpec row;
        row.label = QString::fromUtf8(r.label);
        // Lines need two decimals, because their step of 0.05 mm would not show with one.
        row.valueText = formatPropertyNumber(value, mm ? 2 : 1) + QStringLiteral(" ") + unit +
                        (isFixed ? QStringLiteral(" • স্থির") : QString());
        row.note = isFixed ? QStringLiteral("স্থির — চিত্র বড়-ছোট করলেও কাগজে এই মাপ থাকবে")
                           : QStringLiteral("চিত্রের সাথে আনুপাতিকভাবে বদলায়");
        row.value = value;
        row.min = lo;
        row.max = hi;
        // Moving the slider of a proportional kind also makes it fixed, since setInnerFixedSize
        // stores the size as a printed one.
        row.onChanged = [&c, id, kind, toUnits](double v) {
            setInnerFixedSize(c, id, kind, toUnits(v));
        };
        // The buttons step from the printed size as it is, also beyond the slider's range, so
        // that "+" never shrinks a size the slider cannot reach; a step to nothing or below is
        // refused by `setInnerFixedSize`.
        row.onMinus = [&c, id, kind, toUnits, value, step] {
            setInnerFixedSize(c, id, kind, toUnits(value - step));
        };
        row.onPlus = [&c, id, kind, toUnits, value, step] {
            setInnerFixedSize(c, id, kind, toUnits(value + step));
        };
        if (isFixed) {
            row.onReset = [&c, id, kind] { setInnerFixedSize(c, id, kind, std::nullopt); };
        }
        row.key = QStringLiteral("pd-props-inner-") + QString::fromStdString(kind);
        card->addChild(new PdSliderRow(row));
    }
    return card;
}

QWidget* buildDrawingColourCard(PdController& controller, const PdElement& element) {
    PdSectionCardSpec spec;
    spec.title = QStringLiteral("রং");
    spec.key = QStringLiteral("pd-props-colour-card");
    auto* card = new PdSectionCard(spec);
    PdController& c = controller;
    const std::string id = element.id();
    struct Entry {
        const char* label;
        const char* key;
        const char* fallback;
    };
    // Each inner list becomes one row of two colour fields. The fallback colours are only
    // displayed; nothing is stored on the element until the user picks a colour.
    const std::vector<std::vector<Entry>> rows = {
        {{"লাইনের রং", "lineColor", "#dc2626"}, {"Dimension রং", "dimensionColor", "#2563eb"}},
        {{"দাগ/লেখার রং", "centerFontColor", "#111827"},
         {"বাহুর লেখার রং", "sideFontColor", "#111827"}},
    };
    for (const auto& entries : rows) {
        std::vector<QWidget*> pair;
        for (const Entry& e : entries) {
            const std::string stored = element.text(e.key);
            // Copied into a string of its own because the callback outlives this loop and the list
            // of rows.
            const std::string key = e.key;
            pair.push_back(new PdColourRow(
                QString::fromUtf8(e.label),
                QString::fromStdString(stored.empty() ? e.fallback : stored),
                [&c, id, key](const QString& colour) {
                    setElementProperty(c, id, key, colour.toStdString());
                },
                QStringLiteral("pd-props-colour-") + QString::fromStdString(key)));
        }
        card->addChild(new PdButtonRow(pair, 8));
    }
    return card;
}

}  // namespace quillmark::printdesk
