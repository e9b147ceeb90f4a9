#include "tools/print_desk/screen/pd_editor_bars.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "export/print_page/model/pd_intake.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "shell/common/bengali_qstring.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

const PdBodyTextKind kTitle{"শিরোনাম লিখুন", 24, true, "center", 300, 48};
const PdBodyTextKind kNote{"প্রয়োজনীয় নোট লিখুন", 13, false, "left", 250, 72};
const PdBodyTextKind kLabel{"লেবেল লিখুন", 14, true, "center", 160, 36};
const PdBodyTextKind kPlain{"এখানে লেখা লিখুন", 16, false, "left", 240, 56};

}  // namespace

const PdBodyTextKind& pdBodyTextKind(const std::optional<std::string>& kind) {
    if (kind == "title") return kTitle;
    if (kind == "note") return kNote;
    if (kind == "label") return kLabel;
    return kPlain;
}

std::string addBodyText(PdController& controller, const std::optional<std::string>& kind) {
    const PdBodyTextKind& row = pdBodyTextKind(kind);
    PdDocument& page = controller.document;
    // Stored directly: the commit below records the step with the new text.
    if (page.step != 1) page.step = 1;
    const PdZone body = page.bodyZone();
    const PdPoint wanted{page.pageWidth() / 2, body.y + 36 + row.h / 2};
    const PdFreeSpot spot = findFreeSpot(page, {row.w, row.h}, wanted);

    PdJson map = PdJson::object();
    const std::string id = newPlotElementId("body-annotation");
    map["id"] = id;
    map["zone"] = "body";
    map["type"] = "text";
    map["bodyAnnotation"] = true;
    map["x"] = static_cast<std::int64_t>(std::lround(spot.topLeft.x));
    map["y"] = static_cast<std::int64_t>(std::lround(spot.topLeft.y));
    map["w"] = row.w;
    map["h"] = row.h;
    map["text"] = row.text;
    map["fontSize"] = row.fontSize;
    map["bold"] = row.bold;
    map["italic"] = false;
    map["underline"] = false;
    map["fontFamily"] = "SolaimanLipi, Arial, sans-serif";
    map["lineHeight"] = 1.35;
    map["color"] = "#0f172a";
    map["align"] = row.align;
    map["backgroundEnabled"] = false;
    map["backgroundColor"] = "#ffffff";
    map["opacity"] = 1;
    map["padding"] = 5;
    map["borderRadius"] = 5;
    map["locked"] = false;
    map["z"] = 45;
    page.elements.emplace_back(std::move(map));
    controller.selectedId = id;
    controller.commit();
    controller.flashStatus(std::string("টেক্সট যোগ হয়েছে—ক্যানভাসে টেনে সরান বা পাশে কাস্টমাইজ করুন"));
    return id;
}

void setPrintDeskEditMode(PdController& controller, bool on) {
    controller.setEditMode(on);
    controller.commit(std::nullopt, false);
    controller.flashStatus(on ? std::string("এডিট মোড চালু — ট্যাপে নির্বাচন, টেনে সরান")
                              : std::string("এডিট মোড বন্ধ — শুধু zoom ও pan"));
}

QString pdStepLabel(int step) {
    switch (step) {
        case 1:
            return QStringLiteral("বডি");
        case 2:
            return QStringLiteral("হেডার");
        case 3:
            return QStringLiteral("ফুটার");
        case 4:
            return QStringLiteral("এক্সপোর্ট");
        default:
            return {};
    }
}

QString pdZoomPercentText(double zoom) {
    // Halves go away from zero, as the percentage has always been shown.
    const long percent = std::lround(zoom * 100);
    return formatBengaliDigits(QString::number(percent)) + QStringLiteral("%");
}

// ---- toolbar buttons ------------------------------------------------------------------------

PdToolbarButton::PdToolbarButton(PdToolbarButtonSpec spec, QWidget* parent)
    : QPushButton(parent), spec_(std::move(spec)) {
    const QString text =
        spec_.label.isEmpty() ? spec_.icon : spec_.icon + QStringLiteral(" ") + spec_.label;
    setText(text);
    setToolTip(spec_.tooltip);
    setFont(printDeskFont(12.5, true));
    setMinimumSize(42, 40);
    if (!spec_.key.isEmpty()) framework::setKey(this, spec_.key);
    QString look;
    if (!spec_.action) {
        look = QStringLiteral("background:transparent; color:#94A3B8;");
    } else if (spec_.active) {
        look = QStringLiteral("background:#0F766E; color:white;");
    } else {
        look = QStringLiteral("background:transparent; color:#0F172A;");
    }
    setStyleSheet(QStringLiteral("QPushButton, QPushButton:disabled{%1 border:none;"
                                 " border-radius:9px; padding:0 9px;}")
                      .arg(look));
    setEnabled(hasAction());
    connect(this, &QPushButton::clicked, this, [this] {
        if (spec_.action) spec_.action();
    });
}

PdToolbarGroup::PdToolbarGroup(const std::vector<QWidget*>& buttons, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("pd-toolbar-group"));
    setStyleSheet(
        QStringLiteral("QFrame#pd-toolbar-group{background:white; border:1px solid"
                       " #E2E8F0; border-radius:11px;}"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    bool first = true;
    for (QWidget* button : buttons) {
        if (!button) continue;
        if (!first) {
            auto* rule = new QFrame(this);
            rule->setFixedWidth(1);
            rule->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
            row->addWidget(rule);
        }
        first = false;
        button->setParent(this);
        row->addWidget(button);
    }
}

PdZoomPercentControl::PdZoomPercentControl(PdController& controller, std::function<void()> onTap,
                                           QWidget* parent)
    : QPushButton(parent) {
    framework::setKey(this, QStringLiteral("pd-zoom-percent"));
    setToolTip(QStringLiteral("Ctrl + Mouse Wheel অথবা দুই আঙুলে pinch"));
    setFont(printDeskFont(13, true));
    setMinimumSize(54, 40);
    setStyleSheet(QStringLiteral(
        "QPushButton{background:transparent; border:none; color:#0F172A; padding:0 6px;}"));
    setText(pdZoomPercentText(controller.zoom.value()));
    listener_ = controller.zoom.listen(
        [this, &controller] { setText(pdZoomPercentText(controller.zoom.value())); });
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

// ---- settings bar ---------------------------------------------------------------------------

PdSettingsBar::PdSettingsBar(std::function<void()> toggleSettings,
                             std::function<void()> openPageSetup, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("pd-settings-bar"));
    framework::setKey(this, QStringLiteral("pd-settings-bar"));
    setFixedHeight(64);
    setStyleSheet(
        QStringLiteral("QFrame#pd-settings-bar{background:white; border-top:1px solid"
                       " #E2E8F0;}"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);

    auto* settings = new QPushButton(this);
    framework::setKey(settings, QStringLiteral("pd-settings-toggle"));
    settings->setStyleSheet(QStringLiteral(
        "QPushButton{background:#103D32; color:white; border:none; border-radius:12px;"
        " padding:4px 14px; text-align:left;}"));
    auto* lines = new QVBoxLayout(settings);
    lines->setContentsMargins(36, 4, 12, 4);
    lines->setSpacing(0);
    auto* first = new QLabel(QStringLiteral("সেটিংস"), settings);
    first->setFont(printDeskFont(14, true));
    first->setStyleSheet(QStringLiteral("color:white;"));
    auto* second = new QLabel(QStringLiteral("হেডার · বডি · ফুটার"), settings);
    second->setFont(printDeskFont(11));
    second->setStyleSheet(QStringLiteral("color:#D1FAE5;"));
    for (QLabel* l : {first, second}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(first);
    lines->addWidget(second);
    auto* icon = new QLabel(QStringLiteral("☰"), settings);
    icon->setStyleSheet(QStringLiteral("color:white;"));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->move(12, 14);
    settings->setMinimumSize(170, 48);
    connect(settings, &QPushButton::clicked, this, [toggleSettings = std::move(toggleSettings)] {
        if (toggleSettings) toggleSettings();
    });
    row->addWidget(settings);
    row->addStretch(1);
    // The page setup button appears only where its sheet exists.
    if (openPageSetup) {
        auto* page = new QPushButton(QStringLiteral("▭  পেজ সেটআপ"), this);
        framework::setKey(page, QStringLiteral("pd-page-setup"));
        page->setFont(printDeskFont(13, true));
        page->setMinimumHeight(44);
        page->setStyleSheet(QStringLiteral(
            "QPushButton{background:white; color:#103D32; border:1.5px solid #103D32;"
            " border-radius:12px; padding:4px 14px;}"));
        connect(page, &QPushButton::clicked, this,
                [openPageSetup = std::move(openPageSetup)] { openPageSetup(); });
        row->addWidget(page);
    }
}

// ---- step chips -----------------------------------------------------------------------------

PdStepChips::PdStepChips(PdController& controller, QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("pd-step-chips"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    const int current = controller.document.step;
    for (int step = 1; step <= 4; ++step) {
        auto* chip = new QPushButton(
            formatBengaliDigits(QString::number(step)) + QStringLiteral(". ") + pdStepLabel(step),
            this);
        framework::setKey(chip, QStringLiteral("pd-step-chip-%1").arg(step));
        chip->setCheckable(true);
        chip->setChecked(step == current);
        chip->setFont(printDeskFont(12.5, true));
        chip->setMinimumHeight(34);
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        chip->setStyleSheet(step == current
                                ? QStringLiteral("QPushButton{background:#103D32; color:white;"
                                                 " border:none; border-radius:10px;}")
                                : QStringLiteral("QPushButton{background:#F1F5F9; color:#334155;"
                                                 " border:none; border-radius:10px;}"));
        connect(chip, &QPushButton::clicked, this,
                [&controller, step] { controller.setStep(step); });
        row->addWidget(chip, 1);
    }
}

// ---- status pill ----------------------------------------------------------------------------

PdStatusToast::PdStatusToast(PdController& controller, QWidget* parent)
    : QLabel(parent), controller_(controller) {
    framework::setKey(this, QStringLiteral("pd-status-toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    QFont font = printDeskFont(13);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    setStyleSheet(QStringLiteral(
        "background:rgba(15,23,42,0.92); color:white; border-radius:18px; padding:8px 16px;"));
    effect_ = new QGraphicsOpacityEffect(this);
    effect_->setOpacity(0);
    setGraphicsEffect(effect_);
    fade_ = new QPropertyAnimation(effect_, "opacity", this);
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (!controller_.statusText.value()) hide();
    });
    hide();
    listener_ = controller_.statusText.listen([this] { follow(); });
    follow();
}

void PdStatusToast::fadeTo(double opacity) {
    fade_->stop();
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(250));
    if (duration.count() <= 0) {
        effect_->setOpacity(opacity);
        if (opacity <= 0) hide();
        return;
    }
    fade_->setDuration(static_cast<int>(duration.count()));
    fade_->setStartValue(effect_->opacity());
    fade_->setEndValue(opacity);
    fade_->start();
}

void PdStatusToast::follow() {
    const auto& text = controller_.statusText.value();
    if (text) {
        setText(QString::fromStdString(*text));
        adjustSize();
        show();
        raise();
        fadeTo(1);
    } else if (isVisible()) {
        // The last text stays readable while the pill fades out.
        fadeTo(0);
    }
}

}  // namespace quillmark::printdesk
