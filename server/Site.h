#pragma once
// The built browser site: which file a request names, the headers it goes out with, and the precompressed
// twin (NAME.br, NAME.gz) sent in its place when the browser takes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// The path inside the site a request path names ("/" is "index.html"), or nothing for anything that could
// leave the folder or name a hidden file: "..", ".", empty segments, backslashes, control characters.
std::optional<std::string> SitePath(std::string_view requestPath);

struct SiteFile {
    std::string file;      // the file to send (maybe the twin)
    std::string type;      // Content-Type of the named file
    std::string encoding;  // "br", "gzip" or empty
    std::string cacheControl;
    std::string etag;
    size_t size = 0;
};

class Site {
public:
    // `root` must exist; it is resolved once, so a later symlink swap of the folder changes nothing.
    explicit Site(const std::string& root);
    const std::string& root() const { return root_; }
    // The file for `requestPath` as it resolves on disk, only when it is a regular file inside the root (no
    // symlink leads out of it).
    std::optional<SiteFile> Find(std::string_view requestPath, std::string_view acceptEncoding) const;

private:
    std::optional<std::string> Inside(const std::string& relative) const;
    std::string root_;
};

// The security headers of every answer; `connectSources` are origins the page may fetch from besides its own.
std::vector<std::pair<std::string, std::string>> SecurityHeaders(const std::string& connectSources);

}  // namespace qs
