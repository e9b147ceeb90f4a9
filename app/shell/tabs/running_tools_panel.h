#pragma once
// The running-tools panel ("খোলা ট্যাব"): the tools running as tabs, each with the picture of
// where it was left, to return to one or close it; and the switch that turns running several
// tools at once on or off. Keeps no state: it follows the session manager and the preferences.

#include <QDateTime>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>

#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/media_settings.h"
#include "shell/prefs/app_measure_preferences.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace quillmark {

namespace kit {
class ToggleSwitch;
}

class ToolSessionManager;
struct ToolSession;

// How long ago a session started: "এখনই", minutes, hours, then the date.
QString relativeStartText(const QDateTime& time, const QDateTime& now);

// How the live-tools choice is stored: by default it is published app-wide only; the program
// installs a saver that also writes the preferences file (and publishes them).
using LiveToolsSaver = std::function<void(const MeasurePreferences&)>;
void setLiveToolsSaver(LiveToolsSaver saver);

// The switch's handler: turning it off while tools run asks first and closes them all on yes;
// then the preference is saved. Completes when done (also when the user said no).
framework::Future<void> setLiveTools(QWidget* context, bool value, ToolSessionManager& manager);

class RunningToolsPanel : public QWidget {
    Q_OBJECT
  public:
    explicit RunningToolsPanel(QWidget* parent = nullptr, ToolSessionManager* manager = nullptr);
    ~RunningToolsPanel() override;

    // The panel takes the whole width its dialog allows (up to 720), as its grid of cards
    // needs, rather than the narrow width of its texts.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    // The grid's columns and height cap as the window now asks; rebuilds when they changed.
    void refit();
    QWidget* buildCard(const std::shared_ptr<ToolSession>& session);

    ToolSessionManager& manager_;
    framework::ListenerHandle managerListener_;
    MeasurePreferencesHolder::ListenerId prefsListener_ = 0;
    std::vector<framework::ListenerHandle> titleListeners_;
    QLabel* count_;
    kit::ToggleSwitch* liveSwitch_;
    QWidget* liveCard_;
    QWidget* liveIcon_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    // What the grid was last built for: its columns and its cap (0: no grid).
    int builtColumns_ = 0;
    int builtCap_ = 0;
    std::unique_ptr<framework::MediaSettingsListener> media_;
};

// Shows the panel in the adaptive sheet keyed "tabs-panel" (a sheet on compact windows, else a
// dialog at most 720 wide; corners 28). Completes when it closes.
framework::Future<std::any> openRunningToolsPanel(QWidget* context,
                                                  ToolSessionManager* manager = nullptr);

}  // namespace quillmark
