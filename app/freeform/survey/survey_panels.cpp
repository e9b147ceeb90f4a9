/*
 * Builds the widgets that show a survey point file and the boundary chosen from it: segmented
 * choices, a notice, a file summary, boundary figures, a preview canvas and a point table. Their
 * contents can be replaced after construction through setValues or setSelected. Taps leave through
 * callbacks carrying a position, and the widgets do not change the selection themselves; the owner
 * passes the new state back in. Canvas and table share the parsed file, the order and the included
 * set, and both ask surveyPointTakesPart how to show a point, so they agree as long as they are
 * given the same values.
 */
#include "freeform/survey/survey_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/keys.h"
#include "freeform/export/survey_export_writers.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"

namespace quillmark::freeform::survey {
namespace {

const QColor kLightBorder{0xE0, 0xE3, 0xDE};
const QColor kPanelGrey{0xF4, 0xF6, 0xF2};
const QColor kPaperWhite{0xFF, 0xFE, 0xFA};

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString qs(std::string_view text) {
    // A string_view need not end in a zero byte, so its length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString bn(long long value) {
    return qs(formatBengaliDigits(value));
}

QFont fontOf(double pixelSize, int weight) {
    return kit::kitFont(pixelSize, weight);
}

QLabel* textLabel(const QString& text, double size, int weight, const QColor& color,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(fontOf(size, weight));
    kit::setTextColor(label, color);
    return label;
}

// An icon of the panels: the icon font's glyph `sign` in `color`, `size` pixels square.
QLabel* iconLabel(const QString& sign, int size, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // This key is a default that a caller may replace, as SurveyFileSummaryCard does for its file
    // icon.
    framework::setKey(label, QStringLiteral("survey-icon"));
    label->setProperty("glyph", sign);
    showSign(label, sign, size, color);
    label->setFixedSize(size, size);
    return label;
}

// A single-line value that shrinks its font to fit the width it is given.
class FitValueLabel : public QLabel {
  public:
    FitValueLabel(const QString& text, double size, const QColor& color, QWidget* parent)
        : QLabel(text, parent), size_(size), color_(color) {
        setFont(fontOf(size, 800));
        setMinimumWidth(0);
        setMinimumHeight(QFontMetrics(font()).height());
    }
    // A zero minimum width lets the layout squeeze the label below its text width. QLabel's own
    // hint would hold the tile open and paintEvent would have nothing to shrink.
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).height()}; }

  protected:
    // The text is measured at full size and scaled down by the ratio of the widths: at size 17,
    // text 120 pixels wide in a 60 pixel label gets 17 * 60 / 120 = 8.5, cut to 8. The size does
    // not go below 6, so very long text is clipped instead.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = fontOf(size_, 800);
        const double advance = QFontMetricsF(f).horizontalAdvance(text());
        if (advance > width() && advance > 0)
            f.setPixelSize(std::max(6, static_cast<int>(size_ * width() / advance)));
        p.setFont(f);
        p.setPen(color_);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

  private:
    double size_;
    QColor color_;
};

// Deletes the widgets the layout holds directly, at once rather than through the event loop.
// Widgets inside a nested layout would survive, so it suits flat layouts such as the row of fact
// chips.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        delete item;
    }
}

}  // namespace

// --- Segmented choice ---------------------------------------------------------------------------

SurveySegment::SurveySegment(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(fontOf(13, 800));
    setProperty("selected", false);
}

// The state is kept twice: the member drives paintEvent, and the property makes it readable from
// outside the class. Nothing is emitted, so setting it from code does not run the change callback.
void SurveySegment::setSelected(bool selected) {
    selected_ = selected;
    setProperty("selected", selected);
    update();
}

QSize SurveySegment::sizeHint() const {
    return {60, 40};
}

// The small minimum lets several segments share a narrow row; paintEvent then wraps or shortens
// the label.
QSize SurveySegment::minimumSizeHint() const {
    return {24, 40};
}

void SurveySegment::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An unselected segment paints no background, so the grey of the surrounding frame shows
    // through.
    if (selected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(kSurveyAccent);
        p.drawRoundedRect(QRectF(rect()), 11, 11);
    }
    p.setFont(font());
    p.setPen(selected_ ? QColor(Qt::white) : kSurveySlate);
    // The text box is inset from the accent shape: a segment 72 wide and 40 high leaves 60 by 36.
    // The elision limit is two such widths less one average character, so with 6 pixel characters
    // it is 2 * 60 - 6 = 114.
    const QRect box = rect().adjusted(6, 2, -6, -2);
    const QFontMetrics metrics(font());
    QString shown = text();
    // At most two lines; a longer label ends in an ellipsis.
    const QRect needed = metrics.boundingRect(box, Qt::TextWordWrap | Qt::AlignCenter, shown);
    if (needed.height() > 2 * metrics.lineSpacing())
        shown =
            metrics.elidedText(shown, Qt::ElideRight, 2 * box.width() - metrics.averageCharWidth());
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, shown);
}

SurveySegmentedChoice::SurveySegmentedChoice(const QStringList& labels, int selected,
                                             std::function<void(int)> onChange, const QString& key,
                                             QWidget* parent)
    : QFrame(parent), onChange_(std::move(onChange)) {
    if (!key.isEmpty()) framework::setKey(this, key);
    setProperty("surveyBox", true);
    // The selector matches the property set above. A bare declaration would also be applied to
    // child widgets and give them the same border.
    setStyleSheet(QStringLiteral("*[surveyBox=\"true\"]{background:%1;border:1px solid %2;"
                                 "border-radius:14px;}")
                      .arg(kPanelGrey.name(), kLightBorder.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* segment = new SurveySegment(labels[i], this);
        framework::setKey(segment, QStringLiteral("survey-seg-") + labels[i]);
        // Captured by value, since the loop variable is gone by the time a click arrives.
        const int position = static_cast<int>(i);
        connect(segment, &QAbstractButton::clicked, this, [this, position] {
            // The callback is copied before it runs, so the function being executed stays alive
            // even if it leads to onChange_ being replaced. The highlight stays where it is until
            // setSelected is called.
            if (auto callback = onChange_) callback(position);
        });
        row->addWidget(segment, 1);
        segments_.push_back(segment);
    }
    // Runs after the loop because it walks segments_, which is empty before that.
    setSelected(selected);
}

// A position outside the range, such as -1, matches no segment and leaves the whole row
// unselected.
void SurveySegmentedChoice::setSelected(int selected) {
    selected_ = selected;
    for (std::size_t i = 0; i < segments_.size(); ++i)
        segments_[i]->setSelected(static_cast<int>(i) == selected);
}

SurveySegment* SurveySegmentedChoice::segment(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= segments_.size()) return nullptr;
    return segments_[static_cast<std::size_t>(index)];
}

// --- Notice banner ------------------------------------------------------------------------------

NoticeBanner::NoticeBanner(const QString& text, bool warning, const QString& icon, QWidget* parent)
    : QFrame(parent) {
    setProperty("notice", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    icon_ = new QLabel(this);
    framework::setKey(icon_, QStringLiteral("survey-notice-icon"));
    icon_->setFixedSize(18, 18);
    icon_->setAlignment(Qt::AlignCenter);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setFont(fontOf(12.5, 600));
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    // The constructor fills the banner through the same path as later updates, so both labels have
    // to exist by now.
    setValues(text, warning, icon);
}

void NoticeBanner::setValues(const QString& text, bool warning, const QString& icon) {
    warning_ = warning;
    setProperty("warning", warning);
    text_->setText(text);
    // A given icon wins even for a warning; without one, the warning flag picks between the
    // warning sign and the bulb.
    glyph_ = !icon.isEmpty() ? icon : warning ? kIconWarning : kIconBulb;
    showSign(icon_, glyph_, 18, warning ? kSurveyAmber : kSurveyAccent);
    kit::setTextColor(text_, warning ? kSurveyInk : kSurveySlate);
    // The tint depends on the warning flag, so the sheet is set again on each call.
    setStyleSheet(QStringLiteral("*[notice=\"true\"]{background:%1;border-radius:12px;}")
                      .arg((warning ? kSurveyAmberTint : kSurveyAccentTint).name()));
}

QString NoticeBanner::text() const {
    return text_->text();
}

QString NoticeBanner::iconGlyph() const {
    return glyph_;
}

// --- File summary card --------------------------------------------------------------------------

std::vector<SurveyFileFact> surveyFileFacts(const ParsedPointFile& file) {
    // The chips come in a fixed order: count, layout, unit and, if there are any heights, a height
    // chip. A file therefore gives three or four facts.
    std::vector<SurveyFileFact> facts;
    facts.push_back({kIconPoints,
                     bn(static_cast<long long>(file.points.size())) + QStringLiteral("টি পয়েন্ট"),
                     QStringLiteral("survey-fact-count")});
    facts.push_back(
        {kIconTable, qs(dataOf(file.layout).label), QStringLiteral("survey-fact-layout")});
    // Latitude and longitude are not measured in metres or feet, so the unit chip names the GPS
    // source instead. It keeps the same key, so a lookup by key finds one chip in either case.
    if (file.layout == SurveyLayout::latLon) {
        facts.push_back(
            {kIconGps, QStringLiteral("RTK (GPS)"), QStringLiteral("survey-fact-unit")});
    } else {
        facts.push_back(
            {kIconRuler, qs(dataOf(file.unit).label), QStringLiteral("survey-fact-unit")});
    }
    // One point with a height is enough: a file with 1 measured height among 200 points still gets
    // the chip.
    const bool heights = std::any_of(file.points.begin(), file.points.end(),
                                     [](const ParsedPoint& p) { return p.z.has_value(); });
    if (heights)
        facts.push_back(
            {kIconHeight, QStringLiteral("উচ্চতা (Z) আছে"), QStringLiteral("survey-fact-height")});
    return facts;
}

SurveyFileSummaryCard::SurveyFileSummaryCard(const QString& fileName, const ParsedPointFile& file,
                                             QWidget* parent)
    : QFrame(parent) {
    framework::setKey(this, QStringLiteral("survey-summary"));
    setStyleSheet(QStringLiteral("#survey-summary{background:%1;border-radius:16px;}")
                      .arg(kSurveyAccentTint.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    {
        QLabel* mark = iconLabel(kIconFile, 18, kSurveyAccent, this);
        framework::setKey(mark, QStringLiteral("survey-summary-icon"));
        top->addWidget(mark, 0, Qt::AlignTop);
    }
    name_ = textLabel({}, 14, 800, kSurveyAccent, this);
    name_->setWordWrap(true);
    // Caps the wrapped name at two lines plus 2 pixels of slack; a longer name is cut off instead
    // of pushing the card taller.
    name_->setMaximumHeight(2 * QFontMetrics(name_->font()).lineSpacing() + 2);
    framework::setKey(name_, QStringLiteral("survey-summary-name"));
    top->addWidget(name_, 1);
    column->addLayout(top);
    line_ = textLabel({}, 12, 600, kSurveySlate, this);
    line_->setWordWrap(true);
    framework::setKey(line_, QStringLiteral("survey-summary-line"));
    column->addWidget(line_);
    chips_ = new QWidget(this);
    chipLayout_ = new kit::WrapLayout(chips_, 6, 6, Qt::AlignLeft);
    chipLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chips_);
    setValues(fileName, file);
}

void SurveyFileSummaryCard::setValues(const QString& fileName, const ParsedPointFile& file) {
    name_->setText(fileName.isEmpty() ? QStringLiteral("সার্ভে ফাইল") : fileName);
    line_->setText(qs(describeParsedPointFile(file)));
    // The number of facts can change between files, so the chips are removed and made again rather
    // than updated in place.
    clearLayout(chipLayout_);
    for (const SurveyFileFact& fact : surveyFileFacts(file)) {
        auto* chip = new QFrame(chips_);
        chip->setProperty("fact", true);
        chip->setStyleSheet(
            QStringLiteral("*[fact=\"true\"]{background:white;border-radius:10px;}"));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(8, 4, 10, 4);
        row->setSpacing(4);
        row->addWidget(iconLabel(fact.icon, 14, kSurveyAccent, chip));
        QLabel* text = textLabel(fact.text, 12, 700, kSurveyInk, chip);
        framework::setKey(text, fact.key);
        row->addWidget(text);
        chipLayout_->addWidget(chip);
    }
}

// --- Boundary statistics ------------------------------------------------------------------------

std::string formatFixedBengali(double value, int decimals) {
    // Rounding to fixed decimals comes first and the digits are replaced afterwards, so trailing
    // zeros stay: 2.5 with 3 decimals becomes the Bengali form of 2.500.
    return formatBengaliDigits(toStringAsFixed(value, decimals));
}

std::string sideLengthFeetInches(double feet) {
    // The same feet-and-inches text the R12 drawing writes beside its sides.
    return formatFeetInches(feet);
}

std::string sideChipText(const std::string& from, const std::string& to, double feet) {
    return from + "→" + to + "  " + sideLengthFeetInches(feet);
}

// The tiles come back in the order area, perimeter, corners. BoundaryStatsPanel pairs them with
// its keys and captions by position, so a change of order or number here has to be made there as
// well.
std::vector<StatTileValues> boundaryStatTiles(const BoundaryStats& stats,
                                              const SurveyNumberFormatter& format) {
    SurveyNumberFormatter write = format;
    // An empty std::function would throw when called, so a missing formatter is replaced by the
    // Bengali one before use.
    if (!write) write = [](double value, int digits) { return formatFixedBengali(value, digits); };
    const std::size_t sides = stats.sideLengths.size();
    // Fewer than three points make no figure: both measures read zero.
    const double area = sides >= 3 && std::isfinite(stats.area) ? stats.area : 0.0;
    double perimeter = 0;
    // Sides of 30, 40 and 50 give a perimeter of 120. With two sides the perimeter stays 0, while
    // the corner tile still shows 2.
    if (sides >= 3) {
        for (double side : stats.sideLengths) perimeter += side;
    }
    return {
        {write(area / kSquareFeetPerShatak, 3), "শতক · " + write(area, 1) + " বর্গফুট"},
        {write(perimeter, 2), "ফুট"},
        {write(static_cast<double>(sides), 0), "টি"},
    };
}

BoundaryStatsPanel::BoundaryStatsPanel(const BoundaryStats& stats,
                                       const std::vector<std::string>& labels,
                                       SurveyNumberFormatter format, QWidget* parent)
    : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    setValues(stats, labels, std::move(format));
}

void BoundaryStatsPanel::setValues(const BoundaryStats& stats,
                                   const std::vector<std::string>& labels,
                                   SurveyNumberFormatter format) {
    // The old content is the parent of its tiles and chips, so deleting it removes them together.
    // It is taken out of the layout first, and a new content widget takes its place.
    if (content_) {
        column_->removeWidget(content_);
        delete content_;
    }
    content_ = new QWidget(this);
    column_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const std::vector<StatTileValues> tiles = boundaryStatTiles(stats, format);
    // Both arrays are indexed by tile position and hold three entries, the number
    // boundaryStatTiles returns; a longer list would read past their ends.
    static const char* const kKeys[] = {"survey-stat-area", "survey-stat-perimeter",
                                        "survey-stat-corners"};
    static const char* const kLabels[] = {"ক্ষেত্রফল", "পরিসীমা", "কোণ"};
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const QString key = QString::fromLatin1(kKeys[i]);
        auto* tile = new QFrame(content_);
        framework::setKey(tile, key);
        tile->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid %2;"
                                           "border-radius:12px;}")
                                .arg(key, kLightBorder.name()));
        auto* texts = new QVBoxLayout(tile);
        texts->setContentsMargins(10, 8, 10, 8);
        texts->setSpacing(2);
        texts->addWidget(textLabel(QString::fromUtf8(kLabels[i]), 11.5, 600, kSurveySlate, tile));
        // The value is the one text here that shrinks to fit, so a large area stays on one line
        // when three tiles share a narrow panel.
        auto* value = new FitValueLabel(qs(tiles[i].value), 17, kSurveyAccent, tile);
        framework::setKey(value, key + QStringLiteral("-value"));
        texts->addWidget(value);
        QLabel* caption = textLabel(qs(tiles[i].caption), 11, 400, kSurveyMuted, tile);
        framework::setKey(caption, key + QStringLiteral("-caption"));
        texts->addWidget(caption);
        row->addWidget(tile, 1);
    }
    column->addLayout(row);

    const std::size_t sides = stats.sideLengths.size();
    // Side chips appear from three sides on, the same limit at which boundaryStatTiles starts to
    // report area and perimeter.
    if (sides >= 3) {
        column->addSpacing(8);
        QLabel* heading = textLabel(QStringLiteral("বাহুর দৈর্ঘ্য"), 12.5, 700, kSurveyInk, content_);
        framework::setKey(heading, QStringLiteral("survey-sides-heading"));
        column->addWidget(heading);
        column->addSpacing(4);
        auto* chips = new QWidget(content_);
        auto* wrap = new kit::WrapLayout(chips, 5, 5, Qt::AlignLeft);
        wrap->setContentsMargins(0, 0, 0, 0);
        // A missing label becomes empty text, so a label list shorter than the sides still gives a
        // chip with its arrow and length.
        const auto labelAt = [&labels](std::size_t i) {
            return i < labels.size() ? labels[i] : std::string();
        };
        // Side chips stop at the limit, while the perimeter and corner tiles still count the sides
        // beyond it.
        const std::size_t shown = std::min<std::size_t>(sides, kSurveySideChipLimit);
        for (std::size_t i = 0; i < shown; ++i) {
            // The modulo closes the figure: with four corners the last side has i = 3 and ends at
            // (3 + 1) % 4 = 0, the first label.
            QLabel* chip = textLabel(
                qs(sideChipText(labelAt(i), labelAt((i + 1) % sides), stats.sideLengths[i])), 11.5,
                700, kSurveySlate, chips);
            framework::setKey(chip, QStringLiteral("survey-side-%1").arg(i));
            chip->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;padding:3px 8px;")
                                    .arg(kPanelGrey.name()));
            wrap->addWidget(chip);
        }
        column->addWidget(chips);
    }
}

// --- Preview canvas -----------------------------------------------------------------------------

std::vector<QPointF> projectSurveyPreview(const ParsedPointFile& file, double width,
                                          double height) {
    std::vector<QPointF> out;
    if (file.points.empty()) return out;
    // Starting from opposite infinities lets the first point set all four bounds, whatever the
    // sign or size of its coordinates.
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const ParsedPoint& p : file.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The floor prevents division by zero when the points share an x or a y. For a line running
    // exactly east to west, the tiny height gives a huge vertical scale, so the width decides the
    // scale and the line sits halfway up.
    const double spanX = std::max(maxX - minX, 0.000001);
    const double spanY = std::max(maxY - minY, 0.000001);
    const double margins = 2 * kSurveyCanvasMargin;
    // One scale serves both axes, so the shape is not distorted. Spans of 100 by 50 feet in a
    // usable area of 200 by 200 allow 2 and 4; taking 2 draws 200 by 100 pixels.
    const double scale = std::min((width - margins) / spanX, (height - margins) / spanY);
    out.reserve(file.points.size());
    for (const ParsedPoint& p : file.points) {
        // The unused space is split evenly on both sides, and y is measured down from the
        // northernmost point so that north is up. Entry i of the result belongs to point i of the
        // file, which painting and tapping rely on.
        out.emplace_back((p.x - minX) * scale + (width - spanX * scale) / 2,
                         (maxY - p.y) * scale + (height - spanY * scale) / 2);
    }
    return out;
}

std::optional<int> nearestPreviewPoint(const std::vector<QPointF>& positions, QPointF tap) {
    std::optional<int> choice;
    // Starting from the reach instead of infinity means a tap farther away than that picks
    // nothing.
    double best = kSurveyTapReach;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const double distance = std::hypot(positions[i].x() - tap.x(), positions[i].y() - tap.y());
        // A tie goes to the later point. The painter draws points in the same ascending order, so
        // of two at the same spot the one on top is chosen.
        if (distance <= best) {
            best = distance;
            choice = static_cast<int>(i);
        }
    }
    return choice;
}

bool surveyPointTakesPart(int index, const IndexList& order, const std::set<int>& included,
                          bool manualOrder) {
    // With a manual order, a point counts only if it has a place in that order, and the included
    // set is ignored. Otherwise the set decides, so a point can take part without having a number.
    if (manualOrder) return std::find(order.begin(), order.end(), index) != order.end();
    return included.count(index) != 0;
}

void SurveyPreviewPainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor gridInk = kSurveyInk;
    gridInk.setAlpha(17);
    painter.setPen(QPen(gridInk, 1));
    for (double x = 0; x < size.width(); x += 24)
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (double y = 0; y < size.height(); y += 24)
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));

    // Without a file the count is 0: no points are drawn, but the grid and the north arrow still
    // are.
    const std::size_t count = file ? file->points.size() : 0;
    // An index with no projected position is skipped instead of read out of bounds. The projection
    // has to be filled for the current file and size before painting, which
    // SurveyPreviewCanvas::paintEvent does.
    const auto positionOf = [this](int index) -> std::optional<QPointF> {
        if (index < 0 || static_cast<std::size_t>(index) >= projection.size()) return std::nullopt;
        return projection[static_cast<std::size_t>(index)];
    };
    if (order.size() >= 2) {
        QPainterPath path;
        bool started = false;
        for (int index : order) {
            const std::optional<QPointF> at = positionOf(index);
            if (!at) continue;
            if (!started) {
                path.moveTo(*at);
                started = true;
            } else {
                path.lineTo(*at);
            }
        }
        // Two points give an open line; from three on the outline is closed and filled faintly, so
        // the grid stays visible through it.
        if (order.size() >= 3) {
            path.closeSubpath();
            QColor fill = kSurveyAccent;
            fill.setAlphaF(0.12);
            painter.fillPath(path, fill);
        }
        painter.setPen(QPen(kSurveyAccent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }

    // Above this count, numbers and names would cover one another, so ordered points shrink to
    // plain dots and names are dropped.
    const bool dense = count > kSurveyDenseCount;
    QFont numberFont = kit::kitFont(10, 700);
    QFont nameFont = kit::kitFont(10.5, 700);
    for (std::size_t i = 0; i < count && i < projection.size(); ++i) {
        const int index = static_cast<int>(i);
        const QPointF at = projection[i];
        const bool takesPart = surveyPointTakesPart(index, order, included, manualOrder);
        // This finds the first occurrence, so in an order of 4, 7, 4 the point 4 carries the
        // number 1.
        const auto inOrder = std::find(order.begin(), order.end(), index);
        if (inOrder == order.end() || dense) {
            painter.setPen(Qt::NoPen);
            // A point that takes part is a solid accent dot; one left out is a smaller muted dot
            // with a ring, so the two differ in shape as well as colour.
            if (takesPart) {
                painter.setBrush(kSurveyAccent);
                painter.drawEllipse(at, 4.5, 4.5);
            } else {
                painter.setBrush(kSurveyMuted);
                painter.drawEllipse(at, 3.5, 3.5);
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(kSurveyMuted, 1));
                painter.drawEllipse(at, 6, 6);
            }
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kSurveyAccent);
            painter.drawEllipse(at, 9, 9);
            painter.setPen(Qt::white);
            painter.setFont(numberFont);
            // The box spans the circle of radius 9 drawn above, which centres the number in it.
            // Positions count from 0 and the shown numbers from 1.
            painter.drawText(QRectF(at.x() - 9, at.y() - 9, 18, 18), Qt::AlignCenter,
                             bn(static_cast<long long>(inOrder - order.begin()) + 1));
        }
        if (!dense) {
            painter.setFont(nameFont);
            painter.setPen(takesPart ? kSurveyInk : kSurveyMuted);
            const QFontMetricsF metrics(nameFont);
            const QString name = qs(file->points[i].name);
            // The name sits up and to the right, starting 11 pixels from the centre, which clears
            // the 9 pixel circle of a numbered point.
            painter.drawText(QRectF(at.x() + 11, at.y() - 11 - metrics.height() / 2,
                                    metrics.horizontalAdvance(name) + 2, metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, name);
        }
    }

    // North arrow in the top-right corner.
    const double a = size.width() - 18;
    // Drawn after the points, so none of them can cover it. It points straight up because
    // projectSurveyPreview puts north at the top. On a canvas 300 wide the tip is at x = 282.
    QPainterPath arrow;
    arrow.moveTo(a, 8);
    arrow.lineTo(a - 5, 22);
    arrow.lineTo(a, 19);
    arrow.lineTo(a + 5, 22);
    arrow.closeSubpath();
    painter.fillPath(arrow, kSurveyNorthOchre);
    painter.setPen(kSurveyNorthOchre);
    painter.setFont(kit::kitFont(10, 700));
    painter.drawText(QRectF(a - 10, 32 - 8, 20, 16), Qt::AlignCenter, QStringLiteral("উ"));
    painter.restore();
}

bool SurveyPreviewPainter::shouldRepaint(const SurveyPreviewPainter& old) const {
    // Files are compared by pointer, so reading the same file again counts as a change even if the
    // contents are equal.
    return file.get() != old.file.get() || order != old.order ||
           included.size() != old.included.size() || manualOrder != old.manualOrder;
}

SurveyPreviewCanvas::SurveyPreviewCanvas(std::shared_ptr<const ParsedPointFile> file,
                                         IndexList order, std::set<int> included, bool manualOrder,
                                         std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    framework::setKey(this, QStringLiteral("survey-preview-canvas"));
    setFixedHeight(kSurveyCanvasHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The painter is filled directly instead of through setValues, so construction does not add to
    // the repaint count.
    painter_.file = std::move(file);
    painter_.order = std::move(order);
    painter_.included = std::move(included);
    painter_.manualOrder = manualOrder;
}

void SurveyPreviewCanvas::setValues(std::shared_ptr<const ParsedPointFile> file, IndexList order,
                                    std::set<int> included, bool manualOrder) {
    SurveyPreviewPainter next;
    next.file = std::move(file);
    next.order = std::move(order);
    next.included = std::move(included);
    next.manualOrder = manualOrder;
    // The comparison has to come before the move below, which overwrites the old values it needs.
    // The projection is not compared, since paintEvent computes it again.
    const bool repaint = next.shouldRepaint(painter_);
    painter_ = std::move(next);
    if (repaint) {
        ++repaints_;
        update();
    }
}

// Computed from the current size on each call, so after a resize a tap is tested against the same
// positions that are painted.
std::vector<QPointF> SurveyPreviewCanvas::positions() const {
    if (!painter_.file) return {};
    return projectSurveyPreview(*painter_.file, width(), height());
}

void SurveyPreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset puts the 1 pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, 16, 16);
    p.fillPath(clip, kPaperWhite);
    p.save();
    p.setClipPath(clip);
    painter_.projection = positions();
    painter_.paint(p, size());
    // The clip ends here, before the border is drawn; with the clip still set, the outer half of
    // the line would be cut away.
    p.restore();
    p.setPen(QPen(kLightBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
}

void SurveyPreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const std::optional<int> index = nearestPreviewPoint(positions(), event->position());
    // A tap on empty paper, beyond the reach of any point, is accepted but reports nothing.
    if (index && onTap_) onTap_(*index);
}

// --- Point table --------------------------------------------------------------------------------

namespace {

// One width per column in the order number, name, first coordinate, second coordinate, height,
// code. Header and rows both use them, which keeps the columns aligned.
constexpr int kColumnWidths[] = {44, 64, 98, 98, 62, 70};
constexpr int kColumnCount = 6;

int tableWidth() {
    // The 16 is the content layout's left and right margin of 8 each. The columns add up to 436,
    // so the table asks for 452 pixels.
    int sum = 16;
    for (int w : kColumnWidths) sum += w;
    return sum;
}

}  // namespace

std::pair<QString, QString> surveyCoordinateTitles(SurveyLayout layout) {
    // The titles follow the raw columns sourceA and sourceB, which surveyTableCells prints
    // unswapped: layouts with east first get E, N, and the remaining plane layouts get N, E.
    switch (layout) {
        case SurveyLayout::latLon:
            return {QStringLiteral("অক্ষাংশ"), QStringLiteral("দ্রাঘিমাংশ")};
        case SurveyLayout::penzd:
        case SurveyLayout::enz:
            return {QStringLiteral("E (ইস্টিং)"), QStringLiteral("N (নর্দিং)")};
        case SurveyLayout::pnezd:
        case SurveyLayout::nez:
            break;
    }
    return {QStringLiteral("N (নর্দিং)"), QStringLiteral("E (ইস্টিং)")};
}

SurveyTableCells surveyTableCells(const ParsedPoint& point, const ParsedPointFile& file) {
    const bool latLon = file.layout == SurveyLayout::latLon;
    // Degrees need more decimals than lengths: the seventh decimal of a degree of latitude is
    // about a centimetre on the ground, while the third decimal of a metre is a millimetre.
    const int decimals = latLon ? 7 : 3;
    SurveyTableCells cells;
    cells.first = qs(formatFixedBengali(point.sourceA, decimals));
    cells.second = qs(formatFixedBengali(point.sourceB, decimals));
    if (point.z) {
        // Back in the file's own unit: latitude/longitude files keep heights in metres.
        const double divisor = latLon || file.unit == SurveyUnit::meter ? kFeetPerMetre : 1.0;
        // Heights are held in feet, so one of 10 * kFeetPerMetre shows as 10.000 in a metre file.
        // A file in another unit shows the stored value as it is.
        cells.elevation = qs(formatFixedBengali(*point.z / divisor, 3));
    } else {
        cells.elevation = QStringLiteral("—");
    }
    cells.code = point.code.empty() ? QStringLiteral("—") : qs(point.code);
    return cells;
}

SurveyPointRow::SurveyPointRow(int index, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent), index_(index), onTap_(std::move(onTap)) {
    framework::setKey(this, QStringLiteral("survey-row-%1").arg(index));
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
}

QStringList SurveyPointRow::cellTexts() const {
    QStringList texts;
    for (QLabel* cell : cells_) texts << cell->text();
    return texts;
}

QLabel* SurveyPointRow::cell(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= cells_.size()) return nullptr;
    return cells_[static_cast<std::size_t>(column)];
}

void SurveyPointRow::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the row, so pressing a row and dragging off it before letting
    // go cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (onTap_) onTap_(index_);
}

void SurveyPointRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(kLightBorder, 1));
    // The separator uses the lowest pixel line, which the 1 pixel bottom margin set in rebuildRows
    // keeps free of cells.
    p.drawLine(0, height() - 1, width(), height() - 1);
}

SurveyPointTable::SurveyPointTable(std::shared_ptr<const ParsedPointFile> file, IndexList order,
                                   std::set<int> included, bool manualOrder,
                                   const QString& firstTitle, const QString& secondTitle,
                                   int rowLimit, std::function<void(int)> onTap, QWidget* parent)
    : QFrame(parent), rowLimit_(std::max(0, rowLimit)), onTap_(std::move(onTap)) {
    setProperty("surveyTable", true);
    setStyleSheet(QStringLiteral("*[surveyTable=\"true\"]{background:white;border:1px solid %1;"
                                 "border-radius:14px;}")
                      .arg(kLightBorder.name()));
    auto* outer = new QVBoxLayout(this);
    // A margin of 1 keeps the scroll area from covering the frame's border.
    outer->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The table does not scroll vertically itself; setValues makes it tall enough for its rows, so
    // the surrounding page does the scrolling.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    content_ = new QWidget(scroll);
    // With the resizable scroll area, the content stretches in a wide view, and below this width
    // it keeps its size and scrolls sideways.
    content_->setMinimumWidth(tableWidth());
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(0);

    auto* header = new QWidget(content_);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, kPanelGrey);
    header->setPalette(palette);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 6, 0, 6);
    headerRow->setSpacing(0);
    const QString titles[kColumnCount] = {
        QStringLiteral("ক্রম"), QStringLiteral("পয়েন্ট"), firstTitle,
        secondTitle,           QStringLiteral("Z"),     QStringLiteral("কোড")};
    for (int c = 0; c < kColumnCount; ++c) {
        QLabel* title = textLabel(titles[c], 11.5, 800, kSurveySlate, header);
        title->setFixedWidth(kColumnWidths[c]);
        title->setAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        headerRow->addWidget(title);
        // Kept in column order, because setValues retitles positions 2 and 3.
        headers_.push_back(title);
    }
    headerRow->addStretch(1);
    column->addWidget(header);
    rowsLayout_ = new QVBoxLayout();
    rowsLayout_->setSpacing(0);
    column->addLayout(rowsLayout_);
    column->addStretch(1);
    scroll->setWidget(content_);
    outer->addWidget(scroll);
    // Comes last because setValues needs the headers, the rows layout and the content widget built
    // above.
    setValues(std::move(file), std::move(order), std::move(included), manualOrder, firstTitle,
              secondTitle);
}

void SurveyPointTable::setValues(std::shared_ptr<const ParsedPointFile> file, IndexList order,
                                 std::set<int> included, bool manualOrder,
                                 const QString& firstTitle, const QString& secondTitle) {
    // Has to be compared before file_ is overwritten. Identity counts, not content, so passing the
    // same pointer keeps the existing rows.
    const bool newFile = file.get() != file_.get();
    file_ = std::move(file);
    order_ = std::move(order);
    included_ = std::move(included);
    manualOrder_ = manualOrder;
    headers_[2]->setText(firstTitle);
    headers_[3]->setText(secondTitle);
    // Rows are made again only for another file; a new order or selection restyles them.
    if (newFile) rebuildRows();
    // Runs after a rebuild because fresh rows start with an empty number cell, which this call
    // fills.
    showOrder();
    // The rows' height decides the table's, since it does not scroll vertically itself.
    content_->adjustSize();
    setMinimumHeight(content_->sizeHint().height() + 20);
}

SurveyPointRow* SurveyPointTable::row(int index) const {
    // A point beyond the row limit has no row, so a valid point index can still give null here.
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(index)];
}

QStringList SurveyPointTable::columnTitles() const {
    QStringList titles;
    for (QLabel* header : headers_) titles << header->text();
    return titles;
}

void SurveyPointTable::rebuildRows() {
    for (SurveyPointRow* old : rows_) {
        rowsLayout_->removeWidget(old);
        // A tap on a row may have led here; the row goes once that event is over.
        old->hide();
        old->deleteLater();
    }
    // Dropped from the list at once, although the widgets live a little longer, so showOrder no
    // longer touches rows that are about to be deleted.
    rows_.clear();
    if (!file_) return;
    // With 500 points and a limit of 50, the first 50 get rows. The limit was raised to at least 0
    // in the constructor, so a negative one gives an empty table.
    const int count = std::min(static_cast<int>(file_->points.size()), rowLimit_);
    const QFont plain = fontOf(12.5, 500);
    const QFont bold = fontOf(12.5, 800);
    for (int i = 0; i < count; ++i) {
        const ParsedPoint& point = file_->points[static_cast<std::size_t>(i)];
        // Row i stands for point i of the file, so the index reported by a tap matches the indices
        // in the order and the included set.
        auto* rowWidget = new SurveyPointRow(i, onTap_, content_);
        auto* line = new QHBoxLayout(rowWidget);
        line->setContentsMargins(0, 0, 0, 1);
        line->setSpacing(0);
        const SurveyTableCells cells = surveyTableCells(point, *file_);
        const QString texts[kColumnCount] = {QString(),    qs(point.name),  cells.first,
                                             cells.second, cells.elevation, cells.code};
        for (int c = 0; c < kColumnCount; ++c) {
            auto* cell = new QLabel(texts[c], rowWidget);
            // Mouse events pass through the cell to the row, so a tap on the text counts as a tap
            // on the row.
            cell->setAttribute(Qt::WA_TransparentForMouseEvents);
            cell->setFont(c == 1 ? bold : plain);
            if (c == 0) {
                cell->setAlignment(Qt::AlignCenter);
                cell->setFixedSize(24, 24);
                auto* holder = new QHBoxLayout();
                // Centres the 24 pixel cell in the 44 pixel column with 10 on each side. The right
                // margin takes the remainder, so an odd width such as 45 would split into 10 and
                // 11 and still match the header.
                holder->setContentsMargins((kColumnWidths[0] - 24) / 2, 0,
                                           kColumnWidths[0] - 24 - (kColumnWidths[0] - 24) / 2, 0);
                holder->addWidget(cell);
                line->addLayout(holder);
            } else {
                cell->setFixedWidth(kColumnWidths[c]);
                line->addWidget(cell);
            }
            rowWidget->cells_.push_back(cell);
        }
        line->addStretch(1);
        rowsLayout_->addWidget(rowWidget);
        rows_.push_back(rowWidget);
    }
}

void SurveyPointTable::showOrder() {
    for (SurveyPointRow* rowWidget : rows_) {
        const int index = rowWidget->index();
        const bool takesPart = surveyPointTakesPart(index, order_, included_, manualOrder_);
        rowWidget->setProperty("takesPart", takesPart);
        QLabel* orderCell = rowWidget->cells_[0];
        // The first occurrence gives the number, the same rule as in the canvas, so both show the
        // same figure for a point.
        const auto at = std::find(order_.begin(), order_.end(), index);
        if (at != order_.end()) {
            orderCell->setText(bn(static_cast<long long>(at - order_.begin()) + 1));
            orderCell->setProperty("state", QStringLiteral("order"));
            // Font and style are set in both branches, because one cell can switch between a
            // number and a sign as the order changes.
            orderCell->setFont(fontOf(11, 800));
            // A radius of 12 on the fixed 24 pixel cell makes a full circle behind the number.
            orderCell->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:12px;")
                                         .arg(kSurveyAccent.name()));
        } else {
            // An empty circle for a point that takes part off the order, blocked when left out.
            showSign(orderCell, takesPart ? kIconIncluded : kIconLeftOut, 18,
                     takesPart ? kSurveyAccent : kSurveyMuted);
            orderCell->setProperty(
                "state", takesPart ? QStringLiteral("included") : QStringLiteral("excluded"));
            orderCell->setFont(fontOf(15, 400));
            orderCell->setStyleSheet(QStringLiteral("background:transparent;color:%1;")
                                         .arg((takesPart ? kSurveyAccent : kSurveyMuted).name()));
        }
        // Starts at 1 because the number cell has its own colours from the branches above; the
        // other cells are just dimmed when the point is left out.
        for (std::size_t c = 1; c < rowWidget->cells_.size(); ++c)
            kit::setTextColor(rowWidget->cells_[c], takesPart ? kSurveyInk : kSurveyMuted);
    }
}

}  // namespace quillmark::freeform::survey
