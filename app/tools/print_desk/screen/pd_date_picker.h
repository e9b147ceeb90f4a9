#pragma once
// The header date of a Print Desk page chosen from a calendar: the calendar opens on the stored
// date (or today) between 1 January 1900 and 1 January twenty years on, and the chosen day is
// stored as the header's "dateIso" in one undo step.

#include <QDate>
#include <functional>
#include <optional>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QWidget;

namespace quillmark::printdesk {

// The calendar the picker opens; answers none when dismissed.
using PdCalendar = std::function<framework::Future<std::optional<QDate>>(
    QWidget* context, QDate initial, QDate first, QDate last)>;

// What the calendar is opened with for a stored "dateIso" text and today.
struct PdDatePickerRange {
    QDate first;
    QDate initial;
    QDate last;
};
PdDatePickerRange headerDatePickerRange(const std::string& dateIso, QDate today);

// Opens the calendar (the app's calendar dialog unless `calendar` is given) and stores
// the chosen day; a dismissed calendar changes nothing. `context` must live as long as the
// controller (the screen's own widget). Answers whether a day was stored.
framework::Future<bool> pickHeaderDate(PdController& controller, QWidget* context,
                                       PdCalendar calendar = {});

}  // namespace quillmark::printdesk
