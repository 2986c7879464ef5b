// STUB_OWN_FRAME keeps a function in its own stack frame instead of letting
// the optimiser inline it into its only caller. 32-bit code reaches a local
// with a one-byte offset only within 128 bytes of the stack pointer and with
// a four-byte one beyond; a large function inlined into its caller pushes the
// caller's locals past that line, and every use of them grows by three bytes.
// Marked are the functions where the code came out smaller so (each one was
// measured: a call and its own frame cost less than the longer offsets).
#pragma once

#define STUB_OWN_FRAME [[gnu::noinline]]
