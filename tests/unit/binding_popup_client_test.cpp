#include <gtest/gtest.h>

#include "binding/logic/popup_client.h"

namespace binding {
namespace {

// A client that counts its references, as the runtime hands it to
// on_before_popup: with one reference of the runtime's own and one for the
// callee. Its base has the runtime's reference members.
struct CountingClient {
  struct Base {
    void (*add_ref)(Base*);
    int (*release)(Base*);
  } base;
  int refs = 2;
};

CountingClient MakeClient() {
  CountingClient client;
  client.base.add_ref = [](CountingClient::Base* self) { ++reinterpret_cast<CountingClient*>(self)->refs; };
  client.base.release = [](CountingClient::Base* self) {
    return --reinterpret_cast<CountingClient*>(self)->refs == 0 ? 1 : 0;
  };
  return client;
}

TEST(PopupClient, TheCalleesReferenceIsReleasedAndThePointerKept) {
  CountingClient client = MakeClient();
  CountingClient* argument = &client;
  KeepOpenersClient(&argument);
  EXPECT_EQ(argument, &client) << "the pop-up reports to the opener's client";
  EXPECT_EQ(client.refs, 1) << "only the runtime's own reference is left";
}

TEST(PopupClient, NoClientIsNothingToRelease) {
  CountingClient* none = nullptr;
  KeepOpenersClient(&none);
  KeepOpenersClient<CountingClient>(nullptr);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace binding
