#pragma once
// Map Splice's message dialog: the sheet tools' titled message under the tool's own title.

#include <QString>
#include <QWidget>

#include "framework/future.h"

namespace quillmark::sheets {

// "ম্যাপ স্প্লাইস" over the text and one "ঠিক আছে"; completes when it closes.
framework::Future<void> showSheetToolMessage(QWidget* context, const QString& text);

}  // namespace quillmark::sheets
