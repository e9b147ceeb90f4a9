#pragma once
// The bar at the top of the expert pages: a back arrow that pops the page, and the title.

#include <QString>
#include <QWidget>

namespace quillmark::experts {

// `titleKey` keys the title label; `trailing` (may be null) sits at the end of the bar. A page
// that is a section of the home shell has no back arrow.
QWidget* expertPageBar(QWidget* page, const QString& title, const QString& titleKey,
                       QWidget* trailing = nullptr, bool withBack = true);

// Paints `page` in the page background of the theme.
void fillPageBackground(QWidget* page);

}  // namespace quillmark::experts
