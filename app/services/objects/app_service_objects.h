#pragma once
// The app-wide service objects: one of each per process, created on first use from the
// process-wide seams (shell/app_services.h) and never destroyed (sign-out resets their per-user
// state instead). The seams are filled before the first of them is used; an empty seam takes its
// default, which cannot reach the service.

#include "shell/seams/auth_session.h"

namespace quillmark {

class AppConnectionsService;
class CommunityRestClient;
class MapHubService;
class PushRegistration;
class SessionService;
class SimpleRestClient;
class TileCache;
class UpdateChecker;

SimpleRestClient& simpleRestClient();
CommunityRestClient& communityRestClient();
AppConnectionsService& appConnectionsService();
PushRegistration& pushRegistration();
MapHubService& mapHubService();
TileCache& tileCache();
SessionService& sessionService();
UpdateChecker& updateChecker();

// The stored session, through the session service.
SessionLoader appSessionLoader();

}  // namespace quillmark
