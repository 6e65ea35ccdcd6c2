#pragma once
// The commands sent from a console, newest last, for Up and Down in its command line. A
// command sent twice in a row is kept once; the oldest go beyond kMax. Stepping back from
// the line being typed keeps it, so Down past the newest command brings it back.
#include <deque>
#include <string>

class CommandHistory final {
public:
    static constexpr size_t kMax = 50;

    void Add(const std::string& command);
    // The command before the one shown (typed: the line as it stands); the oldest stays.
    std::string Older(const std::string& typed);
    // The command after the one shown; past the newest, the line that was being typed
    // (shown: the line as it stands, which stays when no command is shown).
    std::string Newer(const std::string& shown);
    size_t Size() const { return commands_.size(); }

private:
    std::deque<std::string> commands_;
    size_t shown_ = 0; // commands_.size(): the line being typed
    std::string typed_;
};
