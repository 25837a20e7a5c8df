// The strict reader and pretty writer of the kept JSON files.
#include <gtest/gtest.h>

#include <ostream>

#include "src/commands/kept_json.hpp"
#include "support.hpp"

namespace qj {
namespace {

// One input for the strict reader: a name that becomes the test's suffix, the exact text, and
// whether parse_kept_json must return a value. The text is a std::string so embedded NUL bytes
// survive.
struct ReaderCase {
  const char* name;
  std::string text;
  bool valid;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class KeptJsonReader : public ::testing::TestWithParam<ReaderCase> {};

// Only acceptance is checked here, not the parsed content; on failure the offending text is
// printed next to the expectation.
TEST_P(KeptJsonReader, AcceptsOnlyOneValueThenWhiteSpace) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(parse_kept_json(c.text).has_value(), c.valid) << c.text;
}

// The cases fix the grammar: only space, tab, CR and LF may follow the value (form feed is
// refused), and a byte order mark, comments, a second value, trailing text, NUL bytes and invalid
// UTF-8 are all refused. A key repeated inside one object is refused at any depth, while the same
// key in sibling objects is allowed. The NUL strings are built with explicit lengths (8 and 9)
// because a plain literal would end at the first NUL. The name generator uses each case's name, so
// names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeptJsonReader,
    ::testing::Values(ReaderCase{"array", R"(["a", "b"])", true},
                      ReaderCase{"trailing_white_space", "[\"a\"] \t\r\n", true},
                      ReaderCase{"leading_white_space", " \n[]", true},
                      ReaderCase{"same_key_in_two_objects", R"([{"k": 1}, {"k": 2}])", true},
                      ReaderCase{"byte_order_mark", "\xEF\xBB\xBF[\"a\"]", false},
                      ReaderCase{"line_comment", "// recent files\n[]", false},
                      ReaderCase{"block_comment", "[] /* end */", false},
                      ReaderCase{"duplicate_member", R"({"kind": "a", "kind": "b"})", false},
                      ReaderCase{"nested_duplicate_member", R"([{"x": {"k": 1, "k": 1}}])", false},
                      ReaderCase{"trailing_text", "[] x", false},
                      ReaderCase{"second_value", "[][]", false},
                      ReaderCase{"cut_short", R"(["a", )", false}, ReaderCase{"empty", "", false},
                      ReaderCase{"form_feed_is_not_white_space", "[]\f", false},
                      ReaderCase{"nul_then_text", std::string("[\"a\"]\0 x", 8), false},
                      ReaderCase{"nul_padding", std::string("[\"a\"]\0\0\0\0", 9), false},
                      ReaderCase{"invalid_utf8_in_string", "[\"\xFF\"]", false}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// A missing file gives an empty optional rather than an error, while an existing file is parsed
// into the same JSON value that was written.
TEST(KeptJsonReader, MissingFileReadsAsNothing) {
  const testing::TempDir dir;
  EXPECT_FALSE(read_kept_json(dir / "absent.json").has_value());
  testing::write_text(dir / "kept.json", "[\"x\"]");
  EXPECT_EQ(read_kept_json(dir / "kept.json"), nlohmann::json::array({"x"}));
}

TEST(KeptJsonWriter, TwoSpaceIndentUtf8AsIsNoFinalLineFeed) {
  EXPECT_EQ(dump_kept_json(nlohmann::json::array({"C:\\Docs\\a \"b\".qjcfg", "Zürich"})),
            "[\n  \"C:\\\\Docs\\\\a \\\"b\\\".qjcfg\",\n  \"Zürich\"\n]");
  EXPECT_EQ(dump_kept_json(nlohmann::json::array()), "[]");
  nlohmann::ordered_json meta;
  meta["kind"] = "qjcfg";
  meta["timestamp"] = 5;
  EXPECT_EQ(dump_kept_json(meta), "{\n  \"kind\": \"qjcfg\",\n  \"timestamp\": 5\n}");
}

// Dumping a string holding a byte that is not valid UTF-8 returns an error result carrying the
// message instead of throwing.
TEST(KeptJsonWriter, InvalidUtf8IsAnError) {
  const auto text = dump_kept_json(nlohmann::json::array({std::string("a\xFF")}));
  ASSERT_FALSE(text.has_value());
  EXPECT_NE(text.error().find("invalid UTF-8"), std::string::npos) << text.error();
}

}  // namespace
}  // namespace qj
