#pragma once
// The shell's vector painters: the per-tool icons, the navigation dock glyphs and the caption
// button glyphs. Each paints into the given box and takes its colours from the caller, so the
// drawings stay sharp at any size and follow the light or dark palette.

#include <QColor>
#include <QRectF>
#include <string>
#include <vector>

#include "shell/enums/home_enums.h"

class QPainter;

namespace quillmark {

// Whether the slug has a drawn icon (28 slugs); others show their catalogue font icon.
bool hasToolGlyph(const std::string& slug);
// The slugs with a drawn icon, sorted.
const std::vector<std::string>& drawnToolSlugs();
// Paints the slug's icon on a 24 x 24 design grid scaled to `box`; paints nothing for a slug
// without a drawn icon.
void paintToolGlyph(QPainter& painter, const std::string& slug, const QRectF& box,
                    const QColor& main, const QColor& accent);

// Paints a navigation dock glyph filling `box`.
void paintNavGlyph(QPainter& painter, DockGlyphKind kind, const QRectF& box, const QColor& line,
                   const QColor& accent, double strokeWidth = 1.9);

// Paints a 10 x 10 caption-button glyph centred in `button`, snapped to whole device pixels
// with a one-device-pixel stroke; maximise shows the restore glyph while `maximized`.
void paintCaptionGlyph(QPainter& painter, TitleBarButton kind, bool maximized, const QRectF& button,
                       const QColor& colour, qreal devicePixelRatio);

}  // namespace quillmark
