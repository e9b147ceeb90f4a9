#pragma once
// A local stand-in of the maker's web service, for running the program on a machine that has no
// service of its own: accounts that sign in with an e-mail address (or mobile number) and a
// password, registration with a verification code (told on the stand-in's own output, there is
// no mail), session renewal and logout, the user's profile, and the server records the tools
// read at start (tool status, measure defaults, app connections, page notices, release status)
// with the values of a service that restricts nothing, and a small made-up mouza map archive and
// map hub (one sample map, its thumbnail, the satellite imagery's tiles in one flat colour).
// Everything else is answered "no route", as a service that does not offer it yet. Accounts and
// tokens live in a folder of its own.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/service_stand_in/scripted_web_service.h"

namespace quillmark::stand_in {

class ServiceStandIn {
  public:
    // The account that a fresh data folder starts with.
    static constexpr const char* kDemoEmail = "demo@example.com";
    static constexpr const char* kDemoPassword = "quillmark";

    // Keeps its data in `dataFolder` (made when missing); `say` gets the lines meant for the
    // person who started it (verification codes). Listens on 127.0.0.1 at `port` (0: any).
    ServiceStandIn(QString dataFolder, std::function<void(const std::string&)> say,
                   quint16 port = 0);
    ~ServiceStandIn();
    ServiceStandIn(const ServiceStandIn&) = delete;
    ServiceStandIn& operator=(const ServiceStandIn&) = delete;

    // Where the satellite imagery's tiles are asked for under the stand-in's origin (a program
    // is pointed at them with its tile service origin).
    static constexpr const char* kImageryTiles =
        "/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/imagery/static/tile/";

    // Takes `token` as a session of the demo account (a program started with a stored session).
    void trustAccessToken(const std::string& token);

    bool listening() const { return web_.listening(); }
    std::string origin() const { return web_.origin(); }
    ScriptedWebService& web() { return web_; }
    const QString& dataFolder() const { return folder_; }

  private:
    struct Account {
        std::string name;
        std::string email;
        std::string mobile;
        std::string salt;
        std::string passwordHash;
        bool verified = false;
        std::string code;
    };

    void load();
    void save() const;
    void install();
    void installMaps();
    Account* findAccount(const std::string& identifier);
    Account* accountOfBearer(const RecordedRequest& request);
    ScriptedReply signInReply(const Account& account);
    std::string newToken(const std::string& kind, const std::string& email);

    QString folder_;
    std::function<void(const std::string&)> say_;
    ScriptedWebService web_;
    std::map<std::string, Account> accounts_;  // by e-mail address
    // token -> {kind ("access" or "refresh"), e-mail address}
    std::map<std::string, std::pair<std::string, std::string>> tokens_;
};

}  // namespace quillmark::stand_in
