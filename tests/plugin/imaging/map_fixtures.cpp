/*
 * Makes image, TIFF and PDF files as byte vectors, so a test can have a real file whose contents
 * it knows in full. PNG and JPEG are encoded by Qt into a memory buffer, and the JPEG then gets a
 * hand-built segment spliced in behind its first two bytes. The TIFF is written to a temporary
 * folder and read back before that folder is removed on return. The PDF is assembled as one
 * string, and each object's byte offset is noted as it is appended, because the cross-reference
 * table at the end needs those offsets.
 */
#include "tests/plugin/imaging/map_fixtures.h"

#include <tiffio.h>

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quillmark::test {

namespace {

Bytes toBytes(const QByteArray& data) {
    return Bytes(data.begin(), data.end());
}

QByteArray encode(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // "JPEG" is encoded at quality 95 to keep the loss small; -1 leaves PNG at Qt's default.
    image.save(&buffer, format, format[0] == 'J' ? 95 : -1);
    return data;
}

}  // namespace

Bytes pngBytes(const QImage& image) {
    return toBytes(encode(image, "PNG"));
}

Bytes jpegWithOrientation(const QImage& image, uint16_t orientation) {
    // JPEG has no alpha channel, so the image is reduced to plain RGB first.
    const QByteArray jpeg = encode(image.convertToFormat(QImage::Format_RGB888), "JPEG");
    // "Exif\0\0", a little-endian TIFF header, one IFD with the one SHORT entry 0x0112.
    const uint8_t exif[] = {
        'E',
        'x',
        'i',
        'f',
        0,
        0,  // identifier
        'I',
        'I',
        42,
        0,
        8,
        0,
        0,
        0,  // header, IFD at 8
        1,
        0,  // one entry
        0x12,
        0x01,
        3,
        0,
        1,
        0,
        0,
        0,  // orientation, SHORT
        static_cast<uint8_t>(orientation & 0xFF),
        static_cast<uint8_t>(orientation >> 8),
        0,
        0,
        0,
        0,
        0,
        0,  // no next IFD
    };
    // A JPEG segment length counts its own two bytes but not the marker: 32 bytes of payload give
    // 34, written high byte first as 0x00 0x22, unlike the little-endian TIFF data inside.
    const uint16_t length = static_cast<uint16_t>(sizeof(exif) + 2);
    Bytes out;
    out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);  // SOI
    out.push_back(0xFF);
    out.push_back(0xE1);
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    out.insert(out.end(), std::begin(exif), std::end(exif));
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

Bytes tiffBytes(const TiffFixture& fixture) {
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath("fixture.tif")).toStdString();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) return {};
    // One row buffer serves every row and page; each pixel is rewritten before its row goes out.
    std::vector<uint8_t> row(static_cast<size_t>(fixture.width) * 3);
    for (int page = 0; page < fixture.pages; ++page) {
        // TIFFWriteDirectory starts an empty directory for the next page, so all tags are set
        // again on every pass.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(fixture.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(fixture.height));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, fixture.orientation);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, fixture.xDpi);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, fixture.yDpi);
        for (int y = 0; y < fixture.height; ++y) {
            for (int x = 0; x < fixture.width; ++x) {
                // Coordinates wrap at 256: column 300 is stored as 44.
                row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(x);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(y);
                row[static_cast<size_t>(x) * 3 + 2] = 77;
            }
            TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
        }
        TIFFWriteDirectory(tif);
    }
    // Closing flushes the file, so it has to come before the read.
    TIFFClose(tif);
    return readFileBytes(path);
}

Bytes pdfBytes(const std::vector<std::pair<double, double>>& pageSizes) {
    std::vector<std::string> objects;
    const size_t count = pageSizes.size();
    std::ostringstream kids;
    // Objects 1 and 2 are the catalog and the page tree; page i is object 3 + 2i and its content 4
    // + 2i. Two pages are therefore objects 3 and 5, with contents 4 and 6, and the pushes below
    // must keep that order.
    for (size_t i = 0; i < count; ++i) kids << (3 + 2 * i) << " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids.str() + "] /Count " + std::to_string(count) +
                      " >>");
    const std::string content = "1 0 0 rg 0 0 100 100 re f\n";
    for (size_t i = 0; i < count; ++i) {
        char box[96];
        std::snprintf(box, sizeof(box), "[0 0 %.1f %.1f]", pageSizes[i].first, pageSizes[i].second);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
                          " /Resources << >> /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "endstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's number.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        // A cross-reference entry is exactly 20 bytes, counting the space before the newline, so
        // 24 leaves room for the terminator.
        std::snprintf(line, sizeof(line), "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return Bytes(pdf.begin(), pdf.end());
}

Bytes readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quillmark::test
