#pragma once
// The khatian wizard's own line icons, drawn as strokes on a 24-unit grid.

#include <QColor>
#include <QIcon>

namespace quillmark::khatian {

enum class KhatianGlyph {
    locationPin,
    people,
    map,
    badge,
    flask,
    sparkle,
    download,
    upload,
    restart,
    statistics,
    lightbulb,
    personAdd,
    pen,
    search,
    error,
    folderOpen,
    share,
    pdf,
    group,
};

QIcon khatianIcon(KhatianGlyph glyph, const QColor& colour, int size = 24);

}  // namespace quillmark::khatian
