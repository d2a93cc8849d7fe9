#pragma once

// Where text has put ink in a picture: the box of the pixels that stand out
// from the region's background, measured the same way in a grab of a window
// and in a reference rendering of the same text. Lets a test see that a
// text is drawn whole and sharp without comparing pixels one by one.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// The box, in image pixels, of the pixels of `region` whose grey level
// differs by more than 64 from the region's most frequent colour; an empty
// box when there are none. The region is cut to the image.
QRect inkBox(const QImage& image, const QRect& region);

// `text` drawn in black with `font` on white at device pixel ratio `ratio`,
// as an image in device pixels with a margin around the text.
QImage referenceText(const QString& text, const QFont& font, qreal ratio);

// The share, from 0 to 1, of the 2x2 pixel blocks (aligned to even
// coordinates) inside `box` that are not of one colour. A picture scaled up
// from half its resolution gives 0; text drawn at full resolution about
// 0.5. 0 for an empty box.
double sharpBlockShare(const QImage& image, const QRect& box);
