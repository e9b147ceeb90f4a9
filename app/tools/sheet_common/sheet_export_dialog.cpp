/*
 * Builds the export dialog as a frame that is discarded and built anew after a choice. The
 * callbacks share one DialogModel: a chip, or typing in the DPI field, changes its options and
 * calls rebuildExportDialog, where buildFrame works out a new preview and lays out the rows from
 * it. Turning the legend switch only stores its value. KeptDialogHeight evens out frames of
 * different heights with a spare widget, so newSpare has to run while a frame is built and fit
 * after the frame is placed. Confirming closes the modal with the resolved choice, and going back
 * closes it with an empty answer.
 */
#include "tools/sheet_common/sheet_export_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/settings_section.h"
#include "tools/sheet_common/map_splice_dialogs.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_settings_dialog.h"

namespace quillmark::sheets {

namespace {

// Hands the widget back with its own type, so a key can be set in the middle of an expression.
template <class W>
W* keyed(W* widget, const QString& key) {
    framework::setKey(widget, key);
    return widget;
}

// The sheet-tool dialogs' caption above a choice.
QWidget* caption(const char* text) {
    return dialogCaption(QString::fromUtf8(text));
}

// A row of checkable chips; one is checked.
// Chips side by side, wrapped onto more lines where the dialog is too narrow for them: one long
// row would widen the content past the dialog and cut off the figures at its right edge.
QWidget* chipRow(const std::vector<QPushButton*>& chips) {
    auto* row = new QWidget();
    auto* layout = new kit::WrapLayout(row, 6, 6, Qt::AlignLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* chip : chips) layout->addWidget(chip);
    return row;
}

// Kept alive by the callbacks that capture it, so it can outlast the widgets. Qt parents own
// those, and the QPointers turn null once a widget is deleted. The holder stays for the dialog's
// whole life while the frame inside it is replaced.
struct DialogModel {
    SpliceProject project;
    SheetRect region;
    SheetExportOptions options;
    QPointer<QWidget> holder;
    QPointer<QWidget> frame;
    // Set by the first edit of the DPI field: each edit replaces the field, so the next build has
    // to give the new one the focus.
    bool focusCustomField = false;
    KeptDialogHeight kept;
};

// Declared ahead because the calls form a circle: a chip's click rebuilds the dialog, and the
// rebuild makes the chips.
void rebuildExportDialog(const std::shared_ptr<DialogModel>& model);

// `checked` is fixed when the chip is made, and no button group links the chips. That one chip of
// a row is lit comes from the rebuild, which also lights a chosen chip again after a second click
// has unchecked it.
QPushButton* exportChip(const std::shared_ptr<DialogModel>& model, const QString& label,
                        const QString& key, bool checked,
                        const std::function<void(SheetExportOptions&)>& choose) {
    auto* button = keyed(new QPushButton(label), key);
    button->setCheckable(true);
    button->setChecked(checked);
    // The sheet tools' choice chips: grey with a hairline, the chosen one pale indigo with its
    // label bolder in deep indigo.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #E9EBE8; border: 1px solid #E0E3DE; border-radius: 8px; "
        "padding: 0px 12px; min-height: 32px; font-size: 13px; font-weight: 600; "
        "color: #0F1B2D; }"
        "QPushButton:checked { background: #EEF0FF; font-weight: 700; color: #3730A3; }"));
    // The options must change before the rebuild, which reads them. The rebuild discards the frame
    // that holds this very button, while its click is still being delivered.
    QObject::connect(button, &QPushButton::clicked, button, [model, choose] {
        choose(model->options);
        rebuildExportDialog(model);
    });
    return button;
}

// Returns a frame without a parent, for the caller to place or delete. Besides reading the model
// it replaces `kept.spare` with the new frame's own spare, so a frame built only for measuring
// must have that pointer put back afterwards.
QWidget* buildFrame(const std::shared_ptr<DialogModel>& model) {
    SheetExportOptions& o = model->options;
    const SheetExportPreview preview = previewSheetExport(model->project, model->region, o);
    // Printing always goes through PDF, so the rows below follow this value and not `o.format`,
    // which print mode leaves unused.
    const std::string format = o.printMode ? "pdf" : o.format;
    std::vector<QWidget*> content;

    if (o.legendOffered) {
        // The row shows the value it is given: the switch follows each turn at once.
        auto shown = std::make_shared<QPointer<SwitchRow>>();
        // The callback needs the switch it belongs to, which has no address until its constructor
        // returns; the shared pointer is filled in just after.
        auto* legend = new SwitchRow(QString::fromUtf8("সাংকেতিক (ঐচ্ছিক)"), o.includeLegend,
                                     [model, shown](bool on) {
                                         model->options.includeLegend = on;
                                         if (*shown) (*shown)->setValue(on);
                                     });
        *shown = legend;
        framework::setKey(legend->toggle(), QStringLiteral("sheet-export-legend"));
        legend->setSubtitle(QString::fromUtf8("সাংকেতিক card প্রস্তুত"),
                            QStringLiteral("sheet-export-legend-line"));
        content.push_back(legend);
    }
    if (!o.printMode) {
        content.push_back(caption("ফরম্যাট"));
        std::vector<QPushButton*> chips;
        for (const auto& [label, value] : std::vector<std::pair<const char*, const char*>>{
                 {"PDF", "pdf"}, {"TIFF", "tif"}, {"JPG", "jpg"}, {"PNG", "png"}}) {
            const std::string v = value;
            chips.push_back(exportChip(model, QString::fromUtf8(label),
                                       QStringLiteral("sheet-export-format-") + q(v), o.format == v,
                                       [v](SheetExportOptions& s) { s.format = v; }));
        }
        content.push_back(chipRow(chips));
    }
    if (format == "pdf") {
        content.push_back(caption("PDF-এর মান"));
        content.push_back(
            chipRow({exportChip(model, QString::fromUtf8("উচ্চমান (বড় ফাইল)"),
                                QStringLiteral("sheet-export-pdf-high"), o.pdfHighQuality,
                                [](SheetExportOptions& s) { s.pdfHighQuality = true; }),
                     exportChip(model, QString::fromUtf8("ছোট ফাইল"),
                                QStringLiteral("sheet-export-pdf-small"), !o.pdfHighQuality,
                                [](SheetExportOptions& s) { s.pdfHighQuality = false; })}));
    }
    content.push_back(keyed(new NoteBox(q(exportFormatNote(format, o.pdfHighQuality))),
                            QStringLiteral("sheet-export-format-note")));

    content.push_back(caption("রেজোলিউশন"));
    const double sourceDpi = preview.sourcePlan.sourceDpi;
    // Marks a resolution within half a DPI of the recommended one. With 300 recommended, a source
    // of 299.7 DPI is marked as well as the 300 chip, since each is tested on its own.
    const auto recommended = [&](double dpi) {
        return std::abs(dpi - preview.recommendedDpi) <= 0.5 ? std::string(" · প্রস্তাবিত")
                                                             : std::string();
    };
    std::vector<QPushButton*> chips;
    chips.push_back(exportChip(
        model,
        q("মূল রেজোলিউশন (" + formatBengaliDigits(std::to_string(std::llround(sourceDpi))) +
          " DPI)" + recommended(sourceDpi)),
        QStringLiteral("sheet-export-dpi-source"), !o.customResolution && !o.selectedDpi,
        [](SheetExportOptions& s) {
            // An empty `selectedDpi` without custom resolution stands for the source's own
            // resolution; the check state above tests exactly that pair.
            s.selectedDpi.reset();
            s.customResolution = false;
            s.resolutionTouched = true;
        }));
    // The exact comparison of doubles below holds because a chip stores the same literal it is
    // later compared with.
    for (double dpi : {400.0, 300.0, 200.0, 150.0}) {
        const std::string number = std::to_string(static_cast<int>(dpi));
        chips.push_back(exportChip(model,
                                   q(formatBengaliDigits(number) + " DPI" + recommended(dpi)),
                                   QStringLiteral("sheet-export-dpi-") + q(number),
                                   !o.customResolution && o.selectedDpi && *o.selectedDpi == dpi,
                                   [dpi](SheetExportOptions& s) {
                                       s.selectedDpi = dpi;
                                       s.customResolution = false;
                                       s.resolutionTouched = true;
                                   }));
    }
    chips.push_back(exportChip(model, QString::fromUtf8("নিজে দিন"),
                               QStringLiteral("sheet-export-dpi-custom"), o.customResolution,
                               [](SheetExportOptions& s) {
                                   // `selectedDpi` keeps its value here. The other chips test
                                   // `customResolution` first, so none of them stays lit beside
                                   // this one.
                                   s.customResolution = true;
                                   s.resolutionTouched = true;
                               }));
    content.push_back(chipRow(chips));

    if (o.customResolution) {
        auto* row = new QWidget();
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(QStringLiteral("DPI")));
        auto* field =
            keyed(new QLineEdit(q(o.customDpiText)), QStringLiteral("sheet-export-custom-dpi"));
        // This only steers on-screen keyboards and rejects no text; what was typed is judged when
        // the user confirms.
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        layout->addWidget(field, 1);
        layout->addWidget(new QLabel(QString::fromUtf8("px/ইঞ্চি")));
        // `textEdited` fires for the user's typing and not for text set by code, so filling the
        // new field during a rebuild cannot start another rebuild.
        QObject::connect(field, &QLineEdit::textEdited, field, [model](const QString& text) {
            model->options.customDpiText = text.toStdString();
            model->focusCustomField = true;
            rebuildExportDialog(model);
        });
        // The rebuilt field already holds the typed text. With the cursor behind its last
        // character, the next keystroke goes on from there.
        if (model->focusCustomField) {
            field->setFocus();
            field->setCursorPosition(static_cast<int>(field->text().size()));
        }
        content.push_back(row);
    }
    // The JPEG quality matters for a JPG and for the small PDF. The stored number survives while
    // this row is hidden and shows again when it returns.
    if (format == "jpg" || (format == "pdf" && !o.pdfHighQuality)) {
        content.push_back(caption("ছবির মান"));
        content.push_back(
            chipRow({exportChip(model, QString::fromUtf8("সর্বোচ্চ"),
                                QStringLiteral("sheet-export-quality-92"), o.jpegQuality == 92,
                                [](SheetExportOptions& s) { s.jpegQuality = 92; }),
                     exportChip(model, QString::fromUtf8("মাঝারি (ছোট ফাইল)"),
                                QStringLiteral("sheet-export-quality-80"), o.jpegQuality == 80,
                                [](SheetExportOptions& s) { s.jpegQuality = 80; })}));
    }
    content.push_back(keyed(new ValueRow(QString::fromUtf8("ছবির মাপ"), q(preview.sizeText)),
                            QStringLiteral("sheet-export-pixels")));
    content.push_back(keyed(new ValueRow(QString::fromUtf8("আসল মাপের কাগজ"), q(preview.paperText)),
                            QStringLiteral("sheet-export-paper")));
    content.push_back(
        keyed(new ValueRow(QString::fromUtf8("আনুমানিক ফাইল"), q(preview.estimateText)),
              QStringLiteral("sheet-export-estimate")));
    if (preview.reductionWarning) {
        content.push_back(keyed(new NoteBox(q(*preview.reductionWarning), true),
                                QStringLiteral("sheet-export-warning")));
    }
    content.push_back(
        keyed(new NoteBox(q(preview.scaleNote)), QStringLiteral("sheet-export-scale-note")));
    // The height kept for taller choices goes below the last row, not between the rows.
    content.push_back(model->kept.newSpare());

    auto* back = keyed(dialogAnswerButton(QString::fromUtf8("পিছনে"), std::any()),
                       QStringLiteral("sheet-export-back"));
    // The buttons lie inside the holder, so this plain pointer is valid whenever one of them is
    // clicked.
    QWidget* holder = model->holder;
    auto* confirm =
        keyed(dialogButton(QString::fromUtf8(o.printMode ? "প্রিন্ট করুন" : "সেভ / ডাউনলোড"),
                           DialogButtonKind::filled,
                           [model, holder] {
                               // The options are resolved only now, so a half-typed DPI does no
                               // harm while editing. When no choice results, the message appears
                               // and the dialog stays open with the text as typed.
                               const std::optional<SheetExportChoice> choice =
                                   confirmSheetExport(model->options);
                               if (!choice) {
                                   showSheetToolMessage(holder, QString::fromUtf8(kBadDpiText));
                                   return;
                               }
                               // The answer must hold exactly a SheetExportChoice, the type that
                               // showSheetExportDialog asks the dialog to return.
                               framework::closeModal(holder, std::any(*choice));
                           }),
              QStringLiteral("sheet-export-confirm"));
    return new DialogFrame({QString::fromUtf8(o.printMode ? "প্রিন্ট করুন" : "প্রিন্ট / সেভ"),
                            QString::fromUtf8("স্কেল-সচেতন High Quality Export"),
                            namedFontIcon(o.printMode ? "print" : "save", Qt::black, 48),
                            content,
                            {back, confirm},
                            400});
}

// Does nothing before the holder exists or after it is gone. Otherwise it swaps the old frame for
// one built from the current options.
void rebuildExportDialog(const std::shared_ptr<DialogModel>& model) {
    if (!model->holder) return;
    if (model->frame) {
        // The old frame is hidden at once so that it takes no room beside the new one. It is
        // deleted later because this call usually comes from a signal of a widget inside it, and
        // deleting that widget here would pull it away under its own handler.
        model->frame->hide();
        model->frame->deleteLater();
    }
    QWidget* frame = buildFrame(model);
    model->frame = frame;
    model->holder->layout()->addWidget(frame);
    // The first build happens before the dialog is shown, when the holder has no final width to
    // measure against; the later measuring of the variants does the fitting then.
    if (model->holder->isVisible()) model->kept.fit(model->holder, frame);
}

}  // namespace

// The fixed vertical policy keeps the layout from stretching the space beyond the height that
// `fit` gives it. Only the latest spare is remembered, so `fit` has to be called with the frame
// built last.
QWidget* KeptDialogHeight::newSpare() {
    auto* space = new QWidget();
    space->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    spare = space;
    return space;
}

// The reserve grows and never shrinks. With a reserve of 500, a frame of 460 gets a spare of 40; a
// frame of 540 then raises the reserve to 540 and gets none.
void KeptDialogHeight::fit(QWidget* holder, QWidget* frame) {
    if (!holder || !frame || !spare || holder->width() <= 0) return;
    // The spare must be flat before measuring, or its former height would count as part of the
    // frame's natural one.
    spare->setFixedHeight(0);
    frame->ensurePolished();
    // Chips and notes wrap, so the height depends on the width the holder really has.
    const int natural = frame->hasHeightForWidth() ? frame->heightForWidth(holder->width())
                                                   : frame->sizeHint().height();
    reserve = std::max(reserve, natural);
    spare->setFixedHeight(reserve - natural);
}

// Runs from a zero timer, after the current turn of the event loop. The holder is the timer's
// context, so nothing runs once it is destroyed. With `tries` at 20 it looks at most 21 times,
// then gives up without calling `onTallest`.
void reserveTallestVariant(QWidget* holder, std::function<std::vector<QWidget*>()> buildVariants,
                           std::function<void(int)> onTallest, int tries) {
    if (!holder || !buildVariants || !onTallest) return;
    QTimer::singleShot(
        0, holder,
        [holder, buildVariants = std::move(buildVariants), onTallest = std::move(onTallest),
         tries] {
            if (!holder->isVisible() || holder->width() <= 0) {
                // The captures are const inside this lambda, so the next try gets copies of both
                // functions.
                if (tries > 0) reserveTallestVariant(holder, buildVariants, onTallest, tries - 1);
                return;
            }
            int tallest = 0;
            for (QWidget* frame : buildVariants()) {
                // A hidden child of the dialog: laid out with the dialog's own style and fonts.
                frame->hide();
                frame->setParent(holder);
                frame->ensurePolished();
                tallest = std::max(tallest, frame->hasHeightForWidth()
                                                ? frame->heightForWidth(holder->width())
                                                : frame->sizeHint().height());
                // These frames were never shown and none of their signals is running, so they can
                // be deleted directly.
                delete frame;
            }
            onTallest(tallest);
        });
}

// The project and region are copied into the model, because the dialog goes on after this call has
// returned and the caller's references may have ended.
framework::Future<std::optional<SheetExportChoice>> showSheetExportDialog(
    QWidget* context, const SpliceProject& project, const SheetRect& region, bool legendOffered,
    bool printMode) {
    auto model = std::make_shared<DialogModel>();
    model->project = project;
    model->region = region;
    model->options = SheetExportOptions::initial(legendOffered, printMode);
    auto builder = [model](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        framework::setKey(holder, QStringLiteral("sheet-export-dialog"));
        model->holder = holder;
        rebuildExportDialog(model);
        // Print mode has no format or PDF quality choice to switch between frames of different
        // heights by, beyond what `fit` evens out as they are shown.
        if (!model->options.printMode) {
            reserveTallestVariant(
                holder,
                [model] {
                    // Building a variant reads the shared options and overwrites the spare
                    // pointer. Both are saved here and restored below; otherwise the user's choice
                    // would end as PNG, and the spare of the frame on screen would be lost.
                    const SheetExportOptions chosen = model->options;
                    const QPointer<QWidget> spare = model->kept.spare;
                    std::vector<QWidget*> frames;
                    for (const char* format : {"pdf", "tif", "jpg", "png"}) {
                        for (const bool high : {true, false}) {
                            model->options.format = format;
                            model->options.pdfHighQuality = high;
                            frames.push_back(buildFrame(model));
                        }
                    }
                    model->options = chosen;
                    model->kept.spare = spare;
                    return frames;
                },
                [model](int tallest) {
                    // The shown frame may already have raised the reserve, so the larger value
                    // wins. The frame on screen is then fitted again to take up the difference.
                    model->kept.reserve = std::max(model->kept.reserve, tallest);
                    model->kept.fit(model->holder, model->frame);
                });
        }
        return holder;
    };
    return showLightThemedDialogFor<SheetExportChoice>(context, builder);
}

}  // namespace quillmark::sheets
