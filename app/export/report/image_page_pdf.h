#pragma once
// A small PDF 1.4 writer for reports painted as pictures: every page is one JPEG that fills a
// whole A4 page. The file is written here as text and bytes; the JPEGs are copied unchanged and
// never decoded, so the width and height given with each page go into the file as they are.

#include <QByteArray>
#include <QString>
#include <vector>

namespace quillmark::report {

// One page picture: the JPEG bytes and the picture's size in pixels.
struct ImagePage {
    QByteArray jpeg;
    int width = 0;
    int height = 0;
};

// The PDF of the pages, without a document information dictionary.
QByteArray buildImagePagePdf(const std::vector<ImagePage>& pages);

// Where every page's picture goes, each number as the file writes it: the page size in points
// and the content stream's drawing matrix "q <drawWidth> 0 0 <drawHeight> <drawX> <drawY> cm".
// The defaults are the whole A4 page.
struct ImagePageFrame {
    QByteArray pageWidth = "595.28";
    QByteArray pageHeight = "841.89";
    QByteArray drawWidth = "595.28";
    QByteArray drawHeight = "841.89";
    QByteArray drawX = "0";
    QByteArray drawY = "0";
};

// The PDF of the pages, each placed by `frame`, without a document information dictionary.
QByteArray buildImagePagePdf(const std::vector<ImagePage>& pages, const ImagePageFrame& frame);

// The PDF of the pages with an information dictionary carrying `title` and the producer
// "Quillmark Tetrawise".
QByteArray buildImagePagePdfWithInfo(const std::vector<ImagePage>& pages, const QString& title);

// The title as the information dictionary writes it, so that a reader shows it as typed: a PDF
// text string (printable ASCII as a literal, anything else as UTF-16 with its byte-order mark).
QByteArray imagePagePdfTitle(const QString& title);

}  // namespace quillmark::report
