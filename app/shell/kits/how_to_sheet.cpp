/*
 * Assembles the guide card from plain widgets and shows it in a modal bottom sheet. The sheet's
 * builder wraps the card in a transparent margin, and the card puts its whole content into one
 * scroll area. The button inside closes the modal by way of the content widget, and the returned
 * future then reports the closing without a result.
 */
#include "shell/kits/how_to_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <any>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/kits/fit_scroll_area.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark {

namespace {

constexpr int kEdge = 10;
constexpr int kHowToCardRadius = 24;

// Paints a filled rounded rectangle as its whole content. The card, the grab handle and the step
// dots differ only in size, colour and radius.
class RoundedFill : public QWidget {
  public:
    RoundedFill(QColor fill, double radius, QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), radius_(radius) {
        // The corners outside the rounded path are not painted, so what lies behind must show
        // through there.
        setAttribute(Qt::WA_TranslucentBackground);
    }
    QColor fill() const { return fill_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.fillPath(path, fill_);
    }

  private:
    QColor fill_;
    double radius_;
};

// A step: the dot 8 below the line's top and 10 before the text.
QWidget* stepRow(const QString& text, int index) {
    auto* row = new QWidget();
    // The index counts from zero: the first row gets the key "how-to-step-0".
    framework::setKey(row, QStringLiteral("how-to-step-%1").arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* dotColumn = new QWidget(row);
    auto* dotLayout = new QVBoxLayout(dotColumn);
    dotLayout->setContentsMargins(0, 8, 0, 0);
    dotLayout->setSpacing(0);
    // A radius of 3.5 on a 7 by 7 square gives a full circle.
    auto* dot = new RoundedFill(kit::kIndigo, 3.5, dotColumn);
    dot->setFixedSize(7, 7);
    framework::setKey(dot, QStringLiteral("how-to-dot"));
    dotLayout->addWidget(dot);
    // Takes up the height left under the dot, so it stays beside the first line when the text
    // wraps.
    dotLayout->addStretch(1);
    layout->addWidget(dotColumn, 0);
    kit::TextLook look;
    look.size = 15;
    look.color = kit::kSlate;
    look.lineHeight = 1.6;
    auto* label = new kit::KitLabel(text, look, row);
    framework::setKey(label, QStringLiteral("how-to-step-text"));
    // The stretch of 1 against the dot column's 0 gives the text all the remaining width.
    layout->addWidget(label, 1);
    return row;
}

}  // namespace

QWidget* buildHowToCard(const QStringList& steps, const QString& title) {
    auto* card = new RoundedFill(Qt::white, kHowToCardRadius);
    framework::setKey(card, QStringLiteral("how-to-card"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    // Parent of the button below, whose action captures this pointer; the button therefore cannot
    // outlive what it points to.
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(18, 10, 18, 22);
    layout->setSpacing(0);

    auto* handle = new RoundedFill(QColor(0xD9, 0xDC, 0xE1), 2.5, body);
    handle->setFixedSize(40, 5);
    framework::setKey(handle, QStringLiteral("how-to-handle"));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addSpacing(16);

    kit::TextLook titleLook;
    titleLook.size = 20;
    titleLook.weight = 700;
    titleLook.color = kit::kInk;
    auto* titleLabel = new kit::KitLabel(title, titleLook, body);
    framework::setKey(titleLabel, QStringLiteral("how-to-title"));
    layout->addWidget(titleLabel);
    layout->addSpacing(14);

    for (int i = 0; i < steps.size(); ++i) {
        layout->addWidget(stepRow(steps.at(i), i));
        // The gap follows the last step too, so 11 + 6 = 17 separates it from the button. With no
        // steps the title's 14 + 6 = 20 remains.
        layout->addSpacing(11);
    }
    layout->addSpacing(6);

    // Made with its action, so it opens indigo rather than gliding from a disabled grey.
    auto* ok = new ToolPrimaryButton(
        QStringLiteral("বুঝেছি"), QIcon(), [body] { framework::closeModal(body); }, kit::kIndigo,
        body);
    framework::setKey(ok, QStringLiteral("how-to-ok"));
    layout->addWidget(ok);

    auto* scroll = new kit::FitScrollArea(body, card);
    framework::setKey(scroll, QStringLiteral("how-to-scroll"));
    cardLayout->addWidget(scroll);
    return card;
}

framework::Future<void> showHowToSheet(QWidget* context, const QStringList& steps,
                                       const QString& title) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("how-to-sheet");
    // The card brings its own fill, corners and handle, so the sheet's background, drag handle and
    // top radius are switched off here.
    options.background = QColor(Qt::transparent);
    options.showDragHandle = false;
    options.fullHeight = true;
    options.topRadius = 0;
    // Steps and title are captured as copies, so the builder does not depend on how long the
    // caller's strings live.
    framework::ContentBuilder builder = [steps, title](QWidget*) -> QWidget* {
        auto* outer = new QWidget();
        outer->setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(outer);
        layout->setContentsMargins(kEdge, kEdge, kEdge, kEdge);
        layout->setSpacing(0);
        layout->addWidget(buildHowToCard(steps, title));
        return outer;
    };
    // The continuation drops the sheet's std::any result to turn the future into a Future<void>.
    return framework::showAppBottomSheet(context, std::move(builder), std::move(options))
        .then([](const std::any&) {});
}

}  // namespace quillmark
