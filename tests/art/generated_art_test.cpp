// Checks the art the build generated into the runtime asset folder.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path kAssets = QUINTARO_ASSET_DIR;

// A missing file is recorded as a failure but still yields an empty object, so the caller can go
// on. Malformed JSON makes parse throw.
json Load(const fs::path& p) {
    std::ifstream in(p);
    if (!in) {
        ADD_FAILURE() << "missing " << p;
        return json::object();
    }
    return json::parse(in);
}

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::pair<int, int> PngSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // A missing file or one shorter than 24 bytes leaves the stream failed and is rejected here
    // too. The first signature byte is not compared.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // PNG stores numbers with the highest byte first: 00 00 07 80 reads as 7 * 256 + 128 = 1920.
    // The signature and the header chunk's length and type fill bytes 0 to 15, so the width starts
    // at 16 and the height at 20.
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return {be(16), be(20)};
}

// Width and height from a JPEG's frame header; {0, 0} when the file is not a JPEG.
std::pair<int, int> JpegSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
    if (d.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return {0, 0};
    // Walks from segment to segment until a frame header turns up. The bound keeps every byte read
    // below, up to i + 8, inside the data.
    for (std::size_t i = 2; i + 9 < d.size();) {
        if (at(i) != 0xFF) return {0, 0};
        unsigned char marker = at(i + 1);
        // C0 is a baseline frame and C2 a progressive one. After the marker come two length bytes
        // and one precision byte, then the height and then the width, so the pair is returned in
        // the opposite order to the file.
        if (marker == 0xC0 || marker == 0xC2) return {at(i + 7) << 8 | at(i + 8), at(i + 5) << 8 | at(i + 6)};
        // The stored length counts its own two bytes but not the marker's two: a length of 16
        // moves i on by 18.
        i += 2 + static_cast<std::size_t>(at(i + 2) << 8 | at(i + 3));
    }
    return {0, 0};
}

std::set<std::string> Ids(const json& atlas) {
    std::set<std::string> ids;
    for (const auto& s : atlas["sprites"]) ids.insert(s["id"].get<std::string>());
    return ids;
}

// Rank and suit from a face image name: four characters hold a two-digit rank, anything else a one-digit rank.
bool ParseFace(const std::string& name, int& rank, char& suit) {
    // The character before the suit is a separator and is not checked, so "14_s" gives rank 14 and
    // suit s. The range of the rank is left to the caller.
    if (name.size() == 4) {
        if (!isdigit(name[0]) || !isdigit(name[1])) return false;
        rank = std::stoi(name.substr(0, 2));
        suit = name[3];
    } else if (name.size() == 3) {
        if (!isdigit(name[0])) return false;
        rank = name[0] - '0';
        suit = name[2];
    } else {
        return false;
    }
    return std::string("scdh").find(suit) != std::string::npos;
}

}  // namespace

TEST(GeneratedArt, EveryAtlasIsConsistentWithItsTexture) {
    json manifest = Load(kAssets / "art_manifest.json");
    ASSERT_FALSE(manifest["atlases"].empty());
    for (const auto& a : manifest["atlases"]) {
        SCOPED_TRACE(a["name"].get<std::string>());
        json atlas = Load(kAssets / a["json"].get<std::string>());
        auto [w, h] = PngSize(kAssets / a["texture"].get<std::string>());
        // These must stop the test, because the width and height are divisors further down and a
        // size of 0 would make those checks meaningless.
        ASSERT_EQ(w, atlas["width"].get<int>());
        ASSERT_EQ(h, atlas["height"].get<int>());
        EXPECT_LE(w, 2048);
        EXPECT_LE(h, 2048);
        EXPECT_EQ(a["sprites"].size(), atlas["sprites"].size());
        for (const auto& s : atlas["sprites"]) {
            int x = s["x"], y = s["y"], sw = s["w"], sh = s["h"];
            // The right and bottom edges are exclusive, so a sprite may end exactly at the
            // texture's border.
            ASSERT_TRUE(x >= 0 && y >= 0 && x + sw <= w && y + sh <= h) << s["id"];
            EXPECT_NEAR(s["min"][0].get<double>(), double(x) / w, 1e-5) << s["id"];
            EXPECT_NEAR(s["max"][0].get<double>(), double(x + sw) / w, 1e-5) << s["id"];
            // Pixel rows count from the top but texture coordinates from the bottom, so y is
            // flipped. A sprite at y = 0 with height 512 in a texture 2048 high runs from 0.75 up
            // to 1.0.
            EXPECT_NEAR(s["max"][1].get<double>(), 1.0 - double(y) / h, 1e-5) << s["id"];
            EXPECT_NEAR(s["min"][1].get<double>(), 1.0 - double(y + sh) / h, 1e-5) << s["id"];
            const auto& b = s["border"];
            ASSERT_EQ(b.size(), 4u);
            // Opposite borders must add up to less than the sprite's size, which leaves at least
            // one pixel between them in each direction.
            EXPECT_LT(b[0].get<int>() + b[2].get<int>(), sw) << s["id"];
            EXPECT_LT(b[1].get<int>() + b[3].get<int>(), sh) << s["id"];
        }
    }
}

TEST(GeneratedArt, BlackjackAtlasHoldsEveryShapeOfTheStandardDeck) {
    std::set<std::string> ids = Ids(Load(kAssets / "atlas/cards_bj.json"));
    std::vector<std::string> want = {"A", "2", "3", "4",     "5",     "6",       "7",    "8",     "9",   "10",
                                     "J", "Q", "K", "Heart", "Spade", "Diamond", "Club", "Paper", "Back"};
    // Adds the 12 court pictures, four suits by three faces, to the 19 shapes above. Extra sprites
    // in the atlas do not fail the test.
    for (const char* prefix : {"H-", "S-", "D-", "C-"})
        for (const char* face : {"Jack", "Queen", "King"}) want.push_back(std::string(prefix) + face);
    for (const std::string& id : want) EXPECT_TRUE(ids.count(id)) << "missing shape " << id;
}

TEST(GeneratedArt, VideoPokerFacesAreFiftyTwoDistinctCards) {
    json manifest = Load(kAssets / "art_manifest.json");
    std::set<std::pair<int, char>> cards;
    int faces = 0;
    bool back = false;
    for (const auto& a : manifest["atlases"]) {
        std::string name = a["name"];
        // rfind with position 0 is a prefix test. The faces may be spread over several atlases
        // with this prefix, so the counts run across all of them.
        if (name.rfind("cards_vp", 0) != 0) continue;
        const json atlas = Load(kAssets / a["json"].get<std::string>());
        for (const auto& s : atlas["sprites"]) {
            std::string id = s["id"];
            if (id == "back") {
                back = true;
                continue;
            }
            int rank = 0;
            char suit = 0;
            ASSERT_TRUE(ParseFace(id, rank, suit)) << id;
            EXPECT_GE(rank, 2) << id;
            EXPECT_LE(rank, 14) << id;
            cards.insert({rank, suit});
            ++faces;
        }
    }
    // Both counts are needed: a card drawn twice raises faces but not the set. With ranks limited
    // to 2 to 14 and four suits there are 13 * 4 = 52 possible cards, so 52 distinct ones make a
    // full deck.
    EXPECT_EQ(faces, 52);
    EXPECT_EQ(cards.size(), 52u);
    EXPECT_TRUE(back);
}

TEST(GeneratedArt, UiKitTexturesFontsAndContactSheetExist) {
    json manifest = Load(kAssets / "art_manifest.json");
    std::set<std::string> ids;
    // In the manifest an atlas lists its sprites as plain id strings, whereas the atlas file holds
    // an object for each.
    for (const auto& a : manifest["atlases"])
        for (const auto& id : a["sprites"]) ids.insert(id.get<std::string>());
    for (const char* id :
         {"music_on", "music_off", "sound_on", "sound_off", "button_gold", "blocker", "coin", "hold_tag", "logo"})
        EXPECT_TRUE(ids.count(id)) << "missing sprite " << id;

    std::set<std::string> textures;
    for (const auto& t : manifest["textures"]) {
        textures.insert(t["name"].get<std::string>());
        // Opaque full-screen art ships as JPEG.
        EXPECT_EQ(JpegSize(kAssets / t["file"].get<std::string>()), std::make_pair(1920, 1080)) << t["name"];
    }
    for (const char* t : {"bg_home", "bg_poker", "bg_blackjack", "bg_slots"}) EXPECT_TRUE(textures.count(t)) << t;

    for (const char* f : {"display", "text", "text_bold", "jp"}) {
        fs::path p = kAssets / "fonts" / (std::string(f) + ".ttf");
        // This stops the test because file_size throws for a file that does not exist.
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_GT(fs::file_size(p), 10000u) << p;
    }
    // The Japanese font holds only what the texts use, not the whole 4 MB font.
    EXPECT_LT(fs::file_size(kAssets / "fonts" / "jp.ttf"), 400000u);
    // The contact sheet lies beside the asset folder, not in it.
    auto [w, h] = PngSize(kAssets.parent_path() / "contact_sheet.png");
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
}

namespace {
// Gathers the characters of every string value, going down through arrays and objects. Object keys
// are not collected, since iterating over an object yields its values.
void CollectCodePoints(const json& j, std::set<char32_t>& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < s.size();) {
            auto c = static_cast<unsigned char>(s[i]);
            // The lead byte of a UTF-8 sequence tells its length, and the mask below keeps the
            // payload bits. For E3 81 82 the length is 3 and cp starts at 3; the next two bytes
            // make it 0xC1 and then 0x3042.
            int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
            for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
            out.insert(cp);
            i += static_cast<std::size_t>(n);
        }
    } else if (j.is_structured()) {
        for (const auto& v : j) CollectCodePoints(v, out);
    }
}
}  // namespace

TEST(GeneratedArt, JapaneseFontHoldsEveryCharacterOfTheTextsAndLittleElse) {
    std::set<char32_t> used;
    for (const auto& e : fs::directory_iterator(kAssets / "data"))
        if (e.path().extension() == ".json") CollectCodePoints(Load(e.path()), used);
    // Guards against an empty pass: with no texts loaded, the search for missing glyphs would find
    // nothing wrong.
    ASSERT_GT(used.size(), 100u);
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont((kAssets / "fonts" / "jp.ttf").string().c_str(), 24);
    ASSERT_NE(font, nullptr);
    int missing = 0;
    for (char32_t cp : used)
        if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) ++missing;
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, U'7'));
    // A common character no text uses is left out.
    EXPECT_FALSE(TTF_GlyphIsProvided32(font, U'\u6F22'));
    TTF_CloseFont(font);
    TTF_Quit();
}
