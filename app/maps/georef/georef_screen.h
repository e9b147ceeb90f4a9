#pragma once
// The workspace in which one scanned mouza map is placed on satellite imagery. The user marks
// control points on the map image (tab 0), the same places on the satellite map (tab 1), and then
// previews and refines the placement (tab 2). Every change refits at once; 450 ms after the last
// change the map's render worker builds the cleaned overlay, and only the newest build counts.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/screen.h"
#include "maps/base_map/georef_detail_tile_provider.h"
#include "maps/georef/control_point_fit.h"
#include "maps/georef/georef_kmz_flow.h"
#include "maps/georef/georef_landing.h"
#include "maps/georef/georef_overlay.h"
#include "maps/render/map_layer_render_worker.h"
#include "maps/view/map_surface.h"
#include "shell/enums/map_enums.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace quillmark::workfolders {
class DeskPrefs;
}

namespace quillmark::georef {

class BakeLoader;
class GlassFab;
class EditModeSwitch;
class TilesLoadingBadge;
class ControlPointHandle;
class RefineSettingsPanel;
class RenderProgressStrip;
class MapImagePane;

inline constexpr std::uint32_t kGeorefAccent = 0xFF1D9E75;
// The ground of a button whose text is white: the accent itself gives white text only about
// 3.4:1, this deeper green of the app's other map buttons about 5.5:1.
inline constexpr std::uint32_t kGeorefButtonGround = 0xFF0F766E;
inline constexpr double kGeorefStartLatitude = 23.8103;
inline constexpr double kGeorefStartLongitude = 90.4125;
inline constexpr double kGeorefStartZoom = 7.0;
inline constexpr double kGeorefPointZoom = 16.0;
inline constexpr int kOverlayRebuildDelayMs = 450;
inline constexpr double kStartDevicePixelRatio = 3.0;
inline constexpr const char* kGroundOverlayId = "mouza";
inline constexpr const char* kDetailOverlayId = "mouza-detail";

// What the projects screen hands in, fixed for the life of the screen.
struct GeorefScreenArgs {
    ImageBytes mapBytes;
    int imageWidth = 0;
    int imageHeight = 0;
    // The decoded map for the image pane; a null image means the screen works without one.
    QImage mapImage;
    // The map's own file (a PDF page or TIFF) for sharp detail when the image pane is zoomed in,
    // the TIFF flag, and the token that names the PDF on the native side.
    std::optional<ImageBytes> sourceBytes;
    bool sourceTiff = false;
    std::string detailToken;
    std::vector<PixelPoint> imagePoints;
    QString title;
    std::vector<maps::MapGroundOverlay> extraOverlays;
    // The current map's layer record ("geo", "transparent", "color", "clear", "opacity",
    // "labels"), when it has one.
    std::optional<nlohmann::ordered_json> layerRecord;

    std::function<void()> backToProjects;
    std::function<void()> manageMaps;
    std::function<void()> backWithoutImage;
    // Saves the project with the screen's record (plus "draft"); fails with an exception.
    std::function<framework::Future<void>(nlohmann::ordered_json)> saveProject;
    // A finished overlay for the current map's record: the PNG and its bounds.
    std::function<void(const CleanedOverlay&)> recordOverlay;
    // The base map's layers under the overlays. Empty: a plain ground until the base-map tile
    // layers are wired in here.
    maps::BaseMapLayersBuilder baseLayers;
    // The computer's position for the my-location button; none: the desktop's service.
    std::optional<DeviceLocationService> location;
    // The KMZ export's dialogs and the workspace's part in it; none: the card has no export.
    std::shared_ptr<KmzExportHooks> kmzExport;
    // Where the refine card's hint counter lives; none: the program's desk preferences.
    workfolders::DeskPrefs* hintPrefs = nullptr;
};

// The settings a layer record carries, read tolerantly (missing or mistyped values take their
// defaults; latitudes clamped, longitudes wrapped).
struct GeorefLayerSettings {
    std::vector<maps::GeoPosition> satellitePoints;
    OverlayCleaning cleaning;
    double opacity = 1.0;
    bool labels = true;
};
GeorefLayerSettings readGeorefLayerSettings(const std::optional<nlohmann::ordered_json>& record);

class GeorefScreenState : public framework::ScreenState {
  public:
    explicit GeorefScreenState(GeorefScreenArgs args);
    ~GeorefScreenState() override;

    // --- read access -------------------------------------------------------------------------
    int tab() const { return tab_; }
    GeorefMode step() const { return step_; }
    const std::vector<PixelPoint>& imagePoints() const { return imagePoints_; }
    const std::vector<maps::GeoPosition>& satellitePoints() const { return satellitePoints_; }
    const OverlayCleaning& cleaningOptions() const { return cleaning_; }
    double overlayOpacity() const { return opacity_; }
    bool labels() const { return labels_; }
    bool unlocked() const { return unlocked_; }
    bool newPoint() const { return newPoint_; }
    std::optional<int> selectedSatellitePoint() const { return selectedSatellite_; }
    const std::optional<MapGeoreference>& currentFit() const { return fit_; }
    const std::optional<CleanedOverlay>& cleanedOverlay() const { return overlay_; }
    bool overlayCurrentFlag() const { return overlayCurrent_; }
    int overlayGeneration() const { return generation_; }
    bool building() const { return building_; }
    double progress() const { return progress_; }
    bool rebuildScheduled() const;
    bool workerReady() const { return workerReady_; }
    MapLayerRenderWorker* worker() const { return worker_.get(); }
    bool baking() const { return baking_; }
    bool saving() const { return saving_; }
    const maps::GeoCamera& camera() const { return camera_; }
    const QString& searchText() const { return searchText_; }
    const std::map<int, QByteArray>& markerIcons() const { return markerIcons_; }
    DetailTileCache& detailTileCache() { return detailCache_; }
    maps::MapSurface* mapSurface() const { return map_; }
    BakeLoader* bakeLoader() const { return bakeLoader_; }
    bool hasMapImage() const { return !args_.mapImage.isNull(); }
    std::optional<std::string> draggedMarker() const;

    bool isFitReady() const;
    bool isOverlayCurrent() const;
    GeorefInputSnapshot overlayInputsKey() const;
    std::optional<double> overlayNativeZoom() const;
    bool showsDetailTiles() const;
    bool detailLayerActive() const;
    nlohmann::ordered_json buildGeorefProjectRecord() const;
    // The detail tile of the placed map at a Web Mercator tile, from the cache of the present
    // placement or rendered (and kept); none while the detail layer is not active.
    framework::Future<std::optional<maps::TileBytes>> renderDetailTile(int x, int y, int zoom);
    // The map view's input for the present state.
    maps::MapViewDescription mapDescription();

    // --- actions -----------------------------------------------------------------------------
    void refreshFit();
    void onPointsChanged();
    void scheduleOverlayRebuild();
    void buildCleanedOverlay(bool showBusy = true);
    void switchGeorefTab(int tab);
    // The step forward of a screen without a map image: builds the overlay behind the loader and
    // moves to the refine step once it stands.
    void bakeOverlay();
    bool bakeFinished() const { return bakeFinished_; }
    void addImagePoint(PixelPoint point);
    void moveImagePoint(int index, PixelPoint point);
    void undoImagePoint();
    void deletePointPair(int index);
    void onSatelliteMapTap(const maps::GeoPosition& position);
    void onSatelliteMarkerTap(int index);
    // The move / delete-pair sheet of pin `index`, which it selects.
    void openPointMenu(int index);
    void onSatelliteMarkerDragStart(int index, const maps::GeoPosition& position);
    void onSatelliteMarkerDrag(int index, const maps::GeoPosition& position);
    void onSatelliteMarkerDragEnd(int index, const maps::GeoPosition& position);
    void moveSatelliteHandle(QPointF delta);
    void pickGeorefHandle(const maps::GeoPosition& position);
    void placeAtMapCentre();
    void undoSatellitePoint();
    void setUnlocked(bool value);
    void setNewPoint(bool value);
    void setCleaningOptions(const OverlayCleaning& options);
    void setOverlayOpacity(double opacity);
    void setLabels(bool labels);
    void searchCoordinates(const QString& text);
    void saveGeorefWorkspace(bool draft);
    void showMessage(const QString& text, std::function<void()> settingsAction = {});
    // Moves the satellite view to the computer's position; one request at a time.
    void locateDevice();
    bool locating() const { return locator_ && locator_->running(); }
    // Records the satellite map's size and pixel ratio (the layout does this).
    void recordViewMetrics(QSizeF size, double devicePixelRatio);
    // The camera the map view reports.
    void onCameraMove(const maps::GeoCamera& camera);

    // --- KMZ export ----------------------------------------------------------------------------
    int imageWidth() const { return args_.imageWidth; }
    int imageHeight() const { return args_.imageHeight; }
    // Cancels a pending refresh, rebuilds the overlay now and completes once the newest build
    // has answered (with or without an overlay).
    framework::Future<void> rebuildOverlayForExport();
    void exportKmz();
    bool kmzExporting() const { return kmzExporting_; }
    void setKmzExporting(bool value) { kmzExporting_ = value; }
    // The target chosen by the last export: true for Google Earth in a browser.
    std::optional<bool> exportWeb() const { return exportWeb_; }
    void setExportWeb(bool value) { exportWeb_ = value; }

    // The messages shown so far, newest last (the floating bar shows each for 4 s).
    const std::vector<QString>& messages() const { return messages_; }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void buildUi();
    QWidget* buildTopBar(QWidget* parent);
    QWidget* buildTabRow(QWidget* parent);
    QWidget* buildSatelliteWorkspace(QWidget* parent);
    void startRenderWorker();
    void buildPinIcons();
    void cancelRebuildTimer();
    // The bake once both its build and its least time have passed: the refine step, or the
    // failure message when the build gave no overlay.
    void finishBake(int generation);
    void showBakeLoader();
    void hideBakeLoader();
    static void fadeLayer(QWidget* layer, bool in);
    void clearDetailTiles();
    void syncUi();
    void layoutWorkspace();
    // The refine step's bottom column: the tiles-loading notice over the settings card.
    void placeBottomColumn();
    // Detail tiles being rendered, as the tiles-loading notice counts them.
    int shownDetailRenders() const;
    QPointF screenOfPosition(const maps::GeoPosition& position) const;
    maps::GeoPosition positionOfScreen(QPointF screen) const;

    GeorefScreenArgs args_;
    int tab_ = 0;
    GeorefMode step_ = GeorefMode::match;
    std::vector<PixelPoint> imagePoints_;
    std::vector<maps::GeoPosition> satellitePoints_;
    std::map<int, QByteArray> markerIcons_;
    OverlayCleaning cleaning_;
    double opacity_ = 1.0;
    bool labels_ = true;
    bool unlocked_ = false;
    bool newPoint_ = false;
    std::optional<int> selectedSatellite_;
    std::optional<int> draggedIndex_;
    std::optional<maps::GeoPosition> draggedPosition_;

    std::optional<MapGeoreference> fit_;
    std::optional<CleanedOverlay> overlay_;
    QByteArray overlayImage_;
    bool overlayCurrent_ = false;
    int generation_ = 0;
    bool building_ = false;
    TimerId rebuildTimer_ = 0;
    double progress_ = 0;
    DetailTileCache detailCache_;
    std::shared_ptr<bool> detailAlive_;
    std::shared_ptr<maps::GeorefDetailTileProvider> detailSource_;
    // The detail renders in progress, counted by the provider; the badge shows them.
    std::shared_ptr<framework::ValueNotifier<int>> detailRenders_ =
        std::make_shared<framework::ValueNotifier<int>>(0);
    framework::ListenerHandle detailRendersListener_;
    bool showedDetailTiles_ = false;

    std::unique_ptr<MapLayerRenderWorker> worker_;
    bool workerReady_ = false;
    bool baking_ = false;
    bool bakeFinished_ = false;
    maps::GeoCamera camera_;
    QSizeF viewSize_;
    double devicePixelRatio_ = kStartDevicePixelRatio;
    bool saving_ = false;
    QString searchText_;
    std::optional<maps::MapViewController> controller_;
    std::vector<QString> messages_;
    std::unique_ptr<DeviceLocator> locator_;
    bool kmzExporting_ = false;
    bool refineHintAsked_ = false;
    std::optional<bool> exportWeb_;
    std::vector<framework::Promise<void>> overlayWaiters_;

    // Widgets.
    QLabel* titleLabel_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QToolButton* searchButton_ = nullptr;
    QToolButton* draftButton_ = nullptr;
    QToolButton* saveButton_ = nullptr;
    std::vector<QPushButton*> tabButtons_;
    QStackedWidget* stack_ = nullptr;
    MapImagePane* pane_ = nullptr;
    QWidget* workspace_ = nullptr;
    maps::MapSurface* map_ = nullptr;
    QWidget* crosshair_ = nullptr;
    ControlPointHandle* handle_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerTitle_ = nullptr;
    QLabel* bannerCounter_ = nullptr;
    QWidget* placementBar_ = nullptr;
    QPushButton* placeButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QWidget* mapButtons_ = nullptr;
    GlassFab* undoSatelliteButton_ = nullptr;
    RenderProgressStrip* progressStrip_ = nullptr;
    RefineSettingsPanel* settingsPanel_ = nullptr;
    GlassFab* gpsButton_ = nullptr;
    QWidget* searchCard_ = nullptr;
    QLineEdit* floatingSearch_ = nullptr;
    QWidget* refinePanel_ = nullptr;
    EditModeSwitch* editSwitch_ = nullptr;
    // The preview step's card for the selected point and the badge over sharper tiles loading.
    QWidget* statusCard_ = nullptr;
    QLabel* statusTile_ = nullptr;
    // The card's height as last laid out (0 while hidden) and its 180 ms resize.
    int statusCardHeight_ = 0;
    QVariantAnimation* statusResize_ = nullptr;
    QLabel* statusTitle_ = nullptr;
    QLabel* statusText_ = nullptr;
    QPushButton* statusLock_ = nullptr;
    QPushButton* statusPlace_ = nullptr;
    TilesLoadingBadge* tilesBadge_ = nullptr;
    BakeLoader* bakeLoader_ = nullptr;
    QWidget* noLoader_ = nullptr;
};

class GeorefScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit GeorefScreen(GeorefScreenArgs args, QWidget* parent = nullptr);
    GeorefScreenState* georefState() const { return stateAs<GeorefScreenState>(); }
};

}  // namespace quillmark::georef
