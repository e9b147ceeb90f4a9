#pragma once
// The hand sketch's projects outside the open drawing: the check every project map passes
// before it is opened (shape of the lists, point counts, finite and bounded coordinates, size),
// the reads of the store's files that give a checked sketch, the project file chosen on the
// device, the saved time shown in the list, and the bodies of the project and drawing-check
// sheets.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/future.h"
#include "storage/tool_stores/hand_sketch_store.h"
#include "tools/hand_sketch/document/drawing_check.h"
#include "tools/hand_sketch/document/sketch_document.h"
#include "tools/hand_sketch/document/sketch_editor_files.h"

class QWidget;

namespace quillmark::sketch {

inline constexpr std::size_t kSketchProjectFileLimit = 15728640;  // 15 MiB
inline constexpr std::size_t kSketchObjectLimit = 5000;
inline constexpr std::size_t kSketchPointLimit = 20000;
inline constexpr double kSketchCoordinateLimit = 10000000;

// The rule a project map broke; the message names it ("Invalid project", "Invalid objects", ...).
class SketchProjectError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Checks a decoded project map; answers it unchanged or throws SketchProjectError.
const Json& validateSketchJson(const Json& value);

// A project from file bytes: strict UTF-8, JSON, the check, then the sketch reader; none on any
// failure.
std::optional<SketchDocument> readSketchProjectBytes(std::string_view bytes);

// The list's saved time: day/month/year, hour:minute (24 h, two digits) in local time and
// Bengali digits; a text that is no date and time comes back unchanged.
std::string sketchSavedTimeText(const std::string& updatedAt);

// Store reads: a checked sketch or none ("autosave.json", "projects/<safe key>.json"), an
// underlay photo's bytes or none; and removing the autosave.
framework::Future<std::optional<SketchDocument>> readSketchStoreFile(HandSketchStore store,
                                                                     const std::string& name);
framework::Future<std::optional<SketchDocument>> readSketchProject(HandSketchStore store,
                                                                   const std::string& key);
framework::Future<std::optional<SketchDocument>> readSketchAutosave(HandSketchStore store);
framework::Future<std::optional<std::string>> readSketchImage(HandSketchStore store,
                                                              const std::string& fileName);
framework::Future<void> deleteSketchAutosave(HandSketchStore store);

// The "Project ও Recovery" sheet while it is open.
struct SketchProjectsSheet {
    SketchProjectListState list;
    std::string openKey;
    bool loadStarted = false;
    bool closed = false;
    // The name field was already taken over (when a project is opened from the list).
    bool nameApplied = false;
    std::function<void()> rebuild;
    std::function<void(std::any)> close;

    // What the sheet's controls do; each is set by the editor.
    std::function<void()> saveToList;
    std::function<void()> keepOnDevice;
    std::function<void(const HandSketchProjectEntry&)> open;
    std::function<void(const HandSketchProjectEntry&)> saveEntry;
    std::function<void(const HandSketchProjectEntry&)> remove;
};
QWidget* makeSketchProjectsSheetBody(QWidget* parent, std::shared_ptr<SketchProjectsSheet> sheet);

// The "Drawing Check" sheet: the summary, one row per finding (rows with a point answer their
// index), "ঠিক আছে".
QWidget* makeSketchCheckSheetBody(QWidget* parent, const std::vector<SketchIssue>& issues,
                                  std::function<void(std::any)> close);
// The summary line of the check sheet.
std::string sketchCheckSummary(std::size_t findings);

}  // namespace quillmark::sketch
