#pragma once
// The map setup card: shown while a map layer is being set up (or a map file opens), it tells
// how the map loaded (title, subtitle and a LOW / HIGH / FAILED badge), asks whether the map is
// shown properly, offers the low-quality retry and then holds the scale panel. Its footer opens
// the map layers and closes the card.
//
// Control keys: "map-setup-" + the id of the layer it sets up (nothing after the dash while a
// file still opens); "map-setup-title", "map-setup-subtitle", "map-setup-badge",
// "map-setup-dismiss" (the close symbol); the body "map-setup-body" with "map-setup-progress",
// "map-loaded-yes", "map-loaded-no", "map-setup-hint" or the scale panel "map-scale-panel"; the
// footer "map-setup-layers" and "map-setup-close".

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "framework/listenable.h"
#include "freeform/workspace/command_group.h"
#include "freeform/workspace/workspace_types.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapUnderlayState;
struct ProjectDocument;

struct MapLayer;
struct MapPlacement;

// The card's actions that belong to other parts of the map underlay; the assembly installs
// them. Empty ones leave their buttons disabled, except: `openLayers` and `startTrace` run the
// workspace commands "maps.openLayers" and "maps.startTrace" when those are registered, and
// `applyPrintedScale` defaults to the automatic calibration of this folder. The last two are
// steps of that calibration: moving the drawings traced over the layer with its new placement
// (none: they stay), and starting the trace once calibrated (none: the card stays open).
struct MapSetupActions {
    std::function<void(QWidget* context, FreeformWorkspace&)> openLayers;
    std::function<void(QWidget* context, FreeformWorkspace&)> applyPrintedScale;
    std::function<void(QWidget* context, FreeformWorkspace&)> calibrateLayer;
    std::function<void(QWidget* context, FreeformWorkspace&)> verifyLayer;
    std::function<void(QWidget* context, FreeformWorkspace&)> startTrace;
    std::function<void(FreeformWorkspace&, const MapLayer& layer, const MapPlacement& old)>
        reanchorDrawings;
    std::function<void(FreeformWorkspace&)> startTraceAfterAutoCalibration;
};
MapSetupActions& mapSetupActions();

// Whether the workspace shows the card: a setup layer is set, or a file is opening.
bool mapSetupCardVisible(const MapUnderlayState& underlay);
// The card's key: "map-setup-" followed by the id of the layer being set up.
QString mapSetupCardKey(const MapUnderlayState& underlay);

// The header by status.
struct MapSetupHeader {
    QString title;
    QString subtitle;
    QString badge;
    QColor badgeColour;
};
MapSetupHeader mapSetupHeader(const MapUnderlayState& underlay, const ProjectDocument& document);

// The card's body for the current status (owned by `parent`).
QWidget* mapSetupBody(FreeformWorkspace& workspace, QWidget* parent);

class MapSetupCard : public QFrame {
  public:
    explicit MapSetupCard(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~MapSetupCard() override;

    QWidget* body() const { return body_; }

  private:
    void refresh();

    FreeformWorkspace& workspace_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* badge_ = nullptr;
    QVBoxLayout* bodySlot_ = nullptr;
    QWidget* body_ = nullptr;
    QString bodySignature_;
    framework::ListenerHandle underlayListener_;
    framework::ListenerHandle workspaceListener_;
};

// The overlay that carries the card over the canvas (key "map-setup-host"): transparent, the
// card floating over the bottom of the canvas. It follows the underlay itself, because the
// underlay's changes do not rebuild the workspace frame: it shows the card while
// `mapSetupCardVisible` holds and otherwise shrinks to nothing, so that it never takes the
// canvas's input.
class MapSetupCardHost : public QWidget {
  public:
    explicit MapSetupCardHost(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~MapSetupCardHost() override;

    // The card while it is shown, else null.
    MapSetupCard* card() const { return card_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void placeCard();

    FreeformWorkspace& workspace_;
    // The card scrolls when the canvas is not high enough for it.
    QScrollArea* scroll_ = nullptr;
    MapSetupCard* card_ = nullptr;
    bool placing_ = false;
    framework::ListenerHandle listener_;
};

// The host as an overlay panel of the workspace frame (always built; the host decides).
WorkspacePanel mapSetupCardPanel(double order = 40);

// Adds to the "maps" group of `groups` the map tools panel's overlay, the setup card's overlay
// and the commands "maps.import" (the upload from the file chooser) and "maps.openScale" (the
// scale step of the current map).
void installMapSetup(const CommandGroupList& groups);

}  // namespace quillmark::freeform
