/*
 * Computes how many feet a map pixel stands for from an inches-per-mile value, writes that scale
 * into the editor state and builds the widget where it is chosen or typed. A chip, the apply
 * button and the return key all end in applyMapScale, which checks the value, records the undo
 * step and only then changes the drawing; the widget then rebuilds itself from the state. The
 * typed text and the chosen DPI are kept in the editor state, so they outlive a rebuild. Applying
 * can take the widget away, so its handlers check that it still exists before touching it again.
 */
#include "primer_measure/maptools/map_scale_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/maptools/label_size_rescale.h"
#include "primer_measure/maptools/panel_chips.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/common/bengali_text.h"

namespace quillmark::primer {

namespace {

// The field's text of a scale: no decimals.
QString wholeScaleText(double inches) {
    // The bound keeps llround within the range of its integer result; beyond it, or for a value
    // that is not finite, the text is empty. A scale of 16.5 gives "17".
    if (!std::isfinite(inches) || std::abs(inches) >= 1e15) return {};
    return QString::number(std::llround(inches));
}

// Without an active source the map counts as a scan, so the DPI choice is offered.
bool mainMapIsPdf(const MeasureMapSession& session) {
    return session.sources.activeSource && session.sources.activeSource->isPdf();
}

}  // namespace

// Takes the feet per source pixel and divides by `a`, the drawn width per source pixel of the
// first layer. At 16 inches per mile and 300 DPI a scan pixel is 5280 / 4800 = 1.1 feet; drawn at
// twice its width, the result is 0.55. `inches` is a divisor, so callers pass a finite value above
// 0.
double mapFeetPerPixel(MeasureMapSession& session, double inches) {
    const MeasureEditorState& state = session.state();
    const auto& layers = state.editor().mapLayers;
    const mapfolders::MapSourcePtr& source = session.sources.activeSource;
    double a = 1;
    if (!layers.empty() && source) {
        const double ratio = layers.front().drawWidth / source->sourceWidth();
        // A layer of no width, or a source that reports none, leaves the map unscaled.
        if (std::isfinite(ratio) && ratio > 0) a = ratio;
    }
    if (source && source->isPdf()) return kFeetPerMile / inches / kPdfPageDpi / a;
    return kFeetPerMile / (inches * state.sourceDpi) / a;
}

// Both refusals return before the undo step is pushed, so a rejected value leaves neither a
// history entry nor a changed state.
void applyMapScale(MeasureMapSession& session, std::optional<double> inches,
                   const MapScaleServices& services) {
    MeasureEditorState& state = session.state();
    MeasureEditor& editor = state.editor();
    if (editor.cadDrawing && editor.mapLayers.empty()) {
        state.toast(QString::fromUtf8(kCadKeepsItsUnit), false);
        return;
    }
    if (!inches || !std::isfinite(*inches) || !(*inches > 0)) {
        state.toast(QString::fromUtf8(kInvalidMapScale), true);
        return;
    }
    const double value = *inches;
    pushMeasureUndo(state, kUndoScaleSet);
    // Taken before mapScale is overwritten, because the label rescaling needs the scale being left
    // as well as the new one.
    const std::optional<double> previous = mapScaleRounded(state);
    state.mapScale = value;
    state.scaleFieldText = wholeScaleText(value);
    if (!editor.cadDrawing) {
        editor.document.feetPerPixel = mapFeetPerPixel(session, value);
        if (services.rescaleSizes) {
            services.rescaleSizes(editor.document.drawingStyle, value, previous);
        } else {
            rescaleLabelSizes(editor.document.drawingStyle, value, previous);
        }
    } else {
        // The CAD drawing's feetPerPixel stays and the layers are sized to fit it. At 16 inches
        // per mile and 300 DPI a source pixel is 1.1 feet; with 0.5 feet per drawing unit, a scan
        // 3000 pixels wide is drawn 3000 × 1.1 / 0.5 = 6600 units wide.
        const double fpp = editor.document.feetPerPixel;
        for (MeasureMapLayer& layer : editor.mapLayers) {
            const mapfolders::MapSourcePtr source = session.sources.sourceOf(layer);
            // Without a usable drawing unit no size follows; the layer keeps its own.
            if (!source || !(fpp > 0) || !std::isfinite(fpp)) continue;
            const double d = source->isPdf() ? kFeetPerMile / value / kPdfPageDpi
                                             : kFeetPerMile / value / state.sourceDpi;
            layer.drawWidth = source->sourceWidth() * d / fpp;
            layer.drawHeight = source->sourceHeight() * d / fpp;
        }
    }
    state.openPanelName.reset();
    state.setStatusHint(QString::fromUtf8(kScaleSetHint));
    state.update();
    state.scheduleAutosave();
}

// A current value of 240 is appended after 600 rather than sorted in; the DPI box relies on
// finding the current value in this list.
std::vector<int> scanDpiChoices(int current) {
    std::vector<int> out(std::begin(kScanDpiChoices), std::end(kScanDpiChoices));
    if (std::find(out.begin(), out.end(), current) == out.end()) out.push_back(current);
    return out;
}

QString mapScalePresetLabel(double inches) {
    return QString::number(std::llround(inches)) + QString::fromUtf8("″ = ১ মাইল");
}

MapScalePanel::MapScalePanel(MeasureMapSessionPtr session, MapScaleServices services,
                             QWidget* parent)
    : QWidget(parent), session_(std::move(session)), services_(std::move(services)) {
    framework::setKey(this, QStringLiteral("map-scale-panel"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Runs again after an applied or refused scale, so the old content must go first; field_ points
// into it and is cleared along with it.
void MapScalePanel::rebuild() {
    if (content_) {
        // Out of the tree at once (a control inside may be the one calling); freed later.
        layout_->removeWidget(content_);
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
        field_ = nullptr;
    }
    if (!session_) return;
    MeasureEditorState& state = session_->state();
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);

    column->addWidget(panelSectionHeader(QString::fromUtf8("ম্যাপের স্কেল")));
    auto* presets = new QHBoxLayout();
    const bool scaled = state.editor().document.feetPerPixel > 0;
    // The handlers that use this pointer do not extend the session's life, even while old content
    // is still waiting for its deferred deletion.
    std::weak_ptr<MeasureMapSession> weak = session_;
    for (double preset : kMapScalePresets) {
        // No chip is marked while the drawing has no scale, whatever mapScale holds. The
        // comparison is exact, so 16.2 marks none.
        const bool chosen = scaled && state.mapScale == preset;
        presets->addWidget(scaleChoiceChip(
            mapScalePresetLabel(preset), chosen,
            [this, weak, preset] {
                auto s = weak.lock();
                if (!s) return;
                // The state update may take the panel off the screen.
                QPointer<MapScalePanel> self(this);
                applyMapScale(*s, preset, services_);
                if (self) rebuild();
            },
            QStringLiteral("map-scale-preset-") + QString::number(std::llround(preset))));
    }
    presets->addStretch();
    column->addLayout(presets);

    column->addWidget(panelSectionHeader(QString::fromUtf8("নিজের মান · কত ইঞ্চি = ১ মাইল")));
    auto* row = new QHBoxLayout();
    field_ = new QLineEdit(state.scaleFieldText, content_);
    framework::setKey(field_, QStringLiteral("map-scale-field"));
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(field_, 1);
    row->addWidget(new QLabel(QString::fromUtf8("ইঞ্চি")));
    // textEdited fires for the user's typing but not for setText, so only typed text is copied to
    // the state, from where the next rebuild fills the field.
    QObject::connect(field_, &QLineEdit::textEdited, field_, [weak](const QString& text) {
        if (auto s = weak.lock()) s->state().scaleFieldText = text;
    });
    QObject::connect(field_, &QLineEdit::returnPressed, this, [this] { applyTyped(); });
    if (!mainMapIsPdf(*session_)) {
        auto* dpi = new QComboBox(content_);
        framework::setKey(dpi, QStringLiteral("map-scale-dpi"));
        const std::vector<int> choices = scanDpiChoices(state.sourceDpi);
        for (int choice : choices) {
            dpi->addItem(QString::number(choice) + QStringLiteral(" DPI"), choice);
        }
        dpi->setCurrentIndex(dpi->findData(state.sourceDpi));
        // Only the DPI: the scale follows at the next apply.
        QObject::connect(dpi, &QComboBox::activated, dpi, [weak, dpi](int index) {
            if (auto s = weak.lock()) s->state().sourceDpi = dpi->itemData(index).toInt();
        });
        row->addWidget(dpi);
    }
    auto* apply = new QPushButton(QString::fromUtf8("প্রয়োগ"), content_);
    framework::setKey(apply, QStringLiteral("map-scale-apply"));
    QObject::connect(apply, &QPushButton::clicked, this, [this] { applyTyped(); });
    row->addWidget(apply);
    auto* calibration = new QPushButton(QStringLiteral("Calibration"), content_);
    framework::setKey(calibration, QStringLiteral("map-scale-calibration"));
    QObject::connect(calibration, &QPushButton::clicked, calibration, [weak] {
        if (auto s = weak.lock()) selectTool(s->state(), MeasureEditorTool::calibration);
    });
    row->addWidget(calibration);
    column->addLayout(row);
    column->addStretch();
    layout_->addWidget(content_);
}

// Text that does not parse is passed on as no value, which applyMapScale answers with a toast. The
// rebuild then shows the text kept in the state: the whole-number form after success, the typed
// text after a refusal.
void MapScalePanel::applyTyped() {
    if (!session_ || !field_) return;
    const std::string typed = field_->text().toStdString();
    QPointer<MapScalePanel> self(this);
    applyMapScale(*session_, parseBengaliDecimal(typed), services_);
    if (self) rebuild();
}

}  // namespace quillmark::primer
