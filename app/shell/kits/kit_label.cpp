#include "shell/kits/kit_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <vector>

#include "shell/kits/kit_style.h"

namespace quillmark::kit {

struct KitLabel::Laid {
    struct Line {
        int start = 0;
        int length = 0;
    };
    std::vector<Line> lines;
    bool elided = false;
};

KitLabel::KitLabel(const QString& text, TextLook look, QWidget* parent)
    : QWidget(parent), text_(text), look_(std::move(look)) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void KitLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void KitLabel::setLook(const TextLook& look) {
    look_ = look;
    updateGeometry();
    update();
}

void KitLabel::setColor(const QColor& color) {
    look_.color = color;
    update();
}

void KitLabel::setUnderline(bool underline) {
    if (look_.underline == underline) return;
    look_.underline = underline;
    update();
}

QFont KitLabel::textFont() const {
    QFont f = kitFont(look_.size, look_.weight);
    f.setUnderline(look_.underline);
    return f;
}

int KitLabel::lineSpacing() const {
    if (look_.lineHeight > 0) return static_cast<int>(std::ceil(look_.size * look_.lineHeight));
    return static_cast<int>(std::ceil(QFontMetricsF(textFont()).lineSpacing()));
}

KitLabel::Laid KitLabel::layoutFor(int width) const {
    Laid laid;
    if (text_.isEmpty()) return laid;
    // Line breaks in the text end lines; QTextLayout knows them as line separators.
    QString shaped = text_;
    shaped.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shaped, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1, width));
        if (look_.maxLines > 0 && static_cast<int>(laid.lines.size()) == look_.maxLines) {
            laid.elided = true;
            break;
        }
        laid.lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return laid;
}

int KitLabel::lineCountFor(int width) const {
    return static_cast<int>(layoutFor(width).lines.size());
}

bool KitLabel::isElided() const {
    return layoutFor(width()).elided;
}

int KitLabel::heightForWidth(int width) const {
    const int lines = std::max(1, lineCountFor(width));
    return lines * lineSpacing();
}

QSize KitLabel::sizeHint() const {
    const QFontMetricsF metrics(textFont());
    int natural = 0;
    for (const QString& part : text_.split(QLatin1Char('\n'))) {
        natural = std::max(natural, static_cast<int>(std::ceil(metrics.horizontalAdvance(part))));
    }
    return {natural + 1, heightForWidth(natural + 1)};
}

QSize KitLabel::minimumSizeHint() const {
    return {std::min(sizeHint().width(), 24), lineSpacing()};
}

void KitLabel::paintEvent(QPaintEvent*) {
    const Laid laid = layoutFor(width());
    if (laid.lines.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont f = textFont();
    p.setFont(f);
    p.setPen(look_.color);
    const QFontMetricsF metrics(f);
    const double spacing = lineSpacing();
    // The glyphs sit in the middle of each line box, as a line height spreads its extra space.
    const double glyphTop = (spacing - metrics.height()) / 2.0;
    for (std::size_t i = 0; i < laid.lines.size(); ++i) {
        const auto& line = laid.lines[i];
        QString run = text_.mid(line.start, line.length);
        const bool last = i + 1 == laid.lines.size();
        if (last && laid.elided) {
            run = metrics.elidedText(text_.mid(line.start).simplified(), Qt::ElideRight, width());
        }
        run.remove(QLatin1Char('\n'));
        run.remove(QChar::LineSeparator);
        while (run.endsWith(QLatin1Char(' '))) run.chop(1);
        const double runWidth = metrics.horizontalAdvance(run);
        double x = 0;
        if (look_.align & Qt::AlignHCenter) x = (width() - runWidth) / 2.0;
        if (look_.align & Qt::AlignRight) x = width() - runWidth;
        const double y = static_cast<double>(i) * spacing + glyphTop + metrics.ascent();
        p.drawText(QPointF(x, y), run);
    }
}

}  // namespace quillmark::kit
