/*
 * Opens map files without the native side: the session is created with its own openMapSource and
 * askPlacement, which answer with futures that are already complete. A test sets failOpen,
 * sourceDpi or placementAnswer first, then calls open or load, which pump until the command ends
 * and turn its failure into text. The sources made on the way stay in a list, so their closings
 * can still be read after the session has let them go. The session is built over the base
 * fixture's state, hence created after the base SetUp and reset before the base TearDown.
 */
#pragma once
// The measuring editor's map side over the state fixture: map files made on the spot (PNG, JPEG
// and a stand-in PDF page), a map source that decodes them in process and counts its closing,
// and a session whose services open those sources and record what they were asked.

#include <QBuffer>
#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "primer_measure/maps/measure_map_opening.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {

// The bytes of a `w` × `h` picture in `format` ("PNG" or "JPEG").
inline std::vector<std::uint8_t> pictureBytes(int w, int h, const char* format,
                                              QColor colour = QColor(30, 120, 60)) {
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill is what makes the bytes repeatable.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

inline storage::PickedFile pickedPicture(const std::string& name, int w, int h,
                                         const char* format = "PNG") {
    storage::PickedFile file;
    file.name = name;
    file.bytes = pictureBytes(w, h, format);
    return file;
}

// A map source over a decoded picture; a ".pdf" file stands for a 300 × 200 page of 4 pages.
class PictureMapSource : public mapfolders::MapSource {
  public:
    PictureMapSource(const storage::PickedFile& file, int page, std::optional<double> dpi)
        : name_(file.name),
          bytes_(std::make_shared<const std::vector<std::uint8_t>>(file.bytes)),
          page_(page),
          dpi_(dpi) {
        // The length test comes first because size() - 4 would wrap for a shorter name and substr
        // would throw. A name that is just ".pdf" therefore counts as a picture, and so does
        // "MAP.PDF", as case matters.
        pdf_ = name_.size() > 4 && name_.substr(name_.size() - 4) == ".pdf";
        if (pdf_) {
            // The file's bytes are not decoded here, so a PDF test may pass any content.
            image_ = QImage(300, 200, QImage::Format_RGBA8888);
            image_.fill(Qt::white);
        } else {
            image_.loadFromData(file.bytes.data(), static_cast<int>(file.bytes.size()));
            // RGBA8888 has the same byte order on every platform, which lets rgba() copy rows as
            // they are. Bytes Qt can't decode leave a null image and a preview of 0 × 0.
            image_ = image_.convertToFormat(QImage::Format_RGBA8888);
        }
    }
    std::string fileName() const override { return name_; }
    mapfolders::SourceBytes bytes() const override { return bytes_; }
    bool isPdf() const override { return pdf_; }
    bool isTiff() const override { return false; }
    int page() const override { return page_; }
    int previewWidth() const override { return image_.width(); }
    int previewHeight() const override { return image_.height(); }
    std::vector<std::uint8_t> rgba(int width, int height) const override {
        // The default aspect mode stretches to exactly `width` × `height`, so a row is width * 4
        // bytes. For 10 × 10 the result has 400 bytes and row 3 starts at byte 120.
        const QImage scaled = image_.scaled(width, height);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height * 4));
        for (int y = 0; y < height; ++y) {
            std::memcpy(out.data() + static_cast<std::size_t>(y * width * 4),
                        scaled.constScanLine(y), static_cast<std::size_t>(width * 4));
        }
        return out;
    }
    // Counts instead of releasing anything, so a double closing shows up as 2.
    void close() override { ++closed; }
    std::optional<double> reportedDpi() const override { return dpi_; }
    int pageCount() const override { return pdf_ ? 4 : 1; }

    int closed = 0;

  private:
    std::string name_;
    mapfolders::SourceBytes bytes_;
    QImage image_;
    bool pdf_ = false;
    int page_ = 1;
    std::optional<double> dpi_;
};

class MapsFixture : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        primer::MeasureMapServices services;
        services.openMapSource = [this](const storage::PickedFile& file, int page,
                                        std::function<void()>) {
            // Counted before the failure branch: a refused opening raises `opens` and records its
            // page, but adds nothing to `opened`.
            ++opens;
            openedPages.push_back(page);
            if (failOpen) {
                return framework::Future<mapfolders::MapSourcePtr>::failed(
                    std::make_exception_ptr(std::runtime_error("ম্যাপ খোলা যায়নি")));
            }
            auto source = std::make_shared<PictureMapSource>(file, page, sourceDpi);
            opened.push_back(source);
            return framework::readyFuture<mapfolders::MapSourcePtr>(source);
        };
        services.askPlacement = [this](QWidget*) {
            ++placementQuestions;
            return framework::readyFuture(placementAnswer);
        };
        session = primer::MeasureMapSession::create(*state, std::move(services));
    }
    void TearDown() override {
        session.reset();
        StateFixture::TearDown();
    }

    // Opens and waits; the failure's message, empty when it succeeded.
    std::string open(const storage::PickedFile& file, bool add) {
        auto done = primer::openMapFile(session, file, add);
        // EXPECT rather than ASSERT, since an ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        return failureOf(done);
    }
    std::string load(const nlohmann::ordered_json& projectMap) {
        auto done = primer::loadMapLayers(session, projectMap);
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        return failureOf(done);
    }
    static std::string failureOf(const framework::Future<void>& done) {
        // Empty text stands for success, so tests compare the result with "".
        if (!done.hasError()) return {};
        try {
            std::rethrow_exception(done.error());
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    int closedCount() const {
        int n = 0;
        for (const auto& s : opened) n += s->closed;
        return n;
    }

    std::shared_ptr<primer::MeasureMapSession> session;
    std::vector<std::shared_ptr<PictureMapSource>> opened;
    std::vector<int> openedPages;
    int opens = 0;
    bool failOpen = false;
    // Read at the moment of opening; a change affects later sources, not those already open.
    std::optional<double> sourceDpi = 300;
    std::optional<primer::MapPlacementChoice> placementAnswer;
    int placementQuestions = 0;
};

}  // namespace quillmark::testing
