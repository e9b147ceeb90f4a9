#pragma once
// QR symbols: the module matrix of a text, with a process-wide cache of the matrices of recent
// texts, and its dark modules as vector rectangles, so that a symbol stays sharp in PDFs.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "export/drawing/pd_vector_canvas.h"

namespace quillmark::drawing_export {

struct QrMatrix {
    int count = 0;           // modules per side
    std::vector<bool> dark;  // row by row: row r, column c at r × count + c

    bool isDark(int row, int column) const {
        return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(count) +
                    static_cast<std::size_t>(column)];
    }
    bool operator==(const QrMatrix&) const = default;
};

// The symbol of the text at error-correction level M in the smallest version that holds it;
// none for an empty text or one the encoder refuses (for example one too long for any version).
// Results, none included, are kept for the last texts (at most 33).
std::optional<QrMatrix> qrMatrixFor(const std::string& text);
std::size_t qrMatrixCacheSize();
// How many times the encoder actually ran (diagnostics and tests of the cache).
std::size_t qrEncoderRuns();

// The dark modules inside the square (a quiet zone of two modules on every side): one closed
// rectangle per run of dark modules of a row, 0.01 larger to the right and below so that
// neighbouring runs overlap.
VectorPath qrModulesPath(const QrMatrix& matrix, const PdVecRect& square);

}  // namespace quillmark::drawing_export
