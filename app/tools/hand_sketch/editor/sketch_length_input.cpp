/*
 * Turns a typed length into the text that is stored, with its unit written out. askValue opens a
 * sheet in the format found by detectInputFormat, keeps the typed text and chosen format in a
 * draft shared by the sheet's rebuilds, and runs formatLengthInput once, on saving. The caller
 * receives the text through a future, and the document itself is not changed here. The patterns
 * are built at first use and then reused, and they cover Bengali as well as Latin digits and unit
 * words.
 */
#include "tools/hand_sketch/editor/sketch_length_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"

namespace quillmark::sketch {

namespace {

constexpr auto kCaseless = QRegularExpression::CaseInsensitiveOption;

const QRegularExpression& linkWords() {
    static const QRegularExpression re(QStringLiteral("লিংক|link"), kCaseless);
    return re;
}
const QRegularExpression& metreWords() {
    static const QRegularExpression re(QStringLiteral("মিটার|meter|metre"), kCaseless);
    return re;
}
const QRegularExpression& footOrInchMarks() {
    static const QRegularExpression re(QStringLiteral("[′'″\"]|ফুট|ইঞ্চি|feet|foot|inch"), kCaseless);
    return re;
}
const QRegularExpression& primeMarks() {
    // Matches the signs without the unit words, since formatLengthInput treats the two
    // differently: signs are tidied in place, words are replaced by spaces.
    static const QRegularExpression re(QStringLiteral("[′'″\"]"));
    return re;
}
const QRegularExpression& numberPattern() {
    // A point or comma followed by digits belongs to the number, so "12,5" is one number, while
    // "45 6" gives two.
    static const QRegularExpression re(QStringLiteral("[0-9০-৯]+(?:[.,][0-9০-৯]+)?"));
    return re;
}
const QRegularExpression& inchPart() {
    // The spaces and dash before the number are part of the match but not of the captured group.
    // That lets normaliseInchParts replace whatever separator was typed with a single dash.
    static const QRegularExpression re(
        QStringLiteral("\\s*[-–—]?\\s*([0-9০-৯]+(?:[.,][0-9০-৯]+)?)\\s*[″\"]"));
    return re;
}
const QRegularExpression& footWords() {
    static const QRegularExpression re(QStringLiteral("ফুট|feet|foot"), kCaseless);
    return re;
}
const QRegularExpression& inchWords() {
    // The longer word comes first because alternatives are tried in order; with "inch" first,
    // "inches" would leave "es" behind.
    static const QRegularExpression re(QStringLiteral("ইঞ্চি|inches|inch"), kCaseless);
    return re;
}

// Replaces every inch part by "-" + its number + the inch mark, the number as typed.
QString normaliseInchParts(const QString& text) {
    QString out;
    qsizetype last = 0;
    auto it = inchPart().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        out += QStringLiteral("-") + match.captured(1) + QStringLiteral("″");
        last = match.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

}  // namespace

const std::array<SketchInputFormat, 4>& sketchInputFormats() {
    // The feet entry has to stay first, because sketchInputFormat falls back to the front of this
    // list.
    static const std::array<SketchInputFormat, 4> formats = {{
        {"feet", "′ ″", "৪৫ ৬ লিখুন → ৪৫′-৬″", "যেমন ৪৫ ৬"},
        {"link", "লিংক", "শুধু মান লিখুন—“লিংক” যুক্ত হবে", "যেমন ১২.৫"},
        {"meter", "মিটার", "শুধু মান লিখুন—“মিটার” যুক্ত হবে", "যেমন ১২.৫"},
        {"custom", "নিজস্ব", "নিজের মতো লেখা ও একক দিন", "মাপ / লেখা"},
    }};
    return formats;
}

const SketchInputFormat& sketchInputFormat(const std::string& id) {
    for (const auto& format : sketchInputFormats())
        if (id == format.id) return format;
    return sketchInputFormats().front();
}

// The first unit found decides, in the order links, metres, feet. A bare "45" names none, so it
// opens as metres when the document unit is "meter" and as feet otherwise.
std::string detectInputFormat(const std::string& text, const std::string& documentUnit) {
    const QString s = QString::fromStdString(text);
    if (s.contains(linkWords())) return "link";
    if (s.contains(metreWords())) return "meter";
    if (s.contains(footOrInchMarks())) return "feet";
    return documentUnit == "meter" ? "meter" : "feet";
}

// The tests run from the most explicit input to the least: free text, a named unit, a chosen unit,
// foot and inch signs, and finally bare numbers. Each step relies on the earlier ones having
// returned.
std::string formatLengthInput(const std::string& typed, const std::string& format) {
    const QString s = QString::fromStdString(typed).trimmed();
    if (s.isEmpty()) return {};
    if (format == "custom") return s.toStdString();
    // A text that already names links or metres keeps its own unit.
    if (s.contains(linkWords()) || s.contains(metreWords())) return s.toStdString();
    // No link or metre word can be present at this point, so the unit is never added twice: "12.5"
    // becomes "12.5 লিংক".
    if (format == "link") return (s + QStringLiteral(" লিংক")).toStdString();
    if (format == "meter") return (s + QStringLiteral(" মিটার")).toStdString();
    if (s.contains(primeMarks())) {
        QString out = normaliseInchParts(s);
        // The typewriter marks are changed after the inch parts have been rewritten, so the stored
        // text has one form of each mark: 45' 6" ends as 45′-6″.
        out.replace(QLatin1Char('\''), QStringLiteral("′"));
        out.replace(QLatin1Char('"'), QStringLiteral("″"));
        return out.toStdString();
    }
    QString t = s;
    // The words become spaces instead of vanishing, so "45feet6inch" still yields 45 and 6.
    // Deleting them would run the digits together as 456.
    t.replace(footWords(), QStringLiteral(" "));
    t.replace(inchWords(), QStringLiteral(" "));
    QStringList numbers;
    auto it = numberPattern().globalMatch(t);
    while (it.hasNext()) numbers << it.next().captured(0);
    // The first two numbers are read as feet and inches, so "45 6" becomes 45′-6″, and a single
    // "45" becomes 45′. Text without a number is kept as typed.
    if (numbers.size() >= 2)
        return (numbers[0] + QStringLiteral("′-") + numbers[1] + QStringLiteral("″")).toStdString();
    if (numbers.size() == 1) return (numbers[0] + QStringLiteral("′")).toStdString();
    return s.toStdString();
}

// The chooser holds no state: a tap reports the id, and the caller must rebuild to move the
// selection and change the hint.
QWidget* makeInputFormatChooser(const std::string& current,
                                std::function<void(const std::string&)> onChoose, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("hs-format-chooser"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(makeSketchSectionHeader(QStringLiteral("ইনপুট ফরমেট"), holder));
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    for (const auto& format : sketchInputFormats()) {
        const std::string id = format.id;
        auto* chip = makeSketchChoiceChip(
            QString::fromUtf8(format.chip), id == current,
            [onChoose, id] {
                if (onChoose) onChoose(id);
            },
            QStringLiteral("hs-format-") + QString::fromStdString(id), holder);
        // Ignoring each chip's preferred width, together with the equal stretch, makes the chips
        // equally wide whatever their labels.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(chip, 1);
    }
    column->addLayout(row);
    auto* hint = new QLabel(QString::fromUtf8(sketchInputFormat(current).hint), holder);
    hint->setObjectName(QStringLiteral("hs-format-hint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color:#6B7A90;font-size:12px;"));
    column->addWidget(hint);
    return holder;
}

// The result tells two cases apart: an empty optional means the sheet was closed without saving,
// and an empty string means blank text was saved.
framework::Future<std::optional<std::string>> SketchEditor::askValue(const std::string& title,
                                                                     const std::string& initial) {
    // Both values live outside the widgets, because choosing a format rebuilds the sheet and would
    // otherwise lose the typed text.
    struct Draft {
        std::string format;
        QString text;
    };
    auto draft = std::make_shared<Draft>(
        Draft{detectInputFormat(initial, document.unit), QString::fromStdString(initial)});
    auto builder = [draft](QWidget* parent, std::function<void()> rebuild,
                           std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(makeInputFormatChooser(
            draft->format,
            [draft, rebuild](const std::string& id) {
                draft->format = id;
                rebuild();
            },
            body));
        auto save = [draft, close] {
            // The unit is added on saving and not on each change of format, so trying several
            // formats leaves the typed text as it was.
            close(formatLengthInput(draft->text.toStdString(), draft->format));
        };
        SketchTextFieldOptions options;
        options.label = QStringLiteral("নকশা অনুযায়ী মান লিখুন");
        options.hint = QString::fromUtf8(sketchInputFormat(draft->format).example);
        options.maxLength = 160;
        options.key = QStringLiteral("hs-ask-field");
        options.onChanged = [draft](const QString& text) { draft->text = text; };
        options.onSubmitted = [save](const QString&) { save(); };
        auto* field = makeSketchTextField(draft->text, options, body);
        column->addWidget(field);
        column->addWidget(makeSheetPrimaryButton(QStringLiteral("সংরক্ষণ করুন"), save,
                                                 QStringLiteral("hs-ask-save"), false, body));
        column->addStretch(1);
        // The focus is requested on the next turn of the event loop, after the builder has
        // returned the body to the sheet. With the field as context, the call is dropped if the
        // field is destroyed before then.
        QTimer::singleShot(0, field, [field] { field->setFocus(); });
        return body;
    };
    return showSheet(title, builder).then([](const std::any& result) {
        if (const auto* text = std::any_cast<std::string>(&result))
            return std::optional<std::string>(*text);
        return std::optional<std::string>();
    });
}

}  // namespace quillmark::sketch
