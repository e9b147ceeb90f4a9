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

// The archive as the library writes it, into the bytes it is handed over as. Their room is
// reserved up front for the most the entries can take (each entry's bytes, a little more where
// Deflate cannot shrink them, and its headers): the archive never moves to a larger place, which
// would hold it twice, nor is it copied out of the library's buffer at the end; the room it
// does not fill is never touched, so it takes no memory (a big drawing's project is tens of
// megabytes compressed, from a text of a hundred or more). It starts empty; a write replaces it
// once committed.
class ArchiveBytes {
  public:
    explicit ArchiveBytes(std::uint64_t mostBytes)
        : mostBytes_(std::min<std::uint64_t>(mostBytes, kMostReserved)) {
        zip_error_init(&error);
    }
    ArchiveBytes(const ArchiveBytes&) = delete;
    ArchiveBytes& operator=(const ArchiveBytes&) = delete;
    ~ArchiveBytes() { zip_error_fini(&error); }

    zip_error_t error{};

    // The committed archive.
    std::vector<std::uint8_t> take() { return std::move(kept_); }

    // What an entry takes in the archive at most: Deflate adds 5 bytes a block of 16 KiB (and a
    // few) to bytes it cannot shrink; the headers hold the name twice, and a few ZIP64 fields.
    static std::uint64_t mostBytesOf(const std::string& name, std::uint64_t size, bool deflate) {
        return size + (deflate ? size / 1024 + 64 : 0) + 2 * name.size() + 256;
    }

    static zip_int64_t call(void* state, void* data, zip_uint64_t length,
                            zip_source_cmd_t command) {
        auto* self = static_cast<ArchiveBytes*>(state);
        try {
            return self->run(data, length, command);
        } catch (const std::bad_alloc&) {
            zip_error_set(&self->error, ZIP_ER_MEMORY, 0);
            return -1;
        } catch (const std::length_error&) {
            zip_error_set(&self->error, ZIP_ER_MEMORY, 0);
            return -1;
        }
    }

  private:
    // Past this the room is not reserved all at once: the bytes grow as a vector does.
    static constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 30;

    zip_int64_t run(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                readAt_ = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const std::uint64_t take = std::min<std::uint64_t>(length, kept_.size() - readAt_);
                if (take > 0) std::memcpy(data, kept_.data() + readAt_, take);
                readAt_ += take;
                return static_cast<zip_int64_t>(take);
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_SEEK:
                return seek(readAt_, kept_.size(), data, length);
            case ZIP_SOURCE_TELL:
                return static_cast<zip_int64_t>(readAt_);
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
                if (stat == nullptr) return -1;
                zip_stat_init(stat);
                stat->size = kept_.size();
                stat->comp_size = kept_.size();
                stat->comp_method = ZIP_CM_STORE;
                stat->encryption_method = ZIP_EM_NONE;
                stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                               ZIP_STAT_ENCRYPTION_METHOD;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_BEGIN_WRITE:
                written_ = std::vector<std::uint8_t>();
                written_.reserve(static_cast<std::size_t>(mostBytes_));
                writeAt_ = 0;
                return 0;
            case ZIP_SOURCE_WRITE: {
                // At the write position, over what is there and on past the end.
                const std::uint64_t end = writeAt_ + length;
                if (end > written_.size()) written_.resize(static_cast<std::size_t>(end));
                if (length > 0) std::memcpy(written_.data() + writeAt_, data, length);
                writeAt_ = end;
                return static_cast<zip_int64_t>(length);
            }
            case ZIP_SOURCE_SEEK_WRITE:
                return seek(writeAt_, written_.size(), data, length);
            case ZIP_SOURCE_TELL_WRITE:
                return static_cast<zip_int64_t>(writeAt_);
            case ZIP_SOURCE_COMMIT_WRITE:
                kept_ = std::move(written_);
                written_ = std::vector<std::uint8_t>();
                return 0;
            case ZIP_SOURCE_ROLLBACK_WRITE:
                written_ = std::vector<std::uint8_t>();
                return 0;
            case ZIP_SOURCE_REMOVE:
                kept_ = std::vector<std::uint8_t>();
                written_ = std::vector<std::uint8_t>();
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

    std::uint64_t mostBytes_;
    std::vector<std::uint8_t> kept_;
    std::vector<std::uint8_t> written_;
    std::uint64_t readAt_ = 0;
    std::uint64_t writeAt_ = 0;
};

}  // namespace

std::vector<std::uint8_t> packZipArchive(const std::vector<ZipWriteEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    std::uint64_t mostBytes = 22 + 76;  // the end records, ZIP64's among them
    for (const ZipWriteEntry& entry : entries) {
        mostBytes += ArchiveBytes::mostBytesOf(
            entry.name, entry.openStream ? entry.streamedSize : entry.bytes.size(), entry.deflate);
    }
    ArchiveBytes archived(mostBytes);
    zip_source_t* buffer = zip_source_function_create(ArchiveBytes::call, &archived, &error);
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
    return archived.take();
}

}  // namespace quillmark::storage
