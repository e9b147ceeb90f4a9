// The preview of a PDF map through the built plug-in: the first page drawn by the PDF renderer
// with its longer side at 4000 pixels, small pages enlarged up to six times, on white.

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "maps/georef/georef_map_list.h"
#include "tests/support/real_plugin.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::georef {
namespace {

// A PDF of one page of `width` × `height` points, its lower left quarter filled black.
std::vector<std::uint8_t> onePagePdf(int width, int height) {
    const std::string content =
        "0 0 0 rg 0 0 " + std::to_string(width / 2) + " " + std::to_string(height / 2) + " re f";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
            std::to_string(height) + "] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

class GeorefPdfPreview : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_NO_FATAL_FAILURE(plugin.start());
    }
    void TearDown() override { plugin.stop(); }
    test::RealPlugin plugin;
};

TEST_F(GeorefPdfPreview, TheFirstPageIsDrawnWithItsLongerSideAt4000Pixels) {
    struct Case {
        const char* name;
        int width, height;  // points
        QSize preview;
    };
    const Case cases[] = {
        {"a4_portrait", 595, 842, {2827, 4000}},
        {"a3_landscape", 1191, 842, {4000, 2828}},
        // A small page is enlarged six times at most.
        {"small_card", 200, 100, {1200, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto preview = georefSourcePreview(onePagePdf(c.width, c.height), true);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return preview.isCompleted(); }, 60000));
        ASSERT_FALSE(preview.hasError());
        const std::vector<std::uint8_t>& png = preview.value();
        QImage image;
        ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
        EXPECT_EQ(image.size(), c.preview);
        // The page is drawn, on white: its lower left quarter black, its upper right white.
        EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() * 3 / 4), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() / 4), QColor(Qt::white));
    }
}

TEST_F(GeorefPdfPreview, BytesThatAreNoPdfFail) {
    const std::string text = "%PDF-1.4\nnot a document";
    auto preview = georefSourcePreview(std::vector<std::uint8_t>(text.begin(), text.end()), true);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return preview.isCompleted(); }, 60000));
    EXPECT_TRUE(preview.hasError());
}

}  // namespace
}  // namespace quillmark::georef
