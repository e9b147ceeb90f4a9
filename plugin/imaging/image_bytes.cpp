#include "plugin/imaging/image_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace quillmark {

namespace {

// The mappings alive, by their first byte. Releasing holds the lock, so a mapping cannot be
// unmapped while its pages are being given back.
struct MappingRegistry {
    std::mutex lock;
    std::map<const uint8_t*, size_t> mappings;
};

MappingRegistry& registry() {
    static MappingRegistry* instance = new MappingRegistry();
    return *instance;
}

std::atomic<int64_t> releasedPages{0};

size_t pageSize() {
    static const size_t size = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<size_t>(page) : size_t{4096};
    }();
    return size;
}

// Unmaps the whole pages of [from, to) from this process, and the mapping's last page when the
// range runs to its end (`end`); the caller holds the registry's lock and has checked that the
// range lies in the mapping.
void releaseInside(const uint8_t* from, const uint8_t* to, const uint8_t* end) {
    const uintptr_t page = pageSize();
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
    const uintptr_t last = to >= end ? (reinterpret_cast<uintptr_t>(end) + page - 1) / page * page
                                     : reinterpret_cast<uintptr_t>(to) / page * page;
    if (last <= first) return;
    // The mapping is shared and read-only: dropping its pages loses nothing, a later read maps
    // them in again from the file.
    if (::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
        releasedPages.fetch_add(static_cast<int64_t>((last - first) / page));
    }
}

}  // namespace

ImageBytes::ImageBytes(std::vector<uint8_t> bytes)
    : memory_(std::move(bytes)), data_(memory_.data()), size_(memory_.size()) {}

ImageBytes::~ImageBytes() {
    if (mapping_ == nullptr) return;
    {
        std::lock_guard guard(registry().lock);
        registry().mappings.erase(data_);
    }
    ::munmap(mapping_, size_);
}

std::shared_ptr<const ImageBytes> ImageBytes::mapFile(const std::string& nativePath,
                                                      const char* failure) {
    // Made first: nothing can fail between the mapping and its owner.
    std::shared_ptr<ImageBytes> bytes(new ImageBytes());
    int fd = -1;
    do {
        fd = ::open(nativePath.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw std::runtime_error(failure);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0;
    void* mapping = nullptr;
    if (regular && info.st_size > 0) {
        mapping = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    }
    // The mapping keeps the file open by itself.
    ::close(fd);
    if (!regular || mapping == MAP_FAILED) throw std::runtime_error(failure);
    if (mapping == nullptr) return bytes;
    const size_t size = static_cast<size_t>(info.st_size);
    bytes->mapping_ = mapping;
    bytes->data_ = static_cast<const uint8_t*>(mapping);
    bytes->size_ = size;
    std::lock_guard guard(registry().lock);
    registry().mappings.emplace(bytes->data_, size);
    return bytes;
}

void ImageBytes::releasePages() const {
    if (mapping_ == nullptr) return;
    std::lock_guard guard(registry().lock);
    releaseInside(data_, data_ + size_, data_ + size_);
}

SharedBytes shareBytes(std::vector<uint8_t> bytes) {
    return std::make_shared<const ImageBytes>(std::move(bytes));
}

void releaseReadPages(const uint8_t* from, const uint8_t* to) {
    if (from == nullptr || to <= from) return;
    MappingRegistry& all = registry();
    std::lock_guard guard(all.lock);
    auto found = all.mappings.upper_bound(from);
    if (found == all.mappings.begin()) return;
    --found;
    const uint8_t* begin = found->first;
    if (from < begin || static_cast<size_t>(to - begin) > found->second) return;
    releaseInside(from, to, begin + found->second);
}

int64_t releasedPageCount() {
    return releasedPages.load();
}

}  // namespace quillmark
