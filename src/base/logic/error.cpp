/*
 * Carries a message in two encodings and turns the exception being handled into text.
 */
#include "base/logic/error.h"

#include "base/logic/utf8.h"

namespace base {

// The base class is initialised first, so the conversion reads message before it is moved away.
Error::Error(std::wstring message) : std::runtime_error(Utf8FromWide(message)), message_(std::move(message)) {}

std::wstring CurrentErrorText() {
  try {
    // Rethrowing lets the handlers sort by type; Error stands first because it is a std::exception
    // too.
    throw;
  } catch (const Error& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return WideFromUtf8(e.what());
  } catch (...) {
    return L"Unknown error";
  }
}

}  // namespace base
