/*
 * Shows the properties of one element in a bottom sheet and writes the user's edits back to the
 * page. Control runs in a circle: a control calls an operation, the operation changes the element
 * and commits, the controller tells the sheet, and the sheet rebuilds its content from the new
 * state on the next turn of the event loop. Text fields are the exception, as they outlive a
 * rebuild by waiting in a hidden parking widget, so typing is not interrupted. The sheet keeps the
 * element's id and looks it up for each rebuild, so an element deleted meanwhile leads to a short
 * message.
 */
#include "tools/print_desk/screen/pd_properties_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "export/print_page/model/pd_merge_keys.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"
#include "shell/common/pd_json.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_custom_labels.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_element_inspector.h"
#include "tools/print_desk/screen/pd_hit_test.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_properties_cards.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// Decides here whether linked labels follow a change and whether the layer and copy buttons are
// offered.
bool isPicture(const PdElement& element) {
    const std::string type = element.type();
    return type == "drawing" || type == "image";
}

// The value read as a number: numbers as they are, numeric texts parsed.
std::optional<double> numberOf(const PdJson& value) {
    const std::optional<double> v = looseDouble(value);
    // Infinity and NaN count as no number. The rotation loops would never end on an infinite
    // angle, and std::clamp passes NaN through.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

QPushButton* iconButton(const QString& glyph, const QString& tooltip, const QString& key,
                        QWidget* parent) {
    auto* button = new QPushButton(glyph, parent);
    button->setToolTip(tooltip);
    // The callers pass an empty glyph and set a picture afterwards, so the tooltip is also the
    // only name a screen reader can give the button.
    button->setAccessibleName(tooltip);
    button->setFlat(true);
    button->setFixedSize(36, 36);
    button->setFont(printDeskFont(18));
    framework::setKey(button, key);
    return button;
}

}  // namespace

QString formatPropertyNumber(double value, int decimals) {
    std::string text = toStringAsFixed(value, decimals);
    // Trailing zeros are cut only behind a decimal point: "12.50" becomes "12.5" and "3.00"
    // becomes "3", while "100" made with no decimals keeps its zeros.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // A value that rounds to nothing shows no sign.
    if (text == "-0") text = "0";
    // The digits are converted last, because the trimming above compares with ASCII characters.
    return formatBengaliDigits(q(text));
}

// The type is tested before the custom-label flag, so only an element that is no drawing, image or
// table can be titled as a custom label; what remains is titled as plain text.
QString elementTitle(const PdElement& element) {
    const std::string type = element.type();
    if (type == "drawing") {
        return q((element.payloadIsVector() ? "Vector চিত্র — " : "প্লট চিত্র — ") +
                 elementDisplayName(element));
    }
    if (type == "image") return q("ছবি — " + elementDisplayName(element));
    if (type == "table") return QStringLiteral("প্লটের ছক");
    if (element.flag("customLabel")) return QStringLiteral("কাস্টম লেবেল");
    return QStringLiteral("লেখা");
}

// Single way for the sheet's controls to store one property. Known keys are first brought into
// their range or form; other keys, such as colours, "bold" and "locked", are stored as given. A
// missing element ends the call without a commit.
void setElementProperty(PdController& controller, const std::string& elementId,
                        const std::string& key, const PdJson& value) {
    PdElement* element = controller.document.elementById(elementId);
    if (!element) return;
    PdJson stored = value;
    if (key == "opacity") {
        // A value that is no number means fully opaque, and the lower limit keeps the element from
        // vanishing altogether.
        stored = std::clamp(numberOf(value).value_or(1.0), 0.05, 1.0);
    } else if (key == "rotation") {
        // Brings the angle into −180 to 180 by whole turns: 270 becomes −90, and 180 and −180 both
        // stay as they are. One decimal is kept, so 12.34 is stored as 12.3.
        double degrees = numberOf(value).value_or(0.0);
        while (degrees > 180) degrees -= 360;
        while (degrees < -180) degrees += 360;
        stored = std::round(degrees * 10) / 10;
    } else if (key == "fontSize") {
        stored = std::clamp(numberOf(value).value_or(14.0), 2.0, 400.0);
        // A size set through here also marks a custom label's font as fixed; the other properties
        // leave that mark alone.
        if (element->flag("customLabel")) element->set("pdFixedFont", true);
    } else if (key == "text") {
        // The stored text is a JSON string whatever type came in, so a number passed as text is
        // turned into its written form.
        stored = value.is_string() ? value : PdJson(jsonText(value));
    }
    element->set(key, std::move(stored));
    if (isPicture(*element)) {
        // Runs after the property is set, so the labels follow the new state. The copy keeps the
        // picture's values apart from the document, which the same call may change.
        const PdElement copy = *element;
        followLinkedLabels(controller.document, copy);
    }
    // The key names the element and the property, so a run on one slider can merge into one step
    // without taking in a change of another property.
    controller.commit(pd_merge_key::property(elementId, key));
}

// ---- the sheet ----------------------------------------------------------------------------------

PdPropertiesSheet::PdPropertiesSheet(PdController& controller, std::string elementId,
                                     std::function<void()> linkAction, std::function<void()> close,
                                     QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      elementId_(std::move(elementId)),
      linkAction_(std::move(linkAction)),
      close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("pd-props-sheet"));
    setMaximumWidth(600);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Hidden home for the lasting text fields between two contents. It is a child of the sheet, so
    // parked fields are deleted together with the sheet.
    parking_ = new QWidget(this);
    parking_->hide();
    // The rebuild is put off, not run at once, because the notice can arrive inside the callback
    // of a control that the rebuild would replace.
    listener_ = controller_.listen([this] { scheduleRebuild(); });
    rebuild();
}

PdPropertiesSheet::~PdPropertiesSheet() = default;

// The close callback runs once at most. The flag is set before the call, so a second request made
// while closing returns at once.
void PdPropertiesSheet::close() {
    if (closed_) return;
    closed_ = true;
    if (close_) close_();
}

void PdPropertiesSheet::scheduleRebuild() {
    // Several changes in one turn of the event loop lead to a single rebuild.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // With the sheet as context object, Qt drops the timer when the sheet is destroyed first. The
    // flag is cleared before rebuilding, so a change made meanwhile can ask for another round.
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        rebuild();
    });
}

PdTextField* PdPropertiesSheet::field(const QString& key, const QString& value,
                                      PdTextField::OnChanged onChanged,
                                      PdTextFieldOptions options) {
    // Gives the lasting field for this key and creates it on first use. The guarded pointer
    // becomes null if the field was destroyed elsewhere, and then a new one is made.
    QPointer<PdTextField>& held = fields_[key];
    if (held) {
        // The callback is renewed at every build, but the options count only when the field is
        // created; later changes to its label or input kind have no effect.
        held->setOnChanged(std::move(onChanged));
        // The field being typed in keeps the user's text although the move took its focus.
        if (key != typingKey_) held->setValue(value);
        return held;
    }
    options.key = key;
    // A new field starts in the hidden parking widget, so the caller has to put it into a layout
    // and show it.
    held = new PdTextField(value, std::move(onChanged), std::move(options), parking_);
    return held;
}

void PdPropertiesSheet::rebuild() {
    // A rebuild already scheduled can still run after the controller was disposed, and the
    // document must not be read then.
    if (controller_.isDisposed()) return;
    // A slider being dragged keeps its row until it is let go (its release asks again).
    if (content_) {
        for (QSlider* slider : content_->findChildren<QSlider*>()) {
            if (slider->isSliderDown()) return;
        }
    }
    // The lasting fields leave the old content first; the one with the focus gets it back.
    QWidget* focused = nullptr;
    // Holds the key of the focused field during this rebuild only; field() reads it while the
    // cards are being built.
    typingKey_.clear();
    for (auto& [key, held] : fields_) {
        if (!held) continue;
        if (held->editorHasFocus()) {
            focused = held->editor();
            typingKey_ = key;
        }
        held->hide();
        // A field left inside the old content would be deleted with it. The move also takes its
        // focus away, which is why the focused editor was noted first.
        held->setParent(parking_);
    }
    if (content_) {
        content_->hide();
        // The old controls stay alive until control is back in the event loop, so one whose
        // handler is still running is not destroyed under it. Hidden, they take no room in the
        // layout meanwhile.
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* outer = new QVBoxLayout(content_);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->setSpacing(8);
    column_->addWidget(content_);

    // The pointer is used only to take a copy below, since later changes to the page can make it
    // invalid.
    const PdElement* found = controller_.document.elementById(elementId_);
    if (!found) {
        auto* gone = new QLabel(QStringLiteral("অংশটি আর নেই"), content_);
        gone->setAlignment(Qt::AlignCenter);
        gone->setFixedHeight(80);
        gone->setFont(printDeskFont(14));
        framework::setKey(gone, QStringLiteral("pd-props-gone"));
        outer->addWidget(gone);
        // This early way out has to clear the key too. The text fields stay parked, as no card
        // asks for them.
        typingKey_.clear();
        return;
    }
    const PdElement element = *found;
    outer->addWidget(buildHeader(element));

    auto* scroll = new QScrollArea(content_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cards = new QWidget(scroll);
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(14, 4, 14, 16);
    list->setSpacing(10);
    const std::string type = element.type();
    const bool drawing = type == "drawing";
    // A vector drawing gets a note in place of the inner-size and colour cards, in line with
    // setInnerFixedSize, which refuses vectors.
    const bool vector = drawing && element.payloadIsVector();
    list->addWidget(buildSizeCard(*this, controller_, element));
    if (type == "text" || type == "table") {
        list->addWidget(buildTextCard(*this, controller_, element, linkAction_));
    }
    if (drawing && !vector) list->addWidget(buildInnerSizeCard(controller_, element));
    if (vector) {
        auto* note = new PdNoteText(QStringLiteral(
            "এই Vector চিত্রের ভেতরের লাইন, লেখা ও মাপ মূল অনুপাতে সংরক্ষিত — পুরো আকার বদলালে সব "
            "একসাথে আনুপাতিকভাবে বদলায়।"));
        note->setWordWrap(true);
        framework::setKey(note, QStringLiteral("pd-props-vector-note"));
        PdSectionCardSpec spec;
        spec.key = QStringLiteral("pd-props-vector-card");
        auto* card = new PdSectionCard(spec);
        card->addChild(note);
        list->addWidget(card);
    }
    if (drawing && !vector) list->addWidget(buildDrawingColourCard(controller_, element));
    list->addWidget(buildViewCard(element));
    list->addWidget(buildActionsCard(element));
    list->addStretch(1);
    scroll->setWidget(cards);
    outer->addWidget(scroll, 1);

    for (QSlider* slider : content_->findChildren<QSlider*>()) {
        // Changes during a drag ask for rebuilds that return early above, so letting go has to ask
        // once more; otherwise the sheet would keep showing the state from before the drag.
        QObject::connect(slider, &QSlider::sliderReleased, this, [this] { scheduleRebuild(); });
    }
    // Shown now rather than on the layout's next turn, so that the focus can go back at once.
    content_->show();
    // A field that no card took up again is still hidden in the parking widget and gets no focus.
    if (focused && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
    // From here on setValue reaches this field again, unless it still has the focus at the next
    // rebuild.
    typingKey_.clear();
}

QWidget* PdPropertiesSheet::buildHeader(const PdElement& element) {
    auto* header = new QWidget(content_);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(14, 0, 8, 4);
    column->setSpacing(6);
    auto* handle = new QFrame(header);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background:#CBD5E1; border-radius:2px;"));
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout();
    auto* icon = new QLabel(header);
    icon->setPixmap(namedFontIcon("tune", QColor(0x0F, 0x1B, 0x2D), 22).pixmap(22, 22));
    icon->setProperty("iconName", QStringLiteral("tune"));
    framework::setKey(icon, QStringLiteral("pd-props-icon"));
    row->addWidget(icon);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("বৈশিষ্ট্য"), header);
    title->setFont(printDeskFont(16, true));
    framework::setKey(title, QStringLiteral("pd-props-title"));
    titles->addWidget(title);
    // Two lines at most; a longer name ends in an ellipsis rather than being clipped mid-line.
    auto* subtitle = new PdElidedLabel(elementTitle(element), 2, header);
    subtitle->setFont(printDeskFont(12));
    subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
    framework::setKey(subtitle, QStringLiteral("pd-props-element-title"));
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);

    auto* undo = iconButton(QString(), QStringLiteral("আগের অবস্থায় ফিরুন"),
                            QStringLiteral("pd-props-undo"), header);
    showPdGlyph(undo, "undo", QColor(0x33, 0x41, 0x55));
    // Read at build time; it stays right because a change on the controller rebuilds the header as
    // well.
    undo->setEnabled(controller_.canUndo());
    // Takes back the controller's last step, which need not concern the element shown here.
    QObject::connect(undo, &QPushButton::clicked, this, [this] { controller_.undo(); });
    row->addWidget(undo);
    auto* close =
        iconButton(QString(), QStringLiteral("বন্ধ করুন"), QStringLiteral("pd-props-close"), header);
    showPdCloseIcon(close);
    close->setProperty("iconName", QStringLiteral("close"));
    // The explicit "this" is needed because the local button is also called "close" and hides the
    // method.
    QObject::connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    row->addWidget(close);
    column->addLayout(row);
    return header;
}

QWidget* PdPropertiesSheet::buildViewCard(const PdElement& element) {
    PdSectionCardSpec spec;
    spec.title = QStringLiteral("দৃশ্য");
    spec.key = QStringLiteral("pd-props-view-card");
    auto* card = new PdSectionCard(spec);
    PdController& c = controller_;
    const std::string id = elementId_;

    // Shown in percent but stored as a share: a slider value of 45 is stored as 0.45.
    const double opacity = elementOpacity(element) * 100;
    PdSliderRowSpec fade;
    fade.label = QStringLiteral("স্বচ্ছতা (Opacity)");
    fade.valueText = formatPropertyNumber(opacity, 0) + QStringLiteral("%");
    fade.value = opacity;
    fade.min = 10;
    fade.max = 100;
    // A range of 90 in 18 parts gives steps of 5 %.
    fade.divisions = 18;
    fade.onChanged = [&c, id](double v) {
        setElementProperty(c, id, "opacity", std::round(v) / 100);
    };
    fade.key = QStringLiteral("pd-props-opacity");
    card->addChild(new PdSliderRow(fade));

    // Tables get no rotation controls.
    if (element.type() != "table") {
        const double rotation = looseDoubleOr(element.at("rotation"), 0);
        PdSliderRowSpec turn;
        turn.label = QStringLiteral("ঘোরানো");
        turn.valueText = formatPropertyNumber(rotation, 1) + QStringLiteral("°");
        turn.value = rotation;
        turn.min = -180;
        turn.max = 180;
        // One division per degree, matching the rounding to whole degrees in the callback.
        turn.divisions = 360;
        turn.onChanged = [&c, id](double v) {
            setElementProperty(c, id, "rotation", std::round(v));
        };
        turn.key = QStringLiteral("pd-props-rotation");
        card->addChild(new PdSliderRow(turn));

        const std::vector<std::pair<QString, double>> steps = {
            {QStringLiteral("−৯০°"), -90}, {QStringLiteral("−১°"), -1},  {QStringLiteral("০°"), 0},
            {QStringLiteral("+১°"), 1},    {QStringLiteral("+৯০°"), 90},
        };
        // Runs parallel to the steps above, index by index, so an entry added to one list needs
        // its partner in the other.
        const std::vector<QString> keys = {
            QStringLiteral("pd-props-rot-m90"), QStringLiteral("pd-props-rot-m1"),
            QStringLiteral("pd-props-rot-0"), QStringLiteral("pd-props-rot-p1"),
            QStringLiteral("pd-props-rot-p90")};
        std::vector<QWidget*> buttons;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            PdActionButtonSpec b;
            b.label = steps[i].first;
            b.compact = true;
            b.key = keys[i];
            const double step = steps[i].second;
            // The middle button sets the angle to 0; treated as a step it would add 0 and do
            // nothing.
            const bool reset = i == 2;
            b.action = [&c, id, step, reset] {
                const PdElement* e = c.document.elementById(id);
                if (!e) return;
                // The angle is read at the click, not at the build, so two quick presses both
                // count even before the pending rebuild has run.
                const double now = looseDoubleOr(e->at("rotation"), 0);
                // The sum may leave the range, as setElementProperty brings it back: 170 + 90 =
                // 260 is stored as −100.
                setElementProperty(c, id, "rotation", reset ? 0.0 : now + step);
            };
            buttons.push_back(new PdActionButton(b));
        }
        card->addChild(new PdButtonRow(buttons, 4));
    }
    return card;
}

QWidget* PdPropertiesSheet::buildActionsCard(const PdElement& element) {
    PdSectionCardSpec spec;
    spec.key = QStringLiteral("pd-props-actions-card");
    auto* card = new PdSectionCard(spec);
    PdController& c = controller_;
    const std::string id = elementId_;
    const bool picture = isPicture(element);
    std::vector<QWidget*> buttons;
    // Collects the buttons in order for the single row made below. It refers to the local list, so
    // it must not be kept beyond this function; the actions passed in capture their own copies.
    const auto add = [&buttons](QString label, QString icon, QString key,
                                std::function<void()> action) {
        PdActionButtonSpec b;
        b.label = std::move(label);
        b.icon = std::move(icon);
        b.key = std::move(key);
        b.compact = true;
        b.action = std::move(action);
        buttons.push_back(new PdActionButton(b));
    };
    if (picture) {
        add(QStringLiteral("পেছনে"), {}, QStringLiteral("pd-props-back"),
            [&c, id] { moveLayerToFrontOrBack(c, id, "back"); });
        add(QStringLiteral("সামনে"), {}, QStringLiteral("pd-props-front"),
            [&c, id] { moveLayerToFrontOrBack(c, id, "front"); });
    }
    if (picture || element.flag("bodyAnnotation")) {
        add(QStringLiteral("কপি"), {}, QStringLiteral("pd-props-copy"), [&c, id, picture] {
            // The duplicate calls take only the controller and no id, so this element has to be
            // selected first.
            selectElement(c, id);
            if (picture) {
                duplicateElement(c);
            } else {
                duplicateBodyAnnotation(c);
            }
        });
    }
    // The label names what a press will do, while the icon shows the present state: a locked
    // element reads "unlock" beside a closed lock.
    const bool locked = element.isLocked();
    add(locked ? QStringLiteral("আনলক") : QStringLiteral("লক"),
        locked ? QStringLiteral("lock") : QStringLiteral("lock_open"),
        QStringLiteral("pd-props-lock"),
        [&c, id, locked] { setElementProperty(c, id, "locked", !locked); });
    card->addChild(new PdButtonRow(buttons, 4));

    PdActionButtonSpec remove;
    remove.label = QStringLiteral("মুছে ফেলুন");
    remove.icon = QStringLiteral("delete");
    remove.destructive = true;
    remove.key = QStringLiteral("pd-props-delete");
    // The action can outlast the sheet, as deleting may lead to its destruction; the guarded
    // pointer is then null and the close is skipped.
    QPointer<PdPropertiesSheet> self(this);
    remove.action = [self, &c, id] {
        // The sheet closes only if the page really holds fewer elements afterwards. If nothing was
        // removed, it stays open on the same element.
        const std::size_t before = c.document.elements.size();
        (void)deleteElement(c, id);
        if (self && c.document.elements.size() < before) self->close();
    };
    card->addChild(new PdActionButton(remove));
    return card;
}

// ---- opening ------------------------------------------------------------------------------------

void openPropertiesSheet(QWidget* context, PdController& controller, const std::string& elementId,
                         std::function<void()> linkAction) {
    // For an unknown id no sheet is opened at all; the message in rebuild is for elements that
    // disappear while it is open.
    if (!controller.document.elementById(elementId)) return;
    framework::BottomSheetOptions options;
    options.maxWidth = 600;
    options.key = QStringLiteral("pd-props-surface");
    options.showDragHandle = false;
    // The sheet limits itself to 72 % of the window's height.
    options.fullHeight = true;
    options.topRadius = 20;
    options.background = QColor(Qt::white);
    // A light backdrop: the page behind the sheet stays readable while its element is edited.
    options.barrierColor = QColor(0, 0, 0, 51);
    // A window 1000 pixels high allows 720. Zero stands for no known window, and then no height
    // limit is set.
    const int limit =
        context && context->window() ? static_cast<int>(context->window()->height() * 0.72) : 0;
    // The builder below copies this pointer, and the sheet keeps a reference to the same
    // controller, so the controller has to outlive the sheet.
    PdController* target = &controller;
    (void)framework::showAppBottomSheet(
        context,
        [target, elementId, linkAction, limit](QWidget* parent) -> QWidget* {
            // The close callback is needed before the sheet exists, so it gets a shared holder
            // that is filled right after construction. If the sheet is already gone, the held
            // pointer is null and closing does nothing.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* sheet = new PdPropertiesSheet(
                *target, elementId, linkAction,
                [holder] {
                    if (*holder) framework::closeModal(*holder);
                },
                parent);
            *holder = sheet;
            if (limit > 0) sheet->setMaximumHeight(limit);
            return sheet;
        },
        options);
}

// Registers the sheet as the opener for element properties, so callers can reach it through
// pdElementOpeners without including this sheet. A second call just sets the same opener again.
void installPrintDeskPropertiesSheet() {
    pdElementOpeners().propertiesSheet = [](QWidget* context, PdController& controller,
                                            const std::string& elementId,
                                            std::function<void()> linkAction) {
        openPropertiesSheet(context, controller, elementId, std::move(linkAction));
    };
}

}  // namespace quillmark::printdesk
