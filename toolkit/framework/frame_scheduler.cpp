#include "framework/frame_scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <vector>

namespace quillmark::framework {

namespace {

int buildDepth = 0;

// Receives one low-priority posted event per frame: low-priority events are delivered after the
// ordinary ones (rebuilds, queued calls) and after the update requests queued before them.
class FrameCallbacks : public QObject {
  public:
    static const QEvent::Type kDrain;

    explicit FrameCallbacks(QObject* parent) : QObject(parent) {}

    void add(std::function<void()> callback) {
        pending_.push_back(std::move(callback));
        if (!posted_) {
            posted_ = true;
            QCoreApplication::postEvent(this, new QEvent(kDrain), Qt::LowEventPriority);
        }
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() != kDrain) return QObject::event(e);
        posted_ = false;
        std::vector<std::function<void()>> batch;
        batch.swap(pending_);
        for (auto& callback : batch) {
            try {
                callback();
            } catch (const std::exception& ex) {
                qWarning("An after-frame callback failed: %s", ex.what());
            }
        }
        return true;
    }

  private:
    std::vector<std::function<void()>> pending_;
    bool posted_ = false;
};

const QEvent::Type FrameCallbacks::kDrain = static_cast<QEvent::Type>(QEvent::registerEventType());

FrameCallbacks* scheduler() {
    static QPointer<FrameCallbacks> instance;
    if (!instance) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return nullptr;
        instance = new FrameCallbacks(app);
    }
    return instance;
}

}  // namespace

bool isBuilding() {
    return buildDepth > 0;
}

BuildScope::BuildScope() {
    ++buildDepth;
}

BuildScope::~BuildScope() {
    --buildDepth;
}

void afterThisFrame(std::function<void()> callback) {
    if (!callback) return;
    FrameCallbacks* s = scheduler();
    if (!s) {
        qWarning("No application object: an after-frame callback was dropped");
        return;
    }
    s->add(std::move(callback));
}

}  // namespace quillmark::framework
