#pragma once

// The input picture "99999" of a numeric edit: at most five decimal digits,
// nothing else. As the edit's validator it sees every change, typed, pasted
// or dropped: one that brings anything but digits is refused whole, and
// digits are taken as typing them one by one would take them, so the edit's
// text always obeys the picture.

#include <QString>
#include <QValidator>

class DigitPicture : public QValidator {
  Q_OBJECT
 public:
  static constexpr int MaxDigits = 5;

  explicit DigitPicture(QObject* parent = nullptr);

  // `text` with every non-digit removed and then cut to its first five
  // digits, so a digit inserted before the end pushes the last one out and a
  // digit after five is dropped; `caret` moves with the characters it stood
  // behind and ends at most at the end. An empty text stays empty.
  static void clean(QString& text, int& caret);

  // True when every character of `text` is one of 0 to 9 (an empty text too).
  static bool isAllDigits(const QString& text);

  // The whole number that the first five digits of `text` denote, other
  // characters skipped; 0 when there are none (an empty text included).
  static int valueOf(const QString& text);

  // Invalid when `input` holds a non-digit; otherwise cleans it as clean()
  // does (the sixth digit and beyond dropped) and it is Acceptable.
  State validate(QString& input, int& pos) const override;
};
