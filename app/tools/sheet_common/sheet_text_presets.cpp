#include "tools/sheet_common/sheet_text_presets.h"

#include <nlohmann/json.hpp>

#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/store_saves.h"
#include "storage/files/file_writes.h"
#include "storage/files/storage_folders.h"

namespace quillmark::sheets {

namespace {

std::string presetsPath(const std::string& folder, SheetToolKind tool) {
    return folder + "/" + textPresetsFileName(tool);
}

}  // namespace

// A damaged file is moved aside with a word to the user and its presets that still read are
// kept; one that cannot be moved stays as it is and is not written over. Each preset reads on
// its own: one whose value is not a text is left out, and the file as it was is kept aside
// before the presets are written again without it.
TextPresets readTextPresetsAt(const std::string& path) {
    try {
        const QString what = QStringLiteral("লেখার সংরক্ষিত নমুনার তালিকা");
        const StoreFileRead read = readStoreFile(path, StoreShape::object, what);
        if (!read.value || !read.value->is_object()) return {};
        TextPresets presets;
        bool unread = false;
        for (const auto& [name, value] : read.value->items()) {
            if (value.is_string()) {
                presets.emplace_back(name, value.get<std::string>());
            } else {
                unread = true;
            }
        }
        if (unread && read.state == StoreFileRead::State::whole) keepStoreFileAside(path, what);
        return presets;
    } catch (const std::exception&) {
        return {};
    }
}

framework::Future<void> saveTextPresetAt(const std::string& path, const std::string& name,
                                         const std::string& text) {
    TextPresets presets = readTextPresetsAt(path);
    setTextPreset(presets, name, text);
    // Written whole through a temporary file, so a failed write never leaves half a file.
    return storage::writeFileAtomically(path, textPresetsJson(presets));
}

std::string textPresetsFileName(SheetToolKind tool) {
    return tool == SheetToolKind::mapSplice ? "mapsplice-text-presets.json"
                                            : "rescaler-text-presets.json";
}

TextPresets parseTextPresets(const std::string& text) {
    nlohmann::ordered_json document;
    try {
        document = parseJsonLimited<nlohmann::ordered_json>(text);
    } catch (const std::exception&) {
        return {};
    }
    if (!document.is_object()) return {};
    TextPresets presets;
    for (const auto& [name, value] : document.items()) {
        // One value that is not a text spoils the whole file.
        if (!value.is_string()) return {};
        presets.emplace_back(name, value.get<std::string>());
    }
    return presets;
}

std::string textPresetsJson(const TextPresets& presets) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [name, text] : presets) document[name] = text;
    return encodeJsonText(document);
}

void setTextPreset(TextPresets& presets, const std::string& name, const std::string& text) {
    for (auto& entry : presets) {
        if (entry.first == name) {
            entry.second = text;
            return;
        }
    }
    presets.emplace_back(name, text);
}

framework::Future<TextPresets> readTextPresets(SheetToolKind tool) {
    return storage::appDataFolder()
        .then([tool](const std::string& folder) {
            return readTextPresetsAt(presetsPath(folder, tool));
        })
        .catchError([](const std::exception_ptr&) { return TextPresets{}; });
}

framework::Future<void> saveTextPreset(SheetToolKind tool, std::string name, std::string text) {
    return processStoreSaves().track(storage::appDataFolder().then(
        [tool, name = std::move(name), text = std::move(text)](const std::string& folder) {
            return saveTextPresetAt(presetsPath(folder, tool), name, text);
        }));
}

}  // namespace quillmark::sheets
