#pragma once
// The design template gallery: every design of the catalogue in its two groups, each card showing
// the user's own page drawn in that design. A tap applies the design to the page, saves the
// choice and closes the sheet.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "tools/print_desk/pd_controller.h"
#include "tools/print_desk/pd_templates.h"

class QGridLayout;

namespace quillmark::printdesk {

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

    bool isBusy() const { return busy_; }
    // The preview page of a design, made once while the gallery is open.
    const PdDocument& previewFor(const std::string& id);
    std::size_t previewCount() const { return previews_.size(); }
    void tap(const std::string& id);

  private:
    PdController& controller_;
    std::function<void()> close_;
    std::map<std::string, std::unique_ptr<PdDocument>> previews_;
    bool busy_ = false;
};

// Opens the gallery in a sheet over `context` (86 % of the height, dragged between 40 % and 95 %).
framework::Future<std::any> openTemplateGallery(QWidget* context, PdController& controller);

}  // namespace quillmark::printdesk
