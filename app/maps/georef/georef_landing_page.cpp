/*
 * Shows the start page of the georeferencing tool: a fixed header above a scrolling column with
 * draft projects, saved projects and two large action cards. The page carries out nothing itself;
 * presses are passed to the functions in actions_, and an empty function makes the press do
 * nothing. Both lists are StartPanel widgets built by section(), which get the project folder from
 * actions_ when their storage asks for it. reloadProjects() renews the panels through their
 * configuration, while projects() reads back what they currently hold.
 */
#include "maps/georef/georef_landing_page.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "shell/panels/tool_header_bar.h"
#include "storage/saved_projects/georef_project_source.h"
#include "storage/saved_projects/start_panel.h"

namespace quillmark::georef {

namespace {

// The tile and the padding fix the card's height, and the icon is centred in the tile with (52 -
// 26) / 2 = 13 pixels free on each side.
constexpr int kCardPadding = 16;
constexpr int kTileSide = 52;
constexpr int kIconSide = 26;
constexpr int kCardRadius = 20;

// At 96 DPI a pixel is 0.75 point, so 16 pixels become 12 points and 12.5 become 9.375. Points are
// used because Qt's pixel size takes whole numbers and would lose the half.
QFont landingFont(double pixels, bool bold) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Sizes are given in pixels of a 96 DPI screen; some are fractional.
    font.setPointSizeF(pixels * 0.75);
    font.setBold(bold);
    return font;
}

// Turns a panel's item into the listing the page hands out, with text as UTF-8 and time in
// milliseconds since the epoch. An item without a saved time leaves modified at its default.
GeorefProjectListing listingOf(const SavedProjectItem& item) {
    GeorefProjectListing listing;
    listing.key = item.identifier.toStdString();
    listing.name = item.name.toStdString();
    if (item.savedAt) listing.modified = item.savedAt->toMSecsSinceEpoch();
    return listing;
}

// Draws in fractions of the box, so the shape and its line width scale together: in a 26-pixel box
// the point (0.5, 0.42) lies 13 pixels across and 10.92 down, and the pen is about 2.17 wide. Pen
// and brush are restored for the caller.
void paintIcon(QPainter& p, ProjectActionCard::Icon icon, const QRectF& box, const QColor& colour) {
    p.save();
    p.setPen(QPen(colour, box.width() / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const auto at = [&](double x, double y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    if (icon == ProjectActionCard::Icon::risingChart) {
        // A line rising to the right with its arrow head.
        QPainterPath line(at(0.1, 0.78));
        line.lineTo(at(0.38, 0.5));
        line.lineTo(at(0.56, 0.66));
        line.lineTo(at(0.88, 0.3));
        p.drawPath(line);
        QPainterPath head(at(0.66, 0.28));
        head.lineTo(at(0.88, 0.3));
        head.lineTo(at(0.88, 0.52));
        p.drawPath(head);
    } else {
        // A page with a folded corner and an arrow going up out of it.
        QPainterPath page(at(0.58, 0.1));
        page.lineTo(at(0.22, 0.1));
        page.lineTo(at(0.22, 0.9));
        page.lineTo(at(0.78, 0.9));
        page.lineTo(at(0.78, 0.3));
        // Closing the path draws the slanting edge from (0.78, 0.3) back to (0.58, 0.1), which is
        // the folded corner.
        page.closeSubpath();
        p.drawPath(page);
        p.drawLine(at(0.5, 0.76), at(0.5, 0.42));
        QPainterPath head(at(0.38, 0.54));
        head.lineTo(at(0.5, 0.42));
        head.lineTo(at(0.62, 0.54));
        p.drawPath(head);
    }
    p.restore();
}

}  // namespace

ProjectActionCard::ProjectActionCard(Icon icon, QColor colour, QString title, QString subtitle,
                                     std::function<void()> action, QWidget* parent)
    : QPushButton(parent),
      icon_(icon),
      colour_(colour),
      title_(std::move(title)),
      subtitle_(std::move(subtitle)) {
    // The title is painted by hand and never set as the button's text, so assistive tools need it
    // given here. The member is read because the parameter has already been moved from.
    setAccessibleName(title_);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty function is not connected, since calling one would throw when the card is pressed.
    if (action) QObject::connect(this, &QPushButton::clicked, this, std::move(action));
}

QSize ProjectActionCard::sizeHint() const {
    // The height is 52 + 2 * 16 = 84, and the fixed vertical policy holds the card to it; the
    // width is a starting value that the layout may stretch.
    return QSize(320, kTileSide + 2 * kCardPadding);
}

void ProjectActionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the one-pixel outline falls wholly inside the widget and is
    // not blurred over two pixel rows.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
    // The button's own painting is replaced entirely, so this change of fill is what shows a
    // press.
    p.setBrush(isDown() ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white));
    p.drawRoundedRect(card, kCardRadius, kCardRadius);

    const QRectF tile(kCardPadding, (height() - kTileSide) / 2.0, kTileSide, kTileSide);
    QColor tint = colour_;
    tint.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(tile, 14, 14);
    const QRectF iconBox(tile.center().x() - kIconSide / 2.0, tile.center().y() - kIconSide / 2.0,
                         kIconSide, kIconSide);
    paintIcon(p, icon_, iconBox, colour_);

    const double textLeft = tile.right() + 14;
    const double chevronWidth = 20;
    // What remains between the tile and the chevron. On a card 320 wide the tile ends at 68 and
    // the text starts at 82, leaving 320 - 82 - 16 - 20 - 8 = 194. A very narrow card would give a
    // negative width, hence the floor of zero.
    const double textWidth = std::max(0.0, width() - textLeft - kCardPadding - chevronWidth - 8);
    p.setPen(QColor(0x0F, 0x1B, 0x2D));
    p.setFont(landingFont(16, true));
    // Both fonts are measured before either line is drawn, because the top of the block depends on
    // the two heights together. That is why each font is set twice.
    const QFontMetricsF titleMetrics(p.font());
    const double titleHeight = titleMetrics.height();
    p.setFont(landingFont(12.5, false));
    const QFontMetricsF subtitleMetrics(p.font());
    const double subtitleHeight = subtitleMetrics.height();
    // Centres the two lines and the 2-pixel gap as one block: heights of 22 and 18 on a card of 84
    // give a top of 21.
    const double top = (height() - titleHeight - 2 - subtitleHeight) / 2.0;
    p.setFont(landingFont(16, true));
    p.drawText(QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    p.setPen(QColor(0x64, 0x74, 0x8B));
    p.setFont(landingFont(12.5, false));
    p.drawText(QRectF(textLeft, top + titleHeight + 2, textWidth, subtitleHeight),
               Qt::AlignLeft | Qt::AlignVCenter,
               subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));

    // The chevron.
    const QPointF c(width() - kCardPadding - chevronWidth / 2, height() / 2.0);
    p.setPen(QPen(QColor(0x94, 0xA3, 0xB8), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron(c + QPointF(-3, -6));
    chevron.lineTo(c + QPointF(3, 0));
    chevron.lineTo(c + QPointF(-3, 6));
    p.drawPath(chevron);
}

GeorefLandingPage::GeorefLandingPage(GeorefLandingActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("georef-landing"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ToolHeaderBarConfig header;
    header.title = QStringLiteral("গুগল ম্যাপে মৌজা ম্যাপ");
    header.menuTooltip = QStringLiteral("মেনু");
    header.backTooltip = QStringLiteral("ফিরে যান");
    // The function is looked up at the press, through the page, so the header keeps no copy of it.
    header.backAction = [this] {
        if (actions_.back) actions_.back();
    };
    header_ = new ToolHeaderBar(std::move(header), this);
    header_->setObjectName(QStringLiteral("georef-landing-header"));
    outer->addWidget(header_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("georef-landing-list"));
    // Lets the content follow the width of the view, so the cards widen with the window.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll_);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 12, 16, 16);
    column_->setSpacing(14);

    drafts_ = section(QStringLiteral("georef-draft-projects"), QStringLiteral("ড্রাফট প্রজেক্ট"),
                      kDraftSectionHeight, true, content);
    column_->addWidget(drafts_);
    saved_ = section(QStringLiteral("georef-saved-projects"), QStringLiteral("সংরক্ষিত প্রজেক্ট"),
                     kSavedSectionHeight, false, content);
    column_->addWidget(saved_);

    auto* fresh = new ProjectActionCard(
        ProjectActionCard::Icon::risingChart, QColor(0xFF6366F1), QStringLiteral("নতুন প্রজেক্ট তৈরি"),
        QStringLiteral("ডিভাইস বা ক্লাউড থেকে মৌজা ম্যাপ নিন"),
        [this] {
            if (actions_.newProject) actions_.newProject();
        },
        content);
    fresh->setObjectName(QStringLiteral("georef-new-project"));
    column_->addWidget(fresh);
    auto* load = new ProjectActionCard(
        ProjectActionCard::Icon::uploadFile, QColor(0xFF1D9E75), QStringLiteral("প্রজেক্ট লোড"),
        QStringLiteral("সেভ করা প্রজেক্ট ZIP খুলুন · তৈরি KMZ খুলুন Google Earth-এ"),
        [this] {
            if (actions_.load) actions_.load();
        },
        content);
    load->setObjectName(QStringLiteral("georef-load-project"));
    column_->addWidget(load);
    // Takes up the spare height below the cards, which keeps the rows together at the top of a
    // tall window.
    column_->addStretch(1);
    scroll_->setWidget(content);
    outer->addWidget(scroll_, 1);
}

// Builds one list panel; the drafts flag goes to the project source and decides which of the two
// lists it supplies. The caller places the panel in the column.
StartPanel* GeorefLandingPage::section(const QString& key, const QString& title, int listHeight,
                                       bool drafts, QWidget* parent) {
    StartPanelConfig config;
    // The panel's list may be asked for after the page has gone (a load continues past its
    // first answer): then there is no folder.
    config.storage = std::make_shared<GeorefProjectSource>(
        drafts, [page = QPointer<GeorefLandingPage>(this)]() -> framework::Future<std::string> {
            // A page that has gone and a folder function that was never set give the same failed
            // future, so the storage meets the problem where it handles the result and not as an
            // exception from this call.
            if (!page || !page->actions_.projectsFolder) {
                return framework::Future<std::string>::failed(
                    std::make_exception_ptr(std::runtime_error("no project folder")));
            }
            return page->actions_.projectsFolder();
        });
    // The plain this is enough here, unlike above: the panel sits below the page in the widget
    // tree and is destroyed with it.
    config.onOpen = [this](const SavedProjectItem& item) {
        if (actions_.open) actions_.open(listingOf(item));
    };
    config.title = title;
    config.listHeight = listHeight;
    config.emptyText = QString::fromUtf8(kNoGeorefProjectsYet);
    auto* panel = new StartPanel(std::move(config), parent);
    panel->setObjectName(key);
    return panel;
}

// Each panel gets its own configuration back with the revision raised by one. Storage, title and
// the open handler stay the same, so that number is all that sets the new configuration apart from
// the old.
void GeorefLandingPage::reloadProjects() {
    for (StartPanel* panel : {drafts_, saved_}) {
        StartPanelConfig config = panel->config();
        ++config.revision;
        panel->setConfig(std::move(config));
    }
}

std::vector<GeorefProjectListing> GeorefLandingPage::projects(bool drafts) const {
    std::vector<GeorefProjectListing> listings;
    const StartPanelState* state = (drafts ? drafts_ : saved_)->panelState();
    // A panel with no state or no project list yet gives an empty result, so a caller cannot tell
    // from it whether the list is still to come or holds nothing.
    if (state == nullptr || !state->projects()) return listings;
    for (const SavedProjectItem& item : *state->projects()) listings.push_back(listingOf(item));
    return listings;
}

std::vector<QWidget*> GeorefLandingPage::rows() const {
    std::vector<QWidget*> out;
    for (int i = 0; i < column_->count(); ++i) {
        // The closing stretch is a layout item without a widget and is skipped: of the five items,
        // the two panels and the two cards are returned, from top to bottom. The page keeps
        // ownership of them.
        if (QWidget* w = column_->itemAt(i)->widget()) out.push_back(w);
    }
    return out;
}

}  // namespace quillmark::georef
