// Two hints to the optimiser that keep the shipped programs' code small where
// its usual choices cost bytes in 32-bit code. Each use was measured.
#pragma once

// Keeps a function in its own stack frame instead of letting it be inlined
// into its only caller. 32-bit code reaches a local with a one-byte offset
// only within 128 bytes of the stack pointer and with a four-byte one beyond;
// a large function inlined into its caller pushes the caller's locals past
// that line, and every use of them grows by three bytes.
#define STUB_OWN_FRAME [[gnu::noinline]]

// `object`, reached through a pointer the optimiser cannot see through. A
// function that hands out a program-wide object returns this, so that its
// callers reach the object's members through the returned pointer (a register
// and a one-byte offset) instead of having the object's address written into
// each use (four bytes and a base relocation each).
template <typename T>
T& ThroughPointer(T& object) {
  T* address = &object;
  asm("" : "+r"(address));
  return *address;
}
