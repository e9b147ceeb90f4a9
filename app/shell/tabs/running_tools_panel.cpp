/*
 * Shows the running tool sessions as a grid of picture cards under a switch that allows several
 * tools at once. rebuild() discards the body and makes it again from the manager's sessions
 * whenever the session list or the preferences change; a new window size does so only if gridFit()
 * then gives other columns or another cap. A click on the switch goes to setLiveTools(), which may
 * ask first, and rebuild() sets the switch from the stored preference, not from the click. Tapping
 * a card or its close button closes the sheet first and then turns to the session manager, with
 * the session held only weakly.
 */
#include "shell/tabs/running_tools_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/theme.h"
#include "shell/app_services.h"
#include "shell/common/bengali_dates.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/icons/shell_glyphs.h"
#include "shell/icons/tool_badges.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/appear_transition.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/press_scale_tile.h"
#include "shell/tabs/desktop_tab_strip.h"
#include "shell/tabs/tab_commands.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

const QColor kDarkGreen(0x10, 0x3D, 0x32);
const QColor kMuted(0x8A, 0x94, 0x8E);
// The widest the panel's dialog may be.
constexpr int kPanelWidth = 720;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The saver is made on first use and is never destroyed, so a late call during program exit still
// finds it. It is returned by reference so that setLiveToolsSaver() can assign into it. While it
// is empty, setLiveTools() publishes the preference directly.
LiveToolsSaver& saverSlot() {
    static auto* saver = new LiveToolsSaver();
    return *saver;
}

// The result is in local time, so a date made from it in relativeStartText() is the user's
// calendar day.
QDateTime toDateTime(SystemTime time) {
    return QDateTime::fromMSecsSinceEpoch(epochMillis(time));
}

// The panel's painted icons: the layers of its header, the cleared layers of its empty state
// and the stacked cards of the live-tools switch.
class PanelGlyph : public QWidget {
  public:
    enum class Kind { layers, layersCleared, stackedCards };
    PanelGlyph(Kind kind, int size, QColor ink, QColor fill, QWidget* parent)
        : QWidget(parent), kind_(kind), ink_(ink), fill_(fill) {
        setFixedSize(size, size);
        // Clicks pass through the icon to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // rebuild() calls this every time; an unchanged colour costs no repaint.
    void setInk(QColor ink) {
        if (ink == ink_) return;
        ink_ = ink;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF all(rect());
        if (fill_.alpha() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill_);
            painter.drawRoundedRect(all, 12, 12);
        }
        // With a filled box the glyph keeps a fifth of the width free on each side: a 40 px box
        // leaves 8 px around a 24 px glyph. Without a fill the glyph takes the whole widget.
        const double inset = fill_.alpha() > 0 ? all.width() * 0.2 : 0.0;
        const QRectF box = all.adjusted(inset, inset, -inset, -inset);
        if (kind_ == Kind::stackedCards) {
            // Two thin cards behind a full one, as a feed of kept tools.
            const double u = box.width() / 24.0;
            painter.setPen(QPen(ink_, 1.8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            // Coordinates are on a 24-unit square, so at size 24 one unit is one pixel. The front
            // card spans 8 to 21 across and 8 to 20 down. The two behind it are drawn as left and
            // top edges only, so nothing has to be painted over to hide them.
            painter.drawRoundedRect(QRectF(box.left() + 8 * u, box.top() + 8 * u, 13 * u, 12 * u),
                                    2 * u, 2 * u);
            painter.drawPolyline(QPolygonF({QPointF(box.left() + 5 * u, box.top() + 17 * u),
                                            QPointF(box.left() + 5 * u, box.top() + 5 * u),
                                            QPointF(box.left() + 17 * u, box.top() + 5 * u)}));
            painter.drawPolyline(QPolygonF({QPointF(box.left() + 2 * u, box.top() + 14 * u),
                                            QPointF(box.left() + 2 * u, box.top() + 2 * u),
                                            QPointF(box.left() + 14 * u, box.top() + 2 * u)}));
            return;
        }
        paintNavGlyph(painter, DockGlyphKind::tabs, box, ink_, ink_);
        if (kind_ == Kind::layersCleared) {
            const double u = box.width() / 24.0;
            painter.setPen(QPen(ink_, 1.9 * u, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(box.left() + 3 * u, box.top() + 3 * u),
                             QPointF(box.right() - 3 * u, box.bottom() - 3 * u));
        }
    }

  private:
    Kind kind_;
    QColor ink_;
    QColor fill_;
};

// One line of text cut with an ellipsis to the width it is given, instead of widening its card.
class OneLineLabel : public QLabel {
  public:
    OneLineLabel(QWidget* parent) : QLabel(parent) {
        // Ignored keeps the text's width out of the layout. This matters beyond long titles: fit()
        // changes the text during a resize, and if the width followed the text, each cut could set
        // off another layout.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        fit();
    }
    QString fullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }

  private:
    // The cut is made from full_ and not from the shown text, so a label that grows wider gets its
    // letters back. It uses the font of the moment, which is why buildCard() sets the bold font
    // before the text.
    void fit() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()))); }
    QString full_;
};

// The session's picture, covering its area and aligned to the top centre.
class PictureView : public QWidget {
  public:
    PictureView(QImage picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        setMinimumHeight(60);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull() || width() <= 0 || height() <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The larger ratio covers the area and the excess is clipped. A 200 x 100 picture in a 100
        // x 100 view has ratios 0.5 and 1.0; it is drawn 200 wide from x = -50, losing 50 on each
        // side. A picture that is too tall starts at y = 0 and loses only its bottom.
        const double scale =
            std::max(double(width()) / picture_.width(), double(height()) / picture_.height());
        const QSizeF drawn(picture_.width() * scale, picture_.height() * scale);
        painter.setClipRect(rect());
        painter.drawImage(QRectF(QPointF((width() - drawn.width()) / 2.0, 0), drawn), picture_);
    }

  private:
    QImage picture_;
};

// A grid cell whose height follows its width (width : height = 0.82).
class CardCell : public QWidget {
  public:
    using QWidget::QWidget;
    bool hasHeightForWidth() const override { return true; }
    // The fraction is dropped: a width of 100 gives 121.95 and so a height of 121.
    int heightForWidth(int width) const override { return int(width / 0.82); }
    QSize sizeHint() const override { return QSize(164, 200); }
};

// The scrolling grid of cards: every row is as tall as its cells' width : height of 0.82 asks,
// for the width the grid is given, and the view asks for the height of all its rows (the panel
// caps it).
class CardGridScroll : public QScrollArea {
  public:
    CardGridScroll(int columns, int cards, QWidget* parent)
        : QScrollArea(parent), columns_(columns), cards_(cards) {}
    QSize sizeHint() const override {
        // Asked for the width the grid will have in its dialog (the window less the dialog's
        // margins, at most the panel's width, less the panel's padding), so the dialog's height
        // does not follow the viewport's placeholder width before the first layout.
        const QWidget* top = window();
        // Until the view has a parent, window() returns the view itself, whose width says nothing
        // about the dialog. The fallback then gives the panel's full width.
        const int windowWidth = top && top != this ? top->width() : kPanelWidth + 64;
        // The 40 is the left and right margin of 20 each that the panel's constructor sets, and
        // must change with it. A 500 wide window gives 500 - 64 - 40 = 396; a very narrow one
        // stops at 120.
        const int width = std::max(120, std::min(kPanelWidth, windowWidth - 64) - 40);
        return QSize(width, gridHeight(width));
    }
    // A grid lower than the cap asks for its full height as its minimum, so it is not squeezed
    // into scrolling. A higher one asks only for the cap and scrolls. The zero width leaves the
    // dialog free to be narrow.
    QSize minimumSizeHint() const override {
        return QSize(0, std::min(sizeHint().height(), cap()));
    }
    void setCap(int cap) { cap_ = cap; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        fitRows();
    }

  private:
    // Without a cap the view's own full height stands in. sizeHint() must not call this in turn,
    // or the two would recurse without end.
    int cap() const { return cap_ > 0 ? cap_ : sizeHint().height(); }
    int cellHeight(int width) const {
        // The gaps between columns come off first and the division rounds down. For a width of 680
        // and 3 columns a cell is (680 - 20) / 3 = 220 wide and 268 high.
        const int cell = (width - kGap * (columns_ - 1)) / std::max(1, columns_);
        return static_cast<int>(cell / 0.82);
    }
    int gridHeight(int width) const {
        // Rounds up, so a partly filled last row counts as a whole one: 4 cards in 3 columns make
        // 2 rows, and with cells 268 high the grid is 2 * 268 + 10 = 546 high. No cards give 0.
        const int rows = (cards_ + columns_ - 1) / std::max(1, columns_);
        return rows * cellHeight(width) + std::max(0, rows - 1) * kGap;
    }
    void fitRows() {
        QWidget* grid = widget();
        // Resize events can arrive before setWidget() has been called.
        if (!grid) return;
        // The viewport's width is used, not the view's own, because a vertical scroll bar may take
        // part of the latter.
        const int height = cellHeight(viewport()->width());
        // Only the direct children are the cells of the grid. A deeper search would also force
        // this height on the labels, badges and buttons inside each card.
        for (QWidget* cell : grid->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            cell->setFixedHeight(height);
        }
    }
    // Must equal the spacing rebuild() gives the grid layout. The heights are computed with this
    // value while the layout applies its own, so a difference would make the size hint wrong.
    static constexpr int kGap = 10;
    int columns_;
    int cards_;
    int cap_ = 0;
};

// The grid's columns (3 on a window at least 600 wide, else 2) and its height cap (0.62 of the
// window's height), from the window the panel is shown in.
std::pair<int, int> gridFit(const QWidget* panel) {
    // The cap drops its fraction: a window 610 high gives 378.2 and so 378. refit() compares this
    // pair with the one last built for, so both numbers must depend on the window alone.
    const framework::MediaSettings media = framework::mediaSettingsOf(panel);
    const int columns =
        framework::windowClassForWidth(media.size.width()) == framework::AppWindowClass::compact
            ? 2
            : 3;
    return {columns, static_cast<int>(media.size.height() * 0.62)};
}

}  // namespace

QString relativeStartText(const QDateTime& time, const QDateTime& now) {
    const qint64 seconds = time.secsTo(now);
    // A start that lies after now, as when the clock was set back, counts as zero minutes. Units
    // are rounded down: 59 seconds is still "এখনই", 3599 seconds is 59 minutes, and exactly 24
    // hours already shows the date.
    const qint64 minutes = seconds < 0 ? 0 : seconds / 60;
    const qint64 hours = minutes / 60;
    if (minutes < 1) return QStringLiteral("এখনই");
    if (minutes < 60) return qs(bengaliDigitsOf(minutes)) + QStringLiteral(" মিনিট আগে");
    if (hours < 24) return qs(bengaliDigitsOf(hours)) + QStringLiteral(" ঘণ্টা আগে");
    return qs(formatBengaliDate(time));
}

// An empty saver brings back the default of only publishing the preference.
void setLiveToolsSaver(LiveToolsSaver saver) {
    saverSlot() = std::move(saver);
}

framework::Future<void> setLiveTools(QWidget* context, bool value, ToolSessionManager& manager) {
    // The current preferences are read when this runs, not when the dialog opens, so a change made
    // to another preference while the question stands is not overwritten with an old copy.
    const auto save = [value] {
        MeasurePreferencesChanges changes;
        changes.liveTools = value;
        const MeasurePreferences next = appMeasurePreferences().value().copyWith(changes);
        if (saverSlot()) {
            saverSlot()(next);
        } else {
            appMeasurePreferences().setValue(next);
        }
    };
    const std::size_t n = manager.sessions().size();
    // Turning the choice on, or turning it off with nothing running, closes no tool, so there is
    // nothing to confirm.
    if (value || n == 0) {
        save();
        return framework::readyFuture();
    }
    const QString text = QStringLiteral("চালু ") + qs(bengaliDigitsOf(static_cast<long long>(n))) +
                         QStringLiteral("টি টুল বন্ধ হবে। প্রতিটির কাজ অটো-সেভ হয়ে থাকবে।");
    // The answer arrives after this function has returned, so the callback takes a pointer. The
    // manager has to live until the dialog is answered.
    ToolSessionManager* m = &manager;
    return showLightThemedDialog(
               context,
               [text](QWidget* parent) -> QWidget* {
                   auto* body = new QWidget(parent);
                   framework::setKey(body, QStringLiteral("tabs-live-off-dialog"));
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(24, 20, 24, 16);
                   column->addWidget(dialogTitle(QStringLiteral("মিনিমাইজ বন্ধ করবেন?")));
                   QWidget* message = dialogText(text);
                   framework::setKey(message, QStringLiteral("tabs-live-off-text"));
                   column->addWidget(message);
                   auto* row = new QHBoxLayout();
                   row->addStretch(1);
                   row->addWidget(dialogAnswerButton(QStringLiteral("না"), false));
                   QPushButton* yes = dialogAnswerButton(QStringLiteral("বন্ধ করুন"), true,
                                                         DialogButtonKind::filled);
                   framework::setKey(yes, QStringLiteral("tabs-live-off-confirm"));
                   row->addWidget(yes);
                   column->addLayout(row);
                   return body;
               })
        .then([m, save](const std::any& answer) {
            // The pointer form of any_cast gives null instead of throwing when the answer holds no
            // bool. That counts as a no, so tools are closed only on an explicit yes.
            const bool* confirmed = std::any_cast<bool>(&answer);
            if (!confirmed || !*confirmed) {
                // Nothing changes; the switch shows the stored choice again.
                appMeasurePreferences().setValue(appMeasurePreferences().value());
                return;
            }
            // closeAll() is called before the choice is published, so those who listen to the
            // preference do not hear "off" before the tools have been told to close.
            m->closeAll();
            save();
        });
}

// A null manager means the shared one. Either way only a reference is kept, so the manager must
// outlive the panel.
RunningToolsPanel::RunningToolsPanel(QWidget* parent, ToolSessionManager* manager)
    : QWidget(parent), manager_(manager ? *manager : toolSessionManager()) {
    framework::setKey(this, QStringLiteral("running-tools-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(12);

    // Header: icon box, title and the count line.
    auto* header = new QHBoxLayout();
    auto* iconBox = new PanelGlyph(PanelGlyph::Kind::layers, 40, Qt::white, kDarkGreen, this);
    framework::setKey(iconBox, QStringLiteral("tabs-header-icon"));
    header->addWidget(iconBox);
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(QStringLiteral("খোলা ট্যাব"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    titles->addWidget(title);
    count_ = new QLabel(this);
    framework::setKey(count_, QStringLiteral("tabs-running-count"));
    titles->addWidget(count_);
    header->addLayout(titles, 1);
    column->addLayout(header);

    // The live-tools switch card.
    liveCard_ = new QWidget(this);
    framework::setKey(liveCard_, QStringLiteral("tabs-live-card"));
    auto* liveRow = new QHBoxLayout(liveCard_);
    liveRow->setContentsMargins(14, 10, 14, 10);
    liveIcon_ =
        new PanelGlyph(PanelGlyph::Kind::stackedCards, 24, kMuted, Qt::transparent, liveCard_);
    framework::setKey(liveIcon_, QStringLiteral("tabs-live-icon"));
    liveRow->addWidget(liveIcon_, 0, Qt::AlignTop);
    auto* liveText = new QVBoxLayout();
    auto* liveTitle = new QLabel(QStringLiteral("একসাথে কয়েকটি টুল (মিনিমাইজ)"), liveCard_);
    QFont liveFont = liveTitle->font();
    liveFont.setBold(true);
    liveTitle->setFont(liveFont);
    liveText->addWidget(liveTitle);
    auto* liveHint = new QLabel(
        QStringLiteral("টুল মিনিমাইজ করে হোমে যান, পরে ছবি দেখে ঠিক সেখান থেকে ফিরুন · বেশি RAM "
                       "লাগে, কম RAM-এর কম্পিউটারে বন্ধ রাখুন"),
        liveCard_);
    liveHint->setWordWrap(true);
    liveText->addWidget(liveHint);
    liveRow->addLayout(liveText, 1);
    // A switch (track and thumb) in the dark green; it shows the stored choice, and a click asks
    // for the other one, which the confirmation may still refuse.
    liveSwitch_ =
        new kit::ToggleSwitch(appMeasurePreferences().value().liveTools, kDarkGreen, liveCard_);
    framework::setKey(liveSwitch_, QStringLiteral("tabs-live-switch"));
    liveSwitch_->setCheckable(true);
    liveSwitch_->setAccessibleName(QStringLiteral("একসাথে কয়েকটি টুল (মিনিমাইজ)"));
    liveRow->addWidget(liveSwitch_, 0, Qt::AlignVCenter);
    // The returned future is not kept: the outcome reaches the switch through the preferences
    // listener and rebuild().
    liveSwitch_->setOnToggle([this](bool on) { setLiveTools(this, on, manager_); });
    column->addWidget(liveCard_);

    body_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body_, 1);

    managerListener_ = manager_.listen([this] { rebuild(); });
    // The panel is made before its sheet stands in the window; the grid is fitted again once
    // shown and whenever the window's size changes.
    media_ = std::make_unique<framework::MediaSettingsListener>(this, [this] { refit(); });
    prefsListener_ = appMeasurePreferences().addListener([this] { rebuild(); });
    // Comes last because rebuild() uses the count label, the switch, the card, its icon and the
    // body made above.
    rebuild();
}

RunningToolsPanel::~RunningToolsPanel() {
    // This listener is known only by its id, so it has to be removed by hand. Its callback holds
    // this, and the app-wide preferences would otherwise call into a destroyed panel.
    appMeasurePreferences().removeListener(prefsListener_);
}

void RunningToolsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    media_->follow();
    refit();
}

void RunningToolsPanel::refit() {
    // Zero columns means the empty state is shown, which does not depend on the window's size.
    if (builtColumns_ == 0) return;
    // A rebuild replaces every card, so it is done only on a real difference. Going from 610 to
    // 612 in height moves the cap from 378 to 379 and rebuilds; a width change that keeps the
    // column count and the height does not.
    if (gridFit(this) != std::make_pair(builtColumns_, builtCap_)) rebuild();
}

QSize RunningToolsPanel::sizeHint() const {
    return QSize(kPanelWidth, QWidget::sizeHint().height());
}

QSize RunningToolsPanel::minimumSizeHint() const {
    const QSize least = QWidget::minimumSizeHint();
    // The minimum is held to the panel's width so that wide texts cannot push the dialog past its
    // limit.
    return QSize(std::min(least.width(), kPanelWidth), least.height());
}

void RunningToolsPanel::rebuild() {
    // This is a copy of the list, so the count, the grid and the cards below all come from the
    // same set of sessions.
    const auto sessions = manager_.sessions();
    const bool live = appMeasurePreferences().value().liveTools;
    const std::size_t n = sessions.size();
    count_->setText(n > 0 ? qs(bengaliDigitsOf(static_cast<long long>(n))) +
                                QStringLiteral("টি টুল চালু · যেখানে রেখেছিলেন সেখান থেকেই")
                          : QStringLiteral("কোনো টুল চালু নেই"));
    {
        // setChecked() emits a signal when the state changes. It is blocked here because showing
        // the stored choice must not pass for a click and ask the user again.
        const QSignalBlocker block(liveSwitch_);
        liveSwitch_->setChecked(live);
        liveSwitch_->setOn(live);
    }
    // The header knows the icon only as a QWidget, as PanelGlyph is local to this source. The cast
    // holds because the constructor puts a PanelGlyph there and nothing replaces it.
    static_cast<PanelGlyph*>(liveIcon_)->setInk(live ? kDarkGreen : kMuted);
    liveCard_->setStyleSheet(
        QStringLiteral("#tabs-live-card { border: 1px solid %1; border-radius: 14px; }")
            .arg(live ? kDarkGreen.name() : QStringLiteral("#E0E3DE")));

    // These listeners belong to the cards about to go. buildCard() adds one for each new card, so
    // without clearing, the list would grow with every rebuild.
    titleListeners_.clear();
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately.
    // The widget is deleted later because a rebuild may have been started from a button inside it,
    // and hidden at once so that old and new content are not seen together.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }

    // Reset before the early return below, so that refit() can tell the empty state from a grid.
    builtColumns_ = 0;
    builtCap_ = 0;
    if (sessions.empty()) {
        auto* empty = new QWidget(body_);
        framework::setKey(empty, QStringLiteral("tabs-empty"));
        // Centred by stretches, not by the layout's alignment: an aligned layout shrinks to
        // its texts' size hints and would squeeze the wrapping hint into a narrow column.
        auto* col = new QVBoxLayout(empty);
        col->addStretch(1);
        auto* icon =
            new PanelGlyph(PanelGlyph::Kind::layersCleared, 44, kMuted, Qt::transparent, empty);
        framework::setKey(icon, QStringLiteral("tabs-empty-icon"));
        col->addWidget(icon, 0, Qt::AlignHCenter);
        auto* none = new QLabel(QStringLiteral("কোনো ট্যাব খোলা নেই"), empty);
        none->setAlignment(Qt::AlignCenter);
        col->addWidget(none);
        auto* hint = new QLabel(
            live ? QStringLiteral("টুলের উপরের ⌄ (মিনিমাইজ) চাপলে টুলটি এখানে চালু থাকবে")
                 : QStringLiteral("উপরের সুইচ চালু করলে টুল মিনিমাইজ করে এখান থেকে ফিরে আসা যাবে"),
            empty);
        framework::setKey(hint, QStringLiteral("tabs-empty-hint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        col->addWidget(hint);
        col->addStretch(1);
        bodyLayout_->addWidget(empty);
        return;
    }

    const auto [columns, cap] = gridFit(this);
    builtColumns_ = columns;
    builtCap_ = cap;
    auto* scroll = new CardGridScroll(columns, static_cast<int>(n), body_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same cap is given twice: the maximum height stops the view from growing past it, while
    // setCap() limits the minimum height the view asks for.
    scroll->setMaximumHeight(cap);
    scroll->setCap(cap);
    // Made without a parent; setWidget() below gives the scroll view ownership of it.
    auto* grid = new QWidget();
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The first cards enter one after another when the panel (re)builds; later ones at once.
    for (int i = 0; i < static_cast<int>(n); ++i) {
        auto* card = new AppearTransition(buildCard(sessions[static_cast<std::size_t>(i)]), i);
        framework::setKey(card, QStringLiteral("tabs-running-entrance-%1")
                                    .arg(sessions[static_cast<std::size_t>(i)]->id));
        // Fills row by row: with 3 columns, the card at index 4 goes to row 1, column 1.
        layout->addWidget(card, i / columns, i % columns);
    }
    // Equal stretch makes the columns equally wide, which cellHeight() takes for granted.
    for (int c = 0; c < columns; ++c) layout->setColumnStretch(c, 1);
    // The empty row after the last card takes up spare height, so the cards stay at the top. For 4
    // cards in 3 columns that is row 2, after rows 0 and 1.
    layout->setRowStretch(static_cast<int>((n + columns - 1) / columns), 1);
    grid->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(grid);
    bodyLayout_->addWidget(scroll);
}

// Returns a cell without a parent for the caller to place. It also adds to titleListeners_, so it
// relies on rebuild() having cleared the list first.
QWidget* RunningToolsPanel::buildCard(const std::shared_ptr<ToolSession>& session) {
    const ToolCatalogEntry entry = catalogEntryOrFallback(session->slug);
    auto* content = new QWidget();
    // The id selector in the style rule matches this name. It keeps the border on the card alone;
    // a rule without a selector would pass down to the labels inside.
    content->setObjectName(QStringLiteral("tabs-running-card"));
    content->setStyleSheet(
        QStringLiteral("#tabs-running-card { border: 1px solid #E0E3DE; border-radius: 16px; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    // A session may have no picture or an empty one; both get the large badge instead, which fills
    // the same space.
    if (session->keptPicture && !session->keptPicture->isNull()) {
        auto* picture = new PictureView(*session->keptPicture, content);
        framework::setKey(picture, QStringLiteral("tabs-running-picture-%1").arg(session->id));
        column->addWidget(picture, 1);
    } else {
        auto* holder = new QWidget(content);
        auto* centred = new QVBoxLayout(holder);
        centred->setAlignment(Qt::AlignCenter);
        auto* badge = new ToolIconBadge(entry, 52, holder);
        framework::setKey(badge, QStringLiteral("tabs-running-badge-%1").arg(session->id));
        centred->addWidget(badge, 0, Qt::AlignCenter);
        column->addWidget(holder, 1);
    }
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(new ToolIconBadge(entry, 26, content));
    auto* texts = new QVBoxLayout();
    auto* title = new OneLineLabel(content);
    framework::setKey(title, QStringLiteral("tabs-running-title-%1").arg(session->id));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setFullText(entry.title);
    texts->addWidget(title);
    auto* sub = new OneLineLabel(content);
    framework::setKey(sub, QStringLiteral("tabs-running-subtitle-%1").arg(session->id));
    texts->addWidget(sub);
    bottom->addLayout(texts, 1);
    const QDateTime started = toDateTime(session->openedAt);
    // A non-empty session title wins; otherwise the age is worked out at the time of the call. No
    // timer refreshes it, so "এখনই" stays until the title changes or the panel is rebuilt.
    auto subtitle = [sub, started](const std::optional<QString>& name) {
        sub->setFullText(name && !name->isEmpty()
                             ? *name
                             : relativeStartText(started, QDateTime::currentDateTime()));
    };
    subtitle(session->title.value());
    // Held weakly so that an open panel does not keep a closed session alive through its listener
    // or its buttons.
    std::weak_ptr<ToolSession> weak = session;
    QPointer<OneLineLabel> guarded = sub;
    titleListeners_.push_back(session->title.listen([guarded, weak, subtitle] {
        auto s = weak.lock();
        // subtitle holds a bare pointer to the label, so it may run only while the guarded pointer
        // shows that the label still exists.
        if (guarded && s) subtitle(s->title.value());
    }));
    auto* close = new QToolButton(content);
    framework::setKey(close, QStringLiteral("tabs-close-%1").arg(session->id));
    close->setIcon(namedFontIcon("close", framework::themeOf(this).palette.mutedText, 18));
    close->setIconSize(QSize(18, 18));
    close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    close->setProperty("iconName", QStringLiteral("close"));
    close->setToolTip(QStringLiteral("টুল বন্ধ করুন"));
    close->setAutoRaise(true);
    ToolSessionManager* manager = &manager_;
    // The sheet is closed before the session is touched. After that the handler uses only its own
    // captured manager and weak pointer, not the panel's members, and does nothing if the session
    // has already gone.
    connect(close, &QToolButton::clicked, this, [this, manager, weak] {
        framework::closeModal(this);
        if (auto s = weak.lock()) closeSessionTab(*manager, s);
    });
    bottom->addWidget(close);
    column->addLayout(bottom);

    // Uses the same order as the close button, so the sheet is told to close before the tool is
    // brought forward.
    auto* tile = new PressScaleTile(content, [this, manager, weak] {
        framework::closeModal(this);
        if (auto s = weak.lock()) manager->activate(s);
    });
    framework::setKey(tile, QStringLiteral("tabs-running-%1").arg(session->id));
    // The grid cell keeps the card's proportions (width : height = 0.82).
    auto* cell = new CardCell();
    // A floor for the card until CardGridScroll has set the height of the rows.
    cell->setMinimumHeight(150);
    auto* cellLayout = new QVBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    cellLayout->addWidget(tile);
    return cell;
}

framework::Future<std::any> openRunningToolsPanel(QWidget* context, ToolSessionManager* manager) {
    framework::AdaptiveSheetOptions options;
    // The panel's size hint and the grid's width estimate use the same constant, so the three
    // agree on how wide the dialog can be.
    options.maxWidth = kPanelWidth;
    options.dialogKey = QStringLiteral("tabs-panel");
    options.sheetKey = QStringLiteral("tabs-panel");
    options.sheetTopRadius = 28;
    // The builder captures the manager pointer by value; null is passed on and resolved by the
    // panel's constructor.
    return framework::showAdaptiveSheet(
        context, [manager](QWidget* parent) { return new RunningToolsPanel(parent, manager); },
        options);
}

}  // namespace quillmark
