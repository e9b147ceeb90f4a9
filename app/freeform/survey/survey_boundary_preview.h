#pragma once
// The screen "ফাইলের পয়েন্ট দেখুন": the surveyor looks at the points of a point file, fixes how
// the file is read (north and east swapped, metres or feet), chooses which points form the
// boundary and in which order, and then builds a new project from that boundary or keeps the
// points as reference points of the open project. Nothing is written while it is open; the
// caller installs its answer.
//
// Control keys: "survey-preview-sheet", "survey-file-summary", "survey-skipped-note",
// "survey-swap-ne", "survey-unit" (buttons "survey-unit-meter", "survey-unit-foot"),
// "survey-latlon-note", "survey-preview-canvas", "survey-order-<mode>", "survey-order-tip",
// "survey-manual-undo", "survey-manual-clear", "survey-boundary-stats", "survey-name",
// "survey-keep-refs", "survey-point-table", "survey-more-points", "survey-preview-problem",
// "survey-refs-only", "survey-create-boundary".

#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "framework/future.h"
#include "freeform/survey/survey_import.h"
#include "freeform/survey/survey_ordering.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform::survey {

class SurveyPointDrawing;

inline constexpr const char* kTooFewPointsProblem = "সীমানার জন্য অন্তত ৩টি পয়েন্ট লাগবে।";
inline constexpr const char* kCrossingProblem =
    "বাহুগুলো একে অপরকে কাটছে—“চারপাশ ঘুরে” ক্রম বা নিজে বাছাই করুন।";
inline constexpr const char* kCollinearProblem = "পয়েন্টগুলো এক লাইনে—ক্ষেত্রফল হয় না।";
inline constexpr int kPreviewTableRows = 300;

// The value with `decimals` decimals in Bengali digits.
std::string formatFixedBengali(double value, int decimals = 3);
// The name the import starts with: the file's stem (fileStem), as UTF-8.
std::string surveyNameFromFileName(const std::string& fileName);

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
    std::set<int> included_;
    IndexList picks_;
    SurveyOrderMode mode_;
    bool keepReferencePoints_ = true;
    Close close_;

    QLabel* summary_ = nullptr;
    QLabel* skipped_ = nullptr;
    QWidget* projectedControls_ = nullptr;
    QCheckBox* swap_ = nullptr;
    QPushButton* metre_ = nullptr;
    QPushButton* foot_ = nullptr;
    QLabel* latLonNote_ = nullptr;
    SurveyPointDrawing* drawing_ = nullptr;
    std::vector<QPushButton*> modeChips_;
    QLabel* tip_ = nullptr;
    QWidget* manualButtons_ = nullptr;
    QLabel* stats_ = nullptr;
    QLineEdit* name_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* more_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* create_ = nullptr;
};

// Shows the screen in the tall workspace dialog; none when the user closed it.
framework::Future<std::optional<SurveyPreviewResult>> openSurveyBoundaryPreview(
    QWidget* context, FreeformWorkspace& workspace, SurveyImportFile file, bool manualStart);

}  // namespace quillmark::freeform::survey
