// The channel's shared vocabulary: reply texts, byte arrays and the reading of one request.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "src/shell/channel.hpp"

namespace qj::shell {
namespace {

using Json = nlohmann::json;

// Successful and failed replies serialize with their keys in alphabetical order. An invalid UTF-8
// byte 0xFF in an error text becomes U+FFFD (EF BF BD), so the reply is still valid JSON.
TEST(Channel, ReplyTextsOfTheBridgeAndTheDispatcher) {
  EXPECT_EQ(not_found_reply("Read_qjcfg"), "Command Read_qjcfg not found");
  EXPECT_EQ(not_allowed_reply("dialog.open"), "Command dialog.open not allowed by ACL");
  EXPECT_EQ(reply_text(7, Json::array({1, 2})), R"({"id":7,"ok":true,"value":[1,2]})");
  EXPECT_EQ(reply_text(nullptr, std::unexpected(std::string("bad \xff"))),
            "{\"error\":\"bad \xEF\xBF\xBD\",\"id\":null,\"ok\":false}");
}

// One decoding case; PrintTo and the name generator below label the test with name.
struct ByteCase {
  const char* name;
  Json value;
  std::string reason;  // empty: accepted
};
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class ByteArrays : public ::testing::TestWithParam<ByteCase> {};

// An accepted array must decode to bytes that convert back to the same JSON, so no value changes
// on the way. A rejected one must give exactly the expected reason.
TEST_P(ByteArrays, AreIntegersFrom0To255) {
  const ByteCase& c = GetParam();
  const auto bytes = decode_byte_array(c.value);
  if (c.reason.empty()) {
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(Json(*bytes), c.value);
  } else {
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error(), c.reason);
  }
}

// The edges 0, 127, 128 and 255 and the empty array are accepted. Out-of-range, negative, text and
// fractional elements are refused with the index of the offending element. A non-array value gets
// a reason with no index.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteArrays,
    ::testing::Values(
        ByteCase{"edges_0_127_128_255", Json{0, 127, 128, 255}, ""},
        ByteCase{"empty", Json::array(), ""},
        ByteCase{"byte_300", Json{1, 300},
                 "invalid value: integer `300` at index 1, expected an integer from 0 to 255"},
        ByteCase{"byte_minus_1", Json{-1},
                 "invalid value: integer `-1` at index 0, expected an integer from 0 to 255"},
        ByteCase{"byte_text_a", Json{"a"},
                 "invalid type: string \"a\" at index 0, expected an integer from 0 to 255"},
        ByteCase{"byte_1_5", Json{1.5},
                 "invalid type: floating point `1.5` at index 0, expected an integer from 0 to "
                 "255"},
        ByteCase{"not_an_array", Json("AQI="),
                 "invalid type: string \"AQI=\", expected an array of integers from 0 to 255"}),
    [](const ::testing::TestParamInfo<ByteCase>& info) { return std::string(info.param.name); });

struct RequestCase {
  const char* name;
  std::string text;
  Json id;            // the id the reply must carry
  std::string error;  // empty: the request reads
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class ChannelRequests : public ::testing::TestWithParam<RequestCase> {};

// Every request text yields an id to answer (null when none can be read) and, when it does not
// read, the reply text.
TEST_P(ChannelRequests, AlwaysYieldAnIdToAnswer) {
  // A rejected request still carries the id it could read, so its reply can be matched.
  const RequestCase& c = GetParam();
  const auto request = read_channel_request(c.text);
  if (c.error.empty()) {
    ASSERT_TRUE(request.has_value()) << request.error().text;
    EXPECT_EQ(request->id, c.id);
  } else {
    ASSERT_FALSE(request.has_value());
    EXPECT_EQ(request.error().id, c.id);
    EXPECT_EQ(request.error().text, c.error);
  }
}

// Puts depth nested empty arrays under args; the enclosing object adds one level. nested(30) is
// therefore 31 levels deep, under the 32-level limit.
std::string nested(std::size_t depth) {
  return R"({"id":5,"kind":"invoke","name":"read_qjcfg","args":)" + std::string(depth, '[') +
         std::string(depth, ']') + "}";
}

// The 300000-deep text must be refused by the depth limit, and brackets inside a string do not
// count toward it. A wrong id (1.5, "7") is still echoed as read, while the id is null when it is
// absent, the text is not JSON or the text is not an object. A lone high-surrogate escape makes
// the whole text invalid. A negative integer id passes, so the name error is reported with id -3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelRequests,
    ::testing::Values(
        RequestCase{"plain_invoke", R"({"id":1,"kind":"invoke","name":"load_recents"})", 1, ""},
        RequestCase{"depth_31_in_args", nested(30), 5, ""},
        RequestCase{"depth_300000_in_args", nested(300000), 5,
                    "invalid request: nested deeper than 32 levels"},
        RequestCase{"brackets_in_a_string_do_not_nest",
                    R"({"id":2,"kind":"invoke","name":"log_error","args":{"line":")" +
                        std::string(100, '[') + R"("}})",
                    2, ""},
        RequestCase{"lone_surrogate_escape",
                    R"({"id":3,"kind":"invoke","name":"log_error","args":{"line":"boom \ud83d"}})",
                    3, "invalid request: not valid JSON text"},
        RequestCase{"not_json", R"({"id":4,"kind":"invoke",)", 4,
                    "invalid request: not valid JSON text"},
        RequestCase{"not_json_without_id", "hello", nullptr,
                    "invalid request: not valid JSON text"},
        RequestCase{"not_an_object", "[1]", nullptr, "invalid request: not an object"},
        RequestCase{"id_1_5", R"({"id":1.5,"kind":"invoke","name":"load_recents"})", 1.5,
                    "invalid request: the id is not an integer"},
        RequestCase{"id_text_7", R"({"id":"7","kind":"invoke","name":"load_recents"})", "7",
                    "invalid request: the id is not an integer"},
        RequestCase{"id_missing", R"({"kind":"invoke","name":"load_recents"})", nullptr,
                    "invalid request: the id is not an integer"},
        RequestCase{"id_minus_3", R"({"id":-3,"kind":"invoke","name":12})", -3,
                    "invalid request: the name is not a string"},
        RequestCase{"kind_other", R"({"id":8,"kind":"call","name":"x"})", 8,
                    "invalid request: the kind is neither invoke nor platform"}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// args and raw are kept as given: raw is not range-checked when the request is read, so 300
// survives. A request without args gets an empty object, and one without raw has has_raw false.
TEST(Channel, RequestArgumentsAndRawPayloadAreKept) {
  const auto request = read_channel_request(
      R"({"id":9,"kind":"invoke","name":"write_qjcfg","args":{"path":"a"},"raw":[1,300]})");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->kind, "invoke");
  EXPECT_EQ(request->name, "write_qjcfg");
  EXPECT_EQ(request->args, (Json{{"path", "a"}}));
  EXPECT_TRUE(request->has_raw);
  EXPECT_EQ(request->raw, (Json{1, 300}));
  const auto bare = read_channel_request(R"({"id":10,"kind":"platform","name":"window.destroy"})");
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->args, Json::object());
  EXPECT_FALSE(bare->has_raw);
}

}  // namespace
}  // namespace qj::shell
