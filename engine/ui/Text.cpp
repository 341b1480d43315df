/*
 * Splits a label's string into measured lines, places them in the object's rectangle and emits
 * them as text runs and quads. UpdateLayout is the centre: Draw and the layout getters call it
 * first, and it returns early while the cached key still matches. Otherwise it chooses a font
 * size, has Break fill the lines, drops those that do not fit the height and aligns the rest.
 * Measure and MetricsAt read the platform and font id that UpdateLayout stores, so they give real
 * font values only after it has run.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Utf8.h"

namespace q {

float Text::Measure(int size, std::string_view s) const {
    if (s.empty()) return 0;
    if (platform_ && fontId_ >= 0) return platform_->TextWidth(fontId_, size, s);
    // No font to measure with (no platform, or the font failed to load): a rough average glyph.
    return 0.5f * static_cast<float>(size) * static_cast<float>(utf8::Count(s));
}

// Falls back to proportions of the size when there is no font or the platform reports no line
// height, so the layout never works with a zero step. At size 40 the fallback values are 32, 8 and
// 48.
FontMetrics Text::MetricsAt(int size) const {
    if (platform_ && fontId_ >= 0) {
        FontMetrics m = platform_->Metrics(fontId_, size);
        if (m.lineHeight > 0) return m;
    }
    float s = static_cast<float>(size);
    return {0.8f * s, 0.2f * s, 1.2f * s};
}

// Returns false when an unwrapped line is too wide, a word had to be split or the block is too
// high, but `out` is filled either way. Even an empty text gives one empty line, which
// UpdateLayout relies on when it subtracts 1 from the line count. The 0.5 added to the limits
// absorbs small measuring differences.
bool Text::Break(int size, float width, float height, std::vector<Line>& out) {
    out.clear();
    bool wrap = horizontalOverflow == HorizontalWrap::Wrap;
    bool fits = true;
    auto push = [&out](std::string_view s, float w) {
        out.push_back({});
        out.back().text.assign(s);
        out.back().width = w;
    };
    std::string_view all(text);
    size_t pos = 0;
    std::string cur, cand;
    while (true) {
        size_t nl = all.find('\n', pos);
        std::string_view para = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // With "\r\n" breaks the '\r' would otherwise be measured and drawn as part of the line.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!wrap) {
            float w = Measure(size, para);
            if (w > width + 0.5f) fits = false;
            push(para, w);
        } else {
            // Greedy word wrap; a word wider than the line is broken between characters.
            cur.clear();
            float curW = 0;
            size_t i = 0;
            while (true) {
                size_t sp = para.find(' ', i);
                std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                cand = cur;
                // Doubled spaces inside a line survive as empty words, while spaces at the start
                // of a paragraph vanish because nothing is in `cur` yet.
                if (!cur.empty()) cand += ' ';
                cand += word;
                float candW = Measure(size, cand);
                if (candW <= width + 0.5f || (cur.empty() && word.empty())) {
                    cur.swap(cand);
                    curW = candW;
                } else {
                    // The space at the break is dropped. With width 100, words of 40 and spaces of
                    // 10, two words take 90; a third would make 140, so it starts the next line.
                    if (!cur.empty()) push(cur, curW);
                    cur.clear();
                    curW = 0;
                    float wordW = Measure(size, word);
                    if (wordW <= width + 0.5f) {
                        cur.assign(word);
                        curW = wordW;
                    } else {
                        // A split word counts as not fitting even if the block is low enough, so
                        // best fit prefers a smaller size that keeps words whole.
                        fits = false;
                        for (size_t c = 0; c < word.size();) {
                            size_t n = utf8::Next(word, c);
                            cand = cur;
                            cand.append(word.substr(c, n - c));
                            float w = Measure(size, cand);
                            // A line takes at least one character even if that alone is too wide,
                            // so no empty line is pushed. The rest of the word stays in `cur`, and
                            // the next word may join it.
                            if (w > width + 0.5f && !cur.empty()) {
                                push(cur, curW);
                                cur.assign(word.substr(c, n - c));
                                curW = Measure(size, cur);
                            } else {
                                cur.swap(cand);
                                curW = w;
                            }
                            c = n;
                        }
                    }
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            push(cur, curW);
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    FontMetrics m = MetricsAt(size);
    float step = m.lineHeight * lineSpacing;
    // The spacing applies between lines only: three lines with step 48, ascent 32 and descent 8
    // are 2 * 48 + 40 = 136 high.
    float blockH = step * static_cast<float>(out.size() - 1) + m.ascent + m.descent;
    if (blockH > height + 0.5f) fits = false;
    return fits;
}

void Text::UpdateLayout() {
    auto* t = transform();
    Rect r = t ? t->rect() : Rect{};
    platform_ = Assets::GetPlatform();
    if (!fontLooked_ || fontIdName_ != font) {
        fontId_ = platform_ ? Assets::Font(font) : -1;
        fontIdName_ = font;
        fontLooked_ = true;
    }
    const int legible = LegibleSize();
    // Compared field by field to avoid copying the strings into a new key on each call. A new
    // setting that affects the layout must be added both here and to the assignments below, or
    // changing it leaves the old lines in place. Colours, effect, selection and caret are left out
    // because Draw reads them directly.
    bool same = key_.text == text && key_.font == font && key_.fontSize == fontSize && key_.legible == legible &&
                key_.minSize == bestFitMinSize && key_.maxSize == bestFitMaxSize && key_.width == r.width &&
                key_.height == r.height && key_.lineSpacing == lineSpacing &&
                key_.alignment == static_cast<int>(alignment) && key_.hwrap == static_cast<int>(horizontalOverflow) &&
                key_.vwrap == static_cast<int>(verticalOverflow) && key_.bestFit == bestFit &&
                key_.platform == platform_;
    if (same) {
        // Only the position of the rectangle may have moved (a pivot change keeps the size).
        if (!lines_.empty()) {
            float dx = r.x - keyX_, dy = r.y - keyY_;
            if (dx != 0 || dy != 0) {
                for (auto& l : lines_) {
                    l.x += dx;
                    l.baseline += dy;
                }
                keyX_ = r.x;
                keyY_ = r.y;
            }
        }
        return;
    }
    key_.text = text;
    key_.font = font;
    key_.fontSize = fontSize;
    key_.legible = legible;
    key_.minSize = bestFitMinSize;
    key_.maxSize = bestFitMaxSize;
    key_.width = r.width;
    key_.height = r.height;
    key_.lineSpacing = lineSpacing;
    key_.alignment = static_cast<int>(alignment);
    key_.hwrap = static_cast<int>(horizontalOverflow);
    key_.vwrap = static_cast<int>(verticalOverflow);
    key_.bestFit = bestFit;
    key_.platform = platform_;
    keyX_ = r.x;
    keyY_ = r.y;

    int size = std::max(legible, fontSize);
    if (bestFit) {
        // Largest size that fits, by bisection; the smallest size when none does.
        int lo = std::max(legible, std::min(bestFitMinSize, bestFitMaxSize)), hi = std::max(lo, bestFitMaxSize);
        if (Break(hi, r.width, r.height, lines_)) {
            size = hi;
        } else {
            size = lo;
            while (lo < hi) {
                // Rounded up so that `lo = mid` always advances: with lo 20 and hi 21, rounding
                // down would give 20 again and loop forever. If 22 is the largest fit in 10 to 40,
                // the probes are 25, 17, 21, 23 and 22.
                int mid = (lo + hi + 1) / 2;
                if (Break(mid, r.width, r.height, scratch_))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            size = lo;
            // The probes wrote to scratch_, and the last one may have been a size that failed, so
            // the lines are broken again at the chosen size.
            Break(size, r.width, r.height, lines_);
        }
    } else {
        Break(size, r.width, r.height, lines_);
    }
    size_ = size;
    metrics_ = MetricsAt(size);

    float step = metrics_.lineHeight * lineSpacing;
    truncated_ = false;
    if (verticalOverflow == VerticalWrap::Truncate) {
        // Keep the lines that fit entirely (the first one always).
        size_t keep = 1;
        while (keep < lines_.size() &&
               step * static_cast<float>(keep) + metrics_.ascent + metrics_.descent <= r.height + 0.5f)
            ++keep;
        truncated_ = keep < lines_.size();
        lines_.resize(keep);
    }
    float blockH = step * static_cast<float>(lines_.size() - 1) + metrics_.ascent + metrics_.descent;
    float ay = AnchorY(alignment), ax = AnchorX(alignment);
    // The anchor factor shares out the spare height: 0 puts the block at the top, 1 at the bottom.
    // Height 100, block 88 and factor 0.5 leave 6 above. A block that is too high gives a negative
    // spare and spills over both edges when centred.
    float top = r.yMax() - (r.height - blockH) * ay;  // upper edge of the block
    float baseline = top - metrics_.ascent;
    for (auto& l : lines_) {
        l.x = r.x + (r.width - l.width) * ax;
        l.baseline = baseline;
        baseline -= step;
    }
}

const std::vector<Text::Line>& Text::Lines() {
    UpdateLayout();
    return lines_;
}

int Text::LegibleSize() {
    // Rounds up to whole canvas pixels: a scale of 0.75 gives 16, and 0.7 gives 18. The 0.01 keeps
    // a float error just above 16 from becoming 17.
    return std::max(1, static_cast<int>(std::ceil(kLegiblePoints / Screen::PointScale() - 0.01f)));
}

int Text::ResolvedFontSize() {
    UpdateLayout();
    return size_;
}

bool Text::Truncated() {
    UpdateLayout();
    return truncated_;
}

FontMetrics Text::ResolvedMetrics() {
    UpdateLayout();
    return metrics_;
}

float Text::PreferredWidth() {
    // Needed for the platform and font id only; the widths below ignore the laid-out lines, best
    // fit and the legible size.
    UpdateLayout();
    float w = 0;
    std::string_view all(text);
    for (size_t pos = 0;;) {
        size_t nl = all.find('\n', pos);
        w = std::max(w, Measure(std::max(1, fontSize),
                                all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos)));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return w;
}

// Paints back to front: selection, effect copies, text, caret. Selection and caret take the text's
// colour but their own alpha, so they are drawn even when the text colour is fully transparent.
void Text::Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip) {
    UpdateLayout();
    Affine2 m = ToAffine(localToCanvas);
    Color f = DrawFactor(alpha);
    Color32 main = Shade(Color32::From(color), f, drawSaturation);
    auto run = [&](const Line& l, Vector2 offset, Color32 c) {
        // The offset is applied before the label's transform, so shadows and outlines turn and
        // scale with the text.
        Affine2 local{1, 0, 0, 1, l.x + offset.x, l.baseline + offset.y};
        list.AddText(fontId_, size_, l.text, m * local, c, clip);
    };
    auto box = [&](float x0, float x1, const Line& l, Color32 c) {
        Vector2 lo{x0, l.baseline - metrics_.descent}, hi{x1, l.baseline + metrics_.ascent};
        const Vector2 pos[4] = {m.Apply(lo), m.Apply({lo.x, hi.y}), m.Apply(hi), m.Apply({hi.x, lo.y})};
        const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        list.AddQuad(kNoTexture, pos, uv, c, clip);
    };
    if (selected) {
        Color32 sc = Shade(Color32::From({color.r, color.g, color.b, 0.35f}), f, drawSaturation);
        for (auto& l : lines_)
            if (!l.text.empty()) box(l.x - 2, l.x + l.width + 2, l, sc);
    }
    if (main.a > 0) {
        for (auto& l : lines_) {
            if (l.text.empty()) continue;
            if (effect != Effect::None) {
                Color32 ec = Shade(Color32::From(effectColor), f, drawSaturation);
                if (effect == Effect::Shadow) {
                    run(l, effectDistance, ec);
                } else {
                    float dx = effectDistance.x, dy = effectDistance.y;
                    // The outline is four copies at the diagonals; a distance of (2, -2) covers
                    // all four sign combinations, and the text then goes on top.
                    const Vector2 offs[4] = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy}};
                    for (auto o : offs) run(l, o, ec);
                }
            }
            run(l, {0, 0}, main);
        }
    }
    if (caretVisible && !lines_.empty()) {
        // An empty text still has one line of width 0, so the caret shows where the first
        // character would be aligned.
        const Line& l = lines_.back();
        float x = l.x + l.width + 1;
        box(x, x + caretWidth, l, Shade(Color32::From({color.r, color.g, color.b, 1}), f, drawSaturation));
    }
}

}  // namespace q
