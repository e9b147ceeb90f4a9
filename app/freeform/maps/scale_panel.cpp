/*
 * Builds the form in which a map's printed scale is entered and shows what that scale amounts to.
 * Edits go straight into the scale form of the shared underlay state, which then notifies its
 * listeners, and refresh reads the form back to set the mode, the chips, the equivalence line and
 * the calibrated section. The text fields are left alone by refresh and are rewritten by the
 * clicks that change their numbers. The buttons that lead on run actions installed elsewhere,
 * looked up while the panel is built.
 */
#include "freeform/maps/scale_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "framework/keys.h"
#include "freeform/document/project_document.h"
#include "freeform/maps/map_scale.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "freeform/maps/printed_scale.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::freeform {

namespace {

// Stands in the form for a field that cannot be read. It fails the finite checks here and in the
// calibration, so unreadable text is refused instead of counting as zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Map inches per mile. The chips are created in this order and refresh pairs them with these
// values by index. The values also form the control keys, 16 giving "map-ipm-16".
constexpr double kChipValues[] = {16, 32, 64, 80};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A field's first text: the number as the form holds it; empty when the form holds none.
std::string startText(double value) {
    return std::isfinite(value) ? compactNumberText(value) : std::string();
}

// Text that does not parse replaces the number in the form with not-a-number, so the last good
// value cannot be applied while the field shows something else.
double typedNumber(const QString& typed) {
    return parseBengaliDecimal(typed.toStdString()).value_or(kNaN);
}

// For a PDF the preview's density follows from the render scale: 72 * 3 = 216 DPI when no scale is
// recorded. For an image the line tells apart a DPI recorded for the original and one that was
// only assumed.
QString dpiLine(const MapLayer& layer) {
    if (layer.mediaType == "application/pdf") {
        const double scale = layer.renderMeta.renderScale.value_or(3);
        return text("PDF page basis: 72 point/in · preview প্রায় " +
                    bengaliIntegerText(static_cast<std::int64_t>(std::llround(72 * scale))) +
                    " DPI");
    }
    if (const auto& dpi = layer.sourceMeta.originalDpi) {
        return text(
            "Original: " + bengaliIntegerText(static_cast<std::int64_t>(std::llround(*dpi))) +
            " DPI · " + layer.sourceMeta.dpiSource.value_or(""));
    }
    return text("Original DPI metadata পাওয়া যায়নি · 96 DPI অনুমান করা হয়েছে");
}

// The input hint only suggests a keyboard to the input method and filters nothing, so the field
// can hold letters and typedNumber has to cope with them.
QLineEdit* numberField(const char* key, const std::string& start, QWidget* parent) {
    auto* field = new QLineEdit(text(start), parent);
    framework::setKey(field, QString::fromLatin1(key));
    field->setMinimumHeight(34);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QPushButton* panelButton(const QString& label, const char* key, QWidget* parent,
                         bool primary = false) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, QString::fromLatin1(key));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(34);
    button->setStyleSheet(
        primary ? QStringLiteral("QPushButton{background:#0F766E;color:white;border:none;"
                                 "border-radius:10px;padding:6px 12px;font-weight:600;}"
                                 "QPushButton:disabled{background:#94A3B8;}")
                : QStringLiteral("QPushButton{background:white;color:#0F172A;border:1px solid "
                                 "#CBD5E1;border-radius:10px;padding:6px 12px;}"
                                 "QPushButton:checked{background:#CCFBF1;border-color:#0F766E;}"
                                 "QPushButton:disabled{color:#94A3B8;}"));
    return button;
}

// Runs an action installed by the assembly; a button without one stays disabled.
void bindAction(QPushButton* button, std::function<void(QWidget*, FreeformWorkspace&)> action,
                FreeformWorkspace& workspace) {
    button->setEnabled(static_cast<bool>(action));
    // The lambda owns a copy of the action, and the button as context ends the connection with it.
    // The workspace is held by reference and has to outlive the button.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, action = std::move(action), &workspace] {
                         if (action) action(button, workspace);
                     });
}

}  // namespace

ScalePanel::ScalePanel(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("map-scale-panel"));
    MapUnderlayState& underlay = mapUnderlayOf(workspace_);
    const MapLayer* layer = setupMapLayer(underlay, workspace_.document());
    const bool pdf = layer && layer->mediaType == "application/pdf";
    const MapScaleForm& form = underlay.form;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // 1. The raster DPI.
    auto* dpiBox = new QFrame(this);
    dpiBox->setStyleSheet(QStringLiteral("QFrame{background:#F8FAFC;border-radius:10px;}"));
    auto* dpiColumn = new QVBoxLayout(dpiBox);
    dpiColumn->setContentsMargins(12, 10, 12, 10);
    dpiColumn->setSpacing(6);
    auto* dpiTitle = new QLabel(QStringLiteral("Image DPI"), dpiBox);
    framework::setKey(dpiTitle, QStringLiteral("map-dpi-title"));
    QFont dpiTitleFont = dpiTitle->font();
    dpiTitleFont.setBold(true);
    dpiTitle->setFont(dpiTitleFont);
    dpiColumn->addWidget(dpiTitle);
    auto* dpiInfo = new QLabel(layer ? dpiLine(*layer) : QString(), dpiBox);
    framework::setKey(dpiInfo, QStringLiteral("map-dpi-line"));
    dpiInfo->setWordWrap(true);
    dpiColumn->addWidget(dpiInfo);
    auto* dpiLabel = new QLabel(QStringLiteral("DPI"), dpiBox);
    dpiColumn->addWidget(dpiLabel);
    dpi_ = numberField("map-dpi-input", startText(form.dpi), dpiBox);
    dpi_->setEnabled(!pdf);
    // textEdited fires for the user's typing and not for setText, so code can rewrite a field
    // without the change echoing back into the form.
    connect(dpi_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        MapUnderlayState& u = mapUnderlayOf(workspace_);
        u.form.dpi = typedNumber(typed);
        u.notifyChanged(workspace_);
    });
    dpiColumn->addWidget(dpi_);
    auto* dpiWarning =
        new QLabel(text("DPI পরিবর্তন Not recommended—শুধু নিশ্চিত তথ্য থাকলে পরিবর্তন করুন।"), dpiBox);
    dpiWarning->setWordWrap(true);
    dpiWarning->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12px;"));
    dpiColumn->addWidget(dpiWarning);
    column->addWidget(dpiBox);

    // 2. The way the scale is entered.
    auto* modes = new QHBoxLayout();
    modes->setSpacing(8);
    traditional_ = panelButton(text("ইঞ্চি = ১ মাইল"), "map-scale-traditional", this);
    groundMode_ = panelButton(text("১ map-inch-এ ভূমি"), "map-scale-ground", this);
    for (QPushButton* button : {traditional_, groundMode_}) {
        button->setCheckable(true);
        modes->addWidget(button, 1);
    }
    // A checkable button flips itself on a click, so a second click on the active mode would
    // switch it off; refresh sets both buttons from the form again.
    connect(traditional_, &QPushButton::clicked, this, [this] {
        setScaleMode(workspace_, "traditional");
        rewriteScaleFields();
        refresh();
    });
    connect(groundMode_, &QPushButton::clicked, this, [this] {
        setScaleMode(workspace_, "ground");
        rewriteScaleFields();
        refresh();
    });
    column->addLayout(modes);

    // 3a. Map inches per mile.
    traditionalBox_ = new QWidget(this);
    auto* traditionalColumn = new QVBoxLayout(traditionalBox_);
    traditionalColumn->setContentsMargins(0, 0, 0, 0);
    traditionalColumn->setSpacing(6);
    auto* chipRow = new QHBoxLayout();
    chipRow->setSpacing(6);
    for (const double value : kChipValues) {
        const std::string key = "map-ipm-" + compactNumberText(value);
        QPushButton* chip = panelButton(text(formatBengaliDigits(compactNumberText(value)) + "″"),
                                        key.c_str(), traditionalBox_);
        chip->setCheckable(true);
        // The form and the field are both set, because setText does not reach the textEdited
        // handler that would otherwise carry the value over. The final refresh also puts back the
        // mark on a chip that was clicked while already checked.
        connect(chip, &QPushButton::clicked, this, [this, value] {
            MapUnderlayState& u = mapUnderlayOf(workspace_);
            u.form.traditionalValue = value;
            inchesPerMile_->setText(text(formatFieldNumber(value)));
            u.notifyChanged(workspace_);
            refresh();
        });
        chips_.append(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    traditionalColumn->addLayout(chipRow);
    traditionalColumn->addWidget(new QLabel(text("ইঞ্চি = ১ মাইল"), traditionalBox_));
    inchesPerMile_ =
        numberField("map-inches-per-mile", startText(form.traditionalValue), traditionalBox_);
    // Typing the number of a chip, such as 32, checks that chip through refresh; unreadable text
    // equals no chip value and clears them.
    connect(inchesPerMile_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        MapUnderlayState& u = mapUnderlayOf(workspace_);
        u.form.traditionalValue = typedNumber(typed);
        u.notifyChanged(workspace_);
    });
    traditionalColumn->addWidget(inchesPerMile_);
    column->addWidget(traditionalBox_);

    // 3b. Ground distance of one map inch.
    groundBox_ = new QWidget(this);
    auto* groundColumn = new QVBoxLayout(groundBox_);
    groundColumn->setContentsMargins(0, 0, 0, 0);
    groundColumn->setSpacing(6);
    auto* question = new QLabel(text("Map-এর ১ ইঞ্চি কাগজে বাস্তবে কত ভূমি বোঝায়?"), groundBox_);
    question->setWordWrap(true);
    groundColumn->addWidget(question);
    auto* groundRow = new QHBoxLayout();
    groundRow->setSpacing(6);
    ground_ = numberField("map-ground-distance", startText(form.groundValue), groundBox_);
    connect(ground_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        MapUnderlayState& u = mapUnderlayOf(workspace_);
        u.form.groundValue = typedNumber(typed);
        u.notifyChanged(workspace_);
    });
    groundUnit_ = new QComboBox(groundBox_);
    framework::setKey(groundUnit_, QStringLiteral("map-ground-unit"));
    groundUnit_->addItem(text("ইঞ্চি"), QStringLiteral("inch"));
    groundUnit_->addItem(text("ফুট"), QStringLiteral("ft"));
    groundUnit_->setCurrentIndex(form.groundUnit == "ft" ? 1 : 0);
    // activated comes from a choice by the user and not from setCurrentIndex. Only the unit
    // changes: 330 in the field stays 330, so going from feet to inches makes the ground distance
    // twelve times smaller.
    connect(groundUnit_, &QComboBox::activated, this, [this](int index) {
        MapUnderlayState& u = mapUnderlayOf(workspace_);
        const QString unit = groundUnit_->itemData(index).toString();
        u.form.groundUnit = unit == QStringLiteral("ft") ? "ft" : "inch";
        u.notifyChanged(workspace_);
    });
    groundRow->addWidget(ground_, 1);
    groundRow->addWidget(groundUnit_);
    groundColumn->addLayout(groundRow);
    auto* quickRow = new QHBoxLayout();
    quickRow->setSpacing(6);
    struct Quick {
        const char* label;
        const char* key;
        double value;
        const char* unit;
    };
    // Two ways to write one scale: 330 ft * 12 = 3960 inches of ground for one map inch.
    for (const Quick& quick : {Quick{"৩৯৬০ ইঞ্চি", "map-ground-3960-inch", 3960, "inch"},
                               Quick{"৩৩০ ফুট", "map-ground-330-ft", 330, "ft"}}) {
        QPushButton* button = panelButton(text(quick.label), quick.key, groundBox_);
        // Value and unit are set together before the listeners are told; with only one of them
        // changed the equivalence line would show a scale nobody entered.
        connect(button, &QPushButton::clicked, this, [this, quick] {
            MapUnderlayState& u = mapUnderlayOf(workspace_);
            u.form.groundValue = quick.value;
            u.form.groundUnit = quick.unit;
            ground_->setText(text(formatFieldNumber(quick.value)));
            groundUnit_->setCurrentIndex(std::string(quick.unit) == "ft" ? 1 : 0);
            u.notifyChanged(workspace_);
        });
        quickRow->addWidget(button);
    }
    quickRow->addStretch(1);
    groundColumn->addLayout(quickRow);
    column->addWidget(groundBox_);

    // 4. The scale it amounts to.
    equivalence_ = new QLabel(this);
    framework::setKey(equivalence_, QStringLiteral("map-scale-equivalent"));
    equivalence_->setWordWrap(true);
    column->addWidget(equivalence_);

    // 5, 6. The ways on.
    const MapSetupActions& actions = mapSetupActions();
    // An installed action takes the place of the built-in applyPrintedScale, so this button is
    // enabled either way.
    QPushButton* apply =
        panelButton(text("Automatic calibration প্রয়োগ করুন"), "map-apply-printed-scale", this, true);
    bindAction(
        apply,
        actions.applyPrintedScale
            ? actions.applyPrintedScale
            : [](QWidget*, FreeformWorkspace& workspace) { applyPrintedScale(workspace); },
        workspace_);
    column->addWidget(apply);
    QPushButton* manual =
        panelButton(text("Printed scale জানা নেই—Manual calibrate"), "map-manual-calibrate", this);
    bindAction(manual, actions.calibrateLayer, workspace_);
    column->addWidget(manual);

    // 7. Once calibrated from the printed scale.
    calibratedBox_ = new QFrame(this);
    framework::setKey(calibratedBox_, QStringLiteral("map-auto-calibrated"));
    // QLabel derives from QFrame, so a bare QFrame rule would draw this border around the labels
    // inside as well; the object name in the selector keeps it to the outer frame.
    calibratedBox_->setStyleSheet(
        QStringLiteral("QFrame#map-auto-calibrated{background:#F0FDF4;border:1px solid #86EFAC;"
                       "border-radius:10px;}"));
    auto* calibratedColumn = new QVBoxLayout(calibratedBox_);
    calibratedColumn->setContentsMargins(12, 10, 12, 10);
    calibratedColumn->setSpacing(6);
    auto* doneTitle = new QLabel(text("Automatic calibration সম্পন্ন"), calibratedBox_);
    doneTitle->setStyleSheet(QStringLiteral("color:#166534;font-weight:700;"));
    calibratedColumn->addWidget(doneTitle);
    auto* doneText = new QLabel(
        text("এখন সরাসরি plot trace করা যাবে। মাপ না মিললেই শুধু পরিচিত বাহু দিয়ে Manual "
             "calibration ব্যবহার করুন। Scale ও DPI পরে Scale / DPI বাটন থেকে বদলানো যাবে।"),
        calibratedBox_);
    doneText->setWordWrap(true);
    calibratedColumn->addWidget(doneText);
    checkHint_ = new QLabel(calibratedBox_);
    framework::setKey(checkHint_, QStringLiteral("map-scale-check-hint"));
    checkHint_->setWordWrap(true);
    calibratedColumn->addWidget(checkHint_);
    auto* checkRow = new QHBoxLayout();
    checkRow->setSpacing(6);
    QPushButton* verify = panelButton(text("Scale যাচাই"), "map-verify-scale", calibratedBox_);
    bindAction(verify, actions.verifyLayer, workspace_);
    QPushButton* alternative =
        panelButton(text("Manual calibration (বিকল্প)"), "map-manual-alternative", calibratedBox_);
    bindAction(alternative, actions.calibrateLayer, workspace_);
    checkRow->addWidget(verify, 1);
    checkRow->addWidget(alternative, 1);
    calibratedColumn->addLayout(checkRow);
    QPushButton* trace =
        panelButton(text("নকশার উপর আঁকা শুরু করুন"), "map-start-trace", calibratedBox_, true);
    // Without an installed action the maps.startTrace command is used. Whether the button is
    // enabled is decided now, while the click looks the command up again in case it is gone by
    // then.
    if (actions.startTrace) {
        bindAction(trace, actions.startTrace, workspace_);
    } else {
        trace->setEnabled(workspace_.hasCommand("maps.startTrace"));
        connect(trace, &QPushButton::clicked, this, [this] {
            if (workspace_.hasCommand("maps.startTrace"))
                workspace_.runCommand("maps.startTrace", this);
        });
    }
    calibratedColumn->addWidget(trace);
    column->addWidget(calibratedBox_);

    // Registered last, since refresh touches the widgets made above and would meet null pointers
    // earlier. The first refresh is called by hand to set the visibility and check marks that the
    // code above leaves open.
    listener_ = underlay.listen([this] { refresh(); });
    refresh();
}

ScalePanel::~ScalePanel() = default;

// Called on a mode switch and kept out of refresh, which also runs while the user types: rewriting
// there would replace half-typed text. setText and setCurrentIndex do not trigger the handlers
// that write to the form, so nothing loops back.
void ScalePanel::rewriteScaleFields() {
    const MapScaleForm& form = mapUnderlayOf(workspace_).form;
    inchesPerMile_->setText(text(formatFieldNumber(form.traditionalValue)));
    ground_->setText(text(formatFieldNumber(form.groundValue)));
    groundUnit_->setCurrentIndex(form.groundUnit == "ft" ? 1 : 0);
}

// Runs after changes of the underlay state and after clicks in this panel. It writes only to the
// widgets and notifies nobody, so it cannot set itself off again.
void ScalePanel::refresh() {
    MapUnderlayState& underlay = mapUnderlayOf(workspace_);
    const MapScaleForm& form = underlay.form;
    const bool traditional = form.kind != "ground";
    traditional_->setChecked(traditional);
    groundMode_->setChecked(!traditional);
    traditionalBox_->setVisible(traditional);
    groundBox_->setVisible(!traditional);
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(form.traditionalValue == kChipValues[i]);

    const double denominator = currentScaleDenominator(underlay);
    // The same condition that applyPrintedScaleCalibration sets, so the green line appears only
    // for a denominator it would accept.
    if (std::isfinite(denominator) && denominator > 0) {
        equivalence_->setText(text(formatScaleEquivalence(denominator)));
        equivalence_->setStyleSheet(QStringLiteral("color:#166534;font-weight:600;"));
    } else {
        equivalence_->setText(text("সঠিক scale value লিখুন"));
        equivalence_->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:600;"));
    }

    const MapLayer* layer = setupMapLayer(underlay, workspace_.document());
    // The flag belongs to the underlay and not to a layer, so the layer and its calibration are
    // tested as well before they are read below.
    const bool calibrated = underlay.autoCalibrated && layer && layer->calibration;
    calibratedBox_->setVisible(calibrated);
    // A calibration made from two points carries no denominator, and the hint is then hidden.
    const std::optional<double> printed =
        calibrated ? layer->calibration->denominator : std::optional<double>();
    checkHint_->setVisible(printed.has_value());
    if (printed) {
        // Map inches that 660 ft should measure on paper, the figure recordScaleInput also stores:
        // at a denominator of 3960 it is 660 / 330 = 2, at 5000 it is 1.584.
        checkHint_->setText(text(printedScaleCheckHint(
            formatBengaliDigits(trimmedThreeDecimals(660 / (*printed / 12))))));
    }
}

}  // namespace quillmark::freeform
