/*
 * Asks which tool should take a survey file by showing a bottom sheet with one card per entry of a
 * fixed option list. A left click released on a card closes the sheet with that option's slug
 * inside a std::any. The chooser's continuation turns that into an optional string, so the card
 * and the continuation must agree on the type std::string. Without a navigator to show the sheet,
 * the answer is ready at once and empty.
 */
#include "shell/launcher/survey_file_chooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/fit_scroll_area.h"
#include "shell/kits/ink_overlay.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/kit_text.h"

namespace quillmark {

namespace {

// kDarkGreen has two roles: it fills the highlighted card and colours the icon on the plain ones,
// so changing it affects every card.
const QColor kDarkGreen(0x0F, 0x3D, 0x2E);
const QColor kGold(0xE4, 0xCB, 0x94);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kMuted(0x4A, 0x5A, 0x70);
const QColor kOutline(0xE0, 0xE3, 0xDE);

// A text of the sheet: wrapped at word boundaries, or anywhere in a word longer than the line
// (a long file name), so that it never widens the sheet.
KitText* text(const QString& value, double pixelSize, int weight, const QColor& colour,
              QWidget* parent, double lineHeight = 0) {
    auto* label = new KitText(value, parent);
    label->setTextFont(kitFont(parent, pixelSize, weight));
    label->setColour(colour);
    // Zero means no line height was asked for, and the label keeps its own.
    if (lineHeight > 0) label->setLineHeight(lineHeight);
    return label;
}

// The option's icon in the icon font: a ruler, a compass over a square, or a splitting arrow.
const char* optionGlyph(const std::string& slug) {
    if (slug == "measure-primer-easy") return "straighten";
    if (slug == "measure-primer") return "architecture";
    // Reached by "freeform-divider" and by any slug not matched above, so a new option shows this
    // arrow until it gets its own case.
    return "call_split";
}

// One option card; a press ripples and closes the sheet with the option's slug.
class OptionCard : public QWidget {
  public:
    OptionCard(const SurveyFileToolOption& option, QWidget* parent)
        : QWidget(parent), option_(option) {
        // The slug makes the key unique within the sheet, for example
        // "survey-open-measure-primer"; the icon adds "-icon" to the same stem.
        framework::setKey(this, QString::fromStdString("survey-open-" + option.slug));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(option.title);
        const bool lit = option.highlighted;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(12);
        auto* icon = new QLabel(this);
        framework::setKey(icon, QString::fromStdString("survey-open-" + option.slug + "-icon"));
        icon->setFixedSize(28, 28);
        icon->setPixmap(namedFontIcon(optionGlyph(option.slug), lit ? QColor(Qt::white) : kDarkGreen,
                                      28)
                            .pixmap(QSize(28, 28)));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* column = new QVBoxLayout();
        column->setSpacing(2);
        column->addWidget(text(option.title, 15.5, 800, lit ? QColor(Qt::white) : kInk, this));
        column->addWidget(
            text(option.description, 12.5, 400, lit ? kGold : kMuted, this, 1.35));
        row->addLayout(column, 1);
        // A copy, so that the 12% opacity set next applies to the ripple alone and not to the
        // shared colour.
        QColor ink = lit ? QColor(Qt::white) : kDarkGreen;
        ink.setAlphaF(0.12f);
        ink_ = new kit::InkOverlay(this, ink, 14);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset centres the 1-pixel outline on whole pixels inside the widget: on a
        // card 100 wide it runs from 0.5 to 99.5 and covers the first and last pixel columns.
        // Without it half the line would be clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(shape, option_.highlighted ? kDarkGreen : QColor(Qt::white));
        p.setPen(QPen(option_.highlighted ? kDarkGreen : kOutline, 1));
        p.drawPath(shape);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        // Accepting the press keeps the mouse with this card, so the release arrives here even
        // when the pointer has moved off it.
        event->accept();
        ink_->press(event->position());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        ink_->release();
        // Sliding off before letting go cancels the choice: on a card 300 wide, a release at x =
        // 310 ends the ripple but leaves the sheet open.
        if (rect().contains(event->position().toPoint())) {
            framework::closeModal(this, std::any(option_.slug));
        }
    }

  private:
    SurveyFileToolOption option_;
    kit::InkOverlay* ink_ = nullptr;
};

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::vector<SurveyFileToolOption>& surveyFileToolOptions() {
    static const std::vector<SurveyFileToolOption> options = {
        {"measure-primer-easy", QStringLiteral("মৌজা ম্যাপ পরিমাপ (সহজ)"),
         QStringLiteral("পয়েন্ট বসান, পয়েন্ট দিয়ে প্লট আঁকুন, মাপ ও ভাগ করুন"), true},
        {"measure-primer", QStringLiteral("মৌজা ম্যাপ পরিমাপ (অ্যাডভান্স)"),
         QStringLiteral("CAD-মানের পয়েন্ট, সীমানা, কাট, DXF ও CSV"), false},
        {"freeform-divider", QStringLiteral("Freeform Divider"),
         QStringLiteral("পয়েন্ট থেকে জমির সীমানা বানিয়ে ভাগবণ্টন করুন"), false},
    };
    return options;
}

framework::Future<std::optional<std::string>> chooseSurveyFileTool(QWidget* context,
                                                                   const QString& fileName,
                                                                   const QString& summary) {
    // A null context or one without a navigator gives the same empty answer as a dismissed sheet;
    // callers can't tell the two apart.
    if (!context || !framework::Navigator::maybeOf(context)) {
        return framework::readyFuture(std::optional<std::string>());
    }
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("survey-open-sheet");
    options.fullHeight = true;
    options.background = QColor(Qt::white);
    // The builder lambda holds its own copies of both texts, since the references passed in may be
    // gone when it runs.
    return framework::showAppBottomSheet(
               context,
               [fileName, summary](QWidget*) -> QWidget* {
                   auto* body = new QWidget();
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(16, 0, 16, 12);
                   column->setSpacing(0);
                   KitText* heading =
                       text(QStringLiteral("জরিপের ফাইল পাওয়া গেছে"), 18, 800, kInk, body);
                   framework::setKey(heading, QStringLiteral("survey-open-heading"));
                   column->addWidget(heading);
                   column->addSpacing(2);
                   KitText* line =
                       text(fileName + QStringLiteral(" • ") + summary, 13, 400, kMuted, body);
                   framework::setKey(line, QStringLiteral("survey-open-summary"));
                   column->addWidget(line);
                   column->addSpacing(14);
                   for (const SurveyFileToolOption& option : surveyFileToolOptions()) {
                       column->addWidget(new OptionCard(option, body));
                       column->addSpacing(10);
                   }
                   // Takes up spare height so the cards stay together at the top. The last card's
                   // 10 of spacing and the bottom margin of 12 leave at least 22 beneath it.
                   column->addStretch(1);
                   // As tall as the column, up to the sheet's full height, on the sheet's white.
                   return new kit::FitScrollArea(body);
               },
               std::move(options))
        .then([](const std::any& answer) -> std::optional<std::string> {
            // The pointer form of any_cast gives null instead of throwing when the answer is empty
            // or of another type, so either case becomes nullopt.
            if (const auto* slug = std::any_cast<std::string>(&answer)) return *slug;
            return std::nullopt;
        });
}

}  // namespace quillmark
