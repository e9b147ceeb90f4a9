/*
 * Builds the body of the sheet that asks for the file name and report details and offers the
 * outputs, and moves those texts between the sketch and a working copy.
 * SketchReportSheetState::from fills the copy, the fields write what is typed straight into it,
 * and applyTo trims the texts into the document. The body is laid out from that state, so a
 * rebuild after folding the details keeps the texts typed so far. The output buttons save nothing
 * themselves: they pass a string key to the close callback.
 */
#include "tools/hand_sketch/editor/sketch_report_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/common/text_forms.h"
#include "shell/icons/font_icon.h"
#include "tools/hand_sketch/document/sketch_outputs.h"
#include "tools/hand_sketch/editor/sketch_editor_outputs.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

using TextOf = std::function<std::string&(SketchReportSheetState&)>;

// A field on one text of the working copy; the field keeps the copy alive.
QLineEdit* field(QWidget* parent, const char* label, const char* key,
                 const std::shared_ptr<SketchReportSheetState>& state, TextOf text,
                 int maxLength = 0) {
    // The accessor is run again on each change instead of keeping a reference to the string. The
    // raw text is stored, spaces included; trimming waits for applyTo, so a space typed between
    // two words is not lost.
    SketchTextFieldOptions options;
    options.label = q(label);
    options.key = q(key);
    options.maxLength = maxLength;
    options.onChanged = [state, text](const QString& value) { text(*state) = value.toStdString(); };
    return makeSketchTextField(q(text(*state)), options, parent);
}

QPushButton* textButton(const QString& label, const QString& key, const QString& colour,
                        std::function<void()> action, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(key);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;font-weight:700;border:none;"
                                         "padding:6px 10px;}")
                              .arg(colour));
    QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

}  // namespace

// The first detail with visible text ends the search; one holding only spaces counts as empty. A
// detail added to the report has to join this list, or the sheet could open folded although that
// detail is filled in.
bool sketchReportInfoEmpty(const SketchReportInfo& report) {
    for (const std::string* text : {&report.mouza, &report.khatian, &report.dag, &report.owner,
                                    &report.surveyor, &report.note})
        if (!trimmedText(*text).empty()) return false;
    return true;
}

// Copies the texts, so typing leaves the document alone until applyTo. One filled detail is enough
// to open the sheet with all the detail fields unfolded.
SketchReportSheetState SketchReportSheetState::from(const SketchDocument& document) {
    SketchReportSheetState state;
    state.fileName = document.project.title;
    state.report = document.report;
    state.detailsExpanded = !sketchReportInfoEmpty(document.report);
    return state;
}

// A blank file name keeps the old title, while a blank detail overwrites the stored one, which is
// how a detail is cleared. With the name "  North field " the title becomes "North field". The
// returned stem is made from the file name as typed, not from the title.
std::string SketchReportSheetState::applyTo(SketchDocument& document) const {
    const std::string name = trimmedText(fileName);
    if (!name.empty()) document.project.title = name;
    document.report.mouza = trimmedText(report.mouza);
    document.report.khatian = trimmedText(report.khatian);
    document.report.dag = trimmedText(report.dag);
    document.report.owner = trimmedText(report.owner);
    document.report.surveyor = trimmedText(report.surveyor);
    document.report.note = trimmedText(report.note);
    return sketchExportStem(fileName);
}

QWidget* makeSketchReportSheetBody(QWidget* parent, std::shared_ptr<SketchReportSheetState> state,
                                   std::function<void()> rebuild,
                                   std::function<void(std::any)> close) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Makes a click handler that closes the sheet with the given key. The key is held as a
    // std::string, so the receiver has to read the std::any as std::string; asking for const char*
    // would find nothing.
    auto answer = [close](std::string key) { return [close, key] { close(std::any(key)); }; };

    column->addWidget(field(
        body, "ফাইলের নাম", "hs-export-name", state,
        [](SketchReportSheetState& s) -> std::string& { return s.fileName; }, 100));

    auto* toggle = new QPushButton(body);
    toggle->setObjectName(QStringLiteral("hs-export-details"));
    toggle->setFlat(true);
    toggle->setCursor(Qt::PointingHandCursor);
    auto* toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(4, 6, 4, 6);
    auto* icon = new QLabel(toggle);
    showSign(icon, QStringLiteral("description"), 20, QColor(0x0F, 0x1B, 0x2D));
    auto* heading = new QLabel(q("রিপোর্টের তথ্য (মৌজা, খতিয়ান, দাগ, মালিক)"), toggle);
    heading->setStyleSheet(QStringLiteral("font-weight:700;color:#0F1B2D;"));
    auto* chevron = new QLabel(toggle);
    chevron->setObjectName(QStringLiteral("hs-export-details-chevron"));
    showSign(chevron,
             state->detailsExpanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
             20, QColor(0x4A, 0x5A, 0x70));
    toggleRow->addWidget(icon);
    toggleRow->addWidget(heading, 1);
    toggleRow->addWidget(chevron);
    // A QPushButton works out its size hint from its own text and icon, not from a layout placed
    // inside it, so the row needs a height of its own to hold the labels.
    toggle->setMinimumHeight(40);
    QObject::connect(toggle, &QPushButton::clicked, toggle, [state, rebuild] {
        // The flag is flipped before the rebuild because the new body reads it to choose the
        // chevron and to decide whether the fields are made at all.
        state->detailsExpanded = !state->detailsExpanded;
        if (rebuild) rebuild();
    });
    column->addWidget(toggle);

    if (state->detailsExpanded) {
        // Turns a pointer to a report member into the accessor that field() expects, so the five
        // one-line details share the code of the file name.
        auto of = [](std::string SketchReportInfo::*member) -> TextOf {
            return [member](SketchReportSheetState& s) -> std::string& { return s.report.*member; };
        };
        column->addWidget(
            field(body, "মৌজার নাম", "hs-report-mouza", state, of(&SketchReportInfo::mouza)));
        auto* pair = new QHBoxLayout();
        pair->setSpacing(8);
        pair->addWidget(
            field(body, "খতিয়ান নং", "hs-report-khatian", state, of(&SketchReportInfo::khatian)),
            1);
        pair->addWidget(field(body, "দাগ নং", "hs-report-dag", state, of(&SketchReportInfo::dag)),
                        1);
        column->addLayout(pair);
        column->addWidget(
            field(body, "মালিকের নাম", "hs-report-owner", state, of(&SketchReportInfo::owner)));
        column->addWidget(field(body, "যিনি মেপেছেন", "hs-report-surveyor", state,
                                of(&SketchReportInfo::surveyor)));
        // The note takes two lines under its label: the label stays in sight once the note is
        // written, as the other report fields show theirs.
        QWidget* noteBox = nullptr;
        // Two widgets come back: the text area, whose changes are followed, and through noteBox
        // the box that goes into the column.
        auto* note = makeSketchTextArea(q(state->report.note), q("নোট"), 2,
                                        QStringLiteral("hs-report-note"), &noteBox, body);
        QObject::connect(note, &QPlainTextEdit::textChanged, note,
                         [note, state] { state->report.note = note->toPlainText().toStdString(); });
        column->addWidget(noteBox);
    }

    column->addWidget(makeSheetPrimaryButton(q("রিপোর্ট পাতা সেভ করুন"), answer("report"),
                                             QStringLiteral("hs-export-report"), false, body));
    column->addWidget(makeSheetButton(q("Print Desk V2 / PDF"), answer("print"),
                                      QStringLiteral("hs-export-print"), body));

    struct Row {
        const char* key;
        const char* icon;
    };
    // The list sets the order of the rows. The visible label comes from the format looked up by
    // key, and a key without a format gets no row.
    for (const Row row : {Row{"reportpng", "receipt_long"}, Row{"png", "image"}, Row{"svg", "edit"},
                          Row{"dxf", "architecture"}, Row{"project", "save"}}) {
        const SketchOutputFormat* format = sketchOutputFormat(row.key);
        if (!format) continue;
        auto* box = new QWidget(body);
        // The style rule below selects this name, which keeps the border and background off the
        // labels and buttons inside the box; both have to change together.
        box->setObjectName(QStringLiteral("hs-export-row-") + q(row.key));
        box->setAttribute(Qt::WA_StyledBackground, true);
        box->setStyleSheet(QStringLiteral("#hs-export-row-%1{background:white;border:1px solid "
                                          "#E0E3DE;border-radius:12px;}")
                               .arg(q(row.key)));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(12, 6, 6, 6);
        auto* sign = new QLabel(box);
        sign->setObjectName(QStringLiteral("hs-export-row-") + q(row.key) +
                            QStringLiteral("-icon"));
        showSign(sign, q(row.icon), 20, QColor(0x0F, 0x1B, 0x2D));
        line->addWidget(sign);
        auto* label = new QLabel(q(format->label), box);
        label->setStyleSheet(QStringLiteral("font-weight:600;color:#0F1B2D;"));
        line->addWidget(label, 1);
        line->addWidget(textButton(q("সেভ"), QStringLiteral("hs-export-") + q(row.key),
                                   QStringLiteral("#103D32"), answer(row.key), box));
        // The share button sends the same key with a prefix: for the png row, saving answers "png"
        // and sharing answers "share:png".
        line->addWidget(textButton(q("শেয়ার"), QStringLiteral("hs-share-") + q(row.key),
                                   QStringLiteral("#B7791F"),
                                   answer(std::string("share:") + row.key), box));
        column->addWidget(box);
    }

    auto* files = new QHBoxLayout();
    files->setSpacing(8);
    files->addWidget(makeSheetButton(q("Device থেকে Load"), answer("load"),
                                     QStringLiteral("hs-export-load"), body),
                     1);
    files->addWidget(makeSheetButton(q("Projects"), answer("projects"),
                                     QStringLiteral("hs-export-projects"), body),
                     1);
    column->addLayout(files);
    column->addWidget(makeSheetButton(q("Drawing Check"), answer("check"),
                                      QStringLiteral("hs-export-check"), body));

    auto* note = new QLabel(q("মাপগুলো আপনার দেওয়া লেখা। DXF geometry drawing-unit-এ export হবে; "
                              "survey scale আলাদাভাবে verify করুন।"),
                            body);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("font-size:12px;color:#4A5A70;"));
    column->addWidget(note);
    return body;
}

}  // namespace quillmark::sketch
