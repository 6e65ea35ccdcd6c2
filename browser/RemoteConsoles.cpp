#include "RemoteConsoles.h"

#include "Q3Protocol.h"
#include "f_RemoteConsole.h"

RemoteConsoles::RemoteConsoles(QWidget& parent)
    : parent_(parent) {}

RemoteConsoles::~RemoteConsoles() = default;

f_RemoteConsole& RemoteConsoles::Open(const std::string& server, const std::string& name) {
    std::unique_ptr<f_RemoteConsole>& console = consoles_[server];
    if (!console)
        console = std::make_unique<f_RemoteConsole>(server, Q3::StripColourCodes(name), passwords_,
                                                    Clock::Steady(), &parent_);
    console->Open();
    return *console;
}
