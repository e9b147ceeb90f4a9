#pragma once
// The channel "quillmark/file_chooser": `pickFiles` shows the open-file dialog with filters made
// from MIME types and answers the chosen files as file URIs; `readFile` reads one file named by a
// URI whole (at most 256 MiB). Three hooks on the diagnostics channel script the dialog, read back
// a report of the last one and show the filters a list of types gives.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"
#include "plugin/files/file_type_filters.h"

class QWidget;

namespace quillmark {

namespace embedding {
class PluginRegistrar;
}
class ChannelRegistry;

inline constexpr const char* kFileChooserChannel = "quillmark/file_chooser";
inline constexpr uint64_t kReadFileLimitBytes = 268435456;  // 256 MiB

// One scripted answer of the open-file dialog.
struct FileDialogAnswer {
    enum class Kind {
        paths,      // not shown; these paths are chosen
        cancelled,  // not shown; cancelled
        typed,      // shown; the driver types `text` and confirms
        dismissed,  // shown; the driver cancels it
    };
    Kind kind = Kind::cancelled;
    std::vector<std::u16string> paths;
    std::u16string text;
    std::u16string startFolder;
};

// null -> cancelled; list of strings -> paths; map -> typed when "type" is a string, else
// dismissed ("folder", a string, is the start folder); anything else -> none.
std::optional<FileDialogAnswer> parseFileDialogAnswer(const embedding::EncodableValue& value);

// The chooser's process-wide state; touched only on the UI thread.
struct FileChooserState {
    std::deque<FileDialogAnswer> script;
    embedding::EncodableValue report;  // null before the first pickFiles after a reset
    bool dialogOpen = false;
    // The folder of the file picked last in this run: the next dialog starts there.
    std::u16string lastFolder;
};
FileChooserState& fileChooserState();
// Where the open-file dialog starts: the given folder when it is one, else the folder where a
// file of a kind the filters take was last opened or saved, else the folder of the last pick,
// else the user's Documents folder, else nothing (the dialog's own choice).
std::u16string openDialogStartFolder(const FileChooserState& state, const std::u16string& requested,
                                     const std::vector<FileTypeFilter>& filters = {});

// Notes the folder of a file the user opened or the program saved, under the file's extension,
// so that the next open-file dialog for that kind of file starts there. Safe on any thread (the
// saves run on the worker pool).
void rememberFileFolder(const std::u16string& path);

// The folder noted last for any of these extensions (lower case, without the dot), or nothing.
std::u16string rememberedFolderFor(const std::vector<std::u16string>& extensions);

struct OpenDialogResult {
    int status = 0;  // 0 picked, 1 cancelled, anything else failed
    std::vector<std::u16string> paths;
};
// Shows the modal open-file dialog (our own widget dialog, so that scripted runs can drive it).
OpenDialogResult showOpenFileDialog(QWidget* owner, const std::vector<FileTypeFilter>& filters,
                                    bool allowMultiple, const std::u16string& startFolder);
// The main window of the registrar's view; null when there is none.
QWidget* dialogOwnerWindow(const embedding::PluginRegistrar* registrar);
// A regular file that this user may open for writing.
bool isWritableFile(const std::u16string& path);

// Method handlers.
Outcome handlePickFiles(FileChooserState& state, const embedding::PluginRegistrar* registrar,
                        const embedding::EncodableValue& arguments);
Outcome handleReadFile(const embedding::EncodableValue& arguments);
Outcome handleFileDialogTestMode(FileChooserState& state,
                                 const embedding::EncodableValue& arguments);
Outcome handleLastFileDialog(const FileChooserState& state);
Outcome handleFileFilters(const embedding::EncodableValue& arguments);

// Binds "fileDialogTestMode", "lastFileDialog" and "fileFilters" on the diagnostics channel,
// which must be registered already.
void registerFileDialogTestMethods(ChannelRegistry& registry);

}  // namespace quillmark
