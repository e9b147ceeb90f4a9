#pragma once
// The one-time offer to switch on push notifications.

#include "framework/future.h"

class QWidget;

namespace quillmark {

// Shows the offer over the navigator of `context` (key "push-offer-dialog"): true when the user
// allows notifications, false for "এখন নয়" or any other way of closing it.
framework::Future<bool> showNotificationOffer(QWidget* context);

}  // namespace quillmark
