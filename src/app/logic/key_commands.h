// The keys of the main window: which key press runs which command, the same
// whether the focus is in the page or on the button bar. Virtual-key codes
// are Windows' own numbers.
#pragma once

namespace app {

enum class KeyCommand {
  None,      // not a key of ours: it goes where it would have gone
  Back,      // what "Voltar" does
  Print,     // what "Imprimir" does
  Reload,
  ZoomIn,
  ZoomOut,
  ZoomReset,  // back to 100 %
};

struct KeyModifiers {
  bool control = false;
  bool alt = false;
};

// The command of a key press (a key going down); Shift makes no difference.
KeyCommand CommandForKey(int virtualKey, KeyModifiers modifiers);

}  // namespace app
