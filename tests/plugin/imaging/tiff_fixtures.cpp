/*
 * Creates small TIFF files with libtiff for tests, edits tag values in their bytes, and runs
 * external programs on request. Writing opens one file and adds the pages in order, asking a
 * caller's function for each pixel and storing it in tiles or scanlines. Patching works on a
 * finished file: it loads all bytes, finds the tag in the first directory, and writes the file
 * back. Nothing is kept between calls.
 */
#include "tests/plugin/imaging/tiff_fixtures.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace quillmark::tifftest {

namespace {

struct Closer {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Goes from the highest byte down, so each shift makes room for the next lower one: bytes 2A 00
// with size 2 give 0x002A = 42. An offset past the end throws through at() instead of reading
// outside the buffer.
uint32_t readLe(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(at + size_t(i));
    return value;
}

void writeLe(std::vector<uint8_t>& bytes, size_t at, int size, uint32_t value) {
    for (int i = 0; i < size; ++i) bytes.at(at + size_t(i)) = uint8_t(value >> (8 * i));
}

// Writes one page into the open file. The tags describing the layout must be set before any pixel
// data, because libtiff sizes its strips or tiles from them.
bool writePage(TIFF* tif, const Fixture& f, const PixelFunction& pixels, int page) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 f.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (f.samples == 4) {
        const uint16_t kinds[1] = {f.alphaKind};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    // This result is checked because libtiff can be built without a given codec; the page is then
    // refused before any data is written.
    if (TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression) != 1) return false;
    if (f.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, f.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, f.tileLength);
    } else if (f.rowsPerStrip != 0) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.rowsPerStrip);
    }
    if (f.orientation != 0) TIFFSetField(tif, TIFFTAG_ORIENTATION, f.orientation);
    if (f.xResolution) TIFFSetField(tif, TIFFTAG_XRESOLUTION, double(*f.xResolution));
    if (f.yResolution) TIFFSetField(tif, TIFFTAG_YRESOLUTION, double(*f.yResolution));
    if (f.resolutionUnit) TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, *f.resolutionUnit);
    if (f.pages > 1) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(f.pages));
    }

    auto sample = [&](uint32_t x, uint32_t y, uint8_t* out) {
        std::array<uint8_t, 4> rgba = pixels(x, y);
        // The page number replaces red after the pixel function has run, so equal pages can be
        // told apart. On a grey page, red is the only sample stored.
        if (f.pages > 1) rgba[0] = uint8_t(page);
        if (f.samples == 1) {
            out[0] = rgba[0];
        } else {
            for (int s = 0; s < f.samples; ++s) out[s] = rgba[size_t(s)];
        }
    };

    if (f.tiled) {
        std::vector<uint8_t> tile(size_t(f.tileWidth) * f.tileLength * f.samples);
        for (uint32_t ty = 0; ty < f.height; ty += f.tileLength) {
            for (uint32_t tx = 0; tx < f.width; tx += f.tileWidth) {
                // Tiles always have full size, so those at the right and bottom edges are padded
                // with zeros. With width 33 and tile width 16, the third tile starts at 32 and
                // holds a single image column; without the fill it would keep pixels of the
                // previous tile.
                std::fill(tile.begin(), tile.end(), 0);
                for (uint32_t y = 0; y < f.tileLength && ty + y < f.height; ++y) {
                    for (uint32_t x = 0; x < f.tileWidth && tx + x < f.width; ++x) {
                        sample(tx + x, ty + y,
                               tile.data() + (size_t(y) * f.tileWidth + x) * f.samples);
                    }
                }
                if (TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0) < 0) return false;
            }
        }
    } else {
        std::vector<uint8_t> row(size_t(f.width) * f.samples);
        for (uint32_t y = 0; y < f.height; ++y) {
            for (uint32_t x = 0; x < f.width; ++x) sample(x, y, row.data() + size_t(x) * f.samples);
            if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) return false;
        }
    }
    // Ends this page's directory; the next call then starts a new page in the same file.
    return TIFFWriteDirectory(tif) == 1;
}

}  // namespace

// Red and green hold the low bytes of x and y, and blue packs their next four bits. For (300,
// 513): red 44, green 1, blue 1 | (2 << 4) = 33.
std::array<uint8_t, 4> positionColour(uint32_t x, uint32_t y) {
    return {uint8_t(x & 255), uint8_t(y & 255), uint8_t((x >> 8) | ((y >> 8) << 4)), 255};
}

uint32_t opaqueWord(const std::array<uint8_t, 4>& rgba) {
    return argb(255, rgba[0], rgba[1], rgba[2]);
}

bool writeFixture(const std::string& path, const Fixture& fixture, const PixelFunction& pixels) {
    // The owner closes the file on every return, so its contents are complete by the time the
    // caller opens it.
    std::unique_ptr<TIFF, Closer> tif(TIFFOpen(path.c_str(), "w"));
    if (!tif) {
        ADD_FAILURE() << "libtiff cannot create " << path;
        return false;
    }
    for (int page = 0; page < fixture.pages; ++page) {
        if (!writePage(tif.get(), fixture, pixels, page)) {
            ADD_FAILURE() << "libtiff refused page " << page << " of " << path;
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool patchTag(const std::string& path, uint16_t tag, uint32_t value) {
    std::vector<uint8_t> bytes = readFile(path);
    if (bytes.size() < 8 || bytes[0] != 'I' || bytes[1] != 'I') return false;
    const size_t ifd = readLe(bytes, 4, 4);
    const uint32_t count = readLe(bytes, ifd, 2);
    for (uint32_t i = 0; i < count; ++i) {
        // The directory starts with a 2-byte count followed by 12-byte entries: tag, type, count,
        // value. With the directory at 8, entry 1 is at 8 + 2 + 12 = 22 and its value at 30.
        const size_t entry = ifd + 2 + size_t(i) * 12;
        if (readLe(bytes, entry, 2) != tag) continue;
        const uint32_t type = readLe(bytes, entry + 2, 2);
        // A SHORT fills only the first two of the four value bytes; the other two stay as they
        // were.
        writeLe(bytes, entry + 8, type == TIFF_SHORT ? 2 : 4, value);
        writeFile(path, bytes);
        return true;
    }
    return false;
}

bool toolAvailable(const std::string& program) {
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& a : arguments) list << QString::fromStdString(a);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(program), list);
    ToolRun run;
    // A program that cannot start or runs longer than 60 seconds gives the default result: exit
    // code -1 and no output. A crash also gives -1, but keeps what was printed.
    if (!process.waitForFinished(60000)) return run;
    run.out = process.readAll().toStdString();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

}  // namespace quillmark::tifftest
