#pragma once
// The output stream to ZEM.APP in the current directory: code page 437 bytes as they come, each
// LF written as CR LF, collected in a 512-byte buffer that goes to the disk whenever it fills
// and at the close.

#include <fcntl.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zem {

inline constexpr std::string_view ApplicationFileName = "ZEM.APP";
// Read and write for the owner: the protection value 0x0180.
inline constexpr mode_t ApplicationFilePermission = 0600;
inline constexpr std::size_t ApplicationFileBufferSize = 512;

class ApplicationFile {
public:
    enum class State { notOpen, open, failed, closed };

    ApplicationFile() = default;
    ApplicationFile(const ApplicationFile&) = delete;
    ApplicationFile& operator=(const ApplicationFile&) = delete;
    ~ApplicationFile();

    State state() const { return state_; }
    // Why the file could not be created or written, empty while all is well.
    std::string failure() const;

    // Where the file is made; the current directory unless a test says otherwise.
    void setDirectory(int directoryFd) { directoryFd_ = directoryFd; }

    // Hands the buffer to the disk now. Safe to call from a signal handler: it only calls write.
    void writeOutBuffer();

private:
    friend void openApplicationFile(ApplicationFile& file);
    friend void writeFileByte(ApplicationFile& file, std::uint8_t byte);
    friend void closeApplicationFile(ApplicationFile& file);

    void fail(int error);

    int directoryFd_ = AT_FDCWD;
    int fd_ = -1;
    State state_ = State::notOpen;
    std::array<std::uint8_t, ApplicationFileBufferSize> buffer_{};
    std::size_t buffered_ = 0;
    int error_ = 0;  // the first failure's errno
};

// Creates ZEM.APP, or empties it when it exists; on failure the stream is in its failed state
// and an existing file is left as it was.
void openApplicationFile(ApplicationFile& file);
void writeFileText(ApplicationFile& file, std::string_view text);
void writeFileByte(ApplicationFile& file, std::uint8_t byte);
void closeApplicationFile(ApplicationFile& file);

}  // namespace zem
