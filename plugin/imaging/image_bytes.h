#pragma once
// The bytes of one image file, read-only, shared by a map source and all its decoders: held in
// memory, or mapped from a file of the plug-in's own (a map's private temporary copy).
//
// A mapped file's pages count toward the process's size only while they are mapped in. The
// readers that go through a file from its start give back the pages they have read past
// (releaseReadPages), and a decoder gives back all of them after each request, so a scan of
// 150 MB never sits in the plug-in whole beside the application's own copy of the file. A page
// given back is read again from the file (the system's cache, mostly) when it is next touched.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillmark {

class ImageBytes {
  public:
    explicit ImageBytes(std::vector<uint8_t> bytes);
    ~ImageBytes();
    ImageBytes(const ImageBytes&) = delete;
    ImageBytes& operator=(const ImageBytes&) = delete;

    // The whole regular file at `nativePath` (the system's bytes of the path) mapped read-only;
    // an empty file is held as no bytes. Throws std::runtime_error(`failure`) when it cannot be
    // opened or mapped.
    static std::shared_ptr<const ImageBytes> mapFile(const std::string& nativePath,
                                                     const char* failure);

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool mapped() const { return mapping_ != nullptr; }
    // Gives every mapped page back; nothing for bytes in memory.
    void releasePages() const;

  private:
    ImageBytes() = default;

    std::vector<uint8_t> memory_;
    void* mapping_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

using SharedBytes = std::shared_ptr<const ImageBytes>;

// Gives every mapped page of the bytes back when it goes out of scope: a decoder's request
// leaves nothing of the file mapped in behind it.
class PagesBackAfter {
  public:
    explicit PagesBackAfter(const ImageBytes* bytes) : bytes_(bytes) {}
    ~PagesBackAfter() {
        if (bytes_ != nullptr) bytes_->releasePages();
    }
    PagesBackAfter(const PagesBackAfter&) = delete;
    PagesBackAfter& operator=(const PagesBackAfter&) = delete;

  private:
    const ImageBytes* bytes_;
};

// Bytes in memory, shared.
SharedBytes shareBytes(std::vector<uint8_t> bytes);

// Gives back the whole pages inside [from, to) when the range lies in a mapped ImageBytes that
// is alive; any other memory (bytes held in memory, a buffer of a caller's own) is left alone, so
// a reader may call it on whatever it was handed.
void releaseReadPages(const uint8_t* from, const uint8_t* to);

// How many pages releaseReadPages and releasePages have given back in this process so far.
int64_t releasedPageCount();

}  // namespace quillmark
