// A real Print Desk page through the built plug-in's PDF writer: a box, a line of Latin text
// and digits, and a turned, half transparent picture. qpdf checks the file, pdffonts its embedded
// subset font, pdftotext the text; the read-back check calls it a vector PDF, and a picture PDF of
// the same page is told apart.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "export/drawing/pd_image_pdf.h"
#include "pd_output_test_support.h"
#include "tests/app/export/report/pdf_plugin_fixture.h"
#include "tests/support/outside_tools.h"
#include "tools/print_desk/output/pd_pdf_check.h"
#include "tools/print_desk/output/pd_pdf_fold.h"
#include "tools/print_desk/output/pd_pdf_output.h"
#include "tools/print_desk/print_page_names.h"

namespace {

using namespace quillmark;
using namespace quillmark::printdesk;
namespace qmt = quillmark::testing;

class PdPdfNative : public qmt::PdfPluginFixture {
  protected:
    // Text is measured while the page is recorded: fonts need the GUI application.
    void SetUp() override {
        qmt::ensureApp();
        qmt::PdfPluginFixture::SetUp();
    }
};

TEST_F(PdPdfNative, ATwoElementPageIsAVectorPdf) {
    if (const QString tool = pdouttest::missingTool({"qpdf", "pdffonts", "pdftotext"});
        !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    PdDocument page = pdouttest::twoElementPage();
    // A picture, half transparent and turned, travels as an image of the page.
    page.elements.emplace_back(PdJson{
        {"id", "logo"},
        {"type", "image"},
        {"x", 500},
        {"y", 100},
        {"w", 80},
        {"h", 40},
        {"rotation", 30},
        {"opacity", 0.5},
        {"src", pdouttest::dataUrl("image/png",
                                   pdouttest::encodedPicture(20, 10, qRgb(200, 0, 0), "PNG"))}});
    auto rendered = qmt::settle(renderPdf(page), 60000);
    ASSERT_FALSE(rendered.hasError()) << qmt::errorText(rendered);
    const PdBytes& pdf = rendered.value();
    ASSERT_TRUE(pdouttest::startsWith(pdf, "%PDF-"));
    EXPECT_EQ(pdouttest::text(pdf).find("/DCTDecode"), std::string::npos)
        << "the writer answered: no picture fallback";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("page.pdf");
    pdouttest::writeFile(path, pdf);
    const pdouttest::ToolRun check = pdouttest::runTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    // Every font is embedded and cut down to a subset.
    const pdouttest::ToolRun fonts = pdouttest::runTool("pdffonts", {path});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.out.toStdString();
    const QStringList lines = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.out.toStdString();
    for (const QString& line : lines) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5) << line.toStdString();
        EXPECT_TRUE(columns[0].contains('+')) << "subset: " << line.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << line.toStdString();
    }

    const pdouttest::ToolRun text = pdouttest::runTool("pdftotext", {path, "-"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains("Plot 1234 area 56.78")) << text.out.toStdString();

    const PdPdfCheck verdict = checkPdfOutput(pdf);
    EXPECT_TRUE(verdict.pdf);
    EXPECT_EQ(verdict.pages, 1);
    EXPECT_TRUE(verdict.font);
    EXPECT_GE(verdict.text, 1);
    EXPECT_GE(verdict.paths, 1);
    EXPECT_EQ(verdict.images, 1);
    EXPECT_EQ(verdict.fullPageImages, 0);
    EXPECT_TRUE(verdict.vector()) << pdPdfCheckText(verdict);
    EXPECT_EQ(pdfCheckMessage(verdict), "ভেক্টর PDF সংরক্ষিত");

    // The same page as a picture PDF reads back as one.
    PdImageCache images;
    auto picture = qmt::settle(rasterPdf(images, recordPage(page), pdfPageSize(page)), 60000);
    ASSERT_FALSE(picture.hasError()) << qmt::errorText(picture);
    const PdPdfCheck pictured = checkPdfOutput(picture.value());
    EXPECT_FALSE(pictured.vector()) << pdPdfCheckText(pictured);
    EXPECT_EQ(pdfCheckMessage(pictured),
              "PDF ছবি (raster) হিসেবে সংরক্ষিত — লেখা সিলেক্ট করা যাবে না");
    images.dispose();
}

}  // namespace

namespace {

// The picture PDF's information texts read back as written, Bengali included.
TEST(PdImagePdfInformation, PdfinfoReadsTheTitleAndProducerAsTyped) {
    if (const QString tool = pdouttest::missingTool({"qpdf", "pdfinfo"}); !tool.isEmpty()) {
        QM_OUTSIDE_TOOL_MISSING(tool.toStdString());
    }
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    const quillmark::printdesk::PdBytes jpeg(encoded.begin(), encoded.end());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        std::string title;
        std::string producer;
    };
    for (const Case& c : {Case{"Print Desk", "Quillmark Print Desk"},
                          Case{"দাগ (১২৩) নকশা", "Quillmark \\ (Print) Desk"}}) {
        SCOPED_TRACE(c.title);
        const quillmark::printdesk::ImagePdfInformation information{c.title, c.producer};
        const quillmark::printdesk::PdBytes pdf =
            quillmark::printdesk::writeImagePagePdf(jpeg, 6, 8, "80", "60", &information);
        const QString path = dir.filePath("picture.pdf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(pdf.data()), qint64(pdf.size()));
        file.close();
        const pdouttest::ToolRun check = pdouttest::runTool("qpdf", {"--check", path});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        const pdouttest::ToolRun info = pdouttest::runTool("pdfinfo", {"-enc", "UTF-8", path});
        ASSERT_EQ(info.exitCode, 0) << info.out.toStdString();
        const auto field = [&](const char* name) {
            const QRegularExpression line(QString::fromLatin1(name) + ":\\s+([^\n]*)\n");
            return info.out.contains(line) ? line.match(info.out).captured(1).toStdString()
                                           : std::string("(none)");
        };
        EXPECT_EQ(field("Title"), c.title) << info.out.toStdString();
        EXPECT_EQ(field("Producer"), c.producer) << info.out.toStdString();
    }
}

}  // namespace
