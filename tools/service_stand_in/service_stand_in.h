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
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/service_stand_in/scripted_web_service.h"

namespace quillmark::stand_in {

class ServiceStandIn {
  public:
    // What a client can make it hold: the body of one request, the unfinished requests of all
    // connections together, the connections open at once and the time a request may take.
    static constexpr qsizetype kMaxRequestBody = qsizetype(1) << 20;
    static constexpr qsizetype kMaxUnfinishedBodies = qsizetype(16) << 20;
    static constexpr int kMaxConnections = 256;
    static constexpr int kRequestTimeoutMs = 10000;
    // The accounts file is read up to this size and never written past it; with every field
    // bounded it holds the accounts below and their newest tokens.
    static constexpr qint64 kMaxAccountsFile = qint64(64) << 20;
    static constexpr std::size_t kMaxAccounts = 20000;
    static constexpr std::size_t kMaxTokensPerKind = 16;
    // A verification code takes this many wrong guesses; the last of them ends it, and a new
    // code must be asked for. An account takes this many wrong guesses over all its codes within
    // the window; then no code of it is taken, nor a new one sent, until the window has passed.
    // Six digits are then out of reach of guessing: a few hundred guesses a day at most.
    static constexpr int kMaxGuessesPerCode = 5;
    static constexpr int kMaxGuessesPerAccount = 20;
    static constexpr std::int64_t kGuessWindowSeconds = 3600;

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
    // Where the accounts file's bytes were kept aside at the start, because some of it could not
    // be read; empty when all of it was read.
    const QString& keptAsidePath() const { return keptAside_; }

    // The time in seconds since the epoch, for the window of the wrong guesses (the tests set
    // it to walk through the window without waiting).
    std::function<std::int64_t()> clock;

  private:
    struct Account {
        std::string name;
        std::string email;
        std::string mobile;
        std::string salt;
        std::string passwordHash;
        bool verified = false;
        std::string code;
        // Wrong guesses at the current code, and at all the account's codes since `guessesSince`
        // (seconds since the epoch) within the guess window.
        int codeGuesses = 0;
        int accountGuesses = 0;
        std::int64_t guessesSince = 0;
    };

    struct Token {
        std::string kind;   // "access" or "refresh"
        std::string email;  // whose
        std::uint64_t issued = 0;
    };

    // False when "accounts.json" is there but cannot be read and its bytes could not be kept
    // aside: it is then never written.
    bool load();
    // Copies `bytes` (the accounts file as it was) to a new file beside it; the name, or empty
    // when it could not be written.
    QString keepAside(const QByteArray& bytes) const;
    // Whether the account takes no more guesses now (its guess window is full).
    bool guessesUsedUp(Account& account);
    // Answers whether the accounts are on the disk.
    bool save() const;
    QString accountsPath() const;
    ScriptedReply notKeptReply() const;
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
    std::map<std::string, Token> tokens_;
    std::uint64_t nextIssue_ = 1;
    // The accounts file could not be read: it is left as it is.
    bool keepFile_ = false;
    QString keptAside_;
};

}  // namespace quillmark::stand_in
