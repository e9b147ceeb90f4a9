/*
 * Supplies the licence texts of the bundled libraries to the licence registry. A fixed table names
 * each package, its lead text and its asset files; the collector walks that table one source at a
 * time, reading the files in the background and handing each joined text to the sink before it
 * starts the next. The asset reader can be replaced, and is otherwise built on the host's assets
 * folder.
 */
#include "shell/settings/licence_notices.h"

#include <QtGlobal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "framework/background.h"
#include "shell/app_host.h"
#include "shell/seams/service_files.h"

// The library versions come from the build (pkg-config of the libraries actually linked).
#ifndef QM_GEOS_VERSION
#define QM_GEOS_VERSION ""
#endif
#ifndef QM_ZLIB_VERSION
#define QM_ZLIB_VERSION ""
#endif
#ifndef QM_WEBP_VERSION
#define QM_WEBP_VERSION ""
#endif
#ifndef QM_CAIRO_VERSION
#define QM_CAIRO_VERSION ""
#endif
#ifndef QM_HARFBUZZ_VERSION
#define QM_HARFBUZZ_VERSION ""
#endif
#ifndef QM_TIFF_VERSION
#define QM_TIFF_VERSION ""
#endif

namespace quillmark {

namespace {

// "zlib" with version "1.3" gives "zlib 1.3"; with an empty version, the fallback of the macros
// above, it stays "zlib" without a trailing space.
std::string named(const std::string& name, const std::string& version) {
    return version.empty() ? name : name + " " + version;
}

// The libraries come from the operating system's distribution, built from the upstream release
// named here; the heading names that source and version.
std::string sourceLead(const std::string& address, const std::string& version) {
    return "Source: " + address + " · release " + (version.empty() ? "as installed" : version) +
           ", built by the operating system's distribution\n\n";
}

// Allocated once and never freed, so it stays usable during shutdown. It holds an empty function
// until setLicenceAssetReader fills it.
AssetTextReader& currentReader() {
    static auto* reader = new AssetTextReader();
    return *reader;
}

// The reader to use for one collection, taken on the UI thread.
AssetTextReader readerForCollection() {
    if (currentReader()) return currentReader();
    // The path is copied into the reader, because the reads run in the background and should not
    // go to the app host from there.
    const std::string root = appHost().assetsPath;
    return [root](const std::string& key) -> std::optional<std::string> {
        if (root.empty()) return std::nullopt;
        return readWholeFile(root + "/" + key);
    };
}

// The state of one run, shared by its chained steps; `next` is the index of the source to read
// next.
struct Collection {
    AssetTextReader reader;
    LicenceSink sink;
    std::size_t next = 0;
};

// Each step delivers one source and returns the future of the following step, so entries arrive in
// table order and the first future completes only after the last entry.
framework::Future<void> deliverFrom(std::shared_ptr<Collection> collection) {
    const std::vector<LicenceNoticeSource>& sources = licenceNoticeSources();
    if (collection->next >= sources.size()) return framework::readyFuture();
    const LicenceNoticeSource source = sources[collection->next++];
    struct Job {
        LicenceNoticeSource source;
        AssetTextReader reader;
    };
    // The job gets its own copies of the source and the reader, so the background work does not
    // touch the shared collection.
    return framework::runInBackground(
               Job{source, collection->reader},
               [](Job& job) {
                   std::string text = job.source.lead;
                   for (std::size_t i = 0; i < job.source.assets.size(); ++i) {
                       std::optional<std::string> asset = job.reader(job.source.assets[i]);
                       if (!asset) {
                           // A missing asset fails the whole run: entries already handed to the
                           // sink stay there, and the sources after this one are not read.
                           throw std::runtime_error("Unable to load asset: " +
                                                    job.source.assets[i]);
                       }
                       // Only between files: GEOS becomes its lead, the notice, an empty line and
                       // then the licence.
                       if (i > 0) text += "\n\n";
                       text += *asset;
                   }
                   return text;
               })
        .then([collection, source](const std::string& text) {
            collection->sink(LicenceEntry{{source.package}, text});
            return deliverFrom(collection);
        });
}

}  // namespace

const std::vector<LicenceNoticeSource>& licenceNoticeSources() {
    static const std::vector<LicenceNoticeSource> sources = {
        {named("GEOS", QM_GEOS_VERSION),
         "GEOS · GNU Lesser General Public License 2.1\n",
         {"assets/cad/NOTICE-GEOS.txt", "assets/cad/LICENSE-GEOS-LGPL.txt"}},
        {named("zlib", QM_ZLIB_VERSION),
         sourceLead("https://github.com/madler/zlib", QM_ZLIB_VERSION),
         {"assets/cad/LICENSE-ZLIB.txt"}},
        {named("libwebp", QM_WEBP_VERSION),
         sourceLead("https://chromium.googlesource.com/webm/libwebp", QM_WEBP_VERSION),
         {"assets/cad/LICENSE-WEBP.txt"}},
        // PDF pages are rasterised by Qt PDF, which carries PDFium inside.
        {"PDFium (Qt PDF " QT_VERSION_STR ")",
         "Binary: Qt PDF " QT_VERSION_STR
         " (PDFium inside), built by the operating system's distribution\n\n",
         {"assets/cad/LICENSE-PDFIUM.txt"}},
        // PDF files are written with cairo.
        {named("cairo", QM_CAIRO_VERSION),
         sourceLead("https://gitlab.freedesktop.org/cairo/cairo", QM_CAIRO_VERSION),
         {"assets/cad/LICENSE-CAIRO.txt"}},
        {named("HarfBuzz", QM_HARFBUZZ_VERSION),
         sourceLead("https://github.com/harfbuzz/harfbuzz", QM_HARFBUZZ_VERSION),
         {"assets/cad/LICENSE-HARFBUZZ.txt"}},
        {named("LibTIFF", QM_TIFF_VERSION),
         sourceLead("https://gitlab.com/libtiff/libtiff", QM_TIFF_VERSION),
         {"assets/cad/LICENSE-LIBTIFF.txt"}},
        {"KeyLiPi / Avro Bangla conversion",
         "",
         {"assets/cad/NOTICE.txt", "assets/cad/LICENSE-APACHE.txt"}},
    };
    return sources;
}

// Affects collections started afterwards, since a running one keeps its own copy. An empty reader
// brings back reading from the assets folder.
void setLicenceAssetReader(AssetTextReader reader) {
    currentReader() = std::move(reader);
}

LicenceCollector licenceNoticeCollector() {
    return [](LicenceSink sink) {
        // Fresh state for each call, so collecting again starts from the first source.
        auto collection = std::make_shared<Collection>();
        collection->reader = readerForCollection();
        collection->sink = std::move(sink);
        return deliverFrom(collection);
    };
}

void registerLibraryNotices() {
    static bool registered = false;
    // A second registration would add the collector again and list each library twice.
    if (registered) return;
    registered = true;
    LicenceRegistry::addCollector(licenceNoticeCollector());
}

}  // namespace quillmark
