#include "crash_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>

ProgramFolder::ProgramFolder(const QString& program, const QString& name, const QString& tool)
    : m_program(m_dir.filePath(name)) {
  QFile::copy(program, m_program);
  QFile::copy(tool, path(QStringLiteral("pbroj-crash-report")));
  QFile::copy(QFileInfo(program).dir().filePath(QStringLiteral("pbroj-reporter")),
              path(QStringLiteral("pbroj-reporter")));
}

QByteArray ProgramFolder::read(const QString& name) const {
  QFile file(path(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void startProgram(QProcess& process, const QStringList& command,
                  const QMap<QString, QString>& changes, const std::function<void()>& modifier) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  for (auto it = changes.cbegin(); it != changes.cend(); ++it)
    it.value().isEmpty() ? environment.remove(it.key()) : environment.insert(it.key(), it.value());
  process.setProcessEnvironment(environment);
  if (modifier) process.setChildProcessModifier(modifier);
  process.start(command.first(), command.mid(1));
}

CrashRun::CrashRun(const QString& program, const QString& tool)
    : m_folder(program, QStringLiteral("program"), tool) {
  // Others may enter it (a test runs the program as another user).
  QFile::setPermissions(m_folder.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
  // A runtime folder of its own, so that Qt has nothing to warn of at
  // start-up when warnings are fatal.
  QDir(m_folder.folder()).mkdir(QStringLiteral("runtime"));
  QFile::setPermissions(path(QStringLiteral("runtime")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
}

void CrashRun::start(const QStringList& arguments) {
  QMap<QString, QString> changes = environment;
  if (!changes.contains(QStringLiteral("QT_QPA_PLATFORM")))
    changes.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (outputToFiles) {
    m_process.setStandardOutputFile(m_outputs.filePath(QStringLiteral("out")));
    m_process.setStandardErrorFile(m_outputs.filePath(QStringLiteral("err")));
  }
  startProgram(m_process, wrapper + QStringList{m_folder.program()} + arguments, changes, modifier);
  m_process.waitForStarted();
}

bool CrashRun::run(const QStringList& arguments, int bound) {
  start(arguments);
  const bool ended = m_process.waitForFinished(bound);
  if (!ended) {
    m_process.kill();
    m_process.waitForFinished();
  }
  readOutput();
  return ended;
}

void CrashRun::readOutput() {
  if (outputToFiles) {
    QFile out(m_outputs.filePath(QStringLiteral("out")));
    QFile err(m_outputs.filePath(QStringLiteral("err")));
    if (out.open(QIODevice::ReadOnly)) m_out = out.readAll();
    if (err.open(QIODevice::ReadOnly)) m_err = err.readAll();
    return;
  }
  m_out += m_process.readAllStandardOutput();
  m_err += m_process.readAllStandardError();
}

bool CrashRun::waitForOutput(const QByteArray& marker) {
  const QDeadlineTimer deadline(30000);
  while (!m_out.contains(marker)) {
    if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) return false;
    if (outputToFiles)
      QThread::msleep(20);
    else
      m_process.waitForReadyRead(int(deadline.remainingTime()));
    readOutput();
  }
  return true;
}

bool CrashRun::waitForEnd(int bound) {
  const bool ended = m_process.waitForFinished(bound);
  readOutput();
  return ended;
}

bool CrashRun::waitForAll() {
  const bool ended = leftBehind().isEmpty();
  readOutput();
  return ended;
}

QList<ShownBox> parseBoxes(const QByteArray& out) {
  QList<ShownBox> boxes;
  for (const QByteArray& line : out.split('\n')) {
    if (!line.startsWith("BOX ")) continue;
    ShownBox box;
    for (const QByteArray& field : line.mid(4).split(' ')) {
      const qsizetype eq = field.indexOf('=');
      const QByteArray key = field.left(eq), value = field.mid(eq + 1);
      if (key == "name") box.name = QString::fromLatin1(value);
      if (key == "title") box.title = QByteArray::fromHex(value);
      if (key == "icon") box.icon = value.toInt();
      if (key == "buttons") box.buttons = value.toInt();
      if (key == "ontop") box.onTop = value == "1";
      if (key == "parent") box.hasParent = value == "1";
      if (key == "windows" && !value.isEmpty()) box.windows = QString::fromLatin1(value).split(',');
      if (key == "text") box.text = QByteArray::fromHex(value);
    }
    boxes << box;
  }
  return boxes;
}

QList<ShownBox> CrashRun::boxes() const { return parseBoxes(m_out); }

QByteArray CrashRun::report() const { return m_folder.read(); }

namespace {

// Whether process `pid` was started with a file of `folder` as an argument:
// the program under a wrapper (valgrind) whose image is the wrapper's own.
bool runsFrom(pid_t pid, const QString& folder) {
  QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
  if (!commandLine.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> arguments = commandLine.readAll().split('\0');
  return std::any_of(arguments.cbegin(), arguments.cend(), [&folder](const QByteArray& argument) {
    return argument.startsWith(folder.toLocal8Bit());
  });
}

}  // namespace

QList<pid_t> CrashRun::leftBehind() const {
  const QString folder = QFileInfo(m_folder.folder()).canonicalFilePath() + QLatin1Char('/');
  const QString given = m_folder.folder() + QLatin1Char('/');
  QList<pid_t> left;
  const QDeadlineTimer deadline(10000);
  do {
    left.clear();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
      bool number = false;
      const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
      if (!number) continue;
      const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
      if (exe.startsWith(folder) || runsFrom(pid, folder) || runsFrom(pid, given)) left << pid;
    }
    if (left.isEmpty()) break;
    QThread::msleep(20);
  } while (!deadline.hasExpired());
  return left;
}

QStringList CrashRun::strayFiles() const {
  QStringList stray =
      QDir(m_folder.folder())
          .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
  for (const char* expected :
       {"program", "pbroj-crash-report", "pbroj-reporter", "runtime", "Error.txt"})
    stray.removeAll(QString::fromLatin1(expected));
  return stray;
}

XServer::XServer() {
  m_process.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24",
                                           "-nolisten", "tcp", "-noreset"});
  while (m_display.isEmpty() && m_process.waitForReadyRead(20000))
    if (m_process.canReadLine()) m_display = ":" + m_process.readLine().trimmed();
}

void XServer::stop() {
  m_process.kill();
  m_process.waitForFinished();
}

int markedLine(const QString& file, const QString& marker, bool exact) {
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) return -1;
  const QString wanted = exact ? QStringLiteral("// at: ") + marker : marker;
  int number = 0;
  while (!source.atEnd()) {
    ++number;
    const QString line = QString::fromUtf8(source.readLine()).trimmed();
    if (exact ? line.endsWith(wanted) : line.contains(wanted)) return number;
  }
  return -1;
}

QByteArray crashCallLines(const QList<QPair<QByteArray, int>>& calls) {
  QByteArray text;
  for (const auto& [procedure, line] : calls)
    text += "- Llamado desde " + procedure + "(" + QByteArray::number(line) + ")\r\n";
  return text;
}

namespace {

// Field `index` (from 1) of /proc/PID/stat, after the command in parentheses.
QByteArray statField(pid_t pid, int index) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return index - 3 < fields.size() ? fields[index - 3] : QByteArray();
}

}  // namespace

QList<pid_t> childrenOf(pid_t parent) {
  QList<pid_t> children;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
  for (const QString& entry : entries) {
    bool number = false;
    const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
    if (number && statField(pid, 4).toInt() == parent) children << pid;
  }
  return children;
}

bool waitUntilEnded(pid_t pid) {
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    const QByteArray state = statField(pid, 3);
    if (state.isEmpty() || state == "Z") return true;
    QThread::msleep(20);
  }
  return false;
}
