/*
 * Draws the pieces of the mouza archive's screens: the division cells and their picker, the source
 * selector, the favourite heart, the map tile with its loading skeleton, the download dialog and
 * the help sheet. Entries, colours and actions come in through the constructors, and clicks go out
 * through the callbacks given there. The picker, the selector and the heart do not change
 * themselves on a click; their look moves when the owner calls select, setCurrent or setFavourite.
 * Animated pieces set their starting value before they listen to it, then redraw from the
 * listener. The download dialog follows a shared progress value until it is released, and the help
 * sheet reads one settings object shared by the whole process.
 */
#include "maps/archive/archive_catalogue_widgets.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "framework/tween.h"
#include "maps/archive/archive_filter_chip.h"
#include "maps/archive/mouza_saved_maps.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QString u8(const std::string& text) {
    return QString::fromStdString(text);
}

// The plain format matters because QLabel otherwise guesses: a file name that looks like HTML
// would be rendered as markup instead of shown letter by letter.
QLabel* plainLabel(const QString& text, QWidget* parent, const QString& key = {}) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

// A plain text of at most `lines` lines at the width it is given, its last line cut with an
// ellipsis when the whole text does not fit.
QLabel* linesLabel(const QString& text, int lines, QWidget* parent, const QString& key) {
    auto* label = new kit::ElidedLinesLabel(text, lines, parent);
    framework::setKey(label, key);
    return label;
}

// Starts from the widget's present font, so the family and the other traits stay and just the size
// and the weight change.
void setPixelFont(QWidget* widget, int size, int weight) {
    QFont font = widget->font();
    font.setPixelSize(size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    widget->setFont(font);
}

// A heart outline inside `box`.
QPainterPath heartPath(const QRectF& box) {
    const double w = box.width();
    const double h = box.height();
    const double x = box.left();
    const double y = box.top();
    QPainterPath path;
    // Starts at the bottom tip, climbs the left side to the notch at 28 % of the height and comes
    // back down the right side. The outer control points lie a tenth of the width outside the box
    // to round the lobes, but the curve itself stays inside.
    path.moveTo(x + w / 2, y + h * 0.92);
    path.cubicTo(x - w * 0.1, y + h * 0.5, x + w * 0.1, y - h * 0.05, x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.9, y - h * 0.05, x + w * 1.1, y + h * 0.5, x + w / 2, y + h * 0.92);
    return path;
}

// The heart at `filled` of the way from the grey outline to the pink filled heart: the outline
// fades out as the fill grows in from a smaller heart.
QIcon heartIcon(double filled) {
    // Drawn at 40 px, twice the 20 px icon size the heart button sets, so the curve has pixels to
    // spare when scaled down.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor pink(0xEC, 0x48, 0x99);
    const QRectF whole(6, 7, 28, 27);
    // At 0 the outline is drawn alone and at 1 the fill alone; in between both are drawn, with
    // opacities that add up to 1.
    if (filled < 1.0) {
        painter.setOpacity(1.0 - filled);
        painter.setPen(QPen(QColor(0x64, 0x74, 0x8B), 3));
        painter.drawPath(heartPath(whole));
    }
    if (filled > 0.0) {
        painter.setOpacity(filled);
        // Half way the scale is 0.6 + 0.4 × 0.5 = 0.8, so the 28 × 27 heart is 22.4 × 21.6, placed
        // around the same centre so that it grows without drifting.
        const double scale = 0.6 + 0.4 * filled;
        const QSizeF size = whole.size() * scale;
        painter.fillPath(
            heartPath(QRectF(whole.center() - QPointF(size.width() / 2, size.height() / 2), size)),
            pink);
    }
    return QIcon(pixmap);
}

// The icon-font glyph standing for a division's icon.
QString divisionMark(DivisionIcon icon) {
    switch (icon) {
        case DivisionIcon::city:
            return QStringLiteral("location_city");
        case DivisionIcon::boat:
            return QStringLiteral("directions_boat");
        case DivisionIcon::tree:
            return QStringLiteral("park");
        case DivisionIcon::leaf:
            return QStringLiteral("eco");
        case DivisionIcon::water:
            return QStringLiteral("waves");
        case DivisionIcon::mountain:
            return QStringLiteral("landscape");
        case DivisionIcon::tractor:
            return QStringLiteral("agriculture");
        case DivisionIcon::seedling:
            return QStringLiteral("grass");
        case DivisionIcon::mapPin:
            // The map pin leaves the switch and shares the final return, which also gives a value
            // outside the enum a glyph.
            break;
    }
    return QStringLiteral("place");
}

// Folders take the accent of the current source, while the other kinds keep a fixed colour
// whatever the source is.
QColor kindColour(ArchiveTileKind kind, const QColor& accent) {
    switch (kind) {
        case ArchiveTileKind::folder:
            return accent;
        case ArchiveTileKind::pdf:
            return QColor(0xDC, 0x26, 0x26);
        case ArchiveTileKind::image:
            return QColor(0xDB, 0x27, 0x77);
        case ArchiveTileKind::file:
            break;
    }
    return QColor(0x64, 0x74, 0x8B);
}

// The cell width here is the one the column count aims at; the real width comes from sharing out
// the row, and the height follows from the aspect (width ÷ height).
constexpr int kDivisionCellWidth = 110;
constexpr double kDivisionCellAspect = 1.15;
constexpr int kDownloadDialogWidth = 480;

}  // namespace

// ---- DivisionCell ----

DivisionCell::DivisionCell(MouzaDivision division, bool selected, QColor accent,
                           std::function<void(const MouzaDivision&)> onSelect, QWidget* parent)
    : QWidget(parent),
      division_(std::move(division)),
      selected_(selected),
      accent_(accent),
      onSelect_(std::move(onSelect)),
      fill_(std::chrono::milliseconds(250), this) {
    framework::setKey(this, u8("division-cell-" + division_.token));
    // Set before the listener exists, so a cell that is selected from the start appears filled at
    // once instead of animating in.
    fill_.setValue(selected ? 1.0 : 0.0);
    fillListener_ = fill_.listen([this] { update(); });
    setCursor(Qt::PointingHandCursor);
    setToolTip(u8(division_.name));
}

DivisionCell::~DivisionCell() {
    // The listener goes first, so the animation has no way back to this cell's update() by the
    // time it is disposed.
    fillListener_ = {};
    fill_.dispose();
}

// The accent and the selection are handled apart: switching source can recolour a cell whose
// selection stays the same, and that needs a repaint but no animation.
void DivisionCell::setSelected(bool selected, QColor accent) {
    if (accent != accent_) {
        accent_ = accent;
        update();
    }
    if (selected == selected_) return;
    selected_ = selected;
    // Worked out again at each change and not kept from the constructor, so the length fits the
    // widget's motion setting at that moment.
    fill_.setDuration(framework::motionDurationOf(this, std::chrono::milliseconds(250)));
    if (selected) {
        fill_.forward();
    } else {
        fill_.reverse();
    }
    update();
}

QString DivisionCell::shownName() const {
    QFont font = this->font();
    // Measured at 12 px, the size paintEvent uses for the name. The floor of 40 comes into play
    // when the cell is narrower than 52 px.
    font.setPixelSize(12);
    return elideToLines(u8(division_.shortName), font, std::max(width() - 12, 40), 2);
}

QSize DivisionCell::sizeHint() const {
    return {kDivisionCellWidth,
            static_cast<int>(std::lround(kDivisionCellWidth / kDivisionCellAspect))};
}

void DivisionCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 px taken off each side leave room for the shadow, which slides down by up to 2 px and
    // would otherwise be clipped by the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    // From plain (white, a thin border) to raised in the accent colour, as far as `fill`.
    const double t = std::clamp(fill_.value(), 0.0, 1.0);
    painter.setPen(Qt::NoPen);
    // The shadow grows with the selection: at t = 0 it is fully transparent, at t = 1 it has an
    // alpha of 30 out of 255 and sits 2 px lower.
    painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(30 * t))));
    painter.drawRoundedRect(box.translated(0, 2 * t), 14, 14);
    QColor border(0xE2, 0xE8, 0xF0);
    border.setAlphaF(static_cast<float>(1.0 - t));
    // The border fades as the accent comes in, and at the end the pen is dropped altogether.
    painter.setPen(t < 1.0 ? QPen(border, 1) : Qt::NoPen);
    painter.setBrush(framework::lerp(QColor(Qt::white), accent_, t));
    painter.drawRoundedRect(box, 14, 14);
    // A font weight switches in one step here, so the name turns bold half way through while the
    // colours blend smoothly.
    const bool filled = t >= 0.5;
    const QColor ink = framework::lerp(QColor(0x33, 0x41, 0x55), QColor(Qt::white), t);
    QFont mark = font();
    mark.setPixelSize(22);
    painter.setFont(mark);
    const QColor markInk = framework::lerp(accent_, QColor(Qt::white), t);
    painter.setPen(markInk);
    // The upper band holds the sign and the name starts where it ends. In a 110 × 96 cell the box
    // is 106 × 92, so the band is 41.4 px high from y = 8 and the name begins at 49.4.
    const QRectF top(box.left(), box.top() + 6, box.width(), box.height() * 0.45);
    paintSign(painter, divisionMark(icon()), QRectF(top.center() - QPointF(13, 13), QSizeF(26, 26)),
              markInk);
    QFont name = font();
    name.setPixelSize(12);
    name.setWeight(filled ? QFont::Bold : QFont::DemiBold);
    painter.setFont(name);
    painter.setPen(ink);
    painter.drawText(
        QRectF(box.left() + 6, top.bottom(), box.width() - 12, box.bottom() - top.bottom()),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shownName());
}

void DivisionCell::mouseReleaseEvent(QMouseEvent* event) {
    // Sliding off the cell before letting go cancels the click. The cell does not mark itself as
    // selected; that waits for setSelected.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onSelect_) {
        onSelect_(division_);
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- DivisionPicker ----

DivisionPicker::DivisionPicker(std::vector<MouzaDivision> divisions, std::string selectedToken,
                               QColor accent, std::function<void(const MouzaDivision&)> onSelect,
                               QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, u8("division-picker"));
    title_ = plainLabel(u8("আপনার বিভাগ নির্বাচন করুন"), this, u8("division-picker-title"));
    setPixelFont(title_, 13, QFont::Bold);
    for (const MouzaDivision& division : divisions) {
        // The cells are children of the picker, so Qt deletes them with it and cells_ holds plain
        // pointers. They are placed by layOut, not by a Qt layout.
        cells_.push_back(
            new DivisionCell(division, division.token == selectedToken, accent, onSelect, this));
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth; without it the picker would get a height that does
    // not follow the number of rows at its real width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    layOut();
}

// Tells the owner whether the present cells already stand for this list, in the same order, so
// that select is enough and the picker need not be built again. The selected cell and the accent
// are not compared.
bool DivisionPicker::shows(const std::vector<MouzaDivision>& divisions) const {
    if (divisions.size() != cells_.size()) return false;
    for (std::size_t i = 0; i < divisions.size(); ++i) {
        const MouzaDivision& shown = cells_[i]->division();
        if (shown.token != divisions[i].token || shown.name != divisions[i].name ||
            shown.shortName != divisions[i].shortName || shown.icon != divisions[i].icon) {
            return false;
        }
    }
    return true;
}

void DivisionPicker::select(const std::string& token, QColor accent) {
    // A token that matches no division leaves every cell unselected. A cell whose state does not
    // change returns early, so at most the old and the new one animate.
    for (DivisionCell* cell : cells_) cell->setSelected(cell->division().token == token, accent);
}

int DivisionPicker::columnsFor(int width) {
    // Counts a cell together with its 8 px gap and rounds up, so cells shrink to fill the row: 600
    // ÷ 118 is 5.08, which gives 6 columns of 93.3 px. The max keeps a width of 0 from giving no
    // columns, which would later be divided by.
    return std::max(1, static_cast<int>(std::ceil(width / double(kDivisionCellWidth + 8))));
}

void DivisionPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cells' places depend on the width alone, so a change of height, such as the one that
    // follows from heightForWidth, moves nothing.
    if (width() != laidOutWidth_) layOut();
}

// Must use the same arithmetic as layOut, or the last row is cut off or empty space appears below
// it. At 400 px with 8 divisions: 4 columns of 94 px, cells 82 px high, 2 rows, so the title's
// height + 10 + 2 × 90.
int DivisionPicker::heightForWidth(int width) const {
    const int available = std::max(width, kDivisionCellWidth);
    const int columns = columnsFor(available);
    const double cellWidth = (available - (columns - 1) * 8.0) / columns;
    const int cellHeight = static_cast<int>(std::lround(cellWidth / kDivisionCellAspect));
    // Division rounded up in whole numbers: 9 cells in 4 columns give (9 + 3) / 4 = 3 rows, and an
    // empty picker gives 0.
    const int rows = (static_cast<int>(cells_.size()) + columns - 1) / columns;
    return title_->sizeHint().height() + 10 + rows * (cellHeight + 8);
}

QSize DivisionPicker::sizeHint() const {
    const int width = std::max(this->width(), kDivisionCellWidth);
    return {width, heightForWidth(width)};
}

QSize DivisionPicker::minimumSizeHint() const {
    // Claims room for one cell's width and the title; the height of the rows is reported through
    // heightForWidth.
    return {kDivisionCellWidth, title_->sizeHint().height()};
}

void DivisionPicker::layOut() {
    // A grid that never scrolls by itself: as many columns as keep cells at most 110 wide.
    laidOutWidth_ = width();
    const int available = std::max(width(), kDivisionCellWidth);
    const int columns = columnsFor(available);
    const double cellWidth = (available - (columns - 1) * 8.0) / columns;
    const int cellHeight = static_cast<int>(std::lround(cellWidth / kDivisionCellAspect));
    const int titleHeight = title_->sizeHint().height();
    title_->setGeometry(0, 0, available, titleHeight);
    int index = 0;
    for (DivisionCell* cell : cells_) {
        const int row = index / columns;
        const int column = index % columns;
        // The left edge is rounded from the exact step, so rounding errors do not add up across
        // the row. At 600 px the sixth cell starts at 5 × 101.33 = 506.67, that is 507, where
        // adding up rounded steps of 101 would end at 505.
        cell->setGeometry(static_cast<int>(std::lround(column * (cellWidth + 8))),
                          titleHeight + 10 + row * (cellHeight + 8),
                          static_cast<int>(std::lround(cellWidth)), cellHeight);
        ++index;
    }
}

// ---- ArchiveSourceSelector ----

ArchiveSourceSelector::ArchiveSourceSelector(int current, QColor accent,
                                             std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent),
      current_(current),
      previous_(current),
      accent_(accent),
      move_(std::chrono::milliseconds(260), this) {
    framework::setKey(this, u8("archive-source-selector"));
    // 1 means the move has finished, so the current segment starts out fully filled.
    move_.setValue(1.0);
    moveListener_ = move_.listen([this] { showSelection(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    // The number in a label is the segment's place in the row, not the source's own number: source
    // 2 is labelled "সোর্স ১" and source 1 "সোর্স ২". Keys and callbacks carry the source's
    // number.
    static const std::pair<int, const char*> kSegments[] = {
        {2, "সোর্স ১"}, {1, "সোর্স ২"}, {3, "সোর্স ৩"}};
    static const char* const kIcons[] = {"map", "layers", "public"};
    int i = 0;
    for (const auto& [source, label] : kSegments) {
        auto* segment = new QToolButton(this);
        framework::setKey(segment, u8("archive-source-" + std::to_string(source)));
        segment->setText(u8(label));
        // The glyph's name is kept on the button because showSelection has to draw the icon again
        // when its colour changes.
        segment->setProperty("glyph", u8(kIcons[i++]));
        segment->setIconSize(QSize(18, 18));
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setCheckable(true);
        segment->setAutoRaise(true);
        const int number = source;
        connect(segment, &QToolButton::clicked, this, [this, number, onSelect] {
            // A checkable button has already toggled itself when clicked arrives, so the check
            // marks are put back to the current source before the owner hears of the click. If the
            // owner refuses the change, nothing needs undoing.
            showSelection();  // the owner decides; the look follows `current`
            if (onSelect) onSelect(number);
        });
        row->addWidget(segment, 1);
        segments_.push_back(segment);
    }
    showSelection();
}

// Looks a segment up by its key and gives null for a number that has no segment.
QToolButton* ArchiveSourceSelector::segment(int source) const {
    for (QToolButton* segment : segments_) {
        if (framework::keyOf(segment) == u8("archive-source-" + std::to_string(source))) {
            return segment;
        }
    }
    return nullptr;
}

void ArchiveSourceSelector::setCurrent(int source, QColor accent) {
    accent_ = accent;
    if (source != current_) {
        // The segment left behind is remembered so that it can empty while the new one fills. If a
        // third source is chosen during a move, the segment that was emptying drops to unfilled at
        // once.
        previous_ = current_;
        current_ = source;
        move_.setDuration(framework::motionDurationOf(this, std::chrono::milliseconds(260)));
        move_.forward(0.0);
    }
    // Runs for an unchanged source too, since the accent may be new.
    showSelection();
}

double ArchiveSourceSelector::fillOf(int source) const {
    const double t = move_.value();
    // Tested before the previous source because both are the same until the first change, and the
    // selected segment must then read as filled. A quarter of the way through a move the new
    // segment has 0.25 and the old one 0.75.
    if (source == current_) return t;
    if (source == previous_) return 1.0 - t;
    return 0.0;
}

void ArchiveSourceSelector::showSelection() {
    const QColor rest(0x33, 0x41, 0x55);
    for (QToolButton* segment : segments_) {
        // The source's number is read back from the end of the key ("archive-source-3" gives 3),
        // so the form of the key set in the constructor must stay as it is.
        const int source = framework::keyOf(segment).section(u'-', -1).toInt();
        const double fill = std::clamp(fillOf(source), 0.0, 1.0);
        segment->setChecked(source == current_);
        // The icon takes the label's colour: white on the filled segment.
        const QColor iconInk = fill >= 0.5 ? QColor(Qt::white) : rest;
        // This method runs on each step of the animation, but the icon is rendered anew only when
        // its colour flips at half fill. On the first run the property is unset and reads as an
        // invalid colour, which differs from both inks, so the first icon gets drawn.
        if (segment->property("glyphInk").value<QColor>() != iconInk) {
            segment->setProperty("glyphInk", iconInk);
            segment->setIcon(namedFontIcon(
                segment->property("glyph").toString().toLatin1().constData(), iconInk, 18));
        }
        QColor background = accent_;
        // The accent is faded by its alpha: 0 leaves the segment's ground transparent and 255
        // covers it.
        background.setAlpha(static_cast<int>(std::lround(255 * fill)));
        const QColor text = framework::lerp(rest, QColor(Qt::white), fill);
        segment->setStyleSheet(
            QStringLiteral("QToolButton{background:rgba(%1,%2,%3,%4);color:%5;"
                           "border-radius:10px;padding:6px;%6}")
                .arg(background.red())
                .arg(background.green())
                .arg(background.blue())
                .arg(background.alpha())
                .arg(text.name(), fill >= 0.5 ? QStringLiteral("font-weight:700;") : QString()));
    }
}

// ---- FavouriteHeartButton ----

FavouriteHeartButton::FavouriteHeartButton(bool favourite, std::function<void()> action,
                                           QWidget* parent)
    : QToolButton(parent), favourite_(favourite), change_(std::chrono::milliseconds(220), this) {
    setAutoRaise(true);
    setIconSize(QSize(20, 20));
    setCursor(Qt::PointingHandCursor);
    // The button reports the click and leaves the heart alone; it turns when the owner calls
    // setFavourite, so a change that did not go through never shows.
    connect(this, &QToolButton::clicked, this, [action] {
        if (action) action();
    });
    change_.setValue(favourite ? 1.0 : 0.0);
    changeListener_ = change_.listen([this] { showHeart(); });
    showHeart();
}

FavouriteHeartButton::~FavouriteHeartButton() {
    // Same order as in the division cell: first the listener, then the animation it listened to.
    changeListener_ = {};
    change_.dispose();
}

void FavouriteHeartButton::setFavourite(bool favourite) {
    // Calling this again with the same value does not restart the animation.
    if (favourite == favourite_) return;
    favourite_ = favourite;
    change_.setDuration(framework::motionDurationOf(this, std::chrono::milliseconds(220)));
    if (favourite) {
        change_.forward();
    } else {
        change_.reverse();
    }
    showHeart();
}

void FavouriteHeartButton::showHeart() {
    setIcon(heartIcon(std::clamp(change_.value(), 0.0, 1.0)));
    // The tooltip names what the next click will do, and follows the new state at once while the
    // heart is still changing.
    setToolTip(favourite_ ? u8("পছন্দ থেকে সরান") : u8("পছন্দে রাখুন"));
}

// ---- ArchiveMapTile ----

class ArchiveMapTile::HoldTimer : public QTimer {};

ArchiveMapTile::ArchiveMapTile(ArchiveMapFile file, QColor accent, bool favourite, bool saved,
                               Actions actions, QWidget* parent)
    : QWidget(parent),
      file_(std::move(file)),
      accent_(accent),
      actions_(std::move(actions)),
      hold_(std::make_unique<HoldTimer>()) {
    setCursor(Qt::PointingHandCursor);
    // The keyboard selects a tile (the app's focus frame marks it) and opens it with Enter.
    setFocusPolicy(Qt::StrongFocus);
    // One shot per press: a button held for half a second runs the hold action once, however long
    // it stays down after that.
    hold_->setSingleShot(true);
    hold_->setInterval(500);
    QObject::connect(hold_.get(), &QTimer::timeout, this, [this] { holdPressed(); });

    const ArchiveTileKind kind = this->kind();
    const QColor colour = kindColour(kind, accent_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);

    auto* symbol = new QLabel(this);
    framework::setKey(symbol, u8("archive-tile-symbol"));
    // The glyph and the colour both come from the kind, so the symbol and the extension badge
    // always match in colour.
    const char* glyph = kind == ArchiveTileKind::folder  ? "folder"
                        : kind == ArchiveTileKind::pdf   ? "picture_as_pdf"
                        : kind == ArchiveTileKind::image ? "image"
                                                         : "insert_drive_file";
    symbol->setProperty("glyph", u8(glyph));
    symbol->setPixmap(namedFontIcon(glyph, colour, 22).pixmap(22, 22));
    symbol->setFixedSize(40, 40);
    symbol->setAlignment(Qt::AlignCenter);
    QColor tint = colour;
    tint.setAlphaF(0.12);
    symbol->setStyleSheet(
        QStringLiteral("background:%1;border-radius:10px;").arg(tint.name(QColor::HexArgb)));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    title_ = linesLabel(title(), 2, this, u8("archive-tile-title"));
    setPixelFont(title_, 14, QFont::DemiBold);
    column->addWidget(title_);

    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    const QString extension = extensionBadge();
    if (!extension.isEmpty()) {
        extension_ = plainLabel(extension, this, u8("archive-tile-extension"));
        extension_->setStyleSheet(
            QStringLiteral("color:%1;font-weight:700;font-size:10px;").arg(colour.name()));
        badges->addWidget(extension_);
    }
    if (saved) {
        // The saved badge: an offline pin beside "সেভ" on a green ground.
        auto* savedBadge = new QFrame(this);
        framework::setKey(savedBadge, u8("archive-tile-saved"));
        // The object name ties the ground colour to this frame. QLabel is itself a QFrame, so a
        // plain QFrame rule would also reach the icon and the text inside.
        savedBadge->setObjectName(u8("archive-tile-saved"));
        savedBadge->setStyleSheet(QStringLiteral(
            "QFrame#archive-tile-saved{background:#D1FAE5;border-radius:6px;}"
            "QLabel{color:#059669;font-weight:700;font-size:10px;background:transparent;}"));
        auto* savedRow = new QHBoxLayout(savedBadge);
        savedRow->setContentsMargins(4, 1, 6, 1);
        savedRow->setSpacing(3);
        auto* pin = new QLabel(savedBadge);
        framework::setKey(pin, u8("archive-tile-saved-icon"));
        pin->setPixmap(namedFontIcon("offline_pin", QColor(0x05, 0x96, 0x69), 12).pixmap(12, 12));
        savedRow->addWidget(pin);
        savedRow->addWidget(plainLabel(u8("সেভ"), savedBadge, u8("archive-tile-saved-label")));
        badges->addWidget(savedBadge);
    }
    badges->addStretch(1);
    // The stretch counts as one item, so more than one means there is at least one badge.
    // Otherwise the layout, which has no owner yet, is deleted here and the column keeps no empty
    // row.
    if (badges->count() > 1) {
        column->addLayout(badges);
    } else {
        delete badges;
    }
    const QString detailText = details();
    if (!detailText.isEmpty()) {
        details_ = linesLabel(detailText, 2, this, u8("archive-tile-details"));
        details_->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;"));
        column->addWidget(details_);
    }
    row->addLayout(column, 1);

    // A folder ends with its chevron. The return below means it gets no pick, heart or menu button
    // even when those actions are set.
    if (file_.isFolder) {
        auto* chevron = new QLabel(this);
        framework::setKey(chevron, u8("archive-tile-chevron"));
        chevron->setPixmap(
            namedFontIcon("chevron_right", QColor(0x94, 0xA3, 0xB8), 22).pixmap(22, 22));
        row->addWidget(chevron);
        return;
    }
    // A button is made only for an action that is set, so the same tile serves lists that pick a
    // map and lists that manage them.
    if (actions_.onPick) {
        auto* pick =
            new QPushButton(namedFontIcon("check", QColor(Qt::white), 18), u8("সিলেক্ট"), this);
        framework::setKey(pick, u8("archive-tile-pick"));
        pick->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                                           "border-radius:10px;padding:6px 12px;}")
                                .arg(accent_.name()));
        connect(pick, &QPushButton::clicked, this, [this] { actions_.onPick(); });
        row->addWidget(pick);
    }
    if (actions_.onHeart) {
        auto* heart = new FavouriteHeartButton(
            favourite, [this] { actions_.onHeart(); }, this);
        framework::setKey(heart, u8("archive-tile-heart"));
        row->addWidget(heart);
    }
    if (actions_.onMenu) {
        auto* menu = new QToolButton(this);
        framework::setKey(menu, u8("archive-tile-menu"));
        menu->setIcon(namedFontIcon("more_vert", QColor(0x64, 0x74, 0x8B), 20));
        menu->setIconSize(QSize(20, 20));
        menu->setToolTip(u8("আরও কাজ"));
        menu->setAutoRaise(true);
        connect(menu, &QToolButton::clicked, this, [this] { actions_.onMenu(); });
        row->addWidget(menu);
    }
}

// Defined here and not in the header because the smart pointer needs the complete HoldTimer type
// to delete it, and that type is defined in this source.
ArchiveMapTile::~ArchiveMapTile() = default;

QString ArchiveMapTile::title() const {
    // A folder keeps its whole name: the part after a dot there is not an extension, so "Zone 1.5"
    // must not turn into "Zone 1".
    return u8(file_.isFolder ? file_.name : archiveBaseName(file_));
}

QString ArchiveMapTile::extensionBadge() const {
    if (file_.isFolder) return {};
    return u8(archiveFileExtension(file_.name));
}

QString ArchiveMapTile::details() const {
    return u8(archiveTileDetails(file_));
}

void ArchiveMapTile::holdPressed() {
    hold_->stop();
    // Set before the action runs, so a release that is handled while the action is still busy
    // already finds the press used up.
    held_ = true;
    if (actions_.onHold) actions_.onHold();
}

QSize ArchiveMapTile::sizeHint() const {
    // At least 64 px, the fixed height of the skeleton tile, so even a tile without badges or
    // details is no shorter than its placeholder.
    return {360, std::max(64, QWidget::sizeHint().height())};
}

void ArchiveMapTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
    painter.setBrush(Qt::white);
    // The half pixel inset puts the 1 px border on whole pixels, which keeps it sharp and inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void ArchiveMapTile::mousePressEvent(QMouseEvent* event) {
    // Clears what an earlier press may have left behind, whichever button is pressed now.
    held_ = false;
    // Without a hold action the timer stays off, so a slow press still counts as a normal click.
    if (event->button() == Qt::LeftButton && actions_.onHold) hold_->start();
    QWidget::mousePressEvent(event);
}

void ArchiveMapTile::mouseReleaseEvent(QMouseEvent* event) {
    // A long press already ran its own action; the release then does nothing more.
    const bool held = held_;
    held_ = false;
    // A release before half a second stops the timer; otherwise the hold action would still run
    // after the click.
    hold_->stop();
    if (event->button() == Qt::LeftButton && !held &&
        rect().contains(event->position().toPoint()) && actions_.onClick) {
        actions_.onClick();
    }
    QWidget::mouseReleaseEvent(event);
}

void ArchiveMapTile::contextMenuEvent(QContextMenuEvent* event) {
    // A context menu request takes over from a press that is still being timed, so the hold action
    // cannot run a second time.
    hold_->stop();
    // A right click does what a long press does, and falls back to the menu action when there is
    // no hold action. That holds for folders too, although they show no menu button.
    if (actions_.onHold) {
        actions_.onHold();
    } else if (actions_.onMenu) {
        actions_.onMenu();
    }
    // Accepted even when neither action is set, so the request does not travel on to the widget
    // around the tile.
    event->accept();
}

// ---- ArchiveDownloadDialog ----

ArchiveDownloadDialog::ArchiveDownloadDialog(
    QString name, std::shared_ptr<framework::ValueNotifier<DownloadProgress>> progress,
    QWidget* parent)
    : QWidget(parent), fullName_(std::move(name)), progress_(std::move(progress)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 8, 24, 20);
    column->setSpacing(10);
    auto* title = plainLabel(u8("ডাউনলোড হচ্ছে"), this, u8("mouza-download-title"));
    setPixelFont(title, 17, QFont::Bold);
    column->addWidget(title);
    name_ = plainLabel(fullName_, this, u8("mouza-download-name"));
    name_->setToolTip(fullName_);
    column->addWidget(name_);
    bar_ = new QProgressBar(this);
    framework::setKey(bar_, u8("mouza-download-bar"));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    column->addWidget(bar_);
    auto* under = new QHBoxLayout;
    amount_ = plainLabel({}, this, u8("mouza-download-amount"));
    percent_ = plainLabel({}, this, u8("mouza-download-percent"));
    under->addWidget(amount_);
    under->addStretch(1);
    under->addWidget(percent_);
    column->addLayout(under);
    // Without a progress value the dialog shows the title and the name, and the figures stay
    // empty.
    if (progress_) {
        subscription_ = progress_->listen([this] { show(progress_->value()); });
        // Shown once by hand, because the download may have moved on before the dialog was made
        // and the next change may be some time away.
        show(progress_->value());
    }
    fitName();
}

ArchiveDownloadDialog::~ArchiveDownloadDialog() {
    release();
}

void ArchiveDownloadDialog::release() {
    // The subscription goes first because its callback reads progress_, which is null after the
    // next line. The dialog keeps showing the last figures afterwards. The destructor calls this
    // as well, so releasing early is optional.
    subscription_.reset();
    progress_.reset();
}

QSize ArchiveDownloadDialog::sizeHint() const {
    return {kDownloadDialogWidth, QWidget::sizeHint().height()};
}

void ArchiveDownloadDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitName();
}

void ArchiveDownloadDialog::fitName() {
    const int room = std::max(name_->width(), 40);
    // Cuts from the full name and not from the label's present text, so letters that were cut come
    // back when the dialog gets wider.
    name_->setText(name_->fontMetrics().elidedText(fullName_, Qt::ElideRight, room));
}

void ArchiveDownloadDialog::show(const DownloadProgress& progress) {
    // With 2,500 of 10,000 bytes the share is 0.25: the bar stands at 250 of 1000 and the text
    // reads "২৫%". A total that becomes known later brings the bar back from its moving form,
    // since the range is set each time.
    if (const std::optional<double> share = archiveDownloadFraction(progress)) {
        // Per mille keeps the bar's range inside an int for any file size.
        bar_->setRange(0, 1000);
        bar_->setValue(static_cast<int>(std::lround(*share * 1000)));
        percent_->setText(u8(formatBengaliPercent(*share)));
        percent_->setVisible(true);
    } else {
        // An equal minimum and maximum of 0 makes QProgressBar show its moving busy form. No
        // percentage can be given then, so its label is emptied and hidden.
        bar_->setRange(0, 0);
        percent_->clear();
        percent_->setVisible(false);
    }
    // The amount is shown in both cases, so an unknown total still lets the user see that bytes
    // arrive.
    amount_->setText(u8(archiveDownloadAmount(progress)));
}

// ---- MapFindingHelpSheet ----

MapFindingHelpSettings& mapFindingHelpSettings() {
    // Built on the first call and shared from then on. Callers get a reference they can write to,
    // so a change made there is seen by whoever reads the settings next.
    static MapFindingHelpSettings settings;
    return settings;
}

std::string mapFindingContactNumber() {
    const std::string& own = mapFindingHelpSettings().contactNumber;
    // The help sheet's own number wins; the general support number stands in when that one is
    // empty. The result can still be empty if both are.
    return own.empty() ? serviceLinks().supportNumber : own;
}

std::string whatsAppChatLink(const std::string& number) {
    std::string digits;
    for (char c : number) {
        // Keeps ASCII digits only, so spaces, dashes and a leading plus disappear. A number
        // written in Bengali digits leaves nothing and gives an empty link.
        if (c >= '0' && c <= '9') digits += c;
    }
    if (digits.empty()) return {};
    // A local number of 11 digits starting with "01" gets "88" in front, which makes the 13 digits
    // of the international form starting with "8801". A number already in that form has 13 digits
    // and passes unchanged.
    if (digits.size() == 11 && digits.rfind("01", 0) == 0) digits = "88" + digits;
    return "https://wa.me/" + digits;
}

MapFindingHelpSheet::MapFindingHelpSheet(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, u8("map-help-sheet"));
    const MapFindingHelpSettings& settings = mapFindingHelpSettings();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the body take the width of the view, so the wrapped texts break to fit and the sheet
    // scrolls downwards.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(12);

    auto* head = new QHBoxLayout;
    auto* info = new QLabel(body);
    framework::setKey(info, u8("map-help-info-icon"));
    info->setPixmap(namedFontIcon("info", QColor(0x25, 0x63, 0xEB), 22).pixmap(22, 22));
    head->addWidget(info);
    auto* title = plainLabel(u8("ম্যাপ খুঁজে পাওয়ার উপায়"), body, u8("map-help-title"));
    setPixelFont(title, 17, QFont::Bold);
    head->addWidget(title, 1);
    column->addLayout(head);

    auto* note = plainLabel(
        u8("কোনো মৌজার আরএস/বিএস/বিআরএস (RS/BS/BRS) ম্যাপ না পেলে আপনি যাচাই করবেন উক্ত মৌজার জরিপ "
           "চূড়ান্ত হয়েছে নাকি চলমান আছে। চূড়ান্ত না হলে ম্যাপ এসএ (SA) তে থাকবে।"),
        body, u8("map-help-note"));
    note->setWordWrap(true);
    column->addWidget(note);

    auto* box = new QFrame(body);
    // Named so that the style below applies to this box and not to the labels in it, which are
    // QFrames as well.
    box->setObjectName(u8("map-help-steps"));
    box->setStyleSheet(
        QStringLiteral("QFrame#map-help-steps{background:#F1F5F9;border-radius:14px;}"));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 12);
    auto* headingRow = new QHBoxLayout;
    auto* search = new QLabel(box);
    framework::setKey(search, u8("map-help-search-icon"));
    search->setPixmap(namedFontIcon("search", QColor(0x47, 0x55, 0x69), 20).pixmap(20, 20));
    headingRow->addWidget(search);
    auto* heading =
        plainLabel(u8("জরিপ চূড়ান্ত হয়েছে কি না যাচাই করার নিয়ম"), box, u8("map-help-steps-heading"));
    setPixelFont(heading, 14, QFont::Bold);
    heading->setWordWrap(true);
    headingRow->addWidget(heading, 1);
    boxColumn->addLayout(headingRow);
    // The texts are put together when the sheet is built, so an address changed later shows up the
    // next time it is opened.
    const QString steps[] = {
        u8(settings.landTaxAddress) +
            u8(" তে গিয়ে প্রতিনিধি পেমেন্ট এ বিভাগ, জেলা, উপজেলা সিলেক্ট করুন।"),
        u8("মৌজার নাম টাইপ করুন। এরপর মৌজার জে এল (JL) নং খেয়াল করুন।"),
        u8("জেএল যদি আরএস/বিএস/বিআরএস এর হয় তাহলে জরিপ চূড়ান্ত হয়েছে।"),
        u8("যদি জেএল নং এসএ (SA) হয় তাহলে জরিপ চূড়ান্ত হয়নি — SA ফোল্ডারে মৌজা ম্যাপ পাবেন।"),
    };
    int number = 1;
    for (const QString& step : steps) {
        // The number is part of the text and also of the key, both counted from 1.
        auto* line = plainLabel(QString::number(number) + u8(". ") + step, box,
                                u8("map-help-step-" + std::to_string(number)));
        line->setWordWrap(true);
        boxColumn->addWidget(line);
        // Kept in order so that steps can read the texts back; the labels themselves belong to the
        // box.
        steps_.push_back(line);
        ++number;
    }
    auto* open = new QPushButton(u8(settings.landTaxAddress) + u8(" খুলুন"), box);
    framework::setKey(open, u8("map-help-open-service"));
    open->setIcon(namedFontIcon("open_in_new", QColor(0x25, 0x63, 0xEB), 18));
    connect(open, &QPushButton::clicked, this,
            [] { openExternalLink(mapFindingHelpSettings().landTaxHomeUrl); });
    boxColumn->addWidget(open);
    column->addWidget(box);

    // The contact card: a chat icon beside the line and the number under it.
    auto* contact = new QFrame(body);
    contact->setObjectName(u8("map-help-contact-card"));
    contact->setStyleSheet(
        QStringLiteral("QFrame#map-help-contact-card{background:#ECFDF5;border:1px solid #A7F3D0;"
                       "border-radius:14px;}"));
    auto* contactRow = new QHBoxLayout(contact);
    contactRow->setContentsMargins(14, 10, 14, 10);
    auto* chat = new QLabel(contact);
    framework::setKey(chat, u8("map-help-chat-icon"));
    chat->setPixmap(namedFontIcon("chat", QColor(0x05, 0x96, 0x69), 24).pixmap(24, 24));
    contactRow->addWidget(chat, 0, Qt::AlignTop);
    auto* contactColumn = new QVBoxLayout;
    contactRow->addLayout(contactColumn, 1);
    contactColumn->addWidget(plainLabel(u8("বুঝতে অসুবিধা হলে মেসেজ করুন"), contact));
    auto* numberButton = new QPushButton(u8(mapFindingContactNumber()), contact);
    framework::setKey(numberButton, u8("map-help-contact"));
    numberButton->setFlat(true);
    // Without a contact number set there is nothing to click.
    numberButton->setVisible(!mapFindingContactNumber().empty());
    connect(numberButton, &QPushButton::clicked, this, [] {
        // The number is looked up again here, so the link follows the setting even if it changed
        // after the sheet was built. A number without any digits gives an empty link, and the
        // click then does nothing.
        const std::string link = whatsAppChatLink(mapFindingContactNumber());
        if (!link.empty()) openExternalLink(link);
    });
    contactColumn->addWidget(numberButton);
    column->addWidget(contact);
    column->addStretch(1);
}

std::vector<QString> MapFindingHelpSheet::steps() const {
    std::vector<QString> texts;
    // The texts come back as shown, with the leading number and dot.
    for (QLabel* label : steps_) texts.push_back(label->text());
    return texts;
}

void showMapFindingHelpSheet(QWidget* context) {
    // Opens at 72 % of the window's height and drags between 40 % and 92 %; the content scrolls.
    framework::BottomSheetOptions options;
    options.key = u8("map-help-bottom-sheet");
    // The order is the opening height, then the lowest and the highest, as shares of the window's
    // height.
    options.extent = framework::SheetExtent{0.72, 0.40, 0.92};
    framework::showAppBottomSheet(
        context, [](QWidget* parent) -> QWidget* { return new MapFindingHelpSheet(parent); },
        options);
}

ArchiveSkeletonTile::ArchiveSkeletonTile(QWidget* parent)
    : QWidget(parent), pulse_(std::chrono::milliseconds(1100), this, 0.07, 0.13) {
    // Equal to the least height a real tile asks for, which keeps the list from jumping much when
    // the entries replace the skeletons.
    setFixedHeight(64);
    pulse_.setValue(0.10);
    pulseListener_ = pulse_.listen([this] { update(); });
}

ArchiveSkeletonTile::~ArchiveSkeletonTile() {
    // Let go before the animation is disposed, so that no step can ask a tile under destruction to
    // repaint.
    pulseListener_ = {};
    pulse_.dispose();
}

double ArchiveSkeletonTile::barOpacity() const {
    return pulse_.value();
}

bool ArchiveSkeletonTile::pulsing() const {
    return pulse_.isAnimating();
}

void ArchiveSkeletonTile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Asked each time the tile is shown, so a motion setting changed while it was hidden counts
    // from the next showing. With motion off the bars stand still at the middle opacity.
    if (framework::motionLevelOf(this) == framework::MotionLevel::off) {
        pulse_.stop();
        pulse_.setValue(0.10);
    } else {
        // Starts from the faint end, so skeletons shown together begin their pulse at the same
        // point.
        pulse_.setValue(0.07);
        pulse_.repeat(true);
    }
}

void ArchiveSkeletonTile::hideEvent(QHideEvent* event) {
    // A hidden tile needs no repaints, so the pulse rests until showEvent starts it again.
    pulse_.stop();
    QWidget::hideEvent(event);
}

void ArchiveSkeletonTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both the outline and the bars are the palette's text colour made faint, so they stand out on
    // a light and on a dark ground alike.
    const QColor text = palette().color(QPalette::WindowText);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor outline = text;
    outline.setAlphaF(0.12f);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, 14, 14);

    QColor bar = text;
    bar.setAlphaF(static_cast<float>(pulse_.value()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(bar);
    const double left = 12;
    // The square and the gaps copy the real tile's symbol: a margin of 12, a side of 40 and a
    // space of 12 put the bars at x = 64, where the title will start.
    const QRectF square(left, (height() - 40) / 2.0, 40, 40);
    painter.drawRoundedRect(square, 10, 10);
    const double textLeft = square.right() + 12;
    // For a 360 px tile this is 360 − 64 − 14 = 282. Below 78 px it would turn negative, hence the
    // floor of 0.
    const double textWidth = std::max(0.0, width() - textLeft - 14);
    // At the height of 64 the title's bar runs from y = 18 to 30 and the shorter details bar below
    // it from 36 to 45.
    painter.drawRoundedRect(QRectF(textLeft, height() / 2.0 - 14, textWidth, 12), 6, 6);
    painter.drawRoundedRect(QRectF(textLeft, height() / 2.0 + 4, std::min(90.0, textWidth), 9), 4.5,
                            4.5);
}

}  // namespace quillmark
