#pragma once
// The Map Scrubber screen: the header with undo, redo and help, the step bar, the body (the cards
// in one scrolling list, with the preview pinned above it once a job is open) and the bottom
// action bar. The state is ScrScreen; this is its widget and the view that builds its parts.

#include <QObject>
#include <QPointer>

#include "framework/screen.h"
#include "tools/map_scrubber/scr_screen_state.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {
class PressableCard;
class ToolIconButton;
class ToolPrimaryButton;
}  // namespace quillmark

namespace quillmark::mapscrubber {

class ScrFormatCard;
class ScrDropZone;
class ScrFileCard;
class ScrPagesCard;
class ScrOutputCard;
class ScrDownloadCard;
class ScrPreviewPanel;

// The steps' texts, in order.
inline constexpr const char* kScrStepLabels[] = {"ধরন বাছুন", "ফাইল দিন", "প্রসেস ও ডাউনলোড"};

// The widgets of the screen, built once and refreshed from the state on every build.
class ScrScreenView : public QObject {
  public:
    ScrScreenView(ScrScreen& state, QWidget* screen);
    void refresh();
    // Scrolls the controls list to its top (320 ms, ease-out).
    void scrollControlsToTop();
    QScrollArea* controls() const { return scroll_; }
    ScrPreviewPanel* preview() const { return preview_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void arrange(bool withJob);
    void sizePreview();

    ScrScreen& state_;
    QWidget* screen_;
    ToolIconButton* undo_ = nullptr;
    ToolIconButton* redo_ = nullptr;
    std::vector<QWidget*> steps_;
    QWidget* body_ = nullptr;
    QVBoxLayout* pinned_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    ScrFormatCard* format_ = nullptr;
    ScrDropZone* drop_ = nullptr;
    ScrFileCard* file_ = nullptr;
    ScrPagesCard* pages_ = nullptr;
    ScrOutputCard* output_ = nullptr;
    ScrDownloadCard* download_ = nullptr;
    ScrPreviewPanel* preview_ = nullptr;
    PressableCard* controlsTile_ = nullptr;
    PressableCard* compareTile_ = nullptr;
    PressableCard* primerTile_ = nullptr;
    ToolPrimaryButton* downloadButton_ = nullptr;
    std::optional<bool> arrangedWithJob_;
    bool restoringScroll_ = false;
};

class MapScrubberScreen : public framework::Screen {
  public:
    explicit MapScrubberScreen(ScrScreenOptions options = {}, QWidget* parent = nullptr);
    ScrScreen* scrubberState() const { return stateAs<ScrScreen>(); }
};

}  // namespace quillmark::mapscrubber
