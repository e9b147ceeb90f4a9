#pragma once
// What the map screens show over an online base map: the attribution of the imagery ("Google"
// with the view's attribution text, or the ArcGIS attribution), the banner that explains why
// Google tiles do not load, the card shown when online maps are withheld from this computer
// (with the time they come back and the mobile app's link and QR code) and the slimmer warning
// bar of a lease that is about to run out. The overlay follows the map hub, the Google client of
// the shown map type and the map's camera; it is attached to every map view that shows the
// process-wide base map.

#include <QFrame>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/listenable.h"
#include "maps/base_map/map_hub_config.h"
#include "shell/enums/map_enums.h"
#include "shell/seams/clock.h"

class QLabel;

namespace quillmark {
class KitText;
class TimerFactory;
}  // namespace quillmark

namespace quillmark::maps {

class GoogleAttribution;
class MapSurface;
class TileLayerCoordinator;

// The banner's text for a tile problem; a daily quota with its end names when maps come back.
std::string tileProblemMessage(GoogleTilesProblem problem, std::optional<SystemTime> until,
                               SystemTime now);
// "আজ", "আগামীকাল" or day/month, then the 24-hour clock ("আগামীকাল ১৩:০০"); the day difference
// of the local dates is rounded.
std::string formatQuotaResumeTime(SystemTime until, SystemTime now);
// "আজ", "আগামীকাল" or the day and the month's name, the part of the day and the 12-hour clock
// ("আগামীকাল রাত ৯:০৫"); the fraction of the day difference is dropped.
std::string formatMapResumeTime(SystemTime instant, SystemTime now);
// When maps come back, or that they come back by themselves when that is not known.
std::string mapResumeLine(std::optional<SystemTime> resumeAt, SystemTime now);

// What the card shows when online maps are withheld.
struct OnlineMapNoticeFields {
    std::optional<SystemTime> resumeAt;
    bool switchedOff = false;
    std::optional<std::string> adminWords;
    bool showQr = true;
    bool userDailyLimit = false;
    std::string mobileAppUrl;
    bool operator==(const OnlineMapNoticeFields&) const = default;
};

struct OnlineMapWarningFields {
    std::string message;
    std::string link;
    bool operator==(const OnlineMapWarningFields&) const = default;
};

// The map hub as the overlay reads it.
struct MapHubView {
    bool hubAvailable = false;
    MapProvider provider = MapProvider::google;
    std::optional<TileProviderPolicy> policy;
    std::optional<DesktopMapNotice> notice;
    std::string configMobileAppUrl;
};

// The card while the hub withholds every provider (a lease or a force notice says so): switched
// off by a force notice or a lease of no provider that names no reopening and no user limit;
// the user's daily limit when the lease is the user's; the reopening from the lease, else the
// notice's end; the notice's Bengali text, else the lease's reason, as the admin's words; the
// notice's link, else the lease's, else the configuration's mobile app page; a QR code unless
// the notice says no or there is no address. None while a provider is active.
std::optional<OnlineMapNoticeFields> onlineMapNoticeFor(const MapHubView& hub);
// The bar while maps still load but the lease warns, or a notice (not one kept for the limit)
// is in force: the notice's text, else the lease's reason, else a general warning.
std::optional<OnlineMapWarningFields> onlineMapWarningFor(const MapHubView& hub);

// The QR code of a text (level M) as dark modules on white; nothing and no space when the text
// cannot be encoded.
class QrCodeElement : public QWidget {
  public:
    explicit QrCodeElement(const std::string& text, QWidget* parent = nullptr);
    bool encoded() const { return encoded_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string text_;
    bool encoded_ = false;
};

// The card of a tile problem, keyed "map-surface-tiles-status".
class TileProblemBanner : public QFrame {
  public:
    TileProblemBanner(GoogleTilesProblem problem, std::optional<SystemTime> until, SystemTime now,
                      QWidget* parent = nullptr);
    // The card's width with its title and message each on one line.
    int oneLineWidth();
};

// The card shown when online maps are withheld, keyed "map-hub-status". "ঠিক আছে" dismisses it
// until it is given another resume time.
class OnlineMapNotice : public QFrame {
  public:
    OnlineMapNotice(QWidget* parent, std::function<void(const std::string&)> openLink);
    void setFields(const OnlineMapNoticeFields& fields, SystemTime now);
    bool dismissed() const { return dismissed_; }

  private:
    void rebuild(SystemTime now);

    std::function<void(const std::string&)> openLink_;
    std::optional<OnlineMapNoticeFields> fields_;
    bool dismissed_ = false;
};

// The dismissible warning bar, keyed "map-hub-warning".
class OnlineMapWarningBar : public QFrame {
  public:
    OnlineMapWarningBar(QWidget* parent, std::function<void(const std::string&)> openLink);
    void setFields(const OnlineMapWarningFields& fields);
    bool dismissed() const { return dismissed_; }

  private:
    std::function<void(const std::string&)> openLink_;
    QLabel* message_ = nullptr;
    std::string link_;
    bool dismissed_ = false;
};

// The elements over one map view, kept in place as the view resizes and brought up to date on
// every change of the hub, of the Google client's status and of the camera (the attribution is
// asked for 600 ms after the camera last moved).
class MapHubOverlay : public QObject {
  public:
    struct Sources {
        TileLayerCoordinator* coordinator = nullptr;
        // What the hub shows now.
        std::function<MapHubView()> hub;
        Clock clock;
        TimerFactory* timers = nullptr;
        std::function<void(const std::string&)> openLink;
    };

    MapHubOverlay(MapSurface& surface, Sources sources);
    ~MapHubOverlay() override;

    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void layout();
    void cameraMoved();

    MapSurface& surface_;
    Sources s_;
    QWidget* attribution_ = nullptr;
    // At most two lines, the rest cut with an ellipsis.
    KitText* attributionText_ = nullptr;
    QLabel* wordmark_ = nullptr;
    TileProblemBanner* banner_ = nullptr;
    std::optional<std::pair<GoogleTilesProblem, std::optional<SystemTime>>> bannerShows_;
    OnlineMapNotice* notice_ = nullptr;
    OnlineMapWarningBar* warning_ = nullptr;
    std::unique_ptr<GoogleAttribution> googleAttribution_;
    std::optional<GoogleTileMapType> attributionType_;
    framework::ListenerHandle hubListening_;
    framework::ListenerHandle satelliteStatus_;
    framework::ListenerHandle hybridStatus_;
    framework::ListenerHandle viewListening_;
};

// Attaches the overlay of the process-wide base map to a map view (the view owns it).
void attachMapHubOverlay(MapSurface& surface, TileLayerCoordinator& coordinator,
                         std::function<MapHubView()> hub, Clock clock, TimerFactory* timers,
                         std::function<void(const std::string&)> openLink);

}  // namespace quillmark::maps
