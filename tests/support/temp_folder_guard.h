#pragma once
// Every test program with a shared main runs in a temporary folder of its own: the main makes
// "<program>-XXXXXX" in the temporary folder it was given, points TMPDIR there for the whole run
// (child processes inherit it), and at the end lists what the cases and the code under test left
// in it, then removes it. Anything left is a leak that a user's temporary folder would collect run
// after run, so the program fails and names each entry.
//
// Left alone are the per-user folders the program keeps in the temporary folder on purpose while
// they hold no file: "Quillmark-map-<uid>", "Quillmark-share-<uid>", "Quillmark-update-<uid>",
// "Quillmark-update" and "quillmark-<uid>" (with its "map-export" folder), and the runtime folder
// this guard gives Qt when the environment has none.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace quillmark::test_support {

class TempFolderGuard {
  public:
    TempFolderGuard(int argc, char** argv) {
        // A child of a guarded program (a death test, a program a case starts) already runs in
        // its parent's folder, which the parent checks.
        if (std::getenv("QM_TEST_TEMP_GUARD") != nullptr) return;
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]).rfind("--gtest_internal_run_death_test", 0) == 0) return;
        }
        const char* given = std::getenv("TMPDIR");
        std::string base = given && *given ? given : "/tmp";
        std::string name = argc > 0 ? argv[0] : "test";
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        std::vector<char> pattern(base.begin(), base.end());
        const std::string tail = "/" + name + "-XXXXXX";
        pattern.insert(pattern.end(), tail.begin(), tail.end());
        pattern.push_back('\0');
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "no private temporary folder under %s\n", base.c_str());
            return;
        }
        folder_ = pattern.data();
        ::setenv("TMPDIR", folder_.c_str(), 1);
        ::setenv("QM_TEST_TEMP_GUARD", folder_.c_str(), 1);
        // Qt makes "runtime-<user>" in the temporary folder when the session gives no runtime
        // folder; it is the environment's, not a leak.
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
            runtime_ = folder_ + "/.runtime";
            if (::mkdir(runtime_.c_str(), 0700) == 0) ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        }
    }

    TempFolderGuard(const TempFolderGuard&) = delete;
    TempFolderGuard& operator=(const TempFolderGuard&) = delete;

    // What is left in the folder, as paths inside it; then the folder is removed.
    QStringList finish() {
        if (folder_.empty()) return {};
        const QString root = QString::fromStdString(folder_);
        QStringList left;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString inside = path.mid(root.size() + 1);
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) continue;
            if (!runtime_.empty() && inside.startsWith(QStringLiteral(".runtime/"))) continue;
            left << inside;
        }
        // Folders: only the kept per-user ones may stay, and only empty.
        const QString uid = QString::number(::getuid());
        const QStringList kept = {QStringLiteral("Quillmark-map-") + uid,
                                  QStringLiteral("Quillmark-share-") + uid,
                                  QStringLiteral("Quillmark-update-") + uid,
                                  QStringLiteral("Quillmark-update"),
                                  QStringLiteral("quillmark-") + uid,
                                  QStringLiteral("quillmark-") + uid + QStringLiteral("/map-export")};
        QDirIterator dirs(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (dirs.hasNext()) {
            const QString path = dirs.next();
            const QString inside = path.mid(root.size() + 1);
            if (inside == QStringLiteral(".runtime") || inside.startsWith(QStringLiteral(".runtime/")))
                continue;
            if (kept.contains(inside)) continue;
            // A folder holding a leftover file is named by the file already.
            bool named = false;
            for (const QString& entry : left) named = named || entry.startsWith(inside + '/');
            if (!named) left << inside + '/';
        }
        left.sort();
        QDir(root).removeRecursively();
        folder_.clear();
        return left;
    }

    ~TempFolderGuard() {
        if (!folder_.empty()) QDir(QString::fromStdString(folder_)).removeRecursively();
    }

  private:
    std::string folder_;
    std::string runtime_;
};

// Runs the cases in a guarded folder and fails the program when they leave anything in it.
template <typename RunCases>
int runInGuardedTempFolder(TempFolderGuard& guard, RunCases runCases) {
    int result = runCases();
    const QStringList left = guard.finish();
    if (!left.isEmpty()) {
        std::fprintf(stderr, "\nThe test program left these in its temporary folder:\n");
        for (const QString& entry : left) std::fprintf(stderr, "  %s\n", qPrintable(entry));
        if (result == 0) result = 1;
    }
    return result;
}

}  // namespace quillmark::test_support
