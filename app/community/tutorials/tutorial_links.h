#pragma once
// Opening a video (or the support chat link) outside the program. When the desktop cannot open
// it and the asking screen is still shown, a 4-second snack bar says so.

#include <QString>

#include "framework/future.h"

class QWidget;

namespace quillmark {

inline constexpr const char* kVideoOpenFailedText =
    "ভিডিওটি খোলা যায়নি। YouTube বা ব্রাউজার আছে কিনা দেখুন।";

framework::Future<void> openVideoLink(QWidget* context, const QString& url);

}  // namespace quillmark
