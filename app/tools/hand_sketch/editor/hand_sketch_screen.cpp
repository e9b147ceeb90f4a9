/*
 * Builds the hand sketch tool's two pages, start and editor, and carries the editor's requests out
 * to the app around it. The state object owns a SketchEditor, and makeHost gives that editor a set
 * of callbacks for toasts, sheets, dialogs, files and repaints. User actions run from a button,
 * menu entry or shortcut into the editor; the editor's repaint callback leads back to refreshUi,
 * which copies the editor's state into the widgets. The editor must exist before the pages are
 * built, because the canvas and the tool bar take a reference to it. Sheet bodies are built on
 * request by name, and their buttons hand a typed result to a close callback or act on the editor
 * directly.
 */
#include "tools/hand_sketch/editor/hand_sketch_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "framework/dialogs.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_header_bar.h"
#include "storage/files/saved_exports.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "tools/hand_sketch/editor/sketch_canvas_view.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"
#include "tools/hand_sketch/editor/sketch_shapes.h"
#include "tools/hand_sketch/editor/sketch_tool_bar.h"

namespace quillmark::sketch {

namespace {

// Held as plain UTF-8 bytes, so both page headers decode it with QString::fromUtf8 before showing
// it.
constexpr const char* kTitle = "হাত নকশা to Digital রিপোর্ট";

// The header menu's entries that throw work away (Reset) are written in the danger red, hovered
// or not.
class DestructiveMenuStyle : public QProxyStyle {
  public:
    // The style option carries no link to its QAction, so the entry is found by asking the menu
    // which action lies at the centre of the row being drawn. An entry counts as destructive
    // through a dynamic property set where the menu is filled; an entry without the property
    // yields an invalid variant, which reads as false and is drawn in the usual way.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && item && menu) {
            const QAction* action = menu->actionAt(item->rect.center());
            if (action && action->property("destructive").toBool()) {
                // The option arrives const, so the colours are changed on a copy and the other
                // rows keep their own palette. HighlightedText is among the roles because a
                // hovered row may be written in that colour; without it the red could vanish under
                // the pointer.
                QStyleOptionMenuItem red(*item);
                const QColor danger(0xDC, 0x26, 0x26);
                for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                                 QPalette::ButtonText, QPalette::HighlightedText})
                    red.palette.setColor(role, danger);
                QProxyStyle::drawControl(element, &red, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // The header menu's rows are 48 high with 19-pixel icons.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // The base style measures first and the height is only ever raised: a row measured at 30
        // becomes 48, while one measured at 60 for a large font stays 60. Separators keep their
        // own measure, and an option that is no menu item option is treated like an ordinary row.
        QSize out = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (!item || item->menuItemType != QStyleOptionMenuItem::Separator) {
                out.setHeight(std::max(out.height(), 48));
            }
        }
        return out;
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SmallIconSize && qobject_cast<const QMenu*>(widget)) return 19;
        // drawPrimitive paints no menu frame, so no width is kept for one; otherwise an empty band
        // would surround the rows.
        if (metric == PM_MenuPanelWidth && qobject_cast<const QMenu*>(widget)) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    // A white card with 14-pixel corners and no outline.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The frame primitive is swallowed and the panel primitive becomes the rounded card. The
        // area outside the rounded corners is left unpainted, which works together with the
        // translucent background set on the menu. Painter state is saved and restored because the
        // same painter goes on to draw the rest of the menu.
        if (qobject_cast<const QMenu*>(widget)) {
            if (element == PE_FrameMenu) return;
            if (element == PE_PanelMenu) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(Qt::NoPen);
                painter->setBrush(Qt::white);
                painter->drawRoundedRect(QRectF(option->rect), 14, 14);
                painter->restore();
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Builds one large card of the start page: icon tile, title with an optional subtitle, and a
// chevron. The key becomes the card's object name and the stem of its parts' names, so
// "hs-start-new" also gives "hs-start-new-icon" and "hs-start-new-title". The caller connects the
// click; the card itself does nothing.
QPushButton* startAction(const QString& title, const QString& subtitle, const QString& key,
                         bool highlighted, const char* icon, QWidget* parent) {
    auto* card = new QPushButton(parent);
    card->setObjectName(key);
    // The card's texts are labels inside it: the card itself is called by its title.
    card->setAccessibleName(title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    // The icon tile: pale green with a green icon, or white on the highlighted card's green.
    auto* tile = new QLabel(card);
    tile->setObjectName(key + QStringLiteral("-icon"));
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(
        namedFontIcon(icon, highlighted ? QColor(Qt::white) : QColor(0x10, 0x3D, 0x32), 22)
            .pixmap(22, 22));
    tile->setStyleSheet(highlighted
                            ? QStringLiteral("background:rgba(255,255,255,40);border-radius:12px;")
                            : QStringLiteral("background:#E7F2EE;border-radius:12px;"));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout();
    auto* head = new QLabel(title, card);
    head->setObjectName(key + QStringLiteral("-title"));
    head->setStyleSheet(
        QStringLiteral("font-size:15px;font-weight:700;color:%1;")
            .arg(highlighted ? QStringLiteral("white") : QStringLiteral("#0F1B2D")));
    texts->addWidget(head);
    // Without a subtitle no second label is made, so the title stands alone in its column instead
    // of sharing it with an empty line.
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, card);
        sub->setStyleSheet(
            QStringLiteral("font-size:12px;color:%1;")
                .arg(highlighted ? QStringLiteral("#DDEBE4") : QStringLiteral("#4A5A70")));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(card);
    chevron->setPixmap(namedFontIcon("chevron_right",
                                     highlighted ? QColor(Qt::white) : QColor(0x4A, 0x5A, 0x70), 20)
                           .pixmap(20, 20));
    row->addWidget(chevron);
    // Mouse events pass through the labels to the button beneath, so a press on the icon or the
    // text counts as a press on the card. The loop finds just the labels that exist by now, so a
    // label added to the card later in this function would have to come before it.
    for (QLabel* part : card->findChildren<QLabel*>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button measures itself by its own text and icon, which are both unset here, and not
    // by the layout inside it. The height is therefore given: the 40-pixel tile and two 10-pixel
    // margins need 60, and 64 leaves a little over.
    card->setMinimumHeight(64);
    card->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;border:1px solid %2;"
                       "border-radius:16px;text-align:left;}")
            .arg(highlighted ? QStringLiteral("#103D32") : QStringLiteral("white"),
                 highlighted ? QStringLiteral("#103D32") : QStringLiteral("#E0E3DE")));
    return card;
}

// The icon font's glyph `name` in `colour`, pale grey while its button is disabled.
QIcon glyph(const char* name, const QColor& colour, int size) {
    // The disabled picture is added explicitly so that Qt does not derive its own greyed version.
    // It comes into play for undo and redo, which refreshUi switches on and off.
    QIcon icon = namedFontIcon(name, colour, size);
    icon.addPixmap(namedFontIcon(name, QColor(0xC5, 0xCC, 0xD6), size).pixmap(size, size),
                   QIcon::Disabled);
    return icon;
}

// A square button with an icon and no text, so the tooltip doubles as the accessible name. Size
// and style set here are defaults: the start page's help button and the undo and redo buttons
// replace both with the header's 40-pixel look.
QPushButton* iconButton(const char* icon, const QString& tooltip, const QString& key,
                        QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setIcon(glyph(icon, QColor(0x0F, 0x1B, 0x2D), 20));
    button->setIconSize(QSize(20, 20));
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setFixedSize(42, 42);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;border:1px solid #E0E3DE;border-radius:13px;}"));
    return button;
}

// A button of the bottom step bar: its label stays on one line and is cut with an ellipsis when
// the button is too narrow for it (a large system font, a narrow window); the whole label is
// its tooltip.
class StepButton : public QPushButton {
  public:
    // The Ignored policy makes the layout disregard the label's natural width, so the bar's
    // buttons share the row by their stretch alone, and a long label can't push its neighbours
    // aside.
    StepButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
        setToolTip(label);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // A minimum width of zero lets the button shrink below its label; the elision in paintEvent
    // depends on that. The 44 matches the fixed height given to the buttons of the step bar.
    QSize minimumSizeHint() const override { return {0, 44}; }

  protected:
    // Only the style option's copy of the text is shortened; text() keeps the whole label. The
    // room is what remains after the icon, its 6-pixel gap and both side paddings: a button 100
    // wide with a 20-pixel icon leaves 100 - 26 - 16 = 58 for the text. The clamp at zero keeps a
    // very narrow button from asking for a negative width.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const int iconRoom = icon().isNull() ? 0 : iconSize().width() + 6;
        const int room = std::max(0, width() - iconRoom - 2 * kSidePadding);
        option.text = fontMetrics().elidedText(text(), Qt::ElideRight, room);
        painter.drawControl(QStyle::CE_PushButton, option);
    }

  private:
    static constexpr int kSidePadding = 8;
};

}  // namespace

// Plain text keeps a status with angle brackets from being read as markup. The Ignored width
// policy lets the header squeeze the line to whatever room is left, which the painting then
// answers with an ellipsis.
SketchStatusLine::SketchStatusLine(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// refreshUi calls this on each repaint request, so an unchanged status returns early and spares a
// new layout and repaint. The tooltip gets the whole status because the painted line may be cut.
void SketchStatusLine::setStatus(const QString& status) {
    if (status == text()) return;
    setText(status);
    setToolTip(status);
}

// The text as painted at the present width, worked out afresh from the whole status on each call,
// so widening the window brings the cut part back. With no room at all the width is clamped to
// zero.
QString SketchStatusLine::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width()));
}

// Drops the label's own minimum width, which would otherwise be wide enough for the whole status,
// and keeps its height so that the line isn't clipped vertically.
QSize SketchStatusLine::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

// Replaces the label's painting, since QLabel would cut a long text off without an ellipsis. Font
// and colour are taken from the widget, so the line follows the style it has been given.
void SketchStatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
}

HandSketchState::HandSketchState(HandSketchStore store) : store_(std::move(store)) {}

HandSketchState::~HandSketchState() = default;

// Replaces the way finished files are saved. The host's callback looks at this function when a
// save happens, not when the host is made, so setting it after initState still takes effect; an
// empty function brings back the ordinary export.
void HandSketchState::setSaveFile(decltype(SketchEditorHost::saveFile) save) {
    saveFile_ = std::move(save);
}

// Fills the editor's table of callbacks. They capture this state and read its members at call
// time, which matters because the host is built before editor_ is assigned: callbacks that
// dereference editor_ must not run until the editor's constructor has returned. The state must
// also outlive any call made through them.
SketchEditorHost HandSketchState::makeHost() {
    SketchEditorHost host;
    host.mounted = [this] { return mounted(); };
    host.repaint = [this] { refreshUi(); };
    // A message is dropped when there is no screen to show it on.
    host.toast = [this](const std::string& message, bool error) {
        if (screen()) framework::showToast(screen(), q(message), error);
    };
    host.sheet = [this](const std::string& title, SketchEditorHost::SheetBuilder builder) {
        framework::BottomSheetOptions options;
        options.key = QStringLiteral("hs-sheet-route");
        options.barrierColor = QColor(0, 0, 0, 40);
        // The sheet is a floating card of its own: the route lays no ground or corners under
        // it, and the card is as tall as its content, within the limit the frame keeps.
        options.fullHeight = true;
        options.background = QColor(Qt::transparent);
        options.topRadius = 0;
        // The sheet's card draws its own small handle above the title.
        options.showDragHandle = false;
        return framework::showAppBottomSheet(
            screen(),
            [title, builder](QWidget* parent) -> QWidget* {
                // The close callback has to be handed to the frame's maker before the frame
                // exists, so both share a holder that is filled once the frame has been made. The
                // holder is a QPointer: after the frame is destroyed it reads null, and a late
                // close, such as one from a pending callback, does nothing instead of popping some
                // other route.
                auto holder = std::make_shared<QPointer<QWidget>>();
                auto close = [holder](std::any result) {
                    if (!*holder) return;
                    if (auto* navigator = framework::Navigator::maybeOf(*holder))
                        navigator->pop(std::move(result));
                };
                // The frame receives the address of this function object, while the body's
                // callback holds the shared pointer that keeps it alive. The object starts out
                // empty, so a rebuild requested while it is still unset is ignored rather than
                // throwing std::bad_function_call.
                auto rebuild = std::make_shared<std::function<void()>>();
                QWidget* frame = makeSketchSheetFrame(
                    q(title),
                    [builder, rebuild, close](QWidget* bodyParent) -> QWidget* {
                        // An unknown sheet name gives an empty builder (see sheetBody below); the
                        // frame then gets no body.
                        if (!builder) return nullptr;
                        return builder(
                            bodyParent,
                            [rebuild] {
                                if (*rebuild) (*rebuild)();
                            },
                            close);
                    },
                    close, rebuild.get(), parent);
                *holder = frame;
                return frame;
            },
            options);
    };
    // Asks a yes or no question and resolves to a bool. The answer is popped through the navigator
    // found from the dialog's content, with the same late-filled holder as the sheets. A dialog
    // that ends without an answer, for instance by a back, counts as no.
    host.confirm = [this](const std::string& message, const std::string& yes) {
        framework::DialogOptions options;
        options.cornerRadius = 20;
        options.key = QStringLiteral("hs-confirm");
        return framework::showAppDialogFor<bool>(
                   screen(),
                   [message, yes](QWidget* parent) -> QWidget* {
                       auto holder = std::make_shared<QPointer<QWidget>>();
                       QWidget* content = makeSketchConfirmContent(
                           q(message), q(yes),
                           [holder](bool answer) {
                               if (!*holder) return;
                               if (auto* navigator = framework::Navigator::maybeOf(*holder))
                                   navigator->pop(answer);
                           },
                           parent);
                       *holder = content;
                       return content;
                   },
                   options)
            .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
    };
    host.saveFile = [this](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
        // A replacement saver takes the whole job, including its own failures. The ordinary path
        // throws away the saved file's text result, because the editor waits for completion only,
        // and turns a failure into an error message, so the returned future doesn't pass that
        // failure on.
        if (saveFile_) return saveFile_(std::move(bytes), std::move(name), std::move(mime));
        return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime))
            .then([](const std::string&) {})
            .catchError(guarded([this](std::exception_ptr) {
                if (editor_) editor_->notify("সেভ করা গেল না", true);
            }));
    };
    // Maps a sheet's name to the function that builds its body. The builder runs when the sheet is
    // shown and may run again on a rebuild, so it must read the editor's current state each time;
    // anything that has to survive a rebuild belongs outside it, as the draft for "aids" does. An
    // unknown name gives an empty builder.
    host.sheetBody = [this](const std::string& name) -> SketchEditorHost::SheetBuilder {
        if (name == "history")
            return [this](QWidget* parent, std::function<void()>,
                          std::function<void(std::any)> close) {
                return historyBody(parent, std::move(close));
            };
        if (name == "reset")
            return [this](QWidget* parent, std::function<void()>,
                          std::function<void(std::any)> close) {
                return resetBody(parent, std::move(close));
            };
        if (name == "aids") {
            // The draft is made here, once per request for the body, and not inside the builder.
            // Rebuilds of the open sheet thus keep the user's unsaved choices, while the next
            // opening starts again from the document. The grid size is held as text so that a
            // half-typed number can stay in the field until it is applied.
            aidsDraft_ = std::make_shared<AidsDraft>(
                AidsDraft{editor_->document.aids, editor_->document.unit,
                          formatTrimmedNumber(editor_->document.aids.gridSize, 1)});
            return [this](QWidget* parent, std::function<void()> rebuild,
                          std::function<void(std::any)> close) {
                return aidsBody(parent, std::move(rebuild), std::move(close));
            };
        }
        if (name == "precision")
            return [this](QWidget* parent, std::function<void()>,
                          std::function<void(std::any)> close) {
                return precisionBody(parent, std::move(close));
            };
        if (name == "objects")
            return [this](QWidget* parent, std::function<void()> rebuild,
                          std::function<void(std::any)> close) {
                (void)close;
                return objectsBody(parent, std::move(rebuild));
            };
        return {};
    };
    // Sends a named command to the first part of the editor that knows it. The edit, tools and
    // styles handlers return true when they have dealt with the command, and that ends the search,
    // so their order decides who wins if two of them know the same name. A name that nobody knows
    // has no effect.
    host.command = [this](const std::string& command) {
        if (editor_->handleEditCommand(command)) return;  // measure, modify, split, curves
        if (command == "openObjectsPanel")
            editor_->showSheet("সব বস্তু / Layers", editor_->host().sheetBody("objects"));
        if (command == "openDrawingAids") editor_->openDrawingAids();
        if (command == "openPrecisionInput") editor_->openPrecisionInput();
        if (editor_->handleToolsCommand(command)) return;   // point menu, side and hatch taps
        if (editor_->handleStylesCommand(command)) return;  // text, annotation, dimension taps
        if (command == "showProjects") editor_->showProjects();
    };
    host.objectMenu = [this](const EditorSelection& target) { editor_->openObjectMenu(target); };
    // Outputs and projects: sharing, Print Desk and the file chooser.
    host.shareFile = [](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
        return storage::shareFileBytes(std::move(bytes), std::move(name), std::move(mime))
            .then([](const std::optional<bool>&) {});
    };
    // Passes the drawing on together with this tool's slug. Whatever the print page returns is
    // dropped; the editor learns only that it has finished.
    host.openPrintDesk = [this](nlohmann::ordered_json handoff) {
        return openPrintDesk(screen(), std::move(handoff), kHandSketchSlug)
            .then([](const std::any&) {});
    };
    host.pickFile = [](std::vector<std::string> types) {
        return storage::pickSingleFile(std::move(types));
    };
    return host;
}

// Creates the editor before any widget exists. start() may already ask for a repaint; that is
// harmless, because refreshUi returns while the pages are not built. The back gesture is hooked up
// after the frame, when the screen's route is looked up.
void HandSketchState::initState() {
    editor_ = std::make_unique<SketchEditor>(store_, makeHost());
    editor_->start();
    afterThisFrame([this] { watchBackGesture(); });
}

void HandSketchState::watchBackGesture() {
    framework::Route* route = framework::Route::of(screen());
    // Without a route there is nothing to guard, and back keeps its ordinary meaning.
    if (!route) return;
    // A back on the editor goes to the start page; closing the tool's tab closes the tool.
    popGuard_ = route->addPopGuard(
        [this] { return !editor_ || editor_->page != "editor" || toolCloseInProgress(); });
    // Runs when the guard above has refused a pop. Together they turn one back press on the editor
    // page into a return to the start page; a second one, now on the start page, passes the guard
    // and leaves the tool.
    popRefused_ = route->onPopRefused([this] {
        if (editor_ && editor_->page == "editor") editor_->backToStart();
    });
}

// The first call creates the widgets, later calls only refresh them. Rebuilding would throw away
// the canvas view and any focus in the page, so the pages live as long as the screen.
void HandSketchState::build() {
    if (pages_) {
        refreshUi();
        return;
    }
    auto* root = screen();
    root->setObjectName(QStringLiteral("hs-screen"));
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->setStyleSheet(QStringLiteral("#hs-screen{background:#EEF2EE;}"));
    pages_ = new QStackedLayout(root);
    pages_->setContentsMargins(0, 0, 0, 0);
    startPage_ = buildStartPage();
    editorPage_ = buildEditorPage();
    pages_->addWidget(startPage_);
    pages_->addWidget(editorPage_);
    // Comes after both builders because refreshUi dereferences widgets from both pages: the
    // restore card from the start page, and the status line, undo, redo, canvas and tool bar from
    // the editor page.
    refreshUi();
}

// Releases the two route hooks before closing the editor, so that a back arriving during the
// shutdown no longer reaches callbacks that look at the editor's page.
void HandSketchState::dispose() {
    popGuard_ = {};
    popRefused_ = {};
    if (editor_) editor_->close();
}

// Builds the page shown while no drawing is open. Its cards call straight into the editor, which
// then changes its page and asks for a repaint; no handler here switches the stacked layout
// itself.
QWidget* HandSketchState::buildStartPage() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("hs-start-page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The shared tool header: the title, the one help action and back, which leaves the tool
    // (the bar pops the page itself); inside a tool it also brings the tool's guide and the
    // minimise button as every tool's header does.
    ToolHeaderBarConfig bar;
    bar.style = ToolHeaderBarStyle::quiet();
    bar.height = 52;
    auto* title = new QLabel(QString::fromUtf8(kTitle));
    title->setObjectName(QStringLiteral("hs-start-title"));
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:700;color:#0F1B2D;"));
    bar.titleWidget = title;
    bar.backTooltip = QStringLiteral("ফিরে যান");
    bar.menuTooltip = QStringLiteral("মেনু");
    auto* help = iconButton("help_outline", QStringLiteral("সাহায্য"),
                            QStringLiteral("hs-start-help"), nullptr);
    help->setFixedSize(40, 40);
    help->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;border:1px solid #E0E3DE;border-radius:12px;}"));
    // The button is also the connection's context object, so the connection ends with it.
    QObject::connect(help, &QPushButton::clicked, help, [this] { showHelp(); });
    bar.trailing = {help};
    auto* header = new ToolHeaderBar(std::move(bar), page);
    header->setObjectName(QStringLiteral("hs-start-header"));
    column->addWidget(header);

    auto* scroll = new QScrollArea(page);
    // Lets the list follow the scroll area's width, so that the wrapped texts reflow on a narrow
    // window instead of needing a sideways scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(14, 8, 14, 28);
    items->setSpacing(10);

    auto* intro = new QWidget(list);
    intro->setObjectName(QStringLiteral("hs-start-intro"));
    intro->setAttribute(Qt::WA_StyledBackground, true);
    intro->setStyleSheet(QStringLiteral(
        "#hs-start-intro{background:white;border:1px solid #E0E3DE;border-radius:16px;}"));
    auto* introColumn = new QVBoxLayout(intro);
    introColumn->setContentsMargins(16, 14, 16, 14);
    auto* headline = new QLabel(QStringLiteral("প্রফেশনাল ডিজিটাল সার্ভে প্লট আঁকুন"), intro);
    headline->setStyleSheet(QStringLiteral("font-size:16px;font-weight:700;"));
    auto* body = new QLabel(
        QStringLiteral("Freeform Divider-এর মতো canvas-এ আকৃতি আঁকুন। বাহু, কর্ণ ও Dimension-এর মান "
                       "নকশা অনুযায়ী নিজে লিখুন—কোনো বাস্তব ক্ষেত্রফল স্বয়ংক্রিয়ভাবে নির্ণয় করা হবে না।"),
        intro);
    body->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral("চাইলে \"মাপ অনুযায়ী আঁকুন\" দিয়ে লেখা মাপ থেকে সঠিক আকৃতি "
                                           "ও ক্ষেত্রফল বের করে নিন।"),
                            intro);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:#15803D;"));
    auto* drawing = new QLabel(intro);
    drawing->setObjectName(QStringLiteral("hs-start-intro-icon"));
    drawing->setPixmap(namedFontIcon("draw", QColor(0x10, 0x3D, 0x32), 28).pixmap(28, 28));
    introColumn->addWidget(drawing);
    introColumn->addWidget(headline);
    introColumn->addWidget(body);
    introColumn->addWidget(note);
    items->addWidget(intro);

    auto* fresh = startAction(QStringLiteral("নতুন ড্রয়িং শুরু করুন"),
                              QStringLiteral("Manual plot ও dimension drawing"),
                              QStringLiteral("hs-start-new"), true, "draw", list);
    // The flag is the one difference between the two ways of starting: false begins an empty
    // drawing, true is passed by the card for drawing over a photo.
    QObject::connect(fresh, &QPushButton::clicked, fresh, [this] { editor_->startDrawing(false); });
    // Kept as a member, unlike the other cards, because refreshUi shows it only while the editor
    // has an autosave to restore.
    restoreCard_ = startAction(QStringLiteral("সর্বশেষ ড্রয়িং পুনরুদ্ধার করুন"), {},
                               QStringLiteral("hs-start-restore"), false, "restore", list);
    QObject::connect(restoreCard_, &QPushButton::clicked, restoreCard_,
                     [this] { editor_->restoreAutosave(); });
    auto* overPhoto = startAction(QStringLiteral("ছবির উপর আঁকুন"),
                                  QStringLiteral("কাগজের নকশার ছবি নিচে রেখে আঁকুন"),
                                  QStringLiteral("hs-start-photo"), false, "add_a_photo", list);
    QObject::connect(overPhoto, &QPushButton::clicked, overPhoto,
                     [this] { editor_->startDrawing(true); });
    // Outputs and projects: the project list and opening a project file.
    auto* projects = startAction(QStringLiteral("Projects"), QStringLiteral("সর্বশেষ ২০টি"),
                                 QStringLiteral("hs-start-projects"), false, "folder", list);
    QObject::connect(projects, &QPushButton::clicked, projects,
                     [this] { editor_->showProjects(); });
    auto* openFile = startAction(QStringLiteral("Device থেকে Project খুলুন"), {},
                                 QStringLiteral("hs-start-open"), false, "file_open", list);
    QObject::connect(openFile, &QPushButton::clicked, openFile,
                     [this] { editor_->openProjectFile(); });
    // This list sets the order on screen, not the order of creation above: the photo card stands
    // before the restore card. When the restore card is hidden the layout closes the gap.
    for (QWidget* card : {static_cast<QWidget*>(fresh), static_cast<QWidget*>(overPhoto),
                          static_cast<QWidget*>(restoreCard_), static_cast<QWidget*>(projects),
                          static_cast<QWidget*>(openFile)})
        items->addWidget(card);
    items->addStretch(1);
    // Handed over after its layout is in place, as QScrollArea requires; a layout added later
    // would leave the contents unseen.
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    return page;
}

// Builds the drawing page from top to bottom: header, canvas, tool bar, step bar. It stores the
// widgets that refreshUi updates and needs a live editor_, which the canvas and tool bar keep by
// reference, so the editor must outlast them.
QWidget* HandSketchState::buildEditorPage() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("hs-editor-page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The shared tool header in its quiet look: back (to the start page), the tool's tile, the
    // title over the autosave line, undo and redo, the video guide and the menu; inside a
    // desktop tab also the minimise button.
    ToolHeaderBarConfig bar;
    bar.style = ToolHeaderBarStyle::quiet();
    bar.height = 52;
    bar.backTooltip = QStringLiteral("ফিরে যান");
    // Replaces the header's ordinary back, so the arrow returns to the start page directly and
    // doesn't go through the route's pop guard.
    bar.backAction = [this] { editor_->backToStart(); };
    // The tool's small green tile with the drawing icon.
    auto* tile = new QLabel();
    tile->setObjectName(QStringLiteral("hs-header-tile"));
    tile->setFixedSize(32, 32);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(namedFontIcon("draw", Qt::white, 18).pixmap(18, 18));
    tile->setStyleSheet(QStringLiteral("background:#103D32;border-radius:9px;"));
    bar.leading = tile;
    auto* titleArea = new QWidget();
    titleArea->setObjectName(QStringLiteral("hs-header-titles"));
    auto* titles = new QVBoxLayout(titleArea);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    auto* title = new QLabel(QString::fromUtf8(kTitle), titleArea);
    title->setStyleSheet(QStringLiteral("font-size:14px;font-weight:700;color:#0F1B2D;"));
    auto* statusRow = new QHBoxLayout();
    statusRow->setSpacing(3);
    auto* phone = new QLabel(titleArea);
    phone->setObjectName(QStringLiteral("hs-autosave-icon"));
    phone->setPixmap(namedFontIcon("phone_android", QColor(0x4A, 0x5A, 0x70), 12).pixmap(12, 12));
    status_ = new SketchStatusLine(titleArea);
    status_->setObjectName(QStringLiteral("hs-autosave"));
    status_->setStyleSheet(QStringLiteral("font-size:11px;color:#4A5A70;"));
    statusRow->addWidget(phone, 0, Qt::AlignVCenter);
    // The stretch gives the status line the width left beside its small icon; having an ignored
    // width hint, it would otherwise get next to nothing.
    statusRow->addWidget(status_, 1);
    titles->addStretch(1);
    titles->addWidget(title);
    titles->addLayout(statusRow);
    titles->addStretch(1);
    bar.titleWidget = titleArea;
    undo_ = iconButton("undo", QStringLiteral("Undo"), QStringLiteral("hs-undo"), nullptr);
    QObject::connect(undo_, &QPushButton::clicked, undo_, [this] { editor_->undo(); });
    redo_ = iconButton("redo", QStringLiteral("Redo"), QStringLiteral("hs-redo"), nullptr);
    QObject::connect(redo_, &QPushButton::clicked, redo_, [this] { editor_->redo(); });
    for (QPushButton* button : {undo_, redo_}) {
        // The header's squares: 40 wide with 12-pixel corners.
        button->setFixedSize(40, 40);
        button->setStyleSheet(QStringLiteral(
            "QPushButton{background:white;border:1px solid #E0E3DE;border-radius:12px;}"));
    }
    bar.trailing = {undo_, redo_};
    menu_ = new QMenu(page);
    // Its corners show what lies under them.
    menu_->setAttribute(Qt::WA_TranslucentBackground);
    // Takes away the window system's own frame, which would show as a rectangle around the rounded
    // card.
    menu_->setWindowFlags(menu_->windowFlags() | Qt::FramelessWindowHint);
    auto* menuStyle = new DestructiveMenuStyle();
    // QWidget::setStyle doesn't take ownership of the style. Parenting it to the menu frees the
    // two together and keeps the style alive for as long as the menu uses it.
    menuStyle->setParent(menu_);
    menu_->setStyle(menuStyle);
    // The entries in display order: label, object name, action. The object name also selects the
    // icon from the map below, so a new entry needs a line in both tables.
    const std::vector<std::tuple<QString, QString, std::function<void()>>> entries = {
        {QStringLiteral("Projects"), QStringLiteral("hs-header-projects"),
         [this] { editor_->showProjects(); }},
        {QStringLiteral("Reset"), QStringLiteral("hs-header-reset"),
         [this] { editor_->confirmReset(); }},
        {QStringLiteral("History"), QStringLiteral("hs-header-history"),
         [this] { editor_->showHistory(); }},
        {QStringLiteral("Layers"), QStringLiteral("hs-header-layers"),
         [this] { editor_->host().command("openObjectsPanel"); }},
        {QStringLiteral("Print/Save"), QStringLiteral("hs-header-export"),
         [this] { editor_->openPrintSave(); }},
        {QStringLiteral("কাগজের নকশার ছবি"), QStringLiteral("hs-header-photo"),
         [this] { editor_->openUnderlaySheet(); }},
        {QStringLiteral("সাহায্য"), QStringLiteral("hs-header-help"), [this] { showHelp(); }},
    };
    // Each entry leads with its icon in the dark green (the red of the destructive Reset) and
    // writes its label in bold ink.
    const std::map<QString, const char*> icons = {
        {QStringLiteral("hs-header-projects"), "folder_open"},
        {QStringLiteral("hs-header-reset"), "restart_alt"},
        {QStringLiteral("hs-header-history"), "history"},
        {QStringLiteral("hs-header-layers"), "layers"},
        {QStringLiteral("hs-header-export"), "print"},
        {QStringLiteral("hs-header-photo"), "photo_camera"},
        {QStringLiteral("hs-header-help"), "help_outline"},
    };
    QPalette menuPalette = menu_->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        menuPalette.setColor(role, QColor(0x0F, 0x1B, 0x2D));
    }
    menu_->setPalette(menuPalette);
    QFont entryFont = menu_->font();
    entryFont.setWeight(QFont::Bold);
    // Structured bindings copy nothing here, but connect takes its own copy of the action, so the
    // handlers stay valid after the local table is gone.
    for (const auto& [label, key, action] : entries) {
        QAction* item = menu_->addAction(label);
        item->setObjectName(key);
        // Recognised by its key, this entry gets the red twice: the property makes
        // DestructiveMenuStyle write the label in red, and the icon below is drawn in the same
        // colour.
        const bool destructive = key == QStringLiteral("hs-header-reset");
        if (destructive) item->setProperty("destructive", true);
        item->setFont(entryFont);
        // at() throws std::out_of_range for a key without an icon, so an entry left out of the map
        // fails when the page is built instead of showing a blank space.
        item->setIcon(namedFontIcon(icons.at(key),
                                    destructive ? QColor(0xDC, 0x26, 0x26) : QColor(0x10, 0x3D, 0x32),
                                    19));
        QObject::connect(item, &QAction::triggered, menu_, action);
    }
    bar.menuTooltip = QStringLiteral("মেনু");
    // The menu action must be part of the configuration before the header made from that
    // configuration exists. It therefore captures a shared, still empty pointer that is filled
    // just after construction, and as a QPointer it turns null if the header goes away.
    auto header = std::make_shared<QPointer<ToolHeaderBar>>();
    bar.menuAction = [this, header] {
        // Opened under the menu button.
        if (!*header || !(*header)->moreButton()) return;
        QWidget* more = (*header)->moreButton();
        // The point (0, height) is the button's lower left corner, so the menu opens flush beneath
        // it. popup() returns at once, and the chosen entry runs through its own connection.
        menu_->popup(more->mapToGlobal(QPoint(0, more->height())));
    };
    auto* headerBar = new ToolHeaderBar(std::move(bar), page);
    *header = headerBar;
    headerBar->setObjectName(QStringLiteral("hs-editor-header"));
    headerBar->setAttribute(Qt::WA_StyledBackground, true);
    headerBar->setStyleSheet(
        QStringLiteral("#hs-editor-header{background:white;border-bottom:1px solid #E0E3DE;}"));
    if (QLayout* headerRow = headerBar->layout()) headerRow->setContentsMargins(8, 0, 8, 0);
    column->addWidget(headerBar);

    canvas_ = new SketchCanvasView(*editor_, page);
    // The canvas is the one item of the column with a stretch factor, so it takes the height that
    // the header and the two bars leave.
    column->addWidget(canvas_, 1);
    toolBar_ = new SketchToolBar(*editor_, page);
    column->addWidget(toolBar_);

    auto* steps = new QWidget(page);
    steps->setObjectName(QStringLiteral("hs-step-bar"));
    steps->setAttribute(Qt::WA_StyledBackground, true);
    steps->setStyleSheet(
        QStringLiteral("#hs-step-bar{background:white;border-top:1px solid #E0E3DE;}"));
    auto* stepRow = new QHBoxLayout(steps);
    stepRow->setContentsMargins(8, 6, 8, 6);
    // Makes one button of the step bar. The highlighted form is green with white text and icon;
    // the plain form has a transparent ground, so the white bar shows through.
    auto step = [steps](const QString& label, const QString& key, bool highlighted,
                        const char* icon) {
        auto* button = new StepButton(label, steps);
        button->setObjectName(key);
        button->setIcon(
            namedFontIcon(icon, highlighted ? QColor(Qt::white) : QColor(0x0F, 0x1B, 0x2D), 20));
        button->setIconSize(QSize(20, 20));
        button->setFixedHeight(44);
        button->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:12px;"
                           "font-weight:700;}")
                .arg(highlighted ? QStringLiteral("#103D32") : QStringLiteral("transparent"),
                     highlighted ? QStringLiteral("white") : QStringLiteral("#0F1B2D")));
        return button;
    };
    auto* home = step(QStringLiteral("শুরু"), QStringLiteral("hs-step-home"), false, "home");
    QObject::connect(home, &QPushButton::clicked, home, [this] { editor_->backToStart(); });
    auto* plot = step(QStringLiteral("নতুন প্লট"), QStringLiteral("hs-step-new"), true, "add");
    QObject::connect(plot, &QPushButton::clicked, plot, [this] { editor_->startNewPlot(); });
    auto* exportStep =
        step(QStringLiteral("Print/Save"), QStringLiteral("hs-step-export"), false, "print");
    QObject::connect(exportStep, &QPushButton::clicked, exportStep,
                     [this] { editor_->openPrintSave(); });
    // Equal stretch factors and the buttons' ignored width hints divide the row into three equal
    // parts, whatever the length of the labels.
    for (QWidget* b : {home, plot, exportStep}) stepRow->addWidget(b, 1);
    column->addWidget(steps);
    // A toast rises above the tool bar and the step bar: the sketch's own messages never lie
    // over the buttons the user presses next.
    framework::keepMessagesClearOf(toolBar_);
    framework::keepMessagesClearOf(steps);

    // Registers a shortcut that works only while the keyboard focus is in the editor page or one
    // of its children, so these keys do nothing on the start page or in another part of the
    // window. The page owns the shortcut and is also the connection's context.
    auto shortcut = [page](const QKeySequence& keys, std::function<void()> action) {
        auto* s = new QShortcut(keys, page);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(s, &QShortcut::activated, page, std::move(action));
        return s;
    };
    for (const char* keys : {"Ctrl+Z", "Meta+Z"})
        shortcut(QKeySequence(keys), [this] { editor_->undo(); });
    for (const char* keys : {"Ctrl+Shift+Z", "Meta+Shift+Z", "Ctrl+Y"})
        shortcut(QKeySequence(keys), [this] { editor_->redo(); });
    // Kept as a member so that refreshUi can enable it just while a curve is being edited. At
    // other times it is disabled and Escape stays free for whatever else listens for it.
    escape_ = shortcut(QKeySequence(Qt::Key_Escape), [this] { editor_->cancelCurveEdit(); });
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are registered.
    // The tool is checked when the key is pressed: finishing a plot has a meaning only with the
    // plot tool, and with any other tool the key does nothing.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        shortcut(QKeySequence(key), [this] {
            if (editor_->document.tool == "plot") editor_->finishPlot();
        });
    return page;
}

// Copies the editor's state into both pages; it is the one place where the visible page is
// switched. It can be called at any time after construction, since it returns while the editor or
// the pages are absent. It reads the state anew and keeps none, so repeated calls do no harm.
void HandSketchState::refreshUi() {
    if (!pages_ || !editor_) return;
    // Any page name other than "start" shows the editor page.
    const bool onEditor = editor_->page != "start";
    pages_->setCurrentWidget(onEditor ? editorPage_ : startPage_);
    if (escape_) escape_->setEnabled(editor_->curveEdit.has_value());
    restoreCard_->setVisible(editor_->hasAutosave());
    status_->setStatus(q(editor_->saveStatus()));
    // An open curve edit makes undo available even with an empty undo stack, and blocks redo even
    // when there is something to redo. With an empty undo stack, two redo entries and a curve
    // open, undo is enabled and redo is not; once the curve edit ends, the two swap.
    undo_->setEnabled(!editor_->undoStack.empty() || editor_->curveEdit.has_value());
    redo_->setEnabled(!editor_->redoStack.empty() && !editor_->curveEdit.has_value());
    canvas_->refreshView();
    // Runs after the canvas has been refreshed and works on the canvas as the panel's parent
    // widget, so it needs both the editor's new state and an existing canvas.
    refreshSketchEditPanel(*editor_, canvas_);
    toolBar_->refresh();
}

// The texts of the help sheet in the order of work. Button names are put in by a small helper that
// adds the quotation marks, so they look alike in all the steps; when a button is renamed, its
// name here has to follow by hand.
QStringList HandSketchState::helpSteps() {
    const QString quote = QStringLiteral("\"");
    auto button = [&](const char* name) { return quote + QString::fromUtf8(name) + quote; };
    return {
        button("নতুন ড্রয়িং শুরু করুন") +
            QStringLiteral(" চাপুন। চাইলে কাগজের নকশার ছবি নিচে রেখে তার উপর আঁকুন।"),
        button("প্লট আঁকুন") +
            QStringLiteral(" দিয়ে জমির প্রতিটি কোণায় ট্যাপ করুন, প্রথম পয়েন্টে ট্যাপ করে বা ") +
            button("প্লট শেষ করুন") + QStringLiteral(" দিয়ে শেষ করুন।"),
        button("বাহুর মাপ") +
            QStringLiteral(" দিয়ে বাহুতে ট্যাপ করে নকশায় লেখা মাপ বসান (′ ″ / লিংক / মিটার)।"),
        button("কর্ণ") + QStringLiteral(" দিয়ে দুই বিপরীত কোণায় ট্যাপ করে কর্ণের মাপ দিন।"),
        button("মাপ অনুযায়ী আঁকুন") +
            QStringLiteral(" চাপলে লেখা মাপ থেকে সঠিক আকৃতি ও ক্ষেত্রফল বের হবে; ") + button("তুলনা") +
            QStringLiteral(" দিয়ে হাতের নকশার সাথে মিলিয়ে দেখুন।"),
        QStringLiteral("হ্যাচ, রং, কোণার নাম, উত্তর দিক ও চিহ্ন দিয়ে নকশা সাজান।"),
        QStringLiteral("শেষে ") + button("Print/Save") +
            QStringLiteral(" থেকে রিপোর্ট পাতা, ছবি, SVG, DXF বা Print Desk বেছে নিন।"),
    };
}

void HandSketchState::showHelp() {
    showHowToSheet(screen(), helpSteps(), QStringLiteral("কীভাবে আঁকবেন"));
}

// Shows the history counts and four actions. The buttons don't act on the editor: each closes the
// sheet with a word ("undo", "redo", "save" or "projects"), and the work is left to whoever opened
// the sheet. The counts are read once while building, which is enough because an action also
// closes the sheet.
QWidget* HandSketchState::historyBody(QWidget* parent, std::function<void(std::any)> close) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    auto* card = new QWidget(body);
    card->setObjectName(QStringLiteral("hs-history-card"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral(
        "#hs-history-card{background:#F3F7F5;border:1px solid #E0E3DE;border-radius:14px;}"));
    auto* cardColumn = new QVBoxLayout(card);
    auto* headRow = new QHBoxLayout();
    auto* sign = new QLabel(card);
    sign->setObjectName(QStringLiteral("hs-history-icon"));
    sign->setPixmap(namedFontIcon("history", QColor(0x10, 0x3D, 0x32), 20).pixmap(20, 20));
    auto* counts = new QLabel(q(editor_->historySummary()), card);
    counts->setObjectName(QStringLiteral("hs-history-counts"));
    counts->setStyleSheet(QStringLiteral("font-size:15px;font-weight:700;"));
    headRow->addWidget(sign);
    headRow->addWidget(counts, 1);
    cardColumn->addLayout(headRow);
    auto* note = new QLabel(
        QStringLiteral("প্রতিটি drawing action device-এ সঙ্গে সঙ্গে থাকে এবং বর্তমান Project এই "
                       "কম্পিউটারের Project তালিকায় update হয়।"),
        card);
    note->setWordWrap(true);
    cardColumn->addWidget(note);
    column->addWidget(card);
    // The four buttons wrap onto a second line on a narrow sheet.
    auto* rowHolder = new QWidget(body);
    auto* row = new kit::WrapLayout(rowHolder, 8, 8, Qt::AlignLeft);
    row->setContentsMargins(0, 0, 0, 0);
    // The result is wrapped as std::string on purpose. A bare literal would be stored in the
    // std::any as const char*, and an any_cast to std::string on the receiving side would then
    // fail.
    auto closeWith = [close](const char* result) {
        return [close, result] { close(std::string(result)); };
    };
    // With nothing to undo, the button gets an empty function instead of an action, so it can't
    // close the sheet with "undo". Redo below follows the same rule with its own stack.
    row->addWidget(
        makeSheetButton(QStringLiteral("Undo"),
                        editor_->undoStack.empty() ? std::function<void()>() : closeWith("undo"),
                        QStringLiteral("hs-history-undo"), rowHolder));
    row->addWidget(
        makeSheetButton(QStringLiteral("Redo"),
                        editor_->redoStack.empty() ? std::function<void()>() : closeWith("redo"),
                        QStringLiteral("hs-history-redo"), rowHolder));
    row->addWidget(makeSheetButton(QStringLiteral("এখন Save"), closeWith("save"),
                                   QStringLiteral("hs-history-save"), rowHolder));
    row->addWidget(makeSheetButton(QStringLiteral("Projects"), closeWith("projects"),
                                   QStringLiteral("hs-history-projects"), rowHolder));
    column->addWidget(rowHolder);
    column->addStretch(1);
    return body;
}

// Offers three ways out of a reset and does none of the work itself. Cancel closes with an empty
// std::any, the other two with the strings "backup" and "reset", so the receiver must test for a
// value before casting, and dropping the empty case would turn a cancel into a failed cast.
QWidget* HandSketchState::resetBody(QWidget* parent, std::function<void(std::any)> close) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    auto* warning = new QWidget(body);
    warning->setObjectName(QStringLiteral("hs-reset-warning"));
    warning->setAttribute(Qt::WA_StyledBackground, true);
    warning->setStyleSheet(QStringLiteral(
        "#hs-reset-warning{background:#FEF2F2;border:1px solid #FECACA;border-radius:14px;}"));
    auto* warningColumn = new QVBoxLayout(warning);
    auto* headRow = new QHBoxLayout();
    auto* sign = new QLabel(warning);
    sign->setObjectName(QStringLiteral("hs-reset-warning-icon"));
    sign->setPixmap(namedFontIcon("warning", QColor(0xDC, 0x26, 0x26), 20).pixmap(20, 20));
    auto* head = new QLabel(QStringLiteral("বর্তমান canvas খালি হবে"), warning);
    head->setStyleSheet(QStringLiteral("color:#B91C1C;font-weight:700;"));
    headRow->addWidget(sign);
    headRow->addWidget(head, 1);
    auto* text = new QLabel(QStringLiteral("Project তালিকায় copy থাকলেও গুরুত্বপূর্ণ Project "
                                           "device-এ রেখে Reset করা সবচেয়ে নিরাপদ।"),
                            warning);
    text->setWordWrap(true);
    warningColumn->addLayout(headRow);
    warningColumn->addWidget(text);
    column->addWidget(warning);
    column->addWidget(makeSheetButton(
        QStringLiteral("বাতিল"), [close] { close(std::any()); }, QStringLiteral("hs-reset-cancel"),
        body));
    column->addWidget(makeSheetButton(
        QStringLiteral("Backup নিয়ে Reset"), [close] { close(std::string("backup")); },
        QStringLiteral("hs-reset-backup"), body, "file_download"));
    column->addWidget(makeSheetPrimaryButton(
        QStringLiteral("Reset"), [close] { close(std::string("reset")); },
        QStringLiteral("hs-reset-ok"), true, body));
    column->addStretch(1);
    return body;
}

// Lists the drawing's objects, grouped by kind, with a row of controls for each. Changes go to the
// editor at once, without a draft, and the sheet is then rebuilt from the editor's new state.
QWidget* HandSketchState::objectsBody(QWidget* parent, std::function<void()> rebuild) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    // Wraps an action so that the sheet is rebuilt after it. The order matters: rebuilding first
    // would show the old state. The rebuild also renews the indexes held by the row handlers,
    // which a move makes out of date.
    auto after = [rebuild](std::function<void()> action) {
        return [rebuild, action] {
            action();
            if (rebuild) rebuild();
        };
    };
    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    top->addWidget(makeSheetButton(QStringLiteral("সব দেখান"),
                                   after([this] { editor_->showAllObjects(); }),
                                   QStringLiteral("hs-objects-show-all"), body));
    top->addWidget(makeSheetButton(QStringLiteral("সব Unlock"),
                                   after([this] { editor_->unlockAllObjects(); }),
                                   QStringLiteral("hs-objects-unlock-all"), body));
    column->addLayout(top);
    bool any = false;
    // The kinds are the names by which the editor looks its objects up, and an object is addressed
    // by its kind and its index within that kind. The order of this list is the order of the
    // groups on the sheet.
    for (const char* kindText : {"plot", "line", "dim", "text", "mark"}) {
        const std::string kind = kindText;
        const int count = editor_->objectCount(kind);
        for (int i = 0; i < count; ++i) {
            any = true;
            // Kind and index make the name unique: the first plot's row is "hs-object-plot-0", and
            // its lock button "hs-object-plot-0-lock". The name belongs to the position, not the
            // object, so after a move it stands for a different one.
            const QString key = QStringLiteral("hs-object-%1-%2").arg(q(kind)).arg(i);
            auto* row = new QHBoxLayout();
            // One line: a long name is cut with an ellipsis and shown whole in the tooltip.
            const QString name = q(editor_->objectLabel(kind, i));
            auto* label = new QPushButton(body);
            label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 300));
            label->setToolTip(name);
            label->setObjectName(key);
            label->setFlat(true);
            label->setStyleSheet(QStringLiteral("text-align:left;"));
            // Closes the sheet before opening the object's menu, so that the menu isn't stacked on
            // top of the list. Kind and index are captured by value because the loop variables are
            // gone by the time of the click. The last member is -1 here since the whole object is
            // chosen from the list.
            QObject::connect(label, &QPushButton::clicked, label, [this, kind, i] {
                if (auto* navigator = framework::Navigator::maybeOf(screen())) navigator->pop();
                if (editor_->host().objectMenu) editor_->host().objectMenu({kind, i, -1});
            });
            const bool visible = editor_->objectVisible(kind, i);
            const bool locked = editor_->objectLocked(kind, i);
            // Slate for what is shown and open, grey for what is hidden, amber for a lock.
            const QColor slate(0x64, 0x74, 0x8B), grey(0xA0, 0xAB, 0xBB), amber(0xB4, 0x53, 0x09);
            // A flat icon button for the rows. Inside this loop it hides the function of the same
            // name at the top, which makes the bordered 42-pixel square for the headers.
            const auto iconButton = [body](const char* icon, const QColor& colour,
                                           const QString& tip) {
                auto* button = new QPushButton(body);
                button->setIcon(namedFontIcon(icon, colour, 20));
                button->setIconSize(QSize(20, 20));
                button->setToolTip(tip);
                button->setAccessibleName(tip);
                button->setFlat(true);
                return button;
            };
            auto* eye = iconButton(visible ? "visibility" : "visibility_off",
                                   visible ? slate : grey, QStringLiteral("Show/Hide"));
            eye->setObjectName(key + QStringLiteral("-visible"));
            QObject::connect(eye, &QPushButton::clicked, eye,
                             after([this, kind, i] { editor_->toggleObjectVisible(kind, i); }));
            auto* lock = iconButton(locked ? "lock" : "lock_open", locked ? amber : slate,
                                    QStringLiteral("Lock"));
            lock->setObjectName(key + QStringLiteral("-lock"));
            QObject::connect(lock, &QPushButton::clicked, lock,
                             after([this, kind, i] { editor_->toggleObjectLocked(kind, i); }));
            auto* up = iconButton("arrow_upward", slate, QStringLiteral("উপরে"));
            up->setText(QStringLiteral("উপরে"));
            up->setObjectName(key + QStringLiteral("-up"));
            // Up means a higher index, so the last object of a kind can't go further. With three
            // objects, index 2 has up disabled and index 0 has down disabled; a single object has
            // both disabled. Moves stay within one kind.
            up->setEnabled(i < count - 1);
            QObject::connect(up, &QPushButton::clicked, up,
                             after([this, kind, i] { editor_->moveObject(kind, i, 1); }));
            auto* down = iconButton("arrow_downward", slate, QStringLiteral("নিচে"));
            down->setText(QStringLiteral("নিচে"));
            down->setObjectName(key + QStringLiteral("-down"));
            down->setEnabled(i > 0);
            QObject::connect(down, &QPushButton::clicked, down,
                             after([this, kind, i] { editor_->moveObject(kind, i, -1); }));
            row->addWidget(label, 1);
            for (QWidget* w : {eye, lock, up, down}) row->addWidget(w);
            column->addLayout(row);
        }
    }
    // Shown only when all five kinds are empty; without it the sheet would hold nothing below the
    // two buttons.
    if (!any) {
        auto* none = new QLabel(QStringLiteral("কোনো বস্তু নেই"), body);
        none->setObjectName(QStringLiteral("hs-objects-empty"));
        column->addWidget(none);
    }
    column->addStretch(1);
    return body;
}

// Edits the drawing aids on a draft. Switches and chips change the draft and rebuild the sheet;
// the document is touched only by the apply button, so closing the sheet any other way leaves the
// drawing as it was.
QWidget* HandSketchState::aidsBody(QWidget* parent, std::function<void()> rebuild,
                                   std::function<void(std::any)> close) {
    // A shared copy of the pointer, captured by the handlers below. They keep working on the draft
    // this sheet was built from, even if aidsDraft_ is later pointed at a new one.
    auto draft = aidsDraft_;
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    // One table drives both the status chips and the switches. The member pointer names the
    // setting, so reading and writing go through the same entry and can't drift apart. A null chip
    // text marks a setting that has a switch but no status chip, as with showing the grid.
    struct Flag {
        const char* chip;
        const char* row;
        bool DrawingAids::*field;
    };
    const std::vector<Flag> flags = {{"Point snap", "Point snap", &DrawingAids::point},
                                     {"Edge snap", "Edge snap", &DrawingAids::edge},
                                     {"Grid snap", "Grid snap", &DrawingAids::grid},
                                     {nullptr, "Grid দেখান", &DrawingAids::showGrid},
                                     {"Angle", "Angle snap", &DrawingAids::angle},
                                     {"Ortho", "Ortho 90°", &DrawingAids::ortho}};
    // The status chips wrap onto a second line on a narrow sheet.
    auto* statusRow = new QWidget(body);
    auto* status = new kit::WrapLayout(statusRow, 6, 6, Qt::AlignLeft);
    status->setContentsMargins(0, 0, 0, 0);
    for (const auto& flag : flags) {
        if (!flag.chip) continue;
        // Reads the draft, not the document, so a chip shows the choice just made although it
        // hasn't been applied yet.
        const bool on = draft->aids.*flag.field;
        auto* chip = new QLabel(QString::fromUtf8(flag.chip), statusRow);
        chip->setObjectName(QStringLiteral("hs-aids-status-") + QString::fromUtf8(flag.chip));
        chip->setEnabled(on);
        chip->setStyleSheet(
            on ? QStringLiteral("color:#103D32;border:1px solid #103D32;"
                                "background:#E7F3EC;border-radius:8px;padding:3px 8px;")
               : QStringLiteral("color:#8B98AC;border:1px solid #D5DAD3;"
                                "border-radius:8px;padding:3px 8px;"));
        status->addWidget(chip);
    }
    column->addWidget(statusRow);
    for (const auto& flag : flags) {
        const auto field = flag.field;
        column->addWidget(makeSketchSwitchRow(
            QString::fromUtf8(flag.row), draft->aids.*field,
            [draft, field, rebuild](bool value) {
                // Stores the value before rebuilding, because the rebuilt body reads the draft
                // again; that is how the status chip above changes along with the switch.
                draft->aids.*field = value;
                rebuild();
            },
            false, body));
    }
    column->addWidget(makeSketchOptionChips(
        QStringLiteral("Drawing unit"),
        {{"feet", QStringLiteral("Feet")},
         {"meter", QStringLiteral("Meter")},
         {"inch", QStringLiteral("Inch")}},
        draft->unit,
        [draft, rebuild](const std::string& unit) {
            draft->unit = unit;
            rebuild();
        },
        body));
    SketchTextFieldOptions grid;
    grid.label = QStringLiteral("Grid spacing");
    grid.numeric = true;
    grid.key = QStringLiteral("hs-aids-grid");
    // Typing updates the draft but doesn't rebuild the sheet, since a rebuild would replace the
    // field under the cursor at each key. The text kept in the draft refills the field when
    // another control causes a rebuild.
    grid.onChanged = [draft](const QString& text) { draft->gridText = text.toStdString(); };
    column->addWidget(makeSketchTextField(q(draft->gridText), grid, body));
    std::vector<std::pair<std::string, QString>> steps;
    // The chips work with text keys: 15 gives the key "15" and the label "15°". The current step
    // is turned into text in the same way, so it matches its chip; a step outside this list would
    // match none.
    for (int step : {5, 10, 15, 30, 45})
        steps.emplace_back(std::to_string(step), QString::number(step) + QStringLiteral("°"));
    column->addWidget(makeSketchOptionChips(
        QStringLiteral("Angle step"), steps, std::to_string(draft->aids.angleStep),
        [draft, rebuild](const std::string& step) {
            // The text comes from the keys built above, which are plain decimal numbers, so
            // std::stoi has no bad input to throw on.
            draft->aids.angleStep = std::stoi(step);
            rebuild();
        },
        body));
    auto* note = new QLabel(QStringLiteral("Point snap সর্বোচ্চ অগ্রাধিকার পাবে। Ortho চালু থাকলে "
                                           "Angle step-এর বদলে 90° ব্যবহৃত হবে।"),
                            body);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addWidget(makeSheetPrimaryButton(
        QStringLiteral("প্রয়োগ করুন"),
        [this, draft, close] {
            // The one place where the draft reaches the document. The grid spacing is passed as
            // typed text, so reading and judging the number is left to the editor. The sheet
            // closes afterwards with true, unlike a dismissal, which brings no such value.
            editor_->applyDrawingAids(draft->aids, draft->unit, draft->gridText);
            close(true);
        },
        QStringLiteral("hs-aids-ok"), false, body));
    column->addStretch(1);
    return body;
}

// Asks for the next point by numbers. If the drawing has an anchor, the two fields mean distance
// and angle from it; if not, they are the X and Y of a first point. The anchor is read once when
// the sheet is built, and that same value decides the labels, the default values and the
// calculation.
QWidget* HandSketchState::precisionBody(QWidget* parent, std::function<void(std::any)> close) {
    const auto anchor = editor_->drawAnchor();
    const QString unit = q(editor_->document.unit);
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    QString intro;
    if (anchor)
        intro = QStringLiteral("বর্তমান point: X %1, Y %2 · %3")
                    .arg(QString::fromStdString(toStringAsFixed(anchor->x, 2)),
                         QString::fromStdString(toStringAsFixed(anchor->y, 2)))
                    .arg(unit);
    else
        intro = QStringLiteral("প্রথম point-এর coordinate দিন · ") + unit;
    auto* text = new QLabel(intro, body);
    text->setObjectName(QStringLiteral("hs-precision-intro"));
    column->addWidget(text);
    SketchTextFieldOptions first;
    first.label = anchor ? QStringLiteral("দূরত্ব (") + unit + QStringLiteral(")")
                         : QStringLiteral("X coordinate");
    first.numeric = true;
    // A distance has no sign, so the first field accepts one only when it stands for a coordinate.
    // The second field accepts a sign in both cases, as an angle and a Y coordinate can each be
    // negative.
    first.signedNumber = !anchor;
    first.key = QStringLiteral("hs-precision-a");
    SketchTextFieldOptions second;
    second.label = anchor ? QStringLiteral("কোণ") : QStringLiteral("Y coordinate");
    second.numeric = true;
    second.signedNumber = true;
    second.key = QStringLiteral("hs-precision-b");
    auto* row = new QHBoxLayout();
    // Both starting texts are usable numbers, so pressing the button at once gives a point:
    // distance 100 at angle 0 with an anchor, or the origin without one.
    auto* a =
        makeSketchTextField(anchor ? QStringLiteral("100") : QStringLiteral("0"), first, body);
    auto* b = makeSketchTextField(QStringLiteral("0"), second, body);
    row->addWidget(a);
    row->addWidget(b);
    column->addLayout(row);
    // The handler outlives this function and can't count on the fields still being there, so it
    // holds them through pointers that turn null when a field is destroyed.
    QPointer<QLineEdit> fa(a), fb(b);
    column->addWidget(makeSheetPrimaryButton(
        QStringLiteral("Point দিন"),
        [this, anchor, fa, fb, close] {
            if (!fa || !fb) return;
            // The result is either a point or a message. A message is shown and the sheet stays
            // open with the typed texts intact, so the user can correct them; only a point closes
            // it.
            const auto point = SketchEditor::precisionPoint(anchor, fa->text().toStdString(),
                                                            fb->text().toStdString());
            if (const auto* message = std::get_if<std::string>(&point)) {
                editor_->notify(*message);
                return;
            }
            // Closes with a Vec2 inside the std::any, so the receiver has to cast to exactly that
            // type.
            close(std::get<Vec2>(point));
        },
        QStringLiteral("hs-precision-ok"), false, body));
    column->addStretch(1);
    return body;
}

// The widget itself holds no logic: it moves the store into a new HandSketchState and hands that
// state to the framework's screen, which owns it from then on.
HandSketchScreen::HandSketchScreen(QWidget* parent, HandSketchStore store)
    : framework::Screen(std::make_unique<HandSketchState>(std::move(store)), parent) {}

}  // namespace quillmark::sketch
