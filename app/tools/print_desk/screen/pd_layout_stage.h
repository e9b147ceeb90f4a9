#pragma once
// The editing area of Print Desk: shows the open page at the document's zoom and the stage's
// offset, and turns mouse, touch, trackpad and keyboard input into edits through the controller:
// panning and zooming, selecting, moving, resizing and rotating elements through their handles,
// dragging plot numbers and side labels of drawings, and picking alignment points. Intents that
// need a dialog (the element menu, the element editor, deleting) are handed back to the screen.

#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_document.h"
#include "framework/listenable.h"
#include "shell/enums/print_desk_enums.h"
#include "tools/print_desk/print_page_names.h"

class QPainter;
class QToolButton;

namespace quillmark::printdesk {

// The gesture in progress on the stage.
using PdCanvasGesture = quillmark::print_desk::Mode;

// How a pointer reached the stage; a mouse brings its button.
enum class PdPointerKind { mouse, touch };

// Dashes of 4 pixels every 8 along the line from `from` to `to`, the first starting at `from`, the
// last ending at `to` at the latest; a line of no length draws nothing.
void drawDashedLine(QPainter& painter, QPointF from, QPointF to, const QPen& pen);

// Paints the canvas background and its grid, then the page recording at the offset and zoom as a
// sheet with a soft shadow under it and a thin border; a page wholly outside the canvas leaves
// only the desk and the grid.
class PdPagePainter {
  public:
    PdPagePainter(std::shared_ptr<const PageRecording> recording, QPointF offset, double zoom,
                  PdImageCache* images);
    void paint(QPainter& painter, QSizeF size) const;
    // True when `old` shows another recording, offset or zoom.
    bool shouldRepaint(const PdPagePainter& old) const;

    // The spacing of the grid lines in canvas pixels at a zoom: 96 · zoom, multiplied by 5 until it
    // is at least 18.
    static double gridSpacing(double zoom);

  private:
    std::shared_ptr<const PageRecording> recording_;
    QPointF offset_;
    double zoom_ = 1;
    PdImageCache* images_ = nullptr;
};

// Paints the outline and handles of the selected element and the picked alignment points.
class PdSelectionOverlayPainter {
  public:
    PdSelectionOverlayPainter(const PdController& controller, QPointF offset, double zoom);
    void paint(QPainter& painter, QSizeF size) const;
    // Always: what it shows lives in the controller (selection, edit mode, alignment points).
    bool shouldRepaint(const PdSelectionOverlayPainter& old) const;

  private:
    const PdController* controller_;
    QPointF offset_;
    double zoom_ = 1;
};

class PdLayoutStage : public QWidget {
    Q_OBJECT

  public:
    explicit PdLayoutStage(PdController& controller, QWidget* parent = nullptr);
    ~PdLayoutStage() override;

    // --- hooks of the screen -------------------------------------------------------------------
    // Opens the action menu of an element (right click, long press).
    std::function<void(const std::string& elementId, PdPoint pagePoint)> onElementMenu;
    // Opens the editor of an element (a second tap on the selected element).
    std::function<void(const std::string& elementId, PdPoint pagePoint)> onElementTap;
    // Deletes an element (Delete or Backspace); the handler asks through the controller's
    // confirmation hook.
    std::function<void(const std::string& elementId)> onDeleteElement;
    // Takes one point of an open two-point alignment: the layer under the point (or none) and the
    // page point. Without it a press during an alignment does nothing.
    std::function<void(const std::optional<std::string>& layerId, PdPoint pagePoint)>
        onPickAlignmentPoint;

    // Decoded pictures of the page; the stage keeps its own cache until the screen hands it the
    // one the screen owns (which must outlive the stage or be replaced before it goes).
    void setImageCache(PdImageCache* cache);
    PdImageCache& imageCache();

    // --- view ----------------------------------------------------------------------------------
    // Fits the whole page into the stage with a margin of 16 pixels on its tighter side.
    void fitPage();
    // Sets the zoom keeping the page point under `focal` (default: the stage's centre) in place.
    void zoomAbout(double zoom, std::optional<QPointF> focal = std::nullopt);
    void zoomIn();
    void zoomOut();
    PdPoint viewToPage(QPointF canvasPoint) const;
    QPointF pageToView(PdPoint pagePoint) const;
    QPointF offset() const { return offset_; }
    void setOffset(QPointF offset);
    double zoom() const;

    // --- handles of the selected element, in stage pixels ----------------------------------------
    std::array<QPointF, 4> cornerHandlePoints(const PdElement& element) const;
    QPointF rotationHandlePoint(const PdElement& element) const;
    static bool hasRotationHandle(const PdElement& element);
    // "rot", a corner name, or none.
    std::optional<std::string> handleAt(const PdElement& element, QPointF canvasPoint) const;

    // --- input ---------------------------------------------------------------------------------
    // The entry points that the Qt event handlers feed; positions are stage pixels.
    void pointerDown(int pointerId, QPointF position, PdPointerKind kind,
                     Qt::MouseButton button = Qt::LeftButton);
    void pointerMove(int pointerId, QPointF position);
    void pointerUp(int pointerId, QPointF position, bool cancelled = false);
    // A wheel or two-finger scroll of `delta` pixels (y up is negative); Shift pans sideways.
    void scrollBy(QPointF position, QPointF delta, bool shift);
    // A trackpad pinch reported as one scale factor.
    void scaleBy(QPointF position, double scale);
    void panZoomStart(QPointF position);
    void panZoomUpdate(QPointF position, QPointF pan, double scale);
    void panZoomEnd();
    // Handles one key press; false when the key is not the stage's.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Whether handleKey would take the key now (so that window shortcuts leave it to the stage).
    bool wantsKey(int key, Qt::KeyboardModifiers modifiers) const;

    // --- gesture state (read by the rotation knob and by tests) -------------------------------
    PdCanvasGesture gesture() const { return gesture_; }
    int labelIndex() const { return labelIndex_; }
    const std::optional<std::string>& activeElementId() const { return activeElementId_; }
    bool moved() const { return moved_; }
    std::int64_t lastTapTime() const { return lastTapTime_; }
    QPointF lastTapPosition() const { return lastTapPosition_; }
    QSizeF lastCanvasSize() const { return lastCanvasSize_; }
    PdPageSize lastPageSize() const { return lastPageSize_; }
    QPointF grabOffset() const { return grabOffset_; }
    PdRect startRect() const { return startRect_; }
    QPointF downPosition() const { return downPosition_; }
    QPointF panStartOffset() const { return panStartOffset_; }
    std::size_t trackedPointers() const { return pointers_.size(); }
    bool longPressPending() const;

    // The page recording the stage paints (the controller's, recorded when it holds none).
    std::shared_ptr<const PageRecording> recording();

    static constexpr double kTapSlop = 8;
    static constexpr std::int64_t kLongPressMs = 550;
    static constexpr std::int64_t kDoubleTapMs = 320;
    static constexpr double kDoubleTapDistance = 30;
    static constexpr double kZoomStep = 1.25;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void onControllerChanged();
    void layoutCheck();
    void scheduleFit();
    void startPinch();
    void pinchStep();
    void tapEmpty(QPointF position);
    void cancelLongPress();
    void startLongPress(const std::string& elementId, PdPoint pagePoint);
    PdElement* elementById(const std::optional<std::string>& id);
    void select(const std::optional<std::string>& id);
    std::int64_t nowMs() const;

    PdController& controller_;
    framework::ListenerHandle controllerListener_;
    framework::ListenerHandle imageListener_;
    std::unique_ptr<PdImageCache> ownImages_;
    PdImageCache* images_ = nullptr;

    // View and automatic fit.
    QPointF offset_;
    QSizeF lastCanvasSize_{0, 0};
    bool fitted_ = false;
    PdPageSize lastPageSize_;
    bool fitScheduled_ = false;
    bool focusTaken_ = false;

    // Gesture of the press in progress.
    std::map<int, QPointF> pointers_;
    // Tracked pointer ids in the order they went down (a pinch uses the first two).
    std::vector<int> pointerOrder_;
    PdCanvasGesture gesture_ = PdCanvasGesture::none;
    QPointF downPosition_;
    QPointF panStartOffset_;
    QPointF grabOffset_;
    PdRect startRect_;
    std::string handle_;
    std::optional<std::string> activeElementId_;
    bool moved_ = false;
    bool wasSelected_ = false;
    bool longPressFired_ = false;
    bool tapOnEmpty_ = false;
    std::optional<std::string> lockedTapId_;
    bool lockedTapWasSelected_ = false;
    std::unique_ptr<PdPendingCall> longPressTimer_;
    double pinchStartDistance_ = 1;
    double pinchStartZoom_ = 1;
    PdPoint pinchFocalPage_;
    double rotationStartAngle_ = 0;
    double rotationStartDegrees_ = 0;
    int labelIndex_ = -1;
    std::int64_t lastTapTime_ = 0;
    QPointF lastTapPosition_;
    double panZoomStartZoom_ = 1;
    PdPoint panZoomFocalPage_;
    double nativeScale_ = 1;
    // Touch points Qt numbers itself; mouse presses use their own id.
    static constexpr int kMousePointer = -1;
};

// The press-and-turn button of the element inspector's rotation bar: dragging on it turns the
// element about its centre as seen on the stage; the release makes one undo step.
// Paints the rotation knob: a rounded box with a rotate-right mark in the accent colour, filled
// light blue while a turn is in progress.
class PdRotationKnobPainter {
  public:
    PdRotationKnobPainter(bool turning, QColor accent);
    void paint(QPainter& painter, QSizeF size) const;
    // True when `old` shows the other turning state or another accent colour.
    bool shouldRepaint(const PdRotationKnobPainter& old) const;

    bool turning() const { return turning_; }

  private:
    bool turning_ = false;
    QColor accent_;
};

class PdRotationKnob : public QWidget {
    Q_OBJECT

  public:
    PdRotationKnob(PdLayoutStage& stage, PdController& controller, std::string elementId,
                   QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The drag in stage pixels (the Qt handlers feed it with positions mapped to the stage).
    void beginTurn(QPointF stagePoint);
    void updateTurn(QPointF stagePoint);
    void endTurn();

    const PdRotationKnobPainter& painter() const { return painter_; }
    // How many repaints the knob asked for.
    int repaintRequests() const { return repaints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPointF centreOnStage() const;
    // Takes a painter for the current state and repaints only when it differs from the last.
    void refreshPainter();

    PdLayoutStage& stage_;
    PdController& controller_;
    std::string elementId_;
    bool turning_ = false;
    double startAngle_ = 0;
    double startDegrees_ = 0;
    PdRotationKnobPainter painter_;
    int repaints_ = 0;
};

}  // namespace quillmark::printdesk
