#include "shell/kits/elided_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

namespace quillmark::kit {

ElidedLines elidedLines(const QString& text, const QFont& font, double width, int maxLines) {
    ElidedLines out;
    if (text.isEmpty() || width <= 0) return out;
    maxLines = std::max(1, maxLines);
    // Each paragraph wraps on its own; the lines of all of them count together.
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        bool any = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
            any = true;
        }
        layout.endLayout();
        if (!any) lines.push_back(QString());
    }
    out.cut = lines.size() > maxLines;
    if (out.cut) {
        const QString rest = lines.mid(maxLines - 1).join(QLatin1Char(' ')).simplified();
        lines = lines.mid(0, maxLines);
        // The ellipsis goes on even when the rest would fit: the text is cut where it broke.
        const QString ellipsis = QStringLiteral("…");
        QString last = QFontMetricsF(font).elidedText(rest + ellipsis, Qt::ElideRight, width);
        if (!last.endsWith(ellipsis)) last += ellipsis;
        lines.last() = last;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!out.cut || i + 1 < lines.size()) lines[i] = lines[i].trimmed();
    }
    out.lines = std::move(lines);
    return out;
}

}  // namespace quillmark::kit
