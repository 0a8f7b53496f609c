// Members of runtime objects that a simple embedder never calls: each is
// filled with a stub of its own signature that records
// "unexpected_call object=<struct> member=<name>" and returns a neutral value
// (0, null, nothing).
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "capi/cef_capi.h"

namespace standin {

void TraceUnexpectedCall(const char* object, const char* member);

template <size_t N>
struct Name {
  char text[N];
  constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }
};

template <Name Object, Name Member, class F>
struct Unexpected;

template <Name Object, Name Member, class R, class... A>
struct Unexpected<Object, Member, R(CEF_CALLBACK*)(A...)> {
  static R CEF_CALLBACK Call(A...) {
    TraceUnexpectedCall(Object.text, Member.text);
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

}  // namespace standin

// object.member = a stub that records the call (type: the structure's name).
#define STANDIN_UNEXPECTED(object, type, member) \
  (object).member = ::standin::Unexpected<#type, #member, decltype((object).member)>::Call
