// The 21 wire messages as one family.
//
// Every message of the schema is a protobuf Message; its type code on the
// wire is its position among the schema's top-level messages, read from
// the descriptor, so the codes follow the schema without a separate table.

#ifndef MMO_PROTOCOL_MESSAGE_H_
#define MMO_PROTOCOL_MESSAGE_H_

#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <string>

#include "mmoproto.pb.h"

namespace mmo {

using Message = google::protobuf::Message;
using MessagePtr = std::unique_ptr<Message>;

// Number of message kinds; valid type codes are 0 to kMessageKinds - 1.
inline constexpr int kMessageKinds = 21;

// The type code of `m`'s kind.
inline int TypeCode(const Message& m) { return m.GetDescriptor()->index(); }

// The type code of message kind T.
template <typename T>
int TypeCodeOf() {
  return T::descriptor()->index();
}

// A new, empty message of the kind `code`, or null for a code above 20.
MessagePtr NewMsg(uint8_t code);

// The message as T when it is of that kind, else null.
template <typename T>
T* As(Message* m) {
  return m != nullptr && m->GetDescriptor() == T::descriptor() ? static_cast<T*>(m) : nullptr;
}
template <typename T>
const T* As(const Message* m) {
  return m != nullptr && m->GetDescriptor() == T::descriptor() ? static_cast<const T*>(m)
                                                               : nullptr;
}

// One-line text form of a message for log lines ("<nil>" for null).
std::string TextForm(const Message* m);

}  // namespace mmo

#endif  // MMO_PROTOCOL_MESSAGE_H_
