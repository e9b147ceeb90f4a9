/*
 * Gives plots a hatch through one shared sheet and holds the small steps around it. Opening
 * filters the indexes, takes the starting hatch, colour and subtitle from the plots that remain,
 * and shows the sheet. The answer comes back later and is applied to the same index list, which is
 * filtered again against the drawing as it then stands. The helpers that read a plot by index do
 * no range check, so the filter has to run before them.
 */
#include "easy_measure/workspace/easy_hatch_pick.h"

#include "shell/common/bengali_qstring.h"
#include "shell/kits/sheet_labels.h"

namespace quillmark::easy {

// Replaces the pairs one after another over the whole text, so a placeholder that occurs twice is
// filled twice and one without a pair stays as written. Only digits in the values are converted,
// not those of the label itself.
QString fillLabelTemplate(const QString& key,
                          const std::vector<std::pair<QString, QString>>& values) {
    QString text = sheetLabel(key);
    for (const auto& [name, value] : values) {
        text.replace(QStringLiteral("{") + name + QStringLiteral("}"), formatBengaliDigits(value));
    }
    return text;
}

std::vector<int> validPlotIndexes(const EasyWorkspaceModel& model,
                                  const std::vector<int>& indexes) {
    std::vector<int> out;
    // The count is made signed so that a negative index fails the test instead of wrapping to a
    // huge one. Repeated indexes are kept.
    const int count = static_cast<int>(model.drawing().plots.size());
    for (int i : indexes) {
        if (i >= 0 && i < count) out.push_back(i);
    }
    return out;
}

QString hatchSubtitleFor(const EasyWorkspaceModel& model, const std::vector<int>& plots) {
    // A single plot with neither name nor dag number gives an empty subtitle.
    if (plots.size() == 1) {
        const EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(plots.front())];
        QStringList parts;
        if (!plot.name.empty()) parts << QString::fromStdString(plot.name);
        if (!plot.dagNo.empty()) parts << QString::fromStdString(plot.dagNo);
        return parts.join(QStringLiteral(" · "));
    }
    return fillLabelTemplate(QStringLiteral("easy.plotsCount"),
                             {{QStringLiteral("n"), QString::number(plots.size())}});
}

std::optional<geometry::HatchSpec> initialHatchFor(const EasyWorkspaceModel& model,
                                                   const std::vector<int>& plots) {
    for (int i : plots) {
        const EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(i)];
        if (!plot.hatch) continue;
        // A stored hatch that cannot be read is passed over and the search goes on with the next
        // plot.
        if (auto spec = geometry::HatchSpec::fromJson(*plot.hatch)) return spec;
    }
    return std::nullopt;
}

bool applyHatchChoice(EasyWorkspaceModel& model, const std::vector<int>& plots,
                      const kit::HatchChoice& choice) {
    const auto valid = validPlotIndexes(model, plots);
    if (valid.empty()) return false;
    // An answer that neither removes nor carries a hatch would write nothing usable.
    if (!choice.remove && !choice.spec) return false;
    for (int i : valid) {
        EasyPlot& plot = model.drawing().plots[static_cast<std::size_t>(i)];
        // Removal wins when the answer carries a spec as well. In the other branch the guard above
        // has made sure that the spec is present.
        if (choice.remove) {
            plot.hatch.reset();
        } else {
            plot.hatch = normalizedHatchJson(kit::hatchSpecToJson(*choice.spec));
        }
    }
    // Committing once, after the loop, makes the change to several plots a single history entry.
    model.commit(sheetLabel(QStringLiteral("hatch.title")).toStdString());
    model.showHint(sheetLabel(choice.remove ? QStringLiteral("hatch.removed")
                                            : QStringLiteral("hatch.applied")));
    return true;
}

framework::Future<void> openHatchForPlots(QWidget* context,
                                          const std::shared_ptr<EasyWorkspaceModel>& model,
                                          const std::vector<int>& plots) {
    if (!model) return framework::readyFuture();
    const auto valid = validPlotIndexes(*model, plots);
    if (valid.empty()) return framework::readyFuture();
    const auto initial = initialHatchFor(*model, valid);
    const std::string colour =
        model->drawing().plots[static_cast<std::size_t>(valid.front())].color;
    const QString subtitle = hatchSubtitleFor(*model, valid);
    // The answer is written only while the workspace is still open.
    std::weak_ptr<EasyWorkspaceModel> weak = model;
    return kit::showHatchSheet(context, initial, colour, subtitle.toStdString())
        .then([weak, valid](const std::optional<kit::HatchChoice>& choice) {
            const auto target = weak.lock();
            // Three cases end here without a change: the sheet was dismissed, the model is gone,
            // or it is still held somewhere but already disposed.
            if (!choice || !target || target->disposed()) return;
            applyHatchChoice(*target, valid, *choice);
        });
}

}  // namespace quillmark::easy
