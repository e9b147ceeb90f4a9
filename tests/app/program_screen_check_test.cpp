// A screen check over every tool as the program assembles it: each tool opened from the all-tools
// page, its landing page, its header menu and the panels its first steps open, looked at for the
// faults a newcomer sees at once: text cut by its widget, text too faint against what it is
// drawn on, a sheet or panel the home screen shows through, a control too small to hit or with no
// name, a Latin number under the Bengali digits, and a dialog's text field that does not take the
// keyboard when it opens. Each tool's canvas, where it asks for taps, is looked at for panels
// over its drawing or over most of it and for a drawing that runs off it, and at every canvas
// state for texts too small to read or upside down; the choices of the export dialogs are pressed
// and released for buttons that move under the pointer. Every finding names the tool, the state
// and the widget's key.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "tests/app/program_contrast.h"
#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_screen_rules.h"
#include "tests/app/program_tool_roads.h"
#include "tests/app/program_stand_in.h"

namespace quillmark::program_test {
namespace {

// The local stand-in of the maker's service, as the run script starts it for a newcomer, so that
// the map archive and georeferencing reach their working states. It listens before the program
// starts so that the program's settings name it; the program's stored session is the stand-in's
// demo account. It and its data folder go once the tests are done.
// Registered before the program's environment, so torn down after it: the program has stopped
// when the stand-in goes.
const ::testing::Environment* const kStandInEnvironment =
    ::testing::AddGlobalTestEnvironment(new StandInEnvironment);
const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The smallest control a pointer is asked to hit, in both directions.
constexpr int kSmallestControl = 24;

// Whether the widget is drawn at all: shown, of some size, and inside every ancestor's area.
bool drawn(QWidget* widget) {
    if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) return false;
    return !widget->visibleRegion().isEmpty();
}

// Whether the widget lies in a scrolled area, where being cut by the view is scrolling, not a
// fault.
bool insideScrolledArea(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(up)) return true;
    }
    return false;
}

// The part of the widget's rectangle its ancestors let show, in its own coordinates.
QRect shownPart(QWidget* widget) {
    QRect part = widget->rect();
    QPoint offset(0, 0);
    for (QWidget* child = widget; child->parentWidget() && !child->isWindow();
         child = child->parentWidget()) {
        offset += child->pos();
        part &= child->parentWidget()->rect().translated(-offset);
    }
    return part;
}

// A text in a widget the check measures: the faults of one widget, as "what".
QString textFault(QWidget* widget) {
    const QString text = shownText(widget).trimmed();
    if (text.isEmpty()) return {};
    // A text cut with an ellipsis that shows the whole text on pointing at it is elided, not cut.
    if (!widget->toolTip().isEmpty()) return {};
    const int slack = 1;
    QString fault;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->pixmap().isNull() || label->movie()) return {};
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + slack) {
                fault = QStringLiteral("needs %1 px high at its width, has %2")
                            .arg(needed)
                            .arg(label->height());
            }
        } else {
            const QSize needed = label->sizeHint();
            if (needed.width() > label->width() + slack) {
                fault = QStringLiteral("needs %1 px wide, has %2")
                            .arg(needed.width())
                            .arg(label->width());
            } else {
                // Upright, what counts is the ink: a symbol from a fallback font brings that
                // font's taller line, not taller ink.
                const int ink = label->fontMetrics().tightBoundingRect(text).height();
                if (ink > label->contentsRect().height() + slack) {
                    fault = QStringLiteral("needs %1 px high, has %2")
                                .arg(ink)
                                .arg(label->contentsRect().height());
                }
            }
        }
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        int room = contents.width();
        if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
        // A label of several lines is as wide as its widest line.
        QString plain = button->text();
        plain.remove(QLatin1Char('&'));
        int needed = 0;
        const QStringList lines = plain.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            needed = std::max(needed, button->fontMetrics().horizontalAdvance(line));
        const int high = button->fontMetrics().height() * int(lines.size());
        if (needed > room + slack) {
            fault = QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(room);
        } else if (high > contents.height() + 2 * slack) {
            fault = QStringLiteral("needs %1 px high, has %2").arg(high).arg(contents.height());
        }
    } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
        QString plain = tool->text();
        plain.remove(QLatin1Char('&'));
        int room = tool->width() - 4;
        if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            room -= tool->iconSize().width() + 4;
        const int needed = tool->fontMetrics().horizontalAdvance(plain);
        if (needed > room + slack) {
            fault = QStringLiteral("needs %1 px wide, has %2").arg(needed).arg(room);
        }
    } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        const QSize needed = widget->sizeHint();
        if (needed.width() > widget->width() + slack) {
            fault =
                QStringLiteral("needs %1 px wide, has %2").arg(needed.width()).arg(widget->width());
        }
    } else if (widget->inherits("quillmark::KitText")) {
        // The kit's text wraps at its width and cuts its last allowed line with an ellipsis:
        // what it needs is the height its lines take.
        if (widget->hasHeightForWidth()) {
            const int needed = widget->heightForWidth(widget->width());
            if (needed > widget->height() + slack) {
                fault = QStringLiteral("needs %1 px high at its width, has %2")
                            .arg(needed)
                            .arg(widget->height());
            }
        }
    }
    if (fault.isEmpty() && !insideScrolledArea(widget)) {
        // Whole in itself, but its box runs out of what its ancestors show.
        const QRect part = shownPart(widget);
        if (part.width() + 2 < widget->width() || part.height() + 2 < widget->height()) {
            fault = QStringLiteral("%1 x %2 of its %3 x %4 show inside its ancestors")
                        .arg(part.width())
                        .arg(part.height())
                        .arg(widget->width())
                        .arg(widget->height());
        }
    }
    return fault.isEmpty() ? QString() : fault + QStringLiteral(" for \"") + text.left(40) + "\"";
}

// The parts of Qt's own widgets, which are not the program's controls.
bool partOfAQtWidget(QWidget* widget) {
    if (widget->objectName().startsWith(QStringLiteral("qt_"))) return true;
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QScrollBar*>(up) || qobject_cast<QTabBar*>(up) ||
            qobject_cast<QLineEdit*>(up) || qobject_cast<QComboBox*>(up) ||
            qobject_cast<QAbstractSpinBox*>(up)) {
            return true;
        }
    }
    return false;
}

// The least contrast a control's text has with the ground it is drawn on.
constexpr double kLeastTextContrast = 3.0;

// A text of a label or an enabled button that stands out from its ground by less than the least
// contrast, as the window's pixels show it.
QString contrastFault(QWidget* widget, const QImage& window, const QImage& windowAgain) {
    const bool label = qobject_cast<QLabel*>(widget) != nullptr;
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!label && !button) return {};
    if (!widget->isEnabled() || partOfAQtWidget(widget)) return {};
    if (label &&
        (!static_cast<QLabel*>(widget)->pixmap().isNull() || static_cast<QLabel*>(widget)->movie()))
        return {};
    const QString text = label ? static_cast<QLabel*>(widget)->text() : button->text();
    // A text of letters or digits; a lone symbol is an icon.
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]{2}"));
    if (!text.contains(word)) return {};
    const QRect box = textBoxInWindow(widget);
    if (box.width() < 4 || box.height() < 4) return {};
    // A text under a menu, a sheet or its veil is not what the window shows there.
    QWidget* top = programView()->childAt(box.center());
    if (top != widget && !widget->isAncestorOf(top)) return {};
    const PaintedInk painted = paintedText(window, box);
    if (painted.contrast >= kLeastTextContrast) return {};
    // A text faint in one drawing only is one a sheet or veil is still moving over, or a fade
    // not yet ended: what the user reads is the window at rest.
    const double ratio = window.devicePixelRatio() > 0 ? window.devicePixelRatio() : 1;
    const QRect pixels(int(box.x() * ratio), int(box.y() * ratio), int(box.width() * ratio),
                       int(box.height() * ratio));
    if (window.copy(pixels) != windowAgain.copy(pixels)) return {};
    return QStringLiteral("%1:1 (ink %2 on %3) for \"%4\"")
        .arg(painted.contrast, 0, 'f', 2)
        .arg(painted.ink.name(), painted.ground.name(), shownText(widget).trimmed().left(40));
}

// The faults of one control a pointer presses: too small, or nothing to call it by.
QStringList controlFaults(QAbstractButton* button) {
    QStringList faults;
    if (!button->isEnabled() || partOfAQtWidget(button)) return faults;
    if (button->width() < kSmallestControl || button->height() < kSmallestControl) {
        faults << QStringLiteral("control: %1 x %2, smaller than %3 x %3")
                      .arg(button->width())
                      .arg(button->height())
                      .arg(kSmallestControl);
    }
    if (button->text().trimmed().isEmpty() && button->accessibleName().trimmed().isEmpty() &&
        button->toolTip().trimmed().isEmpty()) {
        faults << QStringLiteral("name: no text, accessible name or tooltip");
    }
    return faults;
}

bool isTextField(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(widget)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    return false;
}

// The dialogs open in the window: the surfaces of the program's modal routes and real dialogs.
QList<QWidget*> openDialogs() {
    QList<QWidget*> dialogs;
    for (QWidget* widget : programView()->findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->inherits("quillmark::framework::ModalSurface"))
            dialogs << widget;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QDialog*>(window)) dialogs << window;
    }
    return dialogs;
}

// A dialog with a text field has the keyboard in one of its fields.
QStringList focusFaults() {
    QStringList faults;
    for (QWidget* dialog : openDialogs()) {
        // The widget that has the keyboard once the dialog's window is the active one.
        QWidget* focus = dialog->window()->focusWidget();
        QWidget* firstField = nullptr;
        for (QWidget* child : dialog->findChildren<QWidget*>()) {
            if (child->isVisible() && child->isEnabled() && isTextField(child)) {
                firstField = child;
                break;
            }
        }
        if (!firstField) continue;
        const bool typed = focus && dialog->isAncestorOf(focus) && isTextField(focus);
        if (!typed) {
            faults << keyOf(firstField) +
                          QStringLiteral(
                              ": focus: the dialog's text field has no "
                              "keyboard focus (focus on ") +
                          (focus ? keyOf(focus) : QStringLiteral("nothing")) + ")";
        }
    }
    return faults;
}

// What the home screen leaves on the window's pixels within the tool's page: the window drawn as
// it is and with the home screen hidden; wherever the two differ, the home screen shows through.
QStringList seeThroughFaults() {
    QWidget* home = findShown(QStringLiteral("home-workspace"));
    if (!home) return {};
    // The page lies below the tab strip.
    int top = 0;
    if (QWidget* tabs = findShown(QStringLiteral("desktop-tool-tabs"))) {
        top = tabs->mapTo(programView(), QPoint(0, tabs->height())).y();
    }
    // The window is drawn once more after the home screen is back: a pixel that differs between
    // the two drawings of the same window is something still moving or drawn unevenly (a caret,
    // an animation's last step, a large glyph's edge), not the home screen behind it.
    const QImage shown = programView()->grab().toImage();
    home->hide();
    const QImage without = programView()->grab().toImage();
    home->show();
    const QImage shownAgain = programView()->grab().toImage();
    pumpTurns(2);
    const double ratio = shown.devicePixelRatio();
    QRect differing;
    int count = 0;
    for (int y = top; y < programView()->height(); y += 3) {
        for (int x = 0; x < programView()->width(); x += 3) {
            const QPoint at(int(x * ratio), int(y * ratio));
            if (shown.pixel(at) != without.pixel(at) && shown.pixel(at) == shownAgain.pixel(at)) {
                differing |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    if (count == 0) return {};
    QWidget* over = programView()->childAt(differing.center());
    return {(over ? keyOf(over) : QStringLiteral("?")) +
            QStringLiteral(": see-through: the home screen shows in %1 samples over (%2, %3) "
                           "%4 x %5")
                .arg(count)
                .arg(differing.x())
                .arg(differing.y())
                .arg(differing.width())
                .arg(differing.height())};
}

// Every fault of the window as it is now, each as "key: check: what".
QStringList faultsNow() {
    QStringList faults;
    const QImage window = programView()->grab().toImage();
    QTest::qWait(80);
    const QImage windowAgain = programView()->grab().toImage();
    for (QWidget* widget : programView()->findChildren<QWidget*>()) {
        if (!drawn(widget)) continue;
        const QString text = textFault(widget);
        if (!text.isEmpty()) faults << keyOf(widget) + QStringLiteral(": text: ") + text;
        const QString faint = contrastFault(widget, window, windowAgain);
        if (!faint.isEmpty()) faults << keyOf(widget) + QStringLiteral(": contrast: ") + faint;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            for (const QString& fault : controlFaults(button))
                faults << keyOf(widget) + ": " + fault;
        }
    }
    for (const QString& latin : textsWithLatinDigits()) {
        faults << latin.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": digits: ") +
                      latin.section(QStringLiteral(": "), 1);
    }
    faults << focusFaults();
    faults << seeThroughFaults();
    return faults;
}

// What the check refuses but a screen asks for, each with the screen's reason: the tool ("*" for
// every tool), and a pattern the whole finding ("key: check: what") matches.
struct Allowed {
    const char* tool;
    const char* finding;
    const char* why;
};

const std::vector<Allowed>& allowed() {
    static const std::vector<Allowed> list = {
        {"freeform-divider", "^survey-summary-line: digits: ",
         "the survey file's summary line gives \"the point count in plain digits\""},
        {"freeform-divider", "^survey-row-[0-9]+: digits: [0-9]+$",
         "the point table's point column shows \"the point's name\" as the point file spells it"},
        {"hand-sketch-to-digital-report", "^hs-zoom: digits: [0-9]+%$",
         "the zoom label reads \"8% at the smallest zoom (0.08) and 2000% at the largest (20), "
         "in ASCII digits\""},
        {"pdf-to-jpg", "^scr-file-meta: digits: [0-9.]+ [KMG]?B · ",
         "the map converter's file card gives the size by formatFileSize, whose \"digits are "
         "Latin\""},
        {"pdf-to-jpg",
         "^scr-size-note: digits: (আউটপুট [0-9,]+ × [0-9,]+ px · কাগজের মাপ [০-৯.]+ × |ছবির "
         "পিক্সেল অপরিবর্তিত থাকবে \\([0-9,]+ × [0-9,]+ px\\))",
         "the map converter's size note writes pixel counts \"in Latin digits with a comma "
         "before every group of three\" and the paper size in Bengali digits"},
        {"*", ": contrast: [0-9.]+:1 \\(ink #8b98ac on ",
         "the kit's grey #8B98AC is given for \"captions; disabled primary button; inactive "
         "icons; zero values\""},
        {"*", ": contrast: [0-9.]+:1 \\(ink #ffffff on #10b981\\)",
         "the kit's \"done\" #10B981 is given for \"completed step markers\""},
        {"tetrawise", "^tw-step-chip-[0-9]+: contrast: ",
         "\"a step that cannot be reached by the rule below is drawn at half opacity\""},
    };
    return list;
}

bool isAllowed(const QString& tool, const QString& fault) {
    for (const Allowed& a : allowed()) {
        if (QString::fromLatin1(a.tool) != tool && QString::fromLatin1(a.tool) != u"*") continue;
        if (QRegularExpression(QString::fromUtf8(a.finding)).match(fault).hasMatch()) return true;
    }
    return false;
}

// Waits for the window to settle: every fade has reached its end (a panel sliding in drops its
// effect; a control drawn faded on purpose keeps a steady one) and no busy veil is up.
void settle() {
    const auto fades = [] {
        QList<QPair<QGraphicsOpacityEffect*, double>> seen;
        for (QWidget* widget : programView()->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()))
                seen.append({fade, fade->opacity()});
        }
        return seen;
    };
    // A page still sliding or fading in, or a spinner shown, is a page not yet at rest.
    const auto busy = [] {
        for (QWidget* widget : programView()->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            if (widget->objectName().endsWith(QStringLiteral("-busy"))) return true;
            if (widget->inherits("quillmark::framework::Navigator") &&
                widget->property("transitioning").toBool())
                return true;
        }
        return false;
    };
    QElapsedTimer clock;
    clock.start();
    auto before = fades();
    while (clock.elapsed() < 5000) {
        QTest::qWait(60);
        const auto now = fades();
        if (now == before && !busy()) break;
        before = now;
    }
    pumpTurns(6);
}

class ProgramScreenCheckTest : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(standIn().listening());
        ProgramTest::SetUp();
        ASSERT_TRUE(waitGone(QStringLiteral("splash-tagline")));
    }

    void TearDown() override {
        closeOpenDialogs();
        closeEveryTool();
        if (QWidget* home = findShown(QStringLiteral("dock-home"))) click(home);
        pumpTurns(10);
    }

    // Looks at the window in the tool's state and keeps what it finds.
    void look(const QString& tool, const QString& state) {
        settle();
        // Where asked, what the check looked at is kept as a picture per state.
        const QString shots = qEnvironmentVariable("QM_SCREEN_CHECK_SHOTS");
        if (!shots.isEmpty()) {
            programView()->grab().save(shots + "/" + tool + "-" +
                                       QString(state).replace(u' ', u'-') + ".png");
        }
        for (const QString& fault : faultsNow()) {
            if (!isAllowed(tool, fault)) findings << tool + " · " + state + " · " + fault;
        }
    }

    QStringList findings;
};

// The check itself finds each fault it looks for, planted in the window, and not its mended form.
TEST_F(ProgramScreenCheckTest, TheCheckFindsEachFaultItLooksFor) {
    // With no tool open the page area is the home screen itself: all of it "shows through".
    click(waitShown(QStringLiteral("dock-home")));
    pumpTurns(10);
    ASSERT_NE(findShown(QStringLiteral("home-workspace")), nullptr);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
    settle();
    const QStringList clean = faultsNow();

    auto* cut = new QLabel(QStringLiteral("জমির মোট পরিমাণ ও দাগের অংশ"), programView());
    cut->setObjectName(QStringLiteral("check-sample-cut"));
    cut->setGeometry(40, 300, 60, 30);
    auto* wrapped =
        new QLabel(QStringLiteral("জমির মোট পরিমাণ ও দাগের অংশ একাধিক লাইনে"), programView());
    wrapped->setObjectName(QStringLiteral("check-sample-wrapped"));
    wrapped->setWordWrap(true);
    wrapped->setGeometry(40, 340, 80, 20);
    auto* elided = new QLabel(QStringLiteral("জমির…"), programView());
    elided->setObjectName(QStringLiteral("check-sample-elided"));
    elided->setToolTip(QStringLiteral("জমির মোট পরিমাণ ও দাগের অংশ"));
    elided->setGeometry(40, 380, 30, 30);
    auto* blank = new QToolButton(programView());
    blank->setObjectName(QStringLiteral("check-sample-blank"));
    blank->setGeometry(40, 420, 14, 14);
    auto* latin = new QLabel(QStringLiteral("মোট 12 শতাংশ"), programView());
    latin->setObjectName(QStringLiteral("check-sample-latin"));
    latin->setGeometry(40, 450, 300, 30);
    // Pale grey on white, and the same text in the page's slate.
    auto* faint = new QLabel(QStringLiteral("জমির মোট পরিমাণ"), programView());
    faint->setObjectName(QStringLiteral("check-sample-faint"));
    faint->setStyleSheet(QStringLiteral("background:white;color:#D5DBE3;font-size:14pt;"));
    faint->setGeometry(40, 490, 300, 36);
    auto* legible = new QLabel(QStringLiteral("জমির মোট পরিমাণ"), programView());
    legible->setObjectName(QStringLiteral("check-sample-legible"));
    legible->setStyleSheet(QStringLiteral("background:white;color:#475569;font-size:14pt;"));
    legible->setGeometry(40, 530, 300, 36);
    for (QWidget* w :
         {static_cast<QWidget*>(cut), static_cast<QWidget*>(wrapped), static_cast<QWidget*>(elided),
          static_cast<QWidget*>(blank), static_cast<QWidget*>(latin), static_cast<QWidget*>(faint),
          static_cast<QWidget*>(legible)}) {
        w->show();
        w->raise();
    }
    pumpTurns(4);
    const QStringList planted = faultsNow();
    delete cut;
    delete wrapped;
    delete elided;
    delete blank;
    delete latin;
    delete faint;
    delete legible;
    const auto has = [&](const QStringList& faults, const QString& start) {
        for (const QString& f : faults) {
            if (f.startsWith(start)) return true;
        }
        return false;
    };
    const std::string all = planted.join('\n').toStdString();
    EXPECT_TRUE(has(planted, "check-sample-cut: text: needs")) << all;
    EXPECT_TRUE(has(planted, "check-sample-wrapped: text: needs")) << all;
    EXPECT_FALSE(has(planted, "check-sample-elided")) << all;
    EXPECT_TRUE(has(planted, "check-sample-blank: control:")) << all;
    EXPECT_TRUE(has(planted, "check-sample-blank: name:")) << all;
    EXPECT_TRUE(has(planted, "check-sample-latin: digits:")) << all;
    EXPECT_TRUE(has(planted, "check-sample-faint: contrast:")) << all;
    EXPECT_FALSE(has(planted, "check-sample-legible")) << all;
    EXPECT_FALSE(has(clean, "check-sample")) << clean.join('\n').toStdString();
    // The tool's page covers the home screen whole; with the page taken away, the home screen
    // is what shows there.
    ASSERT_NE(findShown(QStringLiteral("home-workspace")), nullptr) << "the home screen lies under";
    EXPECT_TRUE(seeThroughFaults().isEmpty()) << seeThroughFaults().join('\n').toStdString();
    QWidget* page = nullptr;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("tool-session-"))) page = w;
    }
    ASSERT_NE(page, nullptr) << shownKeys();
    page->hide();
    const QStringList holed = seeThroughFaults();
    page->show();
    pumpTurns(4);
    EXPECT_EQ(holed.size(), 1) << "the page's hole went unseen";
    closeEveryTool();
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));

    // No tool's page over it: the home screen is what the page area shows.
    click(waitShown(QStringLiteral("dock-home")));
    settle();
    const QStringList bare = seeThroughFaults();
    EXPECT_EQ(bare.size(), 1) << bare.join('\n').toStdString();
}

// A dialog that asks for a name opens with the keyboard in its field; taken away, the check
// says so.
TEST_F(ProgramScreenCheckTest, TheCheckFindsADialogFieldWithoutTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
    click(waitShown(QStringLiteral("spl-start-create")));
    QWidget* field = waitShown(QStringLiteral("name-prompt-field"));
    ASSERT_NE(field, nullptr) << shownKeys();
    settle();
    EXPECT_TRUE(focusFaults().isEmpty()) << focusFaults().join('\n').toStdString();
    field->clearFocus();
    pumpTurns(2);
    const QStringList faults = focusFaults();
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("name-prompt-field: focus:")))
        << faults.first().toStdString();
}

// Every tool of the all-tools page: its landing page, its header's menu and a first number typed.
TEST_F(ProgramScreenCheckTest, EveryToolsScreensShowWholeOpaqueNamedBengaliScreens) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    click(waitShown(QStringLiteral("dock-tools")));
    ASSERT_NE(waitShown(QStringLiteral("tools-card-land-measurement")), nullptr);
    QStringList slugs;
    for (QWidget* card : programView()->findChildren<QWidget*>()) {
        const QString key = card->objectName();
        if (key.startsWith(QStringLiteral("tools-card-")) && !slugs.contains(key.mid(11)))
            slugs << key.mid(11);
    }
    ASSERT_GE(slugs.size(), 20);
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(slug));
        ASSERT_TRUE(pumpUntil([] { return anyTabCloseButton(); }));
        pumpTurns(30);
        look(slug, QStringLiteral("landing"));
        if (QWidget* more = findShown(QStringLiteral("tool-header-more"))) {
            click(more);
            pumpTurns(20);
            look(slug, QStringLiteral("header menu"));
            closeOpenDialogs();
        }
        // A first number typed into the page's first field: the page at work.
        for (QLineEdit* field : programView()->findChildren<QLineEdit*>()) {
            if (!drawn(field) || !field->isEnabled() || field->isReadOnly()) continue;
            click(field);
            QTest::keyClicks(field, QStringLiteral("12"));
            pumpTurns(30);
            look(slug, QStringLiteral("typed"));
            break;
        }
        closeOpenDialogs();
        closeEveryTool();
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n"
                                    << findings.join('\n').toStdString();
}

// The panels each tool's first steps open, and the dialogs that ask for a new project's name
// from the tools' landing pages.
TEST_F(ProgramScreenCheckTest, TheToolsFirstPanelsAndNamePromptsShowWholeOpaqueNamedScreens) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    // The dialogs that ask for a new project's name, opened from the tools' landing pages.
    static const std::vector<ToolPanel> prompts = {
        {"map-splice", {"spl-start-create"}, "name-prompt-field"},
        {"comparative-rescaler", {"resc-start-create"}, "name-prompt-field"},
    };
    std::vector<ToolPanel> roads = toolPanels();
    roads.insert(roads.end(), prompts.begin(), prompts.end());
    roads.insert(roads.end(), deeperToolPanels().begin(), deeperToolPanels().end());
    for (const ToolPanel& panel : roads) {
        const QString slug = QString::fromLatin1(panel.slug);
        SCOPED_TRACE(panel.slug);
        ASSERT_NO_FATAL_FAILURE(openToolPanel(panel));
        QString state = panel.shown ? QString::fromLatin1(panel.shown) : QStringLiteral("landing");
        look(slug, state);
        closeOpenDialogs();
        closeEveryTool();
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n"
                                    << findings.join('\n').toStdString();
}

// ---- canvases that ask for taps, their texts, and choices that hold still ----

// A five-sided plot in a survey point file, answered to the next file dialog.
void answerWithFiveCorners() {
    const QString points = Program::instance().home() + "/check-five-corners.csv";
    QFile file(points);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "1,1000.000,2000.000,10.0,BND\n2,1000.000,2130.000,10.0,BND\n"
        "3,1085.000,2150.000,10.0,BND\n4,1120.000,2060.000,10.0,BND\n"
        "5,1090.000,1995.000,10.0,BND\n");
    file.close();
    answerFileDialog(points);
}

// The divider's plot divided equally between two owners from its side from corner 4 to corner 3,
// tapped at its middle where the canvas paints it.
void divideFromTheNorthSide() {
    QWidget* canvas = waitShown(QStringLiteral("freeform-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(tapSideFromFourToThree(canvas));
    click(waitShown(QStringLiteral("auto-pick-confirm")));
    click(waitShown(QStringLiteral("auto-generate")));
    ASSERT_TRUE(waitGone(QStringLiteral("auto-panel")));
    click(waitShown(QStringLiteral("auto-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("auto-apply")));
}

// A CAD plot of four lines with a text above it, answered to the next file dialog, and a projects
// folder to the folder dialog that follows.
void answerWithAPlotDxf() {
    const QString home = Program::instance().home();
    ASSERT_TRUE(QDir().mkpath(home + "/check-projects"));
    QFile file(home + "/check-plot.dxf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray body =
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const double xs[] = {0, 120, 130, 10};
    const double ys[] = {0, 5, 90, 80};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        body += "0\nLINE\n8\n0\n10\n" + QByteArray::number(xs[i]) + "\n20\n" +
                QByteArray::number(ys[i]) + "\n30\n0\n11\n" + QByteArray::number(xs[j]) + "\n21\n" +
                QByteArray::number(ys[j]) + "\n31\n0\n";
    }
    body += "0\nTEXT\n8\n0\n10\n20\n20\n100\n30\n0\n40\n6\n1\nDAG 101 PLAN\n0\nENDSEC\n0\nEOF\n";
    file.write(body);
    file.close();
    answerFileDialog(file.fileName());
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/check-projects").toStdString())}}}));
}

// Land measurement at its drawing with a plot of four corners: work an earlier walk left at its
// input or result step is taken back to the drawing, as "আকৃতি পরিবর্তন" does; a fresh drawing
// gets its four corners.
void drawALandPlot() {
    ASSERT_NE(waitShown(QStringLiteral("lm-canvas")), nullptr);
    pumpTurns(10);
    if (QWidget* back = findShown(QStringLiteral("lm-back-inputs"))) click(back);
    if (QWidget* edit = waitShown(QStringLiteral("lm-edit-shape"), 500)) {
        click(edit);
    } else {
        ASSERT_NO_FATAL_FAILURE(placeFourCorners());
    }
}

// A canvas state of a tool: the road to it from the launcher, the canvas, and whether the tool
// asks there for taps on the canvas (the corners of a plot, a road's points, a side to start
// from, the control points of a map) or shows its work at the fitted view.
struct CanvasState {
    ToolPanel road;
    const char* state;
    const char* canvas;
    bool takesTaps;
    // The road goes on from the state before in the same tool, instead of from the launcher.
    bool goesOn = false;
};

const std::vector<CanvasState>& canvasStates() {
    static const std::vector<CanvasState> states = {
        {{"land-measurement", {}, "lm-finish", answerTheNextFileDialogWithPoints, drawALandPlot},
         "corners",
         "lm-canvas",
         true},
        {{"freeform-divider",
          {"start-card-survey", "autoplot-auto", "autoplot-accept", "part-road"},
          "road-next",
          answerWithFiveCorners},
         "road step 1",
         "freeform-canvas",
         true},
        // The road panel closed, the plot divided between two owners: the side to start from,
        // then the divided plot.
        {{"freeform-divider",
          {"road-close", "part-auto", "auto-share-plus", "auto-pick-start"},
          "auto-pick-confirm"},
         "start side",
         "freeform-canvas",
         true,
         true},
        {{"freeform-divider", {}, "part-auto", nullptr, nullptr, divideFromTheNorthSide},
         "divided",
         "freeform-canvas",
         false,
         true},
        {{"measure-primer",
          {"measure-start-dxf", "project-name-field=plot", "project-name-ok", "measure-tool-plot",
           "ribbon-draw-plot"},
          "measure-step-guide",
          answerWithAPlotDxf},
         "plot corners",
         "measure-canvas",
         true},
        {{"mouza-map-on-google-map",
          {"georef-new-project", "georef-source-device"},
          "mouza-image-pane",
          answerTheNextFileDialogWithASheet},
         "control points",
         "mouza-image-pane",
         true},
        // The survey points placed, the plot to be drawn by hand on them.
        {{"measure-primer-easy",
          {"easy-start-survey", "easy-survey-place", "autoplot-manual"},
          "easy-tool-rail"},
         "survey points",
         "easy-canvas",
         true},
        // The satellite measure, its drawing tool chosen: the plot's corners are tapped on the map.
        {{"google-map-measure", {"easy-tool-draw"}, "easy-tool-rail"},
         "corners on the map",
         "easy-canvas",
         true},
        // A sheet tool's first map uploaded and given its scale: the map is dragged into place
        // on the canvas under the step's panel.
        {{"comparative-rescaler",
          {"resc-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "resc-map-card-1",
           "sheet-scale-confirm"},
          "resc-map-setup-title",
          answerTheNextFileDialogWithASheet},
         "map setup",
         "resc-canvas",
         true},
        {{"map-splice",
          {"spl-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "splice-add-sheet",
           "splice-new-map-create", "sheet-scale-confirm"},
          "splice-guide-panel",
          answerTheNextFileDialogWithASheet},
         "cleaning guide",
         "splice-canvas",
         true},
        {{"hand-sketch-to-digital-report", {"hs-start-new"}, "hs-toolbar"},
         "sketch",
         "hs-canvas",
         true},
    };
    return states;
}

// The faults these rules find on screens whose mending is under way, each still looked at: the
// finding must come, and a screen that no longer shows it fails the check until it leaves this
// list. The list only shrinks.
struct ExpectedFinding {
    const char* tool;
    const char* state;
    const char* finding;
};
const std::vector<ExpectedFinding>& expectedFindings() {
    static const std::vector<ExpectedFinding> list = {};
    return list;
}

// Presses on from where the tool is to the next state of its road.
void pressOn(const ToolPanel& road) {
    for (const char* step : road.clicks) {
        const QString key = QString::fromLatin1(step);
        QWidget* control =
            key.startsWith(QStringLiteral("start-card-")) ? freeformStartCard(key) : waitShown(key);
        ASSERT_NE(control, nullptr) << step << ": " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(control, control->rect().center()));
        pumpTurns(20);
    }
    if (road.then) {
        ASSERT_NO_FATAL_FAILURE(road.then());
    }
    ASSERT_NE(waitShown(QString::fromLatin1(road.shown)), nullptr) << road.shown;
    pumpTurns(10);
}

// Closes every tool by its tab, leaving its work, whichever question it asks on the way; each
// close waits until its tab has gone or its question has come and been answered.
void leaveEveryTool() {
    // The program's own dialogs close on Escape, one at a time.
    for (int i = 0; i < 4 && !openDialogs().isEmpty(); ++i) {
        const auto open = openDialogs().size();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : programView(), Qt::Key_Escape);
        pumpUntil([open] { return openDialogs().size() < open; }, 5000);
    }
    for (int i = 0; i < 8 && anyTabCloseButton(); ++i) {
        QPointer<QWidget> button;
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) {
                button = w;
                break;
            }
        }
        if (!button) break;
        click(button);
        pumpUntil(
            [&] {
                for (const char* answer : {"measure-leave-discard", "unsaved-work-leave"}) {
                    if (QWidget* leave = findShown(QString::fromLatin1(answer))) click(leave);
                }
                return !button || !button->isVisible();
            },
            10000);
    }
}

// A canvas of the check's own that paints one text at a size and an angle, as a tool's canvas
// paints its labels.
class SampleCanvas : public QWidget {
  public:
    SampleCanvas(QString text, double pixels, double degrees, bool outline, QWidget* parent)
        : QWidget(parent),
          text_(std::move(text)),
          pixels_(pixels),
          degrees_(degrees),
          outline_(outline) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QFont font = painter.font();
        font.setPointSizeF(pixels_ * 72.0 / 96.0);
        painter.setFont(font);
        painter.translate(rect().center());
        painter.rotate(degrees_);
        painter.setPen(QColor(0x33, 0x41, 0x55));
        if (outline_) {
            // As the measuring canvases paint their labels: glyph outlines, handed as a run to
            // a device that reads them.
            QPainterPath glyphs;
            glyphs.addText(QPointF(-40, 0), font, text_);
            painter.fillPath(glyphs, QColor(0x33, 0x41, 0x55));
            framework::handOutlinedText(painter, QPointF(-40, 0), font, text_);
        } else {
            painter.drawText(QPointF(-40, 0), text_);
        }
    }

  private:
    QString text_;
    double pixels_;
    double degrees_;
    bool outline_;
};

// A canvas of the check's own that paints a plot's outline in the given box.
class SampleDrawing : public QWidget {
  public:
    SampleDrawing(QRect plot, QWidget* parent) : QWidget(parent), plot_(plot) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF8, 0xFA, 0xFC));
        painter.setPen(QPen(QColor(0xDC, 0x26, 0x26), 2));
        painter.drawRect(plot_);
    }

  private:
    QRect plot_;
};

bool anyStartsWith(const QStringList& faults, const QString& start) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const QString& f) { return f.startsWith(start); });
}

// The canvas rules find a panel over most of a canvas that asks for taps, a bar over its
// drawing's corner, a pill that lets taps through but hides the drawing's corner, and a drawing
// that runs off the canvas, and a text painted too small or upside down; the canvas as the tool
// shows it, a see-through layer that paints nothing over the drawing, and legible upright texts,
// pass.
TEST_F(ProgramScreenCheckTest, TheCanvasRulesFindTheirPlantedFaults) {
    ASSERT_NO_FATAL_FAILURE(openToolPanel(canvasStates().front().road));
    settle();
    QWidget* canvas = waitShown(QStringLiteral("lm-canvas"));
    ASSERT_NE(canvas, nullptr);
    const QStringList clean = tapCanvasFaults(canvas);
    EXPECT_TRUE(clean.isEmpty()) << clean.join('\n').toStdString();
    const CanvasCover cover = canvasCover(canvas);
    ASSERT_GT(cover.drawing.width(), 100) << "the four corners' plot is the canvas's drawing";
    ASSERT_GT(cover.drawing.height(), 100);

    // A panel over two thirds of the canvas, and a bar over the drawing's lower left corner.
    auto* panel = new QFrame(canvas);
    panel->setObjectName(QStringLiteral("check-sample-panel"));
    panel->setStyleSheet(QStringLiteral("background:white;"));
    panel->setGeometry(0, canvas->height() / 3, canvas->width(), canvas->height());
    panel->show();
    pumpTurns(4);
    const QStringList covered = tapCanvasFaults(canvas);
    delete panel;
    auto* bar = new QFrame(canvas);
    bar->setObjectName(QStringLiteral("check-sample-bar"));
    bar->setStyleSheet(QStringLiteral("background:white;"));
    bar->setGeometry(QRect(cover.drawing.bottomLeft() - QPoint(10, 50), QSize(90, 70)));
    bar->show();
    pumpTurns(4);
    const QStringList barred = tapCanvasFaults(canvas);
    delete bar;
    pumpTurns(4);
    // A dark pill that lets taps through, over the drawing's upper left corner, and a layer
    // over the whole canvas that lets taps through and paints nothing there.
    auto* pill = new QLabel(QStringLiteral("ক্যানভাসে ক্লিক করুন"), canvas);
    pill->setObjectName(QStringLiteral("check-sample-pill"));
    pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    pill->setStyleSheet(QStringLiteral("background:#111827;color:white;padding:8px;"));
    pill->setGeometry(QRect(cover.drawing.topLeft() - QPoint(20, 20), QSize(160, 50)));
    auto* layer = new QWidget(canvas);
    layer->setObjectName(QStringLiteral("check-sample-layer"));
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setGeometry(canvas->rect());
    pill->show();
    layer->show();
    pumpTurns(4);
    const QStringList hidden = tapCanvasFaults(canvas);
    delete pill;
    pumpTurns(4);
    const QStringList layered = tapCanvasFaults(canvas);
    delete layer;
    pumpTurns(4);
    ASSERT_EQ(hidden.size(), 1) << hidden.join('\n').toStdString();
    EXPECT_TRUE(
        hidden.first().contains(QStringLiteral("lies out of sight under check-sample-pill")))
        << hidden.first().toStdString();
    EXPECT_TRUE(layered.isEmpty()) << layered.join('\n').toStdString();
    EXPECT_TRUE(anyStartsWith(covered, "lm-canvas: canvas: ") &&
                covered.join('\n').contains(QStringLiteral("takes its taps")))
        << covered.join('\n').toStdString();
    ASSERT_EQ(barred.size(), 1) << barred.join('\n').toStdString();
    EXPECT_TRUE(barred.first().contains(QStringLiteral("of the drawing")) &&
                barred.first().contains(QStringLiteral("check-sample-bar")))
        << barred.first().toStdString();

    // A plot fitted inside a canvas of the check's own, and one that runs on past its bottom.
    for (const bool runsOff : {false, true}) {
        auto* drawing = new SampleDrawing(
            runsOff ? QRect(60, 40, 200, 260) : QRect(60, 40, 200, 120), programView());
        drawing->setObjectName(QStringLiteral("check-sample-drawing"));
        drawing->setGeometry(100, 200, 320, 200);
        drawing->show();
        drawing->raise();
        pumpTurns(2);
        const QStringList faults = tapCanvasFaults(drawing);
        delete drawing;
        EXPECT_EQ(
            faults.join('\n').contains(QStringLiteral(
                "check-sample-drawing: canvas: the drawing runs off the canvas at its bottom")),
            runsOff)
            << faults.join('\n').toStdString();
        if (!runsOff) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        }
    }

    // Texts painted by a canvas of the check's own, as text runs and as glyph outlines, at the
    // least size and below it, upright, reading upwards and upside down.
    struct Case {
        double pixels;
        double degrees;
        bool small;
        bool upsideDown;
        bool outline = false;
    };
    for (const Case& c :
         {Case{12, 0, false, false}, Case{9, -90, false, false}, Case{7, 0, true, false},
          Case{12, 180, false, true}, Case{12, 120, false, true}, Case{12, 0, false, false, true},
          Case{7, 0, true, false, true}, Case{12, 180, false, true, true}}) {
        SCOPED_TRACE(c.pixels);
        SCOPED_TRACE(c.degrees);
        SCOPED_TRACE(c.outline ? "outlines" : "text runs");
        auto* sample = new SampleCanvas(QStringLiteral("৪৩'-৪\" ৪৪'-৩\""), c.pixels, c.degrees,
                                        c.outline, programView());
        sample->setObjectName(QStringLiteral("check-sample-canvas"));
        sample->setGeometry(100, 200, 300, 200);
        sample->show();
        const QStringList faults = canvasTextFaults(sample);
        delete sample;
        EXPECT_EQ(anyStartsWith(faults, "check-sample-canvas: canvas text: ") &&
                      faults.join('\n').contains(QStringLiteral("smaller than")),
                  c.small)
            << faults.join('\n').toStdString();
        EXPECT_EQ(faults.join('\n').contains(QStringLiteral("upside down")), c.upsideDown)
            << faults.join('\n').toStdString();
    }
}

// A dialog of the check's own whose choices move its controls: choosing the second format takes
// away the first format's row and the dialog shrinks under its button; pressing the third shows a
// hint above it. The rule finds both; the same dialog keeping the row's room passes.
TEST_F(ProgramScreenCheckTest, TheHoldStillRuleFindsControlsThatMoveUnderThePointer) {
    for (const bool keepsRoom : {false, true}) {
        SCOPED_TRACE(keepsRoom);
        auto* dialog = new QFrame(programView());
        dialog->setObjectName(QStringLiteral("check-sample-dialog"));
        dialog->setStyleSheet(QStringLiteral("background:white;"));
        auto* column = new QVBoxLayout(dialog);
        const auto chip = [&](const char* key, const QString& text) {
            auto* b = new QPushButton(text, dialog);
            b->setObjectName(QString::fromLatin1(key));
            b->setCheckable(true);
            b->setAutoExclusive(true);
            b->setMinimumHeight(32);
            column->addWidget(b);
            return b;
        };
        QPushButton* first = chip("check-sample-first", QStringLiteral("PDF"));
        first->setChecked(true);
        auto* quality = new QLabel(QStringLiteral("PDF-এর মান"), dialog);
        quality->setMinimumHeight(30);
        column->addWidget(quality);
        QSizePolicy keep = quality->sizePolicy();
        keep.setRetainSizeWhenHidden(keepsRoom);
        quality->setSizePolicy(keep);
        QPushButton* second = chip("check-sample-second", QStringLiteral("PNG"));
        auto* hint = new QLabel(QStringLiteral("ছবির মান"), dialog);
        hint->setMinimumHeight(30);
        hint->setSizePolicy(keep);
        hint->hide();
        column->addWidget(hint);
        QPushButton* third = chip("check-sample-third", QStringLiteral("JPG"));
        auto* save = new QPushButton(QStringLiteral("সেভ"), dialog);
        save->setObjectName(QStringLiteral("check-sample-save"));
        column->addWidget(save);
        // The dialog stands centred in the window and takes the height its rows ask.
        const auto fit = [dialog] {
            dialog->adjustSize();
            dialog->move(200, (programView()->height() - dialog->height()) / 2);
        };
        QObject::connect(second, &QPushButton::toggled, dialog, [quality, fit](bool on) {
            quality->setVisible(!on);
            fit();
        });
        QObject::connect(third, &QPushButton::pressed, dialog, [hint, fit] {
            hint->show();
            fit();
        });
        fit();
        dialog->show();
        dialog->raise();
        pumpTurns(4);
        const QStringList faults = holdStillFaults(dialog, settle);
        delete dialog;
        pumpTurns(4);
        const QString all = faults.join('\n');
        EXPECT_EQ(all.contains(QStringLiteral("check-sample-save: holds still: moved from")),
                  !keepsRoom)
            << all.toStdString();
        EXPECT_EQ(all.contains(QStringLiteral("check-sample-third: holds still: pressed")),
                  !keepsRoom)
            << all.toStdString();
        if (keepsRoom) {
            EXPECT_TRUE(faults.isEmpty()) << all.toStdString();
        }
    }
}

// Every canvas state of the table, reached from the launcher: where the tool asks for taps the
// canvas and its drawing are free for them, and at every one the canvas's texts are legible and
// upright.
TEST_F(ProgramScreenCheckTest, EveryToolsCanvasesTakeTheirTapsAndPaintLegibleTexts) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    QStringList expectedSeen;
    const std::vector<CanvasState>& states = canvasStates();
    for (std::size_t i = 0; i < states.size(); ++i) {
        const CanvasState& state = states[i];
        const QString slug = QString::fromLatin1(state.road.slug);
        const QString name = QString::fromLatin1(state.state);
        SCOPED_TRACE(state.state);
        if (state.goesOn) {
            ASSERT_NO_FATAL_FAILURE(pressOn(state.road));
        } else {
            ASSERT_NO_FATAL_FAILURE(openToolPanel(state.road));
        }
        settle();
        QWidget* canvas = waitShown(QString::fromLatin1(state.canvas));
        ASSERT_NE(canvas, nullptr) << shownKeys();
        const QString shots = qEnvironmentVariable("QM_SCREEN_CHECK_SHOTS");
        if (!shots.isEmpty()) {
            programView()->grab().save(shots + "/" + slug + "-canvas-" +
                                       QString(name).replace(u' ', u'-') + ".png");
        }
        QStringList faults = canvasTextFaults(canvas);
        // The canvases that paint their labels, as runs or as outlines, are read: a state
        // whose labels the check cannot read would pass it unseen.
        static const QStringList labelled = {
            QStringLiteral("land-measurement · corners"),
            QStringLiteral("freeform-divider · road step 1"),
            QStringLiteral("freeform-divider · start side"),
            QStringLiteral("freeform-divider · divided"),
            QStringLiteral("measure-primer-easy · survey points"),
        };
        if (labelled.contains(slug + " · " + name)) {
            EXPECT_FALSE(paintedTexts(canvas, QWidget::DrawWindowBackground).empty())
                << "no text of the canvas was read";
        }
        if (state.takesTaps) {
            // The Freeform workspace's toasts stand over the canvas for their 2.8 s and go by
            // themselves: the drawing is judged once those that came with the step have gone. A
            // layer that stays over it is found as before.
            const auto underToasts = [&canvas] {
                for (const QString& fault : tapCanvasFaults(canvas)) {
                    if (fault.contains(QStringLiteral("WorkspaceToastLayer"))) return true;
                }
                return false;
            };
            if (underToasts()) pumpUntil([&] { return !underToasts(); }, 8000);
            faults << tapCanvasFaults(canvas);
        }
        for (const QString& fault : faults) {
            bool expected = false;
            for (const ExpectedFinding& e : expectedFindings()) {
                if (slug == QLatin1String(e.tool) && name == QLatin1String(e.state) &&
                    QRegularExpression(QString::fromUtf8(e.finding)).match(fault).hasMatch()) {
                    expected = true;
                    expectedSeen << slug + " · " + name;
                }
            }
            if (!expected) findings << slug + " · " + name + " · " + fault;
        }
        if (i + 1 == states.size() || !states[i + 1].goesOn) leaveEveryTool();
    }
    for (const ExpectedFinding& e : expectedFindings()) {
        const QString which = QString::fromLatin1(e.tool) + " · " + QString::fromLatin1(e.state);
        EXPECT_TRUE(expectedSeen.contains(which))
            << which.toStdString() << " no longer shows " << e.finding
            << ": its mending has landed; take it off the list of expected findings";
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n"
                                    << findings.join('\n').toStdString();
}

// The dialogs where a user chooses among formats and sizes (the sheet tools' export dialogs),
// reached from the launcher: every choice pressed and released holds
// every control of the dialog where it stood.
TEST_F(ProgramScreenCheckTest, EveryChoiceInTheToolsDialogsHoldsTheirControlsStill) {
    ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); }));
    static const std::vector<ToolPanel> dialogs = {
        {"comparative-rescaler",
         {"resc-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "resc-map-card-1",
          "sheet-scale-confirm", "sheet-tool-header-print", "export-choice-full"},
         "resc-export-dialog",
         answerTheNextFileDialogWithASheet},
        {"map-splice",
         {"spl-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "splice-add-sheet",
          "splice-new-map-create", "sheet-scale-confirm", "sheet-tool-header-print",
          "export-choice-full"},
         "sheet-export-dialog",
         answerTheNextFileDialogWithASheet},
    };
    for (const ToolPanel& panel : dialogs) {
        SCOPED_TRACE(panel.slug);
        ASSERT_NO_FATAL_FAILURE(openToolPanel(panel));
        settle();
        QWidget* shown = waitShown(QString::fromLatin1(panel.shown));
        ASSERT_NE(shown, nullptr);
        QWidget* dialog = nullptr;
        for (QWidget* open : openDialogs()) {
            if (open == shown || open->isAncestorOf(shown)) dialog = open;
        }
        ASSERT_NE(dialog, nullptr) << panel.shown << " lies in no dialog";
        const int offered = int(choiceKeys(dialog).size());
        EXPECT_GE(offered, 3) << "the dialog's choices were found";
        for (const QString& fault : holdStillFaults(dialog, settle))
            findings << QString::fromLatin1(panel.slug) + " · " + fault;
        closeOpenDialogs();
        leaveEveryTool();
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.size() << " findings:\n"
                                    << findings.join('\n').toStdString();
}

}  // namespace
}  // namespace quillmark::program_test
