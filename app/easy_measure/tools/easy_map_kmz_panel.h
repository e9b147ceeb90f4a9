#pragma once
// The map-and-KMZ panel of the satellite workspace (opened in a bottom sheet): the names on the
// satellite map, the KMZ laid over it (open, show, transparency, go to it, remove) and the save
// of the drawn plots and lines as a KMZ for Google Earth.

#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "easy_measure/document/easy_geo_kmz.h"
#include "easy_measure/model/easy_view.h"
#include "framework/future.h"

class QLabel;
class QPushButton;
class QSlider;

namespace quillmark::kit {
class ToggleSwitch;
}

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;
struct EasyPoint;

// One plot for the KML: name, description and map-pixel points.
struct MeasurePlotEntry {
    std::string name;
    std::string description;
    std::vector<EasyPoint> points;
};

inline constexpr const char* kMeasureKmzFileName = "GoogleMap_Measure.kmz";
inline constexpr const char* kMeasureKmzMime = "application/vnd.google-earth.kmz";
inline constexpr const char* kMeasureDefaultName = "Google Map Measure";

// The plots (polygons "plot-n") and then the lines (line strings "line-m") in the style
// "easy-plot"; entries with too few points are skipped but use up their number.
KmlDocument buildMeasurePlotsKml(const GeoFrame& frame,
                                 const std::vector<std::vector<EasyPoint>>& lines,
                                 const std::string& name,
                                 const std::vector<MeasurePlotEntry>& plots);
// The visible plots with three points or more, named by dag number, name or position, with
// their area in শতক and square feet.
std::vector<MeasurePlotEntry> measurePlotEntries(const EasyWorkspaceModel& model);

// Saves the bytes under the file name with the MIME type; answers where.
using KmzSaver = std::function<framework::Future<std::string>(
    std::vector<std::uint8_t> bytes, std::string fileName, std::string mime)>;

// Saves the drawn plots and lines as "GoogleMap_Measure.kmz". Without a background nothing
// happens; without a plot the hint "আগে অন্তত একটি প্লট আঁকুন"; a failed pack or save the hint
// "ফাইল সেভ করা যায়নি!". The workspace is never changed.
framework::Future<void> saveGoogleMapPlotsKmz(EasyWorkspaceModel& model,
                                              const std::string& documentName, KmzSaver saver = {});

// The panel; empty without a geo background.
class MapAndKmzPanel : public QWidget {
  public:
    MapAndKmzPanel(std::shared_ptr<EasyWorkspaceModel> model, std::function<void()> openKmz,
                   std::function<void()> changed, KmzSaver saver = {}, QWidget* parent = nullptr);
    // Shows the model's current values.
    void refresh();
    // The last export started from the panel.
    framework::Future<void> lastExport() const { return lastExport_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void change(const std::function<void()>& edit);
    // The KMZ's name on its one line, cut with an ellipsis at the line's width.
    void showKmzName();

    std::shared_ptr<EasyWorkspaceModel> model_;
    std::function<void()> openKmz_;
    std::function<void()> changed_;
    KmzSaver saver_;
    framework::Future<void> lastExport_ = framework::readyFuture();
    QWidget* body_ = nullptr;
    kit::ToggleSwitch* labels_ = nullptr;
    QLabel* none_ = nullptr;
    QWidget* kmzBox_ = nullptr;
    QLabel* kmzName_ = nullptr;
    QString kmzFullName_;
    kit::ToggleSwitch* visible_ = nullptr;
    QLabel* opacityText_ = nullptr;
    QSlider* opacity_ = nullptr;
    QPushButton* fit_ = nullptr;
    QPushButton* remove_ = nullptr;
};

// The project name the export names its document by.
std::string geoExportName(const EasyWorkspaceModel& model);

// Opens the panel in a bottom sheet over the workspace; completes when the sheet closes.
framework::Future<std::any> showGeoSheet(EasyWorkspace& workspace);

}  // namespace quillmark::easy
