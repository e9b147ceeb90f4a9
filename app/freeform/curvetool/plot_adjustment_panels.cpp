/*
 * Works out what area a typed measurement would give and which value would give a wanted area, and
 * shows the answers in Qt widgets. A button press reads the workspace afresh, calls the area or
 * search functions, stores the result in members and then calls rebuild(), which discards the old
 * widgets and draws new ones from those members. What must outlive a rebuild, such as the typed
 * target, its unit and the mode, is therefore kept in members and not in widgets. A chosen value
 * leaves through the callbacks given to the constructor.
 */
#include "freeform/curvetool/plot_adjustment_panels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/choice/tap_frame.h"
#include "freeform/document/project_document.h"
#include "freeform/measure/area_display_text.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* label(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// Hands back the box and, through `column`, the layout its content goes into. WA_StyledBackground
// makes the plain widget paint the style sheet's background; the sheet has no selector, so widgets
// inside take the same grey unless they set their own background, as the chips and cards do.
QWidget* greyBox(QWidget* parent, QVBoxLayout*& column) {
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("background: #f1f5f9; border-radius: 10px;"));
    column = new QVBoxLayout(box);
    return box;
}

bool inputUnitIsFeetInches(const ProjectDocument& document) {
    return documentLengthUnit(document) == LengthInputUnit::ftin;
}

struct UnitChoice {
    const char* key;
    const char* label;
};
constexpr UnitChoice kUnitChoices[] = {{"sqft", "বর্গফুট"}, {"decimal", "শতক"}, {"acre", "একর"},
                                       {"katha", "কাঠা"}, {"bigha", "বিঘা"},  {"hectare", "হেক্টর"}};

}  // namespace

// ---- Change preview ----

MeasurementChangePreview::MeasurementChangePreview(FreeformWorkspace& workspace, std::string key,
                                                   std::function<double()> typedValue,
                                                   QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      key_(std::move(key)),
      typedValue_(std::move(typedValue)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new OutlineActionButton(
        QStringLiteral("measure-preview"), QStringLiteral("পরিবর্তন দেখুন"), [this] { preview(); },
        namedFontIcon("visibility", panel_colors::kMuted, 18), 38, false, this));
}

void MeasurementChangePreview::preview() {
    const double v = typedValue_ ? typedValue_() : 0;
    // Also turns away NaN, for which the comparison is false; a missing callback counts as 0 and
    // ends here too.
    if (!(v > 0)) {
        workspace_.showError(kPreviewNeedsValue);
        return;
    }
    const auto area = previewArea(adjustmentPlan(workspace_), key_, v);
    // A failed trial leaves `previewed_` and the box as they were, so an earlier result stays in
    // view.
    if (!area) {
        workspace_.showError(kPreviewFailed);
        return;
    }
    previewed_ = area;
    rebuild();
}

// Replaces the box by one for `previewed_`. The box holds labels and no button that could be in
// the middle of reporting a click, so it is deleted at once, where clearBody() of the other panel
// has to wait.
void MeasurementChangePreview::rebuild() {
    delete box_;
    box_ = nullptr;
    if (!previewed_) return;
    QVBoxLayout* column = nullptr;
    box_ = greyBox(this, column);
    framework::setKey(box_, QStringLiteral("measure-preview-box"));
    const std::string unit = settingsAreaUnitKey(workspace_);
    column->addWidget(label(QStringLiteral("পরিবর্তনের পর সম্ভাব্য ক্ষেত্রফল"), box_));
    auto* value =
        label(q(workspaceAreaText(unit, *previewed_)), box_, QStringLiteral("font-weight: bold;"));
    framework::setKey(value, QStringLiteral("measure-preview-value"));
    column->addWidget(value);
    if (const auto solved = workspaceSolvedArea(workspace_)) {
        // The sign is written by hand and the amount passed as an absolute value. Solved 1000 and
        // previewed 1050 square feet give a green plus with the text for 50; previewed 970 gives a
        // red minus with the text for 30; equal areas count as a gain of 0.
        const bool gain = *solved <= *previewed_;
        auto* diff = label(
            q(std::string("বর্তমান থেকে ") + (gain ? "+" : "−") + " " +
              workspaceAreaText(unit, std::abs(*previewed_ - *solved))),
            box_, gain ? QStringLiteral("color: #16a34a;") : QStringLiteral("color: #dc2626;"));
        framework::setKey(diff, QStringLiteral("measure-preview-difference"));
        column->addWidget(diff);
    }
    layout()->addWidget(box_);
}

// ---- Area target ----

AreaTargetPanel::AreaTargetPanel(
    FreeformWorkspace& workspace, std::string key, std::function<void(double)> onValue,
    std::function<void(const std::string&, const std::string&)> openOther, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      key_(std::move(key)),
      onValue_(std::move(onValue)),
      openOther_(std::move(openOther)),
      unitKey_(settingsAreaUnitKey(workspace)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void AreaTargetPanel::expand() {
    expanded_ = true;
    rebuild();
}

// The results of both modes are kept, so switching back shows the earlier suggestion or cards
// again without a new search.
void AreaTargetPanel::setSmartMode(bool smart) {
    smart_ = smart;
    rebuild();
}

// No rebuild, since the combo box already shows the user's choice. The key takes effect at the
// next solve(); a result already on show stays as it is.
void AreaTargetPanel::setUnitKey(const std::string& unitKey) {
    unitKey_ = unitKey;
}

void AreaTargetPanel::clearBody() {
    if (body_ != nullptr) {
        // Taken out of the panel at once (a button inside may be reporting its click), freed later.
        body_->hide();
        // Losing its parent also takes the body out of `column_`, which leaves the place free for
        // the next body.
        body_->setParent(nullptr);
        body_->deleteLater();
        body_ = nullptr;
    }
}

// Works on a plan taken at the moment of the press and stores the outcome for rebuild() to draw.
// An unreadable target stops before the stored result is touched, while a search that finds
// nothing replaces it.
void AreaTargetPanel::solve() {
    const auto target = parseTargetArea(targetText_.toStdString(), unitKey_);
    if (!target) {
        workspace_.showError(kTargetUnreadable);
        return;
    }
    const MeasurementPlan plan = adjustmentPlan(workspace_);
    const bool ftIn = inputUnitIsFeetInches(workspace_.document());
    if (smart_) {
        recommendations_ = smartRecommendations(plan, ftIn, *target);
        // Redrawn before the error is shown, so the cards of an earlier search are gone when the
        // message appears.
        rebuild();
        if (recommendations_.empty()) workspace_.showError(kNoSmartChange);
    } else {
        proposal_ = proposeForMeasurement(plan, key_, ftIn, *target);
        rebuild();
        if (!proposal_) workspace_.showError(kNoSelectedChange);
    }
}

// A proposal for the measurement being edited goes straight into the prompt's entry; one for
// another measurement opens that measurement's prompt with the value as starting text. An index
// outside the list is ignored.
void AreaTargetPanel::chooseRecommendation(std::size_t index) {
    if (index >= recommendations_.size()) return;
    const MeasurementProposal& p = recommendations_[index];
    if (p.key == key_) {
        if (onValue_) onValue_(p.value);
        return;
    }
    if (openOther_) {
        // Copied out first: `openOther_` closes the prompt, which can take this panel, and the
        // list `p` refers to, with it.
        const std::string key = p.key;
        const std::string text =
            recommendationInitialText(p.key, p.value, workspace_.document().inputUnit);
        openOther_(key, text);
    }
}

// Draws the folded button or the entry form, then the result of the current mode. Runs from the
// constructor, expand(), setSmartMode() and solve().
void AreaTargetPanel::rebuild() {
    clearBody();
    body_ = new QWidget(this);
    column_->addWidget(body_);
    auto* outer = new QVBoxLayout(body_);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!expanded_) {
        outer->addWidget(new OutlineActionButton(
            QStringLiteral("measure-target-toggle"), QStringLiteral("কাঙ্ক্ষিত ক্ষেত্রফল দিন"),
            [this] { expand(); }, namedFontIcon("flag", panel_colors::kMuted, 18), 38, false,
            body_));
        return;
    }
    QVBoxLayout* column = nullptr;
    QWidget* box = greyBox(body_, column);
    framework::setKey(box, QStringLiteral("measure-target-panel"));
    outer->addWidget(box);
    // Areas on show use the unit of the workspace settings, while `unitKey_` is the unit of the
    // typed target. With the settings on decimal and the list on acre, a target of 2 is read as 2
    // acres and the results still appear in decimal.
    const std::string shownUnit = settingsAreaUnitKey(workspace_);
    const auto solved = workspaceSolvedArea(workspace_);
    auto* current = label(
        q("বর্তমান ক্ষেত্রফল: " + (solved ? workspaceAreaText(shownUnit, *solved) : std::string("—"))),
        box);
    framework::setKey(current, QStringLiteral("measure-target-current"));
    column->addWidget(current);

    auto* chips = new QHBoxLayout();
    auto chip = [&](const QString& key, const QString& text, bool smart) {
        auto* b = new QPushButton(text, box);
        framework::setKey(b, key);
        const bool on = smart_ == smart;
        b->setProperty("selected", on);
        // Side padding kept small: both chips must fit their whole labels side by side in the
        // measurement dialog, which is only 340 wide.
        b->setStyleSheet(
            on ? QStringLiteral("background: #166534; color: white; "
                                "border-radius: 14px; padding: 4px 8px;")
               : QStringLiteral("background: white; color: #166534; border: 1px "
                                "solid #166534; border-radius: 14px; padding: 4px 8px;"));
        connect(b, &QPushButton::clicked, this, [this, smart] { setSmartMode(smart); });
        chips->addWidget(b);
    };
    chip(QStringLiteral("measure-target-mode-smart"), QStringLiteral("Smart Recommendation"), true);
    chip(QStringLiteral("measure-target-mode-selected"), QStringLiteral("নির্বাচিত মাপ"), false);
    column->addLayout(chips);

    column->addWidget(
        label(QStringLiteral("কাঙ্ক্ষিত ক্ষেত্রফল"), box, QStringLiteral("font-weight: bold;")));
    auto* row = new QHBoxLayout();
    auto* field = new framework::TextField(box);
    framework::setKey(field, QStringLiteral("measure-target-value"));
    field->setPlaceholderText(QStringLiteral("0.00"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Puts back what was typed before the last rebuild. The handler is connected afterwards, so
    // this fill does not report itself as a change.
    field->setText(targetText_);
    connect(field, &QLineEdit::textChanged, this, [this](const QString& t) { targetText_ = t; });
    row->addWidget(field, 1);
    auto* units = new QComboBox(box);
    framework::setKey(units, QStringLiteral("measure-target-unit"));
    for (const auto& u : kUnitChoices) {
        units->addItem(QString::fromUtf8(u.label), QString::fromLatin1(u.key));
        if (unitKey_ == u.key) units->setCurrentIndex(units->count() - 1);
    }
    // The activated signal fires for a choice by the user, so the selection made in the loop above
    // does not pass through setUnitKey().
    connect(units, &QComboBox::activated, this, [this, units](int index) {
        if (index >= 0) setUnitKey(units->itemData(index).toString().toStdString());
    });
    row->addWidget(units);
    row->addWidget(new FilledActionButton(
        QStringLiteral("measure-target-solve"), QStringLiteral("প্রস্তাবিত পরিমাপ বের করুন"),
        [this] { solve(); }, namedFontIcon("check", Qt::white, 18), QColor(0x16, 0x65, 0x34), 40,
        box));
    column->addLayout(row);

    const auto unitKeyOfInput = workspace_.document().inputUnit;
    if (!smart_ && proposal_) {
        const MeasurementProposal& p = *proposal_;
        column->addWidget(
            label(QStringLiteral("প্রস্তাবিত পরিমাপ—input-এ বসাতে নিচের মানে চাপুন"), box));
        auto* suggestion =
            new QPushButton(q(formatMeasurementValue(p.key, p.value, unitKeyOfInput)), box);
        framework::setKey(suggestion, QStringLiteral("measure-target-suggestion"));
        suggestion->setStyleSheet(QStringLiteral("font-weight: bold; text-align: left;"));
        const double value = p.value;
        connect(suggestion, &QPushButton::clicked, this, [this, value] {
            if (onValue_) onValue_(value);
        });
        column->addWidget(suggestion);
        // The warning begins above half of the current value: from 40 feet, a proposal of 65
        // changes 25 / 40 = 0.625 and is warned about, while 60 gives exactly 0.5 and is not.
        auto* note = label(
            q("এই মানে আনুমানিক " + workspaceAreaText(shownUnit, p.area) +
              (p.relativeChange > 0.5 ? std::string(" · সতর্কতা: নির্বাচিত মাপে বড় পরিবর্তন প্রয়োজন")
                                      : std::string())),
            box);
        framework::setKey(note, QStringLiteral("measure-target-suggestion-note"));
        column->addWidget(note);
    }
    if (smart_) {
        const ProjectDocument& document = workspace_.document();
        for (std::size_t i = 0; i < recommendations_.size(); ++i) {
            const MeasurementProposal& p = recommendations_[i];
            // The card holds an index and not a reference; chooseRecommendation() looks it up
            // again and checks it against the list as it is then.
            auto* card = new TapFrame([this, i] { chooseRecommendation(i); }, box);
            framework::setKey(card, QStringLiteral("measure-target-card-%1").arg(i));
            card->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
            auto* cardColumn = new QVBoxLayout(card);
            auto* head = new QHBoxLayout();
            auto* name = label(q(measurementKeyLabel(document, p.key)), card,
                               QStringLiteral("font-weight: bold;"));
            name->setObjectName(QStringLiteral("card-label"));
            head->addWidget(name);
            if (i == 0) {
                auto* tag = label(QStringLiteral("স্বাভাবিক সমন্বয়"), card,
                                  QStringLiteral("color: #16a34a;"));
                tag->setObjectName(QStringLiteral("card-tag"));
                head->addWidget(tag);
            }
            head->addStretch(1);
            cardColumn->addLayout(head);
            auto* value = label(q(formatMeasurementValue(p.key, p.value, unitKeyOfInput)), card,
                                QStringLiteral("font-weight: bold;"));
            value->setObjectName(QStringLiteral("card-value"));
            cardColumn->addWidget(value);
            // The difference is formatted without its sign and the sign set in front: from 40 to
            // 37.5 feet reads as a minus followed by the text for 2.5 feet.
            auto* change = label(
                q(std::string("বর্তমান থেকে ") + (p.value >= p.current ? "+" : "−") +
                  formatMeasurementValue(p.key, std::abs(p.value - p.current), unitKeyOfInput) +
                  " · ফল " + workspaceAreaText(shownUnit, p.area) +
                  (p.relativeChange > 0.5 ? std::string(" · বড় পরিবর্তন") : std::string())),
                card);
            change->setObjectName(QStringLiteral("card-change"));
            cardColumn->addWidget(change);
            if (!p.affected.empty()) {
                std::string names;
                for (const auto& a : p.affected) {
                    if (!names.empty()) names += ", ";
                    names += measurementKeyLabel(document, a.key);
                }
                auto* affected =
                    label(q("প্রভাবিত: " + names), card, QStringLiteral("color: #64748b;"));
                affected->setObjectName(QStringLiteral("card-affected"));
                cardColumn->addWidget(affected);
            }
            column->addWidget(card);
        }
    }
}

}  // namespace quillmark::freeform
