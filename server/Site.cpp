/*
 * Maps a request path to a file under one root folder and works out the headers it is sent with.
 * Find passes the path through SitePath, which judges its text, and then Inside, which judges
 * where it really leads on disk; only then does it choose a compressed twin, caching and an ETag.
 * A nullopt at any step means there is nothing to serve. SecurityHeaders stands apart and builds
 * the page's fixed protection headers.
 */
#include "server/Site.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace qs {

namespace {

struct Type {
    const char* ext;
    const char* type;
    // Whether Find looks for a .br or .gz twin beside the file.
    bool compressible;
};
const Type kTypes[] = {
    {".html", "text/html; charset=utf-8", true},
    {".js", "text/javascript; charset=utf-8", true},
    {".mjs", "text/javascript; charset=utf-8", true},
    {".wasm", "application/wasm", true},
    {".data", "application/octet-stream", true},
    {".json", "application/json; charset=utf-8", true},
    {".webmanifest", "application/manifest+json; charset=utf-8", true},
    {".css", "text/css; charset=utf-8", true},
    {".svg", "image/svg+xml", true},
    {".txt", "text/plain; charset=utf-8", true},
    {".script", "text/plain; charset=utf-8", true},
    {".png", "image/png", false},
    {".ico", "image/x-icon", false},
};

const Type* TypeOf(const std::string& path) {
    // A dot in a folder name does not count: "v1.2/readme" has no type, and Find then sends
    // application/octet-stream.
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
    const std::string ext = path.substr(dot);
    for (const Type& t : kTypes)
        if (ext == t.ext) return &t;
    return nullptr;
}

// A name that carries its content hash ("quintaro.3f9a1c2b.wasm"): it never changes, so browsers keep it.
bool Hashed(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const auto first = name.find('.'), last = name.rfind('.');
    if (first == std::string::npos || first == last) return false;
    // What stands between the first and last dot must be eight or more hex digits.
    // "app.3f9a1c2b.js" passes; "app.min.3f9a1c2b.js" does not, as its middle holds more than the
    // digits, and is simply checked on each use. A plain number such as "x.20300101.js" passes
    // too, so such a file must not change under its name.
    const std::string middle = name.substr(first + 1, last - first - 1);
    if (middle.size() < 8) return false;
    for (char c : middle)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Looks for the coding as a whole word, so "br" is not found in "brotli"; the search then goes on
// behind the partial match. In "gzip, br;q=0" the word br is found but refused, while "br;q=0.5"
// is accepted.
bool Accepts(std::string_view header, std::string_view coding) {
    size_t at = 0;
    while ((at = header.find(coding, at)) != std::string_view::npos) {
        const bool startOk = at == 0 || header[at - 1] == ' ' || header[at - 1] == ',';
        const size_t end = at + coding.size();
        const bool endOk = end == header.size() || header[end] == ',' || header[end] == ';' || header[end] == ' ';
        if (startOk && endOk) {
            // "br;q=0" (or q=0.0) refuses the coding.
            const std::string_view rest = header.substr(end);
            const bool refused =
                rest.starts_with(";q=0") && (rest.size() == 4 || rest[4] == ',' || rest.substr(4, 2) == ".0");
            return !refused;
        }
        at = end;
    }
    return false;
}

}  // namespace

// "/" becomes "index.html" and "/docs/" becomes "docs/index.html". Percent escapes are not decoded
// here; the checks see the characters as given.
std::optional<std::string> SitePath(std::string_view p) {
    if (p.empty() || p.front() != '/' || p.size() > 1024) return std::nullopt;
    std::string rel(p.substr(1));
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    size_t start = 0;
    // Running up to and including the size lets the last segment be checked too. Refusing a
    // leading dot rules out "..", "." and hidden files in one test, and refusing control
    // characters keeps a zero byte from cutting the path short in the C calls later.
    while (start <= rel.size()) {
        const size_t end = std::min(rel.find('/', start), rel.size());
        const std::string_view seg(rel.data() + start, end - start);
        if (seg.empty() || seg.front() == '.') return std::nullopt;
        for (unsigned char c : seg)
            if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return std::nullopt;
        start = end + 1;
    }
    return rel;
}

Site::Site(const std::string& root) {
    char real[PATH_MAX];
    if (!realpath(root.c_str(), real)) throw std::runtime_error(root + ": no such folder");
    // Stored with links resolved, because Inside compares it with resolved paths.
    root_ = real;
}

std::optional<std::string> Site::Inside(const std::string& relative) const {
    char real[PATH_MAX];
    const std::string joined = root_ + "/" + relative;
    if (!realpath(joined.c_str(), real)) return std::nullopt;
    const std::string resolved = real;
    // The slash test matters: with root "/srv/site", the path "/srv/site-old/a" shares the prefix
    // but has "-" where the slash must be. Links that lead out of the root are refused here as
    // well.
    if (resolved.size() <= root_.size() + 1 || resolved.compare(0, root_.size(), root_) != 0 ||
        resolved[root_.size()] != '/')
        return std::nullopt;
    struct stat st {};
    if (stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return resolved;
}

std::optional<SiteFile> Site::Find(std::string_view requestPath, std::string_view acceptEncoding) const {
    const auto rel = SitePath(requestPath);
    if (!rel) return std::nullopt;
    const Type* type = TypeOf(*rel);
    // Twins are sent in place of their file, never asked for by name.
    if (rel->ends_with(".br") || rel->ends_with(".gz")) return std::nullopt;
    auto file = Inside(*rel);
    if (!file) return std::nullopt;
    SiteFile out;
    out.file = *file;
    out.type = type ? type->type : "application/octet-stream";
    const bool sw = *rel == "sw.js";
    // Hashed names are kept for a year (31536000 seconds) without asking; other files may be
    // stored but are checked again by ETag on each use.
    out.cacheControl = Hashed(*rel) && !sw ? "public, max-age=31536000, immutable" : "no-cache";
    if (type && type->compressible) {
        // br is tried before gzip whatever their q values. A missing twin falls through to the
        // next coding and at last to the plain file, and the type stays that of the requested
        // name.
        for (auto [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
            if (!Accepts(acceptEncoding, coding)) continue;
            if (auto twin = Inside(*rel + suffix)) {
                out.file = *twin;
                out.encoding = coding;
                break;
            }
        }
    }
    // Measured after the twin is chosen, so size and time belong to the bytes really sent.
    struct stat st {};
    if (stat(out.file.c_str(), &st) != 0) return std::nullopt;
    out.size = static_cast<size_t>(st.st_size);
    char tag[64];
    // Hex size, modification time in milliseconds and coding: a 4096-byte br twin gives
    // "1000-...-br". The suffix keeps the encoded forms of one file from sharing a tag.
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                  out.encoding.empty()   ? ""
                  : out.encoding == "br" ? "-br"
                                         : "-gz");
    out.etag = tag;
    return out;
}

std::vector<std::pair<std::string, std::string>> SecurityHeaders(const std::string& connectSources) {
    // The page runs WebAssembly ('wasm-unsafe-eval'), styles itself inline, and has one inline handler
    // (the canvas's oncontextmenu), allowed by its hash alone.
    std::string csp =
        "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-hashes' "
        "'sha256-cwPror8N/Ds4hiaerviPOQ1rJd1zjNrEPnNZvr5x7Z8='; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' data: blob:; media-src 'self' blob:; worker-src 'self'; manifest-src 'self'; "
        "connect-src 'self'";
    // connect-src must stay the last directive in the text above for the extra origins to join it.
    // They go in unchanged, separated by spaces; a semicolon among them would start a new
    // directive.
    if (!connectSources.empty()) csp += " " + connectSources;
    csp += "; object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
    return {
        {"Content-Security-Policy", csp},   {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"}, {"Cross-Origin-Opener-Policy", "same-origin"},
        {"X-Frame-Options", "DENY"},
    };
}

}  // namespace qs
