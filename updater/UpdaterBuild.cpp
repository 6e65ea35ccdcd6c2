/*
 * Hands out two strings that the build supplies through macros.
 */
#include "updater/UpdaterBuild.h"

std::string BuiltInUpdateServer() {
    return UPDATER_DEFAULT_SERVER;
}

std::string BuiltInPublicKey() {
    return UPDATER_PUBLIC_KEY;
}
