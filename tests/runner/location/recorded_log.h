#pragma once
// The receiver's log recorded in the source tree, for the tests that replay it. CTest names the
// source tree in QM_SOURCE_DIR; a test program started by hand without it finds the tree around
// its own build (the presets build inside the source tree), so that the recorded log is replayed
// either way instead of a path that names no file.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace quillmark::nmea_log {

inline constexpr const char* kRecordedLog = "tests/runner/location/fixtures/dhaka_receiver.nmea";

inline QString recordedLogPath() {
    const QString under = QString::fromLatin1(kRecordedLog);
    const QString root = qEnvironmentVariable("QM_SOURCE_DIR");
    if (!root.isEmpty()) return QDir(root).filePath(under);
    QStringList starts{QDir::currentPath()};
    if (QCoreApplication::instance()) starts.prepend(QCoreApplication::applicationDirPath());
    for (const QString& start : starts) {
        QDir dir(start);
        do {
            if (QFileInfo::exists(dir.filePath(under))) return dir.filePath(under);
        } while (dir.cdUp());
    }
    return under;
}

}  // namespace quillmark::nmea_log
