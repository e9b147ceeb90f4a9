/*
 * Shows a modal preview of the survey report, lets the user tune it, and downloads it as a PDF.
 * openPrintReport gathers the plots and pushes a route that builds PrintReportPreview. A control's
 * handler writes its value into settings_ and calls changed(), which copies that state back to the
 * widgets and hands it to the preview painter. The painter keeps the drawn page as an image and
 * redraws it when the settings' key or the page size differs. A download sets busy_, renders and
 * saves through futures, then closes the dialog or makes it usable again.
 */
#include "easy_measure/document/easy_report_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "easy_measure/canvas/easy_magnifier.h"
#include "easy_measure/document/easy_dialog_card.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/modal_route.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::easy {

namespace {

constexpr double kScaleStep = 0.25;
constexpr double kSliderStep = 0.05;
constexpr int kPreviewMaxHeight = 420;
// Indexed by ReportFactor, like kFactorNames, sliders_ and factorValues_, so reordering the enum
// means reordering these arrays too. One click moves a text size by 0.1 and the line size by 0.15.
constexpr std::array<double, 3> kFactorSteps{0.1, 0.1, 0.15};
constexpr std::array<const char*, 3> kFactorNames{"center", "side", "line"};
constexpr std::array<const char*, 4> kPositionLabels{"ড্রইং অনুযায়ী", "লাইনের মাঝে", "প্লটের ভিতরে",
                                                     "প্লটের বাইরে"};

QString objectNameFor(const char* row, const char* part) {
    return QStringLiteral("report-%1-%2").arg(QLatin1String(row), QLatin1String(part));
}

// The small buttons of the scale and setting rows: at least 40 x 40, a 13-point bold light
// label, filled blue when selected and white at 8 % otherwise; the fill moves to its new colour
// over 200 ms.
class ReportSmallButton : public QPushButton {
  public:
    // shown_ and from_ start at the unselected fill to match selected_ = false, so a first
    // setSelected(false) may return early and the colour is still right. shown_ must stay declared
    // before from_, which is initialised from it.
    ReportSmallButton(const QString& text, const QString& name, QWidget* parent)
        : QPushButton(text, parent), shown_(fillFor(false)), from_(shown_) {
        setObjectName(name);
        setMinimumSize(40, 40);
        setFont(kit::kitFont(13, 700));
        setCursor(Qt::PointingHandCursor);
        animation_ = new QVariantAnimation(this);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = v.toDouble();
            // Halfway to selected, red goes from 255 to 59 through 157, and alpha from 20 to 255
            // through 138. Alpha is mixed too because the two fills differ in opacity.
            const QColor to = fillFor(selected_);
            auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
            shown_ = QColor(mix(from_.red(), to.red()), mix(from_.green(), to.green()),
                            mix(from_.blue(), to.blue()), mix(from_.alpha(), to.alpha()));
            update();
        });
    }

    void setSelected(bool selected) {
        // changed() calls this for the presets after any edit; without the early return an
        // unrelated edit would restart a running fade.
        if (selected == selected_) return;
        selected_ = selected;
        setProperty("selected", selected);
        animation_->stop();
        // The fade begins at the colour now shown, not at the old state's full colour, so a change
        // in mid-fade does not make the button jump.
        from_ = shown_;
        const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(200));
        // A button not on screen yet starts in its colour; only a change the user sees moves.
        if (duration.count() <= 0 || !isVisible()) {
            shown_ = fillFor(selected_);
            update();
            return;
        }
        animation_->setDuration(static_cast<int>(duration.count()));
        animation_->start();
    }

    QSize sizeHint() const override {
        const int text = QFontMetrics(font()).horizontalAdvance(this->text());
        return {std::max(40, text + 16), 40};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shown_);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        painter.setFont(font());
        painter.setPen(selected_ ? QColor(Qt::white) : QColor(0xE2, 0xE8, 0xF0));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    static QColor fillFor(bool selected) {
        return selected ? QColor(0x3B, 0x82, 0xF6) : QColor(255, 255, 255, 20);
    }

    bool selected_ = false;
    QColor shown_;
    QColor from_;
    QVariantAnimation* animation_ = nullptr;
};

QPushButton* smallButton(const QString& text, const QString& name, QWidget* parent) {
    return new ReportSmallButton(text, name, parent);
}

// The cast is unchecked: button must come from smallButton, as the entries of presets_ do.
void markSelected(QPushButton* button, bool selected) {
    static_cast<ReportSmallButton*>(button)->setSelected(selected);
}

// Maps a factor in 0.1..5.0 to a slider tick in 2..100, clamping what lies outside. Rounding
// matters: 0.15 / 0.05 comes out just under 3 in doubles, and a plain cast would cut it to 2.
int sliderPosition(double value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.1, 5.0) / kSliderStep));
}

// A scroll area that asks for the whole height of its content, so that the dialog grows with the
// content up to the room the window gives and only then scrolls.
class ContentSizedScroll : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        // Before setWidget() there is no content to measure, so the base hint stands in. The frame
        // is added for both sides, or the viewport would be smaller than the content.
        if (!widget()) return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        const QSize content = widget()->sizeHint();
        return {content.width() + frame, content.height() + frame};
    }
};

}  // namespace

// ---- preview ----

PrintReportPreviewPainter::PrintReportPreviewPainter(const EasyWorkspaceModel& model,
                                                     const PrintReportSelection& selection,
                                                     QWidget* parent)
    : QWidget(parent), model_(model), selection_(selection), key_(settings_.repaintKey()) {
    // model_ and selection_ are references, so both must outlive the painting done here. key_
    // takes the key of the default settings_, which the class declares before it; handing over
    // those defaults again asks for no repaint.
    setObjectName(QStringLiteral("report-preview"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumHeight(kPreviewMaxHeight);
}

// The settings are stored even when the key is equal. The key alone decides on a repaint, so a
// setting that alters the page has to be part of repaintKey().
void PrintReportPreviewPainter::setSettings(const PrintReportSettings& settings) {
    settings_ = settings;
    const std::size_t key = settings.repaintKey();
    if (key == key_) return;
    key_ = key;
    update();
}

// If the page were 1000 by 1400 units, width 200 would give 280, while width 400 would give 560
// and be cut to 420; picture() then fits the page inside the wider box.
int PrintReportPreviewPainter::heightForWidth(int width) const {
    return std::min(
        kPreviewMaxHeight,
        static_cast<int>(std::lround(width * double(kSurveyReportHeight) / kSurveyReportWidth)));
}

QSize PrintReportPreviewPainter::sizeHint() const {
    const int h = kPreviewMaxHeight;
    return {static_cast<int>(std::lround(h * double(kSurveyReportWidth) / kSurveyReportHeight)), h};
}

// Returns the cached image, painting it first if the key or the fitted size changed. The reference
// points at picture_, so a later call that repaints also changes what the caller sees.
const QImage& PrintReportPreviewPainter::picture() {
    // The page keeps A4's proportions inside the box, centred.
    QSize page = QSize(kSurveyReportWidth, kSurveyReportHeight).scaled(size(), Qt::KeepAspectRatio);
    // A box with no area scales to an empty page; one pixel keeps the image valid for the QPainter
    // below.
    if (page.isEmpty()) page = QSize(1, 1);
    if (!picture_.isNull() && paintedKey_ == key_ && paintedSize_ == page) return picture_;
    QImage image(page, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    easycanvas::SurveyPagePainter(
        [this](QPainter& canvas) { renderSurveyReportPage(canvas, model_, selection_, settings_); },
        key_)
        .paint(painter, QSizeF(page));
    painter.end();
    picture_ = std::move(image);
    // Recorded after the painting, so an exception thrown while drawing leaves the former picture
    // with its own key and size.
    paintedKey_ = key_;
    paintedSize_ = page;
    ++paints_;
    return picture_;
}

void PrintReportPreviewPainter::paintEvent(QPaintEvent*) {
    const QImage& page = picture();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF target((width() - page.width()) / 2.0, (height() - page.height()) / 2.0,
                        page.width(), page.height());
    QPainterPath clip;
    clip.addRoundedRect(target, 6, 6);
    painter.setClipPath(clip);
    painter.drawImage(target.topLeft(), page);
}

// ---- dialog ----

PrintReportPreview::PrintReportPreview(EasyWorkspaceModel& model, PrintReportSelection selection,
                                       QWidget* parent)
    : QWidget(parent),
      model_(model),
      selection_(std::move(selection)),
      saver_(defaultReportSaver()) {
    setObjectName(QStringLiteral("print-report-preview"));
    setMaximumWidth(940);
    // The rules find their widgets by object name and by the "grey" property, so renaming either
    // drops the styling without an error.
    setStyleSheet(QStringLiteral(
        "QLabel { color: #E2E8F0; }"
        "QLabel[grey=\"true\"] { color: #94A3B8; font-size: 12px; }"
        "QRadioButton { color: #E2E8F0; }"
        "QPushButton#report-close { min-height: 48px; border-radius: 10px;"
        " border: 1px solid rgba(255,255,255,60); color: #E2E8F0; background: transparent; }"
        "QPushButton#report-download { min-height: 48px; border-radius: 10px;"
        " background: #3B82F6; color: white; font-weight: 700; }"
        "QPushButton:disabled { color: #64748B; }"
        "QSlider::groove:horizontal { height: 3px; background: rgba(255,255,255,51); }"
        "QSlider::sub-page:horizontal { background: #3B82F6; }"
        "QSlider::handle:horizontal { background: #3B82F6; width: 14px; margin: -6px 0;"
        " border-radius: 7px; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("report-title-icon"));
    icon->setPixmap(namedFontIcon("print", QColor(0x22, 0xC5, 0x5E), 20).pixmap(20, 20));
    auto* title = new QLabel(QStringLiteral("প্রিন্ট রিপোর্ট প্রিভিউ"), this);
    title->setObjectName(QStringLiteral("report-title"));
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* hint = new QLabel(
        QStringLiteral("A4 পেজে রিপোর্ট দেখুন, স্কেল বাড়ান/কমান, তারপর PDF ডাউনলোড করুন।"), this);
    hint->setObjectName(QStringLiteral("report-hint"));
    hint->setProperty("grey", true);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* scroll = new ContentSizedScroll(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                       " { background: transparent; }"));
    auto* inner = new QWidget(scroll);
    auto* body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);

    // Takes the member selection_, not the constructor argument: the painter keeps a reference,
    // and the argument has been moved from.
    preview_ = new PrintReportPreviewPainter(model_, selection_, inner);
    preview_->setSettings(settings_);
    body->addWidget(preview_, 0, Qt::AlignHCenter);

    // Scale row.
    auto* scaleStrip = new QScrollArea(inner);
    scaleStrip->setWidgetResizable(true);
    scaleStrip->setFrameShape(QFrame::NoFrame);
    scaleStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scaleStrip->setFixedHeight(52);
    auto* scaleRowWidget = new QWidget(scaleStrip);
    auto* scaleRow = new QHBoxLayout(scaleRowWidget);
    scaleRow->setContentsMargins(0, 0, 0, 0);
    auto* minus = smallButton(QStringLiteral("−"), QStringLiteral("report-scale-minus"), this);
    scaleRow->addWidget(minus);
    connect(minus, &QPushButton::clicked, this, [this] { stepScale(-1); });
    for (int times = 1; times <= 4; ++times) {
        auto* preset = smallButton(QStringLiteral("%1x").arg(times),
                                   QStringLiteral("report-scale-%1x").arg(times), this);
        presets_[static_cast<std::size_t>(times - 1)] = preset;
        scaleRow->addWidget(preset);
        connect(preset, &QPushButton::clicked, this, [this, times] { setPresetScale(times); });
    }
    auto* plus = smallButton(QStringLiteral("+"), QStringLiteral("report-scale-plus"), this);
    scaleRow->addWidget(plus);
    connect(plus, &QPushButton::clicked, this, [this] { stepScale(1); });
    scaleValue_ = new QLabel(this);
    scaleValue_->setObjectName(QStringLiteral("report-scale-value"));
    scaleRow->addWidget(scaleValue_);
    scaleRow->addStretch(1);
    scaleStrip->setWidget(scaleRowWidget);
    body->addWidget(scaleStrip);

    // Size-factor rows.
    const std::array<QString, 3> labels{QStringLiteral("মাঝের লেখা"), QStringLiteral("বাহুর লেবেল"),
                                        QStringLiteral("লাইন")};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto row = static_cast<ReportFactor>(i);
        auto* line = new QHBoxLayout();
        auto* label = new QLabel(labels[i], inner);
        label->setProperty("grey", true);
        label->setFixedWidth(82);
        line->addWidget(label);
        auto* down =
            smallButton(QStringLiteral("−"), objectNameFor(kFactorNames[i], "minus"), inner);
        line->addWidget(down);
        auto* slider = new QSlider(Qt::Horizontal, inner);
        slider->setObjectName(objectNameFor(kFactorNames[i], "slider"));
        // The range is 2 to 100. Setting it moves the slider's value from 0 to 2, so it has to
        // come before valueChanged is connected below; otherwise slideFactor() would run changed()
        // while later widgets are still null.
        slider->setRange(sliderPosition(0.1), sliderPosition(5.0));
        sliders_[i] = slider;
        line->addWidget(slider, 1);
        auto* up = smallButton(QStringLiteral("+"), objectNameFor(kFactorNames[i], "plus"), inner);
        line->addWidget(up);
        auto* reset =
            smallButton(QStringLiteral("Reset"), objectNameFor(kFactorNames[i], "reset"), inner);
        line->addWidget(reset);
        auto* value = new QLabel(inner);
        value->setObjectName(objectNameFor(kFactorNames[i], "value"));
        value->setFixedWidth(44);
        factorValues_[i] = value;
        line->addWidget(value);
        body->addLayout(line);
        connect(down, &QPushButton::clicked, this, [this, row] { stepFactor(row, -1); });
        connect(up, &QPushButton::clicked, this, [this, row] { stepFactor(row, 1); });
        connect(reset, &QPushButton::clicked, this, [this, row] { resetFactor(row); });
        connect(slider, &QSlider::sliderMoved, this,
                [this, row](int position) { slideFactor(row, position * kSliderStep); });
        // A tap on the track or a key moves the slider without a drag: the value follows it too,
        // so the slider never shows one value while the report uses another.
        connect(slider, &QSlider::valueChanged, this,
                [this, row](int position) { slideFactor(row, position * kSliderStep); });
    }

    // Side label position.
    auto* heading = new QLabel(QStringLiteral("বাহুর লেবেল অবস্থান"), inner);
    heading->setStyleSheet(QStringLiteral("color: #93C5FD; font-size: 12px; font-weight: 700;"));
    body->addWidget(heading);
    // The options wrap onto further lines when the dialog is narrow, never squeezed or clipped.
    auto* radioRow = new QWidget(inner);
    radioRow->setObjectName(QStringLiteral("report-positions"));
    auto* radios = new kit::WrapLayout(radioRow, 12, 6, Qt::AlignLeft);
    radios->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(this);
    for (std::size_t i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kPositionLabels[i]), radioRow);
        radio->setObjectName(
            QStringLiteral("report-position-%1").arg(QLatin1String(kReportLabelPositions[i])));
        group->addButton(radio);
        positions_[i] = radio;
        radios->addWidget(radio);
        const std::string key = kReportLabelPositions[i];
        // clicked follows a user's action and is not emitted by setChecked(), so changed() can set
        // the radio buttons without calling back here.
        connect(radio, &QRadioButton::clicked, this, [this, key] { setSideLabelPosition(key); });
    }
    body->addWidget(radioRow);
    body->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    // Buttons.
    auto* buttons = new QHBoxLayout();
    closeButton_ = new QPushButton(QStringLiteral("বন্ধ করুন"), this);
    closeButton_->setObjectName(QStringLiteral("report-close"));
    downloadButton_ = new QPushButton(QStringLiteral("PDF ডাউনলোড"), this);
    downloadButton_->setObjectName(QStringLiteral("report-download"));
    downloadButton_->setIconSize(QSize(20, 20));
    // While the PDF is made a small white ring turns where the PDF icon stands.
    downloadRing_ = new ProgressRing(downloadButton_, 18, Qt::white, 2);
    downloadRing_->setObjectName(QStringLiteral("report-download-busy"));
    downloadRing_->hide();
    buttons->addWidget(closeButton_, 1);
    buttons->addWidget(downloadButton_, 1);
    column->addLayout(buttons);
    connect(closeButton_, &QPushButton::clicked, this, [this] { closeDialog(); });
    connect(downloadButton_, &QPushButton::clicked, this, [this] { downloadSurveyReportPdf(); });

    // Must come last: changed() uses the labels, sliders, radio buttons and push buttons without a
    // null check.
    changed();
}

void PrintReportPreview::paintEvent(QPaintEvent*) {
    paintReportDialogCard(*this);
}

QString PrintReportPreview::valueText(double value) {
    return QString::number(value, 'f', 2) + QStringLiteral("x");
}

// Returns a reference into settings_, so callers can read and write a row's value through it. The
// line row leaves the switch and ends at the last return, which also covers an enum value outside
// the three.
double& PrintReportPreview::factor(ReportFactor row) {
    switch (row) {
        case ReportFactor::centerText:
            return settings_.centerTextScale;
        case ReportFactor::sideLabel:
            return settings_.sideLabelScale;
        case ReportFactor::line:
            break;
    }
    return settings_.lineScale;
}

void PrintReportPreview::stepScale(int direction) {
    settings_.scale = std::clamp(settings_.scale + direction * kScaleStep, 0.25, 8.0);
    changed();
}

void PrintReportPreview::setPresetScale(int times) {
    settings_.scale = std::clamp(static_cast<double>(times), 0.25, 8.0);
    changed();
}

// The clamp can shorten the last step: on the line row 0.20 - 0.15 would be 0.05 and becomes 0.10,
// from where a step up leads to 0.25, not back to 0.20.
void PrintReportPreview::stepFactor(ReportFactor row, int direction) {
    double& value = factor(row);
    value = std::clamp(value + direction * kFactorSteps[static_cast<std::size_t>(row)], 0.1, 5.0);
    changed();
}

// One drag move can run this twice, from sliderMoved and from valueChanged; both carry the same
// position, so the second run stores the same value. An input of 1.13 is 22.6 ticks, rounds to 23
// and is stored as 1.15.
void PrintReportPreview::slideFactor(ReportFactor row, double value) {
    const double snapped = std::round(value / kSliderStep) * kSliderStep;
    factor(row) = std::clamp(snapped, 0.1, 5.0);
    changed();
}

void PrintReportPreview::resetFactor(ReportFactor row) {
    factor(row) = 1;
    changed();
}

void PrintReportPreview::setSideLabelPosition(const std::string& key) {
    if (std::find(std::begin(kReportLabelPositions), std::end(kReportLabelPositions), key) ==
        std::end(kReportLabelPositions)) {
        return;
    }
    settings_.sideLabelPosition = key;
    changed();
}

// Brings the dialog in line with settings_ and busy_; the methods that edit either one finish by
// calling it. It reads the state afresh and keeps none of its own, so repeating it is harmless.
void PrintReportPreview::changed() {
    scaleValue_->setText(valueText(settings_.scale));
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        // An exact comparison works because quarters are exact in binary: three steps up from 1
        // give 1.75 and light no preset, and a fourth gives 2.0 and lights "2x".
        markSelected(presets_[i], settings_.scale == static_cast<double>(i + 1));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const double value = factor(static_cast<ReportFactor>(i));
        factorValues_[i]->setText(valueText(value));
        // While the handle is held, the slider stays where the user drags it. Otherwise the
        // blocker keeps setValue() from emitting valueChanged, which would call slideFactor() and
        // come back into changed().
        if (!sliders_[i]->isSliderDown()) {
            const QSignalBlocker quiet(sliders_[i]);
            sliders_[i]->setValue(sliderPosition(value));
        }
    }
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        // Checking one button unchecks the others through the exclusive group, and
        // setChecked(false) on the checked one does nothing there, so the order of the loop does
        // not matter.
        positions_[i]->setChecked(settings_.sideLabelPosition == kReportLabelPositions[i]);
    }
    closeButton_->setEnabled(!busy_);
    downloadButton_->setEnabled(!busy_);
    downloadButton_->setText(QStringLiteral("PDF ডাউনলোড"));
    downloadButton_->setIcon(busy_ ? QIcon() : namedFontIcon("picture_as_pdf", Qt::white, 20));
    if (busy_) {
        // In the icon's place: just before the centred label.
        const int label = downloadButton_->fontMetrics().horizontalAdvance(downloadButton_->text());
        // 18 is the ring's size and 8 the gap to the text. In a button 400 wide with a label of
        // 100, the text starts at 150 and the ring at 124.
        downloadRing_->move((downloadButton_->width() - label) / 2 - 18 - 8,
                            (downloadButton_->height() - 18) / 2);
    }
    downloadRing_->setVisible(busy_);
    preview_->setSettings(settings_);
}

void PrintReportPreview::setBusy(bool busy) {
    busy_ = busy;
    changed();
}

void PrintReportPreview::closeDialog() {
    if (!framework::closeModal(this)) close();
}

// Renders, saves and finishes through chained futures. When the save chain ends in an error the
// returned future still completes normally, so a caller learns that the attempt is over, not how
// it went; the hint tells the user.
framework::Future<void> PrintReportPreview::downloadSurveyReportPdf() {
    if (busy_) return framework::readyFuture();
    setBusy(true);
    framework::Promise<void> done;
    // The callbacks may run after the dialog has been closed and deleted. They hold a QPointer,
    // which then turns null, and their own copy of the saver, and do not use this.
    QPointer<PrintReportPreview> self(this);
    ReportSaver saver = saver_;
    // The workspace binds its hint callback guarded by its own lifetime, so a copy may be called
    // after this dialog (or the workspace) is gone.
    const EasyWorkspaceModel::HintCallback hint = model_.onHint;
    renderSurveyReportPdf(model_, selection_, settings_)
        .then([saver](const ReportBytes& pdf) {
            return saver(pdf, "Survey_Report.pdf", "application/pdf");
        })
        .onComplete([self, done, hint](const framework::Future<std::string>& saved) {
            // On failure the hint is shown even when the dialog is gone, and a dialog still there
            // gets its buttons back for another try. On success busy_ stays set, since the dialog
            // is closing.
            if (saved.hasError()) {
                if (hint) hint(QStringLiteral("PDF ডাউনলোডে সমস্যা হয়েছে!"), kDefaultHintMs);
                if (self) self->setBusy(false);
            } else if (self) {
                self->closeDialog();
            }
            done.complete();
        });
    return done.future();
}

namespace {

// The compact dialog's barrier and entrance, with this dialog's own margins: the large preview
// may come to 8 pixels of the window's sides and 16 of its top and bottom.
class PrintReportRoute : public CompactDialogRoute {
  public:
    using CompactDialogRoute::CompactDialogRoute;

  protected:
    // Takes the margins off the area and centres the content in the rest. An area of 1000 by 800
    // at 0,0 leaves 984 by 768; with a maximum width of 940 the dialog starts at x = 8 + 22 = 30.
    QRect contentGeometry(const QRect& area, QWidget* content) const override {
        const QRect available = area.adjusted(8, 16, -8, -16);
        const int width = std::max(0, std::min(maxWidth(), available.width()));
        int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                  : content->sizeHint().height();
        // The inner max keeps the upper bound at zero or more, as std::clamp needs low not above
        // high. Content taller than the room is cut to it, and the dialog's scroll area takes up
        // the shortage.
        height = std::clamp(height, 0, std::max(0, available.height()));
        return QRect(available.x() + (available.width() - width) / 2,
                     available.y() + (available.height() - height) / 2, width, height);
    }
};

}  // namespace

// Gives a finished future when there is nothing to print, a failed one when no navigator is found
// for context, and otherwise the pushed route's future with its result dropped.
framework::Future<void> openPrintReport(QWidget* context, EasyWorkspaceModel& model) {
    PrintReportSelection selection = printReportPlots(model);
    if (selection.plots.empty()) {
        model.showHint(QStringLiteral("প্রিন্ট রিপোর্টের জন্য কোনো প্লট নেই!"));
        return framework::readyFuture();
    }
    // The builder may run after this function has returned. The model is therefore captured by
    // address and must outlive the dialog, while the selection moves into the closure and is
    // copied into the preview.
    EasyWorkspaceModel* target = &model;
    auto body = [target, selection = std::move(selection)](QWidget* parent) -> QWidget* {
        return new PrintReportPreview(*target, selection, parent);
    };
    framework::Navigator* navigator = framework::modalNavigatorFor(context, false);
    if (!navigator) {
        return framework::Future<void>::failed(std::make_exception_ptr(
            std::logic_error("no navigator above the print report's context")));
    }
    return navigator->push(std::make_shared<PrintReportRoute>(std::move(body), 940))
        .then([](const std::any&) {});
}

}  // namespace quillmark::easy
