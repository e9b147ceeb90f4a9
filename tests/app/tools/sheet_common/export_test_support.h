/*
 * Gives the export tests two halves: files and validators on one side, synthetic sheets and tiles
 * on the other. A test describes sheets with sheetOf, registers a picture per source id in
 * FakeNative, and passes the function from call() to the code under test, which then receives PNG
 * tiles cut from those pictures. The output can be written or read as raw bytes, and a validator's
 * printed report is picked apart by infoField.
 */
#pragma once
#include <gtest/gtest.h>
// Shared by the export tests: a temporary folder, running outside validators, and reading files.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "maps/sources/map_native_call.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets::export_testing {

struct ToolRun {
    // Stays -1 if the pipe can't be opened; otherwise the wait status from pclose, where 0 means
    // success and, on Linux, exit code 1 reads as 256.
    int status = -1;
    std::string output;
};

// Runs a validator with stderr joined to its output.
inline ToolRun runTool(const std::string& command) {
    ToolRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    // Lines longer than 4095 characters arrive in pieces, and appending joins them again.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    run.status = ::pclose(pipe);
    return run;
}

// The value after "key:" on its own line of a tool's output, trimmed; empty when absent.
inline std::string infoField(const std::string& output, const std::string& key) {
    std::size_t at = 0;
    while ((at = output.find(key + ":", at)) != std::string::npos) {
        // A match counts only at the start of a line, so "size" is not found inside "Page size:
        // A4".
        if (at == 0 || output[at - 1] == '\n') {
            std::size_t start = at + key.size() + 1;
            const std::size_t end = output.find('\n', start);
            // On a last line without a newline, end is npos and substr stops at the end of the
            // text. For key "Pages" in "Pages: 3", start is 6 and the value " 3" becomes "3".
            std::string value = output.substr(start, end - start);
            const std::size_t first = value.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : value.substr(first);
        }
        ++at;
    }
    return {};
}

// For the shell: spaces in the path survive, but the path itself must hold no single quote.
inline std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// A file that can't be opened reads as empty.
inline std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

using embedding::EncodableMap;
using embedding::EncodableValue;

// The edges are in source image pixels, the width and height in pixels of the tile returned.
struct TileCall {
    std::string id;
    double left, top, right, bottom;
    int width, height;
};

// Stands in for the native side: renders rectangles of synthetic images by source id.
struct FakeNative {
    std::map<std::string, QImage> images;
    // Shared with every function made by call(), so a test sees the requests here even after the
    // function was handed away.
    std::shared_ptr<std::vector<TileCall>> calls = std::make_shared<std::vector<TileCall>>();
    bool answerNothing = false;

    mapsources::MapNativeCall call() const {
        // Pictures and answerNothing are copied at this point, so set both before call(); later
        // changes don't reach the function.
        return [images = images, calls = calls, nothing = answerNothing](
                   const std::string& method, const EncodableValue& arguments) {
            EXPECT_EQ(method, "renderMapTile");
            const auto& map = std::get<EncodableMap>(arguments);
            const auto number = [&](const char* key) {
                return *mapsources::numberValue(&map.at(EncodableValue(key)));
            };
            TileCall call{std::get<std::string>(map.at(EncodableValue("id"))),
                          number("left"),
                          number("top"),
                          number("right"),
                          number("bottom"),
                          static_cast<int>(number("width")),
                          static_cast<int>(number("height"))};
            // Recorded before the empty answer, so unanswered requests count too.
            calls->push_back(call);
            if (nothing) return framework::readyFuture(EncodableValue(std::vector<std::uint8_t>{}));
            // An unregistered id throws here. Fractional edges widen to whole pixels: 0.5 to 10.2
            // copies columns 0 to 10.
            const QImage part = images.at(call.id)
                                    .copy(QRectF(call.left, call.top, call.right - call.left,
                                                 call.bottom - call.top)
                                              .toAlignedRect())
                                    .scaled(call.width, call.height, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            part.save(&buffer, "PNG");
            return framework::readyFuture(
                EncodableValue(std::vector<std::uint8_t>(png.begin(), png.end())));
        };
    }
};

inline QImage solidImage(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised until filled.
    image.fill(colour);
    return image;
}

// Id 1 becomes the base and other ids overlays. The source carries only its size, no image bytes.
inline SpliceSheetLayer sheetOf(std::int64_t id, int width, int height, SheetPoint centre,
                                double scale) {
    SpliceSheetLayer sheet;
    sheet.id = id;
    sheet.group = id == 1 ? RescGroup::base : RescGroup::overlay;
    sheet.recolor = false;
    sheet.dpi = 300;
    sheet.inchPerMile = 16;
    sheet.center = centre;
    sheet.scale = scale;
    SheetSourceFile source;
    source.width = width;
    source.height = height;
    sheet.source = source;
    return sheet;
}

}  // namespace quillmark::sheets::export_testing
