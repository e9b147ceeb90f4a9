/*
 * Writes small PDF files as text in memory and gives the engine tests their engine folder and
 * pixel helpers. A page's content comes from fillRect, and the document functions turn pages into
 * numbered objects in a PdfBuilder, whose build step adds the cross-reference table once all
 * bodies are known. Objects that refer to each other get their numbers reserved first and their
 * bodies set later. The document with a false table entry is written without the builder, which
 * records only true offsets.
 */
#include "tests/plugin/pdf/pdf_fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_engine_api.h"

namespace quillmark::pdftest {

namespace {

// Fixed notation, because PDF numbers have no exponent form: 595.3 becomes "595.3000".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace

// The new size is the new object's number, so the first is 1. The body stays empty until set()
// fills it, and build() writes whatever is there.
int PdfBuilder::reserve() {
    bodies_.emplace_back();
    return static_cast<int>(bodies_.size());
}

void PdfBuilder::set(int object, std::string body) {
    // Numbers count from 1 and the vector from 0. A number that was never reserved makes at()
    // throw, 0 included, since -1 turns into a huge index.
    bodies_.at(static_cast<size_t>(object - 1)) = std::move(body);
}

int PdfBuilder::add(std::string body) {
    const int object = reserve();
    set(object, std::move(body));
    return object;
}

// /Length counts the data alone, not the newline before endstream: "0 1 0 rg 0 0 60 40 re f" gives
// 23.
int PdfBuilder::addStream(const std::string& entries, const std::string& data) {
    return add("<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
               data + "\nendstream");
}

std::vector<uint8_t> PdfBuilder::build(int catalog) const {
    // The second line is a comment of bytes above 127, the customary sign that the file is binary.
    // The two lines take 15 bytes, so object 1 starts at offset 15.
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        // Taken before the object is appended, so that the offset points at its "N 0 obj" line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // The table opens with the free entry of object 0, hence one entry more than there are bodies.
    out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[24];
        // Every entry must be exactly 20 bytes, as readers find entry N by multiplication: ten
        // digits, a space, five digits, a space, "n", a space and a newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " +
           std::to_string(catalog) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::string fillRect(const PageSpec& page, double left, double top, double right, double bottom,
                     double red, double green, double blue) {
    // Flips y, since PDF measures from the bottom: on a page 100 high, a box from 10 to 30 below
    // the top gets y 70 and height 20. Only the page's height is read.
    return number(red) + " " + number(green) + " " + number(blue) + " rg " + number(left) + " " +
           number(page.height - bottom) + " " + number(right - left) + " " + number(bottom - top) +
           " re f\n";
}

std::vector<uint8_t> pagesPdf(const std::vector<PageSpec>& pages) {
    PdfBuilder pdf;
    // The pages name the tree and the tree names the pages, so catalog and tree take numbers 1 and
    // 2 up front. Page one then has content 3 and page object 4, the next page 5 and 6, and the
    // kids read "4 0 R 6 0 R ".
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::string kids;
    for (const PageSpec& page : pages) {
        const int content = pdf.addStream("", page.content);
        const int object =
            pdf.add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                    number(page.width) + " " + number(page.height) + "] /Contents " +
                    std::to_string(content) + " 0 R /Resources << >> >>");
        kids += std::to_string(object) + " 0 R ";
    }
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    pdf.set(tree,
            "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    return pdf.build(catalog);
}

std::vector<uint8_t> annotatedPdf() {
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    // Reserved early because the form field names its page through /P while the page lists the
    // field in /Annots.
    const int page = pdf.reserve();
    // The 60 x 40 box equals the size of both /Rect entries that use it, so the appearances are
    // drawn unscaled.
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 60 40]";
    const int green = pdf.addStream(form, "0 1 0 rg 0 0 60 40 re f");
    const int blue = pdf.addStream(form, "0 0 1 rg 0 0 60 40 re f");
    const int comment = pdf.add(
        "<< /Type /Annot /Subtype /FreeText /Rect [20 20 80 60] /F 4 /Contents (note) /DA (0 g) "
        "/AP << /N " +
        std::to_string(green) + " 0 R >> >>");
    // Field and widget share one object, so it is listed twice: in the page's /Annots and in the
    // catalog's /AcroForm.
    const int field = pdf.add(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (owner) /V (filled) /Rect [120 120 180 160] "
        "/F 4 /P " +
        std::to_string(page) + " 0 R /AP << /N " + std::to_string(blue) + " 0 R >> >>");
    const int link =
        pdf.add("<< /Type /Annot /Subtype /Link /Rect [150 10 190 30] /Border [0 0 0] >>");
    const int content = pdf.addStream("", "");
    pdf.set(page, "<< /Type /Page /Parent " + std::to_string(tree) +
                      " 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(content) +
                      " 0 R /Resources << >> /Annots [" + std::to_string(comment) + " 0 R " +
                      std::to_string(field) + " 0 R " + std::to_string(link) + " 0 R] >>");
    pdf.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) +
                         " 0 R /AcroForm << /Fields [" + std::to_string(field) + " 0 R] >> >>");
    return pdf.build(catalog);
}

std::vector<uint8_t> numberedPdf(int pages, double width, double height) {
    std::vector<PageSpec> specs;
    for (int i = 0; i < pages; ++i) {
        PageSpec page{width, height, ""};
        // Each page moves the box 10 points right, so neighbours overlap: x 25 is black on pages 0
        // and 1, x 15 on page 0 alone.
        const double left = 10 + 10 * i;
        page.content = fillRect(page, left, 10, left + 20, 30, 0, 0, 0);
        specs.push_back(page);
    }
    return pagesPdf(specs);
}

std::vector<uint8_t> negativeOffsetPdf(int object, const std::string& offset) {
    const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < 3; ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 4\n0000000000 65535 f \n";
    for (size_t i = 0; i < 3; ++i) {
        char place[24];
        std::snprintf(place, sizeof place, "%010zu", offsets[i]);
        // The replacement goes in as given, so it needs ten characters to keep the entry at 20
        // bytes. The true entry of object 1 would be "0000000009". A number outside 1 to 3
        // replaces nothing.
        out += (static_cast<int>(i) + 1 == object ? offset : std::string(place)) + " 00000 n \n";
    }
    out += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return {out.begin(), out.end()};
}

// The folder must end in a separator, as the file name is appended directly. When the library is
// absent, the engine folder setting is left alone.
bool useBuiltEngine() {
    const std::string folder = binFolder();
    if (!QFile::exists(QFile::decodeName((folder + kPdfRasterLibraryFile).c_str()))) return false;
    setPdfEngineFolderForTesting(folder);
    return true;
}

uint32_t pixelAt(const RgbaImage& image, int x, int y) {
    // Rows follow each other without padding, four bytes a pixel: at width 100, pixel (25, 15)
    // starts at byte 6100. The position must lie inside the image.
    const uint8_t* p = image.pixels.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

RgbaImage whiteImage(int width, int height) {
    RgbaImage image = makeRgbaImage(width, height);
    // Fills alpha too, so an untouched pixel reads 0xFFFFFFFF.
    std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{255});
    return image;
}

}  // namespace quillmark::pdftest
