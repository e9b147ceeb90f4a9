#include "export/print_page/model/pd_files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "export/print_page/model/pd_json_names.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"

namespace quillmark::print_page {

namespace fs = std::filesystem;

std::string printDeskFolder(const std::string& appDataFolder) {
    fs::path folder = fs::path(appDataFolder) / "print_desk";
    fs::create_directories(folder);
    return folder.string();
}

void writePrintDeskFile(const std::string& target, std::string_view bytes) {
    writeFileNow(target, bytes);
}

int removeInterruptedPrintDeskWrites(const std::string& folder) {
    int removed = 0;
    for (const fs::path& dir : {fs::path(folder), fs::path(folder) / "pads"}) {
        std::error_code error;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            std::error_code ignored;
            if (name.size() > 4 && name.ends_with(".tmp") && it->is_regular_file(ignored) &&
                fs::remove(it->path(), ignored)) {
                ++removed;
            }
        }
    }
    return removed;
}

std::optional<PdJson> readPrintDeskJson(const std::string& folder, std::string_view fileName) {
    try {
        const QString what = fileName == kPrintDeskStateFile
                                 ? QStringLiteral("প্রিন্ট ডেস্কের চলমান কাজ")
                                 : QStringLiteral("প্রিন্ট ডেস্কের সংরক্ষিত তথ্য");
        // A damaged file is moved aside with a word to the user and answers what still reads of
        // it; one that cannot be moved stays as it is and is not written over.
        StoreFileRead read = readStoreFile((fs::path(folder) / std::string(fileName)).string(),
                                           StoreShape::any, what);
        return std::move(read.value);
    } catch (...) {
        return std::nullopt;
    }
}

void writePrintDeskJson(const std::string& folder, std::string_view fileName, const PdJson& value) {
    writePrintDeskFile((fs::path(folder) / std::string(fileName)).string(), encodeJsonText(value));
}

std::optional<PdDocument> loadPrintDeskState(const std::string& folder) {
    auto value = readPrintDeskJson(folder, kPrintDeskStateFile);
    if (!value) return std::nullopt;
    std::optional<PdDocument> page = PdDocument::fromJson(*value);
    // A file that holds no page, or a page value that does not read as itself, would be lost
    // when the page is written again: the file as it was is kept aside first (a damaged file
    // is already aside, and is not copied again). The elements, header and footer are read
    // leniently and put in order, so only the page's own values are compared.
    PdJson own = value->is_object() ? *value : PdJson();
    if (own.is_object()) {
        for (const char* lenient : {"elements", "header", "footer"}) own.erase(lenient);
    }
    if (!page || !membersReadBack(own, page->toStateJson())) {
        try {
            keepStoreFileAside((fs::path(folder) / kPrintDeskStateFile).string(),
                               QStringLiteral("প্রিন্ট ডেস্কের চলমান কাজ"));
        } catch (...) {
        }
    }
    return page;
}

std::optional<PdBodySize> printDeskBodySize(
    const std::string& printDeskFolder,
    const std::function<void(PdDocument&)>& applySavedTemplate) {
    try {
        std::optional<PdDocument> page;
        if (!printDeskFolder.empty()) {
            try {
                page = loadPrintDeskState(printDeskFolder);
            } catch (...) {
                page.reset();
            }
        }
        PdDocument measured = page ? std::move(*page) : PdDocument::create();
        measured.buildClassicFrame(false);
        if (applySavedTemplate) applySavedTemplate(measured);
        const PdRect body = measured.bodyRect();
        const double w = body.right - body.left;
        const double h = body.bottom - body.top;
        if (!std::isfinite(w) || !std::isfinite(h) || w < 160 || h < 160) return std::nullopt;
        return PdBodySize{w, h};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace quillmark::print_page
