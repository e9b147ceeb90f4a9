#pragma once
// The shell's small decorative painters: the help-line headset, the chat service mark, the
// sign-in mark, the sign-in background and the base-map controls' illustration. Each paints into
// the given box; the marks are laid out on a square design grid scaled to the box.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace quillmark {

// The headset of the help line, on a 30-unit grid: a white band and ear cups with a sand boom
// microphone.
void paintHelpLineHeadset(QPainter& painter, const QRectF& box);

// The chat service's mark, in near-black #0B141A unless told otherwise, on a 24-unit grid: a
// ring with a speech tail around a handset. Shown in a 20 x 20 box.
void paintChatServiceMark(QPainter& painter, const QRectF& box,
                          const QColor& ink = QColor(0x0B, 0x14, 0x1A));

// The four-colour "G" of the sign-in button, filled segments on a 24-unit grid.
void paintSignInMark(QPainter& painter, const QRectF& box);

// The sign-in page's background: a faint sand grid on the right 45 % of the box and two dots.
void paintSignInBackground(QPainter& painter, const QRectF& box);

// The faint map drawing behind the base-map controls: a pattern of parcels, one highlighted
// route and five gold survey dots.
void paintMapIllustration(QPainter& painter, const QRectF& box);

// A point the survey point picker offers, in the preview's coordinates.
struct SurveyPickPoint {
    QPointF position;
    QString label;
};

// The picker's preview: the picked points joined in pick order (closed and faintly filled from
// three points on), every point as a disc (larger once picked) with a white ring and its label,
// and a north arrow near the top right corner. Indices in `pickOrder` outside `points` are
// skipped.
void paintSurveyPointPreview(QPainter& painter, const QRectF& box,
                             const std::vector<SurveyPickPoint>& points,
                             const std::vector<int>& pickOrder, const QColor& colour);

}  // namespace quillmark
