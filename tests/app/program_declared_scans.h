#pragma once
// Scans that declare their resolution in their own bytes, each the way one kind of file holds it:
// a JPEG's JFIF header in dots per inch or per centimetre, a JPEG's EXIF block (its JFIF header an
// aspect ratio only), a PNG's pHYs chunk, a TIFF's resolution tags; and a one-page PDF, whose
// resolution is its page basis. Written into the test home at test time.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cmath>
#include <cstdint>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {

enum class ScanKind { jfifInch, jfifCentimetre, exif, png, tiff, pdf };

struct DeclaredScan {
    ScanKind kind;
    // Dots per inch, or per centimetre for `jfifCentimetre`; unused for a PDF.
    int density;
    const char* name;
};

namespace declared_scans {

inline void putBig16(QByteArray& bytes, int at, int value) {
    bytes[at] = static_cast<char>((value >> 8) & 0xFF);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

inline void appendLittle(QByteArray& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A little-endian TIFF header with one directory whose XResolution is `dpi`/1 in inches; the
// directory's entries are `entries` (tag, type, count, value) with the value or the offset in
// place, sorted by tag as readers expect.
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;
};
inline QByteArray tiffDirectory(const std::vector<TiffEntry>& entries) {
    QByteArray out;
    appendLittle(out, entries.size(), 2);
    for (const TiffEntry& e : entries) {
        appendLittle(out, e.tag, 2);
        appendLittle(out, e.type, 2);
        appendLittle(out, e.count, 4);
        appendLittle(out, e.value, 4);
    }
    appendLittle(out, 0, 4);
    return out;
}

// The EXIF block of a JPEG: "Exif\0\0" and a TIFF header whose first directory gives XResolution
// `dpi`/1, YResolution the same and ResolutionUnit 2 (inch).
inline QByteArray exifBlock(int dpi) {
    QByteArray tiff("II*\0", 4);
    appendLittle(tiff, 8, 4);
    // 8 + 2 + 3 × 12 + 4 = 50: the two rationals follow the directory.
    tiff += tiffDirectory({{282, 5, 1, 50}, {283, 5, 1, 58}, {296, 3, 1, 2}});
    for (int i = 0; i < 2; ++i) {
        appendLittle(tiff, static_cast<std::uint32_t>(dpi), 4);
        appendLittle(tiff, 1, 4);
    }
    return QByteArray("Exif\0\0", 6) + tiff;
}

// An uncompressed 8-bit grey TIFF of `width` × `height` whose resolution tags say `dpi` in inches.
inline QByteArray greyTiff(int width, int height, int dpi) {
    const std::uint32_t pixels = static_cast<std::uint32_t>(width * height);
    constexpr std::uint32_t entryCount = 12;
    constexpr std::uint32_t directoryEnd = 8 + 2 + entryCount * 12 + 4;
    const std::uint32_t xAt = directoryEnd;
    const std::uint32_t yAt = directoryEnd + 8;
    const std::uint32_t dataAt = directoryEnd + 16;
    QByteArray out("II*\0", 4);
    appendLittle(out, 8, 4);
    out += tiffDirectory({{256, 4, 1, static_cast<std::uint32_t>(width)},
                          {257, 4, 1, static_cast<std::uint32_t>(height)},
                          {258, 3, 1, 8},
                          {259, 3, 1, 1},
                          {262, 3, 1, 1},
                          {273, 4, 1, dataAt},
                          {277, 3, 1, 1},
                          {278, 4, 1, static_cast<std::uint32_t>(height)},
                          {279, 4, 1, pixels},
                          {282, 5, 1, xAt},
                          {283, 5, 1, yAt},
                          {296, 3, 1, 2}});
    for (int i = 0; i < 2; ++i) {
        appendLittle(out, static_cast<std::uint32_t>(dpi), 4);
        appendLittle(out, 1, 4);
    }
    QByteArray grey(static_cast<int>(pixels), static_cast<char>(0xFF));
    // A dark block, so that the sheet shows something.
    for (int y = height / 4; y < height / 2; ++y) {
        for (int x = width / 6; x < width / 2; ++x) grey[y * width + x] = 0;
    }
    return out + grey;
}

}  // namespace declared_scans

// The resolution a tool should take from `scan`, in dots per inch; none for a PDF.
inline double declaredDpiOf(const DeclaredScan& scan) {
    return scan.kind == ScanKind::jfifCentimetre ? scan.density * 2.54 : scan.density;
}

// Writes `scan` (600 × 400 pixels, or a 5 × 3 inch page) into the test home; answers its path.
inline QString writeDeclaredScan(const DeclaredScan& scan) {
    using namespace declared_scans;
    const QString path = Program::instance().home() + "/" + QString::fromLatin1(scan.name);
    QByteArray bytes;
    if (scan.kind == ScanKind::pdf) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(5, 3), QPageSize::Inch));
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(60, 40, 120, 60), Qt::black);
        painter.end();
        return path;
    }
    if (scan.kind == ScanKind::tiff) {
        bytes = greyTiff(600, 400, scan.density);
    } else {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.fillRect(100, 100, 200, 100, Qt::black);
        }
        const int dotsPerMetre = static_cast<int>(std::lround(scan.density / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, scan.kind == ScanKind::png ? "PNG" : "JPEG", 90);
    }
    if (scan.kind == ScanKind::jfifInch || scan.kind == ScanKind::jfifCentimetre ||
        scan.kind == ScanKind::exif) {
        // The JFIF header: FF D8, FF E0, its length 16, "JFIF\0", the version, then the unit at
        // byte 13 and the two densities; the segment ends at byte 20.
        EXPECT_EQ(bytes.mid(6, 5), QByteArray("JFIF\0", 5));
        EXPECT_EQ(static_cast<unsigned char>(bytes[13]), 1);
        if (scan.kind == ScanKind::jfifCentimetre) {
            bytes[13] = 2;
            putBig16(bytes, 14, scan.density);
            putBig16(bytes, 16, scan.density);
        } else if (scan.kind == ScanKind::exif) {
            // An aspect ratio only: the resolution is the EXIF block's alone.
            bytes[13] = 0;
            putBig16(bytes, 14, 1);
            putBig16(bytes, 16, 1);
            const QByteArray exif = exifBlock(scan.density);
            QByteArray segment("\xFF\xE1", 2);
            segment.append(static_cast<char>(((exif.size() + 2) >> 8) & 0xFF));
            segment.append(static_cast<char>((exif.size() + 2) & 0xFF));
            bytes.insert(20, segment + exif);
        }
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// The scans every tool that takes a map's resolution is held to: JFIF at each common density,
// JFIF in dots per centimetre (100 dots per cm is 254 dpi), EXIF, pHYs, TIFF tags and a PDF.
inline const std::vector<DeclaredScan>& declaredScans() {
    static const std::vector<DeclaredScan> scans{
        {ScanKind::jfifInch, 96, "jfif-96.jpg"},   {ScanKind::jfifInch, 200, "jfif-200.jpg"},
        {ScanKind::jfifInch, 300, "jfif-300.jpg"}, {ScanKind::jfifInch, 400, "jfif-400.jpg"},
        {ScanKind::jfifInch, 600, "jfif-600.jpg"}, {ScanKind::jfifCentimetre, 100, "jfif-cm.jpg"},
        {ScanKind::exif, 400, "exif-400.jpg"},     {ScanKind::png, 200, "phys-200.png"},
        {ScanKind::tiff, 600, "tags-600.tif"},     {ScanKind::pdf, 0, "sheet.pdf"},
    };
    return scans;
}

}  // namespace quillmark::program_test
