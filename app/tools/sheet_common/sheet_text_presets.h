#pragma once
// Named text presets of the sheet tools: a surveyor writes the same texts (a mouza name, a note,
// a signature line) on many maps, so each tool keeps name → text pairs in a small JSON file of
// its own in the app data folder. The order of the names is the order in the file; saving under
// an existing name keeps its place.

#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"

namespace quillmark::sheets {

enum class SheetToolKind { rescaler, mapSplice };

// Ordered name → text pairs.
using TextPresets = std::vector<std::pair<std::string, std::string>>;

// The presets file's name inside the app data folder.
std::string textPresetsFileName(SheetToolKind tool);

// The presets held by a file's text: empty unless it is one JSON object whose every value is a
// text.
TextPresets parseTextPresets(const std::string& text);
// The compact JSON object of the presets (UTF-8, no spaces or line breaks).
std::string textPresetsJson(const TextPresets& presets);
// Sets name → text: an existing name keeps its place, a new one goes to the end.
void setTextPreset(TextPresets& presets, const std::string& name, const std::string& text);

// The tool's presets (as readTextPresetsAt reads them); empty when the file is missing or
// unreadable, and when the app data folder cannot be had.
framework::Future<TextPresets> readTextPresets(SheetToolKind tool);
// Reads the presets as readTextPresets does, sets name → text and writes the whole file back.
// Fails when the write fails.
framework::Future<void> saveTextPreset(SheetToolKind tool, std::string name, std::string text);

// The same at a file's path. The presets of a damaged file that still read are kept, each on
// its own (one whose value is not a text is left out), and the file as it was is kept aside
// before anything writes over it.
TextPresets readTextPresetsAt(const std::string& path);
framework::Future<void> saveTextPresetAt(const std::string& path, const std::string& name,
                                         const std::string& text);

}  // namespace quillmark::sheets
