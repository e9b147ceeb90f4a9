/*
 * Builds the ready-made khatian draft and reporter that fill the tool for a trial run, and
 * supplies the fixed Bengali help texts and the default names for exports and projects. The two
 * row builders feed the sample draft, which the screen then loads in the same way as a saved one.
 * Nothing here keeps state between calls except one compiled pattern, so the callers receive fresh
 * values they may change.
 */
#include "calculators/khatian/khatian_sample.h"

#include <QRegularExpression>

namespace quillmark::khatian {

namespace {

KhatianOwner sampleOwner(std::int64_t id, const char* name, const char* father, KbRelation relation,
                         const char* address, const char* share) {
    KhatianOwner owner;
    owner.id = id;
    owner.name = name;
    owner.father = father;
    owner.fatherType = relation;
    owner.address = address;
    owner.shareType = KbShareType::decimal;
    owner.shareDecimal = share;
    return owner;
}

// The total may be empty: the sample's third dag, ৩৬২, gives none, so the sample also shows a dag
// whose optional overall size is missing.
KhatianDag sampleDag(std::int64_t id, const char* number, const char* seni, const char* amount, const char* total) {
    KhatianDag dag;
    dag.id = id;
    dag.dagNo = number;
    dag.seni = seni;
    dag.amount = amount;
    dag.dagTotal = total;
    return dag;
}

}  // namespace

KhatianDraft sampleKhatianDraft() {
    KhatianDraft draft;
    draft.location.district = "মুন্সীগঞ্জ";
    draft.location.upazila = "শ্রীনগর";
    draft.location.mouza = "ভাগ্যকুল";
    draft.location.jl = "৮৫";
    draft.location.khatianType = "বি.এস. (বর্তমান সার্ভে)";
    draft.location.khatianNo = "২৩৪";
    // The counts are text in Bengali digits, as a user could type them. Four owners with three
    // analysed makes this a partial analysis: the shares add up to 0.333 + 0.333 + 0.167 = 0.833,
    // which leaves 0.167 for the fourth owner.
    draft.location.totalOwners = "৪";
    draft.location.analyzeCount = "৩";
    const char* firstOwner = "মোঃ আব্দুল করিম";
    draft.owners = {
        sampleOwner(1, firstOwner, "মৃত আব্দুর রহমান", KbRelation::father, "ভাগ্যকুল, শ্রীনগর", "0.333"),
        sampleOwner(2, "মোঃ আব্দুল হামিদ", "মৃত আব্দুর রহমান", KbRelation::father, "ঢাকা সদর", "0.333"),
        sampleOwner(3, "মোসাম্মৎ রহিমা বেগম", firstOwner, KbRelation::husband, "ভাগ্যকুল, শ্রীনগর", "0.167"),
    };
    draft.dags = {
        sampleDag(1, "৩৫৬", "কৃষি জমি", "33.50", "50.00"),
        sampleDag(2, "৩৫৭", "বাস্তু", "12.00", "20.00"),
        sampleDag(3, "৩৬২", "পুকুর", "8.25", ""),
    };
    draft.activeFormat = 1;
    return draft;
}

ReporterInfo sampleReporter() {
    ReporterInfo reporter;
    reporter.name = "মোঃ রফিকুল ইসলাম";
    reporter.title = "সার্ভেয়ার";
    reporter.mobile = "০১৭১১-০০০০০০";
    return reporter;
}

QString sampleMobileHint() {
    return QStringLiteral("যেমন: ০১৭১২-৩৪৫৬৭৮");
}

QString khatianExportFileName(const QString& mouza, const QDate& today) {
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]+"));
    QString part = mouza.trimmed();
    // The emptiness test has to follow the removal: a mouza typed as "?/" is empty only once its
    // two characters are gone, and then becomes "data". A mouza "A/B" gives the part "AB".
    part.remove(unsafe);
    if (part.isEmpty()) part = QStringLiteral("data");
    return QStringLiteral("khatian_") + part + QLatin1Char('_') + today.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".json");
}

QString suggestedProjectName(const KhatianLocation& location) {
    QString mouza = QString::fromStdString(location.mouza).trimmed();
    QString number = QString::fromStdString(location.khatianNo).trimmed();
    // Each part falls back by itself, so a location with just a khatian number keeps that number,
    // and a blank location still gets a name to suggest. For the sample the result is the mouza, a
    // space and ২৩৪.
    if (mouza.isEmpty()) mouza = QStringLiteral("খতিয়ান");
    if (number.isEmpty()) number = QStringLiteral("প্রজেক্ট");
    return mouza + QLatin1Char(' ') + number;
}

QStringList khatianHowToLines() {
    return {
        QStringLiteral("ধাপ ১: জেলা, উপজেলা, মৌজা, জে.এল. নং, খতিয়ানের ধরণ ও খতিয়ান নং দিন।"),
        QStringLiteral("ধাপ ২: খতিয়ানের মোট মালিক ও কতজনের বিশ্লেষণ করবেন লিখুন; প্রতিটি মালিকের নাম ও অংশ দিন — দশমিক (০.২৫০), আনা-গণ্ডা বা ভগ্নাংশ (১/৪)।"),
        QStringLiteral("ধাপ ৩: প্রতিটি দাগের নং, শ্রেণী, দাগের মোট জমি (ঐচ্ছিক) ও খতিয়ানে দাগের জমি দিন।"),
        QStringLiteral("ধাপ ৪: রিপোর্টকারীর তথ্য দিয়ে \"খতিয়ান বিশ্লেষণ করুন\" চাপুন। ফরমেট ১ (বিস্তারিত) বা ফরমেট ২ (ছক) বেছে PDF সেভ/শেয়ার করুন।"),
        QStringLiteral("মালিকের অংশ সরাসরি দাগের জমির সাথে গুণ হয় — অংশগুলো একে অপরের সাথে ভাগ করা হয় না। তাই ৮ জনের মধ্যে ২ জনের বিশ্লেষণ করলে বাকি অংশ \"বাকি ৬ জনের\" হিসেবে দেখানো হয়।"),
        QStringLiteral("উপরের ⋯ মেনু থেকে নমুনা তথ্য, প্রজেক্ট সংরক্ষণ/লোড, JSON ডেটা সংরক্ষণ/আপলোড ও রিসেট পাবেন। কাজ স্বয়ংক্রিয়ভাবে draft হিসেবে সংরক্ষিত থাকে।"),
    };
}

QString khatianHowToTitle() {
    return QStringLiteral("কীভাবে ব্যবহার করবেন");
}

QStringList calculationExplanationLines() {
    return {
        QStringLiteral("প্রতিটি দাগের \"খতিয়ানে দাগের জমি\"-কে সেই মালিকের অংশ দিয়ে গুণ করা হয়েছে।"),
        QStringLiteral("যেমন — দাগে ১০ শতক জমি আর অংশ ০.২৫০ হলে তিনি পাবেন ২.৫০০ শতক (× ৪৩৫.৬ = বর্গফুট)।"),
        QStringLiteral("এক মালিকের সব দাগের জমি যোগ করে তাঁর মোট জমি বের হয়েছে।"),
        QStringLiteral("অংশগুলো একে অপরের সাথে ভাগ করা হয়নি — খতিয়ানে লেখা অংশই সরাসরি ব্যবহার হয়েছে। মোট মালিকের চেয়ে কম মালিকের বিশ্লেষণ করলে বাকি অংশ \"বাকি N জনের\" হিসেবে দেখানো হয়।"),
    };
}

}  // namespace quillmark::khatian
