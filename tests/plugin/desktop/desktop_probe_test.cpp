// The session store and avatar channels of the built plug-in library, driven by the channel probe
// in a private home folder: a session saved by one process is read back by the next.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"

namespace {

using AnyOrderJson = nlohmann::json;  // key order does not matter in these answers

std::vector<AnyOrderJson> runDesktopProbe(const QTemporaryDir& home, const AnyOrderJson& calls,
                                          std::string* error) {
    // No session bus: the key falls back to the user's key file.
    QProcessEnvironment extra;
    extra.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
    const quillmark::testing::ProbeRun run =
        quillmark::testing::runChannelProbe(home.path(), nlohmann::ordered_json(calls), extra);
    if (!run.succeeded()) {
        *error = run.error;
        return {};
    }
    return std::vector<AnyOrderJson>(run.lines.begin(), run.lines.end());
}

TEST(DesktopProbe, SessionSurvivesTheProcessAndAvatarIsFound) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const AnyOrderJson session = {
        {"authHeader", "Bearer probe"}, {"displayName", "Karim"},
        {"email", "k@example.org"},     {"avatarUrl", ""},
        {"refreshToken", "r"},          {"expiresAtMillis", {{"$int64", 77}}}};
    std::string error;
    std::vector<AnyOrderJson> first = runDesktopProbe(
        home,
        AnyOrderJson::array(
            {{{"channel", "quillmark/auth_store"}, {"method", "save"}, {"args", session}},
             {{"channel", "quillmark/avatar"}, {"method", "getAvatarPath"}}}),
        &error);
    ASSERT_EQ(first.size(), 2u) << error;
    EXPECT_EQ(first[0].at("ok"), nullptr);
    EXPECT_EQ(first[1].at("ok"), nullptr);

    const QString picture = home.path() + "/data/Quillmark/app/avatar.jpg";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();

    std::vector<AnyOrderJson> second = runDesktopProbe(
        home,
        AnyOrderJson::array({{{"channel", "quillmark/auth_store"}, {"method", "load"}},
                             {{"channel", "quillmark/avatar"}, {"method", "getAvatarPath"}},
                             {{"channel", "quillmark/auth_store"}, {"method", "clear"}},
                             {{"channel", "quillmark/auth_store"}, {"method", "load"}}}),
        &error);
    ASSERT_EQ(second.size(), 4u) << error;
    AnyOrderJson expected = session;
    expected["expiresAtMillis"] = 77;
    EXPECT_EQ(second[0].at("ok"), expected);
    EXPECT_EQ(second[1].at("ok"), picture.toStdString());
    EXPECT_EQ(second[2].at("ok"), nullptr);
    EXPECT_EQ(second[3].at("ok"), nullptr);
}

}  // namespace
