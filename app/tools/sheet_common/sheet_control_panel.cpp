/*
 * Builds the control panel of the sheet tools from Qt widgets and turns taps and drags into edits
 * of the selected sheet, the canvas background and the annotations. The panel keeps no copy of the
 * work: it reads a view from the host, builds the open tab from it, and sends each change back
 * through the host's change function. After a change the tab is rebuilt from a new view, except
 * while a slider is held, when just the value texts follow. For an edit that is undoable, the undo
 * step has to be pushed before the change. The small functions on a sheet (scale, rotation, crop)
 * and the value texts work without the panel, and the last function shows the panel as a bottom
 * sheet.
 */
#include "tools/sheet_common/sheet_control_panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/resc_affine.h"
#include "tools/sheet_common/sheet_export_options.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

namespace {

// The alpha byte is dropped, as style sheets here take plain #rrggbb: 0xFFFEF3C7 gives "#fef3c7".
QString colourName(std::uint32_t argb) {
    return QColor::fromRgba(static_cast<QRgb>(argb)).name(QColor::HexRgb);
}

// Trailing zeros stay, so a value keeps its width while a slider moves: 1.5 with three decimals is
// 1.500 before its digits are formatted.
std::string fixed(double value, int decimals) {
    return formatBengaliDigits(QString::number(value, 'f', decimals).toStdString());
}

// The chip for this colour is marked by exact comparison with the view's background, alpha
// included.
constexpr std::uint32_t kLightYellow = 0xFFFEF3C7u;

QLabel* caption(const char* text) {
    auto* label = new QLabel(u(text));
    label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; color: #4A5A70;"));
    return label;
}

// The button is the context of its own connection, so the closure goes away together with the
// button.
QPushButton* keyed(const QString& text, const QString& key, std::function<void()> onTap) {
    auto* button = new QPushButton(text);
    framework::setKey(button, key);
    if (onTap) {
        QObject::connect(button, &QPushButton::clicked, button, std::move(onTap));
    } else {
        // A step button without an action is drawn greyed and does nothing.
        button->setEnabled(false);
    }
    return button;
}

// Shows the glyph `icon` in `colour` in place of a text; the label stays as accessible name when
// one is given.
void showGlyph(QAbstractButton* button, const char* icon, const QColor& colour, int size = 18,
               const QString& name = QString()) {
    // The text goes away so that the icon stands alone; a caller that wants a readable name passes
    // it separately.
    button->setText(QString());
    button->setIcon(namedFontIcon(icon, colour, size));
    button->setIconSize(QSize(size, size));
    button->setProperty("iconName", QString::fromLatin1(icon));
    if (!name.isEmpty()) button->setAccessibleName(name);
}

// A label that shows the glyph `icon` in `colour`.
QLabel* glyphLabel(const char* icon, const QColor& colour, int size) {
    auto* label = new QLabel();
    label->setPixmap(namedFontIcon(icon, colour, size).pixmap(size, size));
    // One pixel of room on each side of the glyph, which the alignment keeps centred: a glyph of
    // 18 sits in a label of 20.
    label->setFixedSize(size + 2, size + 2);
    label->setAlignment(Qt::AlignCenter);
    // On the ground of whatever row holds it.
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    label->setProperty("iconName", QString::fromLatin1(icon));
    return label;
}

// A small outlined step button whose tooltip is its label.
QPushButton* stepButton(const QString& label, const QString& key, std::function<void()> onTap) {
    auto* button = keyed(label, key, std::move(onTap));
    button->setToolTip(label);
    button->setMinimumHeight(34);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; border: 1px solid #C7CBD1; border-radius: 8px; "
        "padding: 4px 10px; } QPushButton:disabled { color: #A0A6AE; }"));
    return button;
}

// Qt flips the checked state on every click, even on the chip that is already selected. The edit
// that follows rebuilds the tab and so sets the marks from the view again.
QPushButton* choiceChip(const QString& label, const QString& key, bool selected,
                        std::function<void()> onTap) {
    auto* chip = keyed(label, key, std::move(onTap));
    chip->setCheckable(true);
    chip->setChecked(selected);
    chip->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; border: 1px solid #D5D9DE; border-radius: 14px; "
        "padding: 4px 12px; } QPushButton:checked { background: #E0E7FF; color: #3730A3; "
        "border-color: #4F46E5; }"));
    return chip;
}

// A small dot in the sheet's colour.
QIcon colourDot(std::uint32_t argb) {
    QPixmap pixmap(20, 20);
    // A new QPixmap holds undefined pixels; without this the corners around the dot could show
    // rubbish.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(static_cast<QRgb>(argb)));
    // A circle of 14 in a picture of 20 leaves 3 pixels free on each side.
    painter.drawEllipse(QRectF(3, 3, 14, 14));
    return QIcon(pixmap);
}

QLabel* statusChip(const SheetPanelChip& chip) {
    auto* label = new QLabel(q(chip.text));
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 9px; "
                                        "padding: 2px 8px; font-size: 11px; font-weight: 600;")
                             .arg(colourName(chip.background), colourName(chip.ink)));
    return label;
}

}  // namespace

// The factor is what the scale is multiplied by and the label names the growth, so 1.25 reads 25%.
// The list is built once, and the reference stays valid for the whole run.
const std::vector<ScaleStepChoice>& scaleStepChoices() {
    static const std::vector<ScaleStepChoice> choices = {{1.01, "1%"},  {1.05, "5%"}, {1.1, "10%"},
                                                         {1.25, "25%"}, {1.5, "50%"}, {2.0, "2×"}};
    return choices;
}

// ---- sheet edits ----

void setSheetScale(SheetLayer& sheet, double value) {
    // Runs before the scale is written, and also when the value turns out not to be a number.
    bakeAffinePlacement(sheet);
    // A value that is not a number leaves the scale as it is rather than breaking the sheet.
    if (!std::isnan(value)) sheet.scale = std::clamp(value, kMinSheetScale, kMaxSheetScale);
}

// Adds to the scale, read before setSheetScale bakes the placement; the limits are applied there.
// A scale of 1.2 and a delta of -0.001 ask for 1.199.
void stepSheetScale(SheetLayer& sheet, double delta) {
    const double wanted = sheet.scale + delta;
    setSheetScale(sheet, wanted);
}

void multiplySheetScale(SheetLayer& sheet, double factor) {
    const double wanted = sheet.scale * factor;
    setSheetScale(sheet, wanted);
}

// Sets an absolute angle, kept to hundredths of a degree: 12.3456 becomes 1234.56, rounds to 1235
// and is stored as 12.35. An infinite or undefined angle leaves the rotation alone. The angle is
// not normalised here.
void setSheetRotation(SheetLayer& sheet, double degrees) {
    bakeAffinePlacement(sheet);
    if (std::isfinite(degrees)) sheet.rotation = std::round(degrees * 100) / 100;
}

// Turns by an amount relative to the present angle. The bake comes first because the rotation is
// read after it, and the sum goes through normaliseDegrees, so repeated 90° taps do not pile up.
void turnSheet(SheetLayer& sheet, double delta) {
    bakeAffinePlacement(sheet);
    sheet.rotation = normaliseDegrees(sheet.rotation + delta);
}

// A crop is a mask that says what to keep; masks of another kind do not count. The panel uses this
// to decide whether to offer the removal button.
bool hasCropMask(const SheetLayer& sheet) {
    return std::any_of(sheet.masks.begin(), sheet.masks.end(),
                       [](const SheetMask& m) { return m.isKeep(); });
}

// Uses the same test as hasCropMask, so that function answers false afterwards and the button is
// gone at the next rebuild. Other masks stay, and a sheet without a crop is left as it was.
void removeCropMasks(SheetLayer& sheet) {
    std::erase_if(sheet.masks, [](const SheetMask& m) { return m.isKeep(); });
}

// The part after the dot appears just when the map's inches per mile are known; otherwise the text
// ends after the "x".
std::string sheetScaleText(double scale, std::optional<double> inchPerMile) {
    std::string text = fixed(scale, 3) + "x";
    if (inchPerMile) text += " · " + inchPerMileText(*inchPerMile);
    return text;
}

// Rounded to a whole percent like the values the slider stores, so 74.6 reads as 75.
std::string sheetOpacityText(double opacity) {
    return fixed(std::round(opacity), 0) + "%";
}

// Two decimals, the same precision that setSheetRotation keeps; a turn of -0.1 reads as -0.10.
std::string sheetRotationText(double rotation) {
    return fixed(rotation, 2) + "°";
}

// ---- the labelled slider ----

SheetSliderRow::SheetSliderRow(const QString& label, std::function<QString()> valueText,
                               double value, double minimum, double maximum, double unit,
                               Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      valueText_(std::move(valueText)),
      minimum_(minimum),
      maximum_(maximum),
      unit_(unit) {
    // The row has the name on the left and the value on the right, with the slider below them.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto* row = new QHBoxLayout();
    auto* name = new QLabel(label);
    name->setStyleSheet(QStringLiteral("font-size: 13px; color: #0F1B2D;"));
    row->addWidget(name);
    row->addStretch(1);
    value_ = new QLabel();
    value_->setStyleSheet(QStringLiteral("font-size: 12px; color: #3730A3;"));
    row->addWidget(value_);
    column->addLayout(row);
    slider_ = new QSlider(Qt::Horizontal);
    // QSlider knows whole numbers only, so positions count units: a scale from 0.05 to 5 with a
    // unit of 0.001 runs from 50 to 5000. The unit must not be zero.
    slider_->setRange(static_cast<int>(std::lround(minimum / unit)),
                      static_cast<int>(std::lround(maximum / unit)));
    // Set before the signals are connected, so building a row never reports a change.
    showValue(value);
    column->addWidget(slider_);
    // Calls the value text function while the row is still being constructed; it has to be set and
    // ready to answer by then.
    updateText();

    if (callbacks.onPress) {
        QObject::connect(slider_, &QSlider::sliderPressed, this, std::move(callbacks.onPress));
    }
    if (callbacks.onRelease) {
        QObject::connect(slider_, &QSlider::sliderReleased, this, std::move(callbacks.onRelease));
    }
    QObject::connect(slider_, &QSlider::valueChanged, this,
                     [this, onChange = std::move(callbacks.onChange)](int step) {
                         // Turns the position back into a value and tells the receiver whether the
                         // handle is held. Position 1250 with a unit of 0.001 is 1.25.
                         if (onChange) onChange(step * unit_, slider_->isSliderDown());
                     });
}

// True from the press on the handle until its release; keyboard and page steps do not count as
// held.
bool SheetSliderRow::held() const {
    return slider_->isSliderDown();
}

// The text comes from the callback, not from the slider's position, so it shows the stored value
// even where the handle cannot. A scale of 7 reads 7.000x while the handle stands at the end, 5.
void SheetSliderRow::updateText() {
    value_->setText(valueText_());
}

// Moves the handle without reporting a change; otherwise a value clamped or rounded for display
// would be written back into the sheet. A value that is not finite puts the handle at the minimum,
// since it cannot be rounded to a position.
void SheetSliderRow::showValue(double value) {
    const double shown = std::isfinite(value) ? std::clamp(value, minimum_, maximum_) : minimum_;
    const QSignalBlocker quiet(slider_);
    slider_->setValue(static_cast<int>(std::lround(shown / unit_)));
}

// ---- the panel ----

SheetControlPanel::SheetControlPanel(SheetControlPanelHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
    framework::setKey(this, QStringLiteral("sheet-panel"));
    // A subclass of QWidget paints the background from its style sheet only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the panel's own name, so the white ground is not passed on to the
    // widgets inside it.
    setStyleSheet(QStringLiteral("#sheet-panel { background: white; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    auto* icon = new QLabel();
    showSign(icon, QStringLiteral("tune"), 20, QColor(0x4F, 0x46, 0xE5));
    icon->setProperty("iconName", QStringLiteral("tune"));
    framework::setKey(icon, QStringLiteral("sheet-panel-icon"));
    header->addWidget(icon);
    auto* title = new QLabel(u(kControlPanelTitle));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: #0F1B2D;"));
    framework::setKey(title, QStringLiteral("sheet-panel-title"));
    header->addWidget(title, 1);
    // The host's close function is looked up at the tap, and a host without one makes the tap do
    // nothing.
    auto* close = keyed(QString(), QStringLiteral("sheet-panel-close"), [this] {
        if (host_.close) host_.close();
    });
    close->setToolTip(u("বন্ধ করুন"));
    showGlyph(close, "close", QColor(0x4A, 0x5A, 0x70), 20, u("বন্ধ করুন"));
    close->setFixedSize(32, 32);
    close->setFlat(true);
    header->addWidget(close);
    column->addLayout(header);

    auto* tabs = new QHBoxLayout();
    tabs->setSpacing(0);
    const char* tabLabels[2] = {"ম্যাপ কন্ট্রোল", "অ্যানোটেশন / লেয়ার"};
    const char* tabKeys[2] = {"sheet-panel-tab-map", "sheet-panel-tab-layers"};
    for (int i = 0; i < 2; ++i) {
        // A click flips the button's own checked state first; showTab then sets both buttons, so
        // exactly one stays marked even when the open tab is tapped again.
        auto* button = keyed(u(tabLabels[i]), u(tabKeys[i]), [this, i] { showTab(i); });
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { border: none; border-bottom: 2px solid #E0E3DE; padding: 8px; "
            "background: white; color: #4A5A70; } QPushButton:checked { color: #4F46E5; "
            "border-bottom: 2px solid #4F46E5; font-weight: 600; }"));
        tabButtons_[i] = button;
        tabs->addWidget(button, 1);
    }
    column->addLayout(tabs);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll_, 1);
    // Comes last because it needs both tab buttons and the scroll area. It also asks the host for
    // its view, so the host must be able to answer while the panel is being constructed.
    showTab(0);
}

// An index out of range goes to the nearest tab. The held mark is cleared because the rebuild
// takes the held slider away, and its release might not arrive; with the mark left on, refresh
// would stop rebuilding.
void SheetControlPanel::showTab(int tab) {
    tab_ = std::clamp(tab, 0, 1);
    for (int i = 0; i < 2; ++i) tabButtons_[i]->setChecked(i == tab_);
    sliderHeld_ = false;
    rebuildBody();
}

// Brings the panel up to date after a change. While a slider is held the body must stay, since a
// rebuild would pull the slider from under the pointer, so only the value texts are renewed.
void SheetControlPanel::refresh() {
    if (sliderHeld_) {
        for (SheetSliderRow* slider : sliders_) slider->updateText();
        return;
    }
    rebuildBody();
}

// Replaces the whole body of the open tab. Every handler that ends up here may have lost its own
// widget afterwards, so such code should not touch the widget again.
void SheetControlPanel::rebuildBody() {
    // Read before the old body is taken out, because the scroll range changes with it. The first
    // build has no body yet and starts at the top.
    const int scrollTop =
        body_ && scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    // These are plain pointers into the old body, so they go before it does and refresh cannot
    // reach a row that is gone.
    sliders_.clear();
    // takeWidget hands ownership to the caller. The old body may contain the very button whose
    // click is being handled, so it goes to retireWidget instead of being deleted on the spot.
    if (QWidget* old = scroll_->takeWidget()) retireWidget(old);
    body_ = new QWidget();
    body_->setAttribute(Qt::WA_StyledBackground);
    body_->setStyleSheet(QStringLiteral("background: white;"));
    // The layout must exist before a tab is built, since both tab builders and addSlider fetch it
    // from the body.
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(2, 6, 2, 12);
    column->setSpacing(6);
    // One view serves the whole build. Its pointers are used only during the build; handlers that
    // run later keep ids and ask the host for a new view.
    const SheetPanelView view = host_.view();
    if (tab_ == 0) {
        buildMapTab(body_, view);
    } else {
        buildLayersTab(body_, view);
    }
    column->addStretch(1);
    // Given to the scroll area once it is filled, as QScrollArea expects a widget that already has
    // its layout.
    scroll_->setWidget(body_);
    // The list stays where the user had scrolled it.
    scroll_->verticalScrollBar()->setValue(scrollTop);
}

// The common path of edits made by a tap: undo step, change, refresh. The undo step has to come
// before the change, or Undo would bring back the changed state. The host may leave pushUndo unset
// but not change.
void SheetControlPanel::edit(bool undoStep, const std::function<void(SheetPanelEdit&)>& change) {
    if (undoStep && host_.pushUndo) host_.pushUndo();
    host_.change(change);
    refresh();
}

// The same path for the selected sheet; with none selected the change is skipped. The closure
// refers to this function's arguments, so the host must run it before its change function returns.
void SheetControlPanel::editSheet(bool undoStep, const std::function<void(SheetLayer&)>& change) {
    edit(undoStep, [&](SheetPanelEdit& e) {
        if (e.selected) change(*e.selected);
    });
}

// Adds a slider whose edits are undone as a whole. Dragging the scale from 1 to 1.3 passes many
// values but makes one undo step, pushed at the press. The onChange given here needs neither undo
// nor refresh of its own, as both are done around it.
SheetSliderRow* SheetControlPanel::addSlider(QWidget* body, const QString& key,
                                             const QString& label,
                                             std::function<QString()> valueText, double value,
                                             double minimum, double maximum, double unit,
                                             std::function<void(double)> onChange,
                                             bool undoOnDrag) {
    SheetSliderRow::Callbacks callbacks;
    callbacks.onPress = [this, undoOnDrag] {
        // Set before anything else, so a refresh set off during the drag leaves the slider in
        // place.
        sliderHeld_ = true;
        if (undoOnDrag && host_.pushUndo) host_.pushUndo();
    };
    callbacks.onRelease = [this] {
        // Must be cleared before the refresh, which would otherwise stop after the value texts.
        sliderHeld_ = false;
        // The rest of the panel catches up once the drag is over.
        refresh();
    };
    callbacks.onChange = [this, undoOnDrag, onChange = std::move(onChange)](double v, bool held) {
        // A keyboard or page step is an undo step of its own.
        if (!held && undoOnDrag && host_.pushUndo) host_.pushUndo();
        onChange(v);
        // During a drag this renews the texts; after a keyboard step it rebuilds the body, and
        // with it this slider.
        refresh();
    };
    auto* slider = new SheetSliderRow(label, std::move(valueText), value, minimum, maximum, unit,
                                      std::move(callbacks));
    framework::setKey(slider, key);
    framework::setKey(slider->slider(), key + QStringLiteral("-slider"));
    body->layout()->addWidget(slider);
    // Registered so that refresh can renew its text while a slider is held.
    sliders_.push_back(slider);
    return slider;
}

// Fills the map tab from top to bottom. The background and the sheet strip are there without a
// selected sheet; everything below them needs one.
void SheetControlPanel::buildMapTab(QWidget* body, const SheetPanelView& view) {
    auto* column = static_cast<QVBoxLayout*>(body->layout());
    // The host decides whether background changes and switches make an undo step. Scale, rotation
    // and the other sliders of this tab make one regardless.
    const bool undoSimple = host_.undoSimpleEdits;

    // 1. The canvas background.
    column->addWidget(caption("ক্যানভাস ব্যাকগ্রাউন্ড"));
    auto* chips = new QWidget();
    auto* wrap = new kit::WrapLayout(chips, 8, 6, Qt::AlignLeft);
    struct Background {
        const char* label;
        const char* key;
        std::optional<std::uint32_t> value;
    };
    // No value stands for a transparent canvas. A custom colour equals none of the three, so then
    // no chip is marked.
    std::vector<Background> backgrounds = {{"সাদা", "sheet-panel-bg-white", kWhite},
                                           {"হালকা হলুদ", "sheet-panel-bg-yellow", kLightYellow},
                                           {"ট্রান্সপারেন্ট", "sheet-panel-bg-none", std::nullopt}};
    if (host_.transparentFirst)
        std::rotate(backgrounds.begin(), backgrounds.end() - 1, backgrounds.end());
    for (const Background& b : backgrounds) {
        const std::optional<std::uint32_t> value = b.value;
        wrap->addWidget(
            choiceChip(u(b.label), u(b.key), view.background == value, [this, value, undoSimple] {
                edit(undoSimple, [value](SheetPanelEdit& e) { e.background = value; });
            }));
    }
    auto* custom =
        stepButton(u("কাস্টম"), QStringLiteral("sheet-panel-bg-custom"), [this, undoSimple] {
            if (!host_.chooseColour) return;
            // The picker needs a colour to start from, so a transparent canvas starts it at white.
            const std::uint32_t initial = host_.view().background.value_or(kWhite);
            // The answer comes later, when the panel may already be closed; the guarded pointer
            // turns null then and the answer is dropped. A cancelled picker leaves the background
            // as it is.
            QPointer<SheetControlPanel> self(this);
            host_.chooseColour(initial).then(
                [self, undoSimple](const std::optional<std::uint32_t>& colour) {
                    if (!self || !colour) return;
                    const std::uint32_t chosen = *colour;
                    self->edit(undoSimple, [chosen](SheetPanelEdit& e) { e.background = chosen; });
                });
        });
    wrap->addWidget(custom);
    column->addWidget(chips);

    // 2. The sheets with an image.
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E3DE;"));
    column->addWidget(divider);
    auto* strip = new QScrollArea();
    strip->setWidgetResizable(true);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(48);
    auto* stripBody = new QWidget();
    auto* stripRow = new QHBoxLayout(stripBody);
    stripRow->setContentsMargins(0, 0, 0, 0);
    for (const SheetLayer* sheet : view.sheets) {
        // The handler keeps the id rather than the pointer, because the sheet may have moved or
        // gone by the time of the tap.
        const std::int64_t id = sheet->id;
        auto* chip = choiceChip(q(sheet->name), QStringLiteral("sheet-panel-sheet-%1").arg(id),
                                view.selected && view.selected->id == id, [this, id] {
                                    // Which sheet the panel shows is no undo step.
                                    edit(false, [id](SheetPanelEdit& e) { e.selectedId = id; });
                                });
        chip->setIcon(colourDot(sheet->color));
        stripRow->addWidget(chip);
    }
    stripRow->addStretch(1);
    strip->setWidget(stripBody);
    column->addWidget(strip);

    const SheetLayer* sheet = view.selected;
    // Without a selected sheet there is nothing to control, so the tab ends after the strip.
    if (!sheet) return;

    // 3. The heading with the status chips.
    auto* headingRow = new QHBoxLayout();
    auto* heading = new QLabel(u("ম্যাপ কন্ট্রোল"));
    heading->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: #0F1B2D;"));
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    for (std::size_t i = 0; i < view.chips.size(); ++i) {
        QLabel* chip = statusChip(view.chips[i]);
        // Chips are keyed by position, counted from 0 in the order the host lists them.
        framework::setKey(chip, QStringLiteral("sheet-panel-chip-%1").arg(i));
        headingRow->addWidget(chip);
    }
    column->addLayout(headingRow);

    // 4, 5. Notes about the sheet's placement.
    for (const SheetPanelNote& note : view.notes) {
        auto* box = new NoteBox(q(note.text), note.warning);
        framework::setKey(box, q(note.key));
        column->addWidget(box);
    }

    // 6 – 8. The switches.
    auto addSwitch = [&](const char* label, const char* key, bool on,
                         std::function<void(SheetLayer&, bool)> apply,
                         const std::string& line = {}) {
        auto* row = new QWidget();
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 2, 0, 2);
        auto* texts = new QVBoxLayout();
        auto* name = new QLabel(u(label));
        name->setStyleSheet(QStringLiteral("font-size: 13px; color: #0F1B2D;"));
        texts->addWidget(name);
        if (!line.empty()) {
            auto* sub = new QLabel(q(line));
            sub->setWordWrap(true);
            sub->setStyleSheet(QStringLiteral("font-size: 11px; color: #8B98AC;"));
            texts->addWidget(sub);
        }
        layout->addLayout(texts, 1);
        // The function that applies the switch is moved into the toggle's handler, which outlives
        // this build. It gets the switch's new position, and the sheet is found again through
        // editSheet.
        auto* toggle = new KitSwitch(on, [this, undoSimple, apply = std::move(apply)](bool value) {
            editSheet(undoSimple, [&](SheetLayer& s) { apply(s, value); });
        });
        framework::setKey(toggle, u(key));
        layout->addWidget(toggle);
        column->addWidget(row);
    };
    addSwitch("দেখান", "sheet-panel-visible", sheet->visible,
              [](SheetLayer& s, bool v) { s.visible = v; });
    addSwitch("লক (সরবে না)", "sheet-panel-locked", sheet->locked,
              [](SheetLayer& s, bool v) { s.locked = v; });
    // The switch says the opposite of the field: on means the sheet is not recoloured. Turning it
    // off makes the cleaning slider below appear at the rebuild that follows.
    addSwitch(
        "আসল রং", "sheet-panel-own-colours", !sheet->recolor,
        [](SheetLayer& s, bool v) { s.recolor = !v; }, host_.ownColoursLine);

    // 9. Removing a crop (no undo step of its own).
    if (host_.offersCropRemoval && hasCropMask(*sheet)) {
        auto* crop = stepButton(u("ক্রপ মুছুন"), QStringLiteral("sheet-panel-clear-crop"),
                                [this] { editSheet(false, removeCropMasks); });
        crop->setIcon(namedFontIcon("crop", QColor(0x4A, 0x5A, 0x70), 18));
        crop->setProperty("iconName", QStringLiteral("crop"));
        column->addWidget(crop, 0, Qt::AlignLeft);
    }

    // The value texts are asked for long after this build, so they fetch the selected sheet anew
    // instead of holding its pointer. With none selected they are empty.
    auto selectedView = [this]() -> const SheetLayer* { return host_.view().selected; };

    // 10. Cleaning, only while the lines are drawn in the sheet's colour.
    if (sheet->recolor) {
        addSlider(
            body, QStringLiteral("sheet-panel-clean"), u("ব্যাকগ্রাউন্ড পরিষ্কার"),
            [selectedView] {
                const SheetLayer* s = selectedView();
                return s ? q(bengaliIntegerText(s->cleanLevel)) : QString();
            },
            sheet->cleanLevel, 0, 200, 1,
            [this](double v) {
                // Goes straight to the host, not through edit, since addSlider already takes care
                // of the undo step and the refresh.
                host_.change([v](SheetPanelEdit& e) {
                    if (e.selected) e.selected->cleanLevel = static_cast<int>(std::lround(v));
                });
            },
            true);
    }

    // 11 – 13. Scale.
    addSlider(
        body, QStringLiteral("sheet-panel-scale"), u("স্কেল"),
        [this] {
            // Scale and inches per mile are taken from one view, so the two halves of the text
            // belong to the same state.
            const SheetPanelView now = host_.view();
            return now.selected ? q(sheetScaleText(now.selected->scale, now.inchPerMile))
                                : QString();
        },
        sheet->scale, 0.05, 5, 0.001,
        [this](double v) {
            host_.change([v](SheetPanelEdit& e) {
                if (e.selected) setSheetScale(*e.selected, v);
            });
        },
        true);
    // These buttons add or take 0.001, one position of the slider above, for placing more finely
    // than a drag allows.
    auto* fine = new QHBoxLayout();
    fine->addWidget(
        stepButton(QStringLiteral("−"), QStringLiteral("sheet-panel-scale-minus"),
                   [this] { editSheet(true, [](SheetLayer& s) { stepSheetScale(s, -0.001); }); }));
    fine->addWidget(
        stepButton(QStringLiteral("+"), QStringLiteral("sheet-panel-scale-plus"),
                   [this] { editSheet(true, [](SheetLayer& s) { stepSheetScale(s, 0.001); }); }));
    fine->addStretch(1);
    column->addLayout(fine);

    auto* coarse = new QHBoxLayout();
    auto* steps = new QComboBox();
    framework::setKey(steps, QStringLiteral("sheet-panel-scale-step"));
    int current = -1;
    const auto& choices = scaleStepChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        steps->addItem(u(choices[i].label), choices[i].factor);
        // Decimal factors are compared with a small tolerance instead of exactly: a step of 1.25
        // picks index 3, the 25% entry.
        if (std::abs(choices[i].factor - view.scaleStep) < 1e-9) current = static_cast<int>(i);
    }
    if (current < 0) {
        // A step that is none of the choices is still shown.
        steps->addItem(QString::number(view.scaleStep), view.scaleStep);
        current = steps->count() - 1;
    }
    steps->setCurrentIndex(current);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the box during a rebuild does not report a step.
    QObject::connect(steps, &QComboBox::activated, steps, [this, steps](int index) {
        if (host_.setScaleStep) host_.setScaleStep(steps->itemData(index).toDouble());
        // The rebuild is needed because the two buttons beside the box hold the factor they were
        // built with.
        refresh();
    });
    coarse->addWidget(steps);
    const double factor = view.scaleStep;
    coarse->addWidget(
        stepButton(QStringLiteral("↓"), QStringLiteral("sheet-panel-scale-down"), [this, factor] {
            // The inverse factor, so a tap down undoes a tap up: with the 50% step, 1.5 takes 3 to
            // 2, where subtracting 50% would give 1.5.
            editSheet(true, [factor](SheetLayer& s) { multiplySheetScale(s, 1 / factor); });
        }));
    coarse->addWidget(
        stepButton(QStringLiteral("↑"), QStringLiteral("sheet-panel-scale-up"), [this, factor] {
            editSheet(true, [factor](SheetLayer& s) { multiplySheetScale(s, factor); });
        }));
    coarse->addStretch(1);
    column->addLayout(coarse);

    // 14. Opacity.
    addSlider(
        body, QStringLiteral("sheet-panel-opacity"), u("অপাসিটি"),
        [selectedView] {
            const SheetLayer* s = selectedView();
            return s ? q(sheetOpacityText(s->opacity)) : QString();
        },
        sheet->opacity, 0, 100, 1,
        [this](double v) {
            host_.change([v](SheetPanelEdit& e) {
                // Positions are whole percents already; rounding clears what the multiplication by
                // the unit could leave.
                if (e.selected) e.selected->opacity = std::round(v);
            });
        },
        true);

    // 15, 16. Rotation.
    addSlider(
        body, QStringLiteral("sheet-panel-rotation"), u("রোটেট"),
        [selectedView] {
            const SheetLayer* s = selectedView();
            return s ? q(sheetRotationText(s->rotation)) : QString();
        },
        sheet->rotation, -180, 180, 0.01,
        [this](double v) {
            // Positions run from -18000 to 18000 hundredths, and setSheetRotation rounds away the
            // noise of the multiplication: position 1234 is stored as 12.34.
            host_.change([v](SheetPanelEdit& e) {
                if (e.selected) setSheetRotation(*e.selected, v);
            });
        },
        true);
    auto* turns = new QHBoxLayout();
    struct Turn {
        const char* label;
        const char* key;
        double delta;
    };
    for (const Turn& t : {Turn{"↺ 90°", "sheet-panel-turn-left-90", -90},
                          Turn{"−0.1°", "sheet-panel-turn-minus", -0.1},
                          Turn{"+0.1°", "sheet-panel-turn-plus", 0.1},
                          Turn{"↻ 90°", "sheet-panel-turn-right-90", 90}}) {
        const double delta = t.delta;
        turns->addWidget(stepButton(u(t.label), u(t.key), [this, delta] {
            // Turns from the angle the sheet has at the tap, so several taps add up: two of +0.1°
            // make 0.2°.
            editSheet(true, [delta](SheetLayer& s) { turnSheet(s, delta); });
        }));
    }
    column->addLayout(turns);
}

// Fills the tab with the annotation tools and one row for each annotation. Rows edit through
// editLayer or edit, which find the annotation again at the moment of the tap.
void SheetControlPanel::buildLayersTab(QWidget* body, const SheetPanelView& view) {
    auto* column = static_cast<QVBoxLayout*>(body->layout());
    // Stands in for the list when the host gives none, and must live as long as the reference
    // below it.
    const std::vector<SheetAnnotation> none;
    const std::vector<SheetAnnotation>& annotations = view.annotations ? *view.annotations : none;
    const bool undoSimple = host_.undoSimpleEdits;

    // Leaves the panel for a tool: the panel closes first, then the tool starts.
    auto leaveFor = [this](std::function<void()> start) {
        // The closure holds copies of the host's functions and not the panel, so it does not
        // depend on the panel still being there after the close.
        return [close = host_.close, start = std::move(start)] {
            // Copies first: closing may take this button, and the closure with it, away.
            const auto closeNow = close;
            const auto startNow = start;
            if (closeNow) closeNow();
            startNow();
        };
    };
    if (host_.addText || host_.addArrow) {
        auto* tools = new QHBoxLayout();
        if (host_.addText) {
            QPushButton* text = stepButton(u("টেক্সট"), QStringLiteral("sheet-panel-add-text"),
                                           leaveFor(host_.addText));
            text->setIcon(namedFontIcon("text_fields", QColor(0x4F, 0x46, 0xE5), 18));
            text->setProperty("iconName", QStringLiteral("text_fields"));
            tools->addWidget(text, 1);
        }
        if (host_.addArrow) {
            QPushButton* arrow =
                stepButton(u("অ্যারো (তীর)"), QStringLiteral("sheet-panel-add-arrow"),
                           leaveFor(host_.addArrow));
            arrow->setIcon(namedFontIcon("north_east", QColor(0xF9, 0x73, 0x16), 18));
            arrow->setProperty("iconName", QStringLiteral("north_east"));
            tools->addWidget(arrow, 1);
        }
        column->addLayout(tools);
    }

    auto* heading = new QLabel(
        u("লেয়ারসমূহ ") + q(bengaliIntegerText(static_cast<std::int64_t>(annotations.size()))));
    heading->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: #0F1B2D;"));
    framework::setKey(heading, QStringLiteral("sheet-panel-layers-heading"));
    column->addWidget(heading);
    if (annotations.empty()) {
        auto* empty = new QLabel(u("কোনো লেয়ার যুক্ত করা হয়নি।"));
        empty->setStyleSheet(QStringLiteral("color: #8B98AC; font-size: 12px;"));
        framework::setKey(empty, QStringLiteral("sheet-panel-layers-empty"));
        column->addWidget(empty);
        // The rest of the tab is about rows, so an empty list ends here with its notice.
        return;
    }

    // Every row finds its annotation again by position and id, so a row never acts on another.
    auto locate = [](std::vector<SheetAnnotation>& list, std::size_t index,
                     std::int64_t id) -> SheetAnnotation* {
        // Position first, which also tells apart two annotations that share an id. If the list has
        // shifted, the id decides: after the first of three is deleted, the one built as index 2
        // is found at index 1. A deleted annotation gives null, and the edit does nothing.
        if (index < list.size() && list[index].id == id) return &list[index];
        for (SheetAnnotation& a : list) {
            if (a.id == id) return &a;
        }
        return nullptr;
    };
    // Only the order of the rows is reversed. Three annotations appear as 2, 1, 0, while keys and
    // lookups keep the index in the list.
    std::vector<std::size_t> order(annotations.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (host_.newestLayerFirst) std::reverse(order.begin(), order.end());
    for (std::size_t index : order) {
        const SheetAnnotation& a = annotations[index];
        const std::int64_t id = a.id;
        // Holds index and id by value because the handlers outlive this loop and the annotation it
        // refers to.
        auto editLayer = [this, locate, index, id](bool undoStep,
                                                   std::function<void(SheetAnnotation&)> change) {
            edit(undoStep, [&](SheetPanelEdit& e) {
                if (SheetAnnotation* found = locate(e.annotations, index, id)) change(*found);
            });
        };
        auto* row = new QWidget();
        framework::setKey(row, QStringLiteral("sheet-panel-layer-%1").arg(index));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(
            QStringLiteral(
                "#sheet-panel-layer-%1 { background: #F6F7F5; border: 1px solid #E0E3DE; "
                "border-radius: 10px; }")
                .arg(index));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 6, 4);
        QLabel* icon =
            glyphLabel(a.type == SheetAnnotationType::text ? "text_fields" : "north_east",
                       QColor(0x4A, 0x5A, 0x70), 18);
        framework::setKey(icon, QStringLiteral("sheet-panel-layer-icon-%1").arg(index));
        line->addWidget(icon);
        // At most two lines, a longer name cut with an ellipsis.
        auto* name = new KitText(q(a.name));
        framework::setKey(name, QStringLiteral("sheet-panel-layer-name-%1").arg(index));
        name->setMaxLines(2);
        QSizePolicy namePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Lets the layout ask for the height that fits the given width; without it a name that
        // wraps to its second line would not make the row taller.
        namePolicy.setHeightForWidth(true);
        name->setSizePolicy(namePolicy);
        line->addWidget(name, 1);

        auto* opacity = new QSlider(Qt::Horizontal);
        framework::setKey(opacity, QStringLiteral("sheet-panel-layer-opacity-%1").arg(index));
        opacity->setFixedWidth(70);
        // The slider stops at 10, so an annotation cannot be faded out of sight here; hiding it is
        // the job of the eye button.
        opacity->setRange(10, 100);
        // Set before the signals are connected, so an odd stored value is not overwritten just by
        // opening the tab. An opacity that is not finite shows as 100.
        opacity->setValue(static_cast<int>(
            std::lround(std::isfinite(a.opacity) ? std::clamp(a.opacity, 10.0, 100.0) : 100.0)));
        const double stored = a.opacity;
        QObject::connect(opacity, &QSlider::sliderPressed, opacity,
                         [this, undoSimple, opacity, editLayer, stored] {
                             // One undo step at the press covers the drag, and it comes before the
                             // correction below, so Undo brings back the stored value. With 5
                             // stored, the slider shows 10 and the press writes 10.
                             sliderHeld_ = true;
                             if (undoSimple && host_.pushUndo) host_.pushUndo();
                             // A value outside the slider's range (an older file) takes the value
                             // the slider shows as soon as it is touched.
                             const int shown = opacity->value();
                             if (stored != shown) {
                                 editLayer(false,
                                           [shown](SheetAnnotation& x) { x.opacity = shown; });
                             }
                         });
        QObject::connect(opacity, &QSlider::sliderReleased, opacity, [this] {
            // Cleared before the refresh, so that the tab is really rebuilt after the drag.
            sliderHeld_ = false;
            refresh();
        });
        QObject::connect(opacity, &QSlider::valueChanged, opacity,
                         [opacity, editLayer, undoSimple](int value) {
                             // While the handle is held the press has already made the undo step;
                             // a keyboard or page step makes its own if the host wants one.
                             const bool step = !opacity->isSliderDown() && undoSimple;
                             editLayer(step, [value](SheetAnnotation& x) { x.opacity = value; });
                         });
        line->addWidget(opacity);

        if (a.type == SheetAnnotationType::text && host_.editText) {
            // Copied out so that the pencil's closure can call it after the panel has closed; the
            // id tells the host which text to edit.
            auto editText = host_.editText;
            auto* pencil = keyed(QString(), QStringLiteral("sheet-panel-layer-edit-%1").arg(index),
                                 leaveFor([editText, id] { editText(id); }));
            pencil->setToolTip(QStringLiteral("Edit text"));
            showGlyph(pencil, "edit", QColor(0x4A, 0x5A, 0x70), 18, QStringLiteral("Edit text"));
            line->addWidget(pencil);
        }

        auto* visible =
            keyed(QString(), QStringLiteral("sheet-panel-layer-visible-%1").arg(index),
                  [editLayer, undoSimple] {
                      // Flips the value the annotation has at the tap, not the one this row was
                      // drawn with. Locking below works the same way.
                      editLayer(undoSimple, [](SheetAnnotation& x) { x.visible = !x.visible; });
                  });
        visible->setToolTip(u("দেখান/লুকান"));
        showGlyph(visible, a.visible ? "visibility" : "visibility_off", QColor(0x4A, 0x5A, 0x70),
                  18, u("দেখান/লুকান"));
        visible->setProperty("shown", a.visible);
        line->addWidget(visible);
        auto* lock =
            keyed(QString(), QStringLiteral("sheet-panel-layer-lock-%1").arg(index),
                  [editLayer, undoSimple] {
                      editLayer(undoSimple, [](SheetAnnotation& x) { x.locked = !x.locked; });
                  });
        lock->setToolTip(u("লক"));
        // A closed lock is also drawn in amber, so locked rows stand out in the list.
        showGlyph(lock, a.locked ? "lock" : "lock_open",
                  a.locked ? QColor(0xB4, 0x53, 0x09) : QColor(0x4A, 0x5A, 0x70), 18, u("লক"));
        lock->setProperty("locked", a.locked);
        line->addWidget(lock);
        auto* remove = keyed(
            QString(), QStringLiteral("sheet-panel-layer-delete-%1").arg(index),
            [this, locate, index, id] {
                // Removed at once without asking; Undo brings it back.
                edit(true, [&](SheetPanelEdit& e) {
                    if (SheetAnnotation* found = locate(e.annotations, index, id)) {
                        // Turns the found pointer into a position for erase: an annotation three
                        // places after the start of the data is erased at begin + 3. The pointer
                        // is invalid afterwards.
                        e.annotations.erase(e.annotations.begin() + (found - e.annotations.data()));
                    }
                });
            });
        remove->setToolTip(u("মুছুন"));
        showGlyph(remove, "delete", QColor(0xDC, 0x26, 0x26), 18, u("মুছুন"));
        line->addWidget(remove);
        column->addWidget(row);
    }
}

namespace {

// The indigo panel button: a white tuning glyph over its label.
class PanelButton : public QPushButton {
  public:
    // The label is handed to the base class although the button paints itself, because the
    // painting reads it back through text().
    PanelButton() : QPushButton(u("প্যানেল")) {
        setProperty("iconName", QStringLiteral("tune"));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Paints the whole button without the base class, so style sheets and the platform's button
    // style have no effect on its look.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? QColor(0x43, 0x38, 0xCA) : QColor(0x4F, 0x46, 0xE5));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // Centred across and 8 from the top: in a button 62 wide the glyph spans 21 to 41.
        const QRectF iconBox(width() / 2.0 - 10, 8, 20, 20);
        // Keeps the answer of paintFontIcon as a property, so it can be read after painting.
        setProperty("iconDrawn", paintFontIcon(p, ToolIcon{0, "tune"}, iconBox, QColor(Qt::white)));
        QFont font = kit::kitFont(11, 600);
        p.setFont(font);
        p.setPen(Qt::white);
        // The label starts 2 below the glyph and ends 2 above the edge: with a height of 56 and
        // the glyph's bottom at 28, it gets 24 from 30 to 54.
        p.drawText(QRectF(0, iconBox.bottom() + 2, width(), height() - iconBox.bottom() - 4),
                   Qt::AlignHCenter | Qt::AlignTop, text());
    }
};

}  // namespace

// The button is returned without a parent, so the caller has to put it in a layout or own it.
// Without an action it is disabled.
QPushButton* controlPanelButton(const QString& key, std::function<void()> onTap) {
    auto* button = new PanelButton();
    framework::setKey(button, key);
    button->setFixedSize(62, 56);
    button->setToolTip(u(kControlPanelTitle));
    button->setAccessibleName(u("প্যানেল"));
    if (onTap) {
        QObject::connect(button, &QPushButton::clicked, button, std::move(onTap));
    } else {
        button->setEnabled(false);
    }
    return button;
}

// Opens the panel in a bottom sheet. The host is copied into the builder, so the functions it
// carries must stay callable for as long as the sheet is open.
framework::Future<void> showSheetControlPanel(QWidget* context, SheetControlPanelHost host) {
    auto builder = [host](QWidget* parent) -> QWidget* {
        SheetControlPanelHost own = host;
        // The close function must be in the host before the panel is built, yet needs the panel to
        // close. The shared holder is filled after construction, and its guarded pointer does not
        // keep the panel alive.
        auto holder = std::make_shared<QPointer<QWidget>>();
        // Replaces whatever close function the caller set, so the panel's close button, and the
        // tools that leave the panel, close this sheet. Once the panel is gone it does nothing.
        own.close = [holder] {
            if (*holder) framework::closeModal(*holder);
        };
        auto* panel = new SheetControlPanel(std::move(own));
        *holder = panel;
        applyLightDialogTheme(panel, parent, true);
        return panel;
    };
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("sheet-panel-sheet");
    options.background = QColor(Qt::white);
    options.topRadius = 20;
    // Alpha 31 of 255 is about 12 % black, light enough to keep the canvas readable behind the
    // sheet.
    options.barrierColor = QColor(0, 0, 0, 31);
    // 62 % of the window's height, and the sheet stays at that height.
    options.extent = framework::SheetExtent{0.62, 0.62, 0.62};
    options.fullHeight = true;
    // Edits have already gone through the host, so the sheet's own answer is dropped and the
    // caller gets a future without a value.
    return framework::showAppBottomSheet(context, builder, options).then([](const std::any&) {});
}

}  // namespace quillmark::sheets
