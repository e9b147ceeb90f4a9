#include "export/drawing/qr_matrix.h"

#include <qrencode.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace quillmark::drawing_export {

namespace {

constexpr std::size_t kMatrixCacheLimit = 32;
// Neighbouring runs and rows overlap by this much so that no hairline gaps show in PDFs.
constexpr double kOverlap = 0.01;

std::unordered_map<std::string, std::optional<QrMatrix>>& matrixCache() {
    static std::unordered_map<std::string, std::optional<QrMatrix>> cache;
    return cache;
}

std::size_t& encoderRuns() {
    static std::size_t runs = 0;
    return runs;
}

// A UTF-8 lead byte of 0xC4 or more starts a code point above U+00FF.
bool hasCharactersBeyondLatin1(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xC4; });
}

struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
struct QrInputDeleter {
    void operator()(QRinput* input) const { QRinput_free(input); }
};

bool isDigitsOnly(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The 45 characters of the QR alphanumeric set.
bool isAlphanumericSet(const std::string& text) {
    static constexpr std::string_view kSet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return kSet.find(c) != std::string_view::npos; });
}

std::optional<QrMatrix> encode(const std::string& text) {
    ++encoderRuns();
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int size = static_cast<int>(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The whole text is one segment, in the most compact mode that holds all of it: digits, the
    // alphanumeric set, else bytes. A mix of segments would change the symbol's size.
    QRencodeMode mode = QR_MODE_8;
    if (isDigitsOnly(text)) {
        mode = QR_MODE_NUM;
    } else if (isAlphanumericSet(text)) {
        mode = QR_MODE_AN;
    }
    std::unique_ptr<QRinput, QrInputDeleter> input(QRinput_new2(0, QR_ECLEVEL_M));
    if (!input) return std::nullopt;
    // Bytes of UTF-8 text, announced by the UTF-8 designator so that readers decode it right.
    if (mode == QR_MODE_8 && hasCharactersBeyondLatin1(text) &&
        QRinput_appendECIheader(input.get(), 26) != 0) {
        return std::nullopt;
    }
    if (QRinput_append(input.get(), mode, size, bytes) != 0) return std::nullopt;
    std::unique_ptr<QRcode, QrCodeDeleter> code(QRcode_encodeInput(input.get()));
    if (!code || code->width < 21 || code->width > 177) return std::nullopt;
    QrMatrix matrix;
    matrix.count = code->width;
    const std::size_t cells =
        static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    matrix.dark.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) matrix.dark[i] = (code->data[i] & 1) != 0;
    return matrix;
}

}  // namespace

std::optional<QrMatrix> qrMatrixFor(const std::string& text) {
    if (text.empty()) return std::nullopt;
    auto& cache = matrixCache();
    if (auto found = cache.find(text); found != cache.end()) return found->second;
    if (cache.size() > kMatrixCacheLimit) cache.clear();
    std::optional<QrMatrix> matrix = encode(text);
    cache.emplace(text, matrix);
    return matrix;
}

std::size_t qrMatrixCacheSize() {
    return matrixCache().size();
}
std::size_t qrEncoderRuns() {
    return encoderRuns();
}

VectorPath qrModulesPath(const QrMatrix& matrix, const PdVecRect& square) {
    VectorPath path;
    const int n = matrix.count;
    if (n <= 0) return path;
    const double u = square.w / (n + 4);
    const double left = square.x + 2 * u;
    const double top = square.y + 2 * u;
    for (int j = 0; j < n; ++j) {
        int c = 0;
        while (c < n) {
            if (!matrix.isDark(j, c)) {
                ++c;
                continue;
            }
            const int l = c;
            while (c < n && matrix.isDark(j, c)) ++c;
            const double x0 = left + l * u;
            const double y0 = top + j * u;
            const double x1 = left + c * u + kOverlap;
            const double y1 = top + (j + 1) * u + kOverlap;
            vpath::addRect(path, {x0, y0, x1 - x0, y1 - y0});
        }
    }
    return path;
}

}  // namespace quillmark::drawing_export
