#pragma once
// Runs the outside programs that judge written files (qpdf, pdftotext, pdfinfo and their kin)
// and tells which of them are missing.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace quillmark::testing {

struct ToolRun {
    int exitCode = -1;
    QString out;
};

// Runs an outside program to its end (at most a minute) and answers its exit code and output.
inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// What a program wrote to its output and its errors as one text, in the order it wrote them.
struct MergedToolRun {
    int exitCode = -1;
    QString output;
};

// Runs an outside program to its end (at most two minutes: a large drawing takes a while under a
// busy machine) and answers its exit code and everything it wrote.
inline MergedToolRun runToolMerged(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The first of `tools` that is not installed, or an empty text when all are.
inline QString missingTool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool);
    }
    return {};
}

}  // namespace quillmark::testing
