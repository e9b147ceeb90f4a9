/*
 * Edits the one selected body annotation of a print page: four free functions change it in the
 * document, and a card of controls calls them. Each function looks up the selection afresh, writes
 * the element in place and then commits, so a call with nothing selected neither writes nor
 * commits. The card is filled once, in its constructor, from a copy of the annotation, and does
 * not refresh its controls, so showing a new state takes a new card. Its callbacks refer to the
 * controller, which must outlive the card.
 */
#include "tools/print_desk/screen/pd_text_annotation.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "export/print_page/model/pd_merge_keys.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/pd_json.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_inspector.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

void setAnnotationProperty(PdController& controller, const std::string& key, const PdJson& value) {
    PdElement* e = selectedBodyAnnotation(controller);
    if (!e) return;
    // For "fontFamily" the passed value is ignored and the fixed font list is stored instead, so
    // no caller can give an annotation another font.
    e->set(key, key == "fontFamily" ? PdJson(kAnnotationFontFamily) : value);
    // The merge key takes both the element id and the property, so one slider drag can merge with
    // itself but not with an edit of another property or another text.
    controller.commit(pd_merge_key::annotation(e->id(), key));
}

void toggleAnnotationFlag(PdController& controller, const std::string& key) {
    PdElement* e = selectedBodyAnnotation(controller);
    if (!e) return;
    e->set(key, !e->flag(key));
    // Committed without a merge key, unlike the property setter, so that two quick clicks do not
    // fold into one.
    controller.commit();
}

void moveAnnotationToFrontOrBack(PdController& controller, const std::string& direction) {
    PdElement* e = selectedBodyAnnotation(controller);
    if (!e) return;
    // The starting 10 keeps the list from ever being empty, so the iterators dereferenced below
    // are valid. With body elements at 3 and 5, "front" gives 11 rather than 6, and "back" gives
    // 2.
    std::vector<double> values{10};
    for (const PdElement& other : controller.document.elements) {
        if (other.isInBody()) values.push_back(looseDoubleNonZeroOr(other.at("z"), 10));
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The selected element was counted too, so asking again for the front moves the top element
    // further up: from 12 to 13, for example.
    e->set("z", direction == "front" ? *high + 1 : *low - 1);
    controller.commit();
}

void centerAnnotationHorizontally(PdController& controller) {
    PdElement* e = selectedBodyAnnotation(controller);
    if (!e) return;
    const double w = looseDoubleOr(e->at("w"), 0);
    // Only x changes. A width of 200 on a page 595 wide gives 197.5, stored as 198; a text wider
    // than the page, say 700, gets a negative x of -53 and overhangs both sides alike.
    e->set("x", std::round((controller.document.pageWidth() - w) / 2));
    controller.commit();
}

namespace {

// A square toggle: bordered, pale blue while on.
QPushButton* toggleSquare(const QString& text, const QString& tooltip, bool on, const QString& key,
                          std::function<void()> action, bool heavy) {
    auto* b = new QPushButton();
    // The letter toggles show their letter; the others name a glyph, drawn in the toggle's ink.
    if (isNamedIconSign(text)) {
        // These two inks equal the text colours in the style sheets below; change them together,
        // or glyph squares and letter squares no longer match.
        showPdGlyph(b, text.toLatin1().constData(),
                    on ? QColor(0x1E, 0x3A, 0x8A) : QColor(0x0F, 0x17, 0x2A));
        // A glyph square gets no button text here, so the tooltip also serves as the name for
        // screen readers.
        b->setAccessibleName(tooltip);
    } else {
        b->setText(text);
    }
    b->setFixedSize(44, 42);
    b->setToolTip(tooltip);
    b->setFont(printDeskFont(15, heavy));
    // Qt flips a checkable button before it emits clicked, which is why the handler below puts the
    // old state back.
    b->setCheckable(true);
    b->setChecked(on);
    // The look is picked once from `on` and has no :checked rule, so a click alone cannot change
    // the colours.
    b->setStyleSheet(on ? QStringLiteral("QPushButton{background:#DBEAFE; border:1px solid #2563EB;"
                                         " border-radius:8px; color:#1E3A8A;}")
                        : QStringLiteral("QPushButton{background:white; border:1px solid #CBD5E1;"
                                         " border-radius:8px; color:#0F172A;}"));
    framework::setKey(b, key);
    QObject::connect(b, &QPushButton::clicked, b, [b, on, action = std::move(action)] {
        // The look follows the page after the rebuild, not the click.
        b->setChecked(on);
        // The action runs last because the rebuild it leads to may replace this button.
        action();
    });
    return b;
}

PdActionButton* compact(const QString& label, const QString& key, std::function<void()> action) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.key = key;
    spec.compact = true;
    spec.action = std::move(action);
    return new PdActionButton(std::move(spec));
}

}  // namespace

PdAnnotationEditor::PdAnnotationEditor(PdController& controller, QWidget* parent) : QFrame(parent) {
    framework::setKey(this, QStringLiteral("pd-annotation-editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const PdElement* found = selectedBodyAnnotation(controller);
    // Without a selection the frame stays empty and hidden, but it already has its key and layout.
    if (!found) {
        hide();
        return;
    }
    // A copy, so that building the controls does not depend on a pointer into the document. It
    // dies with the constructor: callbacks that run later must not capture it.
    const PdElement e = *found;
    // Capturing this reference by reference binds to the controller itself, so the callbacks stay
    // valid after the constructor returns.
    PdController& c = controller;
    // Calling set with a key yields a writer for that key, which keeps its own copy of the string.
    // The controls capture `set` by value for the same reason: they outlive this scope.
    const auto set = [&c](const std::string& key) {
        return [&c, key](const PdJson& value) { setAnnotationProperty(c, key, value); };
    };

    auto* remove = new QPushButton();
    remove->setFlat(true);
    remove->setToolTip(QStringLiteral("টেক্সট মুছুন"));
    remove->setAccessibleName(QStringLiteral("টেক্সট মুছুন"));
    showPdGlyph(remove, "delete", QColor(0xDC, 0x26, 0x26));
    framework::setKey(remove, QStringLiteral("pd-annotation-delete"));
    QObject::connect(remove, &QPushButton::clicked, remove, [&c] { deleteSelectedText(c); });
    PdSectionCardSpec spec;
    spec.title = QStringLiteral("নির্বাচিত টেক্সট সম্পাদনা");
    spec.trailing = remove;
    spec.key = QStringLiteral("pd-annotation-card");
    auto* card = new PdSectionCard(spec, this);
    column->addWidget(card);

    PdTextFieldOptions textOptions;
    textOptions.maxLines = 3;
    textOptions.key = QStringLiteral("pd-annotation-text");
    // There is no apply step: whatever the field reports goes straight into the document through
    // the merging setter.
    card->addChild(new PdTextField(
        q(e.text("text")), [set](const QString& text) { set("text")(PdJson(text.toStdString())); },
        textOptions));

    PdDropdownSpec font;
    font.label = QStringLiteral("ফন্ট");
    font.value = QStringLiteral("SolaimanLipi");
    font.items = {{QStringLiteral("SolaimanLipi"), QStringLiteral("SolaimanLipi (Self-hosted)")}};
    // Shown for information only: there is one entry and no change handler, in keeping with the
    // setter that stores a fixed font list.
    font.enabled = false;
    font.key = QStringLiteral("pd-annotation-font");
    PdDropdownSpec spacing;
    spacing.label = QStringLiteral("লাইন ব্যবধান");
    // The value is matched as text, so the number has to print exactly like an item key: 1.35
    // gives "1.35". A stored 1.5 equals none of the four items.
    spacing.value = QString::number(looseDoubleNonZeroOr(e.at("lineHeight"), 1.35));
    spacing.items = {{QStringLiteral("1.1"), QStringLiteral("কম")},
                     {QStringLiteral("1.35"), QStringLiteral("স্বাভাবিক")},
                     {QStringLiteral("1.6"), QStringLiteral("বেশি")},
                     {QStringLiteral("1.9"), QStringLiteral("অনেক বেশি")}};
    spacing.onChanged = [set](const QString& v) { set("lineHeight")(PdJson(v.toDouble())); };
    spacing.key = QStringLiteral("pd-annotation-line-height");
    card->addChild(new PdButtonRow(
        {new PdDropdownField(std::move(font)), new PdDropdownField(std::move(spacing))}, 8));

    const double fontSize = looseDoubleNonZeroOr(e.at("fontSize"), 14);
    PdSliderRowSpec size;
    size.label = QStringLiteral("ফন্ট সাইজ");
    // The caption is rounded while the slider gets the exact number: a stored 14.4 reads as 14
    // until the slider is moved.
    size.valueText =
        formatBengaliDigits(QString::number(std::lround(fontSize))) + QStringLiteral("px");
    size.value = fontSize;
    size.min = 8;
    size.max = 72;
    // 72 - 8 = 64 divisions make each step one whole pixel.
    size.divisions = 64;
    size.onChanged = [set](double v) { set("fontSize")(PdJson(std::round(v))); };
    size.key = QStringLiteral("pd-annotation-font-size");
    card->addChild(new PdSliderRow(std::move(size)));

    // Seven squares are wider than the panel: they wrap onto a second line rather than widening
    // the panel past its side.
    auto* toggles = new QWidget();
    auto* toggleRow = new kit::WrapLayout(toggles, 6, 6, Qt::AlignLeft);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    // The second string is both the flag's name in the element and the tail of the widget key, as
    // in "pd-annotation-bold"; renaming it changes both.
    const std::pair<const char*, const char*> kFlags[] = {
        {"B", "bold"}, {"I", "italic"}, {"U", "underline"}};
    for (const auto& [letter, key] : kFlags) {
        const std::string k = key;
        toggleRow->addWidget(toggleSquare(
            QString::fromUtf8(letter), {}, e.flag(key), QStringLiteral("pd-annotation-") + q(k),
            [&c, k] { toggleAnnotationFlag(c, k); }, true));
    }
    const bool locked = e.isLocked();
    // The glyph shows the present state, not what a click would do: a closed lock means that the
    // annotation is locked now.
    toggleRow->addWidget(toggleSquare(
        locked ? QStringLiteral("lock") : QStringLiteral("lock_open"), QStringLiteral("লক / আনলক"),
        locked, QStringLiteral("pd-annotation-locked"), [&c] { toggleAnnotationFlag(c, "locked"); },
        false));
    std::string align = e.text("align");
    // A missing or unknown alignment counts as left, so exactly one of the three squares below is
    // on.
    if (align != "center" && align != "right") align = "left";
    const std::pair<const char*, const char*> kAligns[] = {
        {"left", "বামে"}, {"center", "মাঝে"}, {"right", "ডানে"}};
    for (const auto& [value, tooltip] : kAligns) {
        const std::string v = value;
        const QString glyph = v == "left"     ? QStringLiteral("format_align_left")
                              : v == "center" ? QStringLiteral("format_align_center")
                                              : QStringLiteral("format_align_right");
        // These squares act as a choice, not as flags: clicking the active one stores the same
        // value again and cannot switch it off.
        toggleRow->addWidget(toggleSquare(
            glyph, QString::fromUtf8(tooltip), align == v,
            QStringLiteral("pd-annotation-align-") + q(v), [set, v] { set("align")(PdJson(v)); },
            false));
    }
    card->addChild(toggles);

    // The fallback is only displayed; the element gets no colour key until the user picks one. The
    // lambda borrows the local copy `e`, so call it only while the constructor runs.
    const auto colourOf = [&e](const char* key, const char* fallback) {
        const std::string v = e.text(key);
        return q(v.empty() ? std::string(fallback) : v);
    };
    card->addChild(new PdButtonRow(
        {new PdColourRow(
             QStringLiteral("লেখার রং"), colourOf("color", "#0f172a"),
             [set](const QString& v) { set("color")(PdJson(v.toStdString())); },
             QStringLiteral("pd-annotation-colour")),
         new PdColourRow(
             QStringLiteral("ব্যাকগ্রাউন্ড"), colourOf("backgroundColor", "#ffffff"),
             [set](const QString& v) { set("backgroundColor")(PdJson(v.toStdString())); },
             QStringLiteral("pd-annotation-background"))},
        8));
    // The switch has its own key, so hiding the background keeps the chosen colour for later.
    card->addChild(new PdCheckboxRow(
        QStringLiteral("টেক্সট ব্যাকগ্রাউন্ড দেখান"), e.flag("backgroundEnabled"),
        [set](bool on) { set("backgroundEnabled")(PdJson(on)); },
        QStringLiteral("pd-annotation-background-on")));

    // Opacity is a fraction in the element and a percentage on the slider: 0.85 is shown as 85 and
    // divided by 100 again when stored.
    const double opacity = elementOpacity(e);
    PdSliderRowSpec fade;
    fade.label = QStringLiteral("Opacity");
    fade.valueText =
        formatBengaliDigits(QString::number(std::lround(opacity * 100))) + QStringLiteral("%");
    fade.value = opacity * 100;
    fade.min = 20;
    fade.max = 100;
    // (100 - 20) / 16 makes steps of 5 percent.
    fade.divisions = 16;
    // Rounding before the division keeps whole percents: 84.99 is stored as 0.85.
    fade.onChanged = [set](double v) { set("opacity")(PdJson(std::round(v) / 100)); };
    fade.key = QStringLiteral("pd-annotation-opacity");
    card->addChild(new PdSliderRow(std::move(fade)));

    card->addChild(
        new PdButtonRow({compact(QStringLiteral("পেছনে"), QStringLiteral("pd-annotation-back"),
                                 [&c] { moveAnnotationToFrontOrBack(c, "back"); }),
                         compact(QStringLiteral("সামনে"), QStringLiteral("pd-annotation-front"),
                                 [&c] { moveAnnotationToFrontOrBack(c, "front"); }),
                         compact(QStringLiteral("কপি"), QStringLiteral("pd-annotation-copy"),
                                 [&c] { duplicateBodyAnnotation(c); }),
                         compact(QStringLiteral("মাঝে"), QStringLiteral("pd-annotation-centre"),
                                 [&c] { centerAnnotationHorizontally(c); })},
                        6));
    card->addChild(new PdNoteText(QStringLiteral(
        "ক্যানভাসে টেনে সরান, কোণা ধরে আকার বদলান। লেখায় tap করে সরাসরি edit-ও করা যায়।")));
}

}  // namespace quillmark::printdesk
