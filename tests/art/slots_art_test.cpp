// The slot machines look their symbols up by id; a missing or misnamed sprite only shows at run time, so check
// the generated atlases hold every one, at the size the reels and the chooser lay them out at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path kAssets = QUINTARO_ASSET_DIR;

std::map<std::string, json> SpritesOf(const std::string& atlas) {
    std::map<std::string, json> out;
    std::ifstream in(kAssets / "atlas" / (atlas + ".json"));
    if (!in) {
        ADD_FAILURE() << "missing atlas " << atlas;
        return out;
    }
    json j = json::parse(in);
    for (const auto& s : j["sprites"]) out[s["id"].get<std::string>()] = s;
    return out;
}

struct Want {
    const char* atlas;
    std::vector<const char*> ids;
    int w, h;  // 0: any size
};

}  // namespace

TEST(SlotsArt, EveryMachineSpriteIsInItsAtlas) {
    const std::vector<Want> table = {
        {"slots1",
         {"s1_seven", "s1_bar", "s1_bell", "s1_cherry", "s1_lemon", "s1_plum", "s1_grape", "s1_watermelon", "s1_wild",
          "s1_scatter", "s1_bonus"},
         200,
         200},
        {"slots1", {"s1_marquee"}, 1200, 200},
        {"slots1", {"s1_frame"}, 0, 0},
        {"slots2",
         {"s2_pharaoh", "s2_scarab", "s2_eye", "s2_ankh", "s2_cat", "s2_a", "s2_k", "s2_q", "s2_j", "s2_wild",
          "s2_scatter", "s2_bonus"},
         200,
         200},
        {"slots2", {"s2_marquee"}, 1200, 200},
        {"slots2", {"s2_frame"}, 0, 0},
        {"slots_tiles", {"tile_slot1", "tile_slot2"}, 460, 460},
    };
    std::map<std::string, std::map<std::string, json>> atlases;
    for (const Want& want : table) {
        if (!atlases.count(want.atlas)) atlases[want.atlas] = SpritesOf(want.atlas);
        const auto& sprites = atlases[want.atlas];
        for (const char* id : want.ids) {
            auto it = sprites.find(id);
            if (it == sprites.end()) {
                ADD_FAILURE() << want.atlas << " lacks " << id;
                continue;
            }
            if (want.w == 0) continue;
            EXPECT_EQ(it->second["w"].get<int>(), want.w) << id;
            EXPECT_EQ(it->second["h"].get<int>(), want.h) << id;
        }
    }
}

// The reel windows stretch their frames; a frame without a border would scale its corners with the window.
TEST(SlotsArt, ReelFramesAreNineSliced) {
    for (const auto& [atlas, id] :
         std::vector<std::pair<std::string, std::string>>{{"slots1", "s1_frame"}, {"slots2", "s2_frame"}}) {
        auto sprites = SpritesOf(atlas);
        ASSERT_TRUE(sprites.count(id)) << id;
        const json& b = sprites[id]["border"];
        ASSERT_EQ(b.size(), 4u) << id;
        for (const auto& side : b) EXPECT_GT(side.get<int>(), 0) << id;
    }
}
