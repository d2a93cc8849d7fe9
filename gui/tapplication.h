#pragma once

// The application object: there is one per process, made before the entry
// procedure runs. It creates and owns the main window, shows it and runs the
// event loop, and hands every exception that escapes an event handler to the
// program's failure handler instead of letting it unwind through Qt; a
// running event loop then ends with code 1.

#include <QApplication>
#include <QString>
#include <memory>

#include "startup_show_state.h"

class TForm;

class TApplication : public QApplication {
  Q_OBJECT

 public:
  // The command line is not handed on to Qt, only the program's path
  // (argv[0]): no argument changes anything.
  TApplication(int argc, char** argv);
  ~TApplication() override;

  // The language of the texts that Qt supplies itself: the buttons of a
  // message box, the edits' context menus. No translation is ever loaded,
  // so they are English, the language 2 that the program sets, whatever
  // the value; it starts at 1 and is kept only to be read back.
  int Language() const { return m_language; }
  void setLanguage(int language) { m_language = language; }

  // The program's title. Its task-bar entry shows the main window's
  // caption, which the program sets to the same text.
  QString Title() const { return m_title; }
  void setTitle(const QString& title);

  // Present for the start-up order; the layer is ready without it.
  void Initialize() {}

  // Builds a Form (its constructor gets this application as its owner),
  // stores it in `variable`, fires its OnCreate and makes it the main window
  // if there is none yet. The application owns the form from then on.
  template <class Form>
  void CreateForm(Form*& variable) {
    variable = new Form(this);
    adoptForm(variable);
  }

  // Shows the main window, honouring the start-up show request, and runs the
  // event loop until the main window is closed. Returns the loop's exit
  // code: 0 after a close, 1 after a failure report; 1 at once, showing
  // nothing, when a failure was reported before.
  int Run();

  TForm* mainForm() const { return m_mainForm; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void adoptForm(TForm* form);

  int m_language = 1;
  QString m_title;
  std::vector<std::unique_ptr<TForm>> m_forms;
  TForm* m_mainForm = nullptr;
};

// The one application object, while it exists.
extern TApplication* APPLICATION;
