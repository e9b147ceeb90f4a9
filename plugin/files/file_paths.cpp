/*
 * Converts UTF-16 paths to and from normalised, URI, display and file-name forms. fullPath is the
 * base: parentDirectory, samePath and knownFolderPath work on its result, while baseName, joinPath
 * and friendlyPath take the text as it comes. pathToFileUri and fileUriToPath are a pair built on
 * percentEncode and percentDecode; percent codes stand for UTF-8 bytes, so a path becomes UTF-8
 * before encoding and UTF-16 again only after decoding. sanitizeFileName stands apart and treats a
 * single name, not a path.
 */
#include "plugin/files/file_paths.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <array>

#include "plugin/core/channel_arguments.h"

namespace quillmark {

namespace {

// "?", "#" and "%" must stay out of this set: fileUriToPath cuts at the first two and decodes at
// the third, so a file named "a#1.pdf" would come back as "a".
bool keptByPercentEncode(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only `text` is folded, so `prefix` must be given in lower case; a capital letter in it would
// match nothing.
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && startsWithIgnoringAsciiCase(text, lower);
}

char16_t asciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// Cuts `text` to at most `units` UTF-16 units without splitting a surrogate pair.
std::u16string cutUnits(const std::u16string& text, size_t units) {
    if (text.size() <= units) return text;
    // When the last unit kept is the first half of a pair, that half goes too, so the result can
    // be one unit shorter than asked.
    if (units > 0 && isHighSurrogate(text[units - 1])) --units;
    return text.substr(0, units);
}

// Looks at the part before the first dot, so "con.tar.gz" is reserved as well. "COM1" to "COM9"
// count; "COM0" and "COM10" do not, the latter because its stem has five units.
bool isReservedDeviceName(const std::u16string& name) {
    std::u16string stem = name.substr(0, name.find(u'.'));
    for (char16_t& c : stem) c = asciiUpper(c);
    if (stem == u"CON" || stem == u"PRN" || stem == u"AUX" || stem == u"NUL") return true;
    return stem.size() == 4 &&
           (stem.compare(0, 3, u"COM") == 0 || stem.compare(0, 3, u"LPT") == 0) &&
           stem[3] >= u'1' && stem[3] <= u'9';
}

constexpr size_t kMaxNameUnits = 180;
// Counted with the dot: ".geojson" takes 8.
constexpr size_t kMaxExtensionUnits = 16;
// Most file systems here allow 255 bytes per name; room is kept for a " (9999)" suffix.
constexpr size_t kMaxNameBytes = 240;

}  // namespace

std::u16string fullPath(const std::u16string& path) {
    // Without this an empty path would turn into the current folder and pass for a real one.
    if (path.empty()) return path;
    const QString text = QString::fromStdU16String(path);
    const QString absolute =
        QDir::isAbsolutePath(text) ? text : QDir::current().absoluteFilePath(text);
    QString cleaned = QDir::cleanPath(absolute);
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/'))) cleaned.chop(1);
    return cleaned.toStdU16String();
}

std::string percentEncode(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        if (keptByPercentEncode(c)) {
            out.push_back(byte);
        } else {
            out.push_back('%');
            // The high four bits pick the first digit and the low four the second: byte 0xE0
            // becomes "%E0".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two more characters must follow. In "a%4" the "%" is at 1, and 1 + 2 reaches the size 3,
        // so it fails before anything past the end is read.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // An escape is decoded once and its result is not looked at again: "%2541" gives "%41",
        // not "A".
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::string pathToFileUri(const std::u16string& path) {
    std::u16string absolute = path;
    // A path that already starts with "/" is encoded as it stands, including any ".." in it; only
    // others go through fullPath.
    if (absolute.empty() || absolute.front() != u'/') absolute = fullPath(path);
    return "file://" + percentEncode(wideToUtf8(absolute));
}

std::optional<std::u16string> fileUriToPath(std::string_view text) {
    std::string decoded;
    // Plain paths skip the decoding in this branch, so "/maps/a%20b.pdf" keeps "%20" as part of
    // the name.
    if (text.size() >= 5 && startsWithIgnoringAsciiCase(text, "file:")) {
        std::string_view rest = text.substr(5);
        std::string_view host;
        if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
            // The host ends at the next slash. In "//localhost/a.pdf" that is at 11, which gives
            // nine characters of host and "/a.pdf" as the path. Without such a slash the path
            // becomes "/".
            const size_t slash = rest.find('/', 2);
            host = rest.substr(
                2, slash == std::string_view::npos ? std::string_view::npos : slash - 2);
            rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
        }
        if (equalsIgnoringAsciiCase(host, "localhost")) host = {};
        // Files on other hosts are never reached through a URI.
        if (!host.empty()) return std::nullopt;
        // Cut before decoding: an escaped "%23" is still three characters here and so survives as
        // a "#" in the file name.
        const size_t cut = rest.find_first_of("?#");
        if (cut != std::string_view::npos) rest = rest.substr(0, cut);
        std::optional<std::string> path = percentDecode(rest);
        if (!path) return std::nullopt;
        decoded = std::move(*path);
    } else {
        decoded = std::string(text);
    }
    // A NUL would cut the path short at the system: such a text names no file.
    if (decoded.empty() || decoded.front() != '/' || decoded.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return utf8ToWide(decoded);
}

std::u16string parentDirectory(const std::u16string& path) {
    const std::u16string p = fullPath(path);
    const size_t slash = p.rfind(u'/');
    // An empty path ends here, still empty.
    if (slash == std::u16string::npos) return p;
    // For "/a.pdf" the slash is at 0, and the cut below would give an empty text instead of the
    // root.
    if (slash == 0) return u"/";
    return p.substr(0, slash);
}

std::u16string baseName(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// A link and its target count as different, since neither is resolved; two empty paths count as
// equal.
bool samePath(const std::u16string& a, const std::u16string& b) {
    return fullPath(a) == fullPath(b);
}

std::u16string knownFolderPath(KnownFolder folder) {
    QStandardPaths::StandardLocation location = QStandardPaths::HomeLocation;
    switch (folder) {
        case KnownFolder::documents:
            location = QStandardPaths::DocumentsLocation;
            break;
        case KnownFolder::desktop:
            location = QStandardPaths::DesktopLocation;
            break;
        case KnownFolder::downloads:
            location = QStandardPaths::DownloadLocation;
            break;
        case KnownFolder::profile:
            location = QStandardPaths::HomeLocation;
            break;
    }
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty()) return {};
    // Cleaned so that friendlyPath can use it as a prefix and baseName finds a last component,
    // which a trailing slash would make empty.
    return fullPath(path.toStdU16String());
}

std::u16string friendlyPath(const std::u16string& path) {
    // The first match wins, so the home folder must stay last: the other three commonly lie inside
    // it and would otherwise be shown under its name.
    const struct {
        KnownFolder folder;
        const char16_t* label;  // null: the folder's own last component
    } kFolders[] = {
        {KnownFolder::documents, u"Documents"},
        {KnownFolder::desktop, u"Desktop"},
        {KnownFolder::downloads, u"Downloads"},
        {KnownFolder::profile, nullptr},
    };
    for (const auto& entry : kFolders) {
        const std::u16string known = knownFolderPath(entry.folder);
        // The root holds everything; it would turn every path into a bare label.
        if (known.empty() || known == u"/") continue;
        if (path.size() < known.size() || path.compare(0, known.size(), known) != 0) continue;
        // The match must end at a component border: "/home/user1/Documents2" starts with
        // "/home/user1/Documents", but the next unit is "2", so the search goes on.
        if (path.size() > known.size() && path[known.size()] != u'/') continue;
        const std::u16string label = entry.label ? std::u16string(entry.label) : baseName(known);
        return label + path.substr(known.size());
    }
    return path;
}

// The order of steps matters: trimming may empty the name, the fallback then fills it, and only
// after that come the device-name check and the cuts, which therefore apply to the fallback too.
std::u16string sanitizeFileName(const std::u16string& name, const std::u16string& fallback) {
    std::u16string out = name;
    for (char16_t& c : out) {
        if (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) {
            c = u'_';
        }
    }
    const size_t first = out.find_first_not_of(u' ');
    out.erase(0, first == std::u16string::npos ? out.size() : first);
    while (!out.empty() && (out.back() == u' ' || out.back() == u'.')) out.pop_back();
    if (out.empty()) out = fallback;
    if (isReservedDeviceName(out)) out.insert(out.begin(), u'_');

    const size_t dot = out.rfind(u'.');
    std::u16string extension;
    // A longer tail after the last dot counts as plain text and may be cut like the rest.
    if (dot != std::u16string::npos && out.size() - dot <= kMaxExtensionUnits) {
        extension = out.substr(dot);
    }
    if (out.size() > kMaxNameUnits) {
        // A 200-unit name ending in ".pdf" keeps the first 176 units and the 4 of the extension.
        out = cutUnits(out, kMaxNameUnits - extension.size()) + extension;
    }
    // Then by bytes: a name of 180 Bengali letters would be longer than a file system allows.
    if (wideToUtf8(out).size() > kMaxNameBytes) {
        // `out` ends with `extension` here, whether or not it was cut above.
        std::u16string stem = out.substr(0, out.size() - extension.size());
        const size_t extensionBytes = wideToUtf8(extension).size();
        // With ".pdf", 236 bytes remain for the stem: 78 Bengali letters of three bytes each.
        // Shortening through cutUnits takes a surrogate pair out whole. The extension alone fits,
        // since 16 units make at most 48 bytes.
        while (!stem.empty() && wideToUtf8(stem).size() + extensionBytes > kMaxNameBytes) {
            stem = cutUnits(stem, stem.size() - 1);
        }
        out = stem + extension;
    }
    return out;
}

std::u16string joinPath(const std::u16string& folder, const std::u16string& name) {
    // The root already ends with its slash; adding another would give "//a.pdf".
    if (!folder.empty() && folder.back() == u'/') return folder + name;
    return folder + u"/" + name;
}

}  // namespace quillmark
