#include "export/drawing/scr_jpeg_writer.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <csetjmp>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace quillmark::drawing_export {

namespace {

// ITU-T T.81 Annex K, tables K.1 (luminance) and K.2 (chrominance), natural order.
constexpr int kBaseLuminance[64] = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                    58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                    22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                    77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                    103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
constexpr int kBaseChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The natural position of each zigzag position.
constexpr int kNaturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr double kAanScale[8] = {1.0, 1.387039845, 1.306562965, 1.175875602,
                                 1.0, 0.785694958, 0.5411961,   0.275899379};

// Annex K.3: code counts by length and the values, for DC and AC of luminance and chrominance.
constexpr std::uint8_t kDcLumBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcLumValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kDcChromBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::uint8_t kDcChromValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::uint8_t kAcLumBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr std::uint8_t kAcLumValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52,
    0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
    0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3,
    0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8,
    0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr std::uint8_t kAcChromBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::uint8_t kAcChromValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33,
    0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18,
    0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
    0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7,
    0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Code and length of each symbol of one Huffman table.
struct HuffmanCodes {
    std::array<std::uint16_t, 256> code{};
    std::array<std::uint8_t, 256> size{};
};

HuffmanCodes buildCodes(const std::uint8_t (&bits)[16], const std::uint8_t* values) {
    HuffmanCodes table;
    std::uint16_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < bits[length - 1]; ++i) {
            table.code[values[k]] = code;
            table.size[values[k]] = static_cast<std::uint8_t>(length);
            ++code;
            ++k;
        }
        code = static_cast<std::uint16_t>(code << 1);
    }
    return table;
}

const HuffmanCodes& dcCodes(int component) {
    static const HuffmanCodes luminance = buildCodes(kDcLumBits, kDcLumValues);
    static const HuffmanCodes chrominance = buildCodes(kDcChromBits, kDcChromValues);
    return component == 0 ? luminance : chrominance;
}

const HuffmanCodes& acCodes(int component) {
    static const HuffmanCodes luminance = buildCodes(kAcLumBits, kAcLumValues);
    static const HuffmanCodes chrominance = buildCodes(kAcChromBits, kAcChromValues);
    return component == 0 ? luminance : chrominance;
}

int bitLength(int value) {
    int n = 0;
    for (int v = std::abs(value); v > 0; v >>= 1) ++n;
    return n;
}

void putBig16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// The separable AAN floating-point forward DCT over 8 values `stride` apart.
void forwardDct8(double* d, int stride) {
    double* p[8];
    for (int i = 0; i < 8; ++i) p[i] = d + i * stride;
    const double tmp0 = *p[0] + *p[7], tmp7 = *p[0] - *p[7];
    const double tmp1 = *p[1] + *p[6], tmp6 = *p[1] - *p[6];
    const double tmp2 = *p[2] + *p[5], tmp5 = *p[2] - *p[5];
    const double tmp3 = *p[3] + *p[4], tmp4 = *p[3] - *p[4];
    // Even part.
    double tmp10 = tmp0 + tmp3;
    const double tmp13 = tmp0 - tmp3;
    double tmp11 = tmp1 + tmp2;
    double tmp12 = tmp1 - tmp2;
    *p[0] = tmp10 + tmp11;
    *p[4] = tmp10 - tmp11;
    const double z1 = (tmp12 + tmp13) * 0.707106781;
    *p[2] = tmp13 + z1;
    *p[6] = tmp13 - z1;
    // Odd part.
    tmp10 = tmp4 + tmp5;
    tmp11 = tmp5 + tmp6;
    tmp12 = tmp6 + tmp7;
    const double z5 = (tmp10 - tmp12) * 0.382683433;
    const double z2 = 0.541196100 * tmp10 + z5;
    const double z4 = 1.306562965 * tmp12 + z5;
    const double z3 = tmp11 * 0.707106781;
    const double z11 = tmp7 + z3;
    const double z13 = tmp7 - z3;
    *p[5] = z13 + z2;
    *p[3] = z13 - z2;
    *p[1] = z11 + z4;
    *p[7] = z11 - z4;
}

}  // namespace

// libjpeg's compressor, writing through a buffer of its own into the sink. libjpeg is C: an
// error inside it (or a failure of the sink, called from inside it) jumps back to the call that
// entered libjpeg, whose frame holds nothing with a destructor, and is thrown from there.
struct ScrJpegWriter::Encoder {
    struct Errors {
        jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is a pointer to the whole
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    struct Destination {
        jpeg_destination_mgr base;  // first, as above
        Encoder* encoder;
    };

    jpeg_compress_struct info{};
    Errors errors{};
    Destination destination{};
    ByteSink* sink = nullptr;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(std::size_t{1} << 18);
    std::vector<JSAMPROW> rows;
    std::exception_ptr sinkFailure;
    bool created = false;
    bool broken = false;

    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() {
        if (created) jpeg_destroy_compress(&info);
    }

    static Encoder& of(j_compress_ptr info) {
        return *reinterpret_cast<Destination*>(info->dest)->encoder;
    }

    [[noreturn]] static void errorExit(j_common_ptr info) {
        auto* errors = reinterpret_cast<Errors*>(info->err);
        (*info->err->format_message)(info, errors->message);
        std::longjmp(errors->jump, 1);
    }
    static void noMessage(j_common_ptr, int) {}

    // Hands the first `count` bytes of the buffer to the sink; a failure of the sink is kept
    // and leaves libjpeg by the jump.
    static void deliver(j_compress_ptr info, std::size_t count) {
        Encoder& encoder = of(info);
        try {
            encoder.sink->add(std::span<const std::uint8_t>(encoder.buffer.data(), count));
        } catch (...) {
            encoder.sinkFailure = std::current_exception();
        }
        if (encoder.sinkFailure) std::longjmp(encoder.errors.jump, 1);
    }
    static void initDestination(j_compress_ptr info) {
        Encoder& encoder = of(info);
        info->dest->next_output_byte = encoder.buffer.data();
        info->dest->free_in_buffer = encoder.buffer.size();
    }
    static boolean emptyBuffer(j_compress_ptr info) {
        deliver(info, of(info).buffer.size());
        initDestination(info);
        return TRUE;
    }
    static void termDestination(j_compress_ptr info) {
        deliver(info, of(info).buffer.size() - info->dest->free_in_buffer);
        initDestination(info);
    }

    // Runs `body`, which calls libjpeg; false when libjpeg or the sink failed inside it.
    template <typename Body>
    bool guarded(Body&& body) {
        if (setjmp(errors.jump) != 0) return false;
        body();
        return true;
    }

    // After a jump out of libjpeg: the sink's own failure as it was, else libjpeg's message.
    [[noreturn]] void fail() {
        broken = true;
        if (sinkFailure) std::rethrow_exception(sinkFailure);
        throw std::runtime_error(std::string("JPEG encoder: ") + errors.message);
    }
};

ScrJpegWriter::ScrJpegWriter(ByteSink& sink, int width, int height, double dpi, int quality)
    : StreamingImageWriter(width, height), sink_(sink) {
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        throw std::invalid_argument("CANVAS_LIMIT");
    }
    const int q = std::clamp(quality, 1, 100);
    const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
    for (int i = 0; i < 64; ++i) {
        const auto entry = [scale](int base) {
            return std::clamp((base * scale + 50) / 100, 1, 255);
        };
        // Stored at the zigzag position of natural position i.
        const int zigzag =
            static_cast<int>(std::find(std::begin(kNaturalOrder), std::end(kNaturalOrder), i) -
                             std::begin(kNaturalOrder));
        luminance_[static_cast<std::size_t>(zigzag)] = entry(kBaseLuminance[i]);
        chrominance_[static_cast<std::size_t>(zigzag)] = entry(kBaseChrominance[i]);
    }
    for (int i = 0; i < 64; ++i) {
        const int zigzag =
            static_cast<int>(std::find(std::begin(kNaturalOrder), std::end(kNaturalOrder), i) -
                             std::begin(kNaturalOrder));
        const double factor = kAanScale[i / 8] * kAanScale[i % 8] * 8;
        lumDivisors_[static_cast<std::size_t>(i)] =
            1.0 / (luminance_[static_cast<std::size_t>(zigzag)] * factor);
        chromDivisors_[static_cast<std::size_t>(i)] =
            1.0 / (chrominance_[static_cast<std::size_t>(zigzag)] * factor);
    }

    if (width <= static_cast<int>(JPEG_MAX_DIMENSION) &&
        height <= static_cast<int>(JPEG_MAX_DIMENSION)) {
        startLibjpeg(dpi, q);
    } else {
        writeOwnHeader(dpi);
    }
}

ScrJpegWriter::~ScrJpegWriter() = default;

int ScrJpegWriter::densityOf(double dpi) {
    return static_cast<int>(std::clamp(std::isfinite(dpi) ? std::round(dpi) : 1.0, 1.0, 65535.0));
}

namespace {

// A sink that gathers one band's coded bytes in memory, kept from band to band.
class GatheringSink final : public ByteSink {
  public:
    void add(std::span<const std::uint8_t> bytes) override {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    void writeAt(std::int64_t, std::span<const std::uint8_t>) override {
        throw std::logic_error("a band's bytes are not rewritten");
    }
    std::int64_t position() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Rows coded as one band: eight rows of blocks, which keeps the restart interval of the widest
// image libjpeg takes (8,188 blocks a row) within the format's 65,535 blocks.
constexpr int kBandRows = 64;

}  // namespace

// The compressor's settings, the same for the whole image and for each band of it.
std::unique_ptr<ScrJpegWriter::Encoder> ScrJpegWriter::createEncoder(ByteSink& sink, int width,
                                                                     int height, double dpi,
                                                                     int quality,
                                                                     unsigned restartInterval) {
    auto encoder = std::make_unique<Encoder>();
    Encoder& e = *encoder;
    jpeg_compress_struct& info = e.info;
    info.err = jpeg_std_error(&e.errors.base);
    e.errors.base.error_exit = Encoder::errorExit;
    e.errors.base.emit_message = Encoder::noMessage;
    e.sink = &sink;
    e.destination.encoder = &e;
    e.destination.base.init_destination = Encoder::initDestination;
    e.destination.base.empty_output_buffer = Encoder::emptyBuffer;
    e.destination.base.term_destination = Encoder::termDestination;
    e.created = true;
    const bool ok = e.guarded([&] {
        jpeg_create_compress(&info);
        info.dest = &e.destination.base;
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(height);
        info.input_components = 4;
        info.in_color_space = JCS_EXT_RGBA;  // the alpha byte is left out
        jpeg_set_defaults(&info);
        // The example tables scaled as ours (luminanceTable, chrominanceTable), kept baseline.
        jpeg_set_quality(&info, quality, TRUE);
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
        info.dct_method = JDCT_ISLOW;
        info.write_JFIF_header = TRUE;
        info.JFIF_major_version = 1;
        info.JFIF_minor_version = 1;
        info.density_unit = 1;  // dots per inch
        info.X_density = static_cast<UINT16>(densityOf(dpi));
        info.Y_density = info.X_density;
        info.restart_interval = restartInterval;
    });
    if (!ok) e.fail();
    return encoder;
}

void ScrJpegWriter::startLibjpeg(double dpi, int quality) {
    if (height_ <= kBandRows) {
        encoder_ = createEncoder(sink_, width_, height_, dpi, quality, 0);
        Encoder& e = *encoder_;
        if (!e.guarded([&] { jpeg_start_compress(&e.info, TRUE); })) e.fail();
        // The file header so far goes out now, as the rows will.
        const std::size_t used = e.buffer.size() - e.info.dest->free_in_buffer;
        sink_.add(std::span<const std::uint8_t>(e.buffer.data(), used));
        e.info.dest->next_output_byte = e.buffer.data();
        e.info.dest->free_in_buffer = e.buffer.size();
        return;
    }
    startBands(dpi, quality);
}

// --- Bands coded on two threads ------------------------------------------------------------
//
// A taller image is coded in bands of kBandRows rows, each band as an image of its own by its
// own compressor, and the bands' coded blocks joined with restart markers between them: a
// restart sets the coder back to where a new image starts (the DC predictions at zero, the bits
// flushed to a byte), so the joined file holds the same coefficients, and decodes to the same
// pixels, as one compressor's file of the whole image. The writer's thread codes the even bands
// and a worker the odd ones, while the writer's thread goes on taking rows.

struct ScrJpegWriter::Bands {
    struct Slot {
        std::unique_ptr<Encoder> encoder;
        GatheringSink coded;
        std::vector<std::uint8_t> rows;
        int rowCount = 0;
        int index = 0;
    };

    Slot own;    // coded on the writer's thread
    Slot other;  // coded on the worker
    Slot* filling = &own;
    int bandsTotal = 0;
    int nextBand = 0;
    std::size_t rowBytes = 0;

    std::thread worker;
    std::mutex lock;
    std::condition_variable changed;
    bool queued = false;   // `other` waits for the worker or is being coded
    bool pending = false;  // `other` holds a band not yet written
    bool stopping = false;
    std::exception_ptr workerFailure;
    bool broken = false;

    ~Bands() {
        if (!worker.joinable()) return;
        {
            std::lock_guard guard(lock);
            stopping = true;
        }
        changed.notify_all();
        worker.join();
    }

    void work() {
        std::unique_lock guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return queued || stopping; });
            if (!queued) return;
            guard.unlock();
            std::exception_ptr failure;
            try {
                code(other);
            } catch (...) {
                failure = std::current_exception();
            }
            guard.lock();
            workerFailure = failure;
            queued = false;
            changed.notify_all();
        }
    }

    // Codes the slot's rows as an image of their own and keeps only its coded blocks: what
    // comes after the scan's header and before the end of the image.
    static void code(Slot& slot) {
        Encoder& e = *slot.encoder;
        std::vector<std::uint8_t>& coded = slot.coded.bytes();
        coded.clear();
        e.info.image_height = static_cast<JDIMENSION>(slot.rowCount);
        std::array<JSAMPROW, kBandRows> rows{};
        const std::size_t rowBytes = slot.rows.size() / kBandRows;
        for (int i = 0; i < slot.rowCount; ++i) {
            rows[static_cast<std::size_t>(i)] =
                slot.rows.data() + static_cast<std::size_t>(i) * rowBytes;
        }
        const bool ok = e.guarded([&] {
            jpeg_start_compress(&e.info, TRUE);
            JDIMENSION done = 0;
            while (done < e.info.image_height) {
                const JDIMENSION written =
                    jpeg_write_scanlines(&e.info, rows.data() + done, e.info.image_height - done);
                if (written == 0) ERREXIT(&e.info, JERR_BAD_STATE);
                done += written;
            }
            jpeg_finish_compress(&e.info);
        });
        if (!ok) e.fail();
        const std::size_t start = scanDataStart(coded);
        if (start == 0 || coded.size() < start + 2 || coded[coded.size() - 2] != 0xFF ||
            coded.back() != 0xD9) {
            throw std::runtime_error("JPEG encoder: a band came out malformed");
        }
        coded.erase(coded.end() - 2, coded.end());
        coded.erase(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(start));
    }

    // Where the coded blocks start: past SOI and every marker segment up to and with SOS.
    static std::size_t scanDataStart(const std::vector<std::uint8_t>& bytes) {
        std::size_t at = 2;
        while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
            const int marker = bytes[at + 1];
            const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
            at += 2 + length;
            if (marker == 0xDA) return at <= bytes.size() ? at : 0;
        }
        return 0;
    }

    // Hands `other` to the worker, started on its first band; without a thread to be had the
    // writer's thread codes it itself.
    void queueOther() {
        if (!worker.joinable()) {
            try {
                worker = std::thread([this] { work(); });
            } catch (const std::system_error&) {
                code(other);
                pending = true;
                return;
            }
        }
        {
            std::lock_guard guard(lock);
            queued = true;
            pending = true;
        }
        changed.notify_all();
    }

    // Waits until the worker has coded `other`; its failure, if it failed.
    void awaitOther() {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return !queued; });
        if (workerFailure) {
            std::exception_ptr failure = workerFailure;
            workerFailure = nullptr;
            std::rethrow_exception(failure);
        }
    }

    // The band's coded blocks, and the restart marker after every band but the last.
    void write(ByteSink& sink, Slot& slot) const {
        sink.add(std::span<const std::uint8_t>(slot.coded.bytes()));
        if (slot.index + 1 < bandsTotal) {
            const std::uint8_t marker[2] = {0xFF, static_cast<std::uint8_t>(0xD0 + slot.index % 8)};
            sink.add(std::span<const std::uint8_t>(marker, 2));
        }
    }

    void writeOther(ByteSink& sink) {
        if (!pending) return;
        awaitOther();
        pending = false;
        write(sink, other);
    }

    // The band being filled is full: an even band is coded here and written after the odd band
    // before it, an odd one goes to the worker.
    void bandFilled(ByteSink& sink) {
        Slot& slot = *filling;
        slot.index = nextBand++;
        if (&slot == &own) {
            code(own);
            writeOther(sink);
            write(sink, own);
            filling = &other;
        } else {
            queueOther();
            filling = &own;
        }
        filling->rowCount = 0;
    }
};

void ScrJpegWriter::startBands(double dpi, int quality) {
    auto bands = std::make_unique<Bands>();
    const int blocksPerRow = (width_ + 7) / 8;
    const auto restart = static_cast<unsigned>(blocksPerRow * (kBandRows / 8));
    // The file's header comes from a compressor of the whole image with the bands' restart
    // interval; it writes SOS when it is first handed rows (none here), and codes nothing.
    {
        GatheringSink head;
        std::unique_ptr<Encoder> header =
            createEncoder(head, width_, height_, dpi, quality, restart);
        Encoder& e = *header;
        if (!e.guarded([&] {
                jpeg_start_compress(&e.info, TRUE);
                jpeg_write_scanlines(&e.info, nullptr, 0);
                e.info.dest->term_destination(&e.info);
                jpeg_abort_compress(&e.info);
            })) {
            e.fail();
        }
        if (Bands::scanDataStart(head.bytes()) != head.bytes().size()) {
            throw std::runtime_error("JPEG encoder: the file header came out malformed");
        }
        sink_.add(std::span<const std::uint8_t>(head.bytes()));
    }
    bands->rowBytes = static_cast<std::size_t>(width_) * 4;
    bands->bandsTotal = (height_ + kBandRows - 1) / kBandRows;
    for (Bands::Slot* slot : {&bands->own, &bands->other}) {
        slot->encoder = createEncoder(slot->coded, width_, kBandRows, dpi, quality, 0);
        slot->rows.resize(bands->rowBytes * kBandRows);
    }
    bands_ = std::move(bands);
}

void ScrJpegWriter::appendBandRows(std::span<const std::uint8_t> rgba, int rowCount) {
    Bands& b = *bands_;
    if (b.broken) throw ImageWriterStateError("writer failed");
    const int fitting = std::min(rowCount, height_ - rowsWritten_);
    try {
        for (int row = 0; row < fitting;) {
            Bands::Slot& slot = *b.filling;
            const int bandEnd = std::min(kBandRows, height_ - b.nextBand * kBandRows);
            const int take = std::min(fitting - row, bandEnd - slot.rowCount);
            std::copy_n(rgba.data() + static_cast<std::size_t>(row) * b.rowBytes,
                        static_cast<std::size_t>(take) * b.rowBytes,
                        slot.rows.data() + static_cast<std::size_t>(slot.rowCount) * b.rowBytes);
            slot.rowCount += take;
            row += take;
            rowsWritten_ += take;
            if (slot.rowCount == bandEnd) b.bandFilled(sink_);
        }
    } catch (...) {
        b.broken = true;
        throw;
    }
    if (fitting < rowCount) throw ImageWriterStateError("too many rows");
}

void ScrJpegWriter::finishBands() {
    Bands& b = *bands_;
    if (b.broken) throw ImageWriterStateError("writer failed");
    try {
        b.writeOther(sink_);
        const std::uint8_t end[2] = {0xFF, 0xD9};
        sink_.add(std::span<const std::uint8_t>(end, 2));
    } catch (...) {
        b.broken = true;
        throw;
    }
}

void ScrJpegWriter::writeOwnHeader(double dpi) {
    std::vector<std::uint8_t> head = {0xFF, 0xD8};
    // APP0: JFIF 1.1, dots per inch.
    const int density = densityOf(dpi);
    head.insert(head.end(),
                {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x01});
    putBig16(head, density);
    putBig16(head, density);
    head.insert(head.end(), {0x00, 0x00});
    // DQT: both tables, 8-bit, zigzag order.
    head.insert(head.end(), {0xFF, 0xDB, 0x00, 0x84, 0x00});
    for (int value : luminance_) head.push_back(static_cast<std::uint8_t>(value));
    head.push_back(0x01);
    for (int value : chrominance_) head.push_back(static_cast<std::uint8_t>(value));
    // SOF0: 8-bit, three components without subsampling.
    head.insert(head.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08});
    putBig16(head, height_);
    putBig16(head, width_);
    head.insert(head.end(), {0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
    // DHT: the four example tables.
    head.insert(head.end(), {0xFF, 0xC4, 0x01, 0xA2});
    const auto table = [&head](std::uint8_t id, const std::uint8_t(&bits)[16],
                               const std::uint8_t* values, std::size_t count) {
        head.push_back(id);
        head.insert(head.end(), bits, bits + 16);
        head.insert(head.end(), values, values + count);
    };
    table(0x00, kDcLumBits, kDcLumValues, 12);
    table(0x10, kAcLumBits, kAcLumValues, 162);
    table(0x01, kDcChromBits, kDcChromValues, 12);
    table(0x11, kAcChromBits, kAcChromValues, 162);
    // SOS.
    head.insert(head.end(), {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00,
                             0x3F, 0x00});
    sink_.add(head);
    band_.assign(static_cast<std::size_t>(width_) * 4 * 8, 0);
}

void ScrJpegWriter::appendRows(std::span<const std::uint8_t> rgba, int rowCount) {
    if (finished_) throw ImageWriterStateError("writer finished");
    requireRows(rgba, rowCount);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    if (bands_) {
        appendBandRows(rgba, rowCount);
        return;
    }
    if (encoder_) {
        if (encoder_->broken) throw ImageWriterStateError("writer failed");
        const int fitting = std::min(rowCount, height_ - rowsWritten_);
        // libjpeg reads the rows without changing them.
        auto* first = const_cast<std::uint8_t*>(rgba.data());
        Encoder& e = *encoder_;
        // The whole band goes to libjpeg in one call, which takes its rows eight at a time;
        // the row pointers are kept from call to call.
        e.rows.resize(static_cast<std::size_t>(fitting));
        for (int i = 0; i < fitting; ++i) {
            e.rows[static_cast<std::size_t>(i)] = first + static_cast<std::size_t>(i) * rowBytes;
        }
        for (int done = 0; done < fitting;) {
            JDIMENSION written = 0;
            if (!e.guarded([&] {
                    written = jpeg_write_scanlines(&e.info, e.rows.data() + done,
                                                   static_cast<JDIMENSION>(fitting - done));
                })) {
                e.fail();
            }
            done += static_cast<int>(written);
            rowsWritten_ += static_cast<int>(written);
            if (written == 0) e.fail();
        }
        if (fitting < rowCount) throw ImageWriterStateError("too many rows");
        return;
    }
    for (int row = 0; row < rowCount; ++row) {
        if (rowsWritten_ >= height_) throw ImageWriterStateError("too many rows");
        std::copy_n(rgba.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes,
                    band_.data() + static_cast<std::size_t>(rowsInBand_) * rowBytes);
        ++rowsInBand_;
        ++rowsWritten_;
        if (rowsInBand_ == 8) {
            codeBand(8);
            rowsInBand_ = 0;
        }
    }
}

void ScrJpegWriter::putBits(std::uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if ((bits >> i) & 1u) bitByte_ = static_cast<std::uint8_t>(bitByte_ | (1u << bitPosition_));
        if (--bitPosition_ < 0) {
            pending_.push_back(bitByte_);
            if (bitByte_ == 0xFF) pending_.push_back(0x00);
            bitByte_ = 0;
            bitPosition_ = 7;
        }
    }
}

void ScrJpegWriter::codeBlock(std::array<double, 64>& block, const std::array<double, 64>& divisors,
                              int component) {
    for (int row = 0; row < 8; ++row) forwardDct8(block.data() + row * 8, 1);
    for (int column = 0; column < 8; ++column) forwardDct8(block.data() + column, 8);
    std::array<int, 64> coefficients{};
    for (int i = 0; i < 64; ++i) {
        // std::round rounds halves away from zero. The limits keep a baseline coefficient.
        const double value =
            std::round(block[static_cast<std::size_t>(i)] * divisors[static_cast<std::size_t>(i)]);
        coefficients[static_cast<std::size_t>(i)] = static_cast<int>(
            std::clamp(value, i == 0 ? -2047.0 : -1023.0, i == 0 ? 2047.0 : 1023.0));
    }
    const HuffmanCodes& dc = dcCodes(component);
    const HuffmanCodes& ac = acCodes(component);
    const auto putValue = [this](int value, int size) {
        if (size == 0) return;
        const int bits = value < 0 ? value - 1 : value;
        putBits(static_cast<std::uint32_t>(bits) & ((1u << size) - 1), size);
    };
    int difference = coefficients[0] - lastDc_[static_cast<std::size_t>(component)];
    lastDc_[static_cast<std::size_t>(component)] = coefficients[0];
    difference = std::clamp(difference, -2047, 2047);
    const int dcSize = bitLength(difference);
    putBits(dc.code[static_cast<std::size_t>(dcSize)], dc.size[static_cast<std::size_t>(dcSize)]);
    putValue(difference, dcSize);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int value = coefficients[static_cast<std::size_t>(kNaturalOrder[k])];
        if (value == 0) {
            ++run;
            continue;
        }
        while (run > 15) {
            putBits(ac.code[0xF0], ac.size[0xF0]);
            run -= 16;
        }
        const int size = bitLength(value);
        const auto symbol = static_cast<std::size_t>((run << 4) + size);
        putBits(ac.code[symbol], ac.size[symbol]);
        putValue(value, size);
        run = 0;
    }
    if (run > 0) putBits(ac.code[0x00], ac.size[0x00]);
}

void ScrJpegWriter::codeBand(int rows) {
    const int blockColumns = (width_ + 7) / 8;
    std::array<double, 64> y{};
    std::array<double, 64> cb{};
    std::array<double, 64> cr{};
    for (int column = 0; column < blockColumns; ++column) {
        for (int row = 0; row < 8; ++row) {
            // The right and bottom edges repeat the last column and row.
            const int sourceRow = std::min(row, rows - 1);
            for (int x = 0; x < 8; ++x) {
                const int sourceX = std::min(column * 8 + x, width_ - 1);
                const std::uint8_t* pixel =
                    band_.data() + (static_cast<std::size_t>(sourceRow) * width_ + sourceX) * 4;
                const double r = pixel[0];
                const double g = pixel[1];
                const double b = pixel[2];
                const auto at = static_cast<std::size_t>(row * 8 + x);
                y[at] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
                cb[at] = -0.168736 * r - 0.331264 * g + 0.5 * b;
                cr[at] = 0.5 * r - 0.418688 * g - 0.081312 * b;
            }
        }
        codeBlock(y, lumDivisors_, 0);
        codeBlock(cb, chromDivisors_, 1);
        codeBlock(cr, chromDivisors_, 2);
    }
    flushPending();
}

void ScrJpegWriter::flushPending() {
    if (pending_.empty()) return;
    sink_.add(pending_);
    pending_.clear();
}

void ScrJpegWriter::finish() {
    if (finished_) return;
    if (rowsWritten_ < height_) {
        throw ImageWriterStateError("JPEG rows " + std::to_string(rowsWritten_) + "/" +
                                    std::to_string(height_));
    }
    if (bands_) {
        finishBands();
        finished_ = true;
        return;
    }
    if (encoder_) {
        if (encoder_->broken) throw ImageWriterStateError("writer failed");
        Encoder& e = *encoder_;
        if (!e.guarded([&] { jpeg_finish_compress(&e.info); })) e.fail();
        finished_ = true;
        return;
    }
    if (rowsInBand_ > 0) codeBand(rowsInBand_);
    rowsInBand_ = 0;
    // One-bits up to the byte boundary (a whole byte of them when none is pending).
    putBits(0xFF, bitPosition_ + 1);
    pending_.insert(pending_.end(), {0xFF, 0xD9});
    flushPending();
    finished_ = true;
}

}  // namespace quillmark::drawing_export
