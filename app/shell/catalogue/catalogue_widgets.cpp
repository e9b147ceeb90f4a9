/*
 * Builds the catalogue's tool cards, group headers, selectable tiles and chips, and the grid that
 * lays out square cells. Cards, tiles and chips take mouse and keyboard input and end in
 * activate(), which runs the callback they were given. Tiles and chips are built in their final
 * selected state; changeFrom() then replays the change from an earlier state by moving amount_
 * between 0 and 1. That one value drives the text and icon colours, the background and, for chips,
 * the shadow.
 */
#include "shell/catalogue/catalogue_widgets.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/keys.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "framework/tween.h"
#include "shell/catalogue/catalogue_glyphs.h"
#include "shell/common/bengali_qstring.h"
#include "shell/home/elided_text.h"
#include "shell/home/home_style.h"
#include "shell/icons/tool_badges.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/panels/kit_decoration.h"
#include "shell/tabs/accessible_nodes.h"

namespace quillmark {

namespace {

// Changes one role in a copy of the label's palette, so the other roles keep their values.
void setLabelColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are tested.
bool isActivationKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
           event->key() == Qt::Key_Space;
}

const QColor kAccentStart(0x2E, 0x7D, 0x32);
const QColor kAccentEnd(0x1B, 0x5E, 0x20);

// The background of a tile or chip that can be selected: the accent gradient when selected,
// else the card surface with a border (in the primary colour while it has the focus).
void paintSelectablePill(QWidget* widget, bool selected, double radius, double opacity = 1.0) {
    const framework::ThemeData& theme = framework::themeOf(widget);
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    // A 1-wide pen is centred on its path, so the half-pixel inset keeps the whole border inside
    // the widget; a widget 100 wide is outlined from 0.5 to 99.5.
    const QRectF box = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, kAccentStart);
        gradient.setColorAt(1, kAccentEnd);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
    } else {
        painter.setPen(QPen(widget->hasFocus() ? theme.primary : theme.palette.border, 1));
        painter.setBrush(theme.palette.cardSurface);
    }
    painter.drawRoundedRect(box, radius, radius);
}

}  // namespace

QLabel* catalogueLabel(const QString& text, double size, int weight, const QColor& colour,
                       QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(homeFont(size, weight));
    // Keeps QLabel from guessing the format: a title holding something like markup is shown letter
    // for letter.
    label->setTextFormat(Qt::PlainText);
    setLabelColour(label, colour);
    return label;
}

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------

CatalogueToolCard::CatalogueToolCard(const ToolCatalogEntry& entry,
                                     std::optional<ToolStatusBadge> badge,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), entry_(entry), onTap_(std::move(onTap)) {
    // Lays out badge, title, subtitle and bottom row in one column. The margins, spacings and
    // badge size used here are repeated as numbers in resizeEvent(), so a change in one place
    // needs the same change in the other.
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(entry.title + QStringLiteral(", ") + entry.subtitle);
    setToolTip(entry.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(0);
    auto* badgeView = new ToolIconBadge(entry, 56, this);
    badgeView->setFixedSize(56, 56);
    column->addWidget(badgeView, 0, Qt::AlignLeft);
    column->addSpacing(10);
    // At most two lines, the second cut with an ellipsis; the card's tooltip has the whole title.
    auto* title =
        new ElidedText(entry.title, homeFont(15, 700), palette.ink, 2, Qt::AlignLeft, this);
    framework::setKey(title, QStringLiteral("catalogue-card-title"));
    column->addWidget(title);
    column->addSpacing(3);
    title_ = title;
    auto* subtitle = catalogueLabel(entry.subtitle, 11, 400, palette.mutedText, this);
    framework::setKey(subtitle, QStringLiteral("catalogue-card-subtitle"));
    // With an ignored width, a long subtitle can't push the card wider than its grid cell;
    // resizeEvent() cuts the text to fit instead.
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    subtitle->setToolTip(entry.subtitle);
    subtitle_ = subtitle;
    column->addWidget(subtitle);
    column->addStretch(1);
    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(4);
    // The bottom row shows either the status chip or the open label with its arrow, but the card
    // takes taps in both cases.
    if (badge) {
        bottom->addWidget(new ToolStatusChip(*badge, this));
        bottom->addStretch(1);
    } else {
        auto* open = catalogueLabel(QStringLiteral("খুলুন"), 11, 700, palette.accentGreen, this);
        framework::setKey(open, QStringLiteral("catalogue-card-open"));
        bottom->addWidget(open);
        bottom->addStretch(1);
        bottom->addWidget(
            new CatalogueGlyphView(CatalogueGlyph::arrowForward, 15, palette.accentGreen, this));
    }
    column->addLayout(bottom);
    setMinimumSize(120, 120);
}

void CatalogueToolCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // One line with an ellipsis, shown whenever the card has room for it under the title as the
    // title lays out at this width (one line or two); a card too short keeps badge, title and
    // action whole.
    const QFontMetrics metrics(subtitle_->font());
    // Cuts from the full text in entry_ and not from the label, whose text may already be
    // shortened; otherwise a card that grew again could not get its words back. The 28 is the left
    // and right margin of 14 each.
    subtitle_->setText(
        metrics.elidedText(entry_.subtitle, Qt::ElideRight, std::max(0, width() - 28)));
    const int inner = std::max(0, width() - 28);
    // The open label shares the row with an arrow 15 high, so the row is at least that tall.
    const int bottomRow = std::max(metrics.height(), 15);
    // The summands follow the column from top to bottom. With a title 40 high and subtitle text 14
    // high, 14 + 56 + 10 + 40 + 3 + 14 + 15 + 12 makes 164: a card 164 high shows the subtitle,
    // one of 163 hides it.
    const int needed =
        14 + 56 + 10 + title_->heightForWidth(inner) + 3 + metrics.height() + bottomRow + 12;
    subtitle_->setVisible(!entry_.subtitle.isEmpty() && needed <= height());
}

void CatalogueToolCard::activate() {
    // An empty std::function throws when called, so a card without a callback must skip the call.
    if (onTap_) onTap_();
}

void CatalogueToolCard::paintEvent(QPaintEvent*) {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor surface = palette.cardSurface;
    // Pressed wins over hovered, since both are usually set during a click. QColor::darker(106)
    // divides the brightness by 1.06, a slight step beyond the hover's 1.02.
    if (pressed_) {
        surface = surface.darker(106);
    } else if (hovered_) {
        surface = surface.darker(102);
    }
    painter.setPen(QPen(hasFocus() ? palette.accentGreen : palette.border, 1));
    painter.setBrush(surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

void CatalogueToolCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press just records itself and changes the look; the tap waits for the release, so the
        // user can still cancel by dragging off the card.
        pressed_ = true;
        update();
    }
}

void CatalogueToolCard::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    // The pressed state is copied and cleared before the callback runs, so the card is back in its
    // resting state whatever the callback does. A tap needs an earlier press, the left button and
    // a release inside the card.
    pressed_ = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        activate();
    }
}

void CatalogueToolCard::keyPressEvent(QKeyEvent* event) {
    if (isActivationKey(event)) {
        activate();
        return;
    }
    // Other keys go to QWidget, which leaves them unaccepted so that a parent can handle them.
    QWidget::keyPressEvent(event);
}

void CatalogueToolCard::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void CatalogueToolCard::leaveEvent(QEvent*) {
    hovered_ = false;
    // Leaving also drops the press, so a release after that doesn't count as a tap.
    pressed_ = false;
    update();
}

// ---------------------------------------------------------------------------------------------

CatalogueGroupHeader::CatalogueGroupHeader(const QString& title, int count, const QString& unit,
                                           QWidget* parent)
    : QWidget(parent) {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    title_ = catalogueLabel(title, 17, 800, theme.palette.ink, this);
    framework::setKey(title_, QStringLiteral("catalogue-group-title"));
    // The title takes all spare width, which keeps the count pill at the right edge.
    row->addWidget(title_, 1);
    // The count appears in Latin digits here, unlike in the category tile, followed by the
    // caller's unit word.
    pill_ = catalogueLabel(QString::number(count) + QLatin1Char(' ') + unit, 12, 700, theme.primary,
                           this);
    framework::setKey(pill_, QStringLiteral("catalogue-group-count"));
    pill_->setContentsMargins(10, 4, 10, 4);
    QColor tint = theme.primary;
    tint.setAlphaF(0.1);
    // HexArgb writes the alpha into the colour string. The default name() drops it, and the pill
    // would turn solid instead of a 10% tint.
    pill_->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 11px;")
                             .arg(tint.name(QColor::HexArgb)));
    row->addWidget(pill_, 0, Qt::AlignRight | Qt::AlignVCenter);
}

QString CatalogueGroupHeader::title() const {
    // The label is the one place the title is kept, so this returns what is on screen.
    return title_->text();
}

QString CatalogueGroupHeader::pillText() const {
    return pill_->text();
}

// ---------------------------------------------------------------------------------------------

CatalogueCategoryTile::CatalogueCategoryTile(const ToolIcon& icon, const QString& label, int count,
                                             bool selected, std::function<void()> onTap,
                                             QWidget* parent)
    : QAbstractButton(parent), selected_(selected), labelText_(label), onTap_(std::move(onTap)) {
    // One button node with its selected state, before anything asks for its node; the icon and
    // texts inside it are not read apart.
    markAccessibleItem(this);
    const framework::ThemeData& theme = framework::themeOf(this);
    // These colours must match what recolour() gives at 0 and 1, as recolour() runs when amount_
    // reports a change and not during construction.
    const QColor ink = selected ? QColor(Qt::white) : theme.palette.ink;
    const QColor iconColour = selected ? QColor(Qt::white) : theme.primary;
    setCheckable(true);
    // The checked state tells accessibility tools about the selection; painting goes by amount_
    // instead.
    setChecked(selected);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setMinimumHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    glyph_ = new ToolGlyph(std::string(), icon, 20, iconColour, iconColour, this);
    glyph_->setFixedSize(20, 20);
    // The icon and both labels cover much of the tile, so they let the mouse through and the
    // button gets the clicks.
    glyph_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(glyph_);
    // A long category name wraps to at most four lines, the last one ending in an ellipsis; the
    // row grows with it.
    label_ = new kit::ElidedLinesLabel(label, 4, this);
    label_->setFont(homeFont(13.5, 700));
    setLabelColour(label_, ink);
    // The label takes whatever width the row has, and its height is then asked for that width.
    // That lets a long name wrap instead of widening the side pane.
    QSizePolicy labelPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labelPolicy.setHeightForWidth(true);
    label_->setSizePolicy(labelPolicy);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    framework::setKey(label_, QStringLiteral("category-tile-label"));
    row->addWidget(label_, 1);
    count_ = catalogueLabel(formatBengaliDigits(QString::number(count)), 12.5, 700,
                            selected ? QColor(Qt::white) : theme.palette.mutedText, this);
    count_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a button a label would take the button's text role; these draw in their own colour.
    label_->setForegroundRole(QPalette::WindowText);
    count_->setForegroundRole(QPalette::WindowText);
    framework::setKey(count_, QStringLiteral("category-tile-count"));
    row->addWidget(count_);
    // Starts at its end value, so a new tile appears in its final look without animating unless
    // changeFrom() is called.
    amount_ = std::make_unique<framework::ImplicitValue<double>>(
        selected ? 1.0 : 0.0, std::chrono::milliseconds(200), framework::Curves::easeOut, this);
    // Each step needs both calls: recolour() sets the label and icon colours, while update()
    // repaints the background behind them.
    amountListener_ = amount_->listen([this] {
        recolour();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { activate(); });
}

// Defined here because deleting through std::unique_ptr needs the complete ImplicitValue type,
// which this file includes.
CatalogueCategoryTile::~CatalogueCategoryTile() = default;

QString CatalogueCategoryTile::countText() const {
    return count_->text();
}

void CatalogueCategoryTile::activate() {
    if (onTap_) onTap_();
}

// Meant for a tile that has just been built in its new state. With wasSelected false and selected_
// true, the amount jumps back to 0 and then runs to 1; with equal states nothing moves.
void CatalogueCategoryTile::changeFrom(bool wasSelected) {
    if (wasSelected == selected_) return;
    amount_->jumpTo(wasSelected ? 1.0 : 0.0);
    amount_->setDuration(framework::motionDurationOf(this, std::chrono::milliseconds(200)));
    amount_->setTarget(selected_ ? 1.0 : 0.0);
}

void CatalogueCategoryTile::recolour() {
    const framework::ThemeData& theme = framework::themeOf(this);
    // Clamped because the value is used as a mixing share here and as an opacity in paintEvent(),
    // and both need a number from 0 to 1.
    const double t = std::clamp(amount_->value(), 0.0, 1.0);
    const auto mix = [t](const QColor& from, const QColor& to) {
        return framework::lerp(from, to, t);
    };
    const QColor icon = mix(theme.primary, Qt::white);
    glyph_->setColours(icon, icon);
    setLabelColour(label_, mix(theme.palette.ink, Qt::white));
    setLabelColour(count_, mix(theme.palette.mutedText, Qt::white));
}

void CatalogueCategoryTile::paintEvent(QPaintEvent*) {
    // The plain look, with the selected gradient laid over it as far as the change has come.
    const double t = std::clamp(amount_->value(), 0.0, 1.0);
    // The plain look is painted at full strength until the change is complete, so the tile never
    // turns see-through halfway. At 0.25 the gradient covers it with a quarter of its strength; at
    // 0 or 1 a single layer is drawn.
    if (t < 1.0) paintSelectablePill(this, false, 14);
    if (t > 0.0) paintSelectablePill(this, true, 14, t);
}

void CatalogueCategoryTile::keyPressEvent(QKeyEvent* event) {
    // These keys stop here. QAbstractButton would otherwise take Space as a press of its own and
    // emit clicked on release, which also leads to activate().
    if (isActivationKey(event)) {
        activate();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

CatalogueFilterChip::CatalogueFilterChip(const ToolIcon& icon, const QString& label, bool selected,
                                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), selected_(selected), onTap_(std::move(onTap)) {
    const framework::ThemeData& theme = framework::themeOf(this);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 9, 13, 9);
    row->setSpacing(6);
    const QColor iconColour = selected ? QColor(Qt::white) : theme.primary;
    glyph_ = new ToolGlyph(std::string(), icon, 16, iconColour, iconColour, this);
    glyph_->setFixedSize(16, 16);
    row->addWidget(glyph_);
    label_ =
        catalogueLabel(label, 12.5, 700, selected ? QColor(Qt::white) : theme.palette.ink, this);
    row->addWidget(label_);
    // The chip stays at its size hint in both directions, so a row with spare room doesn't stretch
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Created before the shadow, whose paint callback reads it.
    amount_ = std::make_unique<framework::ImplicitValue<double>>(
        selected ? 1.0 : 0.0, std::chrono::milliseconds(150), framework::Curves::easeOut, this);
    // The selected look casts a soft shadow tinted with the theme's primary colour; it comes
    // and goes with the look.
    shadow_ =
        new KitDecoration(this, QMargins(10, 10, 10, 10), [this](QPainter& p, const QRectF& chip) {
            const double t = std::clamp(amount_->value(), 0.0, 1.0);
            // An unselected chip has no shadow. In between, the strength grows with the look: at
            // 0.5 the tint's alpha is 0.35 × 0.5 = 0.175.
            if (t <= 0.0) return;
            QColor tint = framework::themeOf(this).primary;
            tint.setAlphaF(static_cast<float>(0.35 * t));
            paintSoftShadow(p, chip, 12, tint, 10, 3);
        });
    amountListener_ = amount_->listen([this] {
        recolour();
        update();
        // The shadow reaches outside the chip and is painted by its own object, so repainting the
        // chip alone would leave an old shadow standing.
        if (shadow_) shadow_->update();
    });
}

CatalogueFilterChip::~CatalogueFilterChip() = default;

// Works as in the category tile, over 150 ms: jump back to the old look, then run to the one the
// chip was built with.
void CatalogueFilterChip::changeFrom(bool wasSelected) {
    if (wasSelected == selected_) return;
    amount_->jumpTo(wasSelected ? 1.0 : 0.0);
    amount_->setDuration(framework::motionDurationOf(this, std::chrono::milliseconds(150)));
    amount_->setTarget(selected_ ? 1.0 : 0.0);
}

double CatalogueFilterChip::selectedAmount() const {
    // The raw animation value, without the clamping that painting applies.
    return amount_->value();
}

void CatalogueFilterChip::recolour() {
    const framework::ThemeData& theme = framework::themeOf(this);
    const double t = std::clamp(amount_->value(), 0.0, 1.0);
    const auto mix = [t](const QColor& from, const QColor& to) {
        return framework::lerp(from, to, t);
    };
    // At 0 these mixes give the theme's own colours and at 1 white, the same pair the constructor
    // picks from.
    const QColor icon = mix(theme.primary, Qt::white);
    glyph_->setColours(icon, icon);
    setLabelColour(label_, mix(theme.palette.ink, Qt::white));
}

QString CatalogueFilterChip::label() const {
    return label_->text();
}

void CatalogueFilterChip::activate() {
    if (onTap_) onTap_();
}

void CatalogueFilterChip::paintEvent(QPaintEvent*) {
    // The plain look, with the selected gradient laid over it as far as the change has come.
    const double t = std::clamp(amount_->value(), 0.0, 1.0);
    if (t < 1.0) paintSelectablePill(this, false, 12);
    if (t > 0.0) paintSelectablePill(this, true, 12, t);
}

void CatalogueFilterChip::mouseReleaseEvent(QMouseEvent* event) {
    // No press is remembered here, unlike in the card: the release decides. Qt keeps sending mouse
    // events to the widget where the press began, so the position test is what lets a user drag
    // off to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) activate();
}

void CatalogueFilterChip::keyPressEvent(QKeyEvent* event) {
    // Keyboard activation happens on the key press, and the handled key isn't passed on.
    if (isActivationKey(event)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

SquareGrid::SquareGrid(int maxCell, int columns, int spacing, QWidget* parent)
    : QWidget(parent), maxCell_(maxCell), columns_(columns), spacing_(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the size policy says so; without this flag the grid
    // would get a height that ignores its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

SquareGrid* SquareGrid::withMaxCell(int maxCell, int spacing, QWidget* parent) {
    // A column count of 0 marks this mode, in which columnsFor() derives the number from the
    // width. The lower limit of 1 keeps the divisor there above zero for spacings of 0 or more.
    return new SquareGrid(std::max(1, maxCell), 0, spacing, parent);
}

SquareGrid* SquareGrid::withColumns(int columns, int spacing, QWidget* parent) {
    return new SquareGrid(0, std::max(1, columns), spacing, parent);
}

void SquareGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    cells_.push_back(cell);
    // A widget given a new parent is hidden, so it must be shown again explicitly.
    cell->show();
    // Both calls are needed: updateGeometry() tells the parent layout that the height may have
    // changed, and place() positions the new cell even if no resize follows.
    updateGeometry();
    place();
}

void SquareGrid::setColumns(int columns) {
    columns_ = std::max(1, columns);
    // A fixed count replaces the maximum cell size, so this also moves a grid made by
    // withMaxCell() over to fixed columns.
    maxCell_ = 0;
    updateGeometry();
    place();
}

int SquareGrid::columnsFor(int width) const {
    if (columns_ > 0) return columns_;
    // As few columns as keep every cell within the maximum.
    const int columns =
        static_cast<int>(std::ceil(static_cast<double>(width + spacing_) / (maxCell_ + spacing_)));
    return std::max(1, columns);
}

int SquareGrid::heightForWidth(int width) const {
    if (cells_.empty()) return 0;
    const int columns = columnsFor(width);
    const double cell = std::max(0.0, (width - spacing_ * (columns - 1.0)) / columns);
    // Integer division that rounds up, so a part-filled last row counts: 9 cells in 4 columns give
    // (9 + 3) / 4 = 3 rows. With cells of 141 and spacing 12 the height is 3 × 141 + 2 × 12 = 447.
    const int rows = static_cast<int>((cells_.size() + columns - 1) / columns);
    return static_cast<int>(std::ceil(rows * cell + (rows - 1) * spacing_));
}

QSize SquareGrid::sizeHint() const {
    // A nominal width, needed because the height can't be told without one; the real height comes
    // from heightForWidth().
    const int width = 600;
    return {width, heightForWidth(width)};
}

QSize SquareGrid::minimumSizeHint() const {
    // Lets a parent shrink the grid freely; the cell side stops at 0 and never turns negative.
    return {0, 0};
}

void SquareGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SquareGrid::place() {
    if (cells_.empty()) return;
    const int columns = columnsFor(width());
    // Must stay the same formula as in heightForWidth(), or the rows would no longer fit the
    // height asked for.
    const double cell = std::max(0.0, (width() - spacing_ * (columns - 1.0)) / columns);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        // Positions come from the exact cell side and are rounded one by one, so errors don't add
        // up along a row, and sizes are rounded down so neighbours keep their gap. In width 400
        // with 3 columns and spacing 10, a cell is 126.67: the cells start at 0, 137 and 273, each
        // 126 wide.
        const double x = column * (cell + spacing_);
        const double y = row * (cell + spacing_);
        cells_[i]->setGeometry(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                               static_cast<int>(std::floor(cell)),
                               static_cast<int>(std::floor(cell)));
    }
}

}  // namespace quillmark
