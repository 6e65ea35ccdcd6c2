/*
 * Hands the networks and countries as arguments to the program LOCATION_DB_WRITER names, then
 * waits for it to end. Its exit decides the result, and its output explains a failure. Without
 * that macro every call fails with a fixed reason.
 */
#include "tests/LocationDatabase.h"

#include <QProcess>
#include <QStringList>

bool WriteLocationDatabase(const std::string& path, const std::vector<TestNetwork>& networks,
                           const std::vector<TestCountry>& countries, std::string* why) {
#ifdef LOCATION_DB_WRITER
    QStringList args{QString::fromStdString(path)};
    for (const TestNetwork& n : networks)
        args << QString::fromStdString(n.network + "=" + n.country);
    for (const TestCountry& c : countries)
        args << QString::fromStdString(c.code + ":" + c.name);
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    writer.start(QStringLiteral(LOCATION_DB_WRITER), args);
    // waitForFinished is false after 30 seconds or when the program could not start. The exit code
    // means something only after a normal exit, so that is checked first.
    const bool ok = writer.waitForFinished(30000) && writer.exitStatus() == QProcess::NormalExit &&
                    writer.exitCode() == 0;
    if (!ok)
        *why = "could not write " + path + ": " + writer.readAll().toStdString();
    return ok;
#else
    (void)path, (void)networks, (void)countries;
    *why = "this build has no location library (libloc-dev)";
    return false;
#endif
}

bool WriteStandardLocationDatabase(const std::string& path, std::string* why) {
    // US has a network but no entry among the named countries.
    return WriteLocationDatabase(path,
                                 {{"198.51.100.0/25", "DE"},
                                  {"198.51.100.128/25", "US"},
                                  {"2001:db8::/33", "FR"},
                                  {"127.0.0.0/8", "DE"},
                                  {"10.0.0.0/8", "DE"},
                                  {"192.168.0.0/16", "DE"},
                                  {"fc00::/7", "DE"},
                                  {"fe80::/10", "DE"}},
                                 {{"DE", "Germany"}, {"FR", "France"}}, why);
}
