// Mouse, wheel and keys of the page's window, passed to the page as the
// protocol's input events, and the page's cursor shown over the window.
#include <windowsx.h>

#include "chromium/chromium_engine.h"
#include "chromium/chromium_page.h"
#include "chromium/devtools_client.h"
#include "chromium/text.h"

namespace standin::chromium {

namespace {

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

}  // namespace

int ChromiumPage::Modifiers() const {
  return ModifierBits(KeyDown(VK_MENU), KeyDown(VK_CONTROL), KeyDown(VK_LWIN) || KeyDown(VK_RWIN),
                      KeyDown(VK_SHIFT));
}

int ChromiumPage::ButtonsDown() const {
  return (KeyDown(VK_LBUTTON) ? 1 : 0) | (KeyDown(VK_RBUTTON) ? 2 : 0) |
         (KeyDown(VK_MBUTTON) ? 4 : 0);
}

// Under an emulated device scale factor Chromium takes input positions in
// device pixels (it divides them by the factor itself), so the window's own
// coordinates go as they are.
void ChromiumPage::SendMouse(const char* type, int x, int y, const char* button, int clickCount) {
  WakeCapture();
  Send("Input.dispatchMouseEvent", {{"type", type},
                                    {"x", x},
                                    {"y", y},
                                    {"button", button},
                                    {"buttons", ButtonsDown()},
                                    {"clickCount", clickCount},
                                    {"modifiers", Modifiers()}});
}

void ChromiumPage::SendWheel(int x, int y, double dx, double dy) {
  WakeCapture();
  Send("Input.dispatchMouseEvent", {{"type", "mouseWheel"},
                                    {"x", x},
                                    {"y", y},
                                    {"deltaX", dx},
                                    {"deltaY", dy},
                                    {"modifiers", Modifiers()}});
}

void ChromiumPage::SendKey(const char* type, WPARAM vk, LPARAM lp) {
  WakeCapture();
  KeyNames names = KeyNamesForVirtualKey(static_cast<int>(vk), KeyDown(VK_SHIFT));
  Json params = {{"type", type},
                 {"modifiers", Modifiers()},
                 {"windowsVirtualKeyCode", static_cast<int>(vk)},
                 {"nativeVirtualKeyCode", static_cast<int>(vk)},
                 {"autoRepeat", (lp & (1 << 30)) != 0 && std::string(type) != "keyUp"},
                 {"isKeypad", vk >= VK_NUMPAD0 && vk <= VK_DIVIDE}};
  if (!names.key.empty()) params["key"] = names.key;
  if (!names.code.empty()) params["code"] = names.code;
  Send("Input.dispatchKeyEvent", std::move(params));
}

void ChromiumPage::SendChar(wchar_t c) {
  // Characters outside the basic plane come as two WM_CHARs: join them.
  if (IS_HIGH_SURROGATE(c)) {
    highSurrogate_ = c;
    return;
  }
  std::wstring text;
  if (IS_LOW_SURROGATE(c) && highSurrogate_) text += highSurrogate_;
  highSurrogate_ = 0;
  if (!IsPageText(c)) return;
  text += c;
  std::string utf8 = Utf8(text);
  Send("Input.dispatchKeyEvent", {{"type", "char"},
                                  {"modifiers", Modifiers()},
                                  {"text", utf8},
                                  {"unmodifiedText", utf8},
                                  {"key", utf8}});
}

// The runtime's embedder sees each key first and may keep it from the page.
bool ChromiumPage::KeyTaken(UINT msg, WPARAM wp, LPARAM lp) {
  return host_ && host_->KeyBeforePage(CurrentMessage(window_, msg, wp, lp));
}

bool ChromiumPage::HandleInput(UINT msg, WPARAM wp, LPARAM lp) {
  int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  auto press = [&](const char* button, int count) {
    lastInputTick_ = GetTickCount64();
    SetFocus(window_);
    SetCapture(window_);
    pressedButton_ = button;
    clickCount_ = count;
    SendMouse("mousePressed", x, y, button, count);
  };
  auto release = [&](const char* button) {
    lastInputTick_ = GetTickCount64();
    if (GetCapture() == window_ && ButtonsDown() == 0) ReleaseCapture();
    SendMouse("mouseReleased", x, y, button, clickCount_ > 0 ? clickCount_ : 1);
    pressedButton_ = "none";
  };
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!pageCommitted_) return true;
      SendMouse("mouseMoved", x, y, pressedButton_, 0);
      ProbeCursor(x, y);
      return true;
    case WM_LBUTTONDOWN: press("left", 1); return true;
    case WM_LBUTTONDBLCLK: press("left", 2); return true;
    case WM_LBUTTONUP: release("left"); return true;
    case WM_RBUTTONDOWN: press("right", 1); return true;
    case WM_RBUTTONDBLCLK: press("right", 2); return true;
    case WM_RBUTTONUP: release("right"); return true;
    case WM_MBUTTONDOWN: press("middle", 1); return true;
    case WM_MBUTTONDBLCLK: press("middle", 2); return true;
    case WM_MBUTTONUP: release("middle"); return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      POINT pt{x, y};  // screen coordinates for wheel messages
      ScreenToClient(window_, &pt);
      double pixels = WheelPixels(GET_WHEEL_DELTA_WPARAM(wp));
      if (msg == WM_MOUSEWHEEL)
        SendWheel(pt.x, pt.y, 0, -pixels);
      else
        SendWheel(pt.x, pt.y, pixels, 0);
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (KeyTaken(msg, wp, lp)) return true;
      lastInputTick_ = GetTickCount64();
      SendKey("rawKeyDown", wp, lp);
      return msg == WM_KEYDOWN;  // Alt combinations still reach the system (Alt+F4)
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (KeyTaken(msg, wp, lp)) return true;
      SendKey("keyUp", wp, lp);
      return msg == WM_KEYUP;
    case WM_CHAR:
      if (!KeyTaken(msg, wp, lp)) SendChar(static_cast<wchar_t>(wp));
      return true;
    default:
      return false;
  }
}

void ChromiumPage::ProbeCursor(int x, int y) {
  // One question at a time; the newest position is asked next.
  probeX_ = x;
  probeY_ = y;
  if (probing_.exchange(true)) return;
  HWND window = window_;
  ChromiumEngine* engine = engine_;
  std::string session = sessionId_;
  double scale = viewport_.scale;
  auto ask = std::make_shared<std::function<void(int, int)>>();
  *ask = [this, window, engine, session, scale, ask](int px, int py) {
    engine->Client().Send(
        "Runtime.evaluate",
        {{"expression", CursorProbeScript(ToCss(px, scale), ToCss(py, scale))},
         {"returnByValue", true}},
        session, [this, window, engine, px, py, ask](const Json& result, const Json* error) {
          std::string css = "default";
          if (!error && result.contains("result")) css = result["result"].value("value", "default");
          engine->PostToUi([this, window, engine, css, px, py, ask] {
            // The page may be gone by now: only a live window of ours is touched.
            if (reinterpret_cast<ChromiumPage*>(GetWindowLongPtrW(window, GWLP_USERDATA)) != this ||
                !IsWindow(window)) {
              *ask = nullptr;  // ends the chain (it holds itself)
              return;
            }
            cursor_ = CursorForCss(css);
            POINT pt;
            GetCursorPos(&pt);
            if (WindowFromPoint(pt) == window) SetPageCursor();
            if (probeX_ != px || probeY_ != py)
              (*ask)(probeX_, probeY_);
            else {
              probing_ = false;
              *ask = nullptr;
            }
          });
        });
  };
  (*ask)(x, y);
}

bool ChromiumPage::SetPageCursor() {
  const wchar_t* id = IDC_ARROW;
  switch (cursor_) {
    case CursorShape::Arrow: id = IDC_ARROW; break;
    case CursorShape::Hand: id = IDC_HAND; break;
    case CursorShape::IBeam: id = IDC_IBEAM; break;
    case CursorShape::Wait: id = IDC_WAIT; break;
    case CursorShape::AppStarting: id = IDC_APPSTARTING; break;
    case CursorShape::Cross: id = IDC_CROSS; break;
    case CursorShape::SizeAll: id = IDC_SIZEALL; break;
    case CursorShape::SizeWE: id = IDC_SIZEWE; break;
    case CursorShape::SizeNS: id = IDC_SIZENS; break;
    case CursorShape::SizeNWSE: id = IDC_SIZENWSE; break;
    case CursorShape::SizeNESW: id = IDC_SIZENESW; break;
    case CursorShape::No: id = IDC_NO; break;
    case CursorShape::Help: id = IDC_HELP; break;
  }
  SetCursor(LoadCursorW(nullptr, id));
  return true;
}

}  // namespace standin::chromium
