#pragma once
// The line icons of the settings sheet that the other Freeform icon sets do not draw: the tune
// mark of the sheet's header and the closed and open padlocks of the lock chips.

#include <QColor>
#include <QIcon>

namespace quillmark::freeform {

enum class SettingsGlyph { tune, lockClosed, lockOpen };

// A square icon of `glyph` stroked in `color`.
QIcon settingsIcon(SettingsGlyph glyph, const QColor& color);

}  // namespace quillmark::freeform
