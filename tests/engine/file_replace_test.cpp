// Files the game replaces, when the write fails part way: the old file stays whole and no temporary is left.
// The failure is real: a file-size limit on this process makes the kernel refuse the bytes past it, the way a
// full disk refuses them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/FileReplace.h"
#include "engine/Log.h"
#include "sdk/LocalNotifications.h"
#include "sdk/ShareSheet.h"

namespace fs = std::filesystem;

namespace q {
namespace {

// Files may grow to `bytes` while this lives (writes past it fail with EFBIG instead of a signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        dir = fs::temp_directory_path() / ("quintaro-replace-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        LocalNotifications::Reset();
        ShareSheet::Reset();
        fs::remove_all(dir);
    }
    // Only the file itself is left in the folder: no temporary beside it.
    void ExpectAlone(const fs::path& file) {
        for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path(), file) << "left behind";
    }
    fs::path dir;
};

TEST_F(FileReplaceTest, AFailingWriteLeavesTheOldFileWholeForEveryFileTheGameReplaces) {
    // Past the limit below, yet small enough that a file stream only writes it when it is closed.
    const std::string big(600, 'x');
    struct Case {
        const char* what;
        std::string file;
        std::function<void(const fs::path&)> writeOld, writeNew;
    };
    const Case cases[] = {
        {"ReplaceFile", "plain.txt",
         [](const fs::path& p) {
             std::string error;
             ASSERT_TRUE(ReplaceFile(p.string(), "old", error)) << error;
         },
         [&](const fs::path& p) {
             std::string error;
             EXPECT_FALSE(ReplaceFile(p.string(), big, error));
             EXPECT_NE(error.find(p.string()), std::string::npos) << error;
         }},
        {"ReplaceFileWith, the writer fails", "picture.png",
         [](const fs::path& p) {
             std::string error;
             ASSERT_TRUE(ReplaceFileWith(
                 p.string(), [](const std::string& t) { return static_cast<bool>(std::ofstream(t) << "old"); }, error));
         },
         [&](const fs::path& p) {
             std::string error;
             EXPECT_FALSE(ReplaceFileWith(
                 p.string(),
                 [&](const std::string& t) {
                     std::ofstream out(t, std::ios::binary);
                     out << big;
                     out.close();
                     return static_cast<bool>(out);
                 },
                 error));
         }},
        {"notifications", "notifications.json",
         [](const fs::path& p) {
             LocalNotifications::SetFile(p.string());
             LocalNotifications::Schedule({.id = 1, .delayMs = 60000, .title = "Daily gift", .text = "old"});
         },
         [&](const fs::path&) {
             LocalNotifications::Schedule({.id = 2, .delayMs = 60000, .title = "Wheel", .text = big});
         }},
        {"shared message", "shared message.txt",
         [](const fs::path& p) {
             ASSERT_TRUE(ShareSheet::Share({(p.parent_path() / "shot.png").string(), "", "old"}));
         },
         [&](const fs::path& p) {
             EXPECT_FALSE(ShareSheet::Share({(p.parent_path() / "shot.png").string(), "", big}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path file = dir / c.file;
        c.writeOld(file);
        std::string old = Contents(file);
        ASSERT_FALSE(old.empty());
        {
            FileSizeLimit limit(old.size() + 50);
            c.writeNew(file);
        }
        EXPECT_EQ(Contents(file), old);
        ExpectAlone(file);
    }
}

TEST_F(FileReplaceTest, TheNotificationScheduleSurvivesAFailedSaveAcrossARestart) {
    fs::path file = dir / "notifications.json";
    LocalNotifications::SetFile(file.string());
    LocalNotifications::Schedule({.id = 1, .delayMs = 60000, .title = "Daily gift", .text = "Come back"});
    {
        FileSizeLimit limit(fs::file_size(file) + 50);
        LocalNotifications::Schedule({.id = 2, .delayMs = 60000, .title = "Wheel", .text = std::string(300, 'w')});
    }
    EXPECT_TRUE(Debug::Contains("notifications: cannot write"));
    LocalNotifications::SetFile(file.string());  // as the next start reads it
    ASSERT_EQ(LocalNotifications::Pending().size(), 1u);
    EXPECT_EQ(LocalNotifications::Pending()[0].text, "Come back");
}

}  // namespace
}  // namespace q
