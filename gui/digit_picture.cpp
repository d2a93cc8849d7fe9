#include "digit_picture.h"

namespace {

bool isDecimalDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

}  // namespace

DigitPicture::DigitPicture(QObject* parent) : QValidator(parent) {}

void DigitPicture::clean(QString& text, int& caret) {
  QString digits;
  int newCaret = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isDecimalDigit(text.at(i))) continue;
    digits.append(text.at(i));
    if (i < caret) ++newCaret;
  }
  digits.truncate(MaxDigits);
  text = digits;
  caret = qMin(newCaret, static_cast<int>(digits.size()));
}

bool DigitPicture::isAllDigits(const QString& text) {
  for (const QChar ch : text)
    if (!isDecimalDigit(ch)) return false;
  return true;
}

int DigitPicture::valueOf(const QString& text) {
  int value = 0;
  int count = 0;
  for (const QChar ch : text) {
    if (!isDecimalDigit(ch) || count == MaxDigits) continue;
    value = value * 10 + (ch.unicode() - u'0');
    ++count;
  }
  return value;
}

QValidator::State DigitPicture::validate(QString& input, int& pos) const {
  // The edit's text never holds anything but digits, so a non-digit here
  // came with the change itself: the change is refused whole and the edit
  // goes back to its text, caret and selection from before it.
  if (!isAllDigits(input)) return Invalid;
  clean(input, pos);
  return Acceptable;
}
