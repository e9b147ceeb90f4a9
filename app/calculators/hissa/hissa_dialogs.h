#pragma once
// The two small dialogs of the hissa calculator: the confirmation before something is wiped and
// the name asked before a calculation is saved.

#include <QString>
#include <optional>

#include "framework/future.h"

class QWidget;

namespace quillmark {

// A white dialog with 20-pixel corners: the title (bold), the message and two buttons, "থাক"
// (answers false) and the red "মুছে ফেলুন" (answers true); closing it otherwise answers false.
framework::Future<bool> confirmHissaAction(QWidget* context, const QString& message,
                                           const QString& title);

// The name dialog "নাম দিন": a text box with an example name as its hint and the buttons
// "বাতিল" (answers nothing) and "সেভ করুন" (answers the typed text as it is).
framework::Future<std::optional<QString>> askCalculationName(QWidget* context);

}  // namespace quillmark
