/*
 * Turns bands of RGBA rows into a finished PNG, TIFF, JPEG or PDF through writers behind one
 * interface, picked by the factory at the end. A writer opens its output and sets up its codec in
 * the constructor, feeds rows in appendRows, and completes and closes the file in finish, which
 * first demands that the full height was given. libpng and libjpeg report errors by a long jump,
 * so their encoding calls sit in small methods that return false, and the C++ exception is thrown
 * outside them. A failed library call closes the file and frees the codec, after which the writer
 * can take no more rows. The JPEG compressor serves both plain JPEG files and PDFs with a lossy
 * image.
 */
#include "tools/sheet_common/sheet_export_writers.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>
// clang-format on

namespace quillmark::sheets {
namespace {

// The text for files that cannot be opened, written or closed; wrong row counts and image sizes
// carry texts of their own.
constexpr const char* kWriteFailed = "ফাইল লেখা যায়নি";

// The RGBA rows as RGB (alpha dropped; the rows of an opaque export carry alpha 255).
void rgbaToRgb(const std::uint8_t* rgba, std::size_t pixels, std::uint8_t* rgb) {
    for (std::size_t i = 0; i < pixels; ++i) {
        // Pixel 2, for example, moves from bytes 8 to 10 of the input to bytes 6 to 8 of the
        // output, so the output needs three bytes per pixel.
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
}

FILE* openOutput(const std::string& path) {
    // Mode "wb" empties a file that already exists at the path, so a failed export does not leave
    // the former content behind.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw ExportWriteError(kWriteFailed);
    return file;
}

// Checks the row count and answers the bytes of one row of the input.
class RowCounter {
  public:
    RowCounter(int width, int height) : width_(width), height_(height) {}
    void take(int rows) {
        // The check comes before the count changes and before a codec sees the band. With height
        // 100 and 90 rows taken, a band of 10 passes and one of 11 throws; an empty band is
        // accepted.
        if (rows < 0 || written_ + rows > height_) throw ExportWriteError("সারির সংখ্যা ঠিক নয়");
        written_ += rows;
    }
    // Throws without closing anything; the writer's file stays open until abort or the destructor.
    void requireComplete() const {
        if (written_ != height_) throw ExportWriteError("সারির সংখ্যা ঠিক নয়");
    }
    std::size_t inputStride() const { return static_cast<std::size_t>(width_) * 4; }

  private:
    int width_;
    int height_;
    int written_ = 0;
};

// ---- PNG ----

void pngError(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return. The jump lands in the setjmp of the
    // PngWriter method that is running, which then returns false.
    png_longjmp(png, 1);
}
// An empty handler keeps libpng from printing its warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

class PngWriter final : public StreamingImageWriter {
  public:
    explicit PngWriter(const StreamingImageOptions& options)
        : rows_(options.width, options.height),
          width_(options.width),
          keepAlpha_(options.keepAlpha) {
        file_ = openOutput(options.path);
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
        info_ = png_ ? png_create_info_struct(png_) : nullptr;
        // A destructor does not run for an object whose constructor throws, so the file and the
        // libpng structs are released by hand here.
        if (!png_ || !info_ || !start(options)) {
            release();
            throw ExportWriteError(kWriteFailed);
        }
        if (!keepAlpha_) rgb_.resize(static_cast<std::size_t>(width_) * 3);
    }
    ~PngWriter() override { release(); }

    void appendRows(const std::uint8_t* rgba, int rows) override {
        rows_.take(rows);
        if (!writeRows(rgba, rows)) fail();
    }
    std::int64_t finish() override {
        rows_.requireComplete();
        if (!end()) fail();
        // closeFile leaves all three handles null, so the later release from the destructor does
        // nothing.
        return closeFile();
    }
    void abort() override { release(); }

  private:
    bool start(const StreamingImageOptions& options) {
        // Errors in the calls below come back to this point with a nonzero value. Nothing with a
        // destructor may be created between here and the return, because the jump would skip its
        // clean-up.
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, file_);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(options.width),
                     static_cast<png_uint_32>(options.height), 8,
                     keepAlpha_ ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // PNG stores density per metre and an inch is 0.0254 m: 300 dpi gives 300 / 0.0254 =
        // 11811.02, stored as 11811.
        const auto perMetre = static_cast<png_uint_32>(std::lround(options.dpi / 0.0254));
        png_set_pHYs(png_, info_, perMetre, perMetre, PNG_RESOLUTION_METER);
        png_write_info(png_, info_);
        return true;
    }
    bool writeRows(const std::uint8_t* rgba, int rows) {
        // The jump target has to be set again in each method, since the one from start became
        // invalid when start returned.
        if (setjmp(png_jmpbuf(png_))) return false;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * rows_.inputStride();
            if (keepAlpha_) {
                // The cast only satisfies libpng's signature; libpng filters a copy of the row, so
                // the caller's pixels stay as they are.
                png_write_row(png_, const_cast<png_bytep>(row));
            } else {
                rgbaToRgb(row, static_cast<std::size_t>(width_), rgb_.data());
                png_write_row(png_, rgb_.data());
            }
        }
        return true;
    }
    bool end() {
        if (setjmp(png_jmpbuf(png_))) return false;
        png_write_end(png_, info_);
        return true;
    }
    std::int64_t closeFile() {
        png_destroy_write_struct(&png_, &info_);
        png_ = nullptr;
        info_ = nullptr;
        // The size is read after the flush and before the close. Buffered data may fail to reach
        // the disk only at the flush or the close, so both results count.
        const bool bad = std::fflush(file_) != 0 || std::ferror(file_) != 0;
        const long size = std::ftell(file_);
        const bool closeFailed = std::fclose(file_) != 0;
        file_ = nullptr;
        if (bad || closeFailed || size < 0) throw ExportWriteError(kWriteFailed);
        return size;
    }
    [[noreturn]] void fail() {
        release();
        throw ExportWriteError(kWriteFailed);
    }
    void release() {
        // The info struct may be missing when its creation failed, in which case only the write
        // struct is destroyed. Nulling the handles makes a second call harmless.
        if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
        png_ = nullptr;
        info_ = nullptr;
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }

    RowCounter rows_;
    int width_;
    bool keepAlpha_;
    FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    // Holds one converted row and is reused for each row; it stays empty when alpha is kept. As a
    // member it also survives a jump out of writeRows.
    std::vector<std::uint8_t> rgb_;
};

// ---- TIFF ----

void tiffQuiet(const char*, const char*, va_list) {}

class TiffWriter final : public StreamingImageWriter {
  public:
    explicit TiffWriter(const StreamingImageOptions& options)
        : rows_(options.width, options.height),
          width_(options.width),
          keepAlpha_(options.keepAlpha),
          path_(options.path) {
        // libtiff keeps these handlers for the whole process, so opening a TIFF here also silences
        // other users of libtiff. Errors then show only in return values.
        TIFFSetErrorHandler(tiffQuiet);
        TIFFSetWarningHandler(tiffQuiet);
        tiff_ = TIFFOpen(options.path.c_str(), "w");
        if (!tiff_) throw ExportWriteError(kWriteFailed);
        const std::uint16_t samples = keepAlpha_ ? 4 : 3;
        const auto resolution = static_cast<float>(options.dpi);
        // The chain stops at the first tag that is refused. Compression must come before the
        // predictor, because libtiff knows the predictor tag only once a codec that supports it is
        // set.
        bool ok =
            TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width_)) &&
            TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(options.height)) &&
            TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, 8) &&
            TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, samples) &&
            TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff_, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE) &&
            TIFFSetField(tiff_, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
            TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, 64) &&
            TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, resolution) &&
            TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, resolution) &&
            TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
            TIFFSetField(tiff_, TIFFTAG_SOFTWARE, options.softwareName.c_str());
        if (ok && keepAlpha_) {
            // The fourth sample has to be declared as unassociated alpha, meaning colours not
            // multiplied by alpha; otherwise readers cannot tell what it means.
            const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            ok = TIFFSetField(tiff_, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        if (!ok) {
            abort();
            throw ExportWriteError(kWriteFailed);
        }
        if (!keepAlpha_) rgb_.resize(static_cast<std::size_t>(width_) * 3);
    }
    ~TiffWriter() override { abort(); }

    void appendRows(const std::uint8_t* rgba, int rows) override {
        rows_.take(rows);
        std::vector<std::uint8_t> straight;
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row = rgba + static_cast<std::size_t>(y) * rows_.inputStride();
            void* data = nullptr;
            if (keepAlpha_) {
                // The horizontal predictor may replace the samples by differences in the very
                // buffer it is given, so the caller's const row is copied first. The RGB branch
                // already works on a buffer of its own.
                straight.assign(row, row + rows_.inputStride());
                data = straight.data();
            } else {
                rgbaToRgb(row, static_cast<std::size_t>(width_), rgb_.data());
                data = rgb_.data();
            }
            // The row index runs on across bands and starts at 0; compressed strips have to be
            // filled in sequence.
            if (TIFFWriteScanline(tiff_, data, static_cast<std::uint32_t>(nextRow_++), 0) < 0) {
                abort();
                throw ExportWriteError(kWriteFailed);
            }
        }
    }
    std::int64_t finish() override {
        rows_.requireComplete();
        // Writes out the last strip and the directory. It is called explicitly because TIFFClose
        // returns nothing, and a failure there would go unnoticed.
        const bool ok = TIFFWriteDirectory(tiff_) != 0;
        TIFFClose(tiff_);
        tiff_ = nullptr;
        if (!ok) throw ExportWriteError(kWriteFailed);
        // The file handle belonged to libtiff and is closed by now, so the size comes from opening
        // the finished file again and seeking to its end.
        FILE* file = std::fopen(path_.c_str(), "rb");
        if (!file) throw ExportWriteError(kWriteFailed);
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fclose(file);
        if (size < 0) throw ExportWriteError(kWriteFailed);
        return size;
    }
    void abort() override {
        if (tiff_) TIFFClose(tiff_);
        tiff_ = nullptr;
    }

  private:
    RowCounter rows_;
    int width_;
    bool keepAlpha_;
    std::string path_;
    TIFF* tiff_ = nullptr;
    int nextRow_ = 0;
    std::vector<std::uint8_t> rgb_;
};

// ---- JPEG (also the image stream of a small-file PDF) ----

struct JpegFailure {
    // Must remain the first member: jpegErrorExit casts the pointer to this manager back to the
    // whole struct to reach the jump buffer.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    // libjpeg expects its error exit not to return, so control goes back to the setjmp of the
    // JpegStream method in progress.
    std::longjmp(failure->jump, 1);
}
void jpegQuietMessage(j_common_ptr) {}

// A JPEG compressor writing into an open file from its present position.
class JpegStream {
  public:
    JpegStream(FILE* file, int width, int height, double dpi, int quality) : width_(width) {
        // The compressor now points into failure_ of this same object, so an instance must stay at
        // its address; the writers hold it through a unique_ptr.
        info_.err = jpeg_std_error(&failure_.manager);
        failure_.manager.error_exit = jpegErrorExit;
        failure_.manager.output_message = jpegQuietMessage;
        // Set before start runs, so that release also frees a compressor whose setup failed
        // halfway. The struct begins zeroed, which lets libjpeg destroy it even before its memory
        // manager exists.
        created_ = true;
        if (!start(file, width, height, dpi, quality)) {
            release();
            throw ExportWriteError(kWriteFailed);
        }
        rgb_.resize(static_cast<std::size_t>(width) * 3);
    }
    ~JpegStream() { release(); }

    bool writeRows(const std::uint8_t* rgba, int rows, std::size_t stride) {
        // The target is renewed per call, as the frame that set the former one is gone.
        if (setjmp(failure_.jump)) return false;
        for (int y = 0; y < rows; ++y) {
            rgbaToRgb(rgba + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width_),
                      rgb_.data());
            JSAMPROW row = rgb_.data();
            jpeg_write_scanlines(&info_, &row, 1);
        }
        return true;
    }
    bool finish() {
        if (setjmp(failure_.jump)) return false;
        // Writes the remaining data and the end marker and flushes the file, so a position read
        // afterwards lies right behind the JPEG data. The file itself stays open for its owner.
        jpeg_finish_compress(&info_);
        return true;
    }
    void release() {
        if (created_) jpeg_destroy_compress(&info_);
        created_ = false;
    }

  private:
    bool start(FILE* file, int width, int height, double dpi, int quality) {
        if (setjmp(failure_.jump)) return false;
        jpeg_create_compress(&info_);
        jpeg_stdio_dest(&info_, file);
        info_.image_width = static_cast<JDIMENSION>(width);
        info_.image_height = static_cast<JDIMENSION>(height);
        info_.input_components = 3;
        info_.in_color_space = JCS_RGB;
        // Derives its settings from the input colour space, which must be set before. Quality and
        // density come after it because it resets them to defaults.
        jpeg_set_defaults(&info_);
        jpeg_set_quality(&info_, std::clamp(quality, 1, 100), TRUE);
        info_.write_JFIF_header = TRUE;
        info_.density_unit = 1;  // dots per inch
        // JFIF holds density in 16 bits, hence the limits: 299.6 dpi is stored as 300, while 0.3
        // would round to 0 and becomes 1.
        const auto density = static_cast<UINT16>(std::clamp(std::lround(dpi), 1L, 65535L));
        info_.X_density = density;
        info_.Y_density = density;
        jpeg_start_compress(&info_, TRUE);
        return true;
    }

    jpeg_compress_struct info_{};
    JpegFailure failure_{};
    bool created_ = false;
    int width_;
    std::vector<std::uint8_t> rgb_;
};

class JpegWriter final : public StreamingImageWriter {
  public:
    explicit JpegWriter(const StreamingImageOptions& options)
        : rows_(options.width, options.height) {
        file_ = openOutput(options.path);
        try {
            jpeg_ = std::make_unique<JpegStream>(file_, options.width, options.height, options.dpi,
                                                 options.jpegQuality);
        } catch (...) {
            // The destructor will not run after a throw from the constructor, so the file is
            // closed here before the error goes on.
            abort();
            throw;
        }
    }
    ~JpegWriter() override { abort(); }

    void appendRows(const std::uint8_t* rgba, int rows) override {
        rows_.take(rows);
        if (!jpeg_->writeRows(rgba, rows, rows_.inputStride())) fail();
    }
    std::int64_t finish() override {
        rows_.requireComplete();
        if (!jpeg_->finish()) fail();
        // The compressor holds the file pointer, so it is dropped before the file is closed, here
        // and in abort.
        jpeg_.reset();
        const bool bad = std::fflush(file_) != 0 || std::ferror(file_) != 0;
        const long size = std::ftell(file_);
        const bool closeFailed = std::fclose(file_) != 0;
        file_ = nullptr;
        if (bad || closeFailed || size < 0) throw ExportWriteError(kWriteFailed);
        return size;
    }
    void abort() override {
        jpeg_.reset();
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }

  private:
    [[noreturn]] void fail() {
        abort();
        throw ExportWriteError(kWriteFailed);
    }
    RowCounter rows_;
    FILE* file_ = nullptr;
    std::unique_ptr<JpegStream> jpeg_;
};

// ---- PDF: one page showing one image ----

std::string formatPdfNumber(double value) {
    char buffer[64];
    // Fixed notation is needed because PDF numbers have no exponent form. 12.5 becomes "12.5000"
    // and then "12.5"; 100 becomes "100.0000", and the stripping of zeros stops at the point, so
    // the result is "100".
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative such as -0.00001 prints as "-0.0000" and is stripped to "-0".
    if (text == "-0") text = "0";
    return text;
}

// The objects: 1 catalogue, 2 page tree, 3 page, 4 image, 5 contents, 6 image length, 7 info.
class PdfWriter final : public StreamingImageWriter {
  public:
    // Reads pdfPage without checking it, so the options must carry a page; the factory fills one
    // in when the caller gave none.
    explicit PdfWriter(const StreamingImageOptions& options)
        : rows_(options.width, options.height),
          width_(options.width),
          page_(*options.pdfPage),
          software_(options.softwareName) {
        file_ = openOutput(options.path);
        lossless_ = page_.lossless;
        // Has to come before either codec starts, since it ends right where the image stream
        // begins and JpegStream writes from the file's present position.
        writeHead(options);
        if (lossless_) {
            zstream_.zalloc = nullptr;
            zstream_.zfree = nullptr;
            zstream_.opaque = nullptr;
            if (deflateInit(&zstream_, Z_DEFAULT_COMPRESSION) != Z_OK) {
                abort();
                throw ExportWriteError(kWriteFailed);
            }
            // Set only after deflateInit succeeded, so that abort ends the zlib stream exactly
            // when there is one.
            deflating_ = true;
            rgb_.resize(static_cast<std::size_t>(width_) * 3);
            chunk_.resize(1 << 16);
        } else {
            try {
                jpeg_ =
                    std::make_unique<JpegStream>(file_, options.width, options.height, options.dpi,
                                                 std::clamp(page_.jpegQuality, 1, 100));
            } catch (...) {
                abort();
                throw;
            }
        }
    }
    ~PdfWriter() override { abort(); }

    void appendRows(const std::uint8_t* rgba, int rows) override {
        rows_.take(rows);
        if (!lossless_) {
            if (!jpeg_->writeRows(rgba, rows, rows_.inputStride())) fail();
            return;
        }
        for (int y = 0; y < rows; ++y) {
            rgbaToRgb(rgba + static_cast<std::size_t>(y) * rows_.inputStride(),
                      static_cast<std::size_t>(width_), rgb_.data());
            // zlib keeps its state between rows and bands, so the whole image forms one continuous
            // compressed stream.
            deflateChunk(rgb_.data(), rgb_.size(), Z_NO_FLUSH);
        }
    }

    std::int64_t finish() override {
        rows_.requireComplete();
        if (lossless_) {
            // Feeds no new data, but drains what zlib still holds and writes the stream's end.
            deflateChunk(nullptr, 0, Z_FINISH);
            deflateEnd(&zstream_);
            deflating_ = false;
        } else {
            if (!jpeg_->finish()) fail();
            jpeg_.reset();
        }
        // Taken before the closing keyword is written, so the length covers the image data alone
        // and not the line break in front of endstream.
        const long streamEnd = std::ftell(file_);
        const long length = streamEnd - streamStart_;
        put("\nendstream\nendobj\n");

        const double pageH = page_.pageHeightPt;
        // The matrix scales the unit square of the image to its size in points and moves it into
        // place. PDF measures upwards from the bottom: on a page 842 high, an image with top 100
        // and height 600 gets y = 842 - 100 - 600 = 142.
        const std::string contents =
            "q " + formatPdfNumber(page_.imageWidth) + " 0 0 " +
            formatPdfNumber(page_.imageHeight) + " " + formatPdfNumber(page_.imageLeft) + " " +
            formatPdfNumber(pageH - page_.imageTop - page_.imageHeight) + " cm /Im0 Do Q";
        beginObject(5);
        put("<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents +
            "\nendstream\nendobj\n");
        beginObject(6);
        // The image dictionary was written before the compressed size was known, so it refers to
        // this object for its length.
        put(std::to_string(length) + "\nendobj\n");
        beginObject(7);
        const std::string producer = page_.producer.empty() ? software_ : page_.producer;
        put("<< /Title " + pdfTextString(page_.title) + " /Subject " +
            pdfTextString(page_.subject) + " /Keywords " + pdfTextString(page_.keywords) +
            " /Producer " + pdfTextString(producer) + " >>\nendobj\n");
        const long xref = std::ftell(file_);
        // The table has eight entries: the free entry 0 and the seven objects. Each entry must be
        // exactly 20 bytes long, including the space before the line break, because readers
        // compute an entry's position.
        std::string table = "xref\n0 8\n0000000000 65535 f \n";
        for (long offset : offsets_) {
            char line[32];
            std::snprintf(line, sizeof line, "%010ld 00000 n \n", offset);
            table += line;
        }
        put(table);
        put("trailer\n<< /Size 8 /Root 1 0 R /Info 7 0 R >>\nstartxref\n" + std::to_string(xref) +
            "\n%%EOF\n");
        const bool bad = std::fflush(file_) != 0 || std::ferror(file_) != 0;
        const long size = std::ftell(file_);
        const bool closeFailed = std::fclose(file_) != 0;
        file_ = nullptr;
        if (bad || closeFailed || size < 0 || length < 0) throw ExportWriteError(kWriteFailed);
        return size;
    }

    void abort() override {
        // Also reached through fail from within the constructor, so it copes with a codec that was
        // not created yet.
        jpeg_.reset();
        if (deflating_) deflateEnd(&zstream_);
        deflating_ = false;
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }

  private:
    void put(const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail();
    }
    void beginObject(int number) {
        // Must be called right before the object's text, as the cross-reference table needs the
        // byte position of its number. Object 1 is kept at index 0.
        offsets_[static_cast<std::size_t>(number - 1)] = std::ftell(file_);
        put(std::to_string(number) + " 0 obj\n");
    }
    void writeHead(const StreamingImageOptions& options) {
        // The comment line with four bytes above 127 marks the file as binary for tools that would
        // otherwise treat it as text.
        put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        beginObject(1);
        put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
        beginObject(2);
        put("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
        beginObject(3);
        put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + formatPdfNumber(page_.pageWidthPt) +
            " " + formatPdfNumber(page_.pageHeightPt) +
            "] /Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>\nendobj\n");
        beginObject(4);
        put("<< /Type /XObject /Subtype /Image /Width " + std::to_string(options.width) +
            " /Height " + std::to_string(options.height) +
            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter " +
            (page_.lossless ? "/FlateDecode" : "/DCTDecode") + " /Length 6 0 R >>\nstream\n");
        if (std::fflush(file_) != 0) fail();
        // finish subtracts this position from the end of the data to get the stream length, so
        // nothing else may be written in between.
        streamStart_ = std::ftell(file_);
    }
    void deflateChunk(const std::uint8_t* data, std::size_t size, int flush) {
        zstream_.next_in = const_cast<Bytef*>(data);
        zstream_.avail_in = static_cast<uInt>(size);
        int status = Z_OK;
        // A full output chunk means zlib may hold more, so the loop goes round until space is left
        // over; when finishing, it also waits for the end of the stream. Z_BUF_ERROR is no failure
        // here: it only says that a further round had nothing to do.
        do {
            zstream_.next_out = chunk_.data();
            zstream_.avail_out = static_cast<uInt>(chunk_.size());
            status = deflate(&zstream_, flush);
            if (status == Z_STREAM_ERROR) fail();
            const std::size_t produced = chunk_.size() - zstream_.avail_out;
            if (produced && std::fwrite(chunk_.data(), 1, produced, file_) != produced) fail();
        } while (zstream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    [[noreturn]] void fail() {
        abort();
        throw ExportWriteError(kWriteFailed);
    }

    RowCounter rows_;
    int width_;
    PdfPageInfo page_;
    std::string software_;
    bool lossless_ = true;
    FILE* file_ = nullptr;
    long streamStart_ = 0;
    // Byte positions of objects 1 to 7, in the order the cross-reference table lists them.
    long offsets_[7] = {};
    z_stream zstream_{};
    bool deflating_ = false;
    std::vector<std::uint8_t> rgb_;
    std::vector<std::uint8_t> chunk_;
    std::unique_ptr<JpegStream> jpeg_;
};

}  // namespace

std::unique_ptr<StreamingImageWriter> openStreamingImageWriter(
    const StreamingImageOptions& options) {
    // The finite check is needed on its own, since comparing NaN with 0 is false and would let it
    // through.
    if (options.width < 1 || options.height < 1 || !std::isfinite(options.dpi) ||
        options.dpi <= 0) {
        throw ExportWriteError("ছবির মাপ সঠিক নয়");
    }
    if (options.format == "png") return std::make_unique<PngWriter>(options);
    if (options.format == "tif") return std::make_unique<TiffWriter>(options);
    if (options.format == "jpg") {
        // libjpeg refuses sides above 65500 pixels; checking here reports the size as the cause
        // before a file is created.
        if (options.width > 65500 || options.height > 65500) {
            throw ExportWriteError("ছবির মাপ সঠিক নয়");
        }
        return std::make_unique<JpegWriter>(options);
    }
    // Any other format text ends up here as a PDF. The options are copied so that a page can be
    // added without touching the caller's.
    StreamingImageOptions pdf = options;
    if (!pdf.pdfPage) {
        PdfPageInfo page;
        // Without a given page, the page is exactly as large as the image: 3000 pixels at 300 dpi
        // are 10 inches, or 720 points. The offsets stay 0 and the image is stored lossless.
        page.pageWidthPt = options.width / options.dpi * 72;
        page.pageHeightPt = options.height / options.dpi * 72;
        page.imageWidth = page.pageWidthPt;
        page.imageHeight = page.pageHeightPt;
        pdf.pdfPage = page;
    }
    return std::make_unique<PdfWriter>(pdf);
}

}  // namespace quillmark::sheets
