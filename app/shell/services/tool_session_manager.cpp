/*
 * Owns the list of open tool sessions and ends them. Ending a session takes it off the list and
 * completes its result, so whoever waits on it is released.
 */
#include "shell/services/tool_session_manager.h"

#include <algorithm>

namespace quillmark {

ToolSessionManager::ToolSessionManager() = default;
ToolSessionManager::~ToolSessionManager() = default;

std::shared_ptr<ToolSession> ToolSessionManager::addSession(std::string slug) {
    auto session = std::make_shared<ToolSession>();
    session->id = nextId_++;
    session->slug = std::move(slug);
    session->openedAt = systemNow();
    session->lastActiveAt = session->openedAt;
    sessions_.push_back(session);
    return session;
}

void ToolSessionManager::removeSession(const std::shared_ptr<ToolSession>& session) {
    if (!session) return;
    // Leaves listeners untold; closeAll notifies them once after the last removal.
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
    if (activeId_ == session->id) activeId_.reset();
    session->keptPicture.reset();
    if (!session->result.isCompleted()) session->result.complete(session->resultValue);
}

void ToolSessionManager::closeAll() {
    // The copy is needed because removeSession erases from the member list during the loop.
    const std::vector<std::shared_ptr<ToolSession>> all = sessions_;
    for (const auto& session : all) removeSession(session);
    activeId_.reset();
    notifyListeners();
}

}  // namespace quillmark
