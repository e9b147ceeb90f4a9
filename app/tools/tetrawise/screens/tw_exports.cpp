#include "tools/tetrawise/screens/tw_exports.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "shell/common/number_text.h"
#include "tools/tetrawise/screens/tw_report_data.h"
#include "tools/tetrawise/solver/tw_figure_painter.h"

namespace quillmark::tetrawise {

namespace {

void appendPair(std::string& out, const char* code, const std::string& value) {
    out += code;
    out += '\n';
    out += value;
    out += '\n';
}

std::string coordinate(double value) {
    return toStringAsFixed(value, 4);
}

std::string singleLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

std::string writeTwDxf(const TwWorkState& state) {
    std::string out;
    for (const char* section : {"HEADER", "TABLES", "BLOCKS"}) {
        appendPair(out, "0", "SECTION");
        appendPair(out, "2", section);
        appendPair(out, "0", "ENDSEC");
    }
    appendPair(out, "0", "SECTION");
    appendPair(out, "2", "ENTITIES");

    appendPair(out, "0", "LWPOLYLINE");
    appendPair(out, "8", "MainBoundary");
    appendPair(out, "90", "4");
    appendPair(out, "70", "1");
    for (const char* corner : {"A", "B", "C", "D"}) {
        const TwPt& p = state.coords.at(corner);
        appendPair(out, "10", coordinate(p.x));
        appendPair(out, "20", coordinate(p.y));
    }

    for (std::size_t i = 0; i < state.partitions.size(); ++i) {
        const TwPart& part = state.partitions[i];
        if (!part.geometry || part.geometry->size() < 3) continue;
        const TwPolygon& points = *part.geometry;
        appendPair(out, "0", "LWPOLYLINE");
        appendPair(out, "8", "Plot_" + std::to_string(i + 1));
        appendPair(out, "90", std::to_string(points.size()));
        appendPair(out, "70", "1");
        double sumX = 0, sumY = 0;
        for (const TwPt& p : points) {
            appendPair(out, "10", coordinate(p.x));
            appendPair(out, "20", coordinate(p.y));
            sumX += p.x;
            sumY += p.y;
        }
        const double count = static_cast<double>(points.size());
        appendPair(out, "0", "TEXT");
        appendPair(out, "8", "Labels");
        appendPair(out, "10", coordinate(sumX / count));
        appendPair(out, "20", coordinate(sumY / count));
        appendPair(out, "40", "1.2");
        appendPair(out, "1", singleLine(part.name));
    }

    appendPair(out, "0", "ENDSEC");
    appendPair(out, "0", "EOF");
    return out;
}

QByteArray renderTwPng(const TwSolver& solver, const QSizeF& canvasSize) {
    const int width = static_cast<int>(std::lround(canvasSize.width() * 4));
    const int height = static_cast<int>(std::lround(canvasSize.height() * 4));
    if (width <= 0 || height <= 0) return {};
    QByteArray bytes;
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return {};
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(4, 4);
            paintQuadFigure(painter, canvasSize, solver);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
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
    handoff["areaDec"] = state.areaSqft / kTwSqftPerShatak;
    return handoff;
}

}  // namespace quillmark::tetrawise
