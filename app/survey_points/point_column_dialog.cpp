/*
 * Lets the user check how a survey point file was read, and correct it before its points are
 * imported. The dialog owns the parsed table, the current reading and the raw bytes, and a column
 * index of -1 stands for "no column" throughout. A change of layout or unit parses the bytes again
 * when they are there, while a column picked by hand sets manual_; both then rebuild the controls
 * from the stored state. On confirm the points come from the reading, or from the table and the
 * chosen columns once manual_ is set. A refused import leaves the dialog open with its error
 * shown.
 */
#include "survey_points/point_column_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/kit_style.h"
#include "shell/panels/choices.h"

namespace quillmark::survey {

namespace {

// The layout combo box lists its items in this order, and its index is turned back into a layout
// through the same array, so a reordering here changes both together. The loop and the range check
// in rebuild() use the literal 5, which must match the number of entries.
const SurveyLayout kLayoutOrder[] = {SurveyLayout::pnezd, SurveyLayout::penzd, SurveyLayout::nez,
                                     SurveyLayout::enz, SurveyLayout::latLon};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* label(const QString& text, double size, int weight, const QColor& colour) {
    return kit::plainLabel(text, size, weight, colour);
}

const QColor kInk(0x0f, 0x1b, 0x2d);
const QColor kMuted(0x5b, 0x67, 0x7a);
const QColor kGreen(0x15, 0x80, 0x3d);
const QColor kAmber(0xb4, 0x53, 0x09);
const QColor kRed(0xdc, 0x26, 0x26);

// Returns the leftmost column whose normalized name begins with an alias, so a name such as
// "eastingm" is still found through "easting". Aliases of one or two letters are passed over here:
// "e" would otherwise claim "elevation", and "n" would claim "name".
int findByPrefix(const ParsedPointTable& table, const std::vector<std::string>& aliases) {
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
        const std::string name = normalizeHeaderName(table.columns[k]);
        for (const std::string& alias : aliases) {
            if (alias.size() > 2 && name.rfind(alias, 0) == 0) return static_cast<int>(k);
        }
    }
    return -1;
}

// The exact search covers the whole table before prefixes are tried, so an exact name further
// right beats a looser one further left. With the normalized names "eastoffset" and "east", the
// easting is column 1, although the prefix search alone would give 0.
int findColumn(const ParsedPointTable& table, const std::vector<std::string>& aliases) {
    const int exact = findColumnByAliases(table, aliases);
    return exact >= 0 ? exact : findByPrefix(table, aliases);
}

}  // namespace

ElidedComboBox::ElidedComboBox(QWidget* parent) : QComboBox(parent) {
    // Its width comes from the column, never from the longest item.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Eight characters are the basis of the size hint; the Expanding policy below then lets the
    // box take whatever width its column offers.
    setMinimumContentsLength(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Measures against the edit field of the current style, which leaves out the arrow and the frame,
// so the cut follows the box's present width. The clamp to 0 keeps a very narrow box from passing
// a negative width.
QString ElidedComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The label is drawn one pixel in from each side of the field.
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight,
                                    std::max(0, field.width() - 2));
}

// The frame and arrow are drawn first and the label over them. The shortened text goes into the
// local style option alone, so currentText() and the item itself keep the full text.
void ElidedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

std::string defaultCrsName(const ParsedPointFile& file) {
    return isRtkFile(file) ? "WGS84 অক্ষাংশ/দ্রাঘিমাংশ → লোকাল ফুট (প্রথম পয়েন্ট ০,০)"
                           : "Local / Unknown";
}

// Compares whole normalized names, so the aliases must be given in their normalized form. The
// outer loop runs over the columns, which means the leftmost match wins and not the first alias:
// with columns "x" and "easting" the result is 0. A table without a header gives -1, as it has no
// names to compare.
int findColumnByAliases(const ParsedPointTable& table, const std::vector<std::string>& aliases) {
    if (!table.hasHeader) return -1;
    for (std::size_t k = 0; k < table.columns.size(); ++k) {
        const std::string name = normalizeHeaderName(table.columns[k]);
        for (const std::string& alias : aliases) {
            if (name == alias) return static_cast<int>(k);
        }
    }
    return -1;
}

// With a header the columns are found by name and the layout plays no part; without one they are
// taken by position from the layout. The group column is not set here, so callers copy the other
// five fields and keep their own group.
PointColumnChoice guessColumnsForLayout(const ParsedPointTable& table, SurveyLayout layout) {
    PointColumnChoice c;
    const int n = static_cast<int>(table.columns.size());
    if (!table.hasHeader) {
        // Turns a position the table does not have into -1. A headerless table of four columns
        // read as pnezd gets point 0, northing 1, easting 2 and elevation 3, while the description
        // at position 4 becomes -1.
        auto at = [n](int position) { return position >= 0 && position < n ? position : -1; };
        struct Fixed {
            int id, north, east, elevation, description;
        };
        // This is the pnezd order, and it also serves the layouts that fall through to default.
        // The penzd case swaps north and east; nez and enz have no point or description column, so
        // their coordinates start at position 0.
        Fixed f{0, 1, 2, 3, 4};
        switch (layout) {
            case SurveyLayout::penzd:
                f = {0, 2, 1, 3, 4};
                break;
            case SurveyLayout::nez:
                f = {-1, 0, 1, 2, -1};
                break;
            case SurveyLayout::enz:
                f = {-1, 1, 0, 2, -1};
                break;
            default:
                break;
        }
        c.pointId = at(f.id);
        c.northing = at(f.north);
        c.easting = at(f.east);
        c.elevation = at(f.elevation);
        c.description = at(f.description);
        return c;
    }
    // A field whose name is not found stays -1. The one-letter and two-letter aliases match whole
    // names here, never the start of one.
    c.easting = findColumn(table, {"easting", "east", "e", "x"});
    c.northing = findColumn(table, {"northing", "north", "n", "y"});
    c.pointId = findColumn(
        table, {"pointnumber", "pointid", "pointno", "point", "pt", "id", "name", "no", "p"});
    c.elevation = findColumn(table, {"elevation", "elev", "height", "z", "rl", "h"});
    c.description = findColumn(table, {"description", "desc", "code", "d", "remarks", "feature"});
    return c;
}

// Numbers are shown from 1 while the column index starts at 0. Without a header the first row's
// cell is added as a sample, so column 0 holding 101 reads "1 · Column 1 (101)". The index must
// not be negative; a first row too short for the column just gives no sample.
std::string columnItemText(const ParsedPointTable& table, int column) {
    const auto k = static_cast<std::size_t>(column);
    std::string name = table.hasHeader && k < table.columns.size()
                           ? table.columns[k]
                           : "Column " + std::to_string(column + 1);
    std::string text = std::to_string(column + 1) + " · " + name;
    if (!table.hasHeader && !table.rows.empty() && k < table.rows.front().size()) {
        text += " (" + table.rows.front()[k] + ")";
    }
    return text;
}

// The arguments are moved into the members, so layout_ and unit_ read from current_ and not from
// the emptied file. Members are initialised in the order of their declaration, so current_ has to
// be declared before those two.
PointColumnImportDialog::PointColumnImportDialog(std::optional<ParsedPointTable> table,
                                                 ParsedPointFile file,
                                                 std::optional<std::vector<std::uint8_t>> bytes,
                                                 QWidget* parent)
    : QWidget(parent),
      table_(std::move(table)),
      bytes_(std::move(bytes)),
      current_(std::move(file)),
      layout_(current_.layout),
      unit_(current_.unit) {
    if (table_) {
        if (isRtkFile(current_)) {
            // An RTK reading matches whole header names and skips both the layout positions and
            // the prefix search.
            columns_.easting = findColumnByAliases(*table_, {"easting", "east", "e", "x"});
            columns_.northing = findColumnByAliases(*table_, {"northing", "north", "n", "y"});
            columns_.pointId =
                findColumnByAliases(*table_, {"pointnumber", "pointid", "id", "point", "name"});
            columns_.elevation = findColumnByAliases(*table_, {"elevation", "height", "z", "rl"});
            columns_.description = findColumnByAliases(*table_, {"description", "desc", "code"});
        } else {
            applyLayoutColumns(current_.layout);
        }
        // Set after either branch, because applyLayoutColumns() leaves the group alone. "feature"
        // is also an alias for the description, so one column of that name can fill both fields.
        columns_.group = findColumnByAliases(*table_, {"group", "linecode", "feature"});
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 12);
    outer->setSpacing(10);
    outer->addWidget(dialogTitle(QStringLiteral("টোটাল স্টেশন / RTK পয়েন্ট")));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumWidth(440);
    content_ = new QWidget(scroll);
    body_ = new QVBoxLayout(content_);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(10);
    scroll->setWidget(content_);
    outer->addWidget(scroll, 1);
    // Made once here and put into the body by rebuild(), so it must exist before the first
    // rebuild() below.
    crs_ = new QLineEdit(q(defaultCrsName(current_)));
    framework::setKey(crs_, QStringLiteral("survey-crs"));
    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    actions->addWidget(dialogButton(QStringLiteral("বাতিল"), DialogButtonKind::text,
                                    [this] { framework::closeModal(this); }));
    // confirm() has to run before the members are cleared, since it reads the table, the reading
    // and the columns. When it returns nothing it has already shown the error, and the dialog
    // stays open for another try. Once answered_ is set, further clicks, rereads and rebuilds
    // return at once and so do not touch the emptied state.
    auto* confirmButton = dialogButton(confirmLabel(), DialogButtonKind::filled, [this] {
        if (answered_) return;
        auto result = confirm();
        if (!result) return;
        // Answered, the dialog only fades out with what it shows: the reading, the table and the
        // bytes (for a file at the reader's limit some ten times its size) go now, before the
        // import builds its drawing, not when the dialog is gone.
        answered_ = true;
        table_.reset();
        bytes_.reset();
        current_ = ParsedPointFile();
        framework::closeModal(this, std::any(std::move(*result)));
    });
    framework::setKey(confirmButton, QStringLiteral("survey-import-confirm"));
    actions->addWidget(confirmButton);
    outer->addLayout(actions);
    // Comes last because it fills body_, places crs_ and looks the confirm button up by key below
    // this widget; the button becomes a child of the dialog when its row is added to the outer
    // layout.
    rebuild();
}

QString PointColumnImportDialog::crsText() const {
    return crs_->text();
}

// Prefers the columns the reader itself used, when the reading has this layout and recorded them,
// and falls back to a guess from the table. The reader's pair is stored in file order, so
// isNorthFirst() decides which is which: for a north-first layout with first 0 and second 1,
// northing is 0 and easting 1. latLon goes to the guess. With neither source the columns stay as
// they were.
void PointColumnImportDialog::applyLayoutColumns(SurveyLayout layout) {
    if (current_.layout == layout && layout != SurveyLayout::latLon && current_.columns) {
        const auto& c = *current_.columns;
        if (isNorthFirst(layout)) {
            columns_.northing = c.first;
            columns_.easting = c.second;
        } else {
            columns_.easting = c.first;
            columns_.northing = c.second;
        }
        columns_.pointId = c.point;
        columns_.elevation = c.elevation;
        columns_.description = c.code;
        return;
    }
    if (!table_) return;
    const PointColumnChoice guess = guessColumnsForLayout(*table_, layout);
    columns_.pointId = guess.pointId;
    columns_.easting = guess.easting;
    columns_.northing = guess.northing;
    columns_.elevation = guess.elevation;
    columns_.description = guess.description;
}

// Parses the kept bytes with the chosen layout and unit; without bytes it does nothing. The new
// reading is held in a local until parsing succeeds, so a refused file leaves current_ and the
// columns untouched and sets the error text.
void PointColumnImportDialog::reread() {
    // Fading out after its answer, it keeps what it shows.
    if (answered_) return;
    if (!bytes_) return;
    try {
        ParsedPointFile next = readSurveyPointBytes(*bytes_, layout_, unit_);
        // The CRS text is replaced just when the file changes between RTK and not RTK, so a name
        // typed by the user survives other rereads. The test needs the old reading and must stay
        // ahead of the assignment to current_.
        if (isRtkFile(next) != isRtkFile(current_)) crs_->setText(q(defaultCrsName(next)));
        current_ = std::move(next);
        error_.reset();
        if (!isRtkFile(current_)) applyLayoutColumns(current_.layout);
    } catch (const NotSurveyFileError& refused) {
        error_ = notSurveyFileText(refused);
    }
}

// Choosing a layout gives up the manual mapping, so confirm() and the preview go back to the
// reader's own points. The new layout is stored first because reread() parses with it.
void PointColumnImportDialog::chooseLayout(SurveyLayout layout) {
    layout_ = layout;
    manual_ = false;
    reread();
    rebuild();
}

void PointColumnImportDialog::chooseUnit(SurveyUnit unit) {
    unit_ = unit;
    reread();
    rebuild();
}

// The member pointer says which of the six fields to set, and -1 clears it. From here on the
// import uses the table and these columns instead of the reading, and the section is kept open so
// that the next field can be set.
void PointColumnImportDialog::chooseColumn(int PointColumnChoice::*field, int column) {
    columns_.*field = column;
    manual_ = true;
    columnsOpen_ = true;
    rebuild();
}

// Counts the table's rows for a manual mapping and the parsed points otherwise. Twelve points add
// " (১২)" to the label; with none, no number is shown.
QString PointColumnImportDialog::confirmLabel() const {
    const std::size_t count = manual_ && table_ ? table_->rows.size() : current_.points.size();
    QString text = QStringLiteral("পয়েন্ট আনুন");
    if (count >= 1) {
        text += QStringLiteral(" (") + q(formatBengaliDigits(std::to_string(count))) +
                QStringLiteral(")");
    }
    return text;
}

std::optional<PointImportResult> PointColumnImportDialog::confirm() {
    PointImportResult result;
    result.crsName = crsText().trimmed().toStdString();
    // The reader's points come with their own scale and summary, so unit_ is not consulted on this
    // path.
    if (!manual_ || !table_) {
        result.points = surveyPointsFromParsedFile(current_);
        result.feetPerUnit = parsedFileFeetPerUnit(current_);
        result.summary = describeParsedPointFile(current_);
        return result;
    }
    try {
        // A mapping that cannot be turned into points throws. The message is then shown through
        // rebuild(), and the empty return tells the button handler to keep the dialog open.
        result.points = surveyPointsFromColumns(*table_, columns_);
    } catch (const PointImportFormatError& refused) {
        error_ = refused.what();
        rebuild();
        return std::nullopt;
    }
    // On the manual path the scale follows the unit choice: 1.0 for feet, the metre factor
    // otherwise.
    result.feetPerUnit = unit_ == SurveyUnit::foot ? 1.0 : kImportFeetPerMetre;
    result.summary = formatBengaliDigits(std::to_string(result.points.size())) + "টি পয়েন্ট";
    return result;
}

void PointColumnImportDialog::rebuild() {
    // Fading out after its answer, it keeps what it shows.
    if (answered_) return;
    // Everything but the CRS field is made again from the state; the field keeps what was typed.
    crs_->setParent(nullptr);
    // The CRS field left the layout with the setParent() above, so this loop does not meet it;
    // left in, it would be deleted with the rest. An item without a widget is the trailing
    // stretch, for which deleting the item is enough.
    while (QLayoutItem* item = body_->takeAt(0)) {
        // Out of the tree at once (a control may be the one whose signal runs this), freed later.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const bool rtk = isRtkFile(current_);

    auto* detected = new QWidget();
    framework::setKey(detected, QStringLiteral("survey-detected"));
    auto* detectedColumn = new QVBoxLayout(detected);
    detectedColumn->setContentsMargins(12, 10, 12, 10);
    {
        // The green check badge beside the title.
        auto* titleRow = new QHBoxLayout();
        titleRow->setSpacing(8);
        auto* badge = new QLabel();
        framework::setKey(badge, QStringLiteral("survey-detected-badge"));
        badge->setPixmap(namedFontIcon("verified", kGreen, 20).pixmap(20, 20));
        badge->setFixedSize(20, 20);
        titleRow->addWidget(badge, 0, Qt::AlignVCenter);
        titleRow->addWidget(label(rtk ? QStringLiteral("RTK (GPS) ফাইল চেনা গেছে")
                                      : QStringLiteral("টোটাল স্টেশন ফাইল চেনা গেছে"),
                                  14, 700, kGreen),
                            1);
        detectedColumn->addLayout(titleRow);
    }
    detectedColumn->addWidget(label(q(describeParsedPointFile(current_)), 13, 400, kInk));
    if (current_.skippedRows > 0) {
        auto* skipped = label(q(formatBengaliDigits(std::to_string(current_.skippedRows))) +
                                  QStringLiteral("টি লাইন পড়া যায়নি — বাদ যাবে"),
                              12.5, 600, kAmber);
        framework::setKey(skipped, QStringLiteral("survey-skipped"));
        detectedColumn->addWidget(skipped);
    }
    body_->addWidget(detected);

    // Another column order can be tried just while the bytes are there to be parsed again.
    if (bytes_) {
        body_->addWidget(label(QStringLiteral("কলামের ক্রম"), 12.5, 600, kMuted));
        auto* layouts = new ElidedComboBox();
        framework::setKey(layouts, QStringLiteral("survey-layout"));
        int shown = 0;
        for (int i = 0; i < 5; ++i) {
            layouts->addItem(q(std::string(dataOf(kLayoutOrder[i]).label)));
            if (kLayoutOrder[i] == layout_) shown = i;
        }
        layouts->setCurrentIndex(shown);
        // Qt emits activated for a choice by the user, not for setCurrentIndex(), so filling the
        // box does not start a reread. It is also emitted when the same item is picked again,
        // which is a way back from a manual mapping to the reader's points.
        connect(layouts, &QComboBox::activated, this, [this](int index) {
            if (index >= 0 && index < 5) chooseLayout(kLayoutOrder[index]);
        });
        body_->addWidget(layouts);
    }

    // RTK coordinates are degrees, so metre or foot is not asked for.
    if (!rtk) {
        body_->addWidget(label(QStringLiteral("স্থানাঙ্কের একক"), 12.5, 600, kMuted));
        auto* units = new SegmentedChoice(
            {QStringLiteral("মিটার"), QStringLiteral("ফুট")}, unit_ == SurveyUnit::foot ? 1 : 0,
            [this](int index) { chooseUnit(index == 1 ? SurveyUnit::foot : SurveyUnit::meter); });
        framework::setKey(units, QStringLiteral("survey-unit"));
        body_->addWidget(units);
    }

    // The preview shows the points of current_, which a manual mapping does not change, so it is
    // left out once manual_ is set.
    if (!manual_) {
        auto* preview = new QWidget();
        framework::setKey(preview, QStringLiteral("survey-preview"));
        auto* grid = new QGridLayout(preview);
        grid->setContentsMargins(0, 0, 0, 0);
        const QStringList headers =
            rtk ? QStringList{QStringLiteral("পয়েন্ট"), QStringLiteral("অক্ষাংশ"),
                              QStringLiteral("দ্রাঘিমাংশ"), QStringLiteral("Z")}
                : QStringList{QStringLiteral("পয়েন্ট"), QStringLiteral("E (ইস্টিং)"),
                              QStringLiteral("N (নর্দিং)"), QStringLiteral("Z")};
        for (int c = 0; c < headers.size(); ++c)
            grid->addWidget(label(headers[c], 12, 700, kInk), 0, c);
        const auto points = surveyPointsFromParsedFile(current_);
        // Degrees need more places than lengths: the sixth decimal of a degree of latitude is
        // about 0.11 m on the ground. The same count is used for Z.
        const int decimals = rtk ? 6 : 3;
        auto number = [decimals](std::optional<double> v) {
            return v ? q(formatGroupedBengali(decimals, *v)) : QStringLiteral("—");
        };
        // At most four points are shown, starting at grid row 1 because row 0 holds the headers.
        for (std::size_t r = 0; r < std::min<std::size_t>(4, points.size()); ++r) {
            const SurveyPoint& p = points[r];
            const int row = static_cast<int>(r) + 1;
            grid->addWidget(label(q(p.id), 12, 400, kInk), row, 0);
            // An RTK row puts latitude before longitude, the others easting before northing,
            // matching the headers above. Easting is wrapped in an optional so that both branches
            // have one type; a missing value is shown as a dash.
            grid->addWidget(
                label(number(rtk ? p.latitude : std::optional<double>(p.easting)), 12, 400, kInk),
                row, 1);
            grid->addWidget(
                label(number(rtk ? p.longitude : std::optional<double>(p.northing)), 12, 400, kInk),
                row, 2);
            grid->addWidget(label(number(p.elevation), 12, 400, kInk), row, 3);
        }
        body_->addWidget(preview);
    }

    body_->addWidget(label(QStringLiteral("CRS / গ্রিডের নাম"), 12.5, 600, kMuted));
    body_->addWidget(crs_);
    body_->addWidget(
        label(rtk ? QStringLiteral(
                        "RTK অক্ষাংশ-দ্রাঘিমাংশ প্রথম পয়েন্টকে ০,০ ধরে লোকাল ফুটে বসানো হবে (জমির মাপের "
                        "ছোট এলাকায় নির্ভুল)। মূল ডিগ্রি পয়েন্টের সঙ্গে থাকবে।")
                  : QStringLiteral("মূল স্থানাঙ্ক থাকবে। CRS পরিবর্তন বা রূপান্তর করা হবে না।"),
              12, 400, kMuted));

    if (table_ && !rtk) {
        auto* section = new QWidget();
        framework::setKey(section, QStringLiteral("survey-columns"));
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        auto* header = new QPushButton(QStringLiteral("কলাম নিজে মেলান (উন্নত)"));
        header->setFlat(true);
        header->setIcon(namedFontIcon(columnsOpen_ ? "expand_more" : "chevron_right", kMuted, 20));
        header->setIconSize(QSize(20, 20));
        framework::setKey(header, QStringLiteral("survey-columns-toggle"));
        connect(header, &QPushButton::clicked, this, [this] {
            columnsOpen_ = !columnsOpen_;
            rebuild();
        });
        column->addWidget(header);
        if (columnsOpen_) {
            struct Field {
                const char* label;
                int PointColumnChoice::*member;
            };
            const Field fields[] = {{"Easting / X", &PointColumnChoice::easting},
                                    {"Northing / Y", &PointColumnChoice::northing},
                                    {"পয়েন্ট ID", &PointColumnChoice::pointId},
                                    {"Elevation / Z", &PointColumnChoice::elevation},
                                    {"Description / Code", &PointColumnChoice::description},
                                    {"Group / Line Code", &PointColumnChoice::group}};
            const int count = static_cast<int>(table_->columns.size());
            for (const Field& field : fields) {
                const int choice = columns_.*(field.member);
                column->addWidget(label(QString::fromUtf8(field.label), 12, 600, kMuted));
                auto* box = new ElidedComboBox();
                box->addItem(QStringLiteral("নির্বাচন করুন / নেই"), -1);
                for (int k = 0; k < count; ++k) box->addItem(q(columnItemText(*table_, k)), k);
                // Item 0 is the "none" entry, so column k sits at index k + 1: choice 2 selects
                // index 3, whose item data is 2 again. A choice outside the table shows "none".
                box->setCurrentIndex(choice >= 0 && choice < count ? choice + 1 : 0);
                // Keyed by the choice it holds, shown or not, so that it is made anew whenever
                // that choice changes from outside.
                framework::setKey(box, QString::fromUtf8(field.label) + QStringLiteral("-") +
                                           QString::number(choice));
                // Copied out of the loop because the array of fields is local to this call and is
                // gone by the time the user picks an item.
                const auto member = field.member;
                connect(box, &QComboBox::activated, this, [this, box, member](int index) {
                    chooseColumn(member, box->itemData(index).toInt());
                });
                column->addWidget(box);
            }
        }
        body_->addWidget(section);
    }

    if (error_) {
        auto* error = label(q(*error_), 12.5, 600, kRed);
        framework::setKey(error, QStringLiteral("survey-error"));
        body_->addWidget(error);
    }
    body_->addStretch(1);
    // The button lies outside the rebuilt body, so its count has to be refreshed here after any
    // change to the points or the mapping.
    if (auto* button =
            framework::findByKey<QPushButton>(this, QStringLiteral("survey-import-confirm")))
        button->setText(confirmLabel());
}

framework::Future<std::optional<PointImportResult>> showPointColumnImportDialog(
    QWidget* context, std::optional<ParsedPointTable> table, ParsedPointFile file,
    std::optional<std::vector<std::uint8_t>> bytes) {
    // The dialog takes the table, the reading and the bytes over rather than a copy of each beside
    // the builder's: for a file at the reader's limit they are some ten times its size. A dialog's
    // content is built once, when it opens.
    struct Inputs {
        std::optional<ParsedPointTable> table;
        ParsedPointFile file;
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    // Copies of the builder share this one block, and the lambda can move out of it without being
    // mutable. After the first call the inputs are moved from, so the builder is good for a single
    // dialog.
    auto inputs =
        std::make_shared<Inputs>(Inputs{std::move(table), std::move(file), std::move(bytes)});
    return showLightThemedDialogFor<PointImportResult>(
        context, [inputs](QWidget* parent) -> QWidget* {
            return new PointColumnImportDialog(std::move(inputs->table), std::move(inputs->file),
                                               std::move(inputs->bytes), parent);
        });
}

}  // namespace quillmark::survey
