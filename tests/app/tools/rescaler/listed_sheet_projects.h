#pragma once
// The saved projects a sheet tool's start panel lists, held in memory: answers at once and counts
// how often the list was read.

#include <memory>
#include <vector>

#include "framework/future.h"
#include "shell/panels/saved_projects.h"

namespace quillmark::sheets::testing_support {

class ListedSheetProjects : public SavedProjectSource {
  public:
    explicit ListedSheetProjects(std::vector<SavedProjectItem> listed = {})
        : items(std::move(listed)) {}
    framework::Future<bool> needsFolder() override { return framework::readyFuture(false); }
    framework::Future<std::vector<SavedProjectItem>> listProjects() override {
        ++listCalls;
        return framework::readyFuture(items);
    }
    framework::Future<bool> deleteProject(const SavedProjectItem&) override {
        return framework::readyFuture(false);
    }
    framework::Future<bool> requestFolderAccess() override { return framework::readyFuture(false); }

    // `count` projects named prefix + 1, prefix + 2, ...
    static std::vector<SavedProjectItem> named(const QString& prefix, int count) {
        std::vector<SavedProjectItem> out;
        for (int i = 1; i <= count; ++i) {
            SavedProjectItem item;
            item.identifier = QStringLiteral("content://projects/%1%2.zip").arg(prefix).arg(i);
            item.name = QStringLiteral("%1%2").arg(prefix).arg(i);
            out.push_back(item);
        }
        return out;
    }

    std::vector<SavedProjectItem> items;
    int listCalls = 0;
};

}  // namespace quillmark::sheets::testing_support
