// The image-page PDF writer: the file's objects, cross-reference table and trailer read back
// byte for byte, the safe title, and real JPEG pages judged by qpdf and pdfimages.
#include "export/report/image_page_pdf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/outside_tools.h"

using quillmark::report::buildImagePagePdf;
using quillmark::report::buildImagePagePdfWithInfo;
using quillmark::report::ImagePage;
using quillmark::report::imagePagePdfTitle;

namespace {

// The body of object `number` as written between "N 0 obj\n" and "\nendobj\n"; empty when absent.
QByteArray objectBody(const QByteArray& pdf, int number) {
    // The newline in front keeps a search for object 1 from stopping inside "11 0 obj". Object 1
    // itself is still found, because the "%PDF-1.4" line ends in a newline.
    const QByteArray head = "\n" + QByteArray::number(number) + " 0 obj\n";
    const qsizetype start = pdf.indexOf(head);
    if (start < 0) return {};
    const qsizetype bodyStart = start + head.size();
    // The first "endobj" line after the head ends the body. This works for the fake images because
    // awkwardBytes holds "endstream" but never "endobj".
    const qsizetype end = pdf.indexOf("\nendobj\n", bodyStart);
    if (end < 0) return {};
    return pdf.mid(bodyStart, end - bodyStart);
}

// What readXref could read. `at` stays -1 when there is no "startxref"; `size` counts the free
// entry 0 as well, so a complete table has size - 1 offsets and offsets[i] belongs to object i +
// 1.
struct Xref {
    qsizetype at = -1;
    int size = 0;
    std::vector<qsizetype> offsets;
};

// Reads the cross-reference table at the offset named after "startxref".
Xref readXref(const QByteArray& pdf) {
    // Each early return hands back what was read so far. A damaged table therefore shows up as a
    // wrong size or too few offsets, and callers must compare both before they index the offsets.
    Xref xref;
    const qsizetype marker = pdf.lastIndexOf("startxref\n");
    if (marker < 0) return xref;
    // "startxref\n" is 10 bytes long, so the decimal offset begins right behind it.
    const qsizetype numberStart = marker + 10;
    xref.at = pdf.mid(numberStart, pdf.indexOf('\n', numberStart) - numberStart).toLongLong();
    if (pdf.mid(xref.at, 7) != "xref\n0 ") return xref;
    qsizetype pos = xref.at + 7;
    const qsizetype lineEnd = pdf.indexOf('\n', pos);
    xref.size = pdf.mid(pos, lineEnd - pos).toInt();
    pos = lineEnd + 1;
    // Every table entry is exactly 20 bytes: 10 digits, a space, 5 digits, a space, a letter, a
    // space and a newline. Entry 0 is the head of the free list and gets no slot in `offsets`.
    if (pdf.mid(pos, 20) != "0000000000 65535 f \n") return xref;
    pos += 20;
    for (int i = 1; i < xref.size; ++i, pos += 20) {
        const QByteArray entry = pdf.mid(pos, 20);
        // Past the end of the file mid() gives a short or empty array, which fails this check too,
        // so a size that is too large ends the loop.
        if (!entry.endsWith(" 00000 n \n")) return xref;
        xref.offsets.push_back(entry.left(10).toLongLong());
    }
    return xref;
}

// A fake JPEG holding bytes a text writer would be tempted to escape or convert.
QByteArray awkwardBytes(char seed) {
    // The length is passed because the bytes contain a NUL, at which a plain C string would stop.
    // With the seed and the two closing bytes each fake image is 21 bytes long.
    QByteArray bytes("\xFF\xD8(x)\\\r\n\0endstream\n", 18);
    bytes.append(seed);
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

// Encodes a one-colour image for the outside tools, which need data they can really decode. RGB32
// has no alpha channel, which fits the three 8-bit components that pdfimages is expected to list.
QByteArray realJpeg(int width, int height, Qt::GlobalColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// One parameter set: the number of pages and the page references expected in the page tree's
// /Kids.
struct Layout {
    int pages;
    QByteArray kids;
};

class ImagePagePdfLayout : public ::testing::TestWithParam<Layout> {};

// Page i takes three objects in a row: 3i + 3 for the page, 3i + 4 for its image and 3i + 5 for
// its drawing. Two pages fill objects 3 to 8, so the info object is 9 and the table size 10.
TEST_P(ImagePagePdfLayout, ObjectsAreNumberedPerPageAndTheInfoComesLast) {
    const Layout layout = GetParam();
    std::vector<ImagePage> pages;
    for (int i = 0; i < layout.pages; ++i) {
        // Seed, width and height all differ from page to page (1240 × 1754, then 1241 × 1753), so
        // swapped pages or swapped sides cannot go unnoticed.
        pages.push_back({awkwardBytes(static_cast<char>('a' + i)), 1240 + i, 1754 - i});
    }
    const QByteArray pdf = buildImagePagePdfWithInfo(pages, "Tetrawise main plot report");
    const int n = layout.pages;

    ASSERT_TRUE(pdf.startsWith("%PDF-1.4\n1 0 obj\n"));
    EXPECT_EQ(objectBody(pdf, 1), "<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(objectBody(pdf, 2), "<< /Type /Pages /Count " + QByteArray::number(n) + " /Kids [" +
                                      layout.kids + "] >>");
    for (int i = 0; i < n; ++i) {
        // The image's object number doubles as its resource name: Im4 on the first page, Im7 on
        // the second. The page's resources and its drawing have to agree on it.
        const QByteArray k = QByteArray::number(3 * i + 4);
        EXPECT_EQ(objectBody(pdf, 3 * i + 3),
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << "
                  "/XObject << /Im" +
                      k + " " + k + " 0 R >> >> /Contents " + QByteArray::number(3 * i + 5) +
                      " 0 R >>");
        const QByteArray jpeg = pages[static_cast<std::size_t>(i)].jpeg;
        // The image must be stored byte for byte. Any escaping or line-end conversion would change
        // both /Length and the stream compared here.
        EXPECT_EQ(objectBody(pdf, 3 * i + 4),
                  "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(1240 + i) +
                      " /Height " + QByteArray::number(1754 - i) +
                      " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                      QByteArray::number(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream");
        // An image is drawn into a unit square, and this matrix stretches that square over the
        // whole page, whatever the pixel sizes are.
        const QByteArray drawing = "q 595.28 0 0 841.89 0 0 cm /Im" + k + " Do Q";
        EXPECT_EQ(objectBody(pdf, 3 * i + 5), "<< /Length " + QByteArray::number(drawing.size()) +
                                                  " >>\nstream\n" + drawing + "\nendstream");
    }
    EXPECT_EQ(objectBody(pdf, 3 * n + 3),
              "<< /Title (Tetrawise main plot report) /Producer (Quillmark Tetrawise) >>");

    const Xref xref = readXref(pdf);
    // /Size is one more than the highest object number. One page gives objects 1 to 6, hence a
    // size of 7 and 6 offsets.
    ASSERT_EQ(xref.size, 3 * n + 4);
    ASSERT_EQ(static_cast<int>(xref.offsets.size()), 3 * n + 3);
    // The header "%PDF-1.4\n" is 9 bytes long, so object 1 starts at byte 9.
    EXPECT_EQ(xref.offsets.front(), 9);
    // Skips "xref\n0 " (7), the digits of the size, their newline (1) and the free entry (20). The
    // raw text is compared because reading the number would hide missing zero padding.
    EXPECT_EQ(pdf.mid(xref.at + 7 + QByteArray::number(xref.size).size() + 1 + 20, 20),
              "0000000009 00000 n \n");
    for (int i = 0; i < xref.size - 1; ++i) {
        const QByteArray head = QByteArray::number(i + 1) + " 0 obj\n";
        // An offset has to point at the first digit of the object number, not at the newline
        // before it.
        EXPECT_EQ(pdf.mid(xref.offsets[static_cast<std::size_t>(i)], head.size()), head)
            << "object " << i + 1;
    }
    // The last object ends right where the table starts.
    EXPECT_EQ(pdf.lastIndexOf("\nendobj\n", xref.at) + 8, xref.at);
    const QByteArray size = QByteArray::number(3 * n + 4);
    const QByteArray info = QByteArray::number(3 * n + 3);
    EXPECT_TRUE(pdf.endsWith("trailer\n<< /Size " + size + " /Root 1 0 R /Info " + info +
                             " 0 R >>\nstartxref\n" + QByteArray::number(xref.at) + "\n%%EOF\n"));
}

// The references in /Kids step by three, since an image and a drawing follow each page object.
INSTANTIATE_TEST_SUITE_P(PageCounts, ImagePagePdfLayout,
                         ::testing::Values(Layout{1, "3 0 R"}, Layout{2, "3 0 R 6 0 R"},
                                           Layout{3, "3 0 R 6 0 R 9 0 R"}));

TEST(ImagePagePdf, WithoutInfoTheTrailerNamesNoInfoAndTheObjectsAreTheSame) {
    const std::vector<ImagePage> pages = {{awkwardBytes('x'), 10, 20}, {awkwardBytes('y'), 30, 40}};
    const QByteArray plain = buildImagePagePdf(pages);
    const QByteArray withInfo = buildImagePagePdfWithInfo(pages, "T");

    // Catalog, page tree and two pages of three objects make 8. Number 9 would be the info object,
    // which must be absent here.
    EXPECT_EQ(plain.count(" 0 obj\n"), 8);
    EXPECT_EQ(objectBody(plain, 9), QByteArray());
    EXPECT_EQ(plain.indexOf("/Info"), -1);
    const Xref xref = readXref(plain);
    ASSERT_EQ(xref.size, 9);
    EXPECT_TRUE(plain.endsWith("trailer\n<< /Size 9 /Root 1 0 R >>\nstartxref\n" +
                               QByteArray::number(xref.at) + "\n%%EOF\n"));
    // Up to the end of the last page's objects both files are the same bytes.
    EXPECT_EQ(plain.left(xref.at), withInfo.left(xref.at));
    // Compares the objects one by one as well, so that a failure names the one that differs.
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(objectBody(plain, i), objectBody(withInfo, i));
}

TEST(ImagePagePdf, NoPagesStillMakesAWellFormedFile) {
    const QByteArray pdf = buildImagePagePdf({});
    EXPECT_EQ(objectBody(pdf, 2), "<< /Type /Pages /Count 0 /Kids [] >>");
    // Entry 0, the catalog and the empty page tree.
    EXPECT_EQ(readXref(pdf).size, 3);
}

// A title and the exact PDF string expected for it, delimiters included.
struct TitleCase {
    QString title;
    QByteArray written;
};

class ImagePagePdfTitleForm : public ::testing::TestWithParam<TitleCase> {};

// Printable ASCII stays a literal string; anything else is UTF-16 big-endian with its mark.
TEST_P(ImagePagePdfTitleForm, PrintableAsciiIsLiteralAndAnythingElseIsUtf16) {
    // The form is checked alone and again inside the info object, which is number 3 · 1 + 3 = 6
    // for a single page.
    const TitleCase c = GetParam();
    EXPECT_EQ(imagePagePdfTitle(c.title), c.written);
    const QByteArray pdf = buildImagePagePdfWithInfo({{awkwardBytes('t'), 1, 1}}, c.title);
    EXPECT_EQ(objectBody(pdf, 6), "<< /Title " + c.written + " /Producer (Quillmark Tetrawise) >>");
}

// One character outside printable ASCII switches the whole title to UTF-16, even a tab. U+1F4D0
// becomes the surrogate pair D83D DCD0. In a literal string the backslash and the parentheses are
// escaped, while "~" and a trailing space stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Titles, ImagePagePdfTitleForm,
    ::testing::Values(TitleCase{"Tetrawise main plot report", "(Tetrawise main plot report)"},
                      // জমি (ভাগ): vowel sign and parentheses kept as code units.
                      TitleCase{QString::fromUtf8("জমি (ভাগ)"),
                                "<FEFF099C09AE09BF0020002809AD09BE09970029>"},
                      TitleCase{"a\\b(c)~ ", "(a\\\\b\\(c\\)~ )"},
                      TitleCase{QString::fromUtf8("tab\there\xF0\x9F\x93\x90"),
                                "<FEFF00740061006200090068006500720065D83DDCD0>"},
                      TitleCase{"", "()"}));

// True when every named program is found on the search path; the first one missing ends the
// search.
bool haveTools(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    }
    return true;
}

QString toolOutput(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(program, arguments);
    // Allows a slow tool 60 seconds instead of the 30 that Qt waits by default.
    process.waitForFinished(60000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Joins both channels, standard output first, so that a message is found on whichever one the
    // tool writes it to.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

TEST(ImagePagePdfOutside, RealJpegPagesPassQpdfAndPdfimagesSeesTheirSizes) {
    if (!haveTools({"qpdf", "pdfimages", "pdfinfo"}))
        QM_OUTSIDE_TOOL_MISSING("qpdf, pdfimages or pdfinfo");
    // One upright and one wide image of different sizes, so the tools can tell the pages apart.
    const std::vector<ImagePage> pages = {{realJpeg(124, 175, Qt::red), 124, 175},
                                          {realJpeg(60, 40, Qt::blue), 60, 40}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool info : {false, true}) {
        const QString path = dir.filePath(info ? "with_info.pdf" : "plain.pdf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(info ? buildImagePagePdfWithInfo(pages, QString::fromUtf8("Plot (জমি) 7"))
                        : buildImagePagePdf(pages));
        // Closing flushes the buffered bytes; the tools open the file by its path and would
        // otherwise see an incomplete one.
        file.close();

        int code = -1;
        const QString check = toolOutput("qpdf", {"--check", path}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();
        EXPECT_TRUE(check.contains("No syntax or stream encoding errors")) << check.toStdString();

        const QString list = toolOutput("pdfimages", {"-list", path}, &code);
        EXPECT_EQ(code, 0);
        // The row reads page 1, image 0, its pixel size, rgb with 3 components of 8 bits, encoding
        // jpeg. The last column shows that the image is still stored as a JPEG.
        EXPECT_TRUE(list.contains(
            QRegularExpression(R"(\n\s*1\s+0\s+image\s+124\s+175\s+rgb\s+3\s+8\s+jpeg)")))
            << list.toStdString();
        EXPECT_TRUE(list.contains(
            QRegularExpression(R"(\n\s*2\s+1\s+image\s+60\s+40\s+rgb\s+3\s+8\s+jpeg)")))
            << list.toStdString();

        const QString meta = toolOutput("pdfinfo", {path}, &code);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(meta.contains(QRegularExpression(R"(Pages:\s+2\n)")));
        EXPECT_TRUE(meta.contains(QRegularExpression(R"(Page size:\s+595.28 x 841.89 pts \(A4\))")))
            << meta.toStdString();
        // pdfinfo shows the title as typed.
        EXPECT_EQ(
            meta.contains(QRegularExpression(QString::fromUtf8(R"(Title:\s+Plot \(জমি\) 7\n)"))),
            info)
            << meta.toStdString();
        // Comparing with `info` tests both directions: title and producer appear in the file with
        // info and are absent from the plain one.
        EXPECT_EQ(meta.contains(QRegularExpression(R"(Producer:\s+Quillmark Tetrawise\n)")), info);
    }
}

}  // namespace
