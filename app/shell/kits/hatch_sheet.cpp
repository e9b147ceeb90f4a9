/*
 * Builds the hatch chooser and the bottom sheet around it, and turns the user's choice into an
 * answer for the caller. The panel owns the working pattern, colour and opacity; the chooser only
 * reports a click or drag through callbacks, and the panel stores the value and hands all three
 * back through setValues, which redraws. Colours are kept as lower-case text, because swatches and
 * the white test compare them exactly. Cancel, remove and apply all end in the panel's close,
 * whose answer showHatchSheet unpacks. One picker for free colours is shared by all choosers and
 * must be set before its button does anything.
 */
#include "shell/kits/hatch_sheet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/panel_controls.h"
#include "shell/kits/partition_text_style.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::kit {

namespace {

// Holds the one picker of the program, created empty on first use. It is returned by reference so
// that the setter can assign it and the own-colour button can test and call it.
OwnColourPicker& ownColourPicker() {
    static OwnColourPicker picker;
    return picker;
}

}  // namespace

// The picker is looked up at each click, so one set after a chooser was built still takes effect.
// A later call replaces the earlier picker.
void setOwnColourPicker(OwnColourPicker picker) {
    ownColourPicker() = std::move(picker);
}

namespace {

// The accent of the header icon and the apply button.
const QColor kHatchIndigo{0x4F, 0x46, 0xE5};
const QColor kGrip{0xCB, 0xD5, 0xE1};
const QColor kMuted{0x64, 0x74, 0x8B};
// Spacing and opacity of a sheet opened without a spec; with a spec, its own values are used.
constexpr double kDefaultSpacing = 10;
constexpr double kDefaultOpacity = 0.85;
// Wider than 60, so HatchSwatchPainter draws the preview with its wider spacing of 9, while the
// 44-pixel tiles get 7.
constexpr int kPreviewWidth = 64;
// Every hatch swatch, the preview's and the patterns', is framed in this grey.
const QColor kSwatchBorder{0x8B, 0x98, 0xAC};
// The height of a colour swatch's tap area.
constexpr int kSwatchTapHeight = 48;

QString qs(const std::string& value) {
    return QString::fromStdString(value);
}

QString label(const char* key) {
    return sheetLabel(QString::fromUtf8(key));
}

std::string lowered(std::string value) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char can give for bytes outside ASCII.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value;
}

// The pattern the catalogue holds under that id: an id it does not know reads as its fallback
// (horizontal lines), in the preview as on the canvas.
std::string catalogued(const std::string& pattern) {
    return geometry::hatchPatternCatalog(pattern).id;
}

// The name is looked up by the catalogued id, not the given one, so an unknown pattern is named
// after the fallback that is actually drawn.
QString patternName(const std::string& pattern) {
    return sheetLabel(QStringLiteral("hatch.pattern.") + qs(catalogued(pattern)));
}

// The name of a palette colour ("লাল" for red); a free colour is named by its code in capitals.
QString colourName(const std::string& colour) {
    // Parallel to hatchChooserColours by index: "#2563eb" stands at index 1 there and takes
    // "color.blue" here. Reordering or inserting a colour in one list requires the same change in
    // the other.
    static const char* const keys[] = {"color.red",    "color.blue", "color.green",  "color.yellow",
                                       "color.orange", "color.pink", "color.purple", "color.sky",
                                       "color.grey",   "color.black"};
    const auto& palette = hatchChooserColours();
    // Bounded by both lists, so a palette colour beyond the last key falls through and is named by
    // its code.
    for (std::size_t i = 0; i < palette.size() && i < std::size(keys); ++i) {
        if (palette[i] == colour) return label(keys[i]);
    }
    return qs(colour).toUpper();
}

// The colour a colour text is drawn in: the "#" taken off, the rest read as a hexadecimal number,
// fully opaque; a text that does not read so is drawn in red #DC2626.
QColor drawnColour(const std::string& text) {
    // Each "#" is dropped wherever it stands, not just a leading one.
    std::string digits;
    for (char c : text) {
        if (c != '#') digits.push_back(c);
    }
    // Eight hexadecimal digits fit in 32 bits, so with this check std::stoul can neither fail to
    // parse nor overflow, and needs no exception handling.
    const bool readable =
        !digits.empty() && digits.size() <= 8 &&
        std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (!readable) return QColor(0xDC, 0x26, 0x26);
    const unsigned long value = std::stoul(digits, nullptr, 16);
    // Only the lowest six digits count: "#80dc2626" loses its 80 and is drawn as #dc2626. A
    // shorter text keeps its numeric value, so "#ff" is 0x0000FF, blue.
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (value & 0xFFFFFFu)));
}

// The sRGB relative luminance, 0 for black to 1 for white.
double luminanceOf(const QColor& colour) {
    // Undoes the sRGB gamma of one channel in 0..1: near black the curve is a straight line, above
    // that a power. The weights below are meant for such linear values.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// QSlider holds whole numbers, so the opacity slider counts steps of this size: position 17 stands
// for 0.85.
constexpr double kOpacityStep = 0.05;
constexpr int kOpacityStepsMin = 2;   // 0.1
constexpr int kOpacityStepsMax = 20;  // 1.0

// The slider's step for an opacity, clamped to 0.1..1.0.
int opacitySteps(double opacity) {
    // Infinity and NaN are replaced by 1.0 before the division; rounding a NaN to an integer would
    // give an unspecified result.
    const double shown = std::isfinite(opacity) ? std::clamp(opacity, 0.1, 1.0) : 1.0;
    // Rounded, not truncated, since 0.05 has no exact binary form and a quotient may land just
    // below the whole number. An opacity between steps takes the nearest: 0.83 / 0.05 is 16.6 and
    // gives 17.
    return static_cast<int>(std::lround(shown / kOpacityStep));
}

// The preview square of the chooser.
class HatchPreview : public QWidget {
  public:
    explicit HatchPreview(QWidget* parent) : QWidget(parent) {
        setFixedSize(kPreviewWidth, kPreviewWidth);
    }
    // Stores the values and schedules a repaint; the drawing itself happens in paintEvent.
    void set(std::string pattern, QColor colour, double opacity) {
        pattern_ = std::move(pattern);
        colour_ = colour;
        opacity_ = opacity;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Inset by a pixel so that the antialiased frame line is not cut at the widget's edge.
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath frame;
        frame.addRoundedRect(area, 8, 8);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(frame, Qt::white);
        painter.setPen(QPen(panel_colors::kLine, 1));
        painter.drawPath(frame);
        // The opacity is passed on here, so a solid fill shows at the chosen strength and not at
        // the painter's own 0.55 as on the tiles.
        HatchSwatchPainter(geometry::hatchPatternCatalog(pattern_), colour_, opacity_)
            .paint(painter, QSizeF(size()));
    }

  private:
    std::string pattern_;
    QColor colour_;
    double opacity_ = kDefaultOpacity;
};

// A pattern to choose: a tile 74 wide, the pattern's 44 px square in the current colour (lines at
// full strength, a solid fill at 0.55) over its name in at most two lines, bold when chosen; the
// chosen tile is ringed in the accent on a tint, the others in a light line.
class PatternChip : public QPushButton {
  public:
    PatternChip(std::string pattern, QString name, QWidget* parent)
        : QPushButton(parent), pattern_(std::move(pattern)), name_(std::move(name)) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(kWidth);
        setToolTip(label("hatch.title") + QStringLiteral(": ") + name_);
        setAccessibleName(name_);
        // Sets the first height. It depends on the name's font, which depends on the checked
        // state.
        refit();
    }
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }
    // Qt calls this when setChecked is used. The chosen tile's name turns bold, which can change
    // the line height, so the tile is measured again.
    void checkStateSet() override {
        QPushButton::checkStateSet();
        refit();
    }
    QString patternName() const { return name_; }
    QSize sizeHint() const override { return QSize(kWidth, chipHeight()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // Left empty so that a click does not toggle the tile. The check mark follows the chooser's
    // pattern alone, set in HatchSheet::refresh; otherwise clicking the chosen tile would uncheck
    // it.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isChecked();
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor tint = panel_colors::kAccent;
        tint.setAlphaF(0.08f);
        painter.setPen(
            QPen(chosen ? panel_colors::kAccent : panel_colors::kLine, chosen ? 1.8 : 1));
        painter.setBrush(chosen ? tint : QColor(Qt::white));
        painter.drawRoundedRect(box, 10, 10);
        const QRectF square((width() - kSwatch) / 2.0, kPad, kSwatch, kSwatch);
        // White under the swatch keeps the chosen tile's tint from showing between the lines and
        // through a translucent fill.
        painter.fillRect(square, Qt::white);
        // Without an opacity: lines at full strength, a fill at 0.55.
        painter.save();
        // The swatch painter draws from the origin, so the origin is moved to the square; the save
        // and restore around it keep the name below in widget coordinates.
        painter.translate(square.topLeft());
        HatchSwatchPainter(geometry::hatchPatternCatalog(pattern_), colour_)
            .paint(painter, square.size());
        painter.restore();
        painter.setPen(panel_colors::kInk);
        painter.setFont(nameFont());
        painter.drawText(textRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         shownName());
    }

  private:
    static constexpr int kWidth = 74;
    static constexpr int kSwatch = 44;
    static constexpr int kPad = 6;
    QFont nameFont() const { return partitionTextStyle(11, isChecked() ? 700 : 500).font(); }
    QRect textRect() const {
        // Room for exactly two lines, 66 wide and 4 below the square. chipHeight and shownName use
        // the same measures, so the three must change together.
        return QRect(4, kPad + kSwatch + 4, kWidth - 8, 2 * QFontMetrics(nameFont()).lineSpacing());
    }
    // The name within two lines, cut with an ellipsis.
    QString shownName() const {
        const QFontMetrics metrics(nameFont());
        // Measures the wrapped name in a box of the text's width that is far taller than two
        // lines, so that the returned height shows how much room the name really needs.
        const QRect whole =
            metrics.boundingRect(QRect(0, 0, kWidth - 8, 1000), Qt::TextWordWrap, name_);
        if (whole.height() <= 2 * metrics.lineSpacing()) return name_;
        QString cut = name_;
        // Shortens from the end until the rest together with the ellipsis fits two lines. The
        // ellipsis is part of the measurement because it can itself cause a further line break;
        // the test for empty text ends the loop in the worst case.
        while (!cut.isEmpty() && metrics.boundingRect(QRect(0, 0, kWidth - 8, 1000),
                                                      Qt::TextWordWrap, cut + QStringLiteral("…"))
                                         .height() > 2 * metrics.lineSpacing())
            cut.chop(1);
        return cut + QStringLiteral("…");
    }
    // Two lines are reserved even for a one-line name, so tiles in the same weight are equally
    // high: 6 + 44 + 4 + two lines + 6.
    int chipHeight() const {
        return kPad + kSwatch + 4 + 2 * QFontMetrics(nameFont()).lineSpacing() + kPad;
    }
    void refit() {
        setFixedHeight(chipHeight());
        updateGeometry();
        update();
    }
    std::string pattern_;
    QString name_;
    QColor colour_;
};

// A round colour swatch of 32 pixels in a tap area of 46 by 48: a light rim, or for the current
// colour a 3-pixel accent ring with a check mark that stays readable on the colour.
class ColourSwatch : public QPushButton {
  public:
    // Whether the swatch is the current one is fixed here and not updated later, which is why
    // HatchSheet::rebuildColours makes new swatches when the colour changes.
    ColourSwatch(const std::string& colour, bool current, QWidget* parent)
        : QPushButton(parent), colour_(drawnColour(colour)), current_(current) {
        setFixedSize(46, kSwatchTapHeight);
        setMinimumSize(46, kSwatchTapHeight);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setChecked(current);
        setToolTip(label("hatch.color") + QStringLiteral(": ") + colourName(colour));
    }
    // A dialog's button style sheet sets its own minimum height; the tap area keeps its size.
    QSize sizeHint() const override { return {46, kSwatchTapHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // As on the pattern tiles, a click only reports; the mark moves when the owner hands the new
    // colour back.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred in the tap area: for 46 by 48 the circle starts at (7, 8).
        const QRectF circle(QPointF(width() / 2.0 - 16, height() / 2.0 - 16), QSizeF(32, 32));
        painter.setBrush(colour_);
        if (current_) {
            painter.setPen(QPen(panel_colors::kAccent, 3));
            // Moved in by half the pen's width, so the ring's outer edge stays on the 32-pixel
            // circle instead of growing beyond it.
            painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
            QPainterPath tick;
            const QPointF c = circle.center();
            tick.moveTo(c + QPointF(-6, 0.5));
            tick.lineTo(c + QPointF(-2, 4.5));
            tick.lineTo(c + QPointF(6.5, -4.5));
            painter.setBrush(Qt::NoBrush);
            // The check mark is black on light colours and white on dark ones: yellow #facc15 has
            // a luminance of about 0.64 and gets black, red #dc2626 about 0.17 and gets white.
            painter.setPen(QPen(luminanceOf(colour_) > 0.45 ? QColor(Qt::black) : QColor(Qt::white),
                                2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(tick);
        } else {
            painter.setPen(QPen(panel_colors::kLine, 1));
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

  private:
    QColor colour_;
    bool current_;
};

// The swatch's control key: the prefix and the colour text as it is ("hatch-color-#dc2626").
QString swatchKey(const std::string& colour) {
    return QStringLiteral("hatch-color-") + qs(colour);
}

// Clamps to 0..1, not to the slider's 0.1..1.0: an opacity of 0.03 reads as 3 percent while the
// slider rests at its lowest step.
QString percentText(double opacity) {
    const auto percent = static_cast<long long>(std::lround(std::clamp(opacity, 0.0, 1.0) * 100));
    return qs(bengaliIntegerText(percent)) + QStringLiteral("%");
}

QLabel* sectionTitle(const char* key, QWidget* parent) {
    return partitionLabel(label(key), 12, 700, panel_colors::kInk, parent);
}

}  // namespace

// The ids serve as catalogue ids, as the ends of the label and control keys, and for comparison
// with the current pattern, so a changed id affects all of these.
const std::vector<std::string>& hatchChooserPatterns() {
    static const std::vector<std::string> patterns = {"solid",        "diagonalUp",   "cross",
                                                      "dots",         "horizontal",   "vertical",
                                                      "diagonalDown", "diagonalCross"};
    return patterns;
}

// Written in lower case because the chooser lower-cases its current colour and looks it up here by
// exact text.
const std::vector<std::string>& hatchChooserColours() {
    static const std::vector<std::string> colours = {"#dc2626", "#2563eb", "#16a34a", "#facc15",
                                                     "#ea580c", "#ec4899", "#9333ea", "#06b6d4",
                                                     "#94a3b8", "#111827"};
    return colours;
}

Json hatchSpecToJson(const HatchSpec& spec) {
    Json out = Json::object();
    out["pattern"] = spec.pattern;
    if (spec.color) out["color"] = *spec.color;
    out["spacingFt"] = spec.spacingFt;
    out["opacity"] = spec.opacity;
    if (spec.angle) out["angle"] = *spec.angle;
    return out;
}

// Lower-casing makes "#FFFFFF" equal to the white constant, which hatchSheetColourFor relies on.
std::string hatchPlotColour(const std::optional<std::string>& colour) {
    return lowered(colour.value_or(kWhitePlotColour));
}

// The comparison is exact, so the argument should be the result of hatchPlotColour; an upper-case
// "#FFFFFF" would come back unchanged.
std::string hatchSheetColourFor(const std::string& plotColour) {
    return plotColour == kWhitePlotColour ? std::string(kHatchColourForWhitePlot) : plotColour;
}

HatchSwatchPainter::HatchSwatchPainter(geometry::HatchPattern pattern, QColor colour,
                                       std::optional<double> opacity)
    : pattern_(std::move(pattern)), colour_(colour), opacity_(opacity) {}

// Leaves the canvas's pen, brush and render hints as they were, so callers can go on painting. The
// background is not filled; the caller lays it first.
void HatchSwatchPainter::paint(QPainter& canvas, QSizeF size) const {
    const geometry::HatchPattern& pattern = pattern_;
    const QColor& colour = colour_;
    const std::optional<double>& opacity = opacity_;
    const QRectF box(3, 3, size.width() - 6, size.height() - 6);
    // The box as a polygon, its corners in order around the edge, which the geometry functions
    // take as the area to hatch.
    const std::vector<geometry::PlanePoint> corners = {{box.left(), box.top()},
                                                       {box.right(), box.top()},
                                                       {box.right(), box.bottom()},
                                                       {box.left(), box.bottom()}};
    const double spacing = size.width() > 60 ? 9 : 7;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    if (pattern.id == "solid") {
        QColor tint = colour;
        // Clamped because QColor takes an alpha only from 0 to 1, while an opacity from a stored
        // spec can be any number.
        tint.setAlphaF(static_cast<float>(std::clamp(opacity.value_or(0.55), 0.0, 1.0)));
        canvas.fillRect(box, tint);
    } else {
        QColor paint = colour;
        paint.setAlphaF(static_cast<float>(std::clamp(opacity.value_or(1.0), 0.0, 1.0)));
        if (pattern.id == "dots") {
            QPainterPath dots;
            // Dots stand 10 apart in the 64-pixel preview and 8 apart on a tile.
            for (const geometry::PlanePoint& p : geometry::hatchDotPoints(corners, spacing + 1)) {
                dots.addEllipse(QPointF(p.x, p.y), 1.3, 1.3);
            }
            canvas.fillPath(dots, paint);
        } else {
            // Lines of all angles are collected in one path and stroked once. Stroking each angle
            // on its own would lay a translucent colour twice where lines cross, making the
            // crossings darker.
            QPainterPath lines;
            for (double angle : pattern.lineAngles) {
                for (const auto& [a, b] : geometry::hatchLineSegments(corners, angle, spacing)) {
                    lines.moveTo(a.x, a.y);
                    lines.lineTo(b.x, b.y);
                }
            }
            QPen pen(paint);
            pen.setWidthF(1.3);
            canvas.strokePath(lines, pen);
        }
    }
    // Drawn last, so the frame covers the ends of the lines and the edge of the fill.
    QPen outline(kSwatchBorder);
    outline.setWidthF(1.0);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(outline);
    canvas.drawRect(box);
    canvas.restore();
}

// --- the chooser ---

HatchSheet::HatchSheet(std::string pattern, std::string colour, double opacity,
                       std::function<void(const std::string&)> onPattern,
                       std::function<void(const std::string&)> onColour,
                       std::function<void(double)> onOpacity, QWidget* parent)
    : QWidget(parent),
      pattern_(std::move(pattern)),
      colour_(lowered(std::move(colour))),
      opacity_(opacity),
      onPattern_(std::move(onPattern)),
      onColour_(std::move(onColour)),
      onOpacity_(std::move(onOpacity)) {
    // The constructor only builds the widgets; texts, checks and the slider's position are filled
    // in by rebuildColours and refresh at its end. The colour has already been lower-cased in the
    // initialiser list, so it can match the palette.
    framework::setKey(this, QStringLiteral("hatch-chooser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* previewRow = new QHBoxLayout();
    previewRow->setSpacing(12);
    auto* preview = new HatchPreview(this);
    framework::setKey(preview, QStringLiteral("hatch-preview"));
    preview_ = preview;
    previewRow->addWidget(preview_);
    auto* previewText = new QVBoxLayout();
    previewText->setSpacing(2);
    QLabel* caption = partitionLabel(label("hatch.preview"), 11.5, 500, kMuted, this,
                                     QStringLiteral("hatch-preview-caption"));
    previewName_ =
        partitionLabel({}, 13, 700, panel_colors::kInk, this, QStringLiteral("hatch-preview-name"));
    previewName_->setWordWrap(true);
    // Two lines at most, so that a long pattern name cannot make the preview row taller.
    previewName_->setMaximumHeight(2 * previewName_->fontMetrics().lineSpacing());
    previewDetail_ =
        partitionLabel({}, 11.5, 500, kMuted, this, QStringLiteral("hatch-preview-detail"));
    previewText->addStretch(1);
    previewText->addWidget(caption);
    previewText->addWidget(previewName_);
    previewText->addWidget(previewDetail_);
    previewText->addStretch(1);
    previewRow->addLayout(previewText, 1);
    column->addLayout(previewRow);

    column->addWidget(sectionTitle("hatch.color", this));
    // One row of swatches and the own-colour button that scrolls sideways, as the patterns do:
    // the sheet keeps its height in a narrow dialog and every colour stays within reach.
    auto* colourScroll = new QScrollArea(this);
    // Kept as a member because rebuildColours sets the row's height again after each rebuild.
    colourScroll_ = colourScroll;
    framework::setKey(colourScroll, QStringLiteral("hatch-color-row"));
    colourScroll->setFrameShape(QFrame::NoFrame);
    colourScroll->setWidgetResizable(true);
    colourScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    colourScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // An unfilled viewport and row let the sheet's own background show through.
    colourScroll->viewport()->setAutoFillBackground(false);
    colourRow_ = new QWidget(colourScroll);
    colourRow_->setAutoFillBackground(false);
    auto* colours = new QHBoxLayout(colourRow_);
    colours->setContentsMargins(0, 0, 0, 4);
    colours->setSpacing(0);
    colourScroll->setWidget(colourRow_);
    column->addWidget(colourScroll);

    column->addWidget(sectionTitle("hatch.pattern", this));
    // One row of tiles that scrolls sideways: the sheet keeps its height in a narrow dialog.
    auto* patternRow = new QScrollArea(this);
    framework::setKey(patternRow, QStringLiteral("hatch-pattern-row"));
    patternRow->setFrameShape(QFrame::NoFrame);
    patternRow->setWidgetResizable(true);
    patternRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    patternRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    patternRow->viewport()->setAutoFillBackground(false);
    patternGrid_ = new QWidget(patternRow);
    patternGrid_->setAutoFillBackground(false);
    auto* grid = new QHBoxLayout(patternGrid_);
    grid->setContentsMargins(0, 0, 0, 6);
    grid->setSpacing(6);
    // The button connections end with the sheet, but a callback may destroy the sheet while a
    // handler is still running; the guarded pointer lets the handler notice.
    QPointer<HatchSheet> self(this);
    for (const std::string& id : hatchChooserPatterns()) {
        auto* button = new PatternChip(id, patternName(id), patternGrid_);
        framework::setKey(button, QStringLiteral("hatch-pattern-") + qs(id));
        QObject::connect(button, &QPushButton::clicked, this, [self, id] {
            // A click on the pattern already chosen reports nothing, so it cannot reset an opacity
            // the user has set.
            if (!self || !self->onPattern_ || id == self->pattern_) return;
            // A fill and lines want different strengths: between the two the opacity moves to
            // the one that reads well (a pattern the list does not know counts as the default).
            const bool wasSolid = catalogued(self->pattern_) == "solid";
            // The owner answers this call through setValues, which changes pattern_, and it may
            // also destroy the sheet. So the old kind is read before it and the guarded pointer is
            // tested again after it.
            self->onPattern_(id);
            const bool solid = id == "solid";
            // Only a switch between fill and lines moves the opacity: from diagonalUp to solid it
            // becomes 0.35, from solid to dots 0.85, while diagonalUp to cross keeps the user's
            // value.
            if (self && wasSolid != solid && self->onOpacity_)
                self->onOpacity_(solid ? 0.35 : 0.85);
        });
        grid->addWidget(button);
    }
    grid->addStretch(1);
    patternRow->setWidget(patternGrid_);
    // The scroll bar's height is reserved from the start, so the bar does not cover the tiles or
    // change the sheet's height when it appears.
    patternRow->setFixedHeight(patternGrid_->sizeHint().height() +
                               patternRow->horizontalScrollBar()->sizeHint().height());
    column->addWidget(patternRow);

    // Caption, slider and the percent in one row.
    auto* opacityRow = new QHBoxLayout();
    opacityRow->setSpacing(10);
    opacityRow->addWidget(sectionTitle("hatch.opacity", this));
    opacitySlider_ = new QSlider(Qt::Horizontal, this);
    framework::setKey(opacitySlider_, QStringLiteral("hatch-opacity"));
    // From 0.1 to 1.0 in steps of 0.05; an opacity outside shows at the nearer end.
    opacitySlider_->setRange(kOpacityStepsMin, kOpacityStepsMax);
    // Connected after the range is set: setRange lifts the slider from 0 to 2, and that move must
    // not be reported as the user's.
    QObject::connect(opacitySlider_, &QSlider::valueChanged, this, [self](int value) {
        if (!self || !self->onOpacity_) return;
        // A position that already stands for the current opacity is not reported. An opacity of
        // 0.83 shows at step 17 and keeps its exact value until the slider moves to another step.
        if (opacitySteps(self->opacity_) != value) self->onOpacity_(value * kOpacityStep);
    });
    opacityRow->addWidget(opacitySlider_, 1);
    opacityValue_ = partitionLabel({}, 12, 700, panel_colors::kInk, this,
                                   QStringLiteral("hatch-opacity-value"));
    opacityRow->addWidget(opacityValue_);
    column->addLayout(opacityRow);

    // Both calls use widgets stored above, so they must stay last. The swatches need this first
    // build because setValues rebuilds them only when the colour changes.
    rebuildColours();
    refresh();
}

// The way back from the owner after a callback. It redraws without calling any callback, so owner
// and chooser do not set each other off in a loop.
void HatchSheet::setValues(const std::string& pattern, const std::string& colour, double opacity) {
    const std::string lower = lowered(colour);
    // Compared before colour_ is overwritten. Dragging the opacity slider changes no colour and so
    // leaves the swatches and the row's scroll position alone.
    const bool coloursChanged = lower != colour_;
    pattern_ = pattern;
    colour_ = lower;
    opacity_ = opacity;
    if (coloursChanged) rebuildColours();
    refresh();
}

// Empties and refills the colour row. It can run inside the click handler of one of the swatches
// it removes: click, onColour_, setValues, then here.
void HatchSheet::rebuildColours() {
    QLayout* row = colourRow_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Deletion waits for the event loop, since the clicked swatch is still in use further
            // up the call stack. Until then the old widget is out of the layout and would stay
            // visible over the new ones, so it is hidden at once.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting it does not delete its widget.
        // The stretch at the end has no widget and is only deleted here.
        delete item;
    }
    std::vector<std::string> offered = hatchChooserColours();
    // A free colour gets a swatch of its own after the palette, so the current colour can carry
    // the check mark. It is gone again after a palette colour is chosen, because the list starts
    // from the palette each time.
    if (std::find(offered.begin(), offered.end(), colour_) == offered.end()) {
        offered.push_back(colour_);
    }
    QPointer<HatchSheet> self(this);
    for (const std::string& colour : offered) {
        auto* swatch = new ColourSwatch(colour, colour == colour_, colourRow_);
        framework::setKey(swatch, swatchKey(colour));
        QObject::connect(swatch, &QPushButton::clicked, this, [self, colour] {
            if (self && self->onColour_) self->onColour_(colour);
        });
        row->addWidget(swatch);
    }
    auto* own = new QPushButton(label("hatch.ownColor"), colourRow_);
    framework::setKey(own, QStringLiteral("hatch-color-own"));
    own->setIcon(namedFontIcon("colorize", QColor(0x4f, 0x46, 0xe5), 18));
    own->setProperty("glyph", QStringLiteral("colorize"));
    own->setCursor(Qt::PointingHandCursor);
    own->setFont(partitionTextStyle(11.5, 600).font());
    QObject::connect(own, &QPushButton::clicked, this, [self] {
        // Without a picker set, the button does nothing.
        if (!self || !ownColourPicker()) return;
        // The answer comes later, when the dialog closes. By then the sheet may be gone, so the
        // handler tests the guarded pointer again.
        ownColourPicker()(self, qs(self->colour_), label("hatch.ownColor"))
            .onComplete([self](const framework::Future<std::optional<QString>>& chosen) {
                // A dismissed dialog changes nothing.
                if (!self || chosen.hasError() || !chosen.value() || !self->onColour_) return;
                // A text that QColor cannot read is ignored. A valid one is reported as "#rrggbb"
                // in lower case without alpha, the form of the palette's entries.
                const QColor colour(*chosen.value());
                if (colour.isValid()) {
                    self->onColour_(colour.name(QColor::HexRgb).toLower().toStdString());
                }
            });
    });
    row->addWidget(own);
    // The constructor made this layout as a QHBoxLayout, so the cast holds; addStretch is not part
    // of QLayout. The stretch keeps the swatches together at the left.
    static_cast<QHBoxLayout*>(row)->addStretch(1);
    // The row's height from what it holds: swatches added to a shown sheet count in its layout
    // only once they show, on the next turn of the event loop.
    const QMargins margins = row->contentsMargins();
    // The margins add 4 below, so with an own-colour button no taller than 48 the row is 52 high
    // plus the scroll bar.
    const int tallest = std::max(kSwatchTapHeight, own->sizeHint().height());
    colourScroll_->setFixedHeight(tallest + margins.top() + margins.bottom() +
                                  colourScroll_->horizontalScrollBar()->sizeHint().height());
}

// Brings each display in line with the three values. It does not touch the swatches, which show a
// new colour only after rebuildColours.
void HatchSheet::refresh() {
    // The member is a plain QWidget pointer because HatchPreview is local to this source file; the
    // constructor stores a HatchPreview in it, which makes the cast valid.
    static_cast<HatchPreview*>(preview_)->set(pattern_, drawnColour(colour_), opacity_);
    previewName_->setText(patternName(pattern_));
    const QString percent = percentText(opacity_);
    previewDetail_->setText(qs(colour_).toUpper() + QStringLiteral(" · ") + percent);
    opacityValue_->setText(percent);
    // The slider's own value label: the same percent, shown as it is dragged.
    opacitySlider_->setToolTip(percent);
    for (auto* button : patternGrid_->findChildren<PatternChip*>()) {
        // The tile is found by the key text given to it in the constructor. A pattern outside the
        // offered list checks no tile, although the preview shows the catalogue's fallback.
        button->setChecked(button->objectName() == QStringLiteral("hatch-pattern-") + qs(pattern_));
        button->setColour(drawnColour(colour_));
    }
    // Setting the slider from the values is not a user's change, so its signals are blocked until
    // the end of the function.
    const QSignalBlocker quiet(opacitySlider_);
    opacitySlider_->setValue(opacitySteps(opacity_));
}

// --- the sheet ---

HatchSheetPanel::HatchSheetPanel(const std::optional<HatchSpec>& spec, const std::string& colour,
                                 const std::string& title, QWidget* parent)
    : QWidget(parent) {
    if (spec) {
        // The whole spec is kept, since currentSpec takes from it the fields this sheet does not
        // edit.
        start_ = *spec;
    } else {
        start_.pattern = kHatchDefaultPattern;
        start_.color = colour;
        start_.spacingFt = kDefaultSpacing;
        start_.opacity = kDefaultOpacity;
    }
    pattern_ = start_.pattern;
    // A spec without a colour of its own starts from the colour handed in for the plot.
    colour_ = lowered(start_.color.value_or(colour));
    opacity_ = start_.opacity;

    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    auto* body = new QWidget();
    body_ = body;
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(18, 10, 18, 12);
    column->setSpacing(12);

    // The sheet draws its own grip, so showHatchSheet turns the framework's drag handle off.
    auto* grip = new QWidget(body);
    grip->setFixedSize(40, 4);
    grip->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(kGrip.name()));
    column->addWidget(grip, 0, Qt::AlignHCenter);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* texture = new QLabel(body);
    framework::setKey(texture, QStringLiteral("hatch-icon"));
    showSign(texture, QStringLiteral("texture"), 22, kHatchIndigo);
    header->addWidget(texture);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    titles->addWidget(partitionLabel(label("hatch.title"), 15, 700, panel_colors::kInk, body,
                                     QStringLiteral("hatch-title")));
    if (!title.empty()) {
        auto* plot = partitionLabel({}, 12, 500, kMuted, body, QStringLiteral("hatch-plot-title"));
        // Cut at 420 pixels so that a long plot name cannot widen the sheet; the tooltip holds it
        // whole.
        plot->setText(plot->fontMetrics().elidedText(qs(title), Qt::ElideRight, 420));
        plot->setToolTip(qs(title));
        titles->addWidget(plot);
    }
    header->addLayout(titles, 1);
    column->addLayout(header);

    QPointer<HatchSheetPanel> self(this);
    // Reads chooser_ only when called, because the pointer is not yet assigned while the chooser
    // is being constructed with these callbacks.
    const auto redraw = [self] {
        if (self) self->chooser_->setValues(self->pattern_, self->colour_, self->opacity_);
    };
    // Each callback stores one value and then passes all three back. A switch between fill and
    // lines arrives as two calls, the pattern first and then its opacity, and redraws twice.
    chooser_ = new HatchSheet(
        pattern_, colour_, opacity_,
        [self, redraw](const std::string& pattern) {
            if (!self) return;
            self->pattern_ = pattern;
            redraw();
        },
        [self, redraw](const std::string& colour) {
            if (!self) return;
            self->colour_ = lowered(colour);
            redraw();
        },
        [self, redraw](double opacity) {
            if (!self) return;
            self->opacity_ = opacity;
            redraw();
        },
        body);
    column->addWidget(chooser_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // Without a spec there is no hatch to take away, so the remove button is left out.
    if (spec) {
        buttons->addWidget(new OutlineActionButton(
            QStringLiteral("hatch-remove"), label("hatch.remove"),
            [self] {
                if (self) self->close(HatchChoice{true, std::nullopt});
            },
            namedFontIcon("format_color_reset", panel_colors::kDanger, 18), 38, true, body));
    }
    buttons->addWidget(new OutlineActionButton(
        QStringLiteral("hatch-cancel"), label("hatch.cancel"),
        [self] {
            if (self) self->close(std::nullopt);
        },
        {}, 38, false, body));
    buttons->addWidget(new FilledActionButton(
        QStringLiteral("hatch-apply"), label("hatch.apply"),
        [self] {
            // The spec is put together when the button is pressed, so it holds the values as they
            // stand then.
            if (self) self->close(HatchChoice{false, self->currentSpec()});
        },
        namedFontIcon("check", Qt::white, 18), kHatchIndigo, 38, body));
    column->addLayout(buttons);
}

// Asks the body, not the scroll area, whose own hint is bounded and would make the sheet scroll
// although the window has room.
QSize HatchSheetPanel::sizeHint() const {
    return body_->sizeHint();
}

// Starts from the spec handed in, so spacing and angle come through unchanged: a spec with spacing
// 6 and angle 30 in which only the pattern is changed still has both. The colour is set in the
// result even when the spec had none.
HatchSpec HatchSheetPanel::currentSpec() const {
    HatchSpec spec = start_;
    spec.pattern = pattern_;
    spec.color = colour_;
    spec.opacity = opacity_;
    return spec;
}

// Wraps the plain HatchChoice, not the optional, because the reader in showHatchSheet asks for
// exactly that type. An empty std::any stands for a cancelled sheet.
void HatchSheetPanel::close(std::optional<HatchChoice> choice) {
    framework::closeModal(this, choice ? std::any(*choice) : std::any());
}

framework::Future<std::optional<HatchChoice>> showHatchSheet(QWidget* context,
                                                             const std::optional<HatchSpec>& spec,
                                                             const std::string& colour,
                                                             const std::string& title) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("hatch-sheet");
    options.maxWidth = 560;
    options.topRadius = 18;
    options.background = QColor(Qt::white);
    options.showDragHandle = false;
    options.fullHeight = true;
    return framework::showAppBottomSheet(
               context,
               [spec, colour, title](QWidget* parent) -> QWidget* {
                   // The builder holds its own copies of the spec and texts, so it does not depend
                   // on how long the caller's arguments live.
                   return new HatchSheetPanel(spec, colour, title, parent);
               },
               options)
        .then([](const std::any& answer) -> std::optional<HatchChoice> {
            // The pointer form of any_cast gives null for an empty or different answer instead of
            // throwing, so a sheet dismissed without a button ends as none, just like cancel.
            if (const auto* choice = std::any_cast<HatchChoice>(&answer)) return *choice;
            return std::nullopt;
        });
}

}  // namespace quillmark::kit
