// SPDX-License-Identifier: MIT

// The key decoder turns the bytes a terminal sends for its keys into keys with their
// modifiers, and drops what the terminal sends of itself.
//
// Control sequences are parsed in general form rather than matched against a list, so a key
// is recognised with its modifiers whichever terminal sends it: ESC [ params final and
// ESC O params final, the modifier parameter being 1 + the bits of KeyModifiers (8, Meta,
// counts as Alt). ESC O also brings the keypad's keys in application mode, which type their
// characters. Beside the parser a KeyTable holds the byte strings that the general form
// does not cover: the longest table string that begins the bytes wins over the parser, and
// bytes that begin a table string wait for its rest like any other beginning. ESC
// before a character is Alt with it; ESC before a sequence is Alt with that key. The decoder
// only says which key it is: what a key does is the program's business.
//
// Reports are no keys. A complete control sequence that no key sends (answers to questions,
// cursor positions, focus changes, the markers around a bracketed paste, mouse reports with
// ESC [ <, and ESC [ M with its three bytes) and a device control string (ESC P ... ESC \)
// are dropped as if they had never come, but what a paste brings between its markers are keys.
//
// The decoder does no I/O. The caller feeds it what the terminal sent and calls Settle() when
// nothing more has come within the wait that tells a lone Esc from the start of a sequence.
// Then the beginning held is resolved, and every byte that comes after the pause is decoded
// as a key of its own:
//   - ESC alone is the Esc key; ESC ESC is Esc and the rest is resolved again;
//   - ESC [ ? with digits and semicolons after it is the start of an answer to a question
//     sent to the terminal (no key sends ESC [ ?; Alt-[ and then ? within the wait is taken
//     for one too): it is dropped;
//   - otherwise ESC and the byte after it are Alt with that byte as a character (what Alt-[
//     and Alt-Shift-O send), and the bytes after those two are keys of their own;
//   - a cut-off UTF-8 character is one kUnknown key.
// After a lone ESC, an ESC [, or the start of an answer has been resolved so, the bytes that
// complete an answer (ESC [ ? digits and semicolons, then R or c) are dropped too: a late
// answer is never typed text, however it is cut. When another byte breaks that form off, or
// another pause comes before it is complete, the bytes are keys as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "key_table.hpp"
#include "platform/keyboard.hpp"

namespace tevlan {

class KeyDecoder {
 public:
  KeyDecoder() = default;
  explicit KeyDecoder(KeyTable table) : table_(std::move(table)) {}

  void Feed(std::string_view bytes);

  // Next gives the next complete key, or nothing while no byte is held or the held bytes are
  // only the beginning of a key. A malformed sequence is one kUnknown key, and the bytes after
  // it are decoded as keys of their own.
  std::optional<Key> Next();

  // Reports are dropped as soon as they are whole, so what is held always begins with a key or
  // the beginning of one.
  [[nodiscard]] bool Empty() const { return front_ == held_.size(); }
  // Incomplete says that the held bytes begin a key that is not complete yet and that no pause
  // has settled.
  [[nodiscard]] bool Incomplete() const;

  // Settle tells the decoder that nothing more came within the caller's wait, so what is held
  // is resolved as the header says.
  void Settle();

  void Clear();

 private:
  // The answer rest says how much of a late answer's form was seen before the pause that
  // resolved it.
  enum class AnswerRest : std::uint8_t { kNone, kAfterEscape, kAfterBracket, kInParameters };
  struct Decoded;

  // `bytes` begin at the front, and `settled` says that no byte follows them.
  [[nodiscard]] Decoded Decode(std::string_view bytes, bool settled) const;
  // DecodeAnswerRest gives nothing when the bytes are not the rest of a late answer.
  [[nodiscard]] std::optional<Decoded> DecodeAnswerRest(std::string_view bytes, bool settled) const;
  // Resolve takes `bytes`, the whole beginning of one key, with no byte after them.
  [[nodiscard]] Decoded Resolve(std::string_view bytes) const;
  // DropReports moves the front past the reports there.
  void DropReports();
  // Front gives the held bytes from the front on, up to the end of the settled ones if there
  // are any.
  [[nodiscard]] std::string_view Front(bool& settled) const;

  KeyTable table_;
  std::string held_;
  std::size_t front_ = 0;
  // The held bytes before this index came before the caller's last pause.
  std::size_t settled_end_ = 0;
  AnswerRest answer_rest_ = AnswerRest::kNone;
};

}  // namespace tevlan
