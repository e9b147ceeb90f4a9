/*
 * Builds a PDF as one growing byte buffer: header, numbered objects, cross-reference table,
 * trailer. The public builders are thin calls into `assemble` and differ in the frame they pass
 * and in whether an information dictionary is added. References between objects are computed by
 * formula, before the objects they name are written, so they hold only while the objects are
 * written in the order the formulas assume.
 */
#include "export/report/image_page_pdf.h"

#include <cstdio>
#include <optional>

#include "export/drawing/pdf_text_string.h"

namespace quillmark::report {

namespace {

QByteArray number(long long value) {
    return QByteArray::number(value);
}

// Objects numbered from 1: catalog, page tree, then page, image and content per page, then the
// optional information dictionary. Offsets are noted as each object is written.
QByteArray assemble(const std::vector<ImagePage>& pages, const std::optional<QByteArray>& info,
                    const ImagePageFrame& frame = {}) {
    // Two pages with a dictionary give 2 + 6 + 1 = 9 objects.
    const long long n = static_cast<long long>(pages.size());
    const long long objectCount = 2 + 3 * n + (info ? 1 : 0);

    QByteArray out;
    qsizetype reserve = 1024 + static_cast<qsizetype>(n) * 512;
    for (const ImagePage& page : pages) reserve += page.jpeg.size();
    out.reserve(reserve);

    std::vector<qsizetype> offsets;
    offsets.reserve(static_cast<std::size_t>(objectCount));

    out.append("%PDF-1.4\n");
    // An object's number is its place in `offsets`, so the order of the calls does the numbering.
    // The offset is noted before anything is appended because the cross-reference table must point
    // at the object number itself.
    auto writeObject = [&](const QByteArray& body) {
        offsets.push_back(out.size());
        out.append(number(static_cast<long long>(offsets.size())));
        out.append(" 0 obj\n");
        out.append(body);
        out.append("\nendobj\n");
    };

    writeObject("<< /Type /Catalog /Pages 2 0 R >>");

    QByteArray kids;
    for (long long i = 0; i < n; ++i) {
        if (i > 0) kids.append(' ');
        // Pages 0 and 1 are objects 3 and 6. Without pages the list stays empty and the count is
        // 0.
        kids.append(number(3 * i + 3));
        kids.append(" 0 R");
    }
    writeObject("<< /Type /Pages /Count " + number(n) + " /Kids [" + kids + "] >>");

    for (long long i = 0; i < n; ++i) {
        const ImagePage& page = pages[static_cast<std::size_t>(i)];
        // k is the image and k + 1 the content stream, 7 and 8 for page 1. The three writes below
        // must stay in the order page, image, content.
        const long long k = 3 * i + 4;
        const QByteArray image = number(k);
        writeObject(QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ") + frame.pageWidth +
                    " " + frame.pageHeight + "] /Resources << /XObject << /Im" + image + " " +
                    image + " 0 R >> >> /Contents " + number(k + 1) + " 0 R >>");

        QByteArray imageBody = "<< /Type /XObject /Subtype /Image /Width " + number(page.width) +
                               " /Height " + number(page.height) +
                               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode "
                               "/Length " +
                               number(page.jpeg.size()) + " >>\nstream\n";
        // The length given above counts the JPEG bytes alone, not the line breaks around them.
        imageBody.append(page.jpeg);
        imageBody.append("\nendstream");
        writeObject(imageBody);

        // PDF paints an image into a unit square, so the matrix stretches it to the draw size and
        // moves its lower left corner to drawX, drawY.
        const QByteArray drawing = QByteArray("q ") + frame.drawWidth + " 0 0 " + frame.drawHeight +
                                   " " + frame.drawX + " " + frame.drawY + " cm /Im" + image +
                                   " Do Q";
        writeObject("<< /Length " + number(drawing.size()) + " >>\nstream\n" + drawing +
                    "\nendstream");
    }

    if (info) writeObject(*info);

    const qsizetype xref = out.size();
    out.append("xref\n0 " + number(objectCount + 1) + "\n0000000000 65535 f \n");
    for (const qsizetype offset : offsets) {
        char entry[32];
        // Each entry must be exactly 20 bytes, since readers find entries by that size; the space
        // before the line break is part of it.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        out.append(entry);
    }
    out.append("trailer\n<< /Size " + number(objectCount + 1) + " /Root 1 0 R");
    // The dictionary is written last, so its number equals the object count.
    if (info) out.append(" /Info " + number(objectCount) + " 0 R");
    out.append(" >>\nstartxref\n" + number(xref) + "\n%%EOF\n");
    return out;
}

}  // namespace

QByteArray imagePagePdfTitle(const QString& title) {
    return QByteArray::fromStdString(pdfTextString(title.toStdString()));
}

QByteArray buildImagePagePdf(const std::vector<ImagePage>& pages) {
    return assemble(pages, std::nullopt);
}

QByteArray buildImagePagePdf(const std::vector<ImagePage>& pages, const ImagePageFrame& frame) {
    return assemble(pages, std::nullopt, frame);
}

QByteArray buildImagePagePdfWithInfo(const std::vector<ImagePage>& pages, const QString& title) {
    return assemble(
        pages, "<< /Title " + imagePagePdfTitle(title) + " /Producer (Quillmark Tetrawise) >>");
}

}  // namespace quillmark::report
