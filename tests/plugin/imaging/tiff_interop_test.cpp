// Files of the TIFF writer judged by libtiff's own tiffinfo.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/imaging/tiff_io.h"
#include "tests/plugin/imaging/tiff_fixtures.h"
#include "tests/support/outside_tools.h"

namespace quillmark {
namespace {

using tifftest::runTool;
using tifftest::ToolRun;

// Each test writes its files with the layer's own writer and hands them to the external tiffinfo
// program, so the verdict does not rest on the layer's reader.
class TiffInfoTest : public ::testing::Test {
  protected:
    // The tool check comes first, so a machine without tiffinfo gets the macro's answer before any
    // file is written.
    void SetUp() override {
        if (!tifftest::toolAvailable("tiffinfo")) QM_OUTSIDE_TOOL_MISSING("tiffinfo");
        ASSERT_TRUE(dir_.isValid());
    }
    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    // Writes `height` rows of a gradient in bands of at most 32 rows; finishes when asked.
    static void write(const std::string& file, int width, int height, double dpi, bool finish,
                      int rowsToWrite = -1) {
        TiffWriterPtr writer = beginTiffWriter(utf8ToWide(file), width, height, dpi);
        const int total = rowsToWrite < 0 ? height : rowsToWrite;
        for (int row = 0; row < total; row += 32) {
            // The last band takes what is left: 250 rows go out as seven bands of 32 and one of
            // 26.
            const int rows = std::min(32, total - row);
            std::vector<uint32_t> words;
            for (int y = row; y < row + rows; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Alpha comes first and varies with x + y, so the file holds transparent,
                    // partial and opaque pixels.
                    words.push_back(tifftest::argb(uint32_t(x + y) % 256, uint32_t(x) % 256,
                                                   uint32_t(y) % 256, 77));
                }
            }
            writeTiffRows(*writer, words.data(), words.size(), rows);
        }
        // Without this step the writer is destroyed when the function returns, and the rows stay
        // without a finished directory.
        if (finish) finishTiffWriter(std::move(writer));
    }
    static void expectContains(const ToolRun& run, const std::string& text) {
        EXPECT_NE(run.out.find(text), std::string::npos) << "missing \"" << text << "\" in\n"
                                                         << run.out;
    }

    QTemporaryDir dir_;
};

TEST_F(TiffInfoTest, AFinishedFileDecodesCleanlyWithTheTagsOfTheWriter) {
    const std::string file = path("judged.tif");
    ASSERT_NO_THROW(write(file, 301, 250, 300, true));
    // With -D tiffinfo decompresses all the image data besides listing the tags, so a bad LZW
    // strip shows up here too.
    const ToolRun run = runTool("tiffinfo", {"-D", file});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const char* text :
         {"Image Width: 301 Image Length: 250", "Resolution: 300, 300 pixels/inch",
          "Bits/Sample: 8", "Compression Scheme: LZW", "Photometric Interpretation: RGB color",
          "Extra Samples: 1<unassoc-alpha>", "Orientation: row 0 top, col 0 lhs",
          "Samples/Pixel: 4", "Rows/Strip: 32", "Planar Configuration: single image plane",
          "Predictor: horizontal differencing 2 (0x2)"}) {
        expectContains(run, text);
    }
    // The first letter is left out so that both "Error" and "error" match; the same holds for the
    // warnings below.
    EXPECT_EQ(run.out.find("rror"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("arning"), std::string::npos) << run.out;

    // 250 rows at 32 per strip need 8 strips, the last one holding 26 rows.
    const ToolRun strips = runTool("tiffinfo", {"-s", file});
    expectContains(strips, "8 Strips:");
}

TEST_F(TiffInfoTest, ANoDpiFileHasNoResolution) {
    const std::string file = path("nodpi.tif");
    // A dpi of 0 asks for no resolution, so the tags must be absent rather than written as zero.
    ASSERT_NO_THROW(write(file, 20, 5, 0, true));
    const ToolRun run = runTool("tiffinfo", {"-D", file});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out.find("Resolution"), std::string::npos) << run.out;
}

TEST_F(TiffInfoTest, AnIncompleteFileIsNotATiffPicture) {
    const std::string file = path("incomplete.tif");
    EXPECT_THROW(
        {
            TiffWriterPtr writer = beginTiffWriter(utf8ToWide(file), 40, 100, 300);
            std::vector<uint32_t> words(40 * 32, 0xFF000000u);
            for (int k = 0; k < 3; ++k) writeTiffRows(*writer, words.data(), words.size(), 32);
            finishTiffWriter(std::move(writer));
        },
        std::runtime_error);
    const ToolRun run = runTool("tiffinfo", {file});
    // The exit code is left open; what counts is that no picture is listed for the file.
    EXPECT_EQ(run.out.find("Image Width"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace quillmark
