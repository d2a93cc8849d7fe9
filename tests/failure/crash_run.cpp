#include "crash_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

CrashRun::CrashRun(const QString& program, const QString& tool) {
  QFile::copy(program, path(QStringLiteral("program")));
  QFile::copy(tool, path(QStringLiteral("pbroj-crash-report")));
  // A runtime folder of its own, so that Qt has nothing to warn of at
  // start-up when warnings are fatal.
  QDir(m_dir.path()).mkdir(QStringLiteral("runtime"));
  QFile::setPermissions(path(QStringLiteral("runtime")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
}

void CrashRun::start(const QStringList& arguments) {
  QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  system.remove(QStringLiteral("WAYLAND_DISPLAY"));
  system.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (auto it = environment.cbegin(); it != environment.cend(); ++it)
    system.insert(it.key(), it.value());
  m_process.setProcessEnvironment(system);
  m_process.start(path(QStringLiteral("program")), arguments);
  m_process.waitForStarted();
}

void CrashRun::run(const QStringList& arguments) {
  start(arguments);
  if (!m_process.waitForFinished(60000)) {
    m_process.kill();
    m_process.waitForFinished();
  }
  readOutput();
}

void CrashRun::readOutput() {
  m_out += m_process.readAllStandardOutput();
  m_err += m_process.readAllStandardError();
}

bool CrashRun::waitForOutput(const QByteArray& marker) {
  const QDeadlineTimer deadline(30000);
  while (!m_out.contains(marker)) {
    if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) return false;
    m_process.waitForReadyRead(int(deadline.remainingTime()));
    readOutput();
  }
  return true;
}

bool CrashRun::waitForEnd() {
  const bool ended = m_process.waitForFinished(30000);
  readOutput();
  return ended;
}

QList<ShownBox> CrashRun::boxes() const {
  QList<ShownBox> boxes;
  for (const QByteArray& line : m_out.split('\n')) {
    if (!line.startsWith("BOX ")) continue;
    ShownBox box;
    for (const QByteArray& field : line.mid(4).split(' ')) {
      const qsizetype eq = field.indexOf('=');
      const QByteArray key = field.left(eq), value = field.mid(eq + 1);
      if (key == "name") box.name = QString::fromLatin1(value);
      if (key == "title") box.title = QByteArray::fromHex(value);
      if (key == "text") box.text = QByteArray::fromHex(value);
    }
    boxes << box;
  }
  return boxes;
}

QByteArray CrashRun::report() const {
  QFile file(path(QStringLiteral("Error.txt")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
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
