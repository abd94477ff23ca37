#pragma once

#include <QRect>
#include <QtGlobal>

namespace quillet {

// Places in the window are given in twips (1/1440 inch). At the window's logical 96 dots
// per inch one pixel is 15 twips; Qt scales logical pixels to the screen's device pixels.
inline constexpr int kTwipsPerPixel = 15;

inline int TwipsToPixels(int twips) { return qRound(twips / double(kTwipsPerPixel)); }
inline double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }

inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

}  // namespace quillet
