// Reading a produced PDF back: the counts and flags, the verdict, the status texts, the stream
// walk.
#include "tools/print_desk/output/pd_pdf_check.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "export/drawing/pd_image_pdf.h"
#include "pd_output_test_support.h"
#include "tools/print_desk/print_page_names.h"

namespace {

using namespace quillmark::printdesk;

// A PDF text of the given objects (bodies without "n 0 obj"), numbered from 1.
std::string pdfOf(const std::vector<std::string>& objects) {
    // There is no cross-reference table or trailer, so the checks can only work by scanning the
    // text. Objects are numbered by position: the first is "1 0 obj".
    std::string out = "%PDF-1.7\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    return out + "%%EOF\n";
}

std::string stream(const std::string& dictionary, const std::string& data) {
    return dictionary + "\nstream\n" + data + "\nendstream";
}

std::string deflated(const std::string& data) {
    // compressBound gives the largest size the result can have. compress then overwrites size with
    // the real one, and the resize cuts off the unused zero bytes, which would otherwise count in
    // /Length.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// The reference to object 3 is right only where the content is the third object. Several cases put
// it second and still expect the same counts, so the reading may not depend on following this
// reference.
const std::string kPage = "<< /Type /Page /MediaBox [0 0 600 800] /Contents 3 0 R >>";
// Shows text twice, once with Tj and once with TJ, hence the text count of 2 wherever this content
// is read. Its path part gives the count of 4.
const std::string kDrawing =
    "BT /F1 12 Tf (Plot 12) Tj ET\nBT [(A) 20 (B)] TJ ET\n"
    "10 10 m 20 20 l 30 30 40 40 50 50 c 0 0 5 5 re f";

TEST(PdPdfCheck, CountsFlagsAndVerdicts) {
    struct Case {
        const char* name;
        std::string bytes;
        // Filled by position: the PDF flag, the page count, two font flags, then the counts of
        // images, texts, paths and full-page images. A field added in the middle would shift the
        // meaning of each row below.
        PdPdfCheck want;
    };
    // The length comes from the text itself, so editing kDrawing cannot leave a wrong /Length
    // behind.
    const std::string content =
        stream("<< /Length " + std::to_string(kDrawing.size()) + " >>", kDrawing);
    // The first and third rows mark the shortest accepted text: seven bytes are no PDF, the eight
    // of "%PDF-1.4" are one without pages. In the picture rows the matrix before Do is measured
    // against the 600 x 800 media box: 500 wide is too narrow, while the turned picture has sides
    // of length 600 and 800 and covers the page. That row has no image object, so images stays 0
    // while the full-page count is 1: the two are counted separately. The lengths written by hand,
    // 9, 30 and 31, fit their data exactly.
    const std::vector<Case> cases{
        {"seven bytes", "%PDF-1.", PdPdfCheck{}},
        {"not a PDF", "<html>hello</html>", PdPdfCheck{}},
        {"header only", "%PDF-1.4", PdPdfCheck{true, 0, false, false, 0, 0, 0, 0}},
        {"vector page with an embedded font",
         pdfOf({"<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kPage, content,
                "<< /Type /FontDescriptor /FontFile2 9 0 R >>"}),
         PdPdfCheck{true, 1, true, false, 0, 2, 4, 0}},
        {"subset name in lower case counts",
         pdfOf({kPage, content, "<< /Type /Font /BaseFont /ABCDEF+solaimanlipi-Bold >>"}),
         PdPdfCheck{true, 1, false, true, 0, 2, 4, 0}},
        {"compressed content is read",
         pdfOf({kPage, stream("<< /Length " + std::to_string(deflated(kDrawing).size()) +
                                  " /Filter /FlateDecode >>",
                              deflated(kDrawing))}),
         PdPdfCheck{true, 1, false, false, 0, 2, 4, 0}},
        {"broken compressed content is skipped",
         pdfOf({kPage, stream("<< /Length 9 /Filter /FlateDecode >>", "not zlib!")}),
         PdPdfCheck{true, 1, false, false, 0, 0, 0, 0}},
        {"any other filter is not read",
         pdfOf({kPage, stream("<< /Length " + std::to_string(kDrawing.size()) +
                                  " /Filter /ASCIIHexDecode >>",
                              kDrawing)}),
         PdPdfCheck{true, 1, false, false, 0, 0, 0, 0}},
        {"font programs are not content",
         pdfOf({kPage, stream("<< /Length1 400 /Length " + std::to_string(kDrawing.size()) + " >>",
                              kDrawing)}),
         PdPdfCheck{true, 1, false, false, 0, 0, 0, 0}},
        // "/Length 12 0 R": the digits may not be cut short to "1"; the data run to endstream.
        {"an indirect length runs to endstream",
         pdfOf({kPage, stream("<< /Length 12 0 R >>", kDrawing)}),
         PdPdfCheck{true, 1, false, false, 0, 2, 4, 0}},
        {"one picture over the page",
         pdfOf({kPage, "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 >>",
                stream("<< /Length 30 >>", "q 600 0 0 800 0 0 cm /Im1 Do Q")}),
         PdPdfCheck{true, 1, false, false, 1, 0, 0, 1}},
        {"a small picture is not over the page",
         pdfOf({kPage, "<< /Subtype /Image >>",
                stream("<< /Length 30 >>", "q 500 0 0 800 0 0 cm /Im1 Do Q")}),
         PdPdfCheck{true, 1, false, false, 1, 0, 0, 0}},
        {"a rotated picture measures its sides",
         pdfOf({kPage, stream("<< /Length 31 >>", "q 0 600 -800 0 0 0 cm /Im1 Do Q")}),
         PdPdfCheck{true, 1, false, false, 0, 0, 0, 1}},
        {"without a readable media box nothing is over the page",
         pdfOf({"<< /Type /Page /MediaBox [0 0 600] >>",
                stream("<< /Length 30 >>", "q 600 0 0 800 0 0 cm /Im1 Do Q")}),
         PdPdfCheck{true, 1, false, false, 0, 0, 0, 0}},
    };
    // The expectation does not stop the loop, so one run shows every failing row, each with its
    // name and the counts found.
    for (const Case& c : cases) {
        EXPECT_EQ(checkPdfOutput(c.bytes), c.want) << c.name << "\n"
                                                   << pdPdfCheckText(checkPdfOutput(c.bytes));
    }
}

TEST(PdPdfCheck, VerdictAndStatusText) {
    struct Case {
        PdPdfCheck check;
        bool vector;
        const char* message;
    };
    // The message separates cases that vector() does not: a file that is no PDF, a picture page,
    // and a page with text and paths but no font all give false, each with its own text. The last
    // row has 4 texts and 4 paths and fails only because both font flags are off.
    const std::vector<Case> cases{
        {PdPdfCheck{}, false, "PDF ফাইল ঠিকভাবে তৈরি হয়নি"},
        {PdPdfCheck{true, 1, true, false, 0, 3, 9, 0}, true, "ভেক্টর PDF সংরক্ষিত"},
        {PdPdfCheck{true, 1, false, true, 1, 0, 0, 1}, false,
         "PDF ছবি (raster) হিসেবে সংরক্ষিত — লেখা সিলেক্ট করা যাবে না"},
        // A picture page that also shows text is still a vector page.
        {PdPdfCheck{true, 1, true, false, 1, 2, 0, 1}, true, "ভেক্টর PDF সংরক্ষিত"},
        // Two pages, one of them a picture: not every page is one.
        {PdPdfCheck{true, 2, true, false, 1, 0, 5, 1}, true, "ভেক্টর PDF সংরক্ষিত"},
        {PdPdfCheck{true, 1, false, false, 0, 4, 4, 0}, false,
         "PDF সংরক্ষিত — তবে ফন্ট যুক্ত হয়নি, অন্য কম্পিউটার বা ফোনে লেখা ভিন্ন দেখাতে পারে"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check.vector(), c.vector) << pdPdfCheckText(c.check);
        EXPECT_EQ(pdfCheckMessage(c.check), c.message) << pdPdfCheckText(c.check);
    }
}

TEST(PdPdfCheck, StreamWalk) {
    // Each object tests one rule of the walk. The first has a two-byte line break after the
    // keyword and no break before endstream, so only its length of 5 marks where the data end. The
    // second claims 999 bytes, more than the whole text holds.
    const std::string bytes =
        "%PDF-1.7\n"
        "1 0 obj\n<< /Length 5 >>\nstream\r\nABCDEendstream\nendobj\n"
        "2 0 obj\n<< /Length 999 >>\nstream\nxyz\nendstream\nendobj\n"
        "3 0 obj\n<< /Length 3 >>\nstreamXYZ\nendstream\nendobj\n"
        "4 0 obj\n<< /Length 4 0 R >>\nstream\nlast";
    const std::vector<PdfStreamObject> streams = pdfStreams(bytes);
    // Must stop the test when it fails, because the lines below index both streams.
    ASSERT_EQ(streams.size(), 2u);
    // The dictionary text starts right after the object's numbers and ends before the line break
    // that precedes the stream keyword.
    EXPECT_EQ(streams[0].dictionary, " obj\n<< /Length 5 >>");
    EXPECT_EQ(streams[0].data, "ABCDE");
    // A length past the end of the file falls back to the next endstream.
    EXPECT_EQ(streams[1].data, "xyz\n");
    // Object 3 has no line break after its keyword; object 4 has no endstream: the walk stops.
}

TEST(PdPdfCheck, ThePicturePdfIsRecognised) {
    const auto jpeg = pdouttest::encodedPicture(8, 6, qRgb(10, 120, 10), "JPEG");
    const PdBytes pdf = buildImagePagePdfJpeg(jpeg, 6, 8, 841.8898, 595.2756);
    const PdPdfCheck check = checkPdfOutput(pdf);
    // One image drawn over the only page, with no text, path or font, is the pattern that the
    // picture message stands for. It ties the hand-written rows above to what the real picture
    // writer produces.
    EXPECT_EQ(check, (PdPdfCheck{true, 1, false, false, 1, 0, 0, 1}));
    EXPECT_FALSE(check.vector());
    EXPECT_EQ(pdfCheckMessage(check), "PDF ছবি (raster) হিসেবে সংরক্ষিত — লেখা সিলেক্ট করা যাবে না");
}

}  // namespace
