#pragma once
// How the Print Desk editor turns a selection into panels: which element counts as selected for
// object operations and shows the canvas handles, the guided step of an element's zone, the
// settings panel of narrow windows, and the small element predicates the step panel shares.

#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_qr.h"
#include "tools/print_desk/print_page_names.h"

class QScrollArea;

namespace quillmark::printdesk {

class PdLayoutStage;

// A window is wide from this width on: the settings stand beside the page.
inline constexpr int kPdWideFrom = 768;
inline constexpr int kPdSidePanelWidth = 360;

// ---- selection ----
PdElement* selectedElement(PdController& controller);
// The selected element when it is a picture ("image" or "drawing") of the body.
PdElement* selectedObject(PdController& controller);
// The selected object while edit mode is on, no two-point alignment runs, and it is neither locked
// nor hidden.
PdElement* handleTarget(PdController& controller);
// The selected element when it is a body text added as an annotation.
PdElement* selectedBodyAnnotation(PdController& controller);
// Selects the element (or nothing) and redraws; no undo step and no autosave.
void selectElement(PdController& controller, std::optional<std::string> id);

// ---- element predicates ----
bool isFreeformVectorElement(const PdElement& element);
// The body pictures, higher "z" first (missing or zero "z" counts as 10; ties keep list order).
std::vector<PdElement*> drawingLayers(PdDocument& document);

// The guided step of an element's zone: header 2, footer 3, anything else 1.
int stepForZone(const PdElement& element);
// Long-pressed body elements other than boxes open the properties sheet.
bool opensPropertiesSheet(const PdElement& element);
// The element's "presetKey" when it is a text.
std::optional<std::string> presetKeyOf(const PdElement& element);
// No payload text and no own picture.
bool isQrSpecEmpty(const PdQrSpec& spec);

// ---- the settings panel of narrow windows ----
// A dimmed backdrop over the editor with, at the bottom, a panel at most 78 % of the height tall:
// the title "সেটিংস" with the button "বন্ধ করুন", the step chips and the settings content. A tap on
// the backdrop or the close button runs `onClose`.
class PdNarrowSettingsPanel : public QWidget {
  public:
    PdNarrowSettingsPanel(std::function<void()> onClose, QWidget* parent = nullptr);
    // Replaces the chips and the content (the panel keeps its scroll position).
    void setContent(QWidget* chips, QWidget* content);
    QFrame* sheet() const { return sheet_; }
    QScrollArea* scroll() const { return scroll_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void placeSheet();
    std::function<void()> onClose_;
    QFrame* sheet_ = nullptr;
    QWidget* chipsHolder_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace quillmark::printdesk
