#pragma once
// The two-language text switch of the slot machines. Not stored between runs: every run starts in English.
#include <string>

namespace q {

class Lang {
public:
    enum class ID { EN = 0, JP = 1 };
    static inline ID current = ID::EN;

    static bool isJP() { return current == ID::JP; }
    // The JP text whenever the language is not EN, even when it is empty.
    static std::string Get(const std::string& en, const std::string& jp) { return current != ID::EN ? jp : en; }
    static void ToggleLanguage() { current = current == ID::EN ? ID::JP : ID::EN; }
};

}  // namespace q
