#include "export/print_page/model/pd_pad_files.h"

#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_json_names.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace fs = std::filesystem;

namespace {

QString padWhat() {
    return QStringLiteral("প্রিন্ট ডেস্কের একটি সংরক্ষিত প্যাড");
}

// A damaged pad file is moved aside with a word to the user (what still reads of it answers);
// one that cannot be moved stays and is not written over.
std::optional<PdJson> readObjectFile(const std::string& path) {
    StoreFileRead read = readStoreFile(path, StoreShape::object, padWhat());
    if (!read.value || !read.value->is_object()) return std::nullopt;
    return std::move(read.value);
}

// The record in `path`, the file of the pad `fileId`. A record whose own id was lost or spoiled
// is still the record of its file's pad. A value the record does not read as itself would be
// lost when the record is written again (a rename, the next save of the pad): the file as it
// was is kept aside first.
std::optional<PdPad> readPadRecord(const std::string& path, std::string_view fileId) {
    StoreFileRead read = readStoreFile(path, StoreShape::object, padWhat());
    if (!read.value || !read.value->is_object()) return std::nullopt;
    PdPad pad = PdPad::fromJson(*read.value);
    if (!isValidPadId(pad.id) && isValidPadId(fileId)) pad.id = std::string(fileId);
    if (read.state == StoreFileRead::State::whole) {
        // The times are read as any date and time and written in the record's own form: only
        // one that is no text at all is compared.
        PdJson stored = *read.value;
        for (const char* time : {"createdAt", "updatedAt"}) {
            if (stored.contains(time) && stored[time].is_string()) stored.erase(time);
        }
        if (!membersReadBack(stored, pad.toJson())) keepStoreFileAside(path, padWhat());
    }
    return pad;
}

std::optional<std::string> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string printDeskPadsFolder(const std::string& printDeskFolder) {
    const fs::path folder = fs::path(printDeskFolder) / "pads";
    fs::create_directories(folder);
    return folder.string();
}

std::string padFilePath(const std::string& padsFolder, std::string_view padId,
                        std::string_view suffix) {
    return (fs::path(padsFolder) / (std::string(padId) + std::string(suffix))).string();
}

std::optional<PdPad> readPadMeta(const std::string& padsFolder, std::string_view padId) {
    if (!isValidPadId(padId)) return std::nullopt;
    return readPadRecord(padFilePath(padsFolder, padId, ".meta.json"), padId);
}

PdPad savePad(const std::string& padsFolder, PdDocument& page, const PdPadSaveOptions& options) {
    const QDateTime now = QDateTime::currentDateTime();
    const std::string currentId = jsonText(page.padId);
    const std::optional<PdPad> earlier =
        isValidPadId(currentId) ? readPadMeta(padsFolder, currentId) : std::nullopt;

    PdPad pad;
    // A record whose own id is no pad id is not reused: files are only written for valid ids.
    // The page's own pad keeps its id when its record is lost (kept aside damaged): its layout
    // is still there under that id, and a new pad beside it would leave it listed nowhere.
    const bool ownLayout =
        isValidPadId(currentId) && fs::exists(padFilePath(padsFolder, currentId, ".json"));
    pad.id = earlier && isValidPadId(earlier->id) ? earlier->id
             : ownLayout                          ? currentId
                                                  : newPadId();
    std::string name = options.name ? trimmedBlanks(*options.name) : std::string();
    if (name.empty()) name = trimmedBlanks(page.padTitle);
    if (name.empty() && earlier) name = earlier->name;
    if (name.empty()) name = defaultPadTitle(now.date());
    pad.name = name;
    if (options.sourceTool) {
        pad.sourceTool = *options.sourceTool;
    } else if (std::string first = firstSourceTool(page); !first.empty()) {
        pad.sourceTool = first;
    } else if (earlier) {
        pad.sourceTool = earlier->sourceTool;
    }
    pad.createdAt = earlier ? earlier->createdAt : now;
    pad.updatedAt = now;
    pad.paper = std::string(pdPaperName(page.paper));
    pad.landscape = page.landscape;
    pad.templateId = page.templateId();

    page.padId = pad.id;
    page.padTitle = pad.name;
    PdJson layout = toLayoutJson(page);
    layout["padId"] = pad.id;
    layout["padTitle"] = pad.name;
    writePrintDeskFile(padFilePath(padsFolder, pad.id, ".json"), encodeJsonText(layout));
    if (options.previewWanted && options.renderPreview) {
        if (const auto png = options.renderPreview(page, 240)) {
            writePrintDeskFile(padFilePath(padsFolder, pad.id, ".png"), *png);
        }
    }
    writePrintDeskFile(padFilePath(padsFolder, pad.id, ".meta.json"), encodeJsonText(pad.toJson()));
    return pad;
}

std::vector<PdPad> listPads(const std::string& padsFolder) {
    std::vector<PdPad> pads;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(padsFolder, error)) {
        const std::string file = entry.path().filename().string();
        constexpr std::string_view kSuffix = ".meta.json";
        if (file.size() <= kSuffix.size() ||
            file.compare(file.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
            continue;
        }
        const auto record =
            readPadRecord(entry.path().string(), file.substr(0, file.size() - kSuffix.size()));
        if (!record) continue;
        PdPad pad = *record;
        if (!isValidPadId(pad.id) || !fs::exists(padFilePath(padsFolder, pad.id, ".json")))
            continue;
        pads.push_back(std::move(pad));
    }
    std::stable_sort(pads.begin(), pads.end(),
                     [](const PdPad& a, const PdPad& b) { return a.updatedAt > b.updatedAt; });
    return pads;
}

std::optional<PdPad> loadLastWork(const std::string& printDeskFolder) {
    try {
        const auto page = loadPrintDeskState(printDeskFolder);
        if (!page) return std::nullopt;
        const QFileInfo info(
            QString::fromStdString((fs::path(printDeskFolder) / kPrintDeskStateFile).string()));
        PdPad pad;
        pad.id = "__state__";
        pad.name = page->padTitle.empty() ? std::string("শেষ কাজ") : page->padTitle;
        pad.sourceTool = firstSourceTool(*page);
        pad.createdAt = info.lastModified();
        pad.updatedAt = pad.createdAt;
        pad.paper = std::string(pdPaperName(page->paper));
        pad.landscape = page->landscape;
        pad.templateId = page->templateId();
        pad.isLastWork = true;
        return pad;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<PdPad> copyPad(const std::string& padsFolder, std::string_view padId) {
    const auto record = readPadMeta(padsFolder, padId);
    if (!record) return std::nullopt;
    const auto layout = readObjectFile(padFilePath(padsFolder, padId, ".json"));
    if (!layout) return std::nullopt;
    auto page = PdDocument::fromJson(*layout);
    if (!page) return std::nullopt;
    // The copy is the page as the editor opens it, frame and all, not the file as it lies.
    page->step = 1;
    page->buildClassicFrame(false);
    page->refreshFrameElements();
    page->padId = nullptr;
    const auto preview = readBytes(padFilePath(padsFolder, padId, ".png"));
    PdPadSaveOptions options;
    options.name = record->name + " (কপি)";
    options.sourceTool = record->sourceTool;
    options.previewWanted = false;
    PdPad copy = savePad(padsFolder, *page, options);
    if (preview) writePrintDeskFile(padFilePath(padsFolder, copy.id, ".png"), *preview);
    return copy;
}

bool renamePad(const std::string& padsFolder, std::string_view padId, std::string_view newName) {
    auto record = readPadMeta(padsFolder, padId);
    const std::string name = trimmedBlanks(newName);
    if (!record || name.empty()) return false;
    record->name = name;
    record->updatedAt = QDateTime::currentDateTime();
    writePrintDeskFile(padFilePath(padsFolder, padId, ".meta.json"),
                       encodeJsonText(record->toJson()));
    const std::string layoutPath = padFilePath(padsFolder, padId, ".json");
    if (auto layout = readObjectFile(layoutPath)) {
        (*layout)["padTitle"] = name;
        writePrintDeskFile(layoutPath, encodeJsonText(*layout));
    }
    return true;
}

bool deletePad(const std::string& padsFolder, std::string_view padId) {
    if (!isValidPadId(padId)) return false;
    bool deleted = false;
    for (const char* suffix : {".meta.json", ".json", ".png"}) {
        std::error_code error;
        const bool gone = fs::remove(padFilePath(padsFolder, padId, suffix), error);
        // A file that stays stops the deletion and is reported: the record goes first, so a pad
        // stopped half-way is no longer listed, and the caller does not say it was deleted.
        if (error) throw std::system_error(error);
        deleted = gone || deleted;
        // What a save of the pad cut short left goes with it.
        fs::remove(padFilePath(padsFolder, padId, suffix) + ".tmp", error);
    }
    return deleted;
}

}  // namespace quillmark::print_page
