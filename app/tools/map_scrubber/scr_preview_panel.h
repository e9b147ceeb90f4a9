#pragma once
// The preview panel of the Map Scrubber (the page as the recipe cleans it, with zoom, pan and the
// before/after divider, and the screen's progress and error cards over it) and the download card.

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "framework/listenable.h"
#include "tools/map_scrubber/scr_cards.h"
#include "tools/map_scrubber/scr_cleaned_tiles.h"

namespace quillmark {
class ToolPrimaryButton;
class ToolSecondaryButton;
}  // namespace quillmark

namespace quillmark::mapscrubber {

// Paints the open page: a shadow, the white page, then the cleaned view, or with compare the
// uncleaned page left of the divider and the cleaned page right of it, with an accent line.
class ScrPreviewCanvas : public QWidget {
  public:
    ScrPreviewCanvas(ScrScreen& screen, QWidget* parent);
    // The page rectangle in the canvas.
    QRectF pageRect() const;
    int paintCount() const { return paints_; }
    // Repaints when the job, the recipe, the zoom, the offset, the compare mode or the divider
    // differ from the last paint's (new tiles repaint through the preview revision).
    void repaintIfChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void paintUncleaned(QPainter& painter, const QRectF& page, const QRectF& visible);
    void paintCleaned(QPainter& painter, const QRectF& page, const QRectF& visible);
    // The pixels as an image; `keep` converts the cleaned page once and keeps it.
    QImage imageOf(const mapfolders::ScrImagePtr& image, bool keep = true);
    void paintCleanedTiles(QPainter& painter, const QRectF& page, const QRectF& visible);

    ScrScreen& screen_;
    framework::ListenerHandle revision_;
    // The last converted pixels, by the buffer they came from.
    const void* cleanedKey_ = nullptr;
    QImage cleaned_;
    const void* baseKey_ = nullptr;
    QImage base_;
    // The sharp tiles of the current job: its renderer and the order its tiles were cached in.
    std::weak_ptr<mapfolders::ScrPreview> tilesJob_;
    ScrTileRenderer tileRenderer_;
    std::shared_ptr<ScrTileCacheOrder> tileOrder_;
    std::string signature_;
    double pinchScale_ = 1;
    // A touch pinch is under way: the pointer moves made from its first finger do not pan.
    bool pinching_ = false;
    bool dragRestarts_ = false;
    int paints_ = 0;
};

class ScrPreviewPanel : public QWidget {
  public:
    ScrPreviewPanel(ScrScreen& screen, QWidget* parent);
    void refresh();
    ScrPreviewCanvas* canvas() const { return canvas_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeOverlays();

    ScrScreen& screen_;
    KitText* title_;
    KitText* status_;
    QWidget* zoomGroup_;
    KitText* zoomText_;
    QWidget* area_;
    ScrPreviewCanvas* canvas_;
    QWidget* empty_;
    QWidget* error_;
    KitText* errorText_;
    QWidget* progress_;
    QWidget* progressCard_;
    KitText* progressTitle_;
    KitText* progressDetail_;
    QWidget* progressBar_;
    KitText* progressPercent_;
    QWidget* before_;
    QWidget* after_;
    QWidget* divider_;
    KitText* footerSize_;
    KitText* footerDpi_;
    KitText* footerPage_;
    double dividerPressX_ = 0;
    // Where a press on the divider's band began and what its drag turned out to be.
    enum class DividerDrag { undecided, divider, pan };
    QPointF dividerPress_;
    DividerDrag dividerDrag_ = DividerDrag::undecided;
};

class ScrDownloadCard : public ScrStateCard {
  public:
    ScrDownloadCard(ScrScreen& screen, QWidget* parent);
    void refresh() override;

  private:
    ToolPrimaryButton* main_;
    QWidget* allHolder_;
    ToolSecondaryButton* all_ = nullptr;
    QString allLabel_;
    QWidget* quality_;
    std::vector<PressableCard*> qualityChips_;
};

}  // namespace quillmark::mapscrubber
