#pragma once
// The bytes of one open document, read on demand, and the two readers built over them: a Qt
// device for the renderer and a qpdf input source for the annotation editor. Both may read the
// same source; the library makes one call at a time, so no lock is needed.

#include <QIODevice>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <qpdf/InputSource.hh>
#include <string>
#include <vector>

#include "plugin/pdf/raster/qmrk_pdf_raster.h"

namespace qmrk_raster {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Exactly `length` bytes at `position`; false when they cannot all be read.
    virtual bool read(uint64_t position, char* out, size_t length) = 0;
};

// Bytes that the caller keeps alive and unchanged.
std::shared_ptr<ByteSource> memorySource(const void* data, size_t size);
// Bytes read through the caller's block callback, with a small cache of recent blocks.
std::shared_ptr<ByteSource> callbackSource(const qmrk_raster_file_access& access);

// The bytes of `base` followed by those of each piece in turn: a copy of a document with an
// update appended, read without the document's own bytes being held a second time.
std::shared_ptr<ByteSource> appendedSource(std::shared_ptr<ByteSource> base,
                                           std::vector<std::string> pieces);

// The source as the renderer reads it. Qt's PDF module reads a document that declares itself
// linearized by its linearization hints, and damaged hints can keep it looping for ever on a page
// of a small file; the whole document is at hand anyway, so a linearization dictionary in the
// first 1024 bytes is hidden from the renderer (its key is renamed) and the document is read as
// an ordinary file. Without one the source itself.
std::shared_ptr<ByteSource> rendererSource(std::shared_ptr<ByteSource> source);

// A random-access, read-only, unbuffered device over a source.
class SourceDevice : public QIODevice {
  public:
    explicit SourceDevice(std::shared_ptr<ByteSource> source);
    bool isSequential() const override { return false; }
    qint64 size() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    std::shared_ptr<ByteSource> source_;
};

// qpdf's view of a source. A failed read throws, which qpdf reports as a damaged file.
class SourceInput : public InputSource {
  public:
    explicit SourceInput(std::shared_ptr<ByteSource> source);
    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return position_; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { position_ = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

  private:
    std::shared_ptr<ByteSource> source_;
    std::string name_ = "PDF document";
    qpdf_offset_t position_ = 0;
};

}  // namespace qmrk_raster
