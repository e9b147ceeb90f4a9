#include "freeform/document/project_file.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "freeform/document/project_decoding.h"
#include "freeform/document/project_document.h"
#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

// Every entry a ZIP can list; the shared reader refuses more before reading any.
constexpr std::size_t kMaxZipEntries = 0xFFFF;

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The shared reader's refusals in the words of project files. Refusals that have no counterpart
// here (encryption, ZIP64, several disks, checksums, damaged Deflate data) keep their own text.
ZipFormatException projectZipError(const ZipFormatError& error) {
    const std::string_view text = error.what();
    if (text == "ZIP archive is damaged: no end record") {
        return ZipFormatException(kZipNoEndRecordMessage);
    }
    if (text == "ZIP archive is damaged: central directory out of range" ||
        text == "ZIP archive is damaged: bad central directory entry") {
        return ZipFormatException(kZipNoEntriesMessage);
    }
    if (text == "ZIP archive is damaged: bad local header") {
        return ZipFormatException(kZipBadLocalHeaderMessage);
    }
    if (text == "ZIP archive is damaged: entry data out of range") {
        return ZipFormatException(kZipTruncatedEntryMessage);
    }
    constexpr std::string_view unsupported = "ZIP entry uses an unsupported compression method";
    if (startsWith(text, unsupported)) {
        // The shared reader names the method after its words; the number stays.
        return ZipFormatException(std::string(kZipUnsupportedMethodMessage) +
                                  std::string(text.substr(unsupported.size())));
    }
    return ZipFormatException("zip: " + std::string(text));
}

ZipReader openArchive(std::span<const std::uint8_t> bytes) {
    try {
        // Only the chosen entry is unpacked: an archive that also holds, say, a picture packed
        // with a method of its own or a damaged side entry still opens, and so does one whose
        // directory ends before the count of its end record, with the entries it holds, or one
        // with bytes appended after its end record. What is read is still checked whole: its
        // CRC-32, encryption and ZIP64 sizes refuse it.
        return ZipReader(bytes, kMaxZipEntries, ZipReader::OtherMethods::list,
                         ZipReader::ShortDirectory::keepRead, ZipReader::EndRecord::lastFound,
                         ZipReader::DamagedEntries::list);
    } catch (const ZipFormatError& error) {
        throw projectZipError(error);
    }
}

bool endsWithJson(const std::string& name) {
    if (name.size() < 5) return false;
    std::string tail = name.substr(name.size() - 5);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".json";
}

void appendNameText(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::string:
            out += value.get_ref<const std::string&>();
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            out += runtimeDoubleText(value.get<double>());
            return;
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ", ";
                first = false;
                appendNameText(item, out);
            }
            out += ']';
            return;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out += ", ";
                first = false;
                out += key;
                out += ": ";
                appendNameText(item, out);
            }
            out += '}';
            return;
        }
        default:
            out += "null";
            return;
    }
}

Json parseProjectText(const std::string& text) {
    if (text.size() > kMaxProjectTextBytes) throw ProjectFormatError(kProjectTooLargeMessage);
    // The copies and writers after this point recurse once per level, so deep nesting is
    // refused while reading.
    JsonReadError error;
    std::optional<Json> value = readJsonText(text, &error, kMaxProjectNesting);
    if (!value) throw ProjectFormatError(error.tooDeep ? kProjectTooDeepMessage : error.message);
    return std::move(*value);
}

}  // namespace

ZipFormatException::ZipFormatException(const std::string& message)
    : ProjectFileError(message), message_(message) {}

std::string ZipFormatException::toString() const {
    return "ZipFormatException: " + message_;
}

std::string sanitiseUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        int needed = 0;
        unsigned char lower = 0x80;
        unsigned char upper = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            if (lead == 0xE0) lower = 0xA0;
            if (lead == 0xED) upper = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            if (lead == 0xF0) lower = 0x90;
            if (lead == 0xF4) upper = 0x8F;  // nothing beyond U+10FFFF
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        // The longest valid start of a sequence becomes one replacement character.
        std::size_t j = i + 1;
        int seen = 0;
        while (seen < needed && j < n) {
            const auto next = static_cast<unsigned char>(bytes[j]);
            if (next < lower || next > upper) break;
            lower = 0x80;
            upper = 0xBF;
            ++j;
            ++seen;
        }
        if (seen == needed) {
            out.append(bytes.substr(i, j - i));
        } else {
            out += kReplacement;
        }
        i = j;
    }
    return out;
}

std::string decodeProjectText(std::span<const std::uint8_t> bytes) {
    std::string text =
        sanitiseUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (startsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

std::vector<ZipEntryInfo> findZipEntries(std::span<const std::uint8_t> bytes) {
    const ZipReader reader = openArchive(bytes);
    std::vector<ZipEntryInfo> out;
    out.reserve(reader.entries().size());
    for (const auto& entry : reader.entries()) {
        ZipEntryInfo info;
        info.name = sanitiseUtf8(entry.name);
        info.method = entry.method;
        info.compressedSize = static_cast<std::uint32_t>(entry.compressedSize);
        info.size = static_cast<std::uint32_t>(entry.size);
        info.localHeaderOffset = static_cast<std::uint32_t>(entry.localHeaderOffset);
        info.entry = entry;
        out.push_back(std::move(info));
    }
    if (out.empty()) throw ZipFormatException(kZipNoEntriesMessage);
    return out;
}

std::vector<std::uint8_t> readZipEntry(std::span<const std::uint8_t> bytes,
                                       const ZipEntryInfo& info) {
    // The entry is looked up again in this archive, so an entry of another archive can never
    // point the reader outside these bytes.
    const ZipReader reader = openArchive(bytes);
    const auto& entries = reader.entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&info](const auto& e) {
        return e.dataOffset == info.entry.dataOffset &&
               e.localHeaderOffset == info.entry.localHeaderOffset && e.name == info.entry.name &&
               e.compressedSize == info.entry.compressedSize && e.size == info.entry.size &&
               e.method == info.entry.method;
    });
    if (found == entries.end()) throw ZipFormatException(kZipBadLocalHeaderMessage);
    // The header and the data's range are checked before the method is looked at.
    if (!found->damage.empty()) throw projectZipError(ZipFormatError(found->damage));
    if (info.method != 0 && info.method != 8) {
        throw ZipFormatException(std::string(kZipUnsupportedMethodMessage) + " " +
                                 std::to_string(info.method));
    }
    if (info.entry.size > kMaxProjectTextBytes) {
        throw ZipFormatException(kZipEntryTooLargeMessage);
    }
    try {
        return reader.read(*found);
    } catch (const ZipFormatError& error) {
        throw projectZipError(error);
    }
}

std::string projectNameText(const Json& value) {
    std::string out;
    appendNameText(value, out);
    return out;
}

std::string fileNameWithoutExtension(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    // The extension needs at least one character after the point.
    if (dot == std::string::npos || dot + 1 == fileName.size()) return fileName;
    return fileName.substr(0, dot);
}

ProjectFileContent parseProjectFile(std::span<const std::uint8_t> bytes,
                                    const std::string& fileName) {
    std::string text;
    if (bytes.size() >= 2 && bytes[0] == 0x50 && bytes[1] == 0x4B) {
        const std::vector<ZipEntryInfo> entries = findZipEntries(bytes);
        const auto chosen = std::find_if(entries.begin(), entries.end(),
                                         [](const auto& e) { return endsWithJson(e.name); });
        const ZipEntryInfo& entry = chosen != entries.end() ? *chosen : entries.front();
        text = decodeProjectText(readZipEntry(bytes, entry));
    } else {
        // Checked before decoding, so an oversized file is never copied; the byte-order mark
        // does not count.
        const std::size_t mark =
            bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        if (bytes.size() - mark > kMaxProjectTextBytes) {
            throw ProjectFormatError(kProjectTooLargeMessage);
        }
        text = decodeProjectText(bytes);
    }

    const Json parsed = parseProjectText(text);
    if (!parsed.is_object()) throw ProjectFormatError(kProjectNotObjectMessage);

    const auto data = parsed.find("data");
    const bool wrapped = data != parsed.end() && jsonTruthy(*data);
    if (wrapped && !data->is_object()) throw ProjectFormatError(kProjectDataNotObjectMessage);

    ProjectFileContent content;
    content.document = drawingOnlyCopy(wrapped ? *data : parsed);
    const auto name = parsed.find("name");
    content.name = name != parsed.end() && jsonTruthy(*name) ? projectNameText(*name)
                                                             : fileNameWithoutExtension(fileName);
    return content;
}

ProjectFileContent parseProjectFile(std::string_view bytes, const std::string& fileName) {
    return parseProjectFile(std::span<const std::uint8_t>(
                                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                            fileName);
}

}  // namespace quillmark::freeform
