/*
 * Judges a finished PDF by matching patterns in its bytes, without building the object tree.
 * checkPdfOutput tests the header, searches the whole file for pages, fonts, pictures and the page
 * size, and then walks the objects of pdfStreams, inflating content where needed, to count text
 * and path operators and pictures that fill the page. pdfCheckMessage turns the record into the
 * status text. A stream that cannot be read adds nothing to the counts.
 */
#include "tools/print_desk/output/pd_pdf_check.h"

#include <zlib.h>

#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace quillmark::printdesk {

namespace {

// A content stream that inflates beyond this is not read (it would only be a way to exhaust
// memory; real page content is far smaller).
constexpr std::size_t kMaxInflatedStream = std::size_t{64} << 20;

QString latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

int countMatches(const QRegularExpression& pattern, const QString& text) {
    int n = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// A number as the PDF writes it; a text that is not one whole number counts as 0.
double numberOrZero(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Unpacks one zlib stream and gives a result only when its end was reached; damaged, cut off or
// oversized data give none. Bytes after that end, such as the line break before endstream, are
// ignored.
std::optional<std::string> inflateZlib(std::string_view data) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), UINT32_MAX));
    std::string out;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - stream.avail_out);
        // Tested after each chunk, so the output overshoots 64 MiB by at most 16384 bytes; the
        // changed status also refuses a stream that ended in this very chunk.
        if (out.size() > kMaxInflatedStream) {
            status = Z_MEM_ERROR;
            break;
        }
        // No progress without more input: the data end before the compressed stream does.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

// The data of each result are a view into bytes, so the caller's buffer must outlive the list; the
// dictionary text is a copy.
std::vector<PdfStreamObject> pdfStreams(std::string_view bytes) {
    // A direct length only: the digits must not be followed by more digits or by
    // "generation R" (an indirect reference).
    static const QRegularExpression directLength(
        QStringLiteral("/Length\\s+(\\d+)(?!\\d)(?!\\s+\\d+\\s+R)"));
    std::vector<PdfStreamObject> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = bytes.find("stream", from);
        if (at == std::string_view::npos) break;
        from = at + 6;
        if (at > 2 && bytes.substr(at - 3, 3) == "end") continue;
        std::size_t start = 0;
        if (bytes.substr(at + 6, 2) == "\r\n") {
            start = at + 8;
        } else if (bytes.substr(at + 6, 1) == "\n") {
            start = at + 7;
        } else {
            continue;
        }
        // The nearest closing brackets must lie after the nearest object header, otherwise the
        // word stood in other text and is passed over. The space in the search for obj keeps
        // endobj from matching.
        const std::size_t close = bytes.rfind(">>", at);
        const std::size_t obj = bytes.rfind(" obj", at);
        if (close == std::string_view::npos || obj == std::string_view::npos || close < obj) {
            continue;
        }
        std::string dictionary(bytes.substr(obj, close + 2 - obj));
        std::optional<std::size_t> end;
        // /Length 120 gives 120, while /Length 12 0 R gives no match and neither does /Length1
        // 120, as white space must follow the name.
        const QRegularExpressionMatch length = directLength.match(latin1(dictionary));
        if (length.hasMatch()) {
            bool ok = false;
            const qulonglong n = length.captured(1).toULongLong(&ok);
            // Comparing with the bytes left, not with start + n, keeps a huge length from
            // overflowing; a length past the end falls back to the endstream search.
            if (ok && n <= bytes.size() - start) end = start + static_cast<std::size_t>(n);
        }
        if (!end) {
            const std::size_t marker = bytes.find("endstream", start);
            if (marker == std::string_view::npos) break;
            end = marker;
        }
        out.push_back({std::move(dictionary), bytes.substr(start, *end - start)});
        // Going on behind the data keeps the word stream inside binary content from being taken
        // for a new object.
        from = *end;
    }
    return out;
}

PdPdfCheck checkPdfOutput(std::string_view bytes) {
    PdPdfCheck check;
    if (bytes.size() < 8 || bytes.substr(0, 4) != "%PDF") return check;
    check.pdf = true;

    // The lookahead keeps the page tree node /Pages out of the page count.
    static const QRegularExpression pagePattern(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    static const QRegularExpression fontPattern(QStringLiteral("/FontFile[23]?(?![a-zA-Z0-9])"));
    static const QRegularExpression solaimanPattern(
        QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?SolaimanLipi"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression imagePattern(QStringLiteral("/Subtype\\s*/Image"));
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression number(QStringLiteral("-?\\d+(?:\\.\\d+)?|-?\\.\\d+"));
    // Font programs and pictures are binary and could hold byte runs that look like operators, so
    // streams with these dictionary entries are not counted.
    static const QRegularExpression notContent(QStringLiteral(
        "/Subtype\\s*/(?:Image|Type1C|CIDFontType0C|OpenType)|/Length1|/Length2|/Length3"));
    static const QRegularExpression textShow(
        QStringLiteral("(?:\\)|\\]|>)\\s*T[jJ]\\b|\\bT[jJ]\\b"));
    // The space after an operator is only looked at, so it can also begin the next match; 0 0 m 9
    // 0 l S counts 2, and cm is not taken for c.
    static const QRegularExpression pathOp(QStringLiteral("(?:^|\\s)(?:re|m|l|c)(?=\\s)"));
    static const QRegularExpression placedImage(QStringLiteral(
        "(-?[\\d.]+)\\s+(-?[\\d.]+)\\s+(-?[\\d.]+)\\s+(-?[\\d.]+)\\s+(-?[\\d.]+)\\s+(-?[\\d.]+)"
        "\\s+cm\\s*/[^\\s/]+\\s+Do"));

    const QString text = latin1(bytes);
    check.pages = countMatches(pagePattern, text);
    check.font = fontPattern.match(text).hasMatch();
    check.solaiman = solaimanPattern.match(text).hasMatch();
    check.images = countMatches(imagePattern, text);

    double pageWidth = 0;
    double pageHeight = 0;
    const QRegularExpressionMatch box = mediaBox.match(text);
    if (box.hasMatch()) {
        std::vector<double> values;
        auto it = number.globalMatch(box.captured(1));
        while (it.hasNext()) values.push_back(numberOrZero(it.next().captured(0)));
        if (values.size() == 4) {
            // The corners may come in either order, so [0 842 595 0] also gives 595 by 842.
            // Without four numbers the size stays 0 and no picture counts as filling the page.
            pageWidth = std::abs(values[2] - values[0]);
            pageHeight = std::abs(values[3] - values[1]);
        }
    }

    for (const PdfStreamObject& stream : pdfStreams(bytes)) {
        const QString dictionary = latin1(stream.dictionary);
        if (notContent.match(dictionary).hasMatch()) continue;
        QString content;
        if (dictionary.contains(QStringLiteral("/FlateDecode"))) {
            const std::optional<std::string> inflated = inflateZlib(stream.data);
            if (!inflated) continue;
            content = latin1(*inflated);
        } else if (dictionary.contains(QStringLiteral("/Filter"))) {
            continue;
        } else {
            content = latin1(stream.data);
        }
        check.text += countMatches(textShow, content);
        check.paths += countMatches(pathOp, content);
        auto it = placedImage.globalMatch(content);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // A picture is a unit square drawn through the matrix, so the lengths of (a, b) and
            // (c, d) are its drawn width and height. On a 595 by 842 page, 595 0 0 842 qualifies,
            // while 500 0 0 842 does not, as 500 is below 535.5.
            const double a = numberOrZero(m.captured(1));
            const double b = numberOrZero(m.captured(2));
            const double c = numberOrZero(m.captured(3));
            const double d = numberOrZero(m.captured(4));
            if (pageWidth > 0 && pageHeight > 0 && std::hypot(a, b) >= 0.9 * pageWidth &&
                std::hypot(c, d) >= 0.9 * pageHeight) {
                ++check.fullPageImages;
            }
        }
    }
    return check;
}

std::string pdfCheckMessage(const PdPdfCheck& check) {
    if (!check.pdf) return "PDF ফাইল ঠিকভাবে তৈরি হয়নি";
    if (check.vector()) return "ভেক্টর PDF সংরক্ষিত";
    // The first test matters when no page was found: with 0 pages and 0 pictures, 0 >= 0 alone
    // would call the file a picture.
    if (check.fullPageImages > 0 && check.fullPageImages >= check.pages && check.text == 0) {
        return "PDF ছবি (raster) হিসেবে সংরক্ষিত — লেখা সিলেক্ট করা যাবে না";
    }
    return "PDF সংরক্ষিত — তবে ফন্ট যুক্ত হয়নি, অন্য কম্পিউটার বা ফোনে লেখা ভিন্ন দেখাতে পারে";
}

}  // namespace quillmark::printdesk
