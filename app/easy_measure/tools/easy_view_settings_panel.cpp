/*
 * Builds the view settings panel, the dialog around it and the per-plot label dialog. The shared
 * model's MeasureViewSettings are the state: the section builders read them to make controls, and
 * the controls write back through applyViewSetting(), which also notifies the model's listeners
 * and calls the panel's onChange. In the dialog that callback saves the settings. rebuild()
 * replaces the whole panel body, both after changes that alter the controls and when the width
 * crosses a layout threshold. The per-plot dialog works on the drawing instead and commits its
 * changes to the model.
 */
#include "easy_measure/tools/easy_view_settings_panel.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "easy_measure/model/easy_view_settings.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_label_units.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/kits/kit_style.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::easy {

namespace {

const QColor kTitle(0xF1, 0xF5, 0xF9);
const QColor kNote(0x94, 0xA3, 0xB8);
const QColor kBody(0xCB, 0xD5, 0xE1);

QLabel* settingsLabel(const QString& text, double size = 12, int weight = 400, QColor color = kBody,
                      QWidget* parent = nullptr) {
    auto* l = kit::plainLabel(text, size, weight, color, parent);
    // Wrapping lets a long caption grow in height in a narrow panel; the icon labels and one-line
    // titles turn it off again.
    l->setWordWrap(true);
    return l;
}

CompactDialogButton* settingsButton(
    const QString& text, const QString& key, std::function<void()> tap,
    CompactButtonVariant variant = CompactButtonVariant::secondary) {
    CompactDialogButtonOptions o;
    o.label = text;
    o.key = key;
    // An empty function is a valid argument here: areaSection() passes one at the ends of the
    // precision range and then dims the button that cannot be tapped.
    o.onTap = std::move(tap);
    o.variant = variant;
    o.minimumSize = QSize(40, 40);
    o.padding = QMargins(10, 4, 10, 4);
    return new CompactDialogButton(std::move(o));
}

// A small button showing the icon font's glyph `glyph`, its name as tooltip.
CompactDialogButton* settingsIconButton(const char* glyph, const QString& tip, const QString& key,
                                        std::function<void()> tap) {
    CompactDialogButtonOptions o;
    o.icon = namedFontIcon(glyph, kBody, 18);
    o.fontSize = 16;  // the icon is drawn two pixels taller than the text size
    o.key = key;
    o.onTap = std::move(tap);
    o.minimumSize = QSize(40, 40);
    o.padding = QMargins(10, 4, 10, 4);
    auto* button = new CompactDialogButton(std::move(o));
    button->setToolTip(tip);
    return button;
}

// The title row of a section card: an icon, the bold title and, for the unit cards, a badge.
QWidget* sectionTitle(const QString& icon, const QString& title, const QString& badge = {}) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* sign = settingsLabel(QString(), 13, 700, QColor(0x93, 0xC5, 0xFD));
    sign->setObjectName(QStringLiteral("easy-view-section-icon"));
    showSign(sign, icon, 16, QColor(0x93, 0xC5, 0xFD));
    sign->setWordWrap(false);
    layout->addWidget(sign);
    auto* text = settingsLabel(title, 13, 700, kTitle);
    text->setWordWrap(false);
    // The stretch goes to the title, which pushes a badge to the right end of the row.
    layout->addWidget(text, 1);
    if (!badge.isEmpty()) {
        PanelBadgeOptions b;
        b.text = badge;
        b.fill = QColor(0x3B, 0x82, 0xF6, 40);
        b.textColor = QColor(0x93, 0xC5, 0xFD);
        layout->addWidget(panelBadge(b));
    }
    return row;
}

// A left-aligned caption with a control at the right.
QWidget* captionRow(const QString& caption, QWidget* control) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(settingsLabel(caption), 1);
    layout->addWidget(control);
    return row;
}

// A slider with its end labels below it.
QWidget* endLabelledSlider(PanelStepSlider* slider, const QString& low, const QString& high) {
    // Made without a parent. Adding the slider and labels to the installed layout makes them
    // children of this box, and the box in turn belongs to whatever layout takes it.
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(slider);
    auto* ends = new QHBoxLayout();
    ends->addWidget(settingsLabel(low, 11, 400, kNote));
    ends->addStretch(1);
    ends->addWidget(settingsLabel(high, 11, 400, kNote));
    column->addLayout(ends);
    return box;
}

// The row of the collapsible side label block: an arrow and the caption; a tap flips it.
class BlockHeader : public QWidget {
  public:
    // The arrow is chosen once from `open` and does not change afterwards; a tap makes the panel
    // rebuild, which creates a new header with the other arrow.
    BlockHeader(bool open, std::function<void()> tap) : tap_(std::move(tap)) {
        setMinimumHeight(44);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto* arrow = settingsLabel(QString(), 14, 700);
        arrow->setObjectName(QStringLiteral("easy-view-block-arrow"));
        showSign(arrow, open ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"), 18,
                 kBody);
        arrow->setWordWrap(false);
        row->addWidget(arrow);
        row->addWidget(settingsLabel(QStringLiteral("বাহুর লেবেল দেখান/লুকান"), 13, 700), 1);
    }

  protected:
    // An ignored press would travel on to the parent widget, so the header accepts it and handles
    // the release itself.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && tap_) {
            // The handler rebuilds the panel that holds this header. Calling a local copy keeps
            // the function alive even if the header and its tap_ go away during the call.
            auto tap = tap_;
            tap();
        }
    }

  private:
    std::function<void()> tap_;
};

// One visibility switch: its label, the tail of its widget key and a pointer to the bool it flips,
// so a single row builder can serve the whole table.
struct ToggleRowInfo {
    const char* label;
    const char* key;
    bool MeasureViewSettings::*member;
};

// The order matters: visibilitySection() picks rows by index, 0 to 6 above the side label block
// and 7 to 9 below it. A row added or moved here needs the bounds of those two groups changed as
// well.
const ToggleRowInfo kVisibilityRows[] = {
    {"ম্যাপের ছবি", "showMap", &MeasureViewSettings::showMap},
    {"প্লটের কর্ণরেখা", "showDiag", &MeasureViewSettings::showDiag},
    {"প্লটের ক্ষেত্রফল", "showArea", &MeasureViewSettings::showArea},
    {"স্ন্যাপ টু নোড", "snap", &MeasureViewSettings::snap},
    {"প্লট নম্বর", "showNames", &MeasureViewSettings::showNames},
    {"দাগ নং", "showDag", &MeasureViewSettings::showDag},
    {"লাইন ল্যাবেল", "showSegLabels", &MeasureViewSettings::showSegLabels},
    {"ক্ষেত্রফল ল্যাবেল", "showDecLabels", &MeasureViewSettings::showDecLabels},
    {"পয়েন্ট সার্কেল", "showCornerDots", &MeasureViewSettings::showCornerDots},
    {"কোণ সবসময়", "showAnglesAlways", &MeasureViewSettings::showAnglesAlways}};

// The widths at which the layout changes: cards paired from 540, visibility rows paired from 300,
// colour rows side by side from 330.
int widthClass(int width) {
    // The parts add up to a different number for each layout: 299 gives 0, 310 gives 1, 400 gives
    // 3 and 600 gives 7. The same thresholds are tested again in rebuild(), visibilitySection()
    // and colourSection(), so a changed width must be changed in both places, or a resize would
    // miss the new layout.
    return (width >= 540 ? 4 : 0) + (width >= 330 ? 2 : 0) + (width >= 300 ? 1 : 0);
}

}  // namespace

framework::Future<void> saveEasyWorkspaceSettings(const EasyWorkspaceModel& model) {
    primer_store::EasyMeasureSettings file;
    file.viewSettings = model.settings().toJson();
    // Built-in presets are left out of the file; the others keep their order.
    for (const StylePreset& preset : model.project.userPresets) {
        if (!preset.builtIn) file.userPresets.push_back(preset.toJson());
    }
    file.loaded = true;
    return primer_store::saveEasyMeasureSettings(file);
}

QString formatLabelHeight(double feet) {
    // Four decimals are written first and then trimmed: 12.5 becomes "12.5000" and then "12.5",
    // while 6 becomes "6.0000", "6." and finally "6".
    QString text = QString::number(feet, 'f', 4);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // The digits are converted last because the trimming above looks for the Latin zero.
    return formatBengaliDigits(text);
}

// ---- label height box ----

LabelHeightField::LabelHeightField(double height, std::function<void(double)> onChanged,
                                           QWidget* parent)
    : QWidget(parent), height_(height), onChanged_(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    CompactTextFieldOptions o;
    o.initialText = formatLabelHeight(height);
    o.numeric = true;
    o.alignment = Qt::AlignCenter;
    o.weight = 700;
    o.key = QStringLiteral("easy-label-height-input");
    // Typing applies the height but leaves the text alone, so a half-typed number is not rewritten
    // under the cursor.
    o.onChange = [this](const QString& text) { applyText(text); };
    // Submitting also writes the accepted height back into the box. A typed 250 then reads 200,
    // and text that is no usable number is replaced by the last good height.
    o.onSubmit = [this](const QString& text) {
        applyText(text);
        field_->setText(formatLabelHeight(height_));
    };
    field_ = new CompactTextField(std::move(o), this);
    field_->setFixedWidth(84);
    row->addWidget(field_);
    // The unit sits inside the box at its right end, as part of the field; the typed text keeps
    // clear of it.
    suffix_ = settingsLabel(QStringLiteral("ফুট"), 12, 700, kNote, field_);
    // A click on the unit goes through to the text field below it and can place the cursor there.
    suffix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label needs its final width before the next lines reserve room for it in the field's
    // right margin.
    suffix_->adjustSize();
    const QMargins margins = field_->textMargins();
    field_->setTextMargins(margins.left(), margins.top(), margins.right() + suffix_->width() + 4,
                           margins.bottom());
    // The field can get its size after this constructor has run, so the unit is placed now and
    // again when the field is resized or shown.
    field_->installEventFilter(this);
    placeSuffix();
}

bool LabelHeightField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        placeSuffix();
    }
    // The event is watched, not consumed; the field still handles its own resize and show.
    return QWidget::eventFilter(watched, event);
}

void LabelHeightField::placeSuffix() {
    // Keeps the unit 10 pixels from the field's right edge and centred in its height.
    suffix_->move(field_->width() - suffix_->width() - 10,
                  (field_->height() - suffix_->height()) / 2);
}

void LabelHeightField::applyText(const QString& text) {
    const std::optional<double> value = parseBengaliDecimal(text.trimmed().toStdString());
    // Text that does not parse, and zero or negative numbers, leave the last good height in force
    // and report nothing. This lets the user empty the box or type a lone separator without
    // disturbing the drawing.
    if (!value || !std::isfinite(*value) || *value <= 0) return;
    // Small and large numbers are pulled into range rather than refused: 0.2 gives 0.5 and 250
    // gives 200. On the way to a typed 12, the first digit is applied as 1 and the second as 12.
    height_ = std::clamp(*value, 0.5, 200.0);
    if (onChanged_) onChanged_(height_);
}

// Used by the slider to keep the box in step. It does not call onChanged_ itself, so the slider's
// value is not reported a second time as a typed one.
void LabelHeightField::setHeight(double height) {
    if (height == height_) return;
    height_ = height;
    // While the user is in the box the text stays as typed; height_ is updated all the same, and a
    // submit shows it.
    if (!field_->hasFocus()) field_->setText(formatLabelHeight(height));
}

// ---- the panel ----

ViewSettingsPanel::ViewSettingsPanel(std::shared_ptr<EasyWorkspaceModel> model,
                                     ViewSettingsPanelOptions options, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), options_(std::move(options)) {
    framework::setKey(this, QStringLiteral("easy-view-settings"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    // The first build goes by the width the widget has before it is laid out. If the real width
    // falls in another class, the resize event builds the body again.
    rebuild();
}

void ViewSettingsPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize inside the same width class keeps the controls, so dragging the window edge does
    // not replace them at every pixel.
    if (widthClass(event->size().width()) != builtWidthClass_) rebuild();
}

// The common path for a settings change. `marksStyle` is true for text, line and colour changes
// and false for units, precision and visibility. Slider and typed-height handlers pass
// `rebuildNow` as false, because a rebuild would replace the control the user is still holding or
// typing in.
void ViewSettingsPanel::applyViewSetting(const std::function<void(MeasureViewSettings&)>& change,
                                         bool marksStyle, bool rebuildNow) {
    // The change comes first, since the rebuild, the listeners and onChange read the settings
    // after it; in the dialog onChange saves them, so calling it earlier would store the old
    // values.
    change(model_->settings());
    if (rebuildNow) rebuild();
    if (marksStyle) primer_store::setEasyDrawStyleConfigured(true);
    model_->notifyListeners();
    if (options_.onChange) options_.onChange();
}

void ViewSettingsPanel::toggleLabelUnit(LabelUnitKind kind, const std::string& key, bool select) {
    const bool length = kind == LabelUnitKind::length;
    // A copy is edited, so a refused choice leaves the stored list as it was. toggleLabelUnitIn()
    // returns the reason for a refusal, which is shown as a hint, and nothing is notified or
    // saved.
    std::vector<std::string> list = currentLabelUnits(model_->settings(), kind);
    if (const auto refused = toggleLabelUnitIn(list, key, select)) {
        model_->showHint(*refused);
        return;
    }
    applyViewSetting(
        [length, list](MeasureViewSettings& s) {
            (length ? s.measurementLabelUnits : s.areaLabelUnits) = list;
        },
        false);
}

void ViewSettingsPanel::rebuild() {
    const int width = this->width();
    builtWidthClass_ = widthClass(width);
    paired_ = width >= 540;
    // The call often comes from a handler of a control inside the old body, so the body is hidden
    // at once but deleted later, after that handler has returned. Deleting it here would destroy
    // the sender in the middle of its own call.
    if (body_) {
        body_->hide();
        body_->setObjectName(QString());
        body_->deleteLater();
    }
    // Both pointers refer to widgets of the old body. textSection() sets them again in the mode
    // that sizes text in feet; in "screen" mode they stay null, which is why the handlers test
    // them.
    heightInput_ = nullptr;
    heightSlider_ = nullptr;
    body_ = new QWidget(this);
    auto* grid = new QGridLayout(body_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(6);
    // Half cards pair up in the wide layout; full cards span the row.
    const std::vector<std::pair<QWidget*, bool>> cards{
        {textSection(), true},  {lineSection(), true},        {unitSection(true), false},
        {areaSection(), false}, {visibilitySection(), false}, {colourSection(), false}};
    int row = 0;
    int halfColumn = 0;
    for (const auto& [card, half] : cards) {
        // In the wide layout the text card goes to row 0, column 0 and the line card to row 0,
        // column 1; the four full cards follow in rows 1 to 4 across both columns. In the narrow
        // layout the six cards take rows 0 to 5 of a single column.
        if (paired_ && half) {
            grid->addWidget(card, row, halfColumn);
            if (++halfColumn == 2) {
                halfColumn = 0;
                ++row;
            }
            continue;
        }
        // A full card after a lone half card starts a new row instead of sharing the half card's
        // cell. With the present list the two half cards have already closed their row.
        if (halfColumn != 0) {
            halfColumn = 0;
            ++row;
        }
        grid->addWidget(card, row++, 0, 1, paired_ ? 2 : 1);
    }
    if (paired_) {
        // Equal stretch keeps the paired cards the same width whatever they contain.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
    column_->addWidget(body_);
    // Shown at once, not on the next turn: in between the panel would hold nothing, its dialog's
    // scroll bar would go, the panel would widen into another layout and be built again, and
    // near the widths where rows pair up it never settled on one.
    if (isVisible()) body_->show();
    builtOnce_ = true;
}

QWidget* ViewSettingsPanel::textSection() {
    const MeasureViewSettings& s = model_->settings();
    std::vector<QWidget*> body;
    // The mode decides which control exists: "screen" gets a plain scale slider, and any other
    // stored value gets the height in feet with a slider and a box.
    if (s.labelScaleMode == "screen") {
        PanelStepSliderOptions o;
        o.value = s.visualScale;
        o.minimum = 0.05;
        o.maximum = 4;
        o.step = 0.05;
        o.key = QStringLiteral("easy-view-visual-scale");
        // The slider already shows the value it reports, so nothing in the panel needs rebuilding.
        // The line weight slider works the same way.
        o.onChange = [this](double v) {
            applyViewSetting([v](MeasureViewSettings& st) { st.visualScale = v; }, true, false);
        };
        body.push_back(endLabelledSlider(new PanelStepSlider(std::move(o)), QStringLiteral("ছোট"),
                                         QStringLiteral("বড়")));
    } else {
        PanelStepSliderOptions o;
        o.value = s.labelHeightFt;
        o.minimum = 1;
        o.maximum = 30;
        o.step = 0.05;
        o.key = QStringLiteral("easy-view-label-height");
        o.onChange = [this](double v) {
            // The slider moves in steps of 0.05, but the stored height is rounded to half feet:
            // 7.3 doubles to 14.6, rounds to 15 and is stored as 7.5. The box shows the rounded
            // height.
            const double height = std::round(v * 2) / 2;
            applyViewSetting(
                [height](MeasureViewSettings& st) {
                    st.labelHeightFt = height;
                    // The slider and the box both set this flag together with the height, so a
                    // height chosen in either of them is marked the same way.
                    st.labelHeightUser = true;
                },
                true, false);
            if (heightInput_) heightInput_->setHeight(height);
        };
        heightSlider_ = new PanelStepSlider(std::move(o));
        // A typed height is stored as entered, without the rounding to half feet, and may lie
        // outside the slider's 1 to 30, since the box accepts 0.5 to 200.
        heightInput_ = new LabelHeightField(s.labelHeightFt, [this](double height) {
            applyViewSetting(
                [height](MeasureViewSettings& st) {
                    st.labelHeightFt = height;
                    st.labelHeightUser = true;
                },
                true, false);
            if (heightSlider_) {
                // The slider follows the typed height silently. If its change were reported, its
                // handler would round the height to half a foot and a typed 5.3 would turn into
                // 5.5.
                const QSignalBlocker block(heightSlider_->slider());
                // The slider counts in whole steps from its minimum: 5.3 is (5.3 − 1) / 0.05,
                // which is position 86. A typed 45 is held at 30, position 580, and 0.5 at
                // position 0. The numbers must match the minimum, maximum and step given to the
                // slider above.
                heightSlider_->slider()->setValue(
                    static_cast<int>(std::lround((std::clamp(height, 1.0, 30.0) - 1.0) / 0.05)));
            }
        });
        auto* row = new QWidget();
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(
            endLabelledSlider(heightSlider_, QStringLiteral("১ ফুট"), QStringLiteral("৩০ ফুট")), 1);
        layout->addWidget(heightInput_);
        body.push_back(row);
    }
    PanelDropdownOptions mode;
    mode.current = QString::fromStdString(s.labelScaleMode);
    mode.entries = {{QStringLiteral("drawing"), QStringLiteral("নকশার সাথে বড়–ছোট (প্রস্তাবিত)")},
                    {QStringLiteral("screen"), QStringLiteral("একই সাইজ রাখুন")}};
    mode.key = QStringLiteral("easy-view-label-mode");
    // The two modes use different controls, so the card has to be built anew for the chosen one to
    // appear.
    mode.onChange = [this](const QString& value) {
        applyViewSetting(
            [value](MeasureViewSettings& st) { st.labelScaleMode = value.toStdString(); }, true);
    };
    auto* dropdown = new PanelDropdown(std::move(mode));
    dropdown->setFixedWidth(170);
    body.push_back(captionRow(QStringLiteral("জুমে লেখার আচরণ"), dropdown));
    auto* section =
        new PanelSection(sectionTitle(QStringLiteral("text_fields"), QStringLiteral("লেখা")), body);
    framework::setKey(section, QStringLiteral("easy-view-section-text"));
    return section;
}

QWidget* ViewSettingsPanel::lineSection() {
    PanelStepSliderOptions o;
    o.value = model_->settings().lineThicknessScale;
    o.minimum = 0.25;
    o.maximum = 4;
    o.step = 0.05;
    o.key = QStringLiteral("easy-view-line-weight");
    o.onChange = [this](double v) {
        applyViewSetting([v](MeasureViewSettings& st) { st.lineThicknessScale = v; }, true, false);
    };
    auto* section = new PanelSection(
        sectionTitle(QStringLiteral("line_weight"), QStringLiteral("CAD Line Weight")),
        {endLabelledSlider(new PanelStepSlider(std::move(o)), QStringLiteral("পাতলা"),
                           QStringLiteral("মোটা")),
         settingsLabel(QStringLiteral("পলিলাইন, বৃত্ত, লাইন ও আর্কে একই Line Weight ব্যবহৃত হবে।"), 11,
                       400, kNote)});
    framework::setKey(section, QStringLiteral("easy-view-section-line"));
    return section;
}

QWidget* ViewSettingsPanel::unitSection(bool length) {
    const LabelUnitKind kind = length ? LabelUnitKind::length : LabelUnitKind::area;
    QWidget* chips =
        labelUnitChips(kind, currentLabelUnits(model_->settings(), kind),
                       [this, kind](const std::string& key) {
                           // The list is read again at tap time rather than kept from the build,
                           // so the tap flips the unit against what is stored now.
                           const auto current = currentLabelUnits(model_->settings(), kind);
                           const bool chosen =
                               std::find(current.begin(), current.end(), key) != current.end();
                           toggleLabelUnit(kind, key, !chosen);
                       });
    framework::setKey(chips, length ? QStringLiteral("easy-view-length-units")
                                    : QStringLiteral("easy-view-area-units"));
    // The area chips go back bare because areaSection() places them inside its own card; the
    // length chips get a card of their own below.
    if (!length) return chips;
    auto* section = new PanelSection(
        sectionTitle(QStringLiteral("straighten"), QStringLiteral("বাহু ও Dimension-এর একক"),
                     QStringLiteral("সর্বোচ্চ ২টি")),
        {chips, settingsLabel(QStringLiteral("নির্বাচিত দুই একক বাহু ও Dimension-এ একই লাইনে দেখাবে।"),
                              11, 400, kNote)});
    framework::setKey(section, QStringLiteral("easy-view-section-length-units"));
    return section;
}

QWidget* ViewSettingsPanel::areaSection() {
    // The shown number is limited to 0 to 6 even if the stored one is not. A stored 9 shows as 6,
    // and a tap on minus then stores 5.
    const int n = std::clamp(model_->settings().areaLabelPrecision, 0, 6);
    auto* stepper = new QWidget();
    auto* row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto setPrecision = [this](int value) {
        applyViewSetting([value](MeasureViewSettings& st) { st.areaLabelPrecision = value; },
                         false);
    };
    // Both buttons capture `n` as it is at build time, so the stepper must be built again after a
    // step to count on from the new value. At 0 the minus button, and at 6 the plus button, gets
    // an empty handler.
    auto* minus =
        settingsButton(QStringLiteral("−"), QStringLiteral("easy-view-precision-minus"),
                       n > 0 ? std::function<void()>([setPrecision, n] { setPrecision(n - 1); })
                             : std::function<void()>());
    auto* plus =
        settingsButton(QStringLiteral("+"), QStringLiteral("easy-view-precision-plus"),
                       n < 6 ? std::function<void()>([setPrecision, n] { setPrecision(n + 1); })
                             : std::function<void()>());
    for (auto* b : {minus, plus}) {
        // Dimming follows from whether the button has something to do, so the range limits are
        // written just once, in the handlers above.
        if (!b->isTappable()) {
            auto* dim = new QGraphicsOpacityEffect(b);
            dim->setOpacity(0.32);
            b->setGraphicsEffect(dim);
        }
    }
    auto* value = settingsLabel(formatBengaliDigits(QString::number(n)) + QStringLiteral(" ঘর"), 13,
                                700, kTitle);
    value->setAlignment(Qt::AlignCenter);
    value->setFixedWidth(52);
    framework::setKey(value, QStringLiteral("easy-view-precision-value"));
    row->addWidget(minus);
    row->addWidget(value);
    row->addWidget(plus);
    // The card joins the area unit chips and the decimal stepper, since both shape how a plot's
    // area is written.
    auto* section = new PanelSection(
        sectionTitle(QStringLiteral("square_foot"), QStringLiteral("প্লটের ক্ষেত্রফল"),
                     QStringLiteral("সর্বোচ্চ ২টি")),
        {unitSection(false), captionRow(QStringLiteral("দশমিকের সর্বোচ্চ ঘর"), stepper),
         settingsLabel(QStringLiteral("দুটি নির্বাচন করলে ক্ষেত্রফল compact এক লাইনে দেখাবে।"), 11, 400,
                       kNote)});
    framework::setKey(section, QStringLiteral("easy-view-section-area"));
    return section;
}

QWidget* ViewSettingsPanel::visibilitySection() {
    const MeasureViewSettings& s = model_->settings();
    // Must use the same 300 as widthClass(), which triggers the rebuild that lets this choice
    // change.
    const bool pairs = width() >= 300;
    auto toggleRow = [this, &s](const ToggleRowInfo& info) {
        PanelCheckRowOptions o;
        o.label = QString::fromUtf8(info.label);
        o.value = s.*(info.member);
        o.key = QStringLiteral("easy-view-toggle-") + QString::fromUtf8(info.key);
        // The change handler runs long after this function has returned, so it keeps its own copy
        // of the member pointer; the reference `s` serves just for reading the present value.
        auto member = info.member;
        // Whatever the row or box reports, the stored value is negated.
        o.onChange = [this, member](bool) {
            applyViewSetting([member](MeasureViewSettings& st) { st.*member = !(st.*member); },
                             false);
        };
        return new PanelCheckRow(std::move(o));
    };
    // Lays out the table rows from `from` up to but not including `to`. With pairs, the fourth row
    // of a group has k = 3 and lands in grid row 1, column 1. The first group has seven rows, so
    // its last one stands alone at the left.
    auto group = [&](int from, int to) {
        auto* box = new QWidget();
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(0);
        for (int i = from; i < to; ++i) {
            const int k = i - from;
            if (pairs) {
                grid->addWidget(toggleRow(kVisibilityRows[i]), k / 2, k % 2);
            } else {
                grid->addWidget(toggleRow(kVisibilityRows[i]), k, 0);
            }
        }
        if (pairs) {
            grid->setColumnStretch(0, 1);
            grid->setColumnStretch(1, 1);
        }
        return box;
    };
    std::vector<QWidget*> body{group(0, 7)};
    // The fold state is a member of the panel, not a setting: it survives rebuilds, but flipping
    // it neither notifies the model nor calls onChange, so it is not saved.
    auto* header = new BlockHeader(sideLabelsExpanded_, [this] {
        sideLabelsExpanded_ = !sideLabelsExpanded_;
        rebuild();
    });
    framework::setKey(header, QStringLiteral("easy-view-side-labels"));
    body.push_back(header);
    if (sideLabelsExpanded_) {
        // The button's handler checks that the panel still exists before it reads the options or
        // the model.
        QPointer<ViewSettingsPanel> self(this);
        body.push_back(settingsButton(QStringLiteral("প্লট অনুযায়ী লেবেল ও ডাইমেনশন"),
                                      QStringLiteral("easy-view-plot-labels"), [self] {
                                          if (!self) return;
                                          // A callback given in the options takes the place of the
                                          // built-in dialog. Otherwise the dialog gets the panel's
                                          // model and the same onChange, so flips made there are
                                          // reported like changes made here.
                                          if (self->options_.openPlotLabels) {
                                              self->options_.openPlotLabels();
                                              return;
                                          }
                                          openPlotLabelVisibility(self, self->model_,
                                                                  self->options_.onChange)
                                              .catchError([](std::exception_ptr) {});
                                      }));
    }
    body.push_back(group(7, 10));
    PanelDropdownOptions pos;
    pos.current = QString::fromStdString(s.segLabelPos);
    pos.entries = {{QStringLiteral("middle"), QStringLiteral("লাইনের মাঝে")},
                   {QStringLiteral("outside"), QStringLiteral("লাইনের বাইরে")},
                   {QStringLiteral("inside"), QStringLiteral("প্লটের ভিতরে")}};
    pos.key = QStringLiteral("easy-view-seg-pos");
    // The stored value is the entry's key, such as "outside", not the Bengali label.
    pos.onChange = [this](const QString& value) {
        applyViewSetting([value](MeasureViewSettings& st) { st.segLabelPos = value.toStdString(); },
                         false);
    };
    auto* dropdown = new PanelDropdown(std::move(pos));
    dropdown->setFixedWidth(150);
    body.push_back(captionRow(QStringLiteral("বাহুর ল্যাবেলের অবস্থান"), dropdown));
    auto* section = new PanelSection(
        sectionTitle(QStringLiteral("visibility"), QStringLiteral("দৃশ্যমানতা")), body);
    framework::setKey(section, QStringLiteral("easy-view-section-visibility"));
    return section;
}

QWidget* ViewSettingsPanel::colourSection() {
    const MeasureViewSettings& s = model_->settings();
    // Ties a caption to the string setting it edits, so the three swatches share one loop.
    struct ColourRow {
        const char* label;
        const char* key;
        std::string MeasureViewSettings::*member;
    };
    static const ColourRow rows[] = {
        {"প্লট/লাইন", "line", &MeasureViewSettings::lineColor},
        {"টেক্সট", "text", &MeasureViewSettings::textColor},
        {"Dimension", "dimension", &MeasureViewSettings::dimensionColor}};
    auto* box = new QWidget();
    const bool sideBySide = width() >= 330;
    // The branches are cast to the common base because the conditional needs one type for both.
    // From 330 the three rows stand beside each other, below that they are stacked.
    QBoxLayout* layout = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(sideBySide ? 6 : 5);
    // A colour may be reported after the panel has gone; the weak pointer lets the handler drop it
    // instead of writing through a deleted panel.
    QPointer<ViewSettingsPanel> self(this);
    for (const ColourRow& row : rows) {
        ColorSwatchButtonOptions o;
        o.colorText = QString::fromStdString(s.*(row.member));
        o.promptTitle = QStringLiteral("রং নির্বাচন করুন");
        o.swatchWidth = 30;
        o.swatchHeight = 24;
        o.prompt = options_.prompt;
        o.key = QStringLiteral("easy-view-colour-") + QString::fromUtf8(row.key);
        auto member = row.member;
        o.onChange = [self, member](const QString& text) {
            // Only a readable colour is stored, as "#rrggbb".
            const auto colour = parseColorText(text.trimmed());
            // Text that is no colour leaves the stored one unchanged, with no notification and no
            // save.
            if (!self || !colour) return;
            const std::string hex = hexColorText(*colour).toStdString();
            self->applyViewSetting([member, hex](MeasureViewSettings& st) { st.*member = hex; },
                                   true);
        };
        auto* swatch = new ColorSwatchButton(std::move(o));
        layout->addWidget(captionRow(QString::fromUtf8(row.label), swatch), 1);
    }
    auto* section =
        new PanelSection(sectionTitle(QStringLiteral("palette"), QStringLiteral("রঙ")), {box});
    framework::setKey(section, QStringLiteral("easy-view-section-colour"));
    return section;
}

// ---- per-plot labels ----

QString plotLabelRowText(const EasyWorkspaceModel& model, int index) {
    // Numbers are shown from 1, so index 0 is plot ১. The index must be valid, as the plot is
    // fetched without a range check.
    QString text = QStringLiteral("প্লট ") + formatBengaliDigits(QString::number(index + 1));
    const EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(index)];
    // The dagNo wins over the name, and with both empty the row shows the number alone. Index 2
    // with dagNo "45" reads "প্লট ৩ · 45"; the added text keeps its own digits.
    const std::string& extra = !plot.dagNo.empty() ? plot.dagNo : plot.name;
    if (!extra.empty()) text += QStringLiteral(" · ") + QString::fromStdString(extra);
    return text;
}

namespace {

// The white per-plot label card; it rebuilds its rows after every flip.
class PlotLabelVisibilityDialog : public QWidget {
  public:
    PlotLabelVisibilityDialog(std::shared_ptr<EasyWorkspaceModel> model,
                              std::function<void()> onChange)
        : model_(std::move(model)), onChange_(std::move(onChange)) {
        framework::setKey(this, QStringLiteral("easy-plot-labels"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 12);
        column->setSpacing(8);
        column->addWidget(settingsLabel(QStringLiteral("প্লটের লেবেল ও ডাইমেনশন"), 18, 700,
                                        QColor(0x11, 0x18, 0x27), this));
        column->addWidget(settingsLabel(QStringLiteral("চেক তুলে দিলে লেবেল ও ডাইমেনশন লুকাবে। Print "
                                                       "Desk-তেও লুকানো থাকবে।"),
                                        12, 400, QColor(0x47, 0x55, 0x69), this));
        // The rows scroll, so that a long plot list keeps the card within its height and the
        // close button in reach.
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        rows_ = new QWidget(scroll);
        rowsColumn_ = new QVBoxLayout(rows_);
        rowsColumn_->setContentsMargins(0, 0, 0, 0);
        rowsColumn_->setSpacing(0);
        scroll->setWidget(rows_);
        // On the white card: the scroll area fills nothing of its own.
        rows_->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
        CompactDialogButtonOptions close;
        close.label = QStringLiteral("বন্ধ করুন");
        close.key = QStringLiteral("easy-plot-labels-close");
        close.variant = CompactButtonVariant::primary;
        close.onTap = [this] { framework::closeModal(this); };
        column->addWidget(new CompactDialogButton(std::move(close), this), 0, Qt::AlignRight);
        // Comes last because it fills rows_ through rowsColumn_, which have to exist by now.
        rebuildRows();
    }

    // At most three quarters of the screen high; the rows scroll within that.
    QSize sizeHint() const override {
        // The natural size is kept and just its height is limited, so a short plot list still
        // gives a small card.
        const QSize hint = QWidget::sizeHint();
        return {hint.width(), std::min(hint.height(), heightCap())};
    }
    int heightForWidth(int width) const override {
        // Without a height-for-width layout the base returns −1, which passes through std::min
        // unchanged and keeps its meaning.
        return std::min(QWidget::heightForWidth(width), heightCap());
    }

  protected:
    bool event(QEvent* event) override {
        // The card is created without a parent and put into the dialog's surface later. The change
        // of parent is the moment when the widget it stands over can be found.
        if (event->type() == QEvent::ParentChange) followScreen();
        return QWidget::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A resized window changes the cap while the dialog is open, so the maximum height is set
        // again.
        if (watched == screen_ && event->type() == QEvent::Resize) capHeight();
        return QWidget::eventFilter(watched, event);
    }

  private:
    // The dialog's surface lays the card out by its layout, past the overrides above: the cap
    // is also the card's maximum height, kept to the height of what the dialog stands over.
    void followScreen() {
        // Climbs past the modal surfaces to the first ancestor that is something else; its height
        // is the one that counts. Without a parent the result is null and the card is not capped.
        QWidget* screen = parentWidget();
        while (screen && qobject_cast<framework::ModalSurface*>(screen)) {
            screen = screen->parentWidget();
        }
        if (screen == screen_) return;
        // The filter moves along with the screen, so the widget followed before no longer triggers
        // a new cap.
        if (screen_) screen_->removeEventFilter(this);
        screen_ = screen;
        if (screen_) screen_->installEventFilter(this);
        capHeight();
    }
    void capHeight() { setMaximumHeight(heightCap()); }
    int heightCap() const {
        // Multiplying before dividing matters in whole numbers: 800 × 3 / 4 is 600, while 3 / 4 by
        // itself would be 0. With no screen, or one not yet sized, Qt's largest widget size means
        // no limit.
        return screen_ && screen_->height() > 0 ? screen_->height() * 3 / 4 : QWIDGETSIZE_MAX;
    }
    void rebuildRows() {
        // takeAt() hands over the layout item, which is deleted here, but not the widget in it.
        // The widget is removed later because flip() gets here from a row's own handler, and its
        // name is blanked so that a lookup by object name does not find the old row beside its
        // replacement.
        while (QLayoutItem* item = rowsColumn_->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->setObjectName(QString());
                w->deleteLater();
            }
            delete item;
        }
        const auto& plots = model_->drawing().plots;
        if (plots.empty()) {
            auto* none = settingsLabel(QStringLiteral("এখনও কোনো প্লট নেই।"), 13, 400,
                                       QColor(0x64, 0x74, 0x8B), rows_);
            framework::setKey(none, QStringLiteral("easy-plot-labels-empty"));
            rowsColumn_->addWidget(none);
            // The stretch takes up the spare height, so the text stays at the top of the scroll
            // area; the row list below ends in one too.
            rowsColumn_->addStretch(1);
            return;
        }
        for (int i = 0; i < static_cast<int>(plots.size()); ++i) {
            PanelCheckRowOptions o;
            o.label = plotLabelRowText(*model_, i);
            // The setting is stored as hidden but the box means shown, hence the negation.
            o.value = !plots[static_cast<std::size_t>(i)].labelsHidden;
            o.divider = true;
            o.dividerColor = QColor(0xE2, 0xE8, 0xF0);
            o.key = QStringLiteral("easy-plot-labels-row-%1").arg(i);
            // The reported state is ignored and flip() negates the stored one, so the row passes
            // on nothing but its position.
            o.onChange = [this, i](bool) { flip(i); };
            auto* row = new PanelCheckRow(std::move(o), rows_);
            row->setStyleSheet(QStringLiteral("color:#111827;"));
            rowsColumn_->addWidget(row);
        }
        rowsColumn_->addStretch(1);
    }
    void flip(int index) {
        auto& plots = model_->drawing().plots;
        // The index dates from when the rows were built; if the plot list has become shorter
        // since, the tap does nothing.
        if (index < 0 || index >= static_cast<int>(plots.size())) return;
        auto& plot = plots[static_cast<std::size_t>(index)];
        // The flag belongs to the plot, so this change goes through commit() under a name of its
        // own rather than through the view settings.
        plot.labelsHidden = !plot.labelsHidden;
        // The rows are built again from the changed plots, which is how the check mark follows the
        // tap.
        rebuildRows();
        model_->commit("প্লটের লেবেল দৃশ্যমানতা");
        if (onChange_) onChange_();
    }

    std::shared_ptr<EasyWorkspaceModel> model_;
    std::function<void()> onChange_;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    QPointer<QWidget> screen_;
};

}  // namespace

framework::Future<void> openPlotLabelVisibility(QWidget* context,
                                                std::shared_ptr<EasyWorkspaceModel> model,
                                                std::function<void()> onChange) {
    // A white card at most 420 wide, 16 clear of the window's sides and 24 of its top and bottom.
    framework::DialogOptions options;
    options.maxWidth = 420;
    options.minWidth = 420;
    options.insetPadding = QMargins(16, 24, 16, 24);
    options.background = QColor(Qt::white);
    options.cornerRadius = 18;
    options.clipToShape = true;
    options.barrierColor = CompactDialogRoute::barrier();
    // The builder holds the model by shared pointer, so the model stays alive as long as the
    // dialog needs it. The closing then() drops the dialog's result, and the caller just learns
    // that it has closed.
    return framework::showAppDialog(
               context,
               [model, onChange](QWidget*) -> QWidget* {
                   return new PlotLabelVisibilityDialog(model, onChange);
               },
               std::move(options))
        .then([](const std::any&) {});
}

// ---- opening ----

framework::Future<void> openViewSettings(EasyWorkspace& workspace) {
    std::shared_ptr<EasyWorkspaceModel> model = workspace.sharedModel();
    // Decided once on opening, and it sets just the padding and the corner radius. Without a
    // screen widget the roomy form is used.
    const bool compact = workspace.screen() && workspace.screen()->width() <= 560;
    // At most the window's height less 24.
    const int windowHeight = workspace.screen() ? workspace.screen()->height() : 0;
    // The dialog takes its limit as a fraction: a window 800 high gives 776 / 800, or 0.97. With
    // no window, or one of 48 or less, the fixed 0.88 is used, which also avoids a division by
    // zero.
    const double heightFraction =
        windowHeight > 48 ? static_cast<double>(windowHeight - 24) / windowHeight : 0.88;
    return showCompactDialog(
               workspace.screen(),
               [model, compact, heightFraction](QWidget*) -> QWidget* {
                   // The close handler is needed by the panel and the buttons before the dialog
                   // itself exists. Its copies share this one holder, which is filled once the
                   // dialog has been made, and the QPointer inside turns null when the dialog is
                   // deleted, so a late close does nothing.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   auto close = [holder] {
                       if (*holder) framework::closeModal(*holder);
                   };
                   ViewSettingsPanelOptions po;
                   // Saves the settings after each reported change, so closing the dialog has
                   // nothing left to store. A failed save is dropped without a message, and the
                   // change stays in force in the model.
                   po.onChange = [model] {
                       saveEasyWorkspaceSettings(*model).catchError([](std::exception_ptr) {});
                   };
                   po.onClose = close;
                   auto* panel = new ViewSettingsPanel(model, std::move(po));

                   auto* header = new QWidget();
                   auto* headerRow = new QHBoxLayout(header);
                   headerRow->setContentsMargins(0, 0, 0, 8);
                   auto* tune = settingsLabel(QString(), 18, 700, QColor(0x60, 0xA5, 0xFA));
                   tune->setObjectName(QStringLiteral("easy-view-header-icon"));
                   showSign(tune, QStringLiteral("tune"), 20, QColor(0x60, 0xA5, 0xFA));
                   tune->setWordWrap(false);
                   headerRow->addWidget(tune, 0, Qt::AlignTop);
                   auto* titles = new QVBoxLayout();
                   titles->setSpacing(2);
                   titles->addWidget(settingsLabel(QStringLiteral("ভিউ সেটিংস"), 15, 700, kTitle));
                   // At most two lines, the second cut with an ellipsis in a narrow dialog.
                   auto* subtitle = new kit::ElidedLinesLabel(
                       QStringLiteral("Canvas, label ও dimension এক জায়গা থেকে নিয়ন্ত্রণ করুন"), 2);
                   subtitle->setFont(kit::kitFont(11, 400));
                   kit::setTextColor(subtitle, kNote);
                   subtitle->setObjectName(QStringLiteral("easy-view-subtitle"));
                   titles->addWidget(subtitle);
                   headerRow->addLayout(titles, 1);
                   // The cross here and the button in the footer run the same handler. Neither
                   // confirms nor reverts anything, as changes are applied while the dialog is
                   // open.
                   auto* closeButton = settingsIconButton("close", QStringLiteral("বন্ধ"),
                                                          QStringLiteral("easy-view-close"), close);
                   headerRow->addWidget(closeButton, 0, Qt::AlignTop);

                   auto* footer = new QWidget();
                   auto* footerRow = new QHBoxLayout(footer);
                   footerRow->setContentsMargins(0, 8, 0, 0);
                   auto* check = settingsLabel(QString(), 13, 700, QColor(0x22, 0xC5, 0x5E));
                   check->setObjectName(QStringLiteral("easy-view-footer-icon"));
                   showSign(check, QStringLiteral("check_circle"), 16, QColor(0x22, 0xC5, 0x5E));
                   check->setWordWrap(false);
                   footerRow->addWidget(check);
                   footerRow->addWidget(
                       settingsLabel(QStringLiteral("পরিবর্তন সঙ্গে সঙ্গে Canvas-এ দেখা যাবে"), 11,
                                     400, kNote),
                       1);
                   footerRow->addWidget(settingsButton(QStringLiteral("সম্পন্ন"),
                                                       QStringLiteral("easy-view-done"), close,
                                                       CompactButtonVariant::primary));

                   CompactDialogOptions o;
                   o.customHeader = header;
                   o.content = {panel};
                   o.footer = footer;
                   o.padding = compact ? QMargins(10, 10, 10, 10) : QMargins(16, 16, 16, 16);
                   o.cornerRadius = compact ? 12 : 16;
                   o.maxHeightFraction = heightFraction;
                   // The options are moved in, so `o` is not to be read after this line.
                   auto* dialog = new CompactDialog(std::move(o));
                   framework::setKey(dialog, QStringLiteral("easy-view-settings-dialog"));
                   *holder = dialog;
                   return dialog;
               },
               720)
        .then([](const std::any&) {});
}

}  // namespace quillmark::easy
