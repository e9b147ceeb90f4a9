/*
 * Each address grows from the one before: host with namespace path, then a slash, then the given
 * path, with the web host read from the seams at every call.
 */
#include "services/client/service_endpoints.h"

#include "shell/app_services.h"

namespace quillmark {

std::string mainNamespaceOf(std::string_view host) {
    return serviceAddress(host, kMainNamespacePath) + "/";
}

std::string serviceEndpointOf(std::string_view host, std::string_view path) {
    std::string address = mainNamespaceOf(host);
    address += path;
    return address;
}

std::string serviceEndpoint(std::string_view path) {
    return serviceEndpointOf(appServiceSeams().webHost, path);
}

}  // namespace quillmark
