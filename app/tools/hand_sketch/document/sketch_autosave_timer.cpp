/*
 * Sends both the timeout and flush() through expire(), so the save callback is called from one
 * place.
 */
#include "tools/hand_sketch/document/sketch_autosave_timer.h"

namespace quillmark::sketch {

SketchAutosaveTimer::SketchAutosaveTimer(std::function<void()> save) : m_save(std::move(save)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    // The lambda holds this; since m_timer is a member, the connection ends with the object.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { expire(); });
}

void SketchAutosaveTimer::schedule(bool curveEditInProgress) {
    if (curveEditInProgress) return;
    m_timer.start();
}

void SketchAutosaveTimer::flush() {
    if (m_timer.isActive()) expire();
}

void SketchAutosaveTimer::cancel() {
    m_timer.stop();
}

void SketchAutosaveTimer::expire() {
    // The save clears the timer before it writes.
    m_timer.stop();
    if (m_save) m_save();
}

}  // namespace quillmark::sketch
