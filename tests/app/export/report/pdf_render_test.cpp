// Pages on their way to the native PDF writer: the serialised page map, the "render" call on a
// fake native side, and the failures of a missing or too short answer.
#include "export/report/pdf_render.h"

#include "export/report/calculator_report_pdf.h"
#include "tests/app/storage/files/storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small page with each kind of content the map carries: two texts, a filled path and an image.
// The image is just the first four bytes of the PNG signature, enough to follow them into the map.
DrawingRecording samplePage() {
    DrawingRecording page = createDrawingRecording(595.2756, 841.8898);
    page.addText("জমি", {40, 60}, 0xFF0F172Au, 12);
    PathOps box;
    box.addRect({40, 70, 100, 90});
    page.addPath(box, 0xFFF1F5F9u);
    page.addImage(Bytes{0x89, 'P', 'N', 'G'}, {0, 0, 10, 10});
    page.addText("Plot 7", {40, 100}, 0xFF64748Bu, 9, PdfTextFont::bold, PdfTextAlign::right);
    return page;
}

TEST(PdfRenderPages, APageIsAMapOfSizeOpsStringsAndImages) {
    const DrawingRecording page = samplePage();
    const EncodableValue value = serializeDrawingRecording(page);
    ASSERT_TRUE(value.is<EncodableMap>());
    const auto& map = value.as<EncodableMap>();
    // The exact count also catches a sixth key that the lookups below would miss.
    EXPECT_EQ(map.size(), 5u);
    EXPECT_EQ(*embedding::findStringKey(value, "w"), EncodableValue(595.2756));
    EXPECT_EQ(*embedding::findStringKey(value, "h"), EncodableValue(841.8898));
    const EncodableValue* ops = embedding::findStringKey(value, "ops");
    ASSERT_TRUE(ops && ops->is<std::vector<double>>()) << "a packed float64 list";
    // The numbers must arrive unchanged and in order; strings and images travel in lists of their
    // own, next to the ops.
    EXPECT_EQ(ops->as<std::vector<double>>(), page.ops());
    EXPECT_EQ(*embedding::findStringKey(value, "strings"),
              EncodableValue(EncodableList{"জমি", "Plot 7"}));
    EXPECT_EQ(*embedding::findStringKey(value, "images"),
              EncodableValue(EncodableList{Bytes{0x89, 'P', 'N', 'G'}}));
}

// GoogleTest builds a new fixture for each test, so scripted answers and recorded calls do not
// carry over from one test to the next.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureCoreApp(); }
    ScriptedNative native;
};

TEST_F(RenderTest, SendsEveryPageAndAnswersThePdfBytes) {
    const Bytes pdf{'%', 'P', 'D', 'F', '-', '1', '.', '7'};
    native.reply("quillmark/pdf", "render", EncodableValue(pdf));
    // The second page is empty and has another size, so a lost page or a changed order shows in
    // the arguments.
    const std::vector<DrawingRecording> pages{samplePage(), createDrawingRecording(10, 20)};
    auto bytes = settle(renderVectorPdf(pages));
    ASSERT_FALSE(bytes.hasError()) << errorText(bytes);
    EXPECT_EQ(bytes.value(), pdf);
    ASSERT_EQ(native.calls.size(), 1u);
    EXPECT_EQ(native.calls[0].method, "render");
    // The call carries one map whose only key is "pages", with the pages serialised in the order
    // given.
    EXPECT_EQ(native.calls[0].arguments,
              EncodableValue(
                  EncodableMap{{"pages", EncodableList{serializeDrawingRecording(pages[0]),
                                                       serializeDrawingRecording(pages[1])}}}));
}

// An answer counts as a PDF only if it is a byte list of at least five bytes. The text is long
// enough but has the wrong type, and so has the list of numbers.
TEST_F(RenderTest, AMissingOrTooShortAnswerIsNoPdf) {
    const std::pair<const char*, EncodableValue> answers[] = {
        {"nothing", EncodableValue()},
        {"no bytes", EncodableValue(Bytes{})},
        {"four bytes", EncodableValue(Bytes{'%', 'P', 'D', 'F'})},
        {"a text", EncodableValue("%PDF-1.7 ...")},
        {"a list", EncodableValue(EncodableList{int32_t{37}, int32_t{80}})},
    };
    for (const auto& [name, answer] : answers) {
        native.reply("quillmark/pdf", "render", answer);
        auto bytes = settle(renderVectorPdf({samplePage()}));
        EXPECT_TRUE(failedWith<PdfRenderError>(bytes)) << name;
        EXPECT_EQ(errorText(bytes), "PDF তৈরি হয়নি") << name;
    }
    // Five bytes are the lower limit: "%PDF" fails above, while "%PDF-" passes although no
    // document follows.
    native.reply("quillmark/pdf", "render", EncodableValue(Bytes{'%', 'P', 'D', 'F', '-'}));
    EXPECT_EQ(settle(renderVectorPdf({samplePage()})).value().size(), 5u) << "five bytes pass";
}

// An error from the native side keeps its own type and message; it is not turned into the
// PdfRenderError used for unusable answers.
TEST_F(RenderTest, ANativeErrorPassesThrough) {
    native.fail("quillmark/pdf", "render", "pdf-failed", "bad pdf op at 12");
    auto bytes = settle(renderVectorPdf({samplePage()}));
    EXPECT_TRUE(failedWith<storage::NativeCallError>(bytes));
    EXPECT_EQ(errorText(bytes), "bad pdf op at 12");
}

}  // namespace
