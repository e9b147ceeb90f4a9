#pragma once
// The georeferencing tool's outer screen: the landing page, a short loading stage while a picked
// map image is read, and the georeferencing screen for that map. Going back from the map returns
// to the landing page.

#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "framework/future.h"
#include "framework/screen.h"
#include "shell/enums/map_enums.h"
#include "shell/map_render/layer_render.h"
#include "shell/map_view/map_surface.h"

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

  protected:
    void initState() override;
    void build() override;

  private:
    void openMap(PickedMapFile file);

    MapFilePicker picker_;
    maps::BaseMapLayersBuilder baseLayers_;
    georef::Phase phase_ = georef::Phase::landing;
    QString mapName_;
    QStackedWidget* stack_ = nullptr;
    QWidget* landing_ = nullptr;
    QWidget* loading_ = nullptr;
    GeorefScreen* georefScreen_ = nullptr;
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
