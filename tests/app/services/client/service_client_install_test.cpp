// Installing the web-service client into the seams: only empty seams are filled, with the
// persistent Qt Network client and the session requests over HTTP; endpoints of the host.
#include <gtest/gtest.h>

#include "service_client_fixture.h"
#include "services/client/auth_server.h"
#include "services/client/service_client.h"
#include "services/client/service_endpoints.h"
#include "shell/app_services.h"

using namespace quillmark;
using quillmark::testing::FakeWebService;

TEST(ServiceClientInstallTest, FillsEmptySeamsAndKeepsGivenOnes) {
    FakeWebService service;
    AppServiceSeams seams;
    seams.webHost = service.origin();
    auto given = std::make_shared<UnavailableAuthServer>();
    seams.authServer = given;
    installServiceClient(seams);
    auto* http = dynamic_cast<QtHttpClient*>(seams.http.get());
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->connection(), QtHttpClient::Connection::persistent);
    EXPECT_EQ(seams.authServer, given);

    AppServiceSeams empty;
    empty.webHost = service.origin();
    installServiceClient(empty);
    EXPECT_NE(dynamic_cast<HttpAuthServer*>(empty.authServer.get()), nullptr);
}

TEST(ServiceClientInstallTest, EndpointsAreBuiltFromTheHost) {
    EXPECT_EQ(serviceEndpointOf("https://svc.test/", "auth/refresh"),
              "https://svc.test/wp-json/quillmark/v1/auth/refresh");
    EXPECT_EQ(mainNamespaceOf("https://svc.test"), "https://svc.test/wp-json/quillmark/v1/");
    appServiceSeams().webHost = "https://svc.test";
    EXPECT_EQ(serviceEndpoint("account"), "https://svc.test/wp-json/quillmark/v1/account");
}
