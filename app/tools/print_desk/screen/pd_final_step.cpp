/*
 * Fills the last guided step with output buttons, the paper drop-down and a way back to editing,
 * and carries out a change of paper. The buttons only forward to callbacks the screen supplied in
 * PdScreenActions, while the paper choice edits the document through the controller. A choice
 * travels as one text: pdPaperItems and pdPaperValue write it, pdApplyPaperValue splits it again,
 * and pdSetPaper moves the body, rebuilds the frame and commits. The three text functions must
 * therefore agree on the same format.
 */
#include "tools/print_desk/screen/pd_final_step.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

// The order here is the order of the drop-down. A paper left out could not be picked, and a page
// already using it would have a value that matches no item.
constexpr PdPaper kPapers[] = {PdPaper::a4, PdPaper::a3,    PdPaper::a2,
                               PdPaper::a1, PdPaper::legal, PdPaper::letter};

// The button is created without a parent, so the caller has to place it in the column or a button
// row straight away.
PdActionButton* outputButton(const QString& label, const QString& icon,
                             std::function<void()> action, const QString& key, bool primary = false,
                             const QString& tooltip = {}) {
    PdActionButtonSpec spec;
    spec.label = label;
    spec.icon = icon;
    spec.action = std::move(action);
    spec.primary = primary;
    spec.key = key;
    spec.tooltip = tooltip;
    return new PdActionButton(std::move(spec));
}

}  // namespace

void pdSetPaper(PdController& controller, PdPaper paper, bool landscape) {
    PdDocument& page = controller.document;
    // Choosing the current paper again stops here; otherwise it would rebuild the frame and commit
    // a change that altered nothing.
    if (page.paper == paper && page.landscape == landscape) return;
    // The old size has to be read before paper and landscape are overwritten, since the sideways
    // shift is the difference between the two sizes.
    const PdPageSize before = page.pageSize();
    page.paper = paper;
    page.landscape = landscape;
    const PdPageSize after = page.pageSize();
    // Half the change in width keeps a picture at the same distance from the page's middle: going
    // from 800 to 1100 wide adds 150 to x, and going back takes 150 away.
    const double shift = (after.width - before.width) / 2;
    const bool shorter = after.height - 208 < before.height - 208;
    // A missing or zero stored edge falls back to a default, 308 for the top of the body and 208
    // above the new page's bottom for the footer.
    const double bodyTop = looseDoubleNonZeroOr(jsonAt(page.header, "flowBodyTop"), 308);
    const double footerTop =
        looseDoubleNonZeroOr(jsonAt(page.header, "flowFooterTop"), after.height - 208);
    for (PdElement& e : page.elements) {
        if (!e.isInBody()) continue;
        e.set("x", looseDoubleOr(e.at("x"), 0) + shift);
        if (shorter) {
            const double y = looseDoubleOr(e.at("y"), 0);
            const double h = looseDoubleOr(e.at("h"), 0);
            // Up into the shorter body, never down; a taller element keeps to the body top.
            const double bound = std::max(bodyTop, footerTop - h);
            // With a body top of 308 and a footer top of 800, a picture 200 high has the bound
            // 600: at y 700 it moves up to 600, at y 500 it stays. One 600 high would get 200, so
            // 308 is used instead.
            if (y > bound) e.set("y", bound);
        }
    }
    // The frame is rebuilt only after the new paper is set and the body has moved, and the commit
    // comes last so that one undo step covers the whole change.
    page.buildClassicFrame(true);
    page.refreshFrameElements();
    controller.commit();
}

std::vector<std::pair<QString, QString>> pdPaperItems() {
    std::vector<std::pair<QString, QString>> items;
    for (PdPaper paper : kPapers) {
        // The length is passed along with the pointer because a string view need not end in a null
        // character.
        const QString name = QString::fromUtf8(pdPaperName(paper).data(),
                                               static_cast<int>(pdPaperName(paper).size()));
        const QString label = QString::fromUtf8(pdPaperPrintName(paper).data(),
                                                static_cast<int>(pdPaperPrintName(paper).size()));
        items.emplace_back(name + QStringLiteral("|false"), label + QStringLiteral(" — লম্বালম্বি"));
        items.emplace_back(name + QStringLiteral("|true"), label + QStringLiteral(" — আড়াআড়ি"));
    }
    return items;
}

// Must build the text exactly as pdPaperItems does, or the drop-down could not find the page's
// current entry among its items.
QString pdPaperValue(const PdDocument& document) {
    const std::string_view name = pdPaperName(document.paper);
    return QString::fromUtf8(name.data(), static_cast<int>(name.size())) +
           (document.landscape ? QStringLiteral("|true") : QStringLiteral("|false"));
}

// Splits at the first bar, so "<paper>|true" gives the paper name and landscape. Without a bar the
// whole text is the name and the page becomes portrait, as it does for any orientation other than
// the exact text "true".
void pdApplyPaperValue(PdController& controller, const QString& value) {
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    const QString name = bar < 0 ? value : value.left(bar);
    const QString orientation = bar < 0 ? QString() : value.mid(bar + 1);
    pdSetPaper(controller, pdPaperFromName(PdJson(name.toStdString())),
               orientation == QStringLiteral("true"));
}

// Widgets appear in the order they are added. An unset callback tests as false, which is how an
// output is left out, and the callbacks are copied into the buttons, so they do not depend on the
// actions reference after this returns. The controller is captured by reference and must outlive
// the widgets.
void buildFinalStep(QWidget& owner, QVBoxLayout& column, PdController& controller,
                    const PdScreenActions& actions) {
    column.addWidget(pdStepHeading("check_circle", QStringLiteral("ফাইনাল প্রিভিউ"),
                                   QStringLiteral("pd-step-heading"), &owner));
    column.addWidget(new PdNoteText(QStringLiteral(
        "হেডার, বডি ও ফুটারসহ সম্পূর্ণ পেজ প্রস্তুত। নিচে ফলাফল অনুযায়ী একটি option বেছে নিন।")));

    // Outputs the screen does not offer get no button.
    if (actions.printPage) {
        column.addWidget(outputButton(QStringLiteral("সরাসরি প্রিন্ট"), QStringLiteral("print"),
                                      actions.printPage, QStringLiteral("pd-final-print"), true));
    }
    // One offered output of the three is enough for the card; saving and sharing then get separate
    // rows inside it.
    if (actions.savePagePdf || actions.savePageJpeg || actions.shareAs) {
        PdSectionCardSpec spec;
        spec.title = QStringLiteral("সম্পূর্ণ রিপোর্ট এক্সপোর্ট");
        spec.key = QStringLiteral("pd-final-export-card");
        auto* card = new PdSectionCard(std::move(spec));
        std::vector<QWidget*> saves;
        if (actions.savePagePdf) {
            saves.push_back(outputButton(
                QStringLiteral("A4 PDF"), QStringLiteral("picture_as_pdf"),
                [save = actions.savePagePdf] { save(false); }, QStringLiteral("pd-final-pdf")));
        }
        if (actions.savePageJpeg) {
            saves.push_back(outputButton(
                QStringLiteral("JPG পেজ"), QStringLiteral("image"),
                [save = actions.savePageJpeg] { save(false); }, QStringLiteral("pd-final-jpg")));
        }
        // When only sharing is offered there are no save buttons, and this check avoids adding an
        // empty row.
        if (!saves.empty()) card->addChild(new PdButtonRow(saves, 6));
        // A single callback serves both share buttons, told apart by the format text it receives.
        if (actions.shareAs) {
            card->addChild(
                new PdButtonRow({outputButton(
                                     QStringLiteral("PDF শেয়ার"), QStringLiteral("share"),
                                     [share = actions.shareAs] { share("pdf"); },
                                     QStringLiteral("pd-final-share-pdf")),
                                 outputButton(
                                     QStringLiteral("JPG শেয়ার"), QStringLiteral("share"),
                                     [share = actions.shareAs] { share("jpg"); },
                                     QStringLiteral("pd-final-share-jpg"))},
                                6));
        }
        column.addWidget(card);
    }
    if (actions.exportPlotSvg) {
        column.addWidget(outputButton(QStringLiteral("শুধু প্লট SVG"), QStringLiteral("polyline"),
                                      actions.exportPlotSvg, QStringLiteral("pd-final-svg"), false,
                                      QStringLiteral("শুধু vector plot; header/footer নয়")));
    }
    column.addWidget(new PdNoteText(QStringLiteral(
        "PDF/JPG-তে পুরো report থাকবে। SVG-তে শুধু crisp vector plot থাকবে। উপরের Save button পুরো "
        "editable pad লাইব্রেরিতে রাখে।")));

    {
        PdSectionCardSpec spec;
        spec.title = QStringLiteral("কাগজ");
        spec.key = QStringLiteral("pd-final-paper-card");
        auto* card = new PdSectionCard(std::move(spec));
        PdDropdownSpec dropdown;
        // The value is read once, while the step is being built, so a later change of paper shows
        // here only when the step is built again or the field itself is changed.
        dropdown.value = pdPaperValue(controller.document);
        dropdown.items = pdPaperItems();
        dropdown.onChanged = [&controller](const QString& value) {
            pdApplyPaperValue(controller, value);
        };
        dropdown.key = QStringLiteral("pd-final-paper");
        card->addChild(new PdDropdownField(std::move(dropdown)));
        column.addWidget(card);
    }

    PdActionButtonSpec back;
    back.label = QStringLiteral("সম্পাদনায় ফিরুন");
    back.action = [&controller] { controller.setStep(1); };
    back.key = QStringLiteral("pd-step-back");
    column.addWidget(new PdButtonRow({new PdActionButton(std::move(back))}, 6));
}

}  // namespace quillmark::printdesk
