/*
 * Builds the page setup panel, a column of cards for paper, margin, template, template settings
 * and QR code, and opens it in a bottom sheet. The controls write to the controller, and a
 * controller notification schedules a deferred rebuild that recreates the cards from the current
 * document. State that must survive a rebuild, such as the debouncer and a margin being dragged,
 * therefore lives in the panel and not in the cards. The opening functions supply the hooks
 * through which the panel reaches the template gallery and the QR dialog.
 */
#include "tools/print_desk/screen/pd_page_setup.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "export/print_page/model/pd_templates.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/common/text_forms.h"
#include "shell/frame/wrap_layout.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_final_step.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"
#include "tools/print_desk/screen/pd_template_gallery.h"
#include "tools/print_desk/screen/pd_template_settings.h"
#include "tools/print_desk/screen/print_desk_screen.h"

namespace quillmark::printdesk {

namespace {

// The paper chips appear in this order.
constexpr PdPaper kPaperOrder[] = {PdPaper::a4, PdPaper::a3,    PdPaper::a2,
                                   PdPaper::a1, PdPaper::legal, PdPaper::letter};
constexpr double kMarginMin = 2;
constexpr double kMarginMax = 20;
// The 18 mm between the limits in 36 steps make 0.5 mm a step: position 0 is 2 mm, 16 is 10 mm, 36
// is 20 mm. addMarginCard turns millimetres back into a position with a literal factor of 2, so a
// new range or step count has to change that factor too.
constexpr int kMarginDivisions = 36;

// The two trailing flags are primary, then destructive; the QR removal button passes false, true
// to get only the second.
PdActionButton* actionButton(const QString& label, const QString& icon,
                             std::function<void()> action, const QString& key, bool primary = false,
                             bool destructive = false) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.icon = icon;
    spec.action = std::move(action);
    spec.primary = primary;
    spec.destructive = destructive;
    spec.compact = true;
    spec.key = key;
    return new PdActionButton(std::move(spec));
}

}  // namespace

// The switch has no default, so a compiler can warn when a new paper has no label; a value outside
// the cases gives an empty string.
QString paperLabel(PdPaper paper) {
    switch (paper) {
        case PdPaper::a4:
            return QStringLiteral("A4 (২১০×২৯৭ মিমি)");
        case PdPaper::a3:
            return QStringLiteral("A3 (২৯৭×৪২০ মিমি)");
        case PdPaper::a2:
            return QStringLiteral("A2 (৪২০×৫৯৪ মিমি)");
        case PdPaper::a1:
            return QStringLiteral("A1 (৫৯৪×৮৪১ মিমি)");
        case PdPaper::legal:
            return QStringLiteral("Legal (৮.৫×১৪ ইঞ্চি)");
        case PdPaper::letter:
            return QStringLiteral("Letter (৮.৫×১১ ইঞ্চি)");
    }
    return {};
}

// Emptiness is tested before the mode, so a spec that has a mode but counts as empty still reads
// as not given.
std::string qrSummaryText(const PdQrSpec& spec) {
    if (isQrSpecEmpty(spec)) return "QR দেওয়া হয়নি — ঘর ফাঁকা থাকবে";
    switch (spec.mode) {
        case PdQrMode::image:
            return "নিজের QR ছবি বসানো আছে";
        case PdQrMode::link:
            return "লিংক: " + normalizeQrLink(spec.link);
        // Blank parts are skipped before the comma is added, so a contact with only a phone shows
        // the phone with no leading comma.
        case PdQrMode::contact: {
            std::string joined;
            for (const std::string& part :
                 {trimmedText(spec.contact.name), trimmedText(spec.contact.phone)}) {
                if (part.empty()) continue;
                if (!joined.empty()) joined += ", ";
                joined += part;
            }
            return "কন্টাক্ট: " + joined;
        }
        case PdQrMode::text: {
            // The cut is made on a QString because its 40 units are UTF-16; cutting the UTF-8
            // bytes could split a Bengali character, which takes three. A text of exactly 40 stays
            // whole, and one of 41 keeps 40 and gains the ellipsis.
            QString text = QString::fromStdString(spec.text).trimmed();
            if (text.size() > 40) text = text.left(40) + QStringLiteral("…");
            return "লেখা: " + text.toStdString();
        }
        case PdQrMode::none:
            break;
    }
    return "QR দেওয়া হয়নি — ঘর ফাঁকা থাকবে";
}

QString marginText(double mm) {
    return QString::number(mm, 'f', 1) + QStringLiteral(" মিমি");
}

// ---- the panel ------------------------------------------------------------------------------

PdPageSetupPanel::PdPageSetupPanel(PdController& controller, PdPageSetupHooks hooks,
                                   QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      hooks_(std::move(hooks)),
      debouncer_(std::make_unique<PdFieldDebouncer>(controller.scheduler())) {
    framework::setKey(this, QStringLiteral("pd-page-setup-panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer_ = outer;
    // Later changes go through the deferred rebuild; the first build below runs directly so that
    // the panel has its content as soon as it is constructed.
    listener_ = controller_.listen([this] { scheduleRebuild(); });
    rebuild();
}

// The content is deleted by hand because members such as images_ are destroyed before the QWidget
// base deletes its remaining children.
PdPageSetupPanel::~PdPageSetupPanel() {
    // Released before the flush at the end, whose writes may notify the controller; no rebuild is
    // then scheduled on a panel that is going away.
    listener_.reset();
    // The thumbnail listens to the picture cache: the content (also one waiting for its deferred
    // deletion) goes first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    content_ = nullptr;
    // Edits typed just before the panel closes are written now rather than lost.
    if (!controller_.isDisposed()) debouncer_->flush();
}

// Several notifications before the next turn of the event loop end in one rebuild. The panel is
// the timer's context object, so the callback does not run once the panel is destroyed.
void PdPageSetupPanel::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // Never inside the handler of one of the controls about to be replaced.
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so a change reported during the rebuild can schedule another
        // one.
        rebuildPending_ = false;
        // A rebuild now would replace the slider under the user's hand. When the drag has moved
        // the value, marginReleased schedules the rebuild skipped here.
        if (marginSlider_ && marginSlider_->isSliderDown()) return;
        rebuild();
    });
}

void PdPageSetupPanel::rebuild() {
    // The field being typed in keeps the focus and the cursor across the rebuild.
    QString focusedKey;
    // Stays -1 when the focused widget is not a text field, and then only the focus is restored.
    int cursor = -1;
    if (QWidget* focused = QApplication::focusWidget();
        content_ && focused && content_->isAncestorOf(focused)) {
        // The object name links the old widget to its successor, so a field keeps the focus only
        // if it has a name and gets the same one in each build.
        focusedKey = focused->objectName();
        if (auto* line = qobject_cast<QLineEdit*>(focused)) cursor = line->cursorPosition();
        if (auto* block = qobject_cast<QPlainTextEdit*>(focused)) {
            cursor = block->textCursor().position();
        }
    }
    if (content_) {
        // Deletion waits for the event loop, so the old content is hidden at once and does not
        // share the layout visibly with the new one.
        content_->hide();
        content_->deleteLater();
    }
    // Both pointed into the old content. addMarginCard sets them again only for a design template,
    // so the code using them has to accept null.
    marginSlider_ = nullptr;
    marginValue_ = nullptr;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(14, 12, 14, 16);
    column->setSpacing(12);
    outer_->addWidget(content_);
    column_ = column;

    auto* title = new QLabel(QStringLiteral("পেজ সেটআপ"), content_);
    title->setFont(printDeskFont(18, true));
    column_->addWidget(title);
    addPaperCard();
    addMarginCard();
    addTemplateCard();
    // Copied so that the callback does not reach back into the panel. A missing hook counts as a
    // living owner.
    std::function<bool()> ownerAlive = hooks_.alive;
    // The debouncer belongs to the panel, so an edit still waiting in it is not lost when the
    // field that made it is replaced.
    addTemplateSettingsSections(*column_, controller_, *debouncer_,
                                [ownerAlive] { return !ownerAlive || ownerAlive(); });
    addQrCard();
    column_->addStretch(1);
    if (!focusedKey.isEmpty()) {
        // The search covers the new content only: the old one is still a child of the panel until
        // its deferred deletion and holds widgets with the same names.
        if (auto* again = content_->findChild<QWidget*>(focusedKey)) {
            again->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(again); line && cursor >= 0) {
                // The text may have become shorter in the meantime: a cursor at 12 in a text now 8
                // long goes to 8.
                line->setCursorPosition(std::min(cursor, static_cast<int>(line->text().size())));
            }
            if (auto* block = qobject_cast<QPlainTextEdit*>(again); block && cursor >= 0) {
                QTextCursor c = block->textCursor();
                c.setPosition(std::min(cursor, static_cast<int>(block->toPlainText().size())));
                block->setTextCursor(c);
            }
        }
    }
}

// Paper and direction are saved together by pdSetPaper, so each control passes its own new value
// with the other one read from the document at the time of the click.
void PdPageSetupPanel::addPaperCard() {
    auto* card = new PdSectionCard({QStringLiteral("কাগজের সাইজ"),
                                    QStringLiteral("প্রিন্টারে যে কাগজ দেবেন সেটি বাছাই করুন"),
                                    nullptr, std::nullopt, QStringLiteral("pd-setup-paper-card")});
    const PdDocument& page = controller_.document;
    // The chips flow in rows as wide as the sheet allows, 6 apart.
    auto* chips = new QWidget();
    framework::setKey(chips, QStringLiteral("pd-setup-papers"));
    auto* flow = new kit::WrapLayout(chips, 6, 6, Qt::AlignLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    for (PdPaper paper : kPaperOrder) {
        auto* chip = new QPushButton(paperLabel(paper), chips);
        chip->setCheckable(true);
        const bool selected = page.paper == paper;
        chip->setChecked(selected);
        chip->setFont(printDeskFont(12, selected));
        chip->setStyleSheet(
            selected ? QStringLiteral("QPushButton{background:#DCFCE7;color:#14532D;border:1.5px "
                                      "solid #15803D;border-radius:14px;padding:5px 10px;}")
                     : QStringLiteral("QPushButton{background:white;color:#0F172A;border:1px "
                                      "solid #CBD5E1;border-radius:14px;padding:5px 10px;}"));
        framework::setKey(chip, QStringLiteral("pd-setup-paper-") + qs(pdPaperName(paper)));
        connect(chip, &QPushButton::clicked, this, [this, chip, paper] {
            // A click toggles a checkable button, so clicking the selected chip would clear it. A
            // previously selected chip keeps its mark until the next rebuild.
            chip->setChecked(true);
            pdSetPaper(controller_, paper, controller_.document.landscape);
        });
        flow->addWidget(chip);
    }
    card->addChild(chips);

    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 0);
    auto* label = new QLabel(QStringLiteral("দিক"), row);
    label->setFont(printDeskFont(13, true));
    line->addWidget(label);
    // The callback gets the segment's index in this list, so 1 means landscape; reordering the
    // segments would swap the two directions.
    line->addWidget(
        new PdSegmentControl(
            {{QStringLiteral("লম্বালম্বি"), !page.landscape, QStringLiteral("pd-setup-portrait"),
              QStringLiteral("crop_portrait")},
             {QStringLiteral("আড়াআড়ি"), page.landscape, QStringLiteral("pd-setup-landscape"),
              QStringLiteral("crop_landscape")}},
            [this](int i) { pdSetPaper(controller_, controller_.document.paper, i == 1); }, row),
        1);
    card->addChild(row);
    column_->addWidget(card);
}

// Only a design template gets the slider; otherwise the card is just its explanatory text and
// marginSlider_ stays null.
void PdPageSetupPanel::addMarginCard() {
    const bool design = activeDesignTemplate(controller_.document) != nullptr;
    auto* card = new PdSectionCard(
        {QStringLiteral("মার্জিন"),
         design ? QStringLiteral("পাতার কিনারা থেকে বর্ডারের দূরত্ব")
                : QStringLiteral("ক্লাসিক প্যাডের মার্জিন স্থির — ডিজাইন টেমপ্লেটে মার্জিন বদলানো যায়।"),
         nullptr, std::nullopt, QStringLiteral("pd-setup-margin-card")});
    if (design) {
        // A value not yet saved wins over the document, so a rebuild does not throw it away.
        const double shown = liveMargin_.value_or(activeTemplate(controller_.document).marginMm());
        auto* row = new QWidget();
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        marginSlider_ = new QSlider(Qt::Horizontal, row);
        marginSlider_->setRange(0, kMarginDivisions);
        // 12.5 mm becomes position 21. A stored 12.3 also lands on 21 while the label still says
        // 12.3, and the stored value stays as it is until the slider moves.
        marginSlider_->setValue(static_cast<int>(std::lround((shown - kMarginMin) * 2)));
        marginSlider_->setToolTip(marginText(shown));
        framework::setKey(marginSlider_, QStringLiteral("pd-setup-margin"));
        marginValue_ = new QLabel(marginText(shown), row);
        marginValue_->setFont(printDeskFont(13, true));
        framework::setKey(marginValue_, QStringLiteral("pd-setup-margin-value"));
        line->addWidget(marginSlider_, 1);
        line->addWidget(marginValue_);
        // Connected after setValue, so placing the slider at the stored margin is not taken for a
        // user's change and saved.
        connect(marginSlider_, &QSlider::valueChanged, this,
                [this](int position) { marginMoved(position); });
        connect(marginSlider_, &QSlider::sliderReleased, this, [this] { marginReleased(); });
        card->addChild(row);
    }
    column_->addWidget(card);
}

// Position 21 gives 2 + 21 × 18 / 36 = 12.5. During a drag only the label and the tooltip follow;
// the document is written when the drag ends.
void PdPageSetupPanel::marginMoved(int position) {
    const double value = kMarginMin + position * (kMarginMax - kMarginMin) / kMarginDivisions;
    liveMargin_ = value;
    if (marginValue_) marginValue_->setText(marginText(value));
    if (marginSlider_) marginSlider_->setToolTip(marginText(value));
    // A change without a drag (keys, a click on the groove) ends at once.
    if (marginSlider_ && !marginSlider_->isSliderDown()) marginReleased();
}

void PdPageSetupPanel::marginReleased() {
    // Pressing and releasing the slider without moving it leaves no value, so nothing is saved.
    if (!liveMargin_) return;
    const double rounded = std::round(*liveMargin_ * 10) / 10;
    setTemplateSettingAndSave(controller_, "marginMm", rounded);
    // Cleared after the save, so that the rebuild, which runs later from the event loop, shows the
    // margin stored in the document.
    liveMargin_.reset();
    scheduleRebuild();
}

// The thumbnail renders the current page with its own template and takes its pictures from the
// panel's cache, which thus serves each rebuilt thumbnail.
void PdPageSetupPanel::addTemplateCard() {
    auto* card = new PdSectionCard(
        {QStringLiteral("ডিজাইন টেমপ্লেট"),
         QStringLiteral(
             "শেষ বাছাই করা ডিজাইন মনে থাকে — যেকোনো টুল থেকে প্রিন্ট করলে সেই প্যাডে বসবে।"),
         nullptr, std::nullopt, QStringLiteral("pd-setup-template-card")});
    const PdDocument& page = controller_.document;
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* thumbnail =
        new PdPageThumbnail(templatePreviewDocument(page, page.templateId()), images_.get(), row);
    // The height follows from the fixed width through the thumbnail's own heightForWidth, so the
    // two have to be set together.
    thumbnail->setFixedSize(74, thumbnail->heightForWidth(74));
    line->addWidget(thumbnail, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    const PdTemplate& current = currentTemplate(page);
    auto* name = new QLabel(qs(current.name), row);
    name->setFont(printDeskFont(14, true));
    name->setWordWrap(true);
    framework::setKey(name, QStringLiteral("pd-setup-template-name"));
    auto* description = new QLabel(qs(current.description), row);
    description->setFont(printDeskFont(12));
    description->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(description);
    // Without the hook the card only shows the template and offers no way to change it.
    if (hooks_.openGallery) {
        texts->addWidget(actionButton(QStringLiteral("টেমপ্লেট বদলান"),
                                      QStringLiteral("dashboard_customize"), hooks_.openGallery,
                                      QStringLiteral("pd-setup-change-template"), true));
    }
    texts->addStretch(1);
    line->addLayout(texts, 1);
    card->addChild(row);
    column_->addWidget(card);
}

// The edit button depends on the hook and the removal button on a QR being present. With neither,
// the card holds no button row.
void PdPageSetupPanel::addQrCard() {
    const PdQrSpec spec = pageQrSpec(controller_.document);
    const bool empty = isQrSpecEmpty(spec);
    auto* card = new PdSectionCard({QStringLiteral("QR কোড"), qs(qrSummaryText(spec)), nullptr,
                                    std::nullopt, QStringLiteral("pd-setup-qr-card")});
    std::vector<QWidget*> buttons;
    if (hooks_.editQr) {
        buttons.push_back(actionButton(
            empty ? QStringLiteral("QR যোগ করুন") : QStringLiteral("QR সম্পাদনা"),
            QStringLiteral("qr_code"), hooks_.editQr, QStringLiteral("pd-setup-qr-edit")));
    }
    if (!empty) {
        buttons.push_back(actionButton(
            QStringLiteral("QR সরান"), QStringLiteral("close"),
            [this] {
                // The header value is cleared through the controller; the summary and the buttons
                // change when the card is next rebuilt.
                setHeaderValue(controller_, "qr", std::nullopt);
                controller_.flashStatus(std::string("QR সরানো হয়েছে — ঘর ফাঁকা থাকবে"));
            },
            QStringLiteral("pd-setup-qr-remove"), false, true));
    }
    if (!buttons.empty()) card->addChild(new PdButtonRow(buttons, 6));
    column_->addWidget(card);
}

// ---- the sheet ------------------------------------------------------------------------------

framework::Future<std::any> openPageSetupSheet(QWidget* context, PdController& controller,
                                               PdPageSetupHooks hooks) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("pd-page-setup-sheet");
    options.background = QColor(Qt::white);
    options.topRadius = 22;
    // Opens at four fifths of the height; the user drags it between 35 % and 95 %, and the
    // panel scrolls inside whatever height it has.
    options.extent = framework::SheetExtent{0.8, 0.35, 0.95};
    // A caller's own gallery hook is kept. The default one holds the context weakly and does
    // nothing once that widget is gone, but it refers to the controller directly, so the
    // controller must outlive the sheet.
    if (!hooks.openGallery) {
        QPointer<QWidget> over(context);
        hooks.openGallery = [over, &controller] {
            if (over) (void)openTemplateGallery(over, controller);
        };
    }
    return framework::showAppBottomSheet(
        context,
        [&controller, hooks = std::move(hooks)](QWidget* parent) -> QWidget* {
            auto* scroll = new QScrollArea(parent);
            // The panel takes the width of the viewport, so the paper chips wrap instead of
            // needing the horizontal bar, which is turned off below.
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The panel gets no parent here because setWidget hands it to the scroll area, which
            // then owns it.
            scroll->setWidget(new PdPageSetupPanel(controller, hooks));
            return scroll;
        },
        options);
}

// Does nothing without a controller or a screen widget, or when the controller is already
// disposed.
void openPageSetupForScreen(PrintDeskScreenState& state) {
    PdController* controller = state.controller();
    QWidget* context = state.screen();
    if (!controller || !context || controller->isDisposed()) return;
    PdPageSetupHooks hooks;
    QPointer<QWidget> over(context);
    hooks.alive = [over] { return !over.isNull(); };
    // The dialog opener is optional. Without it editQr stays empty and the QR card shows no edit
    // button.
    if (auto dialog = pdElementOpeners().qrDialog) {
        hooks.editQr = [over, controller, dialog] {
            // The screen can close between the click, the opening of the dialog and its answer, so
            // each of these steps checks it again; the raw controller pointer is used only after
            // such a check. An answer that arrives after the screen is gone is dropped.
            if (!over) return;
            placeQrFromDialog(*controller, [over, controller, dialog](PdQrAnswer answer) {
                if (!over) return;
                (void)dialog(over, *controller)
                    .then([over, answer = std::move(answer)](const std::optional<PdQrSpec>& spec) {
                        if (over) answer(spec);
                    });
            });
        };
    }
    (void)openPageSetupSheet(context, *controller, std::move(hooks));
}

// Registers the opener in a shared table, so code that holds a screen state can open the sheet
// without calling this code by name. Calling it again stores the same opener.
void installPrintDeskPageSetup() {
    pdElementOpeners().pageSetupSheet = [](PrintDeskScreenState& state) {
        openPageSetupForScreen(state);
    };
}

}  // namespace quillmark::printdesk
