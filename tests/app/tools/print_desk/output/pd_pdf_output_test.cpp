// The page's output road over a scripted native side: the vector answer of the writer is the PDF;
// every failure of that road gives the picture PDF of the same page instead, whose page size is
// the paper's and whose picture shows the page; and the JPEG page.
#include "tools/print_desk/output/pd_pdf_output.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "pd_output_test_support.h"
#include "shell/common/number_text.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/print_desk/output/pd_pdf_check.h"

namespace quillmark::printdesk {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using quillmark::testing::ScriptedNative;
using quillmark::testing::settle;

// The one picture of a picture PDF, decoded.
QImage pictureOf(const PdBytes& pdf) {
    const std::string_view bytes(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    // Takes the first stream with the JPEG filter. Such a stream holds a complete JPEG file, so
    // its data can be decoded as they are.
    for (const PdfStreamObject& s : pdfStreams(bytes)) {
        if (s.dictionary.find("/DCTDecode") == std::string::npos) continue;
        return QImage::fromData(QByteArray(s.data.data(), static_cast<qsizetype>(s.data.size())),
                                "JPEG");
    }
    // A null picture has the size 0 x 0, so a caller that checks the size first fails there and
    // reads no pixel.
    return QImage();
}

// The limits leave room for JPEG loss around the box colour #1D4ED8, which is red 29, green 78 and
// blue 216.
bool isBlue(QRgb c) {
    return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 140;
}
bool isWhite(QRgb c) {
    return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235;
}

class PdPdfOutput : public ::testing::Test {
  protected:
    // Recording a page measures its text, and Qt needs the application object for its fonts.
    void SetUp() override { quillmark::testing::ensureApp(); }
    ScriptedNative native;
};

TEST_F(PdPdfOutput, TheWritersAnswerIsThePdf) {
    // The bytes are only a header and no readable PDF, which shows that the answer is handed on
    // without being parsed. The test below sends four bytes and gets the picture instead.
    const PdBytes answer{'%', 'P', 'D', 'F', '-'};  // five bytes are enough
    native.reply("quillmark/pdf", "render", EncodableValue(answer));
    const PdDocument page = pdouttest::twoElementPage();
    auto pdf = settle(renderPdf(page));
    ASSERT_FALSE(pdf.hasError()) << quillmark::testing::errorText(pdf);
    EXPECT_EQ(pdf.value(), answer);

    // Has to hold before calls.back() is used, which needs at least one call. It also shows that
    // the writer is asked only once.
    ASSERT_EQ(native.count("render"), 1);
    const auto& arguments = std::get<EncodableMap>(native.calls.back().arguments);
    ASSERT_EQ(arguments.size(), 1u) << "only the pages, no path";
    const auto& pages = std::get<EncodableList>(arguments.at(EncodableValue("pages")));
    ASSERT_EQ(pages.size(), 1u);
    const auto& sent = std::get<EncodableMap>(pages[0]);
    // Sizes cross in points, not in page units. The page is upright, so width and height come
    // straight from the paper table.
    EXPECT_EQ(sent.at(EncodableValue("w")), EncodableValue(dataOf(PdPaper::a4).pageWidthPt));
    EXPECT_EQ(sent.at(EncodableValue("h")), EncodableValue(dataOf(PdPaper::a4).pageHeightPt));
    // The page's one line of text travels as a string of the page.
    const auto& strings = std::get<EncodableList>(sent.at(EncodableValue("strings")));
    // Looks for the digits only, so the test does not depend on the line being sent as one string.
    bool found = false;
    for (const EncodableValue& s : strings) {
        found = found || std::get<std::string>(s).find("1234") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

TEST_F(PdPdfOutput, AnyFailureOfTheWriterGivesThePicturePdf) {
    struct Case {
        const char* name;
        std::function<void(ScriptedNative&)> script;
    };
    // Three ways to get no usable answer: an error, an answer one byte too short, and a null
    // value. All rows share one native object, so each script sets a new answer for the same call.
    const std::vector<Case> cases{
        {"writer error",
         [](ScriptedNative& n) { n.fail("quillmark/pdf", "render", "pdf-failed", "no fonts"); }},
        {"four bytes",
         [](ScriptedNative& n) {
             n.reply("quillmark/pdf", "render", EncodableValue(PdBytes{'%', 'P', 'D', 'F'}));
         }},
        {"no bytes at all",
         [](ScriptedNative& n) { n.reply("quillmark/pdf", "render", EncodableValue()); }},
    };
    const PdDocument page = pdouttest::twoElementPage();
    for (const Case& c : cases) {
        c.script(native);
        auto pdf = settle(renderPdf(page), 60000);
        ASSERT_FALSE(pdf.hasError()) << c.name << ": " << quillmark::testing::errorText(pdf);
        const std::string text = pdouttest::text(pdf.value());
        // With the start position 0, rfind can match only at the very beginning. The rows never
        // send this header, so it must come from the picture writer.
        EXPECT_EQ(text.rfind("%PDF-1.4\n", 0), 0u) << c.name;
        const PdPdfCheck check = checkPdfOutput(pdf.value());
        // One image over the only page and no text or paths: the whole page has become a picture,
        // with nothing of the writer's answer left in it.
        EXPECT_EQ(check, (PdPdfCheck{true, 1, false, false, 1, 0, 0, 1})) << c.name;
    }
}

TEST_F(PdPdfOutput, ThePicturePdfHasThePapersSizeAndShowsThePage) {
    native.fail("quillmark/pdf", "render", "pdf-failed", "writer missing");
    // A landscape page has two different sides that are exchanged against the paper table, so a
    // mix-up of width and height shows in the sizes below.
    const PdDocument page = pdouttest::twoElementPage(PdPaper::a3, true);
    auto pdf = settle(renderPdf(page), 60000);
    ASSERT_FALSE(pdf.hasError()) << quillmark::testing::errorText(pdf);
    const std::string text = pdouttest::text(pdf.value());

    const PdPaperData& a3 = dataOf(PdPaper::a3);
    // Four decimals, as in the file; the sizes are searched as text, so another precision would
    // not be found.
    const std::string w = toStringAsFixed(a3.pageHeightPt, 4);  // landscape: exchanged
    const std::string h = toStringAsFixed(a3.pageWidthPt, 4);
    EXPECT_NE(text.find("/MediaBox [0 0 " + w + " " + h + "]"), std::string::npos);
    // An image is drawn into a unit square, so this matrix stretches it to exactly the width and
    // height of the media box.
    EXPECT_NE(text.find("q " + w + " 0 0 " + h + " 0 0 cm /Im4 Do Q"), std::string::npos);
    // The size counts object 0 as well, so 7 means the objects 1 to 6, of which the last holds the
    // information texts.
    EXPECT_NE(text.find("trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R >>"), std::string::npos);

    // 3.125 pixels per page unit.
    const PdPageSize units = page.pageSize();
    // Rounded in the same way as the picture, since cutting off the fraction could give one pixel
    // less.
    const int pixelsW = static_cast<int>(std::lround(units.width * kRasterPdfScale));
    const int pixelsH = static_cast<int>(std::lround(units.height * kRasterPdfScale));
    EXPECT_NE(
        text.find("/Width " + std::to_string(pixelsW) + " /Height " + std::to_string(pixelsH)),
        std::string::npos);
    const QImage picture = pictureOf(pdf.value());
    ASSERT_EQ(picture.size(), QSize(pixelsW, pixelsH));
    // The box (60, 340, 300 x 120 page units) is blue; the page around it white.
    const auto at = [&](double x, double y) {
        // Turns page units into pixels: (210, 400) becomes 656.25 and 1250, read at pixel (656,
        // 1250).
        return picture.pixel(static_cast<int>(x * kRasterPdfScale),
                             static_cast<int>(y * kRasterPdfScale));
    };
    // The middle of the box. The last of the three points lies 40 units above its top edge, so a
    // box drawn too high or a picture turned upside down is noticed.
    EXPECT_TRUE(isBlue(at(210, 400)));
    EXPECT_TRUE(isWhite(at(20, 20)));
    EXPECT_TRUE(isWhite(at(210, 300)));

    // An extra check where qpdf is installed; the expectations above do not need it, so the test
    // is not skipped without it.
    if (pdouttest::missingTool({"qpdf"}).isEmpty()) {
        QTemporaryDir dir;
        const QString path = dir.filePath("fallback.pdf");
        pdouttest::writeFile(path, pdf.value());
        const pdouttest::ToolRun check = pdouttest::runTool("qpdf", {"--check", path});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    }
}

TEST_F(PdPdfOutput, TheJpegPage) {
    const PdDocument page = pdouttest::twoElementPage();
    PdImageCache images;
    auto jpeg = settle(pageJpeg(page, images), 60000);
    ASSERT_FALSE(jpeg.hasError()) << quillmark::testing::errorText(jpeg);
    ASSERT_TRUE(pdouttest::startsWith(jpeg.value(), "\xFF\xD8\xFF"));
    // Baseline: a start-of-frame 0 marker and no progressive one.
    const std::string bytes = pdouttest::text(jpeg.value());
    // Searching the whole file for markers works because compressed JPEG data put a zero byte
    // after each 0xFF, so picture content cannot look like a frame marker.
    EXPECT_NE(bytes.find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(bytes.find("\xFF\xC2"), std::string::npos);
    const QImage image =
        QImage::fromData(QByteArray(reinterpret_cast<const char*>(jpeg.value().data()),
                                    static_cast<qsizetype>(jpeg.value().size())),
                         "JPEG");
    const PdPageSize units = page.pageSize();
    // Two pixels per page unit here, not the scale of the picture PDF. The points below are
    // therefore doubled: (420, 800) is the middle of the box at (210, 400).
    ASSERT_EQ(image.size(), QSize(static_cast<int>(std::lround(units.width * 2)),
                                  static_cast<int>(std::lround(units.height * 2))));
    EXPECT_TRUE(isBlue(image.pixel(420, 800)));
    EXPECT_TRUE(isWhite(image.pixel(40, 40)));
    images.dispose();
}

TEST_F(PdPdfOutput, APageThatCannotBePicturedFails) {
    PdImageCache images;
    PageRecording empty;
    // The size is valid, so the null pictures below can only come from the scale.
    empty.size = PdPageSize{100, 100};
    EXPECT_TRUE(rasterizePage(images, 0, empty).isNull());
    // Not covered by the case of zero: every ordered comparison with NaN is false, so a test such
    // as "scale <= 0" alone would let it through.
    EXPECT_TRUE(rasterizePage(images, std::nan(""), empty).isNull());
    // A null picture must come back as an error in the settled result, not as an empty list of
    // bytes that looks like success.
    auto failed = settle(encodeJpegInWorker(QImage(), 90));
    EXPECT_TRUE(failed.hasError());
    images.dispose();
}

}  // namespace
}  // namespace quillmark::printdesk
