#pragma once
// The georeferencing tool's outer screen: the landing page, a loading stage while a map is
// fetched and turned into a picture, and the georeferencing screen for the project's current
// map. The project holds up to 20 maps; the map sheet switches between them, adds more from the
// computer or the cloud archive and removes them. Going back from the map returns to the landing
// page.

#include <QImage>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "framework/subscription.h"
#include "maps/archive/mouza_archive_browser.h"
#include "maps/georef/georef_kmz_flow.h"
#include "maps/georef/georef_map_list.h"
#include "maps/georef/georef_projects.h"
#include "maps/render/layer_render.h"
#include "maps/render/map_georeference.h"
#include "maps/view/map_surface.h"
#include "shell/enums/map_enums.h"

class QLabel;
class QStackedWidget;

namespace quillmark {
class UnsavedWorkGuard;
}

namespace quillmark::georef {

class GeorefLandingPage;
class GeorefScreen;
class MapImagePane;

// A picked file: its bytes and its name; none when the user cancelled.
struct PickedMapFile {
    ImageBytes bytes;
    QString name;
};
using MapFilePicker = std::function<framework::Future<std::optional<PickedMapFile>>()>;

// The native open-file dialog for map files (pictures, PDFs and TIFFs), the chosen file read by
// the native side; none when the user cancelled. `context` is unused (kept for the callers).
framework::Future<std::optional<PickedMapFile>> pickMapImageFile(QWidget* context);

// An operation that fetches a map: its bytes and its file name.
using MapLoader = std::function<framework::Future<PickedMapFile>()>;

// The questions and services of the map list; tests put their own in.
struct GeorefMapListHooks {
    // The map sheet: answers a row's index as text, "delete-" + index, "add", or none.
    std::function<framework::Future<std::optional<std::string>>(std::vector<GeorefMapRow>)>
        chooseFromMapList;
    // Where a new map comes from: "device", "cloud" or none.
    std::function<framework::Future<std::optional<std::string>>()> chooseMapSource;
    // Whether to take a map out of the project.
    std::function<framework::Future<bool>()> confirmRemoveMap;
    // The archive's picking page; none when nothing was chosen.
    std::function<framework::Future<std::optional<ArchivePick>>()> pickCloudMap;
    // The chosen archive map's bytes; fails with the download's own message.
    std::function<framework::Future<ImageBytes>(const ArchivePick&)> downloadCloudMap;
    // The preview picture (PNG) of a PDF (true) or a TIFF (false).
    std::function<framework::Future<ImageBytes>(const ImageBytes&, bool pdf)> sourcePreview;
};

// A map's preview picture decoded in a background worker; a null image when it does not decode.
framework::Future<QImage> decodePreviewImage(ImageBytes bytes);

// The sheets, the archive and the native map source of the running program.
GeorefMapListHooks appGeorefMapListHooks(QWidget* context);

class GeorefToolScreenState : public framework::ScreenState {
  public:
    GeorefToolScreenState(MapFilePicker picker, maps::BaseMapLayersBuilder baseLayers);

    georef::Phase phase() const { return phase_; }
    GeorefScreen* georefScreen() const { return georefScreen_; }
    // The image-only step of a map with fewer than two points: the map picture on its own, where
    // the points are placed before the satellite view opens without the picture.
    MapImagePane* imageStepPane() const { return stepPane_; }
    const std::vector<PixelPoint>& imageStepPoints() const { return stepPoints_; }
    // The image step's edits of its points (the pane's add point and undo).
    void addImageStepPoint(PixelPoint point);
    void undoImageStepPoint();
    // The image step's way on: the satellite view, without the picture, for the points placed.
    void imageStepNext();
    // Back from the satellite view without the picture to the image step, the points kept.
    void backToImageStep();
    const QString& mapName() const { return mapName_; }
    // The current map's key: a map loaded from a file is its file name, ":" and the file's byte
    // length; a map opened from the project is the project's key, "-" and its index. Empty on
    // the landing page. The map's PDF is known on the native side by this key and "-map".
    const std::string& mapKey() const { return mapKey_; }

    // Asks where the first map of a new project comes from and loads it.
    void startNewProject();
    void resetToLanding();

    // --- the project's maps ------------------------------------------------------------------
    void setMapListHooks(GeorefMapListHooks hooks);
    // The map sheet, after the current map's settings are taken into the project.
    void showMapList();
    // Makes map `index` of the open project the current map.
    void openMap(std::size_t index);
    // Asks where the new map comes from and loads it; `adding` false starts a new project.
    void addMap();
    framework::Future<void> addMapFromDevice();
    framework::Future<void> addMapFromCloud();
    // Loads a map through `loader`: a new project, or one more map of the open project while
    // adding. Completes when the map is shown or the loading has failed.
    framework::Future<void> loadMapSource(MapLoader loader);
    bool adding() const { return adding_; }
    std::size_t currentMapIndex() const { return mapIndex_; }
    int mapGeneration() const { return mapGeneration_; }
    const QString& loadingMessage() const { return loadingMessage_; }
    // The overlays of the project's other maps on the satellite view.
    std::vector<maps::MapGroundOverlay> otherMapOverlays() const;

    // Project storage. The running program's hooks are used unless others are set (tests).
    void setProjectSaveHooks(GeorefProjectSaveHooks hooks);
    // The open project (none before the first map); kept after going back to the landing.
    const GeorefProject* project() const { return project_.get(); }
    // Saves the open project with the screen's layer settings (including "draft").
    framework::Future<void> saveProject(nlohmann::ordered_json layerSettings);
    // The landing page's lists of stored projects, read again from the project folder.
    void refreshProjectLists();
    // What the landing page's two lists show now.
    std::vector<GeorefProjectListing> draftProjects() const;
    std::vector<GeorefProjectListing> savedProjects() const;
    // Opens a stored project at its first map; "প্রজেক্টটি পড়া যায়নি" when it cannot be read.
    void openStoredProject(const GeorefProjectListing& entry);
    // Lets the user pick a project ZIP (or a single map ZIP) and opens it as a new project.
    void importProjectZip();
    // Leaves the map for the landing page, first offering to save a draft; the project stays
    // in memory. Stays on the map when the user stays or the draft save fails.
    void leaveMap();
    // The message bars shown so far, newest last.
    const std::vector<QString>& messages() const { return messages_; }

    // --- KMZ export ----------------------------------------------------------------------------
    // Keeps the current map's KMZ (made for the browser when `exportWeb`) and answers the file to
    // offer: the project's maps joined once every map has its KMZ for the same target; none while
    // maps are pending (`showPendingMaps` tells how many) or after a failure (shown).
    framework::Future<std::optional<std::vector<std::uint8_t>>> storeMapKmz(
        std::vector<std::uint8_t> kmz, bool exportWeb,
        std::function<framework::Future<void>(int)> showPendingMaps = {});
    // Lets tests decode previews their own way (and in their own time).
    void setPreviewDecoder(std::function<framework::Future<QImage>(ImageBytes)> decoder) {
        previewDecoder_ = std::move(decoder);
    }
    // Lets tests change the export's dialogs and services before each map's screen gets them.
    void setKmzExportAdjuster(std::function<void(KmzExportHooks&)> adjust) {
        adjustKmzHooks_ = std::move(adjust);
    }

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    // Decodes map `index`'s picture in a background worker, then makes `project` the open
    // project and shows that map; `done` gets false (nothing changed) when the picture cannot be
    // decoded. An answer is dropped when another map was asked for after it.
    void openProjectMap(std::shared_ptr<GeorefProject> project, std::size_t index,
                        std::function<void(bool)> done);
    // The same for a picture given apart: once it has decoded, `prepare` makes its changes to
    // the project and answers the index of the map to show (none: nothing is shown). The map's
    // key is `loadedKey` for a map just loaded from its file, else the project's key and the index.
    using MapPreparer = std::function<std::optional<std::size_t>()>;
    void openProjectMap(std::shared_ptr<GeorefProject> project, ImageBytes preview,
                        MapPreparer prepare, std::function<void(bool)> done,
                        std::optional<std::string> loadedKey = std::nullopt);
    bool showProjectMap(std::shared_ptr<GeorefProject> project, std::size_t index, QImage image,
                        std::optional<std::string> loadedKey);
    // The georeferencing screen for the current map; without the picture (`withImage` false) it
    // shows the satellite view alone.
    void openGeorefScreen(const QImage& image, bool withImage);
    void showImageStep(QImage image);
    // Takes the screen of the current map down: the georeferencing screen and the image step.
    void dropMapScreens();
    void dropGeorefScreen();
    // The record of the map being worked on: the satellite view's while it is open, else the
    // picture step's.
    nlohmann::ordered_json currentMapRecord() const;
    // The image step's points as a layer record ("local", and "geo" as the map keeps it).
    nlohmann::ordered_json imageStepRecord() const;
    void showMessageBar(const QString& text, const QString& key = QString());
    GeorefProjectSaveHooks& hooks();
    // A map is shown: the georeferencing screen or the picture's step.
    bool onMap() const;
    GeorefMapListHooks& mapListHooks();
    // Takes the georeferencing screen's work on the current map into the project.
    void commitCurrentMapSettings();
    void setLoadingMessage(const QString& text);
    void removeMap(std::size_t index);
    // Decodes the loaded map's picture, then adds it and shows it; `finished` runs either way.
    void showLoadedMap(const PickedMapFile& file, GeorefMapKind kind, const ImageBytes& preview,
                       std::function<void()> finished);
    // Shows why a map could not be loaded (a download's own message, else the general one) and
    // goes back to the map being worked on while adding, else to the landing page.
    void failMapLoading(std::exception_ptr error);

    MapFilePicker picker_;
    maps::BaseMapLayersBuilder baseLayers_;
    georef::Phase phase_ = georef::Phase::landing;
    QString mapName_;
    std::string mapKey_;
    QStackedWidget* stack_ = nullptr;
    QWidget* landing_ = nullptr;
    QWidget* loading_ = nullptr;
    QLabel* loadingText_ = nullptr;
    GeorefScreen* georefScreen_ = nullptr;
    QWidget* imageStep_ = nullptr;
    MapImagePane* stepPane_ = nullptr;
    std::vector<PixelPoint> stepPoints_;
    // The decoded picture of the current map while it is placed without it on the satellite view.
    QImage stepImage_;
    std::optional<GeorefProjectSaveHooks> hooks_;
    std::optional<GeorefMapListHooks> mapListHooks_;
    bool adding_ = false;
    int mapGeneration_ = 0;
    QString loadingMessage_;
    std::shared_ptr<GeorefProject> project_;
    std::size_t mapIndex_ = 0;
    GeorefLandingPage* landingPage_ = nullptr;
    int openRequest_ = 0;
    std::function<framework::Future<QImage>(ImageBytes)> previewDecoder_;
    std::vector<QString> messages_;
    std::function<void(KmzExportHooks&)> adjustKmzHooks_;
    // The control points of the open map as last saved (or as opened): points placed since are
    // asked about before the tool closes, as nothing keeps them otherwise.
    std::string savedPoints_;
    QPointer<UnsavedWorkGuard> pointsGuard_;
    // A back steps inside the tool: from a map to the project lists, nothing while a map loads;
    // only the lists let the page go (a close of the tool's tab always does).
    void guardBack();
    void guardPoints();
    QPointer<QObject> backWatcher_;
    framework::Subscription backGuard_;
    framework::Subscription backRefused_;
    bool backRefusedHere_ = false;
    // The control points of the open map now, in the form `savedPoints_` keeps.
    std::string currentPoints() const;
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
