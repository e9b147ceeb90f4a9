#pragma once
// The undo history card of the easy workspace: every entry of the model's edit history, newest
// first, with the entry the drawing shows highlighted and the undone ones (that can be redone)
// dimmed. A tap on a row puts that entry's drawing back in one step, forwards or backwards; the
// entries themselves stay. The card keeps no state: it rebuilds whenever the model notifies.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/listenable.h"

class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspaceModel;

inline constexpr int kHistorySheetWidth = 185;

// The card's height limit for a window `windowHeight` high: the window less 112, within
// 120..340.
int historySheetMaxHeight(int windowHeight);

// How a row is drawn: the entry at the cursor, an undone entry after it, or an earlier one.
enum class HistoryRowKind { current, undone, earlier };

class EasyHistorySheet : public QWidget {
  public:
    EasyHistorySheet(std::shared_ptr<EasyWorkspaceModel> model, std::function<void()> onClose,
                     QWidget* parent = nullptr);
    ~EasyHistorySheet() override;

    // The rows shown, top to bottom: (entry index, kind).
    int rowCount() const;
    // The height the card takes in a window `windowHeight` high: its content, at most the limit.
    int heightFor(int windowHeight) const;
    // The height of the window the card stands in (the app's, not the screen's it is placed on).
    int windowHeight() const;
    // A tap on the row of entry `index`.
    void chooseEntry(int index);

  private:
    void rebuild();

    std::shared_ptr<EasyWorkspaceModel> model_;
    std::function<void()> onClose_;
    framework::ListenerHandle listener_;
    QVBoxLayout* list_ = nullptr;
    QWidget* listHost_ = nullptr;
    QWidget* header_ = nullptr;
    bool builtOnce_ = false;
    std::vector<std::string> builtLabels_;
    int builtCursor_ = -1;
};

}  // namespace quillmark::easy
