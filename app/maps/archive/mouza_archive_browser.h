#pragma once
// The mouza map archive: the user walks the service's archive of scanned maps by source,
// division and folder, searches a folder by name, and keeps favourites and maps saved on this
// computer; from it a map is previewed, downloaded, made a favourite or removed from the saved
// maps. Opened by another screen to pick a map, it closes with the chosen `ArchivePick`.
#include <QColor>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "maps/archive/archive_browser_state.h"
#include "maps/archive/archive_screen_view.h"
#include "shell/enums/frame_enums.h"

class QAction;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QLabel;

namespace quillmark {

class ArchiveFilterRow;
class ArchiveMapTile;
class ArchiveSourceSelector;
class ToolHeaderBar;

// What a pick hands back: the file's archive token, its name and its preview address ("" when it
// has none).
struct ArchivePick {
    std::string token;
    std::string name;
    std::string previewUrl;
    bool operator==(const ArchivePick&) const = default;
};

class MouzaArchiveBrowser : public ArchiveScreenView {
    Q_OBJECT
  public:
    // Keys: "mouza-archive-browser"; header "mouza-archive-header", help "mouza-archive-help";
    // tabs as the filter row's ("archive-filter-all", "archive-filter-favorites",
    // "archive-filter-saved"); "archive-source-selector"; "division-picker"; search
    // "mouza-archive-search" with its clear button "mouza-archive-search-clear"; crumbs
    // "mouza-crumb-back", "mouza-crumb-forward", "mouza-crumb-<i>"; skeleton rows
    // "archive-skeleton"; the empty and error cards "mouza-archive-empty"; tile layouts
    // "mouza-archive-tiles", "mouza-favorite-tiles", "mouza-saved-tiles" holding tiles
    // "archive-tile-<token>"; the saved summary "saved-maps-summary". The arrow keys select a
    // tile of the shown tab; Enter opens the selected map (a folder: goes into it).
    // `client` null: the app-wide archive client.
    MouzaArchiveBrowser(bool pickMode, ArchiveServices services = {},
                        MouzaArchiveClient* client = nullptr, QWidget* parent = nullptr);
    ~MouzaArchiveBrowser() override;

    bool pickMode() const { return pickingForTool(); }
    ArchiveBrowserState& state() { return *state_; }
    int tab() const { return tab_; }
    void selectTab(int tab);
    QColor accent() const;
    // The header's colour as drawn now: it moves to a new source's accent over 300 ms.
    QColor shownHeaderColour() const;
    bool headerShifting() const;

    // Click on a tile's file, as the list wires it: preview in browse mode, pick in pick mode.
    void previewMap(const ArchiveMapFile& file);
    // Closes the screen with the file as the pick.
    void pickArchiveMap(const ArchiveMapFile& file);
    // The actions menu of a file (key "mouza-actions-dialog"; entries "mouza-action-preview",
    // "mouza-action-download", "mouza-action-favorite", "mouza-action-remove-saved").
    void showArchiveActions(const ArchiveMapFile& file);
    // The back request of the key or gesture: up one crumb, else closes the screen.
    void handleBackRequest();
    // Closes the screen at once without a result.
    void closeScreen();
    // The pull-to-refresh of the shown tab (F5 on the desktop).
    void refreshShownTab();
    // Columns of the tile layout now shown; 0 when none shows.
    int shownTileColumns() const { return shownColumns_; }
    // The tile layout's columns for a window class and the list's inner width.
    static int tileColumnsFor(AppWindowClass windowClass, double innerWidth);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class Backdrop;
    struct Listeners;
    void scheduleRebuild();
    void rebuild();
    void rebuildAllTab();
    void rebuildFavouritesTab();
    void rebuildSavedTab();
    QWidget* tileLayout(const QString& key, const std::vector<QWidget*>& tiles, QWidget* parent);
    QWidget* tileFor(const ArchiveMapFile& file, int list, QWidget* parent);
    ArchiveMapFile favouriteFile(const std::string& token, const std::string& name,
                                 const std::string& previewUrl) const;
    void guardRoute();
    double innerWidth() const;

    // The shown tab's tiles in their order, the screen's entries and selection taken from them
    // (the selected tile is the one with the keyboard), and the keys that move the selection
    // over the tiles (arrows) and open the selected map (Enter; a folder is entered).
    std::vector<ArchiveMapTile*> shownTiles() const;
    int syncSelection(const std::vector<ArchiveMapTile*>& tiles);
    bool moveSelection(int key);
    bool openSelection(int key);

    std::unique_ptr<ArchiveBrowserState> state_;
    int tab_ = 0;
    Backdrop* backdrop_ = nullptr;
    ToolHeaderBar* header_ = nullptr;
    ArchiveFilterRow* filters_ = nullptr;
    ArchiveSourceSelector* sources_ = nullptr;
    QStackedWidget* tabs_ = nullptr;
    QScrollArea* allScroll_ = nullptr;
    QWidget* divisionHolder_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAction* searchIcon_ = nullptr;
    QColor searchIconColour_;
    QWidget* crumbHolder_ = nullptr;
    QWidget* listHolder_ = nullptr;
    QWidget* favouritesHolder_ = nullptr;
    QWidget* savedHolder_ = nullptr;
    std::string shownFolder_;
    bool rebuildPending_ = false;
    int shownColumns_ = 0;
    std::unique_ptr<Listeners> listeners_;
};

// The launcher's "mouza-map" entry opens the archive in browse mode.
void installMouzaArchive();

}  // namespace quillmark
