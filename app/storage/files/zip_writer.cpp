#include "storage/files/zip_writer.h"

#include <zip.h>

namespace quillmark::storage {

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
    const auto abandon = [&](const std::string& what) {
        const std::string detail = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(buffer);
        throw ZipWriteError(what + ": " + detail);
    };
    // The library wants a pointer even for an empty entry.
    static const std::uint8_t kNothing = 0;
    for (const ZipWriteEntry& entry : entries) {
        const std::uint8_t* data = entry.bytes.empty() ? &kNothing : entry.bytes.data();
        zip_source_t* content = zip_source_buffer(archive, data, entry.bytes.size(), 0);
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
