/*
 * Turns pictures into PNG bytes and back, unpacks archives for comparison, and builds small ZIP
 * archives by hand, so that tests can check KMZ output and feed in input of their own. An archive
 * under test goes through readArchive, which gives entry names in order and bytes by name;
 * outsideToolsAccept uses that same reading to hand doc.kml to xmllint after unzip has passed the
 * whole archive. storedZip goes the other way and needs crc32Of for its headers. The helpers share
 * no state, and the outside checks need both programs to be installed.
 */
#pragma once
// Small helpers of the KMZ tests: pictures as PNG, the entries of an archive, and the outside
// checks (unzip -t on the archive, xmllint on its KML).

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "maps/render/layer_render.h"
#include "shell/common/zip_reader.h"

namespace kmztest {

// The buffer writes into `bytes` and must be open for writing before the save. PNG is lossless, so
// tests can compare exact pixel colours after a round trip.
inline quillmark::ImageBytes pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return quillmark::ImageBytes(bytes.begin(), bytes.end());
}

inline quillmark::ImageBytes solidPng(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(color);
    return pngOf(image);
}

// Bytes that do not decode give a null image, whose size is empty, rather than an exception.
inline QImage imageOf(const std::vector<std::uint8_t>& bytes) {
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())));
}

// Entry names in archive order and their bytes.
struct Archive {
    std::vector<std::string> names;
    std::map<std::string, std::vector<std::uint8_t>> bytes;
    std::string text(const std::string& name) const {
        // `at` throws std::out_of_range for a name the archive lacks, so a test that asks for an
        // absent entry fails there.
        const auto& b = bytes.at(name);
        return std::string(b.begin(), b.end());
    }
};

inline Archive readArchive(const std::vector<std::uint8_t>& zip) {
    Archive archive;
    const quillmark::ZipReader reader(std::span<const std::uint8_t>(zip), 100000);
    for (const auto& entry : reader.entries()) {
        // A name that occurs twice is listed twice here, while the map keeps the bytes of the
        // later entry.
        archive.names.push_back(entry.name);
        archive.bytes[entry.name] = reader.read(entry);
    }
    return archive;
}

// Runs `program` with `arguments`; its exit code, -1 when it could not run.
inline int runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // False covers both a program that never started and one still running after 60 seconds; a
    // crash is turned into -1 on the next line.
    if (!process.waitForFinished(60000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// unzip -t accepts the archive and xmllint accepts its doc.kml.
inline bool outsideToolsAccept(const std::vector<std::uint8_t>& kmz) {
    QTemporaryDir dir;
    if (!dir.isValid()) return false;
    const QString path = dir.filePath(QStringLiteral("export.kmz"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(reinterpret_cast<const char*>(kmz.data()), static_cast<qint64>(kmz.size()));
    // Closed before unzip starts, so that buffered bytes are on disk when the other process reads
    // the file.
    file.close();
    // A tool that is not installed gives -1 from runTool, so the check fails instead of being
    // skipped.
    if (runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}) != 0) return false;
    const Archive archive = readArchive(kmz);
    const QString kml = dir.filePath(QStringLiteral("doc.kml"));
    QFile kmlFile(kml);
    if (!kmlFile.open(QIODevice::WriteOnly)) return false;
    const std::string text = archive.text("doc.kml");
    kmlFile.write(text.data(), static_cast<qint64>(text.size()));
    kmlFile.close();
    return runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), kml}) == 0;
}

inline int count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace kmztest

namespace kmztest {

inline std::uint32_t crc32Of(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch. Empty data leaves the start value, and the final
        // inversion makes its checksum 0.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A ZIP of stored entries, written by hand so that a test can put in any KML it likes.
inline std::vector<std::uint8_t> storedZip(
    const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> central;
    // ZIP numbers are little-endian: 0x0021 is written as 21 00. put32 writes its low half first
    // for the same reason.
    auto put16 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        v.push_back(std::uint8_t(x));
        v.push_back(std::uint8_t(x >> 8));
    };
    auto put32 = [&](std::vector<std::uint8_t>& v, std::uint32_t x) {
        put16(v, x & 0xFFFF);
        put16(v, x >> 16);
    };
    for (const auto& [name, data] : entries) {
        // Taken before the local header is appended, since the central record must point at that
        // header's first byte. A header has 30 fixed bytes, so after "doc.kml" holding the 6 bytes
        // "<kml/>" the next offset is 30 + 7 + 6 = 43.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = crc32Of(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        // The date field packs day 1 and month 1 (1 << 5 | 1 = 0x21), because zero is no valid day
        // or month.
        put16(out, 0x21);
        put32(out, crc);
        // Compressed and uncompressed size are equal because the entry is stored (method 0).
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(name.size()));
        put16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), data.begin(), data.end());
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, size);
        put32(central, size);
        put16(central, static_cast<std::uint32_t>(name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.insert(central.end(), name.begin(), name.end());
    }
    // Recorded before the directory is appended, since the end record must state where the
    // directory starts.
    const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

}  // namespace kmztest
