/*
 * Runs a modal dialog that divides a plot among co-sharers by cuts parallel to one chosen side,
 * and paints the outcome as a JPEG report. LandDivisionState moves through three steps: setup
 * collects side, mode and count, generateRows fills the share rows for the fields step, and
 * execute turns the rows into the pieces that the result page and the report both read. A step
 * change raises a structure revision, which makes build replace the step's widgets; smaller edits
 * only run the refreshers that the step registered. Refreshers hold raw widget pointers, so the
 * list is emptied before another step is built. The text helpers read typed Bengali or ASCII
 * digits and write numbers back in Bengali.
 */
#include "tools/land_measurement/lm_division_dialog.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "framework/dialogs.h"
#include "framework/modal_route.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/tool_buttons.h"
#include "storage/files/saved_exports.h"
#include "tools/land_measurement/lm_division_preview.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/land_measurement/lm_input_step.h"
#include "tools/land_measurement/lm_output_kit.h"
#include "tools/land_measurement/lm_report.h"

namespace quillmark::landmeasure {

using namespace outkit;

namespace {

// Colours are written as 0xAARRGGBB, here all opaque, and go through argb() where a QColor is
// needed.
constexpr unsigned kInk = 0xFF1E293B;
constexpr unsigned kSlate = 0xFF475569;
constexpr unsigned kGrey = 0xFF94A3B8;
constexpr unsigned kIndigo = 0xFF4F46E5;
constexpr unsigned kRed = 0xFFDC2626;

// Bengali digits ০..৯ as ASCII; everything else unchanged.
std::string asciiDigits(std::string_view text) {
    // A Bengali digit takes three bytes in UTF-8, so the table holds strings and the loop compares
    // slices of the text, not single chars.
    static const char* const kDigits[] = {"০", "১", "২", "৩", "৪", "৫", "৬", "৭", "৮", "৯"};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool matched = false;
        for (int d = 0; d < 10; ++d) {
            const std::string_view digit(kDigits[d]);
            // substr shortens its count at the end of the text, so a cut-off tail simply fails to
            // match; the loop condition keeps i inside the range that substr accepts.
            if (text.substr(i, digit.size()) == digit) {
                out.push_back(static_cast<char>('0' + d));
                i += digit.size();
                matched = true;
                break;
            }
        }
        // Other characters are copied byte by byte, which leaves longer UTF-8 sequences intact:
        // "১২ক" becomes "12ক".
        if (!matched) out.push_back(text[i++]);
    }
    return out;
}

std::string trimmed(std::string_view text) {
    // Only these four ASCII characters count as space. A non-breaking space stays in the text, and
    // readCountText then falls back to its default.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string oneDecimal(double value) {
    return toBengaliDigits(fixedDecimals(1, value));
}

// A colour swatch that moves to the next palette colour when tapped.
class SwatchButton : public QWidget {
  public:
    // onTap may be null: the result page passes nullptr to get a swatch that only shows a colour.
    SwatchButton(int side, std::function<void()> onTap) : onTap_(std::move(onTap)) {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
    }
    void setColour(QColor colour) {
        // The fields page refreshes its swatches on every change of state, so an unchanged colour
        // must not cost a repaint. colour_ starts as an invalid QColor, so the first real colour
        // gets through.
        if (colour == colour_) return;
        colour_ = colour;
        update();
    }
    QColor colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
        painter.setBrush(colour_);
        // The half-unit inset keeps the one-wide border wholly inside the widget; drawn on the
        // bare rectangle, its outer half would be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that took the press even when the pointer has left
        // it, so the position test lets the user cancel a tap by sliding off.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap_) {
            onTap_();
        }
    }

  private:
    std::function<void()> onTap_;
    QColor colour_;
};

// The dialog header's tune mark.
class TuneMark : public QWidget {
  public:
    TuneMark() { setFixedSize(24, 24); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFontIcon(painter, ToolIcon{0xE429, "tune"}, QRectF(rect()), argb(kIndigo));
    }
};

QLineEdit* lineField(const QString& key, const QString& text) {
    auto* field = new QLineEdit(text);
    field->setObjectName(key);
    field->setMinimumHeight(40);
    return field;
}

// Replaces the field's text with its normalised form when that differs, keeping the cursor at
// the place the normalised text before it ends.
template <class Normalise>
std::string normaliseField(QLineEdit* field, const QString& typed, Normalise normalise) {
    const std::string text = typed.toStdString();
    const std::string clean = normalise(text);
    // setText emits textChanged at once, so the connected handler runs again inside this call.
    // That ends after one extra round only because normalising clean text returns it unchanged; a
    // normaliser without that property would recurse without end.
    if (clean != text) {
        const int cursor = field->cursorPosition();
        const QString before = typed.left(cursor);
        // The part before the cursor is normalised alone and measured as a QString, because a
        // Bengali digit is three UTF-8 bytes but one cursor place. With normaliseCountText, "1a2"
        // and the cursor at 2 give the prefix "১", so the cursor lands at 1.
        const int place = static_cast<int>(qs(normalise(before.toStdString())).size());
        field->setText(qs(clean));
        // The limit matters when the prefix alone normalises to something longer than the whole
        // text does.
        field->setCursorPosition(std::min(place, static_cast<int>(field->text().size())));
    }
    return clean;
}

QWidget* rowOf(std::vector<QWidget*> children, int spacing) {
    auto* holder = new QWidget();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // addWidget makes the holder the parent of each child, so the holder owns and deletes them.
    // Children appear from left to right in vector order.
    for (QWidget* child : children) layout->addWidget(child);
    return holder;
}

}  // namespace

// ---- texts ----------------------------------------------------------------------------------

ShareMode shareModeOf(LmPropMetric metric) {
    switch (metric) {
        case LmPropMetric::pct:
            return ShareMode::pct;
        case LmPropMetric::shatak:
            return ShareMode::shatak;
        case LmPropMetric::equal:
            return ShareMode::equal;
    }
    // Reached only when no case matched, for example for a number cast to the enum; it then counts
    // as percent.
    return ShareMode::pct;
}

// Keeps digits only, so signs and points vanish: "-3" becomes "৩" and "3.5" becomes "৩৫". Text
// without digits gives an empty string, which readCountText takes as 2.
std::string normaliseCountText(std::string_view text) {
    std::string digits;
    for (const char c : asciiDigits(text)) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return toBengaliDigits(digits);
}

// Returns 2 for text that is no whole number: empty, a lone sign, or any stray character. A
// readable value is not limited here, so "0" gives 0 and "-৩" gives -3, and buildDefaultCoSharers
// receives it as it is.
int readCountText(std::string_view text) {
    const std::string ascii = asciiDigits(trimmed(text));
    if (ascii.empty()) return 2;
    std::size_t i = 0;
    if (ascii[0] == '+' || ascii[0] == '-') i = 1;
    if (i == ascii.size()) return 2;
    for (std::size_t j = i; j < ascii.size(); ++j) {
        if (ascii[j] < '0' || ascii[j] > '9') return 2;
    }
    // Long digit strings are far beyond the clamp; keep them from overflowing.
    const std::string digits = ascii.substr(i);
    // At most six digits reach std::stol, so it can neither throw for range nor exceed an int;
    // longer strings are replaced by one million.
    const bool huge = digits.size() > 6;
    const long value = huge ? 1000000L : std::stol(digits);
    return static_cast<int>(ascii[0] == '-' ? -value : value);
}

std::string shareFieldText(double share) {
    return toBengaliDigits(plainNumberText(share));
}

std::string feetInchesText(double feet) {
    // Infinity and NaN have no whole feet to split off, so they show as zero length.
    if (!std::isfinite(feet)) return toBengaliDigits(std::string("0' 0\""));
    // A negative length is its size with a minus in front; one that rounds to nothing has none.
    const double length = std::abs(feet);
    double whole = std::floor(length);
    double inches = std::round((length - whole) * 12);
    // Rounding can reach a full foot, which must carry over: 12.99 feet leaves 11.88 inches,
    // rounds to 12, and becomes 13' 0" instead of 12' 12".
    if (inches >= 12) {
        inches = 0;
        whole += 1;
    }
    // The sign is decided after rounding. -0.01 feet is 0.12 inch, rounds to 0' 0" and gets no
    // minus, while -5.5 gives -5' 6".
    const std::string sign = feet < 0 && (whole > 0 || inches > 0) ? "-" : "";
    return toBengaliDigits(sign + plainNumberText(whole) + "' " + plainNumberText(inches) + "\"");
}

std::string divisionSideLabel(int side, int cornerCount) {
    // The last side runs back to the first corner: with four corners, side 3 leads to corner 0.
    // The test on cornerCount avoids a remainder by zero.
    const int next = cornerCount > 0 ? (side + 1) % cornerCount : 0;
    return cornerLetter(side) + "-" + cornerLetter(next) + " বাহু";
}

// Shares are measured against the plot's own area in shatak mode and against 100 in both other
// modes, so equal shares also read as percentages.
double divisionShareTarget(ShareMode mode, double polygonShatak) {
    return mode == ShareMode::shatak ? polygonShatak : 100.0;
}

// The sum is shown as typed, neither capped nor scaled, so the user sees a shortfall or excess:
// shares of 40 and 50 read as 90 out of 100, each with two decimals.
std::string divisionShareBadge(const std::vector<CoSharerShare>& rows, ShareMode mode,
                               double polygonShatak) {
    double sum = 0;
    for (const CoSharerShare& row : rows) sum += row.share;
    return bengaliTwoDecimals(sum) + " / " +
           bengaliTwoDecimals(divisionShareTarget(mode, polygonShatak)) + " " +
           (mode == ShareMode::shatak ? "শতক" : "%");
}

// The millisecond time keeps reports saved one after another under different names.
std::string divisionReportFileName(std::int64_t epochMs) {
    return "Partition_Report_" + std::to_string(epochMs) + ".jpg";
}

// Day and month are not padded, so the fifth day of the third month starts with "5/3/". The digits
// stay ASCII here and are turned into Bengali when the page is painted.
std::string divisionReportDate() {
    const QDate today = QDate::currentDate();
    return std::to_string(today.day()) + "/" + std::to_string(today.month()) + "/" +
           std::to_string(today.year());
}

// ---- the report page ------------------------------------------------------------------------

void paintDivisionReportPage(QPainter& painter, const std::vector<DivisionPiece>& pieces,
                             const std::string& dateText, const std::string& webAddress) {
    // The background has to come first, because the piece fills are translucent and would
    // otherwise mix with whatever the canvas held.
    painter.fillRect(QRectF(0, 0, kReportPageWidth, kReportPageHeight), Qt::white);
    const QColor ink(0x0F, 0x17, 0x2A);
    // A text whose box ends at `bottom`, centred on x 620.
    const auto centredAbove = [&painter](const ReportText& text, double bottom) {
        text.paint(painter, QPointF(620 - text.width() / 2, bottom - text.height()));
    };
    // A text whose box is centred on `centre`.
    const auto centredOn = [&painter](const ReportText& text, QPointF centre) {
        text.paint(painter, centre - QPointF(text.width() / 2, text.height() / 2));
    };

    // The heading's total is added up from the pieces themselves, so it agrees with the list below
    // it apart from rounding.
    double total = 0;
    for (const DivisionPiece& piece : pieces) total += piece.areaShatak;

    centredAbove(reportTextLayout(QStringLiteral("জমি ভাগ-বন্টন রিপোর্ট"), 44, 700, argb(kInk)), 120);
    centredAbove(reportTextLayout(qs("মোট জমি: " + bengaliTwoDecimals(total) + " শতক | শরিক: " +
                                     toBengaliDigits(static_cast<int>(pieces.size())) + " জন"),
                                  26, 400, argb(kSlate)),
                 180);

    // The plan, fitted to the page's upper half without flipping the y axis.
    double minX = std::numeric_limits<double>::infinity();
    // The box starts inside out, so the first corner sets both ends of each axis.
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const DivisionPiece& piece : pieces) {
        for (const LandPoint& p : piece.polygon) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // Stays 1 if all corners coincide or there are none. Without corners cx and cy become NaN, but
    // then every piece is skipped below and toPage is never called.
    double scale = 1;
    if (maxX > minX || maxY > minY) {
        // An axis without extent gets the largest double, so the other axis alone decides the
        // scale and nothing is divided by zero.
        const double sx = maxX > minX ? 1000 / (maxX - minX) : std::numeric_limits<double>::max();
        const double sy = maxY > minY ? 800 / (maxY - minY) : std::numeric_limits<double>::max();
        // One factor for both axes keeps the plot's shape. A plot 50 wide and 40 high gives sx 20
        // and sy 20, so the scale is 16 and the plan covers 800 by 640. Centred on (620, 620), the
        // plan can at most reach from y 300 to 940, between the heading and the rule at 1120.
        scale = 0.8 * std::min(sx, sy);
    }
    const double cx = (minX + maxX) / 2;
    const double cy = (minY + maxY) / 2;
    const auto toPage = [&](LandPoint p) {
        return QPointF(620 + (p.x - cx) * scale, 620 + (p.y - cy) * scale);
    };

    for (const DivisionPiece& piece : pieces) {
        const std::size_t n = piece.polygon.size();
        // A piece with fewer than three corners has no surface to draw. It still counts in the
        // total and keeps its row in the list.
        if (n < 3) continue;
        const QColor colour = QColor::fromRgba(piece.colour);
        // The label point is computed from page coordinates, because the offsets of 14 applied to
        // it and to the edge lengths are page units, independent of the plot's scale.
        std::vector<LandPoint> onPage;
        QPainterPath outline;
        for (std::size_t i = 0; i < n; ++i) {
            const QPointF q = toPage(piece.polygon[i]);
            onPage.push_back({q.x(), q.y()});
            if (i == 0) {
                outline.moveTo(q);
            } else {
                outline.lineTo(q);
            }
        }
        outline.closeSubpath();
        QColor fill = colour;
        fill.setAlphaF(0.45f);
        painter.fillPath(outline, fill);
        QPen edge(colour, 3);
        edge.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(outline, edge);

        const LandPoint label = polygonLabelPoint(onPage);
        const QPointF labelPoint(label.x, label.y);
        // Name and area are centred 14 above and 14 below the label point, so the pair as a whole
        // sits on it.
        centredOn(reportTextLayout(qs(piece.name), 24, 700, ink), labelPoint - QPointF(0, 14));
        centredOn(reportTextLayout(qs(bengaliTwoDecimals(piece.areaShatak) + " শতক"), 18, 700, ink),
                  labelPoint + QPointF(0, 14));

        // Visits each edge from corner i to the next, the last one closing the outline. An edge
        // shared by two pieces is handled once for each of them.
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const QPointF a = toPage(piece.polygon[i]);
            const QPointF b = toPage(piece.polygon[j]);
            QPointF mid = (a + b) / 2;
            const QPointF towards = labelPoint - mid;
            const double distance = std::hypot(towards.x(), towards.y());
            // Moves the length text 14 units from the middle of the edge towards the piece's own
            // label, so two pieces that share an edge print their lengths on opposite sides of it.
            // The test prevents a division by zero when the label lies exactly on the middle.
            if (distance != 0) mid += towards / distance * 14;
            // The length comes from the plot's coordinates, not from the scaled page points, and
            // is read as feet.
            const double feet = std::hypot(piece.polygon[j].x - piece.polygon[i].x,
                                           piece.polygon[j].y - piece.polygon[i].y);
            const ReportText length = reportTextLayout(qs(feetInchesText(feet)), 14, 700, ink);
            // Text follows the edge's direction on the page. An edge running from right to left
            // has the angle pi; the half turn added below makes it 2 pi, so its text still reads
            // from left to right.
            double angle = std::atan2(b.y() - a.y(), b.x() - a.x());
            // Never upside down.
            if (angle > M_PI / 2 || angle < -M_PI / 2) angle += M_PI;
            painter.save();
            painter.translate(mid);
            painter.rotate(angle * 180 / M_PI);
            // The painter's origin is now the middle of the text, so box and text are both laid
            // out around (0, 0) and turn together. The box leaves 6 units free at each side and 4
            // above and below.
            const QRectF box(-(length.width() + 12) / 2, -(length.height() + 8) / 2,
                             length.width() + 12, length.height() + 8);
            QPainterPath back;
            back.addRoundedRect(box, 3, 3);
            painter.fillPath(back, QColor(255, 255, 255, 230));
            length.paint(painter, QPointF(-length.width() / 2, -length.height() / 2));
            painter.restore();

            painter.save();
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            // Only the edge's starting corner gets a dot. Since each corner starts exactly one
            // edge, the loop marks every corner of the piece once.
            painter.drawEllipse(a, 4, 4);
            painter.restore();
        }
    }

    painter.save();
    painter.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 2));
    painter.drawLine(QPointF(120, 1120), QPointF(1120, 1120));
    painter.restore();

    const ReportText heading =
        reportTextLayout(QStringLiteral("শরিকদের বিবরণ:"), 32, 700, argb(kInk));
    heading.paint(painter, QPointF(120, 1170 - heading.height()));

    // Rows are 55 apart and their squares 36 high, so the first starts at 1220 and the third at
    // 1330. The ordinal follows the order of the pieces, as on the result page.
    double y = 1220;
    int ordinal = 1;
    for (const DivisionPiece& piece : pieces) {
        const QRectF square(120, y, 36, 36);
        painter.fillRect(square, QColor::fromRgba(piece.colour));
        painter.save();
        painter.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(square);
        painter.restore();
        reportTextLayout(
            qs(toBengaliDigits(ordinal) + ". " + piece.name + " — " +
               bengaliTwoDecimals(piece.areaShatak) + " শতক (" + oneDecimal(piece.percent) + "%)"),
            28, 400, QColor(0x33, 0x41, 0x55))
            .paint(painter, QPointF(180, y));
        y += 55;
        ++ordinal;
    }

    centredAbove(
        reportTextLayout(qs("রিপোর্ট তৈরি: " + toBengaliDigits(dateText) + " | " + webAddress), 20,
                         400, argb(kGrey)),
        1680);
}

QByteArray renderDivisionReportJpeg(const std::vector<DivisionPiece>& pieces,
                                    const std::string& dateText, const std::string& webAddress) {
    // The painting lambda captures the arguments by reference, so it must have run before this
    // function returns and must not be stored.
    const QImage page = renderPictureNow(
        QSizeF(kReportPageWidth, kReportPageHeight),
        [&](QPainter& painter) { paintDivisionReportPage(painter, pieces, dateText, webAddress); },
        1);
    return encodeReportPageJpeg(page, kDivisionReportJpegQuality);
}

// ---- the dialog's state ---------------------------------------------------------------------

LandDivisionState::LandDivisionState(std::vector<LandPoint> points,
                                     std::optional<double> totalShatak)
    : points_(std::move(points)), totalShatak_(totalShatak) {}

LandDivisionState::~LandDivisionState() = default;

// Computes the area from the corners anew on each call. It is separate from totalShatak_, the
// total given by the caller, which execute passes on to the division.
double LandDivisionState::polygonShatak() const {
    return polygonAreaShatak(points_).second;
}

void LandDivisionState::changed(bool structure) {
    // The revision is raised before setState, so that a build caused by it already sees the new
    // number and replaces the step's page.
    if (structure) ++structureRevision_;
    setState();
}

void LandDivisionState::setSideIndex(int side) {
    const int n = static_cast<int>(points_.size());
    // An index outside the corner list falls back to side 0, which is also the result when there
    // are no corners.
    sideIndex_ = side >= 0 && side < n ? side : 0;
    changed(false);
}

void LandDivisionState::setMode(LmPropMetric mode) {
    mode_ = mode;
    changed(false);
}

void LandDivisionState::setCountText(const std::string& text) {
    // Stored already normalised and possibly empty; it becomes a number only in generateRows, so
    // the user can clear the field while typing.
    countText_ = normaliseCountText(text);
    changed(false);
}

void LandDivisionState::generateRows() {
    // Rows are built from scratch, so names, shares and colours edited earlier are replaced
    // whenever the user returns to setup and generates again.
    rows_ = buildDefaultCoSharers(readCountText(countText_), shareModeOf(mode_), polygonShatak());
    step_ = DivisionStep::fields;
    changed(true);
}

void LandDivisionState::setRowName(int row, const std::string& name) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // No changed() here: the field already shows what was typed, and no refresher displays a name.
    // The stored name is read when execute runs or the page is built.
    rows_[static_cast<std::size_t>(row)].name = name;
}

void LandDivisionState::setRowValueText(int row, const std::string& text) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // Text is normalised here as well, so a caller other than the input field may pass it raw.
    // Text that does not parse counts as a share of 0, which keeps NaN out of the sums in the
    // badge and the bar.
    const double value = parseMeasurementText(normaliseMeasurementText(text));
    rows_[static_cast<std::size_t>(row)].share = std::isnan(value) ? 0 : value;
    changed(false);
}

void LandDivisionState::cycleRowColour(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    auto& colour = rows_[static_cast<std::size_t>(row)].colour;
    // The colour is stored in the row, so the refresher of the swatch picks it up and a later
    // execute receives it with the rows.
    colour = nextPaletteColour(colour);
    changed(false);
}

void LandDivisionState::backToSetup() {
    // Only the step changes. Side, mode and count remain, so setup opens with the last choices;
    // again() does the same from the result page.
    step_ = DivisionStep::setup;
    changed(true);
}

void LandDivisionState::execute() {
    // The pieces are a result of their own: later edits to side, mode or rows do not touch them
    // until execute runs again.
    pieces_ = divideByParallelCuts(points_, sideIndex_, rows_, shareModeOf(mode_), totalShatak_);
    step_ = DivisionStep::result;
    changed(true);
}

void LandDivisionState::again() {
    step_ = DivisionStep::setup;
    changed(true);
}

framework::Future<void> LandDivisionState::downloadReport() {
    // Without pieces there is nothing to render, so the caller gets a finished future and no file
    // is written.
    if (pieces_.empty()) return framework::readyFuture();
    framework::Promise<void> finished;
    auto failed = guarded([this] {
        saveError_ = kDivisionSaveFailed;
        changed(false);
    });
    framework::Future<std::string> saved;
    try {
        // Rendering and starting the save can both throw. The handler turns an exception into a
        // failed future, so immediate and later failures pass through the same onComplete below.
        const QByteArray jpeg =
            renderDivisionReportJpeg(pieces_, divisionReportDate(), landReportWebAddress());
        saved = storage::saveExportFile(std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()),
                                        divisionReportFileName(QDateTime::currentMSecsSinceEpoch()),
                                        "image/jpeg", std::nullopt, true);
    } catch (...) {
        framework::Promise<std::string> failure;
        failure.completeError(std::current_exception());
        saved = failure.future();
    }
    // The returned future completes without an error even when saving failed; the failure is
    // reported through saveError_. That is set first, so whoever waits on the future finds it
    // already in place.
    saved.onComplete([failed, finished](const framework::Future<std::string>& done) mutable {
        if (done.hasError()) failed();
        finished.complete();
    });
    return finished.future();
}

void LandDivisionState::close() {
    if (screen()) framework::closeModal(screen());
}

void LandDivisionState::initState() {}

void LandDivisionState::dispose() {
    // Drops the callbacks that hold raw pointers to the step's widgets, so none can run once those
    // widgets are gone.
    liveRefreshers_.clear();
}

// ---- the dialog's widgets -------------------------------------------------------------------

void LandDivisionState::build() {
    // The frame with header, error box and scroll area is made once; later builds reuse it and
    // exchange only the step's content.
    if (!root_) {
        root_ = new QWidget(screen());
        root_->setObjectName(QStringLiteral("lmprop-dialog"));
        // A plain QWidget does not paint its palette's window colour by itself, so the fill must
        // be switched on for the background set below.
        root_->setAutoFillBackground(true);
        QPalette palette = root_->palette();
        palette.setColor(QPalette::Window, QColor(0xF8, 0xFA, 0xFC));
        root_->setPalette(palette);
        auto* outer = new QVBoxLayout(screen());
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(root_);

        auto* column = new QVBoxLayout(root_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto* header = new QWidget();
        header->setObjectName(QStringLiteral("lmprop-header"));
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(16, 10, 10, 10);
        headerRow->setSpacing(10);
        headerRow->addWidget(new TuneMark());
        headerRow->addWidget(textLabel(qs(kDivisionDialogTitle), 18, 700, argb(kInk),
                                       QStringLiteral("lmprop-title")),
                             1);
        auto* closeButton = new ToolIconButton(glyphIcon(KitGlyph::close, argb(kSlate)),
                                               guarded([this] { close(); }),
                                               QStringLiteral("বন্ধ করুন"), argb(kSlate));
        closeButton->setObjectName(QStringLiteral("lmprop-close"));
        headerRow->addWidget(closeButton);
        column->addWidget(header);

        auto* scroll = new QScrollArea();
        scroll->setObjectName(QStringLiteral("lmprop-scroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget();
        auto* bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(16, 12, 16, 16);
        bodyColumn->setSpacing(12);
        // The error box lies outside contentHolder_, so a message stays visible when the step's
        // page is replaced.
        errorBox_ = textLabel(QString(), 14, 600, argb(kRed), QStringLiteral("lmprop-error"));
        errorBox_->setStyleSheet(QStringLiteral(
            "background: #FEF2F2; border: 1px solid #FECACA; border-radius: 10px; padding: 10px;"));
        errorBox_->hide();
        bodyColumn->addWidget(errorBox_);
        contentHolder_ = new QVBoxLayout();
        contentHolder_->setContentsMargins(0, 0, 0, 0);
        bodyColumn->addLayout(contentHolder_);
        // Takes up the spare height, so a short step stays at the top instead of being spread over
        // the window.
        bodyColumn->addStretch(1);
        scroll->setWidget(body);
        column->addWidget(scroll, 1);
    }
    // Typing and colour changes leave the revision alone, so the fields keep their focus and
    // cursor. The first build relies on the two numbers starting out different.
    if (shownStructure_ != structureRevision_) buildStep();
    // Must follow buildStep: previews, badges, the bar and the row swatches are created without
    // content and receive it from the refreshers.
    refreshLive();
}

void LandDivisionState::buildStep() {
    shownStructure_ = structureRevision_;
    // Cleared before the old page goes, because the old refreshers point at its widgets; the
    // builder called below registers new ones.
    liveRefreshers_.clear();
    if (content_) {
        content_->hide();
        // Deletion is deferred because the button that led here belongs to this page and may still
        // be handling its click. Hiding it first keeps the old page from showing beside the new
        // one meanwhile.
        content_->deleteLater();
        content_ = nullptr;
    }
    switch (step_) {
        case DivisionStep::setup:
            content_ = buildSetup();
            break;
        case DivisionStep::fields:
            content_ = buildFields();
            break;
        case DivisionStep::result:
            content_ = buildResult();
            break;
    }
    contentHolder_->addWidget(content_);
}

void LandDivisionState::refreshLive() {
    // The box exists only after the first build, hence the null test.
    if (errorBox_) {
        errorBox_->setVisible(saveError_.has_value());
        errorBox_->setText(qs(saveError_.value_or(std::string())));
    }
    // A refresher must not register another one, since the list is being walked here.
    for (const auto& refresh : liveRefreshers_) refresh();
}

QWidget* LandDivisionState::buttonRow(QWidget* left, QWidget* right) {
    left->setFixedHeight(50);
    right->setFixedHeight(50);
    left->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(10);
    // Equal stretch and the expanding policy let both buttons share the row's width, whatever the
    // length of their labels.
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

QWidget* LandDivisionState::buildSetup() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("lmprop-setup"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The corners are copied once into a shared block. The refresher runs on each change and then
    // passes on only the pointer.
    auto sharedPoints = std::make_shared<const std::vector<LandPoint>>(points_);
    auto* preview = new DivisionPreviewView();
    preview->setObjectName(QStringLiteral("lmprop-side-preview"));
    preview->setFixedHeight(200);
    column->addWidget(preview);
    liveRefreshers_.push_back([this, preview, sharedPoints] {
        preview->setPreview(DivisionSidePreview(sharedPoints, sideIndex_));
    });

    auto* sideLabel =
        new QLabel(QStringLiteral("বাহু নির্বাচন করুন <span style=\"color:#94A3B8\">"
                                  "(বন্টনের রেখা এই বাহুর সমান্তরালে হবে)</span>"));
    sideLabel->setTextFormat(Qt::RichText);
    sideLabel->setWordWrap(true);
    column->addWidget(sideLabel);
    auto* sides = new QComboBox();
    sides->setObjectName(QStringLiteral("lmprop-side"));
    const int n = static_cast<int>(points_.size());
    // Items are added in corner order, so the index in the box is the side index that setSideIndex
    // expects.
    for (int i = 0; i < n; ++i) sides->addItem(qs(divisionSideLabel(i, n)));
    // Set before the signal is connected, so restoring the earlier choice does not count as a new
    // one.
    sides->setCurrentIndex(sideIndex_);
    // Qt reports -1 when nothing is selected, which is read as side 0. With the page as context
    // object, the connection ends when the page is deleted.
    QObject::connect(sides, &QComboBox::currentIndexChanged, page,
                     guarded([this](int index) { setSideIndex(index < 0 ? 0 : index); }));
    column->addWidget(sides);

    column->addWidget(textLabel(QStringLiteral("পরিমাপের ধরন"), 14, 600, argb(kInk)));
    // The mode's number serves as the segment index here and in the refresher, so the LmPropMetric
    // values must stay 0, 1 and 2 in the order pct, shatak, equal. Reordering the labels also
    // means changing the mapping in the callback.
    auto* modes = new SegmentedChoice(
        {qs(shareModeLabel(ShareMode::pct)), qs(shareModeLabel(ShareMode::shatak)),
         qs(shareModeLabel(ShareMode::equal))},
        static_cast<int>(mode_), guarded([this](int index) {
            setMode(index == 1   ? LmPropMetric::shatak
                    : index == 2 ? LmPropMetric::equal
                                 : LmPropMetric::pct);
        }));
    modes->setObjectName(QStringLiteral("lmprop-mode"));
    column->addWidget(modes);
    liveRefreshers_.push_back([this, modes] {
        // After a tap the control already shows the new mode, so it is only set when the two
        // differ.
        if (modes->selected() != static_cast<int>(mode_))
            modes->setSelected(static_cast<int>(mode_));
    });

    column->addWidget(textLabel(QStringLiteral("শরিক সংখ্যা"), 14, 600, argb(kInk)));
    auto* count = lineField(QStringLiteral("lmprop-count"), qs(countText_));
    count->setAlignment(Qt::AlignCenter);
    // This only suggests a keyboard and filters nothing; letters and signs are removed by the
    // normalising handler below.
    count->setInputMethodHints(Qt::ImhDigitsOnly);
    QFont big = count->font();
    big.setPixelSize(22);
    big.setWeight(QFont::Bold);
    count->setFont(big);
    QObject::connect(count, &QLineEdit::textChanged, page,
                     guarded([this, count](const QString& typed) {
                         setCountText(normaliseField(count, typed, normaliseCountText));
                     }));
    column->addWidget(count);

    auto* cancel =
        new ToolSecondaryButton(QStringLiteral("বাতিল"), glyphIcon(KitGlyph::close, argb(kSlate)),
                                guarded([this] { close(); }), argb(kSlate));
    cancel->setObjectName(QStringLiteral("lmprop-cancel"));
    auto* generate =
        new ToolPrimaryButton(QStringLiteral("ঘর তৈরি করুন"), namedFontIcon("list", Qt::white, 24),
                              guarded([this] { generateRows(); }), argb(kIndigo));
    generate->setObjectName(QStringLiteral("lmprop-gen"));
    column->addWidget(buttonRow(cancel, generate));
    return page;
}

QWidget* LandDivisionState::buildFields() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("lmprop-fields"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Taken once for the whole page: the mode is chosen in setup, and reaching this step again
    // builds a new page. The lambdas therefore capture it by value.
    const ShareMode mode = shareModeOf(mode_);
    const QString unit = mode == ShareMode::shatak ? QStringLiteral("শতক") : QStringLiteral("%");

    auto* badge = textLabel(QString(), 13, 700, argb(kIndigo), QStringLiteral("lmprop-badge"));
    badge->setWordWrap(false);
    badge->setStyleSheet(
        QStringLiteral("background: #EEF2FF; border-radius: 8px; padding: 2px 8px;"));
    auto* heading = textLabel(QStringLiteral("শরিকদের বিবরণ"), 16, 700, argb(kInk));
    auto* headingRow = new QHBoxLayout();
    headingRow->addWidget(heading, 1);
    headingRow->addWidget(badge);
    column->addLayout(headingRow);
    liveRefreshers_.push_back([this, badge, mode] {
        badge->setText(qs(divisionShareBadge(rows_, mode, polygonShatak())));
    });

    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const QString index = QString::number(i);
        auto* swatch = new SwatchButton(30, guarded([this, i] { cycleRowColour(i); }));
        swatch->setObjectName(QStringLiteral("lmprop-swatch-") + index);
        liveRefreshers_.push_back([this, swatch, i] {
            // The index is captured when the page is built, so it is checked against the rows
            // present when the refresher runs.
            if (i < static_cast<int>(rows_.size())) {
                swatch->setColour(QColor::fromRgba(rows_[static_cast<std::size_t>(i)].colour));
            }
        });
        // Used only to fill the fields right now. The handlers capture the index instead, because
        // a reference into rows_ would dangle once generateRows replaces the vector.
        const CoSharerShare& row = rows_[static_cast<std::size_t>(i)];
        auto* name = lineField(QStringLiteral("lmprop-name-") + index, qs(row.name));
        QObject::connect(
            name, &QLineEdit::textChanged, page,
            guarded([this, i](const QString& text) { setRowName(i, text.toStdString()); }));
        // Filled from the share once. No refresher writes it back, so a half-typed number is not
        // replaced by its parsed value.
        auto* value =
            lineField(QStringLiteral("lmprop-val-") + index, qs(shareFieldText(row.share)));
        value->setFixedWidth(86);
        value->setAlignment(Qt::AlignCenter);
        value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QFont bold = value->font();
        bold.setWeight(QFont::Bold);
        value->setFont(bold);
        // Equal shares are fixed when the rows are generated, so their fields only display them.
        value->setEnabled(mode != ShareMode::equal);
        QObject::connect(
            value, &QLineEdit::textChanged, page, guarded([this, i, value](const QString& typed) {
                setRowValueText(i, normaliseField(value, typed, [](std::string_view text) {
                                    return normaliseMeasurementText(text);
                                }));
            }));
        column->addWidget(rowOf({swatch, name, value, textLabel(unit, 13, 600, argb(kSlate))}, 8));
    }

    auto* bar = new QProgressBar();
    bar->setObjectName(QStringLiteral("lmprop-bar"));
    bar->setTextVisible(false);
    // A thousand steps give the bar a resolution of a tenth of a percent: a sum of 45.5 against
    // 100 sets it to 455.
    bar->setRange(0, 1000);
    bar->setFixedHeight(8);
    column->addWidget(bar);
    liveRefreshers_.push_back([this, bar, mode] {
        double sum = 0;
        for (const CoSharerShare& row : rows_) sum += row.share;
        const double target = divisionShareTarget(mode, polygonShatak());
        // A target of 0 shows an empty bar instead of dividing by it, and a sum above the target
        // stops at full.
        const double fraction = target != 0 ? std::clamp(sum / target, 0.0, 1.0) : 0.0;
        // clamp lets NaN pass, and lround has no defined result for it, so NaN is drawn as 0.
        bar->setValue(static_cast<int>(std::lround(std::isnan(fraction) ? 0 : fraction * 1000)));
        // A tenth of a percent is tolerated, so rounded shares do not turn the bar red: three
        // times 33.34 makes 100.02 and stays green, while 100.2 is over.
        const bool over = sum > 1.001 * target;
        bar->setProperty("over", over);
        bar->setStyleSheet(
            QStringLiteral("QProgressBar { background: #E2E8F0; border: none; border-radius: 4px; }"
                           "QProgressBar::chunk { background: %1; border-radius: 4px; }")
                .arg(over ? QStringLiteral("#DC2626") : QStringLiteral("#10B981")));
    });

    auto* back =
        new ToolSecondaryButton(QStringLiteral("পরিবর্তন"), glyphIcon(KitGlyph::back, argb(kSlate)),
                                guarded([this] { backToSetup(); }), argb(kSlate));
    back->setObjectName(QStringLiteral("lmprop-back"));
    // The local variable hides the method of the same name, so the lambda has to call it through
    // this->. The again button on the result page needs the same.
    auto* execute =
        new ToolPrimaryButton(QStringLiteral("ভাগ করুন"), glyphIcon(KitGlyph::check, Qt::white),
                              guarded([this] { this->execute(); }), argb(kIndigo));
    execute->setObjectName(QStringLiteral("lmprop-execute"));
    column->addWidget(buttonRow(back, execute));
    return page;
}

QWidget* LandDivisionState::buildResult() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("lmprop-result"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* preview = new DivisionPreviewView();
    preview->setObjectName(QStringLiteral("lmprop-pieces-preview"));
    preview->setFixedHeight(320);
    // Set once without a refresher, since pieces_ changes only in execute, which also brings a new
    // page.
    preview->setPreview(DivisionPiecesPreview(pieces_));
    column->addWidget(preview);

    double total = 0;
    for (const DivisionPiece& piece : pieces_) total += piece.areaShatak;
    auto* badge = textLabel(qs("মোট: " + bengaliTwoDecimals(total) + " শতক"), 13, 700,
                            argb(0xFF047857), QStringLiteral("lmprop-total"));
    badge->setWordWrap(false);
    badge->setStyleSheet(
        QStringLiteral("background: #ECFDF5; border-radius: 8px; padding: 2px 8px;"));
    auto* headingRow = new QHBoxLayout();
    headingRow->addWidget(textLabel(QStringLiteral("ভাগের ফলাফল"), 16, 700, argb(kInk)), 1);
    headingRow->addWidget(badge);
    column->addLayout(headingRow);

    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const DivisionPiece& piece = pieces_[i];
        auto* swatch = new SwatchButton(18, nullptr);
        swatch->setColour(QColor::fromRgba(piece.colour));
        auto* name = textLabel(qs(toBengaliDigits(static_cast<int>(i) + 1) + ". " + piece.name), 14,
                               600, argb(kInk));
        name->setWordWrap(false);
        // The ignored width lets a long name shrink below its text's width and otherwise take the
        // spare room, which pushes area and percent to the right edge.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Measured with the label's own font; a name wider than 220 pixels is cut and ends in an
        // ellipsis.
        name->setText(name->fontMetrics().elidedText(name->text(), Qt::ElideRight, 220));
        auto* area =
            textLabel(qs(bengaliTwoDecimals(piece.areaShatak) + " শতক"), 14, 700, argb(kInk));
        area->setWordWrap(false);
        auto* percent = textLabel(qs(oneDecimal(piece.percent) + "%"), 13, 600, argb(kSlate));
        percent->setWordWrap(false);
        QWidget* line = rowOf({swatch, name, area, percent}, 8);
        // Object names count from 0, like the vector, while the number shown to the user starts at
        // 1.
        line->setObjectName(QStringLiteral("lmprop-piece-") + QString::number(i));
        column->addWidget(line);
    }

    auto* again =
        new ToolSecondaryButton(QStringLiteral("আবার"), namedFontIcon("replay", argb(kSlate), 24),
                                guarded([this] { this->again(); }), argb(kSlate));
    again->setObjectName(QStringLiteral("lmprop-again"));
    // The future returned by downloadReport is dropped here, because a failed save shows up in the
    // error box.
    auto* download = new ToolPrimaryButton(QStringLiteral("রিপোর্ট ডাউনলোড"),
                                           namedFontIcon("download", Qt::white, 24),
                                           guarded([this] { downloadReport(); }), argb(kIndigo));
    download->setObjectName(QStringLiteral("lmprop-download"));
    column->addWidget(buttonRow(again, download));
    return page;
}

// ---- the screen and its dialog --------------------------------------------------------------

LandDivisionScreen::LandDivisionScreen(std::vector<LandPoint> points,
                                       std::optional<double> totalShatak, QWidget* parent)
    : framework::Screen(std::make_unique<LandDivisionState>(std::move(points), totalShatak),
                        parent) {
    setObjectName(QStringLiteral("lmprop-screen"));
}

QSize LandDivisionScreen::sizeHint() const {
    // As large as the window allows: the dialog route clamps it to the free area.
    return QSize(100000, 100000);
}

framework::Future<void> showLandDivisionDialog(QWidget* context, std::vector<LandPoint> points,
                                               std::optional<double> totalShatak) {
    framework::DialogOptions options;
    // No margin, square corners and a width beyond real screens make the dialog fill the window.
    // The screen's sizeHint uses the same figure for both directions.
    options.insetPadding = QMargins(0, 0, 0, 0);
    options.maxWidth = 100000;
    options.minWidth = 100000;
    options.cornerRadius = 0;
    options.key = QStringLiteral("lmprop-dialog-surface");
    // The closure is not mutable, so its points are const and get copied into the screen, which
    // leaves it callable again. The new screen belongs to the parent it is given. The dialog's
    // result value is discarded, so the caller learns only that the dialog has finished.
    return framework::showAppDialog(
               context,
               [points = std::move(points), totalShatak](QWidget* parent) -> QWidget* {
                   return new LandDivisionScreen(points, totalShatak, parent);
               },
               options)
        .then([](const std::any&) {});
}

}  // namespace quillmark::landmeasure
