/*
 * Turns the share plots of a divided plot into one fixed-size page image, shows it scaled in a
 * dialog and saves it as a JPEG. The page is laid out in absolute page pixels; only the share
 * drawing is scaled, through the fit computed from the shares' bounds. Lengths and areas come from
 * map points and the model's feet per pixel, so the fit never alters a printed figure. The dialog
 * opens without an image, paints the page one event-loop turn later and then enables saving. The
 * optional image and the busy flag together decide whether a save may start.
 */
#include "easy_measure/document/easy_division_report.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/document/easy_dialog_card.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/settings/service_links.h"

namespace quillmark::easy {

namespace {

// Half of the 1240-pixel page width; centred texts are anchored here.
constexpr double kPageCentre = 620;

// The value 0 to 15 of one hex digit in either case, or -1 for another character, which
// parseColorText uses to reject the whole text.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Three decimals, the same precision as in the sharers' list, so a share shows one figure in both
// the drawing and its row.
std::string areaText(double area) {
    return formatBengaliDigits(toStringAsFixed(area, 3));
}

// Sizes are pixels rather than points, so text keeps its proportion to the page whatever the
// device's resolution. The size is rounded and held at 1 or more, because Qt accepts only a
// positive pixel size.
QFont reportFont(double size, bool bold) {
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// A text anchored at `anchor`: centred on x unless `centreX` is off (then it starts at x); its
// alphabetic baseline on y unless `centreY` is on (then its box is centred on y).
void drawReportText(QPainter& painter, const std::string& text, QPointF anchor,
                    const QColor& colour, double size, bool centreX = true, bool centreY = false,
                    bool bold = false) {
    const QFont font = reportFont(size, bold);
    const QFontMetricsF metrics(font);
    const QString value = QString::fromStdString(text);
    double x = anchor.x();
    if (centreX) x -= metrics.horizontalAdvance(value) / 2;
    double y = anchor.y();
    // drawText places the baseline, so centring the box means shifting it down by half of ascent
    // minus descent. With ascent 20 and descent 6 the baseline moves down 7, and the text spans 13
    // above to 13 below the anchor.
    if (centreY) y += (metrics.ascent() - metrics.descent()) / 2;
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(x, y), value);
}

// The colour at the given opacity: an alpha the colour text carried is replaced, not scaled, so
// every share's fill shows at the same strength.
QColor withOpacity(QColor colour, double opacity) {
    // Takes the colour by value, so the caller keeps its own for the outline and the corner marks.
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// Draws the shares in list order, each one complete before the next, so where shares meet the
// later one lies on top. Within a share the order is fill, outline, name and area, then the sides
// with their corner marks.
void paintShareDrawing(QPainter& painter, const EasyWorkspaceModel& model,
                       const std::vector<EasyPlot>& shares) {
    // No fit means that no share holds a point; the drawing area then stays blank while the rest
    // of the page is still painted.
    const auto fit = divisionDrawingFit(shares);
    if (!fit) return;
    // Converts map pixels to feet. It is applied to map coordinates only, never to page
    // coordinates, which already carry the fit's scale.
    const double f = model.drawing().feetPerPixel;
    const auto& units = model.settings().measurementLabelUnits;
    const QColor ink(0x0F, 0x17, 0x2A);
    for (const EasyPlot& share : shares) {
        // A share without points has no place on the page; its label anchor would fall back to the
        // map origin. It still gets its row in the list.
        if (share.points.empty()) continue;
        const QColor colour = parseColorText(share.color);
        QPolygonF outline;
        for (const EasyPoint& p : share.points) outline << fit->toPage(p);
        QPainterPath path;
        path.addPolygon(outline);
        // Closing the path gives the first corner a proper join instead of two loose line ends.
        path.closeSubpath();
        painter.fillPath(path, withOpacity(colour, 0.45));
        painter.setPen(QPen(colour, 3));
        // drawPath fills with the current brush as well as stroking, so the brush is cleared to
        // keep the translucent fill as painted.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);

        // Name and area are stacked around one anchor, their centres 14 pixels above and below it.
        // The side labels below are shifted towards the same point.
        const QPointF anchor = fit->toPage(plotLabelAnchor(share.points));
        drawReportText(painter, share.name, anchor + QPointF(0, -14), ink, 24, true, true, true);
        drawReportText(painter, areaText(shareAreaDecimal(share, f)) + " শতক",
                       anchor + QPointF(0, 14), ink, 18, true, true, true);

        const std::size_t n = share.points.size();
        // Side k runs from corner k to the next, and the modulo closes the outline: with four
        // corners, side 3 runs from corner 3 back to corner 0.
        for (std::size_t k = 0; k < n; ++k) {
            const EasyPoint& a = share.points[k];
            const EasyPoint& b = share.points[(k + 1) % n];
            const QPointF pa = fit->toPage(a);
            const QPointF pb = fit->toPage(b);
            QPointF label = (pa + pb) / 2;
            // Moves the length label from the middle of the side 14 pixels towards the anchor,
            // usually into the share. A middle at (100, 200) with the anchor at (100, 300) gives
            // reach 100 and a label at (100, 214).
            const QPointF towards = anchor - label;
            const double reach = std::hypot(towards.x(), towards.y());
            // The reach is zero when the middle of the side coincides with the anchor, as for a
            // share of a single point; the label then stays put instead of being divided by zero.
            if (reach > 0) label += towards / reach * 14;
            const std::string text =
                easycanvas::formatLengthInUnits(units, std::hypot(b.x - a.x, b.y - a.y) * f);
            // The page's y axis points down, so a positive angle turns clockwise, the same sense
            // painter.rotate uses. The fit scales both axes equally and mirrors neither, so the
            // text runs parallel to the drawn side.
            double angle = std::atan2(pb.y() - pa.y(), pb.x() - pa.x());
            // A side drawn from right to left would carry its text upside down, so half a turn is
            // added: 135° becomes 315°, which reads like -45°. Exactly 90° and -90° are left as
            // they are.
            if (angle > std::numbers::pi / 2 || angle < -std::numbers::pi / 2) {
                angle += std::numbers::pi;
            }
            // Must match the size and weight passed to drawReportText below, otherwise the white
            // box would not fit the text it backs.
            const QFont font = reportFont(14, true);
            const double w = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text));
            painter.save();
            // Translating before rotating makes the label's centre the pivot, so box and text can
            // be drawn around (0, 0). The surrounding save and restore keep this transform away
            // from the next side.
            painter.translate(label);
            painter.rotate(angle * 180 / std::numbers::pi);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 230));
            // Six pixels of padding at each end: a text 50 wide gets a box from -31 to 31.
            painter.drawRoundedRect(QRectF(-w / 2 - 6, -11, w + 12, 22), 3, 3);
            drawReportText(painter, text, QPointF(0, 0), ink, 14, true, true, true);
            painter.restore();
            // The corner's mark follows the side that starts there: it lies over that side's
            // label and under the next one's, and the closing side's label lies over the first.
            painter.setPen(Qt::NoPen);
            // A disc in the share's colour, then a white ring over its rim, so the corner stands
            // out against the outline of the same colour.
            painter.setBrush(colour);
            painter.drawEllipse(pa, 4, 4);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 1.5));
            painter.drawEllipse(pa, 4, 4);
        }
    }
}

}  // namespace

// Reads the three hex forms and never fails: a missing '#', a character that is not a hex digit or
// another digit count gives the fallback red. The drawing and the list both use it, so a share's
// swatch matches its outline.
QColor parseColorText(const std::string& text) {
    const QColor fallback(0xDC, 0x26, 0x26);
    if (text.empty() || text[0] != '#') return fallback;
    const std::string digits = text.substr(1);
    // All digits are checked before one is used, so the -1 of hexValue cannot enter the arithmetic
    // below.
    for (char c : digits) {
        if (hexValue(c) < 0) return fallback;
    }
    auto pair = [&](std::size_t at) {
        return hexValue(digits[at]) * 16 + hexValue(digits[at + 1]);
    };
    switch (digits.size()) {
        case 3:
            // Multiplying by 17 repeats the digit, as the short form means: 8 becomes 136, which
            // is 0x88, and F becomes 255.
            return QColor(hexValue(digits[0]) * 17, hexValue(digits[1]) * 17,
                          hexValue(digits[2]) * 17);
        case 6:
            return QColor(pair(0), pair(2), pair(4));
        // Alpha comes first in the text but last in QColor's constructor: "#80FF0000" gives red
        // 255, green 0, blue 0 and alpha 128.
        case 8:
            return QColor(pair(2), pair(4), pair(6), pair(0));
        default:
            return fallback;
    }
}

EasyPoint plotLabelAnchor(const std::vector<EasyPoint>& points) {
    return easycanvas::plotVisualCentre(points);
}

// One fit is taken over the points of all shares together, so the pieces keep their relative size
// and position on the page.
std::optional<DivisionDrawingFit> divisionDrawingFit(const std::vector<EasyPlot>& shares) {
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const EasyPlot& share : shares) {
        for (const EasyPoint& p : share.points) {
            // The first point seeds the bounds; starting from the zeros would pull the map origin
            // into the box.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    if (!any) return std::nullopt;
    const double inf = std::numeric_limits<double>::infinity();
    const double width = maxX - minX;
    const double height = maxY - minY;
    // A box without width or height puts no limit on the scale in that direction, so infinity
    // leaves the choice to the other one.
    const double byWidth = width == 0 ? inf : 1000 / width;
    const double byHeight = height == 0 ? inf : 800 / height;
    // Bounds of 500 by 200 give 2 and 4, so the scale is 1.6 and the drawing measures 800 by 320.
    // At most it fills 800 by 640 around (620, 620), from y 300 to 940, between the summary and
    // the rule above the list.
    double scale = 0.8 * std::min(byWidth, byHeight);
    // When all points coincide both limits are infinite, and scale 1 puts them at the centre of
    // the drawing.
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    return DivisionDrawingFit{{(minX + maxX) / 2, (minY + maxY) / 2}, scale};
}

double shareAreaDecimal(const EasyPlot& share, double feetPerPixel) {
    return polygonAreaSqft(share.points, feetPerPixel) / kSquareFeetPerShatak;
}

std::string divisionShareRowText(int serial, const EasyPlot& share, double feetPerPixel,
                                 double mainArea) {
    // Kept as plain digits here because std::stod reads it back; the Bengali digits are
    // substituted only when the row is put together. A share of 0.0004 prints as 0.000 and so
    // counts as 0.0 %, whatever the main area.
    const std::string area = toStringAsFixed(shareAreaDecimal(share, feetPerPixel), 3);
    // The percentage agrees with the area as printed. A main plot without a positive area gives
    // no share of it (0 %), never a division by zero.
    const double printed = std::stod(area);
    const double percent =
        (std::isfinite(mainArea) && mainArea > 0) ? printed / mainArea * 100 : 0.0;
    return formatBengaliDigits(std::to_string(serial)) + ". " + share.name + " — " +
           formatBengaliDigits(area) + " শতক (" + formatBengaliDigits(toStringAsFixed(percent, 1)) +
           "%)";
}

std::string divisionSummaryText(const std::string& mainName, double mainArea) {
    return "মূল প্লট: " + mainName + " | মোট জমি: " + areaText(mainArea) + " শতক";
}

// Day, month and year without leading zeros, so the fifth of March starts with 5/3/.
std::string divisionFooterText(QDate date, const std::string& webHost) {
    const std::string day = std::to_string(date.day()) + "/" + std::to_string(date.month()) + "/" +
                            std::to_string(date.year());
    return "রিপোর্ট তৈরি: " + formatBengaliDigits(day) + " | Primer Measure - " + webHost;
}

std::string divisionReportWebHost() {
    return makerWebAddress();
}

// Paints from top to bottom at fixed page positions: headings, share drawing, rule, sharers' list,
// footer. The painter's state is saved and restored, so a caller may go on drawing with its own
// settings.
void paintDivisionReportPage(QPainter& painter, const EasyWorkspaceModel& model,
                             const std::vector<EasyPlot>& shares, const std::string& mainName,
                             double mainArea, QDate today) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(0, 0, kDivisionReportWidth, kDivisionReportHeight), Qt::white);
    const QColor heading(0x1E, 0x29, 0x3B);
    drawReportText(painter, "জমি ভাগ-বন্টন রিপোর্ট", {kPageCentre, 120}, heading, 44, true, false,
                   true);
    drawReportText(painter, divisionSummaryText(mainName, mainArea), {kPageCentre, 180},
                   QColor(0x47, 0x55, 0x69), 26);
    paintShareDrawing(painter, model, shares);
    painter.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 2));
    painter.drawLine(QPointF(120, 1120), QPointF(1120, 1120));
    drawReportText(painter, "শরিকদের বিবরণ:", {120, 1170}, heading, 32, false, false, true);
    const double f = model.drawing().feetPerPixel;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // Rows are 55 pixels apart: the first swatch starts at 1220, the second at 1275. The row
        // text's baseline lies 26 below the top of its 36-pixel swatch.
        const double y = 1220 + 55.0 * static_cast<double>(i);
        painter.setBrush(parseColorText(shares[i].color));
        painter.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 2));
        painter.drawRect(QRectF(120, y, 36, 36));
        drawReportText(painter,
                       divisionShareRowText(static_cast<int>(i) + 1, shares[i], f, mainArea),
                       {180, y + 26}, QColor(0x33, 0x41, 0x55), 28, false);
    }
    drawReportText(painter, divisionFooterText(today, divisionReportWebHost()), {kPageCentre, 1680},
                   QColor(0x94, 0xA3, 0xB8), 20);
    painter.restore();
}

QImage renderDivisionReportImage(const EasyWorkspaceModel& model,
                                 const std::vector<EasyPlot>& shares, const std::string& mainName,
                                 double mainArea, QDate today) {
    QImage image(kDivisionReportWidth, kDivisionReportHeight, QImage::Format_ARGB32_Premultiplied);
    // The image is null when its memory cannot be had; it is returned unpainted, and pageReady
    // ignores it.
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    paintDivisionReportPage(painter, model, shares, mainName, mainArea, today);
    // Painting is ended before the image is handed out, as an image should not be copied or moved
    // while a painter is active on it.
    painter.end();
    return image;
}

namespace {

// The white page box: the page image scaled to fit, or the waiting text.
class DivisionPageBox : public QWidget {
  public:
    DivisionPageBox(const std::optional<QImage>& image, QWidget* parent)
        : QWidget(parent), image_(image) {
        setObjectName(QStringLiteral("division-report-page"));
        // About a tenth of the page in each direction, so the box keeps nearly the page's
        // proportions even at its smallest.
        setMinimumSize(124, 175);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Lets the layout derive the height from the width at the page's proportions: 620 wide asks
    // for 877.
    int heightForWidth(int w) const override {
        return static_cast<int>(
            std::lround(w * double(kDivisionReportHeight) / kDivisionReportWidth));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The box keeps the page's proportions; where the dialog gives it less height than its
        // width asks for, it narrows and stays centred.
        const QSizeF page = QSizeF(kDivisionReportWidth, kDivisionReportHeight)
                                .scaled(QSizeF(size()), Qt::KeepAspectRatio);
        // The half-pixel inset places the one-pixel border on whole pixels and keeps it inside the
        // widget.
        const QRectF box =
            QRectF(QPointF((width() - page.width()) / 2.0, (height() - page.height()) / 2.0), page)
                .adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(box, 8, 8);
        painter.fillPath(clip, Qt::white);
        painter.setClipPath(clip);
        if (!image_) {
            painter.setFont(reportFont(13, false));
            painter.setPen(QColor(0x64, 0x74, 0x8B));
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("রিপোর্ট তৈরি হচ্ছে..."));
        } else {
            // The inset has changed the box's proportions slightly, so the image is fitted and
            // centred again rather than stretched; the white ground shows in the narrow rest.
            const QSizeF fitted = QSizeF(image_->size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.center().x() - fitted.width() / 2,
                                box.center().y() - fitted.height() / 2, fitted.width(),
                                fitted.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(target, *image_);
        }
        // The clip follows the middle of the border line, so it is lifted first; otherwise the
        // outer half of the stroke would be cut away.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(255, 255, 255, 51), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 8, 8);
    }

  private:
    // Refers to the dialog's own optional instead of copying it: once pageReady has filled that,
    // an update() is enough to show the page. The box must not paint after the dialog's members
    // are gone.
    const std::optional<QImage>& image_;
};

}  // namespace

// Takes over its own copy of the shares and the name, but keeps only a reference to the model,
// which must therefore stay alive while the dialog can still render or start a save.
DivisionReportDialog::DivisionReportDialog(EasyWorkspaceModel& model, std::vector<EasyPlot> shares,
                                           std::string mainName, double mainArea, QWidget* parent)
    : QWidget(parent),
      model_(model),
      shares_(std::move(shares)),
      mainName_(std::move(mainName)),
      mainArea_(mainArea),
      saver_(defaultReportSaver()),
      clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    // The object names set in this constructor are also the style sheet's selectors, so renaming a
    // button here without its rule loses its look.
    setObjectName(QStringLiteral("division-report-dialog"));
    setStyleSheet(QStringLiteral(
        "QLabel { color: #E2E8F0; }"
        "QPushButton { min-height: 40px; border-radius: 10px; padding: 0 14px; font-weight: 600; }"
        "QPushButton#division-report-close { background: rgba(255,255,255,20); color: #E2E8F0; }"
        "QPushButton#division-report-save { background: #3B82F6; color: white; }"
        // Until the page is painted (and while it saves) the action is inert: the dialogs'
        // buttons then show faded, at the kit's 42 %, rather than as a live primary action.
        "QPushButton#division-report-save:disabled { background: rgba(59,130,246,107);"
        " color: rgba(255,255,255,107); }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(namedFontIcon("receipt_long", QColor(0x3B, 0x82, 0xF6), 20).pixmap(20, 20));
    icon->setStyleSheet(QStringLiteral("color: #3B82F6;"));
    auto* title = new QLabel(QStringLiteral("বন্টন রিপোর্ট (A4)"), this);
    title->setObjectName(QStringLiteral("division-report-title"));
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    auto* hint = new QLabel(QStringLiteral("নিচের রিপোর্টটি সেভ করে প্রিন্ট করতে পারবেন।"), this);
    hint->setObjectName(QStringLiteral("division-report-hint"));
    hint->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 12px;"));
    hint->setWordWrap(true);
    column->addWidget(hint);

    pageBox_ = new DivisionPageBox(image_, this);
    column->addWidget(pageBox_, 1);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    closeButton_ = new QPushButton(QStringLiteral("বন্ধ করুন"), this);
    closeButton_->setObjectName(QStringLiteral("division-report-close"));
    saveButton_ = new QPushButton(QStringLiteral("সেভ / প্রিন্ট"), this);
    saveButton_->setObjectName(QStringLiteral("division-report-save"));
    // A style sheet does not tint icons, so the disabled state gets its own pixmap; alpha 107 of
    // 255 is the same 42 % as the button's text.
    QIcon download = namedFontIcon("file_download", Qt::white, 18);
    download.addPixmap(
        namedFontIcon("file_download", QColor(255, 255, 255, 107), 18).pixmap(18, 18),
        QIcon::Disabled);
    saveButton_->setIcon(download);
    saveButton_->setIconSize(QSize(18, 18));
    actions->addWidget(closeButton_);
    actions->addWidget(saveButton_);
    column->addLayout(actions);

    QObject::connect(closeButton_, &QPushButton::clicked, this, [this] {
        // closeModal reports whether it closed a route; when it did not, the widget closes itself.
        if (!framework::closeModal(this)) close();
    });
    QObject::connect(saveButton_, &QPushButton::clicked, this,
                     [this] { savePartitionReportJpeg(); });
    // Must come after the page box and the save button exist, since refresh uses both. With no
    // image yet it leaves saving disabled.
    refresh();

    // The page is painted once, in a later turn of the UI thread, so that the dialog shows first.
    QPointer<DivisionReportDialog> self(this);
    // The painting itself still runs on the UI thread, in one go. The omitted date argument is
    // evaluated then, so the footer carries the day of painting.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->pageReady(renderDivisionReportImage(self->model_, self->shares_, self->mainName_,
                                                  self->mainArea_));
    });
}

DivisionReportDialog::~DivisionReportDialog() = default;

void DivisionReportDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The limit is taken on showing, when the dialog already sits in its window: a host 900 high
    // allows 792. A dialog that is its own window gets no limit.
    if (QWidget* host = window(); host && host != this) {
        setMaximumHeight(static_cast<int>(host->height() * 0.88));
    }
}

void DivisionReportDialog::paintEvent(QPaintEvent*) {
    paintReportDialogCard(*this);
}

void DivisionReportDialog::pageReady(QImage image) {
    // A failed image leaves the optional empty, so the waiting text stays and saving remains
    // disabled.
    if (image.isNull()) return;
    image_ = std::move(image);
    refresh();
}

void DivisionReportDialog::setBusy(bool busy) {
    busy_ = busy;
    refresh();
}

// Brings the widgets in line with the image and the busy flag; code that changes either must call
// it afterwards.
void DivisionReportDialog::refresh() {
    saveButton_->setEnabled(image_.has_value() && !busy_);
    pageBox_->update();
}

// Encodes the page, passes the bytes to the saver and reports a failure through the workspace's
// hint. The returned future carries no error, so a caller learns only that the save has ended.
framework::Future<void> DivisionReportDialog::savePartitionReportJpeg() {
    if (!image_ || busy_) return framework::readyFuture();
    // Set before the work starts, so a second click returns at once instead of starting another
    // save.
    setBusy(true);
    framework::Promise<void> done;
    QPointer<DivisionReportDialog> self(this);
    const std::string fileName = partitionReportFileName(clock_());
    // The saver is copied, as the chain may outlive the dialog; the callbacks reach the dialog
    // itself only through the guarded pointer.
    ReportSaver saver = saver_;
    // The workspace binds its hint callback guarded by its own lifetime, so a copy may be called
    // after this dialog (or the workspace) is gone.
    const EasyWorkspaceModel::HintCallback hint = model_.onHint;
    encodeImageJpeg(*image_)
        .then([saver, fileName](const ReportBytes& jpeg) {
            return saver(jpeg, fileName, "image/jpeg");
        })
        .onComplete([self, done, hint](const framework::Future<std::string>& saved) {
            // Reported through the copied callback and not the dialog, so the user sees the
            // failure even after closing it.
            if (saved.hasError() && hint) {
                hint(QStringLiteral("রিপোর্ট সেভ করা যায়নি"), kDefaultHintMs);
            }
            // Busy is cleared before the promise completes, so code waiting on the future can
            // start the next save right away.
            if (self) self->setBusy(false);
            done.complete();
        });
    return done.future();
}

framework::Future<void> openDivisionReportDialog(QWidget* context, EasyWorkspaceModel& model,
                                                 std::vector<EasyPlot> shares, std::string mainName,
                                                 double mainArea) {
    EasyWorkspaceModel* target = &model;
    auto body = [target, shares = std::move(shares), mainName = std::move(mainName),
                 mainArea](QWidget* parent) -> QWidget* {
        // The captured shares and name are copied here, not moved, so the builder stays usable if
        // it is called again. The model is captured as a pointer and must outlive the dialog.
        return new DivisionReportDialog(*target, shares, mainName, mainArea, parent);
    };
    // The route's result value is dropped; the returned future only tells that the dialog has
    // closed.
    return showCompactDialog(context, body, 600).then([](const std::any&) {});
}

}  // namespace quillmark::easy
