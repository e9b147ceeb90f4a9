#pragma once
// A stand-in for the identity provider of the desktop Google sign-in, on 127.0.0.1: the test's
// "browser" asks it to authorise (it issues a one-time code bound to the client, the redirect
// address and the PKCE challenge of the authorisation address), and its token endpoint
// ("POST /token") answers an ID token only when the code, client, redirect address and the
// verifier (whose SHA-256, base64url, must equal the challenge) all match. Every token request
// is recorded; the answer can be held back, or replaced by a scripted one.

#include <QByteArray>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/account_hub/loopback_server.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::testing {

class FakeGoogleProvider {
  public:
    struct Grant {
        std::string clientId;
        std::string redirectUri;
        std::string challenge;
        std::string method;
    };

    FakeGoogleProvider() {
        ensureCoreApp();
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    }
    ~FakeGoogleProvider() {
        for (const auto& socket : sockets_) {
            if (socket) socket->abort();
        }
    }

    std::string origin() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort());
    }
    std::string authorizationEndpoint() const { return origin() + "/o/auth?hd=example"; }
    std::string tokenEndpoint() const { return origin() + "/token"; }

    // What the provider's authorisation page does when the user picks an account: reads the
    // authorisation address and issues a code for it. Answers the query parameters it read.
    std::map<std::string, std::string> authorize(const std::string& authorizationUrl,
                                                 const std::string& code) {
        const QUrlQuery query(QUrl(QString::fromStdString(authorizationUrl)));
        std::map<std::string, std::string> params;
        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
            params[name.toStdString()] = value.toStdString();
        }
        grants_[code] = Grant{params["client_id"], params["redirect_uri"], params["code_challenge"],
                              params["code_challenge_method"]};
        return params;
    }
    // Issues a code for an explicit grant (a challenge the program never sent, for example).
    void grant(const std::string& code, Grant grant) { grants_[code] = std::move(grant); }

    std::string idToken = "header.payload.signature";
    // Replaces the answer of the next token requests when set.
    std::optional<ScriptedReply> scripted;
    // While set, token requests get no answer until `release`.
    bool hold = false;
    std::vector<RecordedRequest> tokenRequests;

    void release() {
        hold = false;
        for (auto& [socket, request] : held_) {
            if (socket) answer(socket, request);
        }
        held_.clear();
    }

  private:
    void accept() {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            sockets_.emplace_back(socket);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                RecordedRequest request;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0).toStdString();
                request.path = first.value(1).toStdString();
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0) continue;
                    request.headers[line.left(colon).trimmed().toLower().toStdString()] =
                        line.mid(colon + 1).trimmed().toStdString();
                }
                const qsizetype length =
                    QByteArray::fromStdString(request.header("content-length")).toLongLong();
                if (buffer->size() < end + 4 + length) return;
                request.body = buffer->mid(end + 4, length).toStdString();
                buffer->clear();
                tokenRequests.push_back(request);
                if (hold) {
                    held_.emplace_back(socket, request);
                } else {
                    answer(socket, request);
                }
            });
        }
    }

    ScriptedReply decide(const RecordedRequest& request) {
        if (scripted) return *scripted;
        if (request.method != "POST" || request.path != "/token") {
            return ScriptedReply::raw(404, "");
        }
        std::map<std::string, std::string> form;
        for (const auto& [name, value] : decodeFormQuery(request.body)) form[name] = value;
        const auto invalid = [] {
            return ScriptedReply::json(400, R"({"error":"invalid_grant"})");
        };
        const auto found = grants_.find(form["code"]);
        if (form["grant_type"] != "authorization_code" || found == grants_.end()) return invalid();
        const Grant grant = found->second;
        grants_.erase(found);  // a code is good once
        if (form["client_id"] != grant.clientId || form["redirect_uri"] != grant.redirectUri ||
            grant.method != "S256") {
            return invalid();
        }
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray::fromStdString(form["code_verifier"]), QCryptographicHash::Sha256);
        const std::string expected =
            digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                .toStdString();
        if (form["code_verifier"].empty() || expected != grant.challenge) return invalid();
        return ScriptedReply::json(200, R"({"access_token":"ya29.x","id_token":")" + idToken +
                                            R"(","token_type":"Bearer"})");
    }

    void answer(QTcpSocket* socket, const RecordedRequest& request) {
        const ScriptedReply reply = decide(request);
        if (reply.kind == ScriptedReply::Kind::hang) return;
        if (reply.kind == ScriptedReply::Kind::drop) {
            socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        out += "Content-Length: " + QByteArray::number(qsizetype(reply.body.size())) + "\r\n";
        for (const auto& [name, value] : reply.headers) {
            out +=
                QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
        }
        out += "Connection: close\r\n\r\n";
        out += QByteArray::fromStdString(reply.body);
        socket->write(out);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::vector<QPointer<QTcpSocket>> sockets_;
    std::map<std::string, Grant> grants_;
    std::vector<std::pair<QPointer<QTcpSocket>, RecordedRequest>> held_;
};

}  // namespace quillmark::testing
