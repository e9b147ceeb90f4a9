#include "plugin/files/file_paths.h"

#include <QDir>
#include <QString>
#include <QUrl>

namespace quillmark {

std::u16string fullPath(const std::u16string& path) {
    if (path.empty()) return path;
    const QString text = QString::fromStdU16String(path);
    const QString absolute =
        QDir::isAbsolutePath(text) ? text : QDir::current().absoluteFilePath(text);
    QString cleaned = QDir::cleanPath(absolute);
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/'))) cleaned.chop(1);
    return cleaned.toStdU16String();
}

std::string pathToFileUri(const std::u16string& path) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdU16String(path));
    return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace quillmark
