/*
 * Asks the user which tool gets an opened DXF and turns the tap into that tool's slug. Control
 * runs from chooseDxfTarget, which narrows the fixed list to the tools that can open now, to
 * dxfOpenSheet, which stacks one dxfOpenChoice row per tool. A tapped row reports nothing to its
 * builder: it closes the modal around it with the slug in a std::any, and the continuation in
 * chooseDxfTarget unpacks it. Both ends must therefore keep to std::string as the type inside.
 */
#include "cad/ui/dxf_target_choice.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <any>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/hover_tap_area.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::cad {

namespace {

const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kMuted(0x6B, 0x72, 0x80);
const QColor kAccent(0x0F, 0x3D, 0x2E);
const QColor kOutline(0xE0, 0xE3, 0xDE);

// The Material glyph of each row's icon: a tapping hand, a drafting compass, a path splitting in
// two.
const char* glyphOf(DxfChoiceIcon icon) {
    switch (icon) {
        case DxfChoiceIcon::touchApp:
            return "touch_app";
        case DxfChoiceIcon::architecture:
            return "architecture";
        case DxfChoiceIcon::split:
            return "call_split";
    }
    // Reached only by a value outside the three enumerators; without it such a value would run off
    // the end of the function.
    return "touch_app";
}

// The row's face: a white card with a thin outline.
class RowCard : public QWidget {
  public:
    explicit RowCard(QWidget* parent = nullptr) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The pen is one unit wide and centred on the path, so the half-unit inset keeps the
        // outline inside the widget: on a card 100 wide it covers 0 to 1 and 99 to 100.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        // Filled before it is stroked, so the white does not cover the inner half of the outline.
        p.fillPath(shape, Qt::white);
        p.setPen(QPen(kOutline, 1));
        p.drawPath(shape);
    }
};

bool toolAvailable(const std::string& slug) {
    // Only whether a builder comes back matters, so the payload is left empty and the builder is
    // dropped without being called.
    return static_cast<bool>(handoffScreenBuilder(slug, std::any()));
}

}  // namespace

const std::vector<DxfOpenChoice>& dxfOpenChoices() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of the rows.
    static const std::vector<DxfOpenChoice> choices = {
        {kEasyMeasureSlug, DxfChoiceIcon::touchApp, QStringLiteral("সহজ মাপ"),
         QStringLiteral("বন্ধ প্লট ও লাইন — মাপ, ক্ষেত্রফল, প্রিন্ট")},
        {kPrimerMeasureSlug, DxfChoiceIcon::architecture, QStringLiteral("অ্যাডভান্স মাপ"),
         QStringLiteral("পুরো CAD নকশা — লেয়ার, লেখা, এডিট, DXF")},
        {kFreeformSlug, DxfChoiceIcon::split, QStringLiteral("Freeform Divider"),
         QStringLiteral("প্লট বেছে ভাগবণ্টন")},
    };
    return choices;
}

std::vector<DxfOpenChoice> availableDxfOpenChoices() {
    std::vector<DxfOpenChoice> rows;
    for (const DxfOpenChoice& choice : dxfOpenChoices()) {
        if (toolAvailable(choice.slug)) rows.push_back(choice);
    }
    return rows;
}

QWidget* dxfOpenChoice(const DxfOpenChoice& choice, QWidget* parent) {
    auto* card = new RowCard();
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);
    auto* icon =
        new kit::IconView(namedFontIcon(glyphOf(choice.icon), kAccent, 26), 26, kAccent, card);
    framework::setKey(icon, QString::fromStdString("dxf-open-" + choice.slug + "-icon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    kit::TextLook titleLook;
    titleLook.size = 15;
    titleLook.weight = 700;
    titleLook.color = kInk;
    auto* title = new kit::KitLabel(choice.title, titleLook, card);
    framework::setKey(title, QString::fromStdString("dxf-open-" + choice.slug + "-title"));
    column->addWidget(title);
    kit::TextLook subtitleLook;
    subtitleLook.size = 12.5;
    subtitleLook.color = kMuted;
    auto* subtitle = new kit::KitLabel(choice.subtitle, subtitleLook, card);
    framework::setKey(subtitle, QString::fromStdString("dxf-open-" + choice.slug + "-subtitle"));
    column->addWidget(subtitle);
    // The stretch of 1 gives the texts all the spare width, which keeps the chevron at the right
    // edge.
    row->addLayout(column, 1);
    auto* chevron = new kit::IconView(namedFontIcon("chevron_right", kMuted, 20), 20, kMuted, card);
    framework::setKey(chevron, QString::fromStdString("dxf-open-" + choice.slug + "-chevron"));
    row->addWidget(chevron, 0, Qt::AlignVCenter);

    // The tap closes whatever sheet holds the row, with the row's slug as the answer.
    QPointer<QWidget> inside(card);
    // The callback can outlive both the card and `choice`: the QPointer turns null once the card
    // is destroyed, which makes a late tap do nothing, and the slug is captured as a copy.
    auto* tappable = new HoverTapArea(
        card,
        [inside, slug = choice.slug] {
            if (inside) framework::closeModal(inside, std::any(slug));
        },
        14, parent);
    tappable->setCursor(Qt::PointingHandCursor);
    framework::setKey(tappable, QString::fromStdString("dxf-open-" + choice.slug));
    return tappable;
}

// Shows the rows as given; leaving out tools that cannot open is up to the caller.
QWidget* dxfOpenSheet(const storage::PickedFile& file, const std::vector<DxfOpenChoice>& rows,
                      QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(0);
    kit::TextLook headingLook;
    headingLook.size = 18;
    headingLook.weight = 700;
    headingLook.color = kInk;
    auto* heading = new kit::KitLabel(QStringLiteral("DXF কোথায় খুলবেন?"), headingLook, body);
    // The row keys share this prefix, so a tool with the slug "title" or "file" would clash with
    // the sheet's own labels.
    framework::setKey(heading, QStringLiteral("dxf-open-title"));
    column->addWidget(heading);
    column->addSpacing(4);
    kit::TextLook nameLook;
    nameLook.size = 12.5;
    nameLook.color = kMuted;
    nameLook.maxLines = 1;
    auto* name = new kit::KitLabel(QString::fromStdString(file.name), nameLook, body);
    framework::setKey(name, QStringLiteral("dxf-open-file"));
    column->addWidget(name);
    column->addSpacing(14);
    bool first = true;
    for (const DxfOpenChoice& choice : rows) {
        // The gap goes between rows only: three rows get two gaps, a single row none.
        if (!first) column->addSpacing(8);
        first = false;
        column->addWidget(dxfOpenChoice(choice, body));
    }
    return body;
}

framework::Future<std::optional<std::string>> chooseDxfTarget(QWidget* context,
                                                              const storage::PickedFile& file) {
    using Answer = std::optional<std::string>;
    // Null is tested first, so the navigator lookup never receives it.
    if (!context || !framework::Navigator::maybeOf(context)) {
        return framework::readyFuture(Answer());
    }
    std::vector<DxfOpenChoice> rows = availableDxfOpenChoices();
    if (rows.empty()) {
        // Nothing in this build takes a DXF: say so instead of showing an empty question.
        ExternalFileServices& services = externalFileServices();
        // The message hook may be unset, hence the test; the answer is none either way.
        if (services.showMessage) services.showMessage(context, handoffUnavailableMessage());
        return framework::readyFuture(Answer());
    }
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("dxf-open-sheet");
    options.background = QColor(Qt::white);
    return framework::showAppBottomSheet(
               context,
               [file, rows = std::move(rows)](QWidget* parent) -> QWidget* {
                   // The builder works on its own copy of the file and on the moved rows, so it
                   // needs neither the caller's reference nor this call's locals.
                   return dxfOpenSheet(file, rows, parent);
               },
               std::move(options))
        .then([](const std::any& answer) -> Answer {
            // The pointer form of any_cast gives null for an empty or differently typed answer
            // instead of throwing, so a sheet closed without a slug ends as none.
            if (const auto* slug = std::any_cast<std::string>(&answer)) return *slug;
            return std::nullopt;
        });
}

}  // namespace quillmark::cad
