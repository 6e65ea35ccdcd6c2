#pragma once
// A suite folder of its own, a settings store of its own and a key pair of its own for
// each update-run test.
#include "core/SettingKeys.h"
#include "core/platform/DosPath.h"
#include "tests/TestSupport.h"
#include "tests/updater/ScriptedPeer.h"
#include "updater/UpdateCrypto.h"
#include "updater/mUpdate.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <sodium.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

class UpdateRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(suite.isValid() && config.isValid());
        // Every test starts with an empty store, also when the tests share a process.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        crypto_sign_keypair(otherPublic, otherSecret);
    }

    QString path(const QString& name) const { return suite.path() + QLatin1Char('/') + name; }
    std::string folder() const { return DosPath(suite.path()); }
    std::string publicHex() const { return UpdateCrypto::ToHex(publicKey, sizeof publicKey); }

    UpdateOptions options(const std::string& server, int timeOutMs = 10000) const {
        return UpdateOptions{folder(), publicHex(), server, timeOutMs};
    }

    static std::string sign(const std::string& bytes, const unsigned char* key) {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             key);
        return std::string(reinterpret_cast<char*>(signature), sizeof signature);
    }

    // The line of a file with its checksum.
    static std::string line(const std::string& name, const std::string& version,
                            const std::string& description, const std::string& contents) {
        return name + "," + version + "," + description + "," + UpdateCrypto::Sha256Hex(contents) +
               "\r\n";
    }

    // The list with the serial line the publisher's tool puts first.
    static std::string withSerial(const std::string& list, uint64_t serial = 1) {
        return "'serial " + std::to_string(serial) + "\r\n" + list;
    }

    // What the server holds under /updates/: the list (given a serial line when it has
    // none), its signature and the files.
    std::map<std::string, std::string> served(std::string list,
                                              const std::map<std::string, std::string>& files) {
        if (!list.starts_with("'serial "))
            list = withSerial(list);
        std::map<std::string, std::string> result{
            {"/updates/updates.txt", list}, {"/updates/updates.txt.sig", sign(list, secretKey)}};
        for (const auto& [name, contents] : files)
            result["/updates/" + name] = contents;
        return result;
    }

    // A stand-in launcher that leaves a mark when it is started.
    void installLauncher() {
        writeBytes(path(QStringLiteral("Playdeck.exe")),
                   "#!/bin/sh\necho started >> \"" + marker().toStdString() + "\"\n");
        QFile::setPermissions(path(QStringLiteral("Playdeck.exe")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString marker() const { return suite.path() + QStringLiteral("/launcher-started"); }
    bool launcherStarted() const {
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(marker()) && !deadline.hasExpired())
            QThread::msleep(20);
        return QFile::exists(marker());
    }
    // No start comes late: a start would have left its mark well within this time.
    bool launcherStayedDown() const {
        QThread::msleep(300);
        return !QFile::exists(marker());
    }

    static std::vector<std::string> requestLines(const ScriptedPeer& peer) {
        std::vector<std::string> lines;
        for (const std::string& request : peer.requests)
            lines.push_back(request.substr(0, request.find("\r\n")));
        return lines;
    }
    static std::string get(const std::string& name) { return "GET /updates/" + name + " HTTP/1.0"; }

    QTemporaryDir suite;
    QTemporaryDir config;
    ScriptedDialogs dialogs;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
    unsigned char otherSecret[crypto_sign_SECRETKEYBYTES];
};
