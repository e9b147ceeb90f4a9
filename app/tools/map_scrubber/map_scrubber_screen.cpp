/*
 * Builds the screen's widget tree once and then keeps it in step with the state: ScrScreen::build
 * creates the ScrScreenView on its first run and calls refresh() on every run. Values flow from
 * the state's getters into the cards, tiles and buttons, while taps and scrolling flow back as
 * calls on the state. The preview panel moves between the scrolled list and a pinned slot above
 * it, depending on whether a job exists. The chooser methods open a sheet and carry on in then(),
 * where a shared alive flag is tested before the state is touched.
 */
#include "tools/map_scrubber/map_scrubber_screen.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "tools/map_scrubber/scr_cards.h"
#include "tools/map_scrubber/scr_measure_handoff.h"
#include "tools/map_scrubber/scr_preview_panel.h"

namespace quillmark::mapscrubber {

namespace {

constexpr int kPreviewHeightWithoutJob = 250;
constexpr int kPreviewMinHeight = 240;

// One step of the step bar: a 22-pixel circle (accent with the number when current, green with
// a check when done, white with a grey outline when still to come) and its label.
class StepMark : public QWidget {
  public:
    StepMark(int number, const QString& label, QWidget* parent)
        : QWidget(parent), number_(number), label_(label) {
        framework::setKey(this, QStringLiteral("scr-step-%1").arg(number));
        setProperty("stepState", QStringLiteral("todo"));
        setMinimumWidth(60);
    }
    // Derives the mark's state by comparing its own number with the current step: with current =
    // 2, mark 1 is done, mark 2 is current and mark 3 is still to come.
    void setStep(int current) {
        const QString state = number_ == current  ? QStringLiteral("current")
                              : number_ < current ? QStringLiteral("done")
                                                  : QStringLiteral("todo");
        // refresh() calls this on every build, so an unchanged state returns before a repaint is
        // asked for.
        if (property("stepState").toString() == state) return;
        setProperty("stepState", state);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const QString state = property("stepState").toString();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Centred vertically: at the bar's height of 38 the circle starts at y = 8. Dividing by
        // 2.0 keeps the half pixel when the height is odd.
        const QRectF circle(2, (height() - 22) / 2.0, 22, 22);
        const QColor accent = kitColor(kScrAccent);
        const QColor grey = kitColor(kScrGrey);
        if (state == QStringLiteral("current")) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawEllipse(circle);
            p.setPen(Qt::white);
            p.setFont(kitFont(this, 12, kitweight::bold));
            p.drawText(circle, Qt::AlignCenter, kitNumberText(QString::number(number_)));
        } else if (state == QStringLiteral("done")) {
            p.setPen(Qt::NoPen);
            p.setBrush(kitColor(kScrGreen));
            p.drawEllipse(circle);
            QPainterPath tick;
            const QPointF c = circle.center();
            // Three points around the centre make the check: left, the low corner, then the upper
            // right. Positive y offsets point down.
            tick.moveTo(c.x() - 5, c.y());
            tick.lineTo(c.x() - 1.5, c.y() + 3.5);
            tick.lineTo(c.x() + 5, c.y() - 4);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.setPen(QPen(grey, 1.2));
            p.setBrush(Qt::white);
            // The pen is centred on the ellipse's edge, so the half-pixel inset keeps the outline
            // about as large as the filled circles of the other states.
            p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setPen(grey);
            p.setFont(kitFont(this, 12, kitweight::bold));
            p.drawText(circle, Qt::AlignCenter, kitNumberText(QString::number(number_)));
        }
        p.setFont(kitFont(this, 12, kitweight::semibold));
        p.setPen(state == QStringLiteral("current") ? accent
                 : state == QStringLiteral("done")  ? kitColor(kScrInk)
                                                    : grey);
        // The label starts 6 pixels after the circle, at x = 30. At the minimum width of 60 that
        // leaves 30 pixels, and a longer label is cut with an ellipsis.
        const QRectF text(circle.right() + 6, 0, width() - circle.right() - 6, height());
        const QString shown =
            p.fontMetrics().elidedText(label_, Qt::ElideRight, static_cast<int>(text.width()));
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

  private:
    int number_;
    QString label_;
};

// A tile of the bottom bar: the icon over a small label; grey and inert when disabled, tinted
// when selected.
class BarTile : public PressableCard {
  public:
    // The tile starts without a tap action and stays that way until refresh() calls setState().
    BarTile(const char* icon, const QString& label, const QString& key, QWidget* parent)
        : PressableCard(nullptr, nullptr, 12, parent), icon_(icon), label_(label) {
        framework::setKey(this, key);
        scrMarkIcon(this, icon);
        setFixedHeight(54);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setProperty("selected", false);
    }
    // Sets action and selection together. An empty callback is how refresh() makes the tile inert,
    // and the repaint is needed even if only the selection changed.
    void setState(Callback onTap, bool selected) {
        setProperty("selected", selected);
        setOnTap(std::move(onTap));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Applied before anything is drawn, so the tint, icon and label all take the same
        // transform.
        pressTransform(p);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = property("selected").toBool();
        // Inert outranks selected for the ink: a compare tile that is selected while the state is
        // not idle keeps its tinted background but has a grey icon and label.
        const QColor ink = !tappable() ? kitColor(kScrGrey)
                           : selected  ? kitColor(kScrAccent)
                                       : kitColor(kScrInk);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(withOpacity(kitColor(kScrAccent), 0.1));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
        }
        // The icon takes y 7 to 29 and the label y 32 to 50, which fits the fixed height of 54.
        const QRect iconBox((width() - 22) / 2, 7, 22, 22);
        scrIcon(icon_, ink, 22).paint(&p, iconBox);
        p.setPen(ink);
        p.setFont(kitFont(this, 11, kitweight::semibold));
        p.drawText(QRectF(0, 32, width(), 18), Qt::AlignCenter, label_);
    }

    // Kept as a bare pointer and read again at each paint, so the text must outlive the tile. The
    // string literals passed in this file do.
    const char* icon_;
    QString label_;
};

// The texts of the help sheet, in reading order. They quote labels of the bottom bar, such as
// "Primer" and "আগে/পরে", so renaming a tile means changing the text here too.
QStringList howToSteps() {
    return {
        QStringLiteral("প্রথমে ইনপুট (PDF অথবা JPG / PNG) ও আউটপুট ফরম্যাট বেছে নিন।"),
        QStringLiteral("\"ফাইল নিন\" চেপে মৌজা ম্যাপের ফাইলটি দিন। মূল ফাইল কখনো বদলায় না।"),
        QStringLiteral("PDF হলে DPI বাছুন — ৩০০ DPI CAD ও প্রিন্টের জন্য স্ট্যান্ডার্ড। ছবির মূল "
                       "DPI নিজে থেকেই রাখা হয়।"),
        QStringLiteral("ম্যাপ ফ্যাকাশে হলে \"ম্যাপ পরিষ্কার করুন\" চালু করে লাইনের গাঢ়ত্ব ঠিক "
                       "করুন। \"আগে/পরে\" চেপে মিলিয়ে দেখুন।"),
        QStringLiteral("ব্যাকগ্রাউন্ড বাদ দিতে PNG (Transparent) বা TIFF (Transparent) বেছে নিন।"),
        QStringLiteral("ডাউনলোড পূর্ণ রেজোলিউশনে হয়; \"Primer\" চাপলে পরিষ্কার ও মূল ম্যাপ একই "
                       "মাপে Primer Measure-এ যাবে।"),
    };
}

}  // namespace

// ---- view ----

ScrScreenView::ScrScreenView(ScrScreen& state, QWidget* screen)
    : QObject(screen), state_(state), screen_(screen) {
    // The layout is installed on the screen itself and the view is a child object of the screen,
    // so Qt deletes both along with it.
    auto* root = new QVBoxLayout(screen);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header.
    auto* leading = new QLabel();
    leading->setFixedSize(34, 34);
    leading->setAlignment(Qt::AlignCenter);
    leading->setStyleSheet(QStringLiteral("background:#EEF2FF;border-radius:10px;"));
    leading->setPixmap(scrIcon("cleaning_services", kitColor(kScrAccent), 18).pixmap(18, 18));
    scrMarkIcon(leading, "cleaning_services");
    framework::setKey(leading, QStringLiteral("scr-header-tile"));
    const QColor actionInk = kitColor(kScrInk);
    // Undo and redo are built without an action because theirs depends on the history; refresh()
    // sets it. Help is always available and gets its action right here.
    undo_ = new ToolIconButton(scrIcon("undo", actionInk), nullptr, QStringLiteral("Undo"));
    framework::setKey(undo_, QStringLiteral("scr-undo"));
    scrMarkIcon(undo_, "undo");
    redo_ = new ToolIconButton(scrIcon("redo", actionInk), nullptr, QStringLiteral("Redo"));
    framework::setKey(redo_, QStringLiteral("scr-redo"));
    scrMarkIcon(redo_, "redo");
    auto* help = new ToolIconButton(
        scrIcon("help_outline", actionInk), [this] { state_.showHowTo(); },
        QStringLiteral("সাহায্য"));
    framework::setKey(help, QStringLiteral("scr-help"));
    scrMarkIcon(help, "help_outline");
    ToolHeaderBarConfig config;
    config.title = QStringLiteral("Map Converter");
    config.subtitle = QStringLiteral("ম্যাপ স্ক্রাবার · কনভার্ট ও ক্লিন");
    config.leading = leading;
    config.trailing = {undo_, redo_, help};
    config.backTooltip = QStringLiteral("ফিরে যান");
    config.menuTooltip = QStringLiteral("মেনু");
    config.style = ToolHeaderBarStyle::quiet();
    config.titleMaxLines = 2;
    config.subtitleMaxLines = 2;
    config.minimumHeight = 54;
    auto* header = new ToolHeaderBar(config, screen);
    framework::setKey(header, QStringLiteral("scr-header"));
    root->addWidget(header);
    auto* line = new QWidget(screen);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:#E5E7EB;"));
    root->addWidget(line);

    // Step bar.
    auto* stepBar = new QWidget(screen);
    stepBar->setFixedHeight(38);
    framework::setKey(stepBar, QStringLiteral("scr-step-bar"));
    auto* stepRow = new QHBoxLayout(stepBar);
    stepRow->setContentsMargins(12, 0, 12, 0);
    stepRow->setSpacing(6);
    // The loop index picks the label from 0 while the mark's number counts from 1, as
    // state_.step() is compared with that number.
    for (int i = 0; i < 3; ++i) {
        auto* mark = new StepMark(i + 1, QString::fromUtf8(kScrStepLabels[i]), stepBar);
        stepRow->addWidget(mark, 1);
        steps_.push_back(mark);
    }
    root->addWidget(stepBar);

    // Body.
    body_ = new QWidget(screen);
    // The pinned preview's height is a share of the body's height, so the view has to hear of
    // every resize of the body.
    body_->installEventFilter(this);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(12, 8, 12, 0);
    bodyColumn->setSpacing(0);
    // Stays empty until there is a job; arrange() then puts the preview here, above the scroll
    // area, where it does not scroll away with the cards.
    pinned_ = new QVBoxLayout();
    pinned_->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addLayout(pinned_);
    scroll_ = new QScrollArea(body_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    framework::setKey(scroll_, QStringLiteral("scr-controls"));
    auto* listHolder = new QWidget(scroll_);
    list_ = new QVBoxLayout(listHolder);
    list_->setContentsMargins(0, 0, 0, 8);
    list_->setSpacing(0);
    format_ = new ScrFormatCard(state_, listHolder);
    drop_ = new ScrDropZone(state_, listHolder);
    // The wrapper carries the 10-pixel gap below the drop zone. refresh() hides the wrapper rather
    // than the zone, so that the gap disappears as well.
    auto* dropHolder = new QWidget(listHolder);
    auto* dropColumn = new QVBoxLayout(dropHolder);
    dropColumn->setContentsMargins(0, 0, 0, 10);
    dropColumn->addWidget(drop_);
    file_ = new ScrFileCard(state_, listHolder);
    pages_ = new ScrPagesCard(state_, listHolder);
    output_ = new ScrOutputCard(state_, listHolder);
    download_ = new ScrDownloadCard(state_, listHolder);
    // Created here but not yet in a layout; arrange() chooses its place during refresh().
    preview_ = new ScrPreviewPanel(state_, listHolder);
    list_->addWidget(format_);
    list_->addWidget(dropHolder);
    list_->addWidget(file_);
    list_->addWidget(pages_);
    list_->addWidget(output_);
    list_->addWidget(download_);
    // Takes up the spare height, so that a short list of cards stays at the top.
    list_->addStretch(1);
    scroll_->setWidget(listHolder);
    bodyColumn->addWidget(scroll_, 1);
    // Reports each scroll position to the state, from which refresh() restores it. Positions set
    // by refresh() itself are left out through restoringScroll_.
    QObject::connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this](int value) {
                         if (!restoringScroll_) state_.setControlsScroll(value);
                     });
    root->addWidget(body_, 1);

    // Bottom bar.
    auto* bar = new QWidget(screen);
    bar->setObjectName(QStringLiteral("scrBottomBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The selector names the bar's object, which keeps the white background and the top border
    // from being applied to the tiles inside it.
    bar->setStyleSheet(
        QStringLiteral("QWidget#scrBottomBar{background:white;border-top:1px solid #E5E7EB;}"));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 6, 10, 8);
    barRow->setSpacing(6);
    controlsTile_ =
        new BarTile("tune", QStringLiteral("কন্ট্রোল"), QStringLiteral("scr-bar-controls"), bar);
    compareTile_ =
        new BarTile("compare", QStringLiteral("আগে/পরে"), QStringLiteral("scr-bar-compare"), bar);
    primerTile_ =
        new BarTile("straighten", QStringLiteral("Primer"), QStringLiteral("scr-bar-primer"), bar);
    downloadButton_ =
        new ToolPrimaryButton(QStringLiteral("ডাউনলোড"), scrIcon("download", Qt::white), nullptr,
                              kitColor(kScrAccent), bar);
    scrMarkIcon(downloadButton_, "download");
    downloadButton_->setFixedHeight(50);
    framework::setKey(downloadButton_, QStringLiteral("scr-bar-download"));
    barRow->addWidget(controlsTile_, 1);
    barRow->addWidget(compareTile_, 1);
    barRow->addWidget(primerTile_, 1);
    // The stretch factors are 1, 1, 1 and 2, so the download button gets two of five shares of the
    // row's stretch.
    barRow->addWidget(downloadButton_, 2);
    root->addWidget(bar);
}

bool ScrScreenView::eventFilter(QObject* watched, QEvent* event) {
    // Only reacts to the resize and does not consume it: the base class's answer lets the event go
    // on to the body.
    if (watched == body_ && event->type() == QEvent::Resize) sizePreview();
    return QObject::eventFilter(watched, event);
}

void ScrScreenView::sizePreview() {
    if (arrangedWithJob_.value_or(false)) {
        // With a job the preview takes 55 % of the body but at least 240: a body of 600 gives 330,
        // while one of 400 would give 220 and is raised to 240.
        preview_->setFixedHeight(std::max(kPreviewMinHeight, body_->height() * 55 / 100));
    } else {
        preview_->setFixedHeight(kPreviewHeightWithoutJob);
    }
}

void ScrScreenView::arrange(bool withJob) {
    // Called on every refresh, so it returns when the arrangement already fits. Otherwise the
    // preview would be taken out and reinserted each time.
    if (arrangedWithJob_ == withJob) return;
    arrangedWithJob_ = withJob;
    // Taken out of both layouts without asking which one holds it; removing a widget that a layout
    // does not contain does nothing.
    pinned_->removeWidget(preview_);
    list_->removeWidget(preview_);
    if (withJob) {
        preview_->setParent(body_);
        pinned_->addWidget(preview_);
    } else {
        preview_->setParent(list_->parentWidget());
        // Index 2 lies after the format card (0) and the drop zone's wrapper (1), so the preview
        // comes directly before the file card.
        list_->insertWidget(2, preview_);
    }
    // QWidget::setParent hides a widget when its parent changes, so it must be shown again.
    preview_->show();
    // Has to come after arrangedWithJob_ is set, because the height rule is chosen by that value.
    sizePreview();
}

void ScrScreenView::scrollControlsToTop() {
    if (!scroll_->isVisible()) return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    const auto duration = kitDuration(scroll_, std::chrono::milliseconds(320));
    // With no time to animate, the list jumps straight to the top.
    if (duration.count() <= 0) {
        bar->setValue(0);
        return;
    }
    // No start value is set, so the animation begins at the current position. Each step passes
    // through the valueChanged handler and so reaches the state too, which keeps a refresh halfway
    // through from pulling the list back. The animation deletes itself when it ends.
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(static_cast<int>(duration.count()));
    animation->setEndValue(0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScrScreenView::refresh() {
    const bool withJob = static_cast<bool>(state_.job());
    // Goes first, so the preview sits in its right place before the panels are updated and shown
    // or hidden.
    arrange(withJob);
    const ScrRecipeHistory& history = state_.history();
    // An empty history gives an empty callback, which makes the button inert. This has to precede
    // the opacity loop below, since that asks tappable().
    undo_->setOnTap(history.undo.empty() ? PressableCard::Callback()
                                         : PressableCard::Callback([this] { state_.undo(); }));
    redo_->setOnTap(history.redo.empty() ? PressableCard::Callback()
                                         : PressableCard::Callback([this] { state_.redo(); }));
    undo_->setProperty("active", !history.undo.empty());
    redo_->setProperty("active", !history.redo.empty());
    // An inert action is drawn at 45 % opacity.
    for (ToolIconButton* action : {undo_, redo_}) {
        // The cast relies on no other kind of effect being set on these buttons. The effect is
        // created on the first refresh and reused later; the button owns it.
        auto* dim = static_cast<QGraphicsOpacityEffect*>(action->graphicsEffect());
        if (!dim) {
            dim = new QGraphicsOpacityEffect(action);
            action->setGraphicsEffect(dim);
        }
        dim->setOpacity(action->tappable() ? 1.0 : 0.45);
    }
    // The list holds plain QWidget pointers; the cast is valid because the constructor adds
    // nothing but StepMark objects to it.
    for (QWidget* step : steps_) static_cast<StepMark*>(step)->setStep(state_.step());

    format_->refresh();
    drop_->parentWidget()->setVisible(!withJob);
    drop_->refresh();
    file_->setVisible(withJob);
    if (withJob) file_->refresh();
    // A choice of page makes sense from two pages on, so a job with a single page keeps this card
    // hidden.
    pages_->setVisible(withJob && state_.pageCount() > 1);
    if (withJob) pages_->refresh();
    output_->refresh();
    download_->setVisible(withJob);
    if (withJob) download_->refresh();
    preview_->refresh();

    // Compare, Primer and download are offered only while this holds; Primer also needs a plan.
    // The controls tile merely scrolls and therefore always works.
    const bool idle = state_.idleWithJob();
    static_cast<BarTile*>(controlsTile_)->setState([this] { scrollControlsToTop(); }, false);
    static_cast<BarTile*>(compareTile_)
        ->setState(idle ? PressableCard::Callback([this] { state_.toggleCompare(); })
                        : PressableCard::Callback(),
                   state_.view().compare);
    static_cast<BarTile*>(primerTile_)
        ->setState(idle && state_.plan()
                       ? PressableCard::Callback([this] { state_.sendToPrimerMeasure(); })
                       : PressableCard::Callback(),
                   false);
    downloadButton_->setAction(
        idle ? PressableCard::Callback([this] { state_.exportCurrentPage(1.0); })
             : PressableCard::Callback());

    QScrollBar* bar = scroll_->verticalScrollBar();
    if (bar->value() != state_.controlsScroll()) {
        // setValue() clamps to the bar's present range and emits valueChanged before it returns.
        // If the state holds 300 while the range ends at 120, the bar goes to 120, and without the
        // flag the handler would overwrite the 300 with it.
        restoringScroll_ = true;
        bar->setValue(state_.controlsScroll());
        restoringScroll_ = false;
    }
}

// ---- the state's parts that open sheets ----

void ScrScreen::build() {
    // The widgets are created on the first build only; later builds reuse them, which preserves
    // their identity and any running animation.
    if (!ui_) ui_ = new ScrScreenView(*this, screen());
    ui_->refresh();
}

framework::Future<void> ScrScreen::chooseScrInput() {
    if (!mounted()) return framework::readyFuture();
    // The sheet may be answered after this state is gone. The callback captures a bare this, so it
    // also takes a weak reference to the alive flag to test beforehand.
    const std::weak_ptr<bool> alive = alive_;
    return showScrOptionSheet<ScrInput>(screen(), QStringLiteral("ইনপুট"), inputKind(),
                                        scrInputOptions())
        .then([this, alive](const std::optional<ScrInput>& kind) -> framework::Future<void> {
            auto flag = alive.lock();
            // The order matters: the lock must have succeeded before the flag is read, and both
            // come before any member is used. An empty answer changes nothing.
            if (!flag || !*flag || !kind) return framework::readyFuture();
            return changeInputKind(*kind);
        });
}

framework::Future<void> ScrScreen::chooseScrOutput() {
    if (!mounted()) return framework::readyFuture();
    const std::weak_ptr<bool> alive = alive_;
    return showScrOptionSheet<ScrOutput>(screen(), QStringLiteral("আউটপুট"), recipe().output,
                                         scrOutputOptions())
        .then([this, alive](const std::optional<ScrOutput>& output) {
            auto flag = alive.lock();
            // The same test as for the input. changeOutputKind() is called without a future being
            // passed on, so this callback returns nothing.
            if (!flag || !*flag || !output) return;
            changeOutputKind(*output);
        });
}

framework::Future<void> ScrScreen::chooseScrubPage() {
    if (!mounted() || !job()) return framework::readyFuture();
    std::vector<ScrOption<int>> options;
    // Option values are page numbers counted from 1, not indices: three pages give 1, 2 and 3. The
    // chosen value goes to goToScrubPage() unchanged.
    for (int k = 1; k <= pageCount(); ++k) {
        options.push_back(
            {k, QStringLiteral("পৃষ্ঠা ") + kitNumberText(QString::number(k)), std::nullopt});
    }
    const std::weak_ptr<bool> alive = alive_;
    return showScrOptionSheet<int>(screen(), QStringLiteral("PDF পৃষ্ঠা"), page(), options)
        .then([this, alive](const std::optional<int>& chosen) -> framework::Future<void> {
            auto flag = alive.lock();
            if (!flag || !*flag || !chosen) return framework::readyFuture();
            return goToScrubPage(*chosen);
        });
}

framework::Future<void> ScrScreen::exportAllScrubPages() {
    // The sheet opens only for a job with a picked file name, more than one page and no work in
    // progress. In every other case the caller gets a finished future.
    if (!mounted() || !job() || !pickedFileName() || pageCount() <= 1 || busy()) {
        return framework::readyFuture();
    }
    const std::weak_ptr<bool> alive = alive_;
    return showScrPageSelectionSheet(screen(), recipe().output, pageCount())
        .then(
            [this, alive](const std::optional<std::vector<int>>& pages) -> framework::Future<void> {
                auto flag = alive.lock();
                if (!flag || !*flag || !pages) return framework::readyFuture();
                // Returning this future chains the export onto the sheet's answer, so the caller's
                // future does not end with the closing of the sheet.
                return exportChosenPages(*pages);
            });
}

void ScrScreen::showHowTo() {
    // Without a screen there is nothing to open the sheet on, and the call does nothing.
    if (screen()) showHowToSheet(screen(), howToSteps(), QStringLiteral("কীভাবে ব্যবহার করবেন"));
}

// ---- screen ----

MapScrubberScreen::MapScrubberScreen(ScrScreenOptions options, QWidget* parent)
    : framework::Screen(std::make_unique<ScrScreen>(std::move(options)), parent) {
    framework::setKey(this, QStringLiteral("map-scrubber-screen"));
}

}  // namespace quillmark::mapscrubber
