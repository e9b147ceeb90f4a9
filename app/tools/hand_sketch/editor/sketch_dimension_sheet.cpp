/*
 * Edits one dimension of the sketch in a sheet, with the changes written straight into the
 * document so that the canvas shows them at once. Both editDimension() overloads take a snapshot
 * and hand it to showDimensionSheet(), which builds the controls and waits for the sheet to close.
 * The callbacks share one state object and find the dimension again by its id each time they need
 * it. Saving turns the snapshot into a single undo step; closing in another way puts the old
 * dimension back, or removes one that was just added.
 */
#include "tools/hand_sketch/editor/sketch_dimension_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "shell/common/number_text.h"
#include "tools/hand_sketch/document/sketch_painter.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_length_input.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"
#include "tools/hand_sketch/editor/sketch_styles.h"

namespace quillmark::sketch {

namespace {

constexpr const char* kLockedRefusal = "Layer locked—আগে unlock করুন";

// Rounds to a whole number first, so 12.6 is shown as 13 in Bengali digits.
QString bengaliPx(double value) {
    return q(sketchBengaliDigits(std::to_string(std::llround(value))) + "px");
}

QString twoDecimals(double value) {
    return QString::fromStdString(toStringAsFixed(value, 2));
}

}  // namespace

// Takes callbacks, not values, so a repaint reads the dimension and text of that moment. A caller
// that changes them has to call update() for the preview to follow.
SketchDimensionPreview::SketchDimensionPreview(std::function<const SketchDimension*()> dimension,
                                               std::function<std::string()> text, QWidget* parent)
    : QWidget(parent), dimension_(std::move(dimension)), text_(std::move(text)) {
    setObjectName(QStringLiteral("hs-dim-preview"));
    setFixedHeight(74);
    setMinimumWidth(120);
}

void SketchDimensionPreview::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath frame;
    // The half-pixel inset centres the 1 px border on whole pixels, so it is drawn sharp and not
    // cut at the widget's edge.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    canvas.fillPath(frame, QColor(0xF1, 0xF3, 0xF0));
    canvas.setPen(QPen(QColor(0xE0, 0xE3, 0xDE), 1));
    canvas.drawPath(frame);
    const SketchDimension* dimension = dimension_ ? dimension_() : nullptr;
    // When the dimension is gone the empty frame remains.
    if (!dimension) return;
    // Set after the border is drawn, so the sample cannot spill over the rounded corners.
    canvas.setClipPath(frame);
    paintDimensionStylePreview(canvas, size(), *dimension, text_ ? text_() : std::string());
}

// Adds the new dimension to the document before the sheet opens, so that it can be edited live.
// The snapshot is taken before push_back(), so undoing a saved one removes it again. Passing no
// original marks it as new, and closing without saving then erases it.
framework::Future<void> SketchEditor::editDimension(SketchDimension fresh,
                                                    std::optional<std::string> initialText) {
    document.pending.reset();
    std::string snap = snapshot();
    // The remembered style belongs to the "dimension" kind; other kinds keep the style they came
    // with. The given text is set afterwards, and normalize() runs last, over both.
    if (fresh.kind == "dimension" && rememberedDimensionStyle())
        applyDimensionStyle(fresh, *rememberedDimensionStyle());
    if (initialText) fresh.text = *initialText;
    fresh.normalize();
    document.dims.push_back(std::move(fresh));
    return showDimensionSheet(static_cast<int>(document.dims.size()) - 1, std::move(snap),
                              std::nullopt);
}

// Opens the sheet for an existing dimension. The copy passed along is what closing without saving
// puts back; a bad index or a locked dimension ends at once with nothing changed.
framework::Future<void> SketchEditor::editDimension(int index) {
    if (index < 0 || index >= static_cast<int>(document.dims.size()))
        return framework::readyFuture();
    if (document.dims[index].locked) {
        notify(kLockedRefusal);
        return framework::readyFuture();
    }
    return showDimensionSheet(index, snapshot(), document.dims[index].copy());
}

// Takes ownership of the snapshot and tells a new dimension from an existing one by whether
// original is set. The index is used for this first lookup and the selection; later steps go by
// id.
framework::Future<void> SketchEditor::showDimensionSheet(int index, std::string snap,
                                                         std::optional<SketchDimension> original) {
    if (index < 0 || index >= static_cast<int>(document.dims.size()))
        return framework::readyFuture();
    SketchDimension& edited = document.dims[index];
    auto state = std::make_shared<DimensionSheetState>();
    state->dimensionId = edited.id;
    state->text = q(edited.text);
    state->format = detectInputFormat(edited.text, document.unit);
    state->kind = edited.kind;
    state->title = sketchDimensionKindName(edited.kind) + " সেটিংস";
    selection = EditorSelection{"dim", index, -1};
    refresh();

    // Looks the dimension up afresh because a pointer into document.dims would dangle once the
    // vector grows or loses an element. It gives null when the dimension is no longer there, so
    // callers must check.
    auto live = [this, state]() -> SketchDimension* {
        for (auto& d : document.dims)
            if (d.id == state->dimensionId) return &d;
        return nullptr;
    };
    auto builder = [this, state, live](QWidget* parent, std::function<void()> rebuild,
                                       std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        // This pointer only fills the controls while the page is being built. The callbacks must
        // not capture it; they go through live().
        SketchDimension* d = live();
        if (!d) return body;
        const bool linear = state->kind == "dimension";
        auto* preview =
            new SketchDimensionPreview([live]() -> const SketchDimension* { return live(); },
                                       [state] { return state->text.toStdString(); }, body);
        column->addWidget(preview);
        // A change of the dimension itself: kept in range, shown on the canvas and the sheet.
        auto change = [this, live, rebuild](std::function<void(SketchDimension&)> edit) {
            if (SketchDimension* target = live()) {
                edit(*target);
                target->normalize();
            }
            // Chips, swatches and switches are built from the values at build time, so the page is
            // rebuilt to show the new choice.
            if (rebuild) rebuild();
            refresh();
        };
        // Slider changes: the value text follows the handle; the row itself is not rebuilt.
        auto slide = [this, live, preview](std::function<void(SketchDimension&)> edit) {
            if (SketchDimension* target = live()) {
                edit(*target);
                target->normalize();
            }
            preview->update();
            refresh();
        };

        column->addWidget(makeInputFormatChooser(
            state->format,
            [state, rebuild](const std::string& format) {
                // Picking a format changes the field's example at once, but the typed text is not
                // converted until it is saved.
                state->format = format;
                if (rebuild) rebuild();
            },
            body));
        SketchTextFieldOptions field;
        field.label = QStringLiteral("মাপ / লেখা");
        field.hint = QString::fromUtf8(sketchInputFormat(state->format).example);
        field.maxLength = 160;
        field.key = QStringLiteral("hs-dim-text");
        field.onChanged = [this, state, live, preview](const QString& text) {
            // The sheet keeps the text exactly as typed, while the dimension's copy goes through
            // normalize(). There is no rebuild here, since that would replace the field in the
            // middle of typing.
            state->text = text;
            if (SketchDimension* target = live()) {
                target->text = text.toStdString();
                target->normalize();
            }
            preview->update();
            refresh();
        };
        column->addWidget(makeSketchTextField(state->text, field, body));

        if (linear) {
            column->addWidget(makeSketchOptionChips(
                QStringLiteral("Dimension স্টাইল"),
                {{"standard", QStringLiteral("বর্তমান — Open Arrow")},
                 {"filled", QStringLiteral("Filled Arrow")},
                 {"outside", QStringLiteral("Outside Arrow")},
                 {"tick", QStringLiteral("Architectural Tick")},
                 {"dot", QStringLiteral("Dot Marker")},
                 {"plain", QStringLiteral("Plain Line")}},
                d->markerStyle,
                [change](const std::string& v) {
                    change([v](SketchDimension& t) { t.markerStyle = v; });
                },
                body));
        }
        column->addWidget(makeSketchOptionChips(
            QStringLiteral("রেখার ধরন"),
            {{"solid", QStringLiteral("Solid")},
             {"dashed", QStringLiteral("Dashed")},
             {"dotted", QStringLiteral("Dotted")}},
            d->lineStyle,
            [change](const std::string& v) {
                change([v](SketchDimension& t) { t.lineStyle = v; });
            },
            body));
        column->addWidget(makeSketchOptionChips(
            QStringLiteral("লেখার অবস্থান"),
            {{"center", QStringLiteral("রেখার মাঝে")},
             {"above", QStringLiteral("রেখার উপরে")},
             {"below", QStringLiteral("রেখার নিচে")}},
            d->labelPosition,
            [change](const std::string& v) {
                change([v](SketchDimension& t) { t.labelPosition = v; });
            },
            body));
        column->addWidget(makeSketchColorSwatches(
            QStringLiteral("রং"), d->color,
            [change](const std::string& v) { change([v](SketchDimension& t) { t.color = v; }); },
            {}, body));

        auto* width = makeLiveSliderRow(
            QStringLiteral("রেখার পুরুত্ব"), twoDecimals(d->width), d->width, 0.5, 5, 18,
            [slide, live](double value) {
                // Rounds to quarters: 1.37 * 4 = 5.48, rounded to 5, gives 1.25. That matches the
                // slider's 18 steps over 4.5. The returned text is read back from the dimension,
                // so it shows the width as normalize() left it.
                slide([value](SketchDimension& t) { t.width = std::round(value * 4) / 4; });
                const SketchDimension* t = live();
                return twoDecimals(t ? t->width : value);
            },
            body);
        width->setObjectName(QStringLiteral("hs-dim-width"));
        column->addWidget(width);
        auto* font = makeLiveSliderRow(
            QStringLiteral("লেখার সাইজ"), bengaliPx(d->fontSize), d->fontSize, 9, 28, 19,
            [slide](double value) {
                slide([value](SketchDimension& t) { t.fontSize = std::round(value); });
                return bengaliPx(std::round(value));
            },
            body);
        font->setObjectName(QStringLiteral("hs-dim-font"));
        column->addWidget(font);
        if (state->kind == "dimension" || state->kind == "angular") {
            // The sign of the offset says on which side the line lies, so the slider runs both
            // ways while the text shows the bare distance: -28 reads as 28.
            auto* offset = makeLiveSliderRow(
                QStringLiteral("রেখার দূরত্ব"), bengaliPx(std::abs(d->offset)), d->offset, -120, 120,
                240,
                [slide](double value) {
                    slide([value](SketchDimension& t) { t.offset = std::round(value); });
                    return bengaliPx(std::abs(std::round(value)));
                },
                body);
            offset->setObjectName(QStringLiteral("hs-dim-offset"));
            column->addWidget(offset);
        }
        if (linear) {
            auto* marker = makeLiveSliderRow(
                QStringLiteral("Arrow / Tick সাইজ"), bengaliPx(d->markerSize), d->markerSize, 3, 16,
                13,
                [slide](double value) {
                    slide([value](SketchDimension& t) { t.markerSize = std::round(value); });
                    return bengaliPx(std::round(value));
                },
                body);
            marker->setObjectName(QStringLiteral("hs-dim-marker"));
            column->addWidget(marker);
            column->addWidget(makeSketchSwitchRow(
                QStringLiteral("Extension line"), d->extensionLines,
                [change](bool on) { change([on](SketchDimension& t) { t.extensionLines = on; }); },
                false, body));
        }
        column->addWidget(makeSketchSwitchRow(
            QStringLiteral("লেখার সাদা background"), d->labelBackground,
            [change](bool on) { change([on](SketchDimension& t) { t.labelBackground = on; }); },
            false, body));
        if (linear) {
            column->addWidget(makeSketchSwitchRow(
                QStringLiteral("নতুন Dimension-এ এই স্টাইল রাখুন"), state->keepAsDefault,
                [state, rebuild](bool on) {
                    // Both switches below just set a flag in the sheet's state; nothing happens to
                    // other dimensions or to the defaults until the sheet is saved.
                    state->keepAsDefault = on;
                    if (rebuild) rebuild();
                },
                false, body));
            column->addWidget(makeSketchSwitchRow(
                QStringLiteral("সব Dimension-এ appearance প্রয়োগ"), state->applyToAll,
                [state, rebuild](bool on) {
                    state->applyToAll = on;
                    if (rebuild) rebuild();
                },
                false, body));
        }
        auto* buttons = new QWidget(body);
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(makeSheetButton(
            QStringLiteral("ডিফল্ট"),
            [change] {
                change([](SketchDimension& t) {
                    // Takes the defaults of the dimension's own kind, so the button also suits
                    // kinds that lack the linear controls.
                    applyDimensionStyle(t, SketchDimensionStyle::defaultsFor(t.kind));
                });
            },
            QStringLiteral("hs-dim-default"), buttons));
        if (linear) {
            row->addWidget(makeSheetButton(
                QStringLiteral("অন্য পাশে নিন"),
                [change] {
                    // Zero has no other side, so it counts as 28: 0 becomes -28, 28 becomes -28
                    // and -28 becomes 28.
                    change([](SketchDimension& t) { t.offset = -(t.offset == 0 ? 28 : t.offset); });
                },
                QStringLiteral("hs-dim-flip"), buttons));
        }
        column->addWidget(buttons);
        column->addWidget(makeSheetPrimaryButton(
            QStringLiteral("সংরক্ষণ করুন"),
            [this, state, live, rebuild, close] {
                SketchDimension* target = live();
                if (!target) {
                    // An empty result counts as not saved, so the code after the sheet does not
                    // take it for a confirmed edit.
                    close(std::any());
                    return;
                }
                // The chosen format is applied here, then normalize() has the last word on the
                // text. The blank check below looks at that final text, so input of spaces alone
                // is refused; the sheet stays open and is rebuilt to show what was left.
                target->text = formatLengthInput(state->text.toStdString(), state->format);
                target->normalize();
                state->text = q(target->text);
                if (state->text.trimmed().isEmpty()) {
                    notify("মাপ বা লেখা লিখুন");
                    if (rebuild) rebuild();
                    refresh();
                    return;
                }
                close(true);
            },
            QStringLiteral("hs-dim-save"), false, body));
        column->addStretch(1);
        return body;
    };

    return showSheet(state->title, builder)
        .then(whileAlive([this, state, snap, original](const std::any& result) {
            // Null when the sheet was closed without a bool, which leads to the restoring branch
            // below.
            const auto* saved = std::any_cast<bool>(&result);
            auto at =
                std::find_if(document.dims.begin(), document.dims.end(),
                             [&](const SketchDimension& d) { return d.id == state->dimensionId; });
            if (saved && *saved && at != document.dims.end()) {
                // The snapshot dates from before the sheet opened, so the live edits and the
                // changes to other dimensions below are undone together in one step.
                pushUndo(snap);
                // Copied after the final edits, so the loop and the remembered default both use
                // the style as saved.
                const SketchDimensionStyle style = SketchDimensionStyle::of(*at);
                const bool linear = at->kind == "dimension";
                if (linear && state->applyToAll) {
                    for (auto& other : document.dims) {
                        // Skips the dimension just edited and the other kinds, whose styles are
                        // left alone.
                        if (other.id == at->id || other.kind != "dimension") continue;
                        applyDimensionStyle(other, style, true);
                    }
                }
                if (linear && state->keepAsDefault) {
                    // Set in memory for the next new dimension and also written to the store.
                    rememberedDimensionStyle() = style;
                    saveDimensionDefaults(store(), style);
                }
                selection.reset();
                scheduleAutosave();
                refresh();
                notify(sketchDimensionKindName(state->kind) + " সংরক্ষণ হয়েছে");
                return;
            }
            if (at != document.dims.end()) {
                // Not saved: the live edits are already in the document, so they must be taken
                // back here. An existing dimension gets its copy back in the same place, a new one
                // is erased, and no undo step is added in either case.
                if (original)
                    *at = *original;
                else
                    document.dims.erase(at);
            }
            // Cleared after erasing as well, since the selection holds an index that may no longer
            // exist.
            selection.reset();
            scheduleAutosave();
            refresh();
        }));
}

}  // namespace quillmark::sketch
