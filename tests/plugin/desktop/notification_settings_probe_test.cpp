// Opening the desktop's notification settings in the built plug-in library, through the channel
// probe: the settings program found on the search path, its fixed arguments, the dry run, and a
// desktop without any known program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"

namespace {

using Json = nlohmann::ordered_json;

// Shared by both tests; it takes no arguments, so the choice of program rests on the search path.
const Json kOpen = {{"channel", "quillmark/native_files"}, {"method", "notificationSettings"}};

// A stand-in settings program that notes its arguments in `marker`.
void fakeProgram(const QString& folder, const QString& name, const QString& marker) {
    QDir().mkpath(folder);
    QFile script(folder + "/" + name);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script needs no search path of its own: the shell is named in full and echo is built
    // into it.
    script.write(("#!/bin/sh\necho \"$@\" > '" + marker + "'\n").toUtf8());
    script.close();
    // Without the execute permission the file would not count as a program during the search.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

quillmark::testing::ProbeRun run(const QString& home, const QString& path, const Json& calls) {
    QProcessEnvironment extra;
    // The search path holds the given folder alone, so settings programs installed on the test
    // machine cannot be found.
    extra.insert("PATH", path);
    return quillmark::testing::runChannelProbe(home, calls, extra);
}

}  // namespace

// Both programs are present and "systemsettings" is created first, yet "gnome-control-center" must
// be chosen: the order of preference decides, not the order on disk. Both write to one marker
// file.
TEST(NotificationSettingsProbe, OpensTheFirstKnownSettingsProgramWithItsFixedArguments) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString bin = home.path() + "/bin";
    const QString marker = home.path() + "/opened.txt";
    fakeProgram(bin, "systemsettings", marker);
    fakeProgram(bin, "gnome-control-center", marker);

    // The calls run in a single probe, because the last one asks for what the second one recorded.
    // Each answer line stands at the index of its call, so lines[2] holds the chosen program.
    const Json dry = Json::array({
        {{"channel", "quillmark/windows"},
         {"method", "notificationSettingsTestMode"},
         {"args", {{"dryRun", true}}}},
        kOpen,
        {{"channel", "quillmark/windows"}, {"method", "lastNotificationSettingsOpen"}},
    });
    const auto dryRun = run(home.path(), bin, dry);
    ASSERT_EQ(dryRun.lines.size(), 3u) << dryRun.error;
    EXPECT_EQ(dryRun.lines[1].at("ok"), true) << dryRun.lines[1].dump();
    const Json& chosen = dryRun.lines[2].at("ok");
    EXPECT_EQ(chosen.at("program"), (bin + "/gnome-control-center").toStdString());
    EXPECT_EQ(chosen.at("arguments"), Json::array({"notifications"}));
    EXPECT_FALSE(QFile::exists(marker));

    // Without the dry run the program is started.
    const auto real = run(home.path(), bin, Json::array({kOpen}));
    ASSERT_EQ(real.lines.size(), 1u) << real.error;
    EXPECT_EQ(real.lines[0].at("ok"), true) << real.lines[0].dump();
    // The program may still be starting when the probe has ended, so the marker gets up to 100
    // times 50 milliseconds, 5 seconds, to appear.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i) QThread::msleep(50);
    QFile noted(marker);
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    // Trimming takes off the newline that echo adds.
    EXPECT_EQ(noted.readAll().trimmed(), QByteArray("notifications"));
}

TEST(NotificationSettingsProbe, ADesktopWithoutASettingsProgramAnswersWithoutError) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString empty = home.path() + "/empty-bin";
    QDir().mkpath(empty);
    const auto result = run(home.path(), empty,
                            Json::array({kOpen,
                                         {{"channel", "quillmark/windows"},
                                          {"method", "lastNotificationSettingsOpen"}}}));
    ASSERT_EQ(result.lines.size(), 2u) << result.error;
    // Finding no program is a normal outcome: the answer is false without an "error" key, and
    // nothing is recorded as opened.
    EXPECT_EQ(result.lines[0].at("ok"), false) << result.lines[0].dump();
    EXPECT_FALSE(result.lines[0].contains("error"));
    EXPECT_TRUE(result.lines[1].at("ok").is_null()) << result.lines[1].dump();
}
