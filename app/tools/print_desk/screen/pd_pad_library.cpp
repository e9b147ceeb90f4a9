#include "tools/print_desk/screen/pd_pad_library.h"

#include <QDateTime>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_pad_files.h"
#include "shell/common/json_text.h"
#include "shell/common/text_forms.h"
#include "tools/print_desk/output/pd_data_files.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

void prepareForEditor(PdDocument& page) {
    page.step = 1;
    page.buildClassicFrame(false);
    page.refreshFrameElements();
}

}  // namespace

PdPadLibrary::PdPadLibrary(std::string printDeskFolder) : folder_(std::move(printDeskFolder)) {}

PdPadLibrary PdPadLibrary::of(const PdController& controller) {
    return PdPadLibrary(controller.folder());
}

std::string PdPadLibrary::padsFolder() const {
    if (folder_.empty()) throw std::runtime_error("Print Desk has no data folder");
    return printDeskPadsFolder(folder_);
}

std::vector<PdPad> PdPadLibrary::list() const {
    if (folder_.empty()) return {};
    const std::string pads = padsFolder();
    // A folder that cannot be read is an error of the listing; single bad pads are skipped.
    std::error_code error;
    fs::directory_iterator probe(pads, error);
    if (error) throw std::system_error(error);
    return listPads(pads);
}

std::optional<PdPad> PdPadLibrary::lastWork() const {
    if (folder_.empty()) return std::nullopt;
    try {
        const fs::path file = fs::path(folder_) / kPrintDeskStateFile;
        std::error_code error;
        if (!fs::is_regular_file(file, error)) return std::nullopt;
        const auto page = loadPrintDeskState(folder_);
        if (!page) return std::nullopt;
        PdPad pad;
        pad.id = kPdLastWorkId;
        const std::string title = trimmedBlanks(page->padTitle);
        pad.name = title.empty() ? std::string("শেষ কাজ") : title;
        pad.sourceTool = firstSourceTool(*page);
        pad.createdAt = QFileInfo(QString::fromStdString(file.string())).lastModified();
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

std::optional<std::string> PdPadLibrary::loadPreview(std::string_view id) const {
    if (folder_.empty() || !isValidPadId(id)) return std::nullopt;
    try {
        return readWholeFile(padFilePath(padsFolder(), id, ".png"));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<PdJson> PdPadLibrary::readPadJson(std::string_view id) const {
    if (folder_.empty() || !isValidPadId(id)) return std::nullopt;
    try {
        const auto text = readWholeFile(padFilePath(padsFolder(), id, ".json"));
        if (!text) return std::nullopt;
        auto value = tryDecodeJson(*text);
        if (!value || !value->is_object()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<PdDocument> PdPadLibrary::loadDocument(std::string_view id) const {
    if (folder_.empty() || !isValidPadId(id)) return std::nullopt;
    try {
        const auto layout = readPadJson(id);
        const auto record = readPadMeta(padsFolder(), id);
        if (!layout) return std::nullopt;
        auto page = PdDocument::fromJson(*layout);
        if (!page) return std::nullopt;
        page->padId = std::string(id);
        page->padTitle = record ? record->name : jsonText(*layout, "padTitle");
        prepareForEditor(*page);
        return page;
    } catch (...) {
        return std::nullopt;
    }
}

bool PdPadLibrary::rename(std::string_view id, std::string_view newName) const {
    if (folder_.empty() || !isValidPadId(id)) return false;
    return renamePad(padsFolder(), id, newName);
}

std::optional<PdPad> PdPadLibrary::copy(std::string_view id) const {
    if (folder_.empty() || !isValidPadId(id)) return std::nullopt;
    return copyPad(padsFolder(), id);
}

bool PdPadLibrary::remove(std::string_view id) const {
    if (folder_.empty() || !isValidPadId(id)) return false;
    return deletePad(padsFolder(), id);
}

bool openPadEntry(PdController& controller, const PdPad& entry) {
    std::optional<PdDocument> page;
    try {
        const PdPadLibrary library = PdPadLibrary::of(controller);
        if (entry.isLastWork) {
            if (library.available()) page = loadPrintDeskState(controller.folder());
            if (page) prepareForEditor(*page);
        } else {
            page = library.loadDocument(entry.id);
        }
        if (page) {
            if (const auto& sample = controller.openSteps().applySampleDefaults) sample(*page);
        }
    } catch (...) {
        page.reset();
    }
    if (!page) {
        controller.flashStatus(std::string("প্যাড খোলা যায়নি"));
        return false;
    }
    page->zoom = controller.document.zoom;
    controller.replaceDocument(std::move(*page));
    controller.selectedId.reset();
    controller.refreshView();
    controller.saveStateNow();
    controller.flashStatus(std::string(entry.isLastWork ? "শেষ কাজ খোলা হয়েছে" : "প্যাড লোড হয়েছে"));
    return true;
}

}  // namespace quillmark::printdesk
