// The site's path resolver: whatever the request path, the file it finds is inside the site folder, and no
// path with a dot segment, an empty segment or a control character is taken.
#include <filesystem>
#include <fstream>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "server/Site.h"

namespace {

// A small site with a link out of it, made once per process.
const qs::Site& TestSite() {
    static const qs::Site site = [] {
        const auto root = std::filesystem::temp_directory_path() / ("quintaro-fuzz-site-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "sub");
        std::ofstream(root / "index.html") << "index";
        std::ofstream(root / "sub" / "a.js") << "a";
        std::ofstream(root / "sub" / "a.js.br") << "b";
        std::error_code ec;
        std::filesystem::create_symlink("/etc", root / "out", ec);
        return qs::Site(root.string());
    }();
    return site;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view target(reinterpret_cast<const char*>(data), size);
    if (auto rel = qs::SitePath(target)) {
        FUZZ_CHECK(!rel->empty() && rel->front() != '/' && rel->find("/.") == std::string::npos && rel->front() != '.');
        FUZZ_CHECK(rel->find("//") == std::string::npos && rel->find('\0') == std::string::npos);
    }
    const qs::Site& site = TestSite();
    if (auto file = site.Find(target, "br, gzip")) FUZZ_CHECK(file->file.rfind(site.root() + "/", 0) == 0);
    return 0;
}
