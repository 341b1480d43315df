// Build-time art tool: turns an atlas manifest (SVG sources plus sprite options) into the runtime atlas PNG and
// its JSON shape list, renders full-screen textures, and merges the per-atlas lists into the art manifest.
//
//   quintaro_atlas atlas    <manifest.json> <asset dir> [--font name=file]...
//   quintaro_atlas textures <manifest.json> <asset dir> <listing.json>
//   quintaro_atlas merge    <art_manifest.json> <asset dir> --fonts a,b,.. <atlas or listing json>...
//   quintaro_atlas icon     <svg> <out.png> <size>        (the web app's square icons)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "ArtError.h"
#include "CardFace.h"
#include "GlyphPath.h"
#include "Raster.h"
#include "SvgTemplate.h"
#include "kit/AtlasDesc.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Palettes below this quality (libimagequant's 0..100) showed banding in the gradients of the contact sheet;
// such an atlas keeps all its colours.
constexpr int kAtlasMinQuality = 90;
// Smooth felt and gradients: no visible blocks at this quality, at a tenth of the PNG.
constexpr int kTextureJpegQuality = 90;

// Both a missing file and bad JSON end in Fail, which names the path. Fail never returns, so the
// function needs no value after the catch.
json LoadJson(const std::string& path) {
    if (!fs::exists(path)) Fail(path, "file is missing");
    try {
        return json::parse(ReadTextFile(path));
    } catch (const json::exception& e) {
        Fail(path, std::string("bad JSON: ") + e.what());
    }
}

// Turns a manifest value into template text: strings lose their quotes, and what is neither text
// nor number (true, null, arrays) stays as JSON text.
std::string Str(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    // Integers go first because is_number() also accepts them, and %g keeps only six significant
    // digits: 12345678 would come out as 1.23457e+07.
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", j.get<double>());
        return buf;
    }
    return j.dump();
}

// A manifest with its includes already merged in. Values in varSets and vars have had their
// "@file:" references replaced, so later steps need not know which file they came from.
struct Manifest {
    std::string path, dir, name;
    json doc;
    std::map<std::string, Vars> varSets;
    Vars vars;
    std::map<std::string, std::string> fonts;
};

// A value "@file:x.svg" becomes the drawing x.svg (relative to the file that names it), nested at the origin in
// the units of its own viewBox; the including drawing places it with a transform.
std::string ResolveValue(const std::string& value, const std::string& baseDir, const std::string& key,
                         const std::string& file) {
    const std::string tag = "@file:";
    // rfind from position 0 can match only at the very start, so this is a prefix test; a tag
    // further inside the value is left alone.
    if (value.rfind(tag, 0) != 0) return value;
    std::string p = (fs::path(baseDir) / value.substr(tag.size())).string();
    if (!fs::exists(p)) Fail(file, "missing file " + p + " named by '" + key + "'");
    return NestSvg(ReadTextFile(p), key + "_", 0, 0, 0, 0, p);
}

// Adds to `into`, replacing keys already there, so the order of calls decides which value wins.
// baseDir must be the directory of the file that holds `j`, because "@file:" paths are resolved
// against it.
void ReadVars(const json& j, Vars& into, const std::string& baseDir, const std::string& file) {
    if (!j.is_object()) Fail(file, "vars must be an object");
    for (auto& [k, v] : j.items()) into[k] = ResolveValue(Str(v), baseDir, k, file);
}

void ReadVarSets(const json& j, Manifest& m, const std::string& baseDir, const std::string& file) {
    if (!j.is_object()) Fail(file, "varSets must be an object");
    // m.varSets[name] creates the set on first use and reuses it afterwards: a set of the same
    // name in a later file is merged key by key, not replaced as a whole.
    for (auto& [name, set] : j.items()) ReadVars(set, m.varSets[name], baseDir, file);
}

// Loads the manifest and folds its includes into one set of variables. Only the manifest's own
// "include" list is followed; an "include" inside an included file is ignored.
Manifest LoadManifest(const std::string& path, const std::map<std::string, std::string>& fonts) {
    Manifest m;
    m.path = path;
    m.dir = fs::path(path).parent_path().string();
    m.doc = LoadJson(path);
    m.fonts = fonts;
    // The name is required because the atlas picture and its JSON list are named after it.
    if (!m.doc.contains("name") || !m.doc["name"].is_string()) Fail(path, "manifest needs a \"name\"");
    m.name = m.doc["name"];
    for (const auto& inc : m.doc.value("include", json::array())) {
        std::string p = (fs::path(m.dir) / Str(inc)).string();
        if (!fs::exists(p)) Fail(path, "missing file " + p + " listed in include");
        json j = LoadJson(p);
        // Paths inside an included file are relative to that file, hence its own parent directory
        // here and not m.dir.
        ReadVarSets(j.value("varSets", json::object()), m, fs::path(p).parent_path().string(), p);
        ReadVars(j.value("vars", json::object()), m.vars, fs::path(p).parent_path().string(), p);
    }
    // The manifest's own values are read after the includes so that they override them.
    ReadVarSets(m.doc.value("varSets", json::object()), m, m.dir, path);
    ReadVars(m.doc.value("vars", json::object()), m.vars, m.dir, path);
    return m;
}

// One picture to render: a sprite entry together with one combination of its matrix values, and
// the id already expanded with them.
struct Job {
    std::string id;
    json entry;
    Vars vars;  // matrix values
};

// Entries with a "matrix" stand for every combination of its values; a value may be an object of several.
std::vector<Job> ExpandEntries(const Manifest& m) {
    std::vector<Job> jobs;
    if (!m.doc.contains("sprites") || !m.doc["sprites"].is_array() || m.doc["sprites"].empty())
        Fail(m.path, "manifest lists no sprites");
    for (const json& e : m.doc["sprites"]) {
        if (!e.is_object() || !e.contains("id")) Fail(m.path, "every sprite needs an \"id\": " + e.dump());
        // Starts with one empty combination, so an entry without a matrix still gives exactly one
        // job. Each key then multiplies the list: two suits and three sizes give 2 x 3 = 6 jobs. A
        // key with an empty list leaves none.
        std::vector<Vars> combos{{}};
        // Held in a local because items() refers back to the JSON object; looping over the items
        // of a temporary would read it after its destruction. The same holds for the other named
        // objects looped over with items() below.
        const json matrix = e.value("matrix", json::object());
        for (auto& [key, values] : matrix.items()) {
            std::vector<Vars> next;
            for (const Vars& c : combos)
                for (const json& v : values) {
                    Vars n = c;
                    // For an object only its members become variables; the matrix key itself is
                    // not set.
                    if (v.is_object())  // several values that go together
                        for (auto& [k2, v2] : v.items()) n[k2] = Str(v2);
                    else
                        n[key] = Str(v);
                    next.push_back(n);
                }
            combos = next;
        }
        // The id sees the matrix values only, not the manifest's variables.
        for (const Vars& c : combos) jobs.push_back({ExpandTemplate(Str(e["id"]), c, m.path), e, c});
    }
    // Checked after expansion, so a matrix whose id template leaves out a varying key is caught
    // too. Ids must be unique: textures take their file name from them, and the lists name sprites
    // by them.
    std::set<std::string> seen;
    for (const Job& j : jobs)
        if (!seen.insert(j.id).second) Fail(m.path, "sprite id '" + j.id + "' is listed twice");
    return jobs;
}

std::string FontFile(const Manifest& m, const std::string& name) {
    auto it = m.fonts.find(name);
    if (it == m.fonts.end()) Fail(m.path, "font '" + name + "' was not given to the tool");
    return it->second;
}

// Gathers what ComposeCardFace needs from the "cardFaces" block, checking file names and var sets
// here so that a mistake is reported against the manifest.
CardFaceStyle FaceStyle(const Manifest& m) {
    const json c = m.doc.value("cardFaces", json::object());
    CardFaceStyle st;
    st.baseDir = m.dir;
    st.fontFile = FontFile(m, c.value("font", "display"));
    if (c.contains("size")) st.width = c["size"][0], st.height = c["size"][1];
    const json suits = c.value("suits", json::object());
    for (auto& [letter, sj] : suits.items()) {
        CardFaceStyle::Suit s;
        s.svg = sj.value("svg", "");
        if (!fs::exists(fs::path(m.dir) / s.svg)) Fail(m.path, "missing file " + s.svg + " listed in cardFaces");
        s.ink = sj.value("ink", "#000000");
        // Court variables start from the manifest's and are overlaid by the suit's sets in the
        // order listed, so the last set wins.
        s.courtVars = m.vars;
        for (const auto& set : sj.value("sets", json::array())) {
            auto it = m.varSets.find(Str(set));
            if (it == m.varSets.end()) Fail(m.path, "unknown var set '" + Str(set) + "'");
            for (auto& [k, v] : it->second) s.courtVars[k] = v;
        }
        // Only the first character of the key counts, to match the single suit letter that
        // ParseCardName returns; keys sharing a first letter would overwrite each other.
        st.suits[letter.empty() ? '?' : letter[0]] = s;
    }
    const json court = c.value("court", json::object());
    for (auto& [rank, f] : court.items()) {
        if (!fs::exists(fs::path(m.dir) / Str(f))) Fail(m.path, "missing file " + Str(f) + " listed in cardFaces");
        st.courtFiles[std::stoi(rank)] = Str(f);
    }
    return st;
}

// Card names: rank digits, one separator, one suit letter.
bool ParseCardName(const std::string& id, int& rank, char& suit) {
    std::size_t sep = id.find('_');
    // Allows one or two digits and exactly one character after the separator: "10_h" has sep 2 and
    // size 4 and gives rank 10, suit 'h', while "_h", "100_h" and "1_hh" are refused. Only the
    // form is checked, not the rank's range or the suit.
    if (sep == std::string::npos || sep + 2 != id.size() || sep == 0 || sep > 2) return false;
    // isdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    for (std::size_t i = 0; i < sep; ++i)
        if (!std::isdigit(static_cast<unsigned char>(id[i]))) return false;
    rank = std::stoi(id.substr(0, sep));
    suit = id[sep + 1];
    return true;
}

// Renders one job in one of two ways: a "card" entry is composed from the face style, any other is
// an SVG template filled with variables. Sets, vars, glyphs and fade apply to the template way
// only; "size" applies to both.
AtlasImage RenderJob(const Manifest& m, const Job& job, const CardFaceStyle* faces) {
    const json& e = job.entry;
    std::string where = m.path + " [" + job.id + "]";
    std::string svg;
    if (e.contains("card")) {
        int rank = 0;
        char suit = 0;
        std::string name = ExpandTemplate(Str(e["card"]), job.vars, m.path);
        if (!ParseCardName(name, rank, suit)) Fail(where, "bad card name '" + name + "'");
        svg = ComposeCardFace(*faces, rank, suit, where);
        where = "card face " + name + " (" + m.path + ")";
    } else {
        if (!e.contains("svg")) Fail(where, "sprite needs \"svg\" or \"card\"");
        std::string svgPath = (fs::path(m.dir) / ExpandTemplate(Str(e["svg"]), job.vars, m.path)).string();
        if (!fs::exists(svgPath)) Fail(m.path, "missing file " + svgPath + " listed for sprite '" + job.id + "'");
        where = svgPath;
        // Variables are layered, each step overriding the one before: manifest vars, the listed
        // sets in order, matrix values, the id, the entry's own vars, then glyph outlines. An
        // "ink" given by the manifest, a set and the matrix ends up with the matrix's value unless
        // the entry's vars name it too.
        Vars vars = m.vars;
        for (const auto& set : e.value("sets", json::array())) {
            // The set name is itself a template, so a matrix value can choose the set.
            std::string name = ExpandTemplate(Str(set), job.vars, m.path);
            auto it = m.varSets.find(name);
            if (it == m.varSets.end()) Fail(m.path, "unknown var set '" + name + "' for sprite '" + job.id + "'");
            for (auto& [k, v] : it->second) vars[k] = v;
        }
        for (auto& [k, v] : job.vars) vars[k] = v;
        vars["id"] = job.id;
        ReadVars(e.value("vars", json::object()), vars, m.dir, m.path);
        const json glyphs = e.value("glyphs", json::object());
        for (auto& [k, g] : glyphs.items()) {
            // Expanded with everything gathered so far, so the lettering can come from a matrix
            // value or a set. The resulting path data is stored under the glyph's key and replaces
            // a variable of that name.
            std::string text = ExpandTemplate(Str(g.value("text", "")), vars, m.path);
            const json b = g.value("box", json::array());
            // A missing box defaults to an empty array and so fails here as well.
            if (b.size() != 4) Fail(m.path, "glyph '" + k + "' of sprite '" + job.id + "' needs a box of 4 numbers");
            vars[k] = GlyphPathData(FontFile(m, g.value("font", "display")), text,
                                    {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()},
                                    g.value("tracking", 0.0), svgPath);
        }
        // Must come after the glyphs, since the drawing refers to their path data as ordinary
        // variables.
        svg = ExpandTemplate(ReadTextFile(svgPath), vars, svgPath);
        if (e.contains("fade")) {
            // Also a template, so one matrix can yield normal and faded copies: "1 1" leaves the
            // picture untouched, "0.3 0.6" fades it.
            std::string f = ExpandTemplate(Str(e["fade"]), vars, m.path);
            float sat = 1, alpha = 1;
            if (std::sscanf(f.c_str(), "%f %f", &sat, &alpha) != 2) Fail(m.path, "fade must be \"saturation alpha\"");
            AtlasImage img = RenderSvg(svg, where, e.contains("size") ? e["size"][0].get<int>() : 0,
                                       e.contains("size") ? e["size"][1].get<int>() : 0);
            if (sat != 1 || alpha != 1) FadeImage(img, sat, alpha);
            return img;
        }
    }
    // Without a "size" the renderer is given 0 by 0.
    int w = e.contains("size") ? e["size"][0].get<int>() : 0, h = e.contains("size") ? e["size"][1].get<int>() : 0;
    return RenderSvg(svg, where, w, h);
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // Binary mode keeps line ends as written, so the output has the same bytes on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Tested after writing, which also covers a file that could not be opened: the stream is then
    // already in a failed state.
    if (!out) Fail(path, "cannot write file");
}

// Renders every sprite, finds the smallest sheet they fit on, packs them, and writes the picture
// and its JSON list. Output is first touched after packing has succeeded, so a broken manifest
// leaves the previous atlas in place.
int RunAtlas(const std::string& manifestPath, const std::string& assetDir,
             const std::map<std::string, std::string>& fonts) {
    Manifest m = LoadManifest(manifestPath, fonts);
    std::vector<Job> jobs = ExpandEntries(m);
    std::unique_ptr<CardFaceStyle> faces;
    // The style is built only when asked for, so a manifest without card faces need not be given
    // their font.
    if (m.doc.contains("cardFaces")) faces = std::make_unique<CardFaceStyle>(FaceStyle(m));

    const int padding = m.doc.value("padding", 4);
    const int bleed = m.doc.value("bleed", 2);
    // A manifest may lower the limit but not raise it above 2048.
    const int maxW = std::min(2048, m.doc.value("maxWidth", 2048));
    const int maxH = std::min(2048, m.doc.value("maxHeight", 2048));

    std::vector<CardShape> shapes;
    AtlasDesc desc;
    // The description only points at `shapes`, and later at `target`; both must stay alive until
    // Pack is done.
    desc.Atlas = &shapes;
    desc.Padding = padding;
    std::vector<std::array<int, 4>> borders;
    for (const Job& job : jobs) {
        AtlasImage img = RenderJob(m, job, faces.get());
        BleedColour(img, 3);
        std::array<int, 4> border{0, 0, 0, 0};
        if (job.entry.contains("border")) {
            const json& b = job.entry["border"];
            if (!b.is_array() || b.size() != 4) Fail(m.path, "border of '" + job.id + "' needs 4 numbers");
            for (int i = 0; i < 4; ++i) border[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)].get<int>();
            // Entries 0 and 2 are taken from the width, 1 and 3 from the height, and at least one
            // pixel must remain between them: on a picture 40 wide, 20 + 19 passes and 20 + 20
            // fails. This has to run before the image is moved into the list below.
            if (border[0] + border[2] >= img.Width || border[1] + border[3] >= img.Height)
                Fail(m.path, "border of '" + job.id + "' leaves no middle");
        }
        // Kept for every job, zeros included, so that borders line up by index with the packed
        // shapes.
        borders.push_back(border);
        desc.List.push_back({job.id, std::move(img), static_cast<float>(bleed)});
    }
    if (auto err = desc.Validate()) Fail(m.path, *err);

    // Smallest target that holds everything: try each width, search the least height.
    int bestW = 0, bestH = 0;
    for (int w = 256; w <= maxW; w *= 2) {
        // Skips widths that cannot work and gives the search below an upper bound known to fit.
        if (!desc.Fits(w, maxH)) continue;
        int lo = 1, hi = maxH;
        // Halves the range until lo is a height that has been seen to fit: hi only ever moves to a
        // height that passed.
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (desc.Fits(w, mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        // Rounds up to a multiple of 4 within the limit: 701 becomes 704 / 4 * 4 = 704, and 704
        // stays.
        int h = std::min(maxH, (lo + 3) / 4 * 4);
        // A greater height is not taken for granted to fit; if the rounded one fails, the height
        // already proven is used.
        if (!desc.Fits(w, h)) h = lo;
        // Strictly smaller, so on equal areas the narrower sheet found first stays: 512x1024 is
        // kept over 1024x512.
        if (bestW == 0 || static_cast<long>(w) * h < static_cast<long>(bestW) * bestH) bestW = w, bestH = h;
    }
    // Also reached when maxWidth is below 256, since the loop then tries no width at all.
    if (bestW == 0)
        Fail(m.path, "sprites do not fit into " + std::to_string(maxW) + "x" + std::to_string(maxH) +
                         "; move some into another atlas");
    AtlasImage target(m.name + ".png", bestW, bestH);
    desc.Target = &target;
    std::vector<AtlasPlacement> placed;
    if (auto err = desc.Pack(&placed)) Fail(m.path, *err);

    json out;
    out["texture"] = m.name + ".png";
    out["width"] = bestW;
    out["height"] = bestH;
    out["sprites"] = json::array();
    // Shapes, placements and borders are matched by index alone, so Pack's results must keep the
    // order of desc.List.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const AtlasPlacement& p = placed[i];
        out["sprites"].push_back({{"id", shapes[i].Id},
                                  {"x", p.X},
                                  {"y", p.Y},
                                  {"w", p.W},
                                  {"h", p.H},
                                  {"border", borders[i]},
                                  {"min", {shapes[i].Min.x, shapes[i].Min.y}},
                                  {"max", {shapes[i].Max.x, shapes[i].Max.y}}});
    }
    fs::create_directories(fs::path(assetDir) / "atlas");
    int quality =
        WriteQuantisedPng(target, (fs::path(assetDir) / "atlas" / (m.name + ".png")).string(), kAtlasMinQuality);
    // A negative result means that the palette missed the minimum quality and the picture was
    // written in full colour.
    if (quality < 0)
        std::cout << "quintaro_atlas: " << m.name << ": kept all colours\n";
    else
        std::cout << "quintaro_atlas: " << m.name << ": 256 colours at quality " << quality << "\n";
    WriteText((fs::path(assetDir) / "atlas" / (m.name + ".json")).string(), out.dump(1) + "\n");
    return 0;
}

// Renders each entry to its own JPEG, clears the directory of other files, and writes the listing
// that the merge step reads.
int RunTextures(const std::string& manifestPath, const std::string& assetDir, const std::string& listing,
                const std::map<std::string, std::string>& fonts) {
    Manifest m = LoadManifest(manifestPath, fonts);
    std::vector<Job> jobs = ExpandEntries(m);
    json list;
    list["textures"] = json::array();
    fs::create_directories(fs::path(assetDir) / "textures");
    for (const Job& job : jobs) {
        // Texture jobs get no face style, so entries here are to be SVG ones.
        AtlasImage img = RenderJob(m, job, nullptr);
        // Full-screen art is opaque: a JPEG is a fraction of the PNG and the loader reads both.
        if (!IsOpaque(img)) Fail(m.path, "full-screen texture " + job.id + " has transparent pixels");
        std::string rel = "textures/" + job.id + ".jpg";
        WriteJpeg(img, (fs::path(assetDir) / rel).string(), kTextureJpegQuality);
        list["textures"].push_back({{"name", job.id}, {"file", rel}, {"width", img.Width}, {"height", img.Height}});
    }
    // Pictures an older build wrote under another name or format would still be loaded and shipped.
    std::set<std::string> made;
    for (const auto& t : list["textures"]) made.insert(fs::path(t["file"].get<std::string>()).filename().string());
    // Removes whatever this run did not make. The directory therefore belongs to a single textures
    // manifest: a second one, or a picture put there by hand, would lose its files.
    for (const auto& e : fs::directory_iterator(fs::path(assetDir) / "textures"))
        if (!made.count(e.path().filename().string())) fs::remove(e.path());
    WriteText(listing, list.dump(1) + "\n");
    return 0;
}

// Joins the lists into one art manifest. The pictures are not opened; the paths written follow the
// directory layout used by the atlas and textures steps.
int RunMerge(const std::string& outPath, const std::string& assetDir, const std::string& fontList,
             const std::vector<std::string>& inputs) {
    json out;
    out["atlases"] = json::array();
    out["textures"] = json::array();
    out["fonts"] = json::array();
    for (const std::string& in : inputs) {
        json j = LoadJson(in);
        // The two kinds of input are told apart by content: a texture listing has a "textures"
        // array, an atlas list a single "texture" name.
        if (j.contains("textures") && j["textures"].is_array()) {
            for (auto& t : j["textures"]) out["textures"].push_back(t);
            continue;
        }
        // The atlas name comes from the file name, which RunAtlas sets to the manifest's name;
        // renaming the JSON file would rename the atlas.
        std::string name = fs::path(in).stem().string();
        json ids = json::array();
        for (auto& s : j.at("sprites")) ids.push_back(s.at("id"));
        out["atlases"].push_back({{"name", name},
                                  {"json", "atlas/" + name + ".json"},
                                  {"texture", "atlas/" + j.at("texture").get<std::string>()},
                                  {"width", j.at("width")},
                                  {"height", j.at("height")},
                                  {"sprites", ids}});
    }
    std::size_t start = 0;
    // Splits at commas and skips empty parts: "a,,b" gives a and b. After the last name, end is
    // the string's size, so start passes it and the loop stops.
    while (start < fontList.size()) {
        std::size_t end = fontList.find(',', start);
        if (end == std::string::npos) end = fontList.size();
        std::string name = fontList.substr(start, end - start);
        if (!name.empty()) out["fonts"].push_back({{"name", name}, {"file", "fonts/" + name + ".ttf"}});
        start = end + 1;
    }
    (void)assetDir;
    WriteText(outPath, out.dump(1) + "\n");
    return 0;
}

}  // namespace

// Exit codes: 0 for success, 1 for a failure while working, 2 for wrong usage. Options may stand
// anywhere among the positional arguments.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::map<std::string, std::string> fonts;
    std::string fontList;
    std::vector<std::string> pos;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--font" && i + 1 < args.size()) {
            std::string v = args[++i];
            // Splits at the first '=', so the file path may contain more of them.
            std::size_t eq = v.find('=');
            if (eq == std::string::npos) {
                std::cerr << "quintaro_atlas: --font wants name=file\n";
                return 2;
            }
            fonts[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (args[i] == "--fonts" && i + 1 < args.size()) {
            fontList = args[++i];
        } else {
            pos.push_back(args[i]);
        }
    }
    try {
        auto t0 = std::chrono::steady_clock::now();
        // Stays 2 unless a command matches, so the usage message leads to the usage exit code.
        int rc = 2;
        if (pos.size() == 3 && pos[0] == "atlas")
            rc = RunAtlas(pos[1], pos[2], fonts);
        else if (pos.size() == 4 && pos[0] == "textures")
            rc = RunTextures(pos[1], pos[2], pos[3], fonts);
        else if (pos.size() >= 3 && pos[0] == "merge")
            rc = RunMerge(pos[1], pos[2], fontList, std::vector<std::string>(pos.begin() + 3, pos.end()));
        else if (pos.size() == 4 && pos[0] == "icon") {
            int size = std::atoi(pos[3].c_str());
            // atoi gives 0 for text that is no number, which this range refuses too.
            if (size < 16 || size > 4096) Fail(pos[3], "icon size must be 16..4096");
            WritePng(RenderSvg(ReadTextFile(pos[1]), pos[1], size, size), pos[2]);
            rc = 0;
        } else
            std::cerr << "usage: quintaro_atlas atlas|textures|merge|icon ...\n";
        // Merge is left out because its first argument is the output, not a source.
        if (rc == 0 && pos[0] != "merge") {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
            std::cout << "quintaro_atlas: " << pos[1] << " in " << ms.count() << " ms\n";
        }
        return rc;
    } catch (const ArtError& e) {
        // ArtError must be caught before its base std::exception. Its text already starts with the
        // file and "error:", so it is printed as it is, while other exceptions get the tool's name
        // in front.
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "quintaro_atlas: error: " << e.what() << "\n";
        return 1;
    }
}
