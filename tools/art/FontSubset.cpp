// Build-time font subsetter: keeps only the glyphs the game's texts can ask for, so a large CJK font ships as a
// few kilobytes. The characters come from the string values of the given JSON files (scene data), plus
// printable ASCII (numbers and names mixed into the texts) and the common Japanese punctuation.
//   quintaro_font_subset <font.ttf> <out.ttf> <texts.json>...
#include <hb-subset.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "ArtError.h"

namespace {

// Code points of a UTF-8 string (the JSON reader has already checked the encoding).
void AddCodePoints(const std::string& s, std::set<char32_t>& out) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.insert(cp);
        i += static_cast<std::size_t>(n);
    }
}

void Walk(const nlohmann::json& j, std::set<char32_t>& out) {
    if (j.is_string())
        AddCodePoints(j.get<std::string>(), out);
    else if (j.is_structured())
        for (const auto& v : j) Walk(v, out);
}

std::set<char32_t> TextCodePoints(const std::vector<std::string>& files) {
    std::set<char32_t> cps;
    for (char32_t c = 0x20; c < 0x7F; ++c) cps.insert(c);
    for (char32_t c : std::u32string(U"\u3000\u3001\u3002\u300C\u300D\u30FB\u2026\uFF01\uFF1F\uFF08\uFF09\u301C"))
        cps.insert(c);
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) Fail(f, "cannot read");
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) Fail(f, "bad JSON");
        Walk(j, cps);
    }
    return cps;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: quintaro_font_subset <font.ttf> <out.ttf> <texts.json>...\n";
        return 2;
    }
    const std::string fontPath = argv[1], outPath = argv[2];
    try {
        std::set<char32_t> cps = TextCodePoints(std::vector<std::string>(argv + 3, argv + argc));
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(fontPath.c_str());
        if (!blob) Fail(fontPath, "cannot read font");
        hb_face_t* face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        hb_set_t* unicodes = hb_subset_input_unicode_set(input);
        for (char32_t c : cps) hb_set_add(unicodes, c);
        hb_face_t* sub = hb_subset_or_fail(face, input);
        hb_subset_input_destroy(input);
        hb_face_destroy(face);
        if (!sub) Fail(fontPath, "cannot subset font");
        hb_blob_t* outBlob = hb_face_reference_blob(sub);
        unsigned len = 0;
        const char* data = hb_blob_get_data(outBlob, &len);
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        bool ok = len > 0 && out.write(data, len) && out.flush();
        hb_blob_destroy(outBlob);
        hb_face_destroy(sub);
        if (!ok) Fail(outPath, "cannot write font");
        std::cout << "quintaro_font_subset: " << cps.size() << " characters, " << len << " bytes\n";
        return 0;
    } catch (const ArtError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
