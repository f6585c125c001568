/*
 * Checks FrameParser, which buffers the bytes given to Append and returns one decoded message per
 * Next call. An ok status with a null message means the next frame is not complete yet; a failing
 * status means the stream is broken. BuildMessage produces the frames that the parser must read
 * back.
 */
#include "server/frame_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace mmo::server {
namespace {

std::string Frame(const Message& msg) {
  std::string frame;
  EXPECT_TRUE(BuildMessage(msg, &frame).ok());
  return frame;
}

// Feeding one byte at a time and draining Next after each byte shows that no frame comes out early
// and none is lost once its last byte arrives.
TEST(FrameParserTest, FramesArrivingByteByByteComeOutWholeAndInOrder) {
  mmoproto::Msg chat;
  chat.set_msg(std::string(300, 'x'));  // a two-byte length
  mmoproto::Move move;
  move.set_dir(2);
  std::string stream = Frame(chat) + Frame(mmoproto::Ping()) + Frame(mmoproto::Logout()) +
                       Frame(move);
  FrameParser parser;
  std::vector<MessagePtr> out;
  for (char byte : stream) {
    parser.Append(std::string_view(&byte, 1));
    for (;;) {
      MessagePtr msg;
      ASSERT_TRUE(parser.Next(&msg).ok());
      if (msg == nullptr) break;
      out.push_back(std::move(msg));
    }
  }
  ASSERT_EQ(out.size(), 4u);
  ASSERT_NE(As<mmoproto::Msg>(out[0].get()), nullptr);
  EXPECT_EQ(As<mmoproto::Msg>(out[0].get())->msg().size(), 300u);
  EXPECT_NE(As<mmoproto::Ping>(out[1].get()), nullptr);
  EXPECT_NE(As<mmoproto::Logout>(out[2].get()), nullptr);
  ASSERT_NE(As<mmoproto::Move>(out[3].get()), nullptr);
  EXPECT_EQ(As<mmoproto::Move>(out[3].get())->dir(), 2);
  // Nothing stays buffered after the last frame.
  EXPECT_EQ(parser.buffered(), 0u);
}

TEST(FrameParserTest, BrokenStreamsAreErrorsAsSoonAsTheyShow) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"type code 21", std::string("\x15", 1)},
      {"type code 255", std::string("\xff\x00", 2)},
      {"length over the limit", std::string("\x05\x81\x08", 3)},  // 1025 > 1024
      {"length of eleven bytes", std::string("\x05") + std::string(10, '\x80') + "\x01"},
      {"tenth length byte above 1", std::string("\x05") + std::string(9, '\xff') + "\x02"},
      {"undecodable body", std::string("\x0d\x02\x18\xff", 4)},
  };
  for (const Case& c : cases) {
    // 1024 is the limit that the over-length case goes past.
    FrameParser parser(1024);
    parser.Append(c.bytes);
    MessagePtr msg;
    EXPECT_FALSE(parser.Next(&msg).ok()) << c.what;
    // A failure leaves the output message null.
    EXPECT_EQ(msg, nullptr) << c.what;
  }
}

TEST(FrameParserTest, AnIncompleteFrameWaitsForItsBytes) {
  FrameParser parser(1024);
  parser.Append(std::string("\x05\x80", 2));  // the length's second byte is missing
  MessagePtr msg;
  ASSERT_TRUE(parser.Next(&msg).ok());
  EXPECT_EQ(msg, nullptr);
  parser.Append(std::string("\x01", 1));  // 128 bytes announced
  ASSERT_TRUE(parser.Next(&msg).ok());
  EXPECT_EQ(msg, nullptr);
  // All three bytes stay buffered while the announced body is missing.
  EXPECT_EQ(parser.buffered(), 3u);
}

}  // namespace
}  // namespace mmo::server
