/*
 * Builds a scrolling column of cards from the pad library and turns clicks on them into opening,
 * renaming, copying and deleting. reload() drops the held lists and defers load() to the next
 * event-loop turn; rebuild() then makes the whole column anew from loading_, lastWork_ and pads_.
 * The library is reached through a PdPadLibrary made from the controller at the moment of use, so
 * the panel holds plain copies of the entries. Dialog answers and deferred steps can arrive after
 * the panel is gone, so they check a QPointer or are tied to its lifetime. A successful rename,
 * copy or delete ends in reload() instead of editing the lists in place.
 */
#include "tools/print_desk/screen/pd_recent_work.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/images/image_decoding.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_pad_library.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/print_desk_screen.h"

namespace quillmark::printdesk {

namespace {

// The same colour as the #0F766E border of the last-work card, whose caption is written in it.
const QColor kAccent(0x0F, 0x76, 0x6E);

// The transparent background matters: content_ sets its background without a selector, which Qt
// passes down to the children, so a label on a white card would otherwise be painted in the page's
// colour.
QLabel* textLabel(const QString& text, double size, bool bold, QWidget* parent,
                  const QString& colour = QStringLiteral("#0F172A")) {
    auto* label = new QLabel(text, parent);
    label->setFont(printDeskFont(size, bold));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1; background:transparent;").arg(colour));
    return label;
}

// A card of the list: a tap opens it; a right click or a long press asks for its menu.
class RecentCard : public QFrame {
  public:
    static constexpr int kLongPressMs = 500;

    // Either callback may be empty. An empty menu is how the last-work card is made to ignore
    // right clicks and long presses.
    RecentCard(std::function<void()> tap, std::function<void()> menu, QWidget* parent)
        : QFrame(parent), tap_(std::move(tap)), menu_(std::move(menu)) {
        setCursor(Qt::PointingHandCursor);
        hold_.setSingleShot(true);
        hold_.setInterval(kLongPressMs);
        QObject::connect(&hold_, &QTimer::timeout, this, [this] {
            // Without a menu pressed_ stays true, so on such a card even a long hold still ends as
            // a tap on release.
            if (!pressed_ || !menu_) return;
            // The press became a long press: its release opens nothing.
            pressed_ = false;
            menu_();
        });
    }

  protected:
    // Pressing another button during a left press clears pressed_, which cancels the tap and makes
    // the running timer do nothing. Accepting the event keeps it from going on to the parent.
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        if (pressed_) hold_.start();
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        hold_.stop();
        // A release outside the card is no tap, so the user can still back out by dragging away.
        // The flag is read here before the next line clears it.
        const bool tapped =
            pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
        pressed_ = false;
        event->accept();
        // The tap comes last because openEntry() rebuilds the column, which hides this card and
        // queues its deletion.
        if (tapped && tap_) tap_();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        event->accept();
        if (menu_) menu_();
    }

  private:
    std::function<void()> tap_;
    std::function<void()> menu_;
    QTimer hold_;
    bool pressed_ = false;
};

QFont extraBold(double size) {
    QFont font = printDeskFont(size, true);
    font.setWeight(QFont::ExtraBold);
    return font;
}

// Pads with a zero on the left: 7 becomes "07" and 12 stays "12". Longer numbers are not cut.
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Calendar days count, not elapsed hours: an entry of 23:59 seen two minutes later at 00:01 has a
// difference of 1 and reads as yesterday. An entry dated after today gives a negative difference
// and falls through to the full date.
QString recentWorkDateText(const QDateTime& updatedAt, const QDateTime& now) {
    const QDate day = updatedAt.date();
    const qint64 difference = day.daysTo(now.date());
    const QString time = twoDigits(updatedAt.time().hour()) + QLatin1Char(':') +
                         twoDigits(updatedAt.time().minute());
    QString text;
    if (difference == 0) {
        text = QStringLiteral("আজ ") + time;
    } else if (difference == 1) {
        text = QStringLiteral("গতকাল ") + time;
    } else {
        text = twoDigits(day.day()) + QLatin1Char('/') + twoDigits(day.month()) + QLatin1Char('/') +
               QString::number(day.year()) + QLatin1Char(' ') + time;
    }
    // The digits are converted last, after padding and joining, so the date and the time go
    // through one conversion whichever branch was taken.
    return formatBengaliDigits(text);
}

QString recentWorkPaperLabel(const std::string& paper, bool landscape) {
    QString label = QString::fromStdString(paper).toUpper();
    if (landscape) label += QStringLiteral(" আড়াআড়ি");
    return label;
}

// Several stored names may share one display name. The table is built on the first call and kept;
// a name without an entry is shown as stored.
QString recentWorkSourceLabel(const std::string& sourceTool) {
    static const std::map<std::string, const char*> labels{
        {"measure_primer", "Primer Measure"},
        {"measure_advance", "Primer Measure (Advance)"},
        {"primer_advance", "Primer Measure (Advance)"},
        {"freeform_divider", "Freeform Divider"},
        {"rescaler", "তুলনামূলক রিস্কেলার"},
        {"map_splice", "ম্যাপ স্প্লাইস"},
        {"hand_sketch_digital_report", "হাতে আঁকা নকশা"},
        {"tetrawise", "Tetrawise"},
        {"land_measurement", "জমি পরিমাপ"},
        {"", "প্রিন্ট ডেস্ক"},
        {"print_desk", "প্রিন্ট ডেস্ক"},
        {"print_desk_v2", "প্রিন্ট ডেস্ক"},
    };
    const auto it = labels.find(sourceTool);
    return it == labels.end() ? QString::fromStdString(sourceTool) : QString::fromUtf8(it->second);
}

// Lays out the fixed frame and starts the first load. The controller is kept by reference and must
// outlive the panel. The lists are still empty when the constructor returns, since load() needs a
// turn of the event loop.
RecentWorkPanel::RecentWorkPanel(PdController& controller, Opened opened,
                                 std::function<void()> newPad, QWidget* parent)
    : QFrame(parent),
      controller_(controller),
      opened_(std::move(opened)),
      newPad_(std::move(newPad)),
      clock_([] { return QDateTime::currentDateTime(); }) {
    framework::setKey(this, QStringLiteral("pd-recent-work"));
    // Lets the panel take the keyboard focus, without which keyPressEvent() would not see F5.
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("pd-recent-work"));
    // The id selector keeps this background on the panel itself; a bare QFrame rule would also
    // reach the cards and the labels, which are QFrames too.
    setStyleSheet(QStringLiteral("QFrame#pd-recent-work{background:#F8FAF9;}"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport. With the horizontal bar off, long texts have
    // to wrap downward instead of widening the column.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    content_ = new QWidget();
    content_->setStyleSheet(QStringLiteral("background:#F8FAF9;"));
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(16, 16, 16, 24);
    column_->setSpacing(10);
    scroll->setWidget(content_);
    // Must come last: reload() calls rebuild() at once, and that works on content_ and column_.
    reload();
}

// A new clock changes nothing but the date texts, so the column is rebuilt from the lists already
// held, without reading the library.
void RecentWorkPanel::setClock(Clock clock) {
    clock_ = std::move(clock);
    rebuild();
}

void RecentWorkPanel::reload() {
    // A pad's picture may have changed under the same id, so the cached ones are dropped together
    // with the lists.
    previews_.clear();
    loading_ = true;
    lastWork_.reset();
    pads_.clear();
    // Takes a new number for this load. After two quick calls the timers hold, say, 4 and 5 while
    // the member is 5: the first finds no match and leaves the reading to the second.
    const std::uint64_t generation = ++loadGeneration_;
    rebuild();
    // The lists come on the next turn so that the loading state is shown first; a newer reload
    // replaces an older one.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == loadGeneration_) load();
    });
}

void RecentWorkPanel::load() {
    const PdPadLibrary library = PdPadLibrary::of(controller_);
    // Both reads share one try block, so a failure of list() also drops a last work that was read
    // just before it. The panel shows either the full result or an empty library.
    try {
        lastWork_ = library.lastWork();
        pads_ = library.list();
    } catch (...) {
        // A library that cannot be read shows as empty.
        lastWork_.reset();
        pads_.clear();
    }
    // Cleared after success and failure alike, otherwise the progress bar would stay when the
    // library cannot be read.
    loading_ = false;
    rebuild();
}

// Fetches a pad's picture on first use and keeps it until the next reload(). A missing or
// undecodable picture is kept too, as an empty value, so the many rebuilds do not try it again.
// The last work is answered without a lookup and gets a sign on its card.
std::optional<QPixmap> RecentWorkPanel::preview(const PdPad& entry) {
    if (entry.isLastWork) return std::nullopt;
    auto it = previews_.find(entry.id);
    if (it == previews_.end()) {
        std::optional<QPixmap> picture;
        if (const auto bytes = PdPadLibrary::of(controller_).loadPreview(entry.id)) {
            const QImage image = decodeImageBytes(
                reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
            if (!image.isNull()) picture = QPixmap::fromImage(image);
        }
        it = previews_.emplace(entry.id, std::move(picture)).first;
    }
    return it->second;
}

// Makes the card of one entry. The callbacks hold their own copy of the entry, because reload()
// empties lastWork_ and pads_ while cards made from them are still waiting to be deleted.
QWidget* RecentWorkPanel::card(const PdPad& entry, QWidget* parent) {
    const bool last = entry.isLastWork;
    const QString id = QString::fromStdString(entry.id);
    std::function<void()> menu;
    // Rename, copy and delete work on a saved pad's id, so the last work is given no menu.
    if (!last) menu = [this, entry] { showPadMenu(entry); };
    auto* frame = new RecentCard([this, entry] { openEntry(entry); }, std::move(menu), parent);
    const QString key =
        last ? QStringLiteral("pd-recent-last-work") : QStringLiteral("pd-recent-card-") + id;
    framework::setKey(frame, key);
    // Scoped to the card itself so that its texts keep no border.
    frame->setStyleSheet(
        (last ? QStringLiteral("QFrame#%1{background:#ECFDF5; border:1.5px solid #0F766E; "
                               "border-radius:14px;}")
              : QStringLiteral("QFrame#%1{background:white; border:1px solid #D5DBD6; "
                               "border-radius:14px;}"))
            .arg(key));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 10, 12, 10);
    row->setSpacing(12);

    auto* picture = new QLabel(frame);
    framework::setKey(picture, QStringLiteral("pd-recent-preview"));
    picture->setFixedSize(84, 64);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral(
        "background:white; border:1px solid #E2E8F0; border-radius:8px; color:#64748B;"));
    if (const auto pixmap = preview(entry)) {
        // The label is 84 by 64 with a border of 1 on each side, which leaves 82 by 62. The aspect
        // ratio is kept: a picture of 200 by 100 is scaled by 0.41 to 82 by 41.
        picture->setPixmap(pixmap->scaled(82, 62, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture->setProperty("hasPreview", true);
    } else {
        showSign(picture, last ? QStringLiteral("history") : QStringLiteral("description"), 30,
                 QColor(0x64, 0x74, 0x8B));
        picture->setProperty("hasPreview", false);
    }
    row->addWidget(picture, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    if (last) {
        texts->addWidget(textLabel(QStringLiteral("শেষ কাজ (স্বয়ংক্রিয় সংরক্ষণ)"), 11.5, true, frame,
                                   kAccent.name()));
    }
    // At most two lines, cut with an ellipsis.
    auto* name = new PdElidedLabel(QString::fromStdString(entry.name), 2, frame);
    name->setFont(extraBold(15));
    name->setStyleSheet(QStringLiteral("color:#0F172A; background:transparent;"));
    framework::setKey(name, QStringLiteral("pd-recent-name"));
    texts->addWidget(name);
    auto* source =
        textLabel(QStringLiteral("কোন টুল থেকে: ") + recentWorkSourceLabel(entry.sourceTool), 12,
                  false, frame, QStringLiteral("#475569"));
    framework::setKey(source, QStringLiteral("pd-recent-source"));
    texts->addWidget(source);
    // The clock is read while the card is built, so a card left standing past midnight keeps its
    // "today" until the next rebuild.
    auto* when = textLabel(recentWorkDateText(entry.updatedAt, clock_()) + QStringLiteral(" · ") +
                               recentWorkPaperLabel(entry.paper, entry.landscape),
                           12, false, frame, QStringLiteral("#475569"));
    framework::setKey(when, QStringLiteral("pd-recent-when"));
    texts->addWidget(when);
    // The texts take the width left between the fixed preview and the chevron, which keeps the
    // chevron at the right edge.
    row->addLayout(texts, 1);

    auto* chevron = new QLabel(frame);
    framework::setKey(chevron, QStringLiteral("pd-recent-chevron"));
    chevron->setStyleSheet(QStringLiteral("background:transparent;"));
    showSign(chevron, QStringLiteral("chevron_right"), 24, QColor(0x94, 0xA3, 0xB8));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    return frame;
}

// Makes the column again from the current state. It is often called from inside a click on one of
// the widgets it replaces, so it must not destroy them on the spot.
void RecentWorkPanel::rebuild() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        // An item taken from the layout belongs to the caller, but deleting it does not delete its
        // widget. The widget is hidden now, so that old and new never show together, and goes with
        // deleteLater(), after its running handler has returned. The closing stretch has no
        // widget.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    auto* title = textLabel(QStringLiteral("সাম্প্রতিক প্রজেক্ট"), 19, true, content_);
    title->setFont(extraBold(19));
    column_->addWidget(title);
    // The line under the title, its lines 1.4 of the font's size apart.
    const QString help = QStringLiteral(
        "কম্পিউটারে সংরক্ষিত প্যাড — ক্লিক করলে খুলবে, মাউসের ডান বোতামে ক্লিক করলে "
        "নাম বদল / কপি / মুছুন।");
    // The text is escaped before it goes into the markup, so a character such as < in it would
    // appear as itself and not start a tag.
    auto* helpLine = textLabel(
        QStringLiteral("<div style=\"line-height:140%;\">%1</div>").arg(help.toHtmlEscaped()), 12.5,
        false, content_, QStringLiteral("#475569"));
    framework::setKey(helpLine, QStringLiteral("pd-recent-help"));
    helpLine->setTextFormat(Qt::RichText);
    column_->addWidget(helpLine);

    PdActionButtonSpec create;
    create.label = QStringLiteral("নতুন প্যাড");
    create.icon = QStringLiteral("note_add");
    create.primary = true;
    create.key = QStringLiteral("pd-recent-new");
    create.action = [this] {
        if (newPad_) newPad_();
    };
    PdActionButtonSpec resume;
    resume.label = QStringLiteral("শেষ কাজ খুলুন");
    resume.icon = QStringLiteral("history");
    resume.key = QStringLiteral("pd-recent-open-last");
    // The button gets an action once a last work has been loaded; while loading, or with no last
    // work, it has none.
    if (!loading_ && lastWork_) {
        resume.action = [this] {
            // Tested again at the click, since lastWork_ is emptied by reload() and may differ
            // from what it was when the button was made.
            if (lastWork_) openEntry(*lastWork_);
        };
    }
    column_->addWidget(new PdButtonRow(
        {new PdActionButton(std::move(create)), new PdActionButton(std::move(resume))}, 10,
        content_));

    if (loading_) {
        auto* progress = new QProgressBar(content_);
        framework::setKey(progress, QStringLiteral("pd-recent-loading"));
        // A range from 0 to 0 makes Qt show a busy bar without a percentage, as the length of the
        // load is unknown.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(6);
        column_->addWidget(progress);
    } else {
        if (lastWork_) column_->addWidget(card(*lastWork_, content_));
        // The notice depends on the saved pads alone, so it can stand below a last-work card.
        if (pads_.empty()) {
            auto* empty = new QWidget(content_);
            framework::setKey(empty, QStringLiteral("pd-recent-empty"));
            auto* col = new QVBoxLayout(empty);
            col->setContentsMargins(0, 24, 0, 24);
            auto* icon = new QLabel(empty);
            framework::setKey(icon, QStringLiteral("pd-recent-empty-icon"));
            icon->setAlignment(Qt::AlignCenter);
            showSign(icon, QStringLiteral("folder_open"), 40, QColor(0x94, 0xA3, 0xB8));
            col->addWidget(icon);
            auto* none = textLabel(QStringLiteral("এখনো কোনো সংরক্ষিত প্যাড নেই"), 14, true, empty);
            none->setAlignment(Qt::AlignCenter);
            col->addWidget(none);
            auto* hint = textLabel(QStringLiteral("প্যাড তৈরি করে \"সেভ\" চাপলে এখানে দেখাবে"), 12.5,
                                   false, empty, QStringLiteral("#64748B"));
            hint->setAlignment(Qt::AlignCenter);
            col->addWidget(hint);
            column_->addWidget(empty);
        }
        for (const PdPad& pad : pads_) column_->addWidget(card(pad, content_));
    }
    // Takes up the spare height, so that a short list stays at the top instead of being spread
    // over the panel.
    column_->addStretch(1);
}

// Opens the entry through openPadEntry() and reports success to opened_. When that returns false
// or throws, the panel stays, is rebuilt and accepts another tap.
void RecentWorkPanel::openEntry(const PdPad& entry) {
    if (opening_) return;
    opening_ = true;
    rebuild();
    // The opening runs on the next turn: a second tap before it finishes finds the flag set.
    QPointer<RecentWorkPanel> self(this);
    // The entry may live in the closure of the card that was just hidden, or be lastWork_ itself.
    // The timer therefore takes a copy that lasts until the next turn.
    QTimer::singleShot(0, this, [self, entry] {
        if (!self) return;
        bool opened = false;
        try {
            opened = openPadEntry(self->controller_, entry);
        } catch (...) {
            opened = false;
        }
        // Reset before opened_ runs, because the panel may no longer exist afterwards, and also
        // after a failure, because a flag left set would block later openings.
        self->opening_ = false;
        if (opened && self->opened_) {
            self->opened_(entry);
            return;  // the screen may have let go of this panel
        }
        self->rebuild();
    });
}

// The sheet answers with the key of the chosen row, and the matching method runs once the sheet is
// destroyed. The pad is copied into the callbacks, so a reload while the menu is open does not
// invalidate it.
void RecentWorkPanel::showPadMenu(const PdPad& pad) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("pd-pad-menu");
    options.background = QColor(Qt::white);
    options.topRadius = 20;
    QPointer<RecentWorkPanel> self(this);
    const QString name = QString::fromStdString(pad.name);
    // The sheet's content, so that the chosen action waits until the sheet has gone.
    auto shown = std::make_shared<QPointer<QWidget>>();
    framework::showAppBottomSheet(
        this,
        [name, shown](QWidget* parent) -> QWidget* {
            auto* sheet = new QWidget(parent);
            *shown = sheet;
            auto* column = new QVBoxLayout(sheet);
            column->setContentsMargins(16, 12, 16, 16);
            auto* heading = textLabel(name, 15, true, sheet);
            heading->setFont(extraBold(15));
            framework::setKey(heading, QStringLiteral("pd-pad-menu-title"));
            column->addWidget(heading);
            const struct {
                const char* key;
                const char* icon;
                const char* label;
                const char* colour;
            } rows[] = {
                {"rename", "edit", "নাম বদলান", "#0F172A"},
                {"copy", "content_copy", "কপি করুন", "#0F172A"},
                {"delete", "delete", "মুছে ফেলুন", "#DC2626"},
            };
            for (const auto& r : rows) {
                auto* button = new QPushButton(QString::fromUtf8(r.label), sheet);
                button->setIcon(namedFontIcon(r.icon, QColor(QLatin1String(r.colour)), 20));
                button->setIconSize(QSize(20, 20));
                framework::setKey(button, QStringLiteral("pd-pad-menu-") + QLatin1String(r.key));
                button->setFont(printDeskFont(14));
                button->setFlat(true);
                button->setStyleSheet(QStringLiteral("text-align:left; padding:10px; color:%1;")
                                          .arg(QLatin1String(r.colour)));
                // Made a QString here because the answer is read back with any_cast, which needs
                // the exact type; a QLatin1String or a char pointer would not be recognised.
                const QString choice = QLatin1String(r.key);
                QObject::connect(button, &QPushButton::clicked, sheet, [sheet, choice] {
                    framework::closeModal(sheet, std::any(choice));
                });
                column->addWidget(button);
            }
            return sheet;
        },
        options)
        .then([self, pad, shown](const std::any& answer) {
            // The pointer form gives null instead of throwing when the answer is empty or of
            // another type, so an answer without a choice ends here.
            const auto* choice = std::any_cast<QString>(&answer);
            if (!self || !choice) return;
            const QString picked = *choice;
            // The panel is tested again inside, since it can disappear between the answer and the
            // moment the action runs.
            const auto run = [self, pad, picked] {
                if (!self) return;
                if (picked == QLatin1String("rename")) self->askRename(pad);
                if (picked == QLatin1String("copy")) self->copyEntry(pad);
                if (picked == QLatin1String("delete")) self->deleteEntry(pad);
            };
            // The sheet is on its way out: a dialog opened while it still slides away would
            // leave it standing, so the chosen action runs once the sheet has gone.
            if (QWidget* sheet = shown->data()) {
                // The destroyed signal comes while the sheet is still being torn down, so the
                // action waits one more turn. With the panel as the receiver, the connection ends
                // if the panel goes first.
                QObject::connect(sheet, &QObject::destroyed, self,
                                 [run] { QTimer::singleShot(0, run); });
            } else {
                // The sheet is already gone, yet the action still goes through the event loop, so
                // that it does not open a dialog from within the answer handler.
                QTimer::singleShot(0, self, run);
            }
        });
}

// Asks for the name and leaves the work to renameEntry(). Cancel closes the dialog without a
// value, which arrives as no name and changes nothing.
void RecentWorkPanel::askRename(const PdPad& pad) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-rename-dialog");
    options.maxWidth = 420;
    QPointer<RecentWorkPanel> self(this);
    const QString current = QString::fromStdString(pad.name);
    framework::showAppDialogFor<QString>(
        this,
        [current](QWidget* parent) -> QWidget* {
            auto* box = new QWidget(parent);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(20, 18, 20, 14);
            column->setSpacing(12);
            auto* title = textLabel(QStringLiteral("নাম বদলান"), 16, true, box);
            title->setFont(extraBold(16));
            column->addWidget(title);
            auto* field = new QLineEdit(current, box);
            framework::setKey(field, QStringLiteral("pd-rename-field"));
            field->setFont(printDeskFont(14));
            column->addWidget(field);
            auto* buttons = new QHBoxLayout();
            buttons->addStretch(1);
            auto* cancel = new QPushButton(QStringLiteral("বাতিল"), box);
            framework::setKey(cancel, QStringLiteral("pd-rename-cancel"));
            auto* save = new QPushButton(QStringLiteral("সংরক্ষণ"), box);
            framework::setKey(save, QStringLiteral("pd-rename-save"));
            QObject::connect(cancel, &QPushButton::clicked, box,
                             [box] { framework::closeModal(box); });
            QObject::connect(save, &QPushButton::clicked, box,
                             [box, field] { framework::closeModal(box, std::any(field->text())); });
            // Enter goes through the save button, so both ways of confirming give the same answer.
            QObject::connect(field, &QLineEdit::returnPressed, save, &QPushButton::click);
            buttons->addWidget(cancel);
            buttons->addWidget(save);
            column->addLayout(buttons);
            // Runs after this builder has returned, so the focus is set once the box has been
            // handed to the dialog. Selecting the old name lets typing replace it.
            QTimer::singleShot(0, field, [field] {
                field->setFocus();
                field->selectAll();
            });
            return box;
        },
        options)
        .then([self, pad](const std::optional<QString>& name) {
            if (self && name) self->renameEntry(pad, *name);
        });
}

// Blanks around the name are cut, and a name of nothing but blanks leaves the pad as it was. A
// refusal or an exception from the library also ends here, before the open page or the lists are
// touched.
void RecentWorkPanel::renameEntry(const PdPad& pad, const QString& name) {
    const std::string trimmed = name.trimmed().toStdString();
    if (trimmed.empty()) return;
    try {
        if (!PdPadLibrary::of(controller_).rename(pad.id, trimmed)) return;
    } catch (...) {
        return;
    }
    PdDocument& page = controller_.document;
    // The page in the editor carries its own title. When the renamed pad is the one open there,
    // the title is changed as well and the autosave scheduled, so that page and library agree.
    if (jsonText(page.padId) == pad.id) {
        page.padTitle = trimmed;
        controller_.refreshView();
        controller_.scheduleAutosave();
    }
    reload();
}

// The message and the reload follow a successful copy; after a failure the list stands as it was.
// The reload is what brings the new pad into view.
void RecentWorkPanel::copyEntry(const PdPad& pad) {
    try {
        if (!PdPadLibrary::of(controller_).copy(pad.id)) return;
    } catch (...) {
        return;
    }
    controller_.flashStatus(std::string("কপি তৈরি হয়েছে"));
    reload();
}

void RecentWorkPanel::deleteEntry(const PdPad& pad) {
    // The question comes before the library is touched, and a refusal leaves the pad, the lists
    // and the status line alone.
    if (!controller_.confirm("\"" + pad.name + "\" প্যাডটি মুছে ফেলবেন?")) return;
    try {
        if (!PdPadLibrary::of(controller_).remove(pad.id)) return;
    } catch (...) {
        return;
    }
    controller_.flashStatus(std::string("প্যাড মুছে ফেলা হয়েছে"));
    reload();
}

void RecentWorkPanel::keyPressEvent(QKeyEvent* event) {
    // The desktop stand-in for pulling the list down: F5 loads it again.
    if (event->key() == Qt::Key_F5) {
        reload();
        return;
    }
    // Other keys keep their usual handling; F5 returned above and is not passed on.
    QFrame::keyPressEvent(event);
}

// Both tests apply to an element: one lying outside the body does not count even if the template
// did not place it, and a template part inside the body does not count either. A design page with
// nothing but its template parts is thus free to be replaced.
bool holdsUsersWork(const PdDocument& page) {
    if (page.isBlankPad()) return true;
    // The frame's own parts are placed by the template; what lies in the body besides them was
    // put there by the user (a drawing, a picture, a text).
    return std::any_of(page.elements.begin(), page.elements.end(), [](const PdElement& element) {
        return element.isInBody() && !element.isTemplatePart();
    });
}

void installRecentWorkStartScreen() {
    setPrintDeskStartScreenBuilder(
        [](PdController& controller, std::function<void()> leave, QWidget* parent) -> QWidget* {
            PdController* c = &controller;
            // The controller is held as a pointer by the new-pad callback, which runs long after
            // this builder has returned. An opened entry needs nothing further here, so its
            // callback just leaves the start screen.
            return new RecentWorkPanel(
                controller, [leave](const PdPad&) { leave(); },
                [c, leave] {
                    // A new pad replaces the autosaved last work, whose unsaved changes would be
                    // lost: with last work that holds something of the user's, the user is asked
                    // first. An empty page has nothing to lose and is replaced without a word.
                    const bool ask =
                        PdPadLibrary::of(*c).lastWork().has_value() && holdsUsersWork(c->document);
                    // The revision tells whether a new pad was really made: if it is unchanged
                    // after startNewPad(), for instance because the user declined, the start
                    // screen stays.
                    const int before = c->revision;
                    startNewPad(*c, ask);
                    if (c->revision != before) leave();
                },
                parent);
        });
}

}  // namespace quillmark::printdesk
