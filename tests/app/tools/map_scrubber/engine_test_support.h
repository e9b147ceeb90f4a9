#pragma once
// Shared by the Map Scrubber engine tests: a page source held in memory, tile renderers that cut
// regions out of a picture or render them from a PDF, the outside checkers, and waiting for a
// future.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "storage/map_folders/map_source.h"
#include "tests/app/services/client/test_await.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/map_scrubber/scr_conversion.h"

namespace quillmark::testing {

// Futures continue on the event loop of the one application object of the test program.
inline const bool kEngineTestAppReady = (ensureApp(), true);

// A page of known size in source units (pixels for an image, 1/216 inch for a PDF page).
class PageSource : public mapfolders::MapSource {
  public:
    PageSource(double width, double height, bool pdf, int page = 1, int pages = 1)
        : width_(width), height_(height), pdf_(pdf), page_(page), pages_(pages) {}
    std::string fileName() const override { return pdf_ ? "map.pdf" : "map.png"; }
    mapfolders::SourceBytes bytes() const override { return bytes_; }
    bool isPdf() const override { return pdf_; }
    bool isTiff() const override { return false; }
    int page() const override { return page_; }
    int previewWidth() const override { return 1; }
    int previewHeight() const override { return 1; }
    std::vector<std::uint8_t> rgba(int w, int h) const override {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255);
    }
    void close() override { ++closed; }
    double sourceWidth() const override { return width_; }
    double sourceHeight() const override { return height_; }
    std::optional<double> reportedDpi() const override { return dpi; }
    int pageCount() const override { return pages_; }

    std::optional<double> dpi;
    int closed = 0;
    mapfolders::SourceBytes bytes_ = std::make_shared<const std::vector<unsigned char>>();

  private:
    double width_;
    double height_;
    bool pdf_;
    int page_;
    int pages_;
};

// Straight RGBA bytes of an image.
inline std::vector<std::uint8_t> rgbaBytes(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        std::copy_n(image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4,
                    bytes.begin() + static_cast<std::ptrdiff_t>(y) * image.width() * 4);
    }
    return bytes;
}

// Cuts each region out of `picture` (one source unit = one picture pixel at `unitsPerPixel`)
// and draws it at the asked size; counts the calls.
inline mapscrubber::ScrTileRenderer pictureRenderer(QImage picture,
                                                    std::shared_ptr<std::atomic<int>> calls = {},
                                                    double unitsPerPixel = 1.0) {
    return [picture, calls, unitsPerPixel](const mapscrubber::SourceRegion& region) {
        if (calls) ++*calls;
        const QRectF cut(region.left / unitsPerPixel, region.top / unitsPerPixel,
                         (region.right - region.left) / unitsPerPixel,
                         (region.bottom - region.top) / unitsPerPixel);
        QImage tile(region.width, region.height, QImage::Format_RGBA8888);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(0, 0, region.width, region.height), picture, cut);
        painter.end();
        return framework::readyFuture(rgbaBytes(tile));
    };
}

inline std::vector<std::uint8_t> pngBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

// Runs an outside program; none when it is not installed.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};
inline std::optional<ProgramRun> runProgram(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty()) return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return ProgramRun{-1, "timed out"};
    return ProgramRun{process.exitCode(), process.readAll().toStdString()};
}

// The value of a "Name:   value" line of a program's report (pdfinfo), trimmed; empty when
// the report has no such line.
inline std::string reportField(const std::string& report, const std::string& name) {
    const auto at = report.find(name + ":");
    if (at == std::string::npos) return {};
    auto begin = report.find_first_not_of(' ', at + name.size() + 1);
    const auto end = report.find('\n', at);
    if (begin == std::string::npos || begin > end) return {};
    return report.substr(begin, end - begin);
}

// Writes bytes to a file.
inline void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// The completed value of a future (the test fails when it does not complete or fails).
template <class T>
T valueOf(const framework::Future<T>& future) {
    EXPECT_TRUE(awaitFuture(future, 60000));
    if (future.hasError()) {
        try {
            std::rethrow_exception(future.error());
        } catch (const std::exception& error) {
            ADD_FAILURE() << "failed: " << error.what();
        }
        if constexpr (!std::is_void_v<T>)
            return T{};
        else
            return;
    }
    if constexpr (!std::is_void_v<T>) return future.value();
}

// The text of a future's failure; empty when it did not fail.
template <class T>
std::string failureText(const framework::Future<T>& future) {
    EXPECT_TRUE(awaitFuture(future, 60000));
    if (!future.hasError()) return {};
    try {
        std::rethrow_exception(future.error());
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "?";
    }
}

}  // namespace quillmark::testing
