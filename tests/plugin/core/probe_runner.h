#pragma once
// Runs the built channel probe as its own process, with HOME and the XDG folders inside a
// temporary home, and collects its exit code, its JSON answer lines and its error text.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace quillmark::testing {

struct ProbeRun {
    int exitCode = -1;
    std::vector<nlohmann::ordered_json> lines;
    std::string error;
    bool succeeded() const { return exitCode == 0; }
};

// The folder of the built binaries; next to the tests' own folder when the variable is missing.
inline QString probeBinDir() {
    const QString fromEnvironment = qEnvironmentVariable("QM_BIN_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).dir().absoluteFilePath("../bin");
}

// `extra` adds or replaces variables of the probe's environment.
inline ProbeRun runChannelProbe(const QString& home, const QStringList& arguments,
                                const QProcessEnvironment& extra = QProcessEnvironment()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(probeBinDir() + "/channel_probe", arguments);
    ProbeRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.error = "probe did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.error = process.readAllStandardError().toStdString();
    std::istringstream out(process.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line);) {
        if (!line.empty()) run.lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return run;
}

// The calls given as one JSON list.
inline ProbeRun runChannelProbe(const QString& home, const nlohmann::ordered_json& calls,
                                const QProcessEnvironment& extra = QProcessEnvironment()) {
    return runChannelProbe(home, QStringList{QString::fromStdString("--calls=" + calls.dump())},
                           extra);
}

}  // namespace quillmark::testing
