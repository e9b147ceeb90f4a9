/*
 * Shows a row of tabs, one for home and one for each running session, and keeps it in step with
 * the session manager. Each change the manager reports runs rebuild(), which drops the tabs of
 * ended sessions, makes tabs for new ones and lays the row out again in the manager's order. Tabs
 * are kept by session id between rebuilds, so a surviving tab can fade from one state to the
 * other. A click only calls the manager or a tab command; which tab is drawn as selected is
 * decided in rebuild() from the active id. Buttons laid over both ends scroll a row that is too
 * wide.
 */
#include "shell/tabs/desktop_tab_strip.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "framework/tool_tip_delay.h"
#include "shell/caption/title_bar_texts.h"
#include "shell/icons/font_icon.h"
#include "shell/icons/tool_badges.h"
#include "shell/settings_page/start_steps.h"
#include "shell/tabs/accessible_nodes.h"
#include "shell/tabs/tab_commands.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

const QColor kLightGold(0xE4, 0xCB, 0x94);
// The close glyph of a session tab, in logical pixels.
constexpr int kCloseIcon = 18;

QColor selectedFill(const QObject* widget) {
    return framework::themeOf(widget).brightness == framework::Brightness::dark
               ? QColor(0x2B, 0x6B, 0x55)
               : QColor(0x10, 0x3D, 0x32);
}

}  // namespace

// The catalog's title comes first. A slug it lacks gets a fixed name if it is one of the three
// below, and otherwise the generic name at the end, so a tab has a text for unknown slugs too.
QString toolNameForSlug(const std::string& slug) {
    if (auto entry = findCatalogEntry(slug)) return entry->title;
    if (slug == "measure-primer-easy") return QStringLiteral("মৌজা ম্যাপ পরিমাপ (সহজ)");
    if (slug == "print-desk-v2") return QStringLiteral("প্রিন্ট ডেস্ক");
    if (slug == "mouza-map") return QStringLiteral("সারাদেশের মৌজা ম্যাপ");
    return QStringLiteral("এই টুল");
}

// Lets buildSessionTab() draw a tab for a slug that the catalog lacks. toolNameForSlug() then
// misses the catalog as well and supplies one of its own names.
ToolCatalogEntry catalogEntryOrFallback(const std::string& slug) {
    if (auto entry = findCatalogEntry(slug)) return *entry;
    ToolCatalogEntry fallback;
    fallback.title = toolNameForSlug(slug);
    fallback.icon = ToolIcon{0xF10B, "handyman"};
    fallback.colour = QColor(0x10, 0x3D, 0x32);
    fallback.slug = slug;
    return fallback;
}

// Takes ownership of `glyph` by making it a child. The restyle() at the end uses the label, the
// close button and `recolour`, so it has to come after all of them are set up; it also gives the
// glyph its first, unselected colours.
DesktopTab::DesktopTab(const QString& key, QWidget* glyph,
                       std::function<void(bool selected)> recolour, std::function<void()> onTap,
                       std::function<void()> onClose, const QString& closeKey, QWidget* parent)
    : QAbstractButton(parent), recolour_(std::move(recolour)) {
    // Marked before anything else, because later calls such as setAccessibleName() can make Qt
    // build the node, and its kind is then fixed.
    markAccessibleItem(this);
    framework::setKey(this, key);
    // The zero duration is only a start value; setSelected() sets the real one before each fade.
    fill_ = std::make_unique<framework::ImplicitValue<double>>(0.0, std::chrono::milliseconds(0),
                                                               framework::Curves::linear, this);
    fillListener_ = fill_->listen([this] { update(); });
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    // Clicking a tab leaves the keyboard focus in the tool that has it.
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    // A session tab's tooltip waits a little longer than the program's other tips.
    framework::setToolTipDelay(this, std::chrono::milliseconds(500));
    auto* row = new QHBoxLayout(this);
    // With a close button the right margin is 0, since that 40-pixel button already leaves space
    // around its 18-pixel icon. `onClose` is tested here and below before it is moved into the
    // click handler.
    row->setContentsMargins(12, 0, onClose ? 0 : 14, 0);
    row->setSpacing(8);
    glyph->setParent(this);
    glyph->setFixedSize(20, 20);
    // Glyph and label let the mouse through, so a press on either one reaches the tab. The close
    // button does not, and takes its own clicks.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(glyph);
    label_ = new QLabel(this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setMaximumWidth(kLabelMaxWidth);
    row->addWidget(label_);
    if (onClose) {
        close_ = new QToolButton(this);
        // An item inside an item: assistive technology finds the close button below its tab, not
        // beside it in the strip.
        markAccessibleItem(close_);
        framework::setKey(close_, closeKey);
        close_->setFixedSize(40, 40);
        close_->setAutoRaise(true);
        close_->setToolButtonStyle(Qt::ToolButtonIconOnly);
        close_->setIconSize(QSize(kCloseIcon, kCloseIcon));
        close_->setProperty("iconName", QStringLiteral("close"));
        close_->setToolTip(QStringLiteral("বন্ধ করুন"));
        close_->setCursor(Qt::PointingHandCursor);
        connect(close_, &QToolButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
        row->addWidget(close_);
    }
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
    restyle();
}

// Only the background fades. Text colour, font weight and icon colours switch at once in
// restyle(), while fill_ moves between 0 and 1 and repaints the tab through its listener.
void DesktopTab::setSelected(bool selected, bool animate) {
    const double target = selected ? 1.0 : 0.0;
    if (animate) {
        fill_->setDuration(framework::motionDurationOf(this, std::chrono::milliseconds(150),
                                                       std::chrono::milliseconds(0)));
        // rebuild() calls this for existing tabs on every manager change, so an unchanged target
        // is left alone and a fade under way runs on.
        if (fill_->target() != target) fill_->setTarget(target);
    } else {
        fill_->jumpTo(target);
    }
    if (selected_ == selected) return;
    selected_ = selected;
    setChecked(selected);
    restyle();
}

void DesktopTab::setLabel(const QString& label, const QString& tooltip) {
    // Kept in full because label_ holds only the shortened text. Each restyle() shortens it afresh
    // from here, and label() returns it uncut.
    fullLabel_ = label;
    setToolTip(tooltip);
    setAccessibleName(label);
    if (close_) close_->setAccessibleName(label + QStringLiteral(" বন্ধ করুন"));
    restyle();
}

QString DesktopTab::label() const {
    return fullLabel_;
}

int DesktopTab::labelPixelSize() const {
    return label_->font().pixelSize();
}

void DesktopTab::refreshTextScale() {
    restyle();
}

void DesktopTab::restyle() {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    QFont font = this->font();
    // Rounded to the nearest pixel: a computed 15.6 gives 16, where a bare cast would give 15.
    font.setPixelSize(static_cast<int>(
        std::lround(titleBarTextPixelSize(framework::mediaSettingsOf(this).textScale))));
    font.setWeight(selected_ ? QFont::ExtraBold : QFont::DemiBold);
    label_->setFont(font);
    // Measured with the font just chosen. The selected weight is usually wider, so the same name
    // may be cut earlier in the selected tab.
    label_->setText(QFontMetrics(font).elidedText(fullLabel_, Qt::ElideRight, kLabelMaxWidth));
    const QColor text = selected_ ? QColor(Qt::white) : palette.ink;
    label_->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
    if (close_) {
        const QColor icon = selected_ ? QColor(Qt::white) : palette.mutedText;
        // An alpha of 31 out of 255 is about 0.12, so the white hover on a selected tab is as
        // strong as the green one on the others.
        const QColor hover = selected_ ? QColor(255, 255, 255, 31) : [&] {
            QColor c = palette.accentGreen;
            c.setAlphaF(0.12f);
            return c;
        }();
        close_->setIcon(namedFontIcon("close", icon, kCloseIcon));
        // HexArgb keeps the alpha in the style sheet: the white hover becomes #1fffffff. Plain
        // name() would drop it and give an opaque circle.
        close_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; } "
                                             "QToolButton:hover { background: %1; }")
                                  .arg(hover.name(QColor::HexArgb)));
    }
    if (recolour_) recolour_(selected_);
    update();
}

void DesktopTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Being pressed wins over being hovered. The selection fill is painted after this, so a tab
    // that has just lost the selection shows both until its fade ends.
    if (!selected_ && (isDown() || hovered_)) {
        QColor ink = framework::themeOf(this).palette.accentGreen;
        ink.setAlphaF(isDown() ? 0.10f : 0.06f);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }
    const double amount = fill_->value();
    if (amount <= 0.0) return;
    QColor fill = selectedFill(this);
    // The fade is the alpha itself. With a linear 150 ms run, 75 ms in gives a value near 0.5 and
    // a half-transparent fill.
    fill.setAlphaF(float(std::clamp(amount, 0.0, 1.0)));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void DesktopTab::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The label's colour and the close icon were made from the old palette and have to be made
    // again; paintEvent() reads the theme on each paint.
    if (event->type() == QEvent::PaletteChange) restyle();
}

void DesktopTab::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DesktopTab::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

DesktopTabStrip::DesktopTabStrip(ToolSessionManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager) {
    markAccessibleContainer(this, QStringLiteral("খোলা টুলের ট্যাব"));
    framework::setKey(this, QStringLiteral("desktop-tool-tabs"));
    setFixedHeight(kBandHeight);
    auto* outer = new QHBoxLayout(this);
    // The bottom pixel stays free for the border line that paintEvent() draws.
    outer->setContentsMargins(0, 0, 0, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row grows to fill the viewport when there is room, and scrolls once the tabs need more
    // than that.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    row_ = new QWidget();
    row_->setAutoFillBackground(false);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(8, 4, 8, 4);
    rowLayout_->setSpacing(4);
    scroll->setWidget(row_);
    outer->addWidget(scroll);
    scroll_ = scroll;
    // The hints are in no layout. They start hidden, and placeEndHints() gives them their place
    // over the row's ends and shows them when due.
    const auto makeHint = [this](const char* key, const QString& name, int direction) {
        auto* hint = new QToolButton(this);
        framework::setKey(hint, QString::fromLatin1(key));
        hint->setAccessibleName(name);
        hint->setToolTip(name);
        hint->setAutoRaise(true);
        hint->setCursor(Qt::PointingHandCursor);
        hint->setFocusPolicy(Qt::NoFocus);
        hint->hide();
        connect(hint, &QToolButton::clicked, this, [this, direction] {
            QScrollBar* bar = scroll_->horizontalScrollBar();
            // Moves by three quarters of the visible width, so part of the old view stays in
            // sight: a page of 400 moves 300. The minimum of 1 matters for a page of 1, where the
            // integer division gives 0. The scroll bar itself stops at its ends.
            bar->setValue(bar->value() + direction * std::max(1, bar->pageStep() * 3 / 4));
        });
        return hint;
    };
    backHint_ = makeHint("desktop-tool-tabs-back-hint", QStringLiteral("আগের ট্যাব"), -1);
    forwardHint_ = makeHint("desktop-tool-tabs-forward-hint", QStringLiteral("পরের ট্যাব"), 1);
    // Made after both hints, since its callback places them.
    endHints_ = new ScrollEndHints(scroll, [this] { placeEndHints(); });
    managerListener_ = manager_.listen([this] { rebuild(); });
    // Fills the strip with the sessions that are already running.
    rebuild();
}

void DesktopTabStrip::placeEndHints() {
    if (!backHint_ || !forwardHint_) return;
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    constexpr int kHintWidth = 28;
    // One pixel short, so the hints do not cover the border line.
    const int bandHeight = height() - 1;
    const auto place = [&](QToolButton* hint, bool due, int x, const char* glyph) {
        hint->setIcon(namedFontIcon(glyph, palette.ink, 20));
        hint->setIconSize(QSize(20, 20));
        hint->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; }")
                                .arg(palette.cardSurface.name()));
        hint->setGeometry(x, 0, kHintWidth, bandHeight);
        hint->setVisible(due);
        if (due) hint->raise();
    };
    // Also called on resize and palette change, because position and colours are set outright. In
    // a strip 1000 wide the forward hint starts at 972. endHints_ is tested because this can run
    // before it is assigned.
    place(backHint_, endHints_ && endHints_->back(), 0, "chevron_left");
    place(forwardHint_, endHints_ && endHints_->forward(), width() - kHintWidth, "chevron_right");
}

void DesktopTabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeEndHints();
}

void DesktopTabStrip::refreshTextScale() {
    for (const auto& tab : tabs_) {
        if (tab) tab->refreshTextScale();
    }
}

DesktopTabStrip::~DesktopTabStrip() = default;

void DesktopTabStrip::rebuild() {
    // An ancestor may have moved under another host without this strip seeing a change of its own.
    media_.follow();
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    const std::optional<int> active = manager_.activeSessionId();
    ToolSessionManager* manager = &manager_;
    const auto& sessions = manager_.sessions();

    // Tabs of sessions that ended go; a tab may be the sender of the change (its own close
    // button), so it is deleted after this turn.
    for (auto it = sessionTabs_.begin(); it != sessionTabs_.end();) {
        const bool running = std::any_of(sessions.begin(), sessions.end(),
                                         [&](const auto& s) { return s->id == it->first; });
        if (running) {
            ++it;
            continue;
        }
        if (it->second.tab) {
            // Hidden at once, because deletion waits for the event loop and a tab taken out of the
            // layout would otherwise stay drawn at its old place.
            it->second.tab->hide();
            it->second.tab->deleteLater();
        }
        // Erasing the slot also drops its title listener. erase() returns the next element, so the
        // loop does not advance on this path.
        it = sessionTabs_.erase(it);
    }

    if (!home_) {
        auto* homeGlyph = new NavGlyph(DockGlyphKind::home, palette.accentGreen, palette.gold, 20);
        home_ = new DesktopTab(
            QStringLiteral("desktop-tab-home"), homeGlyph,
            [homeGlyph, palette](bool selected) {
                homeGlyph->setColours(selected ? QColor(Qt::white) : palette.accentGreen,
                                      selected ? kLightGold : palette.gold);
            },
            [manager] { showHomeTab(*manager); }, {}, QString(), row_);
        home_->setLabel(QStringLiteral("হোম"), QString());
        // Set without a fade, so a new strip starts in its final state.
        home_->setSelected(!active);
    }

    while (QLayoutItem* item = rowLayout_->takeAt(0)) delete item;
    tabs_.clear();
    home_->setSelected(!active, true);
    rowLayout_->addWidget(home_);
    tabs_.emplace_back(home_);
    for (const auto& session : sessions) {
        auto found = sessionTabs_.find(session->id);
        DesktopTab* tab = nullptr;
        // A slot whose tab is already gone gets a new one too. New tabs take their state at once
        // and existing ones fade: when a tool opens as the active session, its tab appears filled
        // while the previous one fades out.
        if (found == sessionTabs_.end() || !found->second.tab) {
            tab = buildSessionTab(session);
            tab->setSelected(active == session->id);
        } else {
            tab = found->second.tab;
            tab->setSelected(active == session->id, true);
        }
        rowLayout_->addWidget(tab);
        tabs_.emplace_back(tab);
    }
    // Takes up the spare width, so the tabs stay together at the start of the row.
    rowLayout_->addStretch(1);
}

// The tab's callbacks hold the session weakly. A strong pointer would keep an ended session alive
// until its tab is deleted; as it is, a click that comes too late finds nothing to lock and does
// nothing.
DesktopTab* DesktopTabStrip::buildSessionTab(const std::shared_ptr<ToolSession>& session) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    ToolSessionManager* manager = &manager_;
    const ToolCatalogEntry entry = catalogEntryOrFallback(session->slug);
    auto* glyph = new ToolGlyph(session->slug, entry.icon, 20, palette.accentGreen, palette.gold);
    std::weak_ptr<ToolSession> weak = session;
    auto* tab = new DesktopTab(
        QStringLiteral("desktop-tab-%1").arg(session->id), glyph,
        [glyph, palette](bool selected) {
            glyph->setColours(selected ? QColor(Qt::white) : palette.accentGreen,
                              selected ? kLightGold : palette.gold);
        },
        [manager, weak] {
            if (auto s = weak.lock()) manager->activate(s);
        },
        [manager, weak] {
            if (auto s = weak.lock()) closeSessionTab(*manager, s);
        },
        QStringLiteral("desktop-tab-close-%1").arg(session->id), row_);
    const QString title = entry.title;
    // A session named "Plan 3" in a tool titled "Draw" gets the label "Plan 3" and the tooltip
    // "Draw — Plan 3". With a missing or empty name, both show the tool's title.
    auto relabel = [tab, title](const std::optional<QString>& name) {
        if (name && !name->isEmpty()) {
            tab->setLabel(*name, title + QStringLiteral(" — ") + *name);
        } else {
            tab->setLabel(title, title);
        }
    };
    relabel(session->title.value());
    QPointer<DesktopTab> guarded = tab;
    SessionTab& slot = sessionTabs_[session->id];
    slot.tab = tab;
    // relabel() holds the tab as a raw pointer, so it may run only after the guarded pointer has
    // shown that the tab still exists.
    slot.titleListener = session->title.listen([guarded, weak, relabel] {
        auto s = weak.lock();
        if (guarded && s) relabel(s->title.value());
    });
    return tab;
}

void DesktopTabStrip::paintEvent(QPaintEvent*) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    QPainter painter(this);
    painter.fillRect(rect(), palette.cardSurface);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.border);
}

void DesktopTabStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        update();
        // The hints carry the palette in their icons and style sheets, so a repaint alone would
        // leave them in the old colours. The tabs handle their own palette change.
        placeEndHints();
    }
    // Text scale is looked up through the widget, and a new parent may bring a different one.
    if (event->type() == QEvent::ParentChange) refreshTextScale();
}

}  // namespace quillmark
