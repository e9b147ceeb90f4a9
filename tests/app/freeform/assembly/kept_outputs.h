#pragma once
// The outputs the end-to-end tests judge, written where the outside checkers read them.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace quillmark::freeform::testing {

// Writes `bytes` to `name` in `dir` and gives its path.
inline QString keepOutput(const QTemporaryDir& dir, const std::string& name,
                          const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromStdString(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

}  // namespace quillmark::freeform::testing
