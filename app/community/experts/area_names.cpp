/*
 * Translates area names between Bengali and English by searching two built-in tables, one of
 * divisions and one of districts. Searches by Bengali name fold both sides to one spelling first,
 * because three letters can each be written as a single code point or as a base letter with a
 * nukta. Searches by English name ignore case instead. A name that is not found is no error: it
 * comes back trimmed and otherwise unchanged.
 */
#include "community/experts/area_names.h"

namespace quillmark::experts {

// The keys write ya, dda and rha with the separate nukta sign, as the service's lists do.
const AreaNameTable& divisionNameTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const AreaNameTable table{
        {QStringLiteral("ঢাকা"), QStringLiteral("Dhaka")},
        {QStringLiteral("চট্টগ্রাম"), QStringLiteral("Chattogram")},
        {QStringLiteral("রাজশাহী"), QStringLiteral("Rajshahi")},
        {QStringLiteral("খুলনা"), QStringLiteral("Khulna")},
        {QStringLiteral("বরিশাল"), QStringLiteral("Barishal")},
        {QStringLiteral("সিলেট"), QStringLiteral("Sylhet")},
        {QStringLiteral("রংপুর"), QStringLiteral("Rangpur")},
        {QStringLiteral("ময়মনসিংহ"), QStringLiteral("Mymensingh")},
    };
    return table;
}

const AreaNameTable& districtNameTable() {
    // Each division name also stands here as a district, with the same pair of spellings. That is
    // why bengaliAreaName() gives the same answer whichever table matches; a changed spelling has
    // to be changed in both.
    static const AreaNameTable table{
        {QStringLiteral("ঢাকা"), QStringLiteral("Dhaka")},
        {QStringLiteral("ফরিদপুর"), QStringLiteral("Faridpur")},
        {QStringLiteral("গাজীপুর"), QStringLiteral("Gazipur")},
        {QStringLiteral("গোপালগঞ্জ"), QStringLiteral("Gopalganj")},
        {QStringLiteral("কিশোরগঞ্জ"), QStringLiteral("Kishoreganj")},
        {QStringLiteral("মাদারীপুর"), QStringLiteral("Madaripur")},
        {QStringLiteral("মানিকগঞ্জ"), QStringLiteral("Manikganj")},
        {QStringLiteral("মুন্সিগঞ্জ"), QStringLiteral("Munshiganj")},
        {QStringLiteral("নারায়ণগঞ্জ"), QStringLiteral("Narayanganj")},
        {QStringLiteral("নরসিংদী"), QStringLiteral("Narsingdi")},
        {QStringLiteral("রাজবাড়ী"), QStringLiteral("Rajbari")},
        {QStringLiteral("শরীয়তপুর"), QStringLiteral("Shariatpur")},
        {QStringLiteral("টাঙ্গাইল"), QStringLiteral("Tangail")},
        {QStringLiteral("বান্দরবান"), QStringLiteral("Bandarban")},
        {QStringLiteral("ব্রাহ্মণবাড়িয়া"), QStringLiteral("Brahmanbaria")},
        {QStringLiteral("চাঁদপুর"), QStringLiteral("Chandpur")},
        {QStringLiteral("চট্টগ্রাম"), QStringLiteral("Chattogram")},
        {QStringLiteral("কক্সবাজার"), QStringLiteral("Cox's Bazar")},
        {QStringLiteral("কুমিল্লা"), QStringLiteral("Cumilla")},
        {QStringLiteral("ফেনী"), QStringLiteral("Feni")},
        {QStringLiteral("খাগড়াছড়ি"), QStringLiteral("Khagrachhari")},
        {QStringLiteral("লক্ষ্মীপুর"), QStringLiteral("Lakshmipur")},
        {QStringLiteral("নোয়াখালী"), QStringLiteral("Noakhali")},
        {QStringLiteral("রাঙ্গামাটি"), QStringLiteral("Rangamati")},
        {QStringLiteral("বগুড়া"), QStringLiteral("Bogura")},
        {QStringLiteral("চাঁপাইনবাবগঞ্জ"), QStringLiteral("Chapainawabganj")},
        {QStringLiteral("জয়পুরহাট"), QStringLiteral("Joypurhat")},
        {QStringLiteral("নওগাঁ"), QStringLiteral("Naogaon")},
        {QStringLiteral("নাটোর"), QStringLiteral("Natore")},
        {QStringLiteral("পাবনা"), QStringLiteral("Pabna")},
        {QStringLiteral("রাজশাহী"), QStringLiteral("Rajshahi")},
        {QStringLiteral("সিরাজগঞ্জ"), QStringLiteral("Sirajganj")},
        {QStringLiteral("বাগেরহাট"), QStringLiteral("Bagerhat")},
        {QStringLiteral("চুয়াডাঙ্গা"), QStringLiteral("Chuadanga")},
        {QStringLiteral("যশোর"), QStringLiteral("Jashore")},
        {QStringLiteral("ঝিনাইদহ"), QStringLiteral("Jhenaidah")},
        {QStringLiteral("খুলনা"), QStringLiteral("Khulna")},
        {QStringLiteral("কুষ্টিয়া"), QStringLiteral("Kushtia")},
        {QStringLiteral("মাগুরা"), QStringLiteral("Magura")},
        {QStringLiteral("মেহেরপুর"), QStringLiteral("Meherpur")},
        {QStringLiteral("নড়াইল"), QStringLiteral("Narail")},
        {QStringLiteral("সাতক্ষীরা"), QStringLiteral("Satkhira")},
        {QStringLiteral("বরগুনা"), QStringLiteral("Barguna")},
        {QStringLiteral("বরিশাল"), QStringLiteral("Barishal")},
        {QStringLiteral("ভোলা"), QStringLiteral("Bhola")},
        {QStringLiteral("ঝালকাঠি"), QStringLiteral("Jhalokati")},
        {QStringLiteral("পটুয়াখালী"), QStringLiteral("Patuakhali")},
        {QStringLiteral("পিরোজপুর"), QStringLiteral("Pirojpur")},
        {QStringLiteral("হবিগঞ্জ"), QStringLiteral("Habiganj")},
        {QStringLiteral("মৌলভীবাজার"), QStringLiteral("Moulvibazar")},
        {QStringLiteral("সুনামগঞ্জ"), QStringLiteral("Sunamganj")},
        {QStringLiteral("সিলেট"), QStringLiteral("Sylhet")},
        {QStringLiteral("দিনাজপুর"), QStringLiteral("Dinajpur")},
        {QStringLiteral("গাইবান্ধা"), QStringLiteral("Gaibandha")},
        {QStringLiteral("কুড়িগ্রাম"), QStringLiteral("Kurigram")},
        {QStringLiteral("লালমনিরহাট"), QStringLiteral("Lalmonirhat")},
        {QStringLiteral("নীলফামারী"), QStringLiteral("Nilphamari")},
        {QStringLiteral("পঞ্চগড়"), QStringLiteral("Panchagarh")},
        {QStringLiteral("রংপুর"), QStringLiteral("Rangpur")},
        {QStringLiteral("ঠাকুরগাঁও"), QStringLiteral("Thakurgaon")},
        {QStringLiteral("জামালপুর"), QStringLiteral("Jamalpur")},
        {QStringLiteral("ময়মনসিংহ"), QStringLiteral("Mymensingh")},
        {QStringLiteral("নেত্রকোণা"), QStringLiteral("Netrokona")},
        {QStringLiteral("শেরপুর"), QStringLiteral("Sherpur")},
    };
    return table;
}

// Rewrites ya, dda and rha with a separate nukta as their single code points: U+09AF U+09BC, two
// units, becomes the one unit U+09DF. QString compares code units, so the two spellings would
// otherwise count as different names. Normalising to NFC would not join them, since Unicode
// excludes these three letters from composition. Text that is already folded keeps its letters.
QString foldBengaliNukta(const QString& text) {
    QString out = text;
    out.replace(QString::fromUtf8("\u09AF\u09BC"), QString(QChar(0x09DF)));
    out.replace(QString::fromUtf8("\u09A1\u09BC"), QString(QChar(0x09DC)));
    out.replace(QString::fromUtf8("\u09A2\u09BC"), QString(QChar(0x09DD)));
    // Trimming here lets lookups ignore blanks around a name as well.
    return out.trimmed();
}

// Returns the first entry whose folded key equals the folded name. "ঢাকা" with blanks around it
// gives "Dhaka", while "Dhaka" itself matches no key and comes back as it is.
QString englishAreaName(const AreaNameTable& table, const QString& name) {
    const QString folded = foldBengaliNukta(name);
    for (const auto& [bengali, english] : table) {
        // The key is folded too, because the tables store the separate nukta; folding only the
        // input would lose names such as ময়মনসিংহ.
        if (foldBengaliNukta(bengali) == folded) return english;
    }
    // Returns the caller's own spelling, not the folded one.
    return name.trimmed();
}

// Only divisions are searched, so a name that is just a district, such as ফেনী, stays in Bengali.
QString englishDivisionName(const QString& name) {
    return englishAreaName(divisionNameTable(), name);
}

QString englishDistrictName(const QString& name) {
    return englishAreaName(districtNameTable(), name);
}

// "dhaka" and "DHAKA" both give "ঢাকা". The answer is the table's key with its separate nukta, so
// it should be compared with other text only after folding both. A name already in Bengali matches
// no English entry and is returned trimmed.
QString bengaliAreaName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return trimmed;
    const QString lower = trimmed.toLower();
    // The loop goes over pointers, so neither table is copied, and divisions are searched before
    // districts.
    for (const AreaNameTable* table : {&divisionNameTable(), &districtNameTable()}) {
        for (const auto& [bengali, english] : *table) {
            if (english.toLower() == lower) return bengali;
        }
    }
    return trimmed;
}

}  // namespace quillmark::experts
