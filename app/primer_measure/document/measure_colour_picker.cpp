/*
 * Lets the user pick a colour, through a row of presets or a dialog with three sliders and a code
 * field. In the dialog `colour_` and `error_` are the state: sliders and code field change them
 * through moveChannel and codeEdited, and showState then brings the widgets into line. Colours
 * travel as text codes between the row, the dialog and the owner. ColorChip does not change its
 * own value when the user picks; it calls `onChange_`, and the owner answers with setValue.
 */
#include "primer_measure/document/measure_colour_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QVBoxLayout>
#include <any>
#include <cmath>

#include "framework/keys.h"
#include "primer_measure/document/measure_item_labels.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"

namespace quillmark::primer {

namespace {

const QString kCodeError = QStringLiteral("যেমন #2563EB - ছয় অক্ষরের রঙের কোড দিন");

// Undoes the sRGB curve for one channel of 0 to 255, giving 0 to 1. Luminance weights are only
// meaningful on these linear values: 128 is about half in code but only some 0.216 in light.
double linearChannel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A preset: a rounded square of 28 pixels in a tap area of 44, ringed in the accent with a
// check mark (black on a light colour, white on a dark one) when it is the current colour.
class PresetSwatch : public QPushButton {
  public:
    explicit PresetSwatch(const QColor& colour) : colour_(colour) {
        setFixedSize(44, 44);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {44, 44}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // Left empty so that a click does not toggle the check mark; only setChecked moves it, which
    // keeps the mark tied to the row's value.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        const QRectF square(QPointF(width() / 2.0 - 14, height() / 2.0 - 14), QSizeF(28, 28));
        const double border = chosen ? 2 : 1;
        p.setPen(QPen(chosen ? QColor(0x4F, 0x46, 0xE5) : QColor(0xCB, 0xD5, 0xE1), border));
        p.setBrush(colour_);
        // Drawn in by half the pen's width, because a stroke is centred on its path; the outer
        // edge stays at 28 pixels with either border.
        p.drawRoundedRect(square.adjusted(border / 2, border / 2, -border / 2, -border / 2), 6, 6);
        if (!chosen) return;
        const QPointF c = square.center();
        QPainterPath tick;
        tick.moveTo(c + QPointF(-5.5, 0.5));
        tick.lineTo(c + QPointF(-1.5, 4.5));
        tick.lineTo(c + QPointF(6, -4));
        p.setBrush(Qt::NoBrush);
        const QColor ink =
            relativeLuminance(colour_) > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }

  private:
    QColor colour_;
};

// The numbered places do not follow the argument order of this function: colour, then width, then
// border colour. The three-argument arg() fills them in one pass.
QString swatchStyle(const QColor& colour, const QString& border, int width) {
    return QStringLiteral("background:%1;border:%2px solid %3;border-radius:6px;")
        .arg(colour.name(), QString::number(width), border);
}

}  // namespace

// Text that parseHexColor cannot read gives the red passed here as fallback, so callers get a
// usable colour and no sign of the failure. codeEdited therefore checks the text first.
QColor readColourText(const QString& text) {
    return parseHexColor(nlohmann::ordered_json(text.toStdString()), QColor(0xDC, 0x26, 0x26));
}

QString colourCode(const QColor& colour) {
    return QString::fromStdString(colorToHex(colour));
}

// Runs from 0 for black to 1 for white, with green weighing most. Yellow #FFFF00 gives 0.2126 +
// 0.7152 = 0.93 and takes black ink at the 0.45 limit; red #DC2626 gives about 0.17 and takes
// white.
double relativeLuminance(const QColor& colour) {
    return 0.2126 * linearChannel(colour.red()) + 0.7152 * linearChannel(colour.green()) +
           0.0722 * linearChannel(colour.blue());
}

// ---- preview ----

ColourPreview::ColourPreview(QWidget* parent) : QWidget(parent) {
    setFixedHeight(68);
    setMinimumWidth(200);
}

void ColourPreview::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

QString ColourPreview::text() const {
    return QStringLiteral("নির্বাচিত রং ") + colourCode(colour_).toUpper();
}

// Uses the same limit as the check mark of the presets, so both switch ink at the same colours.
// Change the two together.
QColor ColourPreview::textColour() const {
    return relativeLuminance(colour_) > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
}

void ColourPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the one-pixel border falls on whole pixels and is not cut
    // off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0xE0, 0xE3, 0xDE), 1));
    p.setBrush(colour_);
    p.drawRoundedRect(box, 10, 10);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(textColour());
    p.drawText(rect(), Qt::AlignCenter, text());
}

// ---- dialog ----

ColorPickerDialog::ColorPickerDialog(const QString& initialColour, const QString& title,
                                     QWidget* parent)
    : QWidget(parent), colour_(readColourText(initialColour)) {
    preview_ = new ColourPreview();
    framework::setKey(preview_, QStringLiteral("colour-picker-preview"));

    std::vector<QWidget*> content{preview_};
    const QString names[3] = {QStringLiteral("লাল"), QStringLiteral("সবুজ"), QStringLiteral("নীল")};
    const char* keys[3] = {"colour-picker-red", "colour-picker-green", "colour-picker-blue"};
    // The bit position of each channel in a QRgb (0xAARRGGBB), in the same order as the names and
    // keys above.
    const int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
        auto* row = new QWidget();
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(names[i]);
        name->setFixedWidth(36);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 255);
        slider->setSingleStep(1);
        slider->setPageStep(16);
        slider->setAccessibleName(names[i]);
        framework::setKey(slider, QString::fromLatin1(keys[i]));
        const int shift = shifts[i];
        // The signal reaches moveChannel, which writes to `code_`, and that field is only created
        // further down. No slider value may be changed by code before then; the first values are
        // set by showState at the end of the constructor.
        connect(slider, &QSlider::valueChanged, this,
                [this, shift](int value) { moveChannel(shift, value); });
        sliders_[i] = slider;
        rowLayout->addWidget(name);
        rowLayout->addWidget(slider, 1);
        content.push_back(row);
    }

    auto* codeCaption = new QLabel(QStringLiteral("রঙের কোড (#RRGGBB)"));
    code_ = new QLineEdit(colourCode(colour_));
    code_->setAccessibleName(codeCaption->text());
    framework::setKey(code_, QStringLiteral("colour-picker-code"));
    // textEdited fires for the user's typing only, not for setText. With textChanged, the code
    // written by moveChannel would come back through codeEdited.
    connect(code_, &QLineEdit::textEdited, this, &ColorPickerDialog::codeEdited);
    errorLabel_ = new QLabel();
    errorLabel_->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12px;"));
    errorLabel_->setWordWrap(true);
    framework::setKey(errorLabel_, QStringLiteral("colour-picker-error"));
    content.push_back(codeCaption);
    content.push_back(code_);
    content.push_back(errorLabel_);

    // Closes without a value, which ColorChip meets as an empty optional and ignores.
    auto* cancel = dialogButton(QStringLiteral("বাতিল"), DialogButtonKind::text,
                                [this] { framework::closeModal(this); });
    framework::setKey(cancel, QStringLiteral("colour-picker-cancel"));
    apply_ = dialogButton(QStringLiteral("প্রয়োগ"), DialogButtonKind::filled, [this] {
        // Asked again at the click, besides the button being disabled by showState. The result is
        // put in as a QString, the type showColorPicker names for its dialog; the two must stay
        // the same.
        if (canApply()) framework::closeModal(this, std::any(colourCode(colour_)));
    });
    framework::setKey(apply_, QStringLiteral("colour-picker-apply"));

    auto* frame = new DialogFrame({title, QString(), QIcon(), content, {cancel, apply_}, 362});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    // Must come last: it touches the preview, the sliders, the error label and the apply button,
    // all of which have to exist.
    showState();
}

QString ColorPickerDialog::codeText() const {
    return code_->text();
}

// Clears the eight bits of one channel and puts the new value there, leaving the other two alone.
// Green (shift 8) moved to 0 turns #2563EB into #2500EB.
void ColorPickerDialog::moveChannel(int shift, int value) {
    const QRgb argb = colour_.rgba();
    const QRgb moved = (argb & ~(0xFFu << shift)) | ((static_cast<QRgb>(value) & 0xFFu) << shift);
    const QColor next = QColor::fromRgb(moved);
    // Nothing to do when the colour stays the same, unless an error is showing: then the code
    // field holds unfinished text and has to be rewritten from the colour.
    if (next == colour_ && error_.isEmpty()) return;
    colour_ = next;
    code_->setText(colourCode(colour_));
    error_.clear();
    showState();
}

// While the text is not a full code, `colour_` keeps the last good colour, so preview and sliders
// stay put as the user types. The field itself is not rewritten here, which would move the cursor.
// Spaces around the code are accepted; a short form such as #FFF is not.
void ColorPickerDialog::codeEdited(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const QString t = text.trimmed();
    if (code.match(t).hasMatch()) {
        colour_ = readColourText(t);
        error_.clear();
    } else {
        error_ = kCodeError;
    }
    showState();
}

void ColorPickerDialog::showState() {
    preview_->setColour(colour_);
    const int values[3] = {colour_.red(), colour_.green(), colour_.blue()};
    for (int i = 0; i < 3; ++i) {
        // Blocked so that placing the handles does not run back into moveChannel; each blocker
        // lasts for one turn of the loop.
        const QSignalBlocker block(sliders_[i]);
        sliders_[i]->setValue(values[i]);
    }
    errorLabel_->setText(error_);
    errorLabel_->setVisible(!error_.isEmpty());
    apply_->setEnabled(canApply());
}

framework::Future<std::optional<QString>> showColorPicker(QWidget* context,
                                                          const QString& initialColour,
                                                          const QString& title) {
    // The texts are captured by value, since the builder may run after the caller's references are
    // gone.
    return showLightThemedDialogFor<QString>(context, [initialColour, title](QWidget*) {
        return new ColorPickerDialog(initialColour, title);
    });
}

// ---- colour row ----

ColorChip::ColorChip(const QString& key, const QString& label, const QString& value,
                     ColourPresets presets, std::function<void(const QString&)> onChange,
                     QWidget* parent)
    : QWidget(parent),
      label_(label),
      value_(value),
      presets_(std::move(presets)),
      onChange_(std::move(onChange)) {
    framework::setKey(this, key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);

    auto* head = new QHBoxLayout();
    head->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label);
    name->setWordWrap(true);
    swatch_ = new QWidget();
    swatch_->setFixedSize(22, 22);
    swatch_->setAttribute(Qt::WA_StyledBackground);
    framework::setKey(swatch_, key + QStringLiteral("-swatch"));
    valueLabel_ = new QLabel();
    framework::setKey(valueLabel_, key + QStringLiteral("-value"));
    head->addWidget(name, 1);
    head->addWidget(swatch_);
    head->addWidget(valueLabel_);
    column->addLayout(head);

    auto* presetRow = new QWidget();
    auto* wrap = new kit::WrapLayout(presetRow, 6, 6, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        // Buttons are added in the order of `presets_`, one for each, so that refresh can match
        // them by index.
        auto* button = new PresetSwatch(readColourText(presets_[i].second));
        button->setToolTip(label + QStringLiteral(": ") + presets_[i].first);
        framework::setKey(button, key + QStringLiteral("-preset-") + QString::number(i));
        // A copy for the click handler, which outlives this turn of the loop.
        const QString presetValue = presets_[i].second;
        connect(button, &QPushButton::clicked, this, [this, button, presetValue] {
            // The row shows its owner's value; a click only asks for the change.
            button->setChecked(presetValue.compare(value_, Qt::CaseInsensitive) == 0);
            // Comes after the check mark is set back to the present value, so a choice the owner
            // turns down leaves no mark behind.
            if (onChange_) onChange_(presetValue);
        });
        wrap->addWidget(button);
        presetButtons_.push_back(button);
    }
    auto* own = new QPushButton(QStringLiteral("নিজের রং"));
    own->setFlat(true);
    own->setIcon(namedFontIcon("colorize", QColor(0x4f, 0x46, 0xe5), 18));
    own->setProperty("glyph", QStringLiteral("colorize"));
    framework::setKey(own, key + QStringLiteral("-own"));
    connect(own, &QPushButton::clicked, this, [this] {
        // The answer arrives later, and the row may have been destroyed by then; the guarded
        // pointer turns null in that case and the answer is dropped.
        QPointer<ColorChip> self(this);
        showColorPicker(this, value_, label_).then([self](const std::optional<QString>& picked) {
            if (self && picked && self->onChange_) self->onChange_(*picked);
        });
    });
    wrap->addWidget(own);
    column->addWidget(presetRow);
    refresh();
}

// The way a new value enters the row. It does not call `onChange_`, so an owner may call it from
// its own change handler without a loop.
void ColorChip::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    refresh();
}

void ColorChip::refresh() {
    const QColor current = readColourText(value_);
    swatch_->setStyleSheet(swatchStyle(current, QStringLiteral("#CBD5E1"), 1));
    swatch_->setToolTip(label_ + QStringLiteral(" বর্তমান রং ") + value_);
    valueLabel_->setText(value_.toUpper());
    for (std::size_t i = 0; i < presetButtons_.size(); ++i) {
        // Compared as text without regard to case: #ffa000 and #FFA000 match. Two presets with the
        // same code would both be marked.
        const bool chosen = presets_[i].second.compare(value_, Qt::CaseInsensitive) == 0;
        QPushButton* button = presetButtons_[i];
        button->setChecked(chosen);
        button->update();
    }
}

}  // namespace quillmark::primer
