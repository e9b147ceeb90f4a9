/*
 * Builds the sheet settings dialog and the colour dialog, together with the naming rules behind
 * them. SettingsBody keeps the chosen entry, the typed text and the colour as members, and its
 * widgets write each edit into them. Switching to another map type recreates the widgets from
 * those members, so a value held by a widget alone would be lost. On save, answer passes the state
 * through resolveSheetName and the dialog closes with the result, which applySheetSettings can
 * write to a sheet.
 */
#include "tools/sheet_common/sheet_settings_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_swatch_picker.h"

namespace quillmark::sheets {

namespace {

// The icon font's tuning sliders.
QIcon tuneIcon() {
    return namedFontIcon("tune", Qt::black, 48);
}

// The settings dialog's content and state: the chosen entry, the typed name and the colour.
class SettingsBody : public QWidget {
  public:
    explicit SettingsBody(const SheetLayer& sheet) : sheetId_(sheet.id), colour_(sheet.color) {
        const auto& names = sheetNameChoices();
        // A name from the list selects its entry and leaves the typed text empty; any other name
        // selects the typed entry and fills its field. A sheet named exactly like the typed
        // entry's label counts as typed too, so the label shows up as editable text instead of an
        // empty field.
        const bool listed = std::find(names.begin(), names.end(), sheet.name) != names.end() &&
                            sheet.name != kTypedSheetNameEntry;
        entry_ = listed ? sheet.name : std::string(kTypedSheetNameEntry);
        typed_ = listed ? std::string() : sheet.name;
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(0, 0, 0, 0);
        column_->setSpacing(6);
        // Comes last because it reads entry_, typed_ and colour_ and fills column_.
        rebuild();
    }

    SheetSettingsChoice answer() const {
        return {colour_, resolveSheetName(entry_, typed_, sheetId_)};
    }

  private:
    void rebuild() {
        // Empties the layout before refilling it. rebuild can run inside the activated signal of
        // the combo box being removed, so the widgets are deleted later rather than at once, which
        // would destroy the sender during its own signal. They are hidden because they remain
        // children of this widget until then.
        while (QLayoutItem* item = column_->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        column_->addWidget(dialogCaption(u("ম্যাপের ধরন")));
        auto* names = new QComboBox();
        framework::setKey(names, QStringLiteral("sheet-settings-name"));
        for (const std::string& name : sheetNameChoices()) names->addItem(q(name));
        // The activated signal comes from a choice by the user and not from setCurrentText, so
        // showing the current entry does not start another rebuild.
        names->setCurrentText(q(entry_));
        connect(names, &QComboBox::activated, this, [this, names](int row) {
            const std::string chosen = names->itemText(row).toStdString();
            // Picking the same entry again would otherwise replace the text field and lose its
            // cursor and focus.
            if (chosen == entry_) return;
            entry_ = chosen;
            // typed_ is left alone here, so going to a list entry and back brings the earlier text
            // back.
            rebuild();
        });
        column_->addWidget(names);
        if (entry_ == kTypedSheetNameEntry) {
            column_->addWidget(dialogCaption(u("কাস্টম নাম লিখুন")));
            auto* field = new QLineEdit(q(typed_));
            framework::setKey(field, QStringLiteral("sheet-settings-custom"));
            // Each edit goes straight into typed_, so neither a rebuild nor a save has to find the
            // field, which exists only for the typed entry.
            connect(field, &QLineEdit::textChanged, this,
                    [this](const QString& text) { typed_ = text.toStdString(); });
            column_->addWidget(field);
        }
        column_->addWidget(dialogCaption(u("কালার")));
        // Starting from colour_ rather than the sheet's own colour keeps a new choice across a
        // rebuild.
        auto* swatches = new SwatchPicker(colour_, [this](std::uint32_t c) { colour_ = c; });
        framework::setKey(swatches, QStringLiteral("sheet-settings-colour"));
        column_->addWidget(swatches);
        updateGeometry();
    }

    // Needed for the fallback name that resolveSheetName gives when the typed text is blank.
    std::int64_t sheetId_;
    std::uint32_t colour_;
    // Holds the text of the list entry, not its row, and is compared with kTypedSheetNameEntry to
    // decide whether the text field is shown.
    std::string entry_;
    std::string typed_;
    QVBoxLayout* column_ = nullptr;
};

QWidget* framed(DialogFrameOptions options, const char* key) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DialogFrame(std::move(options)));
    framework::setKey(holder, QString::fromUtf8(key));
    return holder;
}

}  // namespace

// The list is made on the first call and kept for the rest of the program, so the returned
// reference stays valid.
const std::vector<std::string>& sheetNameChoices() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int i = 1; i <= 20; ++i) list.push_back("সিট " + bengaliIntegerText(i));
        list.emplace_back(kTypedSheetNameEntry);
        return list;
    }();
    return names;
}

// A typed text of blanks for sheet id 7 gives "সিট ৭", so the saved name is not empty.
std::string resolveSheetName(const std::string& entry, const std::string& typed,
                             std::int64_t sheetId) {
    if (entry != kTypedSheetNameEntry) return entry;
    std::string name = trimmedText(typed);
    if (name.empty()) name = "সিট " + bengaliIntegerText(sheetId);
    return name;
}

void applySheetSettings(SheetLayer& sheet, const SheetSettingsChoice& choice) {
    sheet.name = choice.name;
    sheet.color = choice.colour;
}

QWidget* dialogCaption(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral(
        "QLabel { font-size: 12pt; font-weight: 600; color: #64748B; margin: 4px 0 2px 0; }"));
    label->setWordWrap(true);
    return label;
}

framework::Future<std::optional<SheetSettingsChoice>> showSheetSettingsDialog(
    QWidget* context, const SheetLayer& sheet) {
    // The builder owns this copy and does not rely on the caller's sheet while the dialog is open.
    const SheetLayer copy = sheet;
    auto builder = [copy](QWidget*) -> QWidget* {
        auto* body = new SettingsBody(copy);
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("sheet-settings-cancel"));
        // answer is called at the click, so it sees the latest edits. The raw pointer holds
        // because the body and the button belong to the same dialog.
        auto* save = dialogButton(u("সেভ করুন"), DialogButtonKind::filled, [body] {
            framework::closeModal(body, std::any(body->answer()));
        });
        framework::setKey(save, QStringLiteral("sheet-settings-save"));
        return framed({q(copy.name) + u(" সেটিংস"), {}, tuneIcon(), {body}, {cancel, save}, 360},
                      "sheet-settings-dialog");
    };
    return showLightThemedDialogFor<SheetSettingsChoice>(context, builder);
}

framework::Future<std::optional<std::uint32_t>> showColourChoiceDialog(QWidget* context,
                                                                       std::uint32_t initial) {
    auto builder = [initial](QWidget*) -> QWidget* {
        // The picker marks the tapped swatch and reports it; the dialog closes with that colour.
        auto inside = std::make_shared<QWidget*>(nullptr);
        // The callback needs the picker as the widget to close from, but the picker does not exist
        // yet when the callback is created. The shared slot is filled right after construction,
        // and the null check ignores a colour reported before that.
        auto* swatches = new SwatchPicker(initial, [inside](std::uint32_t colour) {
            if (*inside) framework::closeModal(*inside, std::any(colour));
        });
        *inside = swatches;
        framework::setKey(swatches, QStringLiteral("colour-choice-swatches"));
        auto* cancel = dialogAnswerButton(u("বাতিল"), std::any());
        framework::setKey(cancel, QStringLiteral("colour-choice-cancel"));
        return framed({u("রং"), {}, {}, {swatches}, {cancel}, 360}, "colour-choice-dialog");
    };
    return showLightThemedDialogFor<std::uint32_t>(context, builder);
}

}  // namespace quillmark::sheets
