#pragma once
// Settings of the build: the update server used when none is stored, and the public key
// that update lists must be signed with (hex; empty when the build has none).
#include <string>

std::string BuiltInUpdateServer();
std::string BuiltInPublicKey();
