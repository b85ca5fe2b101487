#include "examples/emuhost/screen.h"

namespace emuhost {

namespace {

constexpr int cellSize = 8;
constexpr int left = (CScreen::width - CScreen::columns * cellSize) / 2;
constexpr int top = (CScreen::height - CScreen::rows * cellSize) / 2;
constexpr uint8_t invertedBit = 0x80;

// ASCII 32 to 95 at 3 x 5 dots. Each octal digit is a row, the top one first.
constexpr uint16_t glyphs[64] = {
    000000, 022202, 055000, 057575, 036236, 051245, 025253, 022000, //   ! " # $ % & '
    012221, 042224, 005250, 002720, 000024, 000700, 000002, 011244, // ( ) * + , - . /
    075557, 026227, 061247, 061216, 055711, 074616, 034757, 071222, // 0 1 2 3 4 5 6 7
    075757, 075716, 002020, 002024, 012421, 007070, 042124, 061202, // 8 9 : ; < = > ?
    025743, 025755, 065656, 034443, 065556, 074647, 074644, 034553, // @ A B C D E F G
    055755, 072227, 011152, 055655, 044447, 057755, 065555, 025552, // H I J K L M N O
    065644, 025573, 065655, 034216, 072222, 055557, 055552, 055775, // P Q R S T U V W
    055255, 055222, 071247, 032223, 044211, 062226, 025000, 000007, // X Y Z [ \ ] ^ _
};

// Answers one row of a character's cell, leftmost pixel in the top bit.
uint8_t characterRow(uint8_t code, int y)
{
    constexpr int dotRows[] = {0, 1, 1, 2, 3, 3, 4};
    constexpr uint8_t widened[] = {0x00, 0x06, 0x18, 0x1E, 0x60, 0x66, 0x78, 0x7E};

    // Flipping one bit of the low six puts both the letters from 1 and ASCII in the table's order.
    const uint16_t glyph = code == 0 ? 0 : glyphs[(code & 0x3F) ^ 0x20];
    const uint8_t row = y < std::ssize(dotRows) ? widened[glyph >> 3 * (4 - dotRows[y]) & 7] : 0;
    return code & invertedBit ? ~row : row;
}

uint32_t colourOf(uint8_t value)
{
    return CScreen::palette[value % emxPaletteColours];
}

} // namespace

std::span<const uint32_t> CScreen::render(std::span<const uint8_t> ram)
{
    pixels.assign(width * height, colourOf(ram[borderColour]));
    const bool bitmapMode = ram[control] & bitmapModeBit;

    for (int cell = 0; cell < columns * rows; ++cell) {
        const uint8_t code = ram[cells + cell];
        const uint32_t ink = colourOf(bitmapMode ? code >> 4 : ram[cellColours + cell]);
        const uint32_t paper = colourOf(bitmapMode ? code : ram[backgroundColour]);
        const int cellLeft = left + cell % columns * cellSize;
        const int cellTop = top + cell / columns * cellSize;

        for (int y = 0; y < cellSize; ++y) {
            const uint8_t bits =
                bitmapMode ? ram[bitmap + cell * cellSize + y] : characterRow(code, y);
            uint32_t* row = &pixels[(height - 1 - cellTop - y) * width + cellLeft];
            for (int x = 0; x < cellSize; ++x)
                row[x] = bits & 0x80 >> x ? ink : paper;
        }
    }
    return pixels;
}

} // namespace emuhost
