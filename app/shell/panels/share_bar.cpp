/*
 * Draws a ring chart and a legend, both fed from the one list that ShareBar owns. The ring reads
 * that list through a pointer at each paint, and ShareDonutPainter turns it into strokes with the
 * angles from shareRingArcs. The legend is a tree of widgets, rebuilt when the list changes. Its
 * rows are found again by object name, so the names set in rebuildLegend and looked up in
 * refreshLook must match. rebuildLegend ends in refreshLook, which fills in fonts, colours and
 * numbers.
 */
#include "shell/panels/share_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "shell/common/number_text.h"
#include "shell/panels/kit_text.h"

namespace quillmark {

namespace {

constexpr int kRingSide = 132;
constexpr std::size_t kLegendRows = 8;

class Ring : public QWidget {
  public:
    // `parts` points at the ShareBar member, whose address stays the same when setParts moves a
    // new list in, so a repaint is enough to show new data.
    Ring(const std::vector<SharePart>* parts, QWidget* parent) : QWidget(parent), parts_(parts) {
        setFixedSize(kRingSide, kRingSide);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        std::vector<DonutSlice> slices;
        slices.reserve(parts_->size());
        for (const SharePart& part : *parts_) slices.push_back({part.colour, part.value});
        ShareDonutPainter(std::move(slices)).paint(painter, QSizeF(size()));
    }

  private:
    const std::vector<SharePart>* parts_;
};

class Swatch : public QWidget {
  public:
    Swatch(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {
        setFixedSize(10, 10);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }

  private:
    QColor colour_;
};

}  // namespace

void ShareDonutPainter::paint(QPainter& painter, QSizeF size) const {
    const double w = size.width();
    // The stroke is centred on this rectangle. At w = 132 the inset is 15.84 and half the pen is
    // 11.22, so the band's outer edge stays 4.62 inside the canvas.
    const QRectF ring =
        QRectF(QPointF(0, 0), size).adjusted(0.12 * w, 0.12 * w, -0.12 * w, -0.12 * w);
    std::vector<SharePart> parts;
    parts.reserve(slices_.size());
    for (const DonutSlice& slice : slices_) parts.push_back({slice.colour, QString(), slice.value});
    const auto arcs = shareRingArcs(parts);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A flat cap ends exactly at the arc's angle; Qt's default square cap would run on by half the
    // pen width and cover the gaps.
    QPen pen(kitColor(kitcolor::rule), 0.17 * w, Qt::SolidLine, Qt::FlatCap);
    if (arcs.empty()) {
        painter.setPen(pen);
        painter.drawEllipse(ring);
    }
    // Worked case: a first slice of 25% starts at −π/2, which becomes +1440 sixteenths (twelve
    // o'clock for Qt). Its sweep of 1.5708 less 0.02 is 88.85°, drawn as −1422.
    constexpr double degrees = 180.0 / std::numbers::pi;
    for (const ShareArc& arc : arcs) {
        // A slice of 0.02 rad or less, about 0.32% of the total, is not drawn, yet its share still
        // stays open because the next arc's start already counts it.
        const double drawn = std::max(0.0, arc.sweep - 0.02);
        if (drawn <= 0) continue;
        pen.setColor(arc.colour);
        painter.setPen(pen);
        // Qt counts angles counter-clockwise in 1/16 degree; the ring runs clockwise.
        painter.drawArc(ring, static_cast<int>(std::lround(-arc.start * degrees * 16)),
                        static_cast<int>(std::lround(-drawn * degrees * 16)));
    }
    painter.restore();
}

std::vector<ShareArc> shareRingArcs(const std::vector<SharePart>& parts) {
    double total = 0;
    for (const SharePart& part : parts) total += part.value;
    std::vector<ShareArc> arcs;
    // Written as a negation so that a NaN total also ends here; `total <= 0` would let it through.
    if (!(total > 0)) return arcs;
    double angle = -std::numbers::pi / 2;
    for (const SharePart& part : parts) {
        // Values need not add up to 100: 30 and 10 give sweeps of 1.5π and 0.5π, and the second
        // arc starts at π.
        const double sweep = part.value / total * 2 * std::numbers::pi;
        arcs.push_back({part.colour, angle, sweep});
        angle += sweep;
    }
    return arcs;
}

QString sharePercentText(double value) {
    const std::string fixed = std::isnan(value) ? std::string("NaN") : toStringAsFixed(value, 2);
    return kitNumberText(QString::fromStdString(fixed)) + QStringLiteral("%");
}

QString shareMoreText(int partsBeyondEight) {
    return QStringLiteral("… আরও ") + kitNumberText(partsBeyondEight) + QStringLiteral("টি");
}

ShareBar::ShareBar(std::vector<SharePart> parts, QWidget* parent)
    : KitWidget(parent), parts_(std::move(parts)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    ring_ = new Ring(&parts_, this);
    ring_->setObjectName(QStringLiteral("share-ring"));
    row->addWidget(ring_, 0, Qt::AlignVCenter);
    legend_ = new QWidget(this);
    legend_->setObjectName(QStringLiteral("share-legend"));
    auto* column = new QVBoxLayout(legend_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    row->addWidget(legend_, 1, Qt::AlignVCenter);
    rebuildLegend();
}

void ShareBar::setParts(std::vector<SharePart> parts) {
    // The comparison covers colour, label and value. A NaN value is unequal to itself, so a list
    // holding one is taken as new each time.
    if (parts == parts_) return;
    parts_ = std::move(parts);
    ring_->update();
    rebuildLegend();
}

void ShareBar::rebuildLegend() {
    auto* column = static_cast<QVBoxLayout*>(legend_->layout());
    clearLayout(column);
    const std::size_t shown = std::min(parts_.size(), kLegendRows);
    for (std::size_t i = 0; i < shown; ++i) {
        auto* line = new QWidget(legend_);
        line->setObjectName(QStringLiteral("share-legend-%1").arg(i));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new Swatch(parts_[i].colour, line), 0, Qt::AlignVCenter);
        auto* label = new KitText(parts_[i].label, line);
        label->setObjectName(QStringLiteral("share-label"));
        label->setMaxLines(2);
        row->addWidget(label, 1, Qt::AlignVCenter);
        // Left empty on purpose: refreshLook writes the number, so a later change of look can
        // rewrite it without rebuilding the row.
        auto* value = new KitText(QString(), line);
        value->setObjectName(QStringLiteral("share-value"));
        row->addWidget(value, 0, Qt::AlignVCenter);
        column->addWidget(line);
    }
    if (parts_.size() > kLegendRows) {
        auto* more = new KitText(QString(), legend_);
        more->setObjectName(QStringLiteral("share-more"));
        column->addWidget(more);
    }
    refreshLook();
}

void ShareBar::refreshLook() {
    // legend_ is null until the constructor has made it; an earlier call does nothing.
    if (!legend_) return;
    for (KitText* text : legend_->findChildren<KitText*>()) {
        const bool value = text->objectName() == QLatin1String("share-value");
        text->setTextFont(kitFont(this, 12, value ? kitweight::semibold : kitweight::regular));
        text->setColour(kitColor(kitcolor::slate));
    }
    // Numbers follow the digit preference, so their texts are written here.
    for (std::size_t i = 0; i < std::min(parts_.size(), kLegendRows); ++i) {
        if (auto* line = legend_->findChild<QWidget*>(QStringLiteral("share-legend-%1").arg(i))) {
            if (auto* value = line->findChild<KitText*>(QStringLiteral("share-value"))) {
                value->setText(sharePercentText(parts_[i].value));
            }
        }
    }
    if (auto* more = legend_->findChild<KitText*>(QStringLiteral("share-more"))) {
        // rebuildLegend adds this line only for more than eight parts; 11 parts give a count of 3.
        more->setText(shareMoreText(static_cast<int>(parts_.size() - kLegendRows)));
    }
}

}  // namespace quillmark
