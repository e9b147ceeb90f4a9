#include "services/client/network_image.h"

#include <limits>

#include "services/client/http_client.h"
#include "services/client/remote_image_loader.h"
#include "shell/app_services.h"

namespace quillmark {

namespace {

// The community's pictures (avatars, attachment previews) come from addresses the service
// names, plain http among them; they are kept whole, asked again after a failure, and at most
// 200 stay in memory so a long session does not grow without end.
RemoteImageLoader& communityImages() {
    static auto* loader = [] {
        RemoteImageLimits limits;
        limits.allowHttp = true;
        limits.maxBytes = std::numeric_limits<std::int64_t>::max();
        limits.maxSide = std::numeric_limits<int>::max();
        limits.maxCachedImages = 200;
        limits.maxCachedBytes = std::numeric_limits<std::int64_t>::max();
        limits.failureMemory = std::chrono::milliseconds(0);
        return new RemoteImageLoader(nullptr, limits);
    }();
    return *loader;
}

}  // namespace

std::optional<QImage> cachedNetworkImage(const QString& address) {
    return communityImages().cached(address);
}

framework::Future<std::optional<QImage>> loadNetworkImage(const QString& address) {
    AppServiceSeams& seams = appServiceSeams();
    if (!seams.http) seams.http = std::make_shared<UnavailableHttpClient>();
    RemoteImageLoader& loader = communityImages();
    // The app's network client may have been replaced since the last picture.
    loader.setHttpClient(seams.http);
    return loader.fetch(address).then([](const RemoteImageResult& result) {
        return result.ok() ? std::optional<QImage>(result.image) : std::optional<QImage>();
    });
}

}  // namespace quillmark
