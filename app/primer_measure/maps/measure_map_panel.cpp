#include "primer_measure/maps/measure_map_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer {

namespace {

MeasureMapLayer* layerAt(MeasureEditorState& state, std::size_t index) {
    auto& layers = state.editor().mapLayers;
    return index < layers.size() ? &layers[index] : nullptr;
}

double wrapDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    // A remainder a rounding error short of a full turn is a full turn.
    return r >= 360.0 - 1e-9 ? 0.0 : r;
}

void changed(MeasureEditorState& state) {
    state.update();
    state.scheduleAutosave();
}

QString keyed(const char* base, std::size_t index, const QString& tail = {}) {
    return QString::fromUtf8(base) + QString::number(index) + tail;
}

QPushButton* button(const QString& text, const QString& key, std::function<void()> onPressed) {
    auto* b = new QPushButton(text);
    framework::setKey(b, key);
    QObject::connect(b, &QPushButton::clicked, b,
                     [onPressed = std::move(onPressed)] { onPressed(); });
    return b;
}

// The card's icon buttons (show or hide, remove) and the page note's bulb: glyphs of the icon
// font, the program's fonts carry no pictographs to write them as text.
constexpr int kPanelIconSize = 20;
const QColor kPanelIconColour(0x45, 0x5a, 0x64);

QPushButton* iconButton(const char* glyph, const QString& key, std::function<void()> onPressed) {
    auto* b = button(QString(), key, std::move(onPressed));
    b->setIcon(namedFontIcon(glyph, kPanelIconColour, kPanelIconSize));
    b->setIconSize(QSize(kPanelIconSize, kPanelIconSize));
    b->setProperty("glyph", QString::fromLatin1(glyph));
    return b;
}

// "ম্যাপের দৃশ্যমানতা " and the percentage in Bengali digits.
QString opacityLine(long percent) {
    return QStringLiteral("ম্যাপের দৃশ্যমানতা ") +
           formatBengaliDigits(QString::number(static_cast<long long>(percent))) +
           QStringLiteral("%");
}

}  // namespace

QString mapTurnLabel(double step) {
    return (step > 0 ? QStringLiteral("+") : QString()) +
           formatBengaliDigits(QString::fromStdString(toStringAsFixed(step, 1))) +
           QStringLiteral("°");
}

double mapLayerOpacity(const MeasureMapLayer& layer) {
    const auto& extra = layer.extra;
    const auto it = extra.is_object() ? extra.find("nativeOpacity") : extra.end();
    if (it == extra.end() || !it->is_number()) return 1.0;
    const double v = it->get<double>();
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0;
}

void turnMapLayer(MeasureEditorState& state, std::size_t index, double step) {
    if (MeasureMapLayer* layer = layerAt(state, index)) {
        layer->rotationDeg = wrapDegrees(layer->rotationDeg + step);
        changed(state);
    }
}

void resetMapLayerTurn(MeasureEditorState& state, std::size_t index) {
    if (MeasureMapLayer* layer = layerAt(state, index)) {
        layer->rotationDeg = 0;
        changed(state);
    }
}

void toggleMapLayerVisible(MeasureEditorState& state, std::size_t index) {
    if (MeasureMapLayer* layer = layerAt(state, index)) {
        layer->visible = !layer->visible;
        changed(state);
    }
}

void nudgeMapLayer(MeasureEditorState& state, std::size_t index, double dx, double dy) {
    MeasureMapLayer* layer = layerAt(state, index);
    if (!layer) return;
    const double zoom = state.viewTransform().m11();
    const double scale = std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
    layer->x += dx / scale;
    layer->y += dy / scale;
    changed(state);
}

void setMapLayerOpacity(MeasureEditorState& state, std::size_t index, double opacity,
                        bool finished) {
    MeasureMapLayer* layer = layerAt(state, index);
    if (!layer) return;
    if (!layer->extra.is_object()) layer->extra = nlohmann::ordered_json::object();
    layer->extra["nativeOpacity"] = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    state.update();
    state.repaint();
    if (finished) state.scheduleAutosave();
}

void removeMapLayerNow(MeasureMapSession& session, std::size_t index) {
    MeasureEditorState& state = session.state();
    auto& layers = state.editor().mapLayers;
    if (index >= layers.size()) return;
    session.sources.releaseMapSource(layers[index]);
    layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(index));
    if (state.selectedMapLayer) {
        if (*state.selectedMapLayer == index) {
            state.selectedMapLayer.reset();
        } else if (*state.selectedMapLayer > index) {
            --*state.selectedMapLayer;
        }
    }
    changed(state);
}

void rotateFirstMap(MeasureEditorState& state, double step) {
    turnMapLayer(state, 0, step);
}

void toggleAllMaps(MeasureEditorState& state) {
    auto& layers = state.editor().mapLayers;
    if (layers.empty()) return;
    const bool anyVisible =
        std::any_of(layers.begin(), layers.end(), [](const auto& l) { return l.visible; });
    for (auto& layer : layers) layer.visible = !anyVisible;
    changed(state);
}

std::optional<std::size_t> mapLayerAt(const MeasureEditorState& state, const MeasurePoint& point) {
    const auto& layers = state.editor().mapLayers;
    for (std::size_t i = layers.size(); i-- > 0;) {
        const MeasureMapLayer& layer = layers[i];
        if (!layer.visible) continue;
        // The point turned back about the layer's centre must fall inside its rectangle.
        const double cx = layer.x + layer.drawWidth / 2;
        const double cy = layer.y + layer.drawHeight / 2;
        const double r = -layer.rotationDeg * M_PI / 180.0;
        const double dx = point.first - cx;
        const double dy = point.second - cy;
        const double ux = dx * std::cos(r) - dy * std::sin(r);
        const double uy = dx * std::sin(r) + dy * std::cos(r);
        if (std::abs(ux) <= std::abs(layer.drawWidth) / 2 &&
            std::abs(uy) <= std::abs(layer.drawHeight) / 2) {
            return i;
        }
    }
    return std::nullopt;
}

void selectMapLayer(MeasureEditorState& state, std::size_t index) {
    if (index >= state.editor().mapLayers.size()) return;
    state.selectedMapLayer = index;
    state.selectedCadText.reset();
    state.cadSelection.clear();
    state.itemSelection().clear();
    state.update();
}

bool hasSurveyPoints(const MeasureEditorState& state) {
    const auto& map = state.editor().document.projectMap;
    const auto it = map.is_object() ? map.find("surveyPoints") : map.end();
    return it != map.end() && survey::isSurveyPointList(*it);
}

bool surveyLabelsVisible(const MeasureEditorState& state) {
    const auto& cad = state.editor().cadDrawing;
    if (!cad || !cad->is_object()) return true;
    const auto visibility = cad->find("visibility");
    if (visibility == cad->end() || !visibility->is_object()) return true;
    const auto entry = visibility->find("SURVEY_LABELS");
    return entry == visibility->end() || *entry != false;
}

framework::Future<bool> confirmMapRemoval(QWidget* context) {
    auto builder = [](QWidget*) -> QWidget* {
        auto* box = new QWidget();
        framework::setKey(box, QStringLiteral("map-remove-dialog"));
        auto* column = new QVBoxLayout(box);
        column->addWidget(dialogTitle(QStringLiteral("এই ম্যাপ সরাবেন?")));
        column->addWidget(dialogText(
            QStringLiteral("প্লট ও পরিমাপ থাকবে। ম্যাপ ফিরিয়ে আনতে ফাইলটি আবার খুলতে হবে।")));
        auto* row = new QHBoxLayout();
        auto* keep = dialogAnswerButton(QStringLiteral("রাখুন"), false);
        framework::setKey(keep, QStringLiteral("map-remove-keep"));
        auto* remove = dialogAnswerButton(QStringLiteral("সরান"), true, DialogButtonKind::filled);
        framework::setKey(remove, QStringLiteral("map-remove-confirm"));
        row->addStretch();
        row->addWidget(keep);
        row->addWidget(remove);
        column->addLayout(row);
        return box;
    };
    return showLightThemedDialogFor<bool>(context, builder)
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

MeasureMapPanel::MeasureMapPanel(MeasureMapSessionPtr session, QWidget* parent)
    : QWidget(parent), session_(std::move(session)) {
    framework::setKey(this, QStringLiteral("measure-map-panel"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void MeasureMapPanel::rebuild() {
    if (content_) {
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    const auto& layers = session_->state().editor().mapLayers;
    for (std::size_t i = 0; i < layers.size(); ++i) column->addWidget(buildCard(i));
    if (layers.size() < static_cast<std::size_t>(kMaxMapLayers)) {
        column->addWidget(button(QStringLiteral("Device থেকে আরেকটি ম্যাপ"),
                                 QStringLiteral("map-panel-add-device"),
                                 [this] { addMaps(false); }));
        column->addWidget(button(QStringLiteral("Cloud থেকে আরেকটি ম্যাপ"),
                                 QStringLiteral("map-panel-add-cloud"), [this] { addMaps(true); }));
    }
    if (QWidget* pages = buildPageSection()) column->addWidget(pages);
    column->addStretch();
    layout_->addWidget(content_);
}

QWidget* MeasureMapPanel::buildCard(std::size_t i) {
    const MeasureMapLayer& layer = session_->state().editor().mapLayers[i];
    auto* card = new QWidget();
    framework::setKey(card, keyed("map-layer-card-", i));
    auto* column = new QVBoxLayout(card);
    std::weak_ptr<MeasureMapSession> weak = session_;
    // Every action changes the state, then the panel shows it (after the click has returned).
    auto act = [this, weak](std::function<void(MeasureEditorState&)> change) {
        return [this, weak, change = std::move(change)] {
            auto s = weak.lock();
            if (!s || !s->editorOpen()) return;
            change(s->state());
            QMetaObject::invokeMethod(
                this, [this] { rebuild(); }, Qt::QueuedConnection);
        };
    };

    auto* head = new QHBoxLayout();
    auto* eye =
        iconButton(layer.visible ? "visibility" : "visibility_off", keyed("map-layer-visible-", i),
                   act([i](MeasureEditorState& s) { toggleMapLayerVisible(s, i); }));
    eye->setToolTip(layer.visible ? QStringLiteral("লুকান") : QStringLiteral("দেখান"));
    head->addWidget(eye);
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(QString::fromStdString(layer.name));
    framework::setKey(title, keyed("map-layer-title-", i));
    auto* rotation = new QLabel(
        formatBengaliDigits(QString::fromStdString(toStringAsFixed(layer.rotationDeg, 1))) +
        QStringLiteral("°"));
    framework::setKey(rotation, keyed("map-layer-rotation-", i));
    titles->addWidget(title);
    titles->addWidget(rotation);
    head->addLayout(titles, 1);
    auto* remove = iconButton("close", keyed("map-layer-remove-", i), [this, weak, i] {
        auto ask = confirmRemove ? confirmRemove : confirmMapRemoval;
        QPointer<MeasureMapPanel> panel(this);
        ask(this).then([panel, weak, i](bool yes) {
            auto s = weak.lock();
            if (!yes || !s || !s->editorOpen()) return;
            removeMapLayerNow(*s, i);
            if (panel) panel->rebuild();
        });
    });
    remove->setToolTip(QStringLiteral("ম্যাপ সরান"));
    head->addWidget(remove);
    column->addLayout(head);

    auto* turns = new QHBoxLayout();
    int n = 0;
    for (double step : kMapTurnSteps) {
        turns->addWidget(
            button(mapTurnLabel(step), keyed("map-layer-turn-", i, "-") + QString::number(n++),
                   act([i, step](MeasureEditorState& s) { turnMapLayer(s, i, step); })));
    }
    column->addLayout(turns);

    const double opacity = mapLayerOpacity(layer);
    auto* opacityText =
        new QLabel(opacityLine(std::lround(opacity * 100)));
    framework::setKey(opacityText, keyed("map-layer-opacity-text-", i));
    column->addWidget(opacityText);
    auto* slider = new QSlider(Qt::Horizontal);
    framework::setKey(slider, keyed("map-layer-opacity-", i));
    slider->setRange(0, 1000);
    slider->setValue(static_cast<int>(std::lround(opacity * 1000)));
    connect(slider, &QSlider::valueChanged, slider, [weak, i, opacityText, slider](int value) {
        auto s = weak.lock();
        if (!s || !s->editorOpen()) return;
        // Only a drag waits for its release; a step without one (a click beside the handle, an
        // arrow key) is the whole change and is saved at once.
        setMapLayerOpacity(s->state(), i, value / 1000.0, !slider->isSliderDown());
        opacityText->setText(opacityLine(std::lround(value / 10.0)));
    });
    connect(slider, &QSlider::sliderReleased, slider, [weak, i, slider] {
        auto s = weak.lock();
        if (s && s->editorOpen()) setMapLayerOpacity(s->state(), i, slider->value() / 1000.0, true);
    });
    column->addWidget(slider);

    auto* nudges = new QHBoxLayout();
    const struct {
        const char* text;
        const char* key;
        double dx;
        double dy;
    } moves[] = {{"←", "left", -kMapNudgePixels, 0},
                 {"↑", "up", 0, -kMapNudgePixels},
                 {"↓", "down", 0, kMapNudgePixels},
                 {"→", "right", kMapNudgePixels, 0}};
    for (const auto& m : moves) {
        nudges->addWidget(button(QString::fromUtf8(m.text),
                                 keyed("map-layer-nudge-", i, "-") + QString::fromUtf8(m.key),
                                 act([i, dx = m.dx, dy = m.dy](MeasureEditorState& s) {
                                     nudgeMapLayer(s, i, dx, dy);
                                 })));
    }
    nudges->addWidget(button(QStringLiteral("Rotate Reset"), keyed("map-layer-reset-", i),
                             act([i](MeasureEditorState& s) { resetMapLayerTurn(s, i); })));
    column->addLayout(nudges);
    return card;
}

QWidget* MeasureMapPanel::buildPageSection() {
    const mapfolders::MapSourcePtr source = session_->sources.activeSource;
    if (!source || !(source->isPdf() || source->isTiff()) || source->pageCount() < 2) {
        return nullptr;
    }
    const int page = session_->state().pdfPage;
    const int count = source->pageCount();
    auto* section = new QWidget();
    auto* column = new QVBoxLayout(section);
    auto* title = new QLabel(QString::fromUtf8(source->isPdf() ? "PDF" : "TIFF") +
                             QStringLiteral(" পাতা ") + formatBengaliDigits(QString::number(page)) +
                             QStringLiteral(" / ") + formatBengaliDigits(QString::number(count)));
    framework::setKey(title, QStringLiteral("map-page-title"));
    column->addWidget(title);
    auto* row = new QHBoxLayout();
    std::weak_ptr<MeasureMapSession> weak = session_;
    auto go = [this, weak](int target) {
        return [this, weak, target] {
            auto s = weak.lock();
            if (!s) return;
            if (onClose) onClose();
            switchMapPage(s, target);
        };
    };
    auto* previous =
        button(QStringLiteral("আগের পাতা"), QStringLiteral("map-page-previous"), go(page - 1));
    previous->setEnabled(page >= 2);
    auto* next = button(QStringLiteral("পরের পাতা"), QStringLiteral("map-page-next"), go(page + 1));
    next->setEnabled(page < count);
    row->addWidget(previous);
    row->addWidget(next);
    column->addLayout(row);
    auto* noteRow = new QHBoxLayout();
    auto* bulb = new QLabel();
    framework::setKey(bulb, QStringLiteral("map-page-note-icon"));
    bulb->setPixmap(namedFontIcon("lightbulb_outline", kPanelIconColour, kPanelIconSize)
                        .pixmap(kPanelIconSize, kPanelIconSize));
    noteRow->addWidget(bulb, 0, Qt::AlignTop);
    auto* note =
        new QLabel(QStringLiteral("অন্য পাতা খুললে বর্তমান প্লট ও লাইন সরবে। আগে Project সেভ করুন।"));
    note->setWordWrap(true);
    framework::setKey(note, QStringLiteral("map-page-note"));
    noteRow->addWidget(note, 1);
    column->addLayout(noteRow);
    return section;
}

void MeasureMapPanel::addMaps(bool cloud) {
    auto s = session_;
    const MeasureEditor& editor = s->state().editor();
    const bool add = !editor.mapLayers.empty() || editor.cadDrawing.has_value();
    if (onClose) onClose();
    if (cloud) {
        addMapFromCloud(s, add);
    } else {
        addMapFromFile(s, add);
    }
}

}  // namespace quillmark::primer
