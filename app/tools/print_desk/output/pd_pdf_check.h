#pragma once
// Reading a produced PDF back: is it a PDF at all, does it embed its fonts, does it draw text and
// paths, or is every page one picture? The export action uses the verdict to tell the user what
// was saved. Only the file's own text is read; nothing is rendered, and bad input never fails.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/tool_stores/tool_text_records.h"

namespace quillmark::printdesk {

// The record of what was found (pdf, pages, font, solaiman, images, text, paths, fullPageImages
// and the derived vector flag) and its text form, pdPdfCheckText, are the app's shared record.
using quillmark::PdPdfCheck;
using quillmark::pdPdfCheckText;

PdPdfCheck checkPdfOutput(std::string_view bytes);
inline PdPdfCheck checkPdfOutput(const std::vector<std::uint8_t>& bytes) {
    return checkPdfOutput(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The status text that tells the user what kind of PDF was saved.
std::string pdfCheckMessage(const PdPdfCheck& check);

// One stream object of a PDF file: its dictionary text (from " obj" to the closing ">>") and its
// raw data.
struct PdfStreamObject {
    std::string dictionary;
    std::string_view data;
};
// The stream objects in file order. A direct /Length bounds the data; without a usable one the
// data run to the next "endstream", and the walk stops when there is none.
std::vector<PdfStreamObject> pdfStreams(std::string_view bytes);

}  // namespace quillmark::printdesk
