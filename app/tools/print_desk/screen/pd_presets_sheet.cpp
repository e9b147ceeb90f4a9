/*
 * Lets the user choose the preset for one kind of page part and, for main kinds, create, edit and
 * delete presets of their own. What the sheet shows follows from selection_, defaultFlag_, form_
 * and editingId_: the handlers change these and call rebuild(), which discards the scrolling body
 * and builds a new one from them. Choosing an entry or ticking the default box stays inside the
 * sheet. Saving the form, deleting and the apply button change the preset store first, then save
 * it, then apply a preset to the document. The sheet reaches the rest of the program through
 * openPresetSheet(), which wraps it in a dialog and which installPrintDeskPresetSheet() registers
 * as the opener.
 */
#include "tools/print_desk/screen/pd_presets_sheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <memory>

#include "export/print_page/model/pd_header_fields.h"
#include "export/print_page/model/pd_presets.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/common/text_forms.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_header_step.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// A null action is passed on as it is, and PdActionButton then shows the button faded; rebuild()
// uses this for the edit and delete buttons. The button has no parent until a layout or row takes
// it.
PdActionButton* presetButton(const QString& label, std::function<void()> action, const QString& key,
                             const QString& icon = {}, bool primary = false,
                             bool destructive = false) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.action = std::move(action);
    spec.icon = icon;
    spec.primary = primary;
    spec.destructive = destructive;
    spec.compact = true;
    spec.key = key;
    return new PdActionButton(std::move(spec));
}

// The sheet's scrolling body: it asks for the whole height of its contents at the sheet's width,
// so that the dialog is as tall as they are where the window allows, and it can shrink to almost
// nothing, so that a shorter dialog scrolls them instead of squeezing them.
class BodyScroll : public QScrollArea {
  public:
    // The width comes as a callback because it depends on the sheet's size at the time of each
    // hint, which is not settled when the scroll area is made.
    BodyScroll(std::function<int()> bodyWidth, QWidget* parent)
        : QScrollArea(parent), bodyWidth_(std::move(bodyWidth)) {}

    QSize sizeHint() const override {
        QLayout* contents = widget() ? widget()->layout() : nullptr;
        if (!contents) return QScrollArea::sizeHint();
        const int w = bodyWidth_();
        // Wrapping labels make the height depend on the width, so it is asked for at w; the plain
        // size hint would assume another width and give a wrong height.
        const int h = contents->hasHeightForWidth() ? contents->totalHeightForWidth(w)
                                                    : contents->totalSizeHint().height();
        return {w, h};
    }
    QSize minimumSizeHint() const override { return {0, 60}; }

  protected:
    // A change of height alone is ignored: it does not alter how the text wraps, and asking again
    // would only cause another layout pass.
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        // A narrower body wraps into more lines: the dialog asks again how tall it should be.
        if (event->size().width() != event->oldSize().width()) updateGeometry();
    }

  private:
    std::function<int()> bodyWidth_;
};

}  // namespace

// Tries the document's current preset, then the kind's default, then the first choice, then
// "none". With choices a and b, a current id c that is no longer among them and default b, the
// result is b; with no default it is a.
std::string presetSheetStartSelection(const PdController& controller, const std::string& kind) {
    const PdPresetStore& store = controller.presets;
    const std::string current = currentPresetId(controller.document, store, kind);
    const std::vector<PdJson> choices = store.choices(kind, &controller.document.header);
    const auto known = [&choices](const std::string& id) {
        for (const PdJson& c : choices) {
            if (jsonText(c, "id") == id) return true;
        }
        return false;
    };
    // "none" is accepted without being looked up among the choices.
    if (current == "none" || known(current)) return current;
    // A default that no longer names a choice would preselect nothing.
    const std::string chosenDefault = store.defaultId(kind);
    // An empty default counts as no default and is not looked up, so it cannot match a choice
    // whose id text is empty.
    if (chosenDefault == "none" || (!chosenDefault.empty() && known(chosenDefault))) {
        return chosenDefault;
    }
    if (!choices.empty()) return jsonText(choices.front(), "id");
    return "none";
}

PdPresetSheet::PdPresetSheet(PdController& controller, std::string kind, Close close,
                             QWidget* parent)
    : QWidget(parent), controller_(controller), kind_(std::move(kind)), close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("pd-preset-sheet"));
    selection_ = presetSheetStartSelection(controller_, kind_);
    // Needs selection_ from the line before: the box starts ticked when the entry shown first is
    // already the default.
    defaultFlag_ = controller_.presets.defaultId(kind_) == selection_;
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(18, 16, 18, 14);
    column_->setSpacing(10);

    auto* heading = new QHBoxLayout();
    const PdPresetKind* k = pdPresetKind(kind_);
    // A kind that pdPresetKind() does not know is titled with its own id.
    auto* title = new QLabel(q(std::string(k ? k->label : std::string_view(kind_))) +
                             QStringLiteral(" নির্বাচন ও পরিচালনা"));
    title->setFont(printDeskFont(16, true));
    title->setWordWrap(true);
    framework::setKey(title, QStringLiteral("pd-preset-sheet-title"));
    heading->addWidget(title, 1);
    // The button has an icon and no label, so the tooltip set below is what explains it.
    auto* closer = presetButton(
        QString(),
        [this] {
            if (close_) close_();
        },
        QStringLiteral("pd-preset-sheet-close"), QStringLiteral("close"));
    closer->setToolTip(QStringLiteral("বন্ধ করুন"));
    heading->addWidget(closer);
    column_->addLayout(heading);

    // The body scrolls under the fixed title when the window is too short for it; the actions
    // stay below it, under a thin rule.
    scroll_ = new BodyScroll(
        [this] {
            // The width the body will have: the sheet's, or a dialog's before it is laid out.
            const QMargins m = column_->contentsMargins();
            // A child widget that is not yet laid out has Qt's default width of 100, so below 200
            // the dialog's width stands in: 520 − 18 − 18 = 484. Taking the 100 would wrap the
            // texts far too early and ask for too tall a dialog.
            return std::max(0, (width() >= 200 ? width() : 520) - m.left() - m.right());
        },
        this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    scroll_->viewport()->setAutoFillBackground(false);
    // The body alone has a stretch, so it takes the spare height while the title and the actions
    // keep theirs.
    column_->addWidget(scroll_, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    column_->addWidget(rule);
    // Cancel just closes: the pending selection and default tick are dropped, but presets saved
    // from the form or deleted meanwhile are already in the store.
    column_->addWidget(new PdButtonRow({presetButton(
                                            QStringLiteral("বাতিল"),
                                            [this] {
                                                if (close_) close_();
                                            },
                                            QStringLiteral("pd-preset-cancel")),
                                        presetButton(
                                            QStringLiteral("প্রয়োগ করুন"), [this] { apply(); },
                                            QStringLiteral("pd-preset-apply"), {}, true)},
                                       8));
    // Comes last because rebuild() reads scroll_ and gives it the first body.
    rebuild();
}

QSize PdPresetSheet::sizeHint() const {
    // The same 520 is the maxWidth in openPresetSheet() and the fallback width of the scroll body;
    // change them together, or the height is worked out for a width the dialog does not have.
    constexpr int kDialogWidth = 520;
    const int height = layout() && layout()->hasHeightForWidth()
                           ? layout()->totalHeightForWidth(kDialogWidth)
                           : QWidget::sizeHint().height();
    return {kDialogWidth, height};
}

// Gates the new and edit actions and their buttons; an unknown kind counts as not main.
bool PdPresetSheet::isMainKind() const {
    const PdPresetKind* k = pdPresetKind(kind_);
    return k && k->isMain();
}

std::vector<std::pair<QString, QString>> PdPresetSheet::items() const {
    // The step's picker items without its prompt.
    std::vector<std::pair<QString, QString>> out = presetPickerItems(controller_, kind_, {});
    // presetPickerItems() must return at least its prompt here, since erasing begin() of an empty
    // vector is undefined.
    out.erase(out.begin());
    return out;
}

void PdPresetSheet::rebuild() {
    // Read before the old body is taken out, because the scroll bar's range and value change with
    // the widget.
    const int scrolled = scroll_->verticalScrollBar()->value();
    if (body_) {
        // takeWidget() passes ownership back, so the old body must be disposed of here. It is
        // deleted later, not at once, because rebuild() often runs inside a handler of one of its
        // own controls, such as the drop-down reporting a choice, and that control must survive
        // until the handler returns.
        if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    }
    body_ = new QWidget();
    body_->setAutoFillBackground(false);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);

    PdDropdownSpec choice;
    choice.items = items();
    choice.value = q(selection_);
    choice.onChanged = [this](const QString& id) { select(id.toStdString()); };
    choice.key = QStringLiteral("pd-preset-choice");
    body->addWidget(new PdDropdownField(std::move(choice)));

    // The three buttons give way to the form while it is open, so the preset being edited cannot
    // be deleted from under it.
    if (isMainKind() && !form_) {
        // Worked out anew at each rebuild, so edit and delete follow the selection and stay faded
        // for presets that are not the user's own.
        const bool own = controller_.presets.isUserPreset(kind_, selection_);
        body->addWidget(new PdButtonRow(
            {presetButton(
                 QStringLiteral("নতুন"), [this] { startNew(); }, QStringLiteral("pd-preset-new"),
                 QStringLiteral("add")),
             presetButton(QStringLiteral("সম্পাদনা"),
                          own ? std::function<void()>([this] { startEdit(); }) : nullptr,
                          QStringLiteral("pd-preset-edit"), QStringLiteral("edit")),
             presetButton(QStringLiteral("মুছুন"),
                          own ? std::function<void()>([this] { deleteSelected(); }) : nullptr,
                          QStringLiteral("pd-preset-delete"), QStringLiteral("delete"), false,
                          true)},
            6));
    }

    if (form_) {
        auto* frame = new QFrame();
        frame->setObjectName(QStringLiteral("pd-preset-form"));
        frame->setStyleSheet(
            QStringLiteral("QFrame#pd-preset-form{border:1px solid #E2E8F0; border-radius:12px;}"));
        auto* fields = new QVBoxLayout(frame);
        fields->setContentsMargins(10, 10, 10, 10);
        const std::vector<PdPresetFormField>& spec = pdPresetFormFields(kind_);
        // Field i of the list belongs to (*form_)[i]; startNew() and startEdit() keep both the
        // same length and in the same order.
        for (std::size_t i = 0; i < spec.size(); ++i) {
            PdTextFieldOptions options;
            // The star marks the fields that saveForm() refuses to take blank.
            options.label = q(std::string(spec[i].label)) +
                            (spec[i].required ? QStringLiteral(" *") : QString());
            options.hint = q(std::string(spec[i].label));
            options.key = QStringLiteral("pd-preset-form-") + q(std::string(spec[i].key));
            fields->addWidget(new PdTextField(
                (*form_)[i], [this, i](const QString& text) { setFormText(i, text); },
                std::move(options)));
        }
        fields->addWidget(new PdButtonRow({presetButton(
                                               QStringLiteral("ফিরুন"), [this] { closeForm(); },
                                               QStringLiteral("pd-preset-form-back")),
                                           presetButton(
                                               QStringLiteral("সংরক্ষণ"), [this] { saveForm(); },
                                               QStringLiteral("pd-preset-form-save"), {}, true)},
                                          6));
        body->addWidget(frame);
    }

    body->addWidget(new PdCheckboxRow(
        QStringLiteral("পরবর্তী নতুন প্যাডের জন্য ডিফল্ট করুন"), defaultFlag_,
        [this](bool on) { setDefaultFlag(on); }, QStringLiteral("pd-preset-default")));
    body->addWidget(new PdNoteText(QStringLiteral("“কোনোটিই নয়” দিলে অংশটি প্রিন্টে লুকানো থাকবে।")));
    // The body goes in once its layout is complete, and the scroll area owns it from here.
    scroll_->setWidget(body_);
    // The dialog takes the new height; the body stays where the user had scrolled it.
    scroll_->updateGeometry();
    // Waits for the event loop because the bar's range is not up to date until the new body is
    // laid out: setting 120 while the range is still 0 would leave 0. The sheet may be closed in
    // between, hence the QPointer and scroll_ as the timer's context.
    QTimer::singleShot(0, scroll_, [bar = QPointer<QScrollBar>(scroll_->verticalScrollBar()),
                                    scrolled] {
        if (bar) bar->setValue(scrolled);
    });
}

// An open form is left alone. Since editingId_ does not change either, saving still goes to the
// preset the edit began with, whichever entry is chosen meanwhile.
void PdPresetSheet::select(const std::string& id) {
    selection_ = id;
    defaultFlag_ = controller_.presets.defaultId(kind_) == id;
    rebuild();
}

// The tick is just remembered and shown; it reaches the store in apply().
void PdPresetSheet::setDefaultFlag(bool on) {
    defaultFlag_ = on;
    rebuild();
}

void PdPresetSheet::startNew() {
    if (!isMainKind()) return;
    // No id marks the form as a new preset. The form starts with one empty text per field, as
    // rebuild() and saveForm() index it by field.
    editingId_.reset();
    form_ = std::vector<QString>(pdPresetFormFields(kind_).size());
    rebuild();
}

void PdPresetSheet::startEdit() {
    // Repeats the conditions of the edit button, so a call that does not come from it cannot open
    // a form for a preset that is not the user's.
    if (!isMainKind() || !controller_.presets.isUserPreset(kind_, selection_)) return;
    editingId_ = selection_;
    const std::optional<PdJson> preset =
        controller_.presets.find(kind_, selection_, &controller_.document.header);
    std::vector<QString> texts;
    for (const PdPresetFormField& field : pdPresetFormFields(kind_)) {
        // A preset that is not found gives empty texts rather than a shorter list, which keeps the
        // field indexes valid.
        texts.push_back(preset ? q(jsonText(*preset, field.key)) : QString());
    }
    form_ = std::move(texts);
    rebuild();
}

// The typed texts are lost, but selection_ stays, so the list shows the same entry as before.
void PdPresetSheet::closeForm() {
    form_.reset();
    editingId_.reset();
    rebuild();
}

// A report that arrives after the form was closed finds form_ empty and is ignored.
void PdPresetSheet::setFormText(std::size_t field, const QString& text) {
    // Typing only changes the form; the sheet is not rebuilt under the user's cursor.
    if (form_ && field < form_->size()) (*form_)[field] = text;
}

// Returns false, with the form still open and its texts intact, when a required field is blank or
// the store returns no id. Nothing is stored until all fields have been checked.
bool PdPresetSheet::saveForm() {
    if (!form_) return false;
    const std::vector<PdPresetFormField>& spec = pdPresetFormFields(kind_);
    PdJson values = PdJson::object();
    for (std::size_t i = 0; i < spec.size(); ++i) {
        // Trimmed before the test, so a required field holding only spaces counts as blank.
        const std::string text = trimmedText((*form_)[i].toStdString());
        if (spec[i].required && text.empty()) return false;
        values[std::string(spec[i].key)] = text;
    }
    // An unset editingId_ is passed as an empty id. The id that comes back is used from here on,
    // for new and edited presets alike.
    const std::string id =
        controller_.presets.saveUserPreset(kind_, values, editingId_.value_or(std::string()));
    if (id.empty()) return false;
    savePrintDeskPresets(controller_);
    // Saving the form applies the preset to the document at once, without waiting for the apply
    // button.
    applyPresetAndAnnounce(controller_, kind_, id);
    // The default box keeps what the user ticked: only choosing an entry in the list resets it.
    selection_ = id;
    // Both are cleared before rebuild(), so the new body shows the three buttons again instead of
    // the form.
    form_.reset();
    editingId_.reset();
    rebuild();
    return true;
}

// Checks ownership before asking the user; if either the check or the question fails, nothing has
// changed.
bool PdPresetSheet::deleteSelected() {
    if (!controller_.presets.isUserPreset(kind_, selection_)) return false;
    if (!controller_.confirm("এই প্রিসেটটি মুছে ফেলবেন?")) return false;
    controller_.presets.deleteUserPreset(kind_, selection_);
    savePrintDeskPresets(controller_);
    // The document and the list both go to "none", because the deleted id no longer names a
    // preset.
    applyPresetAndAnnounce(controller_, kind_, "none", false);
    controller_.flashStatus(std::string("প্রিসেট মুছে ফেলা হয়েছে"));
    selection_ = "none";
    rebuild();
    return true;
}

void PdPresetSheet::apply() {
    // The flag is passed on whether ticked or not, so the store also learns of a cleared box. It
    // is set before the save below, which would otherwise miss it.
    controller_.presets.setDefault(kind_, selection_, defaultFlag_, &controller_.document.header);
    savePrintDeskPresets(controller_);
    applyPresetAndAnnounce(controller_, kind_, selection_);
    if (defaultFlag_) {
        controller_.flashStatus(std::string("প্রয়োগ ও ডিফল্ট হিসেবে সংরক্ষণ হয়েছে"));
    }
    // Closing comes last because it can end the sheet's life; no member may be used after it.
    if (close_) close_();
}

// The future gives true whatever result the dialog closes with, so it tells the caller that the
// dialog is over, not that a preset was applied.
framework::Future<bool> openPresetSheet(QWidget* context, PdController& controller,
                                        const std::string& kind) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-preset-dialog");
    options.maxWidth = 520;
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    // The builder keeps this pointer, so the controller must outlive the dialog.
    PdController* target = &controller;
    return framework::showAppDialog(
               context,
               [target, kind](QWidget* parent) -> QWidget* {
                   // The close action needs the sheet, but the sheet's constructor needs the
                   // action first. The shared holder breaks the circle: it is filled after
                   // construction and read at the tap. Its QPointer turns null when the sheet is
                   // destroyed, so a late close does nothing.
                   auto holder = std::make_shared<QPointer<PdPresetSheet>>();
                   auto* sheet = new PdPresetSheet(
                       *target, kind,
                       [holder] {
                           if (*holder) framework::closeModal(*holder);
                       },
                       parent);
                   *holder = sheet;
                   return sheet;
               },
               options)
        .then([](const std::any&) { return true; });
}

void installPrintDeskPresetSheet() {
    // Callers go through this table and need not include the sheet. The future is dropped, so an
    // opener called this way reports nothing back; installing twice just sets the same function
    // again.
    pdElementOpeners().presetSheet = [](QWidget* context, PdController& controller,
                                        const std::string& kind) {
        (void)openPresetSheet(context, controller, kind);
    };
}

}  // namespace quillmark::printdesk
