/*
 * Shows a parsed survey point file for checking before it is placed: chips of facts, a small
 * drawing, a swap and a unit choice, and a list of the points. A tap on a choice goes to the
 * state, which works out a new reading from the file as first opened; the sheet then rebuilds its
 * body from the state. The body's widgets keep no choice of their own: they show what they were
 * built with and report taps through callbacks. Placing closes the sheet with the current reading,
 * which the caller's future then gives; closing without one gives none.
 */
#include "survey_points/survey_review_sheet.h"

#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/kits/kit_style.h"
#include "survey_points/point_reread.h"

namespace quillmark::survey {

namespace {

const QColor kSheetBackground{0x0F, 0x17, 0x2A};
// The style sheets of the swap tile and the header badge repeat this colour as rgba(52,211,153)
// and #34D399, since they are literal texts; a change here must be made there too.
const QColor kGreen{0x34, 0xD3, 0x99};
// The preview's start marker and north arrow.
const QColor kGold{0xD4, 0xA2, 0x4C};
const QColor kRed{0xF8, 0x71, 0x71};
// Repeated in the swap tile's border when it is off, as rgba(148,163,184).
const QColor kMuted{0x94, 0xA3, 0xB8};
// Shared by the sheet's scrolling body and the point list inside it, so both bars look alike. The
// zero-height line buttons and transparent page areas leave only the handle to be seen.
const QString kDarkScrollBarStyle = QStringLiteral(
    "QScrollBar:vertical{background:transparent;width:8px;margin:0;}"
    "QScrollBar::handle:vertical{background:rgba(255,255,255,60);border-radius:4px;"
    "min-height:24px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}");
const QColor kText{0xE2, 0xE8, 0xF0};

// Decides more than a label: such a file shows its coordinates with seven decimals, takes its
// elevations as metres whatever its unit field says, and has its unit chips inert.
bool isLatLon(const ParsedPointFile& file) {
    return file.layout == SurveyLayout::latLon;
}

QString labelOf(SurveyLayout layout) {
    return QString::fromUtf8(dataOf(layout).label.data(),
                             static_cast<qsizetype>(dataOf(layout).label.size()));
}

QString labelOf(SurveyUnit unit) {
    return QString::fromUtf8(dataOf(unit).label.data(),
                             static_cast<qsizetype>(dataOf(unit).label.size()));
}

// Fixed decimals in Bengali digits, without a minus sign on a value that rounds to zero.
QString fixedBn(double value, int decimals) {
    // The sign is judged on the rounded text, not on the value: -0.004 at two decimals gives
    // "-0.00", of which nothing is left once the sign, the zeros and the point are taken out, so
    // it is shown as 0.00. For -0.01 a "1" is left and the sign stays.
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) &&
        QString(text).remove(0, 1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty()) {
        text.remove(0, 1);
    }
    return formatBengaliDigits(text);
}

// Feet of the parser back to the file's own elevation unit.
double elevationDivisor(const ParsedPointFile& file) {
    // The parser gives elevations in feet for every file, so a metre file divides by 3.280839895
    // (32.80839895 feet shows as 10.00) and a foot file by 1. A latitude and longitude file is
    // tested first because its elevations are shown in metres even if its unit says feet.
    if (isLatLon(file)) return kFeetPerMetre;
    return file.unit == SurveyUnit::foot ? 1.0 : kFeetPerMetre;
}

QFont tabularFont(double pixelSize, int weight) {
    QFont font = kit::kitFont(pixelSize, weight);
    // Only a hint for Qt's font matching; it does not by itself turn the kit's font into one with
    // fixed-width digits.
    font.setStyleHint(QFont::Monospace);
    return font;
}

// An icon of the icon font as a label's picture, `size` logical pixels in `colour`.
QLabel* iconLabel(const char* name, const QColor& colour, int size, const QString& key,
                  QWidget* parent) {
    auto* label = new QLabel(parent);
    framework::setKey(label, key);
    label->setPixmap(namedFontIcon(name, colour, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// A text of at most two lines in the sheet's type: a longer one ends its second line in an
// ellipsis instead of showing half a third line.
kit::ElidedLinesLabel* twoLineLabel(const QString& text, double pixelSize, int weight,
                                    const QColor& colour, QWidget* parent) {
    auto* label = new kit::ElidedLinesLabel(text, 2, parent);
    label->setFont(kit::kitFont(pixelSize, weight));
    kit::setTextColor(label, colour);
    return label;
}

}  // namespace

QWidget* surveyInfoChip(const SurveyInfoChip& chip, QWidget* parent) {
    const QColor colour = chip.warning ? kRed : kText;
    auto* box = new QWidget(parent);
    // The style sheet below selects by this name, which keeps the background and the round corners
    // on the box and off the icon and the label inside it.
    box->setObjectName(QStringLiteral("easy-survey-chip"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral(
        "#easy-survey-chip{background: rgba(255,255,255,14); border-radius: 12px;}"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 5, 10, 5);
    row->setSpacing(5);
    row->addWidget(iconLabel(chip.icon, colour, 14, QStringLiteral("easy-survey-chip-icon"), box));
    auto* label = kit::plainLabel(chip.text, 12, 600, colour, box);
    // The text stays on one line, so the wrapping layout of the sheet moves a whole chip to the
    // next row instead of breaking its words.
    label->setWordWrap(false);
    row->addWidget(label);
    return box;
}

namespace {

// The box that shows the preview; its painter draws the points of the current reading.
class SurveyPointPreview : public QWidget {
  public:
    // Takes the points by value and hands them to the painter, so the drawing does not depend on
    // the reading in the sheet's state, which may be replaced while this widget still waits to be
    // deleted.
    SurveyPointPreview(std::vector<ParsedPoint> points, QWidget* parent)
        : QWidget(parent), painter_(std::move(points)) {
        framework::setKey(this, QStringLiteral("easy-survey-preview"));
        setFixedHeight(176);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x0B, 0x12, 0x20));
        p.drawRoundedRect(rect(), 12, 12);
        painter_.paint(p, QSizeF(width(), height()));
    }

  private:
    SurveyPointPreviewPainter painter_;
};

// "N/E অদলবদল" and its hint, with an on/off sign; a tap anywhere runs `onTap`.
class SurveySwapTile : public QWidget {
  public:
    // `on` is fixed for the life of the tile. A tap does not flip it but only runs the callback;
    // the sheet then builds a new tile from its state, so after a refused re-reading the new tile
    // still shows the old setting.
    SurveySwapTile(const QString& title, bool on, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), on_(on), onTap_(std::move(onTap)) {
        framework::setKey(this, QStringLiteral("easy-survey-swap"));
        setProperty("on", on);
        setFixedHeight(62);
        setCursor(Qt::PointingHandCursor);
        // A plain QWidget subclass does not paint a style sheet background by itself; without this
        // attribute the fill and the border set below would not show.
        setAttribute(Qt::WA_StyledBackground);
        setObjectName(QStringLiteral("easy-survey-swap"));
        const QColor colour = on ? kGreen : kMuted;
        setStyleSheet(on ? QStringLiteral("#easy-survey-swap{background: rgba(52,211,153,30); "
                                          "border: 1px solid #34D399; border-radius: 12px;}")
                         : QStringLiteral("#easy-survey-swap{background: rgba(255,255,255,8); "
                                          "border: 1px solid rgba(148,163,184,90); "
                                          "border-radius: 12px;}"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(8);
        row->addWidget(
            iconLabel("swap_horiz", colour, 20, QStringLiteral("easy-survey-swap-icon"), this));
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        auto* heading = twoLineLabel(title, 12.5, 700, Qt::white, this);
        framework::setKey(heading, QStringLiteral("easy-survey-swap-title"));
        texts->addWidget(heading);
        auto* hint = twoLineLabel(QStringLiteral("ছবি উল্টো দেখালে চাপুন"), 10.5, 400, kMuted, this);
        framework::setKey(hint, QStringLiteral("easy-survey-swap-hint"));
        texts->addWidget(hint);
        row->addLayout(texts, 1);
        row->addWidget(iconLabel(on ? "toggle_on" : "toggle_off", colour, 28,
                                 QStringLiteral("easy-survey-swap-toggle"), this));
    }
    bool isOn() const { return on_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release, and only inside the tile, so a press can be called off by sliding away
        // before letting go. The callback may replace the body that holds this tile, which is why
        // the sheet hides the old body and deletes it later: this handler is still running then.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap_) {
            onTap_();
        }
    }

  private:
    bool on_;
    std::function<void()> onTap_;
};

}  // namespace

// Builds the two unit chips for one reading. `chosen` comes from the caller rather than from the
// file, and a tap is only passed on; the marks on the chips change when the caller builds a new
// chooser. Each chip's handler keeps its own copy of `choose`, so the caller's function object
// need not outlive this call.
QWidget* surveyUnitChooser(const ParsedPointFile& file, SurveyUnit chosen,
                           const std::function<void(SurveyUnit)>& choose, QWidget* parent) {
    const bool rtk = isLatLon(file);
    auto* box = new QWidget(parent);
    framework::setKey(box, QStringLiteral("easy-survey-unit"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        kit::plainLabel(rtk ? QStringLiteral("একক: RTK — মিটার") : QStringLiteral("ফাইলের একক"), 11,
                        600, kMuted, box));
    auto* chips = new QHBoxLayout();
    chips->setSpacing(6);
    for (SurveyUnit unit : {SurveyUnit::meter, SurveyUnit::foot}) {
        CompactDialogButtonOptions o;
        o.label = labelOf(unit);
        o.key =
            QStringLiteral("easy-survey-unit-") +
            QString::fromUtf8(enumName(unit).data(), static_cast<qsizetype>(enumName(unit).size()));
        o.variant = unit == chosen ? CompactButtonVariant::accent : CompactButtonVariant::secondary;
        o.expand = true;
        o.minimumSize = {40, 34};
        // Every chip of a latitude and longitude file is inert (the box is faded instead); the
        // chosen chip stays at full strength, as a selection, and choosing it again keeps it.
        if (!rtk) o.onTap = [choose, unit] { choose(unit); };
        auto* chip = new CompactDialogButton(std::move(o), box);
        chip->setProperty("selected", unit == chosen);
        chips->addWidget(chip, 1);
    }
    column->addLayout(chips);
    if (rtk) {
        // The effect fades the whole box with its heading and both chips; the widget takes
        // ownership of it.
        auto* fade = new QGraphicsOpacityEffect(box);
        fade->setOpacity(0.45);
        box->setGraphicsEffect(fade);
    }
    return box;
}

namespace {

// The list of every point: fixed row height, only the rows in view are painted.
class SurveyPointListView : public QAbstractScrollArea {
  public:
    // Keeps its own copy of the file, so the rows stay valid when the state takes another reading.
    // The points never change after this, so the height is set once here and only a resize has to
    // set the scroll range again.
    SurveyPointListView(const ParsedPointFile& file, QWidget* parent)
        : QAbstractScrollArea(parent), file_(file) {
        framework::setKey(this, QStringLiteral("easy-survey-points"));
        setFrameShape(QFrame::NoFrame);
        setFixedHeight(surveyPointListHeight(file_.points.size()));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(kSurveyListRowHeight);
        verticalScrollBar()->setStyleSheet(kDarkScrollBarStyle);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        const int total = static_cast<int>(file_.points.size()) * kSurveyListRowHeight;
        // The range is in pixels, not rows. With eight points or fewer the widget is as tall as
        // all its rows, so the range is zero and there is nothing to scroll.
        verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        const int top = verticalScrollBar()->value();
        // Rounds down, so the row cut by the top edge is painted too: scrolled by two and a half
        // rows, this gives row 2, which starts half a row above the viewport. The loop stops at
        // the first row below the bottom edge, so the cost of a paint follows the height of the
        // view and not the number of points.
        const int first = top / kSurveyListRowHeight;
        const int width = viewport()->width();
        const int count = static_cast<int>(file_.points.size());
        p.setFont(tabularFont(12, 500));
        for (int i = first; i < count; ++i) {
            const int y = i * kSurveyListRowHeight - top;
            if (y > viewport()->height()) break;
            if (i % 2 == 1)
                p.fillRect(QRect(0, y, width, kSurveyListRowHeight), QColor(255, 255, 255, 8));
            drawRow(p, surveyPointListCells(file_, static_cast<std::size_t>(i)), y, width, kText);
        }
    }

  public:
    // The name gets a narrow fixed column; the coordinates five parts each, the elevation and
    // the code three.
    static void drawRow(QPainter& p, const QStringList& cells, int y, int width,
                        const QColor& colour) {
        constexpr int kNameWidth = 52;
        // The sixteen parts are 5 + 5 + 3 + 3. At a width of 372 the 320 pixels beyond the name
        // make a part of 20, so the columns are 52, 100, 100, 60 and 60 wide. The header is drawn
        // by this same method, so a change to the split moves headings and values alike.
        const double unit = std::max(0, width - kNameWidth) / 16.0;
        const double widths[] = {kNameWidth, unit * 5, unit * 5, unit * 3, unit * 3};
        double x = 0;
        p.setPen(colour);
        for (int c = 0; c < cells.size() && c < 5; ++c) {
            // Four pixels are kept free on both sides of a cell, so a text cut with an ellipsis
            // does not touch its neighbour.
            const QRectF box(x + 4, y, widths[c] - 8, kSurveyListRowHeight);
            p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(cells[c], Qt::ElideRight,
                                                  static_cast<int>(box.width())));
            x += widths[c];
        }
    }

  private:
    ParsedPointFile file_;
};

class SurveyListHeader : public QWidget {
  public:
    SurveyListHeader(QStringList cells, QWidget* parent)
        : QWidget(parent), cells_(std::move(cells)) {
        framework::setKey(this, QStringLiteral("easy-survey-points-header"));
        setProperty("cells", cells_);
        setFixedHeight(28);
    }
    const QStringList& cells() const { return cells_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(kit::kitFont(11, 700));
        // The text is centred in a box one list row high, which need not be this widget's 28
        // pixels; the offset shifts it into place and has to be looked at again if the row height
        // changes.
        SurveyPointListView::drawRow(p, cells_, -3, width(), kMuted);
    }

  private:
    QStringList cells_;
};

}  // namespace

QWidget* surveyPointList(const ParsedPointFile& file, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new SurveyListHeader(surveyPointListHeader(file.layout), box));
    column->addWidget(new SurveyPointListView(file, box));
    return box;
}

// ---- state ----

EasySurveyImportState::EasySurveyImportState(ParsedPointFile file)
    : opened_(file), current_(std::move(file)), unit_(opened_.unit) {}

// An argument left out keeps the present choice, so swapping does not reset the unit and a new
// unit does not undo the swap. The members are changed only after the new reading has succeeded: a
// refusal leaves the reading, the swap and the unit as they were and sets only the error, which
// the next success clears.
void EasySurveyImportState::reread(std::optional<bool> swap, std::optional<SurveyUnit> unit) {
    const bool nextSwap = swap.value_or(swapped_);
    const SurveyUnit nextUnit = unit.value_or(unit_);
    ParsedPointFile next;
    // With no swap and the file's first unit the opened reading is copied back, with no re-reading
    // that could be refused.
    if (!nextSwap && nextUnit == opened_.unit) {
        next = opened_;
    } else {
        // Always worked out from the opened file and never from the current one, so taps do not
        // add up: swap, then feet, then swap off gives the opened layout in feet.
        const SurveyLayout layout = nextSwap ? swappedSurveyLayout(opened_.layout) : opened_.layout;
        // For a latitude and longitude file the swap is also passed as a flag of its own; for the
        // other layouts the exchanged layout alone carries it.
        const bool exchange = nextSwap && opened_.layout == SurveyLayout::latLon;
        try {
            next = rereadParsedPointFile(opened_, layout, exchange, nextUnit);
        } catch (const NotSurveyFileError&) {
            error_ = kNotSurveyFileMessage;
            return;
        }
    }
    current_ = std::move(next);
    swapped_ = nextSwap;
    unit_ = nextUnit;
    error_.reset();
}

// ---- texts ----

std::vector<SurveyInfoChip> surveyInfoChips(const ParsedPointFile& file,
                                            const SurveyLengthFormatter& formatLength) {
    std::vector<SurveyInfoChip> chips;
    chips.push_back(
        {bengaliNumber(static_cast<long long>(file.points.size())) + QStringLiteral("টি পয়েন্ট"),
         false, "scatter_plot"});
    chips.push_back({labelOf(file.layout), false, "view_column"});
    chips.push_back({isLatLon(file) ? QStringLiteral("RTK (GPS)") : labelOf(file.unit), false,
                     isLatLon(file) ? "gps_fixed" : "straighten"});
    // The one chip shown as a warning, and left out when no row was skipped, so the number of
    // chips differs between files.
    if (file.skippedRows > 0) {
        chips.push_back(
            {bengaliNumber(file.skippedRows) + QStringLiteral(" লাইন পড়া যায়নি"), true, "warning"});
    }
    // The size of the surveyed area in feet, east to west and then south to north. Points with x
    // from -10 to 30 and y from 0 to 25.5 give 40 by 25.5; one point, or none, gives zero by zero.
    double width = 0;
    double height = 0;
    if (!file.points.empty()) {
        double minX = file.points.front().x, maxX = minX;
        double minY = file.points.front().y, maxY = minY;
        for (const auto& p : file.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        width = maxX - minX;
        height = maxY - minY;
    }
    // The formatter is optional. Without one the chip shows the bare number of feet with two
    // decimals and no unit.
    const auto length = [&](double feet) {
        return formatLength ? formatLength(feet) : fixedBn(feet, 2);
    };
    chips.push_back({length(width) + QStringLiteral(" × ") + length(height), false, "crop_free"});
    return chips;
}

// The labels follow the order of a point's two source values, so the pair for the easting-first
// layouts is turned round. The list's header uses them directly above those values; a new layout
// needs its order settled here as well.
std::pair<QString, QString> surveyCoordinateLabels(SurveyLayout layout) {
    const QString north = QStringLiteral("N (নর্দিং)");
    const QString east = QStringLiteral("E (ইস্টিং)");
    switch (layout) {
        case SurveyLayout::latLon:
            return {QStringLiteral("অক্ষাংশ"), QStringLiteral("দ্রাঘিমাংশ")};
        case SurveyLayout::penzd:
        case SurveyLayout::enz:
            return {east, north};
        case SurveyLayout::pnezd:
        case SurveyLayout::nez:
            break;
    }
    return {north, east};
}

QStringList surveyPointListHeader(SurveyLayout layout) {
    const auto [first, second] = surveyCoordinateLabels(layout);
    return {QStringLiteral("ID"), first, second, QStringLiteral("Z"), QStringLiteral("কোড")};
}

// Gives the cells in the order of the header: name, the two coordinates, elevation, code. The
// coordinates are the values as the file holds them, not the feet from the first point that the
// drawing uses, so they can be compared with the file. An index past the end gives an empty list.
QStringList surveyPointListCells(const ParsedPointFile& file, std::size_t index) {
    if (index >= file.points.size()) return {};
    const ParsedPoint& p = file.points[index];
    // A seventh decimal of a degree is about a centimetre on the ground, so fewer would hide
    // differences that matter in a survey; projected coordinates get three.
    const int decimals = isLatLon(file) ? 7 : 3;
    const QString dash = QStringLiteral("—");
    return {QString::fromStdString(p.name), fixedBn(p.sourceA, decimals),
            fixedBn(p.sourceB, decimals), p.z ? fixedBn(*p.z / elevationDivisor(file), 2) : dash,
            p.code.empty() ? dash : QString::fromStdString(p.code)};
}

// As tall as the rows up to eight, then fixed: three points give three rows, 200,000 give eight
// and the list scrolls. No points give no height.
int surveyPointListHeight(std::size_t count) {
    return static_cast<int>(
        std::min<std::size_t>(count * kSurveyListRowHeight, 8 * kSurveyListRowHeight));
}

// Fits the points into the box with one scale for both directions, so the shape is not distorted,
// and at least 18 pixels free on each side. In a box of 236 by 136, points (0, 0) and (100, 50)
// get the scale min(200 / 100, 100 / 50) = 2 and stand at (18, 118) and (218, 18). The result
// keeps the order of the points, which the joining line and the start marker rely on.
std::vector<QPointF> surveyPreviewPositions(const std::vector<ParsedPoint>& points, double width,
                                            double height) {
    std::vector<QPointF> at;
    if (points.empty() || !(width > 0) || !(height > 0)) return at;
    double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Spans of no width count as a hair's breadth for the scale only; the margins take the real
    // spans, so points that all coincide stand at the centre of the box.
    const double w = maxX - minX;
    const double h = maxY - minY;
    const double s = std::min((width - 36) / std::max(w, 1e-9), (height - 36) / std::max(h, 1e-9));
    const double left = (width - w * s) / 2;
    const double top = (height - h * s) / 2;
    at.reserve(points.size());
    // North is up while the widget's y grows downwards, so y is measured from the northernmost
    // point.
    for (const auto& p : points) at.emplace_back((p.x - minX) * s + left, (maxY - p.y) * s + top);
    return at;
}

SurveyPointPreviewPainter::SurveyPointPreviewPainter(std::vector<ParsedPoint> points)
    : points_(std::move(points)) {}

void SurveyPointPreviewPainter::paint(QPainter& p, QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    const auto at = surveyPreviewPositions(points_, w, h);
    if (at.empty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 15), 1));
    for (double x = 0; x < w; x += 22) p.drawLine(QPointF(x, 0), QPointF(x, h));
    for (double y = 0; y < h; y += 22) p.drawLine(QPointF(0, y), QPointF(w, y));
    // The joining line follows the order of the file. Past the limit it is left out and only the
    // dots are drawn.
    if (at.size() <= kSurveyPreviewLineLimit) {
        QPainterPath line(at.front());
        for (std::size_t i = 1; i < at.size(); ++i) line.lineTo(at[i]);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 51), 1));
        p.drawPath(line);
    }
    p.setPen(Qt::NoPen);
    for (const QPointF& q : at) {
        p.setBrush(QColor(kGreen.red(), kGreen.green(), kGreen.blue(), 51));
        p.drawEllipse(q, 4.5, 4.5);
        p.setBrush(kGreen);
        p.drawEllipse(q, 2.4, 2.4);
    }
    // Drawn after the dots, so the first point of the file stays visible where others lie close to
    // it.
    p.setBrush(kGold);
    p.setPen(QPen(Qt::white, 1.2));
    p.drawEllipse(at.front(), 5, 5);
    // The arrow and its letter stand at a fixed distance from the right edge, both centred on w -
    // 20, and always point up, as the positions put north at the top.
    QPainterPath arrow(QPointF(w - 20, 16));
    arrow.lineTo(w - 26, 32);
    arrow.lineTo(w - 20, 28);
    arrow.lineTo(w - 14, 32);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(arrow, kGold);
    p.setPen(kGold);
    p.setFont(kit::kitFont(10, 700));
    p.drawText(QRectF(w - 30, 34, 20, 14), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("উ"));
    p.restore();
}

// ---- the sheet ----

EasySurveyImportSheet::EasySurveyImportSheet(ParsedPointFile file, QString sourceName,
                                             SurveyLengthFormatter formatLength, QWidget* parent)
    : QWidget(parent),
      state_(std::move(file)),
      sourceName_(std::move(sourceName)),
      formatLength_(std::move(formatLength)) {
    framework::setKey(this, QStringLiteral("easy-survey-import"));
    // Dark throughout: the scrolling body and the list take the sheet's colour.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, kSheetBackground);
    dark.setColor(QPalette::Base, kSheetBackground);
    dark.setColor(QPalette::WindowText, kText);
    dark.setColor(QPalette::Text, kText);
    setPalette(dark);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* badge = new QLabel(this);
    framework::setKey(badge, QStringLiteral("easy-survey-import-badge"));
    badge->setPixmap(namedFontIcon("satellite_alt", kGreen, 20).pixmap(20, 20));
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: rgba(52,211,153,30); border-radius: 10px;"));
    header->addWidget(badge, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(
        kit::plainLabel(QStringLiteral("টোটাল স্টেশন / RTK পয়েন্ট"), 15, 800, Qt::white, this));
    if (!sourceName_.isEmpty()) {
        auto* source = twoLineLabel(sourceName_, 11.5, 500, kMuted, this);
        framework::setKey(source, QStringLiteral("easy-survey-import-source"));
        titles->addWidget(source);
    }
    header->addLayout(titles, 1);
    CompactDialogButtonOptions close;
    close.icon = namedFontIcon("close", kText, 18);
    close.fontSize = 16;
    close.key = QStringLiteral("easy-survey-import-close");
    close.minimumSize = {36, 36};
    close.padding = {6, 6, 6, 6};
    close.onTap = [this] { framework::closeModal(this); };
    auto* closeButton = new CompactDialogButton(std::move(close), this);
    closeButton->setToolTip(QStringLiteral("বন্ধ করুন"));
    header->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(header);

    // Only the body scrolls. The header and the buttons belong to the outer column, so closing and
    // placing stay within reach however long the body is.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin bar in the sheet's own dark colours, not the light platform bar.
    scroll->verticalScrollBar()->setStyleSheet(kDarkScrollBarStyle);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(10);
    CompactDialogButtonOptions cancel;
    cancel.label = QStringLiteral("বাতিল");
    cancel.key = QStringLiteral("easy-survey-cancel");
    cancel.onTap = [this] { framework::closeModal(this); };
    actions->addWidget(new CompactDialogButton(std::move(cancel), this));
    CompactDialogButtonOptions place;
    place.label = QStringLiteral("পয়েন্ট বসান");
    place.key = QStringLiteral("easy-survey-place");
    place.variant = CompactButtonVariant::primary;
    place.icon = namedFontIcon("add_location", Qt::white, 18);
    place.expand = true;
    // The state is read when the button is tapped, not when it is made, so the result has the
    // latest swap and unit. The close and cancel handlers pass no value, which is how the caller
    // tells them apart from placing.
    place.onTap = [this] { framework::closeModal(this, state_.current()); };
    actions->addWidget(new CompactDialogButton(std::move(place), this), 1);
    column->addLayout(actions);

    body_ = new QWidget(holder);
    holderColumn->addWidget(body_);
    holderColumn->addStretch(1);
    rebuildBody();
}

// The body is rebuilt after a refusal too, since that is what brings the error text into view.
void EasySurveyImportSheet::reread(std::optional<bool> swap, std::optional<SurveyUnit> unit) {
    state_.reread(swap, unit);
    rebuildBody();
}

// Builds all that depends on the reading anew, so no widget has to be kept in step with the state.
// The point list is new as well and starts at its top again.
void EasySurveyImportSheet::rebuildBody() {
    // The body is replaced as a whole; the old one may hold the widget whose tap got here, so it
    // goes once that event is over.
    QWidget* holder = body_->parentWidget();
    // The cast holds only as long as the constructor gives the holder a QVBoxLayout.
    auto* holderColumn = static_cast<QVBoxLayout*>(holder->layout());
    QWidget* old = body_;
    body_ = new QWidget(holder);
    holderColumn->replaceWidget(old, body_);
    old->hide();
    old->deleteLater();

    const ParsedPointFile& file = state_.current();
    const bool rtk = isLatLon(file);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* chipBox = new QWidget(body_);
    framework::setKey(chipBox, QStringLiteral("easy-survey-chips"));
    // The chips are read in their order from the left, as the rows below them.
    auto* chips = new kit::WrapLayout(chipBox, 6, 6, Qt::AlignLeft);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const SurveyInfoChip& chip : surveyInfoChips(file, formatLength_)) {
        chips->addWidget(surveyInfoChip(chip, chipBox));
    }
    column->addWidget(chipBox);

    column->addWidget(new SurveyPointPreview(file.points, body_));

    auto* choices = new QHBoxLayout();
    choices->setSpacing(10);
    const bool swapped = state_.swapped();
    // The swap state is captured by value, so the tile asks for the opposite of what it shows.
    // Each of the two choices leaves the other one out, and the state keeps it.
    choices->addWidget(
        new SurveySwapTile(
            rtk ? QStringLiteral("অক্ষাংশ/দ্রাঘিমাংশ অদলবদল") : QStringLiteral("N/E অদলবদল"), swapped,
            [this, swapped] { reread(!swapped, std::nullopt); }, body_),
        1);
    choices->addWidget(
        surveyUnitChooser(
            file, state_.unit(), [this](SurveyUnit unit) { reread(std::nullopt, unit); }, body_),
        1);
    column->addLayout(choices);

    // Stands beside the last good reading, not in place of it: the chips, the drawing and the list
    // still show the points that placing would give.
    if (state_.error()) {
        auto* error =
            kit::plainLabel(QString::fromStdString(*state_.error()), 12, 600, kRed, body_);
        framework::setKey(error, QStringLiteral("easy-survey-import-error"));
        column->addWidget(error);
    }

    column->addWidget(surveyPointList(file, body_));
}

framework::Future<std::optional<ParsedPointFile>> showEasySurveyImportSheet(
    QWidget* context, ParsedPointFile file, const QString& sourceName,
    SurveyLengthFormatter formatLength) {
    framework::BottomSheetOptions sheet;
    sheet.background = kSheetBackground;
    sheet.barrierColor = QColor(0, 0, 0, 191);
    sheet.topRadius = 20;
    sheet.showDragHandle = true;
    sheet.fullHeight = true;
    sheet.key = QStringLiteral("easy-survey-import-sheet");
    // Measured once, before the sheet opens; later changes of the window do not alter the limit.
    // Without a context the height is 0 and no limit is set.
    const int windowHeight = context && context->window() ? context->window()->height() : 0;
    return framework::showAppBottomSheet(
               context,
               [file = std::move(file), sourceName, formatLength = std::move(formatLength),
                windowHeight](QWidget*) -> QWidget* {
                   // The builder passes copies and keeps its captured file whole, so it would give
                   // the same content if it were run again.
                   auto* content = new EasySurveyImportSheet(file, sourceName, formatLength);
                   // At most 92 % of the window's height; the body scrolls inside.
                   if (windowHeight > 0) content->setMaximumHeight(windowHeight * 92 / 100);
                   return content;
               },
               sheet)
        .then([](const std::any& value) -> std::optional<ParsedPointFile> {
            // The pointer form of any_cast gives null for an empty value or another type instead
            // of throwing, so a sheet closed without a file ends as none.
            if (const auto* file = std::any_cast<ParsedPointFile>(&value)) return *file;
            return std::nullopt;
        });
}

}  // namespace quillmark::survey
