#pragma once
// The short usage guide that tools open from their help buttons: a bottom sheet with a white
// card (corners of 24, 10 from the window edges) holding a grab handle, the title, the steps
// as dotted rows and the button "বুঝেছি" that closes it; the card scrolls when it does not fit.
// Dragging the sheet down, a tap outside it or Escape close it too.
//
//   showHowToSheet(context, steps, title)   completes when the sheet is closed
//   buildHowToCard(steps, title)            the card alone (what the sheet shows)

#include <QString>
#include <QStringList>

#include "framework/future.h"

class QWidget;

namespace quillmark {

framework::Future<void> showHowToSheet(QWidget* context, const QStringList& steps,
                                       const QString& title);

QWidget* buildHowToCard(const QStringList& steps, const QString& title);

}  // namespace quillmark
