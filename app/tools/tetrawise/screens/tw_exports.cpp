/*
 * Turns the solved plot into data for use outside the tool: a tagged drawing text, a labelled plot
 * list, PNG bytes and a JSON object. The functions share no state and take the work state, solver
 * or result as const, so they expect the corners, parts and areas to be filled in beforehand. The
 * two drawings differ in source: one walks the parts held in the state, the other a division
 * result that may also hold roads. Failure to make a picture shows as an empty byte array.
 */
#include "tools/tetrawise/screens/tw_exports.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "cad/dxf_tag_writer.h"
#include "export/report/plot_dxf_writer.h"
#include "shell/common/number_text.h"
#include "tools/tetrawise/screens/tw_report_data.h"
#include "tools/tetrawise/solver/tw_figure_painter.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

namespace {

std::string coordinate(double value) {
    return toStringAsFixed(value, 4);
}

// Reals with four decimals, part names on one line, LF after every line.
constexpr cad::DxfTagForm kTetrawiseTags{coordinate, nullptr, "\n"};

std::string singleLine(std::string text) {
    for (char& c : text) {
        // A CR LF pair becomes two spaces, since each character is replaced on its own.
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

std::string writeTwDxf(const TwWorkState& state) {
    cad::DxfTagWriter out(kTetrawiseTags);
    // These sections are opened and closed with nothing in them; only ENTITIES below carries data.
    for (const char* section : {"HEADER", "TABLES", "BLOCKS"}) {
        out.tag(0, "SECTION");
        out.tag(2, section);
        out.tag(0, "ENDSEC");
    }
    out.tag(0, "SECTION");
    out.tag(2, "ENTITIES");

    // The count in group 90 must equal the corner pairs that follow. Flag 1 in group 70 closes the
    // polyline, so A is not repeated after D.
    out.tag(0, "LWPOLYLINE");
    out.tag(8, "MainBoundary");
    out.tag(90, "4");
    out.tag(70, "1");
    for (const char* corner : {"A", "B", "C", "D"}) {
        const TwPt& p = state.coords.at(corner);
        out.real(10, p.x);
        out.real(20, p.y);
    }

    for (std::size_t i = 0; i < state.partitions.size(); ++i) {
        const TwPart& part = state.partitions[i];
        // A skipped part still uses up its number: if the second of three parts has no polygon,
        // the layers are Plot_1 and Plot_3.
        if (!part.geometry || part.geometry->size() < 3) continue;
        const TwPolygon& points = *part.geometry;
        out.tag(0, "LWPOLYLINE");
        out.tag(8, "Plot_" + std::to_string(i + 1));
        out.integer(90, static_cast<std::int64_t>(points.size()));
        out.tag(70, "1");
        // The sums give the label position: points (0,0), (10,0), (10,4), (0,4) put the text at
        // (5,2).
        double sumX = 0, sumY = 0;
        for (const TwPt& p : points) {
            out.real(10, p.x);
            out.real(20, p.y);
            sumX += p.x;
            sumY += p.y;
        }
        const double count = static_cast<double>(points.size());
        out.tag(0, "TEXT");
        out.tag(8, "Labels");
        out.real(10, sumX / count);
        out.real(20, sumY / count);
        out.tag(40, "1.2");
        out.tag(1, singleLine(part.name));
    }

    out.tag(0, "ENDSEC");
    out.tag(0, "EOF");
    return out.written();
}

std::string buildTwDivisionPlotList(const TwWorkState& state, const TwDivisionResult& result) {
    // The area comes in from the caller and is not worked out from the polygon, as the plot's
    // reported area can differ from that of its drawn shape.
    const auto entry = [](const std::string& name, const TwPolygon& polygon, double area) {
        plotreport::PlotReportEntry plot;
        plot.name = name;
        for (const TwPt& p : polygon) plot.points.push_back({p.x, p.y});
        plot.area = area;
        return plot;
    };
    std::vector<plotreport::PlotReportEntry> entries;
    entries.push_back(entry("মূল জমি",
                            {twCornerA(state), twCornerB(state), twCornerC(state), twCornerD(state)},
                            state.areaSqft));
    for (const TwResultPart& part : result.parts) {
        entries.push_back(entry(part.name, part.polygon, part.area));
    }
    for (std::size_t i = 0; i < result.roads.size(); ++i) {
        entries.push_back(entry("রাস্তা " + formatBengaliNumber(static_cast<std::int64_t>(i + 1)),
                                result.roads[i].polygon, result.roads[i].area));
    }
    return plotreport::writePlotDxfR12(
        entries,
        [](double sqft) { return formatBengaliFixed(3, sqft / kTwSqftPerShatak) + " শতক"; },
        [](double feet) { return twFormatFeetInches(feet); });
}

QByteArray renderTwPng(const TwSolver& solver, const QSizeF& canvasSize) {
    // Rounded to whole pixels: a width of 300.2 points gives 1201.
    const int width = static_cast<int>(std::lround(canvasSize.width() * 4));
    const int height = static_cast<int>(std::lround(canvasSize.height() * 4));
    if (width <= 0 || height <= 0) return {};
    QByteArray bytes;
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return {};
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block because it must be finished before the image is
            // read by save().
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // With this scale the figure is painted in canvas points, just as on screen.
            painter.scale(4, 4);
            paintQuadFigure(painter, canvasSize, solver);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Drops bytes already written, so a caller need only test for an empty array.
        if (!image.save(&buffer, "PNG")) bytes.clear();
    }  // the image is released here, also when encoding failed
    return bytes;
}

TwJson buildTwFreeformHandoff(const TwWorkState& state) {
    TwJson points = TwJson::array();
    for (const char* corner : {"A", "B", "C", "D"}) {
        const TwPt& p = state.coords.at(corner);
        points.push_back(TwJson{{"x", p.x}, {"y", p.y}});
    }
    TwJson handoff = TwJson::object();
    handoff["kind"] = "qm_primer_measure_to_freeform";
    handoff["title"] = "Tetrawise";
    handoff["points"] = std::move(points);
    handoff["sourceFeetPerPixel"] = 1;
    // This is the reported area, which need not equal the area enclosed by the points.
    handoff["areaDec"] = state.areaSqft / kTwSqftPerShatak;
    return handoff;
}

}  // namespace quillmark::tetrawise
