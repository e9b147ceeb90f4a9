/*
 * Lays a tool screen out as one column of header, optional element and stretching body, and sets
 * the bottom band by hand over that column's foot. Since no layout holds the band, placeBand() has
 * to run again when the page is resized, when the band's content asks for a new layout and when
 * the preferences change. The text scale is a member of the page, provided to its scope by
 * pointer, so a preference change rewrites the factor in place and then refreshes the widgets.
 */
#include "shell/panels/tool_page.h"

#include <QColor>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/message_host.h"
#include "framework/scope.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark {

namespace {
// The desktop window has no safe-area insets.
constexpr int kBottomInset = 0;

double textScaleFactor() {
    return dataOf(appMeasurePreferences().value().textScale).factor;
}
}  // namespace

ToolPageHeader::ToolPageHeader(const QString& title, const QString& subtitle,
                               std::function<void()> onHelp, std::vector<QWidget*> actions,
                               QWidget* parent)
    : KitWidget(parent) {
    ToolHeaderBarConfig config;
    config.title = title;
    config.subtitle = subtitle;
    config.trailing = std::move(actions);
    if (onHelp) {
        // The icon font's outlined help mark, tinted by the button like every kit icon.
        auto* help = new ToolIconButton(namedFontIcon("help_outline", Qt::black, 19),
                                        std::move(onHelp), QStringLiteral("সাহায্য"));
        help->setObjectName(QStringLiteral("tool-page-help"));
        config.trailing.push_back(help);
    }
    config.backTooltip = QStringLiteral("ফিরে যান");
    config.titleSize = 20;
    config.titleWeight = kitweight::bold;
    config.titleMaxLines = 2;
    config.subtitleSize = 12;
    config.subtitleWeight = kitweight::regular;
    config.titleLineHeight = 0;
    // These are the sizes the header lists for the large look. The help icon above is drawn at the
    // same 19 as iconSize, so change the two together.
    config.style.buttonSize = 42;
    config.style.cornerRadius = 13;
    config.style.iconSize = 19;
    config.style.secondary = kitColor(kitcolor::grey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    bar_ = new ToolHeaderBar(std::move(config), this);
    column->addWidget(bar_);
}

// ---------------------------------------------------------------------------------------------

ToolPageBody::ToolPageBody(QWidget* bar, QWidget* parent) : KitWidget(parent), bar_(bar) {
    auto* column = new QVBoxLayout(this);
    // The margins count towards the height placeBand() measures: a bar 50 high makes a band of 22
    // + 50 + 12 = 84.
    column->setContentsMargins(14, 22, 14, bottomPadding());
    if (bar_) column->addWidget(bar_);
}

int ToolPageBody::bottomPadding() const {
    return kBottomInset + 12;
}

void ToolPageBody::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor page = kitColor(kitcolor::page);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0.0, withOpacity(page, 0.0));
    fade.setColorAt(0.35, page);
    fade.setColorAt(1.0, page);
    painter.fillRect(rect(), fade);
}

// ---------------------------------------------------------------------------------------------

ToolPageList::ToolPageList(std::vector<QWidget*> children, bool hasBottomBar, QWidget* parent)
    : QScrollArea(parent), hasBottomBar_(hasBottomBar) {
    setObjectName(QStringLiteral("tool-page-list"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    column_ = new QWidget();
    column_->setAutoFillBackground(false);
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(14, 12, 14, hasBottomBar ? 120 : kBottomInset + 28);
    layout_->setSpacing(12);
    for (QWidget* child : children) {
        if (child) layout_->addWidget(child);
    }
    // The stretch takes the spare height, which keeps a short list at the top, and it must stay
    // the last item because addChild() counts on it.
    layout_->addStretch(1);
    setWidget(column_);
    // A scroll area fills its widget's background; the page's own background shows through.
    column_->setAutoFillBackground(false);
}

void ToolPageList::addChild(QWidget* child) {
    if (!child) return;
    // The last index belongs to the stretch: with three children the count is 4, so the new one
    // goes in at 3, after the children and before the stretch.
    layout_->insertWidget(layout_->count() - 1, child);
    // A child added after the page was built has missed the page's own pass over the tree, so it
    // gets its look here.
    refreshLookTree(child);
}

int ToolPageList::bottomPadding() const {
    return layout_->contentsMargins().bottom();
}

void ToolPageList::keepClearOfBar(int barHeight) {
    if (!hasBottomBar_) return;
    // The viewport itself gets shorter, and a negative height counts as 0. Each call replaces the
    // earlier margin instead of adding to it, so placeBand() can repeat this on every pass.
    setViewportMargins(0, 0, 0, std::max(0, barHeight));
    // The bar no longer lies over the list's end: the end needs only the plain page's room.
    QMargins margins = layout_->contentsMargins();
    margins.setBottom(kBottomInset + 28);
    layout_->setContentsMargins(margins);
}

// ---------------------------------------------------------------------------------------------

ToolPage::ToolPage(ToolPageConfig config, QWidget* parent)
    : KitWidget(parent), listEndsAboveBar_(config.listEndsAboveBar) {
    setObjectName(QStringLiteral("tool-page"));
    scale_.factor = textScaleFactor();
    // The scope receives the address of the member, not a copy, so preferencesChanged() only has
    // to update the factor.
    framework::provide<ToolTextScale>(this, &scale_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new ToolPageHeader(config.title, config.subtitle, std::move(config.onHelp),
                                 std::move(config.actions), this);
    column->addWidget(header_);
    if (config.belowHeader) column->addWidget(config.belowHeader);
    // An empty widget stands in for a missing body, so body_ is never null and placeBand() can
    // search it unchecked.
    body_ = config.body ? config.body : new QWidget();
    column->addWidget(body_, 1);
    if (config.bottomBar) {
        // The band is a child of the page but is not added to the column, which lets it overlap
        // the body instead of taking height from it.
        band_ = new ToolPageBody(config.bottomBar, this);
        band_->setObjectName(QStringLiteral("tool-page-bottom-bar"));
        // The page's main action (print, save, next) stays pressable while a toast is up.
        framework::keepMessagesClearOf(band_);
        band_->installEventFilter(this);
        band_->raise();
    }
    prefsListener_ = appMeasurePreferences().addListener([this] { preferencesChanged(); });
    refreshLookTree(this);
}

ToolPage::~ToolPage() {
    // The holder outlives the page and the listener captured this, so a later preference change
    // would otherwise call into a destroyed page.
    appMeasurePreferences().removeListener(prefsListener_);
    // Child widgets are destroyed by the base class after scale_ is gone, so the pointer is
    // withdrawn while it is still valid.
    framework::provide<ToolTextScale>(this, nullptr);
}

// The order matters: the factor comes first because the refresh uses it, and the band is measured
// last because its height can depend on the refreshed text.
void ToolPage::preferencesChanged() {
    scale_.factor = textScaleFactor();
    refreshLookTree(this);
    placeBand();
}

void ToolPage::placeBand() {
    if (!band_) return;
    // A layout without height-for-width items answers -1 here, and the size hint is used instead.
    // On a page 800 high, a band of 84 then starts at 716.
    const int h = band_->layout()->totalHeightForWidth(width());
    const int bandHeight = h > 0 ? h : band_->sizeHint().height();
    band_->setGeometry(0, height() - bandHeight, width(), bandHeight);
    band_->raise();
    if (!listEndsAboveBar_) return;
    // findChildren() returns descendants only, so a body that is itself a list needs this separate
    // check.
    if (auto* list = qobject_cast<ToolPageList*>(body_)) list->keepClearOfBar(bandHeight);
    for (ToolPageList* list : body_->findChildren<ToolPageList*>())
        list->keepClearOfBar(bandHeight);
}

bool ToolPage::eventFilter(QObject* watched, QEvent* event) {
    // The bar's content may grow or shrink (a summary appears); the band follows.
    if (watched == band_ && event->type() == QEvent::LayoutRequest) placeBand();
    // The event is passed on rather than consumed, so the band still handles its own layout
    // request.
    return KitWidget::eventFilter(watched, event);
}

void ToolPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kitColor(kitcolor::page));
}

void ToolPage::resizeEvent(QResizeEvent* event) {
    KitWidget::resizeEvent(event);
    // The width can change how the bar's content wraps and the height moves the page's foot, so
    // both call for a new placement.
    placeBand();
}

}  // namespace quillmark
