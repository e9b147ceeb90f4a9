#pragma once
// A table of drawn plots (3 to 500 corners: convex, with reflex corners, with collinear corners,
// drawn clockwise, self-crossing, degenerate) and the text that records what
// `enumerateTriangulations` gives for each: how many, the first ones and the last one written out
// in full (triangles in cut order, score to the last bit, quads), and a digest of the whole list
// in order. The recorded file (triangulation_record.txt beside this header) was written by
// triangulation_record_writer from the search as it first was; the test holds every later search
// to it, so a faster search must find the same triangulations in the same order.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "freeform/measure/triangulation.h"

namespace quillmark::freeform::record {

struct RecordedPlot {
    std::string name;
    std::vector<PlanePoint> points;
};

// Coordinates to the hundredth, so that the table does not hang on the last bits of sin and cos.
inline double hundredths(double v) {
    return std::round(v * 100) / 100;
}

// A convex outline: a slightly uneven circle.
inline std::vector<PlanePoint> convexPlot(int n) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double r = 100 + 7 * std::sin(3 * a) + 3 * std::cos(5 * a);
        points.push_back({hundredths(r * std::cos(a)), hundredths(r * std::sin(a))});
    }
    return points;
}

// Every second corner drawn in towards the middle: reflex corners all round.
inline std::vector<PlanePoint> starPlot(int n) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n + 0.01 * (i % 3);
        const double r = i % 2 == 0 ? 100 + 5 * std::sin(2 * a) : 62 + 4 * std::cos(3 * a);
        points.push_back({hundredths(r * std::cos(a)), hundredths(r * std::sin(a))});
    }
    return points;
}

// A plot the shape of a field: corners at increasing angles round the middle with uneven
// distances, from a fixed pseudo-random sequence (integer coordinates).
inline std::vector<PlanePoint> fieldPlot(int n, std::uint32_t seed) {
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % 1000;
    };
    std::vector<PlanePoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.4 * (static_cast<double>(next()) / 1000 - 0.5)) / n;
        const double r = 40 + 60 * static_cast<double>(next()) / 1000;
        points.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
    }
    return points;
}

// The boundary of a w by h rectangle through every whole-numbered point on it, counter-clockwise
// from the origin: four convex corners, all others collinear.
inline std::vector<PlanePoint> gridRectangle(int w, int h) {
    std::vector<PlanePoint> points;
    for (int x = 0; x < w; ++x) points.push_back({double(x), 0});
    for (int y = 0; y < h; ++y) points.push_back({double(w), double(y)});
    for (int x = w; x > 0; --x) points.push_back({double(x), double(h)});
    for (int y = h; y > 0; --y) points.push_back({0, double(y)});
    return points;
}

inline std::vector<PlanePoint> reversed(std::vector<PlanePoint> points) {
    return {points.rbegin(), points.rend()};
}

inline std::vector<RecordedPlot> recordedPlots() {
    std::vector<RecordedPlot> plots = {
        {"triangle", {{0, 0}, {40, 0}, {10, 30}}},
        {"rhombus", {{-5, 0}, {0, -1}, {5, 0}, {0, 1}}},
        {"notched-pentagon", {{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}}},
        {"ell-6", {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}},
        {"rectangle-with-midpoints-6", {{0, 0}, {5, 0}, {10, 0}, {10, 6}, {5, 6}, {0, 6}}},
        {"convex-8", convexPlot(8)},
        {"convex-9", convexPlot(9)},
        {"star-9", starPlot(9)},
        {"field-9", fieldPlot(9, 7)},
        {"convex-10", convexPlot(10)},
        {"star-10", starPlot(10)},
        {"star-10-clockwise", reversed(starPlot(10))},
        {"field-10", fieldPlot(10, 11)},
        {"grid-rectangle-10", gridRectangle(3, 2)},
        {"ell-12-collinear",
         {{0, 0},
          {4, 0},
          {8, 0},
          {8, 3},
          {8, 6},
          {4, 6},
          {4, 9},
          {4, 12},
          {2, 12},
          {0, 12},
          {0, 8},
          {0, 4}}},
        {"convex-16", convexPlot(16)},
        {"star-16", starPlot(16)},
        {"field-16", fieldPlot(16, 23)},
        {"grid-rectangle-16", gridRectangle(5, 3)},
        {"convex-32", convexPlot(32)},
        {"star-32", starPlot(32)},
        {"field-32", fieldPlot(32, 31)},
        {"convex-64", convexPlot(64)},
        {"star-64", starPlot(64)},
        {"field-64-clockwise", reversed(fieldPlot(64, 47))},
        {"grid-square-64", gridRectangle(16, 16)},
        // Boundaries traced from a survey or a CAD polyline: hundreds of corners.
        {"convex-128", convexPlot(128)},
        {"star-128", starPlot(128)},
        {"field-128", fieldPlot(128, 59)},
        {"convex-256-clockwise", reversed(convexPlot(256))},
        {"star-256", starPlot(256)},
        {"grid-rectangle-256", gridRectangle(80, 48)},
        {"convex-500", convexPlot(500)},
        {"star-500", starPlot(500)},
        {"star-500-clockwise", reversed(starPlot(500))},
        {"field-500", fieldPlot(500, 61)},
        // Drawings a user can make that are no simple polygon.
        {"bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}},
        {"wound-twice-10", {}},
        {"repeated-corner-6", {{0, 0}, {10, 0}, {10, 0}, {12, 8}, {5, 12}, {0, 8}}},
        {"on-one-line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
    };
    for (auto& plot : plots) {
        if (plot.name != "wound-twice-10") continue;
        // Round the middle twice, the second time closer in: every turn is to the left, so the
        // inner corners lie inside triangles of the outer ones.
        for (int i = 0; i < 10; ++i) {
            const double a = 4 * M_PI * i / 10 + 0.1;
            const double r = i < 5 ? 100 : 45;
            plot.points.push_back({hundredths(r * std::cos(a)), hundredths(r * std::sin(a))});
        }
    }
    return plots;
}

inline std::string exactDouble(double v) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    return std::string(buffer.data(), result.ptr);
}

inline std::string triangulationLine(const Triangulation& t) {
    std::string line;
    for (const auto& triangle : t.triangles) {
        if (!line.empty()) line += ' ';
        line += std::to_string(triangle[0]) + "-" + std::to_string(triangle[1]) + "-" +
                std::to_string(triangle[2]);
    }
    return line + " score=" + exactDouble(t.score) + " quads=" + std::to_string(t.quads);
}

inline constexpr std::size_t kLinesInFull = 3;

// The block of the record for one plot, ending with "end\n".
inline std::string triangulationRecord(const RecordedPlot& plot) {
    const std::vector<Triangulation> found = enumerateTriangulations(plot.points);
    std::string block = "plot " + plot.name + "\n";
    block += "corners " + std::to_string(plot.points.size()) + "\n";
    block += "triangulations " + std::to_string(found.size()) + "\n";
    std::uint64_t digest = 14695981039346656037ull;  // FNV-1a over every line in order
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::string line = triangulationLine(found[i]);
        for (const char c : line + "\n") {
            digest ^= static_cast<unsigned char>(c);
            digest *= 1099511628211ull;
        }
        if (i < kLinesInFull) block += std::to_string(i) + ": " + line + "\n";
        if (i + 1 == found.size() && i >= kLinesInFull) block += "last: " + line + "\n";
    }
    std::array<char, 17> hex{};
    const auto result = std::to_chars(hex.data(), hex.data() + hex.size(), digest, 16);
    block += "digest " + std::string(hex.data(), result.ptr) + "\n";
    return block + "end\n";
}

}  // namespace quillmark::freeform::record
