/*
 * Turns a typed project name into a file stem, packs JSON text into a ZIP, and gets that text back
 * from untrusted bytes. Reading bounds the input size first, then picks the ZIP or bare-text path
 * from the leading bytes; both paths end in the same UTF-8 check. The functions share no state,
 * and packing uses the stem as given, so a typed name has to be sanitized beforehand.
 */
#include "easy_measure/document/easy_qme_file.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

#include "cad/legacy_qme.h"
#include "shell/common/zip_reader.h"
#include "storage/files/zip_writer.h"

namespace quillmark::easy {

namespace {

constexpr int kMaxStemLength = 80;

// Decodes only to validate: the result is the original bytes, not a re-encoding. The stateless
// flag makes a sequence cut off at the end count as an error.
std::string strictUtf8(std::span<const std::uint8_t> bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works lazily, so this conversion to QString must happen before hasError() means
    // anything.
    const QString text =
        decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) throw EasyProjectZipError("the project text is not UTF-8");
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

std::string sanitizeProjectFileName(const std::string& typed) {
    static const QRegularExpression kForbidden(QStringLiteral("[\\\\/:*?\"<>|]+"));
    // Every kind of white space, the no-break and wide spaces of pasted names included; without
    // the Unicode option the class knows only the ASCII ones.
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString name = QString::fromStdString(typed);
    name.replace(kForbidden, QStringLiteral("_"));
    name.replace(kBlanks, QStringLiteral(" "));
    name = name.trimmed();
    if (name.size() > kMaxStemLength) name = name.left(kMaxStemLength);
    if (name.isEmpty()) return kEasyDefaultProjectName;
    return name.toStdString();
}

std::vector<std::uint8_t> packQmeZip(const std::string& stem, const std::string& jsonText) {
    const auto* text = reinterpret_cast<const std::uint8_t*>(jsonText.data());
    try {
        storage::ZipWriteEntry entry;
        entry.name = stem + ".qme";
        entry.bytes = {text, jsonText.size()};
        entry.level = 1;
        entry.unixRegularFile = true;
        return storage::packZipArchive({entry});
    } catch (const storage::ZipWriteError& failure) {
        throw std::runtime_error(std::string("cannot write the project ZIP: ") + failure.what());
    }
}

std::optional<std::string> readQmeText(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > cad::kLegacyMaxInputBytes) {
        throw EasyProjectZipError("the project file is too large");
    }
    // The size test comes first so that the two index reads stay in bounds, even for an empty
    // file.
    if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'K') return strictUtf8(bytes);
    try {
        const ZipReader zip(bytes, cad::kLegacyMaxZipEntries);
        for (const ZipEntry& entry : zip.entries()) {
            if (entry.isFolder()) continue;
            if (!QString::fromStdString(entry.name).toLower().endsWith(QStringLiteral(".qme"))) {
                continue;
            }
            // The declared size is checked before anything is inflated.
            if (entry.size > cad::kLegacyMaxProjectBytes) {
                // Not derived from ZipFormatError, so this passes the handler below unchanged.
                throw EasyProjectZipError("the project entry is too large");
            }
            const std::vector<std::uint8_t> content = zip.read(entry);
            // The first match decides; later ".qme" entries are not looked at, even if this one
            // fails.
            return strictUtf8(content);
        }
        return std::nullopt;
    } catch (const ZipFormatError& error) {
        throw EasyProjectZipError(error.what());
    }
}

}  // namespace quillmark::easy
