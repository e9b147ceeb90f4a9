#pragma once
// Small widget helpers of the Map Splice page.

#include <QLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

namespace quillmark::sheets {

// A push button with a key that runs `onTap` when clicked.
QPushButton* spliceKeyedButton(const QString& text, const QString& key,
                               std::function<void()> onTap);

// Takes a widget out of the page at once (hidden, its keys and those of its children cleared)
// and deletes it later, so a rebuilt control is never confused with the one it replaces.
void retireWidget(QWidget* widget);
// Retires every widget of the layout and empties it.
void retireLayoutItems(QLayout* layout);

}  // namespace quillmark::sheets
