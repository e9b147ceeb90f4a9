// The JPEG-page PDF (its objects, cross-reference offsets and page placement, and real files
// judged by qpdf and pdfinfo), the model PDF of a drawing, its file name, its print copy and its
// delivery to the printer or the save service.

#include "primer_measure/export/model_pdf.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <regex>
#include <string>

#include "cad/cad_drawing_model.h"
#include "export_fixture.h"
#include "tests/app/cad/cad_model_support.h"

namespace quillmark::primer {
namespace {

using testing::awaitValue;
using testing::fixtureDocument;
using testing::Json;
using testing::runCommandLine;

// Copies by iterator range, so zero bytes inside the file survive and a position in the string
// equals the byte offset in the PDF.
std::string text(const ExportBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A small real JPEG.
ExportBytes sampleJpeg(int width, int height) {
    // The calling test has to run ensureApp first, because awaitValue waits for the encoder by
    // pumping the event loop.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    return awaitValue(encodeJpegOffThread(image, 90));
}

TEST(ImagePagesPdf, ObjectsOffsetsAndTrailerFollowTheLayout) {
    // Only the start and end markers of a JPEG with two bytes between them. No picture size can be
    // read from it, so the 1240 × 1754 checked below comes from the default options.
    const ExportBytes jpeg = {0xFF, 0xD8, 0x01, 0x02, 0xFF, 0xD9};
    for (const int pages : {1, 3}) {
        SCOPED_TRACE(pages);
        const std::string pdf = text(buildCadImagePagesPdf(std::vector<ExportBytes>(pages, jpeg)));
        // Two objects are shared by the whole file and each page adds three, so pages begin at
        // objects 3, 6 and 9. One page gives 5 objects and three pages give 11; /Size is one more
        // because the table also counts the free entry 0.
        const int objects = 2 + 3 * pages;
        ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        const std::size_t xref = pdf.find("xref\n0 ");
        ASSERT_NE(xref, std::string::npos);
        EXPECT_NE(pdf.find("startxref\n" + std::to_string(xref) + "\n%%EOF\n"), std::string::npos);
        EXPECT_NE(pdf.find("trailer\n<< /Size " + std::to_string(objects + 1) + " /Root 1 0 R >>"),
                  std::string::npos);
        // Entry k points at the first byte of "k 0 obj\n"; every entry is 20 bytes.
        const std::size_t table = pdf.find("0000000000 65535 f \n", xref);
        ASSERT_NE(table, std::string::npos);
        for (int k = 1; k <= objects; ++k) {
            // The free entry for object 0 sits at the table's start, so object k is k entries of
            // 20 bytes further on. Each entry is a ten-digit offset followed by ten fixed
            // characters.
            const std::string entry = pdf.substr(table + 20 * static_cast<std::size_t>(k), 20);
            ASSERT_EQ(entry.substr(10), " 00000 n \n");
            const std::size_t offset = std::stoul(entry.substr(0, 10));
            // The 7 is the length of " 0 obj" with its line break, added to the digits of k.
            EXPECT_EQ(
                pdf.compare(offset, std::to_string(k).size() + 7, std::to_string(k) + " 0 obj\n"),
                0)
                << "object " << k;
        }
        EXPECT_NE(pdf.find("/Kids [3 0 R" + std::string(pages == 3 ? " 6 0 R 9 0 R]" : "]")),
                  std::string::npos);
        EXPECT_NE(pdf.find("q 595.28 0 0 841.89 0.0 0.0 cm /Im4 Do Q"), std::string::npos);
        EXPECT_NE(pdf.find("/Width 1240 /Height 1754"), std::string::npos);
    }
}

TEST(ImagePagesPdf, PlacesTheImageOnThePaper) {
    // Unrounded points: 210 mm × 72 / 25.4 = 595.2755905511812. The default page in the test above
    // is written as 595.28 instead.
    const QSizeF a4 = paperSizePoints(modelPaperSizeMm("A4", false));
    struct Case {
        const char* name;
        bool fit;
        QSizeF pixels;
        const char* mediaBox;
        const char* content;
    };
    // The expected strings fix the number format as well as the values: full precision, and a
    // whole number keeps one decimal, as in 12.0. For the wide picture the width is 595.28 − 24 =
    // 571.28, the height is half of that, 285.64, and the lower edge is (841.89 − 285.64) / 2 =
    // 278.13.
    const std::vector<Case> cases = {
        {"layout fills the page",
         false,
         {4243, 6000},
         "/MediaBox [0 0 595.2755905511812 841.8897637795276]",
         "q 595.2755905511812 0 0 841.8897637795276 0.0 0.0 cm /Im4 Do Q"},
        // A wide picture spans the page between 12-point margins and is centred upright.
        {"wide model",
         true,
         {6000, 3000},
         "/MediaBox [0 0 595.2755905511812 841.8897637795276]",
         "q 571.2755905511812 0 0 285.6377952755906 12.0 278.1259842519685 cm /Im4 Do Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePagesPdfOptions options;
        options.fit = c.fit;
        options.pixelSize = c.pixels;
        options.pageSize = a4;
        const std::string pdf = text(buildCadImagePagesPdf({{0xFF, 0xD8, 0xFF, 0xD9}}, options));
        EXPECT_NE(pdf.find(c.mediaBox), std::string::npos);
        EXPECT_NE(pdf.find(c.content), std::string::npos) << pdf.substr(0, 600);
    }
    // A tall picture keeps its proportions inside the margins, centred across.
    ImagePagesPdfOptions tall;
    tall.fit = true;
    tall.pixelSize = {1000, 4000};
    tall.pageSize = a4;
    // Kept in a named string because the matches in m refer to its characters.
    const std::string pdf = text(buildCadImagePagesPdf({{0xFF, 0xD8, 0xFF, 0xD9}}, tall));
    std::smatch m;
    // The groups are the drawn width, the drawn height, the left edge and the bottom edge, since
    // PDF coordinates start at the lower left corner.
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex("q (\\S+) 0 0 (\\S+) (\\S+) (\\S+) cm")));
    const double dw = std::stod(m[1]);
    const double dh = std::stod(m[2]);
    EXPECT_DOUBLE_EQ(dh, a4.height() - 24);
    EXPECT_NEAR(dw * 4, dh, 1e-9);
    EXPECT_NEAR(std::stod(m[3]), (a4.width() - dw) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(std::stod(m[4]), 12.0);
}

TEST(ImagePagesPdf, RealJpegPagesPassQpdfAndPdfinfo) {
    quillmark::testing::ensureApp();
    QTemporaryDir dir;
    const ExportBytes jpeg = sampleJpeg(124, 175);
    ImagePagesPdfOptions options;
    // States the JPEG's true size, so that the image object agrees with the data it holds.
    options.pixelSize = {124, 175};
    const auto path =
        testing::writeTemp(dir, "pages.pdf", buildCadImagePagesPdf({jpeg, jpeg}, options));
    const auto check = runCommandLine("qpdf --check '" + path + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    const auto info = runCommandLine("pdfinfo '" + path + "'");
    // Without a successful run there is no output to read the fields from, so the test stops here.
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(testing::infoField(info.output, "Pages"), "2");
    EXPECT_EQ(testing::infoField(info.output, "Page size"), "595.28 x 841.89 pts (A4)");
}

TEST(ModelPdf, TheDrawingOnItsPaperPassesTheCheckers) {
    quillmark::testing::ensureApp();
    QTemporaryDir dir;
    struct Case {
        const char* paper;
        bool landscape;
        const char* size;
    };
    // Landscape swaps the sides, so A3 is 420 mm or 1190.55 points across. The A4 width reads
    // 595.276 here and 595.28 for the default page, because this PDF stores the unrounded size and
    // pdfinfo prints six significant digits.
    for (const Case& c : {Case{"A3", true, "1190.55 x 841.89 pts (A3)"},
                          Case{"A4", false, "595.276 x 841.89 pts (A4)"}}) {
        SCOPED_TRACE(c.paper);
        // The area is 220 × 120 units, so 6000 / 220 = 27.27 pixels a unit and 120 units round to
        // 3273 rows. That is far above the cap of 2 pixels a unit used for ordinary renders, which
        // would give a picture only 440 pixels wide.
        const ExportBytes pdf = awaitValue(buildModelPdf(fixtureDocument(), {}, c.landscape, {},
                                                         c.paper, QRectF(-10, -10, 220, 120)));
        const std::string path = testing::writeTemp(dir, std::string(c.paper) + ".pdf", pdf);
        const auto check = runCommandLine("qpdf --check '" + path + "'");
        EXPECT_EQ(check.status, 0) << check.output;
        const auto info = runCommandLine("pdfinfo '" + path + "'");
        EXPECT_EQ(testing::infoField(info.output, "Pages"), "1");
        EXPECT_EQ(testing::infoField(info.output, "Page size"), c.size);
        // The area rendered at 6000 pixels on its longer side.
        EXPECT_NE(text(pdf).find("/Width 6000 /Height 3273"), std::string::npos);
    }
}

TEST(ModelPdf, FileNameReplacesTheCharactersAFileNameCannotHold) {
    // Each forbidden character becomes one underscore, while spaces stay as they are.
    EXPECT_EQ(modelPdfFileName("plot: 12/3"), "plot_ 12_3-model.pdf");
    EXPECT_EQ(modelPdfFileName("a*b?c\"d<e>f|g"), "a_b_c_d_e_f_g-model.pdf");
    // The native save removes a backslash itself.
    EXPECT_EQ(modelPdfFileName("a\\b"), "a\\b-model.pdf");
}

TEST(ModelPdf, ThePrintCopyKeepsTheFilteredItemsOnLightCadWithoutTheGrid) {
    MeasureDocument document = fixtureDocument();
    document.drawingStyle["showGrid"] = true;
    document.projectMap["cadDrawing"] = Json{{"source", Json::object()}, {"darkBackground", true}};
    ModelPrintFilter filter;
    // Items are chosen by their position in the document, counted from zero, so 1 keeps the line
    // and drops both plots.
    filter.items = std::set<std::size_t>{1};
    const MeasureDocument copy = modelPrintCopy(document, filter);
    ASSERT_EQ(copy.items.size(), 1u);
    EXPECT_EQ(copy.items[0].kind, "line");
    EXPECT_EQ(copy.drawingStyle["showGrid"], false);
    ASSERT_NE(storedCadDrawing(copy), nullptr);
    EXPECT_EQ(storedCadDrawing(copy)->at("darkBackground"), false);
    // The editor's document is untouched.
    EXPECT_EQ(document.items.size(), 3u);
    // The copy's background was switched to light, so this also shows that the CAD drawing was not
    // changed through data the two documents share.
    EXPECT_EQ(document.projectMap["cadDrawing"]["darkBackground"], true);
}

TEST(ModelPdf, ThePrintCopyDeletesTheCadEntitiesOutsideTheFilter) {
    using namespace cad::test;
    MeasureDocument document = fixtureDocument();
    document.projectMap["cadDrawing"] =
        cad::buildCadDrawing(
            listOf(Json::array({line(10, pt(0, 0), pt(10, 10)), line(11, pt(0, 0), pt(5, 5)),
                                line(12, pt(2, 2), pt(8, 1))})))
            .toJson();
    ModelPrintFilter filter;
    // Names the entities to keep, the opposite of what is stored: the copy lists the others, 10
    // and 12, as deleted handles in its edits. The comparison below also fixes their order.
    filter.cadHandles = std::set<std::string>{"11"};
    const MeasureDocument copy = modelPrintCopy(document, filter);
    ASSERT_NE(storedCadDrawing(copy), nullptr);
    const cad::CadDrawing printed = cad::CadDrawing::fromJson(*storedCadDrawing(copy));
    EXPECT_EQ(printed.edits.deletedHandles, (std::vector<std::string>{"10", "12"}));
    EXPECT_FALSE(printed.edits.darkBackground);
    // Items are not filtered by a CAD-only filter.
    EXPECT_EQ(copy.items.size(), document.items.size());
    EXPECT_TRUE(
        cad::CadDrawing::fromJson(document.projectMap["cadDrawing"]).edits.deletedHandles.empty());
}

// Both callbacks are set in each round, so the checks can tell that the chosen one ran and that
// the other was left alone.
TEST(ModelPdf, DeliveryPrintsOrSavesTheBuiltFile) {
    quillmark::testing::ensureApp();
    for (const bool print : {true, false}) {
        std::optional<embedding::EncodableValue> printed;
        std::string savedName;
        std::string savedMime;
        ExportBytes saved;
        ModelPdfDelivery delivery;
        delivery.print = [&](const embedding::EncodableValue& request) {
            printed = request;
            return framework::readyFuture();
        };
        delivery.save = [&](ExportBytes bytes, std::string name, std::string mime) {
            saved = std::move(bytes);
            savedName = name;
            savedMime = mime;
            return framework::readyFuture(std::string("/saved"));
        };
        ModelPrintRun run;
        run.paper = "A3";
        run.landscape = true;
        run.print = print;
        run.area = QRectF(0, 0, 100, 100);
        MeasureDocument document = fixtureDocument();
        // The colon separates the two uses of the name: the print job keeps it as typed, while the
        // saved file gets "plot_ 7-model.pdf".
        document.name = "plot: 7";
        // Has to finish before the checks, because the callbacks fill the local variables by
        // reference.
        testing::awaitDone(deliverModelPdf(document, {}, run, {}, delivery));
        if (print) {
            ASSERT_TRUE(printed.has_value());
            // Gives a pointer to the value, or null when the request has no such key; the byte
            // field is therefore asserted before it is dereferenced.
            const auto field = [&](const std::string& key) {
                return embedding::findStringKey(*printed, key);
            };
            ASSERT_NE(field("bytes"), nullptr);
            EXPECT_EQ(*field("jobName"), embedding::EncodableValue(std::string("plot: 7")));
            EXPECT_EQ(*field("paper"), embedding::EncodableValue(std::string("A3")));
            EXPECT_EQ(*field("landscape"), embedding::EncodableValue(true));
            // A paper given by name is sent without a width in millimetres.
            EXPECT_EQ(field("paperWidthMm"), nullptr);
            const auto& bytes = std::get<std::vector<std::uint8_t>>(*field("bytes"));
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "%PDF-1.4");
            EXPECT_TRUE(saved.empty());
        } else {
            EXPECT_FALSE(printed.has_value());
            EXPECT_EQ(savedName, "plot_ 7-model.pdf");
            EXPECT_EQ(savedMime, "application/pdf");
            EXPECT_EQ(text(saved).rfind("%PDF-1.4\n", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace quillmark::primer
