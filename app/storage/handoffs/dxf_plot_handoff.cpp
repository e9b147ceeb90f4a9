/*
 * Turns closed outlines into the hand-off maps of the divider and into the rows of the plot
 * chooser. Both number plots alike: the index counts from 0, and the title or label shows it plus
 * one in Bengali digits. Both take the area from polygonArea, so the figure offered and the figure
 * handed on differ only by the rounding to three places.
 */
#include "storage/handoffs/dxf_plot_handoff.h"

#include <cmath>

#include "shell/common/bengali_qstring.h"
#include "shell/common/number_text.h"

namespace quillmark {

namespace {

QString bengaliPlotCount(long long value) {
    return formatBengaliDigits(QString::number(value));
}

}  // namespace

// Sums the cross product of each edge, the modulo joining the last point back to the first; the
// sum's sign follows the direction, hence the abs. The square (0,0), (10,0), (10,10), (0,10) gives
// 0 + 100 + 100 + 0 = 200, so 100. Fewer than three points give 0.
double polygonArea(const std::vector<DxfPoint>& points) {
    if (points.size() < 3) return 0;
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DxfPoint& a = points[i];
        const DxfPoint& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

nlohmann::ordered_json dxfPlotHandoff(const DxfPolyline& plot, int index, const QString& stem) {
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (const DxfPoint& p : plot.points) {
        nlohmann::ordered_json point = nlohmann::ordered_json::object();
        point["x"] = p.x;
        point["y"] = p.y;
        points.push_back(std::move(point));
    }
    nlohmann::ordered_json handoff = nlohmann::ordered_json::object();
    handoff["kind"] = "qm_primer_measure_to_freeform";
    handoff["source"] = "dxf";
    handoff["title"] =
        (stem + QStringLiteral(" · প্লট ") + bengaliPlotCount(index + 1)).toStdString();
    handoff["dagNo"] = "";
    // This one has to be the copy: the next statement moves the array away.
    handoff["points"] = points;
    handoff["exactPoints"] = std::move(points);
    handoff["areaDec"] = polygonArea(plot.points) / kSquareFeetPerDecimal;
    handoff["sourceFeetPerPixel"] = 1.0;
    return handoff;
}

std::vector<PrintDeskPickItem> dxfPlotPickItems(const std::vector<DxfPolyline>& plots) {
    std::vector<PrintDeskPickItem> items;
    items.reserve(plots.size());
    // Hidden plots count towards the three, so four plots with one hidden leave nothing ticked.
    const bool preselect = plots.size() <= 3;
    for (std::size_t i = 0; i < plots.size(); ++i) {
        const DxfPolyline& plot = plots[i];
        PrintDeskPickItem item;
        item.id = std::to_string(i);
        item.label = QStringLiteral("প্লট ") + bengaliPlotCount(static_cast<long long>(i) + 1);
        if (!plot.layer.empty() && plot.layer != "0") {
            item.label += QStringLiteral(" · ") + QString::fromStdString(plot.layer);
        }
        const double decimals = polygonArea(plot.points) / kSquareFeetPerDecimal;
        item.detail = formatBengaliDigits(QString::fromStdString(toStringAsFixed(decimals, 3))) +
                      QStringLiteral(" শতক");
        // A plot on a layer that the file switched off or froze (an old boundary, say) is
        // offered, but not ticked.
        item.preselected = preselect && !plot.hiddenInFile;
        items.push_back(std::move(item));
    }
    return items;
}

PrintDeskPickOptions dxfPlotPickOptions() {
    PrintDeskPickOptions options;
    options.title = QStringLiteral("Freeform-এ কোন প্লট?");
    options.message = QStringLiteral("সর্বোচ্চ ") + bengaliPlotCount(kMaxDxfPlotsToDivider) +
                      QStringLiteral(
                          "টি। পাশাপাশি প্লট একসাথে বাছলে জোড়া দিয়ে একটি জমি হিসেবে "
                          "ভাগ হবে।");
    options.confirmLabel = QStringLiteral("Freeform-এ পাঠান");
    options.icon = PrintDeskPickIcon::split;
    options.selectAllFallback = false;
    return options;
}

}  // namespace quillmark
