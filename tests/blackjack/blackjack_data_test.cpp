// The table's data file and the shipped card atlas: bad files are refused with the field named, and the
// atlas holds every shape the standard deck and its stock ask for.
#include <gtest/gtest.h>

#include <string>

#include "blackjack/BlackjackData.h"
#include "blackjack/CardAtlas.h"
#include "blackjack/DeckStandard.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace q {
namespace {

// Each JSON text carries one fault, and the error is searched for the dotted path of the field, so
// the message may say more but must contain that path. The first case is valid JSON whose top
// level is an array, so it has no field to name.
TEST(BlackjackDataFile, BadFieldsAreNamed) {
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {"[1]", "not a JSON object"},
        {R"({"atlas": ""})", "field atlas"},
        {R"({"stock": 3})", "field stock"},
        {R"({"stock": {"size": [0, 3.5]}})", "field stock.size"},
        {R"({"stock": {"size": [2.5]}})", "field stock.size"},
        {R"({"stock": {"border": [1.5, 0.2]}})", "field stock.border"},
        {R"({"stock": {"smooth": 2.5}})", "field stock.smooth"},
        {R"({"stock": {"smooth": -1}})", "field stock.smooth"},
        {R"({"stock": {"twoSided": "yes"}})", "field stock.twoSided"},
        {R"({"stock": {"paper": 7}})", "field stock.paper"},
        {R"({"camera": {"fieldOfView": 0}})", "field camera.fieldOfView"},
        {R"({"camera": {"distance": "far"}})", "field camera.distance"},
    };
    for (const auto& c : cases) {
        BlackjackData d;
        // The marker shows that a refused parse leaves the caller's struct as it was: a
        // half-filled result would have changed it.
        d.atlas = "untouched";
        std::string error;
        EXPECT_FALSE(BlackjackData::Parse(c.json, d, error)) << c.json;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(d.atlas, "untouched");
    }
    // smooth takes 0 here where -1 was refused above, so zero is inside its range. A field missing
    // from the JSON, such as atlas, ends with its default.
    BlackjackData d;
    std::string error;
    ASSERT_TRUE(BlackjackData::Parse(R"({"stock": {"smooth": 0, "twoSided": false}})", d, error)) << error;
    EXPECT_EQ(d.smooth, 0);
    EXPECT_FALSE(d.twoSided);
    EXPECT_EQ(d.atlas, "cards_bj");
    EXPECT_FALSE(BlackjackData::Load("/nonexistent/blackjack.json", d, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(BlackjackDataFile, ShippedDataAndAtlasCoverTheDeck) {
    Debug::SetEcho(false);
    World::Clear();
    BlackjackData d;
    std::string error;
    ASSERT_TRUE(BlackjackData::Load(std::string(QUINTARO_ASSET_DIR) + "/data/blackjack.json", d, error)) << error;
    // The asset root and platform are shared by the whole program, so both are kept here and put
    // back at the end for the tests that follow.
    const std::string oldRoot = Assets::Root();
    Platform* oldPlatform = Assets::GetPlatform();
    Assets::Init(nullptr, QUINTARO_ASSET_DIR);
    auto* atlas = GameObject::Create("Atlas", nullptr, false)->AddComponent<CardAtlas>();
    ASSERT_TRUE(atlas->LoadFromAssets(d.atlas, error)) << error;
    EXPECT_NE(atlas->FindById(d.paper), nullptr);
    EXPECT_NE(atlas->FindById(d.back), nullptr);
    auto* deck = GameObject::Create("Deck", nullptr, false)->AddComponent<DeckStandard>();
    deck->Initialize();
    for (const auto& item : deck->m_itemList) {
        EXPECT_NE(atlas->FindById(item.Card->Text), nullptr) << item.Card->Text;
        EXPECT_NE(atlas->FindById(item.Card->Symbol), nullptr) << item.Card->Symbol;
        // A card without a picture has an empty Image, which is no atlas id and is not looked up.
        if (!item.Card->Image.empty()) {
            EXPECT_NE(atlas->FindById(item.Card->Image), nullptr) << item.Card->Image;
        }
    }
    // Court pictures fill half the inner area: their shapes keep its 4:3 proportion in pixels.
    const CardShape* king = atlas->FindById("H-King");
    ASSERT_NE(king, nullptr);
    const float innerW = d.size.x - 2 * d.border.x, innerH = (d.size.y - 2 * d.border.y) / 2;
    // Width is scaled by 2048 and height by 756 before the ratio is taken, since the shape's own
    // units differ across and down. A 2.5 by 3.5 card with borders of 0.25 would give an inner
    // half of 2 by 1.5, which is 4:3.
    EXPECT_NEAR((king->Max.x - king->Min.x) * 2048 / ((king->Max.y - king->Min.y) * 756), innerW / innerH, 0.02f);
    World::Clear();
    Assets::Init(oldPlatform, oldRoot);
}

}  // namespace
}  // namespace q
