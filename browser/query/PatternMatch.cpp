/*
 * Matches a whole text against a wildcard pattern, ignoring letter case. elementAt reads the
 * pattern one element at a time, accepts tests one byte of text against it, and PatternMatch
 * steers both, returning to the last "*" when they disagree. Nothing is compiled beforehand:
 * elements are read again after each return. A malformed pattern is no error, as an unclosed
 * bracket counts as a plain character.
 */
#include "browser/query/PatternMatch.h"

#include "core/InstalledGames.h"

#include <cstddef>

namespace {
// One element of a pattern: what it accepts and how many pattern bytes it spans.
struct Element {
    enum Kind { Literal, AnyRun, AnyOne, Digit, List, Empty } kind;
    size_t length;
};

Element elementAt(std::string_view pattern, size_t i) {
    switch (pattern[i]) {
    case '*':
        return {Element::AnyRun, 1};
    case '?':
        return {Element::AnyOne, 1};
    case '#':
        return {Element::Digit, 1};
    case '[': {
        // "[]" stands for nothing; otherwise the list ends at the next "]".
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '!')
            ++j;
        // "[]" spans 2 bytes and is Empty. "[!]" spans 3 and is a list that excludes nothing, so
        // it accepts any one byte.
        if (j < pattern.size() && pattern[j] == ']')
            return {j == i + 1 ? Element::Empty : Element::List, j - i + 1};
        const size_t close = pattern.find(']', j);
        if (close == std::string_view::npos)
            return {Element::Literal, 1};
        // In "[abc]" at offset 0 the closing bracket is at 4, so the length is 5, both brackets
        // included.
        return {Element::List, close - i + 1};
    }
    default:
        return {Element::Literal, 1};
    }
}

bool inList(std::string_view list, unsigned char c) {
    // list is the bracket's inside, "!" already removed.
    const unsigned char folded = FoldCase(c);
    for (size_t k = 0; k < list.size(); ++k) {
        const auto lo = static_cast<unsigned char>(list[k]);
        // A "-" makes a range only with a byte on either side; at the end of the list, as in
        // "[a-]", it stands for itself.
        if (k + 2 < list.size() && list[k + 1] == '-') {
            const auto hi = static_cast<unsigned char>(list[k + 2]);
            // Both tests are needed. "[a-f]" takes "D" by the folded one, while "[A-z]" takes "_"
            // only by the plain one, as it lies between the upper and lower case letters. A
            // reversed range accepts nothing.
            if ((c >= lo && c <= hi) || (folded >= FoldCase(lo) && folded <= FoldCase(hi)))
                return true;
            k += 2;
        } else if (folded == FoldCase(lo)) {
            return true;
        }
    }
    return false;
}

bool accepts(std::string_view pattern, size_t i, const Element& e, unsigned char c) {
    switch (e.kind) {
    case Element::Literal:
        return FoldCase(static_cast<unsigned char>(pattern[i])) == FoldCase(c);
    case Element::AnyOne:
        return true;
    case Element::Digit:
        return c >= '0' && c <= '9';
    case Element::List: {
        // The length counts both brackets, so taking 2 off leaves the inside.
        std::string_view inside = pattern.substr(i + 1, e.length - 2);
        const bool negated = !inside.empty() && inside.front() == '!';
        if (negated)
            inside.remove_prefix(1);
        return inList(inside, c) != negated;
    }
    // Runs and empty elements take no byte of their own; PatternMatch deals with them before it
    // asks here.
    default:
        return false;
    }
}
} // namespace

bool PatternMatch(std::string_view text, std::string_view pattern) {
    // Greedy match with one back-track point: the last "*" seen. Linear in practice,
    // at worst text length times pattern length; never recursive.
    size_t t = 0, p = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (true) {
        if (p < pattern.size()) {
            const Element e = elementAt(pattern, p);
            if (e.kind == Element::AnyRun) {
                // Remembers where the pattern goes on after the "*" and lets the run begin with no
                // bytes. A later "*" replaces this point, as lengthening an earlier run could not
                // open a match that the later one misses.
                starP = p + 1;
                starT = t;
                p = starP;
                continue;
            }
            if (e.kind == Element::Empty) {
                p += e.length;
                continue;
            }
            if (t < text.size() && accepts(pattern, p, e, static_cast<unsigned char>(text[t]))) {
                p += e.length;
                ++t;
                continue;
            }
        } else if (t == text.size()) {
            return true;
        }
        // Reached on a mismatch, or when the pattern ends before the text. The run takes one more
        // byte and the rest is tried again: "a*bc" on "abcbc" first matches "bc" at 1, has text
        // left over, fails at 2 and succeeds at 3. Without a "*", or once its run has reached the
        // end of the text, there is no match.
        if (starP == std::string_view::npos || starT >= text.size())
            return false;
        p = starP;
        t = ++starT;
    }
}

bool ModMatches(std::string_view mod, std::string_view pattern) {
    // The base game can be found by its own name or as "None", so a pattern such as "n*" selects
    // it too.
    return PatternMatch(mod, pattern) || (IsBaseGameName(mod) && PatternMatch("None", pattern));
}
