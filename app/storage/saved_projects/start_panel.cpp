/*
 * Shows a list of saved projects in a card and lets the user open them, tick several, delete them
 * or choose the folder they live in. A load starts when the state is initialised, when the storage
 * or revision changes, after a deletion and after folder access is granted. Its answer enters
 * through takeLoaded or takeFailure, which change the state inside setState, and build then fills
 * header, body and footer from that state. The frame of widgets is made once, while the contents
 * of those three parts are cleared and made again at each build. Callbacks that may run late hold
 * a QPointer to the screen and look the state up again through livePanel, so a panel closed in the
 * meantime is left alone.
 */
#include "storage/saved_projects/start_panel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "framework/motion.h"
#include "shell/common/bengali_qstring.h"
#include "shell/panels/kit_decoration.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/panel_palette.h"
#include "shell/panels/progress_ring.h"
#include "shell/panels/start_panel_grid.h"

namespace quillmark {

using std::chrono::milliseconds;

namespace {

// Written as AARRGGBB: the leading FF is the alpha, which QColor::fromRgba keeps, so the red is
// opaque.
constexpr QRgb kDeleteRed = 0xFFDC2626;
// This text and the next are UTF-8 bytes, so they go through QString::fromUtf8 where buildBody
// shows them.
const char* const kFolderPrompt =
    "সংরক্ষিত প্রজেক্ট দেখাতে কম্পিউটারের Quillmark ফোল্ডারটি একবার বেছে দিন।";
const char* const kLoadFailed = "প্রজেক্টের তালিকা পড়া যায়নি।";

// Full strength colours the message buttons; SavedProjectRow asks for 0.07 to tint a ticked row
// lightly.
QColor green(double opacity = 1.0) {
    return withOpacity(QColor::fromRgba(kPanelGreen), opacity);
}

// An exception_ptr can only be read by throwing it again and catching it. A null pointer, or a
// thrown value that is not a std::exception, falls through to the fixed text at the end.
QString errorText(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown failure");
}

// The panel's state while its screen still shows it.
StartPanelState* livePanel(const QPointer<framework::Screen>& screen) {
    // The QPointer turns null when the screen is destroyed; the mounted check covers a screen
    // object that still exists but is no longer in place. Callers must therefore test the result
    // each time, and must not keep it across an asynchronous wait.
    if (!screen || !screen->isMounted()) return nullptr;
    return screen->stateAs<StartPanelState>();
}

// The card of the panel: surface colour, 18-pixel corners, the card border and shadow.
// The rows inside take their colours and fonts when they are built; when the page around the
// card gives it another palette or text scale (a start page turning dark), the card asks for the
// list to be built again so that nothing keeps the look of the page it was built under.
class PanelCard : public KitWidget {
  public:
    explicit PanelCard(std::function<void()> rebuild) : rebuild_(std::move(rebuild)) {
        // The shadow's 18 has to match the corner radius in paintEvent, or the two outlines would
        // part at the corners. The palette is read at each paint, so the shadow follows a new
        // palette without a rebuild of the list.
        new KitDecoration(
            this, QMargins(10, 8, 10, 14), [this](QPainter& painter, const QRectF& card) {
                paintSoftShadow(painter, card, 18, panelPaletteOf(this).cardShadow, 14, 4);
            });
    }

    // The look the list was just built with.
    void markBuilt() { built_ = Look{panelPaletteOf(this), kitTextScale(this)}; }

    void refreshLook() override {
        // Before the first markBuilt there is no look to compare with, so nothing is asked for.
        if (!built_ || !rebuild_) return;
        if (*built_ == Look{panelPaletteOf(this), kitTextScale(this)}) return;
        // Asked once: the rebuild comes on a later turn and marks the new look as built.
        built_.reset();
        rebuild_();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const PanelPalette& palette = panelPaletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.cardBorder, 1));
        painter.setBrush(palette.cardSurface);
        // A pen one pixel wide is centred on its path. Moving the outline in by 0.5 makes the left
        // edge cover 0 to 1, so the border stays inside the widget instead of being half cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }

  private:
    // Holds the inputs that the rows read once, at construction. Another input of that kind must
    // be added here too, or its change would not lead to a rebuild.
    struct Look {
        PanelPalette palette;
        double textScale = 1.0;
        bool operator==(const Look&) const = default;
    };
    std::function<void()> rebuild_;
    // Empty in two cases: before the first build, and between asking for a rebuild and that
    // rebuild's markBuilt.
    std::optional<Look> built_;
};

// Takes its colour at paint time, so unlike the rows it needs no rebuild when the palette changes.
class Line : public QWidget {
  public:
    explicit Line(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), panelPaletteOf(this).cardBorder);
    }
};

// The scrolling list: a fixed height, or, held to a limit, as tall as its rows up to that limit
// (following them as they change).
class ProjectsScroll : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;

    // Can be called again with another height or mode. The limit branch puts the minimum back to 0
    // because an earlier setFixedHeight would have raised it; the Maximum policy then lets the
    // layout shrink the area below its hint but not stretch it beyond.
    void setHeight(int height, bool atMost) {
        atMost_ = atMost ? std::optional<int>(height) : std::nullopt;
        if (atMost) {
            setMinimumHeight(0);
            setMaximumHeight(height);
            setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
            updateGeometry();
        } else {
            setFixedHeight(height);
        }
    }

    QSize sizeHint() const override {
        QSize hint = QScrollArea::sizeHint();
        if (atMost_ && widget()) {
            // With a limit of 400 and no frame, rows of 250 give a hint of 250 and rows of 900
            // give 400, after which the content scrolls. The frame is counted twice, for the top
            // and the bottom edge.
            hint.setHeight(std::min(*atMost_, widget()->sizeHint().height() + 2 * frameWidth()));
        }
        return hint;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // QScrollArea installs itself as event filter on the widget it is given, so the content's
        // layout requests arrive here. updateGeometry makes the outer layout ask for sizeHint
        // again; without it the area would keep its old height when rows come or go. The base
        // class still gets the event, as it resizes the content.
        if (atMost_ && watched == widget() && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QScrollArea::eventFilter(watched, event);
    }

  private:
    std::optional<int> atMost_;
};

// The small tile in front of the list's title: the folder glyph in the palette's icon colour on
// its icon box.
class HeaderIconTile : public QWidget {
  public:
    explicit HeaderIconTile(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("saved-projects-icon"));
        setFixedSize(28, 28);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const PanelPalette& palette = panelPaletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.iconBox);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // A 16-pixel glyph with 6 pixels on each side fills the 28-pixel tile exactly, which keeps
        // it centred.
        paintGlyph(painter, KitGlyph::folder, QRectF(6, 6, 16, 16), palette.icon);
    }
};

QLabel* glyphLabel(QWidget* parent, KitGlyph glyph, const QColor& colour, int size) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    // The colour and the device pixel ratio are baked into the pixmap here, so a label made under
    // one palette keeps that tint until it is built again.
    label->setPixmap(tintedPixmap(glyphIcon(glyph), colour, size, parent->devicePixelRatioF()));
    // Presses on the glyph go to the widget beneath, so a row can be tapped on its arrow as well.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Font and colour are settled at creation from the parent's look. Rows and header pass a limit of
// one line; messages and the confirmation leave maxLines at 0 for their longer texts.
KitText* panelText(QWidget* parent, const QString& text, const QString& key, double size,
                   int weight, const QColor& colour, int maxLines = 0) {
    auto* label = new KitText(text, parent);
    framework::setKey(label, key);
    label->setTextFont(kitFont(parent, size, weight));
    label->setColour(colour);
    label->setMaxLines(maxLines);
    return label;
}

// One project of the list. A tap opens it (or toggles it while selecting); a long press or a
// secondary click starts selecting with it.
class SavedProjectRow : public PanelTapCard {
  public:
    // Whether the row is selecting or ticked is fixed at construction. A tap changes only the
    // panel's state, and the next build makes new rows that show the result.
    SavedProjectRow(const SavedProjectItem& project, bool selecting, bool selected,
                    std::function<void()> onTap, std::function<void()> onSelect, QWidget* parent)
        : PanelTapCard(std::move(onTap), parent),
          selected_(selected),
          onSelect_(std::move(onSelect)) {
        framework::setKey(this, QStringLiteral("saved-project-") + project.name);
        const PanelPalette& palette = panelPaletteOf(this);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 10, 12, 10);
        row->setSpacing(12);
        if (selecting) {
            // A click on the box is handed to the card's own tapped(), so box and row share one
            // path and a click toggles the project once.
            auto* check = new PanelCheckBox([this] { tapped(); }, this);
            check->setObjectName(QStringLiteral("saved-project-check"));
            check->setChecked(selected);
            row->addWidget(check, 0, Qt::AlignVCenter);
        } else {
            auto* box = new QLabel(this);
            box->setFixedSize(38, 38);
            box->setAlignment(Qt::AlignCenter);
            // HexArgb writes the alpha into the style sheet colour; the default name() would drop
            // it and turn a translucent icon box opaque.
            box->setStyleSheet(QStringLiteral("background: %1; border-radius: 11px;")
                                   .arg(palette.iconBox.name(QColor::HexArgb)));
            box->setPixmap(
                tintedPixmap(glyphIcon(KitGlyph::document), palette.icon, 20, devicePixelRatioF()));
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(box, 0, Qt::AlignVCenter);
        }
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(panelText(this, project.name, QStringLiteral("saved-project-name"), 14,
                                   kitweight::bold, palette.titleText, 1));
        const QString second = savedProjectSecondLine(project);
        // Without a second line no label is added, so the name stands centred alone instead of
        // above an empty line.
        if (!second.isEmpty()) {
            texts->addWidget(panelText(this, second, QStringLiteral("saved-project-detail"), 11.5,
                                       kitweight::regular, palette.mutedText, 1));
        }
        // The texts take all the spare width, which pushes the arrow to the right edge.
        row->addLayout(texts, 1);
        // The arrow hints at opening, and while selecting a tap toggles instead.
        if (!selecting) {
            row->addWidget(glyphLabel(this, KitGlyph::chevronRight, palette.mutedText, 18), 0,
                           Qt::AlignVCenter);
        }
        longPress_.setSingleShot(true);
        longPress_.setInterval(500);
        // Runs when the left button has been held for 500 ms. The flag is set first so that the
        // coming release is recognised, and clearing pressed_ removes the pressed look.
        QObject::connect(&longPress_, &QTimer::timeout, this, [this] {
            longPressed_ = true;
            pressed_ = false;
            update();
            // The function is copied to a local before it is called, so it stays valid even if the
            // call leads to this row being removed. Nothing of the row is touched afterwards.
            if (auto select = onSelect_) select();
        });
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A secondary press starts selecting at once and does not reach the base class, so it
        // neither counts as a tap nor starts the timer.
        if (event->button() == Qt::RightButton) {
            event->accept();
            if (auto select = onSelect_) select();
            return;
        }
        // Clears what an earlier long press may have left behind, for instance when its release
        // went elsewhere; otherwise the next short tap would be swallowed.
        longPressed_ = false;
        if (event->button() == Qt::LeftButton) longPress_.start();
        PanelTapCard::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Stopping the timer decides between the two gestures: a release after 200 ms comes before
        // it fires and goes on as a tap, while one after 700 ms finds longPressed_ already set.
        longPress_.stop();
        if (longPressed_) {
            // The long press already started selecting; its release is no tap.
            longPressed_ = false;
            event->accept();
            return;
        }
        PanelTapCard::mouseReleaseEvent(event);
    }
    // The secondary press has already been handled in mousePressEvent; accepting the event keeps
    // it from travelling on to a parent's context menu.
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Painted before the pressed effect, so that a press still shows on a ticked row.
        if (selected_) painter.fillRect(rect(), green(0.07));
        paintPressed(painter, QRectF(rect()), 0);
    }

  private:
    bool selected_;
    std::function<void()> onSelect_;
    QTimer longPress_;
    // Set by the timer and cleared by the release it belongs to, or by the next press.
    bool longPressed_ = false;
};

// A message in the body: the icon centred above the text, and a button below when given.
QWidget* messageRow(QWidget* parent, KitGlyph glyph, const QString& text,
                    const QString& buttonLabel, std::function<void()> onButton,
                    PanelButton::Kind kind = PanelButton::Kind::filled,
                    const QString& buttonKey = QStringLiteral("saved-projects-choose-folder")) {
    const PanelPalette& palette = panelPaletteOf(parent);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("saved-projects-message"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(8);
    column->addWidget(glyphLabel(row, glyph, palette.mutedText, 30), 0, Qt::AlignHCenter);
    auto* label = panelText(row, text, QStringLiteral("saved-projects-message-text"), 12.5,
                            kitweight::regular, palette.mutedText);
    label->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(label);
    // An empty label means a message without a button, and onButton is then not used; buildBody
    // relies on this for the empty and the failed list.
    if (!buttonLabel.isEmpty()) {
        auto* button = new PanelButton(kind, buttonLabel, QIcon(), std::move(onButton), row);
        button->setObjectName(buttonKey);
        if (kind == PanelButton::Kind::filled) {
            button->setColours(Qt::white, green());
        } else {
            button->setColours(green());
        }
        button->setButtonHeight(38);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    return row;
}

// The confirmation before deleting: answers true for "মুছুন", false for "বাতিল".
QWidget* deleteConfirmation(QWidget* parent, const std::vector<SavedProjectItem>& projects) {
    // Builds only the content; deleteSelectedProjects hands it to the dialog. The projects are
    // read for the title and the text and are not kept.
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);
    column->addWidget(panelText(body, deleteConfirmTitle(projects.size()),
                                QStringLiteral("saved-projects-delete-title"), 17, kitweight::bold,
                                kitColor(kitcolor::ink)));
    column->addWidget(panelText(body, deleteConfirmText(projects),
                                QStringLiteral("saved-projects-delete-text"), 14,
                                kitweight::regular, kitColor(kitcolor::slate)));
    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    auto* cancel =
        new PanelButton(PanelButton::Kind::text, QStringLiteral("বাতিল"), QIcon(), nullptr, body);
    cancel->setObjectName(QStringLiteral("saved-projects-delete-cancel"));
    cancel->setColours(kitColor(kitcolor::slate));
    cancel->setButtonHeight(40);
    // closeModal finds the dialog from the button inside it. The answer must be a bool in the
    // std::any, matching showAppDialogFor<bool>, since std::any keeps the exact type and an int
    // would be a different answer.
    QObject::connect(cancel, &QAbstractButton::clicked, cancel,
                     [cancel] { framework::closeModal(cancel, std::any(false)); });
    actions->addWidget(cancel);
    auto* confirm =
        new PanelButton(PanelButton::Kind::filled, QStringLiteral("মুছুন"), QIcon(), nullptr, body);
    confirm->setObjectName(QStringLiteral("saved-projects-delete-ok"));
    confirm->setColours(Qt::white, QColor::fromRgba(kDeleteRed));
    confirm->setButtonHeight(40);
    QObject::connect(confirm, &QAbstractButton::clicked, confirm,
                     [confirm] { framework::closeModal(confirm, std::any(true)); });
    actions->addWidget(confirm);
    column->addLayout(actions);
    return body;
}

// Deletes the projects one after the other and answers how many could not be deleted.
struct DeletionRun : std::enable_shared_from_this<DeletionRun> {
    // Shared, so the source outlives the run even if the panel is given another storage or closes
    // halfway.
    std::shared_ptr<SavedProjectSource> storage;
    std::vector<SavedProjectItem> projects;
    // Index of the project now being deleted; it moves on only once that project's answer has
    // arrived.
    std::size_t next = 0;
    int failed = 0;
    framework::Promise<int> done;

    // Each answer starts the next step, so two deletions do not overlap. With three projects of
    // which the second fails, next goes 1, 2, 3 while failed ends at 1, and done completes with 1.
    // An empty list completes at once with 0.
    void step() {
        if (next >= projects.size()) {
            done.complete(failed);
            return;
        }
        framework::Future<bool> answer;
        // A missing storage, a call that throws and a future without a result are all turned into
        // a failed future. The code below then has a single path, and one bad project does not
        // stop the run.
        try {
            answer = storage ? storage->deleteProject(projects[next])
                             : framework::Future<bool>::failed(std::make_exception_ptr(
                                   std::runtime_error("the storage is gone")));
        } catch (...) {
            answer = framework::Future<bool>::failed(std::current_exception());
        }
        if (!answer.valid()) {
            answer = framework::Future<bool>::failed(
                std::make_exception_ptr(std::runtime_error("no answer")));
        }
        // The pending callback is what keeps the run alive between steps, as the caller lets go of
        // its pointer after the first one. The run must therefore be owned by a shared_ptr, or
        // shared_from_this throws.
        auto self = shared_from_this();
        answer.onComplete([self](const framework::Future<bool>& result) {
            // The error is tested first, so value() is read only from a successful answer. A plain
            // false counts as a failure just like an error.
            if (result.hasError() || !result.value()) ++self->failed;
            ++self->next;
            self->step();
        });
    }
};

// The panel owns the rows it is given from the start: a panel replaced or closed before it was
// first built would otherwise leave them as windows of their own, outliving the tool.
void adoptLeadingRows(QWidget* panel, const std::vector<QWidget*>& rows) {
    for (QWidget* row : rows) {
        // Rows that already have a parent are left alone. On a new configuration with the same
        // rows this matters: giving them a new parent would pull them out of the layout they sit
        // in.
        if (row && !row->parentWidget()) row->setParent(panel);
    }
}

}  // namespace

// Gives other code the same row without exposing its class. The callbacks are run as they are
// given, so keeping what they capture alive is the caller's task.
QWidget* makeSavedProjectRow(const SavedProjectItem& entry, bool selectionMode, bool selected,
                             std::function<void()> onTap, std::function<void()> onLongPress,
                             QWidget* parent) {
    return new SavedProjectRow(entry, selectionMode, selected, std::move(onTap),
                               std::move(onLongPress), parent);
}

// Differs from messageRow's defaults in showing a plain text button and in the button's object
// name.
QWidget* makeSavedProjectsEmptyState(QWidget* parent, KitGlyph icon, const QString& text,
                                     const QString& buttonLabel, std::function<void()> onButton) {
    return messageRow(parent, icon, text, buttonLabel, std::move(onButton), PanelButton::Kind::text,
                      QStringLiteral("saved-projects-folder"));
}

// ---------------------------------------------------------------------------------------------

StartPanel::StartPanel(StartPanelConfig config, QWidget* parent)
    : framework::Screen(std::make_unique<StartPanelState>(), parent), config_(std::move(config)) {
    // Reads config_, not the parameter, whose contents have already been moved away at this point.
    adoptLeadingRows(this, config_.leadingRows);
}

void StartPanel::setConfig(StartPanelConfig config) {
    // The rows are adopted before the move, while the parameter still holds them. config_ has to
    // be replaced before configurationChanged, because the state reads its values through
    // config().
    adoptLeadingRows(this, config.leadingRows);
    config_ = std::move(config);
    configurationChanged();
}

// ---------------------------------------------------------------------------------------------

const StartPanelConfig& StartPanelState::config() const {
    // The cast holds because StartPanel's constructor is what creates this state. The reference
    // leads into the panel's own config_, so setConfig changes what a kept reference shows.
    return static_cast<const StartPanel*>(screen())->config();
}

// The result follows the order of the list, not the order of ticking, since selection_ is a set of
// identifiers. Before the first load it is empty.
std::vector<SavedProjectItem> StartPanelState::selectedProjects() const {
    std::vector<SavedProjectItem> out;
    if (!projects_) return out;
    for (const SavedProjectItem& project : *projects_) {
        if (selection_.count(project.identifier)) out.push_back(project);
    }
    return out;
}

void StartPanelState::startSelecting(const std::optional<QString>& project) {
    setState([&] {
        selecting_ = true;
        // Without a project, as from the header's button, selecting starts with nothing ticked. A
        // long press while already selecting adds its project to those ticked, and inserting one
        // twice changes nothing.
        if (project) selection_.insert(*project);
    });
}

void StartPanelState::stopSelecting() {
    setState([&] {
        // Both values are reset together; identifiers left behind would show up ticked the next
        // time selecting starts.
        selection_.clear();
        selecting_ = false;
    });
}

void StartPanelState::tapProject(const SavedProjectItem& project) {
    if (!selecting_) {
        // The copy keeps the callback valid during the call, even if opening the project makes the
        // owner replace the configuration.
        if (auto open = config().onOpen) open(project);
        return;
    }
    setState([&] {
        // erase returns how many entries it removed. A result of 0 means the project was not
        // ticked, so it is inserted; otherwise it has just been unticked.
        if (!selection_.erase(project.identifier)) selection_.insert(project.identifier);
    });
}

void StartPanelState::toggleAll() {
    if (!projects_) return;
    setState([&] {
        // With 2 of 5 ticked this ticks all 5, and with 5 of 5 it clears them. Comparing sizes is
        // enough because takeLoaded drops ticks of projects no longer listed. It also relies on
        // distinct identifiers, as the set counts equal ones once.
        const bool all = !projects_->empty() && selection_.size() == projects_->size();
        selection_.clear();
        if (!all) {
            for (const SavedProjectItem& project : *projects_) {
                selection_.insert(project.identifier);
            }
        }
    });
}

void StartPanelState::initState() {
    // The revision and storage are noted before loading, so that didUpdateScreen compares later
    // values with those this load was made for.
    shownRevision_ = config().revision;
    shownStorage_ = config().storage;
    loadSavedProjectList(*this);
}

void StartPanelState::didUpdateScreen() {
    // Both comparisons must come before the shown values are overwritten. A configuration that
    // changes only, say, the title or the height triggers no load. During a reload the old list
    // stays in view, as projects_ is replaced only when the answer comes.
    const bool otherStorage = !sameStorage(shownStorage_, config().storage);
    const bool newRevision = shownRevision_ != config().revision;
    shownRevision_ = config().revision;
    shownStorage_ = config().storage;
    if (otherStorage || newRevision) loadSavedProjectList(*this);
}

void StartPanelState::dispose() {
    // Leading rows belong to the panel; they go with its widgets.
    placedLeading_.clear();
}

void StartPanelState::takeLoaded(bool needsFolder, std::vector<SavedProjectItem> projects) {
    setState([&] {
        needsFolder_ = needsFolder;
        // When the folder is needed the list becomes empty rather than unset, because an unset
        // list means the first load is still running and shows the ring.
        projects_ = needsFolder ? std::vector<SavedProjectItem>() : std::move(projects);
        loadError_.reset();
        // Ticks survive a reload for projects that are still there: with A and B ticked and a new
        // list of B and C, only B stays ticked.
        std::set<QString> kept;
        for (const SavedProjectItem& project : *projects_) {
            if (selection_.count(project.identifier)) kept.insert(project.identifier);
        }
        selection_ = std::move(kept);
        // With no project left the selecting header would have nothing to act on, so the normal
        // one comes back.
        if (projects_->empty()) selecting_ = false;
    });
}

void StartPanelState::takeFailure(const QString& error) {
    // The folder flag stays as the last answer left it: a failed reload of a list that needed
    // its folder still asks for it. The list is empty now, so nothing in it can stay ticked.
    setState([&] {
        // An empty list instead of an unset one ends the loading ring; loadError_ then makes
        // buildBody show the failure text instead of the usual empty text.
        projects_ = std::vector<SavedProjectItem>();
        loadError_ = error;
        selection_.clear();
        selecting_ = false;
    });
}

void StartPanelState::ensureFrame() {
    // The frame is made on the first build only. Later builds refill its parts, so the scroll area
    // and the leading rows stay in place.
    if (card_) return;
    auto* outer = new QVBoxLayout(screen());
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new PanelCard(guarded([this] { markNeedsRebuild(); }));
    framework::setKey(card_, QStringLiteral("saved-projects"));
    outer->addWidget(card_);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new QWidget(card_);
    header_->setObjectName(QStringLiteral("saved-projects-header"));
    // A layout constructed with a widget installs itself there. buildHeader fetches it through
    // header_->layout() and casts it to QHBoxLayout, so the type must stay the same; the footer
    // works alike.
    new QHBoxLayout(header_);
    column->addWidget(header_);
    column->addWidget(new Line(card_));

    // Made without a parent, because its owner depends on the branch below: the scroll area takes
    // it over in setWidget, or the card does through setParent.
    auto* bodyColumn = new QWidget();
    auto* bodyLayout = new QVBoxLayout(bodyColumn);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    // Leading rows and projects have separate hosts so that buildBody can clear its own at each
    // build without destroying the rows supplied by the configuration.
    leadingHost_ = new QWidget(bodyColumn);
    auto* leadingLayout = new QVBoxLayout(leadingHost_);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    leadingLayout->setSpacing(0);
    bodyLayout->addWidget(leadingHost_);
    projectsHost_ = new QWidget(bodyColumn);
    auto* projectsLayout = new QVBoxLayout(projectsHost_);
    projectsLayout->setContentsMargins(0, 0, 0, 0);
    projectsLayout->setSpacing(0);
    bodyLayout->addWidget(projectsHost_);
    // Whether the body scrolls is settled here, on the first build. Later builds change only the
    // height of a scroll area that already exists.
    if (config().listHeight) {
        auto* scroll = new ProjectsScroll(card_);
        scroll_ = scroll;
        framework::setKey(scroll, QStringLiteral("saved-projects-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // Makes the content follow the viewport's width; otherwise it would keep its own size,
        // with the horizontal bar switched off.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        // Takes up the spare height when a fixed area is taller than its rows, so they stay
        // together at the top.
        bodyLayout->addStretch(1);
        // setWidget turns on the content's background filling, so switching that off has to come
        // afterwards. The content's layout, on the other hand, must already be set when it is
        // handed over.
        scroll->setWidget(bodyColumn);
        // A scroll area fills its widget's background; the page's own background shows through.
        bodyColumn->setAutoFillBackground(false);
        column->addWidget(scroll);
    } else {
        bodyColumn->setParent(card_);
        column->addWidget(bodyColumn);
    }
    footerLine_ = new Line(card_);
    column->addWidget(footerLine_);
    footer_ = new QWidget(card_);
    footer_->setObjectName(QStringLiteral("saved-projects-footer"));
    new QHBoxLayout(footer_);
    column->addWidget(footer_);
}

void StartPanelState::placeLeadingRows() {
    // An unchanged list leaves the layout alone, which is the usual case when only the projects or
    // the selection changed.
    if (placedLeading_ == config().leadingRows) return;
    auto* layout = static_cast<QVBoxLayout*>(leadingHost_->layout());
    // Rows the new configuration no longer names are deleted here, so whoever supplied them must
    // not use them afterwards. deleteLater puts that off to the event loop, in case one of the
    // row's own handlers led to this build.
    for (QWidget* old : placedLeading_) {
        const auto& wanted = config().leadingRows;
        if (std::find(wanted.begin(), wanted.end(), old) == wanted.end()) {
            layout->removeWidget(old);
            old->deleteLater();
        }
    }
    // Adding a row that is already in the layout moves it to the end, so one pass over the list
    // gives the new order. Going from A, B to B, C deletes A, places B again and puts C after it.
    for (QWidget* row : config().leadingRows) {
        if (row) layout->addWidget(row);
    }
    placedLeading_ = config().leadingRows;
    leadingHost_->setVisible(!placedLeading_.empty());
}

void StartPanelState::build() {
    // Must come first: the steps below use the hosts and layouts that it creates.
    ensureFrame();
    placeLeadingRows();
    buildHeader();
    buildBody();
    buildFooter();
    // A new height (the window's) is taken without loading the list again.
    if (scroll_ && config().listHeight) {
        // The cast holds because ensureFrame stores nothing but a ProjectsScroll in scroll_.
        static_cast<ProjectsScroll*>(scroll_)->setHeight(*config().listHeight,
                                                         config().listHeightIsLimit);
    }
    // Marked after the parts are filled and before the looks are refreshed, so the card finds its
    // look unchanged and does not ask for another rebuild.
    static_cast<PanelCard*>(card_)->markBuilt();
    refreshLookTree(screen());
}

void StartPanelState::buildHeader() {
    auto* row = static_cast<QHBoxLayout*>(header_->layout());
    clearLayout(row);
    const PanelPalette& palette = panelPaletteOf(screen());
    // The handlers below capture this pointer instead of the state, and look the state up only
    // when a click arrives.
    const QPointer<framework::Screen> panel(screen());
    // False while loading and for an empty list; the title then has no count, and there is no
    // button to start selecting.
    const bool listed = projects_ && !projects_->empty();
    if (!selecting_) {
        row->setContentsMargins(14, 12, 10, 12);
        row->setSpacing(8);
        row->addWidget(new HeaderIconTile(header_), 0, Qt::AlignVCenter);
        QString title = config().title;
        if (listed) {
            title += QStringLiteral(" (") +
                     bengaliNumber(static_cast<long long>(projects_->size())) + QStringLiteral(")");
        }
        row->addWidget(panelText(header_, title, QStringLiteral("saved-projects-title"), 14.5,
                                 kitweight::extraBold, palette.titleText, 1),
                       1, Qt::AlignVCenter);
        if (listed) {
            auto* select = new PanelButton(PanelButton::Kind::text, QStringLiteral("বাছুন"), QIcon(),
                                           nullptr, header_);
            select->setObjectName(QStringLiteral("saved-projects-select"));
            select->setColours(palette.icon);
            QObject::connect(select, &QAbstractButton::clicked, select, [panel] {
                if (auto* state = livePanel(panel)) state->startSelecting();
            });
            row->addWidget(select, 0, Qt::AlignVCenter);
        }
        return;
    }
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    auto* all = new PanelCheckBox(
        [panel] {
            if (auto* state = livePanel(panel)) state->toggleAll();
        },
        header_);
    all->setObjectName(QStringLiteral("saved-projects-all"));
    all->setTristate(true);
    const std::size_t total = projects_ ? projects_->size() : 0;
    // With 5 projects, 5 ticked shows a full check, 0 none and 2 the partial state. The test for a
    // total above 0 keeps an empty list from counting as fully ticked, since 0 equals 0.
    if (total > 0 && selection_.size() == total) {
        all->setCheckState(Qt::Checked);
    } else if (selection_.empty()) {
        all->setCheckState(Qt::Unchecked);
    } else {
        all->setCheckState(Qt::PartiallyChecked);
    }
    row->addWidget(all, 0, Qt::AlignVCenter);
    row->addWidget(panelText(header_,
                             QStringLiteral("সব বাছুন · ") +
                                 bengaliNumber(static_cast<long long>(selection_.size())) +
                                 QStringLiteral("টি বাছাই"),
                             QStringLiteral("saved-projects-selected-count"), 13, kitweight::bold,
                             palette.titleText, 1),
                   1, Qt::AlignVCenter);
    auto* remove = new PanelButton(PanelButton::Kind::text, QStringLiteral("মুছুন"),
                                   glyphIcon(KitGlyph::deleteBin), nullptr, header_);
    remove->setObjectName(QStringLiteral("saved-projects-delete"));
    remove->setColours(QColor::fromRgba(kDeleteRed));
    // deleteSelectedProjects would do nothing for an empty selection, and the disabled button
    // shows as much.
    remove->setEnabled(!selection_.empty());
    QObject::connect(remove, &QAbstractButton::clicked, remove, [panel] {
        if (auto* state = livePanel(panel)) deleteSelectedProjects(*state);
    });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    auto* close = new PanelButton(PanelButton::Kind::icon, QString(), glyphIcon(KitGlyph::close),
                                  nullptr, header_);
    close->setObjectName(QStringLiteral("saved-projects-select-close"));
    close->setToolTip(QStringLiteral("বাছাই বন্ধ করুন"));
    close->setColours(palette.mutedText);
    QObject::connect(close, &QAbstractButton::clicked, close, [panel] {
        if (auto* state = livePanel(panel)) state->stopSelecting();
    });
    row->addWidget(close, 0, Qt::AlignVCenter);
}

void StartPanelState::buildBody() {
    auto* column = static_cast<QVBoxLayout*>(projectsHost_->layout());
    clearLayout(column);
    const QPointer<framework::Screen> panel(screen());
    // Unset only until the first answer arrives, so a later reload does not bring the ring back.
    if (!projects_) {
        auto* holder = new QWidget(projectsHost_);
        holder->setObjectName(QStringLiteral("saved-projects-loading"));
        auto* around = new QHBoxLayout(holder);
        around->setContentsMargins(18, 18, 18, 18);
        around->addWidget(new ProgressRing(holder), 0, Qt::AlignCenter);
        column->addWidget(holder);
        return;
    }
    // Has to be tested before the empty list: takeLoaded pairs this flag with an empty list, which
    // would otherwise show the ordinary empty text.
    if (needsFolder_) {
        column->addWidget(makeSavedProjectsEmptyState(projectsHost_, KitGlyph::folder,
                                                      QString::fromUtf8(kFolderPrompt),
                                                      QStringLiteral("ফোল্ডার বেছে নিন"), [panel] {
                                                          if (auto* state = livePanel(panel)) {
                                                              chooseProjectFolder(*state);
                                                          }
                                                      }));
        return;
    }
    if (projects_->empty()) {
        column->addWidget(messageRow(
            projectsHost_, KitGlyph::box,
            loadError_ ? QString::fromUtf8(kLoadFailed) : config().emptyText, QString(), nullptr));
        return;
    }
    std::size_t shown = projects_->size();
    // Selecting lifts the limit so that every project can be ticked; with 12 projects and a limit
    // of 5, the list goes from 5 rows to 12. A negative limit is raised to 0 before the cast, as
    // -1 would become a huge unsigned number and show everything.
    if (config().displayLimit && !selecting_) {
        shown = std::min(shown, static_cast<std::size_t>(std::max(0, *config().displayLimit)));
    }
    for (std::size_t i = 0; i < shown; ++i) {
        // A copy, because the callbacks capture the project and may run after a reload has
        // replaced projects_.
        const SavedProjectItem project = (*projects_)[i];
        auto* row = new SavedProjectRow(
            project, selecting_, selection_.count(project.identifier) > 0,
            [panel, project] {
                if (auto* state = livePanel(panel)) state->tapProject(project);
            },
            [panel, project] {
                if (auto* state = livePanel(panel)) state->startSelecting(project.identifier);
            },
            projectsHost_);
        column->addWidget(row);
    }
}

void StartPanelState::buildFooter() {
    auto* row = static_cast<QHBoxLayout*>(footer_->layout());
    // Cleared before the check below, so no old button stays in a footer that is now hidden.
    clearLayout(row);
    const auto& c = config();
    // With a limit of 5 the footer is absent for 5 projects and present for 6. It is left out
    // while selecting, when buildBody lists every project anyway. The size is compared as a signed
    // number, so a negative limit compares correctly.
    const bool applies = c.displayLimit && c.onShowAll && projects_ &&
                         static_cast<long long>(projects_->size()) > *c.displayLimit && !selecting_;
    footerLine_->setVisible(applies);
    footer_->setVisible(applies);
    if (!applies) return;
    row->setContentsMargins(8, 4, 8, 4);
    auto* more = new PanelButton(PanelButton::Kind::text,
                                 QStringLiteral("আরও দেখুন (") +
                                     bengaliNumber(static_cast<long long>(projects_->size())) +
                                     QStringLiteral("টি প্রজেক্ট)"),
                                 QIcon(), nullptr, footer_);
    more->setObjectName(QStringLiteral("saved-projects-more"));
    more->setColours(panelPaletteOf(screen()).icon);
    const QPointer<framework::Screen> panel(screen());
    QObject::connect(more, &QAbstractButton::clicked, more, [panel] {
        if (auto* state = livePanel(panel)) {
            if (auto showAll = state->config().onShowAll) showAll();
        }
    });
    row->addWidget(more, 1);
}

// ---------------------------------------------------------------------------------------------

framework::Future<void> loadSavedProjectList(StartPanelState& panel) {
    framework::Promise<void> done;
    // Each load takes the next number. If load 2 starts while load 1 is pending, the answer to
    // load 1 finds 2 in the panel and is dropped, whichever of them arrives first.
    const int generation = ++panel.loadGeneration_;
    const QPointer<framework::Screen> screen(panel.screen());
    // The callbacks hold this shared pointer, so the source stays alive until its answers are in,
    // even if the configuration changes. They must not use the panel reference, which may be gone
    // by then.
    const std::shared_ptr<SavedProjectSource> storage = panel.storage();
    const milliseconds limit = panel.config().loadTimeLimit;

    struct Loaded {
        bool needsFolder = false;
        std::vector<SavedProjectItem> projects;
    };
    framework::Future<Loaded> loaded;
    try {
        // Thrown so that a missing storage takes the same way as a call that fails, ending in
        // takeFailure.
        if (!storage) throw std::runtime_error("no project storage");
        // The limit applies to each question separately, so a load may take up to twice that time.
        // While the folder is still needed, the projects are not asked for at all.
        loaded = withTimeLimit(storage->needsFolder(), limit)
                     .then([storage, limit](bool needsFolder) -> framework::Future<Loaded> {
                         if (needsFolder) return framework::readyFuture(Loaded{true, {}});
                         return withTimeLimit(storage->listProjects(), limit)
                             .then([](const std::vector<SavedProjectItem>& projects) {
                                 return Loaded{false, projects};
                             });
                     });
    } catch (...) {
        loaded = framework::Future<Loaded>::failed(std::current_exception());
    }
    loaded.onComplete([done, screen, generation](const framework::Future<Loaded>& result) {
        StartPanelState* state = livePanel(screen);
        // A load that a later one overtook leaves the panel to the later one.
        if (state && state->loadGeneration_ == generation) {
            // Equal to loadGeneration_ once the newest load has finished, and behind it while one
            // is under way.
            state->finishedGeneration_ = generation;
            if (result.hasError()) {
                state->takeFailure(errorText(result.error()));
            } else {
                const Loaded& value = result.value();
                state->takeLoaded(value.needsFolder, value.projects);
            }
        }
        // Completes after a failure, an overtaken load or a closed panel as well. It tells a
        // caller that the load has ended, not that it succeeded.
        done.complete();
    });
    return done.future();
}

framework::Future<void> deleteSelectedProjects(StartPanelState& panel) {
    // A copy taken before the dialog opens: exactly the projects named in the confirmation are
    // deleted, even if the ticks or the list change meanwhile.
    std::vector<SavedProjectItem> selected = panel.selectedProjects();
    if (selected.empty()) return framework::readyFuture();
    framework::Promise<void> done;
    const QPointer<framework::Screen> screen(panel.screen());
    const std::shared_ptr<SavedProjectSource> storage = panel.storage();

    framework::Future<std::optional<bool>> answer;
    try {
        framework::DialogOptions options;
        options.key = QStringLiteral("saved-projects-delete-confirm");
        options.maxWidth = 420;
        answer = framework::showAppDialogFor<bool>(
            screen, [selected](QWidget* parent) { return deleteConfirmation(parent, selected); },
            options);
    } catch (...) {
        // If the dialog cannot be shown, the empty answer counts as a refusal.
        answer = framework::readyFuture(std::optional<bool>());
    }
    answer.onComplete([done, screen, storage,
                       selected](const framework::Future<std::optional<bool>>& reply) {
        // Deleting needs an explicit true. An error, a dialog closed without an answer and a false
        // all end here with nothing deleted, and so does a panel that closed while the dialog was
        // open.
        const bool yes = !reply.hasError() && reply.value().value_or(false);
        if (!yes || !livePanel(screen)) {
            done.complete();
            return;
        }
        auto run = std::make_shared<DeletionRun>();
        run->storage = storage;
        run->projects = selected;
        // Attached before the first step, so that the result has its receiver in place. The
        // callback does not capture the run, which owns this promise; that would make the two keep
        // each other alive.
        run->done.future().onComplete([done, screen, selected](const framework::Future<int>& r) {
            const int failed = r.hasError() ? static_cast<int>(selected.size()) : r.value();
            // If the panel closes during the run, the remaining projects are still deleted; only
            // the message and the reload are dropped.
            if (StartPanelState* state = livePanel(screen)) {
                state->stopSelecting();
                if (auto* host = framework::MessageHost::maybeOf(screen)) {
                    framework::SnackBar bar;
                    bar.message =
                        failed > 0 ? bengaliNumber(failed) + QStringLiteral("টি প্রজেক্ট মোছা যায়নি")
                                   : bengaliNumber(static_cast<long long>(selected.size())) +
                                         QStringLiteral("টি প্রজেক্ট মুছে ফেলা হয়েছে");
                    bar.duration = milliseconds(4000);
                    bar.key = QStringLiteral("saved-projects-deleted");
                    host->showSnackBar(bar);
                }
                // The list is read again even after failures, since some projects may be gone. The
                // returned future completes after that reload, and the return below keeps it from
                // being completed a second time.
                loadSavedProjectList(*state).onComplete(
                    [done](const framework::Future<void>&) { done.complete(); });
                return;
            }
            done.complete();
        });
        run->step();
    });
    return done.future();
}

framework::Future<void> chooseProjectFolder(StartPanelState& panel) {
    framework::Promise<void> done;
    const QPointer<framework::Screen> screen(panel.screen());
    const std::shared_ptr<SavedProjectSource> storage = panel.storage();
    framework::Future<bool> granted;
    try {
        // A missing storage, like a call that throws, counts as access not granted.
        granted = storage ? storage->requestFolderAccess() : framework::readyFuture(false);
    } catch (...) {
        granted = framework::readyFuture(false);
    }
    granted.onComplete([done, screen](const framework::Future<bool>& answer) {
        StartPanelState* state = livePanel(screen);
        // Without a grant the panel stays as it is and goes on showing its folder prompt. After a
        // grant the list is loaded from the start, so the storage is asked again whether it needs
        // a folder.
        if (state && !answer.hasError() && answer.value()) {
            loadSavedProjectList(*state).onComplete(
                [done](const framework::Future<void>&) { done.complete(); });
            return;
        }
        done.complete();
    });
    return done.future();
}

}  // namespace quillmark
