#pragma once
// Shared by the report tests: plots built from corner lists, a model holding them, PDF
// checks with the system's qpdf and pdfinfo, and the zlib stream of a PDF image read back.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy::report_test {

inline EasyPlot plotOf(std::vector<EasyPoint> points, std::string name = {},
                       std::string dagNo = {}) {
    EasyPlot plot;
    plot.points = std::move(points);
    plot.name = std::move(name);
    plot.dagNo = std::move(dagNo);
    return plot;
}

// A w x h rectangle with its top-left corner at (x, y).
inline EasyPlot rectangle(double x, double y, double w, double h, std::string name = {}) {
    return plotOf({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, std::move(name));
}

inline std::string text(const ReportBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Runs a program on the bytes written to a temporary file; answers its exit code and output.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};
inline ToolRun runOnFile(const ReportBytes& bytes, const QString& program, QStringList args) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    QProcess process;
    args << path;
    process.start(program, args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            (process.readAllStandardOutput() + process.readAllStandardError()).toStdString()};
}

// The bytes of the first stream after `marker`, inflated (zlib stream).
inline QByteArray inflateStreamAfter(const std::string& pdf, const std::string& marker,
                                     std::size_t length) {
    const auto at = pdf.find(marker);
    if (at == std::string::npos) return {};
    const auto start = pdf.find("stream\n", at);
    if (start == std::string::npos) return {};
    const QByteArray packed = QByteArray::fromStdString(pdf.substr(start + 7, length));
    // qUncompress wants the inflated size in four big-endian bytes before the zlib stream.
    QByteArray prefixed(4, '\0');
    const quint32 guess = 64u * 1024u * 1024u;
    prefixed[0] = static_cast<char>((guess >> 24) & 0xff);
    prefixed[1] = static_cast<char>((guess >> 16) & 0xff);
    prefixed[2] = static_cast<char>((guess >> 8) & 0xff);
    prefixed[3] = static_cast<char>(guess & 0xff);
    return qUncompress(prefixed + packed);
}

}  // namespace quillmark::easy::report_test
