/*
 * Loads text, fills in placeholders and rewraps one SVG document as a nested element, all by
 * string search and regular expressions rather than an XML parser. The functions share no state:
 * text goes in, new text comes out, and bad input is reported through Fail with the file name it
 * was given. NestSvg does not expand placeholders itself, so a template has to go through
 * ExpandTemplate first if its viewBox or ids depend on values.
 */
#include "SvgTemplate.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "ArtError.h"

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot open file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string ExpandTemplate(const std::string& text, const Vars& vars, const std::string& file) {
    std::string cur = text;
    // Inserted values are not rescanned until the next pass. With a = ${b} and b = 1, the first
    // pass turns ${a} into ${b}, the second into 1, and the third changes nothing and returns. The
    // limit stops a value that refers to itself.
    for (int depth = 0; depth < 6; ++depth) {
        std::string out;
        out.reserve(cur.size());
        bool changed = false;
        std::size_t i = 0;
        while (i < cur.size()) {
            if (cur[i] == '$' && i + 1 < cur.size() && cur[i + 1] == '{') {
                std::size_t end = cur.find('}', i + 2);
                if (end == std::string::npos) Fail(file, "unterminated ${ placeholder");
                std::string name = cur.substr(i + 2, end - i - 2);
                auto it = vars.find(name);
                if (it == vars.end()) Fail(file, "no value for placeholder ${" + name + "}");
                out += it->second;
                changed = true;
                i = end + 1;
            } else {
                out += cur[i++];
            }
        }
        cur = std::move(out);
        if (!changed) return cur;
    }
    if (cur.find("${") != std::string::npos) Fail(file, "placeholders nest too deep");
    return cur;
}

std::string NestSvg(const std::string& svg, const std::string& idPrefix, double x, double y, double w, double h,
                    const std::string& file, const std::string& extraAttrs) {
    std::size_t open = svg.find("<svg");
    if (open == std::string::npos) Fail(file, "no <svg> element");
    std::size_t openEnd = svg.find('>', open);
    std::size_t close = svg.rfind("</svg>");
    if (openEnd == std::string::npos || close == std::string::npos || close < openEnd)
        Fail(file, "malformed <svg> element");
    std::string rootTag = svg.substr(open, openEnd - open);
    std::smatch m;
    std::string viewBox;
    if (std::regex_search(rootTag, m, std::regex(R"(viewBox\s*=\s*"([^"]*)\")")))
        viewBox = m[1];
    else
        Fail(file, "nested drawings need a viewBox");
    // One missing size replaces both: w = 50, h = 0 with viewBox "0 0 24 12" gives 24 by 12.
    if (w <= 0 || h <= 0) {
        // Native size: the nested drawing keeps the units of its own viewBox.
        double vx = 0, vy = 0, vw = 0, vh = 0;
        if (std::sscanf(viewBox.c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh) != 4 || vw <= 0 || vh <= 0)
            Fail(file, "bad viewBox \"" + viewBox + "\"");
        w = vw, h = vh;
    }
    std::string body = svg.substr(openEnd + 1, close - openEnd - 1);
    // Definitions and both kinds of reference must get the same prefix, or fills and links lose
    // their target. With prefix "a-", id="g" becomes id="a-g" and url(#g) becomes url(#a-g).
    body = std::regex_replace(body, std::regex(R"(id=")"), "id=\"" + idPrefix);
    body = std::regex_replace(body, std::regex(R"(url\(#)"), "url(#" + idPrefix);
    body = std::regex_replace(body, std::regex(R"(href="#)"), "href=\"#" + idPrefix);
    std::ostringstream out;
    out << "<svg x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h << "\" viewBox=\"" << viewBox
        << "\" " << extraAttrs << ">" << body << "</svg>";
    return out.str();
}
