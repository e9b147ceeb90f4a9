#pragma once
// The screen "ফাইলের পয়েন্ট দেখুন": the surveyor looks at the points of a point file, fixes how
// the file is read (north and east swapped, metres or feet), chooses which points form the
// boundary and in which order, and then builds a new project from that boundary or keeps the
// points as reference points of the open project. Nothing is written while it is open; the
// caller installs its answer.
//
// Control keys: "survey-preview-sheet", "survey-summary", "survey-skipped-note",
// "survey-swap-ne", "survey-unit" (segments "survey-seg-মিটার", "survey-seg-ফুট"),
// "survey-latlon-note", "survey-preview-canvas", "survey-order-<mode>", "survey-order-tip",
// "survey-manual-undo", "survey-manual-clear", "survey-boundary-stats", "survey-name",
// "survey-keep-refs", "survey-newtab-note", "survey-point-table" (rows "survey-row-<index>"),
// "survey-more-points", "survey-preview-problem", "survey-refs-only", "survey-create-boundary".

#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "framework/future.h"
#include "freeform/survey/survey_import.h"
#include "freeform/survey/survey_panels.h"
#include "freeform/survey/survey_point_names.h"
#include "survey_points/survey_ordering.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillmark::kit {
class ToggleSwitch;
}  // namespace quillmark::kit

namespace quillmark {
class FreeformWorkspace;
class SwitchRow;
}  // namespace quillmark

namespace quillmark::freeform::survey {

inline constexpr const char* kTooFewPointsProblem = "সীমানার জন্য অন্তত ৩টি পয়েন্ট লাগবে।";
inline constexpr const char* kCrossingProblem =
    "বাহুগুলো একে অপরকে কাটছে—“চারপাশ ঘুরে” ক্রম বা নিজে বাছাই করুন।";
inline constexpr const char* kCollinearProblem = "পয়েন্টগুলো এক লাইনে—ক্ষেত্রফল হয় না।";
inline constexpr int kPreviewTableRows = kSurveyTableRowLimit;
inline constexpr const char* kNewTabNote = "নতুন ট্যাবে খুলবে—আগের কাজ আলাদা ট্যাবে নিরাপদ থাকবে।";
// The name the import starts with: the file's name less everything from its last "." on.
std::string surveyNameFromFileName(const std::string& fileName);
// The name field's first text: the file's name cut before its last "." when that dot is not its
// first character, trimmed.
std::string surveyPreviewNameFromFileName(const std::string& fileName);

class SurveyBoundaryPreview : public QWidget {
    Q_OBJECT
  public:
    using Close = std::function<void(SurveyPreviewResult)>;

    SurveyBoundaryPreview(FreeformWorkspace& workspace, SurveyImportFile source, bool manualStart,
                          Close close, QWidget* parent = nullptr);

    // Actions, as the controls run them.
    void tapPoint(int index);
    void chooseMode(SurveyOrderMode mode);
    void undoLastPick();
    void clearPicks();
    void setSwapped(bool swapped);
    void setUnit(SurveyUnit unit);
    void keepReferencePoints(bool keep);
    void showReferencePointsOnly();
    void createBoundary();

    const ParsedPointFile& file() const { return file_; }
    const std::set<int>& included() const { return included_; }
    const IndexList& picks() const { return picks_; }
    SurveyOrderMode mode() const { return mode_; }
    IndexList order() const;
    // The problem that keeps the boundary from being built; empty when there is none.
    std::string problem() const;

  private:
    void rereadFile(SurveyLayout layout, SurveyUnit unit);
    void refresh();
    IndexList includedList() const;

    FreeformWorkspace& workspace_;
    SurveyImportFile source_;
    ParsedPointFile file_;
    // The file as the panels see it; a new object whenever the file is read again.
    std::shared_ptr<const ParsedPointFile> shown_;
    std::set<int> included_;
    IndexList picks_;
    SurveyOrderMode mode_;
    bool keepReferencePoints_ = true;
    Close close_;

    SurveyFileSummaryCard* summary_ = nullptr;
    NoticeBanner* skipped_ = nullptr;
    QWidget* projectedControls_ = nullptr;
    kit::ToggleSwitch* swap_ = nullptr;
    SurveySegmentedChoice* unitChoice_ = nullptr;
    NoticeBanner* latLonNote_ = nullptr;
    SurveyPreviewCanvas* canvas_ = nullptr;
    std::vector<QPushButton*> modeChips_;
    NoticeBanner* tip_ = nullptr;
    QWidget* manualButtons_ = nullptr;
    BoundaryStatsPanel* stats_ = nullptr;
    QLineEdit* name_ = nullptr;
    SwitchRow* keep_ = nullptr;
    SurveyPointTable* table_ = nullptr;
    QLabel* more_ = nullptr;
    NoticeBanner* problem_ = nullptr;
    QPushButton* create_ = nullptr;
};

// Shows the screen in the tall workspace dialog; none when the user closed it.
framework::Future<std::optional<SurveyPreviewResult>> openSurveyBoundaryPreview(
    QWidget* context, FreeformWorkspace& workspace, SurveyImportFile file, bool manualStart);

}  // namespace quillmark::freeform::survey
