/*
 * Runs a modal dialog over a copy of the project's sheets and turns its answer into an optional
 * scale choice. The body keeps the chosen sheet, the scale key and the typed texts as its state;
 * picking a sheet or a scale changes that state and rebuilds the column from it, while typing only
 * stores text. Confirming parses the state and either reports an unusable scale and stays open, or
 * closes the modal with the choice wrapped in std::any. The opening function unwraps it and maps
 * anything else to none.
 */
#include "tools/sheet_common/sheet_scale_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <memory>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "tools/sheet_common/sheet_export_options.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_settings_dialog.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// The icon font's ruler.
QIcon rulerIcon() {
    return namedFontIcon("straighten", Qt::black, 48);
}

// The sheet's DPI text: 300 without one, at most 2 decimals.
std::string dpiFieldText(const SheetLayer& sheet) {
    // A stored DPI that is not a finite number shows as the default one.
    const double dpi = sheet.dpi.value_or(kDefaultSheetDpi);
    return trimNumberText(std::isfinite(dpi) ? dpi : kDefaultSheetDpi, 2);
}

// Filled only for a sheet that opens on the custom entry: one at 48 inches per mile shows 48,
// while one on a preset leaves the field empty for a later switch to custom.
std::string customFieldText(const SheetLayer& sheet, const std::string& key) {
    if (key != kCustomScaleKey || !sheet.inchPerMile || !std::isfinite(*sheet.inchPerMile))
        return {};
    return trimNumberText(*sheet.inchPerMile, 4);
}

// The key is also the text that confirm() parses back into the scale, so it has to carry the full
// value: 60.0 becomes "60" and is read as 60. A preset with a fraction would need decimals here.
std::string presetKey(double value) {
    return trimNumberText(value, 0);
}

// A light dialog like the app's, with the choice of whether a tap outside (or Escape) closes it.
framework::Future<std::any> showSheetDialog(QWidget* context, framework::ContentBuilder builder,
                                            bool dismissible) {
    if (dismissible) return showLightThemedDialog(context, std::move(builder));
    // Read now and captured by value, because the builder runs as part of opening the dialog and
    // must not depend on this function's locals.
    const LightDialogTheme light = lightDialogTheme(context);
    framework::ContentBuilder themed = [builder = std::move(builder), light](QWidget*) -> QWidget* {
        auto* box = new QWidget();
        framework::setKey(box, QStringLiteral("light-dialog-content"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        framework::overrideTheme(box, light.theme);
        box->setStyleSheet(light.styleSheet + light.dialogStyleSheet);
        if (QWidget* inner = builder(box)) layout->addWidget(inner);
        return box;
    };
    framework::DialogOptions options;
    options.key = QStringLiteral("light-dialog");
    options.barrierDismissible = false;
    // In effect no width limit from this side; the division leaves room for adding margins without
    // overflowing an int.
    options.maxWidth = std::numeric_limits<int>::max() / 4;
    options.background = QColor(Qt::white);
    options.cornerRadius = 20;
    options.elevation = 6;
    return framework::showAppDialog(context, std::move(themed), std::move(options));
}

// The dialog's content and its local state; it rebuilds its column after each choice.
class ScaleDialogBody : public QWidget {
  public:
    // The index must be a valid position in the sheets, as it is used unchecked. The column has to
    // exist before selectSheet(), which fills it at once.
    ScaleDialogBody(QWidget* context, std::vector<SheetLayer> sheets, std::size_t index,
                    bool firstStep)
        : context_(context), sheets_(std::move(sheets)), firstStep_(firstStep) {
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(6);
        selectSheet(index);
    }

    void confirm() {
        // A preset's key is itself a number, so presets and typed values go through the same
        // parser.
        const std::optional<double> value =
            key_ == kCustomScaleKey ? parseBengaliDecimal(customText_) : parseBengaliDecimal(key_);
        // Empty, unreadable, zero or negative input ends here; the dialog stays open with
        // everything the user entered.
        if (!isPositiveFiniteValue(value)) {
            showSheetToolTitledDialog(context_, u("সঠিক স্কেল মান দিন।"));
            return;
        }
        const SheetLayer& sheet = sheets_[index_];
        std::optional<double> dpi = parseBengaliDecimal(dpiText_);
        // An unusable DPI does not block the answer. It is sent as none, which keeps the sheet's
        // own DPI, and so is the locked DPI of a PDF page.
        if (sheet.dpiSource == RescDpiSource::pdf || !isPositiveFiniteValue(dpi)) dpi.reset();
        // The id comes from the sheet now selected, which in the change form may differ from the
        // one the dialog was opened about.
        const SheetScaleChoice answer{*value, dpi, sheet.id};
        // The any must hold exactly a SheetScaleChoice, because the receiving any_cast matches
        // only that type.
        framework::closeModal(this, std::any(answer));
    }

  private:
    // Reloads all fields from the sheet, so values typed for the previous sheet are dropped. The
    // key is set first because the custom text depends on it.
    void selectSheet(std::size_t index) {
        index_ = index;
        const SheetLayer& sheet = sheets_[index_];
        key_ = scaleChoiceKey(sheet);
        customText_ = customFieldText(sheet, key_);
        dpiText_ = dpiFieldText(sheet);
        rebuild();
    }

    // Takes every item out of the column and builds it again from the members, which therefore
    // have to be up to date before the call.
    void rebuild() {
        while (QLayoutItem* item = column_->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // Deletion waits for the event loop, so without hiding the old widget would still
                // show among the new ones.
                w->hide();
                // A rebuild can start inside a signal of a combo box in this very column; deleting
                // the sender at once would destroy it while it is still emitting.
                w->deleteLater();
            }
            // takeAt() hands over the layout item, and deleting that item does not delete its
            // widget.
            delete item;
        }
        const SheetLayer& sheet = sheets_[index_];
        const QString id = QString::number(sheet.id);

        if (!firstStep_) {
            column_->addWidget(dialogCaption(u("কোন ম্যাপের স্কেল পরিবর্তন করবেন?")));
            auto* picker = new QComboBox();
            framework::setKey(picker, QStringLiteral("sheet-scale-sheet"));
            for (const SheetLayer& s : sheets_) {
                // The current sheet is listed even without an image, so that the lookup below
                // finds its row. As other sheets may be left out, a row number is not an index
                // into sheets_.
                if (s.source || s.id == sheet.id)
                    picker->addItem(q(s.name), QVariant::fromValue(s.id));
            }
            picker->setCurrentIndex(picker->findData(QVariant::fromValue(sheet.id)));
            // The activated signal comes only from the user, so setting the current row in code
            // does not start another rebuild. It also comes when the same row is picked again,
            // which the index test below ignores.
            connect(picker, &QComboBox::activated, this, [this, picker](int row) {
                const auto chosen = picker->itemData(row).toLongLong();
                for (std::size_t i = 0; i < sheets_.size(); ++i) {
                    if (sheets_[i].id == chosen && i != index_) {
                        selectSheet(i);
                        // The selection has just rebuilt the column and this picker is waiting for
                        // deletion, so nothing more is done with it.
                        return;
                    }
                }
            });
            column_->addWidget(picker);
            // Shows the stored scale, so it keeps the old value for comparison while the choices
            // below change.
            auto* current = new ValueRow(
                q(sheet.name) + u(" বর্তমান স্কেল:"),
                sheet.inchPerMile ? q(scaleValueText(*sheet.inchPerMile)) : u("নির্ধারিত নয়"));
            framework::setKey(current, QStringLiteral("sheet-scale-current"));
            column_->addWidget(current);
        }

        column_->addWidget(
            dialogCaption(firstStep_ ? u("স্কেল (ইঞ্চি = ১ মাইল)") : u("নতুন স্কেল নির্বাচন করুন")));
        auto* scales = new QComboBox();
        framework::setKey(scales, QStringLiteral("scale-") + id);
        for (const ScalePreset& preset : scalePresets()) {
            scales->addItem(q(preset.label), q(preset.key));
        }
        scales->addItem(u("কাস্টম"), u(kCustomScaleKey));
        // The key is either computed by scaleChoiceKey() or taken from an item of this box, so a
        // matching row exists.
        scales->setCurrentIndex(scales->findData(q(key_)));
        connect(scales, &QComboBox::activated, this, [this, scales](int row) {
            const std::string chosen = scales->itemData(row).toString().toStdString();
            if (chosen == key_) return;
            key_ = chosen;
            // Needed because the custom field appears or disappears with the choice. Typed texts
            // survive, as the new fields are filled from the members.
            rebuild();
        });
        column_->addWidget(scales);

        if (key_ == kCustomScaleKey) {
            column_->addWidget(dialogCaption(u("কাস্টম মান (ইঞ্চি)")));
            auto* row = new QWidget();
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto* custom = new QLineEdit(q(customText_));
            custom->setPlaceholderText(u("যেমন: 48"));
            custom->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            framework::setKey(custom, QStringLiteral("sheet-scale-custom"));
            // Only stores the text; a rebuild here would replace the field under the user's cursor
            // at each keystroke.
            connect(custom, &QLineEdit::textChanged, this,
                    [this](const QString& text) { customText_ = text.toStdString(); });
            line->addWidget(custom, 1);
            line->addWidget(new QLabel(u("ইঞ্চি")));
            column_->addWidget(row);
        }

        const bool pdf = sheet.dpiSource == RescDpiSource::pdf;
        // A DPI that was only assumed turns the badge and the note into warnings, asking the user
        // to check it.
        const bool defaulted = sheet.dpiSource == RescDpiSource::defaulted;
        auto* dpiRow = new QWidget();
        auto* dpiLine = new QHBoxLayout(dpiRow);
        dpiLine->setContentsMargins(0, 6, 0, 0);
        dpiLine->addWidget(new QLabel(u("ম্যাপের DPI")));
        dpiLine->addStretch(1);
        auto* badge = new QLabel(q(dpiSourceBadge(sheet.dpiSource)));
        framework::setKey(badge, QStringLiteral("sheet-scale-dpi-badge"));
        badge->setProperty("warning", defaulted);
        badge->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px "
                           "8px; font-size: 11px; font-weight: 600; }")
                .arg(defaulted ? QStringLiteral("#FFF7E6") : QStringLiteral("#E7F7F0"),
                     defaulted ? QStringLiteral("#B45309") : QStringLiteral("#047857")));
        dpiLine->addWidget(badge);
        column_->addWidget(dpiRow);

        auto* dpi = new QLineEdit(q(dpiText_));
        dpi->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The locked field still shows its value, but confirm() does not send it.
        dpi->setEnabled(!pdf);
        framework::setKey(dpi, QStringLiteral("dpi-") + id);
        connect(dpi, &QLineEdit::textChanged, this,
                [this](const QString& text) { dpiText_ = text.toStdString(); });
        column_->addWidget(dpi);

        auto* note = new NoteBox(q(dpiSourceNote(sheet, firstStep_)), defaulted);
        framework::setKey(note, QStringLiteral("sheet-scale-dpi-note"));
        column_->addWidget(note);
        // A DPI taken by default was not detected: the box then keeps only its advice, so the
        // dialog never says both that the file has no DPI and that it was found.
        auto* info = new NoteBox(
            !firstStep_ ? u("দুটো ম্যাপের DPI ভুল হলেই একটি বড়/ছোট দেখায় — এখানে ঠিক করে দিন।")
            : defaulted ? u("দুই ম্যাপের DPI না মিললে একটি বড়/ছোট দেখাবে।")
                        : u("স্বয়ংক্রিয়ভাবে শনাক্ত হয়েছে — ভুল মনে হলে ঠিক করে দিন। দুই ম্যাপের DPI না "
                            "মিললে একটি বড়/ছোট দেখাবে।"));
        framework::setKey(info, QStringLiteral("sheet-scale-info"));
        column_->addWidget(info);
        // The column may have grown or shrunk, for example by the custom row, so the enclosing
        // layout must ask for the size again.
        updateGeometry();
    }

    // Not owned; the error message of confirm() is opened on it.
    QWidget* context_;
    // The dialog's own copy, which stays unchanged while the user makes choices.
    std::vector<SheetLayer> sheets_;
    bool firstStep_;
    // Position in sheets_, not a row of the picker.
    std::size_t index_ = 0;
    // A preset's key or kCustomScaleKey.
    std::string key_;
    // Kept as typed and parsed only on confirming, so half-finished input is allowed meanwhile.
    // The DPI text works the same way.
    std::string customText_;
    std::string dpiText_;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace

const std::vector<ScalePreset>& scalePresets() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ScalePreset> presets = [] {
        std::vector<ScalePreset> list;
        for (const double value : {16.0, 32.0, 60.0, 64.0, 80.0}) {
            list.push_back({value, presetKey(value), inchPerMileText(value)});
        }
        return list;
    }();
    return presets;
}

std::string scaleChoiceKey(const SheetLayer& sheet) {
    // Must equal the key of a preset, or the scale box would find no row to select.
    if (!sheet.inchPerMile) return "16";
    for (const ScalePreset& preset : scalePresets()) {
        // An exact comparison is enough because the presets are whole numbers. A value of 16.5
        // becomes custom and is not rounded to a preset.
        if (*sheet.inchPerMile == preset.value) return preset.key;
    }
    return kCustomScaleKey;
}

std::string scaleValueText(double value) {
    std::string text = inchPerMileText(value);
    if (isPositiveFiniteValue(value)) {
        // A mile has 63360 inches, so 16 inches per mile reads as 1 : 3960 and 50 as 1 : 1267.2.
        // Other values skip this part, which also avoids dividing by zero.
        text += " · ১ : " + formatBengaliDigits(trimNumberText(63360.0 / value, 1));
    }
    return text;
}

std::string dpiSourceBadge(std::optional<RescDpiSource> source) {
    if (!source) return "ম্যানুয়াল";
    switch (*source) {
        case RescDpiSource::exif:
            return "স্বয়ংক্রিয় শনাক্ত (EXIF)";
        case RescDpiSource::pdf:
            return "নির্ভুল (PDF) — লকড";
        case RescDpiSource::defaulted:
            return "ডিফল্ট ৩০০ — নিশ্চিত করুন";
        case RescDpiSource::manual:
            return "ম্যানুয়াল";
    }
    // Reached only by a value outside the enumeration; it reads like an absent source.
    return "ম্যানুয়াল";
}

std::string dpiSourceNote(const SheetLayer& sheet, bool firstStep) {
    // Returns before the effective DPI is added, since the user cannot change the DPI of a PDF
    // page.
    if (sheet.dpiSource == RescDpiSource::pdf) {
        return "পিডিএফ পেজের নিজস্ব সাইজ থেকে নির্ভুলভাবে হিসাব করা — পরিবর্তনের দরকার নেই। (ছবির "
               "মেটাডেটায় থাকা ppi সংখ্যা এখানে বসাবেন না — সেটা এই মানের সাথে সম্পর্কিত নয়।)";
    }
    std::string first;
    if (sheet.dpiSource == RescDpiSource::defaulted) {
        first = firstStep
                    ? "ফাইলে DPI তথ্য নেই—৩০০ ডিফল্ট ধরা হয়েছে। স্ক্যান DPI জানা থাকলে ঠিক করে দিন।"
                    : "ফাইলে DPI তথ্য নেই—৩০০ ডিফল্ট ধরা হয়েছে।";
    } else {
        first = firstStep ? "ফাইলের source DPI শনাক্ত হয়েছে। ভুল মনে হলে ঠিক করে দিন।"
                          : "Source DPI শনাক্ত হয়েছে।";
    }
    // A stored DPI that cannot be shown as a whole number reads as the default one.
    const double dpi = isPositiveFiniteValue(sheet.dpi) ? *sheet.dpi : kDefaultSheetDpi;
    // Taken from the stored sheet, so the sentence does not follow what is being typed in the DPI
    // field.
    return first + " কাজের effective DPI: " + formatBengaliDigits(trimNumberText(dpi, 0)) + "।";
}

framework::Future<std::optional<SheetScaleChoice>> showSheetScaleDialog(
    QWidget* context, std::vector<SheetLayer> sheets, std::int64_t sheetId, bool firstStep) {
    const auto found = std::find_if(sheets.begin(), sheets.end(),
                                    [sheetId](const SheetLayer& s) { return s.id == sheetId; });
    // An id that is not among the sheets completes at once with none, and no dialog opens.
    if (found == sheets.end()) return framework::readyFuture(std::optional<SheetScaleChoice>());
    // The index and the title are taken before the sheets are moved away below, because `found`
    // points into that vector.
    const auto index = static_cast<std::size_t>(found - sheets.begin());
    const QString title =
        firstStep ? q(found->name) + u(" — স্কেল নির্বাচন করুন") : u("স্কেল বড়ো ছোট করুন");
    // Shared ownership keeps the sheets alive for the builder after this function returns, and
    // copying the builder does not copy them.
    auto shared = std::make_shared<std::vector<SheetLayer>>(std::move(sheets));
    auto builder = [=](QWidget*) -> QWidget* {
        auto* body = new ScaleDialogBody(context, *shared, index, firstStep);
        std::vector<QWidget*> actions;
        if (!firstStep) {
            // Answers with an empty any, which becomes none below. The first step has no such
            // button, so there the confirm button is the way to an answer.
            auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
            framework::setKey(cancel, QStringLiteral("sheet-scale-cancel"));
            actions.push_back(cancel);
        }
        // The button keeps a plain pointer to the body; both are placed in the same frame and
        // share its lifetime.
        auto* ok = dialogButton(firstStep ? u("নেক্সট (ম্যাপ পরিষ্কার)") : u("প্রয়োগ করুন"),
                                DialogButtonKind::filled, [body] { body->confirm(); });
        framework::setKey(ok, QStringLiteral("sheet-scale-confirm"));
        actions.push_back(ok);
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DialogFrame({title,
                                           firstStep ? u("১. স্কেল নির্বাচন করুন") : QString(),
                                           rulerIcon(),
                                           {body},
                                           actions,
                                           360}));
        framework::setKey(holder, QStringLiteral("sheet-scale-dialog"));
        return holder;
    };
    return showSheetDialog(context, builder, !firstStep)
        .then([](const std::any& answer) -> std::optional<SheetScaleChoice> {
            // The pointer form of any_cast gives null for an empty or different answer, where the
            // value form would throw.
            if (const auto* a = std::any_cast<SheetScaleChoice>(&answer)) return *a;
            return std::nullopt;
        });
}

}  // namespace quillmark::sheets
