#pragma once
// The least of the mouza archive screen that its actions need: whether it is still shown, whether
// a tool opened it to pick a map, the shown entries and the selected index, and the services it
// works with. The archive screen proper (header, chips, lists, listing and resolving of maps)
// builds on this widget; until it does, the folder listing and the opening of a map come in as
// functions.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/archive/mouza_archive_actions.h"

namespace quillmark {

class MouzaFavorites;
class MouzaSavedMaps;
class ArchiveScreenView;

// One shown entry: a folder (no map) or a map of the archive.
struct ArchiveEntry {
    std::string name;
    std::optional<ArchiveMapFile> map;
};

struct ArchiveServices {
    // The app-wide lists when null.
    MouzaFavorites* favorites = nullptr;
    MouzaSavedMaps* savedMaps = nullptr;
    // The installed export saver when empty.
    ArchiveExportSaver saver;
    // Lists the current folder into the screen. None: the screen lists nothing.
    std::function<framework::Future<void>(ArchiveScreenView&)> loadListing;
    // Resolves, loads and shows a map in the screen, reporting failures there. None: maps are
    // not opened.
    std::function<framework::Future<void>(ArchiveScreenView&, const ArchiveMapFile&)>
        openArchiveMap;
    // Where the map preview's thumbnails come from: the drive's thumbnail host and the fetch of
    // one address with its progress. Empty: the configured host and the app's network client.
    std::string thumbnailHost;
    std::function<framework::Future<std::vector<std::uint8_t>>(const std::string&,
                                                               DownloadProgressCallback)>
        fetchThumbnail;
};

class ArchiveScreenView : public QWidget {
    Q_OBJECT
  public:
    // `pickingForTool`: a tool opened the archive to pick a map.
    explicit ArchiveScreenView(bool pickingForTool, ArchiveServices services = {},
                               QWidget* parent = nullptr);
    ~ArchiveScreenView() override;

    bool pickingForTool() const { return pickingForTool_; }

    const std::vector<ArchiveEntry>& entries() const { return entries_; }
    void setEntries(std::vector<ArchiveEntry> entries);
    void setSelectedIndex(int index) { selectedIndex_ = index; }
    // The entry at the selected index; none when the index is below 0 or past the entries.
    std::optional<ArchiveEntry> selectedEntry() const;

    MouzaFavorites& favorites() const;
    MouzaSavedMaps& savedMaps() const;
    const ArchiveExportSaver& saver() const;
    const ArchiveServices& services() const { return services_; }

    // The screen as the actions hold it (weakly across their waits): shown while this widget
    // lives; messages and the download dialog go above it.
    std::shared_ptr<ArchiveScreenHost> host() const;

    // Whether the start-up loads have begun (they begin when the screen is first shown).
    bool startedUp() const { return startedUp_; }
    // The start-up loads, running together: the current folder's listing, the favourite list
    // (cache, then the service) and the saved maps. Later calls do nothing.
    void startUp();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    class Host;

    bool pickingForTool_;
    ArchiveServices services_;
    std::vector<ArchiveEntry> entries_;
    int selectedIndex_ = -1;
    std::shared_ptr<Host> host_;
    bool startedUp_ = false;
};

}  // namespace quillmark
