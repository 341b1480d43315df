// The atlas catalogue: a damaged atlas file or sprite is reported with its file and field and left out; the
// rest still loads.
#include "engine/Assets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"

namespace q {
namespace {

// Writes three atlas files to a temporary folder, loads them through the global Assets, then
// checks what was kept and what the log names.
TEST(AssetCatalog, DamagedAtlasEntriesAreNamedAndLeftOut) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quintaro-assets-" + std::to_string(getpid()));
    fs::create_directories(dir / "atlas");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // catalogue is read.
    std::ofstream(dir / "atlas" / "a.json") << R"({"texture": "a.png", "width": 100, "height": 50, "sprites": [
        {"id": "good", "x": 10, "y": 0, "w": 20, "h": 25, "border": [1, 2, 3, 4]},
        {"id": "bad", "x": "left", "y": 0, "w": 20, "h": 25},
        {"id": "badBorder", "x": 0, "y": 0, "w": 20, "h": 25, "border": [1, 2]}]})";
    std::ofstream(dir / "atlas" / "b.json") << R"({"texture": "b.png", "width": 0, "sprites": []})";
    std::ofstream(dir / "atlas" / "c.json") << "not json";

    // Assets is shared by the whole process, so its root and platform are noted before Shutdown
    // and put back at the end for later tests.
    const std::string oldRoot = Assets::Root();
    Platform* oldPlatform = Assets::GetPlatform();
    Debug::SetEcho(false);
    Debug::ClearCapture();
    Assets::Shutdown();
    Assets::Init(nullptr, dir.string());
    Assets::LoadCatalog();

    ASSERT_TRUE(Assets::HasSprite("good"));
    const Sprite* good = Assets::GetSprite("good");
    // Pixels over the texture's size: 10 / 100 = 0.1 across, and (0 + 25) / 50 = 0.5 down.
    EXPECT_FLOAT_EQ(good->uvMin.x, 0.1f);
    EXPECT_FLOAT_EQ(good->uvMax.y, 0.5f);
    EXPECT_FLOAT_EQ(good->border[3], 4);
    EXPECT_FALSE(Assets::HasSprite("bad"));
    EXPECT_FALSE(Assets::HasSprite("badBorder"));
    // The index is the entry's place in the file, counted from 0.
    EXPECT_TRUE(Debug::Contains((dir / "atlas" / "a.json").string() + ": field sprites[1].x"));
    EXPECT_TRUE(Debug::Contains((dir / "atlas" / "b.json").string() + ": field width"));
    EXPECT_TRUE(Debug::Contains((dir / "atlas" / "c.json").string() + ": not valid JSON"));

    Assets::Shutdown();
    Assets::Init(oldPlatform, oldRoot);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace q
