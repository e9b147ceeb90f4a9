#pragma once
// Pictures from the web for the community screens (avatars, attachment previews): fetched once
// through the app's network client and kept in memory for the run, so a picture seen before
// shows at once.

#include <QImage>
#include <QString>
#include <optional>

#include "framework/future.h"

namespace quillmark {

// The decoded picture when it is in memory already.
std::optional<QImage> cachedNetworkImage(const QString& address);
// Fetches and decodes the picture; none when the address is not http(s), the exchange fails or
// the bytes are no picture. Never fails.
framework::Future<std::optional<QImage>> loadNetworkImage(const QString& address);

}  // namespace quillmark
