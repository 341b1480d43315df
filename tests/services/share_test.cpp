// Screenshot sharing through the share-sheet stand-in, and the quit and rate buttons.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/World.h"
#include "engine/render/SceneRenderer.h"
#include "kit/DataManager.h"
#include "platform/Platforms.h"
#include "sdk/ShareSheet.h"
#include "services/QuitRateShareAds.h"
#include "services/ShareScreenShot.h"
#include "tests/services/ServiceTestSupport.h"

namespace fs = std::filesystem;

namespace q {
namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t Previews() {
    size_t n = 0;
    for (const auto& name : Assets::SpriteNames()) n += name.rfind("share_preview_", 0) == 0;
    return n;
}

class ShareTest : public svc::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ShareSheet::Reset();
        ShareSheet::SetPresenter(nullptr);
        ShareSheet::SetDataFolder(dir.string());
        platform = CreateHeadlessPlatform();
        engine = std::make_unique<Engine>(*platform);
        engine->SetFixedStep(true);
        engine->SetDrawListBuilder([this](DrawList& list) {
            // A frame whose colour says which frame it is: the picture must be the frame of the press.
            list.clearColor = {static_cast<float>(Time::frameCount % 2), 0.25f, 0.5f, 1};
        });
        GameObject::Create("DataManager", nullptr, false)->AddComponent<DataManager>();
    }
    void TearDown() override {
        World::Clear();
        Assets::Shutdown();  // before the platform that holds its textures goes
        Assets::Init(nullptr, "");
        engine.reset();
        platform.reset();
        ShareSheet::Reset();
        ServiceTest::TearDown();
    }
    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<Engine> engine;
};

TEST_F(ShareTest, AShareWritesThePictureOfTheFrameAndTheExactMessage) {
    DataManager::Instance->AddCoins(12000 - DataManager::Instance->Coins());
    auto* share = GameObject::Create("BtnShare")->AddComponent<ShareScreenShot>();
    engine->Frame();
    long pressFrame = Time::frameCount + 1;
    engine->SetFrameDriverOnce([share](Engine&) { share->ButtonShare(); });
    engine->Frame();
    DataManager::Instance->AddCoins(5);  // after the press: not in the message
    engine->Frame();

    fs::path picture = dir / "cache" / "shared img.png";
    ASSERT_TRUE(fs::exists(picture));
    EXPECT_EQ(ShareScreenShot::PicturePath(), picture.string());
    const std::string message = "I'm playing Quintaro! My total coins: 12000. Play here: ";
    EXPECT_EQ(ReadFile(dir / "cache" / "shared message.txt"), message);
    ASSERT_EQ(ShareSheet::Shared().size(), 1u);
    EXPECT_EQ(ShareSheet::Shared()[0].subject, "Quintaro- Best Casino Game");
    EXPECT_EQ(ShareSheet::Shared()[0].text, message);
    EXPECT_EQ(share->shareScore, "12000");

    // 24-bit RGB PNG of the whole canvas, drawn in the frame of the press (its red channel says which).
    std::string png = ReadFile(picture);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 1920u);
    EXPECT_EQ(be32(20), 1080u);
    EXPECT_EQ(uint8_t(png[24]), 8);  // bits per channel
    EXPECT_EQ(uint8_t(png[25]), 2);  // colour type RGB, no alpha
    SDL_Surface* loaded = IMG_Load(picture.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(rgb->pixels)[0], pressFrame % 2 ? 255 : 0);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);

    // A second share replaces the same file.
    share->URLShare = "https://example.org/quintaro";
    share->ButtonShare();
    engine->Frame();
    EXPECT_EQ(ShareSheet::Shared().size(), 2u);
    EXPECT_EQ(ReadFile(dir / "cache" / "shared message.txt"),
              "I'm playing Quintaro! My total coins: 12005. Play here: https://example.org/quintaro");
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir / "cache")) files += e.path().extension() == ".png";
    EXPECT_EQ(files, 1u);
}

TEST_F(ShareTest, EveryClosedShareSheetFreesItsPicture) {
    // Each share shows the picture under a name of its own; a run that shares again and again (a monkey
    // run did, 200 times) must not keep a full-screen texture for every one of them.
    Assets::Init(platform.get(), QUINTARO_ASSET_DIR);
    Assets::LoadCatalog();
    InstallShareSheetPanel();
    engine->SetDrawListBuilder(SceneRenderer::Build);
    auto* share = GameObject::Create("BtnShare")->AddComponent<ShareScreenShot>();
    engine->Frame();
    // Shares, draws the open sheet, closes it; gives the textures held while it was open and after.
    const auto shareAndClose = [&] {
        share->ButtonShare();
        engine->Frame();
        engine->Frame();
        size_t open = platform->LoadedTextures();
        Destroy(World::Find("ShareSheet"));
        engine->Frame();
        return std::pair{open, platform->LoadedTextures()};
    };
    // The sheet's own frame and buttons (the UI atlas) stay cached like every other UI picture.
    const size_t closed = shareAndClose().second;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        auto [open, after] = shareAndClose();
        EXPECT_EQ(open, closed + 1);  // the preview was drawn
        EXPECT_EQ(after, closed);
        EXPECT_EQ(Previews(), 0u);
    }
    // Sharing while a sheet is still open replaces it, and its picture goes too.
    share->ButtonShare();
    engine->Frame();
    shareAndClose();
    EXPECT_EQ(platform->LoadedTextures(), closed);
    EXPECT_EQ(Previews(), 0u);
}

TEST_F(ShareTest, RateOpensOnlyWebAddressesAndQuitEndsTheLoop) {
    auto* buttons = GameObject::Create("Buttons")->AddComponent<QuitRateShareAds>();
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {{"https://play.example.com/store/apps/details?id=quintaro", true},
                 {"HTTP://example.com", true},
                 {"http://", false},
                 {"", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https://exa mple.com", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        size_t before = platform->OpenedURLs().size();
        buttons->URLRate = c.url;
        buttons->RateGame();
        EXPECT_EQ(platform->OpenedURLs().size(), before + (c.opened ? 1 : 0));
    }
    EXPECT_FALSE(engine->quitting());
    buttons->QuitGame();
    EXPECT_TRUE(engine->quitting());
}

}  // namespace
}  // namespace q
