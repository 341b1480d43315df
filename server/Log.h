#pragma once
// The server's log: one line on standard error with the UTC time in front. Lines name players by id, never
// by token.
#include <string>

namespace qs {

void LogLine(const std::string& line);

}  // namespace qs
