#pragma once
// The built-in sample khatian, the names of exported data files and suggested projects, and the
// lines of the how-to sheet.

#include <QDate>
#include <QString>
#include <QStringList>

#include "calculators/khatian/khatian_draft.h"

namespace quillmark::khatian {

// Three owners of four with decimal shares 0.333, 0.333 and 0.167; dags of 33.50, 12.00 and
// 8.25 shatak in mouza ভাগ্যকুল.
KhatianDraft sampleKhatianDraft();
ReporterInfo sampleReporter();
// The sample mobile number shown in the hint of the mobile field.
QString sampleMobileHint();

// "khatian_" + the mouza without \ / : * ? " < > | ("data" when nothing is left) + "_" +
// yyyy-MM-dd + ".json".
QString khatianExportFileName(const QString& mouza, const QDate& today);
// The mouza (or "খতিয়ান") and the khatian number (or "প্রজেক্ট"), joined by a space.
QString suggestedProjectName(const KhatianLocation& location);

// The six lines of the how-to sheet and its title.
QStringList khatianHowToLines();
QString khatianHowToTitle();
// The four lines of the "হিসাব কীভাবে হলো" panel.
QStringList calculationExplanationLines();

}  // namespace quillmark::khatian
