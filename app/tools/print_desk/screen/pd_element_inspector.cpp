/*
 * Edits the selected body picture of a page and builds the inspector card and layer rows whose
 * controls call these edits. Most edits take one path: fetch the element through selectedObject,
 * return without a change when there is none, write the new values and finish with
 * afterObjectEdit. Copying an annotation and toggling visibility end in a commit of the controller
 * instead. The widgets read their values once, while they are built, and their handlers refer to
 * the controller, which must outlive them. Inspector handlers act on whatever is selected at the
 * time of the click, while a layer row remembers the id of its element.
 */
#include "tools/print_desk/screen/pd_element_inspector.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "export/print_page/model/pd_intake.h"
#include "export/print_page/model/pd_scale.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/pd_json.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_custom_labels.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_hit_test.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// A "z" of 0 reads like a missing one and gives the fallback, which differs by kind: 10 for
// pictures, 45 for annotations.
double zOf(const PdElement& element, double fallback) {
    return looseDoubleNonZeroOr(element.at("z"), fallback);
}

// Picks the elements whose "z" values moveElementToFrontOrBack compares; texts, tables and
// anything outside the body do not take part.
bool isBodyPicture(const PdElement& element) {
    const std::string type = element.type();
    return element.isInBody() && (type == "image" || type == "drawing");
}

}  // namespace

// Tries the file name, then the layer kind, then a fixed word that depends on the type.
// duplicateElement and layerRowTitle use the same first two steps but end in fallbacks of their
// own.
std::string elementDisplayName(const PdElement& element) {
    std::string name = element.text("fileName");
    if (!name.empty()) return name;
    name = element.text("layerKind");
    if (!name.empty()) return name;
    return element.type() == "drawing" ? "Primer Measure প্লট" : "ছবি";
}

double elementOpacity(const PdElement& element) {
    // Read loosely like the picture's other numbers: a numeric text counts as its number. A blank
    // text is no number here: it must not make the picture invisible.
    const PdJson& value = element.at("opacity");
    if (value.is_string() && QString::fromStdString(value.get<std::string>()).trimmed().isEmpty()) {
        return 1.0;
    }
    // Only a value that is no number falls back on 1. A stored 0 stays 0, and nothing is clamped
    // here.
    return looseDouble(value).value_or(1.0);
}

// Puts the picture one step beyond the outermost "z" of the body pictures. With values 12 and 15,
// "front" writes 16 and "back" writes 9, because the starting 10 takes part too. Any direction
// other than "front" means back.
void moveElementToFrontOrBack(PdController& controller, const std::string& direction) {
    PdElement* picture = selectedObject(controller);
    if (!picture) return;
    // The starting 10 keeps the list from being empty, so the iterators of minmax_element can be
    // dereferenced. It also means that "front" gives at least 11 and "back" at most 9.
    std::vector<double> values{10};
    for (const PdElement& e : controller.document.elements) {
        // The selected picture is counted as well, so bringing the front one forward again raises
        // its "z" by 1 each time.
        if (isBodyPicture(e)) values.push_back(zOf(e, 10));
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    picture->set("z", direction == "front" ? *high + 1 : *low - 1);
    afterObjectEdit(controller);
}

void moveLayerToFrontOrBack(PdController& controller, const std::string& elementId,
                            const std::string& direction) {
    // The move works on the selection, so the layer is selected first, and it stays selected
    // afterwards.
    controller.selectedId = elementId;
    moveElementToFrontOrBack(controller, direction);
}

// Adds a shifted, unlocked copy under a new id, one "z" step above its source, and selects it. The
// source itself is left as it was.
void duplicateElement(PdController& controller) {
    const PdElement* source = selectedObject(controller);
    if (!source) return;
    PdDocument& page = controller.document;
    PdElement copy(jsonRoundTripCopy(source->map));
    const std::string id = newPlotElementId("object");
    copy.set("id", id);
    const PdZone body = page.bodyZone();
    // The shift of 20 is capped so that the copy's top left corner stays 30 short of the right
    // page edge and of the body's bottom. On a page 600 wide, an x of 560 gives min(580, 570) =
    // 570.
    copy.set("x", std::min(looseDoubleOr(source->at("x"), 0) + 20, page.pageWidth() - 30));
    copy.set("y", std::min(looseDoubleOr(source->at("y"), 0) + 20, body.y + body.h - 30));
    copy.set("z", zOf(*source, 10) + 1);
    std::string name = source->text("fileName");
    if (name.empty()) name = source->text("layerKind");
    if (name.empty()) name = "অবজেক্ট";
    copy.set("fileName", name + " — কপি");
    copy.set("locked", false);
    // Growing the list may move the elements it holds, so everything needed from source is read
    // before this step.
    page.elements.push_back(std::move(copy));
    controller.selectedId = id;
    afterObjectEdit(controller);
}

// Differs from duplicateElement in more than the selection it reads: the shift is 18 with no cap
// at the page or body edge, and the file name is copied unchanged.
void duplicateBodyAnnotation(PdController& controller) {
    const PdElement* source = selectedBodyAnnotation(controller);
    if (!source) return;
    PdElement copy(jsonRoundTripCopy(source->map));
    const std::string id = newPlotElementId("body-annotation");
    copy.set("id", id);
    copy.set("x", looseDoubleOr(source->at("x"), 0) + 18);
    copy.set("y", looseDoubleOr(source->at("y"), 0) + 18);
    copy.set("locked", false);
    // Without a usable "z" the source counts as 45, so the copy gets 46.
    copy.set("z", zOf(*source, 45) + 1);
    controller.document.elements.push_back(std::move(copy));
    controller.selectedId = id;
    controller.commit();
}

// Works by id and leaves the selection alone, so a layer can be hidden while another one is
// selected.
void toggleElementVisible(PdController& controller, const std::string& elementId) {
    PdElement* element = controller.document.elementById(elementId);
    if (!element) return;
    const PdJson& visible = element->at("visible");
    // Only a stored false turns into true. A missing value or one that is not a boolean counts as
    // shown, so the first toggle hides the element.
    element->set("visible", visible.is_boolean() && !visible.get<bool>());
    controller.commit();
}

}  // namespace quillmark::printdesk

// ---- the selected body picture ------------------------------------------------------------------

namespace quillmark::printdesk {

namespace {

double num(const PdElement& e, const char* key, double fallback = 0) {
    return looseDoubleOr(e.at(key), fallback);
}

}  // namespace

// Compares the stored box without its rotation: sideways against the page edges, vertically
// against the body. Touching an edge is still inside, so in a body from 100 to 600 an element with
// y 100 and h 500 passes, while h 501 does not.
bool isElementOutsideBody(const PdDocument& document, const PdElement& element) {
    const PdZone body = document.bodyZone();
    const double x = num(element, "x");
    const double y = num(element, "y");
    return x < 0 || y < body.y || x + num(element, "w") > document.pageWidth() ||
           y + num(element, "h") > body.y + body.h;
}

// Changes one side and keeps the top left corner in place. Any dimension other than "w" is taken
// as the height.
void resizeElementFromField(PdController& controller, const std::string& dimension, double value) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    PdDocument& page = controller.document;
    const bool width = dimension == "w";
    const double w = num(*e, "w");
    const double h = num(*e, "h");
    double v = value;
    // Zero, infinity and NaN stand for "no new size" and fall back on the present one. This has to
    // come before the clamp, which would turn a 0 into 20 and let NaN through.
    if (!std::isfinite(v) || v == 0) v = width ? w : h;
    // The inner max keeps the upper limit from falling below 20, since std::clamp needs ordered
    // bounds.
    v = std::clamp(v, 20.0, std::max(20.0, width ? page.pageWidth() : page.pageHeight()));
    double nw = width ? v : w;
    double nh = width ? h : v;
    const double W = e->payloadWidth();
    const double H = e->payloadHeight();
    // A drawing with a payload size keeps the payload's proportions, not those of its present box.
    // For a payload of 400 x 200, a width of 300 sets the height to 150, and a height of 100 sets
    // the width to 200. The derived side is not clamped. Other pictures change only the side that
    // was typed.
    if (e->type() == "drawing" && W > 0 && H > 0) {
        if (width) {
            nh = nw / (W / H);
        } else {
            nw = (W / H) * nh;
        }
    }
    const double x = num(*e, "x");
    const double y = num(*e, "y");
    setElementRect(page, *e, PdRect{x, y, x + nw, y + nh});
    // Comes after the new rectangle is in place and before the closing step; fitElementInBody
    // keeps the same order.
    relinkScaleText(page);
    afterObjectEdit(controller);
}

void setElementRotation(PdController& controller, double degrees) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    // Limits the angle instead of wrapping it: 200 becomes 180. A value that is not finite resets
    // the turn to 0.
    e->set("rotation", std::isfinite(degrees) ? std::clamp(degrees, -180.0, 180.0) : 0.0);
    afterObjectEdit(controller);
}

// Adds to the present angle and wraps past half a turn: 170 + 90 = 260 becomes -100. Exactly 180
// or -180 stays as it is. A single correction is enough for an angle already within that range and
// steps of up to a full turn.
void rotateElementBy(PdController& controller, double step) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    double r = looseDoubleNonZeroOr(e->at("rotation"), 0) + step;
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    e->set("rotation", r);
    afterObjectEdit(controller);
}

void setElementOpacityPercent(PdController& controller, double percent) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    // A 0 counts as no input and gives full opacity, not the lowest. Other values are held between
    // 10 and 100 percent, so 5 is stored as 0.1.
    const double p = std::isfinite(percent) && percent != 0 ? percent : 100;
    e->set("opacity", std::clamp(p / 100, 0.1, 1.0));
    afterObjectEdit(controller);
}

// Mirrors by changing the sign of the scale, so a second flip restores the first state and the
// size of the scale is kept. A missing or zero scale counts as 1 and becomes -1. Any axis other
// than "y" flips sideways.
void flipElement(PdController& controller, const std::string& axis) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    const char* key = axis == "y" ? "scaleY" : "scaleX";
    e->set(key, -looseDoubleNonZeroOr(e->at(key), 1));
    afterObjectEdit(controller);
}

// Centres across the whole page but vertically within the body. With a page 600 wide and a body
// from 100 to 600, an element of 200 x 100 goes to (200, 300). Rotation needs no attention,
// because elements turn about their centre.
void centerElementOnPage(PdController& controller, const std::string& which) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    const PdDocument& page = controller.document;
    const PdZone body = page.bodyZone();
    if (which == "x" || which == "both") e->set("x", (page.pageWidth() - num(*e, "w")) / 2);
    if (which == "y" || which == "both") e->set("y", body.y + (body.h - num(*e, "h")) / 2);
    afterObjectEdit(controller);
}

// Shrinks the box in proportion until it leaves 36 on each side of the page and 16 above and below
// in the body, then centres it. A box that already fits keeps its size.
void fitElementInBody(PdController& controller) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    PdDocument& page = controller.document;
    const double W = page.pageWidth();
    const PdZone body = page.bodyZone();
    const double w = num(*e, "w");
    const double h = num(*e, "h");
    // A height of 0 has no proportion; taking 1 avoids the division by zero.
    const double a = h == 0 ? 1 : w / h;
    double nw = std::min(w, W - 72);
    double nh = nw / a;
    // The width is limited first, and the height only if it is still too large. On a page 600 wide
    // with a body 332 high, 1056 x 704 first becomes 528 x 352, then 450 x 300.
    if (nh > body.h - 32) {
        nh = body.h - 32;
        nw = a * nh;
    }
    const double x = (W - nw) / 2;
    const double y = body.y + (body.h - nh) / 2;
    setElementRect(page, *e, PdRect{x, y, x + nw, y + nh});
    relinkScaleText(page);
    afterObjectEdit(controller);
    controller.flashStatus(std::string("অবজেক্টটি বডির মাঝে ফিট করা হয়েছে"));
}

void toggleElementLock(PdController& controller) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    e->set("locked", !e->isLocked());
    afterObjectEdit(controller);
}

// ---- the inspector card -------------------------------------------------------------------------

namespace {

PdActionButton* compact(const QString& label, const QString& tooltip, const QString& key,
                        std::function<void()> action, const QString& icon = {}) {
    PdActionButtonSpec b;
    b.label = label;
    b.tooltip = tooltip;
    b.key = key;
    b.icon = icon;
    b.compact = true;
    b.action = std::move(action);
    return new PdActionButton(b);
}

// A typed size: none below 20.
std::optional<double> typedSize(const QString& text) {
    // A half-typed 15 on the way to 150 gives none, so resizeElementFromField is not called and
    // cannot raise it to 20.
    const std::optional<double> v = pdTypedNumber(text);
    if (!v || *v < 20) return std::nullopt;
    return v;
}

}  // namespace

// Builds the card from the present state of the selected picture; nothing here refreshes it later.
// Without a selected picture the widget stays empty and hidden, but it already has its key.
PdElementInspector::PdElementInspector(PdController& controller, QWidget* parent) : QFrame(parent) {
    framework::setKey(this, QStringLiteral("pd-element-inspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const PdElement* found = selectedObject(controller);
    if (!found) {
        hide();
        return;
    }
    // Works on a copy for the values shown. The handlers below capture neither the copy nor the
    // pointer, because the element may have moved or gone by the time of a click.
    const PdElement e = *found;
    PdController& c = controller;

    auto* remove = new QPushButton();
    remove->setFlat(true);
    remove->setToolTip(QStringLiteral("মুছুন"));
    remove->setAccessibleName(QStringLiteral("মুছুন"));
    showPdGlyph(remove, "delete", QColor(0xDC, 0x26, 0x26));
    framework::setKey(remove, QStringLiteral("pd-inspector-delete"));
    // Capturing c by reference refers to the controller itself, not to the local name, so it stays
    // valid after the constructor ends. Naming the button as context drops the connection together
    // with the button.
    QObject::connect(remove, &QPushButton::clicked, remove, [&c] { deleteSelectedLayer(c); });
    PdSectionCardSpec spec;
    spec.title = QStringLiteral("নির্বাচিত অবজেক্ট");
    spec.subtitle = q(elementDisplayName(e));
    spec.trailing = remove;
    spec.key = QStringLiteral("pd-inspector-card");
    auto* card = new PdSectionCard(spec, this);
    column->addWidget(card);

    // Decided once from the stored box; the strip's button runs the same fit as the one in the
    // button rows.
    if (isElementOutsideBody(c.document, e)) {
        auto* strip = new QFrame();
        strip->setStyleSheet(QStringLiteral("QFrame{background:#FEF3C7; border-radius:8px;}"));
        framework::setKey(strip, QStringLiteral("pd-inspector-outside"));
        auto* row = new QHBoxLayout(strip);
        // The icon font's warning glyph in amber before the bold text.
        auto* sign = new QLabel();
        framework::setKey(sign, QStringLiteral("pd-inspector-outside-icon"));
        showSign(sign, QStringLiteral("warning"), 18, QColor(0xB4, 0x53, 0x09));
        row->addWidget(sign, 0, Qt::AlignVCenter);
        auto* warning = new QLabel(QStringLiteral("অবজেক্টটি বডির বাইরে চলে গেছে"));
        warning->setFont(printDeskFont(12, true));
        row->addWidget(warning, 1);
        auto* fit = new QPushButton(QStringLiteral("এখনই ফিট করুন"));
        fit->setFlat(true);
        framework::setKey(fit, QStringLiteral("pd-inspector-fit-now"));
        QObject::connect(fit, &QPushButton::clicked, fit, [&c] { fitElementInBody(c); });
        row->addWidget(fit);
        card->addChild(strip);
    }

    auto* sizes = new QWidget();
    auto* sizeRow = new QHBoxLayout(sizes);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    // Shows the size rounded to a whole number, while the element keeps its fraction until a new
    // size is typed. The callback takes its own copy of the dimension, since it is used after this
    // constructor has returned.
    const auto sizeField = [&c](const QString& label, const QString& key, double value,
                                const std::string& dimension) {
        PdTextFieldOptions options;
        options.label = label;
        options.key = key;
        options.inputKind = PdInputKind::number;
        return new PdTextField(
            QString::number(std::lround(value)),
            [&c, dimension](const QString& text) {
                if (const auto v = typedSize(text)) {
                    resizeElementFromField(c, dimension, *v);
                }
            },
            options);
    };
    sizeRow->addWidget(
        sizeField(QStringLiteral("প্রস্থ"), QStringLiteral("pd-inspector-w"), num(e, "w"), "w"));
    sizeRow->addWidget(
        sizeField(QStringLiteral("উচ্চতা"), QStringLiteral("pd-inspector-h"), num(e, "h"), "h"));
    card->addChild(sizes);

    const double rotation = looseDoubleNonZeroOr(e.at("rotation"), 0);
    PdSliderRowSpec turn;
    turn.label = QStringLiteral("ঘোরানো");
    turn.valueText =
        formatBengaliDigits(QString::number(std::lround(rotation))) + QStringLiteral("°");
    turn.value = rotation;
    turn.min = -180;
    turn.max = 180;
    // 360 divisions over the range from -180 to 180 make steps of one degree, and the rounding in
    // the handler stores whole degrees.
    turn.divisions = 360;
    turn.onChanged = [&c](double v) { setElementRotation(c, std::round(v)); };
    turn.key = QStringLiteral("pd-inspector-rotation");
    card->addChild(new PdSliderRow(turn));

    // The slider works in percent while the element stores a fraction. Its lower end of 10 matches
    // the 0.1 that setElementOpacityPercent allows, and 18 divisions over 90 make steps of 5. The
    // text shows the stored value even when that lies below 10.
    const double opacity = elementOpacity(e) * 100;
    PdSliderRowSpec fade;
    fade.label = QStringLiteral("Layer opacity");
    fade.valueText =
        formatBengaliDigits(QString::number(std::lround(opacity))) + QStringLiteral("%");
    fade.value = opacity;
    fade.min = 10;
    fade.max = 100;
    fade.divisions = 18;
    fade.onChanged = [&c](double v) { setElementOpacityPercent(c, v); };
    fade.key = QStringLiteral("pd-inspector-opacity");
    card->addChild(new PdSliderRow(fade));

    // The four steps go through rotateElementBy and wrap at half a turn; the middle button sets
    // the angle to 0 whatever it was.
    card->addChild(new PdButtonRow(
        {compact(QStringLiteral("−90°"), QStringLiteral("৯০° বামে"),
                 QStringLiteral("pd-inspector-rot-m90"), [&c] { rotateElementBy(c, -90); }),
         compact(QStringLiteral("−1°"), QStringLiteral("১° বামে"),
                 QStringLiteral("pd-inspector-rot-m1"), [&c] { rotateElementBy(c, -1); }),
         compact(QStringLiteral("0°"), QStringLiteral("Rotation reset"),
                 QStringLiteral("pd-inspector-rot-0"), [&c] { setElementRotation(c, 0); }),
         compact(QStringLiteral("+1°"), QStringLiteral("১° ডানে"),
                 QStringLiteral("pd-inspector-rot-p1"), [&c] { rotateElementBy(c, 1); }),
         compact(QStringLiteral("+90°"), QStringLiteral("৯০° ডানে"),
                 QStringLiteral("pd-inspector-rot-p90"), [&c] { rotateElementBy(c, 90); })},
        6));
    card->addChild(new PdButtonRow(
        {compact(QStringLiteral("আড়াআড়ি"), QStringLiteral("আড়াআড়ি উল্টান"),
                 QStringLiteral("pd-inspector-flip-x"), [&c] { flipElement(c, "x"); }),
         compact(QStringLiteral("লম্বালম্বি"), QStringLiteral("লম্বালম্বি উল্টান"),
                 QStringLiteral("pd-inspector-flip-y"), [&c] { flipElement(c, "y"); })},
        6));
    // The three centring buttons only move the picture; the fourth may also shrink it.
    card->addChild(new PdButtonRow(
        {compact(QStringLiteral("মাঝে X"), {}, QStringLiteral("pd-inspector-centre-x"),
                 [&c] { centerElementOnPage(c, "x"); }),
         compact(QStringLiteral("মাঝে Y"), {}, QStringLiteral("pd-inspector-centre-y"),
                 [&c] { centerElementOnPage(c, "y"); }),
         compact(QStringLiteral("পেজ মাঝে"), {}, QStringLiteral("pd-inspector-centre"),
                 [&c] { centerElementOnPage(c, "both"); }),
         compact(QStringLiteral("ফিট"), QStringLiteral("বডির মাঝে ফিট করুন"),
                 QStringLiteral("pd-inspector-fit"), [&c] { fitElementInBody(c); })},
        6));
    // The label names what a click will do, while the icon shows the present state: a locked
    // picture offers unlocking beside a closed lock.
    const bool locked = e.isLocked();
    card->addChild(new PdButtonRow(
        {compact(QStringLiteral("পেছনে"), QStringLiteral("সবচেয়ে পেছনে"),
                 QStringLiteral("pd-inspector-back"),
                 [&c] { moveElementToFrontOrBack(c, "back"); }),
         compact(QStringLiteral("সামনে"), QStringLiteral("সবচেয়ে সামনে"),
                 QStringLiteral("pd-inspector-front"),
                 [&c] { moveElementToFrontOrBack(c, "front"); }),
         compact(QStringLiteral("কপি"), QStringLiteral("কপি তৈরি করুন"),
                 QStringLiteral("pd-inspector-copy"), [&c] { duplicateElement(c); }),
         compact(
             locked ? QStringLiteral("আনলক") : QStringLiteral("লক"), QStringLiteral("লক / আনলক"),
             QStringLiteral("pd-inspector-lock"), [&c] { toggleElementLock(c); },
             locked ? QStringLiteral("lock") : QStringLiteral("lock_open"))},
        6));
}

// ---- layer rows ---------------------------------------------------------------------------------

std::string layerRowTitle(const PdElement& element, int position) {
    std::string name = element.text("fileName");
    if (name.empty()) name = element.text("layerKind");
    // The position counts from 0 and the title from 1, so an unnamed element at position 0 is
    // called "Layer 1".
    if (name.empty()) name = "Layer " + std::to_string(position + 1);
    return name;
}

std::string layerRowDetails(const PdElement& element) {
    // Rounds both values to whole numbers: an opacity of 0.85 and a rotation of -90 read as 85%
    // and -90°, written with Bengali digits.
    const long opacity = std::lround(elementOpacity(element) * 100);
    const long rotation = std::lround(element.rotation());
    return formatBengaliDigits(std::to_string(opacity)) + "% · " +
           formatBengaliDigits(std::to_string(rotation)) + "°";
}

PdLayerRow::PdLayerRow(PdController& controller, const PdElement& element, int position,
                       QWidget* parent)
    : QFrame(parent) {
    // The handlers capture this copy of the id and look the element up again on a click, so they
    // do not depend on the element reference staying valid.
    const std::string id = element.id();
    const bool selected = controller.selectedId == id;
    // Has to come before the style sheet, whose selector is built from objectName().
    framework::setKey(this, QStringLiteral("pd-layer-%1").arg(position));
    // The row's own frame by its name: a bare QFrame rule would frame its labels too (a QLabel is
    // a QFrame), drawing the title inside a border of its own.
    setStyleSheet(
        QStringLiteral("QFrame#%1{background:%2; border:1px solid %3; border-radius:10px;}")
            .arg(objectName(), selected ? QStringLiteral("#EFF6FF") : QStringLiteral("white"),
                 selected ? QStringLiteral("#2563EB") : QStringLiteral("#E2E8F0")));
    setProperty("selectedRow", selected);
    PdController& c = controller;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    auto* pick = new QPushButton();
    pick->setFlat(true);
    pick->setStyleSheet(QStringLiteral("QPushButton{border:none; text-align:left;}"));
    framework::setKey(pick, QStringLiteral("pd-layer-%1-select").arg(position));
    auto* texts = new QVBoxLayout(pick);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    // One line, a long name cut with an ellipsis.
    auto* title = new PdElidedLabel(q(layerRowTitle(element, position)), 1, pick);
    title->setFont(printDeskFont(13, true));
    framework::setKey(title, QStringLiteral("pd-layer-%1-title").arg(position));
    texts->addWidget(title);
    auto* details = new QLabel(q(layerRowDetails(element)), pick);
    details->setFont(printDeskFont(11));
    details->setStyleSheet(QStringLiteral("color:#64748B; border:none;"));
    framework::setKey(details, QStringLiteral("pd-layer-%1-details").arg(position));
    texts->addWidget(details);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it; without this minimum the two lines could be squeezed.
    pick->setMinimumHeight(40);
    QObject::connect(pick, &QPushButton::clicked, pick, [&c, id] { selectElement(c, id); });
    row->addWidget(pick, 1);

    // Holds row by reference, which is sound because the lambda runs only during construction;
    // just the action passed in lives on in the connection. The name completes the key, as in
    // "pd-layer-0-front".
    const auto icon = [&row, position](const char* glyph, const QColor& colour,
                                       const QString& tooltip, const QString& name,
                                       std::function<void()> action) {
        auto* b = new QPushButton();
        showPdGlyph(b, glyph, colour);
        b->setFlat(true);
        b->setToolTip(tooltip);
        b->setAccessibleName(tooltip);
        b->setFixedSize(32, 32);
        framework::setKey(b, QStringLiteral("pd-layer-%1-%2").arg(position).arg(name));
        QObject::connect(b, &QPushButton::clicked, b, std::move(action));
        row->addWidget(b);
    };
    const bool visible = element.isVisible();
    // The open eye green while the picture shows, the crossed eye grey while it is hidden.
    icon(visible ? "visibility" : "visibility_off",
         visible ? QColor(0x05, 0x96, 0x69) : QColor(0x94, 0xA3, 0xB8),
         visible ? QStringLiteral("লুকান") : QStringLiteral("দেখান"), QStringLiteral("visible"),
         [&c, id] { toggleElementVisible(c, id); });
    // Both arrows also select this layer, through moveLayerToFrontOrBack, whereas the eye button
    // leaves the selection as it is.
    icon("arrow_upward", QColor(0x33, 0x41, 0x55), QStringLiteral("সামনে"), QStringLiteral("front"),
         [&c, id] { moveLayerToFrontOrBack(c, id, "front"); });
    icon("arrow_downward", QColor(0x33, 0x41, 0x55), QStringLiteral("পেছনে"),
         QStringLiteral("back"), [&c, id] { moveLayerToFrontOrBack(c, id, "back"); });
}

}  // namespace quillmark::printdesk
