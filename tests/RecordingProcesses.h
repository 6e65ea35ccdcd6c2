#pragma once
// Processes that start nothing: every start and link is recorded, and a queued failure is
// thrown in its place. Installs itself for its lifetime.
#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Processes.h"

#include <QFile>

#include <deque>
#include <string>
#include <vector>

class RecordingProcesses final : public Processes {
public:
    enum class Kind { Program, CommandLine, Batch, Link };
    struct Call {
        Kind kind;
        std::string text;     // the DOS path, command line or address
        std::string contents; // a batch file's bytes as the runner would have read them
        bool operator==(const Call&) const = default;
    };

    RecordingProcesses() { Processes::setCurrent(this); }
    ~RecordingProcesses() override { Processes::setCurrent(nullptr); }

    void StartProgram(const std::string& dosPath) override { record(Kind::Program, dosPath); }
    void StartCommandLine(const std::string& commandLine) override {
        record(Kind::CommandLine, commandLine);
    }
    void RunBatch(const std::string& dosPath) override {
        QFile file(NativePath(dosPath));
        std::string contents;
        if (file.open(QIODevice::ReadOnly))
            contents = file.readAll().toStdString();
        record(Kind::Batch, dosPath, contents);
    }
    bool OpenLink(const std::string& address) override {
        record(Kind::Link, address);
        return true;
    }

    // The calls of one kind, their texts in order.
    std::vector<std::string> texts(Kind kind) const {
        std::vector<std::string> found;
        for (const Call& call : calls)
            if (call.kind == kind)
                found.push_back(call.text);
        return found;
    }

    std::vector<Call> calls;            // every call, failed ones too
    std::deque<PlatformError> failures; // the next calls throw these, one each, in order

private:
    void record(Kind kind, const std::string& text, const std::string& contents = {}) {
        calls.push_back({kind, text, contents});
        if (failures.empty())
            return;
        const PlatformError failure = failures.front();
        failures.pop_front();
        throw failure;
    }
};
