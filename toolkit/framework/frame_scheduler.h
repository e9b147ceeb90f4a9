#pragma once
// The frame rhythm of the UI thread: build phases and callbacks after the current frame.

#include <functional>

namespace quillmark::framework {

// True while a screen rebuild runs on the UI thread.
bool isBuilding();

// Marks a rebuild in progress for its lifetime (nests).
class BuildScope {
  public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// Runs `callback` once after the current frame: on a later turn of the event loop, after the
// rebuilds and repaints already queued. Callbacks added while the queue runs wait for the next
// frame. Must be called on the UI thread.
void afterThisFrame(std::function<void()> callback);

}  // namespace quillmark::framework
