#pragma once
// The remote consoles opened during the run, one window per server: opening a server's
// console again brings its window back with the commands sent before.
#include "browser/console/RconPasswords.h"

#include <map>
#include <memory>
#include <string>

class QWidget;
class f_RemoteConsole;

class RemoteConsoles final {
public:
    // The windows belong to parent (the main window), so they go with it.
    explicit RemoteConsoles(QWidget& parent);
    ~RemoteConsoles();
    RemoteConsoles(const RemoteConsoles&) = delete;
    RemoteConsoles& operator=(const RemoteConsoles&) = delete;

    // server: "a.b.c.d:port"; name: the server's name as it answered.
    f_RemoteConsole& Open(const std::string& server, const std::string& name);

private:
    QWidget& parent_;
    RconPasswords passwords_;
    std::map<std::string, std::unique_ptr<f_RemoteConsole>> consoles_;
};
