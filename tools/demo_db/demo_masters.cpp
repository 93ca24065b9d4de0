/*
 * Draws the tool's invented people, horses and race names from the one generator the caller passes
 * in. MakeMasters fills the jockeys and trainers first, then pools of sires, owners and breeders,
 * and last the horses, which pick from those pools. Links are positions, not codes: a horse holds
 * an index into the trainers, and a crop holds indices into the horses, so these vectors must keep
 * their order. Each draw advances the shared generator, so adding or moving one changes the data
 * drawn after it.
 */
#include "demo_masters.h"

#include <cstdio>

namespace hx::demo {
namespace {

// Parts of horse names; two of them make a name of at most nine characters.
const char* const kNameHeads[] = {
    "サクラ", "ホウオウ", "ミヤビ", "アサクサ", "シゲル", "トウカイ", "メイショウ", "マイネル", "エイシン", "タガノ",
    "ダノン", "ゴールド", "シルバー", "レッド", "ブルー", "ハギノ", "カシノ", "スズカ", "ヤマニン", "ナムラ",
    "キタノ", "ミスズ", "コスモ", "アドマイヤ", "テイエム", "ワンダー", "ヒシ", "ニシノ", "セイウン", "ウイン",
    "ラッキー", "スマート", "グランド", "ミッキー", "サンライズ", "アイアン", "ビッグ", "リアル", "ハッピー", "ロード"};
const char* const kNameTails[] = {
    "ローレル", "フラッシュ", "オーロラ", "スピカ", "カグラ", "ハヤテ", "ツバサ", "ミライ", "ホマレ", "ヒカリ",
    "アラシ", "ボルト", "クイーン", "キング", "エース", "ソナタ", "ルージュ", "ノワール", "シエル", "メロディ",
    "ライト", "ブレイブ", "ドリーム", "スター", "ムーン", "サニー", "ウィング", "アロー", "ジャンプ", "ダンス",
    "リズム", "ロマン", "ファイター", "カイザー", "プリンス", "ベル", "ミント", "ルビー", "パール", "ソウル"};
const char* const kSurnames[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤",
                                 "吉田", "山田", "佐々木", "松本", "井上", "木村", "林", "清水", "山崎", "森",
                                 "池田", "橋本", "石川", "前田", "藤田", "岡田", "後藤", "長谷川", "村上", "近藤",
                                 "坂本", "遠藤", "青木", "藤井", "西村", "福田", "太田", "三浦", "岡本", "松田"};
const char* const kGivenNames[] = {"翔", "健", "誠", "亮", "大輔", "拓也", "優", "悠斗", "和也", "隆",
                                   "修", "勇", "光", "駿", "学", "昇", "剛", "聡", "豊", "浩二"};
const char* const kOverseasJockeys[] = {"Ａ．ベルナール", "Ｍ．デュラン", "Ｊ．オコナー", "Ｔ．ハミルトン", "Ｌ．ロッシ"};
const char* const kLocalAreas[] = {"大井", "船橋", "川崎", "浦和", "園田", "名古屋"};
const char* const kOverseasAreas[] = {"フランス", "イギリス", "アイルランド", "オーストラリア", "イタリア"};
const char* const kOwnerFirms[] = {"（株）サンライズ", "（有）ミヤビ商事", "ホウオウ企画（株）", "（株）キタノレーシング",
                                   "（有）コスモ牧場", "グランドホース（株）", "（株）ブルースカイ", "（有）ハギノ興産"};
const char* const kFarmHeads[] = {"日高", "浦河", "新冠", "静内", "門別", "早来", "白老", "鵡川", "様似", "三石"};
const char* const kFarmTails[] = {"牧場", "ファーム", "スタッド", "ステーブル"};
const char* const kRaceNamePlaces[] = {"春風", "若葉", "白百合", "紫苑", "秋桜", "朱雀", "青嵐", "桜花", "銀河",
                                       "天竜", "紅葉", "鳴門", "六甲", "武蔵野", "富士", "北斗", "不知火", "湘南"};
const char* const kGradedTails[] = {"ステークス", "賞", "カップ", "記念"};
const char* const kSpecialTails[] = {"特別", "ステークス", "賞", "カップ"};

std::string HorseName(Rng& rng) {
    for (;;) {
        std::string name = std::string(rng.Pick(kNameHeads)) + rng.Pick(kNameTails);
        // The length is counted in UTF-8 bytes. メイショウ + フラッシュ is ten characters, 30 bytes, and is
        // drawn again; ホウオウ + フラッシュ is exactly 27 and passes. Nothing stops the same name from
        // coming up twice.
        if (name.size() <= 27) {  // nine katakana of three bytes each
            return name;
        }
    }
}

std::string PersonName(Rng& rng) { return std::string(rng.Pick(kSurnames)) + rng.Pick(kGivenNames); }

std::string Code(int prefix, int number) {
    char buf[16];
    // Code(11, 7) gives "11007". The modulo holds the number to three digits, so number 1000 would
    // repeat the code of number 0.
    std::snprintf(buf, sizeof buf, "%02d%03d", prefix, number % 1000);
    return buf;
}

Person MakePerson(Rng& rng, const std::string& code, int region) {
    Person p;
    p.code = code;
    p.name = PersonName(rng);
    p.affiliationCode = std::to_string(region);
    // Only region 3 takes a draw for its area; the other two are fixed.
    p.area = region == 1 ? "美浦" : region == 2 ? "栗東" : rng.Pick(kLocalAreas);
    return p;
}

std::vector<std::string> StallionNames(Rng& rng, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(HorseName(rng));
    }
    return names;
}

}  // namespace

Masters MakeMasters(Rng& rng, int firstCrop, int lastCrop, int perCrop) {
    Masters m;
    for (int i = 0; i < 150; ++i) {
        // Gives 68 riders to region 1, 70 to region 2 and 12 to region 3.
        const int region = i < 68 ? 1 : i < 138 ? 2 : 3;
        m.jockeys.push_back(MakePerson(rng, Code(region, i), region));
    }
    for (int i = 0; i < 5; ++i) {  // short-term overseas riders
        // Prefix 9 keeps these codes apart from the riders above, whose prefixes are 1 to 3.
        Person p{Code(9, i), kOverseasJockeys[i], "3", kOverseasAreas[i]};
        p.inMaster = i != 4;
        m.jockeys.push_back(p);
    }
    for (int i = 0; i < 200; ++i) {
        const int region = i < 95 ? 1 : i < 192 ? 2 : 3;
        // The added 10 makes the prefixes 11 to 13, so no trainer shares a code with a jockey.
        m.trainers.push_back(MakePerson(rng, Code(region + 10, i), region));
    }

    const auto sires = StallionNames(rng, 45);
    const auto damSires = StallionNames(rng, 60);
    std::vector<std::string> owners(kOwnerFirms, kOwnerFirms + std::size(kOwnerFirms));
    for (int i = 0; i < 40; ++i) {
        owners.push_back(PersonName(rng));
    }
    std::vector<std::string> breeders;
    for (int i = 0; i < 40; ++i) {
        breeders.push_back(std::string(rng.Pick(kFarmHeads)) + rng.Pick(kSurnames) + rng.Pick(kFarmTails));
    }
    // Horse marks: none mostly, some foreign-bred or locally trained.
    const std::vector<std::string> symbols = {"00", "01", "02", "03", "04", "05", "06", "07"};
    // Parallel to symbols, entry by entry. The weights add up to 1000, so "00" falls to 85% of the
    // horses.
    const std::vector<int> symbolWeights = {850, 10, 10, 20, 20, 20, 40, 30};

    for (int year = firstCrop; year <= lastCrop; ++year) {
        Crop& crop = m.crops[year];
        for (int i = 0; i < perCrop; ++i) {
            Horse h;
            char buf[32];
            // Horse 7 of the 2021 crop becomes "21100007". Five digits keep the numbers unique for
            // up to 100000 horses a crop.
            std::snprintf(buf, sizeof buf, "%02d1%05d", year % 100, i);
            h.registrationNumber = buf;
            h.name = HorseName(rng);
            h.symbolCode = symbols[rng.Weighted(symbolWeights)];
            const int sex = static_cast<int>(rng.Weighted({52, 42, 6})) + 1;
            h.sexCode = std::to_string(sex);
            // Stopping at day 28 keeps the date valid in February too.
            std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, rng.Int(2, 5), rng.Int(1, 28));
            h.birthDate = buf;
            h.sire = rng.Pick(sires);
            h.dam = HorseName(rng);
            h.damSire = rng.Pick(damSires);
            h.owner = rng.Chance(0.06) ? std::string() : rng.Pick(owners);
            h.breeder = rng.Chance(0.06) ? std::string() : rng.Pick(breeders);
            // Needs the trainers filled already, since the range comes from their count.
            h.trainer = rng.Int(0, static_cast<int>(m.trainers.size()) - 1);
            // The size before the push_back below is the position this horse will get, so nothing
            // may be appended to m.horses in between.
            const int index = static_cast<int>(m.horses.size());
            crop.all.push_back(index);
            if (sex == 2) {
                crop.fillies.push_back(index);
            }
            m.horses.push_back(std::move(h));
        }
    }
    return m;
}

std::string SpecialRaceName(Rng& rng, bool graded) {
    // The flag only chooses the list of endings: 記念 is in the graded one, 特別 in the other.
    return std::string(rng.Pick(kRaceNamePlaces)) + (graded ? rng.Pick(kGradedTails) : rng.Pick(kSpecialTails));
}

}  // namespace hx::demo
