/*
 * Builds the Print Desk dialogs from one shared frame and carries their answers back to the page
 * controller. The frame builder takes ownership of the widgets it is handed and lays them out as a
 * fixed head, a scrolling body and an optional fixed bar. Both intake dialogs are asynchronous, so
 * their callbacks watch the calling widget and check the controller before touching the page. The
 * dimension choice is applied inside the button press, while the guided step travels back as the
 * dialog's result and is applied after closing. The yes/no question stands apart: it is a plain
 * modal dialog that blocks until it is answered.
 */
#include "tools/print_desk/screen/pd_intake_questions.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "export/print_page/model/pd_controller.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/panels/kit_text.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

// A wrapped text in a Print Desk text style, as every Print Desk dialog text is set.
KitText* dialogText(const QString& text, const PdTextStyle& style, QWidget* parent) {
    // The parent may be null, as for a text meant for a dialog's body; the layout that later
    // receives the label then adopts it.
    auto* label = new KitText(text, parent);
    label->setTextFont(style.font);
    label->setColour(style.colour);
    label->setLineHeight(style.lineHeight);
    return label;
}

// The dialog's card: white with rounded corners and as wide as the dialog lets it be (at most
// 520). The white is painted here, not through the card's name: a dialog names its card with
// its own key.
class PdDialogCard : public QFrame {
  public:
    explicit PdDialogCard(QWidget* parent) : QFrame(parent) {}
    // The height still comes from the frame's own hint, so it follows the layout, while the width
    // asks for the full 520 whatever the content needs. A short question therefore gets as wide a
    // card as a long one.
    QSize sizeHint() const override { return {520, QFrame::sizeHint().height()}; }

  protected:
    // The base class is not called, so nothing but this rounded rectangle is drawn by the card
    // itself. The corners outside the 16 pixel radius stay unpainted, which is why the dialogs
    // here ask for a transparent background.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// The body's column: as tall as the body at the dialog's width; when the window has less room
// the dialog is cut to it and the column scrolls.
class PdDialogBody : public QScrollArea {
  public:
    explicit PdDialogBody(QWidget* parent) : QScrollArea(parent) {}
    // A scroll area does not normally tie its height to its width. Answering true makes the card's
    // layout ask heightForWidth, so wrapped text gets the height it needs at the actual width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget* body = widget();
        // Layouts may ask before setWidget has run; an empty column then claims no height.
        if (!body) return 0;
        // A body with wrapping text reports its height for the given width; one without any such
        // item has a fixed hint, and calling heightForWidth on it would give -1.
        return body->hasHeightForWidth() ? body->heightForWidth(width) : body->sizeHint().height();
    }
};

// One button of the step guide: the number is both the result the dialog closes with and the
// ending of the button's key, so changing it changes where the button leads.
struct StepButton {
    int step;
    const char* text;
    QColor colour;
};

// The guide places these two to a row in this order and adds a row only once it is full, so the
// table has to keep an even number of entries.
const StepButton kSteps[] = {
    {1, "১. চিত্র ও স্কেল", QColor(0x0D, 0x94, 0x88)},
    {2, "২. হেডার", QColor(0x4F, 0x46, 0xE5)},
    {3, "৩. ফুটার", QColor(0x7C, 0x3A, 0xED)},
    {4, "৪. প্রিন্ট/এক্সপোর্ট", QColor(0xE1, 0x1D, 0x48)},
};

}  // namespace

// The spec is taken by value because its widgets are handed over here: adding them to the layouts
// below reparents them to the card's children, and they are deleted with the card. A widget must
// therefore not be placed in two specs.
QWidget* printDeskDialog(PdDialogSpec spec, QWidget* parent) {
    auto* card = new PdDialogCard(parent);
    framework::setKey(card, spec.key.isEmpty() ? QStringLiteral("pd-dialog-card") : spec.key);
    card->setMaximumWidth(520);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QWidget(card);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(18, 16, 12, 8);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    KitText* title = dialogText(spec.title, printDeskTextStyle(16, std::nullopt, 800), head);
    framework::setKey(title, QStringLiteral("pd-dialog-title"));
    titles->addWidget(title);
    if (!spec.subtitle.isEmpty()) {
        KitText* subtitle = dialogText(
            spec.subtitle, printDeskTextStyle(12, QColor(0x4A, 0x5A, 0x70), 400, 1.4), head);
        framework::setKey(subtitle, QStringLiteral("pd-dialog-subtitle"));
        titles->addWidget(subtitle);
    }
    headRow->addLayout(titles, 1);
    // Without a callback there is no button at all, so a dialog that leaves it out has to offer
    // another way to close, such as its choice buttons.
    if (spec.onClose) {
        auto* close = new QPushButton(head);
        showPdCloseIcon(close);
        framework::setKey(close, QStringLiteral("pd-dialog-close"));
        close->setToolTip(QStringLiteral("বন্ধ করুন"));
        close->setFlat(true);
        close->setFixedSize(32, 32);
        // The callback is copied into the connection because the spec is gone once this function
        // returns. Naming the button as context ends the connection with the button.
        QObject::connect(close, &QPushButton::clicked, close,
                         [onClose = spec.onClose] { onClose(); });
        headRow->addWidget(close, 0, Qt::AlignTop);
    }
    column->addWidget(head);

    auto* scroll = new PdDialogBody(card);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body is stretched to the column's width, so its texts wrap there; with the horizontal
    // bar switched off, wider content would have no way to be scrolled into view.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area and the body it holds would otherwise fill their own background over the
    // card's painted white.
    scroll->setStyleSheet(QStringLiteral("background:transparent;"));
    auto* body = new QWidget();
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(18, 4, 18, 16);
    bodyColumn->setSpacing(6);
    // The layout already belongs to the body widget, so each item gets its parent at this point,
    // including those created with none.
    for (QWidget* item : spec.body) bodyColumn->addWidget(item);
    scroll->setWidget(body);
    // The stretch goes to the body alone: spare or missing height is taken up here, while the head
    // and the action bar keep their size and stay in view.
    column->addWidget(scroll, 1);

    if (!spec.actions.empty()) {
        auto* rule = new QFrame(card);
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
        column->addWidget(rule);
        auto* bar = new QWidget(card);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(18, 10, 18, 14);
        row->setSpacing(8);
        for (QWidget* action : spec.actions) row->addWidget(action, 1);
        column->addWidget(bar);
    }
    return card;
}

void applyDimensionSource(PdController& controller, const std::string& value) {
    // Unknown values fall back instead of being stored, so "primer" stays "primer" but "other"
    // becomes "desk"; the element only ever receives one of the three names from here.
    const std::string source = value == "primer" || value == "hidden" ? value : "desk";
    PdDocument& page = controller.document;
    // The search yields a read-only element, hence the second lookup by id for one that can be
    // changed.
    if (const PdElement* main = page.mainDrawingElement(controller.selectedId)) {
        if (PdElement* e = page.elementById(main->id())) {
            e->set("dimensionSource", source);
            e->set("dimensionEndStyle", "none");
            // Only the desk's own dimensions need these settings. Choosing "primer" or "hidden"
            // later leaves them as they are and changes just the source and the end style.
            if (source == "desk") {
                e->set("sideLabelMode", "dimension");
                e->set("showDimensions", true);
                e->set("sideLabelBackground", false);
            }
            // One commit after the last change keeps the whole switch together as a single
            // recorded edit.
            controller.commit();
        }
    }
    if (source == "hidden") {
        controller.flashStatus(std::string("সব Dimension হাইড করা হয়েছে"));
    } else if (source == "primer") {
        controller.flashStatus(std::string("Primer Measure Dimension চালু হয়েছে"));
    } else {
        controller.flashStatus(std::string("Print Desk Dimension চালু হয়েছে"));
    }
}

framework::Future<void> showDimensionSourceDialog(QWidget* context, PdController& controller) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-dim-source-dialog");
    options.maxWidth = 520;
    options.barrierDismissible = true;
    options.background = QColor(Qt::transparent);
    // The dialog can outlive the screen that opened it. The controller is held as a bare pointer,
    // so it may be used only after this guarded pointer has been found alive; the order of the two
    // tests in the button matters.
    QPointer<QWidget> owner(context);
    PdController* c = &controller;
    return framework::showAppDialog(
               context,
               [owner, c](QWidget* parent) -> QWidget* {
                   struct Choice {
                       const char* text;
                       const char* value;
                       const char* key;
                       bool primary;
                   };
                   static const Choice kChoices[] = {
                       {"Print Desk Dimension", "desk", "pd-dim-desk", true},
                       {"Primer Measure Dimension", "primer", "pd-dim-primer", false},
                       {"Dimension Hide", "hidden", "pd-dim-hidden", false},
                   };
                   PdDialogSpec spec;
                   spec.title = QStringLiteral("Dimension style পাওয়া গেছে");
                   spec.key = QStringLiteral("pd-dim-source");
                   spec.body.push_back(dialogText(
                       QStringLiteral(
                           "কোন Dimension দেখাবেন তা নির্বাচন করুন। ডিফল্টভাবে Print Desk "
                           "Dimension ব্যবহৃত হবে। পরে sidebar-এর Primer Measure — CAD Plot Set "
                           "মেনু থেকেও এটি পরিবর্তন করা যাবে।"),
                       printDeskTextStyle(13, std::nullopt, 400, 1.45), nullptr));
                   // The buttons are made before the dialog they close exists. They share this
                   // slot, which is filled once the card is built; it holds a guarded pointer, so
                   // it turns null by itself when the card is deleted and keeps nothing alive.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   for (const Choice& choice : kChoices) {
                       PdActionButtonSpec button;
                       button.label = QString::fromUtf8(choice.text);
                       button.primary = choice.primary;
                       button.key = QString::fromUtf8(choice.key);
                       button.action = [owner, c, holder, value = std::string(choice.value)] {
                           // The answer goes to the page only while its screen is there.
                           if (owner && !c->isDisposed()) applyDimensionSource(*c, value);
                           if (*holder) framework::closeModal(*holder);
                       };
                       spec.body.push_back(new PdActionButton(std::move(button)));
                   }
                   QWidget* dialog = printDeskDialog(std::move(spec), parent);
                   *holder = dialog;
                   return dialog;
               },
               options)
        .then([](const std::any&) {});
}

framework::Future<void> showStepGuideDialog(QWidget* context, PdController& controller,
                                            const QString& sourceLabel) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-step-guide-dialog");
    options.maxWidth = 520;
    options.barrierDismissible = true;
    options.background = QColor(Qt::transparent);
    // Used only in the continuation at the end: the builder below needs neither the screen nor the
    // controller, as its buttons merely report a number.
    QPointer<QWidget> owner(context);
    PdController* c = &controller;
    return framework::showAppDialogFor<int>(
               context,
               [sourceLabel](QWidget* parent) -> QWidget* {
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   PdDialogSpec spec;
                   spec.title = sourceLabel + QStringLiteral(" প্রিন্ট সেটআপ");
                   spec.subtitle = QStringLiteral(
                       "Long press এবং guided steps—দুই ব্যবস্থাই অক্ষত। নিচের ধাপ থেকে সরাসরি "
                       "চিত্র, হেডার, ফুটার ও প্রিন্ট সেটিংস সম্পাদনা করুন।");
                   spec.key = QStringLiteral("pd-step-guide");
                   // Closes without a number, so the continuation receives no step and the page
                   // stays where it is.
                   spec.onClose = [holder] {
                       if (*holder) framework::closeModal(*holder);
                   };
                   std::vector<QWidget*> row;
                   for (const StepButton& step : kSteps) {
                       PdActionButtonSpec button;
                       button.label = QString::fromUtf8(step.text);
                       button.fill = step.colour;
                       button.key = QStringLiteral("pd-step-guide-%1").arg(step.step);
                       button.action = [holder, n = step.step] {
                           // The number is passed as the dialog's result rather than acted on
                           // here; pressing the third button, for example, closes with 3 and the
                           // continuation then calls setStep(3).
                           if (*holder) framework::closeModal(*holder, n);
                       };
                       row.push_back(new PdActionButton(std::move(button)));
                       // Four steps give two rows: after steps 1 and 2 the pair is wrapped and the
                       // list emptied, then the same happens for 3 and 4.
                       if (row.size() == 2) {
                           spec.body.push_back(new PdButtonRow(row, 6));
                           row.clear();
                       }
                   }
                   QWidget* dialog = printDeskDialog(std::move(spec), parent);
                   *holder = dialog;
                   return dialog;
               },
               options)
        .then([owner, c](const std::optional<int>& step) {
            // The step is set once the dialog has closed, and only while the page is open.
            if (step && owner && !c->isDisposed()) c->setStep(*step);
        });
}

QDialog* printDeskConfirmDialog(const std::string& message, QWidget* parent) {
    auto* dialog = new QDialog(parent);
    framework::setKey(dialog, QStringLiteral("pd-confirm"));
    // An alert's proportions: at least 280 wide, 24 around the message, its lines 1.45 times the
    // type size apart.
    dialog->setMinimumWidth(280);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(20);
    KitText* text = dialogText(QString::fromStdString(message),
                               printDeskTextStyle(15, std::nullopt, 400, 1.45), dialog);
    framework::setKey(text, QStringLiteral("pd-confirm-message"));
    // A long question wraps rather than widening the dialog past 560.
    text->setMaximumWidth(512);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* no = new QPushButton(QStringLiteral("বাতিল"), dialog);
    auto* yes = new QPushButton(QStringLiteral("ঠিক আছে"), dialog);
    framework::setKey(no, QStringLiteral("pd-confirm-no"));
    framework::setKey(yes, QStringLiteral("pd-confirm-yes"));
    // A text button to refuse, a filled one to go ahead: white bold text on the desk's green.
    for (QPushButton* button : {no, yes}) {
        button->setFont(printDeskTextStyle(14, std::nullopt, 700).font);
        button->setCursor(Qt::PointingHandCursor);
        // In a dialog, push buttons are auto-default otherwise, and Enter would press one of them.
        // Switching it off on both keeps a stray Enter from confirming a destructive action.
        button->setAutoDefault(false);
    }
    no->setStyleSheet(QStringLiteral(
        "QPushButton{background:transparent; color:#103D32; border:none; padding:8px 14px;}"
        "QPushButton:hover{background:rgba(16,61,50,20); border-radius:8px;}"));
    yes->setStyleSheet(
        QStringLiteral("QPushButton{background:#103D32; color:white; border:none;"
                       " border-radius:8px; padding:8px 16px;}"));
    // These two set the result that exec returns; Escape and the window's close button also end in
    // reject.
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    return dialog;
}

bool askPrintDeskConfirm(QWidget* context, const std::string& message) {
    if (!context) return false;
    // exec runs its own event loop, in which the parent may be destroyed and take the dialog with
    // it. The guarded pointer is null in that case, and deleting null does nothing.
    QPointer<QDialog> dialog(printDeskConfirmDialog(message, context));
    // Closing the dialog any other way answers no.
    const bool yes = dialog->exec() == QDialog::Accepted;
    delete dialog.data();
    return yes;
}

}  // namespace quillmark::printdesk
