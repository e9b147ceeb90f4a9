#pragma once
// Three rules of the screen check about working on a canvas and in a dialog, as a user meets them:
// a canvas that asks for taps keeps the drawing and most of itself free of the panels over it,
// and in sight of the pills, toasts and badges that let taps through;
// the texts a canvas paints at its fitted view are large enough to read and upright; and a
// choice pressed in a dialog leaves every control of the dialog where it was, under the pointer
// from press to release and after the dialog has answered.
#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <map>
#include <vector>

#include "tests/app/program_contrast.h"
#include "tests/app/program_fixture.h"
#include "tests/app/program_painted_text.h"

namespace quillmark::program_test {

// The key a finding names: the widget's own, or its nearest keyed ancestor's with the class.
inline QString keyOf(QWidget* widget) {
    const QString own = widget->objectName();
    if (!own.isEmpty() && !own.startsWith(QStringLiteral("qt_"))) return own;
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const QString name = up->objectName();
        if (!name.isEmpty() && !name.startsWith(QStringLiteral("qt_"))) {
            return name + QStringLiteral(" > ") +
                   QString::fromLatin1(widget->metaObject()->className());
        }
    }
    return QString::fromLatin1(widget->metaObject()->className());
}

// ---- a canvas that asks for taps ----

// The least share of a canvas that stays free for its taps while it asks for them: a surveyor
// places corners on a plot still to be drawn and on the land round it, and wants the plot whole
// with room on every side; panels, bars and sheets may take up to two fifths of the canvas.
constexpr double kLeastFreeCanvasShare = 0.6;
// The share of the drawing's box a tap may miss: a panel may clip a stray pixel of antialiasing
// at the box's very edge, never a corner or a line the user is asked to tap.
constexpr double kMostCoveredDrawingShare = 0.01;
// How far apart the places are at which the rule asks what a tap would reach.
constexpr int kCanvasSampleStep = 6;
// How far a pixel of a line or text stands out from the canvas's ground: as far as a text must
// from what it is drawn on.
constexpr double kCanvasInkContrast = 3.0;

// What a canvas leaves free for taps and where its drawing lies, in the canvas's coordinates.
struct CanvasCover {
    int samples = 0;
    int free = 0;
    // The box of what the canvas itself paints in ink (its drawing, without its child panels).
    QRect drawing;
    int drawingSamples = 0;
    int drawingCovered = 0;
    // The widget a tap on the drawing reaches most often instead of the canvas.
    QString coveredBy;
    // The places of the drawing a tap reaches but an overlay that lets it through paints over,
    // and the overlay that does so most often.
    int drawingHidden = 0;
    QString hiddenBy;
    double freeShare() const { return samples ? double(free) / samples : 0; }
    double drawingHiddenShare() const {
        return drawingSamples ? double(drawingHidden) / drawingSamples : 0;
    }
    double drawingCoveredShare() const {
        return drawingSamples ? double(drawingCovered) / drawingSamples : 0;
    }
};

// The box of what the canvas paints itself, its child panels left out: every pixel that stands
// out from the canvas's ground as a line or text does, by the same contrast the check asks of a
// text; a faint grid or a tint stays ground. The ground is the colour most of the canvas's rim
// shows: a drawing is fitted inside the canvas, and a map or sheet may fill most of it.
inline QRect drawingInkBox(QWidget* canvas) {
    QImage painted(canvas->size(), QImage::Format_RGB32);
    painted.fill(canvas->palette().color(canvas->backgroundRole()));
    canvas->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QHash<QRgb, int> rim;
    const int right = painted.width() - 1, bottom = painted.height() - 1;
    for (int x = 0; x <= right; x += 2) {
        ++rim[painted.pixel(x, 0)];
        ++rim[painted.pixel(x, bottom)];
    }
    for (int y = 0; y <= bottom; y += 2) {
        ++rim[painted.pixel(0, y)];
        ++rim[painted.pixel(right, y)];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = rim.cbegin(); it != rim.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    QHash<QRgb, int> counts;
    for (int y = 0; y < painted.height(); y += 2) {
        const auto* row = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < painted.width(); x += 2) ++counts[row[x]];
    }
    QHash<QRgb, bool> inky;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        inky.insert(it.key(), contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(ground)) >=
                                  kCanvasInkContrast);
    }
    QRect box;
    for (int y = 0; y < painted.height(); y += 2) {
        const auto* row = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < painted.width(); x += 2) {
            if (inky.value(row[x])) box |= QRect(x, y, 2, 2);
        }
    }
    return box & canvas->rect();
}

// Whether `widget` is painted over `canvas`: a child of the canvas, or in a subtree that stands
// after the canvas's own among the children of their nearest common ancestor.
inline bool paintedOver(QWidget* widget, QWidget* canvas) {
    if (canvas->isAncestorOf(widget)) return true;
    for (QWidget* common = canvas->parentWidget(); common; common = common->parentWidget()) {
        if (!common->isAncestorOf(widget)) continue;
        const auto branch = [common](QWidget* w) {
            while (w && w->parentWidget() != common) w = w->parentWidget();
            return w;
        };
        const QObjectList& children = common->children();
        return children.indexOf(branch(widget)) > children.indexOf(branch(canvas));
    }
    return false;
}

// The widgets over the canvas that let taps through to it but paint over it (a pill, a toast, a
// badge): a tap still reaches the drawing there, but the user no longer sees what they tap. Only
// those standing straight on the canvas or on one of its ancestors; one inside a panel that
// takes taps is that panel's, which the taps find.
inline std::vector<QWidget*> seeThroughOverlays(QWidget* canvas) {
    std::vector<QWidget*> found;
    QWidget* window = canvas->window();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w == canvas || !w->isVisible() || !w->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        QWidget* parent = w->parentWidget();
        if (!parent || !(parent == canvas || parent->isAncestorOf(canvas))) continue;
        if (!paintedOver(w, canvas)) continue;
        const QRect onCanvas(canvas->mapFrom(window, w->mapTo(window, QPoint(0, 0))), w->size());
        if (onCanvas.intersects(canvas->rect())) found.push_back(w);
    }
    return found;
}

// Asks, at places all over the canvas, what a tap there reaches: the canvas itself, or a panel,
// bar, sheet or veil over it; and what the user sees there: the canvas, or something painted
// over it that lets the tap through.
inline CanvasCover canvasCover(QWidget* canvas) {
    CanvasCover cover;
    cover.drawing = drawingInkBox(canvas);
    QWidget* window = programView();
    std::map<QString, int> over;
    // What each see-through overlay paints, in its own coordinates, and where it lies on the
    // canvas.
    struct Painted {
        QString key;
        QImage image;
        QPoint offset;
    };
    std::vector<Painted> overlays;
    for (QWidget* w : seeThroughOverlays(canvas)) {
        QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        overlays.push_back(
            {keyOf(w), image, canvas->mapFrom(window, w->mapTo(window, QPoint(0, 0)))});
    }
    std::map<QString, int> hiddenBy;
    for (int y = kCanvasSampleStep / 2; y < canvas->height(); y += kCanvasSampleStep) {
        for (int x = kCanvasSampleStep / 2; x < canvas->width(); x += kCanvasSampleStep) {
            const QPoint at(x, y);
            QWidget* hit = window->childAt(canvas->mapTo(window, at));
            const bool free = hit == canvas;
            ++cover.samples;
            cover.free += free;
            if (cover.drawing.contains(at)) {
                ++cover.drawingSamples;
                if (!free) {
                    ++cover.drawingCovered;
                    ++over[hit ? keyOf(hit) : QStringLiteral("nothing")];
                } else {
                    for (const Painted& o : overlays) {
                        const QPoint inside = at - o.offset;
                        if (o.image.rect().contains(inside) &&
                            qAlpha(o.image.pixel(inside)) > 128) {
                            ++cover.drawingHidden;
                            ++hiddenBy[o.key];
                            break;
                        }
                    }
                }
            }
        }
    }
    int mostHidden = 0;
    for (const auto& [key, count] : hiddenBy) {
        if (count > mostHidden) {
            mostHidden = count;
            cover.hiddenBy = key;
        }
    }
    int most = 0;
    for (const auto& [key, count] : over) {
        if (count > most) {
            most = count;
            cover.coveredBy = key;
        }
    }
    return cover;
}

// The faults of a canvas that asks for taps, each as "key: check: what".
inline QStringList tapCanvasFaults(QWidget* canvas) {
    QStringList faults;
    const CanvasCover cover = canvasCover(canvas);
    if (cover.freeShare() < kLeastFreeCanvasShare) {
        faults << keyOf(canvas) +
                      QStringLiteral(": canvas: %1 % of the canvas takes its taps, less than %2 %")
                          .arg(qRound(100 * cover.freeShare()))
                          .arg(qRound(100 * kLeastFreeCanvasShare));
    }
    // A drawing whose ink reaches the canvas's edge goes on beyond it, out of sight and reach.
    if (!cover.drawing.isEmpty()) {
        QStringList edges;
        if (cover.drawing.left() <= 1) edges << QStringLiteral("left");
        if (cover.drawing.top() <= 1) edges << QStringLiteral("top");
        if (cover.drawing.right() >= canvas->width() - 2) edges << QStringLiteral("right");
        if (cover.drawing.bottom() >= canvas->height() - 2) edges << QStringLiteral("bottom");
        if (!edges.isEmpty()) {
            faults << keyOf(canvas) +
                          QStringLiteral(": canvas: the drawing runs off the canvas at its %1 edge")
                              .arg(edges.join(QStringLiteral(", ")));
        }
    }
    if (cover.drawingCoveredShare() > kMostCoveredDrawingShare) {
        faults << keyOf(canvas) +
                      QStringLiteral(
                          ": canvas: %1 % of the drawing at (%2, %3) %4 x %5 lies under "
                          "%6")
                          .arg(qRound(100 * cover.drawingCoveredShare()))
                          .arg(cover.drawing.x())
                          .arg(cover.drawing.y())
                          .arg(cover.drawing.width())
                          .arg(cover.drawing.height())
                          .arg(cover.coveredBy);
    }
    if (cover.drawingHiddenShare() > kMostCoveredDrawingShare) {
        faults << keyOf(canvas) +
                      QStringLiteral(
                          ": canvas: %1 % of the drawing at (%2, %3) %4 x %5 lies out of sight "
                          "under %6")
                          .arg(qRound(100 * cover.drawingHiddenShare()))
                          .arg(cover.drawing.x())
                          .arg(cover.drawing.y())
                          .arg(cover.drawing.width())
                          .arg(cover.drawing.height())
                          .arg(cover.hiddenBy);
    }
    return faults;
}

// ---- the texts a canvas paints ----

// The least size of a text a canvas paints, in pixels: the smallest size given to a canvas's
// labels (a plot's side and area labels, a scale's figures, a snap's caption) is 9 pixels; below
// it Bengali digits such as ৩, ০ and ৪ are no longer told apart.
constexpr double kLeastCanvasTextPixels = 9;

// The texts a canvas paints itself at its present view that are too small to read or upside down,
// each as "key: canvas text: what".
inline QStringList canvasTextFaults(QWidget* canvas) {
    QStringList faults;
    for (const PaintedText& text : paintedTexts(canvas, QWidget::DrawWindowBackground)) {
        // A text drawn wholly outside the canvas is not seen.
        if (!text.box.boundingRect().intersects(QRectF(canvas->rect()))) continue;
        const QString what = QStringLiteral(" for \"") + text.text.left(30) + "\"";
        if (text.pixelSize < kLeastCanvasTextPixels - 0.05) {
            faults << keyOf(canvas) +
                          QStringLiteral(": canvas text: %1 px, smaller than %2 px")
                              .arg(text.pixelSize, 0, 'f', 1)
                              .arg(kLeastCanvasTextPixels) +
                          what;
        }
        if (text.upsideDown()) {
            faults << keyOf(canvas) +
                          QStringLiteral(": canvas text: upside down at %1 degrees")
                              .arg(text.angle, 0, 'f', 0) +
                          what;
        }
    }
    return faults;
}

// ---- controls that hold still under the pointer ----

// Where each shown action button of `dialog` (a button that does something, not a choice among
// others) stands on the screen, by its key and its place among the buttons of that key. What a
// choice shows or hides may move the other choices below it, as a page's content flows, but the
// buttons that answer the dialog stay where the user found them.
inline std::map<QString, QRect> actionPlaces(QWidget* dialog) {
    std::map<QString, QRect> places;
    std::map<QString, int> seen;
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isCheckable() || !b->isVisible() || b->visibleRegion().isEmpty()) continue;
        const QString key = keyOf(b);
        const QString name = key + QStringLiteral("#") + QString::number(seen[key]++);
        places[name] = QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    }
    return places;
}

// The shown button keyed `key` in `dialog` whose box on the screen is `place`, or null.
inline QAbstractButton* buttonAt(QWidget* dialog, const QString& key, const QRect& place) {
    for (auto* b : dialog->findChildren<QAbstractButton*>(key)) {
        if (b->isVisible() && QRect(b->mapToGlobal(QPoint(0, 0)), b->size()) == place) return b;
    }
    return nullptr;
}

// The choices of a dialog: its shown, enabled, checkable buttons not chosen yet, by key.
inline QStringList choiceKeys(QWidget* dialog) {
    QStringList keys;
    for (auto* b : dialog->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || !b->isCheckable() || b->isChecked()) continue;
        if (b->objectName().isEmpty() || b->visibleRegion().isEmpty()) continue;
        if (!keys.contains(b->objectName())) keys << b->objectName();
    }
    return keys;
}

// Presses each choice of `dialog` at its middle, lets the dialog react to the press, releases it
// there and lets the dialog answer: the choice (or the one built in its place, under its key)
// stays under the pointer from press to release and after, and every action button shown both
// before and after stands where it stood. `settle` waits for the window
// to come to rest. Each fault as "key: holds still: what".
inline QStringList holdStillFaults(QWidget* dialog, void (*settle)()) {
    QStringList faults;
    QPointer<QWidget> watched(dialog);
    QWidget* window = programView();
    for (const QString& key : choiceKeys(dialog)) {
        if (!watched || !watched->isVisible()) break;
        QAbstractButton* choice = nullptr;
        for (auto* b : watched->findChildren<QAbstractButton*>(key)) {
            if (b->isVisible() && b->isEnabled() && !b->isChecked()) choice = b;
        }
        if (!choice) continue;
        const std::map<QString, QRect> before = actionPlaces(watched);
        const QPoint local = choice->rect().center();
        const QPoint aimed = choice->mapTo(window, local);
        const QRect placed(choice->mapToGlobal(QPoint(0, 0)), choice->size());
        QPointer<QAbstractButton> pressed(choice);
        QTest::mousePress(choice, Qt::LeftButton, Qt::NoModifier, local);
        pumpTurns(4);
        QWidget* under = window->childAt(aimed);
        if (!pressed || !(under == pressed || pressed->isAncestorOf(under)) ||
            QRect(pressed->mapToGlobal(QPoint(0, 0)), pressed->size()) != placed) {
            faults << key + QStringLiteral(": holds still: pressed, the pointer is over %1")
                                .arg(under ? keyOf(under) : QStringLiteral("nothing"));
        }
        // The press's own widget takes the release, wherever it went, as the pointer's grab
        // gives it.
        if (pressed) {
            QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier,
                                pressed->mapFrom(window, aimed));
        }
        settle();
        if (!watched || !watched->isVisible()) break;
        // A choice the dialog builds anew once chosen is the same choice when it carries the
        // same key at the same place.
        QWidget* nowUnder = window->childAt(aimed);
        QAbstractButton* same = buttonAt(watched, key, placed);
        if (!same || !(nowUnder == same || same->isAncestorOf(nowUnder))) {
            faults << key + QStringLiteral(": holds still: chosen, the pointer is over %1")
                                .arg(nowUnder ? keyOf(nowUnder) : QStringLiteral("nothing"));
        }
        const std::map<QString, QRect> after = actionPlaces(watched);
        for (const auto& [name, was] : before) {
            const auto now = after.find(name);
            if (now == after.end() || now->second == was) continue;
            faults << name.section(u'#', 0, 0) +
                          QStringLiteral(
                              ": holds still: moved from (%1, %2) to (%3, %4) when "
                              "%5 was chosen")
                              .arg(was.x())
                              .arg(was.y())
                              .arg(now->second.x())
                              .arg(now->second.y())
                              .arg(key);
        }
    }
    return faults;
}

}  // namespace quillmark::program_test
