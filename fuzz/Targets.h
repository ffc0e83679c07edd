#pragma once
// What the fuzzers feed: the Jet front end (lexer, parser, binder, lowering, emitter,
// and SQLite's parser over the result) and the wire decoder with the dispatcher. Each
// returns normally for every input; a crash, a hang or unbounded memory is a finding.
// The regression test feeds them the inputs kept under tests/fuzz/regressions.

#include <cstddef>
#include <cstdint>

namespace jxc::fuzz {

// First byte chooses: a statement, a SetFilter condition over a provider's query, or
// the lexer alone; the rest is the text (UTF-8).
void runJet(const uint8_t *data, size_t size);

// The bytes of a connection: cut into frames, each body decoded and dispatched to a
// service that answers every call; the whole input is also taken as one body.
void runWire(const uint8_t *data, size_t size);

} // namespace jxc::fuzz
