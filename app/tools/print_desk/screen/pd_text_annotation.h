#pragma once
// The editor card of the selected body text annotation in the body step: its text, type style,
// colours, background, opacity, stacking, copy, centring and deletion. Every operation acts on
// the selected annotation and does nothing without one.

#include <QFrame>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// The font list every annotation is written with.
inline constexpr const char* kAnnotationFontFamily = "SolaimanLipi, Arial, sans-serif";

// Stores a key of the annotation; edits of one key of one annotation fold into one undo step
// within the merge window.
void setAnnotationProperty(PdController& controller, const std::string& key, const PdJson& value);
// true unless it was true, then false; its own undo step.
void toggleAnnotationFlag(PdController& controller, const std::string& key);
// Above ("front") or below (anything else) every body element, texts, tables and pictures alike;
// 10 always takes part.
void moveAnnotationToFrontOrBack(PdController& controller, const std::string& direction);
// Centres the annotation across the page, to a whole unit.
void centerAnnotationHorizontally(PdController& controller);

class PdAnnotationEditor : public QFrame {
  public:
    explicit PdAnnotationEditor(PdController& controller, QWidget* parent = nullptr);
};

}  // namespace quillmark::printdesk
