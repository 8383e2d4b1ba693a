#pragma once
// The output stream to ZEM.APP in the current directory: code page 437 bytes as they come, each
// LF written as CR LF, collected in a 512-byte buffer that goes to the disk whenever it fills,
// whenever the writer says a piece is finished, and at the close. At the end of a piece the
// writer commits, and at the close, an ordinary file is also synced (fdatasync), so that a
// finished entry survives a crash of the system, not only of the program.

#include <fcntl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "appfile/file_steps.h"
#include "appfile/prepared_application_file.h"

namespace zem {

inline constexpr std::size_t ApplicationFileBufferSize = 512;

// Thrown by a write that would take the application past its size limit: the run ends there,
// with what came before the write kept.
struct ApplicationSizeLimitReached {};

class ApplicationFile {
public:
    enum class State { notOpen, open, failed, closed };

    ApplicationFile() = default;
    // A stream whose file was made ready before the run, so that its open step cannot fail late
    // or wait: the open takes this file instead of opening ZEM.APP by name.
    explicit ApplicationFile(PreparedApplicationFile prepared) : prepared_(std::move(prepared)) {}
    ApplicationFile(const ApplicationFile&) = delete;
    ApplicationFile& operator=(const ApplicationFile&) = delete;
    ~ApplicationFile();

    State state() const { return state_; }
    // Why the file could not be created or written, empty while all is well.
    std::string failure() const { return failure_.describe(); }

    // Where the file is made; the current directory unless a test says otherwise.
    void setDirectory(int directoryFd) { directoryFd_ = directoryFd; }
    // What is asked before each step on the disk; every step goes ahead unless a test says otherwise.
    void setGate(StepGate& gate) { gate_ = &gate; }
    // The most bytes the file may hold (each LF counted as the CR LF it becomes); 0 for no limit.
    void setSizeLimit(std::uint64_t bytes) { sizeLimit_ = bytes; }

    // The name a served run's file was given as its first entry opened; empty before, and for
    // ZEM.APP.
    const std::string& givenName() const { return givenName_; }
    // The bytes handed to the disk.
    std::uint64_t bytesWritten() const { return bytesWritten_; }

    // Hands the buffer to the disk now.
    void writeOutBuffer();

private:
    friend void openApplicationFile(ApplicationFile& file);
    friend void writeFileByte(ApplicationFile& file, std::uint8_t byte);
    friend void commitApplicationFile(ApplicationFile& file);
    friend void closeApplicationFile(ApplicationFile& file);
    friend void handOverApplicationFile(ApplicationFile& file);

    void fail(int error);
    void sync();
    // A served run's file linked in under its name, once.
    void giveName();

    int directoryFd_ = AT_FDCWD;
    std::optional<PreparedApplicationFile> prepared_;
    StepGate* gate_ = &openGate();
    int fd_ = -1;
    bool regular_ = false;  // an ordinary file, which a sync puts on the disk
    State state_ = State::notOpen;
    std::array<std::uint8_t, ApplicationFileBufferSize> buffer_{};
    std::size_t buffered_ = 0;
    FileFailure failure_;  // the first failure
    std::optional<SpoolPlace> unnamedIn_;
    std::string givenName_;
    std::uint64_t sizeLimit_ = 0;
    std::uint64_t accepted_ = 0;  // bytes taken into the file so far, on the disk or buffered
    std::uint64_t bytesWritten_ = 0;
};

// Takes the file made ready beforehand, or makes ZEM.APP ready now (prepareApplicationFile); on
// failure the stream is in its failed state and nothing on the disk has changed.
void openApplicationFile(ApplicationFile& file);
void writeFileText(ApplicationFile& file, std::string_view text);
void writeFileByte(ApplicationFile& file, std::uint8_t byte);
// What has been written so far goes to the disk now: a run ended abruptly loses no more than
// what came after. A served run's file that has no name yet is given one here: the entry that
// hands it over is the first, and no file is left by a session that never reached one.
void handOverApplicationFile(ApplicationFile& file);
// The same, synced: what has been written so far survives a crash of the system too. For the end
// of an entry, where an answer is finished.
void commitApplicationFile(ApplicationFile& file);
void closeApplicationFile(ApplicationFile& file);

}  // namespace zem
