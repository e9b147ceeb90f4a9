/*
 * Shows the stored memos as cards below a banner, a draft notice, totals, search and filters, and
 * starts the actions on them. The widget frame is created once; later changes in the store, the
 * search text or a filter ask for a rebuild, which recomputes the shown memos and refills the
 * slots of the frame. The editor, header picker and help are reached through opener functions
 * registered from outside, and their buttons do nothing until those are set. Dialogs and sheets
 * answer later, and their continuations then change the store or open the editor.
 */
#include "memo/memo_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/text_field.h"
#include "memo/memo_controls.h"
#include "memo/memo_editor_logic.h"
#include "memo/memo_output.h"
#include "memo/memo_page.h"
#include "memo/memo_qt_text.h"
#include "memo/memo_sheets.h"
#include "memo/memo_store.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

namespace {

// The opener lives in a function-local static, created on first use, so a setter may run during
// start-up in any order. It is returned by reference because the setter assigns through it. Until
// then it is an empty function, which callers must test before calling. The two functions below
// work the same way.
MemoEditorOpener& editorOpener() {
    static MemoEditorOpener opener;
    return opener;
}

MemoHeaderPickerOpener& headerPickerOpener() {
    static MemoHeaderPickerOpener opener;
    return opener;
}

MemoHelpOpener& helpOpener() {
    static MemoHelpOpener opener;
    return opener;
}

QColor rgb(QRgb value) {
    return kitColor(value);
}

KitText* listText(const QString& value, double size, int weight, QRgb colour, QWidget* parent,
                  int maxLines = 0) {
    auto* label = new KitText(value, parent);
    label->setTextFont(kitFont(parent, size, weight));
    label->setColour(rgb(colour));
    label->setMaxLines(maxLines);
    return label;
}

// A rounded box painted with a fill and an optional border.
class RoundBox : public QWidget {
  public:
    RoundBox(QColor fill, std::optional<QColor> border, double radius, QWidget* parent = nullptr)
        : QWidget(parent), fill_(std::move(fill)), border_(std::move(border)), radius_(radius) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(border_ ? QPen(*border_, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill_);
        // The half-pixel inset centres the one-pixel border on whole pixels and keeps its outer
        // edge inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

  private:
    QColor fill_;
    std::optional<QColor> border_;
    double radius_;
};

// The teal hero card with its diagonal gradient.
class HeroCard : public QWidget {
  public:
    explicit HeroCard(QWidget* parent = nullptr) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(0x08, 0x2F, 0x2C));
        gradient.setColorAt(0.58, QColor(0x0F, 0x76, 0x6E));
        gradient.setColorAt(1, QColor(0x14, 0xB8, 0xA6));
        painter.setPen(Qt::NoPen);
        // The shadow is painted first, in translucent teal, and the gradient card goes over it.
        // The card stops 3 pixels above the widget's bottom while the shadow reaches it, so a thin
        // strip stays visible. The layout's bottom margin of 23 is the usual 20 plus these 3.
        painter.setBrush(QColor(0x0F, 0x76, 0x6E, 40));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 4, -2, 0), 22, 22);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -3), 22, 22);
    }
};

// A small pill with a label.
QWidget* pill(const QString& label, QRgb colour, QRgb background, const QString& key,
              QWidget* parent) {
    auto* box = new RoundBox(rgb(background), std::nullopt, 10, parent);
    // The key names the box, and the same key with "-text" names its label, so both can be found
    // separately.
    box->setObjectName(key);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 2);
    auto* t = listText(label, 11, kitweight::semibold, colour, box, 1);
    t->setObjectName(key + QStringLiteral("-text"));
    row->addWidget(t);
    return box;
}

// The text colour and the background of one pill, chosen together so that they stay readable.
struct PillColours {
    QRgb text;
    QRgb background;
};

PillColours paymentColours(PaymentStatus status) {
    switch (status) {
        case PaymentStatus::paid:
            return {0xFF166534, 0xFFDCFCE7};
        case PaymentStatus::partial:
            return {0xFF92400E, 0xFFFEF3C7};
        case PaymentStatus::due:
            return {0xFF991B1B, 0xFFFEE2E2};
    }
    // Reached only if the status holds a value outside the three cases; it gives plain dark text
    // on white.
    return {0xFF0F1B2D, 0xFFFFFFFF};
}

// A pill chip of the filter rows: ink with white text when selected, white with a hairline
// border otherwise.
class FilterChip : public PressableCard {
  public:
    FilterChip(const QString& label, bool selected, Callback onTap, QWidget* parent)
        : PressableCard(nullptr, std::move(onTap), 17, parent), label_(label), selected_(selected) {
        // The height of 34 goes with the corner radius of 17 passed to the base, which makes the
        // ends half circles.
        setFixedHeight(34);
    }
    // The selection is fixed at construction. A tap does not repaint this chip as selected; it
    // changes the filter, and the rebuild creates new chips.
    bool selected() const { return selected_; }
    QSize sizeHint() const override {
        // The text width plus 14 pixels on each side. It must be measured with the same font that
        // paintEvent uses, or the label would no longer fit its pill.
        return {QFontMetrics(kitFont(this, 13, kitweight::semibold)).horizontalAdvance(label_) + 28,
                34};
    }
    // The minimum equals the hint so the row layout cannot squeeze a chip below its label; a row
    // that is too long scrolls instead.
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Applied before any drawing, so the pill and its label move together while pressed.
        pressTransform(painter);
        painter.setPen(selected_ ? QPen(Qt::NoPen) : QPen(rgb(kitcolor::hairline), 1));
        painter.setBrush(selected_ ? rgb(0xFF0F1B2D) : QColor(Qt::white));
        // The radius is 17 less the half-pixel inset of the rectangle.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16.5, 16.5);
        painter.setFont(kitFont(this, 13, kitweight::semibold));
        painter.setPen(selected_ ? QColor(Qt::white) : rgb(0xFF4A5A70));
        painter.drawText(rect(), Qt::AlignCenter, label_);
    }

  private:
    QString label_;
    bool selected_;
};

}  // namespace

// Replaces the earlier opener, if any. Passing an empty function makes openMemoEditor return
// without doing anything.
void setMemoEditorOpener(MemoEditorOpener opener) {
    editorOpener() = std::move(opener);
}

void setMemoHeaderPickerOpener(MemoHeaderPickerOpener opener) {
    headerPickerOpener() = std::move(opener);
}

void setMemoHelpOpener(MemoHelpOpener opener) {
    helpOpener() = std::move(opener);
}

QStringList memoListHelpSteps() {
    return {
        QStringLiteral("প্রথমবার উপরের ব্যাজ বাটনে চাপ দিয়ে হেডারের পরিচিতি ঠিক করুন — Print Desk-র "
                       "প্রোফাইল এক চাপে ব্যবহার করা যায়।"),
        QStringLiteral("\"নতুন মেমো\" চাপুন। গ্রাহক, কাজের অবস্থা, নির্ধারিত তারিখ ও Follow-up লিখুন।"),
        QStringLiteral(
            "কাজের তালিকায় preset থেকে এক চাপে কাজ যোগ করুন; দর বসালে মোট নিজেই হিসাব হবে।"),
        QStringLiteral("কিস্তিতে টাকা নিলে \"পেমেন্ট\" যোগ করুন — পরিশোধ ও বাকি নিজে থেকে মিলবে।"),
        QStringLiteral("জমির তফসিল ও বিস্তারিত মন্তব্য (bold, heading, রং) চাইলে দিন।"),
        QStringLiteral("পাঁচটি ডিজাইন বা নিজের accent রং বেছে \"প্রিভিউ\" দেখুন, তারপর প্রিন্ট, PDF "
                       "সেভ/শেয়ার বা ছবি করুন।"),
        QStringLiteral("লেখার মাঝে বেরিয়ে গেলেও Draft এই কম্পিউটারে নিরাপদ থাকে — \"চালিয়ে যান\" "
                       "চাপলেই ফিরে আসবে।"),
        QStringLiteral("মেমোগুলো শুধু এই কম্পিউটারেই থাকে, ইন্টারনেট ছাড়াই কাজ করে।"),
    };
}

// ---- state ----

MemoListPageState::MemoListPageState(MemoStore* store) : store_(store ? store : &memoStore()) {}

MemoListPageState::~MemoListPageState() = default;

// Each listener only asks for a rebuild, so no widget is filled from inside a store notification.
// The page is created here because build fills slots that must already exist. Loading completes
// later, and its continuation asks for one more rebuild so the loaded memos and draft appear.
void MemoListPageState::initState() {
    keep(store_->memos.listen([this] { markNeedsRebuild(); }));
    keep(store_->draft.listen([this] { markNeedsRebuild(); }));
    keep(search_.listen([this] { markNeedsRebuild(); }));
    createPage();
    store_->ensureMemoStoreLoaded().then(guarded([this] { markNeedsRebuild(); }));
}

void MemoListPageState::dispose() {
    // This subscription is held in its own member and not through keep, so it is released by hand.
    // Its callback holds a plain pointer to the search field and must not run once that field is
    // gone.
    searchSub_.reset();
}

// The order matters: the query is copied into the filters first, the shown memos are computed from
// them, and fillListSlots then reads both. The search text lives in search_, so filters_.query is
// only its copy for this build.
void MemoListPageState::build() {
    filters_.query = search_.value();
    shown_ = filterAndSortMemos(store_->memos.value(), filters_);
    fillDraftSlot();
    fillListSlots();
}

void MemoListPageState::setPaymentFilter(std::optional<PaymentStatus> payment) {
    // No value means no restriction on payment. The change is made inside setState so that a
    // rebuild follows it.
    setState([&] { filters_.payment = payment; });
}

void MemoListPageState::setWorkFilter(std::optional<WorkStatus> work) {
    setState([&] { filters_.work = work; });
}

void MemoListPageState::setSort(MemoSort sort) {
    setState([&] { filters_.sort = sort; });
}

// Runs once, from initState. It creates the parts that stay for the life of the page: the banner,
// the search card and the empty slot widgets. fillDraftSlot and fillListSlots later replace only
// what is inside the slots, and they rely on the box layouts installed here.
void MemoListPageState::createPage() {
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);

    auto* hero = new HeroCard();
    hero->setObjectName(QStringLiteral("memo-list-hero"));
    auto* heroColumn = new QVBoxLayout(hero);
    heroColumn->setContentsMargins(20, 20, 20, 23);
    heroColumn->setSpacing(6);
    // The small overline caption is set widely spaced.
    auto* overline = listText(QStringLiteral("PROFESSIONAL SURVEY DOCUMENT"), 11, kitweight::bold,
                              0xFF99F6E4, hero);
    overline->setTextFont(kitFont(hero, 11, kitweight::bold, 1.6));
    heroColumn->addWidget(overline);
    heroColumn->addWidget(
        listText(QStringLiteral("সার্ভেয়ার মেমো তৈরি"), 22, kitweight::bold, 0xFFFFFFFF, hero));
    heroColumn->addWidget(
        listText(QStringLiteral("কাজের হিসাব, তফসিল ও মন্তব্যসহ পরিচ্ছন্ন A4 মেমো তৈরি, "
                                "সংরক্ষণ এবং পুনরায় সম্পাদনা করুন।"),
                 13, kitweight::regular, 0xFFD8FFFA, hero));

    draftSlot_ = new QWidget();
    draftSlot_->setObjectName(QStringLiteral("memo-list-draft-slot"));
    // Constructing a layout with a widget installs it on that widget, which is why the next line
    // can fetch it with layout(). The other slots are set up the same way.
    new QVBoxLayout(draftSlot_);
    draftSlot_->layout()->setContentsMargins(0, 12, 0, 0);

    // The search card stays across rebuilds so typing keeps its focus.
    auto* searchRow = new QWidget();
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 2, 8, 2);
    searchLayout->setSpacing(8);
    auto* searchIcon = new QLabel(searchRow);
    searchIcon->setPixmap(memoIcon(MemoIcon::search, rgb(0xFF8B98AC), 20).pixmap(20, 20));
    searchLayout->addWidget(searchIcon);
    auto* field = new framework::TextField(searchRow);
    field->setObjectName(QStringLiteral("memo-list-search"));
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    field->setPlaceholderText(QStringLiteral("মেমো, গ্রাহক বা মোবাইল খুঁজুন"));
    field->setFont(kitFont(searchRow, 15));
    field->setMinimumHeight(44);
    searchLayout->addWidget(field, 1);
    // Typing flows from the field into search_, which triggers the rebuild through its listener in
    // initState. The listener below covers the other direction, when code changes search_.
    QObject::connect(field, &framework::TextField::edited, field,
                     [this](const QString& value) { search_.setValue(value); });
    searchSub_ = search_.listen([this, field] {
        // The comparison matters while typing: search_ then already equals the field's text, and
        // calling setText anyway would throw the cursor to the end of the line.
        if (field->text() != search_.value()) field->setText(search_.value());
    });
    // The button changes only search_; the listener above then empties the field and the list
    // rebuilds unfiltered by text.
    auto* clear = new ToolIconButton(
        memoIcon(MemoIcon::close, rgb(0xFF8B98AC)), [this] { search_.setValue(QString()); },
        QStringLiteral("মুছুন"));
    clear->setObjectName(QStringLiteral("memo-list-search-clear"));
    searchLayout->addWidget(clear);
    // Remembered because each rebuild of the list shows or hides the button according to whether
    // there is a query.
    searchClear_ = clear;
    searchCard_ = new ToolCard(searchRow, QMargins(0, 0, 0, 0));
    searchCard_->setObjectName(QStringLiteral("memo-list-search-card"));

    controlsSlot_ = new QWidget();
    controlsSlot_->setObjectName(QStringLiteral("memo-list-controls"));
    auto* controlsLayout = new QVBoxLayout(controlsSlot_);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(0);
    totalsSlot_ = new QWidget(controlsSlot_);
    new QVBoxLayout(totalsSlot_);
    totalsSlot_->layout()->setContentsMargins(0, 0, 0, 12);
    filtersSlot_ = new QWidget(controlsSlot_);
    new QVBoxLayout(filtersSlot_);
    filtersSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    // The search card stands between two slots that are refilled. Totals and filters have separate
    // slots so that either can be cleared without touching the card.
    controlsLayout->addWidget(totalsSlot_);
    controlsLayout->addWidget(searchCard_);
    controlsLayout->addWidget(filtersSlot_);
    cardsSlot_ = new QWidget();
    cardsSlot_->setObjectName(QStringLiteral("memo-list-cards"));
    new QVBoxLayout(cardsSlot_);
    cardsSlot_->layout()->setContentsMargins(0, 12, 0, 0);
    // The cast is valid because this slot was given a QVBoxLayout just above; the fill functions
    // depend on the same fact.
    static_cast<QVBoxLayout*>(cardsSlot_->layout())->setSpacing(10);

    list_ = new ToolPageList({hero, draftSlot_, controlsSlot_, cardsSlot_}, true);

    auto* badge = new ToolIconButton(
        memoIcon(MemoIcon::badge, rgb(memocolour::accent)), [this] { openHeaderPicker(); },
        QStringLiteral("পরিচিতি"), rgb(memocolour::accent));
    badge->setObjectName(QStringLiteral("memo-list-header-button"));
    auto* newMemo = new ToolPrimaryButton(
        QStringLiteral("নতুন মেমো"), memoIcon(MemoIcon::add, Qt::white), [this] { startNewMemo(); },
        rgb(memocolour::accent));
    newMemo->setObjectName(QStringLiteral("memo-list-new"));

    ToolPageConfig config;
    config.title = QStringLiteral("সার্ভেয়ার মেমো");
    config.subtitle = QStringLiteral("কাজের হিসাব, তফসিল ও মন্তব্যসহ A4 মেমো");
    config.body = list_;
    // The new-memo button sits in the bottom bar and not in the list, so it is there even when
    // there are no memos.
    config.bottomBar = newMemo;
    config.onHelp = [this] { showHelp(); };
    config.actions = {badge};
    page_ = new ToolPage(std::move(config));
    layout->addWidget(page_);
}

// Rebuilds the banner from the store's draft on every build. The slot is cleared first, so a draft
// that was resumed, replaced or discarded leaves no old banner behind.
void MemoListPageState::fillDraftSlot() {
    auto* layout = static_cast<QVBoxLayout*>(draftSlot_->layout());
    clearLayout(layout);
    const std::optional<MemoDraft>& draft = store_->draft.value();
    // Without a draft the whole slot is hidden, so its top margin of 12 takes no room in the list.
    draftSlot_->setVisible(draft.has_value());
    if (!draft) return;
    auto* banner = new RoundBox(rgb(0xFFECFDF8), rgb(0xFF99E1D5), 16);
    banner->setObjectName(QStringLiteral("memo-list-draft"));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* tile = new QLabel(banner);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setAttribute(Qt::WA_StyledBackground, true);
    tile->setStyleSheet(QStringLiteral("background:#CCFBF1;border-radius:12px;"));
    tile->setPixmap(memoIcon(MemoIcon::history, rgb(0xFF0F766E), 20).pixmap(20, 20));
    row->addWidget(tile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(listText(QStringLiteral("অসম্পূর্ণ মেমো পাওয়া গেছে"), 14, kitweight::semibold,
                              0xFF0F1B2D, banner));
    auto* when = listText(QStringLiteral("শেষ autosave: ") + q(memoDraftTimeText(draft->savedAt)),
                          12, kitweight::regular, 0xFF4A5A70, banner);
    when->setObjectName(QStringLiteral("memo-list-draft-time"));
    texts->addWidget(when);
    row->addLayout(texts, 1);
    // Resuming acts at once, while the discard button beside it leads to a confirmation because it
    // loses the draft.
    auto* resume = new ToolPrimaryButton(
        QStringLiteral("চালিয়ে যান"), QIcon(), [this] { resumeMemoDraft(); }, rgb(0xFF0F766E));
    resume->setObjectName(QStringLiteral("memo-list-draft-resume"));
    resume->setFixedWidth(120);
    row->addWidget(resume, 0, Qt::AlignVCenter);
    auto* discard = new ToolIconButton(
        memoIcon(MemoIcon::deleteBin, rgb(0xFFBE123C)), [this] { discardMemoDraft(); },
        QStringLiteral("মুছুন"), rgb(0xFFBE123C));
    discard->setObjectName(QStringLiteral("memo-list-draft-discard"));
    discard->setSurface(rgb(0xFFFFF1F2), rgb(0xFFFFF1F2));
    row->addWidget(discard, 0, Qt::AlignVCenter);
    layout->addWidget(banner);
}

// Builds a caption over a row of chips that scrolls sideways. The selected argument is an index
// into options, and onSelect receives the index of the tapped chip; turning an index into a filter
// value is left to the caller.
QWidget* MemoListPageState::chipRow(const QString& label, const QStringList& options, int selected,
                                    std::function<void(int)> onSelect, const QString& key) {
    auto* box = new QWidget();
    box->setObjectName(key);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(6);
    column->addWidget(listText(label, 12, kitweight::semibold, 0xFF8B98AC, box));
    auto* strip = new QWidget();
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (int i = 0; i < options.size(); ++i) {
        // The callback and index are captured by value because the chip outlives this loop and
        // this call.
        auto* chip = new FilterChip(
            options[i], i == selected, [onSelect, i] { onSelect(i); }, strip);
        chip->setObjectName(key + QStringLiteral("-%1").arg(i));
        row->addWidget(chip);
    }
    // The stretch takes the spare width, so a short row keeps its chips at the left and at their
    // own size.
    row->addStretch(1);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Read after the chips are added, since the hint depends on them. Chips of 34 with no margins
    // give a height of 38.
    scroll->setFixedHeight(strip->sizeHint().height() + 4);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the strip, which was created without a parent.
    scroll->setWidget(strip);
    // setWidget turns the strip's background fill on; the page shows through it.
    strip->setAutoFillBackground(false);
    column->addWidget(scroll);
    return box;
}

// Has three outcomes: an empty store shows only a notice, a filter that matches nothing shows the
// controls with a notice, and otherwise the controls are followed by one card per shown memo. It
// expects shown_ to be up to date from build.
void MemoListPageState::fillListSlots() {
    const std::vector<SurveyorMemo>& all = store_->memos.value();
    // The search card is kept; the totals and the filter rows are rebuilt.
    auto* totalsLayout = static_cast<QVBoxLayout*>(totalsSlot_->layout());
    auto* controls = static_cast<QVBoxLayout*>(filtersSlot_->layout());
    clearLayout(totalsLayout);
    clearLayout(controls);
    auto* cards = static_cast<QVBoxLayout*>(cardsSlot_->layout());
    clearLayout(cards);

    // The decision rests on all stored memos and not on the shown ones. If the controls vanished
    // when nothing matched, the user could not undo the filter that caused it.
    controlsSlot_->setVisible(!all.empty());
    if (!all.empty()) {
        // Totals cover the whole store, so they do not move when a filter or query changes.
        const MemoTotals totals = memoTotals(all);
        std::vector<GridItem> items{
            {QStringLiteral("মোট মেমো"), formatBengaliDigits(QString::number(totals.count))},
            {QStringLiteral("মোট বাকি"), q(formatTaka(totals.due))}};
        // The third tile appears only when there is something overdue, so a zero is not shown.
        if (totals.overdueFollowUps > 0) {
            items.push_back({QStringLiteral("Follow-up বাকি"),
                             formatBengaliDigits(QString::number(totals.overdueFollowUps)) +
                                 QStringLiteral("টি")});
        }
        auto* grid = new TwoColumnGrid(items);
        grid->setObjectName(QStringLiteral("memo-list-totals"));
        totalsLayout->addWidget(grid);
        searchClear_->setVisible(!search_.value().isEmpty());

        QStringList payments{QStringLiteral("সব")};
        for (PaymentStatus status : kPaymentStatuses) payments << q(paymentStatusLabel(status));
        // Chip 0 stands for all, so a status sits one place after its enum value, and the callback
        // below subtracts that one again. With partial as value 1, chip 2 is selected and a tap on
        // it reads kPaymentStatuses[1]. This holds only while the enum values run from 0 in the
        // array's order.
        const int paymentIndex = filters_.payment ? static_cast<int>(*filters_.payment) + 1 : 0;
        controls->addWidget(chipRow(
            QStringLiteral("পেমেন্ট"), payments, paymentIndex,
            [this](int i) {
                setPaymentFilter(i == 0 ? std::nullopt
                                        : std::optional<PaymentStatus>(kPaymentStatuses[i - 1]));
            },
            QStringLiteral("memo-list-payment")));
        QStringList works{QStringLiteral("সব")};
        for (WorkStatus status : kWorkStatuses) works << q(workStatusLabel(status));
        // The same shift by one as for payment, so the values of WorkStatus must follow the order
        // of kWorkStatuses.
        const int workIndex = filters_.work ? static_cast<int>(*filters_.work) + 1 : 0;
        controls->addWidget(chipRow(
            QStringLiteral("কাজ"), works, workIndex,
            [this](int i) {
                setWorkFilter(i == 0 ? std::nullopt
                                     : std::optional<WorkStatus>(kWorkStatuses[i - 1]));
            },
            QStringLiteral("memo-list-work")));
        QStringList sorts;
        for (MemoSort sort : kMemoSorts) sorts << q(memoSortLabel(sort));
        // A sort is always in force, so there is no chip for none and the index is used without a
        // shift.
        controls->addWidget(chipRow(
            QStringLiteral("সাজান"), sorts, static_cast<int>(filters_.sort),
            [this](int i) { setSort(kMemoSorts[i]); }, QStringLiteral("memo-list-sort")));
        auto* count =
            listText(QStringLiteral("মোট ") + formatBengaliDigits(QString::number(shown_.size())) +
                         QStringLiteral("টি সংরক্ষিত মেমো"),
                     13, kitweight::semibold, 0xFF4A5A70, controlsSlot_);
        count->setObjectName(QStringLiteral("memo-list-count"));
        controls->addSpacing(10);
        controls->addWidget(count);
    }

    if (all.empty() || shown_.empty()) {
        auto* notice = new NoticeBox(
            all.empty()
                ? QStringLiteral("এখনও কোনো মেমো নেই। নিচের বাটনে চাপ দিয়ে প্রথম মেমোটি বানান।")
                : QStringLiteral("এই খোঁজে কোনো মেমো পাওয়া যায়নি।"),
            memoIcon(MemoIcon::bulb, rgb(0xFFB45309)), rgb(0xFFB45309), rgb(0xFFFFF7E6));
        notice->setObjectName(QStringLiteral("memo-list-notice"));
        cards->addWidget(notice);
        // Returns after the notice because there are no cards to add.
        return;
    }
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        // The index is the position in the current order and goes into the card's key, so the same
        // memo may get another key after a sort or filter.
        cards->addWidget(memoCard(shown_[i], static_cast<int>(i)));
    }
}

// Builds one card from top to bottom: title row with status pills, an optional follow-up row, the
// amounts and the buttons. Every named part derives its name from the card's key, such as
// memo-card-0-title for the first card.
QWidget* MemoListPageState::memoCard(const SurveyorMemo& memo, int index) {
    const QString key = QStringLiteral("memo-card-%1").arg(index);
    auto* inside = new QWidget();
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    const QColor accent(memo.accent.red, memo.accent.green, memo.accent.blue);
    auto* icon = new QLabel(inside);
    icon->setFixedSize(38, 38);
    icon->setAlignment(Qt::AlignCenter);
    icon->setAttribute(Qt::WA_StyledBackground, true);
    // The memo's own accent colour is used at full strength for the icon and at an alpha of 26 out
    // of 255, about a tenth, for the tile behind it.
    icon->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,26); border-radius: 11px;")
                            .arg(accent.red())
                            .arg(accent.green())
                            .arg(accent.blue()));
    icon->setPixmap(namedFontIcon("receipt_long", accent, 20).pixmap(20, 20));
    framework::setKey(icon, QStringLiteral("%1-icon").arg(key));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = listText(q(memoCardTitle(memo)), 15, kitweight::bold, 0xFF0F1B2D, inside, 2);
    title->setObjectName(key + QStringLiteral("-title"));
    texts->addWidget(title);
    // The trimmed name only decides whether there is one. A name of blanks gets the placeholder
    // text, while a real name is shown as stored.
    const QString name = q(memo.customer.name).trimmed();
    // The day shown is that of the last update, not the memo's own date. Its microsecond count is
    // divided by 1000 for Qt.
    QStringList parts{name.isEmpty() ? QStringLiteral("গ্রাহকের নাম নেই") : q(memo.customer.name),
                      q(memoDayText(QDateTime::fromMSecsSinceEpoch(
                                        memo.updatedAt.time_since_epoch().count() / 1000)
                                        .date()))};
    if (memo.scheduledDate) parts << QStringLiteral("কাজ ") + q(formatMemoDate(memo.scheduledDate));
    auto* subtitle =
        listText(parts.join(QStringLiteral(" · ")), 12, kitweight::regular, 0xFF8B98AC, inside, 2);
    subtitle->setObjectName(key + QStringLiteral("-subtitle"));
    texts->addWidget(subtitle);
    top->addLayout(texts, 1);
    auto* pills = new QVBoxLayout();
    pills->setSpacing(4);
    // Derived from the amounts at build time, by the same function that the payment filter uses,
    // so pill and filter agree.
    const PaymentStatus payment = paymentStatusOf(memo);
    const PillColours colours = paymentColours(payment);
    pills->addWidget(pill(q(paymentStatusLabel(payment)), colours.text, colours.background,
                          key + QStringLiteral("-payment"), inside),
                     0, Qt::AlignRight);
    pills->addWidget(pill(q(workStatusLabel(memo.workStatus)), 0xFF4338CA, 0xFFEEF2FF,
                          key + QStringLiteral("-work"), inside),
                     0, Qt::AlignRight);
    pills->addStretch(1);
    top->addLayout(pills);
    column->addLayout(top);

    // A memo with no follow-up date gets no row at all. An overdue one changes both colour and
    // weight, so the warning does not depend on colour alone.
    if (memo.nextFollowUp) {
        const bool overdue = followUpOverdue(memo);
        const QRgb colour = overdue ? 0xFFBE123C : 0xFF0F766E;
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        auto* bell = new QLabel(inside);
        bell->setPixmap(memoIcon(MemoIcon::bell, rgb(colour), 16).pixmap(16, 16));
        row->addWidget(bell);
        auto* follow =
            listText(QStringLiteral("Follow-up: ") + q(formatMemoDate(memo.nextFollowUp)), 12.5,
                     overdue ? kitweight::bold : kitweight::semibold, colour, inside);
        follow->setObjectName(key + QStringLiteral("-follow-up"));
        row->addWidget(follow, 1);
        column->addLayout(row);
    }

    auto* amounts = new RoundBox(rgb(0xFFF7FAFC), std::nullopt, 12);
    auto* halves = new QHBoxLayout(amounts);
    halves->setContentsMargins(12, 8, 12, 8);
    const double due = memo.due();
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("মোট"), q(formatTaka(memo.total()))},
        {QStringLiteral("বাকি"), q(formatTaka(due))}};
    for (int half = 0; half < 2; ++half) {
        auto* cell = new QVBoxLayout();
        cell->setSpacing(2);
        cell->addWidget(
            listText(values[half].first, 11.5, kitweight::regular, 0xFF8B98AC, amounts));
        // Only the second half, the due amount, can turn red, and only above zero. A NaN due fails
        // the comparison and stays dark.
        const QRgb colour = half == 1 && due > 0 ? 0xFFB91C1C : 0xFF0F1B2D;
        auto* value = listText(values[half].second, 15, kitweight::bold, colour, amounts, 1);
        value->setObjectName(key + (half == 0 ? QStringLiteral("-total") : QStringLiteral("-due")));
        cell->addWidget(value);
        halves->addLayout(cell, 1);
    }
    column->addWidget(amounts);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    // The button callbacks run long after this call, and the memo passed in is an element of
    // shown_, which the next build replaces. Each callback therefore holds its own copy.
    const SurveyorMemo copy = memo;
    auto* edit = new ToolSecondaryButton(
        QStringLiteral("এডিট"), memoIcon(MemoIcon::edit, rgb(memocolour::accent)),
        [this, copy] { openMemo(copy); }, rgb(memocolour::accent));
    edit->setObjectName(key + QStringLiteral("-edit"));
    // The edit button takes the width the two icon buttons leave.
    edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    actions->addWidget(edit, 1);
    auto* print = new ToolIconButton(
        memoIcon(MemoIcon::printer, rgb(memocolour::accent)), [this, copy] { printMemo(copy); },
        QStringLiteral("প্রিন্ট"), rgb(memocolour::accent));
    print->setObjectName(key + QStringLiteral("-print"));
    actions->addWidget(print);
    auto* more = new ToolIconButton(
        memoIcon(MemoIcon::more, rgb(memocolour::accent)), [this, copy] { showMemoActions(copy); },
        QStringLiteral("আরও"), rgb(memocolour::accent));
    more->setObjectName(key + QStringLiteral("-more"));
    actions->addWidget(more);
    column->addLayout(actions);

    // A tap on the card itself does the same as the edit button.
    auto* card = new ToolCard(inside, QMargins(14, 14, 14, 14), std::nullopt,
                              [this, copy] { openMemo(copy); });
    card->setObjectName(key);
    framework::setKey(card, key);
    return card;
}

// ---- actions ----

void MemoListPageState::openMemoEditor(SurveyorMemo memo, bool isNew, std::string statusText,
                                       bool startDirty) {
    // All paths into the editor meet here: new, stored, duplicated and draft memos. They differ in
    // isNew, in the status text and in startDirty, which is true for a resumed draft and a
    // duplicate and false for the other two.
    const MemoEditorOpener& opener = editorOpener();
    if (!opener) return;
    MemoEditorRequest request{std::move(memo), isNew, std::move(statusText), startDirty};
    // When the editor's result arrives the list is rebuilt whatever the outcome was.
    opener(screen(), request).then(guarded([this] { markNeedsRebuild(); }));
}

void MemoListPageState::startNewMemo() {
    // The start is kept in a closure because it runs either at once or after the user has answered
    // the question about the draft.
    auto begin = guarded([this] {
        SurveyorMemo memo;
        memo.id = newMemoId();
        memo.memoNo = newMemoNumber();
        // A new memo begins with the header profile that is current at this moment, read after any
        // dialog has closed.
        memo.profile = store_->currentHeaderProfile();
        openMemoEditor(std::move(memo), true, "নতুন নথি", false);
    });
    // With no draft waiting there is nothing to lose, so no question is asked.
    if (!store_->draft.value()) {
        begin();
        return;
    }
    confirmMemoAction(screen(), QStringLiteral("নতুন মেমো"),
                      QStringLiteral("একটি অসম্পূর্ণ Draft আছে।"), QStringLiteral("Draft খুলুন"),
                      QStringLiteral("সেটি বাদ দিয়ে নতুন মেমো শুরু করবেন?"))
        .then(guarded([this, begin](bool startFresh) mutable {
            // A false answer does not just close the dialog: it opens the existing draft, as the
            // label of that button says.
            if (!startFresh) {
                resumeMemoDraft();
                return;
            }
            // The old draft is cleared before the editor opens, so the new memo does not start
            // with the previous draft still in the store.
            store_->clearMemoDraft();
            begin();
        }));
}

void MemoListPageState::resumeMemoDraft() {
    // Taken as a copy, so the values used below stay the same even if the store's draft changes
    // meanwhile.
    const std::optional<MemoDraft> draft = store_->draft.value();
    if (!draft) {
        // The draft may have gone since the banner was drawn, so the case is reported and nothing
        // opens.
        framework::showToast(screen(), QStringLiteral("কোনো অসম্পূর্ণ Draft পাওয়া যায়নি।"), true);
        return;
    }
    // Looks for the memo the draft belongs to. It stays empty when the draft has no id, or when no
    // stored memo has that id any more.
    std::optional<SurveyorMemo> stored;
    if (draft->id) {
        for (const SurveyorMemo& memo : store_->memos.value()) {
            if (memo.id == *draft->id) {
                stored = memo;
                break;
            }
        }
    }
    SurveyorMemo copy = copyMemo(draft->memo);
    framework::showToast(screen(), QStringLiteral("সর্বশেষ Draft পুনরুদ্ধার হয়েছে।"));
    if (stored) {
        // The draft's content is kept but given the stored memo's id, so the editor works on that
        // memo and not on a separate one.
        MemoJson json = memoToJson(copy);
        json["id"] = stored->id;
        copy = memoFromJson(json);
    }
    // With a stored memo numbered 1024 the status reads মেমো #১০২৪ · Draft; otherwise it is the
    // plain text for an unfinished draft.
    const std::string status =
        stored
            ? "মেমো #" + formatBengaliDigits(QString::fromStdString(stored->memoNo)).toStdString() +
                  " · Draft"
            : "অসম্পূর্ণ Draft";
    // A draft whose memo was not found opens as new. It starts dirty in both cases, because its
    // content comes from the draft.
    openMemoEditor(std::move(copy), !stored, status, true);
}

void MemoListPageState::discardMemoDraft() {
    confirmMemoAction(screen(), QStringLiteral("মুছে ফেলুন"),
                      QStringLiteral("Device-এ থাকা অসম্পূর্ণ Draft মুছে ফেলবেন?"),
                      QStringLiteral("থাক"), std::nullopt, true)
        .then(guarded([this](bool confirmed) {
            // Everything below waits for a yes; any other answer leaves the draft as it was.
            if (!confirmed) return;
            store_->clearMemoDraft();
            markNeedsRebuild();
            framework::showToast(screen(), QStringLiteral("অসম্পূর্ণ Draft মুছে গেছে।"));
        }));
}

void MemoListPageState::openMemo(const SurveyorMemo& memo) {
    // The editor receives a copy of the memo, and the card's title serves as the status text.
    openMemoEditor(copyMemo(memo), false, memoCardTitle(memo), false);
}

void MemoListPageState::printMemo(const SurveyorMemo& memo) {
    // The profile saved in the memo comes first, so a later change of the default header does not
    // alter how that memo prints.
    const SurveyorProfile profile = memo.profile ? *memo.profile : store_->currentHeaderProfile();
    chooseMemoOutput(screen(), memo, profile);
}

// Works in two steps: the sheet only returns a short answer string, and the continuation performs
// the action after the sheet has closed. This keeps a confirmation or the editor from opening on
// top of the sheet.
void MemoListPageState::showMemoActions(const SurveyorMemo& memo) {
    showMemoSheetFor<std::string>(screen(), [](QWidget* parent) -> QWidget* {
        auto* panel = new QWidget(parent);
        framework::setKey(panel, QStringLiteral("memo-actions-content"));
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(listText(QStringLiteral("মেমো ব্যবস্থাপনা"), 20, kitweight::bold,
                                   memocolour::dark, panel));
        column->addWidget(listText(QStringLiteral("প্রয়োজনীয় কাজটি নির্বাচন করুন"), 13,
                                   kitweight::regular, memocolour::label, panel));
        column->addSpacing(6);
        // Becomes null when the panel is destroyed, so a late tap finds that out and does not
        // touch a deleted widget.
        QPointer<QWidget> guard(panel);
        struct Row {
            MemoIcon icon;
            const char* title;
            const char* subtitle;
            QRgb colour;
            const char* answer;
        };
        // The answers in the last column must match the strings compared in the continuation
        // below; an answer without a branch there would do nothing.
        const Row rows[] = {
            {MemoIcon::copy, "কপি তৈরি", "এই তথ্য দিয়ে নতুন মেমো", memocolour::accent, "duplicate"},
            {MemoIcon::printer, "প্রিন্ট / PDF", "Single অথবা double copy", memocolour::accent,
             "print"},
            {MemoIcon::deleteBin, "মুছে ফেলুন", "স্থায়ীভাবে delete হবে", memocolour::red, "delete"},
        };
        for (const Row& row : rows) {
            // Copied into a std::string so that the callback does not depend on the local table,
            // which ends with this function.
            const std::string answer = row.answer;
            auto* tile = new MemoOptionTile(
                memoIcon(row.icon, rgb(row.colour)), QString::fromUtf8(row.title),
                QString::fromUtf8(row.subtitle),
                [guard, answer] {
                    if (guard) closeMemoSheet(guard, answer);
                },
                rgb(row.colour), panel);
            tile->setObjectName(QStringLiteral("memo-action-") + QString::fromStdString(answer));
            column->addWidget(tile);
        }
        column->addStretch(1);
        return panel;
    }).then(guarded([this, memo](const std::optional<std::string>& choice) {
        // No value means the sheet ended without an answer.
        if (!choice) return;
        if (*choice == "duplicate") {
            // The duplicate is not stored here. It opens as a new memo that already counts as
            // changed.
            openMemoEditor(duplicateMemo(memo), true, "মেমোর কপি", true);
        } else if (*choice == "print") {
            printMemo(memo);
        } else if (*choice == "delete") {
            // Choosing delete does not remove anything yet; deleteMemo asks first.
            deleteMemo(memo);
        }
    }));
}

void MemoListPageState::deleteMemo(const SurveyorMemo& memo) {
    confirmMemoAction(screen(), QStringLiteral("মুছে ফেলুন"),
                      QStringLiteral("মেমোটি স্থায়ীভাবে মুছে ফেলবেন?"), QStringLiteral("থাক"),
                      QStringLiteral("মুছে ফেললে আর ফেরত পাওয়া যাবে না।"), true)
        .then(guarded([this, memo](bool confirmed) {
            if (!confirmed) return;
            // No rebuild is requested here, unlike after discarding a draft; the list refreshes
            // through the listener on the store's memos set up in initState.
            store_->removeMemo(memo);
            framework::showToast(screen(), QStringLiteral("মেমো মুছে ফেলা হয়েছে।"));
        }));
}

void MemoListPageState::openHeaderPicker() {
    const MemoHeaderPickerOpener& opener = headerPickerOpener();
    if (!opener) return;
    // The rebuild follows whether or not another header was chosen. New memos read the current
    // profile when they start, so nothing has to be passed on from here.
    opener(screen()).then(guarded([this] { markNeedsRebuild(); }));
}

void MemoListPageState::showHelp() {
    // Without a registered opener the help button does nothing.
    if (const MemoHelpOpener& opener = helpOpener()) {
        opener(screen(), memoListHelpSteps(), QStringLiteral("মেমো কীভাবে বানাবেন"));
    }
}

// Without a store the page works on the shared one from memoStore(). A store passed in is held as
// a plain pointer, so it must outlive the page.
MemoListPage::MemoListPage(QWidget* context, MemoStore* store)
    : framework::Screen(std::make_unique<MemoListPageState>(store), context) {
    setObjectName(QStringLiteral("surveyor-memo-screen"));
}

}  // namespace quillmark
