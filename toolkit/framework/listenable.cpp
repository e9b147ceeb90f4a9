/*
 * Keeps the listeners of a notifier in a shared list and calls them in order. The notifier owns
 * that list, while handles and deferred calls hold it weakly, so either may outlive the notifier
 * without harm. A notification runs at once through notifyNow, or, during a rebuild, is put off
 * until after the frame and merged with others already waiting. Disposal marks the list and
 * empties it, which also stops a round of calls in progress.
 */
#include "framework/listenable.h"

#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <vector>

#include "framework/frame_scheduler.h"

namespace quillmark::framework {

namespace detail {

struct ListenerList {
    struct Entry {
        ListenerId id;
        // Shared so that a snapshot keeps the function alive while it runs, even if the listener
        // removes its own entry during the call.
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> entries;
    // Ids start at 1 because addListener answers 0 for a listener it did not add.
    ListenerId nextId = 1;
    bool deferredPending = false;
    bool disposed = false;

    bool contains(ListenerId id) const {
        return std::any_of(entries.begin(), entries.end(),
                           [id](const Entry& e) { return e.id == id; });
    }

    void remove(ListenerId id) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [id](const Entry& e) { return e.id == id; }),
                      entries.end());
    }

    static void notifyNow(const std::shared_ptr<ListenerList>& self) {
        // A snapshot: listeners added meanwhile wait for the next notification, listeners
        // removed meanwhile are skipped.
        const std::vector<Entry> snapshot = self->entries;
        for (const Entry& entry : snapshot) {
            // Checked before each call, since the previous listener may have disposed or destroyed
            // the notifier.
            if (self->disposed) return;
            if (!self->contains(entry.id)) continue;
            try {
                (*entry.fn)();
            } catch (const std::exception& e) {
                qWarning("A listener failed: %s", e.what());
            } catch (...) {
                qWarning("A listener failed with an unknown error");
            }
        }
    }
};

}  // namespace detail

ChangeNotifier::ChangeNotifier() : list_(std::make_shared<detail::ListenerList>()) {}

ChangeNotifier::~ChangeNotifier() {
    // The flag is set as well as the entries cleared, because notifyNow may still be running on a
    // kept copy of the list.
    list_->disposed = true;
    list_->entries.clear();
}

ListenerId ChangeNotifier::addListener(Listener listener) {
    if (list_->disposed || !listener) return 0;
    const ListenerId id = list_->nextId++;
    list_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void ChangeNotifier::removeListener(ListenerId id) {
    list_->remove(id);
}

ListenerHandle ChangeNotifier::listen(Listener listener) {
    const ListenerId id = addListener(std::move(listener));
    if (id == 0) return {};
    std::weak_ptr<detail::ListenerList> weak = list_;
    return ListenerHandle([weak, id] {
        if (auto list = weak.lock()) list->remove(id);
    });
}

bool ChangeNotifier::hasListeners() const {
    return !list_->entries.empty();
}

std::size_t ChangeNotifier::listenerCount() const {
    return list_->entries.size();
}

void ChangeNotifier::notifyListeners() {
    if (list_->disposed) return;
    if (isBuilding()) {
        if (list_->deferredPending) return;
        list_->deferredPending = true;
        std::weak_ptr<detail::ListenerList> weak = list_;
        afterThisFrame([weak] {
            auto list = weak.lock();
            if (!list || list->disposed) return;
            // Reset before the calls, so that a listener that notifies again during a rebuild can
            // schedule a new deferred round.
            list->deferredPending = false;
            detail::ListenerList::notifyNow(list);
        });
        return;
    }
    // A copy keeps the list alive even when a listener destroys this notifier.
    const std::shared_ptr<detail::ListenerList> keep = list_;
    detail::ListenerList::notifyNow(keep);
}

void ChangeNotifier::dispose() {
    list_->disposed = true;
    list_->entries.clear();
}

bool ChangeNotifier::disposed() const {
    return list_->disposed;
}

}  // namespace quillmark::framework
