#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qb {

class TextReader;

// The longest window a token read takes (the callers' longest end marker is 11 characters).
inline constexpr std::size_t kLongestToken = 32;
class ByteWriter;

// Reads up to n characters looking for a word that starts with c1 or c2. A ">" ends the read at
// once with the result ">"; every start character restarts the window with itself, so a word
// of n characters that begins with a start character and holds no other comes back whole.
// Without a start character the result is the n characters read. At the end of the input the
// characters collected so far are returned. Nothing is written.
std::string scanToken(TextReader& in, std::size_t n, char c1, char c2);

// Like scanToken, but ">" is an ordinary character, and whenever a start character restarts the
// window, the characters collected before it are written to `out`. The returned token is not
// written, so every character read is either written, in order, or part of the result.
std::string copyUntilToken(TextReader& in, ByteWriter& out, std::size_t n, char c1, char c2);

} // namespace qb
