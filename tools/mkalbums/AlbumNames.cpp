/*
 * Finds names that links, package entries and index lines can hold. LinkNames settles an album in
 * two passes, with StoresUnchanged as the test both share: pictures first claim their own file
 * names, then those left over receive numbers. Category names take another path: CategoryName
 * looks the folder up in a fixed table, and IndexName then replaces the commas while the text is
 * still UTF-8, before the index line is encoded.
 */
#include "AlbumNames.h"

#include "platform/cp932/Cp932.h"
#include "platform/cp932/StoredText.h"

#include <cstdio>
#include <map>
#include <set>

namespace mkalbums {

namespace {

// True when the name survives both the plain CP932 conversion and the stored-text encoding and
// comes back byte for byte. The two length limits count different bytes: 85 kana of three bytes
// each make 255 in UTF-8 and pass, 86 make 258 and fail, whatever their CP932 length.
bool StoresUnchanged(const std::string& name)
{
    bool ok = false;
    const std::string cp932 = platform::FromUtf8(name, &ok);
    // Empty names are refused here, which lets LinkNames use an empty string as its mark for a
    // picture not named yet.
    return ok && !name.empty() && name.size() <= kMaxFileName && cp932.size() <= kMaxEntryName &&
           name.find('\\') == std::string::npos && platform::ToUtf8(cp932) == name &&
           platform::DecodeStoredText(platform::EncodeStoredText(name)) == name;
}

// The category folders of the public-domain clip-art package, down to the third level. Folders of one
// parent keep names of their own.
const std::map<std::string, std::string>& CategoryNames()
{
    // Built once, on the first call. A key stands for the folder name alone, not its parent or
    // level, so a folder called "fish" gets the same Japanese name wherever it lies.
    static const std::map<std::string, std::string> names{
        {"africa", "アフリカ"},
        {"aiga-symbols", "案内用図記号"},
        {"alcohol", "お酒"},
        {"america", "アメリカ"},
        {"amphibian", "両生類"},
        {"animals", "動物"},
        {"applications", "アプリケーション"},
        {"arrows", "矢印"},
        {"art", "美術"},
        {"asia", "アジア"},
        {"astronomy", "天体"},
        {"awards", "賞"},
        {"battery", "電池"},
        {"bears", "クマ"},
        {"beverages", "飲み物"},
        {"big_cats", "ネコ科の猛獣"},
        {"birds", "鳥"},
        {"boating", "ボート"},
        {"bodypart", "体"},
        {"books", "本"},
        {"breads_and_carbs", "パン・穀物"},
        {"bugs", "虫"},
        {"buildings", "建物"},
        {"bulb", "電球"},
        {"buttons", "ボタン"},
        {"callouts", "吹き出し"},
        {"cards", "トランプ"},
        {"CD_Player", "CDプレーヤー"},
        {"chess", "チェス"},
        {"christianity", "キリスト教"},
        {"christmas", "クリスマス"},
        {"clocks", "時計"},
        {"clothing", "衣服"},
        {"computer", "コンピューター"},
        {"connectors", "コネクター"},
        {"containers", "入れ物"},
        {"dairy", "乳製品"},
        {"decorations", "飾り"},
        {"desserts", "デザート"},
        {"diagrams", "図表"},
        {"dice", "サイコロ"},
        {"dinosaurs", "恐竜"},
        {"disability", "バリアフリー"},
        {"dogs", "犬"},
        {"duplicates", "重複"},
        {"easter", "イースター"},
        {"education", "教育"},
        {"electronics", "電子機器"},
        {"europe", "ヨーロッパ"},
        {"evergreen", "常緑樹"},
        {"examples", "作例"},
        {"fantasy", "空想の生き物"},
        {"fish", "魚"},
        {"flags", "旗"},
        {"flowchart", "フローチャート"},
        {"flowers", "花"},
        {"folders", "フォルダ"},
        {"food", "食べ物"},
        {"fruit", "果物"},
        {"furniture", "家具"},
        {"games", "ゲーム"},
        {"geography", "地理"},
        {"gradients", "グラデーション"},
        {"hardware", "ハードウェア"},
        {"hats", "帽子"},
        {"hazard", "危険表示"},
        {"historic", "歴史"},
        {"holiday", "行事"},
        {"homes", "家"},
        {"horses", "馬"},
        {"housecats", "猫"},
        {"icons", "アイコン"},
        {"jewelry", "アクセサリー"},
        {"jigsaw", "ジグソーパズル"},
        {"led", "LED"},
        {"logos", "ロゴ"},
        {"mammals", "哺乳類"},
        {"map_symbols", "地図記号"},
        {"meats_and_eggs", "肉・卵"},
        {"medicine", "医療"},
        {"miscellany", "その他"},
        {"money", "お金"},
        {"music", "音楽"},
        {"network", "ネットワーク"},
        {"oceania", "オセアニア"},
        {"office", "事務用品"},
        {"pantyhose", "ストッキング"},
        {"party", "パーティー"},
        {"patterns", "模様"},
        {"penguin", "ペンギン"},
        {"people", "人物"},
        {"plants", "植物"},
        {"recreation", "娯楽"},
        {"religion", "宗教"},
        {"roadsigns", "道路標識"},
        {"science", "科学"},
        {"semaphore", "手旗信号"},
        {"shapes", "図形"},
        {"signs_and_symbols", "記号・標識"},
        {"smilies", "スマイリー"},
        {"special", "特別"},
        {"sports", "スポーツ"},
        {"stars", "星"},
        {"stickmen", "棒人間"},
        {"telephone", "電話"},
        {"thanksgiving", "感謝祭"},
        {"tools", "道具"},
        {"toys", "おもちゃ"},
        {"transportation", "乗り物"},
        {"trees", "木"},
        {"unsorted", "未分類"},
        {"valentines", "バレンタイン"},
        {"vegetables", "野菜"},
        {"vehicles", "車両"},
        {"weapons", "武器"},
        {"weather", "天気"},
    };
    return names;
}

} // namespace

std::string CategoryName(const std::string& folderName)
{
    // The match is exact, case included: "CD_Player" is found, "cd_player" keeps its own spelling.
    // The empty name of an unused level has no entry and so stays empty.
    const auto found = CategoryNames().find(folderName);
    return found == CategoryNames().end() ? folderName : found->second;
}

std::vector<std::string> LinkNames(const std::vector<std::filesystem::path>& pictures)
{
    std::vector<std::string> names(pictures.size());
    std::set<std::string> taken;
    // All own names are claimed before any number is given out, so a number cannot take the name
    // of a later picture. For a/x.png, b/x.png and c/00001.png this pass names the first and
    // third; the second then finds 00001.png taken and becomes 00002.png.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string own = pictures[i].filename().string();
        // The order of the tests matters: a name enters the taken set only once it is known to
        // store unchanged.
        if (StoresUnchanged(own) && taken.insert(own).second)
            names[i] = own;
    }
    int number = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!names[i].empty())
            continue;
        std::string candidate;
        // The number rises with each try and is not reset between pictures. The loop ends only if
        // the extension itself stores unchanged, so callers must pass files with plain extensions,
        // as IsPicture and the drawn PNG files ensure.
        do {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%05d", ++number);
            candidate = digits + pictures[i].extension().string();
        } while (!StoresUnchanged(candidate) || !taken.insert(candidate).second);
        names[i] = candidate;
    }
    return names;
}

std::string IndexName(const std::string& name)
{
    std::string out;
    // Going byte by byte is sound in UTF-8, where the bytes of a longer character are all 0x80 or
    // above and cannot be mistaken for a comma.
    for (const char c : name)
        out += c == ',' ? std::string("\xEF\xBC\x8C") : std::string(1, c); // U+FF0C
    return out;
}

} // namespace mkalbums
