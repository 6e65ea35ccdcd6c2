/*
 * Steps an index through the sent commands; an index equal to their count stands for the line
 * being typed, which the first step back stores.
 */
#include "browser/console/CommandHistory.h"

void CommandHistory::Add(const std::string& command) {
    if (!command.empty() && (commands_.empty() || commands_.back() != command)) {
        commands_.push_back(command);
        if (commands_.size() > kMax)
            commands_.pop_front();
    }
    // Even an empty or repeated command ends the stepping and drops the stored line.
    shown_ = commands_.size();
    typed_.clear();
}

std::string CommandHistory::Older(const std::string& typed) {
    if (shown_ == commands_.size())
        typed_ = typed;
    if (shown_ > 0)
        --shown_;
    return shown_ < commands_.size() ? commands_[shown_] : typed_;
}

std::string CommandHistory::Newer(const std::string& shown) {
    if (shown_ == commands_.size())
        return shown;
    ++shown_;
    return shown_ < commands_.size() ? commands_[shown_] : typed_;
}
