#pragma once
// Small widget helpers of the Map Splice page.

#include <QLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/kits/kit_style.h"

namespace quillmark::sheets {

// A push button with a key that runs `onTap` when clicked.
QPushButton* spliceKeyedButton(const QString& text, const QString& key,
                               std::function<void()> onTap);

using kit::retireLayoutItems;
using kit::retireWidget;
using kit::showLayoutItems;

}  // namespace quillmark::sheets
