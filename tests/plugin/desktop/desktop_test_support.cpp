/*
 * Points the process's user folders and session bus into a temporary folder for one object's
 * lifetime, and offers small file helpers that report failure by value instead of throwing.
 */
#include "tests/plugin/desktop/desktop_test_support.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

namespace quillmark::test {

PrivateUserFolders::PrivateUserFolders()
    : savedData_(qgetenv("XDG_DATA_HOME")),
      savedConfig_(qgetenv("XDG_CONFIG_HOME")),
      savedBus_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
    // The folders are made before the variables name them, so code under test finds both existing.
    QDir(root_.path()).mkpath("data");
    QDir(root_.path()).mkpath("config");
    setenv("XDG_DATA_HOME", dataFolder().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", configFolder().toUtf8().constData(), 1);
    // No socket is created at this path, so a connection to the bus fails.
    setenv("DBUS_SESSION_BUS_ADDRESS",
           ("unix:path=" + root_.path() + "/no-bus").toUtf8().constData(), 1);
}

PrivateUserFolders::~PrivateUserFolders() {
    setenv("XDG_DATA_HOME", savedData_.constData(), 1);
    setenv("XDG_CONFIG_HOME", savedConfig_.constData(), 1);
    if (savedBus_.isEmpty()) {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
        setenv("DBUS_SESSION_BUS_ADDRESS", savedBus_.constData(), 1);
    }
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

int modeOf(const QString& path) {
    // lstat describes a link itself, not the file it points to.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return static_cast<int>(info.st_mode & 07777);
}

}  // namespace quillmark::test
