#pragma once
// The georeferencing tool's outer screen: the landing page, a short loading stage while a picked
// map image is read, and the georeferencing screen for that map. Going back from the map returns
// to the landing page.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "shell/enums/map_enums.h"
#include "shell/map_render/layer_render.h"
#include "shell/map_view/map_surface.h"
#include "tools/georef/georef_projects.h"

class QStackedWidget;

namespace quillmark::georef {

class GeorefScreen;

// A picked file: its bytes and its name; none when the user cancelled.
struct PickedMapFile {
    ImageBytes bytes;
    QString name;
};
using MapFilePicker = std::function<framework::Future<std::optional<PickedMapFile>>()>;

// The file dialog for map images.
framework::Future<std::optional<PickedMapFile>> pickMapImageFile(QWidget* context);

class GeorefToolScreenState : public framework::ScreenState {
  public:
    GeorefToolScreenState(MapFilePicker picker, maps::BaseMapLayersBuilder baseLayers);

    georef::Phase phase() const { return phase_; }
    GeorefScreen* georefScreen() const { return georefScreen_; }
    const QString& mapName() const { return mapName_; }

    void startNewProject();
    void backToLanding();

    // Project storage. The running program's hooks are used unless others are set (tests).
    void setProjectSaveHooks(GeorefProjectSaveHooks hooks);
    // The open project (none before the first map); kept after going back to the landing.
    const GeorefProject* project() const { return project_.get(); }
    // Saves the open project with the screen's layer settings (including "draft").
    framework::Future<void> saveProject(nlohmann::ordered_json layerSettings);
    // The landing page's lists of stored projects, read again from the project folder.
    void refreshProjectLists();
    const std::vector<GeorefProjectListing>& draftProjects() const { return drafts_; }
    const std::vector<GeorefProjectListing>& savedProjects() const { return saved_; }
    // Opens a stored project at its first map; "প্রজেক্টটি পড়া যায়নি" when it cannot be read.
    void openStoredProject(const GeorefProjectListing& entry);
    // Lets the user pick a project ZIP (or a single map ZIP) and opens it as a new project.
    void importProjectZip();
    // Leaves the map for the landing page, first offering to save a draft; the project stays
    // in memory. Stays on the map when the user stays or the draft save fails.
    void leaveMap();
    // The message bars shown so far, newest last.
    const std::vector<QString>& messages() const { return messages_; }

  protected:
    void initState() override;
    void build() override;

  private:
    void openMap(PickedMapFile file);
    // Makes `project` the open project and shows its map `index`; false (nothing changed, still
    // loading) when the map's picture cannot be decoded.
    bool openProjectMap(std::shared_ptr<GeorefProject> project, std::size_t index);
    void rebuildProjectLists();
    void showMessageBar(const QString& text, const QString& key = QString());
    GeorefProjectSaveHooks& hooks();

    MapFilePicker picker_;
    maps::BaseMapLayersBuilder baseLayers_;
    georef::Phase phase_ = georef::Phase::landing;
    QString mapName_;
    QStackedWidget* stack_ = nullptr;
    QWidget* landing_ = nullptr;
    QWidget* loading_ = nullptr;
    GeorefScreen* georefScreen_ = nullptr;
    std::optional<GeorefProjectSaveHooks> hooks_;
    std::shared_ptr<GeorefProject> project_;
    std::size_t mapIndex_ = 0;
    std::vector<GeorefProjectListing> drafts_;
    std::vector<GeorefProjectListing> saved_;
    QWidget* projectLists_ = nullptr;
    int listGeneration_ = 0;
    std::vector<QString> messages_;
};

class GeorefToolScreen : public framework::Screen {
    Q_OBJECT
  public:
    // `picker` empty: the file dialog. `baseLayers`: the satellite base map under every map view
    // of the tool (empty: a plain ground).
    explicit GeorefToolScreen(QWidget* parent = nullptr, MapFilePicker picker = {},
                              maps::BaseMapLayersBuilder baseLayers = {});
    GeorefToolScreenState* toolState() const { return stateAs<GeorefToolScreenState>(); }
};

}  // namespace quillmark::georef
