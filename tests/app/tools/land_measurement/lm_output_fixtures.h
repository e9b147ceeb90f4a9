#pragma once
// Sample plots for the land measurement output tests: a rectangle of 100 x 50 ft solved with one
// diagonal, optionally with its first side curved, and the outside PDF checkers.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <string>

#include "tools/land_measurement/lm_document.h"

namespace lmout_test {

using quillmark::landmeasure::LandCurve;
using quillmark::landmeasure::LandDiagonalEntry;
using quillmark::landmeasure::LandInputKind;
using quillmark::landmeasure::LandMeasureDocument;

// A 100 x 50 ft rectangle with its diagonal measured; a curved first side bulging by `bulge`
// (measured height 5 ft) when `curved`. Solved: the result and the exact shape are set.
inline LandMeasureDocument solvedRectangle(bool curved = false) {
    LandMeasureDocument d;
    d.points = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    EXPECT_FALSE(d.startInput());
    d.entry = LandDiagonalEntry::pattern;
    if (curved) d.curves[0] = LandCurve{-1, 0.5, false};
    d.refresh();
    const double sides[4] = {100, 50, 100, 50};
    for (const auto& field : d.inputFields()) {
        switch (field.kind) {
            case LandInputKind::side:
                d.texts.set(field.key, std::to_string(sides[field.index]));
                break;
            case LandInputKind::diagonal:
                d.texts.set(field.key, "111.80339887498948");
                break;
            case LandInputKind::curve:
                d.texts.set(field.key, "5");
                break;
            default:
                ADD_FAILURE() << "unexpected field " << field.key;
        }
    }
    const auto issue = d.calculate();
    EXPECT_FALSE(issue) << (issue ? issue->message : std::string());
    return d;
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs an outside program; exit code -1 when it could not start.
inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

inline bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

}  // namespace lmout_test
