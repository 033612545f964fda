/*
 * Holds a fixed table of six theme palettes and returns one row by index. Any index outside 1..5,
 * including a negative one, gives row 0, so a lookup never reads past the table.
 */
#include "views/style/ThemePalette.h"

namespace
{
constexpr ThemePalette themes[] = {
    // background  panel       line        raised      track       text        dim         accent      accent2    style
    { 0xff0e0f13, 0xff14161c, 0xff23262f, 0xff20222a, 0xff333743, 0xffaab0be, 0xff6b7180, 0xff2ad0c4, 0xff8a7cff, 0 }, // Modern RGB
    { 0xff0a0713, 0xff150a26, 0xff2f1a4d, 0xff231038, 0xff3d2560, 0xffe6d8ff, 0xff8f78c0, 0xffff2bd0, 0xff29e0ff, 4 }, // Neon
    { 0xff0d0a05, 0xff17110a, 0xff3a2c15, 0xff29200f, 0xff4a381e, 0xffedbf6e, 0xff9c7c3a, 0xffff9a2e, 0xffffc773, 2 }, // Retro
    { 0xff0c0c0d, 0xff161617, 0xff2d2d2f, 0xff202022, 0xff3a3a3c, 0xffdcdce0, 0xff78787c, 0xffeaeaee, 0xffb8b8bc, 1 }, // Mono
    { 0xff120f0a, 0xff1c1710, 0xff3b3121, 0xff2a2418, 0xff473c28, 0xffdcc7a1, 0xff927f5d, 0xffcf9d55, 0xffb07c46, 3 }, // Vintage
    { 0xffc7cad1, 0xffbcc0c8, 0xff959ba6, 0xffb2b6bf, 0xff9aa0ab, 0xff20232b, 0xff515762, 0xff0090dd, 0xff4a5fd0, 5 }, // Light
};
} // namespace

ThemePalette getThemePalette (int themeIndex) noexcept
{
    // A row's style value is not its index (row 3 carries style 1, for example), so callers must
    // read style from the returned row.
    return themes[themeIndex >= 1 && themeIndex <= 5 ? themeIndex : 0];
}
