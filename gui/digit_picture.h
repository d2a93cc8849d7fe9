#pragma once

// The input picture "99999" of a numeric edit: at most five decimal digits,
// nothing else. As the edit's validator it cleans every change, typed,
// pasted or dropped, so the edit's text always obeys the picture.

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

  // The whole number that the first five digits of `text` denote, other
  // characters skipped; 0 when there are none (an empty text included).
  static int valueOf(const QString& text);

  // Cleans `input` as clean() does; the result is always Acceptable.
  State validate(QString& input, int& pos) const override;
};
