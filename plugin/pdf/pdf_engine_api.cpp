/*
 * Holds the lock that serialises engine calls and finds the engine's folder; a non-empty override
 * wins over the plug-in's own folder each time it is asked.
 */
#include "plugin/pdf/pdf_engine_api.h"

#include <mutex>

#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_writer_api.h"

namespace quillmark {

namespace {

std::mutex& folderMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& folderOverride() {
    static std::string folder;
    return folder;
}

}  // namespace

std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

void setPdfEngineFolderForTesting(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex());
    // "/opt/x" is stored as "/opt/x/"; an empty string stays empty and so ends the override.
    folderOverride() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string pdfEngineFolder() {
    {
        std::lock_guard<std::mutex> lock(folderMutex());
        if (!folderOverride().empty()) return folderOverride();
    }
    return pluginFolder();
}

}  // namespace quillmark
