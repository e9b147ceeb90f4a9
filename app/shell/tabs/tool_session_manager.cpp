/*
 * Keeps the running sessions in one list, in the order they were added, and marks the one in front
 * by its id rather than by a pointer. Sessions leave the list through removeSession; closeAll,
 * closeSession and trimBackgroundSessions build on it and notify afterwards, once the list and the
 * active id agree again. The lastActiveAt stamps, taken from the manager's clock, decide which
 * session counts as most recently used.
 */
#include "shell/tabs/tool_session_manager.h"

#include <algorithm>

namespace quillmark {

ToolSessionManager::ToolSessionManager() = default;
ToolSessionManager::~ToolSessionManager() = default;

// Ids only count up and are not reused, so an openerId left over from a closed session cannot
// match a newer one. The new session is not made active, and its opener, number and screen builder
// are left for the caller to fill in.
std::shared_ptr<ToolSession> ToolSessionManager::addSession(std::string slug) {
    auto session = std::make_shared<ToolSession>();
    session->id = nextId_++;
    session->slug = std::move(slug);
    session->openedAt = now();
    session->lastActiveAt = session->openedAt;
    sessions_.push_back(session);
    return session;
}

void ToolSessionManager::removeSession(const std::shared_ptr<ToolSession>& session) {
    if (!session) return;
    sessions_.erase(std::remove(sessions_.begin(), sessions_.end(), session), sessions_.end());
    if (activeId_ == session->id) activeId_.reset();
    session->keptPicture.reset();
    // A result that was completed earlier keeps its value. Otherwise resultValue is read here, so
    // it must be set before the session is removed.
    if (!session->result.isCompleted()) session->result.complete(session->resultValue);
}

void ToolSessionManager::closeAll() {
    // Walks a copy, because removeSession erases from sessions_ and would invalidate both the loop
    // and the reference handed to it.
    const std::vector<std::shared_ptr<ToolSession>> all = sessions_;
    for (const auto& session : all) removeSession(session);
    activeId_.reset();
    notifyListeners();
}

std::shared_ptr<ToolSession> ToolSessionManager::sessionById(std::optional<int> id) const {
    if (!id) return nullptr;
    for (const auto& session : sessions_) {
        if (session->id == *id) return session;
    }
    return nullptr;
}

std::vector<std::shared_ptr<ToolSession>> ToolSessionManager::sessionsOfSlug(
    const std::string& slug) const {
    std::vector<std::shared_ptr<ToolSession>> found;
    for (const auto& session : sessions_) {
        if (session->slug == slug) found.push_back(session);
    }
    return found;
}

std::shared_ptr<ToolSession> ToolSessionManager::latestSessionOfSlug(
    const std::string& slug) const {
    std::shared_ptr<ToolSession> latest;
    for (const auto& session : sessions_) {
        if (session->slug != slug) continue;
        // Strictly later only: on equal times the earlier one in the list stays.
        if (!latest || session->lastActiveAt > latest->lastActiveAt) latest = session;
    }
    return latest;
}

void ToolSessionManager::activate(const std::shared_ptr<ToolSession>& session) {
    // A caller may still hold a session after its removal. Making it active would leave activeId_
    // naming an id that sessionById cannot find.
    if (!session || std::find(sessions_.begin(), sessions_.end(), session) == sessions_.end()) {
        return;
    }
    session->lastActiveAt = now();
    activeId_ = session->id;
    notifyListeners();
}

void ToolSessionManager::closeSession(const std::shared_ptr<ToolSession>& session) {
    if (!session || std::find(sessions_.begin(), sessions_.end(), session) == sessions_.end()) {
        return;
    }
    // Must be read before removeSession, which clears activeId_ for the active session.
    const bool wasActive = activeId_ == session->id;
    removeSession(session);
    if (wasActive) {
        if (auto opener = sessionById(session->openerId)) {
            opener->lastActiveAt = now();
            activeId_ = opener->id;
        } else {
            activeId_.reset();
        }
    }
    notifyListeners();
}

void ToolSessionManager::closeActive() {
    auto active = activeSession();
    if (!active) return;
    framework::Navigator* navigator =
        active->navigatorKey ? active->navigatorKey->currentState() : nullptr;
    if (navigator && navigator->canPop()) {
        navigator->maybePop();
        return;
    }
    closeSession(active);
}

int ToolSessionManager::trimBackgroundSessions() {
    std::vector<std::shared_ptr<ToolSession>> background;
    for (const auto& session : sessions_) {
        // With nothing in front, activeId_ is empty and equals no id, so all sessions count as
        // background.
        if (session->id != activeId_) background.push_back(session);
    }
    std::stable_sort(background.begin(), background.end(), [](const auto& a, const auto& b) {
        return a->lastActiveAt > b->lastActiveAt;
    });
    int removed = 0;
    // Index 0 is the newest and stays. With session 4 in front and 1, 2 and 3 last used at 10, 30
    // and 20, the order is 2, 3, 1, so 3 and 1 go and the answer is 2.
    for (std::size_t i = 1; i < background.size(); ++i) {
        removeSession(background[i]);
        ++removed;
    }
    if (removed > 0) notifyListeners();
    return removed;
}

void ToolSessionManager::minimiseActiveSession() {
    auto active = activeSession();
    if (!active) return;
    // The fresh stamp puts this session among the most recent ones when trimBackgroundSessions
    // next sorts the background.
    active->lastActiveAt = now();
    activeId_.reset();
    minimiseCount_.setValue(minimiseCount_.value() + 1);
    notifyListeners();
}

}  // namespace quillmark
