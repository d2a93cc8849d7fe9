/*
 * The parent and its child are told apart by an environment variable, which is set for the child
 * alone. A test must ask inFreshProcess() before it calls runInFreshProcess(), or the child would
 * start a child in turn.
 */
#include "fresh_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace {

const char kChildVariable[] = "PBROJ_FRESH_PROCESS";

}  // namespace

bool inFreshProcess() { return qEnvironmentVariableIsSet(kChildVariable); }

void runInFreshProcess() {
  QString selector = QString::fromLatin1(QTest::currentTestFunction());
  const QString tag = QString::fromUtf8(QTest::currentDataTag());
  // QtTest selects one row as function:tag, such as "sort:x"; without a tag the whole function
  // runs.
  if (!tag.isEmpty()) selector += QLatin1Char(':') + tag;

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {selector});
  QVERIFY2(child.waitForFinished(240000), qPrintable(selector + " did not finish"));
  const QString output = QString::fromUtf8(child.readAll());
  // The child must have run this very row: a line "PASS   : Class::function(tag)".
  const QString row =
      QStringLiteral("::%1(%2)").arg(QString::fromLatin1(QTest::currentTestFunction()), tag);
  bool ranThisRow = false;
  // (On Windows the lines end in CR LF.)
  for (const QString& line : output.split(QLatin1Char('\n')))
    ranThisRow |= line.startsWith(QLatin1String("PASS")) && line.trimmed().endsWith(row);
  // The exit code alone proves too little: a skipped row exits with 0 as well, but prints no PASS
  // line.
  const bool ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && ranThisRow;
  QVERIFY2(ok, qPrintable(QStringLiteral("child run of %1 failed:\n%2").arg(selector, output)));
}
