#pragma once
// The design template gallery: every design of the catalogue in its two groups, each card showing
// the user's own page drawn in that design. A tap applies the design to the page, saves the
// choice and closes the sheet.

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_templates.h"
#include "export/print_page/render/pd_image_cache.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QGridLayout;

namespace quillmark::printdesk {

class PdPagePreviewCanvas;

// A whole page drawn small exactly as it prints: a white sheet with a thin frame and a soft
// shadow at the page's proportion, as large as its room allows. The page is recorded the first
// time the thumbnail is painted (once per thumbnail: a rebuilt screen makes new thumbnails), and
// pictures still decoding appear as soon as `images` has them.
class PdPageThumbnail : public QWidget {
  public:
    PdPageThumbnail(std::function<const PdDocument&()> page, PdImageCache* images,
                    QWidget* parent = nullptr);
    PdPageThumbnail(const PdDocument& page, PdImageCache* images, QWidget* parent = nullptr);
    // Width over height of the page shown.
    double pageAspect() const { return aspect_; }
    // Where the sheet lies in the widget.
    QRect sheetRect() const;
    bool recorded() const { return recorded_; }
    PdPagePreviewCanvas* canvas() const { return canvas_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void record();
    std::function<const PdDocument&()> page_;
    std::shared_ptr<PdDocument> own_;
    PdImageCache* images_ = nullptr;
    PdPagePreviewCanvas* canvas_ = nullptr;
    double aspect_ = 1;
    bool recorded_ = false;
};

// What the template card shows under its thumbnail: the paper pill (the preview page's paper for
// the classic family, the template's own paper otherwise; " আড়াআড়ি" for a landscape template)
// and the variant's label (none for the classic family).
QString templateCardPaperText(const PdTemplate& tpl, const PdDocument& preview);
QString templateCardVariantText(const PdTemplate& tpl);

// One design template of the chooser: the thumbnail of a page with the design applied, its name,
// paper and variant, and a teal frame with a check mark while it is the page's design. A tap runs
// `action` (also on the chosen card); the card never applies anything itself.
class PdTemplateCard : public QPushButton {
  public:
    PdTemplateCard(const PdTemplate& tpl, std::function<const PdDocument&()> preview,
                   PdImageCache* images, bool selected, std::function<void()> action,
                   QWidget* parent = nullptr);
    bool isSelectedCard() const { return selected_; }
    PdPageThumbnail* thumbnail() const { return thumbnail_; }

  private:
    bool selected_;
    PdPageThumbnail* thumbnail_ = nullptr;
};

// Columns of the card grid for a screen width: 3 from 600 on, else 2.
int templateGalleryColumns(int screenWidth);
// Applies a design to the page with the given settings (none: the design's defaults); selection
// cleared; saved at once; the message shown.
void applyDesignTemplate(PdController& controller, const std::string& id,
                         const std::optional<PdJson>& settings);
// Applies a design as the gallery does: the page's own settings when it is the current design,
// else the design's defaults.
void chooseDesignTemplate(PdController& controller, const std::string& id);

class PdTemplateGallery : public QWidget {
  public:
    // `close` runs after a design was applied; `openDesignRequest` (optional) offers the request
    // for a design of one's own.
    PdTemplateGallery(PdController& controller, int screenWidth, std::function<void()> close,
                      std::function<void()> openDesignRequest = {}, QWidget* parent = nullptr);
    // The cards go before the picture cache they listen to.
    ~PdTemplateGallery() override;

    bool isBusy() const { return busy_; }
    // The preview page of a design, made once while the gallery is open.
    const PdDocument& previewFor(const std::string& id);
    std::size_t previewCount() const { return previews_.size(); }
    void tap(const std::string& id);

  private:
    PdController& controller_;
    std::function<void()> close_;
    std::map<std::string, std::unique_ptr<PdDocument>> previews_;
    // The decoded pictures of the previews, shared by every card.
    PdImageCache images_;
    bool busy_ = false;
};

// Opens the gallery in a sheet over `context` (86 % of the height, dragged between 40 % and 95 %).
framework::Future<std::any> openTemplateGallery(QWidget* context, PdController& controller);

}  // namespace quillmark::printdesk
