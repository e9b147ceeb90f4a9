/*
 * Sums a division into area totals and shows them, with the outcome of the integrity check, in a
 * card that paints its own background. Free functions work out the figures, texts, colours and
 * visibility; the card turns them into labels. The workspace, its partition phase state and the
 * current integrity report are the shared source: a button writes a flag or runs a check or
 * command there, and the card follows when the workspace calls its listener. That listener runs
 * refresh(), which rebuilds the detail rows only while the card is expanded.
 */
#include "freeform/partition/status_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/polygon_helpers.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

const QColor kSlate{0x4A, 0x5A, 0x70};
const QColor kInk{0x0F, 0x1B, 0x2D};
const QColor kAccent{0x10, 0x3D, 0x32};
const QColor kError{0xDC, 0x26, 0x26};
const QColor kWarning{0xB4, 0x53, 0x09};

// A road edge this close to a plot's edge midpoint connects the plot to the road.
constexpr double kConnectionDistance = 1.5;
// The details never take more of the canvas than this.
constexpr int kDetailsMaxHeight = 240;
// Findings past this number are summed up in one closing line instead of a row each.
constexpr int kShownIssues = 4;

QString statusText(const std::string& text) {
    return QString::fromStdString(text);
}

// The labels of the four values (total, allocated, roads, remaining), shown without their unit.
QString valueLabel(int index) {
    // Index 0 to 3, in the same order as the values array in refresh(); the two must change
    // together.
    static const char* const texts[] = {"মোট ", "বন্টিত ", "রাস্তা ", "অবশিষ্ট "};
    return QString::fromUtf8(texts[index]);
}

// No level means there is no current report, so the text asks for a check. Any level other than
// "ok" and "warning" reads as a problem found, just as integrityLevelColor() gives it the error
// colour.
QString verdictText(const std::optional<std::string>& level) {
    if (!level) return QStringLiteral("যাচাই করুন");
    if (*level == "ok") return QStringLiteral("সব ঠিক আছে");
    if (*level == "warning") return QStringLiteral("পর্যালোচনা দরকার");
    return QStringLiteral("সমস্যা পাওয়া গেছে");
}

}  // namespace

// Tests only the midpoint of each plot edge, against every edge of every road. For the edge
// (0,0)-(40,0) the midpoint is (20,0): a road edge from (10,1) to (30,1) is 1 away and connects,
// while one from (0,1) to (5,1) is about 15 away and does not. Call it for plots that are not
// roads, since a road in the list would be measured against itself.
bool isRoadConnected(const SubPlot& plot, std::span<const SubPlot> plots) {
    std::vector<const SubPlot*> roads;
    for (const SubPlot& other : plots) {
        if (other.isRoad) roads.push_back(&other);
    }
    if (roads.empty()) return false;
    const std::size_t n = plot.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PlanePoint a = plot.points[i];
        // The modulo closes the outline, joining the last point to the first; the road loop below
        // does the same.
        const PlanePoint b = plot.points[(i + 1) % n];
        const PlanePoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        for (const SubPlot* road : roads) {
            const std::size_t r = road->points.size();
            for (std::size_t j = 0; j < r; ++j) {
                if (projectOntoSegment(m, road->points[j], road->points[(j + 1) % r]).distance <
                    kConnectionDistance) {
                    return true;
                }
            }
        }
    }
    return false;
}

PartitionTotals partitionTotals(const BoundaryGeometry& boundary, std::span<const SubPlot> plots,
                                double total) {
    // Roads only set the flag in the first pass; their land is counted once for the whole list by
    // roadLandCounted(). The remainder is not clamped: a total of 1000 with 700 allocated and 350
    // in roads leaves -50.
    PartitionTotals totals;
    totals.total = total;
    for (const SubPlot& plot : plots) {
        if (plot.isRoad) {
            totals.hasRoads = true;
            continue;
        }
        ++totals.plotCount;
        totals.allocated += subPlotAreaAfterRoads(plot, plots, &boundary);
    }
    totals.roads = roadLandCounted(plots, &boundary);
    totals.remaining = totals.total - totals.allocated - totals.roads;
    // Without roads the count stays 0 and the edge-by-edge search is skipped.
    if (totals.hasRoads) {
        for (const SubPlot& plot : plots) {
            if (!plot.isRoad && isRoadConnected(plot, plots)) ++totals.connectedPlots;
        }
    }
    return totals;
}

PartitionTotals partitionTotalsOf(FreeformWorkspace& workspace) {
    // The shared pointer is held in a local so the geometry and the plot list passed by reference
    // stay alive through the whole calculation.
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
    return partitionTotals(cache->geometry, cache->subPlots, solvedAreaSqft(workspace));
}

std::optional<std::string> roadConnectionText(const PartitionTotals& totals) {
    // The early exit keeps a meaningless "0 of 0" off the card. With 5 plots, 3 of them connected,
    // and a road, the text starts with ৩/৫.
    if (totals.plotCount < 1 || !totals.hasRoads) return std::nullopt;
    return bengaliIntegerText(totals.connectedPlots) + "/" + bengaliIntegerText(totals.plotCount) +
           " প্লট রাস্তা সংযুক্ত";
}

// Grey stands for no current report. The error colour is the fallback, so an unknown level shows
// as a problem rather than as a pass.
QColor integrityLevelColor(const std::optional<std::string>& level) {
    if (!level) return QColor(0x8B, 0x98, 0xAC);
    if (*level == "ok") return QColor(0x10, 0xB9, 0x81);
    if (*level == "warning") return kWarning;
    return kError;
}

bool statusCardVisible(const FreeformWorkspace& workspace) {
    // The phase is tested first, so asking in another phase does not create the partition state.
    if (workspace.phase() != FreeformWorkflow::partition) return false;
    // The state is created on first use; reading it does not change what the card shows.
    auto& phaseState = partitionPhaseStateOf(const_cast<FreeformWorkspace&>(workspace));
    if (!phaseState.statusShown) return false;
    // Without a panel state there can be no preview, so the card shows.
    return !phaseState.panelState || !phaseState.panelState->previewActive;
}

// --- StatusIconButton ---

StatusIconButton::StatusIconButton(const QString& key, Glyph glyph, QColor colour, QWidget* parent)
    : QPushButton(parent), glyph_(glyph), colour_(std::move(colour)) {
    framework::setKey(this, key);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    // Tab can reach the button but a click does not give it keyboard focus, so pressing it leaves
    // the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void StatusIconButton::setGlyph(Glyph glyph) {
    // The card sets the glyph on every refresh; leaving early when nothing changed spares a
    // repaint. setIconColor() does the same.
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void StatusIconButton::setIconColor(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void StatusIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = colour_;
    // Being disabled only fades the glyph to 35 percent and drops the hover circle; the stored
    // colour is untouched and returns when the button is enabled.
    if (!isEnabled()) colour.setAlphaF(0.35);
    if (underMouse() && isEnabled()) {
        QColor hover = colour_;
        hover.setAlphaF(0.1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
    QPen pen(colour, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The centre is taken from a QRectF because QRect::center() rounds to whole pixels: for 28 x
    // 28 it gives (13,13), not the true middle (14,14), and every glyph would sit off centre.
    const QPointF c = QRectF(rect()).center();
    switch (glyph_) {
        case Glyph::verified: {
            painter.drawEllipse(c, 7.5, 7.5);
            QPainterPath tick;
            // With the centre at (14,14) the tick runs from (10.5,14) down to (13,16.7) and up to
            // (17.8,11.2), inside the circle of radius 7.5.
            tick.moveTo(c.x() - 3.5, c.y());
            tick.lineTo(c.x() - 1, c.y() + 2.7);
            tick.lineTo(c.x() + 3.8, c.y() - 2.8);
            painter.drawPath(tick);
            break;
        }
        case Glyph::list:
            // Three rows at 4.5 above, on and below the centre, so at y 9.5, 14 and 18.5. The
            // round pen cap makes each point a visible bullet as wide as the stroke.
            for (int i = -1; i <= 1; ++i) {
                const double y = c.y() + i * 4.5;
                painter.drawPoint(QPointF(c.x() - 6, y));
                painter.drawLine(QPointF(c.x() - 3, y), QPointF(c.x() + 6.5, y));
            }
            break;
        case Glyph::expandLess:
            // Widget y grows downward, so the middle point at c.y() - 2.5 is the highest and the
            // chevron points up; expandMore mirrors it.
            painter.drawPolyline(
                QPolygonF({QPointF(c.x() - 5, c.y() + 2.5), QPointF(c.x(), c.y() - 2.5),
                           QPointF(c.x() + 5, c.y() + 2.5)}));
            break;
        case Glyph::expandMore:
            painter.drawPolyline(
                QPolygonF({QPointF(c.x() - 5, c.y() - 2.5), QPointF(c.x(), c.y() + 2.5),
                           QPointF(c.x() + 5, c.y() - 2.5)}));
            break;
        case Glyph::close:
            painter.drawLine(QPointF(c.x() - 4.5, c.y() - 4.5), QPointF(c.x() + 4.5, c.y() + 4.5));
            painter.drawLine(QPointF(c.x() + 4.5, c.y() - 4.5), QPointF(c.x() - 4.5, c.y() + 4.5));
            break;
    }
}

// --- PartitionStatusCard ---

PartitionStatusCard::PartitionStatusCard(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("partition-status-card"));
    setAttribute(Qt::WA_StyledBackground, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 6, 6);
    column->setSpacing(4);

    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    column->addLayout(header);

    // This child only reserves a 7 x 7 place in the header and carries the colour as a property.
    // The circle itself is drawn by the card's paintEvent() at this widget's geometry.
    dot_ = new QWidget(this);
    framework::setKey(dot_, QStringLiteral("status-dot"));
    dot_->setFixedSize(7, 7);
    dot_->setAutoFillBackground(false);
    header->addWidget(dot_, 0, Qt::AlignVCenter);

    // Remaining first, with the unit, then total, allocated and roads.
    header->addWidget(buildValue(3, this));
    unitLabel_ = partitionLabel({}, 10.5, 500, kSlate, this, QStringLiteral("status-unit"));
    header->addWidget(unitLabel_);
    // Together with the call for index 3 above, this fills all four slots of labels_ and numbers_,
    // which refresh() uses without a null test.
    for (int index : {0, 1, 2}) {
        header->addWidget(partitionLabel(QStringLiteral("·"), 12, 700, kSlate, this));
        header->addWidget(buildValue(index, this));
    }
    header->addStretch(1);

    auto* self = this;
    check_ = new StatusIconButton(QStringLiteral("status-integrity-check"),
                                  StatusIconButton::Glyph::verified, kSlate, this);
    check_->setToolTip(QStringLiteral("প্লট overlap, boundary ও ক্ষেত্রফলের সমন্বয় যাচাই করুন"));
    connect(check_, &QPushButton::clicked, this, [self] {
        FreeformWorkspace& ws = self->workspace_;
        PartitionPhaseState& state = partitionPhaseStateOf(ws);
        // Opened before the check runs, so the refresh that follows already shows the details with
        // the new verdict.
        state.statusCollapsed = false;
        runPartitionIntegrityCheck(ws, state);
        ws.refreshSelection();
    });
    header->addWidget(check_);

    report_ = new StatusIconButton(QStringLiteral("status-report"), StatusIconButton::Glyph::list,
                                   kAccent, this);
    report_->setToolTip(QStringLiteral("বিস্তারিত রিপোর্ট"));
    connect(report_, &QPushButton::clicked, this,
            [self] { self->workspace_.runCommand(kOpenReportCommand, self); });
    header->addWidget(report_);

    // Glyph and tooltip depend on the collapsed flag, so refresh() sets both; the glyph given here
    // lasts only until the end of the constructor.
    collapse_ = new StatusIconButton(QStringLiteral("status-collapse"),
                                     StatusIconButton::Glyph::expandMore, kSlate, this);
    connect(collapse_, &QPushButton::clicked, this, [self] {
        PartitionPhaseState& state = partitionPhaseStateOf(self->workspace_);
        state.statusCollapsed = !state.statusCollapsed;
        self->workspace_.notifyListeners();
    });
    header->addWidget(collapse_);

    auto* close = new StatusIconButton(QStringLiteral("status-close"),
                                       StatusIconButton::Glyph::close, kSlate, this);
    close->setToolTip(QStringLiteral("বন্ধ"));
    connect(close, &QPushButton::clicked, this, [self] {
        // Closing only clears the flag that statusCardVisible() reads; the widget does not hide
        // itself. followPartitionPhase() sets the flag again on the next entry into the partition
        // phase.
        partitionPhaseStateOf(self->workspace_).statusShown = false;
        self->workspace_.notifyListeners();
    });
    header->addWidget(close);

    details_ = new QWidget(this);
    framework::setKey(details_, QStringLiteral("partition-status-details"));
    details_->setMaximumHeight(kDetailsMaxHeight);
    detailsLayout_ = new QVBoxLayout(details_);
    detailsLayout_->setContentsMargins(0, 2, 0, 2);
    detailsLayout_->setSpacing(3);
    column->addWidget(details_);

    // Subscribing and the first refresh() come last because refresh() dereferences the labels,
    // buttons and details layout created above.
    subscription_ = workspace_.listen([this] { refresh(); });
    refresh();
}

PartitionStatusCard::~PartitionStatusCard() = default;

// Builds one label and number pair and stores both pointers under the index. The number starts
// empty and gets its text in refresh(); the remaining area, index 3, is set heavier and in the
// accent colour.
QWidget* PartitionStatusCard::buildValue(int index, QWidget* parent) {
    auto* box = new QWidget(parent);
    framework::setKey(box, QStringLiteral("status-value-%1").arg(index));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    labels_[index] = partitionLabel(valueLabel(index), 10.5, 500, kSlate, box,
                                    QStringLiteral("status-value-%1-label").arg(index));
    const bool remaining = index == 3;
    numbers_[index] = partitionLabel({}, 12, remaining ? 800 : 700, remaining ? kAccent : kInk, box,
                                     QStringLiteral("status-value-%1-number").arg(index));
    row->addWidget(labels_[index]);
    row->addWidget(numbers_[index]);
    return box;
}

void PartitionStatusCard::refresh() {
    // A late notification from a disposed workspace must not read its geometry or state; the card
    // then keeps what it last showed.
    if (workspace_.isDisposed()) return;
    const PartitionTotals totals = partitionTotalsOf(workspace_);
    const AreaUnit unit = workspaceAreaUnit(workspace_);
    // The order matches valueLabel(), so each number lands beside its own label.
    const double values[4] = {totals.total, totals.allocated, totals.roads, totals.remaining};
    for (int i = 0; i < 4; ++i) numbers_[i]->setText(statusText(formatAreaNumber(values[i], unit)));
    unitLabel_->setText(statusText(std::string(areaUnitLabel(unit))));

    const std::optional<IntegrityReport> report = currentIntegrityReport(workspace_);
    const std::optional<std::string> level =
        report ? std::optional<std::string>(report->level) : std::nullopt;
    const QColor levelColour = integrityLevelColor(level);
    // paintEvent() reads the colour back under this same property name, so the two strings must
    // stay equal.
    dot_->setProperty("levelColor", levelColour);
    dot_->update();
    // Without a report the check button keeps the plain slate of its neighbours, while the dot
    // takes the grey for no result.
    check_->setIconColor(report ? levelColour : kSlate);
    report_->setEnabled(workspace_.hasCommand(kOpenReportCommand));

    const PartitionPhaseState& state = partitionPhaseStateOf(workspace_);
    const bool expanded = !state.statusCollapsed;
    collapse_->setGlyph(expanded ? StatusIconButton::Glyph::expandLess
                                 : StatusIconButton::Glyph::expandMore);
    collapse_->setToolTip(expanded ? QStringLiteral("ছোট করুন") : QStringLiteral("বিস্তারিত"));

    border_ = levelColour;
    // The border is stronger, 55 percent against 25, once there is a result to show.
    border_.setAlphaF(report ? 0.55 : 0.25);

    details_->setVisible(expanded);
    // A collapsed card keeps its old rows hidden and unfilled; expanding it brings another
    // refresh, which rebuilds them from current data.
    if (expanded) fillDetails(totals);
    // The border and the dot are both painted by the card itself, so the card has to be repainted,
    // not just its children.
    update();
}

void PartitionStatusCard::fillDetails(const PartitionTotals& totals) {
    // Old lines may belong to a press still being handled: they go once control returns.
    while (QLayoutItem* item = detailsLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so the old row is hidden now or it would show
            // along with the new rows until then.
            w->hide();
            w->deleteLater();
        } else if (QLayout* l = item->layout()) {
            // Rows are either a widget or one flat row layout, so a single inner level is enough.
            // The widgets in a row belong to details_, and deleting the layout alone would leave
            // them behind.
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete inner;
            }
        }
        // takeAt() hands over ownership, so the item is freed here. For a row this deletes the
        // emptied layout itself, and for a spacer there is nothing else to free.
        delete item;
    }

    const std::optional<IntegrityReport> report = currentIntegrityReport(workspace_);
    const std::optional<std::string> level =
        report ? std::optional<std::string>(report->level) : std::nullopt;
    const QColor levelColour = integrityLevelColor(level);
    const AreaUnit unit = workspaceAreaUnit(workspace_);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    auto* icon = new StatusIconButton(QStringLiteral("status-verdict-icon"),
                                      StatusIconButton::Glyph::verified, levelColour, details_);
    // The button class is reused as a plain picture: enabled so the glyph is not faded, but out of
    // reach of focus and mouse.
    icon->setEnabled(true);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(icon);
    titleRow->addWidget(
        partitionLabel(QStringLiteral("Final Geometry Check"), 11, 700, kInk, details_));
    titleRow->addWidget(partitionLabel(verdictText(level), 11, 700, levelColour, details_,
                                       QStringLiteral("status-integrity-state")));
    titleRow->addStretch(1);
    detailsLayout_->addLayout(titleRow);

    if (const auto connection = roadConnectionText(totals)) {
        detailsLayout_->addWidget(partitionLabel(statusText(*connection), 10.5, 600, kSlate,
                                                 details_,
                                                 QStringLiteral("status-road-connection")));
    }

    if (!report) {
        detailsLayout_->addWidget(partitionLabel(
            QStringLiteral("যাচাই আইকনে চাপুন: overlap, boundary ও ক্ষেত্রফলের সমন্বয় দেখাবে।"), 10.5,
            500, kSlate, details_, QStringLiteral("status-hint"), true));
        // Everything below reads the report, so without one the details end at the hint.
        return;
    }

    auto* areas = new QHBoxLayout();
    areas->setSpacing(4);
    areas->addWidget(partitionLabel(QStringLiteral("হিসাবকৃত"), 10.5, 500, kSlate, details_));
    areas->addWidget(partitionLabel(statusText(formatAreaNumber(report->accountedArea, unit)), 11,
                                    800, kInk, details_, QStringLiteral("status-accounted")));
    // The sign is told by the label and the number is shown without it: a remainder of -50 appears
    // as 50 under অতিরিক্ত (excess) instead of অবশিষ্ট (remaining).
    const bool over = report->remainingArea < 0;
    areas->addSpacing(10);
    areas->addWidget(partitionLabel(over ? QStringLiteral("অতিরিক্ত") : QStringLiteral("অবশিষ্ট"),
                                    10.5, 500, kSlate, details_,
                                    QStringLiteral("status-remaining-label")));
    areas->addWidget(
        partitionLabel(statusText(formatAreaNumber(std::abs(report->remainingArea), unit)), 11, 800,
                       kInk, details_, QStringLiteral("status-remaining")));
    areas->addStretch(1);
    detailsLayout_->addLayout(areas);

    // This line depends on the list of findings, whereas the verdict in the title row depends on
    // the report's level.
    if (report->issues.empty()) {
        detailsLayout_->addWidget(partitionLabel(
            QStringLiteral("Boundary ও ক্ষেত্রফলের সমন্বয় ঠিক আছে"), 10.5, 600,
            integrityLevelColor("ok"), details_, QStringLiteral("status-all-clear")));
    }
    // Held as int so std::min gets two arguments of one type. With 6 findings, rows 0 to 3 are
    // shown and the closing line says ২ more.
    const int count = static_cast<int>(report->issues.size());
    for (int i = 0; i < std::min(count, kShownIssues); ++i) {
        const IntegrityIssue& issue = report->issues[static_cast<std::size_t>(i)];
        detailsLayout_->addWidget(
            partitionLabel(QStringLiteral("· ") + statusText(issue.message), 10.5, 500,
                           issue.level == "error" ? kError : kWarning, details_,
                           QStringLiteral("status-issue-%1").arg(i), true));
    }
    if (count > kShownIssues) {
        detailsLayout_->addWidget(partitionLabel(
            QStringLiteral("আরও ") + statusText(bengaliIntegerText(count - kShownIssues)) +
                QStringLiteral("টি বিষয় পাওয়া গেছে"),
            10.5, 600, kSlate, details_, QStringLiteral("status-more-issues")));
    }
}

void PartitionStatusCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::white);
    fill.setAlphaF(0.96);
    // The half-pixel inset below centres this 1-pixel pen on the outermost pixels; without it half
    // of the stroke would be clipped at the widget's edge.
    painter.setPen(QPen(border_, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QColor dotColour = dot_->property("levelColor").value<QColor>();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColour);
    // Drawn after the fill so the dot lies on top. The geometry is already in card coordinates
    // because the card is the dot's parent.
    painter.drawEllipse(QRectF(dot_->geometry()));
}

}  // namespace quillmark::freeform
