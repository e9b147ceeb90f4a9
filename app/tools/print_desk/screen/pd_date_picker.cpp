#include "tools/print_desk/screen/pd_date_picker.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "export/print_page/model/pd_header_fields.h"
#include "shell/panels/calendar_dialog.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

PdDatePickerRange headerDatePickerRange(const std::string& dateIso, QDate today) {
    PdDatePickerRange range;
    range.first = QDate(1900, 1, 1);
    range.last = QDate(today.year() + 20, 1, 1);
    const QDate stored =
        QDate::fromString(QString::fromStdString(dateIso), QStringLiteral("yyyy-MM-dd"));
    range.initial = stored.isValid() ? stored : today;
    // A stored day outside the calendar's range opens on the nearest day it offers.
    range.initial = std::clamp(range.initial, range.first, range.last);
    return range;
}

framework::Future<bool> pickHeaderDate(PdController& controller, QWidget* context,
                                       PdCalendar calendar) {
    const PdDatePickerRange range =
        headerDatePickerRange(controller.document.headerText("dateIso"), QDate::currentDate());
    auto answer = calendar ? calendar(context, range.initial, range.first, range.last)
                           : showCalendarDialog(context, range.initial, range.first, range.last);
    // The context belongs to the screen that owns the controller: once it is gone, so is the
    // controller, and the answer is dropped.
    PdController* target = &controller;
    const bool hadContext = context != nullptr;
    QPointer<QWidget> guard(context);
    return answer.then([target, guard, hadContext](const std::optional<QDate>& day) {
        if (hadContext && !guard) return false;
        if (!day || !day->isValid() || target->isDisposed()) return false;
        setHeaderField(*target, "dateIso", headerDateIso(day->year(), day->month(), day->day()));
        return true;
    });
}

}  // namespace quillmark::printdesk
