#pragma once
// A baseline JPEG written band by band: 8 rows are gathered, converted to Y, Cb and Cr (no chroma
// subsampling), transformed by the floating-point AAN DCT, quantised with the example tables
// scaled by the quality, and Huffman-coded with the example tables, so that only one band of
// rows is ever held.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "export/drawing/streaming_image_writer.h"

namespace quillmark::drawing_export {

class ScrJpegWriter final : public StreamingImageWriter {
  public:
    // Writes SOI, APP0 (JFIF), DQT, SOF0, DHT and SOS. A width or height outside 1..65,535 fails
    // with "CANVAS_LIMIT" before anything is written; the quality is clamped to 1..100.
    ScrJpegWriter(ByteSink& sink, int width, int height, double dpi, int quality);
    void appendRows(std::span<const std::uint8_t> rgba, int rowCount) override;
    void finish() override;

    // The quantisation tables in zigzag order, as written.
    const std::array<int, 64>& luminanceTable() const { return luminance_; }
    const std::array<int, 64>& chrominanceTable() const { return chrominance_; }

  private:
    void codeBand(int rows);
    void codeBlock(std::array<double, 64>& block, const std::array<double, 64>& divisors,
                   int component);
    void putBits(std::uint32_t bits, int count);
    void flushPending();

    ByteSink& sink_;
    std::array<int, 64> luminance_{};
    std::array<int, 64> chrominance_{};
    std::array<double, 64> lumDivisors_{};
    std::array<double, 64> chromDivisors_{};
    std::vector<std::uint8_t> band_;
    int rowsInBand_ = 0;
    std::array<int, 3> lastDc_{};
    std::uint8_t bitByte_ = 0;
    int bitPosition_ = 7;
    std::vector<std::uint8_t> pending_;
    bool finished_ = false;
};

}  // namespace quillmark::drawing_export
