#pragma once
// The dialogs with which the launcher refuses a tool: the notice of a build the service has
// disabled, and the dialog of a tool that is switched off or under maintenance. Also the dialog
// that tells the user a handed-in point file is not a survey file.

#include "framework/future.h"
#include "shell/registry/tool_catalog.h"

class QWidget;

namespace quillmark {

// The release-control notice, from the verdict the release control holds (the default texts
// when it holds none): the card's title or "অ্যাপ আপডেট প্রয়োজন"; the card's message (when not
// empty), else the verdict's message, else the platform's update hint; one filled button (the
// card's button text, else "ওয়েবসাইট থেকে আপডেট করুন") that opens the card's link as the
// disabled-build page does (`openUpdateLinkFrom`: a bar says where to go when nothing opens) and
// leaves the dialog open. A tap outside does not close it. Completes when the
// dialog closes; at once when `context` has no navigator.
framework::Future<void> showReleaseControlNotice(QWidget* context);

// The dialog keyed "tool-unavailable" for `entry`: the maintenance wording with a wrench when
// `maintenance`, else the switched-off wording with a crossed-out eye; one button "ঠিক আছে".
// A tap outside closes it. Completes when it closes; at once without a navigator.
framework::Future<void> showToolUnavailableDialog(QWidget* context, const ToolCatalogEntry& entry,
                                                  bool maintenance);

// Tells the user that a CSV/TXT/PTS file is not a total-station or RTK point file, with an
// example of a good file. Completes when the dialog closes.
framework::Future<void> showSurveyOpenErrorDialog(QWidget* context);

}  // namespace quillmark
