/*
 * Turns the current pen session into the card that floats over the canvas, and turns taps and
 * typing into roadWizard calls on the workspace. Control runs in a circle: a tap or keystroke
 * changes the session, a listener calls rebuild(), and the content is built anew from the session,
 * so the widgets hold no wizard state of their own. rebuild() picks the compact drawing bar or the
 * step bar, and the step bar picks one body for its step and stage. The width fields are the
 * exception to the rebuilding: they are made once and moved from one content to the next. The
 * build methods dereference the pen session unchecked, so they may run only after rebuild() has
 * found one.
 */
#include "freeform/roads/road_wizard_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/roads/road_tool_state.h"
#include "freeform/roads/road_wizard.h"
#include "freeform/roads/road_wizard_elements.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

namespace {

// Violet marks the add-section button; indigo the width confirmation still to be given and green
// the one already given. kDanger tints only the icon of the remove-last button; its text colour is
// written out again as #DC2626 in the style sheet there, so the two must be changed together.
const QColor kViolet{0x6d, 0x28, 0xd9};
const QColor kIndigo{0x4f, 0x46, 0xe5};
const QColor kGreen{0x10, 0xb9, 0x81};
const QColor kDanger{0xDC, 0x26, 0x26};

QString wizardText(const std::string& text) {
    return QString::fromStdString(text);
}

// The defaults suit a hint line; captions pass their own colour, size and weight. An empty key
// leaves the label without a name, as labelledField() does for its captions.
QLabel* textLabel(QWidget* parent, const QString& text, const QString& key = {},
                  const QString& colour = QStringLiteral("#4A5A70"), double pointSize = 11.5,
                  bool bold = false) {
    auto* label = new QLabel(text, parent);
    if (!key.isEmpty()) framework::setKey(label, key);
    label->setWordWrap(true);
    // Keeps Qt from guessing rich text, so a "<" in a text is shown as it is.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

// The input hint only suggests a keyboard to the platform and filters nothing. With no validator
// set, whatever is typed goes on to roadWizardSetWidth as text.
QLineEdit* makeWidthField(const QString& key, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    framework::setKey(field, key);
    field->setAlignment(Qt::AlignCenter);
    QFont font = field->font();
    font.setBold(true);
    field->setFont(font);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setFixedHeight(38);
    return field;
}

// The value with two decimals in Bengali digits.
QString widthText(double value) {
    return wizardText(formatBengaliDigits(toStringAsFixed(value, 2)));
}

}  // namespace

// The fields are made and connected before the listeners are registered and before the first
// rebuild(), because a rebuild uses each of the three pointers.
RoadWizardBar::RoadWizardBar(FreeformWorkspace& workspace, QWidget* parent)
    : CanvasCardHost(workspace, parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("road-wizard-panel"));
    total_ = makeWidthField(QStringLiteral("road-width-total"), this);
    left_ = makeWidthField(QStringLiteral("road-width-left"), this);
    right_ = makeWidthField(QStringLiteral("road-width-right"), this);
    // A field stays hidden until labelledField() puts it into a content; otherwise it would lie
    // loose on top of the bar.
    for (QLineEdit* field : {total_, left_, right_}) field->hide();
    // Makes one handler per field, with the field's identity captured by value. Each edit passes
    // the raw text on at once, so the session follows the typing and does not wait for Enter or
    // for the field to lose focus.
    const auto edited = [this](RoadWidthField field) {
        return [this, field](const QString& text) {
            roadWizardSetWidth(workspace_, field, text.toStdString());
        };
    };
    // textEdited fires for the user's edits only, not for setText(). That lets syncWidthFields()
    // write into the fields without the written value coming back as a new width.
    connect(total_, &QLineEdit::textEdited, this, edited(RoadWidthField::total));
    connect(left_, &QLineEdit::textEdited, this, edited(RoadWidthField::left));
    connect(right_, &QLineEdit::textEdited, this, edited(RoadWidthField::right));

    workspaceListener_ = workspace_.listen([this] { rebuild(); });
    stateListener_ = roadToolStateOf(workspace_).listen([this] { rebuild(); });
    // Remembers whether the bar was given a parent at the start. Without this, rebuild() could not
    // tell a bar that was made without a parent, which must still build, from one that has since
    // been taken out of its host.
    placedInHost_ = parent != nullptr;
    // Shows the session as it is now, so that the bar need not wait for the first change.
    rebuild();
}

// Both callbacks capture this, so they are dropped before the rest of the bar is torn down; a
// notification arriving later would call rebuild() on a half-destroyed object.
RoadWizardBar::~RoadWizardBar() {
    workspaceListener_.reset();
    stateListener_.reset();
}

// Replaces the whole content. The order matters: note the focus, take the fields back, build and
// show the new card, fill the fields, then give the focus back.
void RoadWizardBar::rebuild() {
    // Comes first, before the road tool state is looked up through the workspace.
    if (workspace_.isDisposed()) return;
    // A panel its frame has let go of (taken off the canvas, to be deleted) stays hidden.
    if (placedInHost_ && !parentWidget()) return;
    // Counts the runs that get past the two guards, including those that end with no card because
    // no session is open.
    ++rebuilds_;
    // Noted before the fields are moved and hidden, since a hidden widget loses the keyboard focus
    // and hasFocus() would then answer false.
    QLineEdit* focused = nullptr;
    // Must happen before the old card is replaced: a field left inside would belong to the old
    // content and be deleted together with it.
    for (QLineEdit* field : {total_, left_, right_}) {
        if (field->hasFocus()) focused = field;
        // The fields outlive the content they are shown in.
        field->setParent(this);
        field->hide();
    }

    const RoadToolState& state = roadToolStateOf(workspace_);
    if (!state.penSession) {
        showCard(nullptr);
        return;
    }
    const RoadPenSession& session = *state.penSession;
    // Both values are tested because the stage alone does not decide: a session on the "width"
    // step whose pathStage still reads "drawing" gets the step bar. The content is made without a
    // parent and handed to the new card.
    QWidget* content = session.step == "path" && session.pathStage == "drawing"
                           ? buildDrawingBar(nullptr)
                           : buildStepBar(nullptr);
    showCard(new RoadPanelCard(content, QStringLiteral("road-wizard-bar")));
    syncWidthFields();
    // The new content may not use the field that had the focus, for example total_ after a change
    // to separate sides. Such a field is still hidden and must not take the keyboard.
    // isVisibleTo(this) asks about the field within the bar, so it also works while the bar itself
    // is not on screen.
    if (focused && focused->isVisibleTo(this)) focused->setFocus();
}

// Does nothing without a session.
void RoadWizardBar::syncWidthFields() {
    const RoadToolState& state = roadToolStateOf(workspace_);
    if (!state.penSession) return;
    const RoadPenSession& session = *state.penSession;
    const auto sync = [](QLineEdit* field, double value) {
        if (field->hasFocus()) return;
        const QString text = widthText(value);
        // Text that already matches is left alone, which spares the field's cursor and selection a
        // needless reset.
        if (field->text() != text) field->setText(text);
    };
    // The session stores the two sides only and the total is their sum: a left width of 6 and a
    // right width of 4.5 put 10.50 into total_, in Bengali digits.
    sync(total_, session.leftWidth + session.rightWidth);
    sync(left_, session.leftWidth);
    sync(right_, session.rightWidth);
}

// The undo and redo tiles read canUndo() and canRedo() once, while being built. They stay right
// because a change of the road tool state builds the bar again.
QWidget* RoadWizardBar::buildDrawingBar(QWidget* parent) {
    const RoadPenSession& session = *roadToolStateOf(workspace_).penSession;
    auto* bar = new QWidget(parent);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new RoadPanelHeader(
        QStringLiteral("রাস্তার পথ আঁকুন"), QStringLiteral("route"),
        [this] { roadWizardClose(workspace_); }, QStringLiteral("road-close"), bar));

    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(8);
    tiles->addWidget(new RoadOptionTile(
        QStringLiteral("নতুন শাখা"), QStringLiteral("branch"), true, false,
        [this] { roadWizardAddSection(workspace_); }, QStringLiteral("road-branch"), bar));
    tiles->addWidget(new RoadOptionTile(
        QStringLiteral("Undo"), QStringLiteral("undo"), session.canUndo(), false,
        [this] { roadWizardUndo(workspace_); }, QStringLiteral("road-undo"), bar));
    tiles->addWidget(new RoadOptionTile(
        QStringLiteral("Redo"), QStringLiteral("redo"), session.canRedo(), false,
        [this] { roadWizardRedo(workspace_); }, QStringLiteral("road-redo"), bar));
    // Passed as selected only for its filled look, which sets the main action apart from its
    // neighbours; it is no toggle.
    tiles->addWidget(new RoadOptionTile(
        QStringLiteral("Confirm"), QStringLiteral("check"), true, true,
        [this] { roadWizardConfirmPath(workspace_); }, QStringLiteral("road-confirm-path"), bar));
    column->addLayout(tiles);
    column->addWidget(
        textLabel(bar, QStringLiteral("ট্যাপ করে পয়েন্ট দিন · ধরে রাখলে Precision Magnifier"),
                  QStringLiteral("road-drawing-hint")));
    return bar;
}

// Title, body and button labels are all chosen from the same step and stage, so a new stage has to
// be considered in each of the choices below.
QWidget* RoadWizardBar::buildStepBar(QWidget* parent) {
    const RoadPenSession& session = *roadToolStateOf(workspace_).penSession;
    const bool widthStep = session.step == "width";
    auto* bar = new QWidget(parent);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new RoadPanelHeader(
        widthStep ? QStringLiteral("ধাপ ২/২ — প্রস্থ নির্ধারণ করুন")
                  : QStringLiteral("ধাপ ১/২ — পথ আঁকুন"),
        QStringLiteral("add-road"), [this] { roadWizardClose(workspace_); },
        QStringLiteral("road-close"), bar));

    QWidget* body = nullptr;
    // The step is asked before the stage, as pathStage plays no part once the widths are being
    // set.
    if (widthStep) {
        body = buildWidthBody(bar);
    } else if (session.pathStage == "location") {
        // Any stage other than "location" falls through to the geometry body.
        body = buildLocationBody(bar);
    } else {
        body = buildGeometryBody(bar);
    }
    column->addWidget(body);

    QString next;
    if (widthStep) {
        next = QStringLiteral("রাস্তা তৈরি করুন");
    } else if (session.pathStage == "geometry") {
        next = QStringLiteral("রাস্তা আঁকুন");
    } else {
        next = QStringLiteral("প্রস্থ নির্ধারণ করুন");
    }
    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    // The same handler serves both labels: on the width step the button reads as back, on the path
    // step as cancel, and roadWizardBack works out from the session what that means. The stretches
    // of 1 and 2 give the next button about two thirds of the row.
    actions->addWidget(new RoadActionButton(
                           widthStep ? QStringLiteral("পেছনে") : QStringLiteral("বাতিল"),
                           [this] { roadWizardBack(workspace_); }, false, {}, std::nullopt,
                           QStringLiteral("road-back"), bar),
                       1);
    // Only the label depends on the step. What happens next is decided in roadWizardAdvance, so a
    // new label here does not change the flow.
    actions->addWidget(
        new RoadActionButton(
            next, [this] { roadWizardAdvance(workspace_); }, true, QStringLiteral("arrow-forward"),
            std::nullopt, QStringLiteral("road-next"), bar),
        2);
    column->addLayout(actions);
    return bar;
}

// Both chips are built unselected, whatever session.location holds, since this stage asks the
// question afresh. The strings passed on matter: buildGeometryBody() compares the location with
// "inside".
QWidget* RoadWizardBar::buildLocationBody(QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(textLabel(body, QStringLiteral("রাস্তার অবস্থান"),
                                QStringLiteral("road-location-caption"), QStringLiteral("#0F1B2D"),
                                12, true));
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    chips->addWidget(new RoadOptionChip(
        QStringLiteral("প্লটের ভিতরে"), false,
        [this] { roadWizardChooseLocation(workspace_, "inside"); },
        QStringLiteral("road-loc-inside"), body));
    chips->addWidget(new RoadOptionChip(
        QStringLiteral("প্লটের বাইরে"), false,
        [this] { roadWizardChooseLocation(workspace_, "outside"); },
        QStringLiteral("road-loc-outside"), body));
    column->addLayout(chips);
    return body;
}

QWidget* RoadWizardBar::buildGeometryBody(QWidget* parent) {
    const RoadPenSession& session = *roadToolStateOf(workspace_).penSession;
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    // Shows the chosen location and leads back to the choice. Any value other than "inside" is
    // shown as outside.
    auto* pill = new QPushButton(session.location == "inside" ? QStringLiteral("প্লটের ভিতরে")
                                                              : QStringLiteral("প্লটের বাইরে"),
                                 body);
    framework::setKey(pill, QStringLiteral("road-loc-back"));
    pill->setIcon(roadBarIcon(QStringLiteral("arrow-back"), road_bar_colors::kAccent));
    pill->setCursor(Qt::PointingHandCursor);
    pill->setStyleSheet(QStringLiteral(
        "QPushButton { background: #E8EFEA; color: #103D32; border: none; border-radius: 14px;"
        " padding: 4px 10px; font-weight: 600; }"));
    // The pill is the context object, so the connection ends when a rebuild deletes it.
    connect(pill, &QPushButton::clicked, pill, [this] { roadWizardReopenLocation(workspace_); });
    top->addWidget(pill);
    top->addWidget(textLabel(body, QStringLiteral("পথের ধরন · রাস্তার centerline"),
                             QStringLiteral("road-path-caption")),
                   1);
    column->addLayout(top);

    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    // The two chips show one flag and its opposite, so exactly one of them is filled.
    chips->addWidget(new RoadOptionChip(
        QStringLiteral("সোজা segment"), !session.smooth,
        [this] { roadWizardSetSmooth(workspace_, false); }, QStringLiteral("road-smooth-off"),
        body));
    chips->addWidget(new RoadOptionChip(
        QStringLiteral("বাঁকা রাস্তা"), session.smooth,
        [this] { roadWizardSetSmooth(workspace_, true); }, QStringLiteral("road-smooth-on"), body));
    column->addLayout(chips);
    column->addWidget(textLabel(
        body, QStringLiteral("ক্যানভাসে ট্যাপ করে পথ দিন; মোড়ে পয়েন্ট দিন এবং পরে টেনে ঠিক করুন।"),
        QStringLiteral("road-geometry-hint")));

    auto* status = new QHBoxLayout();
    status->addWidget(
        textLabel(body, wizardText(roadSectionStatusText(session)),
                  QStringLiteral("road-section-status"), QStringLiteral("#0F1B2D"), 11.5, true),
        1);
    auto* removeLast = new QPushButton(QStringLiteral("শেষ পয়েন্ট মুছুন"), body);
    framework::setKey(removeLast, QStringLiteral("road-remove-last"));
    removeLast->setIcon(roadBarIcon(QStringLiteral("undo"), kDanger));
    removeLast->setFlat(true);
    removeLast->setCursor(Qt::PointingHandCursor);
    removeLast->setStyleSheet(QStringLiteral(
        "QPushButton { color: #DC2626; border: none; font-weight: 600; padding: 2px 6px; }"
        " QPushButton:disabled { color: #B8C0CC; }"));
    // Follows the points of the current section, while the Undo tile of the drawing bar asks
    // canUndo(). Both run roadWizardUndo.
    removeLast->setEnabled(!session.currentPoints.empty());
    connect(removeLast, &QPushButton::clicked, removeLast, [this] { roadWizardUndo(workspace_); });
    status->addWidget(removeLast);
    column->addLayout(status);

    // The colour is passed explicitly because a primary button without one takes the accent.
    column->addWidget(new RoadActionButton(
        QStringLiteral("নতুন section যুক্ত করুন"), [this] { roadWizardAddSection(workspace_); }, true,
        QStringLiteral("branch"), kViolet, QStringLiteral("road-add-section"), body));
    return body;
}

// Lends one of the lasting fields to the content being built. The box owns the field until the
// next rebuild() takes it back.
QWidget* RoadWizardBar::labelledField(QWidget* parent, QLineEdit* field, const QString& caption,
                                        const QString& captionColour) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(textLabel(box, caption, {}, captionColour, 10.5, true));
    field->setParent(box);
    column->addWidget(field);
    // Needed because rebuild() hid the field explicitly, and Qt does not show such a child again
    // when its parent is shown.
    field->show();
    return box;
}

// Offers either one total or a left and a right width. A road that hugs the boundary gets the
// total alone and no choice between equal and separate sides.
QWidget* RoadWizardBar::buildWidthBody(QWidget* parent) {
    const RoadPenSession& session = *roadToolStateOf(workspace_).penSession;
    const bool hugs = roadWizardHugsBoundary(workspace_, session);
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(textLabel(
        body,
        hugs
            ? QStringLiteral("এটি মূল boundary-ঘেঁষা রাস্তা—সম্পূর্ণ প্রস্থ শুধু জমির ভেতরের দিকে নেওয়া হবে।")
            : QStringLiteral("রাস্তার শেষ প্রান্তে রঙিন হ্যান্ডেল দুটো ক্যানভাসে টেনে প্রস্থ ঠিক "
                             "করুন, অথবা নিচে সরাসরি সংখ্যা লিখুন।"),
        QStringLiteral("road-width-explain")));

    if (hugs) {
        // A push button used for its icon and rounded look only: it has no click handler and takes
        // no focus.
        auto* badge =
            new QPushButton(QStringLiteral("Boundary safe · বাইরের জমি কাটা হবে না"), body);
        framework::setKey(badge, QStringLiteral("road-boundary-safe"));
        badge->setIcon(roadBarIcon(QStringLiteral("shield"), QColor(0x04, 0x78, 0x57)));
        badge->setFocusPolicy(Qt::NoFocus);
        badge->setStyleSheet(
            QStringLiteral("QPushButton { background: #D1FAE5; color: #047857; border: none;"
                           " border-radius: 12px; padding: 4px 10px; font-weight: 700; }"));
        column->addWidget(badge);
    } else {
        auto* chips = new QHBoxLayout();
        chips->setSpacing(8);
        chips->addWidget(new RoadOptionChip(
            QStringLiteral("সমান"), session.symmetric,
            [this] { roadWizardSetSymmetric(workspace_, true); }, QStringLiteral("road-sym-on"),
            body));
        chips->addWidget(new RoadOptionChip(
            QStringLiteral("ভিন্ন ভিন্ন"), !session.symmetric,
            [this] { roadWizardSetSymmetric(workspace_, false); }, QStringLiteral("road-sym-off"),
            body));
        column->addLayout(chips);
    }

    // Builds the confirm button for whichever layout is chosen below. This lambda may hold the
    // session by reference because it runs before the method returns; the click handler inside
    // runs much later and therefore captures only this.
    const auto confirm = [this, &session, body] {
        const bool confirmed = session.widthConfirmed;
        return new RoadActionButton(
            confirmed ? QStringLiteral("প্রস্থ নিশ্চিত হয়েছে") : QStringLiteral("প্রস্থ নিশ্চিত করুন"),
            [this] {
                // The typed value is taken; the field gives up the keyboard.
                if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
                // Runs after the focus is cleared, so a rebuild set off by the confirmation finds
                // no focused field and does not bring the keyboard back.
                roadWizardConfirmWidth(workspace_);
            },
            true, confirmed ? QStringLiteral("check-filled") : QStringLiteral("check"),
            confirmed ? kGreen : kIndigo, QStringLiteral("road-width-confirm"), body);
    };

    // Hugging wins over the symmetric flag: with hugs true and symmetric false the total is still
    // the field shown, and left_ and right_ stay hidden.
    if (hugs || session.symmetric) {
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        row->addWidget(
            labelledField(body, total_, QStringLiteral("মোট প্রস্থ (ফুট)"), QStringLiteral("#4A5A70")),
            4);
        auto* button = confirm();
        // The field has a caption above it and the button has none; aligning to the bottom puts
        // the button level with the field instead of in the middle of both.
        row->addWidget(button, 6, Qt::AlignBottom);
        column->addLayout(row);
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        row->addWidget(
            labelledField(body, left_, QStringLiteral("← বাম দিক (ফুট)"), QStringLiteral("#0284c7")),
            1);
        row->addWidget(labelledField(body, right_, QStringLiteral("ডান দিক (ফুট) →"),
                                     QStringLiteral("#d97706")),
                       1);
        column->addLayout(row);
        column->addWidget(confirm());
    }
    column->addWidget(textLabel(body,
                                QStringLiteral("বাম/ডান রাস্তার শুরু → শেষ দিক বরাবর নির্ধারিত। "
                                               "Canvas preview-তে নীল = বাম, হলুদ = ডান।"),
                                QStringLiteral("road-width-footnote"), QStringLiteral("#4A5A70"),
                                10));
    return body;
}

}  // namespace quillmark::freeform
