#pragma once
// Shared by the client tests: the fake web service, identification headers with known values,
// and the real network client.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fake_web_service.h"
#include "services/client/client_headers.h"
#include "services/client/qt_http_client.h"
#include "test_await.h"

namespace quillmark::testing {

inline ClientHeaders::Collaborators knownHeaderSources(std::string installationId = "inst-1") {
    ClientHeaders::Collaborators c;
    c.packageInfo = [] {
        return framework::readyFuture(std::optional<ClientHeaders::PackageInfo>(
            ClientHeaders::PackageInfo{"42", "bd.quillmark"}));
    };
    c.installationId = [installationId] { return framework::readyFuture(installationId); };
    return c;
}

// Asserts that `request` carries the installation and common identification headers.
inline void expectIdentificationHeaders(const RecordedRequest& request) {
    EXPECT_EQ(request.header("x-quillmark-installation"), "inst-1");
    EXPECT_EQ(request.header("x-quillmark-build"), "42");
    EXPECT_EQ(request.header("x-quillmark-package"), "bd.quillmark");
    EXPECT_EQ(request.header("x-quillmark-platform"), "windows");
}

}  // namespace quillmark::testing
