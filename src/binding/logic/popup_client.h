// The `client` argument of the runtime's on_before_popup (in and out). It
// arrives with a reference for the callee, like any argument: the runtime
// added one before the call and releases nothing when the pointer comes back
// unchanged. The pop-up reports to the opener's client through the runtime's
// own reference, so a handler that keeps the opener's client releases the one
// it was handed.
#pragma once

namespace binding {

// Leaves *client as it is (the pop-up reports to the opener's client) and
// releases the reference that came with it. Client is the runtime's
// cef_client_t, or any object that begins with the same reference count.
template <class Client>
void KeepOpenersClient(Client* const* client) {
  if (!client || !*client) return;
  auto* base = &(*client)->base;
  base->release(base);
}

}  // namespace binding
