#pragma once
// The tool search: a field that narrows the visible catalogue entries by title or subtitle as
// the user types, with a count line and a grid of tool tiles. On compact windows it is a full
// page ("/search"); otherwise a dialog keyed "search-panel".

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/registry/tool_catalog.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class CatalogueSearchField;
class SquareGrid;
class ToolStatusService;

// Builds one result tile: the entry, whether it is pinned, the open action and the pin action.
using ToolTileFactory =
    std::function<QWidget*(QWidget* parent, const ToolCatalogEntry& entry, bool pinned,
                           std::function<void()> onPress, std::function<void()> onTogglePin)>;

// The app-wide tile factory of the search (the home shell may install its tool tile here);
// empty means the search's own tile: a catalogue card with a pin button.
ToolTileFactory& toolSearchTileFactory();

// What the panel reaches outside itself; each empty member takes the app's default.
struct ToolSearchEnvironment {
    // Opens a tool (default: launchToolFromCatalog).
    std::function<void(QWidget* context, const ToolCatalogEntry& entry)> openTool;
    // The pinned slugs and the pin toggle (default: the app-wide pinned list).
    std::function<std::vector<std::string>()> pinned;
    std::function<void(const std::string& slug)> togglePin;
    // Notifies when the pinned list changes (default: the app-wide pinned list).
    framework::ChangeNotifier* pinnedChanged = nullptr;
    ToolStatusService* status = nullptr;
    // Every entry in catalogue order (default: the whole catalogue).
    std::vector<ToolCatalogEntry> allEntries;
    ToolTileFactory tileFactory;
};

// The dialog's columns for a window width: (width − 64, clamped to 0..840, − 40) / 190, rounded
// down, clamped to 2..4.
int searchDialogColumns(double windowWidth);
// The dialog's greatest height for a window height: 85 %, clamped to 360..760.
int searchDialogMaxHeight(double windowHeight);

class ToolSearchPanel : public QWidget {
    Q_OBJECT
  public:
    ToolSearchPanel(bool inDialog, QWidget* dialogOpener = nullptr,
                    ToolSearchEnvironment environment = ToolSearchEnvironment(),
                    QWidget* parent = nullptr);

    bool inDialog() const { return inDialog_; }
    QString query() const { return query_; }
    CatalogueSearchField* searchField() const { return field_; }
    QString countText() const;
    // The slugs of the listed tiles, in order.
    std::vector<std::string> listedSlugs() const;
    int columns() const;
    void rebuild();
    // In the dialog the panel asks for the dialog's greatest size (840 wide, its height limit):
    // the grid fills it, as many tiles as fit in every row.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void choose(const ToolCatalogEntry& entry);
    int columnsNow() const;

    bool inDialog_;
    QPointer<QWidget> opener_;
    ToolSearchEnvironment env_;
    QString query_;
    CatalogueSearchField* field_ = nullptr;
    QLabel* count_ = nullptr;
    QVBoxLayout* resultsBox_ = nullptr;
    QWidget* results_ = nullptr;
    SquareGrid* grid_ = nullptr;
    std::vector<std::string> listed_;
    framework::ListenerHandle statusListener_;
    framework::ListenerHandle pinnedListener_;
};

// Opens the search: a page route "/search" on compact windows, else the search dialog.
// Completes when it closes.
framework::Future<void> openToolSearch(QWidget* context);

}  // namespace quillmark
