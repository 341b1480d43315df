#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/render/SceneRenderer.h"
#include "tests/engine/ui/UITestSupport.h"

namespace q::test {
namespace {

// The fake platform measures each glyph as half the pixel size: at size 20 every glyph is 10 px wide.
class TextTest : public UITest {
protected:
    Text* Label(const std::string& s, Vector2 size, int fontSize = 20) {
        auto* o = Box("Label", nullptr, {960, 540}, size);
        auto* t = o->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    static std::vector<std::string> Strings(Text* t) {
        std::vector<std::string> out;
        for (auto& l : t->Lines()) out.push_back(l.text);
        return out;
    }
};

TEST_F(TextTest, BreaksLines) {
    struct Case {
        const char* text;
        Text::HorizontalWrap wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"hello world foo", Text::HorizontalWrap::Wrap, {"hello", "world foo"}},  // 11 glyphs > 10 per line
        {"one\ntwo three four", Text::HorizontalWrap::Wrap, {"one", "two three", "four"}},
        {"abcdefghijklmno", Text::HorizontalWrap::Wrap, {"abcdefghij", "klmno"}},  // too long: broken
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         Text::HorizontalWrap::Wrap,
         {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "\u00e9"}},  // by characters, not bytes
        {"hello world foo", Text::HorizontalWrap::Overflow, {"hello world foo"}},
        {"a\n\nb", Text::HorizontalWrap::Overflow, {"a", "", "b"}},
        {"", Text::HorizontalWrap::Wrap, {""}},
    };
    for (auto& c : cases) {
        Text* t = Label(c.text, {100, 500});
        t->horizontalOverflow = c.wrap;
        EXPECT_EQ(Strings(t), c.lines) << c.text;
    }
}

TEST_F(TextTest, AlignsAndTruncatesInItsRectangle) {
    Text* t = Label("ab\nabcd\nx", {200, 50});  // lines 20, 40 and 10 px wide; 20 px apart
    t->alignment = TextAnchor::UpperRight;
    auto& lines = t->Lines();
    ASSERT_EQ(lines.size(), 2u);  // a third line (needs 60 px) does not fit 50
    EXPECT_FLOAT_EQ(lines[0].x, 100 - 20);
    EXPECT_FLOAT_EQ(lines[1].x, 100 - 40);
    EXPECT_FLOAT_EQ(lines[0].baseline, 25 - 16);  // top edge minus the ascent
    EXPECT_FLOAT_EQ(lines[1].baseline, 25 - 16 - 20);

    t->verticalOverflow = Text::VerticalWrap::Overflow;
    t->alignment = TextAnchor::MiddleCenter;
    ASSERT_EQ(t->Lines().size(), 3u);
    // Block of 3 lines: 2 steps of 20 plus ascent and descent = 60, centred on 0.
    EXPECT_FLOAT_EQ(t->Lines()[0].baseline, 30 - 16);
    EXPECT_FLOAT_EQ(t->Lines()[1].x, -20);
    t->alignment = TextAnchor::LowerLeft;
    EXPECT_FLOAT_EQ(t->Lines()[2].baseline, -25 + 4);  // bottom edge plus the descent
    EXPECT_FLOAT_EQ(t->Lines()[2].x, -100);

    // Too small a box still shows the first line.
    Text* tiny = Label("big", {200, 5});
    EXPECT_EQ(tiny->Lines().size(), 1u);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    Text* t = Label("12345678", {200, 100});
    t->bestFit = true;
    t->bestFitMinSize = 14;
    t->bestFitMaxSize = 80;
    t->horizontalOverflow = Text::HorizontalWrap::Overflow;
    EXPECT_EQ(t->ResolvedFontSize(), 50);  // 8 glyphs of 25 px = 200
    t->text = "1234567890123456789012345678901234567890";
    EXPECT_EQ(t->ResolvedFontSize(), 14);  // nothing fits: the smallest size
    t->text = std::string(1, '1');         // (a literal assignment trips a GCC 12 -O3 false warning)
    EXPECT_EQ(t->ResolvedFontSize(), 80);
    t->horizontalOverflow = Text::HorizontalWrap::Wrap;
    t->text = "aaaa aaaa aaaa aaaa";  // wraps into lines; the height decides
    int s = t->ResolvedFontSize();
    EXPECT_LE(static_cast<float>(t->Lines().size() - 1) * s + s, 100.5f);
    EXPECT_GT(s, 14);
}

TEST_F(TextTest, EmitsOneRunPerLineWithTheFullTransformAndCachesTheLayout) {
    auto* parent = Box("Parent", nullptr, {960, 540}, {400, 400});
    parent->transform->localEulerAngles = {0, 0, 90};
    parent->transform->localScale = {2, 2, 1};
    auto* o = GameObject::Create("Label", parent);
    o->transform->sizeDelta = {100, 100};
    auto* t = o->AddComponent<Text>();
    t->text = "ab\ncd";
    t->fontSize = 20;
    t->color = {1, 0, 0, 1};
    t->effect = Text::Effect::Shadow;
    DrawList list;
    SceneRenderer::Build(list);
    ASSERT_EQ(list.cmds.size(), 4u);  // shadow and text for each line
    const DrawCmd& first = list.cmds[1];
    EXPECT_EQ(first.kind, DrawCmd::Kind::Text);
    EXPECT_EQ(first.text, "ab");
    EXPECT_EQ(first.pixelSize, 20);
    EXPECT_EQ(first.font, 3);
    EXPECT_EQ(first.color.r, 255);
    EXPECT_EQ(list.cmds[0].color.r, 0);  // the shadow run comes first
    // Run origin: local (-50, 50 - 16) turned 90 degrees and doubled about the parent's centre.
    Vector2 origin = first.transform.Apply({0, 0});
    EXPECT_NEAR(origin.x, 960 - 2 * 34, 1e-3);
    EXPECT_NEAR(origin.y, 540 - 2 * 50, 1e-3);
    Vector2 along = first.transform.ApplyVector({1, 0});
    EXPECT_NEAR(along.x, 0, 1e-5);
    EXPECT_NEAR(along.y, 2, 1e-5);

    int calls = platform.widthCalls;
    list.Clear();
    SceneRenderer::Build(list);
    parent->transform->anchoredPosition = {300, 300};  // moving does not lay out again
    SceneRenderer::Build(list);
    EXPECT_EQ(platform.widthCalls, calls);
    t->text = "abc";
    SceneRenderer::Build(list);
    EXPECT_GT(platform.widthCalls, calls);
}

}  // namespace
}  // namespace q::test
