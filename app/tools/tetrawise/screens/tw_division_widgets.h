/*
 * Builds the small widgets that panel code puts together into cards. The text, column, row and box
 * helpers each return a new widget without a parent; adding it to another helper's layout hands it
 * to that holder, so a finished tree is freed with its outermost widget. Keys become Qt object
 * names, which identify a widget in lookups and, for a box, also select its style rule. Taps
 * arrive as plain callbacks, run by a label on mouse release and by a chip on its clicked signal.
 */
#pragma once
// Small widget pieces shared by the division panel, the cut choice and the part editor: texts,
// rows, tappable labels and chips with a marked state.

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>
#include "shell/common/utf8_qstring.h"

namespace quillmark::tetrawise::divui {

inline const QColor kBlue(0x25, 0x63, 0xEB);
inline const QColor kIndigo(0x4F, 0x46, 0xE5);
inline const QColor kGreen(0x04, 0x78, 0x57);
inline const QColor kAmber(0xB4, 0x53, 0x09);
inline const QColor kRed(0xDC, 0x26, 0x26);
inline const QColor kGrey(0x64, 0x74, 0x8B);
inline const QColor kInk(0x0F, 0x1B, 0x2D);
inline const QColor kSlate(0x4A, 0x5A, 0x70);

using utf8text::q;

// A label that may answer taps.
class TapLabel : public QLabel {
  public:
    explicit TapLabel(const QString& text, std::function<void()> onTap = {})
        : QLabel(text), onTap_(std::move(onTap)) {
        if (onTap_) setCursor(Qt::PointingHandCursor);
    }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the label, after dragging off it, does not count as a tap and goes to
        // QLabel like any other event.
        if (onTap_ && rect().contains(event->position().toPoint())) {
            // The callback runs from a local copy because a tap may rebuild the cards and delete
            // this label, and onTap_ with it. For the same reason nothing of the label is touched
            // after the call.
            const auto tap = onTap_;
            tap();
            return;
        }
        QLabel::mouseReleaseEvent(event);
    }

  private:
    std::function<void()> onTap_;
};

// The size is in pixels and the weight is on Qt's numeric font scale, where 400 is normal and 700
// is bold.
inline TapLabel* text(const QString& value, int size, int weight, const QColor& colour,
                      const QString& key = {}, bool wrap = true) {
    auto* l = new TapLabel(value);
    QFont font = l->font();
    font.setPixelSize(size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setWordWrap(wrap);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

inline QWidget* column(std::vector<QWidget*> children, int spacing = 6) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        // Null entries are skipped, so a caller can pass an optional piece without building a
        // separate list.
        if (child) layout->addWidget(child);
    }
    return holder;
}

inline QWidget* row(std::vector<QWidget*> children, int spacing = 8, bool stretch = true) {
    auto* holder = new QWidget();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        // Factor 1 gives the children equal claims on the width; factor 0 leaves the sharing to
        // their size hints and policies.
        if (child) layout->addWidget(child, stretch ? 1 : 0);
    }
    return holder;
}

// A framed box with a fill, a hairline border and rounded corners.
inline QFrame* box(QWidget* child, const QColor& fill, const QColor& border, int radius,
                   const QString& key, int margin = 10) {
    auto* frame = new QFrame();
    frame->setObjectName(key);
    // The rule is tied to the object name because a style sheet also reaches descendants, and
    // QLabel is itself a QFrame: a bare QFrame selector would draw a border around every label
    // inside. The key must therefore be a non-empty, valid style sheet identifier.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; "
                                        "border-radius: %4px; }")
                             .arg(key, fill.name(), border.name())
                             .arg(radius));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(child);
    return frame;
}

// A chip with a title and an optional line below; accent-filled when marked.
class Chip : public QPushButton {
  public:
    // The marked look is fixed at construction, so showing another state means building the chip
    // again.
    Chip(const QString& title, const QString& note, bool marked, const QString& key,
         std::function<void()> onTap, const QColor& accent = kBlue)
        : QPushButton(note.isEmpty() ? title : title + QLatin1Char('\n') + note) {
        setObjectName(key);
        setProperty("marked", marked);
        setProperty("title", title);
        setProperty("note", note);
        setMinimumHeight(note.isEmpty() ? 40 : 52);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(marked ? QStringLiteral("QPushButton { background: %1; color: white; border: "
                                              "none; border-radius: 11px; padding: 4px 10px; "
                                              "font-weight: 600; }")
                                   .arg(accent.name())
                             : QStringLiteral("QPushButton { background: #EEF0F3; color: #334155; "
                                              "border: none; border-radius: 11px; padding: 4px "
                                              "10px; font-weight: 600; }"));
        QObject::connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    }
};

}  // namespace quillmark::tetrawise::divui
