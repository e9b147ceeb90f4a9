/*
 * Moves a map layer so that two base points on it land on two places tapped on the drawing.
 * startMapAlign settles the layer and the mode through dialogs and arms the tool; mapAlignTap then
 * collects points in state.pickedPoints, base pair first and target pair second. The fourth point
 * leads to finishMapAlign, which solves the fit, shows it for review and applies it as one undo
 * step. The layer is remembered by identity and looked up again at each stage, and StateGuard is
 * asked after each dialog before the state is touched.
 */
#include "primer_measure/maptools/map_alignment.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/maptools/map_layer_identity.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;
using framework::Future;
using framework::readyFuture;

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr int kDialogWidth = 360;

// Whether a step that waited for the user may still change the editor: the editor lives, is
// still shown and its state has not ended. The screen owns the state, so a shown editor means a
// live state.
struct StateGuard {
    // Held weakly so that a waiting dialog step does not keep a closed editor alive.
    std::weak_ptr<MeasureEditor> editor;
    MeasureEditorState* state;

    explicit StateGuard(MeasureEditorState& s) : editor(s.editorPtr()), state(&s) {}
    MeasureEditorState* live() const {
        auto e = editor.lock();
        // The order matters: the state pointer is read only after the editor has proved to be
        // alive and mounted, because the state may be gone together with its screen.
        if (!e || !e->mounted() || e != state->editorPtr() || state->disposed()) return nullptr;
        return state;
    }
};

// Brings an angle into 0 up to but not including 360. fmod keeps the sign, so -30 stays -30 and
// becomes 330.
double wrapDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which has to read as 0.
    return r >= 360.0 ? 0.0 : r;
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

QWidget* dialogBox(const char* key) {
    auto* box = new QWidget();
    framework::setKey(box, QString::fromUtf8(key));
    box->setFixedWidth(kDialogWidth);
    return box;
}

QWidget* dialogHeader(const QString& title, const QString& subtitle) {
    auto* header = new QWidget();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel();
    framework::setKey(icon, QStringLiteral("map-dialog-icon"));
    showSign(icon, QStringLiteral("map"), 24, QColor(0x4f, 0x46, 0xe5));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->addWidget(dialogTitle(title));
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle);
        // The subtitle carries a layer name, so it is shown literally and markup in a name is not
        // interpreted.
        sub->setTextFormat(Qt::PlainText);
        sub->setWordWrap(true);
        column->addWidget(sub);
    }
    row->addLayout(column, 1);
    return header;
}

QPushButton* answerButton(const QString& label, std::any answer, const char* key,
                          DialogButtonKind kind = DialogButtonKind::text) {
    auto* b = dialogAnswerButton(label, std::move(answer), kind);
    framework::setKey(b, QString::fromUtf8(key));
    return b;
}

// A row of the layer chooser: the map icon and the layer's name on one line, the name cut with an
// ellipsis to the room the row has in the font it is drawn with (the dialog's font is known only
// once the row is shown), so that neither the icon nor the end of the name is clipped away.
class LayerRowButton : public QPushButton {
  public:
    LayerRowButton(QString name, QWidget* parent) : QPushButton(parent), name_(std::move(name)) {
        // The ignored width hint lets the layout make the row narrower than its text; otherwise a
        // long name would push against the fixed dialog width before it could be cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setToolTip(name_);
        setText(name_);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        fitName();
    }
    void changeEvent(QEvent* event) override {
        QPushButton::changeEvent(event);
        // A new font or style changes the text width without any resize, so the name has to be
        // fitted again here.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitName();
    }

  private:
    void fitName() {
        if (width() <= 0) return;
        const QFontMetrics metrics(font());
        // What the row needs beside its text: the icon, the gap and the button's own margins.
        const int beside = sizeHint().width() - metrics.horizontalAdvance(text());
        // Cutting starts from the full name and not from the text on show, so a row that grows
        // wider gets its letters back.
        const QString shown =
            metrics.elidedText(name_, Qt::ElideRight, std::max(0, width() - beside));
        // Setting the text invalidates the size hint and may cause another layout pass, so an
        // unchanged text is left alone.
        if (shown != text()) setText(shown);
    }

    QString name_;
};

// A length in the drawing's side label units; settings that do not read give the default units.
std::string mismatchText(const Json& settings, double feet) {
    try {
        return formatSideLengthLabel(settings, feet);
    } catch (const std::exception&) {
        return formatSideLengthLabel(normalizeDrawingSettings(std::nullopt), feet);
    }
}

}  // namespace

// --- Geometry ----------------------------------------------------------------------------------

MapLayerPose MapLayerPose::of(const MeasureMapLayer& layer) {
    MapLayerPose pose;
    pose.width = layer.drawWidth;
    pose.height = layer.drawHeight;
    pose.rotationDeg = layer.rotationDeg;
    // The layer stores the top left corner of its unrotated box, while a pose works from the
    // centre, the pivot of the rotation. A layer at (10, 20) of size 100 by 40 has its centre at
    // (60, 40).
    pose.centre = {layer.x + layer.drawWidth / 2, layer.y + layer.drawHeight / 2};
    return pose;
}

// Takes an offset from the centre, turns it by the pose's rotation and adds the centre. At 90
// degrees the offset (10, 0) becomes (0, 10), which is clockwise on a canvas whose y grows
// downwards.
MeasurePoint MapLayerPose::toCanvas(MeasurePoint local) const {
    const double r = rotationDeg / kDegreesPerRadian;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return {centre.first + local.first * c - local.second * s,
            centre.second + local.first * s + local.second * c};
}

// Corner of the unrotated box, the form in which a layer stores its position. For a turned map
// this is not where its corner is drawn; toCanvas gives that.
MeasurePoint MapLayerPose::topLeft() const {
    return {centre.first - width / 2, centre.second - height / 2};
}

// Finds the move, turn and optional scaling that put a1 on b1 and point the line a1-a2 along
// b1-b2. For a1 (0, 0), a2 (10, 0), b1 (5, 5) and b2 (5, 25) the turn is 90 degrees. With scaling
// the factor is 20 ÷ 10 = 2 and a2 lands on b2; without it a2 lands on (5, 15) and the mismatch is
// 10.
std::optional<MapAlignFit> fitTwoPointAlignment(const MapLayerPose& placement, MeasurePoint a1,
                                                MeasurePoint a2, MeasurePoint b1, MeasurePoint b2,
                                                bool withScale) {
    const MeasurePoint u{a2.first - a1.first, a2.second - a1.second};
    const MeasurePoint v{b2.first - b1.first, b2.second - b1.second};
    const double lu = std::hypot(u.first, u.second);
    const double lv = std::hypot(v.first, v.second);
    auto usable = [](double length) {
        return std::isfinite(length) && length >= kAlignShortestPair;
    };
    // Both pairs need a minimum length: the direction of two nearly equal points is mostly noise,
    // and lu is a divisor below. Infinite and NaN lengths are refused as well.
    if (!usable(lu) || !usable(lv)) return std::nullopt;
    const double phi = std::atan2(v.second, v.first) - std::atan2(u.second, u.first);
    const double s = withScale ? lv / lu : 1.0;
    const double c = std::cos(phi);
    const double sn = std::sin(phi);
    auto transform = [&](MeasurePoint p) -> MeasurePoint {
        const double dx = p.first - a1.first;
        const double dy = p.second - a1.second;
        // Rotates and scales about a1, then places the result relative to b1, so a1 itself lands
        // exactly on b1 whatever the angle or scale.
        return {b1.first + s * (c * dx - sn * dy), b1.second + s * (sn * dx + c * dy)};
    };
    // The difference of two atan2 angles can reach a full turn either way, so it is brought into
    // the range above -180 up to 180. Going from 170 to -170 degrees gives -340, which becomes a
    // turn of 20.
    double delta = phi * kDegreesPerRadian;
    while (delta > 180) delta -= 360;
    while (delta <= -180) delta += 360;
    MapAlignFit fit;
    fit.placement.centre = transform(placement.centre);
    fit.placement.width = placement.width * s;
    fit.placement.height = placement.height * s;
    // The layer's rotation is wrapped to 0 to 360, whereas rotationChangeDeg keeps its sign so
    // that the review can show which way the map turns.
    fit.placement.rotationDeg = wrapDegrees(placement.rotationDeg + delta);
    fit.rotationChangeDeg = delta;
    fit.scale = s;
    // Distance in canvas units by which the second base point misses its target; with scaling only
    // rounding remains.
    fit.mismatch = pointDistance(transform(a2), b2);
    return fit;
}

// Returns the left and then the right end of the edge that is at the bottom in the layer's own
// frame. For a map turned by 180 degrees this edge is drawn at the top.
std::pair<MeasurePoint, MeasurePoint> mapBottomCorners(const MeasureMapLayer& layer) {
    const MapLayerPose pose = MapLayerPose::of(layer);
    return {pose.toCanvas({-pose.width / 2, pose.height / 2}),
            pose.toCanvas({pose.width / 2, pose.height / 2})};
}

// --- State -------------------------------------------------------------------------------------

QString mapAlignPrompt(const MeasureEditorState& state) {
    // The number of points picked so far is the only step counter, so callers must change the
    // points first and ask for the prompt afterwards.
    const std::size_t n = state.pickedPoints.size();
    if (state.alignmentAutoBasePoints && n == 2) {
        return utf8("অটো বেস পয়েন্ট ঠিক (ম্যাপের নিচের ধার) · বসানোর ১ম জায়গায় ট্যাপ করুন");
    }
    switch (n) {
        case 0:
            return utf8("ম্যাপের বেস পয়েন্ট ১ ট্যাপ করুন");
        case 1:
            return utf8("ম্যাপের বেস পয়েন্ট ২ ট্যাপ করুন");
        case 2:
            return utf8("বসানোর ১ম জায়গায় ট্যাপ করুন");
        default:
            return utf8("বসানোর ২য় জায়গায় ট্যাপ করুন");
    }
}

// Looks the layer up anew on each call, since an index kept across taps or dialogs could point at
// another layer after the list changes. An empty result means that no alignment is set or its
// layer was not found.
std::optional<std::size_t> alignedMapLayer(const MeasureEditorState& state) {
    if (!state.mapAlignment) return std::nullopt;
    return findMapLayer(state, *state.mapAlignment);
}

// Starts the picking for one layer; an index outside the list leaves the state untouched.
void beginMapAlign(MeasureEditorState& state, std::size_t layer, bool automatic, bool withScale) {
    const auto& layers = state.editor().mapLayers;
    if (layer >= layers.size()) return;
    state.mapAlignment = mapLayerIdentity(layers[layer], layer);
    state.alignmentAutoBasePoints = automatic;
    state.alignmentMayChangeScale = withScale;
    // Old points must go before the automatic ones are added, because positions 0 and 1 are read
    // as the base pair.
    state.pickedPoints.clear();
    if (automatic) {
        // With both base points filled in, the user's first tap already counts as the third point
        // and sets a target.
        const auto [left, right] = mapBottomCorners(layers[layer]);
        state.pickedPoints.push_back(left);
        state.pickedPoints.push_back(right);
    }
    state.setStatusHint(mapAlignPrompt(state));
}

void applyMapAlignFit(MeasureMapLayer& layer, const MapAlignFit& fit, bool withScale) {
    const MeasurePoint corner = fit.placement.topLeft();
    layer.x = corner.first;
    layer.y = corner.second;
    layer.drawWidth = fit.placement.width;
    layer.drawHeight = fit.placement.height;
    layer.rotationDeg = fit.placement.rotationDeg;
    // Scaling changes the drawn size, so the stored "nativeScaleInches" is dropped; a plain move
    // and turn keeps the size and therefore the entry.
    if (withScale && layer.extra.is_object()) layer.extra.erase("nativeScaleInches");
}

// --- Dialogs -----------------------------------------------------------------------------------

Future<std::optional<std::size_t>> chooseMapToAlign(MeasureEditorState& state) {
    // The names are copied so that the dialog builder holds no reference into the layer list.
    std::vector<std::string> names;
    for (const MeasureMapLayer& layer : state.editor().mapLayers) names.push_back(layer.name);
    auto builder = [names](QWidget*) -> QWidget* {
        QWidget* box = dialogBox("map-align-choose");
        auto* column = new QVBoxLayout(box);
        column->addWidget(dialogTitle(utf8("কোন ম্যাপটি সরাবেন?")));
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto* row = new LayerRowButton(QString::fromStdString(names[i]), box);
            framework::setKey(row, QStringLiteral("map-align-choose-") + QString::number(i));
            row->setIcon(namedFontIcon("map", QColor(0x4f, 0x46, 0xe5), 20));
            row->setIconSize(QSize(20, 20));
            row->setFlat(true);
            QObject::connect(row, &QPushButton::clicked, row,
                             [row, i] { framework::closeModal(row, i); });
            column->addWidget(row);
        }
        auto* buttons = new QHBoxLayout();
        buttons->addStretch();
        buttons->addWidget(answerButton(utf8("বাতিল"), std::any(), "map-align-choose-cancel"));
        column->addLayout(buttons);
        return box;
    };
    return showEditorDialog(state, builder).then([](const std::any& answer) {
        // any_cast matches the exact type, so the row must answer with a std::size_t as it does
        // above. The pointer form gives null for a cancelled dialog instead of throwing.
        const auto* index = std::any_cast<std::size_t>(&answer);
        return index ? std::optional<std::size_t>(*index) : std::nullopt;
    });
}

Future<std::optional<MapAlignMode>> askAlignMode(MeasureEditorState& state,
                                                 const std::string& layerName) {
    auto builder = [layerName](QWidget*) -> QWidget* {
        QWidget* box = dialogBox("map-align-mode");
        auto* column = new QVBoxLayout(box);
        column->addWidget(dialogHeader(utf8("ম্যাপ মেলান"), QString::fromStdString(layerName)));
        column->addWidget(
            dialogText(utf8("এই ম্যাপটি সরবে। এর দুটি বেস পয়েন্ট আপনার দেওয়া দুটি জায়গায় বসবে।")));
        column->addWidget(dialogText(utf8("অটো: ম্যাপের নিচের ধারের দুই কোণ বেস পয়েন্ট।") +
                                     QStringLiteral("\n") +
                                     utf8("নিজে: ম্যাপের যেকোনো দুটি পয়েন্ট আপনি বসাবেন।")));
        auto* switchRow = new QHBoxLayout();
        auto* texts = new QVBoxLayout();
        texts->addWidget(new QLabel(utf8("স্কেলসহ মেলান")));
        auto* note = new QLabel(utf8("বন্ধ থাকলে ম্যাপের আসল মাপ অপরিবর্তিত, শুধু সরে ও ঘুরে বসে।"));
        note->setWordWrap(true);
        texts->addWidget(note);
        switchRow->addLayout(texts, 1);
        auto* withScale = new kit::ToggleSwitch(false, QColor(0x4f, 0x46, 0xe5), box);
        framework::setKey(withScale, QStringLiteral("map-align-with-scale"));
        // The handler keeps the new position in the switch itself, which is the only place the
        // answer is read from.
        withScale->setOnToggle([withScale](bool on) { withScale->setOn(on); });
        switchRow->addWidget(withScale);
        column->addLayout(switchRow);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch();
        buttons->addWidget(answerButton(utf8("বাতিল"), std::any(), "map-align-mode-cancel"));
        auto choose = [withScale](const QString& label, bool automatic, const char* key,
                                  DialogButtonKind kind) {
            auto* b = dialogButton(label, kind);
            framework::setKey(b, QString::fromUtf8(key));
            QObject::connect(b, &QPushButton::clicked, b, [b, withScale, automatic] {
                // The switch is read at the moment of the click, so the answer has its final
                // position and not the one from when the button was built.
                framework::closeModal(b, MapAlignMode{automatic, withScale->isOn()});
            });
            return b;
        };
        buttons->addWidget(
            choose(utf8("নিজে বেস পয়েন্ট"), false, "map-align-manual", DialogButtonKind::text));
        buttons->addWidget(
            choose(utf8("অটো বেস পয়েন্ট"), true, "map-align-auto", DialogButtonKind::filled));
        column->addLayout(buttons);
        return box;
    };
    return showEditorDialog(state, builder).then([](const std::any& answer) {
        const auto* mode = std::any_cast<MapAlignMode>(&answer);
        return mode ? std::optional<MapAlignMode>(*mode) : std::nullopt;
    });
}

Future<std::optional<MapAlignAnswer>> showMapAlignReview(MeasureEditorState& state,
                                                         const std::string& layerName,
                                                         const MapAlignFit& fit, bool withScale) {
    const MeasureDocument& document = state.editor().document;
    // A drawing without a positive feet-per-pixel value counts one pixel as one foot here.
    const double feetPerPixel = document.feetPerPixel > 0 ? document.feetPerPixel : 1.0;
    // Exactly half or double size gives no warning. Without scaling the factor is 1, so the
    // warning cannot appear.
    const bool largeChange = fit.scale < 0.5 || fit.scale > 2;
    // Shown numbers read in Bengali digits, like the length beside them.
    const QString rotation =
        QString::fromStdString(formatBengaliDigits(toStringAsFixed(fit.rotationChangeDeg, 2))) +
        QStringLiteral("°");
    const QString scaleLabel = withScale ? utf8("স্কেল পরিবর্তন") : utf8("স্কেল");
    const QString scaleValue =
        withScale ? QStringLiteral("×") +
                        QString::fromStdString(formatBengaliDigits(toStringAsFixed(fit.scale, 4)))
                  : utf8("অপরিবর্তিত");
    const QString mismatch =
        QString::fromStdString(mismatchText(document.drawingStyle, fit.mismatch * feetPerPixel));
    // Capturing by value also copies layerName, which arrives as a reference to a name inside the
    // layer list, so the builder does not depend on that list.
    auto builder = [=](QWidget*) -> QWidget* {
        QWidget* box = dialogBox("map-align-review");
        auto* column = new QVBoxLayout(box);
        column->addWidget(dialogHeader(utf8("মেলানো দেখুন"), QString::fromStdString(layerName)));
        auto addRow = [&](const QString& label, const QString& value, const char* key) {
            auto* row = new QHBoxLayout();
            row->addWidget(new QLabel(label), 1);
            auto* shown = new QLabel(value);
            framework::setKey(shown, QString::fromUtf8(key));
            row->addWidget(shown);
            column->addLayout(row);
        };
        addRow(utf8("ঘূর্ণন"), rotation, "map-align-rotation");
        addRow(scaleLabel, scaleValue, "map-align-scale");
        // With scaling the second point meets its target, so the row would only show rounding.
        if (!withScale) addRow(utf8("দ্বিতীয় পয়েন্টের ফারাক"), mismatch, "map-align-mismatch");
        if (largeChange) {
            auto* warning = new QLabel(utf8(kAlignLargeChange));
            warning->setWordWrap(true);
            warning->setStyleSheet(QStringLiteral("color: #b45309;"));
            framework::setKey(warning, QStringLiteral("map-align-warning"));
            column->addWidget(warning);
        }
        auto* buttons = new QHBoxLayout();
        buttons->addStretch();
        buttons->addWidget(answerButton(utf8("বাতিল"), MapAlignAnswer::cancel, "map-align-cancel"));
        buttons->addWidget(
            answerButton(utf8("আবার বসাব"), MapAlignAnswer::retry, "map-align-retry"));
        buttons->addWidget(answerButton(utf8("প্রয়োগ"), MapAlignAnswer::apply, "map-align-apply",
                                        DialogButtonKind::filled));
        column->addLayout(buttons);
        return box;
    };
    return showEditorDialog(state, builder).then([](const std::any& answer) {
        const auto* a = std::any_cast<MapAlignAnswer>(&answer);
        return a ? std::optional<MapAlignAnswer>(*a) : std::nullopt;
    });
}

// --- Command and taps --------------------------------------------------------------------------

Future<void> startMapAlign(MeasureEditorState& state) {
    const auto& layers = state.editor().mapLayers;
    if (layers.empty()) {
        state.toast(utf8(kAlignNeedsMap), true);
        return readyFuture();
    }
    Future<std::optional<std::size_t>> chosen = readyFuture(std::optional<std::size_t>());
    // A selected index beyond the end of the list is not used; the choice then falls to the sole
    // map or to the chooser.
    if (state.selectedMapLayer && *state.selectedMapLayer < layers.size()) {
        chosen = readyFuture(std::optional<std::size_t>(*state.selectedMapLayer));
    } else if (layers.size() == 1) {
        chosen = readyFuture(std::optional<std::size_t>(0));
    } else {
        chosen = chooseMapToAlign(state);
    }
    // The same guard is copied into both continuations, as each of them runs after a dialog may
    // have outlived the editor.
    StateGuard guard(state);
    return chosen.then([guard](const std::optional<std::size_t>& index) -> Future<void> {
        MeasureEditorState* s = guard.live();
        // The index is checked against the list again because layers may have been removed while
        // the chooser was open.
        if (!s || !index || *index >= s->editor().mapLayers.size()) return readyFuture();
        // The layer is named by its identity: the list may change while the user answers.
        const Json identity = mapLayerIdentity(s->editor().mapLayers[*index], *index);
        return askAlignMode(*s, s->editor().mapLayers[*index].name)
            .then([guard, identity](const std::optional<MapAlignMode>& mode) {
                MeasureEditorState* live = guard.live();
                if (!live || !mode) return;
                selectTool(*live, MeasureEditorTool::mapAlign);
                // The switch may not have taken effect, and alignment data is written only while
                // this tool is really the current one.
                if (live->tool != MeasureEditorTool::mapAlign) return;
                live->mapAlignment = identity;
                const auto layer = alignedMapLayer(*live);
                // The layer may have disappeared while the mode was being asked; the tool is then
                // left again, so that no taps are collected for nothing.
                if (!layer) {
                    live->mapAlignment.reset();
                    selectTool(*live, MeasureEditorTool::pan);
                    return;
                }
                beginMapAlign(*live, *layer, mode->automatic, mode->withScale);
                live->update();
            });
    });
}

// Takes one tap as the next of the four points and starts the review on the last. If the aligned
// layer can no longer be found, the tap ends the tool instead.
Future<void> mapAlignTap(MeasureEditorState& state, MeasurePoint point) {
    if (!alignedMapLayer(state)) {
        selectTool(state, MeasureEditorTool::pan);
        return readyFuture();
    }
    auto& points = state.pickedPoints;
    const std::size_t n = points.size();
    // Four points mean that the fit is already under review, so further taps must not add to them.
    if (n >= 4) return readyFuture();
    // Only the second point of a pair is compared, with the first of the same pair. The third tap
    // may fall on the second point, since a base point may be placed where another one was.
    if ((n == 1 || n == 3) && pointDistance(points.back(), point) < kAlignSamePointDistance) {
        state.toast(utf8(kAlignSamePoint), false);
        return readyFuture();
    }
    points.push_back(point);
    // Asked after the point was added, so the hint names the next tap.
    state.setStatusHint(mapAlignPrompt(state));
    state.update();
    if (auto& haptic = measureTapContext(state).haptic) haptic();
    if (points.size() == 4) return finishMapAlign(state);
    return readyFuture();
}

// Solves the fit from the four points and leaves the layer unchanged until the review is answered
// with apply.
Future<void> finishMapAlign(MeasureEditorState& state) {
    const auto layer = alignedMapLayer(state);
    if (!layer || state.pickedPoints.size() < 4) return readyFuture();
    const auto& p = state.pickedPoints;
    const bool withScale = state.alignmentMayChangeScale;
    // This reference is used only before the wait; the continuation finds the layer again, as the
    // list may have changed by then.
    const MeasureMapLayer& target = state.editor().mapLayers[*layer];
    const auto fit =
        fitTwoPointAlignment(MapLayerPose::of(target), p[0], p[1], p[2], p[3], withScale);
    if (!fit) {
        state.toast(utf8(kAlignNoFit), true);
        // Drops the two targets and keeps the base pair, so the user continues at the third tap.
        state.pickedPoints.resize(2);
        state.setStatusHint(mapAlignPrompt(state));
        state.update();
        return readyFuture();
    }
    StateGuard guard(state);
    // The continuation gets its own copy, so what is applied is the same fit that the review
    // showed.
    const MapAlignFit solved = *fit;
    return showMapAlignReview(state, target.name, solved, withScale)
        .then([guard, solved, withScale](const std::optional<MapAlignAnswer>& answer) {
            MeasureEditorState* s = guard.live();
            if (!s) return;
            // An empty answer equals neither value, so a dismissed dialog takes the same way out
            // as cancel.
            if (answer == MapAlignAnswer::retry) {
                if (s->pickedPoints.size() > 2) s->pickedPoints.resize(2);
                s->setStatusHint(mapAlignPrompt(*s));
                s->update();
                return;
            }
            if (answer == MapAlignAnswer::apply) {
                // If the layer is gone, nothing is changed and no empty undo step is left behind.
                if (const auto index = alignedMapLayer(*s)) {
                    // Must come before the change so that the undo step records the old placement.
                    pushMeasureUndo(*s, kAlignUndoLabel);
                    applyMapAlignFit(s->editor().mapLayers[*index], solved, withScale);
                    s->update();
                    s->scheduleAutosave();
                }
            }
            // Apply, cancel and dismissal all end here; only retry keeps the tool active.
            selectTool(*s, MeasureEditorTool::pan);
        });
}

void installMapAlignTool() {
    // Passes on the snapped point and ignores the other one, so base points and targets can sit
    // exactly on what the tap snapped to.
    setMeasureToolTapHandler(MeasureEditorTool::mapAlign,
                             [](MeasureEditorState& state, MeasurePoint snapped, MeasurePoint) {
                                 return mapAlignTap(state, snapped);
                             });
}

}  // namespace quillmark::primer
