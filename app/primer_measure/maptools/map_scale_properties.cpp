/*
 * Lets the user set the paper scale, scan DPI and rotation of the selected map layer in a dialog,
 * and resizes that one layer to match. editMapScale gathers the layer's measurements and starting
 * texts, shows the dialog and waits; confirming reads the fields into a MapScaleInput, and
 * applyMapScaleProperties then writes it to the layer. Because the layer list may change during
 * the wait, the layer is looked up again by identity before anything is written. The drawing's
 * feetPerPixel is read but not changed. The entered inches and DPI are stored with the layer, so
 * the next opening starts from them instead of recomputing them.
 */
#include "primer_measure/maptools/map_scale_properties.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/maptools/map_layer_identity.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark::primer {

namespace {

using framework::Future;
using framework::readyFuture;

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Infinity and NaN count as no number, so later checks only have to test the sign.
std::optional<double> readNumber(const QString& text) {
    const auto value = parseBengaliDecimal(text.toStdString());
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

QString trimmed(double value, int decimals) {
    return QString::fromStdString(trimNumberText(value, decimals));
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    return QString::fromStdString(toStringAsFixed(value, decimals));
}

// Shared by the dialog's handlers through a shared_ptr. The line edits belong to the dialog's
// widget tree, so these pointers are usable only while the dialog exists.
struct DialogFields {
    QLineEdit* inches = nullptr;
    QLineEdit* ratio = nullptr;
    QLineEdit* dpi = nullptr;
    QLineEdit* rotation = nullptr;
    bool linking = false;

    MapScaleTexts texts() const {
        return {inches->text(), ratio->text(), dpi->text(), rotation->text()};
    }
};

QLineEdit* field(QWidget* parent, const QString& text, const char* key) {
    auto* edit = new QLineEdit(text, parent);
    framework::setKey(edit, QString::fromUtf8(key));
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

QWidget* labelled(const QString& label, QLineEdit* edit, const QString& prefix,
                  const QString& suffix) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(label));
    auto* row = new QHBoxLayout();
    if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix));
    row->addWidget(edit, 1);
    if (!suffix.isEmpty()) row->addWidget(new QLabel(suffix));
    column->addLayout(row);
    return box;
}

}  // namespace

// Measures the layer as it is drawn now. The pixel size comes from the source when there is one,
// else from the layer's own image.
MapLayerScaleFacts mapLayerScaleFacts(MeasureMapSession& session, const MeasureMapLayer& layer) {
    const MeasureEditorState& state = session.state();
    const mapfolders::MapSourcePtr source = session.sources.sourceOf(layer);
    MapLayerScaleFacts facts;
    facts.pdf = (layer.source && layer.source->isPdf) || (source && source->isPdf());
    if (source) {
        facts.sourceWidth = source->sourceWidth();
        facts.sourceHeight = source->sourceHeight();
    } else {
        facts.sourceWidth = layer.image.width();
        facts.sourceHeight = layer.image.height();
    }
    const auto stored =
        layer.extra.is_object() ? layer.extra.find("nativeScaleDpi") : layer.extra.end();
    const bool storedDpi = stored != layer.extra.end() && stored->is_number();
    // The order decides which DPI wins: the fixed page DPI for a PDF, even if a number is stored;
    // then the number stored with the layer; then a positive value reported by the source; last
    // the estimate of mapLayerScanDpi.
    if (facts.pdf) {
        facts.scanDpi = kPdfPageDpi;
    } else if (storedDpi) {
        facts.scanDpi = stored->get<double>();
    } else if (const auto own = source ? source->reportedDpi() : std::nullopt; own && *own > 0) {
        facts.scanDpi = *own;
    } else {
        facts.scanDpi = mapLayerScanDpi(state, layer);
    }
    // A layer 6000 units wide from a source of 3000 pixels, at 0.5 feet per unit, gives 2 × 0.5 =
    // 1 foot per source pixel. A drawing without a scale (feetPerPixel 0) gives 0.
    facts.feetPerSourcePixel =
        layer.drawWidth / facts.sourceWidth * state.editor().document.feetPerPixel;
    return facts;
}

// A stored number wins over the measured size, so what the user entered comes back without
// rounding drift.
double startingInchesPerMile(const MapLayerScaleFacts& facts, const MeasureMapLayer& layer) {
    if (layer.extra.is_object()) {
        const auto stored = layer.extra.find("nativeScaleInches");
        if (stored != layer.extra.end() && stored->is_number()) return stored->get<double>();
    }
    // At 1.1 feet per pixel and 300 DPI one inch of paper covers 330 feet, and 5280 / 330 = 16
    // inches per mile. With 0 feet per pixel the division gives infinity, which mapScaleTexts
    // turns into an empty field.
    return kFeetPerMile / (facts.feetPerSourcePixel * facts.scanDpi);
}

MapScaleTexts mapScaleTexts(const MapLayerScaleFacts& facts, const MeasureMapLayer& layer) {
    const double inches = startingInchesPerMile(facts, layer);
    MapScaleTexts texts;
    texts.inches = std::isfinite(inches) ? trimmed(inches, 4) : QString();
    if (const auto ratio = ratioFromInchesPerMile(inches)) texts.ratio = trimmed(*ratio, 2);
    texts.dpi = fixed(facts.scanDpi, 2);
    texts.rotation = fixed(layer.rotationDeg, 2);
    return texts;
}

// None means that the other field is left as it stands, so half-typed text does not clear the
// ratio.
std::optional<QString> ratioTextForInches(const QString& inches) {
    const auto value = readNumber(inches);
    if (!value) return std::nullopt;
    const auto ratio = ratioFromInchesPerMile(*value);
    if (!ratio) return std::nullopt;
    return trimmed(*ratio, 2);
}

// The inverse of ratioTextForInches: 3960 gives 63360 / 3960 = 16. Zero and negative ratios are
// refused before the division.
std::optional<QString> inchesTextForRatio(const QString& ratio) {
    const auto value = readNumber(ratio);
    if (!value || !(*value > 0)) return std::nullopt;
    return trimmed(kInchesPerMile / *value, 4);
}

// The ratio text is not read, since the linked inches field carries the same scale. Rotation may
// be any finite number, negative or above 360. The drawing needs a positive, finite feetPerPixel
// because applyMapScaleProperties divides by it.
std::optional<MapScaleInput> readMapScaleInput(const MeasureEditorState& state,
                                               const MapScaleTexts& texts) {
    const auto inches = readNumber(texts.inches);
    const auto dpi = readNumber(texts.dpi);
    const auto rotation = readNumber(texts.rotation);
    if (!inches || !dpi || !rotation) return std::nullopt;
    if (!(*inches > 0) || !(*dpi > 0)) return std::nullopt;
    const double fpp = state.editor().document.feetPerPixel;
    if (!(fpp > 0) || !std::isfinite(fpp)) return std::nullopt;
    return MapScaleInput{*inches, *dpi, *rotation};
}

// Expects input that passed readMapScaleInput, as the inches, the DPI and the drawing's
// feetPerPixel are divisors here. An index outside the list returns before the undo step is
// recorded.
void applyMapScaleProperties(MeasureMapSession& session, std::size_t index,
                             const MapScaleInput& input) {
    MeasureEditorState& state = session.state();
    auto& layers = state.editor().mapLayers;
    if (index >= layers.size()) return;
    const MapLayerScaleFacts facts = mapLayerScaleFacts(session, layers[index]);
    pushMeasureUndo(state, kUndoMapScaleProperties);
    // Drawing units per source pixel. For 16 inches per mile, 300 DPI and 0.5 feet per unit it is
    // 5280 / 16 / 300 / 0.5 = 2.2, so 3000 source pixels become 6600 units.
    const double k = kFeetPerMile / input.inches / input.dpi / state.editor().document.feetPerPixel;
    MeasureMapLayer& layer = layers[index];
    // Both sides are computed from the source size with the same factor, so a layer that was
    // stretched gets the source's proportions back.
    layer.drawWidth = facts.sourceWidth * k;
    layer.drawHeight = facts.sourceHeight * k;
    layer.rotationDeg = input.rotation;
    // Assigning by key throws on a JSON array, string or number, so anything but an object is
    // replaced first.
    if (!layer.extra.is_object()) layer.extra = nlohmann::ordered_json::object();
    layer.extra["nativeScaleInches"] = input.inches;
    layer.extra["nativeScaleDpi"] = input.dpi;
    state.update();
    state.scheduleAutosave();
}

// Without an open editor or a valid selected layer the future is ready at once and no dialog
// appears.
Future<void> editMapScale(const MeasureMapSessionPtr& session) {
    if (!session || !session->editorOpen()) return readyFuture();
    MeasureEditorState& state = session->state();
    const auto& layers = state.editor().mapLayers;
    if (!state.selectedMapLayer || *state.selectedMapLayer >= layers.size()) return readyFuture();
    const std::size_t index = *state.selectedMapLayer;
    const MeasureMapLayer& layer = layers[index];
    // The facts, texts and identity are copied out before the dialog opens. The `layer` reference
    // must not be used in the builder or the answer handler, since the list can change before they
    // run.
    const MapLayerScaleFacts facts = mapLayerScaleFacts(*session, layer);
    const MapScaleTexts start = mapScaleTexts(facts, layer);
    const double inches = startingInchesPerMile(facts, layer);
    // The current scale is shown only when the drawing has a scale and the layer a measurable
    // size. The value is the starting inches, so a stored number is shown in preference to the
    // measured one.
    const bool showCurrent = state.editor().document.feetPerPixel > 0 &&
                             facts.feetPerSourcePixel > 0 && std::isfinite(inches);
    const QString current =
        showCurrent ? QString::fromStdString(formatMapScaleText(inches)) : QString();
    const QString name = QString::fromStdString(layer.name);
    const nlohmann::ordered_json identity = mapLayerIdentity(layer, index);
    std::weak_ptr<MeasureMapSession> weak = session;

    auto builder = [=](QWidget*) -> QWidget* {
        auto* box = new QWidget();
        framework::setKey(box, QStringLiteral("map-scale-properties"));
        box->setFixedWidth(360);
        auto* column = new QVBoxLayout(box);
        auto* header = new QHBoxLayout();
        auto* mapIcon = new QLabel();
        framework::setKey(mapIcon, QStringLiteral("map-scale-properties-icon"));
        showSign(mapIcon, QStringLiteral("map"), 24, QColor(0x4f, 0x46, 0xe5));
        header->addWidget(mapIcon, 0, Qt::AlignTop);
        auto* titles = new QVBoxLayout();
        titles->addWidget(dialogTitle(utf8("স্কেল প্রপার্টিজ")));
        auto* sub = new QLabel(name);
        // A layer name containing markup is shown literally instead of being rendered as rich
        // text.
        sub->setTextFormat(Qt::PlainText);
        titles->addWidget(sub);
        header->addLayout(titles, 1);
        column->addLayout(header);
        if (showCurrent) {
            auto* row = new QHBoxLayout();
            row->addWidget(new QLabel(utf8("এখনকার স্কেল")));
            auto* value = new QLabel(current);
            framework::setKey(value, QStringLiteral("map-scale-current"));
            row->addWidget(value, 1);
            column->addLayout(row);
        }
        auto fields = std::make_shared<DialogFields>();
        // The fields get their starting texts before the link handlers are connected, so filling
        // them does not make one recompute the other.
        fields->inches = field(box, start.inches, "map-scale-inches");
        fields->ratio = field(box, start.ratio, "map-scale-ratio");
        fields->dpi = field(box, start.dpi, "map-scale-dpi-field");
        // A PDF's DPI is fixed by mapLayerScaleFacts, so the field only displays it; its text is
        // still read on confirm.
        fields->dpi->setReadOnly(facts.pdf);
        fields->rotation = field(box, start.rotation, "map-scale-rotation");
        auto* grid = new QGridLayout();
        grid->addWidget(labelled(utf8("১ মাইলে ইঞ্চি"), fields->inches, {}, utf8("ইঞ্চি")), 0, 0);
        grid->addWidget(labelled(utf8("অনুপাত"), fields->ratio, utf8("১ : "), {}), 0, 1);
        grid->addWidget(labelled(utf8("মূল স্ক্যানের DPI"), fields->dpi, {}, {}), 1, 0);
        grid->addWidget(labelled(utf8("ঘূর্ণন"), fields->rotation, {}, QStringLiteral("°")), 1, 1);
        column->addLayout(grid);
        // Each of the linked fields rewrites the other; the flag keeps a rewrite from echoing.
        QObject::connect(fields->inches, &QLineEdit::textChanged, box, [fields](const QString& t) {
            if (fields->linking) return;
            if (const auto ratio = ratioTextForInches(t)) {
                // setText fires the ratio's textChanged at once. Without the flag that handler
                // would write the inches back, rounded to 4 decimals, into the field still being
                // typed in.
                fields->linking = true;
                fields->ratio->setText(*ratio);
                fields->linking = false;
            }
        });
        QObject::connect(fields->ratio, &QLineEdit::textChanged, box, [fields](const QString& t) {
            if (fields->linking) return;
            if (const auto inchesText = inchesTextForRatio(t)) {
                fields->linking = true;
                fields->inches->setText(*inchesText);
                fields->linking = false;
            }
        });
        auto* note = dialogText(
            utf8("শুধু এই ম্যাপের আকার বদলাবে। আঁকা প্লট বা অন্য ম্যাপের স্কেল বদলাবে না। ১৬″ = ১ মাইল "
                 "আর ১ : ৩৯৬০ একই স্কেল, যেকোনোটি লিখুন।"));
        column->addWidget(note);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch();
        // Cancelling answers with an empty std::any, which the cast in the answer handler turns
        // into a null pointer, so nothing is applied.
        auto* cancel = dialogAnswerButton(utf8("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("map-scale-cancel"));
        buttons->addWidget(cancel);
        auto* apply = dialogButton(utf8("প্রয়োগ"), DialogButtonKind::filled);
        framework::setKey(apply, QStringLiteral("map-scale-confirm"));
        QObject::connect(apply, &QPushButton::clicked, apply, [apply, fields, weak] {
            auto s = weak.lock();
            if (!s) return;
            // The texts are checked against the editor state at the moment of the click. Refused
            // input shows a toast and leaves the dialog open with the typed texts in place.
            if (const auto input = readMapScaleInput(s->state(), fields->texts())) {
                framework::closeModal(apply, *input);
            } else {
                s->state().toast(utf8(kInvalidScaleProperties), true);
            }
        });
        buttons->addWidget(apply);
        column->addLayout(buttons);
        return box;
    };
    return showEditorDialog(state, builder).then([weak, identity](const std::any& answer) {
        // The cast succeeds only for exactly the type given to closeModal, so the two must be
        // changed together.
        const auto* input = std::any_cast<MapScaleInput>(&answer);
        auto s = weak.lock();
        if (!input || !s || !s->editorOpen()) return;
        // The layer removed meanwhile: nothing changes and no undo step is recorded.
        if (const auto index = findMapLayer(s->state(), identity)) {
            applyMapScaleProperties(*s, *index, *input);
        }
    });
}

}  // namespace quillmark::primer
