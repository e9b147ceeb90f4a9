/*
 * Builds the side panel for the page's current guided step and holds the page edits its body step
 * needs. The constructor reads the step once and fills a single column: the body step is laid out
 * here, while the header, footer and final steps are filled by builders from other files. The
 * buttons and sliders call edit functions that change the controller's document and then commit.
 * The displayed values are read while the panel is built, but the plus and minus handlers read the
 * document again at each click.
 */
#include "tools/print_desk/screen/pd_step_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "export/print_page/model/pd_layout.h"
#include "export/print_page/model/pd_merge_keys.h"
#include "export/print_page/model/pd_scale.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_drawing_cards.h"
#include "tools/print_desk/screen/pd_editor_bars.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_element_inspector.h"
#include "tools/print_desk/screen/pd_final_step.h"
#include "tools/print_desk/screen/pd_footer_step.h"
#include "tools/print_desk/screen/pd_header_step.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_text_annotation.h"

namespace quillmark::printdesk {

namespace {

const QColor kPresetHighlight(0x0d, 0x94, 0x88);

// The button that takes the drawing in again names the tool it came from.
QString reloadHandoffLabel(const std::string& source) {
    // Pairs of the source key stored with a drawing and the name shown to the user. The table is
    // built on the first call and kept.
    static const std::pair<const char*, const char*> kTools[] = {
        {"freeform_divider", "Freeform Divider"},
        {"rescaler", "তুলনামূলক রিস্কেলার"},
        {"map_splice", "ম্যাপ স্প্লাইস"},
        {"hand_sketch_digital_report", "হাতে আঁকা নকশা"},
        {"tetrawise", "Tetrawise"},
        {"land_measurement", "জমি পরিমাপ"},
    };
    // This name stands for an empty source and for any key that the table does not hold.
    const char* tool = "Primer Measure";
    for (const auto& [key, name] : kTools) {
        if (source == key) tool = name;
    }
    return QString::fromUtf8(tool) + QStringLiteral(" থেকে আবার লোড করুন");
}

// One size factor of the main drawing: `key` is the property on the element, `label` the text of
// its slider, and `fixedName` the entry in the element's `pdFixed` map that covers the same part.
struct MultiplierRow {
    const char* key;
    const char* label;
    const char* fixedName;
};
// The sliders of the body step appear in this order.
const MultiplierRow kMultipliers[] = {
    {"lineMul", "লাইনের পুরুত্ব", "line"},
    {"centerMul", "মাঝের লেখা (নাম/দাগ/পরিমাণ)", "center"},
    {"sideMul", "বাহুর লেবেল (মাপ)", "side"},
};

// Returns null for a key without a fixed counterpart, and the caller then leaves `pdFixed` alone.
const char* fixedNameOf(const std::string& key) {
    for (const MultiplierRow& row : kMultipliers) {
        if (key == row.key) return row.fixedName;
    }
    return nullptr;
}

// The button is made without a parent and belongs to whichever row or card takes it in.
PdActionButton* compactButton(const QString& label, std::function<void()> action,
                              const QString& key, const QString& icon = {}) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.action = std::move(action);
    spec.icon = icon;
    spec.compact = true;
    spec.key = key;
    return new PdActionButton(std::move(spec));
}

// A text button: its glyph and label in the desk's green on the white of the card, without a
// border, so that it reads as a link beside a card's title rather than as one more push button.
QPushButton* textButton(const QString& label, const char* icon, std::function<void()> action,
                        const QString& key) {
    const QColor ink(0x10, 0x3D, 0x32);
    auto* button = new QPushButton(label);
    button->setIcon(namedFontIcon(icon, ink, 18));
    button->setIconSize(QSize(18, 18));
    // The icon itself carries no readable name, so the name is kept as a property on the button.
    button->setProperty("iconName", QString::fromLatin1(icon));
    button->setFont(printDeskFont(13, true));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    button->setStyleSheet(
        QStringLiteral("QPushButton{background:white; color:#103D32; border:none;"
                       " border-radius:8px; padding:4px 8px;}"
                       "QPushButton:hover{background:#EDF2EF;}"));
    framework::setKey(button, key);
    // The button is also the context object of the connection, so the action is disconnected when
    // the button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

}  // namespace

// ---- page edits ---------------------------------------------------------------------------------

void setBodyScale(PdController& controller, const PdJson& value) {
    PdDocument& page = controller.document;
    // A missing or zero value reads as 1 and the result is held between 0.25 and 8, so `ratio`
    // below is always above zero for a positive old scale.
    const double scale = std::clamp(looseDoubleNonZeroOr(value, 1), 0.25, 8.0);
    std::vector<PdElement*> members;
    for (PdElement* e : page.bodyElements()) {
        // Tables keep their size and place, and they do not count towards the common centre
        // either.
        if (e->type() != "table") members.push_back(e);
    }
    if (!members.empty()) {
        double left = 0, top = 0, right = 0, bottom = 0;
        // The first element sets the box. Starting from the zeros above would stretch the box to
        // the page origin and shift the centre.
        bool first = true;
        for (const PdElement* e : members) {
            const double x = looseDoubleOr(e->at("x"), 0), y = looseDoubleOr(e->at("y"), 0);
            const double w = looseDoubleOr(e->at("w"), 0), h = looseDoubleOr(e->at("h"), 0);
            if (first) {
                left = x, top = y, right = x + w, bottom = y + h;
                first = false;
            } else {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + w), bottom = std::max(bottom, y + h);
            }
        }
        const double cx = (left + right) / 2, cy = (top + bottom) / 2;
        // An unset scale of 0 counts as 1, which also avoids a division by zero.
        const double old = page.bodyScale == 0 ? 1 : page.bodyScale;
        // Element sizes already include the old scale, so only the change is applied: going from 2
        // to 3 multiplies by 1.5.
        const double ratio = scale / old;
        for (PdElement* e : members) {
            const double x = looseDoubleOr(e->at("x"), 0), y = looseDoubleOr(e->at("y"), 0);
            const double w = looseDoubleOr(e->at("w"), 0), h = looseDoubleOr(e->at("h"), 0);
            // Neither side falls below 10: a width of 20 at ratio 0.25 would be 5 and becomes 10.
            const double nw = std::max(10.0, w * ratio), nh = std::max(10.0, h * ratio);
            e->set("w", nw);
            e->set("h", nh);
            // The element's centre moves away from or towards the group's centre, and the corner
            // follows from the new size. With a group from 100 to 200 and ratio 2, an element at x
            // 100 and width 40 has its centre at 120. That moves to (120 - 150) * 2 + 150 = 90, so
            // its new x is 90 - 40 = 50.
            e->set("x", (x + w / 2 - cx) * ratio + cx - nw / 2);
            e->set("y", (y + h / 2 - cy) * ratio + cy - nh / 2);
        }
    }
    page.bodyScale = scale;
    // Runs after the new scale is stored and before the commit, so the resized elements and the
    // scale text belong to the same undo step.
    relinkScaleText(page);
    // No merge key is passed here, unlike in `setDrawingMultiplier`.
    controller.commit();
}

// Despite its name this also writes: a positive `size` is stored under `name`, while none, zero or
// a negative one removes the entry. The map is edited as a copy and put back afterwards.
void clearFixedPrintSize(PdElement& element, const std::string& name, std::optional<double> size) {
    PdJson fixed = jsonMapOrEmpty(element.at("pdFixed"));
    if (size && *size > 0) {
        fixed[name] = *size;
    } else if (fixed.contains(name)) {
        fixed.erase(name);
    }
    // The last entry takes the whole key with it, so an element without fixed sizes carries no
    // empty map.
    if (fixed.empty()) {
        element.map.erase("pdFixed");
    } else {
        element.set("pdFixed", std::move(fixed));
    }
    // Must come after the map is written back, since it takes its sizes from the element and not
    // from the local copy.
    applyFixedSizes(element);
}

void setDrawingMultiplier(PdController& controller, const std::string& key, double value) {
    const PdElement* found = controller.document.mainDrawingElement(controller.selectedId);
    if (found) {
        // The search for the main drawing gives a read-only element, so it is looked up again by
        // id to get one that can be changed.
        PdElement* drawing = controller.document.elementById(found->id());
        if (drawing) {
            // The lower limit also keeps 0 out of the document, which `drawingMultiplier` would
            // read as unset and show as 1. A value that is not finite becomes 1.
            const double v = std::isfinite(value) ? std::clamp(value, 0.1, 5.0) : 1.0;
            drawing->set(key, v);
            if (const char* name = fixedNameOf(key)) {
                const PdJson& fixed = jsonMapOrEmpty(drawing->at("pdFixed"));
                // A factor chosen by hand replaces the fixed print size of the same part: setting
                // `lineMul` removes a positive "line" entry and leaves "center" and "side" as they
                // are.
                if (looseDoubleOr(jsonAt(fixed, name), 0) > 0) clearFixedPrintSize(*drawing, name);
            }
        }
    }
    // The key depends on the property, so a drag of one slider can merge into a single undo step
    // while another slider starts its own.
    controller.commit(pd_merge_key::multiplier(key));
}

// Gives 1 when there is no main drawing and when the property is missing or zero, so the sliders
// can be built on an empty page.
double drawingMultiplier(const PdController& controller, const std::string& key) {
    const PdElement* drawing = controller.document.mainDrawingElement(controller.selectedId);
    return drawing ? looseDoubleNonZeroOr(drawing->at(key), 1) : 1.0;
}

// Two decimals are always shown, so 1.5 reads as 1.50 followed by x, with the digits in Bengali.
QString pdTimesText(double value) {
    return formatBengaliDigits(QString::number(value, 'f', 2)) + QStringLiteral("x");
}

// ---- the panel ----------------------------------------------------------------------------------

PdStepPanel::PdStepPanel(PdController& controller, PdScreenActions actions, QWidget* parent)
    : QWidget(parent), controller_(controller), actions_(std::move(actions)) {
    framework::setKey(this, QStringLiteral("pd-step-panel"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(12, 12, 12, 16);
    column_->setSpacing(10);
    // The step is read only here. Steps 1 to 3 have their own branch, and any other number shows
    // the final step.
    const int step = controller_.document.step;
    if (step == 1) {
        buildBodyStep();
    } else if (step == 2 || step == 3) {
        buildPlainStep(step);
    } else {
        buildFinalStep(*this, *column_, controller_, actions_);
    }
    // The stretch takes up the spare height, so the cards stay together at the top.
    column_->addStretch(1);
}

QWidget* PdStepPanel::heading(const char* icon, const QString& title) {
    return pdStepHeading(icon, title, QStringLiteral("pd-step-heading"));
}

// A missing side simply has no button, as on the body step, which has no way back.
QWidget* PdStepPanel::navigation(std::optional<std::pair<QString, int>> back,
                                 std::optional<std::pair<QString, int>> forward) {
    std::vector<QWidget*> buttons;
    PdController& controller = controller_;
    if (back) {
        PdActionButtonSpec spec;
        spec.label = back->first;
        // The lambda holds the controller and a copy of the step number, because the optional it
        // comes from is a parameter and ends with this call.
        spec.action = [&controller, step = back->second] { controller.setStep(step); };
        spec.key = QStringLiteral("pd-step-back");
        buttons.push_back(new PdActionButton(std::move(spec)));
    }
    if (forward) {
        PdActionButtonSpec spec;
        spec.label = forward->first;
        spec.action = [&controller, step = forward->second] { controller.setStep(step); };
        spec.primary = true;
        spec.key = QStringLiteral("pd-step-forward");
        buttons.push_back(new PdActionButton(std::move(spec)));
    }
    return new PdButtonRow(buttons, 6);
}

void PdStepPanel::buildPlainStep(int step) {
    // The header and footer editors live in their own files; the step adds its heading and the
    // way on around them.
    if (step == 2) {
        column_->addWidget(heading("vertical_align_top", QStringLiteral("হেডার ঠিক করুন")));
        buildHeaderStep(*column_, controller_, actions_);
        column_->addWidget(navigation(std::pair(QStringLiteral("← বডি"), 1),
                                      std::pair(QStringLiteral("ফুটার →"), 3)));
    } else {
        column_->addWidget(heading("vertical_align_bottom", QStringLiteral("ফুটার ঠিক করুন")));
        buildFooterStep(*column_, controller_);
        column_->addWidget(navigation(std::pair(QStringLiteral("← হেডার"), 2),
                                      std::pair(QStringLiteral("ফাইনাল →"), 4)));
    }
}

void PdStepPanel::buildBodyStep() {
    PdController& controller = controller_;
    PdDocument& page = controller.document;
    column_->addWidget(heading("map", QStringLiteral("বডি — প্লট বসান")));

    // An empty label is treated like a missing one, so the card with the step shortcuts appears
    // only for a page that names its source.
    if (controller.sourceLabel && !controller.sourceLabel->empty()) {
        PdSectionCardSpec spec;
        spec.title = QString::fromStdString(*controller.sourceLabel);
        spec.subtitle = QStringLiteral("Guided steps ও Long press—দুইভাবেই সম্পাদনা করুন");
        spec.key = QStringLiteral("pd-imported-card");
        auto* card = new PdSectionCard(std::move(spec));
        // Makes the click handler for a step. The inner lambda copies `step`, which ends with the
        // outer call, and refers to the controller, which does not.
        auto go = [&controller](int step) {
            return [&controller, step] { controller.setStep(step); };
        };
        card->addChild(new PdButtonRow({compactButton(QStringLiteral("হেডার সম্পাদনা"), go(2),
                                                      QStringLiteral("pd-goto-header")),
                                        compactButton(QStringLiteral("ফুটার সম্পাদনা"), go(3),
                                                      QStringLiteral("pd-goto-footer"))},
                                       6));
        card->addChild(new PdButtonRow(
            {compactButton(QStringLiteral("চিত্র ও স্কেল"), go(1), QStringLiteral("pd-goto-body")),
             compactButton(QStringLiteral("প্রিন্ট/এক্সপোর্ট"), go(4),
                           QStringLiteral("pd-goto-export"))},
            6));
        column_->addWidget(card);
    }

    column_->addWidget(new PdNoteText(QStringLiteral(
        "Zoom: উপরের +/−/ফিট, মোবাইলে দুই আঙুলে pinch (পাতার ভেতরেও), কম্পিউটারে Ctrl + Mouse "
        "Wheel। এক আঙুলে টেনে pan, দুইবার ট্যাপে পুরো পাতা ফিট। কোনো অংশে চেপে ধরলে নিচে বৈশিষ্ট্য "
        "(Properties) খুলবে।")));

    if (actions_.reloadHandoff) {
        PdActionButtonSpec spec;
        // A page brought back from its autosave keeps no hand-off: its drawing still names the
        // tool it came from.
        std::string source;
        // A kept hand-off decides alone: if its source is unknown the button shows the default
        // tool name, and the drawing is not asked.
        if (controller.keptHandoff) {
            source = jsonText(*controller.keptHandoff, "source");
        } else if (const PdElement* drawing = page.mainDrawingElement(controller.selectedId)) {
            source = drawing->text("sourceTool");
        }
        spec.label = reloadHandoffLabel(source);
        spec.icon = QStringLiteral("refresh");
        spec.action = actions_.reloadHandoff;
        spec.key = QStringLiteral("pd-reload-handoff");
        column_->addWidget(new PdActionButton(std::move(spec)));
    }
    if (actions_.addPictures) {
        PdActionButtonSpec spec;
        spec.label = QStringLiteral("ডিভাইস থেকে ছবি / SVG যোগ করুন");
        spec.icon = QStringLiteral("add_photo_alternate");
        // The action is copied into the button's handler, so the handler does not depend on the
        // panel's `actions_` member.
        spec.action = [add = actions_.addPictures] { add("Device"); };
        spec.key = QStringLiteral("pd-add-device-pictures");
        column_->addWidget(new PdActionButton(std::move(spec)));
        column_->addWidget(new PdNoteText(QStringLiteral(
            "একসঙ্গে একাধিক ফাইল নেওয়া যাবে। যোগ করার পর ছবিটি টেনে সাজান, কোণা ধরে ছোট-বড় করুন।")));
    }

    {
        PdSectionCardSpec spec;
        spec.title = QStringLiteral("Drawing Layers");
        spec.key = QStringLiteral("pd-layers-card");
        // Without an action the card's title row has no Align button, while the layers are still
        // listed.
        if (actions_.alignLayers) {
            spec.trailing = textButton(QStringLiteral("Align"), "align_horizontal_center",
                                       actions_.alignLayers, QStringLiteral("pd-align-layers"));
        }
        auto* card = new PdSectionCard(std::move(spec));
        const std::vector<PdElement*> layers = drawingLayers(page);
        if (layers.empty()) {
            card->addChild(new PdNoteText(QStringLiteral("কোনো drawing layer নেই")));
        }
        // Each row is given its place in the list, counted from 0 in the order in which
        // `drawingLayers` returns the layers.
        int index = 0;
        for (PdElement* layer : layers) card->addChild(new PdLayerRow(controller, *layer, index++));
        column_->addWidget(card);
    }

    {
        PdSectionCardSpec spec;
        spec.title = QStringLiteral("বডি টেক্সট Annotation");
        spec.subtitle = QStringLiteral("নোট, শিরোনাম বা প্রয়োজনীয় লেখা যোগ করুন");
        spec.key = QStringLiteral("pd-body-text-card");
        spec.trailing = compactButton(
            QStringLiteral("টেক্সট"), [&controller] { addBodyText(controller); },
            QStringLiteral("pd-add-text-plain"), QStringLiteral("text_fields"));
        auto* card = new PdSectionCard(std::move(spec));
        card->addChild(
            new PdButtonRow({compactButton(
                                 QStringLiteral("শিরোনাম"),
                                 [&controller] { addBodyText(controller, std::string("title")); },
                                 QStringLiteral("pd-add-text-title")),
                             compactButton(
                                 QStringLiteral("নোট"),
                                 [&controller] { addBodyText(controller, std::string("note")); },
                                 QStringLiteral("pd-add-text-note")),
                             compactButton(
                                 QStringLiteral("লেবেল"),
                                 [&controller] { addBodyText(controller, std::string("label")); },
                                 QStringLiteral("pd-add-text-label"))},
                            6));
        column_->addWidget(card);
    }

    // The editor of the selected body text, or the inspector of the selected body picture.
    if (selectedBodyAnnotation(controller)) column_->addWidget(new PdAnnotationEditor(controller));
    // The two checks are independent of each other, and with no fitting selection neither editor
    // is added.
    if (selectedObject(controller)) column_->addWidget(new PdElementInspector(controller));

    {
        PdSectionCardSpec spec;
        spec.title = QStringLiteral("স্কেল / আকার");
        spec.key = QStringLiteral("pd-body-scale-card");
        spec.trailing = new PdPill(pdTimesText(page.bodyScale));
        framework::setKey(spec.trailing, QStringLiteral("pd-body-scale-pill"));
        auto* card = new PdSectionCard(std::move(spec));
        std::vector<QWidget*> presets;
        for (int preset = 1; preset <= 4; ++preset) {
            PdActionButtonSpec b;
            b.label = formatBengaliDigits(QString::number(preset)) + QStringLiteral("x");
            b.compact = true;
            // The scale is a double, so it is compared with a small tolerance: 2.0004 still marks
            // the 2x button, while 2.25 marks none.
            if (std::abs(page.bodyScale - preset) < 0.001) b.fill = kPresetHighlight;
            b.action = [&controller, preset] { setBodyScale(controller, PdJson(preset)); };
            b.key = QStringLiteral("pd-body-scale-%1").arg(preset);
            presets.push_back(new PdActionButton(std::move(b)));
        }
        card->addChild(new PdButtonRow(presets, 6));
        auto* fine = new QWidget();
        auto* fineRow = new QHBoxLayout(fine);
        fineRow->setContentsMargins(0, 0, 0, 0);
        fineRow->addWidget(compactButton(
            QStringLiteral("−"),
            [&controller] {
                // At the floor the step must not fall to zero, which would read as "unset" (1).
                setBodyScale(controller,
                             PdJson(std::max(0.25, controller.document.bodyScale - 0.25)));
            },
            QStringLiteral("pd-body-scale-minus")));
        auto* fineLabel = new QLabel(QStringLiteral("সূক্ষ্ম সমন্বয়"));
        fineLabel->setAlignment(Qt::AlignCenter);
        fineLabel->setFont(printDeskFont(12));
        fineRow->addWidget(fineLabel, 1);
        fineRow->addWidget(compactButton(
            QStringLiteral("+"),
            [&controller] {
                // The upper limit is left to `setBodyScale`: at 8 this asks for 8.25 and the scale
                // stays at 8.
                setBodyScale(controller, PdJson(controller.document.bodyScale + 0.25));
            },
            QStringLiteral("pd-body-scale-plus")));
        card->addChild(fine);
        column_->addWidget(card);
    }

    // The selected id is passed along, so on a page with several drawings the choice can follow
    // the selection. The multipliers, the cards below and the vector test all rest on this one
    // answer.
    const PdElement* mainDrawing = page.mainDrawingElement(controller.selectedId);
    const bool vectorDrawing = mainDrawing && isFreeformVectorElement(*mainDrawing);
    // This also holds when there is no main drawing: the three sliders then appear with the value
    // 1.
    if (!vectorDrawing) {
        for (const MultiplierRow& row : kMultipliers) {
            const std::string key = row.key;
            const double value = drawingMultiplier(controller, key);
            PdSliderRowSpec spec;
            spec.label = QString::fromUtf8(row.label);
            spec.valueText = pdTimesText(value);
            spec.value = value;
            spec.min = 0.1;
            spec.max = 5;
            // The range of 4.9 in 49 parts gives steps of 0.1, and the handler rounds to tenths to
            // match, so 1.26 is stored as 1.3.
            spec.divisions = 49;
            spec.onChanged = [&controller, key](double v) {
                setDrawingMultiplier(controller, key, std::round(v * 10) / 10);
            };
            spec.onMinus = [&controller, key] {
                // The factor is read again at the click instead of using `value` from the time of
                // building, so several clicks add up. At the lower end 0.1 - 0.1 is raised back to
                // 0.1 by the setter.
                setDrawingMultiplier(controller, key, drawingMultiplier(controller, key) - 0.1);
            };
            spec.onPlus = [&controller, key] {
                setDrawingMultiplier(controller, key, drawingMultiplier(controller, key) + 0.1);
            };
            // A reset goes through the same setter, so it also drops a fixed print size of that
            // part and does not bring an earlier one back.
            spec.onReset = [&controller, key] { setDrawingMultiplier(controller, key, 1); };
            spec.key = QStringLiteral("pd-mul-") + QString::fromStdString(key);
            PdSectionCardSpec cardSpec;
            cardSpec.key = QStringLiteral("pd-mul-card-") + QString::fromStdString(key);
            auto* card = new PdSectionCard(std::move(cardSpec));
            card->addChild(new PdSliderRow(std::move(spec)));
            column_->addWidget(card);
        }
    }

    // The cards of the main drawing: its print style, a finished vector's own card, and the
    // dimension and plot-number settings of a plot set.
    if (mainDrawing && !vectorDrawing) column_->addWidget(new PdPlotStyleCard(controller));
    // A finished vector gets this card in place of the multipliers and the print style card, never
    // together with them.
    if (vectorDrawing) {
        column_->addWidget(new PdFreeformVectorCard(controller, actions_.exportPlotSvg));
    }
    // Tested apart from the vector check, so this card depends only on the drawing being a plot
    // set.
    if (mainDrawing && isPrimerPlotSet(*mainDrawing)) {
        column_->addWidget(new PdPlotSetCard(controller));
    }

    if (actions_.addPictures) {
        PdSectionCardSpec spec;
        spec.title = QStringLiteral("মাল্টি-ম্যাপ লেয়ার");
        spec.key = QStringLiteral("pd-multi-map-card");
        auto* card = new PdSectionCard(std::move(spec));
        std::vector<QWidget*> buttons;
        const std::pair<const char*, const char*> kinds[] = {
            {"+ SA", "SA"}, {"+ RS", "RS"}, {"+ CS", "CS"}, {"+ কাস্টম", "Custom"}};
        // The first text is the button's label and the second is the kind passed to the action,
        // which also ends the widget key, as in "pd-add-layer-SA". The handler keeps its own copy
        // of the kind, because this table is local to the block.
        for (const auto& [label, kind] : kinds) {
            buttons.push_back(compactButton(
                QString::fromUtf8(label),
                [add = actions_.addPictures, kind = std::string(kind)] { add(kind); },
                QStringLiteral("pd-add-layer-") + QString::fromUtf8(kind)));
        }
        card->addChild(new PdButtonRow(buttons, 6));
        column_->addWidget(card);
    }

    // The body is the first step, so there is only a way forward.
    column_->addWidget(navigation(std::nullopt, std::pair(QStringLiteral("পরের ধাপ: হেডার →"), 2)));
}

}  // namespace quillmark::printdesk
