// The data-file reader: every error names the file and the field, the first error is the one kept, and an
// absent optional field leaves the default alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/JsonFields.h"

namespace q {
namespace {

// A case's reads run in a fixed order and stop at the first failure, so its error is the message
// for the earliest bad field. The reads also stop when the text does not parse.
TEST(JsonFields, ErrorsNameTheFileAndTheFieldPath) {
    struct Case {
        const char* text;
        const char* error;  // empty: every read holds
    };
    const Case cases[] = {
        {R"({"a": {"b": [{"n": 3}, {"n": 12}]}, "t": "x", "e": "Two"})", ""},
        {R"({"a": {"b": [{"n": 3}, {"n": 13}]}, "t": "x"})",
         "f.json: field a.b[1].n: expected a whole number from 0 to 12, got 13"},
        {R"({"a": {"b": [{"n": 3}, {}]}, "t": "x"})", "f.json: field a.b[1].n: missing"},
        {R"({"a": {"b": {"n": 3}}, "t": "x"})", "f.json: field a.b: expected a list of 1 to 2 items"},
        {R"({"a": 5, "t": "x"})", "f.json: field a: expected an object, got 5"},
        {R"({"a": {"b": [{"n": 3}]}, "t": ""})", "f.json: field t: expected a non-empty text, got \"\""},
        {R"({"a": {"b": [{"n": 3}]}, "t": "x", "e": "three"})",
         "f.json: field e: expected one of One, Two, got \"three\""},
        {R"({"a": {"b": [{"n": 3}]}, "t": "x", "x": "no"})",
         "f.json: field x: expected a number from 0 to 1.5, got \"no\""},
        {R"({"a": {"b": [{"n": 3}]}, "t": "x", "x": 1e999})", "f.json: not valid JSON"},
        {R"({"a": {"b": [{"n": 3}]}, "t": "x", "f": 1e300})", "f.json: field f: too large, got 1e+300"},
        {R"({"a": )", "f.json: not valid JSON"},
    };
    enum class E { One, Two };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonFile file("f.json");
        int32_t n = -1;
        std::string t;
        // Starts at One so that the Two expected in the passing case can come just from the read.
        E e = E::One;
        float x = 0.25f;
        bool ok = file.Parse(c.text);
        if (ok) {
            auto root = file.Root();
            auto list = root["a"]["b"];
            // The object check on a comes before the list check on a.b. With "a": 5 the error
            // therefore names a, the field that is really wrong, although list was already formed
            // by stepping through it.
            ok = root["a"].Object(JsonField::Required) &&
                 list.List(1, 2, "expected a list of 1 to 2 items", JsonField::Required);
            // The ok in the loop condition stops at the first bad item. n is overwritten by each
            // good one, so the passing case ends with the last item's 12.
            for (size_t i = 0; ok && i < list.size(); ++i) ok = list[i]["n"].Int(n, 0, 12, JsonField::Required);
            // The last three reads are optional, so the passing case may leave out x and f.
            // HUGE_VAL leaves f without an upper bound of its own: 1e300 fits a double but not a
            // float and is refused as too large, while 1e999 overflows even a double and fails in
            // Parse.
            ok = ok && root["t"].Text(t, JsonField::Required) &&
                 root["e"].Enum(e, {{"One", E::One}, {"Two", E::Two}}) && root["x"].Number(x, 0, 1.5) &&
                 root["f"].Number(x, 0, HUGE_VAL);
        }
        if (*c.error == 0) {
            EXPECT_TRUE(ok) << file.error();
            EXPECT_EQ(n, 12);
            EXPECT_EQ(e, E::Two);
            EXPECT_FLOAT_EQ(x, 0.25f);  // absent: the default stays
        } else {
            EXPECT_FALSE(ok);
            // rfind from position 0 can match just at the start, so this is a prefix test and a
            // message may carry more detail after it.
            EXPECT_EQ(file.error().rfind(c.error, 0), 0u) << file.error();
        }
    }
}

TEST(JsonFields, TheFirstErrorIsKeptAndUnnamedTextHasNoFilePart) {
    JsonFile file("");
    ASSERT_TRUE(file.Parse(R"({"a": true, "b": 2})"));
    int32_t v = 0;
    bool flag = false;
    EXPECT_FALSE(file.Root()["a"].Int(v, 0, 9));
    EXPECT_FALSE(file.Root()["b"].Bool(flag));
    EXPECT_EQ(file.error(), "field a: expected a whole number from 0 to 9, got true");
    // Stepping into a bool by name, or into a number by index, gives an absent field, so a chain
    // of lookups needs no check between its steps.
    EXPECT_FALSE(file.Root()["a"]["deeper"].present());
    EXPECT_FALSE(file.Root()["b"][0].present());

    JsonFile missing("/nonexistent/data.json");
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.error(), "/nonexistent/data.json: cannot be read");
}

}  // namespace
}  // namespace q
