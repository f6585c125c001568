// Frames: building, reading, the errors that end a connection's reading,
// and the buffered streams over real descriptors.

#include "protocol/framing.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "protocol/hex.h"

namespace mmo {
namespace {

using google::protobuf::util::MessageDifferencer;

// Builds one frame through BuildMessage. A failed build is recorded as a non-fatal test failure,
// and the function still returns whatever `frame` holds, so the calling test keeps running.
std::string Frame(const Message& m) {
  std::string frame;
  Status s = BuildMessage(m, &frame);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return frame;
}

// A BufferedReader over bytes that the stream owns.
class ByteStream {
 public:
  // `capacity` lets a test shrink the reader's buffer so that type bytes, lengths and bodies have
  // to be assembled across several refills.
  explicit ByteStream(std::string bytes, size_t capacity = kStreamBufferSize)
      : bytes_(std::move(bytes)), source_(bytes_), reader_(&source_, capacity) {}
  BufferedReader& reader() { return reader_; }

 private:
  // Declared first because members are constructed in declaration order. `source_` is built from
  // `bytes_` and `reader_` from `source_`, so moving this field below them would hand them an
  // unconstructed string.
  std::string bytes_;
  MemorySource source_;
  BufferedReader reader_;
};

// A Helo whose body is exactly `size` bytes. REQUIRES: size >= 3.
mmoproto::Helo HeloWithBody(size_t size) {
  mmoproto::Helo helo;
  // Starts `randbits` at size - 2 and shortens it one byte at a time until the serialized size
  // matches, which absorbs a multi-byte length prefix. For example, with a one-byte tag, size 300
  // first gives 1 + 2 + 298 = 301, and then 297 bits give exactly 300.
  for (size_t bits = size - 2;; --bits) {
    helo.set_randbits(std::string(bits, 'r'));
    if (helo.ByteSizeLong() == size) return helo;
  }
}

// Each id is "item-id-" plus a seven-digit number, 15 bytes in all, so the body grows by the same
// amount for every added id.
mmoproto::Request ManyItemIds(int count) {
  mmoproto::Request req;
  for (int i = 0; i < count; ++i) req.add_item_ids("item-id-" + std::to_string(1000000 + i));
  return req;
}

// A mix of kinds, empty and full, with and without a body.
std::vector<MessagePtr> SampleMessages() {
  std::vector<MessagePtr> out;
  auto version = std::make_unique<mmoproto::Version>();
  version->set_number(7);
  out.push_back(std::move(version));
  // Ping is framed as its type byte alone, and Logout below has length zero. Together they cover
  // both bodiless shapes among ordinary frames.
  out.push_back(std::make_unique<mmoproto::Ping>());
  auto user = std::make_unique<mmoproto::User>();
  user->set_hp(35);
  user->set_username("alice");
  for (int i = 0; i < 3; ++i) user->add_inv()->set_id("item" + std::to_string(i));
  user->mutable_equip()->mutable_primary()->set_str(-4);
  for (int v : {1, 2, 3, 4}) user->add_money(v);
  out.push_back(std::move(user));
  out.push_back(std::make_unique<mmoproto::Logout>());
  out.push_back(std::make_unique<mmoproto::Request>(ManyItemIds(30)));
  out.push_back(std::make_unique<mmoproto::Ping>());
  auto loc = std::make_unique<mmoproto::Location>();
  (*loc->mutable_users())[3].set_pos(481);
  (*loc->mutable_npcs())[9].set_hp(12);
  loc->add_loot_pos(15199);
  out.push_back(std::move(loc));
  auto msg = std::make_unique<mmoproto::Msg>();
  msg->set_msg("hello there");
  msg->set_ucount(4);
  out.push_back(std::move(msg));
  return out;
}

// Frames are joined with no separator, so the reader has to find each boundary from the type byte
// and the length alone.
std::string Concatenated(const std::vector<MessagePtr>& msgs) {
  std::string bytes;
  for (const MessagePtr& m : msgs) bytes += Frame(*m);
  return bytes;
}

// Reads messages until the first error and checks that they equal `want`
// and that the stream then ends.
void ExpectMessages(BufferedReader& reader, const std::vector<MessagePtr>& want) {
  // An ASSERT failure here returns only from this helper, so the calling test continues with its
  // next case.
  for (const MessagePtr& expected : want) {
    MessagePtr got;
    Status s = ReadMessage(reader, &got);
    ASSERT_TRUE(s.ok()) << s.ToString() << " reading " << TextForm(expected.get());
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(MessageDifferencer::Equals(*got, *expected))
        << TextForm(got.get()) << " != " << TextForm(expected.get());
  }
  MessagePtr extra;
  // After the last expected frame, the next read has to report end of stream and leave no message,
  // not fail with some other error.
  EXPECT_TRUE(ReadMessage(reader, &extra).IsEndOfStream());
  EXPECT_EQ(extra, nullptr);
}

TEST(BuildMessage, LengthIsAnUnsignedVarint) {
  struct Case {
    size_t body;
    const char* length;
  };
  // 127 is the largest one-byte varint. 128 is low bits 0 with the continuation bit (80) followed
  // by 128 >> 7 = 1. 300 is 300 & 0x7f = 0x2c with the continuation bit set (ac), followed by 300
  // >> 7 = 2.
  for (Case c : {Case{127, "7f"}, Case{128, "80 01"}, Case{300, "ac 02"}}) {
    SCOPED_TRACE(c.body);
    mmoproto::Helo helo = HeloWithBody(c.body);
    std::string frame = Frame(helo);
    std::string length = FromHex(c.length);
    ASSERT_EQ(frame.size(), 1 + length.size() + c.body);
    // Helo has type code 1.
    EXPECT_EQ(frame[0], 1);
    EXPECT_EQ(ToHex(frame.substr(1, length.size())), ToHex(length));
    EXPECT_EQ(frame.substr(1 + length.size()), helo.SerializeAsString());

    // Reads the built frame back, so building and reading are checked against each other.
    ByteStream stream(frame);
    std::vector<MessagePtr> want;
    want.push_back(std::make_unique<mmoproto::Helo>(helo));
    ExpectMessages(stream.reader(), want);
  }
}

TEST(BuildMessage, PingIsTheTypeByteAlone) { EXPECT_EQ(ToHex(Frame(mmoproto::Ping())), "04"); }

TEST(BuildMessage, EmptyMessageHasLengthZero) {
  // Logout is type 3, followed by a length byte of 0 and no body.
  EXPECT_EQ(ToHex(Frame(mmoproto::Logout())), "03 00");
}

TEST(BuildMessage, ManyItemIdsTakeAMultiByteLength) {
  mmoproto::Request req = ManyItemIds(40);
  std::string frame = Frame(req);
  // These bounds guarantee that the length varint takes exactly two bytes, which the checks below
  // rely on.
  ASSERT_GT(req.ByteSizeLong(), 300u);
  ASSERT_LT(req.ByteSizeLong(), 1u << 14);
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(frame[i]); };
  // Request has type code 16.
  EXPECT_EQ(byte(0), 16);
  EXPECT_NE(byte(1) & 0x80, 0);  // continues
  EXPECT_EQ(byte(2) & 0x80, 0);  // last length byte
  // Rebuilds the length from its two varint bytes: the low seven bits of byte 1, plus byte 2
  // shifted left by 7.
  EXPECT_EQ((byte(1) & 0x7Fu) | (byte(2) << 7), req.ByteSizeLong());
  EXPECT_EQ(frame.size(), 3 + req.ByteSizeLong());
}

TEST(ReadMessage, PingConsumesOnlyItsTypeByte) {
  // The Ping takes only 04. The rest is a Logout with a two-byte body, field 1 set to varint 1,
  // which is why `ok()` is true below.
  ByteStream stream(FromHex("04 03 02 08 01"));
  MessagePtr msg;
  ASSERT_TRUE(ReadMessage(stream.reader(), &msg).ok());
  EXPECT_NE(As<mmoproto::Ping>(msg.get()), nullptr);
  ASSERT_TRUE(ReadMessage(stream.reader(), &msg).ok());
  const mmoproto::Logout* logout = As<mmoproto::Logout>(msg.get());
  ASSERT_NE(logout, nullptr) << TextForm(msg.get());
  EXPECT_TRUE(logout->ok());
}

TEST(ReadMessage, ZeroLengthGivesTheEmptyRecord) {
  // Zero-length Logout followed by a Ping byte. The reader must not swallow 04 as a body byte.
  ByteStream stream(FromHex("03 00 04"));
  MessagePtr msg;
  ASSERT_TRUE(ReadMessage(stream.reader(), &msg).ok());
  const mmoproto::Logout* logout = As<mmoproto::Logout>(msg.get());
  ASSERT_NE(logout, nullptr) << TextForm(msg.get());
  EXPECT_FALSE(logout->ok());
  uint8_t next;
  ASSERT_TRUE(stream.reader().ReadByte(&next).ok());
  EXPECT_EQ(next, 4);  // no body byte was taken
}

TEST(ReadMessage, InvalidTypeCodeReadsNothingMore) {
  // 0x15 is 21, one past the last code. 0xff and 0x80 have the high bit set. After rejecting the
  // type byte, the reader must not consume the following 00.
  for (const char* hex : {"15 00", "ff 00", "80 00"}) {
    SCOPED_TRACE(hex);
    ByteStream stream(FromHex(hex));
    // `msg` starts non-null so the check below proves that a failed read clears it.
    MessagePtr msg = NewMsg(3);
    Status s = ReadMessage(stream.reader(), &msg);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.ToString(), "Invalid message type");
    EXPECT_EQ(msg, nullptr);
    uint8_t next = 0xAA;
    ASSERT_TRUE(stream.reader().ReadByte(&next).ok());
    EXPECT_EQ(next, 0);
  }
}

// End of stream anywhere in a frame yields an error and no message, for a
// body inside one buffer and one spread over many refills.
TEST(ReadMessage, EndOfStreamInsideAFrame) {
  mmoproto::User big;
  big.set_username(std::string(100000, 'u'));  // more than one body chunk
  std::string big_frame = Frame(big);
  const std::string kCases[] = {
      "",                                         // before the type byte
      FromHex("09"),                              // before the length
      FromHex("09 80"),                           // inside the length
      FromHex("09 05 08 01"),                     // inside a short body
      big_frame.substr(0, big_frame.size() - 1),  // one byte short
      big_frame.substr(0, 70000),                 // past the first chunk
  };
  // Capacity 3 splits every frame across refills, while the default capacity holds the short cases
  // in one buffer.
  for (size_t capacity : {size_t{3}, kStreamBufferSize}) {
    for (const std::string& bytes : kCases) {
      SCOPED_TRACE(testing::Message()
                   << "capacity " << capacity << ", " << bytes.size() << " bytes");
      ByteStream stream(bytes, capacity);
      MessagePtr msg = NewMsg(3);
      Status s = ReadMessage(stream.reader(), &msg);
      // Every truncation reports end of stream, including an empty stream and one cut inside the
      // length varint.
      EXPECT_TRUE(s.IsEndOfStream()) << s.ToString();
      EXPECT_EQ(msg, nullptr);
    }
  }
}

TEST(ReadMessage, RejectsOversizedAndMalformedLengths) {
  std::string just_over;
  AppendVarint(&just_over, kMaxFrameBody + 1);
  std::string mib17;
  AppendVarint(&mib17, uint64_t{17} << 20);
  // These run from one byte over kMaxFrameBody up through values that overflow 64 bits and varints
  // longer than the ten bytes a 64-bit value can need.
  const std::string kLengths[] = {
      ToHex(just_over),
      ToHex(mib17),
      "80 80 80 80 80 80 80 80 40",        // 2^62
      "ff ff ff ff ff ff ff ff ff 01",     // 2^64 - 1
      "ff ff ff ff ff ff ff ff ff 02",     // overflows 64 bits
      "80 80 80 80 80 80 80 80 80 02",     // overflows to exactly 0
      "80 80 80 80 80 80 80 80 80 81 00",  // eleven bytes
      "80 80 80 80 80 80 80 80 80 80 80 80 00",
  };
  for (const std::string& length : kLengths) {
    SCOPED_TRACE(length);
    // Type 0x0f is followed by plausible body bytes, so only the length can be the reason for
    // rejection.
    ByteStream stream(FromHex("0f " + length + " 08 01 08 01 08 01"));
    MessagePtr msg = NewMsg(3);
    Status s = ReadMessage(stream.reader(), &msg);
    // Every row is reported as corruption. None of them may fall through as end of stream or be
    // allocated and read.
    EXPECT_EQ(s.code(), Status::kCorruption) << s.ToString();
    EXPECT_EQ(msg, nullptr);
  }
}

TEST(ReadMessage, AcceptsTheLargestFrame) {
  // kMaxFrameBody itself is accepted, which marks the boundary against the `just_over` length
  // rejected above.
  mmoproto::Helo helo = HeloWithBody(kMaxFrameBody);
  ByteStream stream(Frame(helo));
  std::vector<MessagePtr> want;
  want.push_back(std::make_unique<mmoproto::Helo>(std::move(helo)));
  ExpectMessages(stream.reader(), want);
}

// A body that does not decode, whether it is parsed from the reader's
// buffer (large capacity) or gathered across refills (capacity 3).
TEST(ReadMessage, BodyThatDoesNotDecode) {
  const char* const kBodies[] = {
      "07",           // field 0
      "08 80",        // varint cut short
      "7a 05 61",     // username longer than the body
      "7a 02 ff fe",  // username that is not UTF-8
      "e2 01 01 0f",  // inv entry with a bad tag inside
  };
  for (size_t capacity : {size_t{3}, kStreamBufferSize}) {
    for (const char* body : kBodies) {
      SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", body " << body);
      std::string bytes = FromHex(body);
      // Type 0x09 (User) with a one-byte length. Every body here is shorter than 128 bytes, so the
      // single length byte is a valid varint.
      std::string frame = "\x09" + std::string(1, static_cast<char>(bytes.size())) + bytes;
      // A valid Ping follows, so a decoder that runs past the body finds more bytes. The error
      // must still be corruption, not end of stream.
      ByteStream stream(frame + Frame(mmoproto::Ping()), capacity);
      MessagePtr msg = NewMsg(3);
      Status s = ReadMessage(stream.reader(), &msg);
      EXPECT_EQ(s.code(), Status::kCorruption) << s.ToString();
      EXPECT_EQ(msg, nullptr);
    }
  }
}

TEST(ReadMessage, FramesBackToBackAcrossBufferRefills) {
  std::vector<MessagePtr> msgs = SampleMessages();
  std::string bytes = Concatenated(msgs);
  // Capacity 1 refills on every byte, and 64 puts frame boundaries at arbitrary points inside the
  // buffer.
  for (size_t capacity : {size_t{1}, size_t{3}, size_t{64}, kStreamBufferSize}) {
    SCOPED_TRACE(capacity);
    ByteStream stream(bytes, capacity);
    ExpectMessages(stream.reader(), msgs);
  }
}

// Owns the descriptors a test opens and closes whatever is still listed when it goes out of scope.
class Descriptors {
 public:
  Descriptors() = default;
  Descriptors(const Descriptors&) = delete;
  Descriptors& operator=(const Descriptors&) = delete;
  ~Descriptors() {
    for (int fd : fds_) ::close(fd);
  }
  // Closes `fd` now.
  void Close(int& fd) {
    // Removed from the list before closing, so the destructor never closes this number again after
    // it may have been reused.
    std::erase(fds_, fd);
    ::close(fd);
    fd = -1;
  }
  // A connected pair: [0] reads, [1] writes.
  void Pair(bool socket, int (&fds)[2]) {
    // In both cases fds[0] is used for reading and fds[1] for writing. A socketpair could carry
    // data either way, but the tests use only this direction.
    int rc = socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) : ::pipe(fds);
    ASSERT_EQ(rc, 0);
    fds_.push_back(fds[0]);
    fds_.push_back(fds[1]);
  }

 private:
  std::vector<int> fds_;
};

TEST(FdStreams, FramesThroughSocketsAndPipes) {
  std::vector<MessagePtr> msgs = SampleMessages();
  for (bool socket : {true, false}) {
    for (size_t writer_capacity : {size_t{8}, kStreamBufferSize}) {
      SCOPED_TRACE(testing::Message()
                   << (socket ? "socketpair" : "pipe") << ", writer capacity " << writer_capacity);
      Descriptors fds;
      int pair[2];
      fds.Pair(socket, pair);
      // Writer capacity 8 is smaller than most sample frames, so those writes do not fit in the
      // buffer.
      BufferedWriter writer(pair[1], writer_capacity);
      for (const MessagePtr& m : msgs) ASSERT_TRUE(writer.Write(Frame(*m)).ok());
      ASSERT_TRUE(writer.Flush().ok());
      // Closing the write end is what lets the reader see end of stream after the last frame.
      // Without it, the final read in ExpectMessages would block. All bytes are written before
      // reading starts, so the sample must fit in the kernel's buffer.
      fds.Close(pair[1]);

      FdSource source(pair[0]);
      BufferedReader reader(&source, 5);
      ExpectMessages(reader, msgs);
    }
  }
}

TEST(FdStreams, WritingToAClosedSocketIsAnErrorNotSigpipe) {
  struct sigaction action {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &action), 0);
  // Under the default disposition SIGPIPE terminates the process, so reaching the checks below
  // shows that the writer turns the broken connection into a status.
  ASSERT_EQ(action.sa_handler, SIG_DFL);  // a SIGPIPE would end this test binary

  Descriptors fds;
  int pair[2];
  fds.Pair(true, pair);
  fds.Close(pair[0]);
  BufferedWriter writer(pair[1], 16);
  // Two bytes fit in the 16-byte buffer, so nothing reaches the closed socket until Flush.
  EXPECT_TRUE(writer.Write(FromHex("03 00")).ok());  // only buffered
  Status flushed = writer.Flush();
  EXPECT_EQ(flushed.code(), Status::kIOError);
  // The first failure sticks.
  EXPECT_EQ(writer.Write("x").ToString(), flushed.ToString());
  EXPECT_EQ(writer.Flush().ToString(), flushed.ToString());

  // A fresh writer has no stored failure. 100 bytes exceed its capacity of 16, so Write itself
  // sends to the descriptor and fails.
  BufferedWriter direct(pair[1], 16);
  EXPECT_EQ(direct.Write(std::string(100, 'z')).code(), Status::kIOError);  // bypasses the buffer
}

TEST(FdStreams, ReadErrorIsReturned) {
  // Reading from descriptor -1 fails, and this must be reported as an I/O error, distinct from end
  // of stream.
  FdSource source(-1);
  BufferedReader reader(&source);
  MessagePtr msg;
  Status s = ReadMessage(reader, &msg);
  EXPECT_EQ(s.code(), Status::kIOError) << s.ToString();
  EXPECT_EQ(msg, nullptr);
}

}  // namespace
}  // namespace mmo
