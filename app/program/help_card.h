#pragma once
// The getting-started help card: three steps to begin, a tip about pinning, and a button that
// asks the support chat for help. A bottom sheet on compact windows, a dialog elsewhere.

#include <QWidget>
#include <functional>

#include "framework/future.h"

namespace quillmark {

// The card's texts.
QString helpCardTitle();
QString helpCardText();

// The card's content; `onSupport` runs with the pressed button when "সহায়তা নিন" is pressed.
QWidget* buildHelpCard(QWidget* parent, std::function<void(QWidget* button)> onSupport);

// Shows the help card; completes when it is closed. "সহায়তা নিন" closes the card first and then
// opens the support chat (`openSupport`, default: the app's support chat) from `context`.
framework::Future<void> openHelpCard(
    QWidget* context, std::function<framework::Future<void>(QWidget*)> openSupport = {});

}  // namespace quillmark
