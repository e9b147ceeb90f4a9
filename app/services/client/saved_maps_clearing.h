#pragma once
// The user's clearing of the saved map tiles from the map settings card: the confirmation dialog
// and the action behind the card's clearing button, with its cooldown message.

#include "framework/future.h"

class QWidget;

namespace quillmark {

class MapHubService;

// "কিছুক্ষণ আগেই মুছেছেন। একটু পরে আবার মুছতে পারবেন।"
extern const char* const kSavedMapsTooSoonMessage;
// "জমানো ম্যাপ মুছে ফেলা হয়েছে"
extern const char* const kSavedMapsClearedMessage;

// The confirmation dialog over the navigator of `context`: true only for "মুছুন"
// ("map-storage-confirm"); "থাক" ("map-storage-cancel") and a dismissal answer false.
framework::Future<bool> confirmClearSavedMapsDialog(QWidget* context);

// The clearing button's action: during the cooldown only the cooldown toast; else the dialog,
// and after "মুছুন" the clearing and its toast. Toasts are shown only while `context` is shown.
framework::Future<void> confirmClearSavedMaps(QWidget* context, MapHubService& hub);

}  // namespace quillmark
