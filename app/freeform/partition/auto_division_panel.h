#pragma once
// The automatic division panel: where the user sets up the division of the main plot or of one
// sub-plot (where it starts, how many shares and how their areas are given, the shape and grid
// preferences) and generates it. Everything it edits lives in the workspace's division state, so
// closing the panel for a canvas pick and opening it again keeps every setting. Once patterns
// exist the pattern preview is shown at its bottom.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "shell/enums/freeform_enums.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::kit {
class BarChip;
class FilledActionButton;
class OutlineActionButton;
}  // namespace quillmark::kit

namespace quillmark::freeform {

struct PartitionOptions;
struct PartitionPanelState;
struct PartitionPhaseState;
using ::quillmark::kit::BarChip;
class CheckRow;
using ::quillmark::kit::FilledActionButton;
using ::quillmark::kit::OutlineActionButton;
class PatternPreviewPanel;

class AutoDivisionPanel : public QWidget {
    Q_OBJECT
  public:
    AutoDivisionPanel(FreeformWorkspace& workspace, PartitionPhaseState& phaseState,
                      std::shared_ptr<PartitionPanelState> state, QWidget* parent = nullptr);
    ~AutoDivisionPanel() override;

    const std::shared_ptr<PartitionPanelState>& state() const { return state_; }

    // Brings every control up to date with the options (run after every options change but a
    // name edit).
    void rebuild();
    // Keeps one name field and one value field per share: missing ones are appended holding the
    // share's name and value text, surplus ones removed from the end.
    void syncShareFields();
    // The options get n shares (held within 2..50); the count field shows the result.
    void setShareCount(int n);
    // Hands over to the canvas pick tool for `mode`: the panel closes.
    void startPick(AutoPickPurpose mode);
    // Runs the division; on success the panel closes.
    void generate();

    const std::vector<QLineEdit*>& nameFields() const { return nameFields_; }
    const std::vector<QLineEdit*>& valueFields() const { return valueFields_; }
    QLineEdit* countField() const { return countField_; }
    // The area of the region the division cuts, square feet.
    double totalArea() const { return totalArea_; }

  signals:
    // The panel asks its holder to close it.
    void closeRequested();

  private:
    void buildContents();
    QWidget* buildAreaCard();
    QWidget* buildStartSection();
    QWidget* buildShareSection();
    QWidget* buildPrioritySection();
    void appendShareRow(int index);
    void removeLastShareRow();
    // Replaces the options and brings the controls up to date.
    void changeOptions(const PartitionOptions& options);
    void refreshPreview();

    FreeformWorkspace& workspace_;
    PartitionPhaseState& phaseState_;
    std::shared_ptr<PartitionPanelState> state_;
    double totalArea_ = 0;
    std::optional<std::int64_t> areaRevision_;

    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* areaCaption_ = nullptr;
    QLabel* scopeBadge_ = nullptr;
    QLabel* total_ = nullptr;
    QComboBox* unit_ = nullptr;
    OutlineActionButton* pickStart_ = nullptr;
    QLabel* startStatus_ = nullptr;
    QLabel* lineStatus_ = nullptr;
    QLineEdit* countField_ = nullptr;
    std::vector<BarChip*> modeChips_;
    QLabel* valueHead_ = nullptr;
    QGridLayout* shareGrid_ = nullptr;
    std::vector<QLabel*> numberLabels_;
    std::vector<QLineEdit*> nameFields_;
    std::vector<QLineEdit*> valueFields_;
    QLabel* summary_ = nullptr;
    QLabel* emptyLine_ = nullptr;
    QLabel* message_ = nullptr;
    QToolButton* prioritiesToggle_ = nullptr;
    QWidget* prioritiesBody_ = nullptr;
    std::vector<BarChip*> shapeChips_;
    std::vector<BarChip*> gridChips_;
    CheckRow* special_ = nullptr;
    QWidget* specialChoices_ = nullptr;
    QComboBox* specialShape_ = nullptr;
    QComboBox* specialShare_ = nullptr;
    QLabel* frontageStatus_ = nullptr;
    CheckRow* keepOrder_ = nullptr;
    QVBoxLayout* previewHolder_ = nullptr;
    PatternPreviewPanel* preview_ = nullptr;
    FilledActionButton* generate_ = nullptr;
};

// Shows the division panel for the workspace's division in progress (the main-plot division when
// there is none) in a workspace dialog at most 0.94 of the window high. The division's panelOpen
// is set while it is shown, and the selection refreshed when it opens and closes. Completes when
// the panel has closed.
framework::Future<void> openAutoPartitionPanel(QWidget* context, FreeformWorkspace& workspace,
                                               PartitionPhaseState& phaseState);

}  // namespace quillmark::freeform
