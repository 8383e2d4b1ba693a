#pragma once
// The VGA colour look-up table as its ports show it:
//   3C6h pixel mask (read/write); 3C7h write sets the read index, read gives the DAC state;
//   3C8h write sets the write index, read gives it back; 3C9h data, three 6-bit values
//   (red, green, blue) per register, the index stepping on after the third.

#include <array>
#include <cstdint>

#include "textconsole/dac_colours.h"

namespace zem {

inline constexpr std::uint16_t PixelMaskPort = 0x3C6;
inline constexpr std::uint16_t DacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t DacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t DacDataPort = 0x3C9;
inline constexpr int DacRegisterCount = 256;

class VgaDac {
public:
    VgaDac();

    void portOut(std::uint16_t port, std::uint8_t value);
    std::uint8_t portIn(std::uint16_t port);

    // What the BIOS loads on a mode set of the 16-colour text modes.
    void loadDefaultPalette();

    const RgbTriple& colour(int dacRegister) const { return registers_[static_cast<std::size_t>(dacRegister & 0xFF)]; }
    void setColour(int dacRegister, RgbTriple colour);
    std::uint8_t pixelMask() const { return pixelMask_; }

private:
    enum class Mode : std::uint8_t { writing, reading };

    std::array<RgbTriple, DacRegisterCount> registers_{};
    std::uint8_t pixelMask_ = 0xFF;
    std::uint8_t writeIndex_ = 0;
    std::uint8_t readIndex_ = 0;
    Mode mode_ = Mode::writing;
    int component_ = 0;
    std::array<std::uint8_t, 3> pending_{};
};

}  // namespace zem
