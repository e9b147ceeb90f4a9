#pragma once
// A test's own home folder, for tests whose code reads or writes below HOME and the XDG folders.

#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/storage/files/settle_file_writes.h"

namespace quillmark::testing {

// A temporary home: HOME and the XDG folders point into it for the life of the object.
class TemporaryHome {
  public:
    TemporaryHome() {
        const std::string root = dir_.path().toStdString();
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/.local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/.config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/.cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    }
    ~TemporaryHome() {
        settleQueuedFileWrites();
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    std::string path() const { return dir_.path().toStdString(); }

  private:
    QTemporaryDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace quillmark::testing
