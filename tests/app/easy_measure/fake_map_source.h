/*
 * Answers the map source interface from values given at construction and from constants, so code
 * that takes a source can run without a real image. The pdf flag sets both the kind and the file
 * name, while the tiff flag leaves the name as map.png. fakeSource returns the concrete type, so a
 * test can hand the object over and still read how often it was closed.
 */
#pragma once
// A map source of a given size, kind and recorded resolution that counts its closing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/map_folders/map_source.h"

namespace quillmark::easy::testing_support {

class FakeMapSource : public mapfolders::MapSource {
  public:
    FakeMapSource(double w, double h, bool pdf = false, std::optional<double> dpi = std::nullopt,
                  bool tiff = false)
        : w_(w), h_(h), pdf_(pdf), tiff_(tiff), dpi_(dpi) {}

    std::string fileName() const override { return pdf_ ? "map.pdf" : "map.png"; }
    mapfolders::SourceBytes bytes() const override { return bytes_; }
    bool isPdf() const override { return pdf_; }
    bool isTiff() const override { return tiff_; }
    int page() const override { return 1; }
    int previewWidth() const override { return 4; }
    int previewHeight() const override { return 3; }
    std::vector<std::uint8_t> rgba(int width, int height) const override {
        // Four bytes per pixel, each set to 200, so a 4 by 3 request gives 48 bytes.
        return std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200);
    }
    void close() override { ++closed; }
    double sourceWidth() const override { return w_; }
    double sourceHeight() const override { return h_; }
    std::optional<double> reportedDpi() const override { return dpi_; }

    int closed = 0;

  private:
    double w_;
    double h_;
    bool pdf_;
    bool tiff_;
    std::optional<double> dpi_;
    // Built once per object; bytes() hands out this same buffer each time.
    mapfolders::SourceBytes bytes_ =
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
};

inline std::shared_ptr<FakeMapSource> fakeSource(double w, double h, bool pdf = false,
                                                 std::optional<double> dpi = std::nullopt,
                                                 bool tiff = false) {
    return std::make_shared<FakeMapSource>(w, h, pdf, dpi, tiff);
}

}  // namespace quillmark::easy::testing_support
