/*
 * Lets the user tick which items go to Print Desk and returns the ticked ids as a future.
 * choosePrintDeskItems answers at once for a list of one or none; otherwise it opens a bottom
 * sheet holding a PrintDeskPickSheet. The sheet and the future's continuation share one
 * PrintDeskPickChoice, which is how the answer leaves the sheet. Ticks, row presses and quick
 * choices change only the selection in that record, then call refresh, which redraws the rows and
 * the send button from it. The answer is a set of ids only if the send button marked the choice as
 * confirmed.
 */
#include "storage/handoffs/print_desk_pick.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"

namespace quillmark {

namespace {

// The send button's icon-font glyph: the magic wand, or the scissors of a split.
const char* sendIconName(PrintDeskPickIcon icon) {
    return icon == PrintDeskPickIcon::split ? "content_cut" : "auto_fix_high";
}

// A line, a circle or a polygon.
const char* itemIconName(const PrintDeskPickItem& item) {
    // The line flag is tested first, so an item flagged both line and circle shows as a line, in
    // step with the counting and the plots-only choice, which look at isLine alone.
    if (item.isLine) return "timeline";
    if (item.isCircle) return "panorama_fish_eye";
    return "pentagon";
}

QFont weighted(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// An item's row: a press anywhere on it ticks or unticks the item.
class PickRow : public QFrame {
  public:
    PickRow(std::function<void()> toggle, QWidget* parent)
        : QFrame(parent), toggle_(std::move(toggle)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Accepting the press makes this row the receiver of the matching release; an ignored press
    // would pass on to the parent and the release below would not arrive here.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // The toggle waits for a left-button release inside the row, so pressing and then dragging
        // off the row leaves the item as it was.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && toggle_) {
            toggle_();
        }
    }

  private:
    std::function<void()> toggle_;
};

QPushButton* chip(const QString& text, const QString& key, const PrintDeskPickPalette& palette,
                  QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    framework::setKey(button, key);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px "
                       "solid %3; border-radius: 14px; padding: 4px 12px; }")
            .arg(palette.entry.name(), palette.text.name(), palette.border.name()));
    return button;
}

}  // namespace

std::set<std::string> initialPickSelection(const std::vector<PrintDeskPickItem>& items,
                                           bool selectAllFallback) {
    std::set<std::string> selection;
    for (const PrintDeskPickItem& item : items) {
        if (item.preselected) selection.insert(item.id);
    }
    // The fallback counts only when nothing was preselected: of three items with one preselected,
    // just that one is ticked; with none preselected, all three are, or none if the fallback is
    // off.
    if (selection.empty() && selectAllFallback) {
        for (const PrintDeskPickItem& item : items) selection.insert(item.id);
    }
    return selection;
}

PrintDeskPickSheet::PrintDeskPickSheet(std::vector<PrintDeskPickItem> items,
                                       PrintDeskPickOptions options,
                                       std::shared_ptr<PrintDeskPickChoice> choice, QWidget* parent)
    : QWidget(parent),
      items_(std::move(items)),
      options_(std::move(options)),
      choice_(std::move(choice)) {
    framework::setKey(this, QStringLiteral("print-desk-pick-sheet"));
    const PrintDeskPickPalette& palette = options_.palette;
    // Circles count as plots here, since everything that is not a line does. The two counts decide
    // whether the plots-only choice is offered.
    for (const PrintDeskPickItem& item : items_) {
        if (item.isLine) {
            ++lines_;
        } else {
            ++plots_;
        }
    }
    setAutoFillBackground(true);
    // The local `palette` hides QWidget::palette(), hence the explicit `this->`.
    QPalette own = this->palette();
    own.setColor(QPalette::Window, palette.sheet);
    setPalette(own);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);

    auto* title = new QLabel(options_.title, this);
    framework::setKey(title, QStringLiteral("print-desk-pick-title"));
    title->setFont(weighted(16, QFont::ExtraBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(palette.text.name()));
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* message = new QLabel(options_.message, this);
    framework::setKey(message, QStringLiteral("print-desk-pick-message"));
    message->setWordWrap(true);
    message->setFont(weighted(12, QFont::Medium));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(palette.muted.name()));
    layout->addWidget(message);

    // The quick choices scroll sideways when the sheet is narrow.
    auto* chipStrip = new QScrollArea(this);
    chipStrip->setFrameShape(QFrame::NoFrame);
    chipStrip->setWidgetResizable(true);
    chipStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipStrip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* chipHost = new QWidget(chipStrip);
    auto* chips = new QHBoxLayout(chipHost);
    chips->setContentsMargins(0, 0, 0, 0);
    QPushButton* all =
        chip(QStringLiteral("সব"), QStringLiteral("print-desk-pick-all"), palette, this);
    connect(all, &QPushButton::clicked, this, [this] { selectWhere(false, true); });
    chips->addWidget(all);
    // With a single kind present this choice would match "all" or "none", so it appears only for a
    // mixed list.
    if (plots_ > 0 && lines_ > 0) {
        QPushButton* onlyPlots =
            chip(QStringLiteral("শুধু প্লট"), QStringLiteral("print-desk-pick-plots"), palette, this);
        connect(onlyPlots, &QPushButton::clicked, this, [this] { selectWhere(true, false); });
        chips->addWidget(onlyPlots);
    }
    QPushButton* none =
        chip(QStringLiteral("কোনোটাই না"), QStringLiteral("print-desk-pick-none"), palette, this);
    connect(none, &QPushButton::clicked, this, [this] { selectWhere(false, false); });
    chips->addWidget(none);
    chips->addStretch(1);
    chipStrip->setWidget(chipHost);
    // The sheet's own colour shows behind the choices, not the window's grey: the scroll area
    // would paint its viewport and (from setWidget on) the row itself.
    chipStrip->viewport()->setAutoFillBackground(false);
    chipHost->setAutoFillBackground(false);
    // The row must be filled before its size hint is read. The vertical scroll bar is off, so the
    // strip has to be at least as tall as the chips: a hint of 30 gives a strip of 44, which
    // leaves space for the sideways scroll bar.
    chipStrip->setFixedHeight(chipHost->sizeHint().height() + 14);
    layout->addWidget(chipStrip);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(6);
    for (const PrintDeskPickItem& item : items_) {
        // Both handlers of the row capture their own copy of the id, so neither depends on the
        // loop variable.
        const std::string id = item.id;
        auto* frame =
            new PickRow([this, id] { setTicked(id, !choice_->selection.contains(id)); }, list);
        framework::setKey(frame, QString::fromStdString("print-desk-pick-entry-" + item.id));
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(10);
        // The tick box, the kind's icon in the accent colour, then the label and its detail.
        auto* box = new QCheckBox(frame);
        framework::setKey(box, QString::fromStdString("print-desk-pick-item-" + item.id));
        box->setAccessibleName(item.label);
        row->addWidget(box, 0, Qt::AlignVCenter);
        auto* glyph = new QLabel(frame);
        framework::setKey(glyph, QString::fromStdString("print-desk-pick-icon-" + item.id));
        glyph->setPixmap(namedFontIcon(itemIconName(item), palette.accent, 20).pixmap(20, 20));
        // The icon and the texts let the mouse through, so a click on them reaches the row; the
        // tick box keeps its own clicks, which therefore toggle once and not twice.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* label = new QLabel(item.label, frame);
        framework::setKey(label, QString::fromStdString("print-desk-pick-label-" + item.id));
        label->setFont(weighted(14, QFont::Bold));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(palette.text.name()));
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
        if (!item.detail.isEmpty()) {
            auto* detail = new QLabel(item.detail, frame);
            framework::setKey(detail, QString::fromStdString("print-desk-pick-detail-" + item.id));
            detail->setFont(weighted(12, QFont::Medium));
            detail->setStyleSheet(QStringLiteral("color: %1;").arg(palette.muted.name()));
            detail->setWordWrap(true);
            detail->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(detail);
        }
        row->addLayout(texts, 1);
        listLayout->addWidget(frame);
        // Only user clicks get this far, because refresh blocks the box's signals while it sets
        // the tick.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setTicked(id, on); });
        rows_.push_back(Row{item.id, box, frame});
    }
    // Keeps the rows at the top at their natural height when the list is shorter than the sheet.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"), this);
    framework::setKey(cancel, QStringLiteral("print-desk-pick-cancel"));
    // Closing without setting `confirmed` is what makes this a cancel; the selection itself is
    // left as it stands.
    connect(cancel, &QPushButton::clicked, this, [this] { framework::closeModal(this); });
    buttons->addWidget(cancel, 1);
    send_ = new QPushButton(this);
    framework::setKey(send_, QStringLiteral("print-desk-pick-send"));
    send_->setIcon(namedFontIcon(sendIconName(options_.icon), QColor(Qt::white), 18));
    send_->setIconSize(QSize(18, 18));
    send_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: "
                       "10px; padding: 8px 16px; font-weight: 700; } "
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(palette.accent.name(), palette.border.name(), palette.muted.name()));
    connect(send_, &QPushButton::clicked, this, [this] {
        // An empty selection is never confirmed, even though refresh already disables the button
        // in that case.
        if (choice_->selection.empty()) return;
        // Must be set before closing, as the continuation in choosePrintDeskItems reads it once
        // the sheet is done.
        choice_->confirmed = true;
        framework::closeModal(this);
    });
    // The send button is twice as wide as the cancel button.
    buttons->addWidget(send_, 2);
    layout->addLayout(buttons);
    // Comes last because refresh needs send_ and the filled rows_; it puts the initial selection
    // into boxes that were created unticked.
    refresh();
}

// The selection is a set, so setting a state it already has changes nothing, and items sharing an
// id are ticked together and counted once.
void PrintDeskPickSheet::setTicked(const std::string& id, bool ticked) {
    if (ticked) {
        choice_->selection.insert(id);
    } else {
        choice_->selection.erase(id);
    }
    refresh();
}

// Replaces the whole selection: (false, true) takes every item, (true, false) every item that is
// not a line, and (false, false) leaves it empty.
void PrintDeskPickSheet::selectWhere(bool onlyPlots, bool all) {
    choice_->selection.clear();
    for (const PrintDeskPickItem& item : items_) {
        if (all || (onlyPlots && !item.isLine)) choice_->selection.insert(item.id);
    }
    refresh();
}

void PrintDeskPickSheet::refresh() {
    const PrintDeskPickPalette& palette = options_.palette;
    for (const Row& row : rows_) {
        const bool ticked = choice_->selection.contains(row.id);
        if (row.box->isChecked() != ticked) {
            // Without the blocker, setChecked would emit toggled, which calls setTicked and so
            // enters refresh again from inside this loop.
            const QSignalBlocker quiet(row.box);
            row.box->setChecked(ticked);
        }
        // The rule is tied to the frame's object name because QLabel is a QFrame too; a bare
        // QFrame selector would also draw the border around the row's labels.
        row.frame->setStyleSheet(
            QStringLiteral(
                "QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 12px; }")
                .arg(row.frame->objectName(), palette.entry.name(), ticked ? "2" : "1",
                     (ticked ? palette.accent : palette.border).name()));
    }
    const auto count = static_cast<qsizetype>(choice_->selection.size());
    send_->setEnabled(count > 0);
    // With three items ticked the button shows the count in Bengali digits, then "টি " and
    // confirmLabel; with none it asks for at least one.
    send_->setText(count > 0 ? formatBengaliDigits(QString::number(count)) + QStringLiteral("টি ") +
                                   options_.confirmLabel
                             : QStringLiteral("অন্তত ১টি বাছুন"));
}

framework::Future<std::optional<std::set<std::string>>> choosePrintDeskItems(
    QWidget* context, std::vector<PrintDeskPickItem> items, PrintDeskPickOptions options) {
    using Answer = std::optional<std::set<std::string>>;
    // There is nothing to choose between, so no sheet opens. A lone item is returned even if not
    // preselected, and an empty list gives an empty set, which callers must tell apart from the
    // nullopt of a cancel.
    if (items.size() <= 1) {
        std::set<std::string> every;
        for (const PrintDeskPickItem& item : items) every.insert(item.id);
        return framework::readyFuture<Answer>(Answer(std::move(every)));
    }
    auto choice = std::make_shared<PrintDeskPickChoice>();
    // The selection and the sheet's background are read here, before items and options are moved
    // into the builder below.
    choice->selection = initialPickSelection(items, options.selectAllFallback);

    framework::BottomSheetOptions sheet;
    sheet.maxWidth = 640;
    sheet.topRadius = 18;
    sheet.background = options.palette.sheet;
    sheet.fullHeight = true;
    sheet.key = QStringLiteral("print-desk-pick");
    const QWidget* window = context ? context->window() : nullptr;
    // The sheet's content takes at most 85 % of the window's height, so 680 for a window of 800;
    // without a context there is no cap.
    const int maxHeight = window ? static_cast<int>(window->height() * 0.85) : QWIDGETSIZE_MAX;
    auto builder = [items = std::move(items), options = std::move(options), choice,
                    maxHeight](QWidget* parent) -> QWidget* {
        // The lambda is not mutable, so items and options are copied into the sheet and the
        // builder keeps its own.
        auto* content = new PrintDeskPickSheet(items, options, choice, parent);
        content->setMaximumHeight(std::max(1, maxHeight));
        return content;
    };
    return framework::showAppBottomSheet(context, std::move(builder), std::move(sheet))
        .then([choice](const std::any&) -> Answer {
            // The sheet's own result is ignored: however it was closed, anything but the send
            // button leaves `confirmed` unset and gives nullopt.
            if (!choice->confirmed) return std::nullopt;
            return choice->selection;
        });
}

}  // namespace quillmark
