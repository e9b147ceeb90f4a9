#pragma once
// The start-up of the Freeform divider's screen: open the project store, build the workspace,
// bring the stored workspace settings back, then open what the screen was handed (one plot or a
// list of them) or, when nothing opened, continue the last autosaved project; finally hand a
// pending survey-point import to the workspace.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/workspace/freeform_workspace.h"

class QWidget;

namespace quillmark::freeform {

inline constexpr const char* kLastProjectRestoredMessage =
    "সর্বশেষ Project আগের ধাপ থেকে পুনরুদ্ধার হয়েছে।";
inline constexpr const char* kSurveyPreviewCommand = "survey.openPreview";

// What the screen opening did.
struct OpeningOutcome {
    // Hand-offs that opened in a tab.
    int openedHandoffs = 0;
    // The autosave's time when the last project was restored (the workspace's last good save).
    std::optional<std::int64_t> restoredSavedAt;
};

// The "অমুক টি প্রজেক্ট খোলা হয়েছে" message: the count in Bengali digits followed by the text.
std::string openedProjectsMessage(int count);

// Brings the stored settings back (defaults when unreadable), then opens the payload: nothing, a
// list (`std::vector<std::any>` or a JSON array) whose non-empty entries each open in a tab, or a
// single hand-off (`PlotLoadResult`, `SurveyPlotLoadResult`, a JSON map, or `FreeformArguments`
// carrying either). When more than one entry opened the count is announced. When nothing opened
// the last autosaved project is restored into the only tab, quietly when anything fails. The
// listeners hear of it unless the workspace was disposed meanwhile.
framework::Future<OpeningOutcome> restoreOnOpen(FreeformWorkspace& workspace, std::any payload);

// A survey-point import the screen was opened with.
struct PendingSurveyImport {
    std::any parsedFile;
    std::optional<std::string> sourceName;
    std::vector<std::uint8_t> sourceBytes;
    bool handled = false;
};

// The survey import carried by the screen's hand-off arguments (`FreeformArguments`), or none.
std::optional<PendingSurveyImport> pendingSurveyImportFrom(const std::any& argument);

// The argument of the command "survey.openPreview".
struct SurveyPreviewArgument {
    std::any parsedFile;
    std::string sourceName;  // empty when the import has none
    std::vector<std::uint8_t> sourceBytes;
};

// What the opening needs of the divider's screen. `isOpen` answers false once the screen closed;
// the sequence stops at its next check.
class FreeformOpeningScreen {
  public:
    virtual ~FreeformOpeningScreen();
    virtual bool isOpen() const = 0;
    // The screen's argument (empty: none).
    virtual std::any payload() const = 0;
    // Keeps the new workspace and repaints.
    virtual void takeWorkspace(std::shared_ptr<FreeformWorkspace> workspace) = 0;
    // The survey import the screen carries, or null.
    virtual PendingSurveyImport* pendingSurveyImport() = 0;
    // Where commands run (the screen's widget); may be null.
    virtual QWidget* context() const = 0;
};

struct FreeformOpeningServices {
    // The project store; by default the file store of the app data folder ("freeform"), or a
    // memory store when that folder cannot be had.
    std::function<framework::Future<std::shared_ptr<ProjectStore>>()> openStore;
    // The workspace's command groups, built once per workspace.
    std::function<CommandGroupList()> buildGroups;
    FreeformWorkspaceOptions options;
};

// The default store opening: `openProjectStore` over the app data folder.
framework::Future<std::shared_ptr<ProjectStore>> openDefaultProjectStore();

// Runs the whole start-up once for `screen`. Answers the workspace (none when the screen closed
// before it was built) once the first project shows; the survey import, when there is one not
// yet handled, is marked handled and runs as "survey.openPreview" after the next frame.
framework::Future<std::shared_ptr<FreeformWorkspace>> openFreeformWorkspace(
    std::shared_ptr<FreeformOpeningScreen> screen, FreeformOpeningServices services);

}  // namespace quillmark::freeform
