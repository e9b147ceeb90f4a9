// The update check against the fake service: the manifest request and its lenient reading, the
// trust rules of installer links, the available/required decision and the recorded check time.
#include "services/updates/update_checker.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "services/client/qt_http_client.h"
#include "shell/seams/service_files.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

// 64 lower-case hex digits, the only form the trust check accepts. The manifest sample below
// carries the same digest in upper case.
constexpr const char* kSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// An entry that passes every trust rule, used as the starting point for breaking one rule at a
// time. The package is left at its default, which therefore has to be the accepted one.
WindowsUpdateEntry trustedEntry() {
    WindowsUpdateEntry entry;
    entry.url = "https://quillmark.example/downloads/Quillmark-Setup-120.exe";
    entry.sha256 = kSha;
    entry.size = 50'000'000;
    entry.versionCode = 120;
    return entry;
}

// The app entry is a decoy: code 999 and required would produce a mandatory offer if the decision
// ever looked at it. A null argument leaves the "windows" key out altogether instead of writing a
// null.
Json manifestWith(Json windows) {
    Json answer = {{"app", {{"version", "2.0"}, {"version_code", 999}, {"required", true}}}};
    if (!windows.is_null()) answer["windows"] = std::move(windows);
    return answer;
}

// The digest is upper case with blanks around it, so an entry made from this is trusted only if
// the reader trims and lowers it first. The host decides trust as well: it must be the one the
// checker was given.
Json trustedWindowsJson(const std::string& host, std::int64_t code = 120) {
    return {
        {"package", "com.quillmark.windows"},
        {"version_name", "1.2.0"},
        {"version_code", code},
        {"url", "https://" + host + "/downloads/Quillmark-Setup-" + std::to_string(code) + ".exe"},
        {"sha256", std::string("  ") +
                       "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"
                       "0123456789ABCDEF" +
                       " "},
        {"size", 1234},
        {"mandatory", true},
        {"changelog", "• এক • দুই"},
        {"updated_date", "2025-03-01"}};
}

// The callback given to the checker captures this object, so the Fixture must outlive the checker.
// It touches no process-wide holders; its state is the fake service, the folder and the build.
struct Fixture {
    FakeWebService service;
    QTemporaryDir dir;
    std::string build = "100";

    ServiceUpdateChecker checker() {
        ServiceUpdateChecker::Collaborators c;
        c.webHost = service.origin();
        c.http = std::make_shared<QtHttpClient>();
        c.packageInfo = [this] {
            // The build comes first in this type and the package second. Both are text, so
            // swapping them would still compile.
            return framework::readyFuture(std::optional<ClientHeaders::PackageInfo>(
                ClientHeaders::PackageInfo{build, "com.quillmark.windows"}));
        };
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        // 2025-03-01 10:20:30.123456 UTC.
        c.clock = [] { return SystemTime(std::chrono::microseconds(1740824430123456LL)); };
        // The clock above is fixed, so the recorded check time can be compared exactly. The
        // checker is returned by value, and the tests keep it in a local until its future
        // completes.
        return ServiceUpdateChecker(std::move(c));
    }
    std::string stateFile() const { return dir.path().toStdString() + "/update_state.json"; }
};

}  // namespace

// Fractions are cut towards zero, so 120.9 gives 120 and -3.7 gives -3. Text counts only when all
// of it is a whole number, so "12a" gives 0. 1e300 does not fit 64 bits and also gives 0. 65536
// passes here, because the limit on version codes belongs to the trust check.
TEST(ReadManifestInt, ReadsNumbersAndTextLeniently) {
    const std::vector<std::pair<const char*, std::int64_t>> cases = {
        {"120", 120}, {"\"120\"", 120}, {"120.9", 120}, {"-3.7", -3},
        {"true", 0},  {"null", 0},      {"[1]", 0},     {"\"12a\"", 0},
        {"\"\"", 0},  {"\"-7\"", -7},   {"1e300", 0},   {"65536", 65536},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readManifestInt(Json::parse(text)), expected) << text;
}

TEST(ParseUpdateManifest, ReadsEntriesWithDefaultsAndRefusesWrongTextTypes) {
    // Numbers are read leniently but flags are not: "31" as text becomes 31, while "true" as text
    // stays false, so a mistyped flag never makes an update mandatory. The missing package gets
    // the Windows default, and 7.5 is cut to 7.
    const auto manifest = parseUpdateManifest(Json::parse(R"({
        "app": {"version": "3.1", "version_code": "31", "required": "true", "apk_size": 7.5},
        "windows": {"version_code": 120.9, "sha256": " ABC ", "mandatory": "true"}})"));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->app.version, "3.1");
    EXPECT_EQ(manifest->app.versionCode, 31);
    EXPECT_FALSE(manifest->app.required);
    EXPECT_EQ(manifest->app.apkSize, 7);
    ASSERT_TRUE(manifest->windows);
    EXPECT_EQ(manifest->windows->package, "com.quillmark.windows");
    EXPECT_EQ(manifest->windows->versionCode, 120);
    EXPECT_EQ(manifest->windows->sha256, "abc");
    EXPECT_FALSE(manifest->windows->mandatory);

    // An entry that is not an object does not spoil the manifest: "app" falls back to its defaults
    // and "windows" counts as absent.
    const auto noApp = parseUpdateManifest(Json::parse(R"({"app": [1], "windows": "x"})"));
    ASSERT_TRUE(noApp);
    EXPECT_EQ(noApp->app, AppUpdateEntry());
    EXPECT_FALSE(noApp->windows);

    // A text field of another type refuses the whole manifest, unlike a mistyped number or flag,
    // which only falls back to 0 or false. A root that is not an object is refused too.
    for (const char* bad : {R"({"app": {"version": 3}})", R"({"windows": {"url": ["x"]}})",
                            R"({"windows": {"changelog": true}})", R"([])"}) {
        EXPECT_FALSE(parseUpdateManifest(Json::parse(bad))) << bad;
    }
}

TEST(IsTrustedInstaller, AppliesEveryRuleInTurn) {
    struct Case {
        const char* what;
        // Changes one field of an otherwise trusted entry, so a failing row points to a single
        // rule.
        std::function<void(WindowsUpdateEntry&)> change;
        bool trusted;
    };
    // Port 443 is the default of https and equals no port at all. An @ is user information only
    // before the first slash of the path, so it is allowed in the path and the query. %2e%2e
    // decodes to a parent step and is refused like the plain one. Port 99999 is above 65535 and
    // makes the link malformed. The limits are inclusive: sizes run from 1 to 1073741824 bytes,
    // codes from 1 to 65535.
    const std::vector<Case> cases = {
        {"as sent", [](WindowsUpdateEntry&) {}, true},
        {"upper-case EXE", [](auto& e) { e.url = "https://quillmark.example/downloads/A.EXE"; },
         true},
        {"explicit 443", [](auto& e) { e.url = "https://quillmark.example:443/downloads/a.exe"; },
         true},
        {"http", [](auto& e) { e.url = "http://quillmark.example/downloads/a.exe"; }, false},
        {"other host", [](auto& e) { e.url = "https://evil.example/downloads/a.exe"; }, false},
        {"sub-domain", [](auto& e) { e.url = "https://www.quillmark.example/downloads/a.exe"; },
         false},
        {"port 8443", [](auto& e) { e.url = "https://quillmark.example:8443/downloads/a.exe"; },
         false},
        {"user info", [](auto& e) { e.url = "https://u@quillmark.example/downloads/a.exe"; },
         false},
        {"user and password",
         [](auto& e) { e.url = "https://u:p@quillmark.example/downloads/a.exe"; }, false},
        {"@ in the path",
         [](auto& e) { e.url = "https://quillmark.example/downloads/team@2025.exe"; }, true},
        {"@ in the query",
         [](auto& e) { e.url = "https://quillmark.example/downloads/a.exe?by=ops@x"; }, true},
        {"outside downloads", [](auto& e) { e.url = "https://quillmark.example/files/a.exe"; },
         false},
        {"msi", [](auto& e) { e.url = "https://quillmark.example/downloads/a.msi"; }, false},
        {"parent step",
         [](auto& e) { e.url = "https://quillmark.example/downloads/../secret/a.exe"; }, false},
        {"encoded parent step",
         [](auto& e) { e.url = "https://quillmark.example/downloads/%2e%2e/a.exe"; }, false},
        {"malformed", [](auto& e) { e.url = "https://quillmark.example:99999/downloads/a.exe"; },
         false},
        {"empty", [](auto& e) { e.url = ""; }, false},
        {"other package", [](auto& e) { e.package = "com.quillmark.android"; }, false},
        {"63 digits", [](auto& e) { e.sha256 = std::string(kSha).substr(1); }, false},
        {"65 digits", [](auto& e) { e.sha256 = std::string(kSha) + "0"; }, false},
        {"upper-case digest", [](auto& e) { e.sha256 = std::string(64, 'A'); }, false},
        {"size 0", [](auto& e) { e.size = 0; }, false},
        {"negative size", [](auto& e) { e.size = -1; }, false},
        {"1 GiB", [](auto& e) { e.size = 1'073'741'824; }, true},
        {"1 GiB + 1", [](auto& e) { e.size = 1'073'741'825; }, false},
        {"code 65535", [](auto& e) { e.versionCode = 65535; }, true},
        {"code 65536", [](auto& e) { e.versionCode = 65536; }, false},
        {"code 0", [](auto& e) { e.versionCode = 0; }, false},
    };
    for (const Case& c : cases) {
        // A new copy for each row; changes made by earlier rows would otherwise add up.
        WindowsUpdateEntry entry = trustedEntry();
        c.change(entry);
        EXPECT_EQ(isTrustedInstaller(entry, "quillmark.example"), c.trusted) << c.what;
        // The host may be given bare or as an origin with its scheme, and the verdict must be the
        // same.
        EXPECT_EQ(isTrustedInstaller(entry, "https://quillmark.example"), c.trusted) << c.what;
    }
}

TEST(UpdateCheckTime, WritesMillisecondsAlwaysAndMicrosecondsOnlyWhenSet) {
    // Both instants share the millisecond 1740824430123. This one has 456 microseconds more, which
    // is what decides between six and three digits of fraction.
    const SystemTime withMicros(std::chrono::microseconds(1740824430123456LL));
    const SystemTime wholeMillis(std::chrono::microseconds(1740824430123000LL));
    const std::string a = updateCheckTimeText(withMicros);
    const std::string b = updateCheckTimeText(wholeMillis);
    // Only the length and the fraction are checked, because the date and hour depend on the
    // machine's time zone: 26 characters with microseconds, 23 without.
    EXPECT_EQ(a.size(), std::string("2025-03-01T10:20:30.123456").size()) << a;
    EXPECT_EQ(a.substr(a.size() - 7), ".123456");
    EXPECT_EQ(b.size(), std::string("2025-03-01T10:20:30.123").size()) << b;
    EXPECT_EQ(b.substr(b.size() - 4), ".123");
    // The text is local time and carries no zone mark. A Z would make a reader take it for UTC and
    // shift the instant.
    EXPECT_EQ(a.find('Z'), std::string::npos);
    // The local time the file holds reads back as the same instant (to the millisecond), also
    // with its microseconds.
    for (const std::string& text : {a, b}) {
        const std::optional<SystemTime> back = parseIsoDateTime(text);
        ASSERT_TRUE(back) << text;
        // Both texts are compared with the whole-millisecond instant, since epochMillis drops the
        // extra 456 microseconds of the first.
        EXPECT_EQ(epochMillis(*back), epochMillis(wholeMillis)) << text;
    }
}

// A cached time past what the clock holds (a damaged or hand-edited file) is no time at all,
// never an overflowed one; the clock's own range still reads.
TEST(UpdateCheckTime, ATimePastTheClocksRangeIsUnreadable) {
    EXPECT_FALSE(parseIsoDateTime("6026-03-01T10:20:31.123"));
    // The lower end is guarded as well: a year before the clock's first instant gives no value.
    EXPECT_FALSE(parseIsoDateTime("1500-03-01T10:20:31.123Z"));
    // Close to the clock's upper end but inside it, so the range check must not refuse it. Writing
    // it back gives the same text, which shows that nothing wrapped.
    const std::optional<SystemTime> late = parseIsoDateTime("2261-12-31T00:00:00.000Z");
    ASSERT_TRUE(late);
    EXPECT_EQ(utcIsoText(*late), "2261-12-31T00:00:00.000Z");
}

TEST(ServiceUpdateChecker, OffersATrustedNewerBuildAndRecordsTheCheck) {
    Fixture f;
    ASSERT_TRUE(f.service.listening());
    // Has to be the host part of the service's origin. The trust check compares the installer link
    // with that host, and another one would turn this offer down.
    const std::string host = "127.0.0.1";
    f.service.route("GET", "/wp-json/quillmark/v1/app-update",
                    ScriptedReply::json(200, manifestWith(trustedWindowsJson(host)).dump()));
    // Keys already in the state file stay.
    {
        // The block ends the file's life before the check starts, so its contents are flushed and
        // closed when the checker reads them.
        QFile file(QString::fromStdString(f.stateFile()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // "dismissed" stands for a key the checker does not own and must carry over. "last_check"
        // holds a value that must be replaced.
        file.write(R"({"dismissed":7,"last_check":"old"})");
    }
    ServiceUpdateChecker checker = f.checker();
    auto result = checker.checkForUpdate();
    ASSERT_TRUE(awaitFuture(result));
    ASSERT_FALSE(result.hasError());
    ASSERT_TRUE(result.value());
    const UpdateCheckResult& r = *result.value();
    EXPECT_TRUE(r.available);
    EXPECT_TRUE(r.mandatory);
    ASSERT_TRUE(r.windowsEntry);
    // Trimmed and lowered from the padded upper-case digest in the manifest.
    EXPECT_EQ(r.windowsEntry->sha256, std::string(kSha));
    EXPECT_EQ(r.windowsEntry->versionName, "1.2.0");
    // The prompt takes an app entry, so the Windows offer is poured into one: its size lands in
    // apkSize and its mandatory flag in required. The version is 1.2.0 from the Windows entry, not
    // the 2.0 of the manifest's app entry.
    const AppUpdateEntry shown = promptEntryOf(r);
    EXPECT_EQ(shown.version, "1.2.0");
    EXPECT_EQ(shown.apkSize, 1234);
    EXPECT_TRUE(shown.required);

    ASSERT_EQ(f.service.requests.size(), 1u);
    const auto& request = f.service.requests[0];
    EXPECT_EQ(request.method, "GET");
    // The manifest request identifies nobody: no query, no sign-in and no build number go with it.
    EXPECT_FALSE(request.hasQuery);
    EXPECT_FALSE(request.hasHeader("authorization"));
    EXPECT_FALSE(request.hasHeader("x-quillmark-build"));

    const std::optional<std::string> state = readWholeFile(f.stateFile());
    ASSERT_TRUE(state);
    // Compared as text and not as parsed JSON, so the order of the keys is checked too:
    // "last_check" is replaced in place, after "dismissed".
    EXPECT_EQ(*state,
              R"({"dismissed":7,"last_check":")" +
                  updateCheckTimeText(SystemTime(std::chrono::microseconds(1740824430123456LL))) +
                  "\"}");
}

TEST(ServiceUpdateChecker, DecidesAvailabilityByBuildTrustAndWindowsEntry) {
    struct Case {
        const char* what;
        std::string installedBuild;
        Json windows;
        bool available;
    };
    // The offered code must be greater than the installed one, so 120 against 120 offers nothing.
    // "1.0" is not a whole number and counts as 0, which makes 120 newer. The last row is newer as
    // well, but its link is on another host.
    const std::vector<Case> cases = {
        {"no windows entry", "100", Json(nullptr), false},
        {"equal build", "120", trustedWindowsJson("127.0.0.1", 120), false},
        {"newer installed", "121", trustedWindowsJson("127.0.0.1", 120), false},
        {"build not numeric counts as 0", "1.0", trustedWindowsJson("127.0.0.1", 120), true},
        {"untrusted host", "100", trustedWindowsJson("other.example", 120), false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.build = c.installedBuild;
        f.service.route("GET", "/wp-json/quillmark/v1/app-update",
                        ScriptedReply::json(200, manifestWith(c.windows).dump()));
        ServiceUpdateChecker checker = f.checker();
        auto result = checker.checkForUpdate();
        ASSERT_TRUE(awaitFuture(result)) << c.what;
        ASSERT_TRUE(result.value()) << c.what;
        EXPECT_EQ(result.value()->available, c.available) << c.what;
        // The sample entry is mandatory in all rows that have one, so this shows that the flag is
        // raised only together with an actual offer.
        EXPECT_EQ(result.value()->mandatory, c.available) << c.what;
        // A Windows entry that is not offered is left out of the result, so callers cannot pick up
        // an untrusted link from there.
        EXPECT_EQ(result.value()->windowsEntry.has_value(), c.available) << c.what;
        // The app entry never decides anything here.
        EXPECT_EQ(result.value()->manifest.app.versionCode, 999) << c.what;
        EXPECT_TRUE(readWholeFile(f.stateFile())) << c.what;
    }
}

TEST(ServiceUpdateChecker, AnInstalledBuildThatCannotBeReadOffersNothing) {
    // Without the installed build nothing says the offered one is newer: a mandatory entry
    // would otherwise hold an up-to-date program behind its prompt at every start.
    struct Case {
        const char* what;
        std::function<framework::Future<std::optional<ClientHeaders::PackageInfo>>()> source;
    };
    // Both rows leave the build unknown, which is not the same as a build that is present but not
    // numeric: that one counts as 0 and does get an offer.
    const std::vector<Case> cases = {
        {"the platform call fails",
         [] {
             // The failure arrives through the future and must be absorbed by the check, which
             // still has to deliver a result.
             return framework::Future<std::optional<ClientHeaders::PackageInfo>>::failed(
                 std::make_exception_ptr(std::runtime_error("no package information")));
         }},
        {"the platform gives no package information",
         [] { return framework::readyFuture(std::optional<ClientHeaders::PackageInfo>()); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.service.route(
            "GET", "/wp-json/quillmark/v1/app-update",
            ScriptedReply::json(200, manifestWith(trustedWindowsJson("127.0.0.1")).dump()));
        // Put together by hand because the Fixture's own checker always reports a build. The clock
        // is left unset, as the recorded time is not compared here.
        ServiceUpdateChecker::Collaborators with;
        with.webHost = f.service.origin();
        with.http = std::make_shared<QtHttpClient>();
        with.packageInfo = c.source;
        with.appDataFolder = fixedFolder(f.dir.path().toStdString());
        ServiceUpdateChecker checker(std::move(with));
        auto result = checker.checkForUpdate();
        ASSERT_TRUE(awaitFuture(result)) << c.what;
        ASSERT_TRUE(result.value()) << c.what;
        EXPECT_FALSE(result.value()->available) << c.what;
        EXPECT_FALSE(result.value()->mandatory) << c.what;
        EXPECT_FALSE(result.value()->windowsEntry) << c.what;
        // The manifest did arrive, so the check still counts as made.
        EXPECT_TRUE(readWholeFile(f.stateFile())) << c.what;
    }
}

TEST(ServiceUpdateChecker, NoManifestGivesNoneAndRecordsNothing) {
    // The 500 row carries a body that would be a valid manifest, so the status alone must refuse
    // it. The other rows fail at later or earlier stages, and all of them end as an empty result
    // and not as an error.
    const std::vector<std::pair<const char*, ScriptedReply>> replies = {
        {"status 500", ScriptedReply::json(500, manifestWith(Json(nullptr)).dump())},
        {"status 204", ScriptedReply::raw(204, "")},
        {"invalid JSON", ScriptedReply::json(200, "{\"app\":")},
        {"a list", ScriptedReply::json(200, "[1,2]")},
        {"text field of another type", ScriptedReply::json(200, R"({"windows":{"url":5}})")},
        {"dropped connection", ScriptedReply::drop()},
    };
    for (const auto& [what, reply] : replies) {
        Fixture f;
        f.service.route("GET", "/wp-json/quillmark/v1/app-update", reply);
        ServiceUpdateChecker checker = f.checker();
        auto result = checker.checkForUpdate();
        ASSERT_TRUE(awaitFuture(result)) << what;
        ASSERT_FALSE(result.hasError()) << what;
        EXPECT_FALSE(result.value()) << what;
        // The state file must not appear, or the program would show a check time for a check that
        // learned nothing.
        EXPECT_FALSE(readWholeFile(f.stateFile())) << what;
    }

    Fixture closed;
    ServiceUpdateChecker::Collaborators c;
    c.webHost = FakeWebService::closedOrigin();
    c.http = std::make_shared<QtHttpClient>();
    c.appDataFolder = fixedFolder(closed.dir.path().toStdString());
    ServiceUpdateChecker checker(std::move(c));
    auto result = checker.checkForUpdate();
    ASSERT_TRUE(awaitFuture(result));
    EXPECT_FALSE(result.value());
}

// The body is read in the character set its answer names; without one it is UTF-8.
TEST(ServiceUpdateChecker, ReadsTheManifestInTheCharacterSetItsAnswerNames) {
    // The first two bodies are single bytes that are not valid UTF-8. 0x93 and 0x94 are curly
    // quotes in windows-1252 but control characters in ISO-8859-1, so the two sets cannot be
    // treated as one. That row also quotes the name in the header.
    const struct {
        const char* contentType;
        std::string body;
        std::string changelog;
    } cases[] = {
        {"application/json; charset=ISO-8859-1", "Caf\xE9 cr\xE8me", "Caf\u00E9 cr\u00E8me"},
        {"application/json; charset=\"windows-1252\"", "\x93new\x94", "\u201Cnew\u201D"},
        {"application/json", "\u09A8\u09A4\u09C1\u09A8", "\u09A8\u09A4\u09C1\u09A8"},
        {"application/json; charset=utf-8", "\u09A8\u09A4\u09C1\u09A8", "\u09A8\u09A4\u09C1\u09A8"},
    };
    for (const auto& c : cases) {
        Fixture f;
        Json windows = trustedWindowsJson("127.0.0.1");
        // A marker that is swapped for the raw bytes after dumping, because dump() throws on text
        // that is not valid UTF-8.
        windows["changelog"] = "@";
        std::string body = manifestWith(windows).dump();
        // The search includes the quotes, so it matches the whole three-character JSON string and
        // not an @ inside some other value.
        body.replace(body.find("\"@\""), 3, "\"" + c.body + "\"");
        ScriptedReply reply = ScriptedReply::raw(200, body);
        reply.headers.emplace_back("Content-Type", c.contentType);
        f.service.route("GET", "/wp-json/quillmark/v1/app-update", reply);
        ServiceUpdateChecker checker = f.checker();
        auto result = checker.checkForUpdate();
        ASSERT_TRUE(awaitFuture(result)) << c.contentType;
        ASSERT_FALSE(result.hasError()) << c.contentType;
        ASSERT_TRUE(result.value()) << c.contentType << ": the manifest was not read";
        ASSERT_TRUE(result.value()->windowsEntry) << c.contentType;
        EXPECT_EQ(result.value()->windowsEntry->changelog, c.changelog) << c.contentType;
    }
}

TEST(ServiceUpdateChecker, AnUnreadableStateFileIsReplacedByAFreshObject) {
    Fixture f;
    f.service.route("GET", "/wp-json/quillmark/v1/app-update",
                    ScriptedReply::json(200, manifestWith(Json(nullptr)).dump()));
    {
        QFile file(QString::fromStdString(f.stateFile()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text breaks off and is not JSON at all. The check must neither fail on it nor leave
        // it in place.
        file.write("[not an object");
    }
    ServiceUpdateChecker checker = f.checker();
    auto result = checker.checkForUpdate();
    ASSERT_TRUE(awaitFuture(result));
    ASSERT_TRUE(result.value());
    // A missing file is parsed as a JSON null, so the next line fails as an ordinary assertion
    // instead of a parse error being thrown.
    const Json state = Json::parse(readWholeFile(f.stateFile()).value_or("null"));
    ASSERT_TRUE(state.is_object());
    // Just the new check time: nothing of the damaged text is carried over.
    EXPECT_EQ(state.size(), 1u);
    EXPECT_TRUE(state.contains("last_check"));
}

TEST(InstallCancelToken, CancelsOnceCallingListenersInOrder) {
    InstallCancelToken token;
    std::vector<int> calls;
    token.addListener([&] { calls.push_back(1); });
    // addListener returns the number that removeListener takes. Removing the middle one shows that
    // the others keep their order: 1, then 3.
    const int removed = token.addListener([&] { calls.push_back(2); });
    token.addListener([&] { calls.push_back(3); });
    token.removeListener(removed);
    EXPECT_FALSE(token.cancelled());
    token.cancel();
    EXPECT_TRUE(token.cancelled());
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    // Cancelling again must not call the listeners a second time, so code that stops an install
    // from a listener runs once.
    token.cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}
