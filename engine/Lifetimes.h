#pragma once
// Debug report of what outlived its owner: what still runs code for something that is gone. Tweens of a dead
// object, routines of a behaviour whose object is destroyed or switched off, delayed calls of a destroyed
// one. The engine's ownership rules keep it empty; scripted runs check it (expect-no-orphans).
#include <string>
#include <vector>

namespace q::Lifetimes {

// One line per orphan, e.g. "2 tween(s) of dead object #41".
std::vector<std::string> Orphans();

}  // namespace q::Lifetimes
