// Linked into the page's programs only (web/CMakeLists.txt), never into a native
// one. Emscripten's C library leaves standard error unbuffered, as C asks, so every
// << of a traced copy's steps became a call out of WebAssembly into the page's
// JavaScript: comp_forest's trace of forest-worst at 10^3 edges took 664 ms under
// node unbuffered, 382 ms buffered (the medians of 7 runs). A static initialiser runs before
// main, before any output; full buffering keeps every byte and its order (standard
// output and standard error are separate streams to the page), and exit, from main
// or from std::exit, flushes it. What the programs write is unchanged.

#include <cstdio>

static char buffer[1 << 16];
static const int buffered = std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
