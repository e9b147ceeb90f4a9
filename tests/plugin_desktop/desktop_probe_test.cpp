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
#include <sstream>

namespace {

using Json = nlohmann::json;  // key order does not matter in these answers

// `QM_BIN_DIR` wins when it is set and not empty. Otherwise the folder is found from the running
// test: for an executable /build/tests/t it is /build/tests/../bin, whatever the working directory
// is.
QString binDir() {
    const QString fromEnvironment = qEnvironmentVariable("QM_BIN_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).dir().absoluteFilePath("../bin");
}

// Runs one probe process with `calls`; the answers, one per call, or an empty list on failure.
std::vector<Json> runProbe(const QTemporaryDir& home, const Json& calls, std::string* error) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Config and data folders both lie in `home`, so a second run with the same `home` finds what
    // the first one stored, and the user's own files stay out of it.
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    // Nothing in this test creates a socket at this path, so the probe cannot reach the session
    // bus of the user who runs the test.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(binDir() + "/channel_probe", {QString::fromStdString("--calls=" + calls.dump())});
    std::vector<Json> lines;
    // waitForFinished is also false when the program could not be started. `error` is written on
    // this path alone; after a good run it keeps its old value.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        *error = process.readAllStandardError().toStdString();
        return lines;
    }
    // Each non-empty output line must be one whole JSON value; parse throws on anything else,
    // which fails the test.
    std::istringstream out(process.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line);) {
        if (!line.empty()) lines.push_back(Json::parse(line));
    }
    return lines;
}

TEST(DesktopProbe, SessionSurvivesTheProcessAndAvatarIsFound) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The expiry goes in as a tagged 64-bit integer and comes back as the plain number 77, hence
    // the changed copy in `expected` below.
    const Json session = {{"authHeader", "Bearer probe"}, {"displayName", "Karim"},
                          {"email", "k@example.org"},     {"avatarUrl", ""},
                          {"refreshToken", "r"},          {"expiresAtMillis", {{"$int64", 77}}}};
    std::string error;
    std::vector<Json> first = runProbe(
        home,
        Json::array({{{"channel", "quillmark/auth_store"}, {"method", "save"}, {"args", session}},
                     {{"channel", "quillmark/avatar"}, {"method", "getAvatarPath"}}}),
        &error);
    // Stops here on a failed run, before the empty list is indexed.
    ASSERT_EQ(first.size(), 2u) << error;
    EXPECT_EQ(first[0].at("ok"), nullptr);
    EXPECT_EQ(first[1].at("ok"), nullptr);

    // Opening a file for writing does not create its folder, so this works only if the first run
    // has already made Quillmark/app under the data folder.
    const QString picture = home.path() + "/data/Quillmark/app/avatar.jpg";
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();

    // The order matters: the first load must see the saved session, and the load after clear must
    // answer null.
    std::vector<Json> second =
        runProbe(home,
                 Json::array({{{"channel", "quillmark/auth_store"}, {"method", "load"}},
                              {{"channel", "quillmark/avatar"}, {"method", "getAvatarPath"}},
                              {{"channel", "quillmark/auth_store"}, {"method", "clear"}},
                              {{"channel", "quillmark/auth_store"}, {"method", "load"}}}),
                 &error);
    ASSERT_EQ(second.size(), 4u) << error;
    Json expected = session;
    expected["expiresAtMillis"] = 77;
    EXPECT_EQ(second[0].at("ok"), expected);
    EXPECT_EQ(second[1].at("ok"), picture.toStdString());
    EXPECT_EQ(second[2].at("ok"), nullptr);
    EXPECT_EQ(second[3].at("ok"), nullptr);
}

}  // namespace
