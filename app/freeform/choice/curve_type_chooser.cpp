/*
 * Draws the whole choice from one string, selected_: two tappable tiles, a diagram and an
 * explanation label. A tap runs a closure that hands the tile's type to the owner's callback and
 * leaves the display as it was. The display follows when the owner calls setSelectedType, which
 * stores the type and runs refresh. Since refresh touches both tiles, the diagram and the label,
 * the constructor calls it last, once they all exist.
 */
#include "freeform/choice/curve_type_chooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "freeform/choice/curve_diagram.h"
#include "freeform/choice/tap_frame.h"

namespace quillmark::freeform {

namespace {

QLabel* boldChooserLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The type string serves twice: as the suffix of the tile's key and as the switch for its drawing,
// so "arc" gives input-curve-arc with an arc and any other string a parabola.
QWidget* curveTile(const std::string& type, const QString& title, const QString& subtitle,
                   std::function<void()> onTap, QWidget* parent) {
    auto* tile = new TapFrame(std::move(onTap), parent);
    framework::setKey(tile, QStringLiteral("input-curve-") + QString::fromStdString(type));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    column->addWidget(new CurveDiagram(type == "arc", false, tile), 0, Qt::AlignHCenter);
    column->addWidget(boldChooserLabel(title, tile), 0, Qt::AlignHCenter);
    auto* sub = new QLabel(subtitle, tile);
    sub->setStyleSheet(QStringLiteral("color: #757575;"));
    column->addWidget(sub, 0, Qt::AlignHCenter);
    return tile;
}

// Runs on every refresh for both tiles. The properties are set before the style sheet because Qt
// does not re-evaluate attribute selectors when a dynamic property changes; setting the sheet
// does.
void styleTile(QWidget* tile, bool selected) {
    // Only the tile carries the marker, so its labels keep their own look.
    tile->setProperty("choiceTile", true);
    tile->setProperty("selected", selected);
    // QLabel is itself a QFrame, so a rule for plain QFrame would draw the border round the tile's
    // labels too.
    tile->setStyleSheet(
        selected
            ? QStringLiteral(
                  "QFrame[choiceTile=\"true\"] { border: 2px solid #6a1b9a; border-radius: 10px;"
                  " background: #f3e5f5; }")
            : QStringLiteral(
                  "QFrame[choiceTile=\"true\"] { border: 1px solid #d1c4e9; border-radius: 10px;"
                  " background: white; }"));
}

}  // namespace

CurveTypeChooser::CurveTypeChooser(const std::string& selected, OnSelect onSelect, QWidget* parent)
    : QWidget(parent),
      selected_(selected == "arc" ? "arc" : "parabolic"),
      onSelect_(std::move(onSelect)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(boldChooserLabel(QStringLiteral("কোন ধরনের বাঁকের মাপ দিচ্ছেন?"), this));

    // Each closure keeps its own copy of the type, because the reference passed to select is to a
    // temporary that is gone when the tap comes.
    auto select = [this](const std::string& type) {
        return [this, type] {
            // The local copy keeps the called function alive even if the owner deletes this
            // chooser during the call.
            const auto callback = onSelect_;
            if (callback) callback(type);
        };
    };
    auto* tiles = new QHBoxLayout();
    tiles->setSpacing(10);
    parabolicTile_ = curveTile("parabolic", QStringLiteral("পরাবৃত্ত"), QStringLiteral("হালকা বাঁক"),
                               select("parabolic"), this);
    arcTile_ = curveTile("arc", QStringLiteral("বৃত্তাংশ"), QStringLiteral("গোল/গভীর বাঁক"),
                         select("arc"), this);
    tiles->addWidget(parabolicTile_, 1);
    tiles->addWidget(arcTile_, 1);
    column->addLayout(tiles);

    // The height stays highlighted for both types, since h is what the explanation asks for in
    // either case.
    diagram_ = new CurveDiagram(selected_ == "arc", CurveDiagramPart::height, 88, true, this);
    framework::setKey(diagram_, QStringLiteral("input-curve-diagram"));
    column->addWidget(diagram_);

    explanation_ = new QLabel(this);
    framework::setKey(explanation_, QStringLiteral("input-curve-explanation"));
    explanation_->setWordWrap(true);
    column->addWidget(explanation_);
    refresh();
}

// Does not call onSelect_, so the owner can call this from inside its callback without a loop.
void CurveTypeChooser::setSelectedType(const std::string& type) {
    selected_ = type == "arc" ? "arc" : "parabolic";
    refresh();
}

void CurveTypeChooser::refresh() {
    const bool arc = selected_ == "arc";
    styleTile(parabolicTile_, !arc);
    styleTile(arcTile_, arc);
    diagram_->setArc(arc);
    explanation_->setText(
        arc ? QStringLiteral("জ্যার ঠিক মাঝখান থেকে ৯০° কোণে বৃত্তাংশ পর্যন্ত উচ্চতা h দিন। Exact "
                             "circular-segment সূত্র প্রয়োগ হবে।")
            : QStringLiteral("ভিত্তির ঠিক মাঝখান থেকে ৯০° কোণে পরাবৃত্ত পর্যন্ত উচ্চতা h দিন। "
                             "ক্ষেত্রফল = (2/3) × ভিত্তি × h।"));
}

}  // namespace quillmark::freeform
