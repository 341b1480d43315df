#pragma once
// SVG sources may hold ${name} placeholders; a sprite entry supplies the values, so one drawing serves
// every colour and state of a control.
#include <map>
#include <string>

using Vars = std::map<std::string, std::string>;

std::string ReadTextFile(const std::string& path);

// Replaces every ${name}; values may themselves hold placeholders (expanded again, a few levels deep).
// An unknown name fails with the file named.
std::string ExpandTemplate(const std::string& text, const Vars& vars, const std::string& file);

// The drawing inside a complete SVG document, ready to nest into another one at (x, y, w, h). Ids are
// prefixed so two nested drawings never share a gradient or filter name. A w or h of 0 keeps the drawing at
// the size of its own viewBox.
std::string NestSvg(const std::string& svg, const std::string& idPrefix, double x, double y, double w, double h,
                    const std::string& file, const std::string& extraAttrs = "");
