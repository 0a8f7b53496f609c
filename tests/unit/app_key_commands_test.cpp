/*
 * Checks which key combinations CommandForKey turns into browser commands and which ones it leaves
 * alone. A table of named cases feeds one parameterised test, so each row runs and fails under its
 * own name.
 */
#include <gtest/gtest.h>

#include "app/logic/key_commands.h"

namespace app {
namespace {

// One key press with its modifiers and the command it must give; KeyCommand::None means the key is
// not taken.
struct KeyCase {
  const char* name;
  int vk;
  bool control, alt;
  KeyCommand expected;
};

class KeyCommands : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCommands, KeyToCommand) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(CommandForKey(c.vk, {c.control, c.alt}), c.expected);
}

// Windows virtual-key codes. Letters and digits of the main keyboard equal their ASCII codes, so
// 0x50 is P and 0x30 is 0, while the number pad has codes of its own.
constexpr int kLeft = 0x25, kBack = 0x08, kF5 = 0x74, kA = 0x41;
constexpr int kP = 0x50, kR = 0x52, kZero = 0x30, kNumpad0 = 0x60, kAdd = 0x6B, kSubtract = 0x6D;
constexpr int kBrowserBack = 0xA6, kBrowserForward = 0xA7, kOemPlus = 0xBB, kOemMinus = 0xBD;

// The modifiers must match exactly in most commands: Alt+Left goes back, but Ctrl+Alt+Left does
// nothing. Windows reports AltGr as Ctrl+Alt, so the AltGr rows make sure that typing a character
// with it neither prints nor resets the zoom.
const KeyCase kCases[] = {
    {"AltLeft", kLeft, false, true, KeyCommand::Back},
    {"BrowserBack", kBrowserBack, false, false, KeyCommand::Back},
    {"CtrlBrowserBack", kBrowserBack, true, false, KeyCommand::Back},
    {"CtrlP", kP, true, false, KeyCommand::Print},
    {"F5", kF5, false, false, KeyCommand::Reload},
    {"CtrlF5", kF5, true, false, KeyCommand::Reload},
    {"CtrlR", kR, true, false, KeyCommand::Reload},
    {"CtrlOemPlus", kOemPlus, true, false, KeyCommand::ZoomIn},
    {"CtrlAdd", kAdd, true, false, KeyCommand::ZoomIn},
    {"CtrlOemMinus", kOemMinus, true, false, KeyCommand::ZoomOut},
    {"CtrlSubtract", kSubtract, true, false, KeyCommand::ZoomOut},
    {"CtrlZero", kZero, true, false, KeyCommand::ZoomReset},
    {"CtrlNumpad0", kNumpad0, true, false, KeyCommand::ZoomReset},
    // Keys that stay where they go: editing, moving, typing.
    {"Backspace", kBack, false, false, KeyCommand::None},
    {"AltBackspace", kBack, false, true, KeyCommand::None},
    {"Left", kLeft, false, false, KeyCommand::None},
    {"CtrlLeft", kLeft, true, false, KeyCommand::None},
    {"CtrlAltLeft", kLeft, true, true, KeyCommand::None},
    {"P", kP, false, false, KeyCommand::None},
    {"AltP", kP, false, true, KeyCommand::None},
    {"AltGrP", kP, true, true, KeyCommand::None},
    {"R", kR, false, false, KeyCommand::None},
    {"AltF5", kF5, false, true, KeyCommand::None},
    {"OemPlus", kOemPlus, false, false, KeyCommand::None},
    {"AltGrZero", kZero, true, true, KeyCommand::None},
    {"Zero", kZero, false, false, KeyCommand::None},
    {"Numpad0", kNumpad0, false, false, KeyCommand::None},
    {"CtrlA", kA, true, false, KeyCommand::None},
    {"BrowserForward", kBrowserForward, false, false, KeyCommand::None},
};

// GoogleTest builds the test name from the row's name, which must therefore be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Keys, KeyCommands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
