#pragma once
// Custom labels: free texts on the body that may follow a plot set, a map picture or a table.
// A link is kept as two fractions of the object's size ("linkX", "linkY"), so that a moved or
// resized object carries its label to the same relative spot. The sheet sets the label's colour
// and the object it follows, and offers its deletion.

#include <QString>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QWidget;

namespace quillmark::printdesk {

// "customLabel" is true.
bool isCustomLabel(const PdElement& element);
// A custom label or a plot's own label text ("plot-label-…"): both are handled as custom labels.
bool actsAsCustomLabel(const PdElement& element);

// The body drawings, pictures and tables other than the label, in page order.
std::vector<const PdElement*> linkCandidates(const PdController& controller,
                                             const std::string& labelId);
// How the sheet names a candidate: its file name, else its layer kind, else "প্লট সেট" for a
// drawing, "প্লটের ছক" for a table, else "অবজেক্ট " and its 1-based place among the candidates.
QString linkCandidateName(const PdElement& candidate, int position);

// Computes the label's link fractions from where it and its object stand now; a label whose
// object is gone or has no size loses its link.
void relinkCustomLabel(PdDocument& page, PdElement& label);
// Moves every custom label linked to the object to its place relative to the object. No commit.
void followLinkedLabels(PdDocument& page, const PdElement& object);
// After a change of the selected body picture or drawing: its labels follow; then one commit.
void afterObjectEdit(PdController& controller);

// Writes the sheet's answer: marks the label custom, sets its colour and link (fractions from the
// current places, or none when standing alone), commits and reports.
void applyCustomLabel(PdController& controller, const std::string& labelId,
                      const std::string& colour, const std::string& linkedId);

// What the sheet opens with.
struct PdCustomLabelSheetStart {
    QString colour;    // the label's "#RRGGBB", else "#111827"
    QString linkedId;  // empty when standing alone or the object is no candidate any more
    // (id, name) pairs: standing alone first, then the candidates.
    std::vector<std::pair<QString, QString>> options;
};
std::optional<PdCustomLabelSheetStart> customLabelSheetStart(const PdController& controller,
                                                             const std::string& labelId);

// Selects the label and shows the sheet over `context`'s page, inside the window; a tap beside it
// or its close button closes it without a change. Completes when it is closed. Nothing opens for
// a label that is gone.
framework::Future<void> openCustomLabelSheet(QWidget* context, PdController& controller,
                                             const std::string& labelId);

}  // namespace quillmark::printdesk
