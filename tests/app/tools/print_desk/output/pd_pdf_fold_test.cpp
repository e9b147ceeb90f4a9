// Folding a Print Desk display list into the native writer's page: groups become save and
// restore with their opacity in the colours, transforms concats, clips the path's box, pictures
// their encoded bytes; and the page scaled from page units onto the paper's points.
#include "tools/print_desk/output/pd_pdf_fold.h"

#include <gtest/gtest.h>

#include "export/drawing/vector_path.h"
#include "pd_output_test_support.h"
#include "tools/print_desk/print_page_names.h"

namespace {

using namespace quillmark;
using namespace quillmark::printdesk;
using pdouttest::dataUrl;
using pdouttest::encodedPicture;

VectorPath box(double x, double y, double w, double h) {
    return vpath::rectPath(PdVecRect{x, y, w, h});
}

// The operations are plain numbers, with texts and picture bytes kept in lists of their own.
// Comparing the operations alone would miss a wrong text or a wrong picture; separate expectations
// also show which part differs.
void expectSame(const DrawingRecording& got, const DrawingRecording& want) {
    EXPECT_EQ(got.width(), want.width());
    EXPECT_EQ(got.height(), want.height());
    EXPECT_EQ(got.ops(), want.ops());
    EXPECT_EQ(got.strings(), want.strings());
    EXPECT_EQ(got.images(), want.images());
}

TEST(PdPdfFold, GroupsTransformsClipsTextsAndPicturesBecomeWriterOps) {
    // The same bytes go into the key and into the expected recording, so the test also proves that
    // a PNG passes through without being encoded again.
    const std::vector<std::uint8_t> png = encodedPicture(4, 3, qRgb(200, 10, 10), "PNG");
    const std::string pngKey = dataUrl("image/png", png);

    PathOp path;
    path.path = box(1, 2, 30, 40);
    path.fill = 0xFF112233u;
    // Already half transparent, so that the group's opacity has to be multiplied with the colour's
    // own alpha and cannot simply replace it.
    path.stroke = 0x80FFFFFFu;
    path.strokeWidth = 2;
    path.cap = StrokeCap::round;
    path.join = StrokeJoin::bevel;
    path.dash = std::vector<double>{3, 1};
    TextOp label;
    label.text = "Plot 12";
    label.x = 5;
    label.y = 9;
    label.size = 14;
    label.colour = 0xFF000000u;
    label.bold = true;
    label.align = PdTextAlign::centre;
    label.halo = 0xFFFFFFFFu;
    label.haloWidth = 1.5;
    PathOp inner;
    inner.path = box(0, 0, 2, 2);
    inner.fill = 0xFF000000u;

    // Only an OpacityOp opens a group here; the transform and the clip apply inside the group that
    // is open. The list therefore holds three groups: one at 0.5, one nested in it, and a last one
    // that is never closed.
    const VectorOpList ops{
        OpacityOp{0.5},
        TransformOp{1, 0, 0, 1, 10, 20},
        ClipOp{box(5, 6, 50, 40), false},
        path,
        label,
        ImageOp{pngKey, PdVecRect{10, 10, 40, 30}},
        OpacityOp{0.5},  // nested: a quarter in all
        inner,
        RestoreOp{},
        RestoreOp{},
        RestoreOp{},   // no group open: ignored
        OpacityOp{1},  // left open: closed at the end
        TransformOp{2, 0, 0, 2, 0, 0},
    };
    DrawingRecording got = createDrawingRecording(100, 50);
    recordCanvas(got, ops);

    DrawingRecording want = createDrawingRecording(100, 50);
    want.save();
    want.concat(1, 0, 0, 1, 10, 20);
    // The writer takes edges where the box has a corner and a size: 5 + 50 = 55 and 6 + 40 = 46.
    want.clipRect(PageRect{5, 6, 55, 46});
    // 255 x 0.5 = 127.5 rounds to 128; 128 x 0.5 = 64.
    want.addPath(pathOpsOf(path.path), 0x80112233u, false, 0x40FFFFFFu, 2, StrokeCap::round,
                 StrokeJoin::bevel, {3, 1});
    // The halo fades with the letters: both colours are opaque in the label and come out with
    // alpha 0x80. Position, size and halo width stay as given, since the transform is recorded
    // separately.
    want.addText("Plot 12", PagePoint{5, 9}, 0x80000000u, 14, PdfTextFont::bold,
                 PdfTextAlign::centre, 0x80FFFFFFu, 1.5);
    want.addImage(png, PageRect{10, 10, 50, 40});
    want.save();
    want.addPath(pathOpsOf(inner.path), 0x40000000u);  // 255 x 0.25 = 63.75 -> 64
    // Ends the nested group, and the next one the outer group. The third RestoreOp leaves no
    // trace, as one more restore would unbalance the writer's stack.
    want.restore();
    want.restore();
    // A group at full opacity still gets its own save, otherwise the doubling below could not be
    // undone by the closing restore.
    want.save();
    want.concat(2, 0, 0, 2, 0, 0);
    want.restore();
    expectSame(got, want);
}

TEST(PdPdfFold, PicturesTheWriterCannotTakeAreConvertedOrLeftOut) {
    const std::vector<std::uint8_t> bmp = encodedPicture(3, 3, qRgb(0, 0, 255), "BMP");
    // Without a BMP encoder the key would hold no picture, and the conversion row would fail for
    // the wrong reason.
    ASSERT_FALSE(bmp.empty());
    const std::vector<std::uint8_t> jpeg = encodedPicture(3, 3, qRgb(0, 0, 255), "JPEG");
    struct Case {
        std::string key;
        const char* expectedMagic;  // null: no picture op at all
    };
    // What counts is whether the bytes can be decoded, not the type named in the key: the third
    // key says PNG but carries words. A web address and an SVG are left out too.
    const std::vector<Case> cases{
        {dataUrl("image/jpeg", jpeg), "\xFF\xD8\xFF"},
        {dataUrl("image/bmp", bmp), "\x89PNG\r\n\x1a\n"},         // re-encoded for the writer
        {"data:image/png;base64,bm90IGEgcGljdHVyZQ==", nullptr},  // "not a picture"
        {"https://example.org/logo.png", nullptr},
        {"data:image/svg+xml;base64,PHN2Zy8+", nullptr},
    };
    for (const Case& c : cases) {
        DrawingRecording got = createDrawingRecording(10, 10);
        recordCanvas(got, {ImageOp{c.key, PdVecRect{0, 0, 5, 5}}});
        if (c.expectedMagic == nullptr) {
            EXPECT_TRUE(got.ops().empty()) << c.key;
            // The bytes must be absent as well, or a picture that no operation draws would still
            // travel to the writer.
            EXPECT_TRUE(got.images().empty()) << c.key;
            continue;
        }
        ASSERT_EQ(got.images().size(), 1u) << c.key;
        EXPECT_TRUE(pdouttest::startsWith(got.images()[0], c.expectedMagic)) << c.key;
        // The last four numbers are the rectangle asked for. They are the same for the JPEG and
        // the converted BMP, so converting does not change where the picture lands.
        EXPECT_EQ(got.ops(), (std::vector<double>{30, 0, 0, 0, 5, 5}));
    }
}

TEST(PdPdfFold, ThePageIsScaledOntoThePapersPoints) {
    struct Case {
        PdPaper paper;
        bool landscape;
    };
    for (const Case c :
         {Case{PdPaper::a4, false}, Case{PdPaper::a3, true}, Case{PdPaper::legal, false}}) {
        PdDocumentInit init;
        init.paper = c.paper;
        init.landscape = c.landscape;
        const PdDocument page = PdDocument::create(init);
        const PdPaperData& paper = dataOf(c.paper);
        // The paper table holds upright sizes, so a landscape page exchanges the two.
        const double pointsW = c.landscape ? paper.pageHeightPt : paper.pageWidthPt;
        const double pointsH = c.landscape ? paper.pageWidthPt : paper.pageHeightPt;
        EXPECT_EQ(pdfPageSize(page), (PdPageSize{pointsW, pointsH}));

        // Built by hand with a single box as large as the page, so the result depends only on the
        // scaling and not on how a page is drawn.
        PageRecording recording;
        recording.size = page.pageSize();
        PathOp white;
        white.path = box(0, 0, recording.size.width, recording.size.height);
        white.fill = 0xFFFFFFFFu;
        recording.ops = {white};
        const DrawingRecording got = toDrawingRecording(page, recording);

        DrawingRecording want = createDrawingRecording(pointsW, pointsH);
        want.save();
        // Each direction has its own factor, points divided by page units, so the page's far
        // corner lands exactly on the paper's corner. The box itself stays in page units.
        want.scale(pointsW / recording.size.width, pointsH / recording.size.height);
        want.addPath(pathOpsOf(white.path), 0xFFFFFFFFu);
        want.restore();
        expectSame(got, want);
        // Landscape pages are wider than high in points too.
        EXPECT_EQ(got.width() > got.height(), c.landscape);
    }
}

}  // namespace
