#include "keyboard_bios.h"

#include <signal.h>

#include <array>

#include "bios_data_area.h"

namespace velkore::machine::keyboard {
namespace {

// The data area's keyboard fields.
constexpr std::uint16_t kFlagsField = 0x17;   // word: shift flags
constexpr std::uint16_t kBufferHead = 0x1A;   // word: offset of the next key to read
constexpr std::uint16_t kBufferTail = 0x1C;   // word: offset where the next key goes
constexpr std::uint16_t kBufferStart = 0x1E;  // 16 words; one stays free, so 15 keys
constexpr std::uint16_t kBufferEnd = 0x3E;
constexpr std::uint16_t kKeyboardStatus = 0x96;  // byte: bit 4 enhanced keyboard
constexpr std::uint8_t kEnhancedKeyboard = 0x10;

// The bits of the flags word that follow the keys held down; the rest are toggles.
constexpr std::uint16_t kPressedKeyBits =
    kRightShift | kLeftShift | kCtrl | kAlt | kLeftCtrl | kLeftAlt;
constexpr std::uint8_t kGreyKeyCharacter = 0xE0;

std::uint16_t NextSlot(std::uint16_t offset) {
  offset = static_cast<std::uint16_t>(offset + 2);
  return offset == kBufferEnd ? kBufferStart : offset;
}

bool Full() {
  return NextSlot(bda::Word(kBufferTail)) == bda::Word(kBufferHead);
}

// The BIOS keeps the key; a full buffer drops it (the PC beeps).
void StoreInBuffer(std::uint16_t code) {
  if (Full()) return;
  const std::uint16_t tail = bda::Word(kBufferTail);
  bda::SetWord(tail, code);
  bda::SetWord(kBufferTail, NextSlot(tail));
}

void ClearBuffer() {
  bda::SetWord(kBufferHead, kBufferStart);
  bda::SetWord(kBufferTail, kBufferStart);
}

// The key the controller is handing over, as port 60h would hold it.
Keystroke g_port;

void BiosKeyboardInterrupt(std::uint16_t) {
  switch (g_port.kind) {
    case KeyKind::kCtrlBreak:
      // The BIOS empties the buffer, raises 1Bh and leaves a 0000h keystroke behind.
      ClearBuffer();
      RaiseInterrupt(kCtrlBreakInterrupt, 0);
      StoreInBuffer(0);
      return;
    case KeyKind::kCtrlC:
      RaiseInterrupt(kCtrlCInterrupt, 0);
      return;
    case KeyKind::kPrintScreen:
      RaiseInterrupt(kPrintScreenInterrupt, 0);
      return;
    case KeyKind::kSysReqPress:
      RaiseInterrupt(kSystemServicesInterrupt, 0x8500);
      return;
    case KeyKind::kSysReqRelease:
      RaiseInterrupt(kSystemServicesInterrupt, 0x8501);
      return;
    case KeyKind::kNormal:
      StoreInBuffer(g_port.code);
      return;
  }
}

void DosBreakInterrupt(std::uint16_t) {
  RaiseInterrupt(kCtrlCInterrupt, 0);
}

// DOS ends a program on Ctrl-C; on the host that is the interrupt signal, whose handlers
// give the terminal back.
void DosCtrlCInterrupt(std::uint16_t) {
  raise(SIGINT);
}

std::array<InterruptHandler, 256>& Handlers() {
  static std::array<InterruptHandler, 256> handlers = [] {
    std::array<InterruptHandler, 256> table{};
    table[kKeyboardInterrupt] = BiosKeyboardInterrupt;
    table[kCtrlBreakInterrupt] = DosBreakInterrupt;
    table[kCtrlCInterrupt] = DosCtrlCInterrupt;
    return table;
  }();
  return handlers;
}

bool IsLetter(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

void PowerOn() {
  ClearBuffer();
  bda::SetWord(kFlagsField, 0);
  bda::SetByte(kKeyboardStatus, bda::Byte(kKeyboardStatus) | kEnhancedKeyboard);
}

void Press(const Keystroke& key) {
  const std::uint16_t flags = bda::Word(kFlagsField);
  bda::SetWord(kFlagsField, static_cast<std::uint16_t>((flags & ~kPressedKeyBits) |
                                                       (key.shift & kPressedKeyBits)));
  g_port = key;
  const auto character = static_cast<std::uint8_t>(key.code & 0xFF);
  if ((flags & kCapsLockOn) && IsLetter(character) && (key.code >> 8) != 0 &&
      !(key.shift & (kCtrl | kAlt))) {
    // Caps Lock swaps the case Shift gives: capitals alone, small letters with Shift.
    g_port.code = static_cast<std::uint16_t>(key.code ^ 0x20);
  }
  RaiseInterrupt(kKeyboardInterrupt, 0);
  // The keys are let go again before the next one comes.
  bda::SetWord(kFlagsField, static_cast<std::uint16_t>(bda::Word(kFlagsField) & ~kPressedKeyBits));
}

void ToggleCapsLock() {
  bda::SetWord(kFlagsField, bda::Word(kFlagsField) ^ kCapsLockOn);
}

bool BufferFull() {
  return Full();
}

bool PeekKeystroke(bool enhanced, std::uint16_t& code) {
  const std::uint16_t head = bda::Word(kBufferHead);
  if (head == bda::Word(kBufferTail)) return false;
  code = bda::Word(head);
  if (!enhanced && (code & 0xFF) == kGreyKeyCharacter && (code >> 8) != 0) code &= 0xFF00;
  return true;
}

std::uint16_t ReadKeystroke(bool enhanced) {
  std::uint16_t code = 0;
  if (!PeekKeystroke(enhanced, code)) return 0;
  bda::SetWord(kBufferHead, NextSlot(bda::Word(kBufferHead)));
  return code;
}

std::uint16_t ShiftFlagsWord() {
  return bda::Word(kFlagsField);
}

InterruptHandler GetInterruptHandler(std::uint8_t vector) {
  return Handlers()[vector];
}

void SetInterruptHandler(std::uint8_t vector, InterruptHandler handler) {
  Handlers()[vector] = handler;
}

void RaiseInterrupt(std::uint8_t vector, std::uint16_t ax) {
  if (InterruptHandler handler = Handlers()[vector]) handler(ax);
}

}  // namespace velkore::machine::keyboard
