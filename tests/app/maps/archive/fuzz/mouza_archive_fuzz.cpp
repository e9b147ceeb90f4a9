// libFuzzer entry: the answers of the mouza map archive as the client reads them: the reply text
// decoded by the character set its content type names (the first byte chooses one), the error
// text of a refused answer, then the body as a folder listing (also the offline copy kept on
// disk), the divisions and the download configuration. A listing read must survive being written
// as its offline copy and read again unchanged. Refusals are the readers' own errors; anything
// else escaping, a crash, undefined behaviour or runaway memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "maps/archive/mouza_archive_client.h"
#include "maps/archive/mouza_favorites.h"
#include "shell/common/json_limits.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

bool sameFile(const ArchiveMapFile& a, const ArchiveMapFile& b) {
    return a.name == b.name && a.isFolder == b.isFolder && a.mimeType == b.mimeType &&
           a.modifiedTime == b.modifiedTime && a.size == b.size && a.token == b.token &&
           a.previewUrl == b.previewUrl;
}

void readListing(const Json& body) {
    MouzaFolderListing listing;
    try {
        listing = readFolderListing(body);
    } catch (const std::invalid_argument&) {
        return;
    }
    // The offline copy is written as the client writes it and read back as it reads it.
    const std::string copy =
        folderListingJson(listing).dump(-1, ' ', false, Json::error_handler_t::replace);
    const MouzaFolderListing again = readFolderListing(parseJsonLimited<Json>(copy));
    check(again.folderToken == listing.folderToken, "the folder token survives its copy");
    check(again.files.size() == listing.files.size(), "every file survives the copy");
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        check(sameFile(again.files[i], listing.files[i]), "a file survives the copy unchanged");
    }
    for (const ArchiveMapFile& file : listing.files) (void)archiveKeyHash(file.token);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kTypes[] = {"",
                                         "application/json",
                                         "application/json; charset=utf-8",
                                         "text/plain; charset=ISO-8859-1",
                                         "application/json; charset=\"windows-1252\"",
                                         "text/html; charset=no-such-set"};
    HttpResponse reply;
    reply.status = (data[0] & 0x80) != 0 ? 404 : 200;
    if (const char* type = kTypes[(data[0] & 0x7F) % 6]; *type != '\0') {
        reply.headers.emplace_back("Content-Type", type);
    }
    reply.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string text = decodeReplyText(reply);
    (void)mouzaServiceErrorText(text, reply.status);
    Json body;
    try {
        body = parseJsonLimited<Json>(text);
    } catch (const Json::exception&) {
        return 0;
    }
    readListing(body);
    try {
        const MouzaDivisions divisions = readDivisions(body);
        for (const MouzaDivision& division : divisions.divisions) {
            check(!division.shortName.empty() || division.name.empty(),
                  "a division without a short name takes its name");
        }
    } catch (const std::invalid_argument&) {
    }
    try {
        for (const std::string& key : readDownloadConfig(body).driveApiKeys) {
            check(!key.empty(), "no empty download key is kept");
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
