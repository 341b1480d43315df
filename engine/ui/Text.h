#pragma once
// A text label: UTF-8 with "\n" line breaks, word wrap or overflow, alignment, line spacing, best fit and an
// optional shadow or outline. Each line becomes one text run of the draw list carrying the full transform,
// so rotation and scale from tweens apply. The layout is cached until something it depends on changes.
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITypes.h"

namespace q {

class Text : public Graphic {
public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };
    enum class Effect { None, Shadow, Outline };

    std::string text;
    std::string font = "text";  // "display", "text", "text_bold", "jp"
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;  // the first line always shows
    float lineSpacing = 1;
    bool bestFit = false;  // the largest size from bestFitMinSize to bestFitMaxSize that fits the rectangle
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;
    Effect effect = Effect::None;
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{2, -2};
    // A text caret after the last character (input fields switch it on while they blink).
    bool caretVisible = false;
    float caretWidth = 3;
    // The whole text marked as selected (an input field just focused: the first key typed replaces it).
    bool selected = false;

    struct Line {
        std::string text;
        float x = 0;         // start of the run in local space
        float baseline = 0;  // local y of the baseline
        float width = 0;
    };
    // The laid-out lines (the layout is brought up to date first).
    const std::vector<Line>& Lines();
    int ResolvedFontSize();  // fontSize, or the size best fit chose, at least the legible size
    // No text is drawn smaller than this many points (a browser's CSS pixels) on any screen: on a small one
    // the sizes below it grow.
    static constexpr float kLegiblePoints = 12;
    // The smallest size in canvas pixels that is legible on the screen now.
    static int LegibleSize();
    FontMetrics ResolvedMetrics();
    // Lines were left out for want of height (VerticalWrap::Truncate).
    bool Truncated();
    // Width of the widest line when nothing wraps, at fontSize.
    float PreferredWidth();

    void Populate(UIMesh&) override {}
    void Draw(DrawList& list, const Matrix4& localToCanvas, float alpha, const Rect* clip) override;

private:
    struct Key {
        std::string text, font;
        int fontSize = 0, minSize = 0, maxSize = 0, legible = 0;
        float width = -1, height = -1, lineSpacing = 0;
        int alignment = 0, hwrap = 0, vwrap = 0;
        bool bestFit = false;
        const void* platform = nullptr;
        bool operator==(const Key&) const = default;
    };
    void UpdateLayout();
    // Breaks the text into `out` at `size`; false when it does not fit the rectangle.
    bool Break(int size, float width, float height, std::vector<Line>& out);
    float Measure(int size, std::string_view s) const;
    FontMetrics MetricsAt(int size) const;

    Key key_;
    float keyX_ = 0, keyY_ = 0;  // rectangle corner the lines were placed for
    FontId fontId_ = -1;
    std::string fontIdName_;
    bool fontLooked_ = false;
    Platform* platform_ = nullptr;
    std::vector<Line> lines_;
    std::vector<Line> scratch_;
    int size_ = 0;
    bool truncated_ = false;
    FontMetrics metrics_;
};

}  // namespace q
