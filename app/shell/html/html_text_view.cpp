/*
 * Paints styled text runs in a widget whose height follows its width and whose links open on
 * click. The bodies become runs_, which rebuildText flattens into text_ with the start of each run
 * kept in runStarts_. From these layoutFor builds a text layout on demand and keeps it for one
 * width. Sizing, painting and hit testing go through that cache, so a change of text or theme has
 * to drop it. A press stores the link under it, and the release opens that link only if it ends on
 * the same address.
 */
#include "shell/html/html_text_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <algorithm>
#include <cmath>

#include "framework/theme.h"
#include "shell/settings/support_contact.h"

namespace quillmark {

namespace {

// A layout width of 1048576 pixels that stands for "do not wrap", used to measure how wide the
// text would like to be.
constexpr int kUnbounded = 1 << 20;

}  // namespace

HtmlTextView::HtmlTextView(const QString& htmlBody, const QString& plainBody, QWidget* parent)
    : QWidget(parent) {
    // Without tracking, move events arrive only while a button is held, and the hand cursor would
    // not follow a plain hover.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setBodies(htmlBody, plainBody);
}

HtmlTextView::~HtmlTextView() = default;

void HtmlTextView::setBodies(const QString& htmlBody, const QString& plainBody) {
    runs_.clear();
    // Stays false for an empty HTML body as well as for one beyond the limits. HTML that parses
    // but yields no runs counts as parsed, so the plain body is not used then.
    bool parsed = false;
    if (!htmlBody.isEmpty()) {
        bool withinLimits = true;
        runs_ = renderHtmlFragment(htmlBody.toStdString(), &withinLimits);
        parsed = withinLimits;
    }
    // An oversized HTML body is not parsed; the plain body stands in for it.
    if (!parsed && !plainBody.isEmpty()) {
        HtmlTextRun plain;
        plain.text = plainBody.toStdString();
        runs_.push_back(plain);
    }
    rebuildText();
}

void HtmlTextView::rebuildText() {
    text_.clear();
    runStarts_.clear();
    for (const HtmlTextRun& run : runs_) {
        // Runs "Hi " and "all" give text_ "Hi all" and starts 0 and 3, counted in QString units,
        // not UTF-8 bytes.
        runStarts_.push_back(static_cast<int>(text_.size()));
        QString piece = QString::fromStdString(run.text);
        // QTextLayout breaks lines at the line separator, not at "\n". The swap is one character
        // for one, so positions stay the same.
        piece.replace(QLatin1Char('\n'), QChar::LineSeparator);
        text_ += piece;
    }
    setAccessibleName(text());
    layout_.reset();
    // layoutFor raises widths to at least 1, so -1 never matches a request.
    layoutWidth_ = -1;
    updateGeometry();
    update();
}

QString HtmlTextView::text() const {
    QString shown = text_;
    shown.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return shown;
}

// The reference holds only until a call with another width or a reset replaces the layout, so
// callers must finish with it first.
QTextLayout& HtmlTextView::layoutFor(int width) const {
    width = std::max(width, 1);
    if (layout_ && layoutWidth_ == width) return *layout_;
    const framework::ThemeData& theme = framework::themeOf(this);
    QFont base = font();
    base.setFamily(theme.fontFamily);
    base.setPixelSize(kFontPixelSize);
    base.setWeight(QFont::Normal);
    base.setItalic(false);
    base.setUnderline(false);

    layout_ = std::make_unique<QTextLayout>(text_, base);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const HtmlTextRun& run = runs_[i];
        const int start = runStarts_[i];
        // A run ends where the next one starts, and the last one ends with the text.
        const int end = i + 1 < runs_.size() ? runStarts_[i + 1] : static_cast<int>(text_.size());
        QTextCharFormat format;
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        format.setForeground(run.link.empty() ? theme.palette.ink : theme.primary);
        formats.append(QTextLayout::FormatRange{start, end - start, format});
    }
    layout_->setFormats(formats);

    const double lineHeight = kFontPixelSize * kLineHeight;
    double y = 0;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(width);
        // The extra leading is shared above and below the line, as a line height does.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        // Lines advance by the fixed line height whatever their own height, so three lines take
        // exactly three times lineHeight.
        y += lineHeight;
    }
    layout_->endLayout();
    layoutWidth_ = width;
    // An empty text still gets one line from the layout, so its height is set to 0 here.
    layoutHeight_ = text_.isEmpty() ? 0 : y;
    return *layout_;
}

int HtmlTextView::heightForWidth(int width) const {
    layoutFor(width);
    return static_cast<int>(std::ceil(layoutHeight_));
}

QSize HtmlTextView::sizeHint() const {
    if (text_.isEmpty()) return QSize(0, 0);
    QTextLayout& natural = layoutFor(kUnbounded);
    // The natural width must be read before heightForWidth below, which may replace this layout. A
    // natural width of 300.4 gives a hint 301 wide; one of 900 is cut to 560 and the height is
    // that of the wrapped text.
    const int width = std::max(1, static_cast<int>(std::ceil(natural.maximumWidth())));
    const int preferred = std::min(width, 560);
    return QSize(preferred, heightForWidth(preferred));
}

QSize HtmlTextView::minimumSizeHint() const {
    return QSize(0, 0);
}

void HtmlTextView::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(framework::themeOf(this).palette.ink);
    layoutFor(width()).draw(&painter, QPointF(0, 0));
}

void HtmlTextView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void HtmlTextView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange) {
        // The theme (ink, link colour, family) may have changed.
        layout_.reset();
        layoutWidth_ = -1;
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

int HtmlTextView::runAt(int position) const {
    if (position < 0 || position >= text_.size() || runStarts_.empty()) return -1;
    // Finds the first start beyond the position and steps back one: with starts 0, 5 and 9,
    // position 5 stops at index 2 and gives run 1.
    auto it = std::upper_bound(runStarts_.begin(), runStarts_.end(), position);
    return static_cast<int>(it - runStarts_.begin()) - 1;
}

QString HtmlTextView::linkAt(const QPointF& position) const {
    if (text_.isEmpty()) return QString();
    QTextLayout& layout = layoutFor(width());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QRectF box = line.rect();
        // The bottom edge is excluded, so touching lines never both claim a point. A point in the
        // leading between two lines matches neither and gives no link.
        if (position.y() < box.top() || position.y() >= box.bottom()) continue;
        // Measured by the text's own width, not the line box, so the blank space after a short
        // line is not part of a link that ends there.
        if (position.x() < box.left() || position.x() > box.left() + line.naturalTextWidth()) {
            return QString();
        }
        int cursor = line.xToCursor(position.x(), QTextLine::CursorOnCharacter);
        // xToCursor answers the boundary nearest to the point; the character under the point is
        // the one before the boundary when the point lies left of it.
        if (cursor > line.textStart() && line.cursorToX(cursor) > position.x()) --cursor;
        const int run = runAt(cursor);
        if (run < 0) return QString();
        return QString::fromStdString(runs_[static_cast<std::size_t>(run)].link);
    }
    return QString();
}

QRectF HtmlTextView::runStartRect(int runIndex) const {
    if (runIndex < 0 || runIndex >= static_cast<int>(runs_.size())) return QRectF();
    QTextLayout& layout = layoutFor(width());
    const int position = runStarts_[static_cast<std::size_t>(runIndex)];
    const QTextLine line = layout.lineForTextPosition(position);
    if (!line.isValid()) return QRectF();
    // The rectangle spans the run's first character, in widget coordinates: edges at 40 and 47
    // give a width of 7. It is at least 1 wide, even if the character has no width, as a line
    // break may.
    const double x = line.cursorToX(position);
    const double next =
        position + 1 <= line.textStart() + line.textLength() ? line.cursorToX(position + 1) : x + 1;
    return QRectF(QPointF(x, line.y()), QPointF(std::max(next, x + 1), line.y() + line.height()));
}

void HtmlTextView::mousePressEvent(QMouseEvent* event) {
    // Any other button clears the stored link. A press that hits no link goes to the base class,
    // which lets it pass on to the parent widget.
    pressedLink_ = event->button() == Qt::LeftButton ? linkAt(event->position()) : QString();
    if (pressedLink_.isEmpty()) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
}

void HtmlTextView::mouseReleaseEvent(QMouseEvent* event) {
    // Copied and cleared first, so no way out of this method leaves an old press behind for a
    // later release.
    const QString pressed = pressedLink_;
    pressedLink_.clear();
    if (pressed.isEmpty() || event->button() != Qt::LeftButton ||
        linkAt(event->position()) != pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    openSafeLink(this, pressed.toStdString());
}

void HtmlTextView::mouseMoveEvent(QMouseEvent* event) {
    if (linkAt(event->position()).isEmpty()) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void HtmlTextView::leaveEvent(QEvent* event) {
    unsetCursor();
    QWidget::leaveEvent(event);
}

}  // namespace quillmark
