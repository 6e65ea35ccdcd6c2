#pragma once
// Where the game is: the registry's guess, the user's confirmation in the location
// dialog, and the check of the stored path at start-up.
#include "core/InstalledGames.h"
#include "core/c_Reg.h"

#include <functional>
#include <string>

class f_Q3Find;

// The installed game's program path from the registry, in the form the browser keeps it;
// C:\QUAKE3.EXE when the game is not registered.
std::string InstalledQuakePath(const c_Reg& reg);
// The protocol of the newest registered point release; "68" when none is.
std::string ProtocolGuess(const c_Reg& reg);

// Runs the location dialog on the first installed game found in places, else on the
// registry's guess. After "&OK" the path, the protocol and the PunkBuster switch are taken
// and stored, and the master list follows a game the table knows unless the user wrote
// one of their own; a dialog closed instead changes nothing.
void FindQ3(f_Q3Find& dialog, std::string& QuakePath, bool& PunkBuster,
            const GameSearchPlaces& places = GameSearchPlaces::Current());

// The start-up check of the stored game path: an empty path runs findQ3 at once, then the
// drive, the file and the name are checked in turn, each failure shown and followed by
// findQ3, which may change QuakePath before the next check looks at it.
void CheckQuakePath(std::string& QuakePath, const std::function<void()>& findQ3);
