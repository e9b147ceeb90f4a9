#pragma once
// The survey hub of the Freeform divider: one sheet from which the surveyor imports a
// total-station or RTK point file, sends the measured figure out as a coordinate CSV or a DXF,
// and manages the reference points an import leaves on the drawing (show or hide, remove, bring
// back). The hub owns no data: everything lives in the open project document and the workspace,
// and the sheet rebuilds whenever the workspace changes.

#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <string>

#include "framework/future.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::survey {

inline constexpr const char* kSurveyOpenHubCommand = "survey.openHub";
// The export sheet's command, which the hub's export buttons run.
inline constexpr const char* kSurveyExportCommand = "survey.export";

// "ফাইলের " + the count in Bengali digits + "টি পয়েন্ট নকশায় ক্রসচিহ্ন (+) ও নম্বরসহ দেখানো হচ্ছে।"
std::string referencePointsSummary(std::size_t count);

// The three edits of the hub; none records an undo step, each marks the project changed.
// Moves the document's reference points into the stash (false, nothing done, without points).
bool removeSurveyReferencePoints(FreeformWorkspace& workspace);
// Swaps the stash with the document's reference points (false, nothing done, with an empty
// stash). The hidden flag stays as it is.
bool restoreSurveyReferencePoints(FreeformWorkspace& workspace);
void setSurveyReferencePointsVisible(FreeformWorkspace& workspace, bool visible);

// The hub's content ("survey-hub").
class SurveyHubSheet : public QWidget {
  public:
    // `context` is the screen the hub was opened over; the import and export run over it.
    SurveyHubSheet(FreeformWorkspace& workspace, QWidget* context, QWidget* parent = nullptr);
    ~SurveyHubSheet() override;

  private:
    void rebuild();
    void startImport();
    void startExport(const char* format);
    // The screen the import and export run over: the one the hub was opened over while it is
    // there, else the workspace's screen; null when neither is.
    QWidget* liveContext() const;

    FreeformWorkspace& workspace_;
    // The workspace may go before the sheet (its screen closed under the hub).
    freeform::WorkspaceRef ref_;
    QPointer<QWidget> context_;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    std::uint64_t listener_ = 0;
};

// Opens the hub over `context`; completes when it is closed.
framework::Future<void> showSurveyHub(QWidget* context, FreeformWorkspace& workspace);

// Adds "survey.openHub" and the export sheet's "survey.export" to the "survey" group of `groups`.
void installSurveyHubCommands(const freeform::CommandGroupList& groups);

}  // namespace quillmark::survey
