/*
 * Paints the shell's small icon widgets and keeps them centred at an exact, possibly fractional,
 * side. Each widget reports that side rounded up to whole pixels as its size hint, then paints
 * into a centred square of the unrounded side. ToolIconBadge combines the two tool parts: it draws
 * the frame itself through paintToolIconFrame and lays a ToolGlyph child on top. Frame colours are
 * looked up from the theme at every paint, while glyph colours are stored and must be pushed in
 * through setColours. The badge does that for its own glyph when the palette or parent changes;
 * glyphs used on their own depend on their owner.
 */
#include "shell/icons/tool_badges.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "shell/icons/font_icon.h"
#include "shell/icons/shell_glyphs.h"

namespace quillmark {

namespace {

constexpr double kBadgeGlyphShare = 0.66;
constexpr double kFrameRadiusShare = 0.27;
constexpr double kFrameBorder = 0.8;
// Equals the default stroke width of paintNavGlyph, but is passed explicitly, so a change to that
// default does not reach NavGlyph.
constexpr double kNavStroke = 1.9;

// Rounds up so a fractional side is never clipped: 26.4 gives a 27-pixel widget with 0.3 pixels
// spare on each side. Negative sides become 0.
int wholeSide(double side) {
    return std::max(0, int(std::ceil(side)));
}

// The square of `side` centred in `area`.
QRectF centredSquare(const QRectF& area, double side) {
    return QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
}

// Sizes the child to its hint, or keeps its current size when it has no valid hint, as with a
// plain QWidget. Whole-pixel division puts an odd leftover pixel on the right and bottom: a
// 27-pixel child in a 40-pixel area starts at 6 and leaves 7.
void centreChild(QWidget* child, const QSize& area) {
    if (!child) return;
    const QSize size = child->sizeHint().isValid() ? child->sizeHint() : child->size();
    child->setGeometry((area.width() - size.width()) / 2, (area.height() - size.height()) / 2,
                       size.width(), size.height());
}

}  // namespace

// ---- ToolGlyph ----------------------------------------------------------------------------------

ToolGlyph::ToolGlyph(std::string slug, ToolIcon icon, double side, QColor main, QColor accent,
                     QWidget* parent)
    : QWidget(parent),
      slug_(std::move(slug)),
      icon_(icon),
      side_(side),
      main_(std::move(main)),
      accent_(std::move(accent)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Runs ToolGlyph's own sizeHint, even for a subclass, because virtual calls in a constructor
    // stop at the class being built; side_ must already be set.
    resize(sizeHint());
}

void ToolGlyph::setColours(QColor main, QColor accent) {
    if (main == main_ && accent == accent_) return;
    main_ = std::move(main);
    accent_ = std::move(accent);
    update();
}

QSize ToolGlyph::sizeHint() const {
    return {wholeSide(side_), wholeSide(side_)};
}

bool ToolGlyph::isDrawn() const {
    return hasToolGlyph(slug_);
}

void ToolGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = centredSquare(QRectF(rect()), side_);
    // The check comes first because paintToolGlyph leaves the box blank for a slug it cannot draw.
    // The font icon has one colour, so accent_ has no effect there.
    if (isDrawn()) {
        paintToolGlyph(painter, slug_, box, main_, accent_);
    } else {
        paintFontIcon(painter, icon_, box, main_);
    }
}

// ---- ToolIconFrame ------------------------------------------------------------------------------

double toolIconFrameRadius(double side) {
    return kFrameRadiusShare * side;
}

void paintToolIconFrame(QPainter& painter, const QRectF& box,
                        const framework::AppPalette& palette) {
    // Uses the width alone, so the box is expected to be square; a side of 40 gives a radius of
    // 10.8.
    const double radius = toolIconFrameRadius(box.width());
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, palette.cardSurface);
    gradient.setColorAt(1, palette.raisedSurface);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The border sits inside the square so the badge keeps its exact side.
    const QRectF inner =
        box.adjusted(kFrameBorder / 2, kFrameBorder / 2, -kFrameBorder / 2, -kFrameBorder / 2);
    // The pen straddles its path, so at side 40 the path is 39.2 wide and the stroke adds 0.4 on
    // each side.
    painter.setPen(QPen(palette.border, kFrameBorder));
    painter.setBrush(gradient);
    painter.drawRoundedRect(inner, radius, radius);
    painter.restore();
}

ToolIconFrame::ToolIconFrame(QWidget* child, double side, QWidget* parent)
    : QWidget(parent), child_(child), side_(side) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The frame becomes the child's parent and so deletes it with itself.
    if (child_) child_->setParent(this);
    resize(sizeHint());
    // Needed here because Qt holds back the resize event of a hidden widget until it is shown.
    centreChild(child_, size());
}

QSize ToolIconFrame::sizeHint() const {
    return {wholeSide(side_), wholeSide(side_)};
}

void ToolIconFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintToolIconFrame(painter, centredSquare(QRectF(rect()), side_),
                       framework::themeOf(this).palette);
}

void ToolIconFrame::resizeEvent(QResizeEvent*) {
    centreChild(child_, size());
}

// ---- ToolIconBadge ------------------------------------------------------------------------------

ToolIconBadge::ToolIconBadge(const ToolCatalogEntry& entry, double side, QWidget* parent)
    : QWidget(parent), entry_(entry), side_(side), glyph_(nullptr) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // The tile or row around the badge carries the tool's name for assistive technology.
    setAccessibleName(QString());
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    glyph_ = new ToolGlyph(entry_.slug, entry_.icon, glyphSide(), palette.accentGreen, palette.gold,
                           this);
    resize(sizeHint());
    centreChild(glyph_, size());
}

double ToolIconBadge::glyphSide() const {
    // A badge of 40 gets a glyph of 26.4.
    return kBadgeGlyphShare * side_;
}

QSize ToolIconBadge::sizeHint() const {
    return {wholeSide(side_), wholeSide(side_)};
}

void ToolIconBadge::followTheme() {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    // Repaints the glyph only if a colour differs; the update below is still needed for the frame,
    // whose colours may have changed on their own.
    glyph_->setColours(palette.accentGreen, palette.gold);
    update();
}

void ToolIconBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintToolIconFrame(painter, centredSquare(QRectF(rect()), side_),
                       framework::themeOf(this).palette);
}

void ToolIconBadge::changeEvent(QEvent* event) {
    // A theme switch re-applies the palette down the tree; a new parent may bring another theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        followTheme();
    }
    if (glyph_) centreChild(glyph_, size());
    QWidget::changeEvent(event);
}

// ---- NavGlyph -----------------------------------------------------------------------------------

NavGlyph::NavGlyph(DockGlyphKind kind, QColor line, QColor accent, double side, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      line_(std::move(line)),
      accent_(std::move(accent)),
      side_(side) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    resize(sizeHint());
}

void NavGlyph::setColours(QColor line, QColor accent) {
    // Unchanged colours return early, so repeated calls cost no repaint.
    if (line == line_ && accent == accent_) return;
    line_ = std::move(line);
    accent_ = std::move(accent);
    update();
}

QSize NavGlyph::sizeHint() const {
    return {wholeSide(side_), wholeSide(side_)};
}

void NavGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintNavGlyph(painter, kind_, centredSquare(QRectF(rect()), side_), line_, accent_, kNavStroke);
}

}  // namespace quillmark
