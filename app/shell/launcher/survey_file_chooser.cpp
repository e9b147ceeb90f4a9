#include "shell/launcher/survey_file_chooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"

namespace quillmark {

namespace {

const QColor kDarkGreen(0x0F, 0x3D, 0x2E);
const QColor kGold(0xE4, 0xCB, 0x94);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kMuted(0x4A, 0x5A, 0x70);
const QColor kOutline(0xE0, 0xE3, 0xDE);

QLabel* text(const QString& value, double pixelSize, int weight, const QColor& colour,
             QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(static_cast<int>(pixelSize + 0.5));
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The option's icon: a ruler, a compass over a square, or a splitting arrow.
class OptionIcon : public QWidget {
  public:
    OptionIcon(std::string slug, QColor colour, QWidget* parent)
        : QWidget(parent), slug_(std::move(slug)), colour_(colour) {
        setFixedSize(28, 28);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (slug_ == "measure-primer-easy") {
            p.drawRect(QRectF(3, 9, 22, 10));
            for (int i = 0; i < 4; ++i) p.drawLine(QPointF(7 + 5 * i, 9), QPointF(7 + 5 * i, 13));
        } else if (slug_ == "measure-primer") {
            p.drawLine(QPointF(14, 4), QPointF(7, 24));
            p.drawLine(QPointF(14, 4), QPointF(21, 24));
            p.drawRect(QRectF(4, 17, 20, 7));
        } else {
            p.drawLine(QPointF(14, 25), QPointF(14, 14));
            p.drawLine(QPointF(14, 14), QPointF(6, 5));
            p.drawLine(QPointF(14, 14), QPointF(22, 5));
            p.drawLine(QPointF(6, 5), QPointF(6, 10));
            p.drawLine(QPointF(6, 5), QPointF(11, 5));
            p.drawLine(QPointF(22, 5), QPointF(22, 10));
            p.drawLine(QPointF(22, 5), QPointF(17, 5));
        }
    }

  private:
    std::string slug_;
    QColor colour_;
};

// One option card; a press closes the sheet with the option's slug.
class OptionCard : public QWidget {
  public:
    OptionCard(const SurveyFileToolOption& option, QWidget* parent)
        : QWidget(parent), option_(option) {
        framework::setKey(this, QString::fromStdString("survey-open-" + option.slug));
        setCursor(Qt::PointingHandCursor);
        const bool lit = option.highlighted;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(12);
        row->addWidget(new OptionIcon(option.slug, lit ? QColor(Qt::white) : kDarkGreen, this), 0,
                       Qt::AlignTop);
        auto* column = new QVBoxLayout();
        column->setSpacing(2);
        column->addWidget(text(option.title, 15.5, 800, lit ? QColor(Qt::white) : kInk, this));
        column->addWidget(text(option.description, 12.5, 400, lit ? kGold : kMuted, this));
        row->addLayout(column, 1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(shape, option_.highlighted ? kDarkGreen : QColor(Qt::white));
        p.setPen(QPen(option_.highlighted ? kDarkGreen : kOutline, 1));
        p.drawPath(shape);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            framework::closeModal(this, std::any(option_.slug));
        }
    }

  private:
    SurveyFileToolOption option_;
};

}  // namespace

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
    if (!context || !framework::Navigator::maybeOf(context)) {
        return framework::readyFuture(std::optional<std::string>());
    }
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("survey-open-sheet");
    options.fullHeight = true;
    options.background = QColor(Qt::white);
    return framework::showAppBottomSheet(
               context,
               [fileName, summary](QWidget*) -> QWidget* {
                   auto* scroll = new QScrollArea();
                   scroll->setFrameShape(QFrame::NoFrame);
                   scroll->setWidgetResizable(true);
                   scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                   auto* body = new QWidget();
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(16, 0, 16, 12);
                   column->setSpacing(0);
                   QLabel* heading =
                       text(QStringLiteral("জরিপের ফাইল পাওয়া গেছে"), 18, 800, kInk, body);
                   framework::setKey(heading, QStringLiteral("survey-open-heading"));
                   column->addWidget(heading);
                   column->addSpacing(2);
                   QLabel* line =
                       text(fileName + QStringLiteral(" • ") + summary, 13, 400, kMuted, body);
                   framework::setKey(line, QStringLiteral("survey-open-summary"));
                   column->addWidget(line);
                   column->addSpacing(14);
                   for (const SurveyFileToolOption& option : surveyFileToolOptions()) {
                       column->addWidget(new OptionCard(option, body));
                       column->addSpacing(10);
                   }
                   column->addStretch(1);
                   scroll->setWidget(body);
                   return scroll;
               },
               std::move(options))
        .then([](const std::any& answer) -> std::optional<std::string> {
            if (const auto* slug = std::any_cast<std::string>(&answer)) return *slug;
            return std::nullopt;
        });
}

}  // namespace quillmark
