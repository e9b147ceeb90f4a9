// The print page on its way to a PDF, against a scripted native side: the one A4 page sent to
// the native writer with the page's texts, the picture PDF when the writer refuses or is not
// there, and the failures that are passed on.

#include <QImage>
#include <stdexcept>

#include "export/report/pdf_render.h"
#include "freeform/print/freeform_print_pdf.h"
#include "print_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::freeform {
namespace {

using namespace printtest;
using quillmark::testing::errorText;
using quillmark::testing::failedWith;
using quillmark::testing::ScriptedNative;
using quillmark::testing::settle;
using Bytes = std::vector<std::uint8_t>;

// Built from the byte range, so zero bytes inside a PDF are kept and do not end the string.
std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

const embedding::EncodableValue* field(const embedding::EncodableValue& map, const char* key) {
    return embedding::findStringKey(map, key);
}

// A drawing layer that paints a filled square through the fitted view.
CanvasLayer squareLayer() {
    CanvasLayer layer;
    layer.order = 100;
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        const CanvasPaintContext context = activePaintContext(workspace);
        painter.setPen(QPen(QColor(0x1E, 0x40, 0xAF), 2));
        painter.setBrush(QColor(0xDB, 0xEA, 0xFE));
        painter.drawPath(context.closedPath({{0, 0}, {30, 0}, {30, 40}, {0, 40}}));
    };
    return layer;
}

// Each test starts with its own loaded workspace, native side and preset. An answer has to be
// scripted before the print call that needs it.
class PrintPdfTest : public ::testing::Test {
  protected:
    PrintPdfTest() : h({squareLayer()}) {
        h.ws().loadDocument(canvastest::documentWithPoints({{0, 0}, {30, 0}, {30, 40}, {0, 40}}),
                            FreeformWorkspace::Phase::drawing);
    }
    CanvasHarness h;
    ScriptedNative native;
    // The empty subtitle adds no entry to the page's texts, so the writer gets three strings and
    // not four.
    FreeformPrintPreset preset = presetWith(QStringLiteral("Plot Report"), QString(),
                                            QStringLiteral("Surveyor"), QStringLiteral("Note"));
};

TEST_F(PrintPdfTest, TheVectorPageGoesToTheNativeWriterOnA4) {
    const Bytes pdf{'%', 'P', 'D', 'F', '-', '1', '.', '7'};
    native.reply("quillmark/pdf", "render", embedding::EncodableValue(pdf));
    auto bytes = settle(freeformPrintPdf(h.ws(), preset));
    ASSERT_FALSE(bytes.hasError()) << errorText(bytes);
    EXPECT_EQ(bytes.value(), pdf);

    ASSERT_EQ(native.calls.size(), 1u);
    const embedding::EncodableValue* pages = field(native.calls[0].arguments, "pages");
    ASSERT_TRUE(pages && pages->is<embedding::EncodableList>());
    const auto& list = pages->as<embedding::EncodableList>();
    ASSERT_EQ(list.size(), 1u);
    // A4 in points: 210 / 25.4 * 72 = 595.2756 wide and 297 / 25.4 * 72 = 841.8898 high.
    EXPECT_EQ(*field(list[0], "w"), embedding::EncodableValue(595.2756));
    EXPECT_EQ(*field(list[0], "h"), embedding::EncodableValue(841.8898));
    const auto& ops = field(list[0], "ops")->as<std::vector<double>>();
    // First the scale from page units to points.
    ASSERT_GE(ops.size(), 7u);
    // The factor is 595.2756 / 1131, the page width in points over its width in page units, used
    // for both axes with no shift.
    EXPECT_EQ(std::vector<double>(ops.begin(), ops.begin() + 7),
              (std::vector<double>{3, 0.5263267904509285, 0, 0, 0.5263267904509285, 0, 0}));
    const auto& strings = field(list[0], "strings")->as<embedding::EncodableList>();
    std::vector<std::string> texts;
    for (const auto& s : strings) texts.push_back(s.as<std::string>());
    EXPECT_EQ(texts, (std::vector<std::string>{"Plot Report", "Surveyor", "Note"}));
    // The page's own drawing reaches the writer as paths, not as a picture.
    EXPECT_TRUE(field(list[0], "images")->as<embedding::EncodableList>().empty());
}

TEST_F(PrintPdfTest, TheRecordingHoldsTheDrawingInsideTheArea) {
    const DrawingRecording page = recordFreeformPrintPage(h.ws(), preset);
    EXPECT_EQ(page.width(), 595.2756);
    EXPECT_EQ(page.height(), 841.8898);
    // The square's fill colour appears in a fill op.
    bool filled = false;
    const std::vector<double>& ops = page.ops();
    // The list is flat, the numbers of all ops in a row. Looking at every neighbouring pair avoids
    // having to know how long each op is, and the i + 1 form also holds for an empty list.
    for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
        // The colour is the square's brush with full alpha in front; a 32-bit value fits a double
        // exactly, so == is reliable.
        if (ops[i] == 17 && ops[i + 1] == static_cast<double>(0xFFDBEAFEu)) filled = true;
    }
    EXPECT_TRUE(filled);
}

struct FallbackCase {
    const char* name;
    bool registered;
};

// PrintPdfTest already derives from ::testing::Test, so the parameter comes in through the
// interface alone; TestWithParam would add a second Test base.
class PrintPdfFallback : public PrintPdfTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(PrintPdfFallback, ARefusingOrMissingWriterGivesThePicturePdf) {
    // With nothing scripted the call finds no writer, which has to end in the same picture as a
    // refusal.
    if (GetParam().registered) {
        native.fail("quillmark/pdf", "render", "render-failed", "no canvas");
    }
    auto bytes = settle(freeformPrintPdf(h.ws(), preset), 30000);
    ASSERT_FALSE(bytes.hasError()) << errorText(bytes);
    const std::string pdf = textOf(bytes.value());
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    // The picture is the page at 1.5 pixels per unit: 1131 * 1.5 = 1696.5, rounded to 1697, and
    // 1600 * 1.5 = 2400.
    EXPECT_NE(pdf.find("/Width 1697 /Height 2400"), std::string::npos);
    EXPECT_NE(pdf.find("/Filter /DCTDecode"), std::string::npos);
    EXPECT_EQ(pdf.substr(pdf.size() - 7), "\n%%EOF\n");
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PrintPdfFallback,
                         ::testing::Values(FallbackCase{"nativeError", true},
                                           FallbackCase{"noHandler", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintPdfTest, AShortAnswerIsNoPdfAndNotAPicture) {
    // Four bytes are an answer and not a refusal, so the error is reported and the picture
    // fallback stays out.
    native.reply("quillmark/pdf", "render", embedding::EncodableValue(Bytes{'%', 'P', 'D', 'F'}));
    auto bytes = settle(freeformPrintPdf(h.ws(), preset));
    EXPECT_TRUE(failedWith<PdfRenderError>(bytes));
    EXPECT_EQ(errorText(bytes), "PDF তৈরি হয়নি");
}

TEST_F(PrintPdfTest, APaintingFailureIsPassedOnWithoutCallingTheWriter) {
    CanvasLayer failing;
    failing.order = 50;
    failing.paint = [](QPainter&, const FreeformWorkspace&) {
        throw std::runtime_error("layer failed");
    };
    CanvasHarness broken({failing});
    // A usable writer is scripted, so an empty call list shows that the failure came before the
    // writer was reached.
    native.reply("quillmark/pdf", "render", embedding::EncodableValue(Bytes(10, '%')));
    auto bytes = settle(freeformPrintPdf(broken.ws(), preset));
    EXPECT_EQ(errorText(bytes), "layer failed");
    EXPECT_TRUE(native.calls.empty());
}

TEST_F(PrintPdfTest, ThePageImageHasTheSizeOfItsRatio) {
    auto preview = settle(renderPageImage(h.ws(), preset, 0.6));
    ASSERT_FALSE(preview.hasError()) << errorText(preview);
    // 1131 * 0.6 = 678.6 rounds to 679, and 1600 * 0.6 is 960.
    EXPECT_EQ(preview.value().size(), QSize(679, 960));
    // A ratio of 0 leaves no pixels to paint; it ends as an error, not as an empty image.
    auto none = settle(renderPageImage(h.ws(), preset, 0));
    EXPECT_EQ(errorText(none), "Invalid image dimensions.");
    auto full = settle(renderPageImage(h.ws(), preset));
    ASSERT_FALSE(full.hasError());
    // The page's middle lies a little below the middle of the drawing area, but the fitted square
    // is far larger than that gap and still covers it.
    const QImage& image = full.value();
    EXPECT_EQ(image.size(), QSize(1697, 2400));
    // The square's fill in the middle of the drawing area.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0xDB, 0xEA, 0xFE));
}

}  // namespace
}  // namespace quillmark::freeform
