#include "tools/service_stand_in/service_stand_in.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrlQuery>
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <vector>

namespace quillmark::stand_in {

namespace {

using Json = nlohmann::ordered_json;

const std::string kMain = "/wp-json/quillmark/v1/";
const std::string kCommunity = "/wp-json/quillmark-community/v1";

ScriptedReply jsonReply(int status, const Json& body) {
    return ScriptedReply::json(status, body.dump());
}

ScriptedReply errorReply(int status, const std::string& code, const std::string& message,
                         const Json& details = Json()) {
    Json error = {{"code", code}, {"message", message}};
    if (!details.is_null()) error["details"] = details;
    return jsonReply(status, Json{{"error", error}});
}

// A generated picture as a PNG reply.
ScriptedReply pngReply(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ScriptedReply reply = ScriptedReply::raw(200, png.toStdString());
    reply.headers.emplace_back("Content-Type", "image/png");
    return reply;
}

// The archive's one sample map, drawn here: a sheet of paper with its frame, a grid of plot
// lines and a few plots filled in, `width` pixels wide at 4 : 3. Made up for the stand-in; it is
// no map of any real place.
QImage sampleMapPicture(int width) {
    const int w = std::clamp(width, 64, 1200);
    const int h = w * 3 / 4;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xF7, 0xEC));
    const QColor ink(0x3B, 0x2F, 0x2F);
    const int frame = std::max(2, w / 100);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool border = x < frame || y < frame || x >= w - frame || y >= h - frame;
            const bool gridLine = (x % (w / 8) == 0) || (y % (h / 6) == 0);
            const bool plot = (x / (w / 8) + y / (h / 6)) % 5 == 0;
            if (border || gridLine) {
                image.setPixelColor(x, y, ink);
            } else if (plot) {
                image.setPixelColor(x, y, QColor(0xE8, 0xD9, 0xB0));
            }
        }
    }
    return image;
}

// The fields of a form-encoded body.
std::map<std::string, std::string> formOf(const RecordedRequest& request) {
    std::map<std::string, std::string> fields;
    QByteArray body = QByteArray::fromStdString(request.body);
    body.replace('+', ' ');
    const QUrlQuery query{QString::fromUtf8(body)};
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        fields[key.toStdString()] = value.toStdString();
    }
    return fields;
}

std::string field(const std::map<std::string, std::string>& form, const std::string& key) {
    const auto found = form.find(key);
    return found == form.end() ? std::string()
                               : QString::fromStdString(found->second).trimmed().toStdString();
}

// The longest value of each field a request may store (in bytes of UTF-8); anything longer is
// refused with 400 before anything is kept.
struct FieldBound {
    const char* name;
    std::size_t maxBytes;
};
constexpr FieldBound kFieldBounds[] = {
    {"name", 200}, {"email", 254},      {"mobile", 64},         {"password", 1024},
    {"code", 16},  {"identifier", 254}, {"refresh_token", 128},
};

// The first field of the form that is longer than its bound, or none.
std::optional<FieldBound> tooLongField(const std::map<std::string, std::string>& form) {
    for (const FieldBound& bound : kFieldBounds) {
        const auto found = form.find(bound.name);
        if (found != form.end() && found->second.size() > bound.maxBytes) return bound;
    }
    return std::nullopt;
}

ScriptedReply fieldTooLongReply(const FieldBound& bound) {
    return ScriptedReply::json(
        400, Json{{"error",
                   {{"code", "FIELD_TOO_LONG"},
                    {"message", std::string("The field \"") + bound.name + "\" is too long."},
                    {"details", {{"field", bound.name}, {"max_bytes", bound.maxBytes}}}}}}
                 .dump());
}

// The answers to a verification code the stand-in no longer takes: the code took its wrong
// guesses (a new one must be asked for), or the account took all its guesses for a while.
ScriptedReply codeEndedReply() {
    return errorReply(400, "CODE_EXPIRED", "Too many wrong codes; ask for a new code.");
}

ScriptedReply tooManyGuessesReply() {
    return errorReply(429, "TOO_MANY_ATTEMPTS", "Too many wrong codes; try again later.");
}

std::string randomHex(int bytes) {
    QByteArray raw(bytes, '\0');
    for (char& c : raw) c = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex().toStdString();
}

std::string hashOf(const std::string& salt, const std::string& password) {
    return QCryptographicHash::hash(QByteArray::fromStdString(salt + password),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Mobile numbers may come in Bengali digits; compare them in ASCII.
std::string latinDigits(const std::string& text) {
    QString out = QString::fromStdString(text);
    for (QChar& c : out) {
        if (c.unicode() >= 0x09E6 && c.unicode() <= 0x09EF)
            c = QChar(u'0' + (c.unicode() - 0x09E6));
    }
    return out.toStdString();
}

// The measure display defaults of a service that keeps the program's own.
Json measureDefaults() {
    return {{"side_annotation", "label"},
            {"label_position", "middle"},
            {"dimension_placement", "inside"},
            {"text_ft_at_16", 7.0},
            {"plot_text_ft_at_16", 7.0},
            {"dim_text_stroke", false},
            {"dim_text_stroke_color", "#ffffff"},
            {"dim_text_color", "#2563eb"},
            {"dim_line_color", "#2563eb"},
            {"label_text_color", "#111827"},
            {"line_color", "#dc2626"},
            {"line_width_scale", 1.0}};
}

// The accounts file read as far as it is whole: every record (an account of "accounts", a token
// of "tokens") that ends before the text breaks off or turns to junk is kept, the one it broke
// off in is dropped. Nested no deeper than the file the stand-in writes could ever be.
class CompleteRecords : public nlohmann::json_sax<Json> {
  public:
    Json root;

    // After a failed read: the record at the second level that was still open is dropped with
    // whatever it held; the lists above it keep their complete records.
    void dropUnfinished() {
        if (open_.size() < 3) return;
        Json& list = *open_[1];
        if (list.is_array() && !list.empty()) {
            list.erase(list.size() - 1);
        } else if (list.is_object()) {
            list.erase(keys_[1]);
        }
    }

    bool null() override { return value(Json(nullptr)); }
    bool boolean(bool b) override { return value(Json(b)); }
    bool number_integer(number_integer_t n) override { return value(Json(n)); }
    bool number_unsigned(number_unsigned_t n) override { return value(Json(n)); }
    bool number_float(number_float_t n, const string_t&) override { return value(Json(n)); }
    bool string(string_t& s) override { return value(Json(std::move(s))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return openContainer(Json::object()); }
    bool start_array(std::size_t) override { return openContainer(Json::array()); }
    bool key(string_t& value) override {
        keys_.back() = std::move(value);
        return true;
    }
    bool end_object() override { return closeContainer(); }
    bool end_array() override { return closeContainer(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    static constexpr std::size_t kMaxDepth = 8;

    Json* place(Json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[keys_.back()];
        slot = std::move(value);
        return &slot;
    }
    bool value(Json v) {
        place(std::move(v));
        return true;
    }
    bool openContainer(Json value) {
        if (open_.size() >= kMaxDepth) return false;
        Json* placed = place(std::move(value));
        open_.push_back(placed);
        keys_.emplace_back();
        return true;
    }
    bool closeContainer() {
        if (open_.empty()) return false;
        open_.pop_back();
        keys_.pop_back();
        return true;
    }

    std::vector<Json*> open_;        // the containers not yet closed, outermost first
    std::vector<std::string> keys_;  // the key each open object is at
};

}  // namespace

ServiceStandIn::ServiceStandIn(QString dataFolder, std::function<void(const std::string&)> say,
                               quint16 port)
    : clock([] { return QDateTime::currentSecsSinceEpoch(); }),
      folder_(std::move(dataFolder)),
      say_(std::move(say)),
      web_(port) {
    web_.recording = false;
    // What no client may make it hold: a request's body, the unfinished requests together, the
    // connections at once, and a connection that sends its request a byte at a time.
    web_.limits.maxBody = kMaxRequestBody;
    web_.limits.maxUnfinished = kMaxUnfinishedBodies;
    web_.limits.maxConnections = kMaxConnections;
    web_.limits.requestTimeoutMs = kRequestTimeoutMs;
    QDir().mkpath(folder_);
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!load()) {
        // The accounts stay as they are on the disk: this run signs in with the demo account
        // only and keeps nothing new.
        keepFile_ = true;
        say_("stand-in service: " + accountsPath().toStdString() +
             " could not be read; it is left as it is and nothing is saved in this run");
    }
    if (accounts_.empty()) {
        Account demo;
        demo.name = "Demo";
        demo.email = kDemoEmail;
        demo.salt = randomHex(8);
        demo.passwordHash = hashOf(demo.salt, kDemoPassword);
        demo.verified = true;
        accounts_[demo.email] = demo;
        save();
    }
    install();
}

QString ServiceStandIn::accountsPath() const {
    return folder_ + QStringLiteral("/accounts.json");
}

ServiceStandIn::~ServiceStandIn() = default;

bool ServiceStandIn::load() {
    QFile file(accountsPath());
    if (!file.exists()) return true;
    // The folder is the stand-in's own; a file far beyond what it writes is not read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxAccountsFile) return false;
    const QByteArray bytes = file.read(kMaxAccountsFile + 1);
    if (bytes.size() > kMaxAccountsFile) return false;
    file.close();

    // A record reads only when every field it has is of its type and it names its e-mail.
    const auto text = [](const Json& record, const char* key, std::string& into) {
        if (!record.contains(key)) return true;
        if (!record[key].is_string()) return false;
        into = record[key].get<std::string>();
        return true;
    };
    const auto count = [](const Json& record, const char* key, auto& into, std::uint64_t most) {
        if (!record.contains(key)) return true;
        const Json& value = record[key];
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > most) return false;
        into = static_cast<std::remove_reference_t<decltype(into)>>(value.get<std::uint64_t>());
        return true;
    };
    const auto accountOf = [&](const Json& a) -> std::optional<Account> {
        if (!a.is_object()) return std::nullopt;
        Account account;
        const bool read =
            text(a, "name", account.name) && text(a, "email", account.email) &&
            text(a, "mobile", account.mobile) && text(a, "salt", account.salt) &&
            text(a, "password_sha256", account.passwordHash) && text(a, "code", account.code) &&
            (!a.contains("verified") || a["verified"].is_boolean()) &&
            count(a, "code_guesses", account.codeGuesses, kMaxGuessesPerCode) &&
            count(a, "account_guesses", account.accountGuesses, kMaxGuessesPerAccount) &&
            count(a, "guesses_since", account.guessesSince,
                  std::uint64_t(std::numeric_limits<std::int64_t>::max()));
        if (!read || account.email.empty()) return std::nullopt;
        account.verified = a.value("verified", false);
        return account;
    };
    const auto tokenOf = [&](const Json& t) -> std::optional<Token> {
        if (!t.is_object()) return std::nullopt;
        Token token;
        if (!text(t, "kind", token.kind) || !text(t, "email", token.email) ||
            !count(t, "issued", token.issued, std::numeric_limits<std::uint64_t>::max() - 1)) {
            return std::nullopt;
        }
        return token;
    };

    CompleteRecords reader;
    const bool whole = Json::sax_parse(bytes.constData(), bytes.constData() + bytes.size(), &reader,
                                       nlohmann::json::input_format_t::json, true);
    if (!whole) reader.dropUnfinished();
    // Whatever is not read below (a record cut short, a field of the wrong type, a file of junk)
    // makes the file count as damaged: its bytes are kept aside before anything is written.
    // The reader takes a zero byte for the end of the text; whatever follows one is no JSON.
    bool damaged = !whole || !reader.root.is_object() || bytes.contains('\0');
    const Json data = reader.root.is_object() ? reader.root : Json::object();

    const Json noAccounts = Json::array();
    const Json& accounts = data.contains("accounts") ? data["accounts"] : noAccounts;
    if (!accounts.is_array()) damaged = true;
    for (const Json& a : accounts.is_array() ? accounts : noAccounts) {
        std::optional<Account> account = accountOf(a);
        if (!account) {
            damaged = true;
            continue;
        }
        accounts_[account->email] = std::move(*account);
    }
    const Json noTokens = Json::object();
    const Json& tokens = data.contains("tokens") ? data["tokens"] : noTokens;
    if (!tokens.is_object()) damaged = true;
    for (const auto& [token, owner] : (tokens.is_object() ? tokens : noTokens).items()) {
        std::optional<Token> entry = tokenOf(owner);
        if (!entry) {
            damaged = true;
            continue;
        }
        nextIssue_ = std::max(nextIssue_, entry->issued + 1);
        tokens_[token] = std::move(*entry);
    }
    if (!damaged) return true;
    keptAside_ = keepAside(bytes);
    if (keptAside_.isEmpty()) {
        accounts_.clear();
        tokens_.clear();
        return false;
    }
    say_("stand-in service: part of " + accountsPath().toStdString() +
         " could not be read; the file as it was is kept in " + keptAside_.toStdString() +
         " and the accounts that read are served");
    return true;
}

QString ServiceStandIn::keepAside(const QByteArray& bytes) const {
    const QString base = accountsPath() + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFile::exists(name); ++n) {
        if (n > 1000) return {};
        name = base + QLatin1Char('-') + QString::number(n);
    }
    QSaveFile aside(name);
    if (!aside.open(QIODevice::WriteOnly)) return {};
    aside.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (aside.write(bytes) != bytes.size() || !aside.commit()) return {};
    return name;
}

bool ServiceStandIn::save() const {
    if (keepFile_) return false;
    Json data = {{"accounts", Json::array()}, {"tokens", Json::object()}};
    for (const auto& [email, a] : accounts_) {
        data["accounts"].push_back({{"name", a.name},
                                    {"email", a.email},
                                    {"mobile", a.mobile},
                                    {"salt", a.salt},
                                    {"password_sha256", a.passwordHash},
                                    {"verified", a.verified},
                                    {"code", a.code},
                                    {"code_guesses", a.codeGuesses},
                                    {"account_guesses", a.accountGuesses},
                                    {"guesses_since", a.guessesSince}});
    }
    for (const auto& [token, owner] : tokens_) {
        data["tokens"][token] = {
            {"kind", owner.kind}, {"email", owner.email}, {"issued", owner.issued}};
    }
    const std::string text = data.dump(2);
    // Past the size it reads back, the file would not be read at the next start.
    if (qint64(text.size()) > kMaxAccountsFile) return false;
    // Written whole to a temporary name beside it and renamed over it, so the file is always
    // either the old accounts or the new ones.
    QSaveFile file(accountsPath());
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(QByteArray::fromStdString(text)) != qint64(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

ServiceStandIn::Account* ServiceStandIn::findAccount(const std::string& identifier) {
    const auto byEmail = accounts_.find(QString::fromStdString(identifier).toLower().toStdString());
    if (byEmail != accounts_.end()) return &byEmail->second;
    const std::string mobile = latinDigits(identifier);
    for (auto& [email, account] : accounts_) {
        if (!account.mobile.empty() && account.mobile == mobile) return &account;
    }
    return nullptr;
}

ServiceStandIn::Account* ServiceStandIn::accountOfBearer(const RecordedRequest& request) {
    const std::string header = request.header("authorization");
    const std::string prefix = "Bearer ";
    if (header.rfind(prefix, 0) != 0) return nullptr;
    const auto found = tokens_.find(header.substr(prefix.size()));
    if (found == tokens_.end() || found->second.kind != "access") return nullptr;
    const auto account = accounts_.find(found->second.email);
    return account == accounts_.end() ? nullptr : &account->second;
}

std::string ServiceStandIn::newToken(const std::string& kind, const std::string& email) {
    // An account keeps its newest tokens of each kind only, so signing in again and again does
    // not grow the file without end.
    std::size_t held = 0;
    auto oldest = tokens_.end();
    for (auto it = tokens_.begin(); it != tokens_.end(); ++it) {
        if (it->second.email != email || it->second.kind != kind) continue;
        ++held;
        if (oldest == tokens_.end() || it->second.issued < oldest->second.issued) oldest = it;
    }
    if (held >= kMaxTokensPerKind && oldest != tokens_.end()) tokens_.erase(oldest);
    std::string token = kind.substr(0, 1) + randomHex(16);
    tokens_[token] = Token{kind, email, nextIssue_++};
    return token;
}

ScriptedReply ServiceStandIn::signInReply(const Account& account) {
    const std::string access = newToken("access", account.email);
    const std::string refresh = newToken("refresh", account.email);
    // A session that could not be saved still holds for this run.
    save();
    return jsonReply(200, {{"access_token", access},
                           {"refresh_token", refresh},
                           {"user", {{"name", account.name}, {"email", account.email}}}});
}

bool ServiceStandIn::guessesUsedUp(Account& account) {
    if (account.accountGuesses > 0 && clock() - account.guessesSince >= kGuessWindowSeconds) {
        account.accountGuesses = 0;
    }
    return account.accountGuesses >= kMaxGuessesPerAccount;
}

ScriptedReply ServiceStandIn::notKeptReply() const {
    return errorReply(503, "STORE_UNAVAILABLE",
                      keepFile_ ? "The accounts file could not be read; nothing is saved."
                                : "The account could not be saved.");
}

void ServiceStandIn::install() {
    web_.handle("POST", kMain + "auth/login", [this](const RecordedRequest& request) {
        if (const auto bound = tooLongField(formOf(request))) return fieldTooLongReply(*bound);
        const auto form = formOf(request);
        Account* account = findAccount(field(form, "identifier"));
        const auto password = form.find("password");
        if (!account || password == form.end() ||
            hashOf(account->salt, password->second) != account->passwordHash) {
            return errorReply(401, "INVALID_CREDENTIALS", "Wrong e-mail, mobile or password.");
        }
        if (!account->verified) {
            return errorReply(403, "EMAIL_NOT_VERIFIED", "The e-mail address is not verified.",
                              Json{{"email", account->email}});
        }
        return signInReply(*account);
    });

    web_.handle("POST", kMain + "auth/register", [this](const RecordedRequest& request) {
        const auto form = formOf(request);
        if (const auto bound = tooLongField(form)) return fieldTooLongReply(*bound);
        if (keepFile_) return notKeptReply();
        if (accounts_.size() >= kMaxAccounts) {
            return errorReply(507, "TOO_MANY_ACCOUNTS", "The stand-in holds no more accounts.");
        }
        Account account;
        account.name = field(form, "name");
        account.email = QString::fromStdString(field(form, "email")).toLower().toStdString();
        account.mobile = latinDigits(field(form, "mobile"));
        const auto password = form.find("password");
        if (account.email.find('@') == std::string::npos) {
            return errorReply(400, "INVALID_EMAIL", "Invalid e-mail address.");
        }
        if (password == form.end() || password->second.size() < 8) {
            return errorReply(400, "WEAK_PASSWORD", "The password is too short.");
        }
        if (const auto existing = accounts_.find(account.email); existing != accounts_.end()) {
            if (existing->second.verified) {
                return errorReply(409, "EMAIL_EXISTS", "An account with this e-mail exists.");
            }
        }
        for (const auto& [email, other] : accounts_) {
            if (email != account.email && other.mobile == account.mobile && !other.mobile.empty()) {
                return errorReply(409, "MOBILE_EXISTS", "An account with this mobile exists.");
            }
        }
        account.salt = randomHex(8);
        account.passwordHash = hashOf(account.salt, password->second);
        account.code = std::to_string(100000 + QRandomGenerator::system()->bounded(900000));
        const auto before = accounts_.find(account.email);
        const std::optional<Account> earlier =
            before == accounts_.end() ? std::nullopt : std::optional<Account>(before->second);
        // Registering the address again gives a new code, not new guesses.
        if (earlier) {
            account.accountGuesses = earlier->accountGuesses;
            account.guessesSince = earlier->guessesSince;
        }
        accounts_[account.email] = account;
        if (!save()) {
            if (earlier) {
                accounts_[account.email] = *earlier;
            } else {
                accounts_.erase(account.email);
            }
            return notKeptReply();
        }
        say_("stand-in service: the verification code for " + account.email + " is " +
             account.code);
        return jsonReply(200, {{"email", account.email}});
    });

    web_.handle("POST", kMain + "auth/verify-email", [this](const RecordedRequest& request) {
        if (const auto bound = tooLongField(formOf(request))) return fieldTooLongReply(*bound);
        const auto form = formOf(request);
        Account* account = findAccount(field(form, "email"));
        if (!account) return errorReply(404, "USER_NOT_FOUND", "No such account.");
        if (account->verified) {
            return errorReply(409, "ALREADY_VERIFIED", "The address is already verified.");
        }
        if (guessesUsedUp(*account)) return tooManyGuessesReply();
        // A code that took its wrong guesses is over: only a new one can verify the address.
        if (account->code.empty()) return codeEndedReply();
        if (field(form, "code") != account->code) {
            if (account->accountGuesses == 0) account->guessesSince = clock();
            ++account->accountGuesses;
            ++account->codeGuesses;
            const bool accountDone = account->accountGuesses >= kMaxGuessesPerAccount;
            if (accountDone || account->codeGuesses >= kMaxGuessesPerCode) {
                account->code.clear();
                account->codeGuesses = 0;
            }
            // The guesses count even when they cannot be saved; a restart then forgets them.
            save();
            if (accountDone) return tooManyGuessesReply();
            if (account->code.empty()) return codeEndedReply();
            return errorReply(400, "INVALID_CODE", "The code does not match.");
        }
        account->verified = true;
        account->code.clear();
        account->codeGuesses = 0;
        account->accountGuesses = 0;
        return signInReply(*account);
    });

    web_.handle("POST", kMain + "auth/resend-code", [this](const RecordedRequest& request) {
        if (const auto bound = tooLongField(formOf(request))) return fieldTooLongReply(*bound);
        Account* account = findAccount(field(formOf(request), "email"));
        if (!account) return errorReply(404, "USER_NOT_FOUND", "No such account.");
        if (account->verified) {
            return errorReply(409, "ALREADY_VERIFIED", "The address is already verified.");
        }
        if (guessesUsedUp(*account)) return tooManyGuessesReply();
        account->code = std::to_string(100000 + QRandomGenerator::system()->bounded(900000));
        account->codeGuesses = 0;
        save();
        say_("stand-in service: the new verification code for " + account->email + " is " +
             account->code);
        return jsonReply(200, Json::object());
    });

    web_.handle("POST", kMain + "auth/google", [](const RecordedRequest&) {
        return errorReply(400, "GOOGLE_FAILED", "Google sign-in is not part of the stand-in.");
    });

    web_.handle("POST", kMain + "auth/refresh", [this](const RecordedRequest& request) {
        if (const auto bound = tooLongField(formOf(request))) return fieldTooLongReply(*bound);
        const auto found = tokens_.find(field(formOf(request), "refresh_token"));
        if (found == tokens_.end() || found->second.kind != "refresh") {
            return errorReply(401, "INVALID_REFRESH_TOKEN", "The session has ended.");
        }
        const std::string access = newToken("access", found->second.email);
        save();
        return jsonReply(200, {{"access_token", access}});
    });

    web_.handle("POST", kMain + "auth/logout", [this](const RecordedRequest& request) {
        if (const auto bound = tooLongField(formOf(request))) return fieldTooLongReply(*bound);
        const std::string refresh = field(formOf(request), "refresh_token");
        const auto found = tokens_.find(refresh);
        if (found != tokens_.end()) {
            const std::string email = found->second.email;
            for (auto it = tokens_.begin(); it != tokens_.end();) {
                it = it->second.email == email ? tokens_.erase(it) : std::next(it);
            }
            save();
        }
        return jsonReply(200, Json::object());
    });

    web_.handle("DELETE", kMain + "account", [this](const RecordedRequest& request) {
        Account* account = accountOfBearer(request);
        if (!account) return errorReply(401, "rest_not_logged_in", "Sign in again.");
        const std::string email = account->email;
        for (auto it = tokens_.begin(); it != tokens_.end();) {
            it = it->second.email == email ? tokens_.erase(it) : std::next(it);
        }
        accounts_.erase(email);
        save();
        return jsonReply(200, Json::object());
    });

    web_.handle("GET", "/wp-json/wp/v2/users/me", [this](const RecordedRequest& request) {
        Account* account = accountOfBearer(request);
        if (!account) return errorReply(401, "rest_not_logged_in", "Sign in again.");
        return jsonReply(
            200,
            {{"name", account->name}, {"email", account->email}, {"avatar_urls", Json::object()}});
    });

    // The server records: no tool restricted, the program's own drawing defaults, no sign-in
    // client of Google's and no map key (the program then says Google sign-in is coming and
    // uses the keyless base maps), no notices, the release allowed.
    web_.handle("GET", kMain + "tool-status", [](const RecordedRequest&) {
        return jsonReply(200, {{"tools", Json::object()}});
    });
    web_.handle("GET", kMain + "measure-defaults", [](const RecordedRequest&) {
        return jsonReply(200, {{"measure", measureDefaults()}});
    });
    web_.handle("GET", kMain + "app-connections", [](const RecordedRequest&) {
        return jsonReply(200, {{"revision", "stand-in"},
                               {"google_desktop_client_id", ""},
                               {"google_desktop_client_secret", ""},
                               {"google_web_client_id", ""}});
    });
    web_.handle("POST", kMain + "app-catalog", [](const RecordedRequest&) {
        return jsonReply(200, {{"ok", true}});
    });
    web_.handle("GET", kMain + "page-notices", [](const RecordedRequest&) {
        return jsonReply(200, {{"notices", Json::array()}});
    });
    web_.handle("GET", kMain + "app-release-status", [](const RecordedRequest&) {
        return jsonReply(200, {{"enabled", true}});
    });
    web_.handle("GET", kMain + "app-update",
                [](const RecordedRequest&) { return ScriptedReply::raw(204, ""); });

    installMaps();

    // The community's counters and lists, empty for every account.
    web_.handle("GET", kCommunity + "/notifications/summary", [](const RecordedRequest&) {
        return jsonReply(200, {{"unread_messages", 0}, {"unread_notices", 0}});
    });
    web_.handle("GET", kCommunity + "/notices", [](const RecordedRequest&) {
        return jsonReply(200, {{"notices", Json::array()}, {"unread", 0}});
    });
    web_.handle("GET", kCommunity + "/messages/threads", [](const RecordedRequest&) {
        return jsonReply(200, {{"threads", Json::array()}, {"role", "visitor"}});
    });
}

void ServiceStandIn::trustAccessToken(const std::string& token) {
    tokens_[token] = Token{"access", kDemoEmail, nextIssue_++};
}

// The mouza map archive with one division, one folder and one sample map (its record, its
// address and its thumbnail), and the map hub: its configuration, a lease for the satellite
// imagery and the imagery's tiles, each tile one flat green. Enough for the archive's browser
// and preview and for georeferencing to reach their working states; everything is made up here.
void ServiceStandIn::installMaps() {
    const std::string mouza = kMain + "mouza";
    const std::string folder = "stand-in-folder";
    const std::string mapId = "stand-in-map-1";
    web_.handle("GET", mouza + "/divisions", [](const RecordedRequest&) {
        return jsonReply(200, {{"divisions", Json::array({{{"name", "নমুনা বিভাগ"},
                                                           {"short", "নমুনা"},
                                                           {"icon", ""},
                                                           {"token", "stand-in-division"}}})},
                               {"source1_token", "stand-in-root-1"},
                               {"source3_token", "stand-in-root-3"}});
    });
    web_.handle(
        "GET", mouza + "/list-files", [this, folder, mapId](const RecordedRequest& request) {
            const QUrlQuery query{QString::fromStdString(request.query)};
            const std::string token =
                query.queryItemValue(QStringLiteral("folder"), QUrl::FullyDecoded).toStdString();
            Json files = Json::array();
            if (token == folder) {
                files.push_back({{"name", "নমুনা মৌজা — সিট ১"},
                                 {"isFolder", false},
                                 {"mimeType", "image/png"},
                                 {"modifiedTime", "2026-01-15T10:00:00Z"},
                                 {"size", 245760},
                                 {"token", mapId},
                                 {"previewUrl", origin() + "/file/d/" + mapId + "/view"}});
            } else if (token.rfind("stand-in-", 0) == 0) {
                files.push_back({{"name", "নমুনা উপজেলা"},
                                 {"isFolder", true},
                                 {"mimeType", "application/vnd.google-apps.folder"},
                                 {"modifiedTime", "2026-01-15T10:00:00Z"},
                                 {"size", nullptr},
                                 {"token", folder},
                                 {"previewUrl", nullptr}});
            }
            return jsonReply(200, {{"folder_token", token}, {"files", files}});
        });
    web_.handle("GET", mouza + "/config", [](const RecordedRequest&) {
        return jsonReply(200, {{"drive_api_keys", Json::array()}});
    });
    web_.handle("GET", mouza + "/resolve", [mapId](const RecordedRequest&) {
        return jsonReply(200, {{"id", mapId}});
    });
    // The drive's thumbnails, "?id=…&sz=w<width>".
    web_.handle("GET", "/thumbnail", [](const RecordedRequest& request) {
        const QUrlQuery query{QString::fromStdString(request.query)};
        const QString size = query.queryItemValue(QStringLiteral("sz"));
        const int width = size.startsWith(u'w') ? size.mid(1).toInt() : 800;
        return pngReply(sampleMapPicture(width));
    });

    web_.handle("GET", kMain + "map-hub/config",
                [](const RecordedRequest&) { return jsonReply(200, Json::object()); });
    web_.handle("POST", kMain + "map-hub/lease", [](const RecordedRequest&) {
        return jsonReply(200, {{"provider", "arcgis"},
                               {"ttl_seconds", 3600},
                               {"keys", {{"arcgis", "stand-in-imagery"}}},
                               {"allowance", {{"arcgis", 100000}}}});
    });
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(0x3F, 0x7D, 0x4E));
    web_.routePrefix("GET", kImageryTiles, pngReply(tile));
}

}  // namespace quillmark::stand_in
