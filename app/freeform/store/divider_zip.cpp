/*
 * Packs a project into an in-memory zip holding a single uncompressed entry, project.json, and
 * converts between project names and file names. buildDividerZip reads the clock, wraps the
 * project in a manifest, encodes it as text and hands the bytes to writeStoredZip, which writes
 * the zip records itself through put16 and put32. zlib is used only for the checksum. Nothing here
 * writes to disk; the caller gets the bytes.
 */
#include "freeform/store/divider_zip.h"

#include <zlib.h>

#include <QDateTime>
#include <QString>
#include <utility>

#include "freeform/document/project_document.h"
#include "shell/common/json_text.h"

namespace quillmark::freeform {

namespace {

// Zip fields are little-endian, so the low byte goes first and bits above the sixteenth are
// dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Low half first: 0x04034B50 comes out as the bytes 50 4B 03 04.
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The last range is the Unicode Bengali block, so names in that script stay readable.
bool keptInStem(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'-' || (c >= 0x0980 && c <= 0x09FF);
}

bool endsWithIgnoringCase(const QString& text, const QString& tail) {
    return text.endsWith(tail, Qt::CaseInsensitive);
}

}  // namespace

// Each run of other characters becomes one underscore: "Plot 7 / east" gives "Plot_7_east".
// Underscores already in the name are kept and end a run, so "a _b" gives "a__b".
std::string sanitizeProjectFileStem(const std::string& name) {
    const QString source = QString::fromStdString(name.empty() ? std::string("project") : name);
    QString result;
    bool inRun = false;
    for (char32_t c : source.toUcs4()) {
        if (keptInStem(c)) {
            result.append(QString::fromUcs4(&c, 1));
            inRun = false;
        } else if (!inRun) {
            result.append(u'_');
            inRun = true;
        }
    }
    // The limit counts UTF-16 units. Every kept character takes exactly one, so the cut cannot
    // split a character.
    if (result.size() > 60) result.truncate(60);
    if (result.isEmpty()) return "project";
    return result.toStdString();
}

std::string dividerZipFileName(const std::string& name) {
    return sanitizeProjectFileStem(name) + "_divider.zip";
}

// The extension must go first, because "_divider" is only matched at the very end:
// "Farm_divider.ZIP" becomes "Farm". Characters replaced by underscores are not restored.
std::string projectNameFromFileName(const std::string& fileName) {
    QString name = QString::fromStdString(fileName).trimmed();
    if (endsWithIgnoringCase(name, QStringLiteral(".zip"))) name.chop(4);
    if (endsWithIgnoringCase(name, QStringLiteral("_divider"))) name.chop(8);
    return name.toStdString();
}

Json dividerManifest(const Json& data, const std::string& name, std::int64_t savedAtMs) {
    Json manifest = Json::object();
    manifest["type"] = "quillmark-project";
    manifest["version"] = 1;
    manifest["name"] = name;
    manifest["savedAt"] = savedAtMs;
    Json copy = drawingOnlyCopy(data);
    // Where this computer keeps its own copies means nothing on another one, and names the
    // user's folders: a file meant for sharing never carries it.
    if (copy.is_object()) copy.erase("deviceFiles");
    manifest["data"] = std::move(copy);
    return manifest;
}

// Packs the DOS date into the high half and the time into the low half, with seconds in steps of
// two. 2024-03-15 14:30:20 gives time 0x73CA and date 0x586F, so 0x586F73CA. The year field has
// seven bits, so years must lie in 1980 to 2107.
std::uint32_t dosDateTime(int year, int month, int day, int hour, int minute, int second) {
    const std::uint32_t time =
        static_cast<std::uint32_t>(hour * 2048 + minute * 32 + second / 2) & 0xFFFF;
    const std::uint32_t date =
        static_cast<std::uint32_t>((year - 1980) * 512 + month * 32 + day) & 0xFFFF;
    return time | (date << 16);
}

// The entry is stored without compression, so both size fields carry the same number. Sizes and
// offsets are 32-bit and the name length 16-bit; larger input does not fit this format.
std::vector<std::uint8_t> writeStoredZip(const std::string& entryName,
                                         const std::vector<std::uint8_t>& data,
                                         std::uint32_t dosTimeDate) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameLength = static_cast<std::uint32_t>(entryName.size());
    const std::uint32_t time = dosTimeDate & 0xFFFF;
    const std::uint32_t date = dosTimeDate >> 16;

    std::vector<std::uint8_t> out;
    // 30, 46 and 22 are the fixed sizes of the local header, central header and end record; the
    // name is written twice. A 12-byte name with 1000 bytes of data takes 1122.
    out.reserve(30 + 46 + 2 * nameLength + 22 + data.size());
    put32(out, 0x04034B50);
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    put16(out, time);
    put16(out, date);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, nameLength);
    put16(out, 0);
    out.insert(out.end(), entryName.begin(), entryName.end());
    out.insert(out.end(), data.begin(), data.end());

    // Must be read before the central header is appended. In the 1122-byte example it is 1042, and
    // the central size is 58.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    put32(out, 0x02014B50);
    put16(out, 20);
    put16(out, 20);
    put16(out, 0);
    put16(out, 0);
    // Time, checksum, sizes and name repeat the local header and must stay equal to it.
    put16(out, time);
    put16(out, date);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, nameLength);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    // Offset of the local header, zero because the entry starts the archive.
    put32(out, 0);
    out.insert(out.end(), entryName.begin(), entryName.end());
    const auto centralSize = static_cast<std::uint32_t>(out.size()) - centralOffset;

    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk and in total, both one; a second entry would have to change both.
    put16(out, 1);
    put16(out, 1);
    put32(out, centralSize);
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

std::vector<std::uint8_t> buildDividerZip(const Json& data, const std::string& name) {
    // Read once, so savedAt and the entry's timestamp describe the same moment. The entry carries
    // local time without a zone, while savedAt counts milliseconds since the epoch.
    const QDateTime now = QDateTime::currentDateTime();
    const std::string text =
        encodeJsonText(dividerManifest(data, name, now.toMSecsSinceEpoch()), 2);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const QDate day = now.date();
    const QTime clock = now.time();
    return writeStoredZip("project.json", bytes,
                          dosDateTime(day.year(), day.month(), day.day(), clock.hour(),
                                      clock.minute(), clock.second()));
}

std::vector<std::uint8_t> buildDividerZip(const std::string& name,
                                          const ProjectDocument& document) {
    return buildDividerZip(projectDocumentToJson(document), name);
}

}  // namespace quillmark::freeform
