#include "storage/files/zip_writer.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <list>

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

}  // namespace

std::vector<std::uint8_t> packZipArchive(const std::vector<ZipWriteEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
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

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        zip_source_open(buffer) != 0) {
        zip_source_free(buffer);
        throw ZipWriteError("cannot read the archive back");
    }
    std::vector<std::uint8_t> bytes(stat.size);
    const zip_int64_t got = bytes.empty() ? 0 : zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
        throw ZipWriteError("cannot read the archive back");
    }
    return bytes;
}

}  // namespace quillmark::storage
