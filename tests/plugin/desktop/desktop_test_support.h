#pragma once
// Private user folders per test: the data and config folders point into a fresh temporary
// folder, and the session bus points nowhere, so no test reaches the real user's files or
// keyring.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace quillmark::test {

class PrivateUserFolders {
  public:
    PrivateUserFolders();
    ~PrivateUserFolders();
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

    bool valid() const { return root_.isValid(); }
    QString dataFolder() const { return root_.path() + "/data"; }
    QString configFolder() const { return root_.path() + "/config"; }
    QString quillmarkData() const { return dataFolder() + "/Quillmark"; }
    QString quillmarkConfig() const { return configFolder() + "/Quillmark"; }

  private:
    QTemporaryDir root_;
    QByteArray savedData_;
    QByteArray savedConfig_;
    QByteArray savedBus_;
};

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);
// Permission bits (the low 12 bits of the mode) of a path, -1 when it cannot be read.
int modeOf(const QString& path);

}  // namespace quillmark::test
