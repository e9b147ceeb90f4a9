/*
 * Builds the side panel of the drawing step and carries out its two actions, moving on to
 * measuring and placing a sample plot. The buttons call methods of LandMeasureState, which save an
 * undo entry, change the document and announce the change. A listener on that announcement then
 * brings the hint, title and buttons in line with the number of corners. The panel therefore holds
 * no count of its own and reads it from the document each time. The state is captured by reference
 * and must outlive the panel.
 */
#include "tools/land_measurement/lm_drawing_step.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/subscription.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/tool_page.h"
#include "tools/land_measurement/lm_qt_text.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

// The value is read as rich text, so any literal text that could contain markup characters must be
// escaped by the caller. The label has no parent until a layout takes it in.
QLabel* text(const QString& value, int size, int weight, const char* colour) {
    auto* label = new QLabel(value);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                             .arg(QString::fromLatin1(colour))
                             .arg(size)
                             .arg(weight));
    return label;
}

// A glyph of the icon font on a label; pictographs written as text show as boxes in the program's
// fonts.
QLabel* glyphLabel(const char* name, int size, const QColor& colour) {
    auto* label = new QLabel();
    label->setPixmap(namedFontIcon(name, colour, size).pixmap(size, size));
    // The label is exactly as large as the glyph; a caller that wants room around it must set the
    // size again afterwards, as the badge does.
    label->setFixedSize(size, size);
    return label;
}

// Keeps the page's listener registered for as long as the page lives.
class ListenerKeeper : public QObject {
  public:
    ListenerKeeper(framework::Subscription subscription, QObject* parent)
        : QObject(parent), subscription_(std::move(subscription)) {}

  private:
    // Held only for its lifetime: it is destroyed with this object, which Qt deletes together with
    // its parent.
    framework::Subscription subscription_;
};

}  // namespace

// What the hint above the next button says: how many corners are still missing while fewer
// than three are placed, and once the plot can be measured, how many there are and what comes
// next, so that a hint asking for corners never stands beside a finished outline.
QString drawingHintText(int corners) {
    if (corners <= 0) return q("কমপক্ষে ৩টি কোণা বসান।");
    // With one corner placed, the hint asks for 3 - 1 = 2 more.
    if (corners < 3) {
        return q("আরও ") + QString::fromStdString(bengaliDigitsOf(3 - corners)) +
               q("টি কোণা বসান।");
    }
    return QString::fromStdString(bengaliDigitsOf(corners)) +
           q("টি কোণা বসানো হয়েছে — আরও বসাতে পারেন, নয়তো 'পরিমাপ ধাপে যান' চাপুন।");
}

QString drawingTitleText(int corners) {
    // Uses the same limit of three as the hint and the next button, so the three change together.
    return corners >= 3 ? q("জমি আঁকা হয়েছে") : q("প্রথমে জমি আঁকুন");
}

// Places a slightly uneven four-sided plot in the middle of the visible canvas, in drawing units.
// Canvas 800 by 600, zoom 2 and pan (100, 0) give a visible 400 by 300, the centre (150, 150) and
// m = 96, so the first corner is (54, 63.6). The zoom is a divisor and must not be zero.
std::array<QPointF, 4> sampleShapeCorners(QSizeF canvasSize, double zoom, QPointF pan) {
    const double width = canvasSize.width() / zoom;
    const double height = canvasSize.height() / zoom;
    // The pan is in canvas pixels, so it is divided by the zoom before it is taken from the
    // centre.
    const double cx = width / 2 - pan.x() / zoom;
    const double cy = height / 2 - pan.y() / zoom;
    // Scaling by the shorter side keeps the shape in view on wide and tall canvases: the largest
    // factor, 1.1, reaches 0.352 of that side from the centre, below one half.
    const double m = 0.32 * std::min(width, height);
    // The corners run round the outline in order; swapping two neighbours would make its sides
    // cross.
    return {QPointF(cx - m, cy - 0.9 * m), QPointF(cx + 1.05 * m, cy - 0.8 * m),
            QPointF(cx + 1.1 * m, cy + 0.85 * m), QPointF(cx - 1.05 * m, cy + 0.9 * m)};
}

void LandMeasureState::goToInputStep() {
    // Tested before pushUndo, so a refused step leaves no undo entry behind. It also covers the
    // message that startInput returns for too few corners, which is why that result is not read
    // below.
    if (document_.cornerCount() < 3) {
        showMessage(kNeedThreeCorners);
        return;
    }
    // Must come before startInput, so that the undo entry holds the drawing step as it was.
    pushUndo();
    document_.startInput();
    issue_.reset();
    handTool_ = false;
    // The timer is stopped along with the message it belongs to, so it cannot fire later in the
    // input step.
    cancelTimer(statusTimer_);
    statusMessage_.reset();
    markChanged();
    scheduleCurveHelpCollapse();
}

void LandMeasureState::placeSampleShape() {
    // Saved before the points are cleared, so that undo brings back the earlier outline.
    pushUndo();
    document_.points.clear();
    for (const QPointF& corner : sampleShapeCorners(canvasSize_, zoom_, pan_))
        document_.points.push_back(LandPoint{corner.x(), corner.y()});
    // Curves are stored by side number, so old ones would bend the sides of the new plot.
    document_.curves.clear();
    document_.triangulations.clear();
    markChanged();
    showMessage(kSamplePlacedMessage);
}

QWidget* buildLandDrawingStep(LandMeasureState& state) {
    // The hint row and the next button.
    auto* hint = new QWidget();
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(4, 4, 4, 0);
    hintRow->addWidget(glyphLabel("lightbulb", 18, QColor(0xF5, 0x9E, 0x0B)));
    auto* hintText = text(q("কমপক্ষে ৩টি কোণা বসান।"), 13, 600, "#475569");
    hintText->setObjectName(QStringLiteral("lm-drawing-hint"));
    hintRow->addWidget(hintText, 1);

    auto* finish = new QPushButton(q("পরিমাপ ধাপে যান"));
    finish->setIcon(glyphIcon(KitGlyph::check, Qt::white, 20));
    finish->setObjectName(QStringLiteral("lm-finish"));
    finish->setMinimumHeight(50);
    finish->setStyleSheet(QStringLiteral(
        "QPushButton { background: #4F46E5; color: white; font-weight: bold; font-size: 15px; "
        "border: none; border-radius: 14px; } QPushButton:disabled { background: #CBD5E1; "
        "color: #F8FAFC; }"));
    // The button is also the context object, so the connection ends when the button is destroyed.
    QObject::connect(finish, &QPushButton::clicked, finish, [&state] { state.goToInputStep(); });

    // The white card: badge, title, the instruction, the shortcut guide and the sample button.
    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("lm-drawing-card"));
    // A plain QWidget needs this attribute to paint the border and rounded corners of its style
    // sheet. The rule names the card's id so that it does not spread to the widgets inside.
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral(
        "#lm-drawing-card { background: white; border: 1px solid #E0E3DE; border-radius: 18px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    auto* badge = glyphLabel("square_foot", 28, QColor(0x25, 0x63, 0xEB));
    badge->setObjectName(QStringLiteral("lm-drawing-badge"));
    // Keeps the glyph's name readable on the label, since a pixmap does not tell which glyph it
    // shows.
    badge->setProperty("glyph", QStringLiteral("square_foot"));
    badge->setAlignment(Qt::AlignCenter);
    // Replaces the 28 pixel size set by glyphLabel; the radius of 28 is half of 56, which makes
    // the background a circle.
    badge->setFixedSize(56, 56);
    badge->setStyleSheet(QStringLiteral("background: #DBEAFE; border-radius: 28px;"));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    auto* title = text(q("প্রথমে জমি আঁকুন"), 17, 700, "#0F1B2D");
    title->setObjectName(QStringLiteral("lm-drawing-title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // The bold tags are joined on outside the escaped button name, so they act as markup while its
    // quotation marks stay plain text.
    auto* instruction = text(q("ক্যানভাসে ক্লিক করে জমির কোণাগুলো বসান। আঁকা শেষ হলে ") +
                                 QStringLiteral("<b>") + q("'পরিমাপ ধাপে যান'").toHtmlEscaped() +
                                 QStringLiteral("</b>") + q(" এ ক্লিক করুন।"),
                             13, 400, "#475569");
    instruction->setObjectName(QStringLiteral("lm-drawing-instruction"));
    instruction->setAlignment(Qt::AlignCenter);
    column->addWidget(instruction);

    auto* guide = new QWidget();
    guide->setObjectName(QStringLiteral("lm-shortcut-guide"));
    guide->setAttribute(Qt::WA_StyledBackground, true);
    guide->setStyleSheet(
        QStringLiteral("#lm-shortcut-guide { background: #F1F5F9; border-radius: 12px; }"));
    auto* guideColumn = new QVBoxLayout(guide);
    guideColumn->setContentsMargins(12, 10, 12, 10);
    guideColumn->setSpacing(6);
    guideColumn->addWidget(text(q("শর্টকাট গাইড:"), 12, 700, "#334155"));
    const std::pair<const char*, const char*> rows[] = {
        {"edit", "কোণা বসান"}, {"open_with", "কোণা টেনে সরান"}, {"gesture", "লাইন টেনে বাঁকা করুন"}};
    for (const auto& [icon, label] : rows) {
        auto* row = new QWidget();
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        auto* mark = glyphLabel(icon, 16, QColor(0x4F, 0x46, 0xE5));
        mark->setObjectName(QStringLiteral("lm-shortcut-icon"));
        mark->setProperty("glyph", QString::fromLatin1(icon));
        rowLayout->addWidget(mark);
        // The stretch of 1 gives the text the remaining width, so that it wraps beside the icon.
        rowLayout->addWidget(text(q(label), 12, 400, "#475569"), 1);
        guideColumn->addWidget(row);
    }
    column->addWidget(guide);

    auto* sample = new QPushButton(q("নমুনা আকৃতি দিয়ে শুরু করুন"));
    sample->setIcon(namedFontIcon("auto_awesome", QColor(0x4F, 0x46, 0xE5), 20));
    sample->setObjectName(QStringLiteral("lm-sample"));
    sample->setFixedHeight(46);
    sample->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #4F46E5; font-weight: bold; border: 1.5px solid "
        "#4F46E5; border-radius: 12px; }"));
    QObject::connect(sample, &QPushButton::clicked, sample, [&state] { state.placeSampleShape(); });
    column->addWidget(sample);

    auto* list = new ToolPageList({hint, finish, card}, false);
    list->setObjectName(QStringLiteral("lm-panel-drawing"));

    // Captures the widgets as plain pointers, so it may run only while the page exists; the keeper
    // below ties the listener to that lifetime.
    auto refresh = [&state, finish, sample, hintText, title] {
        const int corners = state.document().cornerCount();
        finish->setEnabled(corners >= 3);
        // The sample is offered only on an empty canvas, so pressing it here does not replace
        // corners already drawn.
        sample->setVisible(corners == 0);
        hintText->setText(drawingHintText(corners));
        title->setText(drawingTitleText(corners));
    };
    // Run once by hand, since the listener reports only later changes and the document may already
    // have corners when the page is built.
    refresh();
    // The list is the keeper's parent and deletes it, so the pointer need not be stored.
    new ListenerKeeper(state.changes().listen(refresh), list);
    return list;
}

}  // namespace quillmark::landmeasure
