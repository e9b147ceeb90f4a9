/*
 * Reads, checks and recovers stored sketch drawings, builds the project list and drawing check
 * sheets, and carries out what the user chooses in them. Drawing files pass through
 * validateSketchJson before SketchDocument::fromJson sees them, and a file that fails comes back
 * as an empty optional rather than an exception. The two sheet bodies only build widgets: the
 * project list calls the functions stored in a shared SketchProjectsSheet, and the check sheet
 * answers through its close function. Before another drawing replaces the open one, the editor
 * saves the old one where needed and waits for that save, because both use the same document
 * member.
 */
#include "tools/hand_sketch/editor/sketch_projects.h"

#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "shell/common/bengali_text.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "shell/common/text_forms.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/sheet_labels.h"
#include "shell/seams/atomic_file.h"
#include "shell/settings/platform_wording.h"
#include "tools/hand_sketch/document/sketch_outputs.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

// Marked noreturn so that the checks below can go on after a refusal without a return of their
// own.
[[noreturn]] void refuse(const char* message) {
    throw SketchProjectError(message);
}

// The type is tested first because get<double> throws on a value that is not a number. The limit
// holds for both signs and is itself allowed.
bool finiteBounded(const Json& value) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    return std::isfinite(v) && std::fabs(v) <= kSketchCoordinateLimit;
}

// Only x and y are looked at; other fields of the object pass, which lets validateSketchJson hand
// over a whole text entry as a point.
void checkPoint(const Json& point) {
    if (!point.is_object()) refuse("Invalid coordinates");
    const auto x = point.find("x");
    const auto y = point.find("y");
    if (x == point.end() || y == point.end() || !finiteBounded(*x) || !finiteBounded(*y))
        refuse("Invalid coordinates");
}

// Checks a point list and answers its length.
std::size_t checkPointList(const Json& points) {
    if (!points.is_array()) refuse("Invalid points");
    for (const Json& point : points) checkPoint(point);
    return points.size();
}

// A missing field and one that holds null both come back as null, so callers can test the type
// without looking for the key first. The answer refers into `map` or to the shared null, so `map`
// must outlive it.
const Json& fieldOf(const Json& map, const char* key) {
    static const Json none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

// Unlike finiteBounded this sets no size limit; it is used for curve offsets, not for coordinates.
bool isFiniteNumber(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

}  // namespace

// Throws through refuse at the first thing wrong and otherwise returns the very value it was
// given, so the call can stand inside fromJson(...). Nothing is repaired or filled in here.
const Json& validateSketchJson(const Json& value) {
    if (!value.is_object()) refuse("Invalid project");
    const Json& version = fieldOf(value, "version");
    bool knownVersion = false;
    if (version.is_number()) {
        const double v = version.get<double>();
        // Whole numbers from 2 to 7 pass, also when written as 3.0; 3.5, 1 and 8 do not.
        knownVersion = v >= 2 && v <= 7 && std::floor(v) == v;
    }
    if (!knownVersion || !fieldOf(value, "plots").is_array()) refuse("Invalid project");

    // Counts the points of the whole drawing, not of one list: a plot with four corners, a line
    // and a text add 4 + 2 + 1 = 7.
    std::size_t count = 0;
    for (const char* key : {"plots", "lines", "dims", "texts"}) {
        const Json& list = fieldOf(value, key);
        // All four lists must be there, even if empty: a missing one reads as null, which is not
        // an array. That is why withWholeParts adds empty lists to a salvaged drawing.
        if (!list.is_array() || list.size() > kSketchObjectLimit) refuse("Invalid objects");
        const std::string kind = key;
        for (const Json& entry : list) {
            if (!entry.is_object()) refuse("Invalid object");
            if (kind == "texts") {
                // A text has no point list; its x and y lie in the entry itself and count as one
                // point.
                checkPoint(entry);
                count += 1;
                continue;
            }
            const std::size_t n = checkPointList(fieldOf(entry, "points"));
            count += n;
            // A plot needs at least three corners, a dimension two or three points, and a line
            // exactly two.
            const bool goodLength = kind == "plots"  ? n >= 3
                                    : kind == "dims" ? (n == 2 || n == 3)
                                                     : n == 2;
            if (!goodLength) refuse("Invalid length");
            if (kind == "plots") {
                const Json& curves = fieldOf(entry, "curves");
                // Curves are optional. Where the object is present, each side in it needs an
                // offset with a finite x and y.
                if (curves.is_object()) {
                    for (const auto& [side, offset] : curves.items()) {
                        (void)side;
                        if (!offset.is_object() || !isFiniteNumber(fieldOf(offset, "x")) ||
                            !isFiniteNumber(fieldOf(offset, "y")))
                            refuse("Invalid curve");
                    }
                }
            }
        }
    }
    const Json& draft = fieldOf(value, "draft");
    // fieldOf cannot tell a missing draft from a null one, hence the second look: a drawing
    // without the key passes, while "draft": null goes on to checkPointList and is refused.
    if (!draft.is_null() || value.find("draft") != value.end()) count += checkPointList(draft);
    const Json& pending = fieldOf(value, "pending");
    // The editor writes "pending": null while no first point waits.
    if (!pending.is_null()) count += checkPointList(Json::array({pending}));
    // Tested once at the end, when the draft and the waiting point are counted too. A drawing with
    // exactly the limit passes.
    if (count > kSketchPointLimit) refuse("Project too large");
    return value;
}

// Turns every failure, be it bad UTF-8, broken JSON, a refused check or a fromJson that throws,
// into an empty answer, so the caller cannot tell them apart and shows one message.
std::optional<SketchDocument> readSketchProjectBytes(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // The decoder replaces bad bytes instead of stopping, so the error flag has to be asked after
    // decoding; otherwise a file in another encoding would open with spoiled texts.
    if (decoder.hasError()) return std::nullopt;
    try {
        const Json value = parseJsonLimited<Json>(text.toStdString());
        return SketchDocument::fromJson(validateSketchJson(value));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// For example "2024-03-05T04:07:00.000Z" in a zone six hours ahead of UTC becomes 5/3/2024, 10:07,
// written with Bengali digits. A text that is no ISO time is shown as it is.
std::string sketchSavedTimeText(const std::string& updatedAt) {
    QDateTime time = QDateTime::fromString(q(updatedAt), Qt::ISODateWithMs);
    if (!time.isValid()) return updatedAt;
    time = time.toLocalTime();
    // The day and month as they are, the hour and minute always with two digits.
    return formatBengaliDigits(time.toString(QStringLiteral("d/M/yyyy, HH:mm")).toStdString());
}

framework::Future<std::optional<SketchDocument>> readSketchStoreFile(HandSketchStore store,
                                                                     const std::string& name) {
    return store.fileAt(name)
        .then([](const std::string& path) -> std::optional<SketchDocument> {
            // Without this wait, a project opened right after it was saved could be read in its
            // older state, or not be found.
            waitForQueuedWritesOf(path);
            QFile file(q(path));
            // The store's own drawings are read whatever their size: long notes can make one
            // larger than a device file may be, and it must still open.
            if (!file.exists()) return std::nullopt;
            if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
            const QByteArray bytes = file.readAll();
            return readSketchProjectBytes(std::string_view(bytes.constData(), bytes.size()));
        })
        .catchError(
            [](std::exception_ptr) -> std::optional<SketchDocument> { return std::nullopt; });
}

// The key goes through safeFileId before it becomes part of a path. A missing, unreadable or
// refused project gives an empty answer.
framework::Future<std::optional<SketchDocument>> readSketchProject(HandSketchStore store,
                                                                   const std::string& key) {
    return readSketchStoreFile(std::move(store), "projects/" + safeFileId(key) + ".json");
}

namespace {

// What the store's salvage keeps of a damaged drawing ends at the list the damage is in; of
// that list the parts before the damage are whole and drawn again too. `text` is the damaged
// file's text.
Json withWholeParts(Json value, std::string_view text) {
    for (const char* list : {"plots", "lines", "dims", "texts", "marks"}) {
        // A list the salvage already kept stays as it is; only the lists it dropped are looked for
        // in the text.
        if (value.contains(list)) continue;
        const std::string key = std::string("\"") + list + "\"";
        // The name in quotes may also stand in the file as a value, so the search goes on until it
        // finds one followed by a colon and an opening bracket. In {"title":"lines","lines":[ the
        // first hit is followed by a comma and skipped, and the second is taken.
        for (std::size_t at = text.find(key); at != std::string_view::npos;
             at = text.find(key, at + 1)) {
            if (at > 0 && text[at - 1] == '\\') continue;  // a text holding the name
            std::size_t next = text.find_first_not_of(" \t\r\n", at + key.size());
            if (next == std::string_view::npos || text[next] != ':') continue;
            next = text.find_first_not_of(" \t\r\n", next + 1);
            if (next == std::string_view::npos || text[next] != '[') continue;
            // The text from the bracket on is salvaged as a document of its own. What comes back
            // is used only if it is an array.
            if (auto items = salvageJsonText(text.substr(next)); items && items->is_array()) {
                value[list] = std::move(*items);
            }
            // The first place that looks like the list decides, even if nothing could be salvaged
            // from it; the loop below then makes the list empty.
            break;
        }
    }
    // A drawing cut before one of its lists has none of that kind.
    for (const char* list : {"plots", "lines", "dims", "texts"})
        if (!value.contains(list)) value[list] = Json::array();
    // A missing "marks" list stays missing, as validateSketchJson does not ask for one.
    return value;
}

// Once the damaged file has been set aside, its text is read from that copy, otherwise from the
// path itself. If neither opens, the empty text makes withWholeParts find no lists and add empty
// ones.
std::string damagedSketchText(const StoreFileRead& read, const std::string& path) {
    QFile file(q(read.keptAs.empty() ? path : read.keptAs));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).toStdString();
}

}  // namespace

framework::Future<std::optional<SketchDocument>> readSketchAutosave(HandSketchStore store) {
    // The autosave is the only copy of the open drawing, and the next autosave writes its name:
    // a file that is damaged, or that reads but the check refuses, keeps its bytes aside first,
    // and what still reads of a damaged one is opened. A save still on its way (the tool closed
    // and opened again at once) is what the reading sees.
    return store.savesDone()
        .then([store]() mutable { return store.fileAt("autosave.json"); })
        .then([](const std::string& path) -> std::optional<SketchDocument> {
            const QString what = q("হ্যান্ড স্কেচের স্বয়ংক্রিয়ভাবে রাখা ড্রয়িং");
            // Read whatever its size: a drawing with long notes can be larger than a device file
            // may be, and refusing it would let the next autosave write an empty one over it.
            if (!QFile::exists(q(path))) return std::nullopt;
            const StoreFileRead read = readStoreFile(path, StoreShape::object, what);
            // Not even a part of the file could be read, so there is nothing to check or open.
            if (!read.value) return std::nullopt;
            try {
                // A salvaged drawing passes the same check as a whole one, after its missing lists
                // have been filled in, so damage cannot bring in a drawing that the check would
                // refuse.
                if (read.state == StoreFileRead::State::damaged) {
                    return SketchDocument::fromJson(validateSketchJson(
                        withWholeParts(*read.value, damagedSketchText(read, path))));
                }
                return SketchDocument::fromJson(validateSketchJson(*read.value));
            } catch (const std::exception&) {
                // Reached when the check or fromJson throws. Only a file that read as whole still
                // has to be set aside here; for a damaged one that belongs to the reading, which
                // reports the copy in keptAs.
                if (read.state == StoreFileRead::State::whole) keepStoreFileAside(path, what);
                return std::nullopt;
            }
        })
        .catchError(
            [](std::exception_ptr) -> std::optional<SketchDocument> { return std::nullopt; });
}

// Answers the file's raw bytes without decoding them. A file that is missing or does not open
// gives an empty answer.
framework::Future<std::optional<std::string>> readSketchImage(HandSketchStore store,
                                                              const std::string& fileName) {
    return store.fileAt("images/" + safeFileId(fileName))
        .then([](const std::string& path) -> std::optional<std::string> {
            QFile file(q(path));
            if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
            return file.readAll().toStdString();
        })
        .catchError([](std::exception_ptr) -> std::optional<std::string> { return std::nullopt; });
}

// A missing autosave is no error. Nothing is caught here, so a failure to get the path reaches the
// caller through the future.
framework::Future<void> deleteSketchAutosave(HandSketchStore store) {
    return store.fileAt("autosave.json").then([](const std::string& path) {
        if (QFile::exists(q(path))) QFile::remove(q(path));
    });
}

std::string sketchCheckSummary(std::size_t findings) {
    if (findings == 0) return "Drawing clean ও সম্পূর্ণ";
    return formatBengaliDigits(std::to_string(findings)) + "টি বিষয় পাওয়া গেছে";
}

// Builds the whole body anew from the sheet's state each time it is called, so whatever must
// survive a rebuild has to live in `sheet` and not in a widget. The handlers share ownership of
// the sheet and test its functions before calling them.
QWidget* makeSketchProjectsSheetBody(QWidget* parent, std::shared_ptr<SketchProjectsSheet> sheet) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    SketchTextFieldOptions options;
    options.label = q("বর্তমান Project-এর নাম");
    options.key = QStringLiteral("hs-projects-name");
    options.maxLength = 100;
    // Each change goes into the sheet's state at once, so a rebuild, such as the one after the
    // list has loaded, does not lose a half typed name. The document's title is not touched yet.
    options.onChanged = [sheet](const QString& text) {
        sheet->list.nameField = text.toStdString();
    };
    column->addWidget(makeSketchTextField(q(sheet->list.nameField), options, body));

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addWidget(makeSheetButton(
                           q("তালিকায় Save"),
                           [sheet] {
                               if (sheet->saveToList) sheet->saveToList();
                           },
                           QStringLiteral("hs-projects-save"), body, "save"),
                       1);
    buttons->addWidget(makeSheetButton(
                           q("Device-এ রাখুন"),
                           [sheet] {
                               if (sheet->keepOnDevice) sheet->keepOnDevice();
                           },
                           QStringLiteral("hs-projects-device"), body, "file_download"),
                       1);
    column->addLayout(buttons);

    auto* note = new QLabel(q(PlatformWording::autosaveNote(formatBengaliDigits("20"))), body);
    note->setObjectName(QStringLiteral("hs-projects-note"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral(
        "background:#E8F3EC;color:#103D32;border-radius:10px;padding:10px;font-size:12px;"));
    column->addWidget(note);

    const auto& list = sheet->list;
    // Exactly one of four views is shown. The error is tested first, then a list that is not there
    // yet, which means loading, then an empty list, and only then the cards.
    if (list.error) {
        auto* error = new QLabel(q(*list.error), body);
        error->setObjectName(QStringLiteral("hs-projects-error"));
        error->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:600;"));
        column->addWidget(error);
        column->addWidget(makeSheetButton(
            q("আবার চেষ্টা করুন"), [sheet] { sheet->list.retry(); },
            QStringLiteral("hs-projects-retry"), body));
    } else if (!list.projects) {
        auto* busy = new QProgressBar(body);
        busy->setObjectName(QStringLiteral("hs-projects-loading"));
        // An equal minimum and maximum make Qt show a moving busy bar instead of a percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedHeight(6);
        column->addWidget(busy);
    } else if (list.projects->empty()) {
        auto* empty = new QWidget(body);
        empty->setObjectName(QStringLiteral("hs-projects-empty"));
        auto* lines = new QVBoxLayout(empty);
        auto* icon = new QLabel(empty);
        icon->setPixmap(namedFontIcon("folder", QColor(0x8B, 0x98, 0xAC), 40).pixmap(40, 40));
        icon->setAlignment(Qt::AlignHCenter);
        auto* head = new QLabel(q("এখনো কোনো Project নেই"), empty);
        head->setAlignment(Qt::AlignHCenter);
        head->setStyleSheet(QStringLiteral("font-weight:700;color:#0F1B2D;"));
        auto* sub = new QLabel(q("Drawing শুরু করলে স্বয়ংক্রিয়ভাবে এখানে থাকবে।"), empty);
        sub->setAlignment(Qt::AlignHCenter);
        sub->setStyleSheet(QStringLiteral("color:#4A5A70;"));
        lines->addWidget(icon);
        lines->addWidget(head);
        lines->addWidget(sub);
        column->addWidget(empty);
    } else {
        int index = 0;
        for (const HandSketchProjectEntry& entry : *list.projects) {
            // Object names carry the position in the list, not the key: the name is also used as a
            // selector in the card's style sheet. The key is kept as a property instead.
            const QString suffix = QString::number(index++);
            auto* card = new QWidget(body);
            card->setObjectName(QStringLiteral("hs-project-") + suffix);
            card->setProperty("projectKey", q(entry.key));
            card->setAttribute(Qt::WA_StyledBackground, true);
            // openKey is the project that was open when the sheet was shown; its card gets the
            // thicker, darker border.
            const bool current = entry.key == sheet->openKey;
            card->setProperty("current", current);
            card->setStyleSheet(
                QStringLiteral("#hs-project-%1{background:white;border:%2px solid "
                               "%3;border-radius:12px;}")
                    .arg(suffix, current ? QStringLiteral("2") : QStringLiteral("1"),
                         current ? QStringLiteral("#103D32") : QStringLiteral("#E0E3DE")));
            auto* row = new QHBoxLayout(card);
            row->setContentsMargins(12, 8, 8, 8);
            auto* texts = new QVBoxLayout();
            auto* title = new QLabel(card);
            title->setObjectName(QStringLiteral("hs-project-title-") + suffix);
            title->setStyleSheet(QStringLiteral("font-weight:700;color:#0F1B2D;"));
            // The title is cut to 220 pixels with an ellipsis, so a long name cannot push the
            // buttons out of the row; the tooltip keeps it in full.
            title->setText(title->fontMetrics().elidedText(q(entry.title), Qt::ElideRight, 220));
            title->setToolTip(q(entry.title));
            auto* time = new QLabel(q(sketchSavedTimeText(entry.updatedAt)), card);
            time->setObjectName(QStringLiteral("hs-project-time-") + suffix);
            time->setStyleSheet(QStringLiteral("font-size:12px;color:#4A5A70;"));
            texts->addWidget(title);
            texts->addWidget(time);
            row->addLayout(texts, 1);
            auto* open = new QPushButton(q("খুলুন"), card);
            open->setIcon(namedFontIcon("folder_open", QColor(0x10, 0x3D, 0x32), 18));
            open->setObjectName(QStringLiteral("hs-project-open-") + suffix);
            // The entry is captured by value. The loop's reference points into the list, which a
            // reload or a deletion can change while the button still exists.
            QObject::connect(open, &QPushButton::clicked, open, [sheet, entry] {
                if (sheet->open) sheet->open(entry);
            });
            auto* device = new QPushButton(card);
            device->setIcon(namedFontIcon("file_download", QColor(0x4A, 0x5A, 0x70), 20));
            device->setIconSize(QSize(20, 20));
            device->setObjectName(QStringLiteral("hs-project-device-") + suffix);
            device->setToolTip(q("Device-এ রাখুন"));
            QObject::connect(device, &QPushButton::clicked, device, [sheet, entry] {
                if (sheet->saveEntry) sheet->saveEntry(entry);
            });
            auto* remove = new QPushButton(card);
            remove->setIcon(namedFontIcon("delete_outline", QColor(0xDC, 0x26, 0x26), 20));
            remove->setIconSize(QSize(20, 20));
            remove->setObjectName(QStringLiteral("hs-project-delete-") + suffix);
            remove->setToolTip(q("মুছুন"));
            remove->setStyleSheet(QStringLiteral("color:#DC2626;"));
            QObject::connect(remove, &QPushButton::clicked, remove, [sheet, entry] {
                if (sheet->remove) sheet->remove(entry);
            });
            for (QPushButton* b : {open, device, remove}) {
                b->setFlat(true);
                b->setCursor(Qt::PointingHandCursor);
                row->addWidget(b);
            }
            column->addWidget(card);
        }
    }
    return body;
}

// Closes with the int index of the chosen issue, or with an empty any for the OK button.
// runDrawingCheck relies on both.
QWidget* makeSketchCheckSheetBody(QWidget* parent, const std::vector<SketchIssue>& issues,
                                  std::function<void(std::any)> close) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const bool clean = issues.empty();
    // The summary card: a check on green when the drawing is clean, a warning on amber else.
    auto* card = new QWidget(body);
    card->setObjectName(QStringLiteral("hs-check-summary"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(
        clean ? QStringLiteral("#hs-check-summary{background:#DCFCE7;border-radius:12px;}")
              : QStringLiteral("#hs-check-summary{background:#FEF3C7;border-radius:12px;}"));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(12, 12, 12, 12);
    cardRow->setSpacing(8);
    const QColor ink = clean ? QColor(0x15, 0x80, 0x3D) : QColor(0x92, 0x40, 0x0E);
    auto* sign = new QLabel(card);
    sign->setObjectName(QStringLiteral("hs-check-summary-icon"));
    sign->setPixmap(namedFontIcon(clean ? "check_circle" : "warning", ink, 20).pixmap(20, 20));
    auto* summary = new QLabel(q(sketchCheckSummary(issues.size())), card);
    summary->setObjectName(QStringLiteral("hs-check-summary-text"));
    summary->setWordWrap(true);
    summary->setStyleSheet(QStringLiteral("color:%1;font-weight:700;").arg(ink.name()));
    cardRow->addWidget(sign, 0, Qt::AlignTop);
    cardRow->addWidget(summary, 1);
    column->addWidget(card);
    for (std::size_t i = 0; i < issues.size(); ++i) {
        auto* row = new QPushButton(q(issues[i].message), body);
        row->setIcon(namedFontIcon("place", QColor(0xDC, 0x26, 0x26), 18));
        row->setObjectName(QStringLiteral("hs-check-issue-") + QString::number(i));
        row->setFlat(true);
        row->setStyleSheet(
            QStringLiteral("QPushButton{text-align:left;color:#0F1B2D;padding:8px;"
                           "border:1px solid #E0E3DE;border-radius:10px;}"));
        // An issue without a point can be read but not chosen, because there is no place to move
        // the view to.
        row->setEnabled(issues[i].point.has_value());
        // The index has to travel as an int: any_cast in runDrawingCheck asks for exactly that
        // type, and a std::size_t would count as no choice.
        const int index = static_cast<int>(i);
        QObject::connect(row, &QPushButton::clicked, row,
                         [close, index] { close(std::any(index)); });
        column->addWidget(row);
    }
    column->addWidget(makeSheetPrimaryButton(
        q("ঠিক আছে"), [close] { close(std::any()); }, QStringLiteral("hs-check-ok"), false, body));
    return body;
}

// ---- the editor's projects ----

framework::Future<void> SketchEditor::showProjects() {
    // This object holds the state of one opening and is shared by the body, the loads and the
    // handlers. Functions stored inside it keep only a weak pointer to it; a shared one would make
    // the sheet own itself and never be freed.
    auto sheet = std::make_shared<SketchProjectsSheet>();
    sheet->list.nameField = document.project.title;
    sheet->openKey = document.project.key;
    // Redraws only while the sheet is shown: a load that ends later changes nothing visible.
    sheet->list.changed = [weak = std::weak_ptr<SketchProjectsSheet>(sheet)] {
        auto s = weak.lock();
        if (s && !s->closed && s->rebuild) s->rebuild();
    };
    std::weak_ptr<SketchProjectsSheet> weak = sheet;
    // The answers touch only the sheet, through the weak pointer, so they need no living editor.
    // If the sheet has gone by then, they are dropped.
    sheet->list.load = whileAlive([this, weak] {
        store_.listProjects(HandSketchStore::kProjectLimit)
            .then([weak](const std::vector<HandSketchProjectEntry>& entries) {
                if (auto s = weak.lock()) s->list.loadSucceeded(entries);
            })
            .catchError([weak](std::exception_ptr) {
                if (auto s = weak.lock()) s->list.loadFailed();
            });
    });
    // Moves the typed name into the document. A name of nothing but spaces is ignored, and the old
    // title stays.
    auto takeName = [this, weak] {
        auto s = weak.lock();
        if (!s) return;
        const std::string name = trimmedText(s->list.nameField);
        if (!name.empty()) document.project.title = name;
    };
    sheet->saveToList = whileAlive([this, weak, takeName] {
        takeName();
        // The list is loaded again only after the save has ended, so that it shows the drawing
        // just saved. If the sheet was closed meanwhile, the message still appears but the list is
        // left alone.
        autosaveNow().then(whileAlive([this, weak] {
            notify("Project সংরক্ষিত");
            auto s = weak.lock();
            if (!s || s->closed) return;
            s->list.resetList();
            if (s->list.load) s->list.load();
        }));
    });
    sheet->keepOnDevice = whileAlive([this, takeName] {
        takeName();
        saveSketchProjectFile(document);
    });
    // Opening goes through a question, reading, closing the sheet, saving the old drawing and
    // replacing it, in that order. Each step waits for the one before and does nothing once the
    // editor is gone.
    sheet->open = whileAlive([this, weak](const HandSketchProjectEntry& entry) {
        const std::string key = entry.key;
        framework::Future<bool> go = framework::readyFuture(true);
        // No question is asked when the canvas is empty or when the chosen project is the one
        // already open.
        if (document.hasContent() && key != document.project.key)
            go = confirm("বর্তমান canvas বদলে এই Project খুলবেন?");
        go.then(whileAlive([this, weak, key](bool yes) -> framework::Future<void> {
            if (!yes) return framework::readyFuture();
            return readSketchProject(store_, key)
                .then(whileAlive([this, weak](const std::optional<SketchDocument>& read)
                                     -> framework::Future<void> {
                    // The project is read before anything is changed, so if it cannot be read, the
                    // current drawing and the open sheet stay as they were.
                    if (!read) {
                        notify("Project পাওয়া যায়নি", true);
                        return framework::readyFuture();
                    }
                    // Held by a shared pointer so that the drawing lives on until the save has
                    // ended, and can then be moved into openDocument.
                    auto opened = std::make_shared<SketchDocument>(*read);
                    if (auto s = weak.lock(); s && !s->closed) {
                        // The typed name belongs to the drawing being left; it is taken now,
                        // before that drawing is saved and replaced.
                        const std::string name = trimmedText(s->list.nameField);
                        if (!name.empty()) document.project.title = name;
                        // Set before closing, because the steps after the sheet's end run their
                        // own name handling. Without the mark they could give the old drawing's
                        // name to the one just opened.
                        s->nameApplied = true;
                        if (s->close) s->close(std::any());
                    }
                    // openDocument replaces the document that autosaveNow is saving, so it has to
                    // wait for that save.
                    return autosaveNow().then(whileAlive([this, opened] {
                        return openDocument(std::move(*opened), "Project খোলা হয়েছে");
                    }));
                }));
        }));
    });
    // Writes the project as it is stored, not the drawing on the canvas; keepOnDevice is the one
    // that takes the open drawing.
    sheet->saveEntry = whileAlive([this](const HandSketchProjectEntry& entry) {
        readSketchProject(store_, entry.key)
            .then(whileAlive([this](const std::optional<SketchDocument>& read) {
                if (!read) return;
                saveSketchProjectFile(*read);
            }));
    });
    sheet->remove = whileAlive([this, weak](const HandSketchProjectEntry& entry) {
        const std::string key = entry.key;
        confirm("এই Project মুছবেন? Device backup না থাকলে এটি ফেরত পাওয়া যাবে না।", "মুছুন")
            .then(whileAlive([this, key](bool yes) -> framework::Future<bool> {
                // A refusal travels on as false, so the next step can tell it from a finished
                // deletion and leaves the list and the messages alone.
                if (!yes) return framework::readyFuture(false);
                return store_.deleteProject(key).then([] { return true; });
            }))
            .then(whileAlive([this, weak, key](bool deleted) {
                if (!deleted) return;
                // The list may be absent at this moment, for instance while it is loading again.
                // When it is there, the row is taken out in place, which spares a new load.
                if (auto s = weak.lock(); s && s->list.projects) {
                    auto& rows = *s->list.projects;
                    rows.erase(std::remove_if(rows.begin(), rows.end(),
                                              [&key](const HandSketchProjectEntry& e) {
                                                  return e.key == key;
                                              }),
                               rows.end());
                    if (!s->closed && s->rebuild) s->rebuild();
                }
                notify("Project মুছে গেছে");
            }))
            .catchError(
                whileAlive([this](std::exception_ptr) { notify("Project মুছে ফেলা যায়নি", true); }));
    });

    SketchEditorHost::SheetBuilder builder = [sheet](QWidget* parent, std::function<void()> rebuild,
                                                     std::function<void(std::any)> close) {
        // The builder runs again on each rebuild and takes the functions it is given that time.
        // They are set before the first load starts, because the list's changed function calls
        // rebuild.
        sheet->rebuild = std::move(rebuild);
        sheet->close = std::move(close);
        // Makes the first build start the load and the later ones not; otherwise each finished
        // load would rebuild the body and start another.
        if (!sheet->loadStarted) {
            sheet->loadStarted = true;
            if (sheet->list.load) sheet->list.load();
        }
        return makeSketchProjectsSheetBody(parent, sheet);
    };
    return showSheet("Project ও Recovery", std::move(builder))
        .then([sheet](const std::any&) {
            // The sheet's rebuild holds the sheet; dropping it ends that cycle.
            sheet->closed = true;
            sheet->rebuild = nullptr;
            sheet->close = nullptr;
        })
        .then(whileAlive([this, sheet] {
            // A sheet that was simply closed still applies the typed name. After opening another
            // project this is skipped, since the name was taken before the old drawing was saved.
            if (!sheet->nameApplied) {
                const std::string name = trimmedText(sheet->list.nameField);
                if (!name.empty()) document.project.title = name;
            }
            refresh();
        }));
}

framework::Future<void> SketchEditor::openProjectFile() {
    constexpr const char* kUnreadable = "সঠিক হাত নকশা Project JSON ফাইল দিন";
    if (!host_.pickFile) {
        notify("ফাইল খোলা যায়নি", true);
        return framework::readyFuture();
    }
    framework::Future<std::optional<storage::PickedFile>> picked;
    // Catches a picker that throws at once; a failure that comes later through the future is
    // handled by the catchError at the end.
    try {
        picked = host_.pickFile({"application/json", "text/plain", "application/octet-stream"});
    } catch (const std::exception&) {
        notify("ফাইল খোলা যায়নি", true);
        return framework::readyFuture();
    }
    // Carries the drawing from the first step to the second, since the result passed between them
    // is only the yes or no of the question.
    auto chosen = std::make_shared<std::optional<SketchDocument>>();
    return picked
        .then(whileAlive([this, chosen](const std::optional<storage::PickedFile>& file)
                             -> framework::Future<bool> {
            if (!file) return framework::readyFuture(false);
            // The size is tested before parsing, so an oversized file costs no parsing time. A
            // file of exactly the limit is accepted.
            if (file->bytes.size() > kSketchProjectFileLimit) {
                notify("Project ফাইলটি অতিরিক্ত বড়", true);
                return framework::readyFuture(false);
            }
            auto read = readSketchProjectBytes(std::string_view(
                reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size()));
            if (!read) {
                notify(kUnreadable, true);
                return framework::readyFuture(false);
            }
            // The opened file gets a new project entry in place of the one stored in it, titled
            // with the file's name without its extension: "plan.json" becomes "plan".
            read->project =
                newSketchProjectEntry(trimmedText(fileNameStem(q(file->name)).toStdString()));
            // The photo under the drawing is not part of the file.
            read->underlay.reset();
            *chosen = std::move(read);
            // An empty canvas has nothing to lose, so the file opens without a question.
            if (!document.hasContent()) return framework::readyFuture(true);
            return confirm("বর্তমান ড্রয়িং বদলে এই Project খুলবেন?");
        }))
        .then(whileAlive([this, chosen](bool go) -> framework::Future<void> {
            if (!go || !*chosen) return framework::readyFuture();
            auto opened = std::make_shared<SketchDocument>(std::move(**chosen));
            chosen->reset();
            // A change still waiting for its autosave would otherwise be written over by the
            // opened file's first save: it is saved with the drawing it belongs to first.
            framework::Future<void> flushed =
                autosavePending() ? autosaveNow() : framework::readyFuture();
            return flushed.then(whileAlive([this, opened] {
                return openDocument(std::move(*opened),
                                    "Project লোড হয়েছে—নতুন device copy হিসেবে autosave হবে")
                    .then(whileAlive([this] { scheduleAutosave(); }));
            }));
        }))
        .catchError(whileAlive([this](std::exception_ptr) { notify("ফাইল খোলা যায়নি", true); }));
}

framework::Future<std::vector<SketchIssue>> SketchEditor::runDrawingCheck() {
    // The findings are shared because the sheet's body and the final step use them after this
    // method has returned. checkIssues gets a copy of its own, which can be cleared without
    // touching the result.
    auto issues = std::make_shared<std::vector<SketchIssue>>(validateSketch(document));
    checkIssues = *issues;
    refresh();
    SketchEditorHost::SheetBuilder builder = [issues](QWidget* parent, std::function<void()>,
                                                      std::function<void(std::any)> close) {
        return makeSketchCheckSheetBody(parent, *issues, std::move(close));
    };
    return showSheet("Drawing Check", std::move(builder))
        .then([this, issues, alive = std::weak_ptr<bool>(alive_)](const std::any& result) {
            // whileAlive is not used here because this step has to answer with the findings even
            // when the editor is gone. It then returns them without touching any member.
            if (alive.expired()) return *issues;
            const auto* chosen = std::any_cast<int>(&result);
            // An empty answer, an index out of range or an issue without a point all count as no
            // choice and clear the findings from the editor. After a valid choice they stay.
            if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(issues->size()) ||
                !(*issues)[static_cast<std::size_t>(*chosen)].point) {
                checkIssues.clear();
            } else {
                const Vec2 point = *(*issues)[static_cast<std::size_t>(*chosen)].point;
                // Zooms in to at least 1.5 but never out: 0.8 becomes 1.5, while 3 stays 3. The
                // pan below depends on the zoom and has to be worked out after it.
                document.zoom = std::max(document.zoom, 1.5);
                // Puts the point in the middle of the view. With a width of 800, point.x = 100 and
                // zoom 1.5, panX is 400 - 150 = 250, and the point is then drawn at 100 * 1.5 +
                // 250 = 400.
                document.panX = viewportSize.width() / 2 - point.x * document.zoom;
                document.panY = viewportSize.height() / 2 - point.y * document.zoom;
            }
            refresh();
            return *issues;
        });
}

}  // namespace quillmark::sketch
