#pragma once
// One saved project in the project panel's list: the name (bold, at most two lines), the saving
// time followed by " · Drawing only", and the buttons open, rename, download and delete. Tapping
// the row opens the project too.

#include <QFrame>
#include <functional>

#include "freeform/store/project_index.h"

namespace quillmark::freeform {

struct SavedProjectRowActions {
    std::function<void()> onOpen;
    std::function<void()> onRename;
    std::function<void()> onExport;
    std::function<void()> onDelete;
};

class SavedProjectRow : public QFrame {
    Q_OBJECT
  public:
    SavedProjectRow(const SavedProject& project, SavedProjectRowActions actions,
                    QWidget* parent = nullptr);

    // The second line: the saving time and " · Drawing only".
    static QString detailText(const SavedProject& project);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    SavedProjectRowActions actions_;
};

}  // namespace quillmark::freeform
