/*
 * Keeps the console windows in a map by server address, all of them sharing one password store.
 */
#include "browser/RemoteConsoles.h"

#include "browser/f_RemoteConsole.h"
#include "browser/query/Q3Protocol.h"

RemoteConsoles::RemoteConsoles(QWidget& parent)
    : parent_(parent) {}

// Defined here because deleting the consoles needs the complete f_RemoteConsole type.
RemoteConsoles::~RemoteConsoles() = default;

f_RemoteConsole& RemoteConsoles::Open(const std::string& server, const std::string& name) {
    // An unknown server gets an empty entry, filled just below; name counts only then.
    std::unique_ptr<f_RemoteConsole>& console = consoles_[server];
    if (!console)
        console = std::make_unique<f_RemoteConsole>(server, Q3::StripColourCodes(name), passwords_,
                                                    Clock::Steady(), &parent_);
    console->Open();
    return *console;
}
