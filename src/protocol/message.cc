#include "protocol/message.h"

#include <array>

namespace mmo {

namespace {

// The prototypes of the schema's messages in type-code order, looked up
// once through the descriptor.
const std::array<const Message*, kMessageKinds>& Prototypes() {
  static const std::array<const Message*, kMessageKinds> prototypes = [] {
    std::array<const Message*, kMessageKinds> p{};
    const google::protobuf::FileDescriptor* file = mmoproto::Version::descriptor()->file();
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    for (int i = 0; i < kMessageKinds; ++i) p[i] = factory->GetPrototype(file->message_type(i));
    return p;
  }();
  return prototypes;
}

}  // namespace

MessagePtr NewMsg(uint8_t code) {
  if (code >= kMessageKinds) return nullptr;
  return MessagePtr(Prototypes()[code]->New());
}

std::string TextForm(const Message* m) {
  if (m == nullptr) return "<nil>";
  return m->GetDescriptor()->name() + "{" + m->ShortDebugString() + "}";
}

}  // namespace mmo
