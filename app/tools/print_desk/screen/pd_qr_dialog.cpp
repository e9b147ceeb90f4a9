/*
 * Lets the user choose what the page's QR code holds and hands the choice back as a spec, leaving
 * the page itself unwritten. The state is filled from the page once, on opening; chips, fields and
 * the picture picker then change that state, and the preview is drawn from it after each change. A
 * mode change or a new picture also rebuilds the inputs, while typing refreshes just the preview
 * and the error line. Applying validates the state first and closes the dialog if that succeeds.
 * The answer has three forms: a filled spec to apply, a default-built spec to remove the code, and
 * no value when the dialog is dismissed.
 */
#include "tools/print_desk/screen/pd_qr_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizePolicy>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <memory>

#include "export/print_page/model/pd_templates.h"
#include "export/print_page/render/pd_qr_element.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/text_forms.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/images/image_decoding.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_page_painters.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"
#include "tools/print_desk/screen/pd_template_settings.h"

namespace quillmark::printdesk {

namespace {

// Outer side of the preview in pixels, border included; the picture or code gets 148, one pixel
// less on each edge.
constexpr int kPreviewSide = 150;

// Takes the part before the first comma: "a, b" gives "a". Without a comma find() returns npos,
// which min() cuts to the list's size, so the whole text is used; an empty list gives an empty
// text.
std::string firstEntry(const std::string& list) {
    return trimmedText(list.substr(0, std::min(list.find(','), list.size())));
}

// Decodes what follows the first comma of a data URL as base64. The part before the comma is not
// examined here; a text without a comma gives a null image, which the preview shows as no picture.
QImage pictureOf(const std::string& dataUrl) {
    const std::size_t comma = dataUrl.find(',');
    if (comma == std::string::npos) return {};
    return decodeImageBytes(
        QByteArray::fromBase64(QByteArray::fromStdString(dataUrl.substr(comma + 1))));
}

// `name` is the end of the button's key, and buildInputs() finds the checked chip by that same
// key, so both places must build it alike.
struct ModeChip {
    PdQrMode mode;
    const char* name;
    const char* label;
};
// The chips appear in this order. PdQrMode::none has no row: qrDialogOpenState() turns it into
// link and setMode() refuses it, so one chip matches the state.
const ModeChip kChips[] = {{PdQrMode::image, "image", "ছবি আপলোড"},
                           {PdQrMode::link, "link", "লিংক"},
                           {PdQrMode::contact, "contact", "কন্টাক্ট"},
                           {PdQrMode::text, "text", "লেখা"}};

// The dialog's middle: it asks for the whole height of what it holds, so that the dialog is as
// tall as its inputs where the window allows, and it can shrink, so that a shorter dialog scrolls
// them instead of squeezing the lower fields under the preview.
class BodyScroll : public QScrollArea {
  public:
    explicit BodyScroll(QWidget* parent = nullptr) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    bool hasHeightForWidth() const override { return true; }
    // Asked at the width left beside a scroll bar: had the bar come once (while the dialog was
    // still opening), the narrower body could wrap its chips and keep needing it.
    int heightForWidth(int width) const override {
        // Both are null until setWidget() has been given a body with a layout; the height is then
        // 0.
        QLayout* contents = widget() ? widget()->layout() : nullptr;
        if (!contents) return 0;
        // With a width of 484 and a bar 14 wide, the contents are measured at 470. max() keeps the
        // width from going negative in a very narrow dialog.
        const int inner = std::max(0, width - verticalScrollBar()->sizeHint().width());
        return contents->hasHeightForWidth() ? contents->totalHeightForWidth(inner)
                                             : contents->totalSizeHint().height();
    }
    // The height depends on the width, so it is measured at the present width, or at the contents'
    // preferred width while there is none.
    QSize sizeHint() const override {
        const QSize base = QScrollArea::sizeHint();
        QLayout* contents = widget() ? widget()->layout() : nullptr;
        const int w = contents ? contents->totalSizeHint().width() : base.width();
        return {w, heightForWidth(width() > 0 ? width() : w)};
    }
    // The small minimum is what lets the layout shrink this area below its contents and leave the
    // rest to scrolling.
    QSize minimumSizeHint() const override { return {0, 60}; }

  protected:
    // New inputs ask the dialog again how tall it should be.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // QScrollArea installs itself as event filter on the widget it is given, so the body's
        // layout requests arrive here. `asking_` merges a burst of them, such as several fields
        // added in a row, into one delayed question.
        if (watched == widget() && event->type() == QEvent::LayoutRequest && !asking_) {
            // Once the body has laid out its new contents, not before: their old sizes would
            // give the old height.
            asking_ = true;
            // Having `this` as context drops the call if the scroll area is destroyed before the
            // timer fires.
            QTimer::singleShot(0, this, [this] {
                asking_ = false;
                if (QLayout* contents = widget() ? widget()->layout() : nullptr) {
                    contents->activate();
                }
                // Tells the surrounding layout that the size hints are stale, so that it calls
                // heightForWidth() again.
                updateGeometry();
            });
        }
        return QScrollArea::eventFilter(watched, event);
    }

  private:
    // True from the first layout request until the delayed call has started.
    bool asking_ = false;
};

}  // namespace

// A page without a QR mode opens on the link mode. The stored inputs of the other modes are
// carried along too, so switching chips shows them.
QrDialogState qrDialogOpenState(const PdDocument& page) {
    const PdQrSpec spec = pageQrSpec(page);
    QrDialogState state;
    state.mode = spec.mode == PdQrMode::none ? PdQrMode::link : spec.mode;
    state.picture = spec.image;
    state.link = spec.link;
    state.text = spec.text;
    state.contact = spec.contact;
    // The header's profile fills the contact only when the stored one is wholly empty. A partly
    // filled contact stays as it was saved, and its blank fields are not topped up. Phones and
    // emails are comma lists in the header, of which the first entry is taken.
    if (spec.contact.isEmpty()) {
        state.contact.name = page.headerText("profileName");
        state.contact.phone = firstEntry(page.headerText("profilePhones"));
        state.contact.email = firstEntry(page.headerText("profileEmails"));
        state.contact.org = page.headerText("profileCompany");
        state.contact.address = page.headerText("profileAddress");
    }
    return state;
}

// Copies the inputs of each mode, not just the chosen one, so a link typed earlier survives when a
// text code is applied.
PdQrSpec qrDialogCurrentSpec(const QrDialogState& state) {
    PdQrSpec spec;
    spec.mode = state.mode;
    spec.link = state.link;
    spec.text = state.text;
    spec.image = state.picture;
    spec.contact = state.contact;
    return spec;
}

// Returns the spec when the chosen mode can be shown as a code, otherwise sets `state.error` and
// returns nothing. An earlier error is not cleared here on success; the setters clear it when the
// input changes.
std::optional<PdQrSpec> qrDialogApply(QrDialogState& state) {
    const PdQrSpec spec = qrDialogCurrentSpec(state);
    if (state.mode == PdQrMode::image) {
        // rfind() with position 0 compares at the start only, so this is a "starts with" test. An
        // empty picture fails it as well.
        if (state.picture.rfind("data:image/", 0) != 0) {
            state.error = "আগে QR ছবি বাছাই করুন";
            return std::nullopt;
        }
        return spec;
    }
    const std::optional<std::string> payload = spec.payloadText();
    if (!payload) {
        state.error = state.mode == PdQrMode::link ? "লিংক লিখুন"
                      : state.mode == PdQrMode::contact ? "অন্তত নাম বা মোবাইল লিখুন"
                                                        : "লেখা দিন";
        return std::nullopt;
    }
    // A payload can exist and still yield no matrix, hence a check of its own with its own
    // message.
    if (!qrMatrixFor(*payload)) {
        state.error = "লেখা অনেক বড় — QR-এ আঁটছে না, ছোট করুন";
        return std::nullopt;
    }
    return spec;
}

// An empty spec is still an answer, unlike nullopt, which closes the dialog without one.
PdQrSpec qrRemoveAnswer() {
    return PdQrSpec();
}

// The design must have a place for the code and the page's template must have it switched on.
// `tpl` is tested first because there may be no active design.
bool pageShowsQrCell(const PdDocument& page) {
    const PdTemplate* tpl = activeDesignTemplate(page);
    return tpl && tpl->qrSlot && activeTemplate(page).isOn("qr");
}

// Reads the controller's document only during construction: once for the state and once for the
// missing-cell notice. Later edits work on `state_` alone.
QrDialog::QrDialog(const PdController& controller, Close close, PicturePicker picker,
                   QWidget* parent)
    : QWidget(parent),
      state_(qrDialogOpenState(controller.document)),
      close_(std::move(close)),
      picker_(std::move(picker)) {
    framework::setKey(this, QStringLiteral("pd-qr-dialog"));
    setStyleSheet(QStringLiteral("background:white;"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("QR কোড"));
    title->setFont(printDeskFont(16, true));
    heading->addWidget(title, 1);
    auto* closer = new QPushButton();
    closer->setIcon(namedFontIcon("close", QColor(0x33, 0x41, 0x55), 22));
    closer->setIconSize(QSize(22, 22));
    closer->setFlat(true);
    closer->setToolTip(QStringLiteral("বন্ধ করুন"));
    framework::setKey(closer, QStringLiteral("pd-qr-close"));
    connect(closer, &QPushButton::clicked, this, [this] {
        if (close_) close_(std::nullopt);
    });
    heading->addWidget(closer);
    column->addLayout(heading);

    scroll_ = new BodyScroll();
    auto* body = new QWidget();
    auto* middle = new QVBoxLayout(body);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(10);
    middle->addWidget(new PdNoteText(QStringLiteral(
        "নিজের QR ছবি দিন, অথবা লিংক / কন্টাক্ট / লেখা দিয়ে QR তৈরি করুন। না দিলে প্যাডের "
        "QR ঘর ফাঁকা থাকবে।")));
    if (!pageShowsQrCell(controller.document)) {
        auto* amber = new PdNoteText(
            QStringLiteral("এই প্যাড ডিজাইনে QR ঘর চালু নেই — পেজ সেটআপে QR-ওয়ালা টেমপ্লেট বা \"QR "
                           "কোডের ঘর\" চালু করুন।"),
            QColor(0xB4, 0x53, 0x09));
        framework::setKey(amber, QStringLiteral("pd-qr-no-cell"));
        middle->addWidget(amber);
    }

    // The mode chips flow onto a second row when the dialog is narrow.
    chips_ = new QWidget();
    auto* chipRow = new kit::WrapLayout(chips_, 6, 6, Qt::AlignLeft);
    chipRow->setContentsMargins(0, 0, 0, 0);
    for (const ModeChip& chip : kChips) {
        auto* button = new QPushButton(QString::fromUtf8(chip.label));
        button->setCheckable(true);
        framework::setKey(button, QStringLiteral("pd-qr-mode-") + QString::fromUtf8(chip.name));
        const PdQrMode mode = chip.mode;
        connect(button, &QPushButton::clicked, this, [this, mode] { setMode(mode); });
        chipRow->addWidget(button);
    }
    middle->addWidget(chips_);

    inputs_ = new QWidget();
    // As tall as its fields: where the dialog is short the body scrolls instead.
    inputs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    inputsColumn_ = new QVBoxLayout(inputs_);
    inputsColumn_->setContentsMargins(0, 0, 0, 0);
    inputsColumn_->setSpacing(8);
    middle->addWidget(inputs_);

    preview_ = new QLabel();
    preview_->setFixedSize(kPreviewSide, kPreviewSide);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("border:1px solid #E2E8F0; color:#94A3B8;"));
    framework::setKey(preview_, QStringLiteral("pd-qr-preview"));
    // The code is drawn by a child lying over the label, inset by one pixel so that the label's
    // border stays visible. It starts hidden, as refreshPreview() decides whether there is a code
    // to show.
    code_ = new PdQrPreviewCanvas(preview_);
    code_->setGeometry(1, 1, kPreviewSide - 2, kPreviewSide - 2);
    framework::setKey(code_, QStringLiteral("pd-qr-preview-code"));
    code_->hide();
    middle->addWidget(preview_, 0, Qt::AlignHCenter);

    error_ = new QLabel();
    error_->setStyleSheet(QStringLiteral("color:#DC2626;"));
    error_->setWordWrap(true);
    framework::setKey(error_, QStringLiteral("pd-qr-error"));
    middle->addWidget(error_);
    // Takes up spare height below the error line, so the fields and preview stay together at the
    // top.
    middle->addStretch(1);
    scroll_->setWidget(body);
    column->addWidget(scroll_, 1);

    PdActionButtonSpec removeSpec;
    removeSpec.label = QStringLiteral("QR সরান");
    removeSpec.destructive = true;
    removeSpec.action = [this] { remove(); };
    removeSpec.key = QStringLiteral("pd-qr-remove");
    PdActionButtonSpec applySpec;
    applySpec.label = QStringLiteral("প্রয়োগ করুন");
    applySpec.primary = true;
    applySpec.action = [this] { apply(); };
    applySpec.key = QStringLiteral("pd-qr-apply");
    column->addWidget(new PdButtonRow(
        {new PdActionButton(std::move(removeSpec)), new PdActionButton(std::move(applySpec))}, 8));

    // These come last because they use the chips, the inputs column, the preview and the error
    // label made above.
    buildInputs();
    refreshPreview();
}

// Typed values of the mode being left stay in `state_` and return when its chip is chosen again.
void QrDialog::setMode(PdQrMode mode) {
    if (mode == PdQrMode::none) return;
    state_.mode = mode;
    state_.error.reset();
    buildInputs();
    refreshPreview();
}

// Stores one field under the name buildInputs() gave it; an unknown name changes no value. The
// inputs are deliberately not rebuilt here: that would replace the field being typed in and lose
// its focus.
void QrDialog::setField(const std::string& field, const QString& value) {
    const std::string text = value.toStdString();
    if (field == "link") state_.link = text;
    if (field == "text") state_.text = text;
    if (field == "name") state_.contact.name = text;
    if (field == "phone") state_.contact.phone = text;
    if (field == "email") state_.contact.email = text;
    if (field == "org") state_.contact.org = text;
    if (field == "address") state_.contact.address = text;
    state_.error.reset();
    refreshPreview();
}

// The picker may fail at once by throwing or later through its future; both paths show the same
// message and keep the earlier picture.
void QrDialog::pickPicture() {
    framework::Future<std::optional<std::string>> picked;
    try {
        picked = picker_ ? picker_() : pickPictureAsDataUrl(700);
    } catch (...) {
        state_.error = "ছবি খোলা যায়নি — PNG বা JPG বাছাই করুন";
        refreshPreview();
        return;
    }
    // The dialog may be closed while the picker is still open, so the callbacks hold a guarded
    // pointer and do nothing once it is gone.
    QPointer<QrDialog> self(this);
    (void)picked
        .then([self](const std::optional<std::string>& url) {
            // No URL means nothing was picked; picture and error stay as they were.
            if (!self || !url) return;
            self->state_.picture = *url;
            self->state_.error.reset();
            // Rebuilt because the pick button's label depends on whether there is a picture.
            self->buildInputs();
            self->refreshPreview();
        })
        .catchError([self](std::exception_ptr) {
            if (!self) return;
            // The earlier picture stays.
            self->state_.error = "ছবি খোলা যায়নি — PNG বা JPG বাছাই করুন";
            self->refreshPreview();
        });
}

// On failure the dialog stays open and refreshPreview() brings up the error that qrDialogApply()
// left in the state.
void QrDialog::apply() {
    const std::optional<PdQrSpec> answer = qrDialogApply(state_);
    if (!answer) {
        refreshPreview();
        return;
    }
    if (close_) close_(answer);
}

// Needs no valid input, so it skips the checks that apply() makes.
void QrDialog::remove() {
    if (close_) close_(qrRemoveAnswer());
}

// "picture", "code", or else the placeholder text now shown in the preview.
QString QrDialog::previewKind() const {
    return previewKind_;
}

// Brings chips and fields in line with `state_`. New fields take their values from there, so a
// value must be stored before this is called.
void QrDialog::buildInputs() {
    QString current;
    for (const ModeChip& chip : kChips) {
        if (chip.mode == state_.mode)
            current = QStringLiteral("pd-qr-mode-") + QString::fromUtf8(chip.name);
    }
    for (QPushButton* chip : chips_->findChildren<QPushButton*>()) {
        // Clicking the chip that is already checked would toggle it off; this checks it again.
        // setChecked() does not emit clicked(), so setMode() is not entered a second time.
        chip->setChecked(chip->objectName() == current);
    }
    // takeAt() returns null once the column is empty, which ends the loop. Deleting a layout item
    // does not delete its widget, so the widget is dealt with separately.
    while (QLayoutItem* item = inputsColumn_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the dialog at once; deleted later, since the pick button may be the sender.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const auto field = [this](const std::string& name, const QString& label,
                              const std::string& value, PdInputKind kind, int lines = 1) {
        PdTextFieldOptions options;
        options.label = label;
        options.maxLines = lines;
        options.inputKind = kind;
        options.key = QStringLiteral("pd-qr-field-") + q(name);
        if (name == "link") options.hint = QStringLiteral("https://facebook.com/your.page");
        // `name` is captured by copy, since the change callback runs long after this helper has
        // returned.
        inputsColumn_->addWidget(new PdTextField(
            q(value), [this, name](const QString& text) { setField(name, text); },
            std::move(options)));
    };
    switch (state_.mode) {
        case PdQrMode::image: {
            PdActionButtonSpec spec;
            spec.label = state_.picture.empty() ? QStringLiteral("QR ছবি বাছাই করুন")
                                                : QStringLiteral("অন্য ছবি বাছাই করুন");
            spec.icon = QStringLiteral("upload");
            spec.action = [this] { pickPicture(); };
            spec.key = QStringLiteral("pd-qr-pick");
            inputsColumn_->addWidget(new PdActionButton(std::move(spec)));
            break;
        }
        case PdQrMode::link:
            field("link", QStringLiteral("লিংক"), state_.link, PdInputKind::url);
            break;
        case PdQrMode::contact:
            field("name", QStringLiteral("নাম"), state_.contact.name, PdInputKind::text);
            field("phone", QStringLiteral("মোবাইল"), state_.contact.phone, PdInputKind::phone);
            field("email", QStringLiteral("ইমেইল"), state_.contact.email, PdInputKind::email);
            field("org", QStringLiteral("প্রতিষ্ঠান"), state_.contact.org, PdInputKind::text);
            field("address", QStringLiteral("ঠিকানা"), state_.contact.address,
                  PdInputKind::multiline, 2);
            break;
        case PdQrMode::text:
        case PdQrMode::none:
            field("text", QStringLiteral("লেখা"), state_.text, PdInputKind::multiline, 4);
            break;
    }
}

// Shows the error and draws the state as it is now, valid or not. An unfinished input gives a
// placeholder and no error; messages come from apply() and pickPicture().
void QrDialog::refreshPreview() {
    error_->setText(state_.error ? q(*state_.error) : QString());
    error_->setVisible(state_.error.has_value());
    const QSize box(kPreviewSide - 2, kPreviewSide - 2);
    // Hidden first, because it would otherwise cover a picture or placeholder in the label
    // beneath; only the code branch shows it again.
    code_->hide();
    if (state_.mode == PdQrMode::image) {
        const QImage picture = state_.picture.empty() ? QImage() : pictureOf(state_.picture);
        if (!picture.isNull()) {
            // Fits the picture inside 148 by 148 without distortion: 600 by 300 becomes 148 by 74,
            // and a smaller picture is enlarged.
            preview_->setPixmap(QPixmap::fromImage(
                picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            previewKind_ = QStringLiteral("picture");
        } else {
            preview_->setPixmap(QPixmap());
            preview_->setText(QStringLiteral("ছবি নেই"));
            previewKind_ = preview_->text();
        }
        return;
    }
    const std::optional<std::string> payload = qrDialogCurrentSpec(state_).payloadText();
    // A missing payload and one too large for a code both end without a matrix, and so at the
    // placeholder.
    const std::optional<QrMatrix> matrix = payload ? qrMatrixFor(*payload) : std::nullopt;
    if (matrix) {
        preview_->setPixmap(QPixmap());
        preview_->setText(QString());
        // The painter shares ownership of a copy, since `matrix` ends with this call while
        // painting happens later.
        code_->setPainter(QrPreviewPainter(std::make_shared<const QrMatrix>(*matrix)));
        code_->show();
        previewKind_ = QStringLiteral("code");
    } else {
        preview_->setPixmap(QPixmap());
        preview_->setText(QStringLiteral("এখানে QR দেখাবে"));
        previewKind_ = preview_->text();
    }
}

// The future delivers the spec to apply or remove, or no value when the dialog is dismissed. The
// controller is kept by address for the builder, so it must still exist when the content is built.
framework::Future<std::optional<PdQrSpec>> showQrDialog(QWidget* context,
                                                        PdController& controller) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-qr-modal");
    options.maxWidth = 520;
    options.cornerRadius = 20;
    // The white content keeps to the rounded corners.
    options.clipToShape = true;
    options.background = QColor(Qt::white);
    // A tap beside the dialog dismisses it: no answer.
    options.barrierDismissible = true;
    PdController* c = &controller;
    return framework::showAppDialogFor<PdQrSpec>(
        context,
        [c](QWidget* parent) -> QWidget* {
            // The empty picker makes pickPicture() use the built-in one. The close callback is set
            // afterwards because it needs a pointer to the finished dialog.
            auto* content = new QrDialog(*c, {}, {}, parent);
            QPointer<QrDialog> self(content);
            content->setClose([self](std::optional<PdQrSpec> spec) {
                if (!self) return;
                if (spec) {
                    // The std::any holds a plain PdQrSpec, not the optional, matching the type
                    // showAppDialogFor() is called with.
                    framework::closeModal(self, std::any(*spec));
                } else {
                    framework::closeModal(self);
                }
            });
            return content;
        },
        options);
}

// Sets the shared opener through which other code reaches this dialog; it has to run before that
// opener is used, and calling it again just assigns the same behaviour.
void installPrintDeskQrDialog() {
    pdElementOpeners().qrDialog = [](QWidget* context, PdController& controller) {
        return showQrDialog(context, controller);
    };
}

}  // namespace quillmark::printdesk
