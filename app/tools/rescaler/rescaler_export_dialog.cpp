/*
 * Builds the modal that collects export options and returns them as ExportOptions, or no options
 * when the user goes back. One shared model holds the chosen values. A pure-data step turns them
 * into texts, estimates and resolution choices, and a widget step lays these out in a frame. Most
 * controls write one value into the model and rebuild the whole frame inside a holder widget that
 * stays put, so rows that depend on each other cannot drift apart. The holder needs its layout and
 * its place in the model before the first build. The values become options only when the confirm
 * button is pressed.
 */
#include "tools/rescaler/rescaler_export_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "embedding/gcc_false_positive.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/settings_section.h"
#include "tools/sheet_common/sheet_export_dialog.h"
#include "tools/sheet_common/sheet_export_options.h"

namespace quillmark::sheets {

namespace {

// Rounds to the nearest whole number before converting the digits, so 299.6 is shown as 300 in
// Bengali digits.
std::string rescWhole(double value) {
    return formatBengaliDigits(std::to_string(std::llround(value)));
}

// The resolution choices and the estimate row both go through this function, so the same plan and
// values give the same figure in both places.
std::int64_t rescEstimate(const SheetExportPlan& plan, const ExportDialogValues& values) {
    return estimateExportBytes(plan, values.format, 92, values.lossless);
}

}  // namespace

// Every value keeps its default except the legend, which starts switched on exactly when it is
// ready.
ExportDialogValues ExportDialogValues::initial(bool legendReady) {
    ExportDialogValues values;
    values.includeLegend = legendReady;
    return values;
}

// Not a plain reader of values: until the user has picked a resolution, it writes the recommended
// one into values.dpiOverride. The frame must therefore call it before using the values. The
// closing note is filled in first, so it is present even when no plan can be made and the view is
// returned early.
ExportDialogView viewExportDialog(ExportDialogValues& values, bool part,
                                  const ExportPlanProvider& plans) {
    ExportDialogView view;
    if (part) {
        // The warning style belongs to a part export that gives up the original scale; a
        // whole-image export gets a plain note.
        view.closingWarning = !values.preserveScale;
        view.closingNote =
            values.preserveScale
                ? "Crop অংশটি নির্বাচিত paper-এ মূল স্কেলে বসবে। Scale factor বদলালে সেই অনুপাত "
                  "metadata-তেও থাকবে।"
                : "চিত্র নির্বাচিত paper/page পূর্ণ করে বসবে; CAD-এর মূল physical scale সংরক্ষিত "
                  "থাকবে না।";
    } else {
        view.closingNote =
            "সম্পূর্ণ PDF source DPI ও selected map scale অনুযায়ী custom page size-এ তৈরি "
            "হবে—AutoCAD measurement-এর জন্য উপযোগী।";
    }
    // Asking without an override gives the plan at the source resolution. Its sourceDpi is the
    // base for the recommendation, the choices and the comparison below.
    const std::optional<SheetExportPlan> source = plans(values.format, std::nullopt);
    if (!source) return view;
    const double s = source->sourceDpi;
    const auto estimateAt = [&](double dpi) -> std::int64_t {
        const std::optional<SheetExportPlan> at = plans(values.format, dpi);
        // A resolution that yields no plan counts as zero bytes.
        return at ? rescEstimate(*at, values) : 0;
    };
    const double recommended = recommendExportDpi(estimateAt, s);
    // An automatic choice is worked out again on each build, so it follows a change of format or
    // quality, while a picked one is left alone. With a source of 600 and a recommendation of 200
    // the override becomes 200; with a recommendation within 0.5 of 600 it is cleared, which means
    // the source resolution.
    if (!values.dpiPicked) {
        values.dpiOverride =
            std::abs(recommended - s) <= 0.5 ? std::nullopt : std::optional<double>(recommended);
    }
    // This has to come after the override is settled, or the size and estimate would describe the
    // previous resolution.
    view.plan = plans(values.format, values.dpiOverride);
    if (!view.plan) return view;

    std::vector<double> candidates = {s};
    // Only resolutions more than 0.5 below the source are offered beside it, so nothing is
    // upscaled. A source of 300 offers 300, 200 and 150, because 300 < 299.5 fails; a source of
    // 150 offers itself alone. The margin also keeps the rounded numbers in the keys below
    // distinct.
    for (double dpi : {300.0, 200.0, 150.0}) {
        if (dpi < s - 0.5) candidates.push_back(dpi);
    }
    for (const double v : candidates) {
        ExportDpiChoice choice;
        choice.dpi = v;
        choice.key = "export-dpi-" + std::to_string(std::llround(v));
        choice.label = std::string(v == s ? "মূল " : "") + rescWhole(v) + " DPI · " +
                       exportSizeText(estimateAt(v)) +
                       (std::abs(v - recommended) <= 0.5 ? " · প্রস্তাবিত" : "");
        // No override counts as the source resolution, so the first choice is then the selected
        // one.
        choice.selected = std::abs(v - values.dpiOverride.value_or(s)) <= 0.5;
        view.choices.push_back(std::move(choice));
    }
    const SheetExportPlan& plan = *view.plan;
    view.sizeText = formatBengaliDigits(std::to_string(plan.width)) + " × " +
                    formatBengaliDigits(std::to_string(plan.height)) + " px · " +
                    rescWhole(plan.effectiveDpi) + " DPI";
    // Uses the plan for the current choice, so this figure belongs to the same plan as the pixel
    // size above it.
    view.estimateText = exportSizeText(rescEstimate(plan, values));
    // The plan may come out below the resolution asked for. The factor just under one lets
    // floating-point rounding pass: 300 requested and 240 effective gives the warning, while a
    // difference in the last digits does not.
    if (plan.effectiveDpi < plan.requestedDpi * 0.999999999) {
        view.warning = std::string("এত বড় ফাইল একবারে নিরাপদে তৈরি হয় না") + "; " +
                       rescWhole(plan.effectiveDpi) +
                       " DPI-তে তৈরি হবে। “আংশিক সংরক্ষণ” দিয়ে ছোট অংশ নিলে বেশি মান পাবেন।";
    }
    return view;
}

// Picking exactly the source value is stored as no override. Setting dpiPicked is what stops
// viewExportDialog from replacing the choice with its recommendation on the next build, even when
// the user picked the source itself.
void pickExportDpi(ExportDialogValues& values, double dpi, double sourceDpi) {
    values.dpiOverride = dpi == sourceDpi ? std::nullopt : std::optional<double>(dpi);
    values.dpiPicked = true;
}

// Turns whatever stands in the field into a usable factor: text that does not parse gives 1, "0"
// gives 0.01 and "5000" gives 1000. NaN is tested separately because std::clamp would hand it back
// unchanged.
double exportScaleFactor(const std::string& text) {
    const std::optional<double> typed = parseBengaliDecimal(text);
    if (!typed || std::isnan(*typed)) return 1;
    return std::clamp(*typed, 0.01, 1000.0);
}

ExportOptions answerExportDialog(const ExportDialogValues& values, bool legendReady) {
    ExportOptions options;
    options.format = values.format;
    options.dpi = values.dpiOverride;
    options.scaleFactor = exportScaleFactor(values.scaleFactorText);
    options.enlarge = values.enlarge;
    // Readiness is checked again here, so a legend that is not ready stays out whatever the stored
    // value says.
    options.includeLegend = values.includeLegend && legendReady;
    options.lossless = values.lossless;
    options.paper = values.paper;
    options.preserveScale = values.preserveScale;
    return options;
}

// ---- the dialog ----

namespace {

// State shared by the dialog's callbacks, each of which holds the shared_ptr and so keeps it
// alive. The widgets are held through QPointer: the model does not own them, and a destroyed one
// reads as null.
struct RescExportDialog {
    bool part = false;
    bool legendReady = false;
    ExportPlanProvider plans;
    ExportDialogValues values;
    QPointer<QWidget> holder;
    QPointer<QWidget> frame;
    KeptDialogHeight kept;
};

// Declared ahead because the controls call it from their callbacks, while it in turn builds those
// controls.
void rebuildRescExport(const std::shared_ptr<RescExportDialog>& model);

template <class W>
W* rescKeyed(W* widget, const char* key) {
    framework::setKey(widget, QString::fromUtf8(key));
    return widget;
}

QLabel* rescCaption(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setStyleSheet(QStringLiteral("font-weight: 600; color: #334155;"));
    return label;
}

QLabel* rescSubtitle(const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
    return label;
}

// Adding the children to the layout makes the row their parent, so they are deleted with it. The
// final stretch keeps them packed at the leading edge.
QWidget* rescRow(const std::vector<QWidget*>& children) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (QWidget* child : children) layout->addWidget(child);
    layout->addStretch(1);
    return row;
}

// The checked look is fixed when the chip is built. A click changes the model and replaces the
// chip, so clicking the chosen one again does not leave it unchecked, as toggling alone would.
QPushButton* rescChip(const std::shared_ptr<RescExportDialog>& model, const QString& label,
                      const QString& key, bool checked,
                      std::function<void(ExportDialogValues&)> choose) {
    auto* button = new QPushButton(label);
    framework::setKey(button, key);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setFixedHeight(36);
    // The chosen segment or resolution is filled with the accent, the others stay outlined, so
    // that exactly one of each row reads as chosen.
    button->setStyleSheet(
        checked ? QStringLiteral("QPushButton{background:#4F46E5;color:white;border:1px solid "
                                 "#4F46E5;border-radius:10px;padding:0 14px;font-weight:600;}")
                : QStringLiteral("QPushButton{background:white;color:#0F1B2D;border:1px solid "
                                 "#E0E3DE;border-radius:10px;padding:0 14px;font-weight:600;}"));
    QObject::connect(button, &QPushButton::clicked, button, [model, choose] {
        choose(model->values);
        rebuildRescExport(model);
    });
    return button;
}

// Builds a complete new frame from the model and does not place it, since it serves both the
// visible dialog and the height measurement. Callbacks capture the model rather than the local
// references, because they run long after this function has returned.
QWidget* buildRescExportFrame(const std::shared_ptr<RescExportDialog>& model) {
    ExportDialogValues& v = model->values;
    // Runs before any row is made, since it may change the resolution stored in the values that v
    // refers to.
    const ExportDialogView view = viewExportDialog(v, model->part, model->plans);
    std::vector<QWidget*> content;

    if (!model->part) {
        // A switch that can be turned only once the legend is ready.
        auto* legend = new SwitchRow(QString::fromUtf8("সাংকেতিক (ঐচ্ছিক)"),
                                     v.includeLegend && model->legendReady, [model](bool on) {
                                         model->values.includeLegend = on;
                                         rebuildRescExport(model);
                                     });
        framework::setKey(legend->toggle(), QStringLiteral("resc-export-legend"));
        // When the legend is not ready the switch shows off and cannot be turned, and the note
        // under it changes to match.
        legend->setEnabled(model->legendReady);
        content.push_back(legend);
        content.push_back(
            rescKeyed(rescSubtitle(model->legendReady ? "সাংকেতিক card প্রস্তুত"
                                                      : "ঐচ্ছিক — চাইলে সাংকেতিক card যুক্ত করুন"),
                      "resc-export-legend-note"));
    }

    content.push_back(rescCaption("ফরম্যাট"));
    std::vector<QWidget*> formats;
    for (const auto& [label, value] : std::vector<std::pair<const char*, const char*>>{
             {"PDF", "pdf"}, {"TIFF", "tif"}, {"JPG", "jpg"}, {"PNG", "png"}}) {
        // Each chip's callback needs its own copy of the format name, which is also compared by
        // content with the stored format to mark the chosen chip.
        const std::string chosen = value;
        formats.push_back(rescChip(
            model, QString::fromUtf8(label),
            QStringLiteral("resc-export-format-") + QString::fromStdString(chosen),
            v.format == chosen, [chosen](ExportDialogValues& values) { values.format = chosen; }));
    }
    content.push_back(rescRow(formats));
    // The quality choice is shown for PDF only, but its value stays in the model, so going to
    // another format and back restores it.
    if (v.format == "pdf") {
        content.push_back(rescCaption("PDF-এর মান"));
        content.push_back(rescRow(
            {rescChip(model, QString::fromUtf8("উচ্চমান (বড় ফাইল)"),
                      QStringLiteral("resc-export-pdf-high"), v.lossless,
                      [](ExportDialogValues& values) { values.lossless = true; }),
             rescChip(model, QString::fromUtf8("ছোট ফাইল"), QStringLiteral("resc-export-pdf-small"),
                      !v.lossless, [](ExportDialogValues& values) { values.lossless = false; })}));
    }
    content.push_back(
        rescKeyed(new NoteBox(QString::fromStdString(exportFormatNote(v.format, v.lossless))),
                  "resc-export-format-note"));

    if (view.plan) {
        content.push_back(rescCaption("রেজোলিউশন ও ফাইলের মাপ"));
        const double sourceDpi = view.plan->sourceDpi;
        for (const ExportDpiChoice& choice : view.choices) {
            // Copied out because the choice lives in the local view, which is gone by the time the
            // chip is clicked.
            const double dpi = choice.dpi;
            content.push_back(rescRow({rescChip(model, QString::fromStdString(choice.label),
                                                QString::fromStdString(choice.key), choice.selected,
                                                [dpi, sourceDpi](ExportDialogValues& values) {
                                                    pickExportDpi(values, dpi, sourceDpi);
                                                })}));
        }
        content.push_back(new NoteBox(QString::fromUtf8(
            "DPI কমালেও স্কেল ঠিক থাকে — DPI ফাইলের ভেতরে লেখা থাকে, প্রিন্টে মাপ একই আসে; শুধু "
            "খুঁটিনাটি কিছুটা কম। দ্রুত খুলতে ও WhatsApp-এ পাঠাতে “প্রস্তাবিত” মাপ (৮ MB-এর কম) "
            "নিন।")));
        content.push_back(rescKeyed(
            new ValueRow(QString::fromUtf8("ছবির মাপ"), QString::fromStdString(view.sizeText)),
            "resc-export-pixels"));
        content.push_back(rescKeyed(new ValueRow(QString::fromUtf8("আনুমানিক ফাইল"),
                                                 QString::fromStdString(view.estimateText)),
                                    "resc-export-estimate"));
        if (view.warning) {
            content.push_back(rescKeyed(new NoteBox(QString::fromStdString(*view.warning), true),
                                        "resc-export-warning"));
        }
    }

    if (model->part) {
        // Turning this off disables the factor and direction fields below, which is why the change
        // needs a rebuild. Their values are kept.
        auto* preserve = new SwitchRow(QString::fromUtf8("মূল/CAD স্কেল ঠিক রাখুন"), v.preserveScale,
                                       [model](bool on) {
                                           model->values.preserveScale = on;
                                           rebuildRescExport(model);
                                       });
        framework::setKey(preserve->toggle(), QStringLiteral("resc-export-preserve"));
        content.push_back(preserve);
        content.push_back(rescSubtitle("AutoCAD measurement-এর জন্য প্রস্তাবিত"));

        auto* paper = rescKeyed(new QComboBox(), "resc-export-paper");
        paper->addItem(QStringLiteral("A4"), QStringLiteral("a4"));
        paper->addItem(QStringLiteral("Legal"), QStringLiteral("legal"));
        // Any stored paper other than "legal" is shown as A4.
        paper->setCurrentIndex(v.paper == "legal" ? 1 : 0);
        // The activated signal comes from the user's action only, so setting the index in code
        // during a build does not start another rebuild.
        QObject::connect(paper, qOverload<int>(&QComboBox::activated), paper,
                         [model, paper](int index) {
                             model->values.paper = paper->itemData(index).toString().toStdString();
                             rebuildRescExport(model);
                         });
        content.push_back(rescRow({new QLabel(QStringLiteral("Paper")), paper}));

        auto* factor = rescKeyed(new QLineEdit(QString::fromStdString(v.scaleFactorText)),
                                 "resc-export-factor");
        factor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        factor->setEnabled(v.preserveScale);
        // The typed text changes nothing else on the dialog, so the field keeps its focus.
        QObject::connect(factor, &QLineEdit::textEdited, factor, [model](const QString& text) {
            // The text is stored as typed, half-finished or not, and is turned into a number only
            // when the dialog is answered. A rebuild fills the field from this same text.
            model->values.scaleFactorText = text.toStdString();
        });
        content.push_back(rescRow({new QLabel(QString::fromUtf8("পরিবর্তনের হার")), factor}));

        auto* direction = rescKeyed(new QComboBox(), "resc-export-direction");
        direction->addItem(QString::fromUtf8("গুণ বড়"), true);
        direction->addItem(QString::fromUtf8("গুণ ছোট"), false);
        direction->setCurrentIndex(v.enlarge ? 0 : 1);
        direction->setEnabled(v.preserveScale);
        QObject::connect(direction, qOverload<int>(&QComboBox::activated), direction,
                         [model](int index) {
                             // Index 0 is the enlarging entry, so this depends on the order in
                             // which the two items are added above.
                             model->values.enlarge = index == 0;
                             rebuildRescExport(model);
                         });
        content.push_back(rescRow({new QLabel(QString::fromUtf8("বড়/ছোট করুন")), direction}));

        auto* reset =
            rescKeyed(dialogButton(QString::fromUtf8("মূল স্কেলে Reset"), DialogButtonKind::outlined,
                                   [model] {
                                       // GCC 12 sees a one-letter copy as unbounded, overlapping.
                                       QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
                                       model->values.scaleFactorText = "1";
                                       QM_GCC_FALSE_POSITIVE_END
                                       model->values.enlarge = true;
                                       // The reset covers factor, direction and scale
                                       // preservation; paper, format and resolution keep their
                                       // values.
                                       model->values.preserveScale = true;
                                       rebuildRescExport(model);
                                   }),
                      "resc-export-reset");
        content.push_back(rescRow({reset}));
    }
    content.push_back(
        rescKeyed(new NoteBox(QString::fromStdString(view.closingNote), view.closingWarning),
                  "resc-export-note"));
    // The height kept for taller choices goes below the last row, not between the rows.
    content.push_back(model->kept.newSpare());

    // Answers with an empty std::any, which carries no ExportOptions.
    auto* back =
        rescKeyed(dialogAnswerButton(QString::fromUtf8("পিছনে"), std::any()), "resc-export-back");
    // The modal is closed through the holder, which outlives each rebuild, not through the frame,
    // which is replaced. The options are computed at the click, so a factor typed since the last
    // rebuild is included.
    QWidget* holder = model->holder;
    auto* confirm = rescKeyed(
        dialogButton(QString::fromUtf8("সেভ / ডাউনলোড"), DialogButtonKind::filled,
                     [model, holder] {
                         framework::closeModal(holder, std::any(answerExportDialog(
                                                           model->values, model->legendReady)));
                     }),
        "resc-export-confirm");
    return new DialogFrame({QString::fromUtf8("প্রিন্ট / সেভ"),
                            QString::fromUtf8("স্কেল-সচেতন High Quality Export"),
                            namedFontIcon("save", QColor(0x4F46E5), 18),
                            content,
                            {back, confirm},
                            420});
}

// Swaps the frame for one built from the current values. It does nothing once the holder has been
// destroyed.
void rebuildRescExport(const std::shared_ptr<RescExportDialog>& model) {
    if (!model->holder) return;
    if (model->frame) {
        // Hiding takes the old frame out of the layout's sizing at once. Deletion has to wait for
        // the event loop, because this usually runs inside a signal from one of that frame's own
        // controls.
        model->frame->hide();
        model->frame->deleteLater();
    }
    QWidget* frame = buildRescExportFrame(model);
    model->frame = frame;
    model->holder->layout()->addWidget(frame);
    // The first build happens before the holder is shown, so the height is fitted only on later
    // rebuilds.
    if (model->holder->isVisible()) model->kept.fit(model->holder, frame);
}

}  // namespace

// Creates the model and hands over a builder for the modal; the future is answered with the
// options on confirm.
framework::Future<std::optional<ExportOptions>> showExportOptionsDialog(QWidget* context, bool part,
                                                                        bool legendReady,
                                                                        ExportPlanProvider plans) {
    auto model = std::make_shared<RescExportDialog>();
    model->part = part;
    model->legendReady = legendReady;
    model->plans = std::move(plans);
    model->values = ExportDialogValues::initial(legendReady);
    auto builder = [model](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        framework::setKey(holder, QStringLiteral("resc-export-dialog"));
        // Must be set, with the layout already installed, before the first rebuild: that function
        // returns early without a holder and adds the frame to the holder's layout.
        model->holder = holder;
        rebuildRescExport(model);
        reserveTallestVariant(
            holder,
            [model] {
                // The trial builds below overwrite the format and quality, may change the
                // automatic resolution, and each ask for a new spare. Both the values and the
                // spare of the visible frame are saved here and put back afterwards; otherwise the
                // model would be left on PNG with lossless off.
                const ExportDialogValues chosen = model->values;
                const QPointer<QWidget> spare = model->kept.spare;
                std::vector<QWidget*> frames;
                // Four formats times two quality settings give eight trial frames, built because
                // the notes and rows differ between them.
                for (const char* format : {"pdf", "tif", "jpg", "png"}) {
                    for (const bool lossless : {true, false}) {
                        model->values.format = format;
                        model->values.lossless = lossless;
                        frames.push_back(buildRescExportFrame(model));
                    }
                }
                model->values = chosen;
                model->kept.spare = spare;
                return frames;
            },
            [model](int tallest) {
                // Taking the maximum means the reserved height can grow but not shrink.
                model->kept.reserve = std::max(model->kept.reserve, tallest);
                model->kept.fit(model->holder, model->frame);
            });
        return holder;
    };
    return showLightThemedDialogFor<ExportOptions>(context, builder);
}

}  // namespace quillmark::sheets
