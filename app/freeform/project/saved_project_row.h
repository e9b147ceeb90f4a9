#pragma once
// One saved project in the project panel's list: on the left the name (bold, at most two lines)
// and the saving time followed by " · Drawing only", a block that opens the project when tapped;
// then the icon buttons open, rename, download and delete, each keyed by its action and the
// project's name ("project-open-" followed by the name).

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
    void paintEvent(QPaintEvent* event) override;

  private:
    SavedProjectRowActions actions_;
};

}  // namespace quillmark::freeform
