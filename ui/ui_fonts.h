#pragma once

#include <QFont>

// Pixel height of a font of `points` points at `dpi` pixels per inch, rounded to the nearest
// pixel (half away from zero): 10 points at 96 dpi is 13 pixels, at 120 dpi 17.
int FontPixelHeight(int points, int dpi);

// "宋体" at that height, normal weight. Where SimSun is missing the text falls back to another
// Chinese face instead of drawing boxes.
QFont SongtiFont(int points, int dpi);
