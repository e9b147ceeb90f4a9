/*
 * Turns a workspace's sub-plots into a figures record and then into a sheet of widgets. The
 * computation splits the sub-plots into plots and roads, measures each plot after its roads are
 * taken off, groups the roads, and derives the leftover from the given total. The sheet builder
 * takes its plot, road and balance figures from that record, so the rows and the closing balance
 * come from one pass over the same geometry. Showing the report hands the builder itself to the
 * live dialog, which calls it to obtain the sheet.
 */
#include "freeform/partition/partition_summary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <map>

#include "framework/keys.h"
#include "freeform/dialogs/live_sheet.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/panel/panel_icons.h"
#include "freeform/partition/area_rules.h"
#include "freeform/partition/integrity_check.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/status_card.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

const QColor kPlotValue(0x10, 0x3D, 0x32);
const QColor kRoadValue(0x4A, 0x5A, 0x70);
// Colours both the leftover figure and the tag of a plot without a road, so changing it alters
// both.
const QColor kRemainder(0xB4, 0x53, 0x09);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kConnected(0x10, 0xB9, 0x81);

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QColor cssColour(const std::string& text, QColor fallback) {
    // fromRgba keeps the alpha of the parsed colour, which the QColor constructor taking a QRgb
    // would drop. Text that does not parse gives the caller's fallback.
    if (const auto rgba = parseCssColor(text)) return QColor::fromRgba(*rgba);
    return fallback;
}

class Dot : public QWidget {
  public:
    Dot(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedSize(12, 12); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
        p.setBrush(colour_);
        // Inset by one pixel on each side so the outline, which is drawn half outside the ellipse,
        // is not clipped by the 12 by 12 widget.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

  private:
    QColor colour_;
};

// One line of the sheet: an optional dot, the label with its tag, the value at the right.
QWidget* summaryRow(const QString& label, const QString& value, std::optional<QColor> dot,
                    const QString& tag, QColor tagColour, QColor valueColour, QWidget* parent,
                    const QString& key = {}) {
    auto* strip = new QWidget(parent);
    if (!key.isEmpty()) framework::setKey(strip, key);
    // A plain QWidget does not paint its palette's window colour unless this is on.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF2));
    strip->setPalette(palette);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    if (dot) row->addWidget(new Dot(*dot, strip));
    // The label is shown as rich text, so plot and road names must be escaped before the tag's
    // markup is appended; a name such as "A<B" then appears as typed.
    QString text = label.toHtmlEscaped();
    if (!tag.isEmpty()) {
        // Both arguments go into a single arg call, so a "%1" inside the tag text is not
        // substituted again.
        text += QStringLiteral(" <b style=\"color:%1\">%2</b>")
                    .arg(tagColour.name(), tag.toHtmlEscaped());
    }
    auto* name = partitionLabel(text, 13, 500, kInk, strip, {}, true);
    name->setTextFormat(Qt::RichText);
    // Stretch 1 gives the name the spare width and pushes the value to the right edge.
    row->addWidget(name, 1);
    auto* shown = partitionLabel(value, 13, 700, valueColour, strip,
                                 key.isEmpty() ? QString() : key + QStringLiteral("-value"));
    row->addWidget(shown, 0, Qt::AlignRight);
    return strip;
}

QLabel* caption(const QString& text, QWidget* parent) {
    return partitionLabel(text, 14, 800, kInk, parent);
}

std::string unitText(double squareFeet, AreaUnit unit) {
    return formatAreaNumber(squareFeet, unit) + " " + std::string(areaUnitLabel(unit));
}

}  // namespace

PartitionSummary computePartitionSummary(const BoundaryGeometry& boundary,
                                         std::span<const SubPlot> subPlots, double total) {
    PartitionSummary summary;
    std::vector<SubPlot> roads;
    // Points into the caller's span, so it is valid only during this call; the rows copy what they
    // keep.
    std::vector<const SubPlot*> plots;
    for (const SubPlot& item : subPlots) {
        if (item.isRoad) {
            roads.push_back(item);
        } else {
            plots.push_back(&item);
        }
    }

    // Roads group by their network, else by their own id, else by their place among the roads.
    std::vector<std::string> order;
    std::map<std::string, std::vector<SubPlot>> members;
    std::map<std::string, SummaryRoadGroup> groups;
    for (std::size_t i = 0; i < roads.size(); ++i) {
        const SubPlot& road = roads[i];
        std::string key;
        if (road.roadNetworkGroup && !road.roadNetworkGroup->empty()) {
            key = *road.roadNetworkGroup;
        } else if (!road.id.empty()) {
            key = road.id;
        } else {
            key = "road-" + std::to_string(i);
        }
        auto [found, fresh] = groups.try_emplace(key);
        // The first road of a group sets its colour and a default name. Any later road with a
        // label replaces the name, so the last non-empty label wins.
        if (fresh) {
            order.push_back(key);
            found->second.name = "রাস্তা নেটওয়ার্ক";
            found->second.color = road.color;
        }
        if (!road.label.empty()) found->second.name = road.label;
        members[key].push_back(road);
    }
    // Counted over all sub-plots rather than by summing the groups, so the group rows need not add
    // up to this figure.
    summary.roadArea = roadLandCounted(subPlots, &boundary);

    int number = 0;
    for (const SubPlot* plot : plots) {
        // Counts plots only, labelled ones included: for a road, a labelled plot and an unlabelled
        // plot, the last is named with number 2.
        ++number;
        SummaryPlotRow row;
        row.area = subPlotAreaAfterRoads(*plot, subPlots, &boundary);
        row.name = plot->label.empty() ? "প্লট " + formatBengaliDigits(number) : plot->label;
        row.color = plot->color;
        // Left empty when there are no roads, which the sheet shows as no tag instead of "not
        // connected".
        if (!roads.empty()) row.roadConnected = isRoadConnected(*plot, subPlots);
        summary.allocatedArea += row.area;
        summary.plotRows.push_back(std::move(row));
    }
    for (const std::string& key : order) {
        SummaryRoadGroup group = groups[key];
        group.area = roadAreaTotal(members[key], &boundary);
        summary.roadGroups.push_back(std::move(group));
    }
    // Never negative: a total of 1000 with 900 allocated and 150 of road gives 0, not -50.
    summary.remainingArea = std::max(total - summary.allocatedArea - summary.roadArea, 0.0);
    return summary;
}

std::vector<AreaUnit> displayAreaUnitList(const std::string& mode,
                                          const std::vector<std::string>& units) {
    std::vector<AreaUnit> known;
    for (const std::string& key : units) {
        const AreaUnit unit = areaUnitFromKey(key);
        // areaUnitFromKey answers decimals for anything it does not know; only real keys count.
        if (areaUnitKey(unit) == key) known.push_back(unit);
    }
    if (known.empty()) return {AreaUnit::decimal};
    if (mode == "single") return {known.back()};
    return known;
}

QWidget* buildPartitionSummarySheet(FreeformWorkspace& workspace, QWidget* parent) {
    // Holding the shared pointer keeps the geometry and sub-plots alive while the summary reads
    // them.
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
    const double total = solvedAreaSqft(workspace);
    const PartitionSummary summary =
        computePartitionSummary(cache->geometry, cache->subPlots, total);
    const AreaUnit unit = workspaceAreaUnit(workspace);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* totalCard = new QWidget(body);
    framework::setKey(totalCard, QStringLiteral("report-total"));
    totalCard->setAutoFillBackground(true);
    QPalette palette = totalCard->palette();
    palette.setColor(QPalette::Window, QColor(0xE4, 0xF0, 0xEA));
    totalCard->setPalette(palette);
    auto* totals = new QVBoxLayout(totalCard);
    totals->setContentsMargins(12, 10, 12, 10);
    totals->setSpacing(2);
    totals->addWidget(partitionLabel(QStringLiteral("মোট জমি"), 12, 600, kRoadValue, totalCard));
    const std::vector<AreaUnit> units =
        displayAreaUnitList(workspace.settings().mainAreaMode, workspace.settings().mainAreaUnits);
    // The first unit is the large headline, and further ones repeat the same total in small type
    // below. These units can differ from the single one used for the rows.
    for (std::size_t i = 0; i < units.size(); ++i) {
        totals->addWidget(partitionLabel(q(unitText(total, units[i])), i == 0 ? 20 : 12,
                                         i == 0 ? 800 : 500, kPlotValue, totalCard,
                                         QStringLiteral("report-total-%1").arg(i)));
    }
    column->addWidget(totalCard);

    column->addWidget(
        caption(q("প্লট সমূহ (" + formatBengaliDigits(summary.plotRows.size()) + "টি)"), body));
    int index = 0;
    for (const SummaryPlotRow& row : summary.plotRows) {
        QString tag;
        QColor tagColour;
        // An empty optional equals neither true nor false, so both branches are skipped and the
        // tag stays empty.
        if (row.roadConnected == true) {
            tag = QStringLiteral("(রাস্তা সংযুক্ত)");
            tagColour = kConnected;
        } else if (row.roadConnected == false) {
            tag = QStringLiteral("(রাস্তা নেই)");
            tagColour = kRemainder;
        }
        column->addWidget(summaryRow(q(row.name), q(unitText(row.area, unit)),
                                     cssColour(row.color, Qt::white), tag, tagColour, kPlotValue,
                                     body, QStringLiteral("report-plot-%1").arg(index++)));
    }
    if (!summary.roadGroups.empty()) {
        column->addWidget(caption(
            q("রাস্তা নেটওয়ার্ক (" + formatBengaliDigits(summary.roadGroups.size()) + "টি)"), body));
        // Road keys count from 0 again, independently of the plot keys.
        index = 0;
        for (const SummaryRoadGroup& group : summary.roadGroups) {
            column->addWidget(summaryRow(q(group.name), q(unitText(group.area, unit)),
                                         cssColour(group.color, kInk), {}, {}, kRoadValue, body,
                                         QStringLiteral("report-road-%1").arg(index++)));
        }
        column->addWidget(summaryRow(QStringLiteral("মোট রাস্তা (জাংশন বাদে)"),
                                     q(formatAreaWithUnit(summary.roadArea, unit)), std::nullopt,
                                     {}, {}, kInk, body, QStringLiteral("report-road-total")));
    }
    column->addWidget(caption(QStringLiteral("সারাংশ"), body));
    column->addWidget(summaryRow(QStringLiteral("বন্টিত (প্লট)"),
                                 q(formatAreaWithUnit(summary.allocatedArea, unit)), std::nullopt,
                                 {}, {}, kPlotValue, body, QStringLiteral("report-allocated")));
    if (!summary.roadGroups.empty()) {
        column->addWidget(summaryRow(QStringLiteral("রাস্তা"),
                                     q(formatAreaWithUnit(summary.roadArea, unit)), std::nullopt,
                                     {}, {}, kRoadValue, body, QStringLiteral("report-roads")));
    }
    column->addWidget(summaryRow(QStringLiteral("অবশিষ্ট / ফাঁকা জায়গা"),
                                 q(formatAreaWithUnit(summary.remainingArea, unit)), std::nullopt,
                                 {}, {}, kRemainder, body, QStringLiteral("report-remaining")));
    // Takes up spare height so the rows stay together at the top.
    column->addStretch(1);

    // Read after the last row is added, since the hint depends on the column's contents. A body of
    // 300 gives a minimum height of 304, and one of 600 is held to 420, leaving the rest to
    // scrolling.
    const int bodyHeight = body->sizeHint().height();
    auto* card = new SectionCard(QStringLiteral("প্লট ও রাস্তার বিস্তারিত রিপোর্ট"), {},
                           panelIcon(PanelIcon::list, panel_colors::kAccent), body, nullptr,
                           QMargins(16, 16, 16, 16), QStringLiteral("partition-report"), parent);
    card->scrollArea()->setMinimumHeight(std::min(420, bodyHeight + 4));
    return card;
}

framework::Future<void> showPartitionReport(QWidget* context, FreeformWorkspace& workspace) {
    // The dialog's result is discarded, so callers learn only that it has finished.
    return showLiveWorkspaceDialog(context, workspace, buildPartitionSummarySheet, 0.85)
        .then([](const std::any&) {});
}

}  // namespace quillmark::freeform
