#pragma once
// The outside programs that judge what the program writes (PDF, DXF, SVG, image and archive
// readers) and how a test finds them. On a developer's machine a missing one skips the test that
// needs it; in CI (CI=true) it fails the test, so a check that never runs cannot pass unseen.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>

namespace quillmark::validators {

inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "") != 0 && std::strcmp(ci, "false") != 0 &&
           std::strcmp(ci, "0") != 0;
}

// The Python that can import ezdxf. Debian's python3-ezdxf serves /usr/bin/python3; another
// python3 first on PATH (a version manager's) usually lacks it. Empty when none has it.
inline QString ezdxfPython() {
    static const QString found = [] {
        QStringList candidates = {QStringLiteral("/usr/bin/python3")};
        const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!onPath.isEmpty()) candidates << onPath;
        for (const QString& python : candidates) {
            QProcess probe;
            probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
            if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0) {
                return python;
            }
        }
        return QString();
    }();
    return found;
}

}  // namespace quillmark::validators

// Skips the test, or fails it in CI; `what` names the missing program. Only in the test's body or
// SetUp, as GTEST_SKIP and FAIL return from the function they stand in.
#define QM_OUTSIDE_TOOL_MISSING(what)                                                 \
    do {                                                                              \
        if (::quillmark::validators::runningInCi()) {                                    \
            FAIL() << what << " is not installed; CI needs it to judge the output";   \
        }                                                                             \
        GTEST_SKIP() << what << " is not installed";                                 \
    } while (false)

#define QM_NEED_OUTSIDE_TOOL(present, what)             \
    do {                                                \
        if (!(present)) QM_OUTSIDE_TOOL_MISSING(what); \
    } while (false)
