#pragma once
// Shared by the drawing output tests: the fixture drawing, waiting for a future on the event
// loop, temporary files and the outside checkers.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_settings.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::primer::testing {

using Json = nlohmann::ordered_json;

// At 1 ft per map pixel: a 200 × 100 plot with its top-left corner at (0, 0), a line and a
// hidden plot far to the right.
inline MeasureDocument fixtureDocument() {
    MeasureDocument document;
    document.name = "Fixture";
    document.feetPerPixel = 1;
    document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    document.items.push_back(makeMeasureItem("plot", {{0, 0}, {200, 0}, {200, 100}, {0, 100}},
                                             Json{{"name", "North \"A\""}, {"dagNo", "101"}}));
    document.items.push_back(makeMeasureItem("line", {{0, 150}, {30, 190}}, Json::object()));
    document.items.push_back(
        makeMeasureItem("plot", {{900, 0}, {950, 0}, {950, 50}}, Json{{"visible", false}}));
    return document;
}

// A map layer showing a solid colour.
inline MeasureMapLayer colourLayer(double x, double y, double w, double h, QColor colour) {
    MeasureMapLayer layer;
    layer.image = QImage(16, 16, QImage::Format_ARGB32);
    layer.image.fill(colour);
    layer.name = "map";
    layer.x = x;
    layer.y = y;
    layer.drawWidth = w;
    layer.drawHeight = h;
    return layer;
}

// The value of a future once the event loop has completed it; rethrows its failure.
template <class T>
T awaitValue(const framework::Future<T>& future) {
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}

inline void awaitDone(const framework::Future<void>& future) {
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
    future.value();
}

struct CommandRun {
    int status = -1;
    std::string output;
};

// Runs an outside checker's command line in the shell, with stderr joined to its output.
inline CommandRun runCommandLine(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    run.status = ::pclose(pipe);
    return run;
}

inline std::string writeTemp(const QTemporaryDir& dir, const std::string& name,
                             const std::vector<std::uint8_t>& bytes) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The value after "key:" at the start of a line of the output, trimmed.
inline std::string infoField(const std::string& output, const std::string& key) {
    std::size_t at = 0;
    while ((at = output.find(key + ":", at)) != std::string::npos) {
        if (at == 0 || output[at - 1] == '\n') {
            const std::size_t start = output.find_first_not_of(' ', at + key.size() + 1);
            const std::size_t end = output.find('\n', start);
            return output.substr(start, end - start);
        }
        ++at;
    }
    return {};
}

}  // namespace quillmark::primer::testing
