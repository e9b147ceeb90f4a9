/*
 * Builds the setup wizard's progress strip and its large choice card. A page number from 0 to 4
 * picks the title, forms the heading and decides how many of the four segments are dark; numbers
 * outside that range are clamped before use. Both controls are laid out once in their constructors
 * and offer no setter of their own for step or highlight, so a change means building a new one.
 * The card is a real button whose icon and texts are labels in a layout, which is why it passes
 * mouse events through them and takes its size from that layout.
 */
#include "tools/print_desk/screen/pd_wizard_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

// Colours of the reached and the remaining segments. The choice card writes the same dark green
// out in its own styles, so a new shade has to be changed there too.
const char* const kFilled = "#103D32";
const char* const kPale = "#E2E8F0";

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid. The
// index is the page number; the clamps to 4, the four segments and the "/৪" in the heading all
// rely on there being five titles.
const QStringList& pdWizardStepTitles() {
    static const QStringList titles{
        QStringLiteral("স্বাগতম"), QStringLiteral("আপনার পরিচিতি"), QStringLiteral("প্রতিষ্ঠান ও ছবি"),
        QStringLiteral("প্যাডের ডিজাইন"), QStringLiteral("দেখে নিন ও সংরক্ষণ")};
    return titles;
}

// Step 2 gives "ধাপ ২/৪ — প্রতিষ্ঠান ও ছবি"; -1 reads as the welcome page and 7 as step 4. The
// welcome page is not counted as a step and shows its bare title.
QString pdWizardStepHeading(int step) {
    const QStringList& titles = pdWizardStepTitles();
    // The wizard keeps its page within 0..4; anything else reads as the nearest page.
    const int n = std::clamp(step, 0, 4);
    if (n == 0) return titles[0];
    return QStringLiteral("ধাপ ") + formatBengaliDigits(QString::number(n)) +
           QStringLiteral("/৪ — ") + titles[n];
}

// Clamped here as well, because segmentFilled and step() use the stored number directly.
PdStepHeader::PdStepHeader(int step, QWidget* parent)
    : QFrame(parent), step_(std::clamp(step, 0, 4)) {
    setObjectName(QStringLiteral("pd-step-header"));
    framework::setKey(this, QStringLiteral("pd-step-header"));
    setStyleSheet(QStringLiteral("QFrame#pd-step-header{background:white;}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(8);
    auto* heading = heading_ = new QLabel(pdWizardStepHeading(step_));
    heading->setFont(printDeskFont(14, true));
    heading->setStyleSheet(QStringLiteral("color:#64748B;"));
    framework::setKey(heading, QStringLiteral("pd-step-header-title"));
    column->addWidget(heading);
    auto* bar = new QWidget();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Counts from 1, as segmentFilled expects: step 2 fills segments 1 and 2, and the welcome page
    // (0) fills none.
    for (int j = 1; j <= 4; ++j) {
        auto* segment = new QFrame();
        segment->setFixedHeight(4);
        segment->setStyleSheet(QStringLiteral("background:%1; border-radius:2px;")
                                   .arg(QString::fromUtf8(segmentFilled(j) ? kFilled : kPale)));
        // Keeps the state readable without having to parse the colour from the style.
        segment->setProperty("filled", segmentFilled(j));
        framework::setKey(segment, QStringLiteral("pd-step-segment-%1").arg(j));
        row->addWidget(segment, 1);
    }
    column->addWidget(bar);
}

// The spec is moved into the member first, so the body must read `spec_`; the parameter has been
// emptied by then.
PdChoiceCard::PdChoiceCard(PdChoiceCardSpec spec, QWidget* parent)
    : QPushButton(parent), spec_(std::move(spec)) {
    setObjectName(QStringLiteral("pd-choice-card"));
    if (!spec_.key.isEmpty()) framework::setKey(this, spec_.key);
    // The card's texts are labels inside it: the card itself is called by its title.
    setAccessibleName(spec_.title);
    setCursor(Qt::PointingHandCursor);
    const bool on = spec_.highlighted;
    // Selected by type, not by name: a card given its own key keeps its look. The labels inside
    // are no buttons, so the rule stays on the card.
    setStyleSheet(on ? QStringLiteral("QPushButton{background:#103D32;"
                                      " border:1px solid #103D32; border-radius:16px;}")
                     : QStringLiteral("QPushButton{background:white;"
                                      " border:1px solid #CBD5E1; border-radius:16px;}"));
    const QString iconColour = on ? QStringLiteral("white") : QStringLiteral("#103D32");
    const QString titleColour = on ? QStringLiteral("white") : QStringLiteral("#0F172A");
    const QString subtitleColour = on ? QStringLiteral("#E4CB94") : QStringLiteral("#64748B");
    const QString chevronColour = on ? QStringLiteral("white") : QStringLiteral("#94A3B8");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(12);
    // The labels start without a parent and are adopted by the card through its layout.
    const auto label = [](const QString& text, const QFont& font, const QString& colour) {
        auto* l = new QLabel(text);
        l->setFont(font);
        l->setStyleSheet(
            QStringLiteral("color:%1; background:transparent; border:none;").arg(colour));
        // Lets presses on the text reach the card, so its whole surface acts as one button.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    if (spec_.glyph) {
        auto* glyph = new QLabel(this);
        glyph->setPixmap(namedFontIcon(spec_.glyph, QColor(iconColour), 30).pixmap(30, 30));
        glyph->setStyleSheet(QStringLiteral("background:transparent; border:none;"));
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph);
    } else {
        row->addWidget(label(spec_.icon, printDeskFont(28), iconColour));
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QFont titleFont = printDeskFont(17, true);
    titleFont.setWeight(QFont::ExtraBold);
    auto* title = label(spec_.title, titleFont, titleColour);
    title->setWordWrap(true);
    texts->addWidget(title);
    // Written as HTML to get the line height. The subtitle is therefore escaped, so that a "<" or
    // "&" in it shows as typed; the "%" after 140 has no digit behind it and is left alone by
    // arg().
    auto* subtitle = label(QStringLiteral("<div style=\"line-height:140%;\">%1</div>")
                               .arg(spec_.subtitle.toHtmlEscaped()),
                           printDeskFont(13), subtitleColour);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    // The texts take all spare width, which holds the chevron at the right edge.
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(namedFontIcon("chevron_right", QColor(chevronColour), 26).pixmap(26, 26));
    chevron->setStyleSheet(QStringLiteral("background:transparent; border:none;"));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setProperty("iconName", QStringLiteral("chevron_right"));
    chevron->setObjectName(QStringLiteral("pd-choice-card-chevron"));
    row->addWidget(chevron);
    // Without an action the card can still be pressed but does nothing.
    if (spec_.action) connect(this, &QPushButton::clicked, this, [this] { spec_.action(); });
}

// A push button works out its size from its own text and icon, which are not set here, so its
// usual hint would be far too small for the labels inside.
QSize PdChoiceCard::sizeHint() const {
    // The card is as tall as its row of icon, texts and chevron.
    return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
}

// Keeps a surrounding layout from squeezing the card below what its contents need.
QSize PdChoiceCard::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint();
}

}  // namespace quillmark::printdesk
