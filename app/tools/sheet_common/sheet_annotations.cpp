/*
 * Creates, edits and hit-tests the arrow and text annotations, and builds the colour and text
 * dialogs. A TextAnnotationStyle travels between them: textStyleOf reads it from an annotation to
 * fill the dialog, the dialog answers a new one through its future, and applyTextAnnotationEdit
 * writes it into an annotation while leaving id, position and size alone. Until the text dialog is
 * confirmed, its choices live in a model shared by the widgets' callbacks, and the typed text
 * lives in the field.
 */
#include "tools/sheet_common/sheet_annotations.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <chrono>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/settings_section.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_seam_check.h"
#include "tools/sheet_common/sheet_settings_dialog.h"
#include "tools/sheet_common/sheet_swatch_picker.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// The sheet dialogs' field caption.
QWidget* sectionTitle(const char* text) {
    return dialogCaption(u(text));
}

}  // namespace

std::int64_t newAnnotationId() {
    // The id is the wall-clock time in microseconds since the epoch, so no counter has to be kept
    // or stored.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string annotationLayerName(const std::string& text) {
    const QString whole = QString::fromStdString(text);
    // The cut is made on the QString because that counts UTF-16 units. A Bengali letter takes
    // three bytes in UTF-8, so cutting the std::string at ten bytes would end inside the fourth
    // letter.
    return "Text: " + (whole.size() > 10 ? whole.left(10) : whole).toStdString();
}

SheetAnnotation newArrowAnnotation(SheetPoint at, std::uint32_t colour, std::int64_t id) {
    SheetAnnotation a;
    a.id = id;
    a.type = SheetAnnotationType::arrow;
    a.name = "অ্যারো/তীর";
    a.text.clear();
    a.position = at;
    // Both ends start at the same point, so arrowScreenLength gives 0 until one of them is moved.
    a.end = at;
    a.color = colour;
    a.size = 24;
    return a;
}

SheetAnnotation newTextAnnotation(const TextAnnotationStyle& style, SheetPoint at, double zoom,
                                  std::int64_t id) {
    SheetAnnotation a;
    a.id = id;
    a.type = SheetAnnotationType::text;
    a.position = at;
    a.end = {0, 0};
    // The size is in world units and is chosen so that the letters come out 24 screen pixels at
    // the current zoom: 12 at zoom 2, 48 at zoom 0.5. A zoom that is zero, negative or not a
    // number counts as 1.
    a.size = 24 / (zoom > 0 ? zoom : 1);
    applyTextAnnotationEdit(a, style);
    return a;
}

void applyTextAnnotationEdit(SheetAnnotation& a, const TextAnnotationStyle& style) {
    a.text = style.text;
    // The layer name is derived again on each edit, so any other name the annotation had is
    // replaced.
    a.name = annotationLayerName(style.text);
    a.color = style.color;
    a.background = style.background;
    a.bold = style.bold;
    a.italic = style.italic;
    a.underline = style.underline;
    a.stroke = style.stroke;
}

TextAnnotationStyle textStyleOf(const SheetAnnotation& a) {
    // The values are matched by position, so their order has to follow the fields of
    // TextAnnotationStyle. Swapping two of the four flags at the end would still compile.
    return {a.text, a.color, a.background, a.bold, a.italic, a.underline, a.stroke};
}

// The box is relative to the annotation's position, in world units, with the text's top-left
// corner at (0, 0). A background widens it by a fifth of the size on each side: at size 24, a text
// of 100 × 30 spans (−4.8, −4.8) to (104.8, 34.8).
QRectF textAnnotationBox(const SheetAnnotation& a) {
    // The letters the painter draws, measured the same way.
    QRectF box(QPointF(0, 0), annotationTextLayout(a).size);
    if (a.background) {
        const double grow = 0.2 * a.size;
        box.adjust(-grow, -grow, grow, grow);
    }
    return box;
}

// Answers an index into `annotations`, or −1 for no hit. Hidden and locked annotations are passed
// over, so a click reaches what lies behind them in the list.
int hitTestAnnotations(const std::vector<SheetAnnotation>& annotations, SheetPoint w, double zoom,
                       TextHitBox textBox) {
    // The zoom is a divisor below; the negated form also refuses one that is not a number.
    if (!(zoom > 0)) return -1;
    // Goes from last to first, so of two overlapping annotations the later one in the list is hit.
    // The index is signed because the loop ends by reaching −1.
    for (int i = static_cast<int>(annotations.size()) - 1; i >= 0; --i) {
        const SheetAnnotation& a = annotations[static_cast<std::size_t>(i)];
        if (!a.visible || a.locked) continue;
        if (a.type == SheetAnnotationType::arrow) {
            // The distance is in world units and is turned into screen pixels, so the reach is the
            // same at each zoom. At zoom 2, 6 units are 12 pixels and hit, while 7 units are 14
            // and miss.
            if (pointSegmentDistance(w, a.position, a.end) * zoom < 14) return i;
            continue;
        }
        // Six screen pixels of slack in world units: 2 at zoom 3.
        const double grow = 6 / zoom;
        const QRectF box = textAnnotationBox(a).adjusted(-grow, -grow, grow, grow);
        const double x = w.x - a.position.x;
        const double y = w.y - a.position.y;
        // The two modes differ only on the edges. A point exactly on the left or top edge hits in
        // halfOpen mode and misses otherwise; the right and bottom edges miss in both.
        if (textBox == TextHitBox::halfOpen) {
            if (x >= box.left() && x < box.right() && y >= box.top() && y < box.bottom()) return i;
            continue;
        }
        if (x > box.left() && x < box.right() && y > box.top() && y < box.bottom()) return i;
    }
    return -1;
}

double arrowScreenLength(const SheetAnnotation& arrow, double zoom) {
    return std::hypot(arrow.end.x - arrow.position.x, arrow.end.y - arrow.position.y) * zoom;
}

framework::Future<std::optional<std::uint32_t>> showColorPicker(QWidget* context,
                                                                std::uint32_t current) {
    auto builder = [current](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("sheet-colour-dialog"));
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // A tap on a swatch answers its colour at once.
        auto* swatches = new SwatchPicker(current, [holder](std::uint32_t colour) {
            // The std::any must hold exactly std::uint32_t, the type named in the call that shows
            // the dialog, because std::any does not convert between types.
            framework::closeModal(holder, std::any(colour));
        });
        // An empty std::any carries no colour, which tells a cancel from a pick.
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("sheet-colour-cancel"));
        layout->addWidget(new DialogFrame({u("রং"), {}, {}, {swatches}, {cancel}, 340}));
        return holder;
    };
    return showLightThemedDialogFor<std::uint32_t>(context, builder);
}

namespace {

// The text dialog's working values; the dialog's widgets read and write them.
struct TextDialogModel {
    TextPresets presets;
    TextAnnotationStyle style;
    bool backgroundOn = false;
    std::uint32_t backgroundColour = kWhite;
};

QPushButton* keyedChip(const QString& label, const char* key, bool on,
                       std::function<void(bool)> onChange) {
    QPushButton* chip = styleToggleChip(label, on, std::move(onChange));
    framework::setKey(chip, QString::fromUtf8(key));
    return chip;
}

}  // namespace

QPushButton* styleToggleChip(const QString& label, bool on, std::function<void(bool)> onChange) {
    auto* b = new QPushButton(label);
    b->setCheckable(true);
    b->setChecked(on);
    // At least 44 wide and as wide as its label, with a dialog button's padding narrowed.
    b->setFixedHeight(34);
    b->setStyleSheet(
        QStringLiteral("QPushButton { padding: 0px 8px; min-height: 32px; max-height: 32px; }"));
    // The padding takes 16 of the added 20 pixels. A label 10 wide gives 44, one 40 wide gives 60.
    b->setMinimumWidth(std::max(44, b->fontMetrics().horizontalAdvance(label) + 20));
    // Connected after setChecked, so setting the starting state does not call onChange.
    QObject::connect(b, &QPushButton::toggled, b, std::move(onChange));
    return b;
}

framework::Future<std::optional<TextAnnotationStyle>> showTextAnnotationDialog(
    QWidget* context, TextPresets presets, SheetToolKind tool,
    const std::optional<SheetAnnotation>& existing) {
    auto model = std::make_shared<TextDialogModel>();
    model->presets = std::move(presets);
    // For a new text the model keeps its defaults, with the background off and white as its first
    // colour.
    if (existing) {
        model->style = textStyleOf(*existing);
        model->backgroundOn = existing->background.has_value();
        model->backgroundColour = existing->background.value_or(kWhite);
    }
    // `existing` is a reference that may be gone by the time a dialog callback runs, so only
    // copies are captured: the model, the tool and whether this is an edit.
    auto builder = [model, tool, isEdit = existing.has_value()](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("text-dialog"));
        auto* outer = new QVBoxLayout(holder);
        outer->setContentsMargins(0, 0, 0, 0);

        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);

        // Presets: choosing one replaces the typed text; "সেভ" keeps the typed text as one.
        column->addWidget(sectionTitle("টেক্সট প্রিসেট"));
        auto* presetRow = new QHBoxLayout();
        auto* presetList = new QComboBox();
        framework::setKey(presetList, QStringLiteral("text-dialog-presets"));
        presetList->setPlaceholderText(u("-- নির্বাচন করুন --"));
        auto* savePreset = new QPushButton(u("সেভ"));
        framework::setKey(savePreset, QStringLiteral("text-dialog-save-preset"));
        presetRow->addWidget(presetList, 1);
        presetRow->addWidget(savePreset);
        column->addLayout(presetRow);

        column->addWidget(sectionTitle("আপনার টেক্সট লিখুন"));
        auto* field = new QPlainTextEdit(QString::fromStdString(model->style.text));
        framework::setKey(field, QStringLiteral("text-dialog-field"));
        field->setPlaceholderText(u("এখানে লিখুন..."));
        const int line = field->fontMetrics().lineSpacing();
        // The field is between two and four lines high, plus 12 pixels: 52 to 92 for a line
        // spacing of 20.
        field->setMinimumHeight(2 * line + 12);
        field->setMaximumHeight(4 * line + 12);
        field->setFocus();
        column->addWidget(field);

        // Rebuilds the list in the order of `model->presets`, because the selection handler below
        // uses the row number as an index into that vector. It holds a plain pointer to the list,
        // so it may run only while the dialog exists.
        auto fillPresets = [model, presetList] {
            const QSignalBlocker block(presetList);
            presetList->clear();
            for (const auto& [name, text] : model->presets) {
                presetList->addItem(QString::fromStdString(name));
            }
            presetList->setCurrentIndex(-1);
        };
        fillPresets();
        // `activated` is sent for a choice by the user, not for a change made in code, so
        // resetting the index does not come back here.
        QObject::connect(
            presetList, &QComboBox::activated, field, [model, field, presetList](int index) {
                if (index < 0 || index >= static_cast<int>(model->presets.size())) return;
                field->setPlainText(
                    QString::fromStdString(model->presets[static_cast<std::size_t>(index)].second));
                // The list is a way to fill the field, not a setting: it goes back to its hint.
                const QSignalBlocker block(presetList);
                presetList->setCurrentIndex(-1);
            });
        QObject::connect(
            savePreset, &QPushButton::clicked, field, [model, field, fillPresets, tool] {
                // The text is taken at the click; what is typed while the name is being asked does
                // not change what gets saved.
                const std::string text = field->toPlainText().toStdString();
                if (text.empty()) return;
                // Naming and saving finish later, when the dialog may already be closed. The
                // QPointer turns null once the field is destroyed, and since the list sits in the
                // same dialog, it guards fillPresets as well.
                QPointer<QPlainTextEdit> alive(field);
                promptForName(field, u("এই টেক্সট প্রিসেটের একটি নাম দিন:"))
                    .then([model, alive, fillPresets, tool,
                           text](const std::optional<std::string>& answer) {
                        // A cancelled prompt and a name made only of spaces both come out empty
                        // here and end the chain without saving.
                        const QString name = QString::fromStdString(answer.value_or("")).trimmed();
                        if (name.isEmpty()) return framework::readyFuture();
                        // The write comes first and the model follows only when it has succeeded,
                        // so the list never offers a preset that was not stored.
                        return saveTextPreset(tool, name.toStdString(), text)
                            .then([model, alive, fillPresets, name, text] {
                                setTextPreset(model->presets, name.toStdString(), text);
                                if (!alive) return framework::readyFuture();
                                fillPresets();
                                return showSheetToolTitledDialog(alive, u("প্রিসেট সেভ হয়েছে!"));
                            });
                    })
                    // A failed write keeps the list as it was and confirms nothing.
                    .catchError([](const std::exception_ptr&) {});
            });

        column->addWidget(sectionTitle("কালার"));
        auto* colours = new SwatchPicker(
            model->style.color, [model](std::uint32_t colour) { model->style.color = colour; });
        framework::setKey(colours, QStringLiteral("text-dialog-colour"));
        column->addWidget(colours);

        // The row shows the value it is given: the switch follows each turn at once.
        auto shownSwitch = std::make_shared<QPointer<SwitchRow>>();
        // The switch's callback is made before either widget exists, so it gets these holders,
        // which are filled in afterwards. Each QPointer reads as null until then, and again once
        // its widget is destroyed.
        auto shownColours = std::make_shared<QPointer<QWidget>>();
        auto* backgroundSwitch = new SwitchRow(u("ব্যাকগ্রাউন্ড"), model->backgroundOn,
                                               [model, shownSwitch, shownColours](bool on) {
                                                   model->backgroundOn = on;
                                                   if (*shownSwitch) (*shownSwitch)->setValue(on);
                                                   if (*shownColours)
                                                       (*shownColours)->setVisible(on);
                                               });
        *shownSwitch = backgroundSwitch;
        framework::setKey(backgroundSwitch->toggle(), QStringLiteral("text-dialog-background"));
        column->addWidget(backgroundSwitch);
        auto* backgrounds =
            new SwatchPicker(model->backgroundColour,
                             [model](std::uint32_t colour) { model->backgroundColour = colour; });
        framework::setKey(backgrounds, QStringLiteral("text-dialog-background-colour"));
        // The callback runs only on a turn of the switch, so the starting visibility is set by
        // hand.
        backgrounds->setVisible(model->backgroundOn);
        *shownColours = backgrounds;
        column->addWidget(backgrounds);

        auto* toggles = new QHBoxLayout();
        toggles->addWidget(keyedChip(QStringLiteral("B"), "text-dialog-bold", model->style.bold,
                                     [model](bool on) { model->style.bold = on; }));
        toggles->addWidget(keyedChip(QStringLiteral("I"), "text-dialog-italic", model->style.italic,
                                     [model](bool on) { model->style.italic = on; }));
        toggles->addWidget(keyedChip(QStringLiteral("U"), "text-dialog-underline",
                                     model->style.underline,
                                     [model](bool on) { model->style.underline = on; }));
        toggles->addWidget(keyedChip(QStringLiteral("Strk"), "text-dialog-stroke",
                                     model->style.stroke,
                                     [model](bool on) { model->style.stroke = on; }));
        toggles->addStretch(1);
        column->addLayout(toggles);

        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("text-dialog-cancel"));
        // The answer has to be put together at the moment of the click, so this button has a
        // handler of its own, unlike the cancel button, whose answer is fixed when it is built.
        auto* confirm = dialogButton(
            u(isEdit ? "পরিবর্তন সেভ করুন" : "যুক্ত করুন"), DialogButtonKind::filled, [model, field] {
                // An empty text cannot be confirmed.
                if (field->toPlainText().isEmpty()) return;
                // Works on a copy, into which the typed text and the background are merged. With
                // the switch off the background is empty, whatever colour is picked.
                TextAnnotationStyle answer = model->style;
                answer.text = field->toPlainText().toStdString();
                answer.background = model->backgroundOn
                                        ? std::optional<std::uint32_t>(model->backgroundColour)
                                        : std::nullopt;
                framework::closeModal(field, std::any(answer));
            });
        framework::setKey(confirm, QStringLiteral("text-dialog-confirm"));
        outer->addWidget(new DialogFrame({u(isEdit ? "টেক্সট Edit করুন" : "টেক্সট যুক্ত করুন"),
                                          {},
                                          namedFontIcon("text_fields", Qt::black, 48),
                                          {body},
                                          {cancel, confirm},
                                          360}));
        return holder;
    };
    return showLightThemedDialogFor<TextAnnotationStyle>(context, builder);
}

}  // namespace quillmark::sheets
