#pragma once
// The questions Print Desk asks when a drawing arrives from another tool: which dimension lines a
// drawing that brought its own should show, and, after a sheet picture from Map Splice or the
// Rescaler, which guided step to go on with. Also the frame every Print Desk dialog is built in,
// and the yes/no question its controller asks before destructive actions.

#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QDialog;

namespace quillmark::printdesk {

struct PdDialogSpec {
    QString title;
    QString subtitle;               // empty: none
    std::function<void()> onClose;  // none: no close button in the head
    std::vector<QWidget*> body;     // stacked in a column that scrolls when too tall
    std::vector<QWidget*> actions;  // none: no action bar
    QString key;
};

// A white rounded card with the title (and subtitle) at its head, the body under it and, when
// given, a bar of equally wide action buttons separated by a thin line.
QWidget* printDeskDialog(PdDialogSpec spec, QWidget* parent);

// Sets the dimension lines of the page's main drawing: "primer", "hidden", anything else "desk";
// commits when there is a drawing and flashes what was switched on in every case.
void applyDimensionSource(PdController& controller, const std::string& value);

// The choice between Print Desk's own dimensions, the ones the drawing brought, and none;
// completes when the dialog closes (tapping outside chooses nothing).
framework::Future<void> showDimensionSourceDialog(QWidget* context, PdController& controller);

// The four guided steps after a sheet picture arrived, titled with the sending tool's name; a
// step button closes the dialog and then moves the page to that step.
framework::Future<void> showStepGuideDialog(QWidget* context, PdController& controller,
                                            const QString& sourceLabel);

// The yes/no question of Print Desk: the message over a text button "বাতিল" and a filled button
// "ঠিক আছে". The caller owns the dialog.
QDialog* printDeskConfirmDialog(const std::string& message, QWidget* parent);
// Shows the question modally over `context`; yes only for "ঠিক আছে", no when it is closed any
// other way or there is no context. Print Desk answers its controller's questions with it.
bool askPrintDeskConfirm(QWidget* context, const std::string& message);

}  // namespace quillmark::printdesk
