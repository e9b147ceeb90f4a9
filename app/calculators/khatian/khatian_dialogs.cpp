/*
 * Builds the dialogs, the menu sheet and the project panel on top of the app's modal and future
 * helpers. The two prompts and the menu each hand back a future, and the name prompt and the menu
 * turn dismissal and failure alike into an empty answer. The panel works in a loop: it asks the
 * store for the saved projects, keeps a copy and rebuilds its rows, and a successful save or an
 * answered delete question starts the loop again. Its store and actions belong to the caller, so
 * callbacks that arrive later first check a shared alive flag, and the store and save pointers are
 * tested before use.
 */
#include "calculators/khatian/khatian_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <any>

#include "calculators/khatian/khatian_controls.h"
#include "calculators/khatian/khatian_report_text.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/progress_ring.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::khatian {

namespace {

// Sets the key and returns the same pointer with its own type, so a widget can be created, named
// and handed on in one expression.
template <class W>
W* keyed(W* widget, const QString& key) {
    framework::setKey(widget, key);
    return widget;
}

// A white card with rounded corners that a transparent sheet shows.
class SheetCard : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Fills the whole widget rectangle with a 24 px corner radius and no outline. Nothing is
    // painted outside the curve, so the corners look round only when whatever lies behind the card
    // is transparent.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 24, 24);
    }
};

// A 40 × 5 grey bar drawn inside the card itself. It is decoration with no behaviour of its own;
// the caller centres it through the layout.
QWidget* dragHandle(QWidget* parent) {
    auto* handle = new QWidget(parent);
    handle->setFixedSize(40, 5);
    handle->setStyleSheet(QStringLiteral("background:#CBD5E1;border-radius:2px;"));
    return handle;
}

}  // namespace

framework::Future<bool> confirmKhatianAction(QWidget* context, const QString& confirmLabel,
                                             const QString& message, const QString& title,
                                             bool destructive) {
    ConfirmQuestion question;
    question.title = title;
    question.message = message;
    question.confirmLabel = confirmLabel;
    question.keyPrefix = QStringLiteral("khatian");
    question.destructive = destructive;
    return askConfirmQuestion(context, question);
}

// The suggestion is captured by value, so the builder does not depend on the caller's string.
// Saving passes on the trimmed text even when nothing is left of it: "  Plot 7 " answers "Plot 7",
// while three spaces answer an empty string, which is not the same as no answer. A caller that
// needs a real name has to check for that.
framework::Future<std::optional<QString>> askProjectName(QWidget* context,
                                                         const QString& suggestion) {
    auto builder = [suggestion](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(keyed(dialogTitle(QStringLiteral("প্রজেক্টের নাম দিন")),
                                QStringLiteral("khatian-name-title")));
        // The field owns its text; it goes with the dialog once that has closed.
        auto* field =
            new TextAreaField(nullptr, QStringLiteral("প্রজেক্টের নাম দিন"), TextChanged(), content);
        field->field()->setText(suggestion);
        framework::setKey(field, QStringLiteral("khatian-name-field"));
        column->addWidget(field);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        QPushButton* cancel =
            keyed(dialogButton(QStringLiteral("বাতিল")), QStringLiteral("khatian-name-cancel"));
        // Closes with no value, which is what sets a cancel apart from a save with empty text. The
        // button is also the connection's context object, so the connection ends with it.
        QObject::connect(cancel, &QPushButton::clicked, cancel,
                         [cancel] { framework::closeModal(cancel); });
        buttons->addWidget(cancel);
        QPushButton* save = keyed(dialogButton(QStringLiteral("সেভ করুন"), DialogButtonKind::filled),
                                  QStringLiteral("khatian-name-save"));
        QObject::connect(save, &QPushButton::clicked, save, [save, field] {
            framework::closeModal(save, std::any(field->field()->text().trimmed()));
        });
        buttons->addWidget(save);
        column->addLayout(buttons);
        // The text is already set at this point, so the selection covers the whole suggestion and
        // the first key typed replaces it.
        field->field()->setFocus();
        field->field()->selectAll();
        return content;
    };
    // An error on the way is answered like a cancel, so callers have a single "no name" case to
    // handle.
    return framework::showAppDialogFor<QString>(
               context, builder, whiteDialogOptions(QStringLiteral("khatian-name-dialog")))
        .catchError([](std::exception_ptr) { return std::optional<QString>(); });
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. An entry's key is also the menu's answer and the tail of the row, icon and label
// keys; changing one means changing whoever compares it, including the "reset" test in the menu
// below.
const std::vector<KhatianMenuEntry>& khatianMenuEntries() {
    static const std::vector<KhatianMenuEntry> entries = {
        {QStringLiteral("sample"), KhatianGlyph::sparkle, QStringLiteral("নমুনা তথ্য লোড করুন")},
        {QStringLiteral("projects"), KhatianGlyph::folderOpen, QStringLiteral("প্রজেক্ট (সংরক্ষণ / লোড)")},
        {QStringLiteral("download"), KhatianGlyph::download, QStringLiteral("ডেটা সংরক্ষণ করুন (JSON)")},
        {QStringLiteral("upload"), KhatianGlyph::upload, QStringLiteral("ডেটা আপলোড করুন (JSON)")},
        {QStringLiteral("reset"), KhatianGlyph::restart, QStringLiteral("রিসেট")},
    };
    return entries;
}

// Each row closes the sheet with its entry's key inside a std::any, and the continuation at the
// end unpacks it into an optional string. The menu performs no action itself; the caller acts on
// the key.
framework::Future<std::optional<QString>> showKhatianToolMenu(QWidget* context) {
    auto builder = [](QWidget* parent) -> QWidget* {
        auto* outer = new QWidget(parent);
        auto* outerLine = new QVBoxLayout(outer);
        outerLine->setContentsMargins(12, 0, 12, 12);
        auto* card = new SheetCard(outer);
        framework::setKey(card, QStringLiteral("khatian-menu"));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(12, 10, 12, 12);
        column->setSpacing(2);
        column->addWidget(dragHandle(card), 0, Qt::AlignHCenter);
        for (const KhatianMenuEntry& entry : khatianMenuEntries()) {
            // The reset entry is recognised by its key, not by its position, so the divider and
            // the red colour follow it if the list is reordered.
            const bool reset = entry.key == QStringLiteral("reset");
            if (reset) {
                auto* divider = new QWidget(card);
                divider->setFixedHeight(1);
                divider->setStyleSheet(QStringLiteral("background:#E5E7EB;"));
                column->addWidget(divider);
            }
            // The entry's icon, then its label; the reset entry in red, the others in ink with a
            // blue icon.
            const QColor colour = reset ? kitColor(kitcolor::danger) : kitColor(kitcolor::ink);
            auto* content = new QWidget();
            auto* line = new QHBoxLayout(content);
            line->setContentsMargins(12, 12, 12, 12);
            line->setSpacing(12);
            auto* mark = new QLabel(content);
            mark->setPixmap(khatianIcon(entry.icon, reset ? colour : QColor(khatiancolor::blue), 22)
                                .pixmap(22, 22));
            mark->setFixedSize(22, 22);
            framework::setKey(mark, QStringLiteral("khatian-menu-icon-") + entry.key);
            line->addWidget(mark, 0, Qt::AlignVCenter);
            auto* label = new KitText(entry.label, content);
            label->setTextFont(kitFont(card, 15, kitweight::semibold));
            label->setColour(colour);
            framework::setKey(label, QStringLiteral("khatian-menu-label-") + entry.key);
            line->addWidget(label, 1, Qt::AlignVCenter);
            const QString key = entry.key;
            auto* row = new PressableCard(content, nullptr, 12, card);
            // Set after construction because the handler needs the row itself to tell closeModal
            // which modal to close. The value must be stored as a QString, since the cast that
            // reads the answer matches that exact type.
            row->setOnTap([row, key] { framework::closeModal(row, std::any(key)); });
            framework::setKey(row, QStringLiteral("khatian-menu-") + key);
            column->addWidget(row);
        }
        outerLine->addWidget(card);
        return outer;
    };
    framework::BottomSheetOptions options;
    // The sheet paints no background and no handle, as SheetCard and dragHandle draw both; an
    // opaque background would fill in the card's round corners and the 12 px gap around it.
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.key = QStringLiteral("khatian-menu-route");
    return framework::showAppBottomSheet(context, builder, options)
        .then([](const std::any& answer) {
            // The pointer form of any_cast gives null for an empty or differently typed value
            // instead of throwing, so a sheet closed without a choice ends up as no answer.
            if (const QString* key = std::any_cast<QString>(&answer))
                return std::optional<QString>(*key);
            return std::optional<QString>();
        })
        .catchError([](std::exception_ptr) { return std::optional<QString>(); });
}

// Day and month are plain numbers, while hour and minute are padded to two digits. 5 March 2024 at
// 9:07 gives "5/3/2024, 09:07", which bn then turns into "৫/৩/২০২৪, ০৯:০৭". The time is shown as
// passed in, with no time zone conversion.
QString projectSavedText(const QDateTime& time) {
    const QDate date = time.date();
    return bn(QStringLiteral("%1/%2/%3, %4")
                  .arg(date.day())
                  .arg(date.month())
                  .arg(date.year())
                  .arg(time.time().toString(QStringLiteral("HH:mm"))));
}

// Builds the fixed parts once; later changes touch only the inner list layout. The store is kept
// as a plain pointer and never deleted here, so its owner must call disconnectStore before the
// store goes away.
KhatianProjectPanel::KhatianProjectPanel(KhatianFileStore* store,
                                         std::function<framework::Future<bool>(QWidget*)> save,
                                         std::function<void(const KhatianDraft&)> load,
                                         QWidget* parent)
    : KitWidget(parent), store_(store), save_(std::move(save)), load_(std::move(load)) {
    framework::setKey(this, QStringLiteral("khatian-project-panel"));
    auto* outer = new QVBoxLayout(this);
    // The rounded card floats clear of the window's edges, its corners all showing.
    outer->setContentsMargins(10, 10, 10, 10);
    auto* card = new SheetCard(this);
    framework::setKey(card, QStringLiteral("khatian-project-card"));
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 16, 16);
    column->setSpacing(10);
    column->addWidget(dragHandle(card), 0, Qt::AlignHCenter);
    // The folder icon before the title, the device line below it.
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    auto* folder = new QLabel(card);
    folder->setPixmap(namedFontIcon("folder", QColor(0x4F, 0x46, 0xE5), 24).pixmap(24, 24));
    folder->setFixedSize(24, 24);
    framework::setKey(folder, QStringLiteral("khatian-project-icon"));
    titleRow->addWidget(folder, 0, Qt::AlignVCenter);
    auto* title = new KitText(QStringLiteral("প্রজেক্ট"), card);
    title->setTextFont(kitFont(this, 20, kitweight::bold));
    titleRow->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(titleRow);
    auto* subtitle = new KitText(QStringLiteral("এই ডিভাইসে নাম দিয়ে কাজ সংরক্ষণ ও লোড করুন"), card);
    subtitle->setTextFont(kitFont(this, 12));
    subtitle->setColour(kitColor(kitcolor::slate));
    column->addWidget(subtitle);
    // The save can finish after the panel is gone. The callback therefore holds a weak pointer to
    // the flag and touches this only once the flag is found and still true.
    std::weak_ptr<bool> alive = alive_;
    auto* saveButton = new ToolPrimaryButton(QStringLiteral("বর্তমান কাজ Save Project"),
                                             namedFontIcon("save", Qt::white, 20), [this, alive] {
                                                 // The action is empty after disconnectStore, and
                                                 // calling an empty std::function would throw.
                                                 if (!save_) return;
                                                 save_(this).then([this, alive](bool saved) {
                                                     const auto flag = alive.lock();
                                                     // A save answered with false leaves the list as it
                                                     // is, without another read of the store.
                                                     if (flag && *flag && saved) refresh();
                                                 });
                                             });
    framework::setKey(saveButton, QStringLiteral("khatian-project-save"));
    column->addWidget(saveButton);
    auto* heading = new KitText(QStringLiteral("সংরক্ষিত প্রজেক্ট"), card);
    QFont headingFont = kitFont(this, 12, kitweight::bold);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    heading->setTextFont(headingFont);
    heading->setColour(kitColor(kitcolor::slate));
    framework::setKey(heading, QStringLiteral("khatian-project-heading"));
    column->addWidget(heading);
    // The rows get a container of their own, so showList can empty its layout completely without
    // removing the title, the save button or the heading.
    auto* list = new QWidget(card);
    listLayout_ = new QVBoxLayout(list);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(7);
    column->addWidget(list);
    // Takes up spare height below the list, which keeps the content at the top of a tall panel.
    column->addStretch(1);
    // Nothing is loaded yet, so this first call puts up the progress ring; the refresh after it
    // replaces the ring when the projects arrive.
    showList();
    refresh();
}

// Clearing the flag comes before the members and child widgets are torn down, so a callback that
// runs during the teardown, or that still holds a locked copy of the flag, also sees that the
// panel is finished.
KhatianProjectPanel::~KhatianProjectPanel() {
    *alive_ = false;
}

// The shown rows stay until the answer arrives, because loaded_ is never set back to false; the
// ring thus appears only before the first load. If two reloads overlap, the one that finishes last
// decides the list. Without a store the call does nothing.
void KhatianProjectPanel::refresh() {
    if (!store_) return;
    std::weak_ptr<bool> alive = alive_;
    store_->listProjects().then([this, alive](const std::vector<SavedKhatianProject>& projects) {
        const auto flag = alive.lock();
        if (!flag || !*flag) return;
        projects_ = projects;
        loaded_ = true;
        showList();
    });
}

// Asks first, then deletes, then reloads. The continuations keep their own copy of the name,
// because the reference may point into a row's button that a rebuild destroys while the question
// is open.
void KhatianProjectPanel::deleteProject(const std::string& name) {
    std::weak_ptr<bool> alive = alive_;
    const QString message = QStringLiteral("“") + QString::fromStdString(name) +
                            QStringLiteral("”") + QStringLiteral(" প্রজেক্টটি ডিলিট করবেন?");
    confirmKhatianAction(this, QStringLiteral("ডিলিট"), message, QStringLiteral("ডিলিট করবেন?"),
                         true)
        .then([this, alive, name](bool confirmed) -> framework::Future<bool> {
            // Checked again after the question, since the panel may have been destroyed or its
            // store disconnected while the dialog was open. A refusal passes false down the same
            // chain.
            const auto flag = alive.lock();
            if (!confirmed || !flag || !*flag || !store_) return framework::readyFuture(false);
            return store_->deleteProject(name);
        })
        .then([this, alive](bool) {
            // The result is ignored, so the list is read again after a refusal or an unsuccessful
            // delete too, and shows what the store holds.
            const auto flag = alive.lock();
            if (flag && *flag) refresh();
        });
}

void KhatianProjectPanel::showList() {
    // Deleting a layout item does not delete its widget, so the two are handled separately. The
    // widget is hidden at once to keep old rows from showing among the new ones, and deleted later
    // because a rebuild may run while a handler of one of its buttons is still on the stack.
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Keeps "not read yet" apart from "read and empty": the first shows the ring, the second the
    // empty message.
    if (!loaded_) {
        auto* waiting = keyed(new ProgressRing(nullptr, 22, QColor(0x4F, 0x46, 0xE5), 2.0),
                              QStringLiteral("khatian-project-loading"));
        listLayout_->addWidget(waiting, 0, Qt::AlignHCenter);
        return;
    }
    if (projects_.empty()) {
        auto* empty = keyed(new KitText(QStringLiteral("এখনো কোনো project save করা হয়নি")),
                            QStringLiteral("khatian-project-empty"));
        empty->setTextFont(kitFont(this, 13.5));
        empty->setColour(kitColor(kitcolor::slate));
        empty->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        listLayout_->addWidget(empty);
        return;
    }
    // Row keys follow the position in the list, not the project. After the first project is
    // deleted, the one that was khatian-project-1 becomes khatian-project-0, so a key must not be
    // remembered across a reload.
    int index = 0;
    for (const SavedKhatianProject& project : projects_) {
        auto* row = new QWidget();
        framework::setKey(row, QStringLiteral("khatian-project-") + QString::number(index));
        // Each project in its own rounded box.
        row->setAttribute(Qt::WA_StyledBackground, true);
        // The # selector matches a widget's object name, so this style relies on setKey having
        // given the row that name. It also keeps the border and background off the texts and
        // buttons inside the row.
        row->setStyleSheet(QStringLiteral("#khatian-project-%1 { background: #F8FAFC; border: 1px "
                                          "solid #E2E8F0; border-radius: 12px; }")
                               .arg(index));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 6, 6, 6);
        auto* texts = new QVBoxLayout();
        auto* name = new KitText(QString::fromStdString(project.name), row);
        name->setMaxLines(1);
        name->setTextFont(kitFont(this, 15, kitweight::semibold));
        texts->addWidget(name);
        auto* when = new KitText(projectSavedText(project.savedAt), row);
        when->setTextFont(kitFont(this, 12));
        when->setColour(kitColor(kitcolor::slate));
        texts->addWidget(when);
        line->addLayout(texts, 1);
        // Copied for the button, because a reload replaces projects_ and a reference into it would
        // dangle while the old row waits for deletion.
        const KhatianDraft draft = project.data;
        // Load: a folder in indigo on a pale indigo tile; delete: an outlined bin in red on a
        // pale red tile; both 38 square.
        auto* open = new ToolIconButton(
            namedFontIcon("folder", QColor(0x4F, 0x46, 0xE5), 20),
            [this, draft] {
                // Looks up load_ at the moment of the tap, so an action set later through
                // setLoadAction also applies to rows already on screen. The plain this is enough
                // here, as the button sits inside the panel and is destroyed with it.
                if (load_) load_(draft);
            },
            QStringLiteral("লোড"), QColor(0x4F, 0x46, 0xE5));
        open->setSurface(QColor(0xEE, 0xF2, 0xFF), QColor(0xEE, 0xF2, 0xFF));
        open->setFixedSize(38, 38);
        framework::setKey(open, QStringLiteral("khatian-project-open-") + QString::number(index));
        line->addWidget(open);
        const std::string projectName = project.name;
        auto* remove = new ToolIconButton(
            namedFontIcon("delete_outline", QColor(0xDC, 0x26, 0x26), 20),
            [this, projectName] { deleteProject(projectName); }, QStringLiteral("ডিলিট"),
            QColor(0xDC, 0x26, 0x26));
        remove->setSurface(QColor(0xFE, 0xF2, 0xF2), QColor(0xFE, 0xF2, 0xF2));
        remove->setFixedSize(38, 38);
        framework::setKey(remove,
                          QStringLiteral("khatian-project-delete-") + QString::number(index));
        line->addWidget(remove);
        listLayout_->addWidget(row);
        ++index;
    }
}

}  // namespace quillmark::khatian
