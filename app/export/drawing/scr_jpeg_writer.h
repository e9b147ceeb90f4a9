#pragma once
// A baseline JPEG written as the rows come: Y, Cb and Cr without chroma subsampling, quantised
// with the example tables scaled by the quality and Huffman-coded with the example tables.
// libjpeg's encoder (SIMD where the machine has it) does the work and holds only a few rows of
// blocks; an image taller than one band of 64 rows is coded band by band on two threads, the
// bands joined by restart markers; a side beyond libjpeg's own limit of 65,500 (up to the format's
// 65,535) is coded here, band of 8 rows by band, with the floating-point AAN DCT.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "export/drawing/streaming_image_writer.h"

namespace quillmark::drawing_export {

class ScrJpegWriter final : public StreamingImageWriter {
  public:
    // Writes SOI, APP0 (JFIF), DQT, SOF0, DHT and SOS. A width or height outside 1..65,535 fails
    // with "CANVAS_LIMIT" before anything is written; the quality is clamped to 1..100.
    ScrJpegWriter(ByteSink& sink, int width, int height, double dpi, int quality);
    ~ScrJpegWriter() override;
    void appendRows(std::span<const std::uint8_t> rgba, int rowCount) override;
    void finish() override;

    // The quantisation tables in zigzag order, as written.
    const std::array<int, 64>& luminanceTable() const { return luminance_; }
    const std::array<int, 64>& chrominanceTable() const { return chrominance_; }

    // Whether libjpeg's encoder writes this image (false only for a side beyond its limit).
    bool usesLibjpeg() const { return encoder_ != nullptr || bands_ != nullptr; }
    // Whether the image is coded in bands on two threads (taller than one band).
    bool codesInBands() const { return bands_ != nullptr; }

  private:
    struct Encoder;
    struct Bands;

    static std::unique_ptr<Encoder> createEncoder(ByteSink& sink, int width, int height, double dpi,
                                                  int quality, unsigned restartInterval);
    void startBands(double dpi, int quality);
    void appendBandRows(std::span<const std::uint8_t> rgba, int rowCount);
    void finishBands();

    static int densityOf(double dpi);
    void startLibjpeg(double dpi, int quality);
    void writeOwnHeader(double dpi);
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
    std::unique_ptr<Encoder> encoder_;
    // Declared last so that its worker stops before anything it might touch goes.
    std::unique_ptr<Bands> bands_;
};

// Opens a JPEG writer with its header written ("CANVAS_LIMIT" for a side outside 1..65,535,
// before anything is written).
std::unique_ptr<ScrJpegWriter> openStreamingJpeg(ByteSink& sink, double dpi, int height, int width,
                                                 int quality);

}  // namespace quillmark::drawing_export
