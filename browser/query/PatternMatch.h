#pragma once
// Whole-text wildcard comparison, letters compared without regard to case:
// "*" any run (also none), "?" any one character, "#" any one digit, "[a-c]" any one
// character of a list or range, "[!a-c]" any one character not in it. An unclosed "["
// stands for itself, "[]" for nothing at all.
#include "core/TextCase.h"

#include <string_view>

bool PatternMatch(std::string_view text, std::string_view pattern);

// Whether a server's mod meets a mod pattern. A game's own base folder ("baseoa") is no
// mod, as the status reply's "baseq3" already reads "None".
bool ModMatches(std::string_view mod, std::string_view pattern);
