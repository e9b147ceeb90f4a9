#pragma once
// Where the app-wide services reach the maker's web service: the service's web host (a setting)
// followed by a fixed path.

#include <string>
#include <string_view>

namespace quillmark {

inline constexpr std::string_view kMainNamespacePath = "/wp-json/quillmark/v1";
inline constexpr std::string_view kCommunityPath = "/wp-json/quillmark-community/v1";
inline constexpr std::string_view kDirectoryPath = "/wp-json/quillmark-directory/v1";
inline constexpr std::string_view kAppConnectionsPath = "/wp-json/quillmark/v1/app-connections";
inline constexpr std::string_view kMapHubPath = "/wp-json/quillmark/v1/map-hub";
// The mobile app's download page on the maker's web site.
inline constexpr std::string_view kMobileAppDownloadPath = "/app-download/";
inline constexpr std::string_view kUserProfilePath = "/wp-json/wp/v2/users/me";

// `host` (scheme and host, a trailing slash dropped) followed by `path`.
std::string serviceAddress(std::string_view host, std::string_view path);

// The main namespace with its trailing slash: host + "/wp-json/quillmark/v1/".
std::string mainNamespaceOf(std::string_view host);
// host + "/wp-json/quillmark/v1/" + `path` (given without a leading slash, e.g. "auth/refresh").
std::string serviceEndpointOf(std::string_view host, std::string_view path);
// The same for the web host of the app-wide settings.
std::string serviceEndpoint(std::string_view path);

}  // namespace quillmark
