/*
 * Lists the editable texts of the stored CAD drawing, lets the user find one and stores a
 * replacement for what it shows. editMeasureCadText drives it: it reads the entries once, asks the
 * picker for a position unless a handle was given, prompts for the new text and writes an override
 * keyed by the entity's handle. A position is an index into the unfiltered entry list from the
 * search through to the answer, so that list must keep its order while a dialog is open. The
 * answers arrive later, so the editor is checked again before the state is touched.
 */
#include "primer_measure/screen/measure_cad_text_picker.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <memory>

#include "cad/cad_drawing_model.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "storage/primer_store/project_name_prompt.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A record without a handle gets the key "0", so every entry has some key to store an override
// under.
std::string handleOf(const Json& record) {
    auto it = record.find("handle");
    return it == record.end() ? std::string("0") : cad::cadHandleKey(*it);
}

// `text` laid out in `width` pixels of `font` as at most two lines: what runs past the second
// line is cut with an ellipsis. A text's own line breaks are kept.
QStringList titleLines(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QString flowing = text;
    // QTextLayout breaks a line at a line separator, not at a newline. One character replaces one,
    // so the offsets the layout reports still fit the string.
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line has no extent until its width is set, so this must come before textStart and
        // textLength are used.
        line.setLineWidth(width);
        // One line is already taken, so this one is the second. With simplified() the remaining
        // breaks become spaces: "A\nB\nC" in a wide row gives "A" and "B C".
        if (lines.size() == 1) {
            // The second line takes the rest, on one line.
            lines << metrics.elidedText(flowing.mid(line.textStart()).simplified(), Qt::ElideRight,
                                        width);
            break;
        }
        lines << flowing.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // There is at least one line in the result, so an empty text still takes a line's height in
    // paint and sizeHint.
    if (lines.isEmpty()) lines << QString();
    return lines;
}

// A row of the list: the entity's text (one or two lines) in the list's ink, under it its layer
// as a smaller subtitle in slate. The row's text holds both, the layer as its last line.
class CadTextRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont layerFont(const QFont& base) {
        QFont font = base;
        // A font sized in pixels reports a point size of -1, so the scaling follows the unit the
        // font was set in.
        if (base.pointSizeF() > 0) {
            font.setPointSizeF(base.pointSizeF() * 0.85);
        } else {
            // The cast drops the fraction, 13 pixels giving 11, and the lower bound of 1 is there
            // because a pixel size must be above zero.
            font.setPixelSize(std::max(1, static_cast<int>(base.pixelSize() * 0.85)));
        }
        return font;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        // The row's own text: the style option's copy has its line breaks turned into line
        // separators.
        const QString text = index.data(Qt::DisplayRole).toString();
        // With the text cleared the style draws just the row's background and selection; the
        // two-part text is drawn by hand below.
        row.text.clear();
        QStyle* style = row.widget != nullptr ? row.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
        // The layer was appended after the last line break, so the split is made there:
        // "A\nB\nWalls" gives the title "A\nB" and the layer "Walls".
        const int cut = text.lastIndexOf(QLatin1Char('\n'));
        const QString title = cut < 0 ? text : text.left(cut);
        const QString layer = cut < 0 ? QString() : text.mid(cut + 1);
        const QRect box = option.rect.adjusted(kPad, kPad, -kPad, -kPad);
        const int spacing = QFontMetrics(option.font).lineSpacing();
        const QStringList lines = titleLines(title, option.font, std::max(box.width(), 1));
        const int titleHeight = spacing * static_cast<int>(lines.size());
        // The view paints its rows with one painter, so the font and pen set here must not reach
        // the next row.
        painter->save();
        painter->setFont(option.font);
        painter->setPen(QColor(0x0F, 0x1B, 0x2D));
        for (int i = 0; i < lines.size(); ++i) {
            painter->drawText(QRect(box.left(), box.top() + i * spacing, box.width(), spacing),
                              Qt::AlignLeft | Qt::AlignTop, lines[i]);
        }
        if (!layer.isEmpty()) {
            const QFont small = layerFont(option.font);
            painter->setFont(small);
            painter->setPen(QColor(0x4A, 0x5A, 0x70));
            painter->drawText(QRect(box.left(), box.top() + titleHeight + 2, box.width(),
                                    QFontMetrics(small).lineSpacing()),
                              Qt::AlignLeft | Qt::AlignTop,
                              QFontMetrics(small).elidedText(layer, Qt::ElideRight, box.width()));
        }
        painter->restore();
    }

    // Must mirror paint: the same split, the same title width and the same gap of 2 above the
    // layer, or the lines would be cut or overlap the next row. With a line spacing of 16 and a
    // layer spacing of 14, one title line gives 16 + 2 + 14 + 8 = 40.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString text = index.data(Qt::DisplayRole).toString();
        const int cut = text.lastIndexOf(QLatin1Char('\n'));
        const QString title = cut < 0 ? text : text.left(cut);
        const int lines = static_cast<int>(
            titleLines(title, option.font, std::max(rowWidth(option) - 2 * kPad, 1)).size());
        int height = QFontMetrics(option.font).lineSpacing() * lines;
        if (cut >= 0) height += 2 + QFontMetrics(layerFont(option.font)).lineSpacing();
        return {option.rect.width(), height + 2 * kPad};
    }

  private:
    // The width a row has: the list's viewport (a size hint is asked before the row is placed).
    static int rowWidth(const QStyleOptionViewItem& option) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) {
            return view->viewport()->width();
        }
        return option.rect.width();
    }

    static constexpr int kPad = 4;
};

}  // namespace

CadTextPickerDialog::CadTextPickerDialog(std::vector<CadTextEntry> entries, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)) {
    framework::setKey(this, "cad-text-picker");
    setFixedSize(420, 360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    search_ = new QLineEdit(this);
    framework::setKey(search_, "cad-text-search");
    search_->setPlaceholderText(u8("লেখা / লেয়ার খুঁজুন"));
    search_->setClearButtonEnabled(true);
    search_->setAccessibleName(u8("লেখা / লেয়ার খুঁজুন"));
    auto* lens = search_->addAction(namedFontIcon("search", QColor(0x64, 0x74, 0x8B), 18),
                                    QLineEdit::LeadingPosition);
    lens->setObjectName(QStringLiteral("cad-text-search-icon"));
    list_ = new QListWidget(this);
    framework::setKey(list_, "cad-text-list");
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideRight);
    // The view does not take ownership of its delegate, so the list is made its parent.
    list_->setItemDelegate(new CadTextRowDelegate(list_));
    column->addWidget(search_);
    column->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { refill(); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row number would be wrong once a search has left rows out; the item carries its
        // position in entries_. The cast matters too, since std::any matches the exact type and
        // showCadTextPicker expects std::size_t.
        const auto position = static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong());
        framework::closeModal(this, std::any(position));
    });
    // The search is still empty here, so the first fill lists every entry.
    refill();
}

void CadTextPickerDialog::refill() {
    list_->clear();
    // The title is laid out when the row is painted, in the row's own font and width.
    for (std::size_t position : filterCadTexts(entries_, search_->text())) {
        const CadTextEntry& entry = entries_[position];
        // CadTextRowDelegate relies on this form, the text first and the layer after the last line
        // break.
        auto* item = new QListWidgetItem(entry.text + "\n" + entry.layer, list_);
        item->setToolTip(entry.text);
        item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(position));
        item->setData(Qt::AccessibleTextRole,
                      QStringLiteral("cad-text-row-") + QString::number(position));
    }
}

// Both kinds of record end up in the same entry form. A reference that holds no packed text is
// taken to have a map record, which is read without a check.
std::vector<CadTextEntry> cadEditableTexts(const cad::CadDrawing& drawing) {
    std::vector<CadTextEntry> entries;
    for (const cad::CadRecordRef& ref : drawing.editableTexts()) {
        // A packed text is read from its fields.
        if (const cad::CadPackedText* text = ref.packedText()) {
            entries.push_back({std::to_string(text->handle),
                               QString::fromStdString(drawing.entityText(ref)),
                               QString::fromStdString(drawing.layerNameOf(ref))});
            continue;
        }
        const Json& record = *ref.mapRecord();
        entries.push_back({handleOf(record), QString::fromStdString(drawing.entityText(record)),
                           QString::fromStdString(drawing.layerNameOf(record))});
    }
    return entries;
}

std::vector<std::size_t> filterCadTexts(const std::vector<CadTextEntry>& entries,
                                        const QString& search) {
    const QString needle = search.toLower();
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The space keeps text and layer apart, yet a search may span both: "12 wall" finds the
        // text "Plot 12" on the layer "Walls".
        const QString haystack = (entries[i].text + QLatin1Char(' ') + entries[i].layer).toLower();
        if (needle.isEmpty() || haystack.contains(needle)) shown.push_back(i);
    }
    return shown;
}

framework::Future<std::optional<std::size_t>> showCadTextPicker(QWidget* context,
                                                                std::vector<CadTextEntry> entries) {
    // The dialog is given a copy of the entries, so the builder keeps its own and can be run
    // again.
    auto builder = [entries = std::move(entries)](QWidget*) -> QWidget* {
        auto* picker = new CadTextPickerDialog(entries);
        auto* cancel = dialogAnswerButton(u8("বাতিল"), std::any());
        framework::setKey(cancel, "cad-text-cancel");
        auto* frame =
            new DialogFrame({u8(kCadTextPickerTitle), QString(), QIcon(), {picker}, {cancel}, 460});
        framework::setKey(frame, "cad-text-dialog");
        return frame;
    };
    return showLightThemedDialogFor<std::size_t>(context, builder);
}

// Writes the override and nothing more: the undo step, the repaint and the autosave are left to
// the caller. Without a drawing it returns before the revision moves.
void setCadTextOverride(MeasureEditorState& state, const std::string& handle, const QString& text) {
    MeasureEditor& editor = state.editor();
    if (!editor.cadDrawing) return;
    Json& drawing = editor.cadDrawing.edit();
    // Indexing by a string key throws on a JSON value that is neither object nor null, so both
    // levels are made objects first. A missing "textOverrides" is created as null and replaced the
    // same way.
    if (!drawing.is_object()) drawing = Json::object();
    Json& overrides = drawing["textOverrides"];
    if (!overrides.is_object()) overrides = Json::object();
    overrides[handle] = text.toStdString();
    // MeasureCadModel compares this number with the one it was built at; without the step it could
    // go on showing the old text.
    ++state.cadRevision;
}

framework::Future<void> editMeasureCadText(MeasureEditorState& state,
                                           std::optional<std::string> handle) {
    MeasureEditor& editor = state.editor();
    if (guardReadOnlyCad(state, u8(kGuardText))) return framework::readyFuture();
    if (!editor.cadDrawing || !editor.mounted()) return framework::readyFuture();

    std::vector<CadTextEntry> entries;
    try {
        // Reading the stored form may throw. The message is then shown as an error and the edit
        // ends with nothing changed.
        entries = cadEditableTexts(cad::cadDrawingOverStored(editor.cadDrawing.shared()));
    } catch (const std::exception& failure) {
        state.toast(QString::fromUtf8(failure.what()), true);
        return framework::readyFuture();
    }
    // A weak pointer lets the editor go while a dialog is still open, and tells afterwards whether
    // it did.
    std::weak_ptr<MeasureEditor> weak = state.editorPtr();
    MeasureEditorState* target = &state;
    // The state lives as long as its screen, which is the editor's view: an editor still on
    // screen means the state is there too.
    auto live = [weak, target]() -> bool {
        // The order counts: the state is reached through a plain pointer, so it is read after the
        // editor has proved to be there and mounted.
        auto e = weak.lock();
        return e && e->mounted() && !target->disposed();
    };
    auto askAndStore = [live, target](CadTextEntry entry) -> framework::Future<void> {
        return showProjectNamePrompt(target->editor().view(), u8(kCadTextPrompt), entry.text)
            .then([live, target, entry](std::optional<QString> text) {
                // A cancelled prompt, an unchanged text or a closed editor leaves before the undo
                // step, so none of them adds an entry to the history.
                if (!text || *text == entry.text || !live()) return;
                // Recorded before the override is written, so that undoing leads back to the
                // former text.
                pushMeasureUndo(*target, kCadTextPrompt);
                setCadTextOverride(*target, entry.handle, *text);
                target->update();
                target->repaint();
                target->scheduleAutosave();
            });
    };

    if (handle) {
        // A handle that is not among the editable texts ends the command without a prompt or a
        // toast.
        for (const CadTextEntry& entry : entries) {
            if (entry.handle == *handle) return askAndStore(entry);
        }
        return framework::readyFuture();
    }
    if (entries.empty()) {
        state.toast(u8(kNoEditableCadTexts), false);
        return framework::readyFuture();
    }
    return showCadTextPicker(editor.view(), entries)
        .then([live, askAndStore, entries](std::optional<std::size_t> chosen) {
            // The position indexes the copy of the entries captured here, the same list the picker
            // was given. The liveness test comes first because askAndStore reads the state at once
            // to find its view.
            if (!chosen || *chosen >= entries.size() || !live()) return framework::readyFuture();
            return askAndStore(entries[*chosen]);
        });
}

}  // namespace quillmark::primer
