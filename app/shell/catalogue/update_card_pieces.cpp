/*
 * Draws the parts of an update card: the installed and offered version rows, a small pill and a
 * status badge, along with the date text and the bounce curve they use. The parts run no timers;
 * their owner feeds in progress values through setReveal(), setPulse(), setSpin() and setPop(),
 * and each part works out its look from the latest one. In the version rows, setOffer() and
 * setReveal() both end in relayout(), which alone decides the gap and the visibility and height of
 * the offered box. The badge keeps one phase, which selects the glyph and which progress value
 * counts.
 */
#include "shell/catalogue/update_card_pieces.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/catalogue/catalogue_glyphs.h"
#include "shell/catalogue/catalogue_widgets.h"
#include "shell/common/bengali_dates.h"
#include "shell/common/bengali_qstring.h"
#include "shell/home/home_style.h"

namespace quillmark {

namespace {

// The offered-version box: its background and content are laid out at their full height and
// shown through a window that opens from the top edge, so the reveal uncovers rather than
// squeezes them.
class RevealBox : public QWidget {
  public:
    explicit RevealBox(QWidget* parent) : QWidget(parent) {
        content_ = new QWidget(this);
        layout_ = new QHBoxLayout(content_);
        layout_->setContentsMargins(10, 8, 10, 8);
        layout_->setSpacing(0);
        effect_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect_);
    }
    QHBoxLayout* contentLayout() const { return layout_; }
    QWidget* content() const { return content_; }
    int fullHeight() const { return content_->sizeHint().height(); }
    // Height and opacity follow the same value while the content keeps its full height. With a
    // full height of 32 and a value of 0.5, the box is 16 high and half opaque and shows the upper
    // half of its content. The content is placed here as well as in resizeEvent(), since an
    // unchanged height brings no resize event.
    void setReveal(double eased) {
        eased_ = std::clamp(eased, 0.0, 1.0);
        effect_->setOpacity(eased_);
        setFixedHeight(static_cast<int>(std::round(fullHeight() * eased_)));
        placeContent();
        update();
    }
    void setColours(const QColor& primary) {
        primary_ = primary;
        update();
    }

  protected:
    void resizeEvent(QResizeEvent*) override { placeContent(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill(Qt::white);
        fill.setAlphaF(0.45);
        QColor border = primary_;
        border.setAlphaF(0.35);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // Drawn at the full height, so during the reveal the lower edge and its corners lie below
        // the widget and are cut off.
        painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1.0, fullHeight() - 1.0), 10, 10);
    }

  private:
    void placeContent() { content_->setGeometry(0, 0, width(), fullHeight()); }

    QWidget* content_;
    QHBoxLayout* layout_;
    QGraphicsOpacityEffect* effect_;
    QColor primary_ = QColor(0x23, 0x4E, 0x43);
    double eased_ = 0;
};

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

// Moves each channel the given share of its way to full: 0.2 with a share of 0.45 becomes 0.2 +
// 0.8 * 0.45 = 0.56. Alpha is left alone.
QColor towardWhite(QColor colour, double share) {
    colour.setRedF(colour.redF() + (1 - colour.redF()) * share);
    colour.setGreenF(colour.greenF() + (1 - colour.greenF()) * share);
    colour.setBlueF(colour.blueF() + (1 - colour.blueF()) * share);
    return colour;
}

}  // namespace

namespace {

// Groups 1 to 3 are year, month and day, 4 to 7 hour, minute, second and fraction, 8 the whole
// zone, and 9 to 11 the sign, hours and minutes of its offset. A zone is accepted only after a
// time. Parts left out count as 0.
std::optional<QDateTime> readReleaseDate(const QString& text) {
    // The date forms of the release records: the day with or without dashes, then optionally a
    // time (minutes, seconds and a fraction each optional) and a zone ("Z" or an offset).
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const auto number = [&match](int group) {
        return match.captured(group).isEmpty() ? 0 : match.captured(group).toInt();
    };
    // Out-of-range parts carry over (the 30th of February is the 2nd of March), as the records'
    // own calendar reads them.
    const QDate first(number(1), 1, 1);
    // The calendar has no year 0, so "0000-01-01" matches the form but is still turned away here.
    if (!first.isValid()) return std::nullopt;
    // Counting on from the first of January makes the carrying work for months too: month 13 of
    // 2023 becomes January 2024.
    const QDate day = first.addMonths(number(2) - 1).addDays(number(3) - 1);
    // Padding with zeros and cutting to three digits turns the fraction into milliseconds: "5"
    // gives 500 and "123456" gives 123.
    const QString fraction = (match.captured(7) + QStringLiteral("000")).left(3);
    qint64 millis = ((qint64(number(4)) * 60 + number(5)) * 60 + number(6)) * 1000;
    if (!match.captured(7).isEmpty()) millis += fraction.toInt();
    if (match.captured(8).isEmpty()) {
        return QDateTime(day, QTime(0, 0)).addMSecs(millis);
    }
    qint64 offsetMinutes = 0;
    if (!match.captured(9).isEmpty()) {
        offsetMinutes = qint64(number(10)) * 60 + number(11);
        if (match.captured(9) == QLatin1String("-")) offsetMinutes = -offsetMinutes;
    }
    // The offset is taken off to reach UTC, which may cross midnight: 02:00 on 1 March 2024 at
    // +06:00 is 120 - 360 = -240 minutes, so 20:00 on 29 February. Without a zone, the time above
    // is read as local time.
    return QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(millis - offsetMinutes * 60000);
}

}  // namespace

// Blank text gives no value, so the caller can hide its label. Text in no known date form is shown
// as it came, with Bengali digits and without the prefix. A date with a zone is shown as the local
// day, which can differ from the day written.
std::optional<QString> releaseDateText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (const std::optional<QDateTime> date = readReleaseDate(trimmed)) {
        return QStringLiteral("প্রকাশ ") +
               QString::fromStdString(formatBengaliDate(date->toLocalTime()));
    }
    return formatBengaliDigits(trimmed);
}

// A sine wave whose swing shrinks around 1, so the value overshoots before it settles. With a
// period of 0.4, s is 0.1: t = 0.1 gives exactly 1, and t = 0.2 gives 0.25 * sin(pi/2) + 1 = 1.25.
// The ends are pinned to 0 and 1.
double elasticOut(double t, double period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double s = period / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * std::numbers::pi) / period) + 1.0;
}

// ---- version rows -------------------------------------------------------------------------

UpdateVersionRows::UpdateVersionRows(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("update-version-rows"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    installed_.host = new QWidget(this);
    // makeRow() returns a whole new Row that replaces this one; it carries the host along, so the
    // pointer set above is not lost.
    installed_ = makeRow(installed_.host, false, QStringLiteral("বর্তমান সংস্করণ"),
                         "update-version-installed");
    installed_.symbol->setGlyph(CatalogueGlyph::phone);
    framework::setKey(installed_.detail, QStringLiteral("update-version-checked"));
    column->addWidget(installed_.host);

    auto* box = new RevealBox(this);
    box_ = box;
    framework::setKey(box_, QStringLiteral("update-version-new-row"));
    offered_.host = new QWidget(box->content());
    offered_ = makeRow(offered_.host, true, QStringLiteral("নতুন সংস্করণ"), "update-version-new");
    offered_.symbol->setGlyph(CatalogueGlyph::rocket);
    framework::setKey(offered_.detail, QStringLiteral("update-version-released"));
    box->contentLayout()->addWidget(offered_.host);
    // The gap has to remain the second item of the column, because relayout() finds it by index 1.
    column->addSpacing(8);
    column->addWidget(box_);
    recolour();
    relayout();
}

UpdateVersionRows::Row UpdateVersionRows::makeRow(QWidget* host, bool emphasised,
                                                  const QString& label, const char* key) {
    Row row;
    row.host = host;
    auto* line = new QHBoxLayout(host);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    row.symbol = new CatalogueGlyphView(CatalogueGlyph::phone, 14, Qt::black, host);
    line->addWidget(row.symbol, 0, Qt::AlignVCenter);
    line->addSpacing(6);
    row.label = catalogueLabel(label, 11.5, 600, Qt::black, host);
    line->addWidget(row.label);
    line->addSpacing(6);
    row.value = catalogueLabel(QString(), 11.5, emphasised ? 700 : 500, Qt::black, host);
    framework::setKey(row.value, QString::fromLatin1(key));
    // The value's own text width is ignored, so a long version text cannot widen the card; the
    // label takes what the row has left, which also pushes the detail to the right end.
    row.value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(row.value, 1);
    row.detail = catalogueLabel(QString(), 10.5, 400, Qt::black, host);
    line->addWidget(row.detail);
    return row;
}

void UpdateVersionRows::recolour() {
    const framework::ThemeData& theme = framework::themeOf(this);
    auto paint = [](QLabel* label, const QColor& colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    };
    installed_.symbol->setColour(theme.palette.mutedText);
    paint(installed_.label, theme.palette.mutedText);
    paint(installed_.value, theme.palette.ink);
    paint(installed_.detail, theme.palette.mutedText);
    offered_.symbol->setColour(theme.primary);
    paint(offered_.label, theme.primary);
    paint(offered_.value, theme.primary);
    paint(offered_.detail, theme.palette.mutedText);
    static_cast<RevealBox*>(box_)->setColours(theme.primary);
}

void UpdateVersionRows::changeEvent(QEvent* event) {
    // Recolouring changes only the palettes of child labels, which sends no palette change back to
    // this widget, so it does not loop.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) recolour();
    QWidget::changeEvent(event);
}

void UpdateVersionRows::setInstalled(const std::optional<QString>& version,
                                     const std::optional<QDateTime>& lastCheck) {
    installed_.value->setText(version ? formatBengaliDigits(*version) : QStringLiteral("—"));
    const QString detail =
        lastCheck ? QStringLiteral("চেক ") + QString::fromStdString(formatBengaliDate(*lastCheck))
                  : QString();
    installed_.detail->setText(detail);
    installed_.detail->setVisible(!detail.isEmpty());
}

// Without a version the old texts stay in the hidden box. The reveal progress is not touched, so
// an offer shows as far open as the last setReveal() left it.
void UpdateVersionRows::setOffer(const std::optional<QString>& version,
                                 const QString& updatedDate) {
    hasOffer_ = version.has_value();
    if (hasOffer_) {
        offered_.value->setText(formatBengaliDigits(*version));
        const std::optional<QString> released = releaseDateText(updatedDate);
        offered_.detail->setText(released.value_or(QString()));
        offered_.detail->setVisible(released.has_value());
    }
    relayout();
}

// Keeps the plain progress; the easing is applied in relayout(), so callers should pass linear
// values.
void UpdateVersionRows::setReveal(double value) {
    reveal_ = std::clamp(value, 0.0, 1.0);
    relayout();
}

void UpdateVersionRows::relayout() {
    // Without an offer the column holds the installed row alone: no gap and no box.
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (QSpacerItem* gap = column->itemAt(1)->spacerItem()) {
        // A resized spacer takes effect only after the layout is invalidated, which is done below
        // once the box has its new height too.
        gap->changeSize(0, hasOffer_ ? 8 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    box_->setVisible(hasOffer_);
    static_cast<RevealBox*>(box_)->setReveal(
        hasOffer_ ? framework::Curves::easeOut.transform(reveal_) : 0.0);
    column->invalidate();
    updateGeometry();
}

QSize UpdateVersionRows::sizeHint() const {
    return layout()->sizeHint();
}

void UpdateVersionRows::paintEvent(QPaintEvent*) {}

// ---- new badge ----------------------------------------------------------------------------

UpdateNewBadge::UpdateNewBadge(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("update-check-new-pill"));
    setAccessibleName(QStringLiteral("নতুন"));
    setFont(homeFont(10, 800));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize UpdateNewBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // Leaves 9 pixels on each side of the text and 4 above and below. The text measured here has
    // to match the one drawn in paintEvent().
    return {metrics.horizontalAdvance(QStringLiteral("নতুন")) + 18, metrics.height() + 8};
}

void UpdateNewBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x0F, 0x1B, 0x2D));
    const QRectF box(rect());
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(QColor(0xE7, 0xC5, 0x6B));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("নতুন"));
}

// ---- status badge -------------------------------------------------------------------------

UpdateStatusBadge::UpdateStatusBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(52, 52);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void UpdateStatusBadge::setPhase(UpdateCheckPhase phase) {
    if (phase_ == phase) return;
    phase_ = phase;
    update();
}

void UpdateStatusBadge::setAccent(const QColor& accent) {
    accent_ = accent;
    update();
}

void UpdateStatusBadge::setPulse(double value) {
    pulse_ = std::clamp(value, 0.0, 1.0);
    // The value is stored in any phase, but a repaint is asked for only in the phase that shows
    // it, so an animation running on in another phase costs no painting. setSpin() and setPop() do
    // the same.
    if (phase_ == UpdateCheckPhase::idle) update();
}

void UpdateStatusBadge::setSpin(double value) {
    spin_ = value;
    if (phase_ == UpdateCheckPhase::checking) update();
}

void UpdateStatusBadge::setPop(double value) {
    pop_ = std::clamp(value, 0.0, 1.0);
    if (phase_ == UpdateCheckPhase::upToDate) update();
}

double UpdateStatusBadge::haloOpacity() const {
    return phase_ == UpdateCheckPhase::idle ? 0.15 + 0.15 * pulse_ : 0.22;
}

double UpdateStatusBadge::haloDiameter() const {
    return phase_ == UpdateCheckPhase::idle ? 52 : 48;
}

double UpdateStatusBadge::symbolRotation() const {
    // The spin is not clamped, since whole turns look alike: 1.25 gives 450 degrees, the same as
    // 90.
    return phase_ == UpdateCheckPhase::checking ? 360.0 * spin_ : 0.0;
}

double UpdateStatusBadge::symbolScale() const {
    // At a pop of 0 the scale is 0, so the tick is invisible until the pop value rises, and it
    // briefly grows past its full size.
    return phase_ == UpdateCheckPhase::upToDate ? elasticOut(pop_) : 1.0;
}

int UpdateStatusBadge::symbolSize() const {
    return phase_ == UpdateCheckPhase::upToDate ? 26 : 24;
}

void UpdateStatusBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPointF centre = box.center();

    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Qt::white, haloOpacity()));
    const double halo = haloDiameter() / 2;
    painter.drawEllipse(centre, halo, halo);

    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, towardWhite(accent_, 0.45));
    fill.setColorAt(1, accent_);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 17, 17);

    QPainterPath shape;
    shape.addRoundedRect(box, 17, 17);
    painter.save();
    painter.setClipPath(shape);
    // The gradient ends at the middle of the badge, and below that its last colour, fully
    // transparent, carries on; filling the whole box therefore lightens only the upper half. The
    // clip keeps the light inside the rounded corners.
    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.center().y()));
    gloss.setColorAt(0, withAlpha(Qt::white, 0.55));
    gloss.setColorAt(1, withAlpha(Qt::white, 0.0));
    painter.fillRect(box, gloss);
    painter.fillRect(QRectF(box.left() + 9, box.top(), box.width() - 18, 1.6),
                     withAlpha(Qt::white, 0.75));
    painter.restore();

    CatalogueGlyph glyph = CatalogueGlyph::systemUpdate;
    switch (phase_) {
        case UpdateCheckPhase::idle:
            glyph = CatalogueGlyph::systemUpdate;
            break;
        case UpdateCheckPhase::checking:
            glyph = CatalogueGlyph::refresh;
            break;
        case UpdateCheckPhase::upToDate:
            glyph = CatalogueGlyph::checkCircle;
            break;
        case UpdateCheckPhase::failed:
            glyph = CatalogueGlyph::errorOutline;
            break;
    }
    // The origin moves to the centre and the glyph's rectangle is laid around it, so turning and
    // scaling happen about the glyph's own middle. The clip was dropped by restore() above, so it
    // cannot cut the glyph.
    painter.translate(centre);
    painter.rotate(symbolRotation());
    const double scale = symbolScale();
    painter.scale(scale, scale);
    const double side = symbolSize();
    paintCatalogueGlyph(painter, glyph, QRectF(-side / 2, -side / 2, side, side), Qt::white);
}

}  // namespace quillmark
