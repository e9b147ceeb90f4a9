#include "storage/files/zip_writer.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <list>
#include <memory>
#include <new>

namespace quillmark::storage {

namespace {

// An entry's bytes read from its reader as the library asks for them.
struct StreamedEntry {
    const ZipWriteEntry* entry = nullptr;
    std::function<bool(std::string&)> read;
    std::string piece;
    std::size_t at = 0;
    std::uint64_t given = 0;
    bool ended = false;
    zip_error_t error{};
    std::exception_ptr failure;

    StreamedEntry() { zip_error_init(&error); }
    StreamedEntry(const StreamedEntry&) = delete;
    StreamedEntry& operator=(const StreamedEntry&) = delete;
    ~StreamedEntry() { zip_error_fini(&error); }

    zip_int64_t fill(std::uint8_t* into, std::uint64_t room) {
        std::uint64_t filled = 0;
        while (filled < room) {
            if (at == piece.size()) {
                piece.clear();
                at = 0;
                if (ended || !read(piece)) {
                    ended = true;
                    break;
                }
                continue;
            }
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(room - filled, piece.size() - at));
            std::memcpy(into + filled, piece.data() + at, take);
            at += take;
            filled += take;
        }
        given += filled;
        if (given > entry->streamedSize || (ended && given != entry->streamedSize)) {
            throw ZipWriteError("the bytes of " + entry->name + " are not of their size");
        }
        return static_cast<zip_int64_t>(filled);
    }
};

zip_int64_t streamedBytes(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* streamed = static_cast<StreamedEntry*>(state);
    // Nothing may be thrown through the library: a failure is kept and thrown after it returns.
    try {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                streamed->read = streamed->entry->openStream();
                streamed->piece.clear();
                streamed->at = 0;
                streamed->given = 0;
                streamed->ended = false;
                return 0;
            case ZIP_SOURCE_READ:
                return streamed->fill(static_cast<std::uint8_t*>(data), length);
            case ZIP_SOURCE_CLOSE:
                // The library may stop at the size it was told: whatever the reader still has
                // would be lost from the entry.
                if (streamed->read && !streamed->ended && !streamed->failure) {
                    std::string more;
                    while (streamed->read(more)) {
                        if (!more.empty()) {
                            throw ZipWriteError("the bytes of " + streamed->entry->name +
                                                " are not of their size");
                        }
                    }
                    streamed->ended = true;
                }
                streamed->read = nullptr;
                streamed->piece = std::string();
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                stat->size = streamed->entry->streamedSize;
                stat->mtime = std::time(nullptr);
                stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&streamed->error, data, length);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&streamed->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    } catch (...) {
        if (!streamed->failure) streamed->failure = std::current_exception();
        zip_error_set(&streamed->error, ZIP_ER_READ, 0);
        return -1;
    }
}

// The archive as the library writes it, in blocks: it grows without ever being moved to a place
// twice its size, and is handed over a block at a time into bytes of its final size, each block
// freed as it is copied, so the archive is never held twice (a big drawing's project is tens of
// megabytes compressed). It starts empty; a write replaces it once committed.
class ArchiveBlocks {
  public:
    ArchiveBlocks() { zip_error_init(&error); }
    ArchiveBlocks(const ArchiveBlocks&) = delete;
    ArchiveBlocks& operator=(const ArchiveBlocks&) = delete;
    ~ArchiveBlocks() { zip_error_fini(&error); }

    zip_error_t error{};

    // The committed archive, the blocks freed as they go.
    std::vector<std::uint8_t> take() {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kept_.size));
        std::size_t at = 0;
        for (auto& block : kept_.blocks) {
            const std::size_t take = std::min<std::size_t>(kBlock, bytes.size() - at);
            if (take > 0) std::memcpy(bytes.data() + at, block.get(), take);
            at += take;
            block.reset();
        }
        kept_ = Content();
        return bytes;
    }

    static zip_int64_t call(void* state, void* data, zip_uint64_t length,
                            zip_source_cmd_t command) {
        auto* self = static_cast<ArchiveBlocks*>(state);
        try {
            return self->run(data, length, command);
        } catch (const std::bad_alloc&) {
            zip_error_set(&self->error, ZIP_ER_MEMORY, 0);
            return -1;
        }
    }

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    struct Content {
        std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
        std::uint64_t size = 0;
    };

    zip_int64_t run(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                readAt_ = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const std::uint64_t take = std::min<std::uint64_t>(length, kept_.size - readAt_);
                copyOut(kept_, readAt_, static_cast<std::uint8_t*>(data), take);
                readAt_ += take;
                return static_cast<zip_int64_t>(take);
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_SEEK:
                return seek(readAt_, kept_.size, data, length);
            case ZIP_SOURCE_TELL:
                return static_cast<zip_int64_t>(readAt_);
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
                if (stat == nullptr) return -1;
                zip_stat_init(stat);
                stat->size = kept_.size;
                stat->comp_size = kept_.size;
                stat->comp_method = ZIP_CM_STORE;
                stat->encryption_method = ZIP_EM_NONE;
                stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                               ZIP_STAT_ENCRYPTION_METHOD;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_BEGIN_WRITE:
                written_ = Content();
                writeAt_ = 0;
                return 0;
            case ZIP_SOURCE_WRITE:
                copyIn(static_cast<const std::uint8_t*>(data), length);
                return static_cast<zip_int64_t>(length);
            case ZIP_SOURCE_SEEK_WRITE:
                return seek(writeAt_, written_.size, data, length);
            case ZIP_SOURCE_TELL_WRITE:
                return static_cast<zip_int64_t>(writeAt_);
            case ZIP_SOURCE_COMMIT_WRITE:
                kept_ = std::move(written_);
                written_ = Content();
                return 0;
            case ZIP_SOURCE_ROLLBACK_WRITE:
                written_ = Content();
                return 0;
            case ZIP_SOURCE_REMOVE:
                kept_ = Content();
                written_ = Content();
                return 0;
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error, data, length);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(
                    ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK,
                    ZIP_SOURCE_TELL, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                    ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                    ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                    ZIP_SOURCE_REMOVE, -1);
            default:
                zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    zip_int64_t seek(std::uint64_t& at, std::uint64_t size, void* data, zip_uint64_t length) {
        const zip_int64_t to = zip_source_seek_compute_offset(at, size, data, length, &error);
        if (to < 0) return -1;
        at = static_cast<std::uint64_t>(to);
        return 0;
    }

    static void copyOut(const Content& from, std::uint64_t at, std::uint8_t* into,
                        std::uint64_t count) {
        while (count > 0) {
            const std::size_t offset = static_cast<std::size_t>(at % kBlock);
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlock - offset));
            std::memcpy(into, from.blocks[static_cast<std::size_t>(at / kBlock)].get() + offset,
                        take);
            into += take;
            at += take;
            count -= take;
        }
    }

    // Writes at the write position, over what is there and on past the end.
    void copyIn(const std::uint8_t* from, std::uint64_t count) {
        while (count > 0) {
            const std::size_t index = static_cast<std::size_t>(writeAt_ / kBlock);
            if (index == written_.blocks.size()) {
                written_.blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlock));
            }
            const std::size_t offset = static_cast<std::size_t>(writeAt_ % kBlock);
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, kBlock - offset));
            std::memcpy(written_.blocks[index].get() + offset, from, take);
            from += take;
            writeAt_ += take;
            count -= take;
            written_.size = std::max(written_.size, writeAt_);
        }
    }

    Content kept_;
    Content written_;
    std::uint64_t readAt_ = 0;
    std::uint64_t writeAt_ = 0;
};

}  // namespace

std::vector<std::uint8_t> packZipArchive(const std::vector<ZipWriteEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    ArchiveBlocks blocks;
    zip_source_t* buffer = zip_source_function_create(ArchiveBlocks::call, &blocks, &error);
    if (!buffer) {
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipWriteError("no archive buffer: " + detail);
    }
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(buffer);
        throw ZipWriteError("cannot open the archive: " + detail);
    }
    zip_error_fini(&error);
    zip_source_keep(buffer);  // read back after zip_close
    // The streamed entries' states, at fixed places while the library reads them.
    std::list<StreamedEntry> streamed;
    const auto abandon = [&](const std::string& what) {
        const std::string detail = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(buffer);
        for (const StreamedEntry& entry : streamed) {
            if (entry.failure) std::rethrow_exception(entry.failure);
        }
        throw ZipWriteError(what + ": " + detail);
    };
    // The library wants a pointer even for an empty entry.
    static const std::uint8_t kNothing = 0;
    for (const ZipWriteEntry& entry : entries) {
        const std::uint8_t* data = entry.bytes.empty() ? &kNothing : entry.bytes.data();
        zip_source_t* content = nullptr;
        if (entry.openStream) {
            StreamedEntry& state = streamed.emplace_back();
            state.entry = &entry;
            content = zip_source_function(archive, streamedBytes, &state);
        } else {
            content = zip_source_buffer(archive, data, entry.bytes.size(), 0);
        }
        if (!content) abandon("no source for " + entry.name);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), content, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(content);
            abandon("cannot add " + entry.name);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, at, entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     entry.deflate ? entry.level : 0) != 0) {
            abandon("cannot set the compression of " + entry.name);
        }
        constexpr zip_uint32_t kRegularFile0644 = (0100644u) << 16;
        if (entry.unixRegularFile && zip_file_set_external_attributes(
                                         archive, at, 0, ZIP_OPSYS_UNIX, kRegularFile0644) != 0) {
            abandon("cannot set the attributes of " + entry.name);
        }
        if (entry.modified && zip_file_set_mtime(archive, at, *entry.modified, 0) != 0) {
            abandon("cannot set the time of " + entry.name);
        }
    }
    if (zip_close(archive) != 0) abandon("cannot finish the archive");
    for (const StreamedEntry& entry : streamed) {
        if (entry.failure || entry.given != entry.entry->streamedSize) {
            zip_source_free(buffer);
            if (entry.failure) std::rethrow_exception(entry.failure);
            throw ZipWriteError("the bytes of " + entry.entry->name + " are not of their size");
        }
    }

    zip_source_free(buffer);
    std::vector<std::uint8_t> bytes = blocks.take();
    return bytes;
}

}  // namespace quillmark::storage
