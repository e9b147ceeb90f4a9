// The matching card of Map Splice and the state's steps behind its controls.
#include "tools/map_splice/map_splice_matching_card.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines_label.h"
#include "shell/panels/choices.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

namespace {

std::string count(std::size_t n) {
    return bengaliIntegerText(static_cast<std::int64_t>(n));
}

}  // namespace

// Works out each text, flag and list of the card from its arguments alone, so the rules can be
// checked without widgets; buildMatchingCard then only lays the result out. Any step other than 1
// counts as the second. With step 2, three reference points and one target point, the count reads
// one of three, undo is on and the advance button stays off until the third point.
MatchingCardContent matchingCardContent(const SpliceProject& project, const SheetJoint& draft,
                                        int step, bool twoPointFit, bool redoAvailable) {
    MatchingCardContent c;
    const std::size_t r = draft.reference.size();
    const std::size_t n = draft.target.size();
    const bool first = step == 1;
    // May be null when the draft's sheet is no longer in the project; the second step's
    // instruction then starts with an empty name instead of reading through the pointer.
    const SpliceSheetLayer* target = project.findSheet(draft.sheetId);
    c.stepChip = bengaliIntegerText(first ? 1 : 2) + "/২";
    if (first) {
        c.instruction =
            referenceNames(project, draft.sheetId, draft.referenceChoice) + " থেকে পয়েন্ট বাছাই করুন";
        // The two-point fit shows progress towards two, such as one of two. The other fit has no
        // upper number, so only the points given so far are shown.
        c.count = twoPointFit ? count(r) + "/" + count(2) : count(r) + " পয়েন্ট";
        c.explanation =
            twoPointFit
                ? "দুটি স্পষ্ট পয়েন্ট দিন — ওয়েবের মতো পয়েন্ট মেলাতে স্কেলও সমন্বয় হবে।"
                : "৩ বা বেশি পয়েন্টের সবচেয়ে কাছাকাছি মিল হবে; প্রতিটি পয়েন্ট হুবহু নাও মিলতে পারে।";
        c.advanceLabel = "নেক্সট";
        // The button is offered from two points on; the method's own minimum is checked when
        // it is pressed.
        c.advanceEnabled = r >= 2;
    } else {
        c.instruction = (target ? target->name : std::string()) + "-এ একই ক্রমে পয়েন্ট দিন";
        // The reference side sets the quota here: the target needs as many points as were given
        // there, so the same comparison turns the explanation to done and enables the advance
        // button.
        c.count = count(n) + "/" + count(r);
        c.explanationDone = n >= r;
        c.explanation = c.explanationDone ? "প্রয়োজনীয় সব পয়েন্ট নেওয়া সম্পন্ন ✓"
                                          : "রেফারেন্স ম্যাপের মতো ঠিক একই ক্রমে পয়েন্ট দিন।";
        c.advanceLabel = "জয়েন্ট করুন";
        c.advanceEnabled = n >= r;
    }
    // Undo looks only at the side of the current step. On entering step 2 with three reference
    // points and no target point it is off, so this button does not reach back into the first
    // side.
    c.undoEnabled = (first ? r : n) > 0;
    c.redoEnabled = redoAvailable;

    // Asked for without the draft's own choice, so the first entry goes on naming the automatic
    // references even while one particular sheet is selected.
    const std::string automatic = referenceNames(project, draft.sheetId, std::nullopt);
    c.referenceEntries.push_back({automatic.empty() ? "রেফারেন্স সিট" : automatic, -1});
    // One pass fills both lists under different rules. With base A and overlays B and C, all with
    // images, and B as the target, the references are automatic, A and C, while the targets are B
    // and C. The target stays in its own list so that the box can show it as selected.
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.source && sheet.id != draft.sheetId) {
            c.referenceEntries.push_back({sheet.name, sheet.id});
        }
        if (sheet.source && sheet.group != RescGroup::base) {
            c.targetEntries.push_back({sheet.name, sheet.id});
        }
    }
    // −1 stands for the automatic references, matching the value of the first entry. This relies
    // on sheet ids not being negative, as does the reference box, which turns any negative value
    // back into no choice.
    c.referenceSelected = draft.referenceChoice.value_or(-1);
    c.targetSelected = draft.sheetId;
    return c;
}

// The distances are fixed and not measured from the card, so a change to the height of the card
// built below calls for a look at these numbers too. Without a card the collapsed flag has no
// effect.
int zoomColumnTop(bool cardShown, bool collapsed) {
    if (!cardShown) return 10;
    return collapsed ? 70 : 200;
}

QWidget* sheetToolCard(QWidget* content, const QString& border, QWidget* parent) {
    auto* card = new QFrame(parent);
    // Styled by a property so that the card keeps its look whatever key it is given.
    card->setProperty("sheetToolCard", true);
    // The property selector matters because QLabel is itself a QFrame: a plain QFrame rule would
    // give every label inside the card the same background, border and corners. The property is
    // set before the style sheet, since Qt does not restyle a widget by itself when a property
    // changes later.
    card->setStyleSheet(
        QStringLiteral("QFrame[sheetToolCard=\"true\"] { background: rgba(255, 255, "
                       "255, 247); border: 1px solid %1; border-radius: 16px; }")
            .arg(border));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 10, 10, 10);
    // Adding the content to the layout makes it a child of the card, so deleting the card deletes
    // the content with it.
    layout->addWidget(content);
    // Raised over the canvas: a soft black shadow at 26 %, as at elevation 6.
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(QColor(0, 0, 0, 66));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    // The card takes ownership of the effect. A widget holds one graphics effect at a time, so
    // setting another would delete this shadow.
    card->setGraphicsEffect(shadow);
    return card;
}

// An empty action is the way to ask for a disabled button; callers pass nullptr instead of
// disabling it afterwards. The button is made without a parent, so the caller has to place it in a
// layout or own it.
QPushButton* sheetToolActionButton(const QString& label, const QString& key,
                                   std::function<void()> action, bool primary, const char* icon) {
    auto* button = new QPushButton(label);
    framework::setKey(button, key);
    button->setMinimumHeight(38);
    // Must come before the icon test below, so that a primary button without a named glyph still
    // gets its check mark, while a plain one stays text only.
    if (primary && !icon) icon = "check";
    if (icon) {
        button->setIcon(
            namedFontIcon(icon, primary ? QColor(Qt::white) : QColor(0x37, 0x30, 0xA3), 17));
        button->setIconSize(QSize(17, 17));
        button->setProperty("iconName", QString::fromLatin1(icon));
    }
    button->setStyleSheet(
        primary ? QStringLiteral("QPushButton { background: #4F46E5; color: white; border: none; "
                                 "border-radius: 10px; padding: 0 12px; font-weight: 600; } "
                                 "QPushButton:disabled { background: #C7CBD1; }")
                : QStringLiteral("QPushButton { background: white; color: #3730A3; border: 1px "
                                 "solid #C7D2FE; border-radius: 10px; padding: 0 10px; } "
                                 "QPushButton:disabled { color: #A0A6AE; }"));
    if (action) {
        // The button is also the context object, so the connection and the action stored in it go
        // away together with the button.
        QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    } else {
        button->setEnabled(false);
    }
    return button;
}

namespace {

// The glyph over its small label in a bordered rounded square, dark or, disabled, grey.
class IconActionButton : public QPushButton {
  public:
    // The label is handed to QPushButton as its text, and paintEvent reads it back through text().
    // The icon name is copied into a QString, so the caller's pointer need not outlive the call.
    IconActionButton(const char* icon, const QString& label)
        : QPushButton(label), icon_(QString::fromLatin1(icon)) {
        setProperty("iconName", icon_);
    }

  protected:
    // Replaces the base painting completely, so a style sheet or the platform's button look has no
    // effect here; the pressed and disabled looks have to be drawn by hand. The offsets fit the
    // fixed 40 × 44 size: the glyph takes 6 to 23 from the top, the label 24 to 42.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = isEnabled() ? QColor(0x4A, 0x5A, 0x70) : QColor(0x8B, 0x98, 0xAC);
        p.setPen(QPen(QColor(0xE0, 0xE3, 0xDE), 1));
        p.setBrush(isDown() ? QColor(0xEE, 0xF0, 0xFF) : QColor(Qt::white));
        // Pulled in by half a pixel on each side, so that the one pixel wide border lies wholly
        // inside the widget and is not cut at its edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // Kept in a named variable because the ToolIcon holds a bare pointer into these bytes;
        // they have to live until paintFontIcon returns.
        const QByteArray name = icon_.toLatin1();
        paintFontIcon(p, ToolIcon{0, name.constData()}, QRectF(width() / 2.0 - 8.5, 6, 17, 17),
                      ink);
        QFont font = this->font();
        // Gives 7.125 points, which is 9.5 pixels at 96 dots per inch.
        font.setPointSizeF(9.5 * 0.75);
        p.setFont(font);
        p.setPen(ink);
        // Measured with the reduced font, as the button's own font would shorten the label at the
        // wrong place. On a button 40 wide the text gets 38.
        p.drawText(QRectF(0, 24, width(), height() - 26), Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(font).elidedText(text(), Qt::ElideRight, width() - 2));
    }

  private:
    QString icon_;
};

}  // namespace

QPushButton* sheetToolIconAction(const char* icon, const QString& label, const QString& key,
                                 std::function<void()> action) {
    auto* button = new IconActionButton(icon, label);
    framework::setKey(button, key);
    // The painted label may end in an ellipsis, so the tooltip and the accessible name carry the
    // full text.
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setFixedSize(40, 44);
    if (action) {
        QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    } else {
        button->setEnabled(false);
    }
    return button;
}

// Builds the card as a snapshot of the state: texts, enabled flags and selections are read once
// here and no widget updates itself, so a changed state shows only in a newly built card. Returns
// null outside the wizard or without a draft, which callers must check. The handlers keep a bare
// pointer to the state, so it must outlive the card.
QWidget* buildMatchingCard(SpliceWorkspace& state, QWidget* parent) {
    if (state.tool() != SplTool::wizard || !state.jointDraft()) return nullptr;
    // Refers to the draft inside the state and is good only while building. Handlers must not
    // capture it, because restartJointMatching replaces that draft.
    const SheetJoint& draft = *state.jointDraft();
    const MatchingCardContent c =
        matchingCardContent(state.project(), draft, state.wizardStep(), state.twoPointFit(),
                            !state.pointHistory().empty());
    SpliceWorkspace* s = &state;

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout();
    auto* step = new QLabel(q(c.stepChip));
    framework::setKey(step, QStringLiteral("splice-wizard-step"));
    step->setStyleSheet(
        QStringLiteral("background: #4F46E5; color: white; font-size: 11px; "
                       "border-radius: 9px; padding: 2px 7px;"));
    header->addWidget(step, 0, Qt::AlignTop);
    // Four lines at most, 1.2 times the type apart; a longer list of sheet names ends in an
    // ellipsis instead of being clipped mid-line.
    auto* instruction = new kit::ElidedLinesLabel(q(c.instruction), 4);
    framework::setKey(instruction, QStringLiteral("splice-wizard-instruction"));
    instruction->setStyleSheet(
        QStringLiteral("font-size: 13.5px; font-weight: 600; color: #0F1B2D;"));
    instruction->setLineSpacing(13.5 * 1.2);
    header->addWidget(instruction, 1);
    auto* countChip = new QLabel(q(c.count));
    framework::setKey(countChip, QStringLiteral("splice-wizard-count"));
    countChip->setStyleSheet(
        QStringLiteral("background: #EEF0FF; color: #3730A3; font-size: 11px; "
                       "border-radius: 9px; padding: 2px 7px;"));
    header->addWidget(countChip, 0, Qt::AlignTop);
    const bool collapsed = state.wizardCardCollapsed();
    const char* sizeIcon = collapsed ? "expand_more" : "expand_less";
    auto* size = new QPushButton();
    size->setIcon(namedFontIcon(sizeIcon, QColor(0x4A, 0x5A, 0x70), 20));
    size->setIconSize(QSize(20, 20));
    size->setProperty("iconName", QString::fromLatin1(sizeIcon));
    framework::setKey(size, QStringLiteral("splice-wizard-collapse"));
    size->setToolTip(collapsed ? u("কার্ড বড় করুন") : u("কার্ড ছোট করুন"));
    size->setAccessibleName(size->toolTip());
    size->setFixedSize(28, 28);
    size->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    QObject::connect(size, &QPushButton::clicked, size, [s] { s->toggleWizardCard(); });
    header->addWidget(size, 0, Qt::AlignTop);
    auto* close = new QPushButton();
    close->setIcon(namedFontIcon("close", QColor(0xDC, 0x26, 0x26), 20));
    close->setIconSize(QSize(20, 20));
    close->setProperty("iconName", QStringLiteral("close"));
    framework::setKey(close, QStringLiteral("splice-wizard-close"));
    close->setToolTip(u("পয়েন্ট মেলানো বন্ধ করুন"));
    close->setAccessibleName(close->toolTip());
    close->setFixedSize(28, 28);
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    QObject::connect(close, &QPushButton::clicked, close, [s] { s->closeJointMatching(); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    // A collapsed card is built without these widgets, not with hidden ones, so their keys cannot
    // be found then. The header with step, instruction, count and the two buttons is always there.
    if (!collapsed) {
        auto* explanation = new QLabel(q(c.explanation));
        framework::setKey(explanation, QStringLiteral("splice-wizard-explanation"));
        explanation->setWordWrap(true);
        explanation->setProperty("done", c.explanationDone);
        explanation->setStyleSheet(c.explanationDone
                                       ? QStringLiteral("font-size: 12px; color: #059669;")
                                       : QStringLiteral("font-size: 12px; color: #4A5A70;"));
        column->addWidget(explanation);
        auto* hint =
            new QLabel(u("ট্যাপ = পয়েন্ট · চেপে ধরে টানলে বড় করে দেখায় · পয়েন্ট টেনে ঠিক করুন"));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("font-size: 11px; color: #8B98AC;"));
        column->addWidget(hint);

        auto* choices = new QHBoxLayout();
        // Captures the surrounding locals by reference, so it may be called only during the build.
        // What must live longer, the pick handler, is moved into the connection.
        auto addChoice = [&](const char* title, const char* key,
                             const std::vector<MatchingCardEntry>& entries, std::int64_t selected,
                             std::function<void(std::int64_t)> pick) {
            auto* holder = new QVBoxLayout();
            auto* caption = new QLabel(u(title));
            caption->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
            holder->addWidget(caption);
            auto* box = new QComboBox();
            framework::setKey(box, u(key));
            // Half the row each, whatever the length of the sheet names in them.
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(4);
            box->setSizePolicy(QSizePolicy::Ignored, box->sizePolicy().verticalPolicy());
            for (const MatchingCardEntry& e : entries) {
                box->addItem(q(e.label), QVariant::fromValue<qlonglong>(e.value));
                // The entry just added is the last one, hence count minus one. If no entry
                // matches, the box stays on its first entry, which QComboBox makes current when it
                // is added.
                if (e.value == selected) box->setCurrentIndex(box->count() - 1);
            }
            // The activated signal comes only from a user's pick, so filling the box and setting
            // its index in code cannot restart the matching.
            QObject::connect(box, &QComboBox::activated, box,
                             [box, pick = std::move(pick)](int index) {
                                 pick(box->itemData(index).toLongLong());
                             });
            holder->addWidget(box);
            choices->addLayout(holder, 1);
        };
        // Copied by value for the handler below, which runs long after the draft reference may
        // have gone stale.
        const std::int64_t targetId = draft.sheetId;
        addChoice("রেফারেন্স ম্যাপ", "splice-wizard-reference", c.referenceEntries,
                  c.referenceSelected, [s, targetId](std::int64_t value) {
                      s->restartJointMatching(
                          targetId, value < 0 ? std::nullopt : std::optional<std::int64_t>(value));
                  });
        // A new target goes back to the automatic references. Keeping the old choice could make a
        // sheet its own reference, for example when C was the reference for B and is now picked as
        // the target.
        addChoice("যে ম্যাপ যুক্ত করবেন", "splice-wizard-target", c.targetEntries, c.targetSelected,
                  [s](std::int64_t value) { s->restartJointMatching(value, std::nullopt); });
        column->addLayout(choices);

        auto* actions = new QHBoxLayout();
        actions->setSpacing(6);
        actions->addWidget(sheetToolIconAction(
            "undo", QStringLiteral("Undo"), QStringLiteral("splice-wizard-undo"),
            c.undoEnabled ? std::function<void()>([s] { s->undoWizardPoint(); }) : nullptr));
        actions->addWidget(sheetToolIconAction(
            "redo", QStringLiteral("Redo"), QStringLiteral("splice-wizard-redo"),
            c.redoEnabled ? std::function<void()>([s] { s->redoWizardPoint(); }) : nullptr));
        actions->addWidget(sheetToolIconAction("restart_alt", u("রিসেট"),
                                               QStringLiteral("splice-wizard-reset"),
                                               [s] { s->resetWizardSide(); }));
        auto* snapLabel = new QLabel(u("স্ন্যাপ"));
        snapLabel->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
        actions->addWidget(snapLabel);
        // Snap is stored in the project and not in the draft, so restarting the matching leaves it
        // as it is.
        auto* snap = new KitSwitch(state.project().snap, [s](bool on) {
            s->updateProject([on](SpliceProject& p) { p.snap = on; });
        });
        framework::setKey(snap, QStringLiteral("splice-wizard-snap"));
        actions->addWidget(snap);
        actions->addStretch(1);
        // Both steps use the same handler and differ only in label and glyph; what pressing does
        // is decided in advanceJointMatching, not by the card.
        actions->addWidget(sheetToolActionButton(
            q(c.advanceLabel), QStringLiteral("splice-wizard-advance"),
            c.advanceEnabled ? std::function<void()>([s] { s->advanceJointMatching(); }) : nullptr,
            true, state.wizardStep() == 1 ? "arrow_forward" : "call_merge"));
        column->addLayout(actions);
    }

    QWidget* card = sheetToolCard(content, QStringLiteral("#C7D2FE"), parent);
    framework::setKey(card, QStringLiteral("splice-wizard-card"));
    return card;
}

// ---- the state's steps behind the card ----

void SpliceWorkspace::toggleWizardCard() {
    setState([&] { wizardCardCollapsed_ = !wizardCardCollapsed_; });
}

// Starts over at step 1 for the given target, also when the wizard was not the active tool. A
// sheet that is missing or has no image leaves everything unchanged, including a matching already
// under way.
void SpliceWorkspace::restartJointMatching(std::int64_t targetId,
                                           std::optional<std::int64_t> referenceChoice) {
    const SpliceSheetLayer* target = project_.findSheet(targetId);
    if (!target || !target->source) return;
    setState([&] {
        tool_ = SplTool::wizard;
        // A fresh draft instead of an edited one, so the points of both sides are dropped along
        // with the old reference choice.
        SheetJoint draft;
        draft.sheetId = targetId;
        draft.referenceChoice = referenceChoice;
        jointDraft_ = draft;
        wizardStep_ = 1;
        // The history belongs to the dropped points. Left filled, it would keep the card's redo
        // button enabled and offer points of the former matching.
        pointHistory_.clear();
        // Ends any drag in progress together with its index, which would otherwise point into a
        // list of points that no longer exists.
        gesture_ = SpliceDrag::none;
        draggedPointIndex_ = -1;
    });
    // Comes after the state change, so that the references to zoom to are those of the new draft
    // and not of the one it replaces.
    zoomToSheets(pendingReferenceIds());
}

}  // namespace quillmark::sheets
