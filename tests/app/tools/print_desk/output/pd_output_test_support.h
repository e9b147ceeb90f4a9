/*
 * Makes the input for the output tests and hands their results to command line programs. Pictures
 * are encoded in memory and wrapped as data URLs, so a page can carry them without a file on disk.
 * Produced bytes are compared in memory, or written to a path with writeFile and then given to
 * runTool. Tests that depend on a program ask missingTool first, because runTool reports a program
 * that did not start in the same way as one that ran too long.
 */
#pragma once
// Shared by the Print Desk output tests: small pages, encoded test pictures as data URLs, and the
// outside programs that judge a produced file.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "tools/print_desk/print_page_names.h"

namespace pdouttest {

using namespace quillmark::printdesk;

// The result is empty when Qt has no encoder for the format, because the outcome of save is not
// passed on. Tests that depend on a format can check for that.
inline std::vector<std::uint8_t> encodedPicture(int width, int height, QRgb colour,
                                                const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

inline std::string dataUrl(const std::string& mime, const std::vector<std::uint8_t>& bytes) {
    // The length is given explicitly because encoded pictures contain zero bytes, at which a plain
    // C string would end.
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return "data:" + mime + ";base64," + raw.toBase64().toStdString();
}

inline bool startsWith(const std::vector<std::uint8_t>& bytes, std::string_view prefix) {
    // The size test comes first so that std::equal never reads past the end of a short answer.
    // Both sides are compared as unsigned bytes; otherwise "\xFF" would be -1 where char is signed
    // and would not equal 255.
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

inline std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A page with a filled box and one line of Latin text and digits.
inline PdDocument twoElementPage(PdPaper paper = PdPaper::a4, bool landscape = false) {
    PdDocumentInit init;
    init.paper = paper;
    init.landscape = landscape;
    PdDocument page = PdDocument::create(init);
    // Pixel tests rely on these numbers: the box covers x 60 to 360 and y 340 to 460, and the text
    // starts below it at y 500.
    page.elements.emplace_back(PdJson{{"id", "box-1"},
                                      {"type", "box"},
                                      {"zone", "body"},
                                      {"x", 60},
                                      {"y", 340},
                                      {"w", 300},
                                      {"h", 120},
                                      {"color", "#1D4ED8"}});
    page.elements.emplace_back(PdJson{{"id", "text-1"},
                                      {"type", "text"},
                                      {"zone", "body"},
                                      {"x", 60},
                                      {"y", 500},
                                      {"w", 600},
                                      {"h", 60},
                                      {"text", "Plot 1234 area 56.78"},
                                      {"fontSize", 24},
                                      {"color", "#111111"}});
    return page;
}

struct ToolRun {
    // Stays -1 when the program did not start, did not finish in time or crashed, so a check for 0
    // covers those too.
    int exitCode = -1;
    QString out;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// The first of `tools` that is not installed, or an empty text when all are.
inline QString missingTool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QString::fromLatin1(tool);
        }
    }
    return {};
}

inline void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps line breaks as they are, since a changed byte count would shift the
    // offsets inside a PDF. The stream closes on return, so a program started afterwards sees the
    // whole file.
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
inline void writeFile(const QString& path, const std::string& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace pdouttest
