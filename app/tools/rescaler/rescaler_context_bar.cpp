/*
 * Builds the map setup panel and the state functions that open it, move it between its steps and
 * close it. The state holds the step, the map's id and whether the guide is unfolded;
 * buildContextBar compares these with what the present panel was built for and either syncs that
 * panel or replaces it. The panel writes only through the state, looking its map up by id for each
 * change. The new values then come back to the panel through sync, or through a new panel when the
 * step, the map or the guide has changed.
 */
#include "tools/rescaler/rescaler_context_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

namespace {

// The button has no parent yet, so the caller must put it into a layout that gives it one. The
// button is also the context of its own connection, so `onTap` is released together with it.
QPushButton* button(const QString& text, const QString& key, std::function<void()> onTap,
                    bool filled = false) {
    auto* b = new QPushButton(text);
    framework::setKey(b, key);
    b->setMinimumHeight(34);
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: #4F46E5; color: white; "
                                             "border: none; border-radius: 10px; padding: 0 12px; "
                                             "font-weight: 600; }")
                            : QStringLiteral("QPushButton { background: white; border: 1px solid "
                                             "#C7CBD1; border-radius: 8px; padding: 0 8px; }"));
    QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

// The panel's close button: the icon font's cross.
QPushButton* closeButton(std::function<void()> onTap) {
    auto* b = button(QString(), QStringLiteral("resc-map-setup-close"), std::move(onTap));
    b->setIcon(namedFontIcon("close", QColor(0x33, 0x41, 0x55), 18));
    b->setIconSize(QSize(18, 18));
    b->setProperty("iconName", QStringLiteral("close"));
    b->setToolTip(u("বন্ধ করুন"));
    return b;
}

// A glyph of the icon font as a picture, named for the reader of the screen.
QLabel* glyph(const char* name, const QString& key, const QColor& colour) {
    auto* label = new QLabel();
    showSign(label, QString::fromLatin1(name), 18, colour);
    label->setProperty("iconName", QString::fromLatin1(name));
    // Mouse events go past the glyph to what lies beneath it, such as the guide button, which must
    // get the click.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    framework::setKey(label, key);
    return label;
}

}  // namespace

// Copies step, map and guide out of the state. The copies tell what this widget was built for even
// after the state has moved on, and buildContextBar needs them to notice that the panel is out of
// date.
RescalerMapSetupPanel::RescalerMapSetupPanel(RescalerState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      step_(state.mapPanelStep().value_or(kMapSetupClean)),
      mapId_(state.mapPanelMapId().value_or(0)),
      guideOpen_(state.cleanGuideOpen()) {
    framework::setKey(this, QStringLiteral("resc-map-setup"));
    setAttribute(Qt::WA_StyledBackground);
    // The # selector ties background and border to this widget by its object name; without a
    // selector the labels and buttons inside would inherit them.
    setStyleSheet(
        QStringLiteral("#resc-map-setup { background: rgba(255, 255, 255, 247); "
                       "border: 1px solid #E0E3DE; border-radius: 16px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    // Compares the text, since step_ is a std::string. A step other than "rotate" gets the
    // cleaning controls.
    if (step_ == kMapSetupRotate) {
        buildRotate();
    } else {
        buildClean();
    }
}

// The callbacks made here hold the state's pointer and the map's id, not the panel or the `map`
// pointer: they run long after this call, when the project may have changed and the layer may be
// gone.
void RescalerMapSetupPanel::buildClean() {
    // The constructor installs a QVBoxLayout before it calls this, which the cast relies on.
    auto* column = static_cast<QVBoxLayout*>(layout());
    RescalerState* s = &state_;
    const std::int64_t id = mapId_;
    // Used only for the slider's starting value, which is 0 when the map is not found.
    const SheetLayer* map = state_.project().findSheet(id);

    auto* header = new QHBoxLayout();
    header->addWidget(glyph("cleaning_services", QStringLiteral("resc-map-setup-icon"),
                            QColor(0x4F, 0x46, 0xE5)));
    auto* title = new QLabel(u("২. ম্যাপ পরিষ্কার করুন"));
    framework::setKey(title, QStringLiteral("resc-map-setup-title"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: #0F1B2D;"));
    header->addWidget(title, 1);
    header->addWidget(closeButton([s] { s->setMapSetupStep(std::nullopt); }));
    column->addLayout(header);

    // The guide row: an information glyph, its text, and a chevron up while unfolded.
    auto* guide =
        button(QString(), QStringLiteral("resc-map-setup-guide"), [s] { s->toggleCleanGuide(); });
    // The button's own text is empty because labels laid over it carry the wording, so a screen
    // reader needs this name.
    guide->setAccessibleName(u("নির্দেশনা দেখুন"));
    auto* guideRow = new QHBoxLayout(guide);
    guideRow->setContentsMargins(8, 0, 8, 0);
    guideRow->setSpacing(6);
    const QColor slate(0x33, 0x41, 0x55);
    guideRow->addWidget(glyph("info", QStringLiteral("resc-map-setup-guide-icon"), slate));
    auto* guideText = new QLabel(u("নির্দেশনা দেখুন"));
    guideText->setAttribute(Qt::WA_TransparentForMouseEvents);
    guideText->setStyleSheet(QStringLiteral("background: transparent;"));
    guideRow->addWidget(guideText);
    guideRow->addWidget(glyph(guideOpen_ ? "expand_less" : "expand_more",
                              QStringLiteral("resc-map-setup-guide-chevron"), slate));
    // A QPushButton takes its size hint from its own text and icon, not from a layout inside it;
    // the empty button would be too narrow for the row.
    guide->setMinimumWidth(guideRow->sizeHint().width());
    column->addWidget(guide, 0, Qt::AlignLeft);
    if (guideOpen_) {
        auto* text =
            new QLabel(u("ম্যাপটি যদি ফ্যাকাশে দেখায় অথবা ব্যাকগ্রাউন্ডে লাল/নীল/কালো দাগ থাকে, তবে "
                         "নিচের স্লাইডারটি কমিয়ে বা বাড়িয়ে ম্যাপটি পরিষ্কার করে নিন।"));
        text->setWordWrap(true);
        framework::setKey(text, QStringLiteral("resc-map-setup-guide-text"));
        text->setStyleSheet(QStringLiteral("font-size: 12px; color: #4A5A70;"));
        column->addWidget(text);
    }

    SheetSliderRow::Callbacks callbacks;
    // Taken on the press, before the first change, so that one undo returns to the level from
    // before the whole drag.
    callbacks.onPress = [s] { s->pushUndo(); };
    callbacks.onChange = [s, id](double value, bool held) {
        // A keyboard or page step is an undo step of its own.
        if (!held) s->pushUndo();
        s->updateProject([&](SheetProject& p) {
            // When the map has been removed in the meantime, the change does nothing.
            if (SheetLayer* m = p.findSheet(id)) {
                // Any change turns the colour mode on, also one to the level it already has.
                m->recolor = true;
                // The slider hands over a double while the level is whole: 99.6 is stored as 100.
                m->cleanLevel = static_cast<int>(std::lround(value));
            }
        });
    };
    // Runs from 0 to 200 in steps of 1. The readout asks the project for the stored level and is
    // empty once the map is gone.
    slider_ = new SheetSliderRow(
        u("পরিষ্কার লেভেল"),
        [s, id] {
            const SheetLayer* m = s->project().findSheet(id);
            return m ? QString::fromStdString(bengaliIntegerText(m->cleanLevel)) : QString();
        },
        map ? map->cleanLevel : 0, 0, 200, 1, std::move(callbacks));
    framework::setKey(slider_, QStringLiteral("resc-map-setup-clean"));
    framework::setKey(slider_->slider(), QStringLiteral("resc-map-setup-clean-slider"));
    column->addWidget(slider_);
    // Changes the step only. buildContextBar then finds a panel built for another step and puts
    // the rotate panel in its place, for the same map.
    column->addWidget(button(
        u("নেক্সট (রোটেট করুন)"), QStringLiteral("resc-map-setup-next"),
        [s] { s->setMapSetupStep(std::string(kMapSetupRotate)); }, true));
}

// The second step, on the map that was cleaned. The slider sets an absolute angle from -180 to 180
// degrees in steps of 0.01, while the four buttons pass turnSheet a difference.
void RescalerMapSetupPanel::buildRotate() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    RescalerState* s = &state_;
    const std::int64_t id = mapId_;
    const SheetLayer* map = state_.project().findSheet(id);

    auto* header = new QHBoxLayout();
    header->addWidget(
        glyph("rotate_right", QStringLiteral("resc-map-setup-icon"), QColor(0x4F, 0x46, 0xE5)));
    // When the map is not found, the title has no name and keeps only its step part.
    auto* title =
        new QLabel(QString::fromStdString(map ? map->name : std::string()) + u(" — ৩. রোটেট করুন"));
    framework::setKey(title, QStringLiteral("resc-map-setup-title"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; color: #0F1B2D;"));
    header->addWidget(title, 1);
    header->addWidget(closeButton([s] { s->setMapSetupStep(std::nullopt); }));
    column->addLayout(header);
    auto* text =
        new QLabel(u("ম্যাপটি সোজা করতে নিচের স্লাইডার টানুন অথবা ৯০° বাটন চেপে ঘোরান। পরে কন্ট্রোল "
                     "প্যানেল থেকেও রোটেট বদলাতে পারবেন।"));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 12px; color: #4A5A70;"));
    column->addWidget(text);

    // A turn drops an affine placement first: the rotation alone would not move such a map.
    SheetSliderRow::Callbacks callbacks;
    callbacks.onPress = [s] { s->pushUndo(); };
    callbacks.onChange = [s, id](double value, bool held) {
        // A drag of fifty changes stays one undo step, because the press has recorded it and
        // `held` is true throughout; a change without a drag gets its own step here.
        if (!held) s->pushUndo();
        s->updateProject([&](SheetProject& p) {
            if (SheetLayer* m = p.findSheet(id)) setSheetRotation(*m, value);
        });
    };
    slider_ = new SheetSliderRow(
        u("রোটেট"),
        [s, id] {
            const SheetLayer* m = s->project().findSheet(id);
            return m ? QString::fromStdString(sheetRotationText(m->rotation)) : QString();
        },
        map ? map->rotation : 0, -180, 180, 0.01, std::move(callbacks));
    framework::setKey(slider_, QStringLiteral("resc-map-setup-rotation"));
    framework::setKey(slider_->slider(), QStringLiteral("resc-map-setup-rotation-slider"));
    column->addWidget(slider_);

    auto* turns = new QHBoxLayout();
    struct Turn {
        const char* label;
        const char* key;
        double delta;
    };
    for (const Turn& t :
         {Turn{"↺ ৯০°", "resc-map-setup-left-90", -90}, Turn{"−০.৫°", "resc-map-setup-minus", -0.5},
          Turn{"+০.৫°", "resc-map-setup-plus", 0.5},
          Turn{"↻ ৯০°", "resc-map-setup-right-90", 90}}) {
        // Copied by value because `t` refers to an element of a temporary list that ends with the
        // loop, while the click comes later.
        const double delta = t.delta;
        // These turns record no undo step.
        turns->addWidget(button(u(t.label), u(t.key),
                                [s, id, delta] {
                                    s->updateProject([&](SheetProject& p) {
                                        if (SheetLayer* m = p.findSheet(id)) turnSheet(*m, delta);
                                    });
                                }),
                         1);
    }
    column->addLayout(turns);
    // Has the same effect as the close button: without a step buildContextBar retires the panel.
    // The map's id stays set, but shows nothing on its own.
    column->addWidget(button(
        u("সম্পন্ন"), QStringLiteral("resc-map-setup-done"),
        [s] { s->setMapSetupStep(std::nullopt); }, true));
}

// Runs in place of a rebuild when the panel still fits the state. The readout is renewed in each
// case, so that it also follows the value during a drag.
void RescalerMapSetupPanel::sync() {
    if (!slider_) return;
    slider_->updateText();
    // During a drag the slider leads and the project follows; writing the stored value back would
    // move the handle under the pointer.
    if (slider_->held()) return;
    if (const SheetLayer* m = state_.project().findSheet(mapId_)) {
        slider_->showValue(step_ == kMapSetupRotate ? m->rotation : m->cleanLevel);
    }
}

// ---- the state's side ----

void RescalerState::openMapSetup(std::int64_t mapId) {
    // An unknown id changes nothing, so a panel already open stays as it was.
    if (!project_.findSheet(mapId)) return;
    // Step and map change in one setState, so that no build sees the new step with the old map.
    // Opening starts at cleaning again, even for a map that had reached the rotate step.
    setState([&] {
        mapPanelStep_ = kMapSetupClean;
        mapPanelMapId_ = mapId;
    });
}

// An empty step closes the panel. The step is taken as text without a check; one other than
// "rotate" leads to the cleaning controls.
void RescalerState::setMapSetupStep(std::optional<std::string> step) {
    setState([&] { mapPanelStep_ = std::move(step); });
}

// The flag lives in the state and not in the panel, because a toggle replaces the panel: the old
// one's guideOpen no longer matches, and the new one is built with the guide the other way.
void RescalerState::toggleCleanGuide() {
    setState([&] { cleanGuideOpen_ = !cleanGuideOpen_; });
}

// Ends in one of three ways: a fitting panel is synced and kept, an outdated one is replaced, or
// none is shown.
void RescalerState::buildContextBar() {
    // Another tool only hides the panel; the step is not cleared here, so the panel returns with
    // the move tool or the wizard while the step is still set.
    const bool toolAllows = tool_ == RescTool::move || tool_ == RescTool::wizard;
    // A map deleted meanwhile shows no panel, although the step is still set.
    const bool shown = toolAllows && mapPanelStep_ && mapPanelMapId_ &&
                       project_.findSheet(*mapPanelMapId_) != nullptr;
    // With no panel yet the cast gives null, and the comparison below is skipped in favour of
    // building one.
    auto* panel = dynamic_cast<RescalerMapSetupPanel*>(mapSetupPanel_);
    // `shown` must come first: it proves that both optionals hold a value before they are
    // dereferenced.
    if (shown && panel && panel->step() == *mapPanelStep_ && panel->mapId() == *mapPanelMapId_ &&
        panel->guideOpen() == cleanGuideOpen_) {
        panel->sync();
        return;
    }
    // Serves both hiding and replacing. Clearing the pointer keeps a retired panel from being
    // compared or synced by the next call.
    if (mapSetupPanel_) {
        retireWidget(mapSetupPanel_);
        mapSetupPanel_ = nullptr;
    }
    if (!shown) return;
    mapSetupPanel_ = new RescalerMapSetupPanel(*this, canvas_);
    mapSetupPanel_->show();
}

}  // namespace quillmark::sheets
