/*
 * Shows the drawing style as size fields, swatches and chips, and carries out the changes they ask
 * for. Style settings live in the document's drawingStyle JSON, and the edit functions here change
 * them through commit, which gives each change one undo step and an autosave. Pin size and
 * magnifier are app-wide preferences instead: they go through savePrefs and take no undo step. The
 * panel keeps no copy of the values; after a change, rebuild throws the controls away and makes
 * new ones from the state and the preferences. A listener also rebuilds it when the preferences
 * change elsewhere.
 */
#include "primer_measure/maptools/drawing_style_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_size_input.h"
#include "primer_measure/maptools/panel_chips.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "shell/icons/font_icon.h"
#include "shell/prefs/app_measure_preferences.h"
#include "storage/files/storage_folders.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// Returns the live settings, not a copy. Anything but an object is replaced first, because writing
// by key into a JSON array or text throws. The edits call this inside commit's change, so the
// replacement too comes after the undo step.
Json& settingsOf(MeasureEditorState& state) {
    Json& settings = state.editor().document.drawingStyle;
    if (!settings.is_object()) settings = Json::object();
    return settings;
}

// The undo step is pushed first so that it holds the style from before the change. The change runs
// before commit returns, which is why the callers may capture their arguments by reference.
void commit(MeasureEditorState& state, const std::string& label,
            const std::function<void()>& change) {
    pushMeasureUndo(state, label);
    change();
    state.update();
    state.scheduleAutosave();
}

// NaN stands for "no size set". A style that is not an object gives the same result, since find
// then returns end().
double numberValue(const Json& settings, const char* key) {
    const auto it = settings.find(key);
    return it != settings.end() && it->is_number() ? it->get<double>() : std::nan("");
}

// A missing key and a value that is not text both read as empty, so comparing with "outside" or a
// line style is simply false for them.
std::string textValue(const Json& settings, const char* key) {
    const auto it = settings.find(key);
    return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void savePrefs(const DrawingStyleServices& services, const MeasurePreferences& prefs) {
    // A given service replaces the default saving entirely: neither the app-wide value nor the
    // file is then touched here.
    if (services.savePreferences) {
        services.savePreferences(prefs);
        return;
    }
    // In effect at once; written once the app folder is known.
    appMeasurePreferences().setValue(prefs);
    // prefs is captured by copy because the folder may be known only after this function has
    // returned. A failed write is dropped, and the value set above stays in effect.
    storage::appDataFolder()
        .then([prefs](const std::string& folder) { saveMeasurePreferences(prefs, folder); })
        .catchError([](std::exception_ptr) {});
}

// One chip may stand for several settings. It is lit when all of them are on, and a click gives
// all of them the same value.
struct DisplayChip {
    const char* label;
    std::vector<std::string> keys;
};

const std::vector<DisplayChip>& displayChips() {
    // The order matters beyond the layout: a chip's position becomes its key, so the grid chip,
    // eighth in the list, is "style-show-7". Inserting a chip renames those after it.
    static const std::vector<DisplayChip> chips = {
        {"ক্ষেত্রফল", {"showArea"}},
        {"দাগ নং", {"showDag"}},
        {"বাহুর মাপ", {"showSegLabels"}},
        {"প্লটের নাম", {"showNames"}},
        {"কোণের বিন্দু", {"showCornerDots"}},
        {"লেখার পটভূমি", {"labelBackground", "areaBackground", "textBackground"}},
        {"স্মার্ট সাইজ", {"smartLabelSize"}},
        {"গ্রিড", {"showGrid"}},
    };
    return chips;
}

// A row of chips that wraps in a grid of three columns.
class ChipGrid {
  public:
    // The column takes over the layout, so the ChipGrid itself can be a local that ends with
    // rebuild.
    explicit ChipGrid(QVBoxLayout* column) : grid_(new QGridLayout()) { column->addLayout(grid_); }
    void add(QWidget* chip) {
        // Fills row by row: the fifth chip has count_ 4 and lands in row 1, column 1, both counted
        // from 0.
        grid_->addWidget(chip, count_ / 3, count_ % 3);
        ++count_;
    }

  private:
    QGridLayout* grid_;
    int count_ = 0;
};

}  // namespace

bool drawingSettingOn(const MeasureEditorState& state, const std::string& key) {
    return settingsIsOn(state.editor().document.drawingStyle, key.c_str());
}

bool drawingSettingsAllOn(const MeasureEditorState& state, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (!drawingSettingOn(state, key)) return false;
    }
    // An empty list counts as off, although no key failed the test.
    return !keys.empty();
}

void toggleDrawingSettings(MeasureEditorState& state, const std::vector<std::string>& keys,
                           const std::string& undoLabel) {
    // A mixed group is first switched on as a whole: on, off, on becomes three times on, and the
    // next click turns all three off. The value is worked out before the loop, so the keys cannot
    // end up different.
    const bool value = !drawingSettingsAllOn(state, keys);
    commit(state, undoLabel, [&] {
        Json& settings = settingsOf(state);
        for (const std::string& key : keys) settings[key] = value;
    });
}

void setNewLineStyle(MeasureEditorState& state, const std::string& style) {
    commit(state, kUndoLineStyle, [&] { settingsOf(state)["newLineStyle"] = style; });
}

void toggleSideLabelPosition(MeasureEditorState& state) {
    commit(state, kUndoSideLabelPosition, [&] {
        Json& settings = settingsOf(state);
        // A missing or unknown position counts as not outside, so the first toggle writes
        // "outside".
        const bool outside = textValue(settings, "segLabelPos") == "outside";
        settings["segLabelPos"] = outside ? "middle" : "outside";
    });
}

void setDrawingSize(MeasureEditorState& state, const std::string& key, const std::string& undoLabel,
                    double feet) {
    // Refuses NaN, infinity, zero and negative sizes before commit, so that a rejected entry
    // leaves no undo step behind.
    if (!std::isfinite(feet) || !(feet > 0)) return;
    commit(state, undoLabel, [&] {
        Json& settings = settingsOf(state);
        settings[key] = feet;
        // Written in the same commit as the size, so one undo step covers both.
        markUserSizeKey(settings, key);
    });
}

void toggleCornerPinSize(const DrawingStyleServices& services) {
    const MeasurePreferences& now = appMeasurePreferences().value();
    MeasurePreferencesChanges changes;
    // Any stored value other than the fixed one switches to fixed.
    changes.measureCornerPinSize =
        std::string(now.measureCornerPinSize == kCornerPinFixed ? kCornerPinZoom : kCornerPinFixed);
    savePrefs(services, now.copyWith(changes));
}

void toggleMagnifier(const DrawingStyleServices& services) {
    const MeasurePreferences& now = appMeasurePreferences().value();
    MeasurePreferencesChanges changes;
    changes.measureMagnifier = !now.measureMagnifier;
    savePrefs(services, now.copyWith(changes));
}

DrawingStylePanel::DrawingStylePanel(MeasureEditorState& state, DrawingStyleServices services,
                                     QWidget* parent)
    : QWidget(parent), state_(&state), services_(std::move(services)) {
    framework::setKey(this, QStringLiteral("drawing-style-panel"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    // The pin size and magnifier chips follow the app-wide preferences, wherever they change.
    prefsListener_ = appMeasurePreferences().addListener([this] {
        // Queued, so the rebuild runs from the event loop and not in the middle of the click that
        // changed the preference. Qt drops the queued call if the panel is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    rebuild();
}

DrawingStylePanel::~DrawingStylePanel() {
    // The listener captures this, so left in place it would call into a destroyed panel at the
    // next preference change.
    appMeasurePreferences().removeListener(prefsListener_);
}

void DrawingStylePanel::rebuild() {
    if (content_) {
        // Out of the tree at once (a control inside may be the one calling); freed later.
        layout_->removeWidget(content_);
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
        content_ = nullptr;
    }
    MeasureEditorState& state = *state_;
    // A reference into the live document, read only while the controls are being built. The
    // handlers below go through state_ again when they are clicked.
    const Json& settings = state.editor().document.drawingStyle;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    // Every change rebuilds after the state update, so chips show the state they changed.
    auto then = [this](std::function<void()> action) {
        return [this, action] {
            // The state update may take the panel off the screen.
            QPointer<DrawingStylePanel> self(this);
            action();
            // A change of preferences can also bring the listener's queued rebuild after this one;
            // both read the current values, so the repeat does no harm.
            if (self) rebuild();
        };
    };

    column->addWidget(panelSectionHeader(QString::fromUtf8("আকার")));
    struct SizeRow {
        const char* label;
        const char* key;
        const char* prefix;
    };
    for (const SizeRow& row : {SizeRow{"লেখার সাইজ", "fontHeightFt", "font-size"},
                               SizeRow{"লাইনের পুরুত্ব", "lineWidthFt", "line-width"}}) {
        // The handler outlives this loop and so takes copies. The label serves twice, as the
        // field's caption and as the name of the undo step.
        const std::string key = row.key;
        const std::string label = row.label;
        auto* field = new FeetValueField(
            QString::fromUtf8(row.label), QString::fromUtf8(row.prefix),
            numberValue(settings, row.key),
            [this, key, label](double feet) {
                // This callback receives a value and so cannot use then; it repeats the same
                // guard. A refused size also ends in a rebuild, which makes the field anew from
                // the stored size.
                QPointer<DrawingStylePanel> self(this);
                setDrawingSize(*state_, key, label, feet);
                if (self) rebuild();
            },
            content_);
        column->addWidget(field);
    }

    column->addWidget(panelSectionHeader(QString::fromUtf8("রং")));
    struct SwatchRow {
        const char* label;
        const char* keyPrefix;
        std::vector<std::string> keys;
    };
    // The first key of a row decides which swatch is marked, while a click passes all of them on.
    // The text row thus shows labelTextColor, even where areaTextColor or textColor differs.
    const SwatchRow swatchRows[] = {
        {"রেখার রং", "style-line-colour-", {"lineColor"}},
        {"লেখার রং", "style-text-colour-", {"labelTextColor", "areaTextColor", "textColor"}}};
    for (const SwatchRow& row : swatchRows) {
        column->addWidget(new QLabel(QString::fromUtf8(row.label)));
        auto* swatches = new QHBoxLayout();
        // Only the stored colour is lowered, not the palette's, so a palette entry must be written
        // in lower case to be marked: a stored "#FF0000" matches "#ff0000".
        const QString current =
            QString::fromStdString(textValue(settings, row.keys.front().c_str())).toLower();
        int i = 0;
        for (const StyleColour& entry : kStyleColourPalette) {
            auto* swatch = new QPushButton(content_);
            framework::setKey(swatch, QString::fromUtf8(row.keyPrefix) + QString::number(i++));
            const QString colour = QString::fromUtf8(entry.colour);
            const bool marked = current == colour;
            swatch->setCheckable(true);
            swatch->setChecked(marked);
            swatch->setFixedSize(26, 26);
            if (marked) {
                // The check glyph, black on a light colour and white on a dark one.
                const QColor ground(colour);
                // Green weighs most and blue least, roughly as the eye sees them. Pure green gives
                // 0.7152, above 0.45, and gets a black check; pure red gives 0.2126 and gets a
                // white one.
                const double luminance =
                    0.2126 * ground.redF() + 0.7152 * ground.greenF() + 0.0722 * ground.blueF();
                swatch->setIcon(
                    namedFontIcon("check", luminance > 0.45 ? Qt::black : Qt::white, 18));
                swatch->setIconSize(QSize(18, 18));
                swatch->setProperty("glyph", QStringLiteral("check"));
            }
            swatch->setToolTip(QString::fromUtf8(row.label) + QStringLiteral(": ") +
                               QString::fromUtf8(entry.name));
            swatch->setAccessibleName(swatch->toolTip());
            swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #9ca3af; "
                                                 "border-radius: 13px;")
                                      .arg(colour));
            const std::vector<std::string> keys = row.keys;
            QObject::connect(swatch, &QPushButton::clicked, swatch, then([this, keys, colour] {
                                 applyPaletteColour(*state_, keys, colour.toStdString());
                             }));
            swatches->addWidget(swatch);
        }
        swatches->addStretch();
        column->addLayout(swatches);
    }

    column->addWidget(panelSectionHeader(QString::fromUtf8("নতুন লাইন ও আঁকা")));
    ChipGrid drawing(column);
    const std::string lineStyle = textValue(settings, "newLineStyle");
    // The second word is what the style stores and also ends the chip's key. With no stored line
    // style, none of the three is lit.
    const std::pair<const char*, const char*> styles[] = {
        {"Solid", "normal"}, {"Dash", "dashed"}, {"Dot", "dotted"}};
    for (const auto& [label, value] : styles) {
        const std::string style = value;
        drawing.add(scaleChoiceChip(QString::fromUtf8(label), lineStyle == style,
                                    then([this, style] { setNewLineStyle(*state_, style); }),
                                    QStringLiteral("style-line-") + QString::fromUtf8(value)));
    }
    drawing.add(
        scaleChoiceChip(QString::fromUtf8("স্ন্যাপ"), drawingSettingOn(state, "snap"),
                        then([this] { toggleDrawingSettings(*state_, {"snap"}, kUndoSnap); }),
                        QStringLiteral("style-snap")));
    // The same setting has a chip in the grid further down; the rebuild after a click keeps the
    // two alike. Each passes its own undo label.
    drawing.add(scaleChoiceChip(
        QString::fromUtf8("পয়েন্ট দেখান"), drawingSettingOn(state, "showCornerDots"),
        then([this] { toggleDrawingSettings(*state_, {"showCornerDots"}, kUndoCornerDots); }),
        QStringLiteral("style-corner-dots")));
    const MeasurePreferences& prefs = appMeasurePreferences().value();
    const bool fixedPins = prefs.measureCornerPinSize == kCornerPinFixed;
    // Lit means that the pins follow the zoom; the caption names the present state, not what a
    // click will do.
    drawing.add(
        scaleChoiceChip(QString::fromUtf8(fixedPins ? "পিনের আকার: স্থির" : "পিনের আকার: জুম অনুযায়ী"),
                        !fixedPins, then([this] {
                            toggleCornerPinSize(services_);
                            // The preference does not go through commit, whose state update would
                            // follow a style change, so the repaint is asked for here.
                            state_->repaint();
                        }),
                        QStringLiteral("style-pin-size")));
    drawing.add(scaleChoiceChip(QString::fromUtf8("ম্যাগনিফায়ার (বল)"), prefs.measureMagnifier,
                                then([this] {
                                    toggleMagnifier(services_);
                                    state_->repaint();
                                }),
                                QStringLiteral("style-magnifier")));
    drawing.add(scaleChoiceChip(QString::fromUtf8("বাহুর লেবেল বাইরে"),
                                textValue(settings, "segLabelPos") == "outside",
                                then([this] { toggleSideLabelPosition(*state_); }),
                                QStringLiteral("style-side-labels-outside")));

    column->addWidget(panelSectionHeader(QString::fromUtf8("নকশায় দেখাবে")));
    ChipGrid shown(column);
    int n = 0;
    for (const DisplayChip& chip : displayChips()) {
        // Copied for the handler; the chip's caption is also the undo label of its toggle.
        const std::vector<std::string> keys = chip.keys;
        const std::string label = chip.label;
        shown.add(scaleChoiceChip(
            QString::fromUtf8(chip.label), drawingSettingsAllOn(state, keys),
            then([this, keys, label] { toggleDrawingSettings(*state_, keys, label); }),
            QStringLiteral("style-show-") + QString::number(n++)));
    }

    // The heading appears only if at least one of the two services is there to put a button under
    // it.
    if (services_.openStyleSheet || services_.quickSelect) {
        column->addWidget(panelSectionHeader(QString::fromUtf8("আরও")));
        auto* more = new QHBoxLayout();
        // The ribbon's own buttons: icon over label, as in the other panels.
        auto addButton = [&](const char* label, const char* key, const char* icon, char32_t code,
                             std::function<void()> action) {
            // With just one service given, the other button is left out here.
            if (!action) return;
            // The action is called directly, not through then, so a click here does not itself
            // rebuild the panel.
            auto* b = new PanelButton(
                {QString::fromUtf8(label), barIcon(icon, code), [action] { action(); }, QString()},
                content_);
            framework::setKey(b, QString::fromUtf8(key));
            b->setProperty("glyph", QString::fromLatin1(icon));
            more->addWidget(b);
        };
        addButton("রং / পটভূমি / লেবেল", "style-more-sheet", "palette", 0xE40A,
                  services_.openStyleSheet);
        addButton("Quick Select", "style-more-quick-select", "filter_alt", 0xEF4F,
                  services_.quickSelect);
        more->addStretch();
        column->addLayout(more);
    }
    column->addStretch();
    // The filled content goes in last, after the old one was taken out above, so the layout holds
    // one content widget at a time.
    layout_->addWidget(content_);
}

}  // namespace quillmark::primer
