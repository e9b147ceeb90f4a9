/*
 * Covers the life of the symbol legend's rows, from defaults through editing to the stored legend.
 * legendEditorRows picks the stored rows or the project's defaults, showLegendEditor lets the user
 * change a working copy, and applyLegendRows writes the answer into the legend. The editor has
 * three outcomes: no answer when it is dismissed, an empty list when the card is dropped, and
 * otherwise at least one row. The rest places a new card, steps and prints its scale, and offers
 * the menu of card actions.
 */
#include "tools/sheet_common/sheet_legend_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_style.h"
#include "tools/sheet_common/sheet_annotations.h"
#include "tools/sheet_common/sheet_painter.h"
#include "tools/sheet_common/sheet_qt_text.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {}  // namespace

// Sheets without an image are left out. If none has one, two stock rows stand in, so the editor
// does not open empty.
std::vector<SymbolLegendItem> defaultRescalerLegendRows(const SheetProject& project) {
    std::vector<SymbolLegendItem> rows;
    for (const SheetLayer& map : project.maps) {
        if (map.source) rows.push_back({map.name, map.color});
    }
    if (rows.empty()) rows = {{"আর এস", 0xFF2563EBu}, {"সি এস", 0xFFEF4444u}};
    return rows;
}

std::vector<SymbolLegendItem> defaultSpliceLegendRows(const SpliceProject& project) {
    std::vector<SymbolLegendItem> rows;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (!sheet.source) continue;
        // The number comes from the rows made so far, not from the sheet's place in the project.
        // With images only on the first and third sheets the rows are still শিট ১ and শিট ২.
        rows.push_back(
            {"শিট " + bengaliIntegerText(static_cast<std::int64_t>(rows.size()) + 1), sheet.color});
    }
    if (rows.empty()) rows = {{"শিট ১", 0xFFEF4444u}, {"শিট ২", 0xFF2563EBu}};
    return rows;
}

// Defaults count only while the legend has no items; once it has some, later changes to the
// sheets' names or colours do not reach the editor.
std::vector<SymbolLegendItem> legendEditorRows(const SymbolLegend& legend,
                                               std::vector<SymbolLegendItem> defaults) {
    return legend.items.empty() ? std::move(defaults) : legend.items;
}

bool applyLegendRows(SymbolLegend& legend, const std::vector<SymbolLegendItem>& rows,
                     SheetPoint freshPosition) {
    // An empty list means the card is dropped: the whole legend goes back to its initial state,
    // position included, and false tells the caller that there is no card.
    if (rows.empty()) {
        legend = SymbolLegend{};
        return false;
    }
    // Asked before the fields below are overwritten, because the answer must describe the legend
    // as it was. A card already shown keeps its place; one that was not shown moves to
    // `freshPosition`.
    const bool wasShown = legend.isShown();
    legend.items = rows;
    legend.visible = true;
    // Every applied edit makes the card unconfirmed again, even when only a name or colour
    // changed.
    legend.confirmed = false;
    if (!wasShown) legend.position = freshPosition;
    return true;
}

SheetPoint freshLegendPosition(double canvasWidth, double canvasHeight, SheetPoint pan,
                               double zoom) {
    // Takes a point halfway across and 40% down the canvas, so 1000 by 500 gives (500, 200) on
    // screen. The 80 and 50 below are subtracted after the conversion, in world units, so their
    // size on screen follows the zoom.
    const SheetPoint at = screenToWorld({0.5 * canvasWidth, 0.4 * canvasHeight}, pan, zoom);
    return {at.x - 80, at.y - 50};
}

// At either limit a further step leaves the scale where it is.
double steppedLegendScale(double scale, bool larger) {
    return std::clamp(scale + (larger ? kLegendScaleStep : -kLegendScaleStep), kLegendScaleMin,
                      kLegendScaleMax);
}

// Rounding matters: 1.15 * 100 comes out just under 115 in floating point, and plain truncation
// would show 114.
std::string legendScaleText(double scale) {
    return bengaliIntegerText(static_cast<std::int64_t>(std::lround(scale * 100))) + "%";
}

QWidget* symbolLegendMenu() {
    struct Row {
        const char* key;
        const char* icon;
        const char* title;
        const char* text;
    };
    // Each `key` is both the menu's answer and part of the widget keys, so renaming one also
    // changes what callers of showLegendMenu receive.
    static const Row rows[] = {
        {"edit", "edit_note", "তৈরি / Edit", "Layer-এর জরিপের নাম ও color"},
        {"move", "open_with", "কার্ড Move", "Canvas-এর যেকোনো জায়গায় বসান"},
        {"toggle", "visibility", "Show / Hide", "Card সাময়িক দেখান বা লুকান"},
        {"delete", "delete", "Delete", "সাংকেতিক card মুছে দিন"},
    };
    auto* body = new QWidget();
    framework::setKey(body, QStringLiteral("legend-menu"));
    auto* column = new QVBoxLayout(body);
    for (const Row& row : rows) {
        // The indigo glyph before the title, its subtitle small and grey below it.
        auto* button = dialogAnswerButton(QString(), std::any(std::string(row.key)));
        // The button's own text is empty, as its labels carry the words, so assistive tools need
        // the name set here.
        button->setAccessibleName(u(row.title));
        button->setProperty("iconName", QString::fromLatin1(row.icon));
        // Selected by type, so the labels inside keep no padding of their own.
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; }"));
        auto* line = new QHBoxLayout(button);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(12);
        auto* glyph = new QLabel();
        glyph->setPixmap(namedFontIcon(row.icon, kit::kIndigo, 22).pixmap(22, 22));
        glyph->setFixedSize(24, 24);
        line->addWidget(glyph);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        auto* title = new QLabel(u(row.title));
        title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600; color: #0F1B2D;"));
        framework::setKey(title, QStringLiteral("legend-menu-%1-title").arg(u(row.key)));
        texts->addWidget(title);
        auto* subtitle = new QLabel(u(row.text));
        subtitle->setStyleSheet(QStringLiteral("font-size: 12pt; color: #64748B;"));
        framework::setKey(subtitle, QStringLiteral("legend-menu-%1-subtitle").arg(u(row.key)));
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        // Clicks on the labels pass through to the button beneath, which would otherwise miss
        // them.
        for (QLabel* label : {glyph, title, subtitle}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The button grows with its lines: a push button does not ask its layout.
        line->setSizeConstraint(QLayout::SetMinimumSize);
        framework::setKey(button, QStringLiteral("legend-menu-") + u(row.key));
        column->addWidget(button);
    }
    return body;
}

framework::Future<std::optional<std::string>> showLegendMenu(QWidget* context) {
    auto builder = [](QWidget*) -> QWidget* { return symbolLegendMenu(); };
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("legend-menu-sheet");
    return framework::showAppBottomSheet(context, builder, options)
        .then([](const std::any& answer) -> std::optional<std::string> {
            // The cast needs the exact type, which is why the menu wraps its keys in std::string
            // and not as character pointers. Closing the sheet without such an answer gives none.
            if (const auto* key = std::any_cast<std::string>(&answer)) return *key;
            return std::nullopt;
        });
}

namespace {

// One line of the open editor: its colour, its name as typed, and whether it is ticked.
struct SymbolLegendRow {
    std::uint32_t color = kDefaultLegendColour;
    std::string name;
    bool selected = true;
};

// The editor's working copy. The dialog's handlers share it, and the caller's legend is not
// touched until an answer is applied.
struct EditorModel {
    std::vector<SymbolLegendRow> rows;
};

}  // namespace

framework::Future<std::optional<std::vector<SymbolLegendItem>>> showLegendEditor(
    QWidget* context, std::vector<SymbolLegendItem> rows, LegendColourChoice chooseColour) {
    // Held by shared pointer because the builder and the widgets' handlers still use it after this
    // function has returned its future.
    auto model = std::make_shared<EditorModel>();
    for (SymbolLegendItem& item : rows) {
        model->rows.push_back({item.color, std::move(item.name), true});
    }
    auto builder = [model, chooseColour](QWidget*) -> QWidget* {
        auto* holder = new QWidget();
        framework::setKey(holder, QStringLiteral("legend-editor"));
        auto* outer = new QVBoxLayout(holder);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* header = new QHBoxLayout();
        auto* count = new QLabel();
        count->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 600;"));
        framework::setKey(count, QStringLiteral("legend-editor-count"));
        header->addWidget(count, 1);
        auto* add = new QPushButton(u("নতুন"));
        add->setIcon(namedFontIcon("add", kit::kIndigo, 18));
        add->setProperty("iconName", QStringLiteral("add"));
        framework::setKey(add, QStringLiteral("legend-editor-add"));
        header->addWidget(add);
        column->addLayout(header);
        auto* list = new QWidget();
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);

        // Created empty and filled below, so that the buttons it makes can call it again.
        auto rebuild = std::make_shared<std::function<void()>>();
        // Kept apart from the rebuild so that ticking a box refreshes the count without replacing
        // the row widgets.
        auto updateCount = [model, count] {
            const auto ticked = std::count_if(model->rows.begin(), model->rows.end(),
                                              [](const SymbolLegendRow& r) { return r.selected; });
            count->setText(QString::fromStdString(bengaliIntegerText(ticked)) + u("টি সাংকেতিক"));
        };
        // The function holds itself only weakly; the rows' buttons keep it alive.
        std::weak_ptr<std::function<void()>> weakRebuild = rebuild;
        *rebuild = [model, listColumn, updateCount, weakRebuild, list, chooseColour] {
            const std::shared_ptr<std::function<void()>> rebuild = weakRebuild.lock();
            if (!rebuild) return;
            // takeAt hands over the layout item but does not delete its widget, so both are
            // disposed of here. The widget goes by deleteLater because a rebuild can run inside
            // the click of a button in that very row, and deleting it at once would destroy the
            // sender during its own signal.
            while (QLayoutItem* item = listColumn->takeAt(0)) {
                if (QWidget* w = item->widget()) w->deleteLater();
                delete item;
            }
            // The handlers below capture the index `i`, so whatever adds or removes a row must
            // rebuild the list; otherwise they would address the wrong row.
            for (std::size_t i = 0; i < model->rows.size(); ++i) {
                // One bordered box per line.
                auto* row = new QWidget();
                const QString rowKey = QStringLiteral("legend-editor-row-%1").arg(i);
                framework::setKey(row, rowKey);
                // Lets a plain QWidget paint the box from its style sheet. The id selector below
                // keeps the border off the row's child widgets.
                row->setAttribute(Qt::WA_StyledBackground);
                row->setStyleSheet(QStringLiteral("#%1 { border: 1px solid #E0E3DE; "
                                                  "border-radius: 10px; }")
                                       .arg(rowKey));
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(8, 4, 4, 4);
                auto* include = new QCheckBox();
                framework::setKey(include, QStringLiteral("legend-editor-include-%1").arg(i));
                // Set before the signal is connected, so filling in the stored state does not run
                // the handler.
                include->setChecked(model->rows[i].selected);
                QObject::connect(include, &QCheckBox::toggled, include,
                                 [model, i, updateCount](bool on) {
                                     model->rows[i].selected = on;
                                     updateCount();
                                 });
                auto* name = new QLineEdit(QString::fromStdString(model->rows[i].name));
                framework::setKey(name, QStringLiteral("legend-editor-name-%1").arg(i));
                name->setFrame(false);
                // Borderless also under the dialog theme's field style and its focus ring.
                name->setStyleSheet(
                    QStringLiteral("QLineEdit, QLineEdit:focus { border: none; "
                                   "background: transparent; }"));
                // Typing goes straight to the model without a rebuild, which would replace the
                // field and lose the cursor. It also means that names typed so far survive a
                // rebuild caused by another button.
                QObject::connect(
                    name, &QLineEdit::textChanged, name,
                    [model, i](const QString& text) { model->rows[i].name = text.toStdString(); });
                auto* swatch = new QPushButton();
                framework::setKey(swatch, QStringLiteral("legend-editor-colour-%1").arg(i));
                swatch->setFixedSize(30, 30);
                // QColor::name() leaves out the alpha, so 0xFF2563EB shows as #2563eb and a
                // translucent colour looks opaque here; the model keeps the full value.
                swatch->setStyleSheet(
                    QStringLiteral(
                        "background: %1; border-radius: 15px; border: 1px solid #CBD5E1; "
                        "min-width: 28px; max-width: 28px; min-height: 28px; max-height: 28px; "
                        "padding: 0;")
                        .arg(QColor::fromRgba(model->rows[i].color).name()));
                QObject::connect(
                    swatch, &QPushButton::clicked, swatch, [model, i, rebuild, list, chooseColour] {
                        // The colour arrives later, when the editor may already be closed. The
                        // guarded pointer turns null once the list is destroyed.
                        QPointer<QWidget> alive(list);
                        chooseColour(list, model->rows[i].color)
                            .then(
                                [model, i, rebuild, alive](const std::optional<std::uint32_t>& c) {
                                    // No choice leaves the row as it was. The rebuild uses the
                                    // list's layout through a raw pointer, so it must not run
                                    // after the list has gone.
                                    if (!c || !alive || i >= model->rows.size()) return;
                                    model->rows[i].color = *c;
                                    (*rebuild)();
                                });
                    });
                auto* remove = new QPushButton();
                remove->setIcon(namedFontIcon("delete", QColor(0xDC, 0x26, 0x26), 20));
                remove->setIconSize(QSize(20, 20));
                remove->setProperty("iconName", QStringLiteral("delete"));
                remove->setToolTip(u("মুছুন"));
                remove->setAccessibleName(u("মুছুন"));
                remove->setFlat(true);
                framework::setKey(remove, QStringLiteral("legend-editor-remove-%1").arg(i));
                QObject::connect(remove, &QPushButton::clicked, remove, [model, i, rebuild] {
                    // The rows after the removed one move down by one, and the rebuild gives them
                    // their new indices: removing row 1 of rows 0 to 2 turns the old row 2 into
                    // row 1.
                    if (i < model->rows.size()) {
                        model->rows.erase(model->rows.begin() + static_cast<std::ptrdiff_t>(i));
                    }
                    (*rebuild)();
                });
                line->addWidget(include);
                line->addWidget(name, 1);
                line->addWidget(swatch);
                line->addWidget(remove);
                listColumn->addWidget(row);
            }
            updateCount();
        };
        (*rebuild)();
        // This handler holds the rebuild function strongly, so it stays alive with the button even
        // when the list has no rows left.
        QObject::connect(add, &QPushButton::clicked, add, [model, rebuild] {
            model->rows.push_back({kDefaultLegendColour, "নতুন জরিপ", true});
            (*rebuild)();
        });

        auto* note =
            new NoteBox(u("Apply করার পর canvas-এ card drag করে চূড়ান্ত অবস্থান Confirm করুন।"));
        framework::setKey(note, QStringLiteral("legend-editor-note"));
        column->addWidget(note);

        // Answers with an empty list, which applyLegendRows takes as the order to clear the
        // legend; dismissing the dialog gives no answer instead.
        auto* drop =
            dialogAnswerButton(u("কার্ড বাদ দিন"), std::any(std::vector<SymbolLegendItem>{}));
        framework::setKey(drop, QStringLiteral("legend-editor-drop"));
        auto* apply =
            dialogButton(u("Apply ও অবস্থান দিন"), DialogButtonKind::filled, [model, holder] {
                std::vector<SymbolLegendItem> answer;
                for (const SymbolLegendRow& row : model->rows) {
                    if (!row.selected) continue;
                    // A name of spaces only becomes empty after trimming and gets the stock name,
                    // so no row is answered without text.
                    QString name = QString::fromStdString(row.name).trimmed();
                    if (name.isEmpty()) name = u("জরিপ");
                    answer.push_back({name.toStdString(), row.color});
                }
                // With nothing ticked the editor stays open and shows a message. Closing with the
                // empty list would mean the same as dropping the card.
                if (answer.empty()) {
                    showSheetToolTitledDialog(holder, u("কমপক্ষে একটি সাংকেতিক নির্বাচন করুন।"));
                    return;
                }
                // The answer is wrapped as the same vector type that the drop button sends and
                // that the typed dialog call below asks for.
                framework::closeModal(holder, std::any(answer));
            });
        framework::setKey(apply, QStringLiteral("legend-editor-apply"));
        outer->addWidget(new DialogFrame({u("সাংকেতিক চিহ্ন"),
                                          u("জরিপের ধরন, সংখ্যা ও line color নির্ধারণ করুন"),
                                          namedFontIcon("legend_toggle", kit::kIndigo, 18),
                                          {body},
                                          {drop, apply},
                                          400}));
        return holder;
    };
    return showLightThemedDialogFor<std::vector<SymbolLegendItem>>(context, builder);
}

}  // namespace quillmark::sheets
