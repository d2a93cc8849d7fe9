// pbroj_bench_text_floor: qt-minimal plus one line of text. An empty Qt
// window never loads a font, so it reaches its first paint without the
// font database, the text shaping and the glyph rasteriser that every
// window with a word on it needs. This window pays exactly those, and
// nothing of pbroj's own: the start-up runner measures it beside pbroj and
// qt-minimal to show how much of the distance between them is text alone.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  QWidget window;
  window.setWindowTitle(QStringLiteral("text-floor"));
  window.resize(544, 276);
  QLabel text(QStringLiteral("Postanski broj"), &window);
  text.move(8, 8);
  window.show();
  return application.exec();
}
