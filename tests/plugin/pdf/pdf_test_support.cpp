/*
 * Test pages start as a flat run of numbers plus side lists of strings and images, which value()
 * packs into one map for the writer. Finished PDFs come back through an outside program:
 * rasterizePage runs pdftoppm, parses its image file into a Raster, and the colour predicates are
 * handed to Raster::count to judge areas of it. The writer library and the fonts are both looked
 * up from binFolder() and kept in function statics, so the first result, null included, holds for
 * the whole process.
 */
#include "tests/plugin/pdf/pdf_test_support.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace quillmark::pdftest {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

PageBuilder& PageBuilder::op(std::initializer_list<double> numbers) {
    ops.insert(ops.end(), numbers.begin(), numbers.end());
    return *this;
}

PageBuilder& PageBuilder::rect(double left, double top, double right, double bottom) {
    return op({10, 11, left, top, 12, right, top, 12, right, bottom, 12, left, bottom, 15});
}

PageBuilder& PageBuilder::fill(uint32_t colour, int evenOdd) {
    // A double holds any 32-bit colour exactly, so nothing is lost in the list of doubles.
    return op({17, static_cast<double>(colour), static_cast<double>(evenOdd)});
}

PageBuilder& PageBuilder::text(const std::string& value, double x, double y, double size,
                               uint32_t colour, int font, int align, uint32_t haloColour,
                               double haloWidth) {
    // The string goes in before the op because the op refers to it by index: the second text of a
    // page makes the size 2 and is written as index 1.
    strings.emplace_back(value);
    return op({20, static_cast<double>(strings.size() - 1), x, y, size, static_cast<double>(colour),
               static_cast<double>(font), static_cast<double>(align),
               static_cast<double>(haloColour), haloWidth});
}

PageBuilder& PageBuilder::image(std::vector<uint8_t> bytes, double left, double top, double right,
                                double bottom) {
    images.emplace_back(std::move(bytes));
    return op({30, static_cast<double>(images.size() - 1), left, top, right, bottom});
}

// Leaves the builder unchanged, so more ops can follow and value() can be called again.
EncodableValue PageBuilder::value() const {
    EncodableMap page;
    page[EncodableValue("w")] = EncodableValue(width);
    page[EncodableValue("h")] = EncodableValue(height);
    page[EncodableValue("ops")] = EncodableValue(ops);
    page[EncodableValue("strings")] = EncodableValue(strings);
    page[EncodableValue("images")] = EncodableValue(images);
    return EncodableValue(page);
}

EncodableList pagesOf(std::initializer_list<EncodableValue> pages) {
    return EncodableList(pages.begin(), pages.end());
}

std::string binFolder() {
    QString folder = qEnvironmentVariable("QM_BIN_DIR");
    if (folder.isEmpty()) {
        // /proc/self/exe links to the running program, so this finds bin beside the program's own
        // folder: /b/tests/t gives /b/tests/../bin.
        folder = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).dir().absoluteFilePath("../bin");
    }
    return QFile::encodeName(folder).toStdString() + "/";
}

const PdfWriterApi* testWriterApi() {
    static std::unique_ptr<PdfWriterApi> api = [] {
        auto table = std::make_unique<PdfWriterApi>();
        // A failed load drops the table, so callers get null rather than a half-filled one. The
        // static owns the table; callers must not delete it.
        if (!loadPdfWriterLibrary(binFolder() + kPdfWriterLibraryFile, *table)) table.reset();
        return table;
    }();
    return api.get();
}

const FontSet* testFonts() {
    static std::unique_ptr<FontSet> fonts = loadFontSetFrom(pdfFontsFolder(binFolder()));
    return fonts.get();
}

bool toolAvailable(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

// Exit code -1 with empty output means the program did not start or ran past two minutes; a crash
// also gives -1 but keeps its output. Error output is mixed into out.
ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(program), args);
    ToolRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAll().toStdString();
    return run;
}

// Rows are stored top to bottom, three bytes a pixel: in an image 200 wide, (3, 2) starts at byte
// (2 * 200 + 3) * 3 = 1209. There is no range check, so x and y must lie inside the image.
uint32_t Raster::at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

// Clips the box to the image before calling at(), so it may reach past the edges; an empty or
// reversed box counts 0.
int Raster::count(int left, int top, int right, int bottom, bool (*match)(uint32_t)) const {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(bottom, height); ++y) {
        for (int x = std::max(0, left); x < std::min(right, width); ++x) n += match(at(x, y));
    }
    return n;
}

std::optional<Raster> rasterizePage(const std::string& pdfPath, int page) {
    // The folder is deleted when this goes out of scope, so the image must be read before
    // returning.
    QTemporaryDir dir;
    const std::string prefix = dir.filePath("page").toStdString();
    const std::string number = std::to_string(page);
    const ToolRun run = runTool(
        "pdftoppm", {"-r", "72", "-f", number, "-l", number, "-singlefile", pdfPath, prefix});
    if (run.exitCode != 0) return std::nullopt;
    const std::vector<uint8_t> ppm = readBytes(prefix + ".ppm");
    // P6, width, height, maxval 255, one whitespace, then the pixels.
    size_t pos = 0;
    // Leaves pos on the whitespace that ended the token, and gives an empty string at the end of
    // the data. A missing image file reads as no bytes and so fails the P6 check.
    auto token = [&]() {
        while (pos < ppm.size() && std::isspace(ppm[pos])) ++pos;
        std::string t;
        while (pos < ppm.size() && !std::isspace(ppm[pos])) t += static_cast<char>(ppm[pos++]);
        return t;
    };
    if (token() != "P6") return std::nullopt;
    Raster raster;
    raster.width = std::stoi(token());
    raster.height = std::stoi(token());
    if (token() != "255") return std::nullopt;
    // Skips exactly one byte, since a first pixel byte such as 0x20 would itself look like
    // whitespace.
    ++pos;
    const size_t size = static_cast<size_t>(raster.width) * raster.height * 3;
    // A cut-off file is refused; a 200 by 100 page needs 60000 pixel bytes.
    if (ppm.size() < pos + size) return std::nullopt;
    raster.rgb.assign(ppm.begin() + static_cast<long>(pos),
                      ppm.begin() + static_cast<long>(pos + size));
    return raster;
}

namespace {
int channel(uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}
}  // namespace

// The limits leave room for slight colour shifts but not for blended edges: 0xFF8080, halfway
// between red and white, is neither isRed nor isWhite.
bool isRed(uint32_t c) {
    return channel(c, 16) > 200 && channel(c, 8) < 60 && channel(c, 0) < 60;
}
bool isBlue(uint32_t c) {
    return channel(c, 16) < 60 && channel(c, 8) < 60 && channel(c, 0) > 200;
}
bool isWhite(uint32_t c) {
    return channel(c, 16) > 245 && channel(c, 8) > 245 && channel(c, 0) > 245;
}
bool isDark(uint32_t c) {
    return channel(c, 16) < 90 && channel(c, 8) < 90 && channel(c, 0) < 90;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

namespace {
std::vector<uint8_t> encode(int width, int height, uint32_t argb, const char* format) {
    // RGB32 has no alpha channel, so the image is opaque whatever alpha argb carries.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgba(argb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
}  // namespace

std::vector<uint8_t> solidPng(int width, int height, uint32_t argb) {
    return encode(width, height, argb, "PNG");
}

// JPEG is lossy even at quality 100, so decoded pixels may differ slightly from argb.
std::vector<uint8_t> solidJpeg(int width, int height, uint32_t argb) {
    return encode(width, height, argb, "JPEG");
}

}  // namespace quillmark::pdftest
