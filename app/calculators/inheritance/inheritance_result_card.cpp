// The result step of the inheritance screen: the result card with one card per person, and the
// later-phases section beneath it.
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTransform>
#include <QVBoxLayout>

#include "calculators/common/turning_chevron.h"
#include "calculators/inheritance/estate_assets.h"
#include "calculators/inheritance/inheritance_screen.h"
#include "calculators/inheritance/inheritance_widgets.h"
#include "calculators/inheritance/result_texts.h"
#include "calculators/inheritance/share_fractions.h"
#include "calculators/shares/explanation_card.h"
#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/share_bar.h"
#include "shell/panels/steppers.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"

namespace quillmark {

namespace {

using namespace inheritance_ui;

// A rounded square (or, round, a disc) with the text on a light tint of the colour.
QLabel* badge(const QString& text, const QColor& colour, int size = 28, bool round = false) {
    // The label has no parent here; the row or column it is put into takes ownership. Text is
    // centred in a fixed square of `size` pixels, so a number too wide for the square is cut off
    // rather than widening the badge.
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size, size);
    const QColor tint = withOpacity(colour, 0.14);
    // tint.alpha() is a whole number from 0 to 255, a form Qt style sheets accept as the fourth
    // rgba value. The radius depends on `round`: a round badge of size 20 gets 20 / 2 = 10 and
    // becomes a disc, while a square one gets 8 whatever its size.
    label->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,%4); color: %5; "
                                        "border-radius: %6px; font-weight: 700; }")
                             .arg(tint.red())
                             .arg(tint.green())
                             .arg(tint.blue())
                             .arg(tint.alpha())
                             .arg(colour.name())
                             .arg(round ? size / 2 : 8));
    return label;
}

// A pill with round ends on a light tint of the accent, holding `content`.
QFrame* tintedPill(QWidget* content, double opacity, int radius, const QMargins& margins) {
    // The frame is returned without a parent. Its layout takes over `content`, so deleting the
    // pill also deletes the widget inside it, and the caller must not place `content` anywhere
    // else.
    auto* box = new QFrame();
    const QColor tint = withOpacity(kitColor(kitcolor::accent), opacity);
    box->setStyleSheet(QStringLiteral("QFrame { background: rgba(%1,%2,%3,%4); "
                                      "border-radius: %5px; }")
                           .arg(tint.red())
                           .arg(tint.green())
                           .arg(tint.blue())
                           .arg(tint.alpha())
                           .arg(radius));
    auto* inside = new QHBoxLayout(box);
    inside->setContentsMargins(margins);
    inside->addWidget(content);
    return box;
}

// The glyph that stands for an asset kind on its amount chip.
const char* assetIconName(AssetKind kind) {
    // There is no default case, so a compiler with switch warnings on can point here when a kind
    // is added to AssetKind. A new kind also needs a glyph name that inhIcon and markIcon can use,
    // since both are given this result.
    switch (kind) {
        case AssetKind::land:
            return "landscape";
        case AssetKind::gold:
            return "diamond";
        case AssetKind::silver:
            return "toll";
        case AssetKind::money:
            return "payments";
    }
    // Reached only if `kind` holds a value that none of the cases name. Without a return here the
    // function would run off its end, which is undefined behaviour.
    return "landscape";
}

// A row of widgets that starts a new line when the next one does not fit.
QWidget* wrappingRow(const std::vector<QWidget*>& children, int spacing, int lineSpacing) {
    auto* holder = new QWidget();
    auto* layout = new kit::WrapLayout(holder, spacing, lineSpacing, Qt::AlignLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* child : children) layout->addWidget(child);
    return holder;
}

QString fracPercentBengali(const Frac& f) {
    // Digits are converted first and the percent sign is added afterwards. Person cards and
    // later-phase candidates both come through here with the same setting of 2, so one share reads
    // alike in both places.
    return q(formatBengaliDigits(fracPercentText(f, 2))) + QStringLiteral("%");
}

}  // namespace

// Empties both result layouts and builds their widgets anew from computation_, input_, phases_ and
// the option flags. Nothing kept only in a widget outlives this call, so typed names, opened
// explanations and opened sections have to live in members such as expanded_, phaseSections_ and
// nodeNames_. steps_ is the exception: it is reused, and only refilled, shown or hidden.
void InheritanceScreenState::rebuildResult() {
    emptyLayout(resultTop_);
    emptyLayout(resultBottom_);
    // The order of the tests matters. When noHeirs is false, computation_ is known to be set, so
    // the hasError() call on the next line can dereference it. A stored computation is also
    // ignored once the selection has dropped to zero persons.
    const bool noHeirs = !computation_ || input_.selectedTotal() == 0;
    if (noHeirs || computation_->hasError()) {
        // steps_ is not rebuilt with the cards, so it must be hidden explicitly. Otherwise the
        // notes of an earlier result would stay on view beside the notice.
        steps_->hide();
        // The error text is dereferenced only when noHeirs is false, and this block is then
        // entered only because hasError() was true. Changing the condition above without this one
        // could dereference an empty optional.
        auto* notice = new NoticeBox(
            noHeirs ? QStringLiteral("আগে ওয়ারিশ বাছাই করুন।") : q(*computation_->result.error),
            inhIcon("error", kRed), kRed, kRedBackground);
        framework::setKey(notice, QStringLiteral("result-notice"));
        markIcon(notice, "error");
        auto* back = new ToolPrimaryButton(
            noHeirs ? QStringLiteral("ওয়ারিশ বাছাই করুন") : QStringLiteral("ওয়ারিশ ঠিক করুন"),
            glyphIcon(KitGlyph::back, Qt::white), [this] { goToStep(0); });
        framework::setKey(back, QStringLiteral("result-back"));
        resultTop_->addWidget(notice);
        resultTop_->addWidget(back);
        // Leaving here keeps resultBottom_ empty, so an invalid or empty selection offers no
        // report actions, no certificate and no later phases. The code below relies on this
        // return, because it dereferences computation_ without testing it again.
        return;
    }
    const EstateComputation& c = *computation_;
    const std::vector<EstateAssetColumn> lines = estateAssetLines(input_, sixDecimals_);
    // Worked out once over all rows and handed to each person card, so the share lines are written
    // against one number and can be compared with each other. It is a GMP integer and therefore
    // has no 64-bit limit.
    const mpz_class n = commonDenominatorOf(c.rows);

    // Heading, summary and the ring of heir kinds.
    std::vector<SharePart> parts;
    for (const ResultChartEntry& entry : resultChartEntries(c)) {
        parts.push_back({QColor::fromRgba(entry.colour), q(entry.label), entry.percent});
    }
    // The parts are moved into the bar, so `parts` must not be read after this line.
    auto* chart = new ShareBar(std::move(parts));
    framework::setKey(chart, QStringLiteral("result-chart"));
    std::vector<QWidget*> head = {
        makeText(QStringLiteral("বন্টনের ফলাফল"), 12, kitweight::semibold, kitColor(kitcolor::grey)),
        makeText(q(resultTitle(name_->value().toStdString())), 18, kitweight::bold,
                 kitColor(kitcolor::ink), QStringLiteral("result-title")),
        makeText(q(resultSummaryLine(c, input_)), 13, kitweight::regular, kitColor(kitcolor::slate),
                 QStringLiteral("result-summary")),
        chart};
    // The tile concerns land amounts only, so it is left out when no land was entered.
    // sixDecimals_ itself is not changed by that and is still passed to estateAssetLines for the
    // person cards.
    if (input_.land > 0) {
        auto* six = new OptionTile(
            QStringLiteral("জমির ক্ষেত্রে দশমিকের পর ৬ ডিজিট দেখুন"), QString(), sixDecimals_,
            [this](bool on) { setShowSixLandDecimals(on); },
            inhIcon("push_pin", kitColor(kitcolor::grey)));
        framework::setKey(six, QStringLiteral("result-six-decimals"));
        markIcon(six, "push_pin");
        head.push_back(six);
    }
    auto* names = new OptionTile(
        QStringLiteral("ওয়ারিশদের নাম লিখুন"), QStringLiteral("নামসহ রিপোর্ট প্রিন্ট করতে"),
        writeNames_, [this](bool on) { setWriteHeirNames(on); },
        inhIcon("badge", kitColor(kitcolor::grey)));
    framework::setKey(names, QStringLiteral("result-write-names"));
    markIcon(names, "badge");
    head.push_back(names);
    resultTop_->addWidget(new ToolCard(column(head, 8), QMargins(16, 14, 16, 14)));

    // Stays null unless isSmallDenominator accepts n, and is passed on as it is, so the heading
    // then carries no denominator text. The number is converted through its decimal string because
    // an mpz_class may not fit any built-in integer type.
    KitText* denominator = nullptr;
    if (isSmallDenominator(n)) {
        denominator = makeText(q(formatBengaliDigits(n.get_str())) + QStringLiteral(" ভাগে"), 12,
                               kitweight::bold, kitColor(kitcolor::accent),
                               QStringLiteral("result-denominator"));
    }
    resultTop_->addWidget(new FieldLabelRow(QStringLiteral("কে কত পাবেন"), denominator));
    // `s` counts from 0 and becomes part of the widget keys, while the badge on the card shows s +
    // 1. The first person therefore has the key result-person-0 and the number one.
    for (std::size_t s = 0; s < c.rows.size(); ++s) {
        resultTop_->addWidget(buildPersonCard(c.rows[s], s, n));
    }
    // Heirs entered who take nothing are named with the reason, so that none seems forgotten.
    if (const std::string excluded = excludedHeirsNotice(c, input_); !excluded.empty()) {
        auto* notice =
            new NoticeBox(q(excluded), glyphIcon(KitGlyph::info, kAmber), kAmber, kAmberBackground);
        framework::setKey(notice, QStringLiteral("result-excluded"));
        resultTop_->addWidget(notice);
    }

    auto* total = column(
        {makeText(QStringLiteral("বণ্টিত সম্পত্তি"), 13, kitweight::semibold,
                  kitColor(kitcolor::slate)),
         makeText(q(formatBengaliDigits(distributedPercentText(c))) + QStringLiteral("%"), 24,
                  kitweight::extraBold, kitColor(kitcolor::ink), QStringLiteral("result-total"))},
        2);
    resultTop_->addWidget(new ToolCard(total, QMargins(16, 12, 16, 12)));
    // The test is made on the fraction and not on the displayed percentage. A remainder of
    // 1/100000 is 0.001 percent and would print as 0.00 at two decimals, yet it still brings up
    // this notice.
    if (!fracIsZero(c.result.unallocated)) {
        auto* rest = new NoticeBox(q(unallocatedNotice(c.result.unallocated)),
                                   inhIcon("error", kRed), kRed, kRedBackground);
        framework::setKey(rest, QStringLiteral("result-unallocated"));
        markIcon(rest, "error");
        resultTop_->addWidget(rest);
    }

    // These are the notes of the whole computation, not the rules of one person, which
    // buildPersonCard shows on each card. setSteps is called on every successful rebuild, and
    // show() undoes the hide() of an earlier pass that ended in a notice.
    QStringList notes;
    for (const std::string& note : c.notes) notes.append(q(note));
    steps_->setSteps(notes);
    steps_->show();

    auto* warning =
        new NoticeBox(q(resultWarningText(law_)), inhIcon("warning", kRed), kRed, kRedBackground);
    framework::setKey(warning, QStringLiteral("result-warning"));
    markIcon(warning, "warning");
    resultBottom_->addWidget(warning);
    resultBottom_->addWidget(new FieldLabelRow(QStringLiteral("রিপোর্ট")));
    // The order of these tiles must match tileIcons below, because the icon names are attached by
    // position. runReportAction is shared by the first two tiles: false goes with saving the PDF
    // and true with sharing it.
    std::vector<ActionTile> tiles;
    const QColor accent = kitColor(kitcolor::accent);
    tiles.push_back({inhIcon("picture_as_pdf", accent), QStringLiteral("PDF সেভ"),
                     [this] { runReportAction(false); }});
    tiles.push_back(
        {inhIcon("share", accent), QStringLiteral("শেয়ার"), [this] { runReportAction(true); }});
    tiles.push_back(
        {inhIcon("content_copy", accent), QStringLiteral("কপি"), [this] { copyResultText(); }});
    auto* actions = new ActionTileRow(std::move(tiles));
    framework::setKey(actions, QStringLiteral("result-actions"));
    const char* tileIcons[] = {"picture_as_pdf", "share", "content_copy"};
    for (int i = 0; i < 3; ++i) {
        // tile(i) may give a null pointer, and such a position is skipped. The loop bound, the
        // array length and the number of tiles pushed above are all 3, so a further tile has to be
        // added in each of these places.
        if (PressableCard* tile = actions->tile(i)) markIcon(tile, tileIcons[i]);
    }
    resultBottom_->addWidget(actions);
    auto* certificate =
        new ToolSecondaryButton(QStringLiteral("সনদ তৈরি"), inhIcon("workspace_premium", accent),
                                [this] { openCertificate(); });
    framework::setKey(certificate, QStringLiteral("result-certificate"));
    markIcon(certificate, "workspace_premium");
    auto* again = new ToolSecondaryButton(
        QStringLiteral("রিসেট"), inhIcon("restart_alt", kRed), [this] { reset(); }, kRed);
    framework::setKey(again, QStringLiteral("result-reset"));
    markIcon(again, "restart_alt");
    resultBottom_->addWidget(row({certificate, again}));
    // The section depends on the candidates alone. With an empty candidate list, panels for
    // existing phase nodes are not shown either, since buildLaterPhases is what builds them.
    if (!phases_.candidates.empty()) resultBottom_->addWidget(buildLaterPhases());
}

// Builds the card of one row of the computation. computation_ must be set, which rebuildResult has
// checked before it calls this. Two names for the person are in use: `serial` only numbers the
// badge and the widget keys, while the id from personId finds the state that has to last from one
// rebuild to the next, namely the typed name and whether the explanation is open.
QWidget* InheritanceScreenState::buildPersonCard(const EstatePersonRow& person, std::size_t serial,
                                                 const mpz_class& commonDenominator) {
    const EstateComputation& c = *computation_;
    // One colour serves the badge, the percentage and the asset icons of the card. It is chosen by
    // the person's position among the heir kinds and not by `serial`, so the order of the cards
    // does not decide it.
    const QColor colour = QColor::fromRgba(heirKindColour(personColourPosition(c, person)));
    const QString s = QString::number(serial);
    const std::string id = personId(person);

    auto* middle =
        column({makeText(q(personTitle(person)), 15, kitweight::bold, kitColor(kitcolor::ink),
                         QStringLiteral("person-title-") + s),
                makeText(q(personShareLine(person, commonDenominator)), 12.5, kitweight::regular,
                         kitColor(kitcolor::slate), QStringLiteral("person-share-") + s)},
               2);
    auto* percent = makeText(fracPercentBengali(person.personShare), 18, kitweight::extraBold,
                             colour, QStringLiteral("person-percent-") + s);
    auto* top = row({badge(q(formatBengaliDigits(static_cast<std::int64_t>(serial + 1))), colour),
                     middle, percent},
                    10);
    // The cast holds as long as row() lays its widgets out in a QHBoxLayout; with any other layout
    // it would be undefined behaviour. Index 1 is the title column, which takes the spare width
    // and pushes the percentage to the right edge.
    static_cast<QHBoxLayout*>(top->layout())->setStretch(1, 1);
    std::vector<QWidget*> parts = {top};

    const std::vector<EstateAssetColumn> lines = estateAssetLines(input_, sixDecimals_);
    // With no asset lines the chip row is left out altogether, and the card then shows fractions
    // and percentages only.
    if (!lines.empty()) {
        std::vector<QWidget*> chips;
        for (std::size_t j = 0; j < lines.size(); ++j) {
            const EstateAssetColumn& line = lines[j];
            // Amount and unit are made as separate strings because they are used twice: joined,
            // with Bengali digits, for the chip text, and apart, before that digit conversion, for
            // copyAmount.
            const QString amount = q(personAmountText(line, person.personShare));
            const QString unit = q(assetUnitText(input_, line.kind));
            auto* kindIcon = new QLabel();
            kindIcon->setPixmap(inhIcon(assetIconName(line.kind), colour).pixmap(16, 16));
            auto* content = row(
                {kindIcon,
                 makeText(q(formatBengaliDigits(amount.toStdString())) + QStringLiteral(" ") + unit,
                          13, kitweight::semibold, kitColor(kitcolor::ink),
                          QStringLiteral("person-amount-") + s + QStringLiteral("-") +
                              QString::number(j)),
                 new QLabel()},
                6);
            // Index 2 is the empty QLabel placed last in the row above, which receives its copy
            // glyph only now. If the order of the three widgets changes, this index must change
            // too, or the cast would be applied to a widget of another type.
            static_cast<QLabel*>(content->layout()->itemAt(2)->widget())
                ->setPixmap(inhIcon("content_copy", kitColor(kitcolor::grey)).pixmap(14, 14));
            // The lambda copies `amount` and `unit`. A reference to `line` would dangle, since
            // `lines` is a local vector that is gone long before the chip can be tapped.
            auto* chip = new ToolCard(content, QMargins(8, 6, 8, 6), QColor(0xF8, 0xFA, 0xFC),
                                      [this, amount, unit] { copyAmount(amount, unit); });
            framework::setKey(chip, QStringLiteral("person-chip-") + s + QStringLiteral("-") +
                                        QString::number(j));
            markIcon(chip, assetIconName(line.kind));
            chips.push_back(chip);
        }
        parts.push_back(wrappingRow(chips, 6, 6));
    }
    if (writeNames_) {
        // The change callback is empty because the text is held by the controller that
        // personNameText returns for this id. Looking it up by id rather than by serial keeps a
        // name with its person when the rows change order.
        auto* nameField = new TextAreaField(personNameText(id), QStringLiteral("নাম লিখুন"),
                                            [](const QString&) {});
        framework::setKey(nameField, QStringLiteral("person-name-") + s);
        parts.push_back(nameField);
    }
    if (!person.rules.empty()) {
        // An id present in expanded_ means the explanation is open. justToggled_ names the one
        // person whose arrow has just been tapped, so only that chevron is built as turning; the
        // others are drawn at rest in their present position.
        const bool open = expanded_.count(id) > 0;
        const bool turning = justToggled_ == id;
        // Cleared as soon as it is used. If it stayed set, the arrow would turn again on every
        // later rebuild, for example after a change to another option.
        if (turning) justToggled_.reset();
        auto* chevron = new TurningChevron(open, turning, kitColor(kitcolor::grey));
        framework::setKey(chevron, QStringLiteral("person-why-arrow-") + s);
        auto* why =
            new ToolCard(row({new QLabel(),
                              makeText(QStringLiteral("কেন এই অংশ?"), 13, kitweight::semibold,
                                       kitColor(kitcolor::accent)),
                              chevron},
                             6),
                         QMargins(6, 4, 6, 4), Qt::white, [this, id] { toggleExplanation(id); });
        // The glyph is put in afterwards, into the empty QLabel at index 0 of the row. The
        // trailing stretch takes up the spare width, so glyph, question and arrow stay together at
        // the left.
        auto* whyLayout = why->child()->layout();
        static_cast<QLabel*>(whyLayout->itemAt(0)->widget())
            ->setPixmap(inhIcon("help_outline", kitColor(kitcolor::accent)).pixmap(16, 16));
        static_cast<QHBoxLayout*>(whyLayout)->addStretch(1);
        framework::setKey(why, QStringLiteral("person-why-") + s);
        parts.push_back(why);
        // The rule lines exist only while the explanation is open. They are added to the card's
        // column and not to the tappable strip, so a tap on the rules does not close them.
        if (open) {
            QStringList ruleLines;
            for (const std::string& rule : person.rules)
                ruleLines.append(QStringLiteral("• ") + q(rule));
            parts.push_back(makeText(ruleLines.join(QLatin1Char('\n')), 12.5, kitweight::regular,
                                     kitColor(kitcolor::slate),
                                     QStringLiteral("person-rules-") + s));
        }
    }
    auto* card = new ToolCard(column(parts, 8), QMargins(14, 12, 14, 12));
    framework::setKey(card, QStringLiteral("result-person-") + s);
    return card;
}

// ---- later phases --------------------------------------------------------------------------

TextController* InheritanceScreenState::nodeNameText(const std::shared_ptr<EstateNode>& node) {
    // operator[] creates an empty slot for an id seen for the first time, and the controller is
    // then filled once from deceasedName. Later calls return the same controller, so the text
    // survives a rebuild of the panel, but a later change of deceasedName made elsewhere is not
    // copied into it. nodeNames_ owns the controller; the returned pointer is good only while the
    // entry exists.
    auto& slot = nodeNames_[node->id];
    if (!slot) slot = std::make_unique<TextController>(q(node->deceasedName));
    return slot.get();
}

// Builds the section in the order the user works through it: introduction and legal basis, one
// entry per candidate, the start button, then a panel for each node in phases_.nodes and a closing
// status card. Only the first level of nodes is walked here; deeper phases are nested by
// buildPhasePanel.
QWidget* InheritanceScreenState::buildLaterPhases() {
    const bool hindu = law_ == InheritanceLaw::hindu;
    std::vector<QWidget*> parts;
    auto* sectionLabel = new FieldLabelRow(QStringLiteral("পরবর্তী মৃত উত্তরাধিকারীর হিসাব"));
    framework::setKey(sectionLabel, QStringLiteral("later-section-label"));
    parts.push_back(sectionLabel);

    // The question, the step lines and the legal basis.
    std::vector<QWidget*> intro;
    // The most phases there can be, on a small tinted chip beside the question.
    QFrame* limitChip = tintedPill(
        makeText(QStringLiteral("সর্বোচ্চ ৩ পর্ব"), 11, kitweight::bold, kitColor(kitcolor::accent)),
        0.12, 10, QMargins(8, 2, 8, 2));
    framework::setKey(limitChip, QStringLiteral("later-limit-chip"));
    auto* question = row({makeText(QStringLiteral("একই সম্পত্তি আবার ভাগ করতে হবে?"), 14,
                                   kitweight::bold, kitColor(kitcolor::ink)),
                          limitChip});
    static_cast<QHBoxLayout*>(question->layout())->setStretch(0, 1);
    intro.push_back(question);
    intro.push_back(makeText(
        QStringLiteral(
            "শুধু আগের পর্বে পাওয়া সম্পত্তিই এখানে আবার বণ্টিত হবে — নতুন কোনো সম্পত্তি যোগ হবে না।"),
        12.5, kitweight::regular, kitColor(kitcolor::slate)));
    // The numerals are plain char literals and have to pass through QString::fromUtf8 below,
    // because they lie outside ASCII.
    const std::pair<const char*, QString> stepLines[] = {
        {"১", QStringLiteral("পরে কে মারা গেছেন নির্বাচন করুন")},
        {"২", QStringLiteral("তাঁর মৃত্যুর সময় জীবিত ওয়ারিশ দিন")},
        {"৩", QStringLiteral("হিসাব ও রিপোর্ট তৈরি করুন")}};
    for (const auto& [number, text] : stepLines) {
        auto* line = row({badge(QString::fromUtf8(number), kitColor(kitcolor::accent), 20, true),
                          makeText(text, 12.5, kitweight::regular, kitColor(kitcolor::ink))},
                         8);
        static_cast<QHBoxLayout*>(line->layout())->setStretch(1, 1);
        intro.push_back(line);
    }
    std::vector<QWidget*> basis = {
        makeText(q(legalBasisTitle(law_)), 13, kitweight::bold, kitColor(kitcolor::ink),
                 QStringLiteral("legal-basis-title")),
        makeText(q(legalBasisText(law_)), 12, kitweight::regular, kitColor(kitcolor::slate))};
    const std::vector<LegalReference> references = legalReferencesOf(law_);
    std::vector<QWidget*> links;
    for (std::size_t i = 0; i < references.size(); ++i) {
        // The address is copied out of `references` so that the lambda can own it. The vector is
        // local and is destroyed when this method returns, while the link can be tapped much
        // later.
        const std::string url = references[i].url;
        auto* text =
            makeText(q(references[i].title), 12, kitweight::semibold, kitColor(kitcolor::accent));
        QFont font = text->font();
        font.setUnderline(true);
        text->setTextFont(font);
        auto* link = new TapArea(text, [this, url] { openLink(url); });
        framework::setKey(link, QStringLiteral("legal-link-") + QString::number(i));
        links.push_back(link);
    }
    basis.push_back(wrappingRow(links, 12, 4));
    intro.push_back(new ToolCard(column(basis, 4), QMargins(10, 8, 10, 8), kAmberBackground));
    parts.push_back(new ToolCard(column(intro, 8), QMargins(14, 12, 14, 12)));

    auto* number = new QLabel(QStringLiteral("১"));
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(22, 22);
    number->setStyleSheet(
        QStringLiteral("QLabel { background: #0F1B2D; color: white; "
                       "border-radius: 11px; font-weight: 700; }"));
    framework::setKey(number, QStringLiteral("later-picker-number"));
    auto* heading = row({number, makeText(QStringLiteral("প্রথম বণ্টনের পরে কে মারা গেছেন?"), 14,
                                          kitweight::bold, kitColor(kitcolor::ink))},
                        8);
    static_cast<QHBoxLayout*>(heading->layout())->setStretch(1, 1);
    parts.push_back(heading);
    parts.push_back(makeText(
        QStringLiteral(
            "প্রথম মৃত ব্যক্তির মৃত্যুর সময় যিনি জীবিত ছিলেন, কিন্তু পরে মারা গেছেন — শুধু তাঁর সংখ্যা লিখুন।"),
        12.5, kitweight::regular, kitColor(kitcolor::slate)));

    // One card per candidate.
    std::vector<QWidget*> cards;
    for (std::size_t i = 0; i < phases_.candidates.size(); ++i) {
        const LaterPhaseCandidate& cand = phases_.candidates[i];
        const QString k = QString::number(i);
        std::vector<QWidget*> lines;
        auto* title = row({makeText(q(cand.label), 14, kitweight::bold, kitColor(kitcolor::ink)),
                           // The same precision as the person cards above the panel.
                           makeText(QStringLiteral("মোট ") + fracPercentBengali(cand.share), 12,
                                    kitweight::semibold, kitColor(kitcolor::accent))});
        static_cast<QHBoxLayout*>(title->layout())->setStretch(0, 1);
        lines.push_back(title);
        // Under Hindu law a female candidate gets an explanatory note in place of the count and
        // the stepper, so her `chosen` value cannot be changed from this screen. The note uses the
        // same key prefix as the one in the other branch; a candidate passes through just one of
        // the two, so the keys stay unique.
        if (hindu && cand.female) {
            lines.push_back(makeText(
                QStringLiteral(
                    "এই নারী/সীমিত স্বত্বের পরবর্তী বণ্টন স্বয়ংক্রিয় করা হয়নি। আইনজীবীর সহায়তা নিন।"),
                12, kitweight::regular, kOrange, QStringLiteral("candidate-note-") + k));
        } else {
            lines.push_back(makeText(
                QStringLiteral("মোট উত্তরাধিকারী: ") + bn(cand.count) + QStringLiteral(" জন"), 12,
                kitweight::regular, kitColor(kitcolor::slate)));
            CountStepper* stepper = nullptr;
            QString note;
            QColor noteColour = kitColor(kitcolor::grey);
            // A candidate marked `estate` is already settled as dead. Its stepper is built with
            // value 1, maximum 1 and no callback, so it shows the number but changes nothing. Any
            // other candidate can be stepped up to cand.count persons.
            if (cand.estate) {
                note = QStringLiteral("পরে মৃত — এই অংশ পুনর্বণ্টন হবে");
                noteColour = kOrange;
                stepper = new CountStepper(1, 1, nullptr, false);
            } else {
                note = QStringLiteral("এর মধ্যে পরে মারা গেছেন");
                stepper = new CountStepper(static_cast<int>(cand.chosen),
                                           static_cast<int>(cand.count), [this, i](int value) {
                                               // The callback keeps the index and not the reference
                                               // `cand`, which would dangle if the candidate list
                                               // were replaced. The bounds test covers a list that
                                               // has become shorter since this stepper was built;
                                               // the write is then dropped.
                                               if (i < phases_.candidates.size()) {
                                                   phases_.candidates[i].chosen = value;
                                               }
                                               setState();
                                           });
            }
            framework::setKey(stepper, QStringLiteral("candidate-stepper-") + k);
            auto* counterLine = row({makeText(note, 12, kitweight::regular, noteColour,
                                              QStringLiteral("candidate-note-") + k),
                                     stepper});
            static_cast<QHBoxLayout*>(counterLine->layout())->setStretch(0, 1);
            lines.push_back(counterLine);
        }
        auto* card = column(lines, 4, QMargins(0, 6, 0, 6));
        framework::setKey(card, QStringLiteral("candidate-") + k);
        cards.push_back(card);
        // Lines go between the candidates and not after the last one: three candidates give three
        // cards and two lines. The candidate keys use `i` and so are not affected by the lines in
        // `cards`.
        if (i + 1 < phases_.candidates.size()) {
            auto* rule = new QWidget();
            rule->setFixedHeight(1);
            rule->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
            cards.push_back(rule);
        }
    }
    parts.push_back(new ToolCard(column(cards, 4), QMargins(14, 6, 14, 6)));

    auto* start =
        new ToolPrimaryButton(QStringLiteral("পরবর্তী ব্যক্তির হিসাব শুরু করুন"),
                              inhIcon("play_arrow", Qt::white), [this] { startLaterPhase(); });
    framework::setKey(start, QStringLiteral("later-start"));
    markIcon(start, "play_arrow");
    parts.push_back(start);
    if (phases_.error) {
        auto* error =
            new NoticeBox(q(*phases_.error), inhIcon("error", kRed), kRed, kRedBackground);
        framework::setKey(error, QStringLiteral("later-error"));
        parts.push_back(error);
    }
    // Each first-level node gets its own panel. The status card after them appears only when at
    // least one node exists, so a user who has started no later phase sees no message about
    // unfinished ones.
    for (const auto& node : phases_.nodes) parts.push_back(buildPhasePanel(node));
    if (!phases_.nodes.empty()) {
        // One flag decides both the wording and the colour of the status, so the two cannot
        // disagree.
        const bool pending = anyPendingPhase(phases_);
        parts.push_back(new ToolCard(
            column({makeText(QStringLiteral("সব পর্বের হিসাব শেষ হলে"), 14, kitweight::bold,
                             kitColor(kitcolor::ink)),
                    makeText(QStringLiteral(
                                 "প্রত্যেক পর্বের অংশ আগের অংশের সঙ্গে গুণ করে মূল সম্পত্তিতে চূড়ান্ত শতাংশ "
                                 "দেখানো হয়। কোনো পর্ব অসম্পূর্ণ থাকলে একত্রিত রিপোর্ট চালু হবে না।"),
                             12.5, kitweight::regular, kitColor(kitcolor::slate)),
                    makeText(pending ? QStringLiteral("এখনও কোনো পর্বের হিসাব বাকি আছে।")
                                     : QStringLiteral("সব পর্ব সম্পন্ন — উপরের \"PDF রিপোর্ট\" বোতাম "
                                                      "থেকে সব পর্ব একসাথে পাওয়া যাবে।"),
                             12.5, kitweight::semibold, pending ? kOrange : kGreen,
                             QStringLiteral("later-status"))},
                   6),
            QMargins(14, 12, 14, 12)));
    }
    auto* panel = column(parts, 10, QMargins(0, 12, 0, 0));
    framework::setKey(panel, QStringLiteral("later-phases"));
    return panel;
}

// Builds the panel of one later phase: the person's name, the living heirs by group, the branches
// of children who died earlier, the compute button and, once computed, the result with its
// reports. It then calls itself for each heir of this phase who died later. Every widget key ends
// in or contains the node's id, which keeps panels on one screen apart.
QWidget* InheritanceScreenState::buildPhasePanel(const std::shared_ptr<EstateNode>& node) {
    const QString id = q(node->id);
    const bool hindu = law_ == InheritanceLaw::hindu;
    // The input callbacks hold the node weakly. If it has been dropped from phases_ by the time a
    // stepper or text field reports a change, lock() gives null and the change is ignored, and the
    // callbacks do not keep an abandoned node alive.
    std::weak_ptr<EstateNode> weak = node;
    std::vector<QWidget*> parts;

    // Header: the phase chip, the person and what this phase divides.
    auto* chip = new QLabel(q(phaseText(*node)));
    chip->setStyleSheet(
        QStringLiteral("QLabel { background: #0F1B2D; color: white; border-radius: 8px; "
                       "padding: 2px 8px; font-weight: 700; }"));
    framework::setKey(chip, QStringLiteral("phase-chip-") + id);
    auto* title =
        makeText(q(node->displayName) + QStringLiteral(": প্রাপ্ত অংশের পুনর্বণ্টন"), 15,
                 kitweight::bold, kitColor(kitcolor::ink), QStringLiteral("phase-title-") + id);
    auto* header = row({chip, title});
    static_cast<QHBoxLayout*>(header->layout())->setStretch(1, 1);
    parts.push_back(header);
    parts.push_back(makeText(q(nodeShareText(*node)), 12.5, kitweight::semibold,
                             kitColor(kitcolor::deepIndigo), QStringLiteral("phase-share-") + id));

    parts.push_back(new FieldLabelRow(QStringLiteral("এই মৃত ব্যক্তির নাম (রিপোর্টের জন্য)")));
    // Typing writes straight into the node without setState(), so the panel is not asked to
    // rebuild at each keystroke. The panel title is built from displayName and does not follow
    // this field.
    auto* nameField =
        new TextAreaField(nodeNameText(node), QStringLiteral("উদাহরণ: মরহুম/স্বর্গীয় ব্যক্তির নাম"),
                          [weak](const QString& text) {
                              if (auto n = weak.lock()) n->deceasedName = text.toStdString();
                          });
    framework::setKey(nameField, QStringLiteral("phase-name-") + id);
    parts.push_back(nameField);

    auto* who = row({badge(QStringLiteral("২"), kitColor(kitcolor::accent), 22),
                     makeText(QStringLiteral("এই ব্যক্তির মৃত্যুর সময় কারা জীবিত ছিলেন?"), 14,
                              kitweight::bold, kitColor(kitcolor::ink))});
    static_cast<QHBoxLayout*>(who->layout())->setStretch(1, 1);
    parts.push_back(who);
    parts.push_back(
        makeText(QStringLiteral("প্রযোজ্য সম্পর্কের শিরোনাম খুলে শুধু জীবিত উত্তরাধিকারীর সংখ্যা লিখুন। কেউ "
                                "পরবর্তীতে মারা গেলে পাশের ঘরে তাঁর সংখ্যা দিন।"),
                 12, kitweight::regular, kitColor(kitcolor::slate)));

    // One collapsible section per count group; the first starts open.
    const std::vector<HeirCountGroup> groups = nodeCountGroups(law_, *node);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const HeirCountGroup& group = groups[g];
        if (group.entries.empty()) continue;
        // The node's id is part of the key because the same group can appear in several panels;
        // opening it for one person must not open it for another.
        const std::string sectionKey = node->id + ":" + group.key;
        const bool first = g == 0;
        // A later section is closed until its key is stored, while the first one is open until its
        // ":closed" key is stored. For the first section: with neither key it is open; a tap
        // stores ":closed" and it closes; the next tap stores the plain key, removes ":closed" and
        // it is open again.
        const bool open = phaseSections_.count(sectionKey) > 0 ||
                          (first && phaseSections_.count(sectionKey + ":closed") == 0);
        // Counts kinds of heir and not persons: three living sons and two living daughters give 2.
        // A key absent from the counts reads as 0 and adds nothing.
        std::int64_t filled = 0;
        for (const HeirCountEntry& entry : group.entries)
            filled += node->counts.value(entry.key, 0) > 0 ? 1 : 0;
        // How many kinds of the section have someone living, on a small tinted pill.
        QWidget* pill = nullptr;
        // With nobody entered, `pill` stays null and is still listed in the row below. The label
        // comes before it at index 0, so the stretch set on that index does not depend on whether
        // there is a pill.
        if (filled >= 1) {
            QFrame* box = tintedPill(
                makeText(bn(filled), 11, kitweight::bold, kitColor(kitcolor::accent),
                         QStringLiteral("phase-pill-") + id + QStringLiteral("-") + q(group.key)),
                0.14, 9, QMargins(7, 1, 7, 1));
            framework::setKey(
                box, QStringLiteral("phase-pill-box-") + id + QStringLiteral("-") + q(group.key));
            pill = box;
        }
        auto* arrow = new QLabel();
        arrow->setPixmap(glyphIcon(KitGlyph::expandMore, kitColor(kitcolor::grey))
                             .pixmap(16, 16)
                             .transformed(QTransform().rotate(open ? 180 : 0)));
        auto* headLine =
            row({makeText(q(group.label), 13.5, kitweight::bold, kitColor(kitcolor::ink)), pill,
                 arrow});
        static_cast<QHBoxLayout*>(headLine->layout())->setStretch(0, 1);
        auto* sectionHead = new ToolCard(headLine, QMargins(10, 8, 10, 8), QColor(0xF1, 0xF5, 0xF9),
                                         [this, sectionKey, first, open] {
                                             // `open` is the state at the time the header was
                                             // built, so the callback reverses what the user sees.
                                             // Erasing the plain key alone would not close the
                                             // first section, as it is open by default; that is
                                             // why the ":closed" key is stored as well.
                                             if (open) {
                                                 phaseSections_.erase(sectionKey);
                                                 if (first)
                                                     phaseSections_.insert(sectionKey + ":closed");
                                             } else {
                                                 phaseSections_.insert(sectionKey);
                                                 phaseSections_.erase(sectionKey + ":closed");
                                             }
                                             setState();
                                         });
        framework::setKey(sectionHead, QStringLiteral("phase-section-") + id + QStringLiteral("-") +
                                           q(group.key));
        parts.push_back(sectionHead);
        // A closed section builds no rows. Its numbers stay in node->counts, so closing it loses
        // nothing and its heirs still show in the pill.
        if (!open) continue;
        std::vector<QWidget*> rows;
        for (const HeirCountEntry& entry : group.entries) {
            const std::string key = entry.key;
            const std::int64_t living = node->counts.value(key, 0);
            auto* counter =
                new CounterRow(q(entry.label), QStringLiteral("জীবিত"), static_cast<int>(living),
                               static_cast<int>(entry.maximum), [this, weak, key](int v) {
                                   if (auto n = weak.lock()) {
                                       // Lowering the living count also lowers the later-dead
                                       // count. With 4 living and 3 dead later, setting the living
                                       // to 2 brings the dead down to 2, and setting it to 0
                                       // brings them to 0. Raising the living count leaves the
                                       // dead as they were.
                                       n->counts.set(key, v);
                                       // Never more died later than were living.
                                       if (n->laterDeadCounts.value(key, 0) > v)
                                           n->laterDeadCounts.set(key, v);
                                   }
                                   setState();
                               });
            framework::setKey(counter,
                              QStringLiteral("phase-count-") + id + QStringLiteral("-") + q(key));
            rows.push_back(counter);
            // The second counter appears only for a key with someone living and where
            // laterDeadAllowed permits it for this law and node. Its maximum is the living count,
            // which together with the reduction in the callback above keeps the later dead from
            // exceeding the living whichever counter is used.
            if (living > 0 && laterDeadAllowed(law_, *node, key)) {
                auto* dead = new CounterRow(QStringLiteral("তাঁদের মধ্যে পরে মারা গেছেন"), QString(),
                                            static_cast<int>(node->laterDeadCounts.value(key, 0)),
                                            static_cast<int>(living), [this, weak, key](int v) {
                                                if (auto n = weak.lock())
                                                    n->laterDeadCounts.set(key, v);
                                                setState();
                                            });
                // Written in amber: these persons' shares go on to a phase of their own.
                dead->setLabelColour(kAmber);
                framework::setKey(
                    dead, QStringLiteral("phase-dead-") + id + QStringLiteral("-") + q(key));
                rows.push_back(dead);
            }
        }
        parts.push_back(new ToolCard(column(rows, 0), QMargins(12, 2, 12, 2)));
    }

    // Children who died before this person and left children of their own.
    parts.push_back(makeText(hindu ? QStringLiteral("আগে-মৃত পুত্রের প্রতিনিধিত্বমূলক শাখা")
                                   : QStringLiteral("আগে-মৃত সন্তানদের প্রতিনিধিত্বমূলক শাখা"),
                             13.5, kitweight::bold, kitColor(kitcolor::ink)));
    parts.push_back(
        makeText(hindu ? QStringLiteral("আগে-মৃত পুত্রের জীবিত বিধবা বা পুত্র থাকলে শাখা যোগ করুন।")
                       : QStringLiteral("এই মৃত ব্যক্তির আগে তাঁর কোনো পুত্র/কন্যা মারা গিয়ে জীবিত সন্তান "
                                        "রেখে গেলে শাখা যোগ করুন।"),
                 12, kitweight::regular, kitColor(kitcolor::slate)));
    // Appends a branch with all three counts at zero; the user fills them in the card built for it
    // further down. The kind string matters later: "hindu-son" selects other counters and another
    // heading than "son" and "daughter". Both buttons copy this lambda, so it may go out of scope.
    auto addBranch = [this, weak](const std::string& kind) {
        if (auto n = weak.lock()) n->branchInputs.push_back({kind, 0, 0, 0});
        setState();
    };
    std::vector<QWidget*> branchButtons;
    auto* addSon =
        new ToolSecondaryButton(QStringLiteral("+ আগে-মৃত পুত্রের শাখা"), QIcon(),
                                [addBranch, hindu] { addBranch(hindu ? "hindu-son" : "son"); });
    framework::setKey(addSon, QStringLiteral("phase-add-son-") + id);
    branchButtons.push_back(addSon);
    if (!hindu) {
        auto* addDaughter = new ToolSecondaryButton(QStringLiteral("+ আগে-মৃত কন্যার শাখা"), QIcon(),
                                                    [addBranch] { addBranch("daughter"); });
        framework::setKey(addDaughter, QStringLiteral("phase-add-daughter-") + id);
        branchButtons.push_back(addDaughter);
    }
    // The add buttons start a new line when the card is too narrow for both.
    QWidget* buttonLine = wrappingRow(branchButtons, 8, 8);
    framework::setKey(buttonLine, QStringLiteral("phase-add-buttons-") + id);
    parts.push_back(buttonLine);
    // Headings number the branches from 1 over the whole list, whatever their kind. A son's branch
    // followed by a daughter's are therefore numbers one and two, not one and one.
    for (std::size_t b = 0; b < node->branchInputs.size(); ++b) {
        const BranchInput& branch = node->branchInputs[b];
        const QString number = bn(static_cast<long long>(b + 1));
        QString heading;
        if (branch.kind == "hindu-son") {
            heading = QStringLiteral("আগে-মৃত পুত্র শাখা ") + number;
        } else {
            heading = (branch.kind == "daughter" ? QStringLiteral("আগে-মৃত কন্যা")
                                                 : QStringLiteral("আগে-মৃত পুত্র")) +
                      QStringLiteral(" শাখা ") + number;
        }
        const QString prefix = QStringLiteral("phase-branch-") + id + QStringLiteral("-") +
                               QString::number(b) + QStringLiteral("-");
        // Makes one counter for one count of branch `b`. The pointer to member tells the callback
        // which count to write, so widows, sons and daughters share this code. The lambda stores
        // the index instead of a reference to `branch`, because adding or removing a branch can
        // move the vector's elements.
        auto field = [this, weak, b](const QString& label, std::int64_t value, int maximum,
                                     std::int64_t BranchInput::*member, const QString& key) {
            auto* counter = new CounterRow(label, QString(), static_cast<int>(value), maximum,
                                           [this, weak, b, member](int v) {
                                               if (auto n = weak.lock()) {
                                                   // The branch may have been removed after this
                                                   // counter was built, so the index is tested again
                                                   // before the write.
                                                   if (b < n->branchInputs.size())
                                                       n->branchInputs[b].*member = v;
                                               }
                                               setState();
                                           });
            framework::setKey(counter, key);
            return counter;
        };
        auto* remove = new ToolIconButton(
            glyphIcon(KitGlyph::close, kRed),
            [this, weak, b] {
                if (auto n = weak.lock()) {
                    // Erasing moves the later branches down by one. If the first of three is
                    // removed, the former second takes index 0, and its title number and widget
                    // keys change accordingly on the next build.
                    if (b < n->branchInputs.size()) {
                        n->branchInputs.erase(n->branchInputs.begin() +
                                              static_cast<std::ptrdiff_t>(b));
                    }
                }
                setState();
            },
            QStringLiteral("শাখা বাদ দিন"), kRed);
        framework::setKey(remove, prefix + QStringLiteral("remove"));
        auto* branchHead = row({makeText(heading, 13, kitweight::bold, kitColor(kitcolor::ink),
                                         prefix + QStringLiteral("title")),
                                remove});
        static_cast<QHBoxLayout*>(branchHead->layout())->setStretch(0, 1);
        std::vector<QWidget*> rows = {branchHead};
        // A Hindu son's branch offers one widow at most and up to 99 sons, with no counter for
        // daughters, so that count stays at the 0 it was created with. The other kinds offer sons
        // and daughters but no widow.
        if (branch.kind == "hindu-son") {
            rows.push_back(field(QStringLiteral("জীবিত বিধবা স্ত্রী"), branch.widows, 1,
                                 &BranchInput::widows, prefix + QStringLiteral("widows")));
            rows.push_back(field(QStringLiteral("জীবিত পুত্র"), branch.sons, 99, &BranchInput::sons,
                                 prefix + QStringLiteral("sons")));
        } else {
            rows.push_back(field(QStringLiteral("জীবিত পুত্র"), branch.sons, 99, &BranchInput::sons,
                                 prefix + QStringLiteral("sons")));
            rows.push_back(field(QStringLiteral("জীবিত কন্যা"), branch.daughters, 99,
                                 &BranchInput::daughters, prefix + QStringLiteral("daughters")));
        }
        parts.push_back(
            new ToolCard(column(rows, 4), QMargins(12, 8, 12, 8), QColor(0xF8, 0xFA, 0xFC)));
    }

    // Unlike the input callbacks, this lambda holds the shared_ptr itself, because
    // computeLaterPhase needs the node. The button thus keeps the node alive for as long as the
    // button exists, even if phases_ has let go of it.
    auto* compute = new ToolPrimaryButton(QStringLiteral("হিসাব করে রিপোর্ট দেখুন"),
                                          namedFontIcon("calculate", Qt::white, 24),
                                          [this, node] { computeLaterPhase(node); });
    framework::setKey(compute, QStringLiteral("phase-compute-") + id);
    parts.push_back(compute);
    // The error is shown independently of `computed`, so the two blocks do not exclude each other
    // here; whether an old table can appear below an error depends on how the node's fields were
    // set.
    if (node->error) {
        auto* error = new NoticeBox(q(*node->error), inhIcon("error", kRed), kRed, kRedBackground);
        framework::setKey(error, QStringLiteral("phase-error-") + id);
        parts.push_back(error);
    }
    // The table, the steps, the reports and the nested phases all depend on this flag. While it is
    // false, the panels of persons further down the chain are not built either.
    if (node->computed) {
        // The phase's result table: heir, the share in this phase, the share of the main estate.
        // Titles on a light band across the row, a thin line under every line of the result.
        const QString tableKey = QStringLiteral("phase-table-") + id;
        auto* table = new QWidget();
        framework::setKey(table, tableKey);
        auto* grid = new QGridLayout(table);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(0);
        grid->setVerticalSpacing(0);
        // The stretch factors divide the width 5 : 3 : 4. A table 600 pixels wide gives about 250,
        // 150 and 200, unless a cell needs more than its part.
        grid->setColumnStretch(0, 5);
        grid->setColumnStretch(1, 3);
        grid->setColumnStretch(2, 4);
        const auto cell = [](KitText* text) { return weightedTableCell(text); };
        QFrame* band = tableTitleBand(tableKey);
        // The band covers all three columns of row 0 and the titles are then placed in the same
        // cells. It has to be added first: widgets added to the parent later are stacked above
        // earlier ones, so the titles lie on the band and not beneath it.
        grid->addWidget(band, 0, 0, 1, 3);
        const QString heads[] = {QStringLiteral("উত্তরাধিকারী"), QStringLiteral("এই পর্বের অংশ"),
                                 QStringLiteral("মূল সম্পত্তিতে")};
        for (int c = 0; c < 3; ++c) {
            auto* head = makeText(heads[c], 12, kitweight::bold, kitColor(kitcolor::slate));
            // The two share columns are aligned right like the values below them; the heir column
            // keeps its default alignment.
            if (c > 0) head->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
            QWidget* holder = cell(head);
            framework::setKey(holder, tableKey + QStringLiteral("-head-") + QString::number(c));
            grid->addWidget(holder, 0, c);
        }
        for (std::size_t r = 0; r < node->groupRows.size(); ++r) {
            const HeirGroupRow& g = node->groupRows[r];
            const QString cellKey =
                QStringLiteral("phase-row-") + id + QStringLiteral("-") + QString::number(r);
            const QColor tone = g.laterDead ? kOrange : kitColor(kitcolor::ink);
            auto* who =
                makeText(q(g.label) + QStringLiteral(" (") + bn(g.count) +
                             (g.laterDead ? QStringLiteral(" জন পরে মৃত)") : QStringLiteral(" জন)")),
                         12.5, kitweight::semibold, tone, cellKey + QStringLiteral("-heir"));
            // The share within this phase is shown for later-dead heirs too, since it is the part
            // their own phase goes on to divide.
            auto* inPhase = makeText(q(formatSharePercent(g.perPerson)) + QStringLiteral(" করে"),
                                     12.5, kitweight::regular, kitColor(kitcolor::ink),
                                     cellKey + QStringLiteral("-phase"));
            inPhase->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
            // A living heir gets the final share of the main estate, as a percentage with the
            // fraction on a second line. For one who died later that share is not final, so the
            // cell names the phase that will divide it: in a panel of phase 1 it points to phase
            // 2.
            const QString whole =
                g.laterDead ? bn(node->phase + 1) + QStringLiteral("য় পর্বে বণ্টন হবে")
                            : q(formatSharePercent(g.perPersonOfWhole)) + QStringLiteral("\n(") +
                                  q(formatFracBengali(g.perPersonOfWhole)) + QStringLiteral(")");
            auto* ofWhole =
                makeText(whole, 12.5, kitweight::bold, tone, cellKey + QStringLiteral("-whole"));
            ofWhole->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
            // Row 0 holds the titles, and each heir takes two grid rows, one for the text and one
            // for the line under it. Heir 0 uses rows 1 and 2, heir 1 uses rows 3 and 4.
            const int at = 2 * static_cast<int>(r) + 1;
            grid->addWidget(cell(who), at, 0);
            grid->addWidget(cell(inPhase), at, 1);
            grid->addWidget(cell(ofWhole), at, 2);
            auto* line = new QWidget();
            line->setFixedHeight(1);
            // A plain QWidget does not paint its Window colour unless it fills its background, so
            // both this flag and the palette entry below are needed for the line to be visible.
            line->setAutoFillBackground(true);
            QPalette ink = line->palette();
            ink.setColor(QPalette::Window, QColor(0xE5, 0xE7, 0xEB));
            line->setPalette(ink);
            framework::setKey(line, tableKey + QStringLiteral("-line-") + QString::number(r));
            grid->addWidget(line, at + 1, 0, 1, 3);
        }
        parts.push_back(new ToolCard(table, QMargins(0, 0, 0, 0)));
        if (!node->steps.empty()) {
            QStringList lines;
            for (const std::string& step : node->steps)
                lines.append(QStringLiteral("• ") + q(step));
            parts.push_back(new ToolCard(
                makeText(lines.join(QLatin1Char('\n')), 12, kitweight::regular,
                         kitColor(kitcolor::slate), QStringLiteral("phase-notes-") + id),
                QMargins(10, 8, 10, 8), QColor(0xF8, 0xFA, 0xFC)));
        }
        // Both buttons call saveRoundReport for this node alone, with false for the PDF and true
        // for sharing. Like the compute button they hold the node by shared_ptr, so it exists for
        // as long as they do.
        auto* pdf = new ToolSecondaryButton(QStringLiteral("এই ব্যক্তির আলাদা PDF"),
                                            namedFontIcon("picture_as_pdf", Qt::black, 24),
                                            [this, node] { saveRoundReport(node, false); });
        framework::setKey(pdf, QStringLiteral("phase-pdf-") + id);
        auto* shareButton =
            new ToolSecondaryButton(QStringLiteral("শেয়ার"), namedFontIcon("share", Qt::black, 24),
                                    [this, node] { saveRoundReport(node, true); });
        framework::setKey(shareButton, QStringLiteral("phase-share-button-") + id);
        parts.push_back(row({pdf, shareButton}));
        // Each heir who died later gets a panel inside this one, one level deeper. The recursion
        // ends at a node that is not computed or has no later-dead persons, so it relies on the
        // nodes forming a tree: a node listed among its own descendants would never end it.
        for (const auto& child : node->laterDeadPersons) parts.push_back(buildPhasePanel(child));
    }
    auto* panel = new ToolCard(column(parts, 8), QMargins(14, 12, 14, 12));
    framework::setKey(panel, QStringLiteral("phase-panel-") + id);
    return panel;
}

}  // namespace quillmark
