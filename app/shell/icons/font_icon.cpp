#include "shell/icons/font_icon.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <utility>

namespace quillmark {

namespace {

constexpr const char* kFamily = "Material Icons";
constexpr const char* kFontFolder = "material-design-icons-iconfont";
constexpr const char* kFontFile = "MaterialIcons-Regular.ttf";

// The catalogue numbers its icons as the newer releases of the font do; the font installed with
// the system numbers many of them differently and carries only the basic plane. So glyphs are
// drawn by name: the icon's own name where it has one, else the name chosen here for its code
// point (the same glyph, or the closest the font carries).
constexpr std::array<std::pair<char32_t, const char*>, 24> kNamesByCodePoint{{
    {0xE60E, "straighten"},    // measuring
    {0xEF37, "category"},      // freeform plots
    {0xE1AE, "crop_square"},   // four-sided plot
    {0xE148, "category"},      // plot shapes
    {0xF04F3, "gesture"},      // freehand sketch
    {0xE3C8, "map"},           // mouza maps
    {0xE36D, "layers"},        // map laid over another map
    {0xE182, "compare"},       // comparing two maps
    {0xF0526, "call_merge"},   // joining sheets
    {0xE167, "transform"},     // converting map files
    {0xE5F5, "square_foot"},   // area
    {0xF01FA, "swap_horiz"},   // unit conversion
    {0xE625, "swap_vert"},     // traditional units
    {0xF0547, "pie_chart"},    // ratios
    {0xE4C3, "grid_on"},       // plot portions
    {0xE256, "description"},   // record of rights
    {0xF053E, "people"},       // family (Muslim inheritance)
    {0xF0588, "groups"},       // family (Hindu inheritance)
    {0xE1FA, "donut_large"},   // shares
    {0xE385, "list_alt"},      // schedule rows
    {0xF2CE, "print"},         // printing
    {0xE3DD, "menu_book"},     // formula book
    {0xE50D, "receipt_long"},  // memo and bill
    {0xF0378, "satellite"},    // satellite view
}};

struct FontState {
    bool resolved = false;
    QString family;
};

FontState& state() {
    static FontState s;
    return s;
}

QString loadFamily() {
    if (QFontDatabase::families().contains(QString::fromLatin1(kFamily))) {
        return QString::fromLatin1(kFamily);
    }
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QStringLiteral("/usr/share/fonts/truetype") << QStringLiteral("/usr/share/fonts");
    for (const QString& folder : folders) {
        for (const QString& file :
             {folder + '/' + kFontFolder + '/' + kFontFile, folder + '/' + kFontFile}) {
            if (!QFile::exists(file)) continue;
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) return families.first();
        }
    }
    return {};
}

QFont iconFont(qreal pixelSize) {
    QFont font(materialIconsFamily());
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// Whether the font shapes `name` into one glyph (its ligature).
bool isLigature(const QString& name) {
    if (name.isEmpty()) return false;
    QTextLayout layout(name, iconFont(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.size() == 1 && runs.first().glyphIndexes().size() == 1 &&
           runs.first().glyphIndexes().first() != 0;
}

// The icon's name without the style suffix of the other font styles.
QString baseName(const char* name) {
    QString out = QString::fromLatin1(name ? name : "");
    for (const char* suffix : {"_rounded", "_outlined", "_sharp"}) {
        if (out.endsWith(QLatin1String(suffix))) out.chop(int(qstrlen(suffix)));
    }
    return out;
}

}  // namespace

QString materialIconsFamily() {
    FontState& s = state();
    if (!s.resolved) {
        s.family = loadFamily();
        s.resolved = true;
    }
    return s.family;
}

void setMaterialIconsFamily(const QString& family) {
    state().family = family;
    state().resolved = true;
}

std::optional<QString> materialIconText(const ToolIcon& icon) {
    if (materialIconsFamily().isEmpty()) return std::nullopt;
    const QString own = baseName(icon.name);
    if (isLigature(own)) return own;
    for (const auto& [codePoint, name] : kNamesByCodePoint) {
        if (codePoint == icon.codePoint && isLigature(QString::fromLatin1(name))) {
            return QString::fromLatin1(name);
        }
    }
    // An unknown code point is not drawn by number: the installed font may number that glyph
    // differently, and a wrong picture is worse than the neutral mark.
    return std::nullopt;
}

void paintNeutralIconMark(QPainter& painter, const QRectF& box, const QColor& colour) {
    const qreal side = std::min(box.width(), box.height());
    if (side <= 0) return;
    const QRectF square(box.center().x() - side * 0.375, box.center().y() - side * 0.375,
                        side * 0.75, side * 0.75);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(colour, std::max<qreal>(1.0, side / 12.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square, side * 0.18, side * 0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(square.center(), side * 0.09, side * 0.09);
    painter.restore();
}

bool paintFontIcon(QPainter& painter, const ToolIcon& icon, const QRectF& box,
                   const QColor& colour) {
    const std::optional<QString> text = materialIconText(icon);
    if (!text) {
        paintNeutralIconMark(painter, box, colour);
        return false;
    }
    painter.save();
    painter.setFont(iconFont(std::min(box.width(), box.height())));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, *text);
    painter.restore();
    return true;
}

QIcon namedFontIcon(const char* name, const QColor& colour, int size) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFontIcon(painter, ToolIcon{0, name}, QRectF(0, 0, size, size), colour);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool isNamedIconSign(const QString& sign) {
    if (sign.size() < 3 || !sign.front().isLower()) return false;
    return std::all_of(sign.begin(), sign.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

void paintSign(QPainter& painter, const QString& sign, const QRectF& box, const QColor& colour) {
    if (isNamedIconSign(sign)) {
        const qreal side = std::min(box.width(), box.height());
        const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        const QByteArray name = sign.toLatin1();
        paintFontIcon(painter, ToolIcon{0, name.constData()}, square, colour);
        return;
    }
    painter.save();
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, sign);
    painter.restore();
}

void showSign(QLabel* label, const QString& sign, int size, const QColor& colour) {
    if (!isNamedIconSign(sign)) {
        label->setText(sign);
        return;
    }
    const QByteArray name = sign.toLatin1();
    label->setPixmap(namedFontIcon(name.constData(), colour, size).pixmap(size, size));
}

}  // namespace quillmark
