#pragma once
// Replacing a file so that a crash, a full disk or a failing write leaves either the old file or the whole
// new one: the new bytes go to a temporary file beside it, which is flushed, synced and closed (each result
// checked) before it is renamed over the old one; then the folder is synced so the rename itself lasts.
#include <functional>
#include <string>
#include <string_view>

namespace q {

// Replaces (or creates) `path` with `contents`. False, with `error` set, when any step failed; the old file
// is then untouched and no temporary file is left behind.
bool ReplaceFile(const std::string& path, std::string_view contents, std::string& error);

// The same for a file another writer fills (a picture encoder, a database copy): `write` is given the
// temporary path to fill and says whether it managed.
bool ReplaceFileWith(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                     std::string& error);

}  // namespace q
