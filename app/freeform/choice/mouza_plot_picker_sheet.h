#pragma once
// The content of the sheet in which the user picks the mouza plots to divide: one tick tile per
// plot with its area and where its lengths come from, and a confirm button that starts the
// division with the picked plots (in document order). The picked ids are held here while the
// sheet is open.

#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class MouzaPlotPickerSheet : public QWidget {
  public:
    // `close` is asked to close the sheet before the division starts.
    MouzaPlotPickerSheet(FreeformWorkspace& workspace, std::vector<std::string> initialSelection,
                         std::function<void()> close, QWidget* parent = nullptr);

    const std::set<std::string>& selection() const { return selection_; }
    // The picked ids in the order of the document's plots.
    std::vector<std::string> selectedIdsInOrder() const;
    void toggle(const std::string& id);
    // False (error toast, sheet kept open) with nothing picked.
    bool confirm();

  private:
    void rebuildTiles();

    FreeformWorkspace& workspace_;
    std::set<std::string> selection_;
    std::function<void()> close_;
    QVBoxLayout* tiles_ = nullptr;
};

}  // namespace quillmark::freeform
