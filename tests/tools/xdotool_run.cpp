/*
 * Runs xdotool as a child process and turns a failed start, a time-out, a crash or a non-zero exit
 * code into false.
 */
#include "xdotool_run.h"

#include <QProcess>

bool runXdotool(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("xdotool"), arguments);
  return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}
